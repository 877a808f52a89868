#pragma once
// How far the background analysis of the library has got, as one line under the footer's
// caption row: the songs still to be measured (tempo, beats, loudness, silence) while it
// runs, a quiet "up to date" once every song is answered.  Before any song was handed
// over (the start-up scan still running) it says nothing: nothing is up to date yet.
//
// The line follows the service's songsLeftChanged, which comes once per batch of results
// (never per song), and only repaints when its text changes: a scan of a large library
// or a long list costs it nothing.  It opens no box and takes no input; the DJ works on
// while it counts down.
//
// Thread: user-interface thread.

#include <QString>
#include <QWidget>

class AnalysisService;

class AnalysisPanel final : public QWidget {
    Q_OBJECT
public:
    struct Deps {
        AnalysisService& analysis;
    };

    explicit AnalysisPanel(const Deps& deps, QWidget* parent = nullptr);

    // The line as shown for a number of songs left.
    static QString progressText(int songsLeft);

    QString Text() const { return m_text; }
    // Lit while the analysis runs, dim once it is up to date.
    bool Busy() const { return m_busy; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showLeft(int songsLeft);

    QString m_text;
    bool m_busy = false;
    bool m_started = false; // songs were handed over at least once
};
