// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "app/Run.h"

#include "app/CInput.h"
#include "app/SweptEllipse.h"
#include "graphics/CScreen.h"

namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;

} // namespace

int Run()
{
    screen.Init("Velmora 6", kWidth, kHeight);
    screen.CreateBuffer();
    screen.Clear(CColor(0, 0, 0, 255));

    sweep::Animate(screen, input);

    // The quit test comes first in a pass, so a request taken by one pass's
    // poll ends the loop with no further present or delay.
    while (!input.IsQuit()) {
        screen.Present();
        input.Delay(sweep::kFrameDelayMs);
        input.Poll();
    }

    screen.Close();
    return 0;
}
