#include "controls/CGlyphStrip.h"

#include "resources/Resources.h"

CGlyphStrip::CGlyphStrip(int bitmapId, int glyphWidth, int glyphHeight)
    : m_image(res::bitmap(bitmapId))
    , m_nBitmapId(bitmapId)
    , m_nGlyphWidth(glyphWidth)
    , m_nGlyphHeight(glyphHeight)
{
}

void CGlyphStrip::Draw(QPainter& painter, int glyph, int x, int y) const
{
    // Clip the source to the strip: a glyph index or a cell height beyond the strip
    // must not read outside the image.
    const QRect source = QRect(glyph * m_nGlyphWidth, 0, m_nGlyphWidth, m_nGlyphHeight).intersected(m_image.rect());
    if (!source.isEmpty())
        painter.drawImage(QPoint(x, y), m_image, source);
}

QImage CGlyphStrip::Glyph(int glyph, const QColor& background) const
{
    QImage cell(m_nGlyphWidth, m_nGlyphHeight, QImage::Format_RGB32);
    cell.fill(background);
    QPainter p(&cell);
    Draw(p, glyph, 0, 0);
    return cell;
}
