#include "controls/DigitDisplays.h"

#include "controls/DisplayGlyphs.h"
#include "resources/ResourceIds.h"

#include <QMouseEvent>

namespace {

const QColor kRed(255, 0, 0); // behind the backlit digits of strip 283

template <typename Cells>
void drawCells(QPainter& painter, const CGlyphStrip& strip, const Cells& cells)
{
    int x = 0;
    for (int glyph : cells) {
        strip.Draw(painter, glyph, x);
        x += strip.GlyphWidth();
    }
}

} // namespace

CDigitDisplay::CDigitDisplay(QWidget* parent)
    : COffscreenWidget(parent)
    , m_strip(res::kSmallGlyphs, 8, 11)
{
}

void CDigitDisplay::SetValue(int value)
{
    m_nValue = value;
    update();
}

void CDigitDisplay::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), Qt::black);
    drawCells(painter, m_strip, glyphs::threeDigits(m_nValue));
}

CSignedDisplay::CSignedDisplay(QWidget* parent)
    : COffscreenWidget(parent)
    , m_strip(res::kSmallGlyphs, 8, 11)
{
}

void CSignedDisplay::SetValue(double value)
{
    m_value = value;
    update();
}

void CSignedDisplay::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), Qt::black);
    drawCells(painter, m_strip, glyphs::signedTwoDecimals(m_value));
}

CBigDigitDisplay::CBigDigitDisplay(QWidget* parent)
    : COffscreenWidget(parent)
    , m_strip(res::kBigGlyphs, 26, 35)
{
}

void CBigDigitDisplay::ShowDigits(int hundreds, int tens, int ones)
{
    m_digits = { hundreds, tens, ones };
    update();
}

void CBigDigitDisplay::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), kRed);
    drawCells(painter, m_strip, m_digits);
}

CTimeDisplay::CTimeDisplay(QWidget* parent)
    : COffscreenWidget(parent)
    , m_strip(res::kTimeGlyphs, 13, 20)
{
}

void CTimeDisplay::ShowTime(int first, int second, int third)
{
    m_numbers = { first, second, third };
    update();
}

void CTimeDisplay::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), Qt::black);
    drawCells(painter, m_strip, glyphs::threeTwoDigitNumbers(m_numbers[0], m_numbers[1], m_numbers[2]));
}

void CToggleTimeDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_bMode = !m_bMode;
        emit modeChanged(m_bMode);
    }
    CTimeDisplay::mousePressEvent(event);
}
