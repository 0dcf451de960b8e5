#pragma once
// A PNG the game wrote (--screenshot), read back for coarse checks of what a player sees.
// Read with stb, as the game reads its own PNGs, so that every build of the tests has it.

#include <string>

#include <stb/stb_image.h>

namespace test {

struct Rgb {
    int r, g, b;
};

class Picture {
public:
    explicit Picture(const std::string& file)
        : pixels_(stbi_load(file.c_str(), &width_, &height_, nullptr, 3)) {}
    ~Picture() {
        if (pixels_) stbi_image_free(pixels_);
    }
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool ok() const { return pixels_ != nullptr; }
    int width() const { return width_; }
    int height() const { return height_; }
    Rgb at(int x, int y) const {
        const unsigned char* p = pixels_ + (static_cast<long>(y) * width_ + x) * 3;
        return {p[0], p[1], p[2]};
    }
    // How many pixels of the box [x0, x1) x [y0, y1) pass `test`.
    template <class Test>
    int Count(int x0, int y0, int x1, int y1, Test test) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(at(x, y))) ++n;
        return n;
    }
    // Why the file could not be read, when ok() is false.
    static const char* Error() { return stbi_failure_reason(); }

private:
    int width_ = 0, height_ = 0;
    unsigned char* pixels_ = nullptr;
};

}  // namespace test
