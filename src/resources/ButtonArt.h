#pragma once
// Button faces (internal; callers use res::bitmap and res::buttonImage).

#include "resources/Resources.h"

namespace res {

// A caption button's picture by its upper-case stem; null for an unknown stem.
QImage captionButton(const QString& upperStem, ButtonFace face);
QStringList captionStems();
// Transport pictures 199..208 and refresh 233/234; null for other numbers.
QImage transportButton(int id);
// Loop lamps 457..460; null for other numbers.
QImage lamp(int id);

} // namespace res
