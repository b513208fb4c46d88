// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <vector>

// The files SDL's dummy video driver saves presented frames to, when
// SDL_VIDEO_DUMMY_SAVE_FRAMES is set: SDL_window<ID>-<frame>.bmp in the
// working directory, the frame counted from 1 and written with 8 digits. ID
// is the window's: 1 under SDL 2, another number under SDL 3 through
// sdl2-compat, so a run's files are told apart by it and not by a fixed name.
namespace frame_files {

// "SDL_window<ID>-" for the name of a frame file, else "".
std::string WindowOf(const std::string& fileName);

// The windows that saved frames in `folder`, each as WindowOf gives it, in
// byte order; none when the folder is missing.
std::vector<std::string> WindowsIn(const std::string& folder);

// The name of frame n (from 1) of `window`.
std::string FrameName(const std::string& window, int n);

} // namespace frame_files
