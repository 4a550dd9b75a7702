// The signal guard that the report file's replacement holds while the report is written, under
// the console's name for it.
#pragma once

#include "base/signal_cleanup.h"

using base::SignalCleanup;
