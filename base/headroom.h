// Whether memory is short: the test that lets a layer say "no memory" where a callee of its own
// would fail without saying why, or could not fail without ending the process.
#pragma once

#include <cstddef>

namespace base {

/// True when bytes of fresh memory can be mapped now (the mapping is given back at once): under
/// an address-space limit or strict overcommit, a later allocation of that much succeeds too.
/// False with errno set (ENOMEM) when it cannot.
bool HasHeadroom(std::size_t bytes);

}  // namespace base
