#pragma once
// Repairing a loaded PlayerData into one the game can hold.
//
// A save that parses is always played. What the game cannot hold is mended here, right
// after the text is read and before any system sees the record:
//   - inventory records of a kind that is no ResourceType are dropped; a second record of
//     a kind already held is merged into the first (counts added);
//   - upgrade entries of an unknown building type are dropped, duplicates merged (the
//     higher level kept);
//   - a tutorial stage outside the enumeration goes back to the first stage; hired workers
//     that are not a hireable kind are dropped;
//   - counts, prices, capacities and levels are kept within 0 ... kMaxAmount (a tile price
//     of -1 stays: it means "not paid into yet");
//   - lists longer than the game can hold are cut (kMaxTiles, kMaxHired, ResourcesOpened
//     to TypesCount entries).
// Each change is one line naming the field, for the log.

#include <cstdint>
#include <string>
#include <vector>

#include "game/model/amount.h"
#include "game/model/player_data.h"

namespace Tessam {

inline constexpr std::size_t kMaxTiles = 1024;  ///< tile prices one level can have
inline constexpr std::size_t kMaxHired = 256;   ///< workers one squad can have hired

// Mends `data` in place; returns one line per change, empty when nothing was wrong.
std::vector<std::string> RepairPlayerData(PlayerData& data);

}  // namespace Tessam
