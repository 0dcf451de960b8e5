#include "engine/core/number_text.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

namespace engine {
namespace number_text_printf {
namespace {

// printf and strtod use the locale's decimal point; the text always has '.'.
char LocalePoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && point[0] ? point[0] : '.';
}

std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t length) {
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc()};
}

std::to_chars_result NotFinite(char* first, char* last, bool negative, bool nan) {
    const char* text = nan ? (negative ? "-nan" : "nan") : (negative ? "-inf" : "inf");
    return Copy(first, last, text, std::strlen(text));
}

double Read(const char* text, char** end, double) {
    return std::strtod(text, end);
}
float Read(const char* text, char** end, float) {
    return std::strtof(text, end);
}

// A decimal d.ddd × 10^exponent, as "%.*e" writes it.
struct Decimal {
    bool negative = false;
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
};

Decimal Split(const char* scientific, char point) {
    Decimal d;
    const char* c = scientific;
    d.negative = *c == '-';
    if (d.negative) ++c;
    for (; *c != 'e'; ++c)
        if (*c != point) d.digits[d.count++] = *c;
    d.exponent = std::atoi(c + 1);
    return d;
}

// "[-]d[.ddd]e±XX" with `point`.
int Join(const Decimal& d, char point, char* out, std::size_t size) {
    int n = 0;
    if (d.negative) out[n++] = '-';
    out[n++] = d.digits[0];
    if (d.count > 1) {
        out[n++] = point;
        for (int i = 1; i < d.count; ++i) out[n++] = d.digits[i];
    }
    return n + std::snprintf(out + n, size - n, "e%c%02d", d.exponent < 0 ? '-' : '+',
                             d.exponent < 0 ? -d.exponent : d.exponent);
}

// The next decimal of as many digits away from zero (up) or towards it.
void Step(Decimal& d, bool up) {
    int i = d.count - 1;
    if (up) {
        while (i >= 0 && d.digits[i] == '9') d.digits[i--] = '0';
        if (i >= 0) {
            ++d.digits[i];
        } else {
            d.digits[0] = '1';
            ++d.exponent;
        }
    } else {
        while (i > 0 && d.digits[i] == '0') d.digits[i--] = '9';
        --d.digits[i];
        if (d.digits[0] == '0') {
            for (int j = 0; j + 1 < d.count; ++j) d.digits[j] = d.digits[j + 1];
            d.digits[d.count - 1] = '9';
            --d.exponent;
        }
    }
}

// The fewest significant digits that read back to `value` (finite, not zero), the nearest
// such decimal to it: "%.*e" rounds to the nearest, and where that misses, the value sits
// on a power of two, whose neighbour below is nearer than the one above, so the decimal on
// the far side may still read back.
template <class T>
Decimal ShortestDigits(T value, int maxDigits, char point) {
    char text[40];
    Decimal d;
    for (int digits = 1; digits <= maxDigits; ++digits) {
        std::snprintf(text, sizeof text, "%.*e", digits - 1, static_cast<double>(value));
        const T read = Read(text, nullptr, value);
        d = Split(text, point);
        if (read == value) break;
        Decimal other = d;
        Step(other, (read < value) != d.negative);
        Join(other, point, text, sizeof text);
        if (Read(text, nullptr, value) == value) return other;
    }
    return d;
}

// The shortest digits written in whichever of the fixed and the scientific forms is
// shorter, the fixed one on a tie.
template <class T>
std::to_chars_result Shortest(char* first, char* last, T value, int maxDigits) {
    if (std::isnan(value) || std::isinf(value))
        return NotFinite(first, last, std::signbit(value), std::isnan(value));
    if (value == 0)
        return Copy(first, last, std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);

    const Decimal d = ShortestDigits(value, maxDigits, LocalePoint());
    char sci[40];
    const int s = Join(d, '.', sci, sizeof sci);

    char fixed[400];
    int f = 0;
    if (d.negative) fixed[f++] = '-';
    if (d.exponent < 0) {
        fixed[f++] = '0';
        fixed[f++] = '.';
        for (int i = -1; i > d.exponent; --i) fixed[f++] = '0';
        for (int i = 0; i < d.count; ++i) fixed[f++] = d.digits[i];
    } else {
        for (int i = 0; i < d.count || i <= d.exponent; ++i) {
            if (i == d.exponent + 1) fixed[f++] = '.';
            fixed[f++] = i < d.count ? d.digits[i] : '0';
        }
    }

    if (f > s) return Copy(first, last, sci, s);
    // A whole number is written as it is, not as its shortest digits and zeros.
    if (d.exponent >= d.count - 1)
        f = std::snprintf(fixed, sizeof fixed, "%.0f", static_cast<double>(value));
    return Copy(first, last, fixed, f);
}

// The longest run from `first` that std::from_chars reads as a general floating-point
// number: [-](digits[.digits]|.digits)[(e|E)[+|-]digits], inf, infinity or nan[(chars)].
std::size_t NumberLength(const char* first, const char* last) {
    const char* c = first;
    if (c != last && *c == '-') ++c;
    const auto word = [&](const char* text) {
        const std::size_t n = std::strlen(text);
        if (static_cast<std::size_t>(last - c) < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if ((c[i] | 0x20) != text[i]) return false;
        c += n;
        return true;
    };
    const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    if (word("inf")) {
        word("inity");
        return c - first;
    }
    if (word("nan")) {
        if (c != last && *c == '(') {
            const char* p = c + 1;
            while (p != last &&
                   (isDigit(*p) || *p == '_' || ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z')))
                ++p;
            if (p != last && *p == ')') c = p + 1;
        }
        return c - first;
    }
    int mantissaDigits = 0;
    while (c != last && isDigit(*c)) ++c, ++mantissaDigits;
    if (c != last && *c == '.') {
        ++c;
        while (c != last && isDigit(*c)) ++c, ++mantissaDigits;
    }
    if (mantissaDigits == 0) return 0;
    if (c != last && (*c == 'e' || *c == 'E')) {
        const char* e = c + 1;
        if (e != last && (*e == '+' || *e == '-')) ++e;
        if (e != last && isDigit(*e)) {
            while (e != last && isDigit(*e)) ++e;
            c = e;
        }
    }
    return c - first;
}

template <class T>
std::from_chars_result Parse(const char* first, const char* last, T& value) {
    const std::size_t length = NumberLength(first, last);
    if (length == 0) return {first, std::errc::invalid_argument};
    // strtod wants a terminated text with the locale's decimal point.
    char small[64];
    std::string large;
    char* text = small;
    if (length >= sizeof small) {
        large.resize(length);
        text = large.data();
    }
    std::memcpy(text, first, length);
    text[length] = '\0';
    const char point = LocalePoint();
    if (point != '.')
        if (char* dot = std::strchr(text, '.')) *dot = point;
    errno = 0;
    char* end = nullptr;
    const T read = Read(text, &end, T());
    if (end != text + length) return {first, std::errc::invalid_argument};
    // Out of range is a value that overflowed or underflowed to nothing; a denormal is read.
    if (errno == ERANGE && (read == 0 || std::isinf(read)))
        return {first + length, std::errc::result_out_of_range};
    value = read;
    return {first + length, std::errc()};
}

}  // namespace

std::to_chars_result ToChars(char* first, char* last, double value) {
    return Shortest(first, last, value, 17);
}
std::to_chars_result ToChars(char* first, char* last, float value) {
    return Shortest(first, last, value, 9);
}

namespace {

// "%.*f" without printf where the value times 10^precision is a whole number of units
// exactly as a double holds it (any float at one decimal, say): rounding that to a whole
// number, halves to even, is then what printf does with the exact value. printf itself works
// in long double, which a wasm build emulates in software at some microseconds a number.
std::optional<std::to_chars_result> ToCharsFixedExact(char* first, char* last, double value,
                                                      int precision) {
    constexpr double kPowers[] = {1.0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (precision < 0 || precision >= static_cast<int>(std::size(kPowers))) return std::nullopt;
    const double power = kPowers[precision];
    const double scaled = value * power;
    if (!(std::fabs(scaled) < 0x1p53) || std::fma(value, power, -scaled) != 0.0)
        return std::nullopt;
    const auto units = static_cast<std::uint64_t>(std::fabs(std::nearbyint(scaled)));
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, units).ptr;
    int count = static_cast<int>(end - digits);
    // At least one digit before the point: 5 units at two decimals is "0.05".
    const int whole = std::max(count - precision, 1);
    const int length = (std::signbit(value) ? 1 : 0) + whole + (precision > 0 ? 1 + precision : 0);
    if (last - first < length) return std::to_chars_result{last, std::errc::value_too_large};
    char* out = first;
    if (std::signbit(value)) *out++ = '-';
    const int zeros = whole + precision - count;  // leading zeros the units lack
    for (int i = 0; i < whole; ++i) *out++ = i < zeros ? '0' : digits[i - zeros];
    if (precision > 0) {
        *out++ = '.';
        for (int i = whole; i < whole + precision; ++i) *out++ = i < zeros ? '0' : digits[i - zeros];
    }
    return std::to_chars_result{out, std::errc()};
}

}  // namespace

std::to_chars_result ToCharsFixed(char* first, char* last, double value, int precision) {
    if (std::isnan(value) || std::isinf(value))
        return NotFinite(first, last, std::signbit(value), std::isnan(value));
    if (auto exact = ToCharsFixedExact(first, last, value, precision)) return *exact;
    const int length = std::snprintf(nullptr, 0, "%.*f", precision, value);
    if (length < 0 || last - first < length) return {last, std::errc::value_too_large};
    // snprintf writes the terminating zero too: through a copy when it would not fit.
    std::string text(static_cast<std::size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, "%.*f", precision, value);
    const char point = LocalePoint();
    if (point != '.')
        for (char& c : text)
            if (c == point) c = '.';
    return Copy(first, last, text.data(), text.size());
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return Parse(first, last, value);
}
std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return Parse(first, last, value);
}

}  // namespace number_text_printf

}  // namespace engine
