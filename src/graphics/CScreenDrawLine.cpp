#include "graphics/CScreen.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// The error-term walk along the major axis. `major` and `minor` are the
// lengths L and S (L >= S > 0); the steps are pointer offsets of one pixel
// along each axis. The minor step is taken when the error term reaches 0 or
// more, which settles exact halves towards the end point. It is applied with a
// mask rather than a branch, because the branch is unpredictable.
void Walk(CColor* p, int major, int minor, int majorStep, int minorStep, CColor color)
{
    const int twoMajor = 2 * major;
    const int twoMinor = 2 * minor;
    int e = -major;
    *p = color;
    for (int k = 0; k < major; ++k) {
        e += twoMinor;
        const int take = -static_cast<int>(e >= 0);
        e -= twoMajor & take;
        p += majorStep + (minorStep & take);
        *p = color;
    }
}

} // namespace

void CScreen::DrawLine(int x0, int y0, int x1, int y1, CColor color)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    const int ax = std::abs(dx);
    const int ay = std::abs(dy);
    const int rowStep = Sign(dy) * width;
    CColor* p = pixels + Offset(x0, y0);

    if (dy == 0) {
        if (dx == 0)
            return;
        // Memory order, not drawing order: nothing observes the difference.
        std::fill_n(dx > 0 ? p : p - ax, ax + 1, color);
    } else if (dx == 0) {
        *p = color;
        for (int k = 0; k < ay; ++k) {
            p += rowStep;
            *p = color;
        }
    } else if (ax >= ay) {
        Walk(p, ax, ay, Sign(dx), rowStep, color);
    } else {
        Walk(p, ay, ax, rowStep, Sign(dx), color);
    }
}
