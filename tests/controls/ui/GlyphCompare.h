#pragma once
// Compares a display's picture with its strip, cell by cell.

#include "controls/CGlyphStrip.h"

#include <QImage>
#include <QString>
#include <vector>

// Empty when every cell i of shown (at x = i * glyph width) is the strip's glyph
// glyphs[i] over background; otherwise which cells differ.
inline QString cellMismatches(const QImage& shown, const CGlyphStrip& strip, const std::vector<int>& glyphs,
                              const QColor& background)
{
    QString bad;
    const QImage img = shown.convertToFormat(QImage::Format_RGB32);
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const QImage cell = img.copy(int(i) * strip.GlyphWidth(), 0, strip.GlyphWidth(), strip.GlyphHeight());
        if (cell != strip.Glyph(glyphs[i], background).convertToFormat(QImage::Format_RGB32))
            bad += QStringLiteral("cell %1 is not glyph %2; ").arg(i).arg(glyphs[i]);
    }
    return bad;
}
