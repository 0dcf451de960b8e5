/*
 * Checks the conversion of floating-point numbers to and from text in two implementations with the
 * same interface: engine's own functions and those in engine::number_text_printf. The helpers take
 * a flag that picks one, so most tests run the same table through both. Written text is compared
 * with the expected text, read back by both ways and, where the standard library can do it,
 * compared with std::to_chars. Fixed decimals are held to snprintf, and reading is also checked
 * for where it stops and what it leaves untouched on an error. The random values come from fixed
 * seeds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <version>

#include "engine/core/number_text.h"

namespace number_text_test {

using Limits = std::numeric_limits<double>;
using FloatLimits = std::numeric_limits<float>;

// Both ways of writing: the one the game uses on this library and the printf-based one.
template <class T>
std::string Shortest(T value, bool printf) {
    // The longest shortest form of a double, such as -1.7976931348623157e+308, has 24 characters,
    // so 64 is ample. Inside this function the flag hides the C function printf.
    char text[64];
    const auto result = printf
                            ? engine::number_text_printf::ToChars(text, text + sizeof text, value)
                            : engine::ToChars(text, text + sizeof text, value);
    // An EXPECT, because GoogleTest's ASSERT macros can't be used in a function that returns a
    // value.
    EXPECT_EQ(result.ec, std::errc());
    // No terminating zero is relied on; the text ends at the returned pointer.
    return std::string(text, result.ptr);
}

template <class T>
bool SameBits(T a, T b) {
    // Comparing with == would call -0.0 and 0.0 equal, and a lost sign would go unseen.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Reads `text` whole with both ways and checks that it gives `value` to the bit.
template <class T>
void ExpectReadsBack(const std::string& text, T value) {
    for (bool printf : {false, true}) {
        T read = 0;
        const auto result = printf
                                ? engine::number_text_printf::FromChars(
                                      text.data(), text.data() + text.size(), read)
                                : engine::FromChars(text.data(), text.data() + text.size(), read);
        EXPECT_EQ(result.ec, std::errc()) << text;
        // The whole text must be used up; a reader that stopped early could still give a value
        // that looks right.
        EXPECT_EQ(result.ptr, text.data() + text.size()) << text;
        // A NaN never equals itself and its bits may change on the way through text, so for NaN
        // only the kind is compared.
        EXPECT_TRUE(std::isnan(value) ? std::isnan(read) : SameBits(read, value))
            << text << " read back as " << read;
    }
}

// The library's own text, where it has floating-point charconv, to hold both ways to.
template <class T>
void ExpectAsTheLibraryWrites([[maybe_unused]] T value, [[maybe_unused]] const std::string& text) {
#if defined(__cpp_lib_to_chars)
    // The macro comes from <version>. Where the library lacks it this function does nothing, which
    // is why its parameters are marked maybe_unused.
    char expected[64];
    const auto result = std::to_chars(expected, expected + sizeof expected, value);
    EXPECT_EQ(text, std::string(expected, result.ptr));
#endif
}

// Each case's value is written as its text by both ways, and the text reads back.
template <class Cases>
void ExpectShortest(const Cases& cases) {
    // Any table will do whose entries have a value and a text.
    for (const auto& c : cases) {
        for (bool printf : {false, true}) {
            const std::string text = Shortest(c.value, printf);
            EXPECT_EQ(text, c.text) << (printf ? "printf" : "library");
            // Each way's text is read by both ways, so a pair of matching mistakes in one writer
            // and its own reader is still caught.
            ExpectReadsBack(text, c.value);
            ExpectAsTheLibraryWrites(c.value, text);
        }
    }
}

template <class T>
struct ShortestCase {
    // The type matters: the same decimal needs fewer digits to be told apart as a float than as a
    // double.
    T value;
    const char* text;
};

TEST(NumberText, DoublesAreWrittenShortestAndReadBack) {
    // The shorter of plain and exponent form is expected, and plain form on a tie: 0.001 is as
    // long as 1e-03 and stays plain, while 0.00001 is longer than 1e-05. 9007199254740993 is 2^53
    // + 1, which a double can't hold, so the literal is already 9007199254740992 before anything
    // is written.
    const ShortestCase<double> cases[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e-300, "1e-300"},
        {1e300, "1e+300"},
        {1.5e-7, "1.5e-07"},
        {0.001, "0.001"},
        {1e-5, "1e-05"},
        {Limits::max(), "1.7976931348623157e+308"},
        {Limits::lowest(), "-1.7976931348623157e+308"},
        {Limits::min(), "2.2250738585072014e-308"},
        {Limits::denorm_min(), "5e-324"},
        {9.5e-320, "9.5e-320"},  // a denormal
        {100.0, "100"},
        {123456.0, "123456"},
        {-42.0, "-42"},
        {1e16, "1e+16"},
        {9007199254740993.0, "9007199254740992"},
        // A whole number is written exactly, not as its shortest digits and zeros.
        {12345678901234567890.0, "12345678901234567168"},
        // Powers of two, where the next value down is nearer than the next one up.
        {0x1p-1017, "7.120236347223045e-307"},
        {0x1p-921, "5.641232424577593e-278"},
        {0x1p+890, "8.25460204899477e+267"},
        {Limits::infinity(), "inf"},
        {-Limits::infinity(), "-inf"},
        {Limits::quiet_NaN(), "nan"},
    };
    ExpectShortest(cases);
}

TEST(NumberText, FloatsAreWrittenShortestForAFloat) {
    // Widened to double, 0.1f is 0.10000000149011612, so digits chosen for a double would fail
    // here. The smallest denormal is about 1.4e-45, but one digit is enough to tell it from its
    // neighbours, hence 1e-45.
    const ShortestCase<float> cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {-1.1f, "-1.1"},
        {16777216.0f, "16777216"},
        {1e10f, "1e+10"},
        {FloatLimits::max(), "3.4028235e+38"},
        {FloatLimits::min(), "1.1754944e-38"},
        {FloatLimits::denorm_min(), "1e-45"},
        {FloatLimits::infinity(), "inf"},
    };
    ExpectShortest(cases);
}

// Every power of two and a seeded spread of bit patterns: each text reads back, and both
// ways write what the library writes.
TEST(NumberText, AnyValueReadsBackAndIsWrittenAsTheLibraryWrites) {
    // Takes auto so that doubles and floats go through the same steps, each at its own precision.
    const auto check = [](auto value) {
        const std::string text = Shortest(value, true);
        EXPECT_EQ(text, Shortest(value, false));
        ExpectReadsBack(text, value);
        ExpectAsTheLibraryWrites(value, text);
    };
    // From the smallest denormal, 2^-1074, to the largest power of two a double holds; the next
    // line does the same for floats.
    for (int e = -1074; e <= 1023; ++e) check(std::ldexp(1.0, e));
    for (int e = -149; e <= 127; ++e) check(std::ldexp(1.0f, e));
    std::mt19937_64 random(7);
    for (int i = 0; i < 20000; ++i) {
        // Random bits, rather than random values from a range, spread the numbers over all
        // exponents, tiny and huge alike.
        const std::uint64_t bits = random();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // Takes bits 16 to 47 of the same draw as the float's pattern.
        const std::uint32_t floatBits = static_cast<std::uint32_t>(bits >> 16);
        float f;
        std::memcpy(&f, &floatBits, sizeof f);
        if (std::isnan(d) || std::isnan(f)) continue;  // a NaN's payload is not written
        check(d);
        check(f);
    }
}

TEST(NumberText, TooSmallABufferIsRefused) {
    char text[4];
    for (bool printf : {false, true}) {
        const auto result = printf ? engine::number_text_printf::ToChars(text, text + 4, 12345.5)
                                   : engine::ToChars(text, text + 4, 12345.5);
        // 12345.5 needs seven characters and gets four. As with std::to_chars, the error comes
        // with a pointer to the end of the buffer, and the buffer's contents are not checked.
        EXPECT_EQ(result.ec, std::errc::value_too_large);
        EXPECT_EQ(result.ptr, text + 4);
    }
}

struct FixedCase {
    double value;
    int decimals;
    const char* text;
};

TEST(NumberText, FixedDecimalsRoundAsPrintfDoes) {
    // 2.5, 3.5, 0.125 and 1.25 are exact in binary, so they are true ties and go to the even
    // digit. 0.1 is not exact, and 20 decimals bring out the value that is really stored.
    const FixedCase cases[] = {
        {2.5, 0, "2"},  // halves to even
        {3.5, 0, "4"},
        {0.125, 2, "0.12"},
        {-1.25, 1, "-1.2"},
        {-0.0, 1, "-0.0"},
        {7.0, 3, "7.000"},
        {0.1, 20, "0.10000000000000000555"},
        {1e20, 0, "100000000000000000000"},
    };
    for (const FixedCase& c : cases) {
        for (bool printf : {false, true}) {
            char text[64];
            const auto result =
                printf ? engine::number_text_printf::ToCharsFixed(text, text + sizeof text, c.value,
                                                                  c.decimals)
                       : engine::ToCharsFixed(text, text + sizeof text, c.value, c.decimals);
            // Stops here on an error, before a string is built from the result.
            ASSERT_EQ(result.ec, std::errc());
            EXPECT_EQ(std::string(text, result.ptr), c.text);
        }
    }
}

// A seeded spread of doubles and floats, small and large, at every number of decimals the
// game asks for and more: the printf-based way writes what printf itself writes.
TEST(NumberText, FixedDecimalsAreWhatPrintfWritesForAnyValue) {
    std::mt19937_64 random(11);
    // Drawing the exponent evenly, from -12 to 22, gives small and large magnitudes the same
    // share. Drawing the value itself would leave hardly any small ones.
    std::uniform_real_distribution<double> exponent(-12.0, 22.0);
    const auto check = [](double value, int decimals) {
        // Values stay below about 1e22 with at most 9 decimals, far less than 400 characters.
        char text[400], expected[400];
        const auto result = engine::number_text_printf::ToCharsFixed(text, text + sizeof text,
                                                                     value, decimals);
        // Inside a lambda an ASSERT leaves only the lambda, so the loop goes on with the next
        // value.
        ASSERT_EQ(result.ec, std::errc());
        std::snprintf(expected, sizeof expected, "%.*f", decimals, value);
        EXPECT_EQ(std::string(text, result.ptr), expected) << "%." << decimals << "f";
    };
    for (int i = 0; i < 20000; ++i) {
        const double magnitude = std::pow(10.0, exponent(random));
        const double value = (random() & 1 ? -1.0 : 1.0) * magnitude;
        const int decimals = static_cast<int>(random() % 10);
        check(value, decimals);
        // The float is widened back to double, giving a value whose low bits are zero.
        check(static_cast<float>(value), decimals);
        // Ties and near-ties: whole numbers of half-units, and a unit either side.
        const double half = std::nearbyint(value * 8.0) / 8.0;
        // Multiples of one eighth are exact in binary: 0.125 at two decimals is a real tie. The
        // two lines after this move one representable step toward zero and one away from it, for
        // either sign, where the rounding must no longer be a tie. If half is zero, both steps
        // stay at zero.
        check(half, decimals);
        check(std::nextafter(half, 0.0), decimals);
        check(std::nextafter(half, 2.0 * half), decimals);
    }
}

struct ReadCase {
    const char* text;
    std::errc error;
    std::size_t length;  // of what is read
    double value;        // the value left alone on an error
};

TEST(NumberText, ReadingStopsWhereTheNumberEndsAndLeavesTheValueOnAnError) {
    // No case reads as 7, so finding it afterwards proves that the value was left alone.
    constexpr double kUnread = 7.0;
    // An exponent without digits is not part of the number, so "1e+" stops after the 1, and "0x10"
    // is a zero followed by other text. A number out of range is still consumed whole, unlike text
    // that is no number, where the pointer stays at the start. Too small counts as out of range as
    // well: 1e-400 is an error, not 0.
    const ReadCase cases[] = {
        {"1.5", std::errc(), 3, 1.5},
        {"-0", std::errc(), 2, -0.0},
        {"1.5x", std::errc(), 3, 1.5},
        {".5", std::errc(), 2, 0.5},
        {"5.", std::errc(), 2, 5.0},
        {"1e3", std::errc(), 3, 1000.0},
        {"1E-2", std::errc(), 4, 0.01},
        {"1e", std::errc(), 1, 1.0},
        {"1e+", std::errc(), 1, 1.0},
        {"0x10", std::errc(), 1, 0.0},
        {"1,5", std::errc(), 1, 1.0},
        {"4.9e-324", std::errc(), 8, Limits::denorm_min()},
        {"inf", std::errc(), 3, Limits::infinity()},
        {"-Infinity", std::errc(), 9, -Limits::infinity()},
        {"1e400", std::errc::result_out_of_range, 5, kUnread},
        {"-1e400", std::errc::result_out_of_range, 6, kUnread},
        {"1e-400", std::errc::result_out_of_range, 6, kUnread},
        {"", std::errc::invalid_argument, 0, kUnread},
        {"-", std::errc::invalid_argument, 0, kUnread},
        {".", std::errc::invalid_argument, 0, kUnread},
        {" 1", std::errc::invalid_argument, 0, kUnread},
        {"+1", std::errc::invalid_argument, 0, kUnread},
        {"e5", std::errc::invalid_argument, 0, kUnread},
        {"in", std::errc::invalid_argument, 0, kUnread},
    };
    for (const ReadCase& c : cases) {
        const std::size_t size = std::strlen(c.text);
        for (bool printf : {false, true}) {
            double value = kUnread;
            const auto result =
                printf ? engine::number_text_printf::FromChars(c.text, c.text + size, value)
                       : engine::FromChars(c.text, c.text + size, value);
            EXPECT_EQ(result.ec, c.error) << '"' << c.text << '"';
            EXPECT_EQ(result.ptr, c.text + (c.error == std::errc::invalid_argument ? 0 : c.length))
                << '"' << c.text << '"';
            // Compared by bits so that "-0" must give a negative zero.
            EXPECT_TRUE(SameBits(value, c.value)) << '"' << c.text << "\" gave " << value;
        }
    }
    // The end of the text is the end given, not a terminating zero.
    const char digits[] = "12345";
    double value = 0;
    // Only the first two characters are given. A reader that ran on to the terminating zero would
    // return 12345.
    engine::number_text_printf::FromChars(digits, digits + 2, value);
    EXPECT_EQ(value, 12.0);
    // NaN reads as NaN.
    const std::string nan = "nan";
    ExpectReadsBack(nan, Limits::quiet_NaN());
}

TEST(NumberText, FloatsAreReadAsFloats) {
    for (bool printf : {false, true}) {
        const auto read = [&](const char* text, float& value) {
            const char* end = text + std::strlen(text);
            return printf ? engine::number_text_printf::FromChars(text, end, value)
                          : engine::FromChars(text, end, value);
        };
        float value = 7.0f;
        EXPECT_EQ(read("0.1", value).ec, std::errc());
        // Must equal the float nearest to 0.1, bit pattern included in effect, since the float
        // literal is rounded the same way.
        EXPECT_EQ(value, 0.1f);
        EXPECT_EQ(read("3.4028235e38", value).ec, std::errc());
        EXPECT_EQ(value, FloatLimits::max());
        // Set again so that the two failing reads below can be seen to leave it alone.
        value = 7.0f;
        // 3.5e38 fits a double easily but is above the largest float, about 3.4028235e38, so the
        // range has to be judged for the type being read. 1e-50 is likewise too small for a float
        // only.
        EXPECT_EQ(read("3.5e38", value).ec, std::errc::result_out_of_range);
        EXPECT_EQ(read("1e-50", value).ec, std::errc::result_out_of_range);
        EXPECT_EQ(value, 7.0f);
        // Below the smallest denormal of about 1.4e-45, yet nearer to it than to zero, so it
        // rounds to that denormal and is no error.
        EXPECT_EQ(read("1e-45", value).ec, std::errc());
        EXPECT_EQ(value, FloatLimits::denorm_min());
    }
}

}  // namespace number_text_test
