#pragma once
// Assets: shared configuration loaded once from content (`{"asset": "states/Idle"}`), and
// sprites (`{"sprite": "icons/coin"}`).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/record.h"

namespace engine {

class Asset : public Record {
public:
    // Where it was loaded from, without the extension ("states/Idle"); empty when made in code.
    const std::string& path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

struct TexturePixels;

// An image by path. Its pixels are filled by the sprite loader the renderer installs;
// without one (headless) only the size may be known.
class Sprite : public Asset {
public:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, row 0 at the top; may be empty
    // The pixels made ready for the texture ahead of its first draw (texture_pixels.h), used
    // instead of `rgba` when set; the renderer lets both go once the texture holds them.
    std::shared_ptr<const TexturePixels> texturePixels;
    // Where the loader read only the picture's size (a run that draws nothing), how to read
    // its pixels from the file: ReadPixels does when something asks for them.
    std::function<std::vector<std::uint8_t>()> unreadPixels;

    // The pixels: `rgba`, or those still in the file (empty when neither has any).
    std::vector<std::uint8_t> ReadPixels() const {
        return rgba.empty() && unreadPixels ? unreadPixels() : rgba;
    }
};

}  // namespace engine
