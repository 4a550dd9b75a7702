// Marks the definitions of the C interface: the only symbols that the library exports.
#pragma once

#define QUOREL_API extern "C" __attribute__((visibility("default")))
