#include "engine/render/shaders.h"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace shaders_test {

// The varyings a shader declares with `qualifier` ("in" or "out"), as "type name", in order.
// Attributes and colour outputs carry a layout and are left out.
std::vector<std::string> Varyings(const char* source, const char* qualifier) {
    std::vector<std::string> found;
    std::istringstream lines(source);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string word, type, name, rest;
        if (!(words >> word >> type >> name) || word != qualifier || (words >> rest)) continue;
        if (name.size() < 2 || name.back() != ';') continue;
        name.pop_back();
        found.push_back(type + " " + name);
    }
    return found;
}

std::vector<std::string> Types(const std::vector<std::string>& varyings) {
    std::vector<std::string> types;
    for (const std::string& v : varyings) types.push_back(v.substr(0, v.find(' ')));
    return types;
}

// The passes over the whole screen hand their fragments the unlit shader's varyings, type for
// type and in its order, and read every one of them: the software rasteriser then builds one
// triangle set-up for the three instead of one each at the first frame. A varying that one of
// them lacks, adds, reorders or leaves unread splits them again without any other sign.
TEST(Shaders, ScreenPassesShareTheUnlitVaryings) {
    const std::vector<std::string> unlit = Types(Varyings(shaders::kUnlitFragment, "in"));
    ASSERT_EQ(unlit, (std::vector<std::string>{"vec2", "vec4"}));
    EXPECT_EQ(Types(Varyings(shaders::kUnlitVertex, "out")), unlit);
    const struct {
        const char* name;
        const char* vertex;
        const char* fragment;
    } passes[] = {
        {"sky", shaders::kSkyVertex, shaders::kSkyFragment},
        {"edge", shaders::kEdgeVertex, shaders::kEdgeFragment},
    };
    for (const auto& pass : passes) {
        SCOPED_TRACE(pass.name);
        const std::vector<std::string> ins = Varyings(pass.fragment, "in");
        EXPECT_EQ(Types(ins), unlit);
        EXPECT_EQ(Varyings(pass.vertex, "out"), ins);
        const std::string body = std::string(pass.fragment).substr(
            std::string(pass.fragment).find("void main()"));
        for (const std::string& v : ins) {
            const std::string name = v.substr(v.find(' ') + 1);
            EXPECT_NE(body.find(name), std::string::npos) << name << " is never read";
        }
    }
}

}  // namespace shaders_test
}  // namespace engine
