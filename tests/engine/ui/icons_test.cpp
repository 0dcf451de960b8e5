/*
 * Checks how Resources turns an asset name into a path when there are several content roots. The
 * first test finds the generated icons, and the second builds two roots in a temporary folder to
 * check their order and the error for a missing sprite. The roots are static state shared by all
 * tests.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/content/resources.h"
#include "support/temp_dir.h"

namespace engine::test {
namespace icons_test {

// The build rasterises content/icons/*.svg into its generated-content folder, which the
// sprite lookup searches after the content folder.
TEST(Icons, RasterisedIconsAreFoundBesideTheContent) {
    for (const char* name : {"coin", "wood", "stone", "wheat", "tomato", "farmer", "carrier",
                             "woodcutter", "soldier"}) {
        const std::string png = Resources::FilePath(std::string("icons/") + name, ".png");
        EXPECT_TRUE(std::filesystem::exists(png)) << png;
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(png.rfind(HAMLET_GENERATED_CONTENT_DIR, 0), 0u) << png;
        EXPECT_GT(std::filesystem::file_size(png), 100u) << png;
    }
}

TEST(Icons, TheContentFolderComesFirstAndMissingFilesNameIt) {
    const ::test::TempDir temp;
    const auto& dir = temp.path();
    std::filesystem::create_directories(dir / "main/icons");
    std::filesystem::create_directories(dir / "extra/icons");
    // Plain words instead of image data: these tests depend on which file is found, not on what it
    // holds.
    std::ofstream(dir / "main/icons/coin.png") << "main";
    std::ofstream(dir / "extra/icons/coin.png") << "extra";
    std::ofstream(dir / "extra/icons/gem.png") << "extra";
    const std::string oldRoot = Resources::ContentRoot();
    Resources::SetContentRoot((dir / "main").string());
    Resources::AddContentRoot((dir / "extra").string());
    EXPECT_EQ(Resources::FilePath("icons/coin", ".png"), (dir / "main/icons/coin.png").string());
    EXPECT_EQ(Resources::FilePath("icons/gem", ".png"), (dir / "extra/icons/gem.png").string());
    // A file found in no root is reported under the first one.
    EXPECT_EQ(Resources::FilePath("icons/none", ".png"), (dir / "main/icons/none.png").string());
    EXPECT_NO_THROW(Resources::LoadSprite("icons/gem"));
    try {
        Resources::LoadSprite("icons/none");
        // Reached only if LoadSprite did not throw.
        ADD_FAILURE() << "a missing sprite loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("main/icons/none.png"), std::string::npos) << e.what();
    }
    // Puts the shared root back for the tests that follow.
    Resources::SetContentRoot(oldRoot);
}

}  // namespace icons_test
}  // namespace engine::test
