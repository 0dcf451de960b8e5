/*
 * Registers a loader that turns a sprite path into RGBA pixels through stb, and writes such pixels
 * back out as PNG files, with failures on both sides reported as exceptions.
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

}  // namespace

void InstallPngSpriteLoader() {
    Resources::SetSpriteLoader([](const std::string& path) -> std::shared_ptr<Sprite> {
        const std::string png = Resources::FilePath(path, ".png");
        auto sprite = std::make_shared<Sprite>();
        sprite->SetPath(path);
        // Existence is checked before decoding so that a sprite with just an .svg comes back
        // without pixels, while a missing file gets its own message.
        if (!std::filesystem::exists(png)) {
            if (std::filesystem::exists(Resources::FilePath(path, ".svg"))) return sprite;
            throw ContentError(png + ": no such sprite (neither .png nor .svg)");
        }
        int width = 0, height = 0, channels = 0;
        // Any layout of the file (grey, palette, with or without alpha) comes out as RGBA.
        std::unique_ptr<stbi_uc, PixelsDeleter> pixels(
            stbi_load(png.c_str(), &width, &height, &channels, 4));
        if (!pixels || width <= 0 || height <= 0)
            throw ContentError(png + ": not a readable PNG: " +
                               (stbi_failure_reason() ? stbi_failure_reason() : "?"));
        sprite->width = width;
        sprite->height = height;
        // Four bytes a pixel, widened to size_t before multiplying so that a large image does not
        // overflow int: 64 x 32 gives 8192 bytes.
        sprite->rgba.assign(pixels.get(), pixels.get() + std::size_t(width) * height * 4);
        return sprite;
    });
}

void SavePng(const std::string& file, int width, int height,
             const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4)
        throw std::runtime_error(file + ": no pixels to write");
    // The last argument is the row stride in bytes, with no padding between rows.
    if (!stbi_write_png(file.c_str(), width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error(file + ": cannot write the PNG");
}

}  // namespace engine
