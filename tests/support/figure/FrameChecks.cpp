// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "figure/FrameChecks.h"

namespace e2e {

// Judges an animation frame by its colours, by the frame before it and by the table of known white
// counts, and words the first fault found; the black screen stands in as the predecessor of frame
// 1.
Image BlackScreen()
{
    Image black;
    black.width = figure::kWidth;
    black.height = figure::kHeight;
    black.pixels.assign(static_cast<size_t>(figure::kWidth * figure::kHeight), kBlack);
    return black;
}

std::string AnimationFrameFault(int n, const Image& frame, const Image& previous)
{
    if (std::string other = NonBlackAndWhite(frame); !other.empty())
        return other;
    if (std::string dark = OutsideOf(previous, frame); !dark.empty())
        return "lit in the frame before, dark now: " + dark;
    // Frame 1 must show 69 white pixels and frame 2 must show 128.
    const long whites = CountColor(frame, kWhite);
    if (whites != figure::WhitesAfter(n))
        return std::to_string(whites) + " white pixels, expected " +
               std::to_string(figure::WhitesAfter(n));
    return "";
}

} // namespace e2e
