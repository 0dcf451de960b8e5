#pragma once
// Counts and prices: every amount the game keeps or computes (coins and other counts, the
// price of a house, a squad place, a tile or the ship, a sale's takings, a level number)
// stays within 0 ... kMaxAmount, the bound the save's repair keeps as well. The sums and
// products below are taken in 64 bits, checked, and then kept within the bound, so that no
// amount ever wraps round past 32 bits, whatever a save holds.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace Tessam {

// The bound of every count, price and capacity, saved or reached in play.
inline constexpr std::int32_t kMaxAmount = 1'000'000'000;

// `value` kept within 0 ... kMaxAmount.
constexpr std::int32_t BoundedAmount(std::int64_t value) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kMaxAmount));
}

// a × b + c kept within 0 ... kMaxAmount; a product or sum past 64 bits counts as past the
// bound on its side.
constexpr std::int32_t BoundedAmount(std::int64_t a, std::int64_t b, std::int64_t c) {
    std::int64_t product = 0, sum = 0;
    if (__builtin_mul_overflow(a, b, &product)) return (a < 0) != (b < 0) ? 0 : kMaxAmount;
    if (__builtin_add_overflow(product, c, &sum)) return c < 0 ? 0 : kMaxAmount;
    return BoundedAmount(sum);
}

// `a + b` kept within 0 ... kMaxAmount (both may be anything an int32 holds).
constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int64_t b) {
    return BoundedAmount(1, a, b);
}

// Takes `price` out of `coins` when they cover it. A negative price, or one the coins do
// not cover, takes nothing and returns false: paying never leaves the coins below 0 and
// never raises them.
constexpr bool Pay(std::int32_t& coins, std::int32_t price) {
    if (price < 0 || coins < price) return false;
    coins -= price;
    return true;
}

}  // namespace Tessam
