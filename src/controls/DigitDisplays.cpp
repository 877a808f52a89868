/*
 * Shows numbers as rows of glyphs taken from bitmap strips. A setter stores its value and calls
 * update(); on painting, the base class's Compose asks the virtual Cells() for glyph indices and
 * draws them side by side. A subclass therefore supplies only its value and the translation into
 * cells. sizeHint uses the same Cells(), so the number of cells also sets the preferred width.
 */
#include "controls/DigitDisplays.h"

#include "controls/DisplayGlyphs.h"
#include "resources/ResourceIds.h"

#include <QMouseEvent>

namespace {

const QColor kRed(255, 0, 0); // behind the backlit digits of strip 283

// The glyph functions return arrays of different lengths, while Cells() needs one common type.
template <typename Cells>
std::vector<int> toVector(const Cells& cells)
{
    return { cells.begin(), cells.end() };
}

} // namespace

CGlyphDisplay::CGlyphDisplay(int bitmapId, int glyphWidth, int glyphHeight, const QColor& background,
                             QWidget* parent)
    : COffscreenWidget(parent)
    , m_background(background)
{
    // sizeHint and Compose dereference the optional strip without a test, so it has to be filled
    // during construction.
    SetStrip(bitmapId, glyphWidth, glyphHeight);
}

void CGlyphDisplay::SetStrip(int bitmapId, int glyphWidth, int glyphHeight)
{
    m_strip.emplace(bitmapId, glyphWidth, glyphHeight);
    // The size hint depends on the glyph size, so the layout must ask for it again: eight time
    // cells of 13 by 20 give 104 by 20.
    updateGeometry();
    update();
}

QSize CGlyphDisplay::sizeHint() const
{
    return { m_strip->GlyphWidth() * int(Cells().size()), m_strip->GlyphHeight() };
}

void CGlyphDisplay::Compose(QPainter& painter) const
{
    painter.fillRect(rect(), m_background);
    int x = 0;
    for (int glyph : Cells()) {
        m_strip->Draw(painter, glyph, x);
        x += m_strip->GlyphWidth();
    }
}

CDigitDisplay::CDigitDisplay(QWidget* parent)
    : CGlyphDisplay(res::kSmallGlyphs, 8, 11, Qt::black, parent)
{
}

void CDigitDisplay::SetValue(int value)
{
    m_nValue = value;
    m_bHasValue = true;
    update();
}

void CDigitDisplay::Clear()
{
    // The number itself is kept, so Value() still returns the last one; callers need HasValue() to
    // tell.
    m_bHasValue = false;
    update();
}

std::vector<int> CDigitDisplay::Cells() const
{
    if (!m_bHasValue)
        return std::vector<int>(3, res::kSmallGlyphMinus);
    return toVector(glyphs::threeDigits(m_nValue));
}

CSignedDisplay::CSignedDisplay(QWidget* parent)
    : CGlyphDisplay(res::kSmallGlyphs, 8, 11, Qt::black, parent)
{
}

void CSignedDisplay::SetValue(double value)
{
    m_value = value;
    update();
}

std::vector<int> CSignedDisplay::Cells() const { return toVector(glyphs::signedTwoDecimals(m_value)); }

CBigDigitDisplay::CBigDigitDisplay(QWidget* parent)
    : CGlyphDisplay(res::kBigGlyphs, 26, 35, kRed, parent)
{
}

void CBigDigitDisplay::ShowDigits(int hundreds, int tens, int ones)
{
    // These are used directly as glyph indices, without the clamping that threeDigits applies.
    m_digits = { hundreds, tens, ones };
    update();
}

std::vector<int> CBigDigitDisplay::Cells() const { return toVector(m_digits); }

CTimeDisplay::CTimeDisplay(QWidget* parent)
    : CGlyphDisplay(res::kTimeGlyphs, 13, 20, Qt::black, parent)
{
}

void CTimeDisplay::ShowTime(int first, int second, int third)
{
    m_numbers = { first, second, third };
    update();
}

std::vector<int> CTimeDisplay::Cells() const
{
    return toVector(glyphs::threeTwoDigitNumbers(m_numbers[0], m_numbers[1], m_numbers[2]));
}

void CToggleTimeDisplay::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Inverted before the signal, so a slot that calls Mode() sees the new state.
        m_bMode = !m_bMode;
        emit modeChanged(m_bMode);
    }
    CTimeDisplay::mousePressEvent(event);
}
