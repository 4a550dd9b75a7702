// The look of the form while a command runs: the hourglass everywhere and the button that
// starts the command disabled.
#pragma once

class QWidget;

/// Shows the hourglass and disables trigger for its lifetime; on every way out, the pointer
/// shape that was in force before comes back and trigger is enabled again.
class BusyState {
  public:
    explicit BusyState(QWidget& trigger);
    ~BusyState();
    BusyState(const BusyState&) = delete;
    BusyState& operator=(const BusyState&) = delete;

  private:
    QWidget& trigger_;
};
