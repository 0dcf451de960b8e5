#include "engine/platform/png_io.h"

#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>

#include <SDL.h>
#include <SDL_image.h>

#include "engine/content/resources.h"
#include "engine/content/value.h"
#include "engine/core/asset.h"

namespace engine {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

void InstallPngSpriteLoader() {
    Resources::SetSpriteLoader([](const std::string& path) -> std::shared_ptr<Sprite> {
        const std::string png = Resources::FilePath(path, ".png");
        auto sprite = std::make_shared<Sprite>();
        sprite->SetPath(path);
        if (!std::filesystem::exists(png)) {
            if (std::filesystem::exists(Resources::FilePath(path, ".svg"))) return sprite;
            throw ContentError(png + ": no such sprite (neither .png nor .svg)");
        }
        Surface loaded(IMG_Load(png.c_str()));
        if (!loaded) throw ContentError(png + ": not a readable PNG: " + IMG_GetError());
        Surface rgba(SDL_ConvertSurfaceFormat(
            loaded.get(),
            SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888,
            0));
        if (!rgba) throw ContentError(png + ": cannot convert its pixels: " + SDL_GetError());
        sprite->width = rgba->w;
        sprite->height = rgba->h;
        sprite->rgba.resize(std::size_t(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y)
            std::memcpy(
                sprite->rgba.data() + std::size_t(y) * rgba->w * 4,
                static_cast<const std::uint8_t*>(rgba->pixels) + std::size_t(y) * rgba->pitch,
                std::size_t(rgba->w) * 4);
        return sprite;
    });
}

void SavePng(const std::string& file, int width, int height,
             const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() < std::size_t(width) * height * 4)
        throw std::runtime_error(file + ": no pixels to write");
    // ABGR8888 is R, G, B, A in memory on little-endian machines.
    Surface surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba.data()), width, height, 32, width * 4,
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? SDL_PIXELFORMAT_ABGR8888 : SDL_PIXELFORMAT_RGBA8888));
    if (!surface) throw std::runtime_error(file + ": " + SDL_GetError());
    if (IMG_SavePNG(surface.get(), file.c_str()) != 0)
        throw std::runtime_error(file + ": cannot write the PNG: " + IMG_GetError());
}

}  // namespace engine
