#include "controls/ResizeMath.h"

namespace resize {

bool partsValid(int left, int top, int width, int height, int maxPart)
{
    for (int p : { left, top, width, height })
        if (p < 0 || p > maxPart)
            return false;
    return left + width <= maxPart && top + height <= maxPart;
}

int applyDelta(int value, int delta, Part& part, int maxPart, bool isSize)
{
    if (part.part == 0)
        return value;
    // 64-bit: a large window change times P must not overflow.
    const long long t = static_cast<long long>(delta) * part.part + part.remainder;
    if (t == 0)
        return value;
    // Integer division and remainder truncate toward zero, so a shrink carries a
    // negative remainder and growing back by the same amount lands on the same pixel.
    long long grown = value + t / maxPart;
    long long rest = t % maxPart;
    if (isSize && grown < 0) {
        rest += grown * maxPart;
        grown = 0;
    }
    part.remainder = static_cast<int>(rest);
    return static_cast<int>(grown);
}

QRect applyResize(const QRect& r, int dw, int dh, ItemParts& parts, int maxPart)
{
    const int x = applyDelta(r.x(), dw, parts.left, maxPart, false);
    const int y = applyDelta(r.y(), dh, parts.top, maxPart, false);
    const int w = applyDelta(r.width(), dw, parts.width, maxPart, true);
    const int h = applyDelta(r.height(), dh, parts.height, maxPart, true);
    return QRect(x, y, w, h);
}

} // namespace resize
