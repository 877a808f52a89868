#pragma once
// The digit strips 236, 283 and 287 (internal; callers use res::bitmap).

#include <QImage>

namespace res {

QImage smallGlyphStrip();
QImage bigGlyphStrip();
QImage timeGlyphStrip();

} // namespace res
