#pragma once

#include <cstdlib>
#include <memory>

// An xcb reply, which the caller owns and frees with free().
struct XcbFreeDeleter {
    void operator()(void* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, XcbFreeDeleter>;
