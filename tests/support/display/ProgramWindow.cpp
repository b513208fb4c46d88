// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "display/ProgramWindow.h"

#include <optional>
#include <thread>

namespace e2e {

::testing::AssertionResult WaitForWindow(XClient& x, ProgramRun& run, XClient::WindowId& window)
{
    // SDL makes a window, then replaces it with one fit for OpenGL when the
    // renderer comes up; only a window that already shows part of the figure
    // is the one that stays.
    const auto settled = [&] {
        window = x.FindWindow(kTitle);
        if (window == 0)
            return false;
        const std::optional<Image> shot = x.Capture(window);
        return shot && CountColor(*shot, kWhite) > 0;
    };
    while (!settled()) {
        if (!run.Process().Running())
            return ::testing::AssertionFailure() << "the program ended without a window:\n"
                                                 << run.Stdout() << run.Stderr();
        if (run.Process().Elapsed() >= kStartupTimeout)
            return ::testing::AssertionFailure() << "no window titled " << kTitle;
        std::this_thread::sleep_for(10ms);
    }
    return ::testing::AssertionSuccess();
}

Image WaitForFigure(XClient& x, XClient::WindowId& window, ProgramRun& run,
                    const std::function<void(const Image&)>& look)
{
    Image last;
    long whites = -1;
    Clock::time_point progress = Clock::now();
    while (Clock::now() - progress < kFrameStall && run.Process().Running()) {
        std::optional<Image> shot = x.Capture(window);
        if (!shot) {
            window = x.FindWindow(kTitle);
            if (window == 0 || !(shot = x.Capture(window)))
                break;
        }
        last = std::move(*shot);
        if (look)
            look(last);
        if (Difference(last, Golden()).empty())
            break;
        // The figure only grows: more white is the animation going on.
        if (const long now = CountColor(last, kWhite); now > whites) {
            whites = now;
            progress = Clock::now();
        }
        std::this_thread::sleep_for(20ms);
    }
    return last;
}

} // namespace e2e
