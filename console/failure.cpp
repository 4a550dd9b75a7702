#include "console/failure.h"

#include <cerrno>
#include <cstring>
#include <new>

Failure Failure::FromErrno(int error) {
    if (error == 0) return {};
    if (error == ENOMEM) throw std::bad_alloc();
    return Failure(std::strerror(error));
}
