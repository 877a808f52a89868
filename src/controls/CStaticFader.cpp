/*
 * Paints a text and an optional label whose colours run from the background to their targets as
 * clock time passes. SetText stores the texts, notes the start time and starts a repeating timer.
 * Each Tick only asks for a repaint, and Compose works the colours out afresh from the elapsed
 * time, so a late tick makes the fade less smooth but does not delay it.
 */
#include "controls/CStaticFader.h"

#include "controls/FaderColors.h"
#include "controls/Frame3D.h"

#include <QPainter>

namespace {

constexpr int kLabelBox = 50;     // the label's box, pixels from the left edge
constexpr int kAnimationMs = 1000; // the timer runs this long after each SetText
constexpr int kTickMs = 10;

// A sunken frame one pixel wide: black above and left, a light grey below and right.
void sunkenFrame(QPainter& p, const QRect& r)
{
    drawFrame3d(p, r, QColor(0, 0, 0), QColor(0x50, 0x54, 0x5c));
}

} // namespace

CStaticFader::CStaticFader(Clock& clock, QWidget* parent)
    : COffscreenWidget(parent)
    , m_clock(clock)
{
}

CStaticFader::~CStaticFader()
{
    // The timer's callback captures this, so the timer must not outlive the widget.
    StopTimer();
}

void CStaticFader::SetColors(const QColor& background, const QColor& text, const QColor& label)
{
    m_background = background;
    m_textColor = text;
    m_labelColor = label;
    update();
}

void CStaticFader::SetText(const QString& text, const QString& label, int duration, bool resetColors,
                           const QString& labelFontSpec, const QString& bigFontSpec, bool useBigFont)
{
    m_bBigFont = useBigFont;
    if (useBigFont && !bigFontSpec.isEmpty())
        m_bigFont.SetFromSpecification(bigFontSpec);
    if (!labelFontSpec.isEmpty())
        m_labelFont.SetFromSpecification(labelFontSpec);
    // Without the reset, colours from SetColors or an earlier text stay in force.
    if (resetColors) {
        m_background = DefaultBackground();
        m_textColor = DefaultText();
        m_labelColor = DefaultText();
    }
    m_strText = text;
    m_strLabel = label;
    m_nDuration = duration;
    m_startMs = m_clock.nowMs();
    // One animation at a time: a new text restarts the fade and its timer.
    StopTimer();
    m_timer = m_clock.startTimer(kTickMs, [this] { Tick(); });
    update();
}

void CStaticFader::Tick()
{
    // The update below still runs after the stop, so a fade of up to 100 units (1000 ms) gets a
    // last repaint in its target colour.
    if (m_clock.nowMs() - m_startMs > kAnimationMs)
        StopTimer();
    update();
}

void CStaticFader::StopTimer()
{
    // An id of 0 means no timer is running; Animating() relies on this too.
    if (m_timer != 0)
        m_clock.stopTimer(m_timer);
    m_timer = 0;
}

std::int64_t CStaticFader::ElapsedUnits() const
{
    // Integer division: 255 ms counts as 25 units.
    return (m_clock.nowMs() - m_startMs) / 10;
}

QColor CStaticFader::CurrentTextColor() const
{
    return fader::fadedColor(m_background, m_textColor, ElapsedUnits(), m_nDuration);
}

QColor CStaticFader::CurrentLabelColor() const
{
    return fader::fadedColor(m_background, m_labelColor, ElapsedUnits(), m_nDuration);
}

QColor CStaticFader::CurrentShadowColor() const
{
    return fader::fadedColor(m_background, fader::shadowColor(m_background), ElapsedUnits(), m_nDuration);
}

void CStaticFader::FillBox(QPainter& painter, const QRect& box) const
{
    painter.fillRect(box, m_background);
    if (m_bBorder)
        sunkenFrame(painter, box);
}

void CStaticFader::Compose(QPainter& painter) const
{
    QRect textRect = rect();
    if (!m_strLabel.isEmpty()) {
        // This box is 49 pixels wide, columns 0 to 48, so column 49 separates it from the text's
        // box at 50. The label is still centred over the full 50.
        const QRect labelBox(0, 0, kLabelBox - 1, height());
        FillBox(painter, labelBox);
        textRect = QRect(kLabelBox, 0, width() - kLabelBox, height());
        FillBox(painter, textRect);
        painter.setFont(m_labelFont.Font());
        painter.setPen(CurrentLabelColor());
        painter.drawText(QRect(0, 0, kLabelBox, height()), Qt::AlignCenter | Qt::TextSingleLine, m_strLabel);
    } else {
        FillBox(painter, textRect);
    }
    textRect.setRight(textRect.right() - 1);
    painter.setFont(m_bBigFont ? m_bigFont.Font() : m_normalFont.Font());
    const int flags = int(m_alignment) | Qt::AlignVCenter | Qt::TextSingleLine;
    // The shadow goes first so that the main text, 2 pixels up and left of it, covers it where
    // they overlap.
    if (m_bShadow) {
        painter.setPen(CurrentShadowColor());
        painter.drawText(textRect.translated(2, 2), flags, m_strText);
    }
    painter.setPen(CurrentTextColor());
    painter.drawText(textRect, flags, m_strText);
}
