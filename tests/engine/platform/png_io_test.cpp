#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "engine/content/value.h"
#include "engine/core/asset.h"
#include "engine/platform/png_io.h"
#include "support/temp_dir.h"

namespace engine::test {
namespace png_io_test {

// A content folder of pictures, with the PNG sprite loader installed for the test.
class PngSprites : public ::testing::Test {
protected:
    void SetUp() override {
        oldRoot_ = Resources::ContentRoot();
        Resources::SetContentRoot(dir_.str());
        std::filesystem::create_directories(dir_.path() / "icons");
    }
    void TearDown() override {
        Resources::SetSpriteLoader(nullptr);
        Resources::SetContentRoot(oldRoot_);
    }
    std::string File(const std::string& name) const {
        return (dir_.path() / "icons" / (name + ".png")).string();
    }
    void WriteBytes(const std::string& name, const std::string& bytes) const {
        std::ofstream(File(name), std::ios::binary) << bytes;
    }
    std::string ReadBytes(const std::string& name) const {
        std::ifstream in(File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ::test::TempDir dir_;
    std::string oldRoot_;
};

// Three by two pixels, each of its own colour.
const std::vector<std::uint8_t> kPixels = {
    255, 0,   0,  255, 0,  255, 0,   255, 0,   0,   255, 255,
    10,  20,  30, 40,  50, 60,  70,  80,  90,  100, 110, 120,
};

// Read as the scene loads, or only the size until the pixels are asked for, a picture comes
// out the same; a file that is no picture fails as it loads either way, and one whose header
// reads but whose pixels are damaged fails where its pixels are read.
TEST_F(PngSprites, ThePixelsReadAtLoadOrWhenAskedAreTheSame) {
    SavePng(File("good"), 3, 2, kPixels);
    const std::string good = ReadBytes("good");
    // The signature and the header chunk (8 + 25 bytes), then no picture data worth the name.
    WriteBytes("damaged", good.substr(0, 33) + std::string(40, '\x5a'));
    WriteBytes("text", "not a picture at all");
    struct Case {
        const char* name;
        bool failsAtLoad;    // with the pixels read as the scene loads
        bool headerReads;    // with only the size read
    };
    for (const Case& c : {Case{"good", false, true}, Case{"damaged", true, true},
                          Case{"text", true, false}}) {
        const std::string path = std::string("icons/") + c.name;
        Resources::SetSpriteLoader(nullptr);
        InstallPngSpriteLoader(PngPixels::AtLoad);
        std::shared_ptr<Sprite> atLoad;
        if (c.failsAtLoad) {
            EXPECT_THROW(Resources::LoadSprite(path), ContentError) << c.name;
        } else {
            atLoad = Resources::LoadSprite(path);
            EXPECT_EQ(atLoad->rgba, kPixels) << c.name;
        }

        Resources::SetSpriteLoader(nullptr);
        InstallPngSpriteLoader(PngPixels::WhenAsked);
        if (!c.headerReads) {
            EXPECT_THROW(Resources::LoadSprite(path), ContentError) << c.name;
            continue;
        }
        const auto sprite = Resources::LoadSprite(path);
        EXPECT_EQ(sprite->width, 3) << c.name;
        EXPECT_EQ(sprite->height, 2) << c.name;
        EXPECT_TRUE(sprite->rgba.empty()) << c.name << ": only the size is read";
        if (c.failsAtLoad) {
            EXPECT_THROW(sprite->ReadPixels(), ContentError) << c.name;
        } else {
            EXPECT_EQ(sprite->ReadPixels(), atLoad->rgba) << c.name;
        }
    }
}

}  // namespace png_io_test
}  // namespace engine::test
