// How many processors this process may run on (a system helper that more than one layer may
// want; it belongs with the floor under every layer).
#pragma once

namespace measurement {

/// The processors in the process's affinity mask, at least 1.
int UsableProcessors();

}  // namespace measurement
