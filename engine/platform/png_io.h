#pragma once
// PNG files, read and written with stb: the sprite loader content uses
// (`{"sprite": "icons/coin"}` reads content/icons/coin.png), and screenshots.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Makes Resources::LoadSprite read ROOT/PATH.png into the sprite's pixels (RGBA, row 0 at
// the top). A sprite that exists only as ROOT/PATH.svg (rasterised by the build) keeps
// its path without pixels; neither file, or a PNG that cannot be decoded, is a
// ContentError naming the file.
void InstallPngSpriteLoader();

// Writes RGBA pixels (row 0 at the top) as a PNG; throws std::runtime_error on failure.
void SavePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
