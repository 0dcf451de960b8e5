#pragma once
// Numbers as text and back, the same on every standard library: the shortest text that
// reads back to the same value (as std::to_chars writes it, so saves and reports read the
// same everywhere), a fixed number of decimals, and reading as std::from_chars does
// ("C" locale, no leading space or '+', the end of what was read, the error on failure with
// the value left alone). The library's own functions are used where it has them for
// floating point; older libraries (the web's and some phones') get the printf-based way.

#include <charconv>
#include <concepts>
#include <version>

namespace engine {

// The printf-based way, built everywhere so that the tests can hold it to the library's.
namespace number_text_printf {
std::to_chars_result ToChars(char* first, char* last, double value);
std::to_chars_result ToChars(char* first, char* last, float value);
// `precision` decimals after the point, as printf's "%.*f" in the "C" locale.
std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision);
std::from_chars_result FromChars(const char* first, const char* last, double& value);
std::from_chars_result FromChars(const char* first, const char* last, float& value);
}  // namespace number_text_printf

// The game's ways in: the library's own functions where it has them for floating point.
template <class T>
concept FloatingNumber = std::same_as<T, double> || std::same_as<T, float>;

#if defined(__cpp_lib_to_chars)
template <FloatingNumber T>
std::to_chars_result ToChars(char* first, char* last, T value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::fixed, precision);
}
template <FloatingNumber T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
    return std::from_chars(first, last, value);
}
#else
using number_text_printf::FromChars;
using number_text_printf::ToChars;
using number_text_printf::ToCharsFixed;
#endif

}  // namespace engine
