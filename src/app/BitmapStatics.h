#pragma once
// Picture controls of the main window: the loop lamps, the transport bitmaps (each with
// an up and a down picture) and the logo.
//
// They take no mouse input of their own: a press on a transport bitmap reaches the main
// window, which finds the bitmap under the point (as an emulated click does too).

#include <QLabel>
#include <QWidget>

class CBitmapStatic : public QLabel {
    Q_OBJECT
public:
    explicit CBitmapStatic(QWidget* parent = nullptr);

    // Shows the bitmap of that number in place of the one shown; an unknown number shows
    // nothing.
    void SetBitmap(int bitmapId);
    int BitmapId() const { return m_nBitmapId; }

private:
    int m_nBitmapId = 0;
};

class CTransportBitmap : public CBitmapStatic {
    Q_OBJECT
public:
    CTransportBitmap(int upBitmapId, int downBitmapId, QWidget* parent = nullptr);

    // The down picture is the lit (pressed) state.
    void ShowDown(bool down);
    bool IsDown() const { return BitmapId() == m_nDownId; }
    int UpId() const { return m_nUpId; }
    int DownId() const { return m_nDownId; }

private:
    int m_nUpId;
    int m_nDownId;
};

// The logo 1155: the application icon and the program's name.  A click on it opens the
// About box (the main window watches it).
class CLogoStatic : public QWidget {
    Q_OBJECT
public:
    explicit CLogoStatic(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
