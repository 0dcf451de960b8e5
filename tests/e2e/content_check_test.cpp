// Content that loads but cannot be played, on the real binary: --check-content names the
// fault, and a start refuses the same content with the same line and exit code 1 instead of
// starting a level without its player or ship.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace content_check_test {

namespace fs = std::filesystem;

// A copy of the game's content to break.
class Content {
public:
    Content() { fs::copy(HAMLET_CONTENT_DIR, root(), fs::copy_options::recursive); }
    fs::path root() const { return dir.path() / "content"; }
    std::string Read(const std::string& relative) const {
        std::ifstream in(root() / relative, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root() / relative, std::ios::binary | std::ios::trunc) << text;
    }
    // The first `from` in the file becomes `to`.
    void Replace(const std::string& relative, const std::string& from,
                 const std::string& to) const {
        std::string text = Read(relative);
        const std::size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << relative << ": " << from;
        Write(relative, text.replace(at, from.size(), to));
    }
    // The number after the first `"key": ` in the file becomes `value`, whatever it was.
    void SetNumber(const std::string& relative, const std::string& key, int value) const {
        std::string text = Read(relative);
        const std::string quoted = "\"" + key + "\": ";
        const std::size_t at = text.find(quoted);
        ASSERT_NE(at, std::string::npos) << relative << ": " << key;
        const std::size_t from = at + quoted.size();
        const std::size_t to = text.find_first_not_of("-0123456789", from);
        Write(relative, text.replace(from, to - from, std::to_string(value)));
    }

private:
    test::TempDir dir;
};

// The line of `text` that holds both `file` and `what`; empty when none does.
std::string LineNaming(const std::string& text, const std::string& file, const std::string& what) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.find(file) != std::string::npos && line.find(what) != std::string::npos)
            return line;
    return "";
}

TEST(ContentCheck, ALevelThatCannotBePlayedIsNamedAndRefusedAtStartWithTheSameLine) {
    const std::string level1 = "templates/levels/Level1.json";
    struct Case {
        const char* name;
        std::function<void(const Content&)> damage;
        const char* file;  // the file the line names
        const char* what;
    };
    const Case cases[] = {
        {"the ship renamed",
         [&](const Content& c) { c.Replace(level1, "\"name\": \"Ship\"", "\"name\": \"Boat\""); },
         "Level1.json", "\"Ship\""},
        {"two markets",
         [&](const Content& c) {
             c.Replace(level1, "\"children\": [",
                       "\"children\": [{\"template\": \"templates/buildings/Market\", \"name\": "
                       "\"Second Market\", \"position\": [12, -1, 12]},");
         },
         "Level1.json", "second building of kind Market"},
        {"an empty template", [&](const Content& c) { c.Write(level1, R"({"name": "Level1"})"); },
         "Level1.json", "empty"},
        {"the second level deleted",
         [](const Content& c) { fs::remove(c.root() / "templates/levels/Level2.json"); },
         "Level2.json", "does not exist"},
        {"a negative start cost",
         [](const Content& c) { c.SetNumber("scenes/Game.json", "StartCost", -10); }, "Game.json",
         "StartCost -10"},
        {"a negative tile price", [&](const Content& c) { c.SetNumber(level1, "Price", -35); },
         "Level1.json", "Price -35"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Content content;
        c.damage(content);
        auto checked = test::RunHamlet({"--check-content", "--content", content.root().string()});
        EXPECT_EQ(checked.exitCode, 1) << checked.err;
        const std::string line = LineNaming(checked.err, c.file, c.what);
        EXPECT_FALSE(line.empty()) << checked.err.substr(0, 2000);

        test::TempDir data;
        auto started = test::RunHamlet({"--headless", "--frames", "30", "--data-dir", data.str(),
                                        "--content", content.root().string()});
        EXPECT_EQ(started.exitCode, 1) << started.err;
        if (!line.empty()) {
            EXPECT_NE(started.err.find(line), std::string::npos) << started.err;
        }
    }
}

}  // namespace content_check_test
