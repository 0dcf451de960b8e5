#pragma once
// A texture's pixels in the form the renderer hands them to the driver, made on the CPU so
// that the driver never builds a mipmap itself (a software driver compiles a program for
// that at every run), and so that they can be made ahead of the first draw, on a loading
// thread (the font atlas is: its upload is then a copy).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

struct TexturePixels {
    int width = 0;
    int height = 0;
    // 1: the image is white and this is its alpha (a font's coverage); the texture reads it
    // as white with that alpha. 4: RGBA.
    int channels = 4;
    int levels = 1;  // level 0, then each smaller level down to 1 x 1 when mipmapped
    std::vector<std::uint8_t> bytes;  // every level, one after the other, rows top down

    // Where `level` starts in `bytes`, and its size.
    std::size_t offset(int level) const;
    int levelWidth(int level) const;
    int levelHeight(int level) const;
};

// From RGBA (width * height * 4 bytes). An image whose every pixel is white keeps one byte a
// texel. With `mipmapped`, each smaller level averages 2 x 2 texels of the one before
// (clamped at an odd edge).
TexturePixels MakeTexturePixels(int width, int height, const std::uint8_t* rgba, bool mipmapped);

// From one byte a texel of coverage, for a white image (the font atlas).
TexturePixels MakeCoverageTexturePixels(int width, int height, std::vector<std::uint8_t> alpha,
                                        bool mipmapped);

}  // namespace engine
