#pragma once
// A status text that fades in from its background colour, optionally with a short label
// in a 50-pixel box at its left (the players' "Playing", "Stopped", ...).
//
// SetText starts a 10 ms timer of the clock service that repaints the text as it fades
// and stops itself once a second has passed; the colours are computed from the clock's
// time, so the fade follows the clock exactly (tests use a VirtualClock).

#include "controls/CFaderFont.h"
#include "controls/COffscreenWidget.h"
#include "platform/Clock.h"

#include <QColor>
#include <QString>

class CStaticFader : public COffscreenWidget {
    Q_OBJECT
public:
    explicit CStaticFader(Clock& clock, QWidget* parent = nullptr);
    ~CStaticFader() override;

    void SetColors(const QColor& background, const QColor& text, const QColor& label);

    // Shows text (and label, "" for none), fading in over duration units of 10 ms.
    // resetColors restores the default colours first.  A non-empty label font
    // specification rebuilds the label font, a non-empty big font specification the big
    // font (only when useBigFont); useBigFont draws the main line with the big font.
    void SetText(const QString& text, const QString& label = QString(), int duration = 0, bool resetColors = false,
                 const QString& labelFontSpec = QString(), const QString& bigFontSpec = QString(),
                 bool useBigFont = false);

    void SetShadow(bool shadow) { m_bShadow = shadow; update(); }
    void SetBorder(bool border) { m_bBorder = border; update(); }
    void SetAlignment(Qt::Alignment horizontal) { m_alignment = horizontal; update(); }

    QString Text() const { return m_strText; }
    QString Label() const { return m_strLabel; }
    // The colours as painted now.
    QColor CurrentTextColor() const;
    QColor CurrentLabelColor() const;
    QColor CurrentShadowColor() const;
    bool Animating() const { return m_timer != 0; }

    const CFaderFont& LabelFont() const { return m_labelFont; }
    const CFaderFont& NormalFont() const { return m_normalFont; }
    const CFaderFont& BigFont() const { return m_bigFont; }

    static QColor DefaultBackground() { return QColor(210, 210, 210); }
    static QColor DefaultText() { return QColor(0, 0, 60); }

protected:
    void Compose(QPainter& painter) const override;

private:
    void Tick();
    void StopTimer();
    std::int64_t ElapsedUnits() const;
    void FillBox(QPainter& painter, const QRect& box) const;

    Clock& m_clock;
    QString m_strText;
    QString m_strLabel;
    QColor m_background = DefaultBackground();
    QColor m_textColor = DefaultText();
    QColor m_labelColor = DefaultText();
    int m_nDuration = 0;
    std::int64_t m_startMs = 0;
    bool m_bBigFont = false;
    bool m_bBorder = true;
    bool m_bShadow = false;
    Qt::Alignment m_alignment = Qt::AlignHCenter;
    CFaderFont m_labelFont { QStringLiteral("Arial"), 16 };
    CFaderFont m_normalFont { QStringLiteral("Arial"), 16 };
    CFaderFont m_bigFont { QStringLiteral("Arial"), 25 };
    TimerId m_timer = 0;
};
