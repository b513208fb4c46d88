#pragma once

#include "ProgramRun.h"
#include "XClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace e2e {

const std::string kTitle = "Velmora 6";

// Waits until the program of `run` has a viewable window titled kTitle on
// x's server that shows at least the first frame, and names it in `window`. Fails when the program
// ends first or shows none within kStartupTimeout.
::testing::AssertionResult WaitForWindow(XClient& x, ProgramRun& run, XClient::WindowId& window);

// Captures the window until it shows the golden image, handing every capture
// to `look` on the way. A window that goes is looked up again by its title,
// since a renderer may replace the window it started with; `window` names the
// last one captured. Returns the last capture; it differs from the golden
// image only when no window was left or the figure took longer than
// kAnimationTimeout from the program's start.
Image WaitForFigure(XClient& x, XClient::WindowId& window, ProgramRun& run,
                    const std::function<void(const Image&)>& look = {});

} // namespace e2e
