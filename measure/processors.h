// How many processors this process may run on.
#pragma once

namespace measure {

/// The processors in the process's affinity mask, at least 1.
int UsableProcessors();

}  // namespace measure
