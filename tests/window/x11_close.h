// Requests to the windows of another program and what the X display shows of them: close
// requests sent the way a window manager sends them, key presses through the XTEST extension,
// and the windows a program has mapped.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QRect>

struct xcb_connection_t;

/// A window of a program as the display shows it.
struct ShownWindow {
    std::string Title;
    /// The window itself, in root coordinates.
    QRect Client;
    /// The window with its frame, if a window manager framed it (else the same as Client).
    QRect Outer;
};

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

    /// Whether a window manager that follows the common hints runs on the display.
    bool HasWindowManager();
    /// The viewable windows whose WM_CLASS instance is instance (menus and lists included).
    std::vector<ShownWindow> ShownWindowsOf(const std::string& instance);

    /// Presses and releases the key of keysym, with Alt held when alt is true, as a keyboard
    /// would (XTEST); the window with the input focus receives it.
    void PressKey(uint32_t keysym, bool alt = false);
    /// Types text of characters found on the keyboard map (Shift added where the map needs it).
    void Type(const std::string& text);

  private:
    uint32_t Root() const;
    /// The keycode of keysym and whether it needs Shift; 0 when the keyboard has none.
    std::pair<uint8_t, bool> KeyOf(uint32_t keysym);
    void FakeKey(uint8_t keycode, bool press);

    xcb_connection_t* connection_;
    int screenNumber_ = 0;
};
