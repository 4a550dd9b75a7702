#include "tests/window/x_pointer.h"

#include <xcb/xcb.h>
#include <xcb/xtest.h>

XPointer::XPointer() : connection_(xcb_connect(nullptr, nullptr)) {
    if (!Connected()) return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XPointer::~XPointer() { xcb_disconnect(connection_); }

bool XPointer::Connected() const { return xcb_connection_has_error(connection_) == 0; }

void XPointer::MoveTo(int x, int y) {
    if (!Connected()) return;
    xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root_,
                        static_cast<int16_t>(x), static_cast<int16_t>(y), 0);
    xcb_flush(connection_);
}

void XPointer::Button(uint8_t button, bool press) {
    if (!Connected()) return;
    xcb_test_fake_input(connection_, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, button,
                        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    xcb_flush(connection_);
}

void XPointer::Click(uint8_t button) {
    Button(button, true);
    Button(button, false);
}
