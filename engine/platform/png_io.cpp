/*
 * Turns PNG files into RGBA sprite pixels and writes such pixels back out, with stb doing the
 * coding. The installed loader finds the file, then either decodes it at once or reads just the
 * header and leaves a closure in the sprite that decodes later. Both ways go through DecodePng, so
 * they yield the same pixel layout.
 */
#include "engine/platform/png_io.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include "engine/content/resources.h"
#include "engine/content/value.h"
#include "engine/core/asset.h"

namespace engine {

namespace {

struct PixelsDeleter {
    void operator()(stbi_uc* p) const { stbi_image_free(p); }
};

ContentError Unreadable(const std::string& png) {
    return ContentError(png + ": not a readable PNG: " +
                        (stbi_failure_reason() ? stbi_failure_reason() : "?"));
}

// The file's pixels as RGBA; a ContentError naming the file when they cannot be decoded.
std::vector<std::uint8_t> DecodePng(const std::string& png, int& width, int& height) {
    int channels = 0;
    // Any layout of the file (grey, palette, with or without alpha) comes out as RGBA.
    std::unique_ptr<stbi_uc, PixelsDeleter> pixels(
        stbi_load(png.c_str(), &width, &height, &channels, 4));
    if (!pixels || width <= 0 || height <= 0) throw Unreadable(png);
    // Four bytes a pixel: 540 x 960 gives 2073600 bytes. The cast comes first so that the whole
    // product is computed as size_t, not int. The stb buffer is freed after this copy.
    return std::vector<std::uint8_t>(pixels.get(), pixels.get() + std::size_t(width) * height * 4);
}

}  // namespace

void InstallPngSpriteLoader(PngPixels when) {
    // `when` is captured by value because the loader outlives this call.
    Resources::SetSpriteLoader([when](const std::string& path) -> std::shared_ptr<Sprite> {
        const std::string png = Resources::FindFile(path, ".png");
        auto sprite = std::make_shared<Sprite>();
        sprite->SetPath(path);
        if (png.empty()) {
            if (!Resources::FindFile(path, ".svg").empty()) return sprite;
            throw ContentError(Resources::FilePath(path, ".png") +
                               ": no such sprite (neither .png nor .svg)");
        }
        if (when == PngPixels::AtLoad) {
            sprite->rgba = DecodePng(png, sprite->width, sprite->height);
            return sprite;
        }
        int channels = 0;
        if (!stbi_info(png.c_str(), &sprite->width, &sprite->height, &channels) ||
            sprite->width <= 0 || sprite->height <= 0)
            throw Unreadable(png);
        // Holds the path and size by value rather than the sprite: a shared_ptr stored inside its
        // own sprite would keep it alive for ever.
        sprite->unreadPixels = [png, width = sprite->width, height = sprite->height] {
            int w = 0, h = 0;
            std::vector<std::uint8_t> rgba = DecodePng(png, w, h);
            // A file changed since its header was read: its pixels would not fit the size.
            if (w != width || h != height)
                throw ContentError(png + ": the picture changed size while the game ran");
            return rgba;
        };
        return sprite;
    });
}

void SavePng(const std::string& file, int width, int height,
             const std::vector<std::uint8_t>& rgba) {
    // A 2 x 2 picture needs 16 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4)
        throw std::runtime_error(file + ": no pixels to write");
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error(file + ": cannot write the PNG");
}

}  // namespace engine
