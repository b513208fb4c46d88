// SPDX-FileCopyrightText: 2026 the Velmora 6 developers
// SPDX-License-Identifier: MIT

#include "display/XClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>
#include <stdexcept>

namespace {

// Xlib's default handler ends the process on any protocol error, and the
// windows looked at here belong to a program that may exit at any moment.
// Errors are reported through each call's result instead.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

struct XFreeDeleter {
    void operator()(void* data) const
    {
        if (data != nullptr)
            XFree(data);
    }
};

template <typename T>
using XPtr = std::unique_ptr<T, XFreeDeleter>;

// XDestroyImage is a macro, so it cannot be handed over as a function.
struct ImageDeleter {
    // Frees the pixel data along with the structure. The unique_ptr does not call this for a null
    // image.
    void operator()(XImage* image) const { XDestroyImage(image); }
};

// The 8-bit value of one colour channel under `mask`.
unsigned Channel(unsigned long pixel, unsigned long mask)
{
    // Without a set bit the loop below would never find its end.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1UL) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    // Scales the channel's own range to 0 to 255, rounding down. With mask 0xF800 the shift is 11
    // and top is 31, so a field of 16 gives 16 * 255 / 31 = 131 and a field of 31 gives 255. An
    // 8-bit channel comes out unchanged.
    return static_cast<unsigned>(((pixel & mask) >> shift) * 255UL / top);
}

} // namespace

XClient::XClient(const std::string& name) : display(XOpenDisplay(name.c_str()))
{
    if (display == nullptr)
        throw std::runtime_error("cannot open X display " + name);
    // The handler belongs to the whole process, not to this connection, so it covers every other
    // Xlib display in it as well.
    XSetErrorHandler(IgnoreError);
}

XClient::~XClient()
{
    XCloseDisplay(display);
}

std::string XClient::TextProperty(WindowId window, const char* property, const char* type)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* raw = nullptr;
    // The length is in 32-bit units, so at most 4096 bytes are read and a longer value is cut
    // there.
    const int status = XGetWindowProperty(display, window, XInternAtom(display, property, False), 0,
                                          1024, False, XInternAtom(display, type, False),
                                          &actualType, &format, &count, &left, &raw);
    // Owned before the checks, so that the early return frees it too.
    XPtr<unsigned char> data(raw);
    // A missing property still reports Success, but with format 0. One of another type comes with
    // a count of zero, so it ends as an empty string as well.
    if (status != Success || data == nullptr || format != 8)
        return "";
    return std::string(reinterpret_cast<const char*>(data.get()), count);
}

std::string XClient::WmName(WindowId window)
{
    return TextProperty(window, "WM_NAME", "STRING");
}

std::string XClient::NetWmName(WindowId window)
{
    return TextProperty(window, "_NET_WM_NAME", "UTF8_STRING");
}

XClient::WindowId XClient::FindWindow(const std::string& title)
{
    Window root = 0;
    Window parent = 0;
    Window* rawChildren = nullptr;
    unsigned count = 0;
    // Lists only the root's direct children, from the bottom of the stack to the top; of several
    // matching windows the lowest is returned.
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &rawChildren, &count) == 0)
        return 0;
    XPtr<Window> children(rawChildren);
    for (unsigned i = 0; i < count; ++i) {
        const Window candidate = children.get()[i];
        XWindowAttributes attributes;
        // A window may go between the listing and this call, which then returns 0 and the window
        // is passed over.
        if (XGetWindowAttributes(display, candidate, &attributes) == 0 ||
            attributes.map_state != IsViewable)
            continue;
        if (WmName(candidate) == title || NetWmName(candidate) == title)
            return candidate;
    }
    return 0;
}

XClient::Size XClient::WindowSize(WindowId window)
{
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display, window, &attributes) == 0)
        return {};
    return {attributes.width, attributes.height};
}

XClient::SizeHints XClient::NormalHints(WindowId window)
{
    XSizeHints hints{};
    long supplied = 0;
    SizeHints result;
    if (XGetWMNormalHints(display, window, &hints, &supplied) == 0)
        return result;
    // The flags say which limits the program really set; without its flag, a min or max means
    // nothing.
    result.hasMin = (hints.flags & PMinSize) != 0;
    result.hasMax = (hints.flags & PMaxSize) != 0;
    result.min = {hints.min_width, hints.min_height};
    result.max = {hints.max_width, hints.max_height};
    return result;
}

std::optional<Image> XClient::Capture(WindowId window)
{
    const Size size = WindowSize(window);
    // A live X window is at least one pixel wide, so zero width can only be WindowSize reporting
    // failure.
    if (size.width == 0)
        return std::nullopt;
    std::unique_ptr<XImage, ImageDeleter> shot(
        XGetImage(display, window, 0, 0, static_cast<unsigned>(size.width),
                  static_cast<unsigned>(size.height), AllPlanes, ZPixmap));
    // The window can still vanish or be unmapped after its size was read; the ignored error then
    // shows as a null image.
    if (!shot)
        return std::nullopt;
    Image image;
    image.width = size.width;
    image.height = size.height;
    image.pixels.reserve(static_cast<size_t>(size.width) * static_cast<size_t>(size.height));
    // Pixels go in row by row from the top, so (x, y) lands at index y * width + x.
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const unsigned long pixel = XGetPixel(shot.get(), x, y);
            // Packs the channels as 0xRRGGBB whatever layout the server uses; pure red becomes
            // 0xFF0000.
            image.pixels.push_back(Channel(pixel, shot->red_mask) << 16 |
                                   Channel(pixel, shot->green_mask) << 8 |
                                   Channel(pixel, shot->blue_mask));
        }
    }
    return image;
}

void XClient::SendDeleteWindow(WindowId window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    Sync();
}

void XClient::MovePointer(WindowId window, int x, int y)
{
    // With no source window the move is absolute, wherever the pointer was. The request may wait
    // in Xlib's buffer until Sync or another call that needs a reply.
    XWarpPointer(display, None, window, 0, 0, 0, 0, x, y);
}

void XClient::Sync()
{
    // False keeps events already queued instead of discarding them.
    XSync(display, False);
}
