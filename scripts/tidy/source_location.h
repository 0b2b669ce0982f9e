// Read by clang-tidy only (scripts/tidy.sh puts it in front of every source). libstdc++ 12
// defines std::source_location only when the compiler has __builtin_source_location, which g++
// 12 has and clang 14 (the clang-tidy of Debian 12) lacks; without a stand-in every source that
// logs would fail to parse there. Nothing is built with this file.
#pragma once

#if defined(__clang__) && !__has_builtin(__builtin_source_location)
#include <cstdint>

namespace std {
struct source_location {
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             std::uint_least32_t line = __builtin_LINE()) noexcept {
        source_location location;
        location.file = file;
        location.function = function;
        location.lineNumber = line;
        return location;
    }
    constexpr const char* file_name() const noexcept { return file; }
    constexpr const char* function_name() const noexcept { return function; }
    constexpr std::uint_least32_t line() const noexcept { return lineNumber; }
    constexpr std::uint_least32_t column() const noexcept { return 0; }

    const char* file = "";
    const char* function = "";
    std::uint_least32_t lineNumber = 0;
};
}  // namespace std
#endif
