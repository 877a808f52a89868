#pragma once
// A push button drawn as its caption's pictures: "<CAPTION>U" normally, "<CAPTION>D"
// while pressed (letter case ignored, so the caption "Bpm" uses BPMU and BPMD).  Its
// size is the picture's.  Disabled, the picture is drawn faded into the panel.

#include <QAbstractButton>
#include <QImage>

class CBitmapButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit CBitmapButton(QWidget* parent = nullptr);
    CBitmapButton(const QString& caption, QWidget* parent);

    // Loads the pictures named after the caption; false (and a plain text button) when
    // the artwork has none.
    bool AutoLoad(const QString& caption);
    bool HasPictures() const { return !m_up.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_up;
    QImage m_down;
};
