// The pointer of an X display moved and clicked as a mouse would (XTEST), for the tests that
// drive the real program.
#pragma once

#include <cstdint>

struct xcb_connection_t;

/// One connection to the X display of $DISPLAY for the owner's lifetime.
class XPointer {
  public:
    XPointer();
    ~XPointer();
    XPointer(const XPointer&) = delete;
    XPointer& operator=(const XPointer&) = delete;

    bool Connected() const;
    /// Moves the pointer to (x, y) in root coordinates.
    void MoveTo(int x, int y);
    /// Presses or releases button (1 left, 3 right, 4 and 5 the wheel's notches).
    void Button(uint8_t button, bool press);
    /// Presses and releases button.
    void Click(uint8_t button);

  private:
    xcb_connection_t* connection_;
    uint32_t root_ = 0;
};
