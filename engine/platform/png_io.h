#pragma once
// PNG files, read and written with stb: the sprite loader content uses
// (`{"sprite": "icons/coin"}` reads content/icons/coin.png), and screenshots.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// When a sprite's pixels are read: as it loads (a run that draws them, and the content
// check, which decodes every picture), or when something first asks for them
// (Sprite::ReadPixels, the renderer's upload); a run that draws nothing reads only each
// picture's size from its header.
enum class PngPixels { AtLoad, WhenAsked };

// Makes Resources::LoadSprite read ROOT/PATH.png into the sprite's size and pixels (RGBA,
// row 0 at the top). A sprite that exists only as ROOT/PATH.svg (rasterised by the build)
// keeps its path without pixels; neither file, or a PNG that cannot be read, is a
// ContentError naming the file (with WhenAsked, a picture whose header reads but whose
// pixels do not fails when they are asked for).
void InstallPngSpriteLoader(PngPixels pixels = PngPixels::AtLoad);

// Writes RGBA pixels (row 0 at the top) as a PNG; throws std::runtime_error on failure.
void SavePng(const std::string& file, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine
