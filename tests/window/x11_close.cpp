#include "x11_close.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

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

std::string WindowName(xcb_connection_t* connection, xcb_window_t window) {
    const auto cookie = xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME,
                                         XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (!reply) return {};
    const auto* text = static_cast<const char*>(xcb_get_property_value(reply.get()));
    return std::string(text, static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
}

}  // namespace

XDisplay::XDisplay() : connection_(xcb_connect(nullptr, &screenNumber_)) {}

XDisplay::~XDisplay() { xcb_disconnect(connection_); }

bool XDisplay::Connected() const { return xcb_connection_has_error(connection_) == 0; }

int XDisplay::RequestCloseOfWindowsNamed(const std::string& title) {
    if (!Connected()) return -1;
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber_; ++i) xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const xcb_atom_t protocols = Atom(connection_, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = Atom(connection_, "WM_DELETE_WINDOW");
    ReplyPtr<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr));
    if (!tree) return -1;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    int asked = 0;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (WindowName(connection_, children[i]) != title) continue;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = children[i];
        message.type = protocols;
        message.data.data32[0] = deleteWindow;
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, children[i], XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        ++asked;
    }
    xcb_flush(connection_);
    return asked;
}
