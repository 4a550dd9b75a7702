// Close requests to the windows of another program, sent the way a window manager sends them.
#pragma once

#include <memory>
#include <string>

struct xcb_connection_t;

/// One connection to the X display of $DISPLAY, kept for the owner's lifetime.
class XDisplay {
  public:
    XDisplay();
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    bool Connected() const;
    /// Asks every top-level window named title to close (WM_DELETE_WINDOW). Returns how many
    /// were asked; -1 when the display cannot be reached.
    int RequestCloseOfWindowsNamed(const std::string& title);

  private:
    xcb_connection_t* connection_;
    int screenNumber_ = 0;
};
