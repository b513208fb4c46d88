// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#pragma once

#include "NonCopyable.h"
#include "figure/Image.h"

#include <optional>
#include <string>

struct _XDisplay;

// A connection to an X server that looks at and pokes at other clients'
// windows the way a window manager or a user's pointer would.
class XClient : private NonCopyable {
public:
    using WindowId = unsigned long; // Xlib's Window

    struct Size {
        int width = 0;
        int height = 0;
    };

    // WM_NORMAL_HINTS: what a window manager lets the user resize to.
    struct SizeHints {
        bool hasMin = false;
        bool hasMax = false;
        Size min;
        Size max;
    };

    // Throws std::runtime_error when the server cannot be reached.
    explicit XClient(const std::string& display);
    ~XClient();

    // A viewable top-level window whose WM_NAME or _NET_WM_NAME is `title`;
    // 0 when there is none.
    WindowId FindWindow(const std::string& title);

    // "" when the window does not have the property.
    std::string WmName(WindowId window);
    std::string NetWmName(WindowId window);
    // Zero size once the window is gone.
    Size WindowSize(WindowId window);
    SizeHints NormalHints(WindowId window);

    // The window's pixels as the server holds them; nothing once it is gone.
    std::optional<Image> Capture(WindowId window);

    // What a window manager sends when the user clicks the close button.
    void SendDeleteWindow(WindowId window);
    // Moves the pointer to window coordinates, as a user's hand would.
    void MovePointer(WindowId window, int x, int y);
    // Returns once the server has carried out every request sent so far.
    void Sync();

private:
    std::string TextProperty(WindowId window, const char* property, const char* type);

    _XDisplay* display;
};
