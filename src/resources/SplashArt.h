#pragma once
// The splash (155 picture, 156 shape), the About picture 215 and the menu strip 183
// (internal; callers use res::bitmap).

#include <QImage>

namespace res {

QImage splashPicture();
QImage splashShape();
QImage aboutPicture();
QImage menuSideStrip();

} // namespace res
