/*
 * Moves the two points of one curve for a single mouse step. The flags set at the press, or the
 * current row when neither is set, choose the point that follows x, and the other is pushed along
 * so the two never swap order.
 */
#include "mixing/CurveDrag.h"

#include <algorithm>

using namespace crossfade;

namespace {

bool movesUpperPoint(int y, GrabFlags grab)
{
    return (y < kGrabRow && !grab.m_bGrabLower) || grab.m_bGrabUpper;
}

bool movesLowerPoint(int y, GrabFlags grab)
{
    return (y > kGrabRow && !grab.m_bGrabUpper) || grab.m_bGrabLower;
}

} // namespace

GrabFlags grabFlagsForPress(int y)
{
    GrabFlags g;
    g.m_bGrabLower = y > kGrabRow;
    g.m_bGrabUpper = y < kGrabRow;
    return g;
}

void dragOutgoing(CrossfadeCurves& c, int x, int y, GrabFlags grab)
{
    // The knee also follows when the mouse is left of it, so the end point never
    // passes the knee.
    if (x <= c.m_nOutKnee || movesUpperPoint(y, grab)) {
        // With knee and end both at 71, an upper drag to 90 moves the knee to 90 and pushes the
        // end there too.
        c.m_nOutKnee = std::clamp(x, kOutKneeMin, kOutKneeMax);
        c.m_nOutEnd = std::max(c.m_nOutEnd, c.m_nOutKnee);
    }
    if (movesLowerPoint(y, grab))
        c.m_nOutEnd = std::min(std::max(x, c.m_nOutKnee), kOutEndMax);
}

void dragIncoming(CrossfadeCurves& c, int x, int y, GrabFlags grab)
{
    if (x >= c.m_nInKnee || movesUpperPoint(y, grab)) {
        c.m_nInKnee = std::min(x, kInKneeMax);
        c.m_nInStart = std::min(c.m_nInStart, c.m_nInKnee);
    }
    if (movesLowerPoint(y, grab))
        c.m_nInStart = std::min(x, c.m_nInKnee);
}
