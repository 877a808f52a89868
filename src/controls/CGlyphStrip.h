#pragma once
// A digit strip of the artwork and the size its glyphs are drawn at.  A cell drawn
// taller than the strip shows the strip's rows only; the rest stays as the display
// filled it.

#include <QImage>
#include <QPainter>
#include <QSize>

class CGlyphStrip {
public:
    CGlyphStrip(int bitmapId, int glyphWidth, int glyphHeight);

    void Draw(QPainter& painter, int glyph, int x, int y = 0) const;
    // The picture of one glyph as Draw puts it down over the given background.
    QImage Glyph(int glyph, const QColor& background) const;

    int GlyphWidth() const { return m_nGlyphWidth; }
    int GlyphHeight() const { return m_nGlyphHeight; }
    int BitmapId() const { return m_nBitmapId; }

private:
    QImage m_image;
    int m_nBitmapId;
    int m_nGlyphWidth;
    int m_nGlyphHeight;
};
