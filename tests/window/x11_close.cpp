#include "tests/window/x11_close.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
    const auto cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookie, nullptr));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

std::string StringProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    const auto cookie =
        xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply) return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

std::string WindowName(xcb_connection_t* connection, xcb_window_t window) {
    return StringProperty(connection, window, XCB_ATOM_WM_NAME);
}

std::vector<xcb_window_t> Children(xcb_connection_t* connection, xcb_window_t window) {
    ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
    if (!tree) return {};
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    return {children, children + xcb_query_tree_children_length(tree.get())};
}

/// The windows under root down to the depth at which a window manager puts the clients (a
/// frame, and the client inside it or one level deeper).
std::vector<xcb_window_t> WindowsUnder(xcb_connection_t* connection, xcb_window_t root) {
    std::vector<xcb_window_t> windows;
    std::vector<std::pair<xcb_window_t, int>> open{{root, 0}};
    while (!open.empty()) {
        const auto [window, depth] = open.back();
        open.pop_back();
        if (depth == 3) continue;
        for (xcb_window_t child : Children(connection, window)) {
            windows.push_back(child);
            open.emplace_back(child, depth + 1);
        }
    }
    return windows;
}

QRect RootGeometry(xcb_connection_t* connection, xcb_window_t window, xcb_window_t root) {
    ReplyPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
    ReplyPtr<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr));
    if (!geometry || !origin) return {};
    return {origin->dst_x, origin->dst_y, geometry->width, geometry->height};
}

}  // namespace

XDisplay::XDisplay() : connection_(xcb_connect(nullptr, &screenNumber_)) {}

XDisplay::~XDisplay() { xcb_disconnect(connection_); }

bool XDisplay::Connected() const { return xcb_connection_has_error(connection_) == 0; }

int XDisplay::RequestCloseOfWindowsNamed(const std::string& title) {
    if (!Connected()) return -1;
    const xcb_window_t root = Root();
    const xcb_atom_t protocols = Atom(connection_, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection_, "WM_DELETE_WINDOW");
    int asked = 0;
    for (xcb_window_t window : WindowsUnder(connection_, root)) {
        if (WindowName(connection_, window) != title) continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        ++asked;
    }
    xcb_flush(connection_);
    return asked;
}

uint32_t XDisplay::Root() const {
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber_; ++i) xcb_screen_next(&screens);
    return screens.data->root;
}

bool XDisplay::HasWindowManager() {
    if (!Connected()) return false;
    // The root names the manager's check window, which names itself while the manager runs (the
    // root's property outlives a manager that has ended).
    const xcb_atom_t check = Atom(connection_, "_NET_SUPPORTING_WM_CHECK");
    const auto named = [this, check](xcb_window_t window) -> xcb_window_t {
        const auto cookie = xcb_get_property(connection_, 0, window, check, XCB_ATOM_WINDOW, 0, 1);
        ReplyPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply || xcb_get_property_value_length(reply.get()) != 4) return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t window = named(Root());
    return window != XCB_WINDOW_NONE && named(window) == window;
}

std::vector<ShownWindow> XDisplay::ShownWindowsOf(const std::string& instance) {
    std::vector<ShownWindow> shown;
    if (!Connected()) return shown;
    const xcb_window_t root = Root();
    for (xcb_window_t window : WindowsUnder(connection_, root)) {
        const std::string classes = StringProperty(connection_, window, XCB_ATOM_WM_CLASS);
        if (classes.c_str() != instance) continue;  // the instance name comes first
        ReplyPtr<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
        // The outer window is the ancestor right under the root.
        xcb_window_t outer = window;
        for (;;) {
            ReplyPtr<xcb_query_tree_reply_t> tree(
                xcb_query_tree_reply(connection_, xcb_query_tree(connection_, outer), nullptr));
            if (!tree || tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
            outer = tree->parent;
        }
        shown.push_back({WindowName(connection_, window), RootGeometry(connection_, window, root),
                         RootGeometry(connection_, outer, root)});
    }
    return shown;
}

std::pair<uint8_t, bool> XDisplay::KeyOf(uint32_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const uint8_t first = setup->min_keycode;
    const auto count = static_cast<uint8_t>(setup->max_keycode - first + 1);
    ReplyPtr<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        connection_, xcb_get_keyboard_mapping(connection_, first, count), nullptr));
    if (!map) return {0, false};
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int perKey = map->keysyms_per_keycode;
    for (int key = 0; key < count; ++key) {
        for (int column = 0; column < std::min(perKey, 2); ++column) {
            if (keysyms[key * perKey + column] == keysym)
                return {static_cast<uint8_t>(first + key), column == 1};
        }
    }
    return {0, false};
}

void XDisplay::FakeKey(uint8_t keycode, bool press) {
    xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycode,
                        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
}

void XDisplay::PressKey(uint32_t keysym, bool alt) {
    constexpr uint32_t AltKeysym = 0xffe9, ShiftKeysym = 0xffe1;
    const auto [keycode, shift] = KeyOf(keysym);
    if (keycode == 0) return;
    const uint8_t altKey = alt ? KeyOf(AltKeysym).first : 0;
    const uint8_t shiftKey = shift ? KeyOf(ShiftKeysym).first : 0;
    for (uint8_t modifier : {altKey, shiftKey})
        if (modifier != 0) FakeKey(modifier, true);
    FakeKey(keycode, true);
    FakeKey(keycode, false);
    for (uint8_t modifier : {shiftKey, altKey})
        if (modifier != 0) FakeKey(modifier, false);
    xcb_flush(connection_);
}

void XDisplay::Type(const std::string& text) {
    // Latin-1 characters have keysyms equal to their codes.
    for (char character : text) PressKey(static_cast<unsigned char>(character));
}
