#pragma once
// The record control and the live output's status as the main window shows them: one
// toggle button that starts and stops the live recording (Ctrl+R does the same through
// ToggleRecording), and a two-line display beside it: whether a recording runs, for how
// long and how large its file is; whether the stream is off, on the air or reconnecting;
// and the audio either has dropped.
//
// The panel needs only the live output.  Its display follows LiveOutput's change
// callback, which LiveOutput's status timer on the clock calls several times a second
// while anything is live, so the panel starts no timer of its own; it takes that
// callback over for as long as it exists.  Messages (a recording that cannot start, a
// full disk, a stream that went off the air) are LiveOutput's.
//
// Thread: user-interface thread.

#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>

class CBitmapButton;
class LiveOutput;

class RecordingPanel final : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        LiveOutput& live;
    };
    // The size the panel is designed for: the record button and two lines of text.
    static QSize designSize();

    explicit RecordingPanel(const Deps& deps, QWidget* parent = nullptr);
    ~RecordingPanel() override;
    RecordingPanel(const RecordingPanel&) = delete;
    RecordingPanel& operator=(const RecordingPanel&) = delete;

    // Puts the panel on parent (the main window) at rect, in parent's coordinates, and
    // shows it.  Called again as the window's layout changes.
    void place(QWidget* parent, const QRect& rect);

    // Ctrl+R: as a click on the record button.
    void ToggleRecording();

    // What the display shows, line by line.
    QString RecordingText() const { return m_recordingText; }
    QString StreamText() const { return m_streamText; }
    CBitmapButton* RecordButton() const { return m_record; }

    // Reads the live output's status into the button and the display.
    void Refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRect textArea() const;

    LiveOutput& m_live;
    CBitmapButton* m_record = nullptr;
    QString m_recordingText;
    QString m_streamText;
    bool m_recording = false;
    bool m_streaming = false;
    bool m_onAir = false;
};
