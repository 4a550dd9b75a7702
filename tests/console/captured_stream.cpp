#include "tests/console/captured_stream.h"

#include <cstdlib>
#include <stdexcept>

namespace fixture {

CapturedStream::CapturedStream() : file_(open_memstream(&buffer_, &size_)) {
    if (file_ == nullptr) throw std::runtime_error("cannot open a memory stream");
}

CapturedStream::~CapturedStream() {
    std::fclose(file_);
    std::free(buffer_);
}

std::string CapturedStream::Text() {
    std::fflush(file_);
    return {buffer_, size_};
}

}  // namespace fixture
