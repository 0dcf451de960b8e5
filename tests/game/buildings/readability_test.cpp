// What the screen shows must be readable: every label of the game screen against what is
// behind it, the labels in the world against any ground, and the health bars on the grass.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render/font_atlas.h"
#include "engine/render/text.h"

namespace readability_test {

using Json = nlohmann::json;

// Channels run from 0 to 1 and are still gamma encoded, as they stand in the hex text; Luminance
// makes them linear.
struct Rgb {
    double r, g, b;
};

// Nothing checks that the file opened: a missing one reads as an empty string. Load then throws on
// the parse, while Face falls back to white.
std::string Read(const std::string& relative) {
    std::ifstream in(std::string(HAMLET_DEFAULT_CONTENT_DIR) + "/" + relative);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The path comes without its extension. The flags after the null callback make a parse error throw
// and let the file hold comments.
Json Load(const std::string& path) {
    return Json::parse(Read(path + ".json"), nullptr, true, true);
}

// Expects a leading '#', so the pairs start at 1, 3 and 5. "#7cc36a" gives 124, 195 and 106 over
// 255, about 0.49, 0.76 and 0.42. Digits after the sixth, such as an alpha pair, are ignored.
Rgb Hex(const std::string& text) {
    const auto part = [&](int at) { return std::stoi(text.substr(at, 2), nullptr, 16) / 255.0; };
    return {part(1), part(3), part(5)};
}

Rgb Times(Rgb a, Rgb b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b};
}

// The colour of a sprite's face: the fill of the icon's last shape.
Rgb Face(const std::string& sprite) {
    const std::string svg = Read(sprite + ".svg");
    const std::string fill = "fill=\"#";
    // White is the neutral factor in Times, so an icon without a usable fill leaves the image's
    // tint as it is.
    Rgb last{1, 1, 1};
    for (std::size_t at = svg.find(fill); at != std::string::npos; at = svg.find(fill, at + 1)) {
        const std::size_t hex = at + fill.size();  // six digits and a closing quote
        if (hex + 6 >= svg.size() || svg[hex + 6] != '"') continue;
        // The quote alone is not proof of six digits: a short fill such as "#fff" may have another
        // quote at that offset. Hex would throw or misread such text.
        if (std::all_of(svg.begin() + static_cast<std::ptrdiff_t>(hex),
                        svg.begin() + static_cast<std::ptrdiff_t>(hex + 6),
                        [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }))
            last = Hex(svg.substr(hex - 1, 7));
    }
    return last;
}

// The relative luminance of WCAG: channels are made linear before they are weighted, so black
// gives 0 and white gives 1.
double Luminance(Rgb c) {
    const auto f = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * f(c.r) + 0.7152 * f(c.g) + 0.0722 * f(c.b);
}

// The lighter colour goes on top, so the order of the arguments does not matter. The result runs
// from 1 for equal colours to 1.05 / 0.05 = 21 for black on white.
double Contrast(Rgb a, Rgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The pointer leads into the given object and lives only as long as that does. With several
// components of one type the first wins.
const Json* Component(const Json& object, const std::string& type) {
    if (!object.contains("components")) return nullptr;
    for (const Json& c : object["components"])
        if (c["type"] == type) return &c;
    return nullptr;
}

// Every Text under an Image: its colour against the image's (its tint times its sprite).
void CheckLabels(const Json& object, const std::string& path, Rgb behind, bool hasBehind) {
    const std::string here = path + "/" + object.value("name", "?");
    // The image is handled before the text, so a label on the same object as an image is measured
    // against that image. Both background arguments are copies, so a change here reaches the
    // children but not the siblings.
    if (const Json* image = Component(object, "Image")) {
        Rgb tint = image->contains("color") ? Hex((*image)["color"]) : Rgb{1, 1, 1};
        if (image->contains("sprite")) tint = Times(tint, Face((*image)["sprite"]["sprite"]));
        behind = tint;
        hasBehind = true;
    }
    // A label with no image on itself or above it has no known background and is passed over.
    if (const Json* text = Component(object, "Text"); text && hasBehind) {
        // 4.5 is the WCAG AA minimum for text of normal size.
        const double ratio = Contrast(Hex((*text)["color"]), behind);
        EXPECT_GE(ratio, 4.5) << here << " \"" << (*text)["text"].get<std::string>()
                              << "\" reads at " << ratio << " : 1";
    }
    if (object.contains("children"))
        for (const Json& child : object["children"]) CheckLabels(child, here, behind, hasBehind);
}

TEST(Readability, EveryLabelOfTheGameScreenStandsOutFromItsBackground) {
    for (const char* path : {"templates/ui/GameScreen", "templates/ui/ResourceBar"}) {
        SCOPED_TRACE(path);
        CheckLabels(Load(path), "", {}, false);
    }
}

// A world label lies on grass, paths, pale locked ground or water: its outline carries it.
// A resource chip's count of up to four digits stays inside the chip: it fits its label,
// drawn smaller where it must, and the label inside the chip's cell of the bar.
TEST(Readability, CountsOfUpToFourDigitsFitTheirChip) {
    const Json bar = Load("templates/ui/ResourceBar");
    const Json screen = Load("templates/ui/GameScreen");
    const Json* grid = nullptr;
    for (const Json& child : screen["children"][0]["children"])
        if (child["name"] == "ResourcePanel") grid = Component(child, "GridLayoutGroup");
    ASSERT_TRUE(grid);
    const float cell = (*grid)["cellSize"][0];
    for (const Json& child : bar["children"]) {
        if (child["name"] != "Count") continue;
        const Json& rect = *Component(child, "RectTransform");
        const float left = rect["anchoredPosition"][0], width = rect["sizeDelta"][0];
        EXPECT_LE(left + width, cell) << "the label inside its chip";
        engine::Text count;
        count.text = "9999";
        count.fontSize = (*Component(child, "Text"))["fontSize"];
        count.shrinkToFit = Component(child, "Text")->value("shrinkToFit", false);
        const float drawn = count.FittedHeight(count.fontSize, width);
        EXPECT_LE(engine::FontAtlas::Default().Measure(count.text, drawn), width + 0.01f);
        EXPECT_GE(drawn, 28.0f) << "still readable";
        return;
    }
    ADD_FAILURE() << "no Count label in the resource bar";
}

// Every house's sign reads whole: its word fits on the board beside the badge, neither
// running over the badge nor past the board's edge.
TEST(Readability, EveryHouseSignFitsItsBoard) {
    for (const char* house : {"Market", "FarmerHouse", "CarrierHouse", "WoodcutterHouse",
                              "SoldierHouse", "MainHouse"}) {
        SCOPED_TRACE(house);
        const Json building = Load(std::string("templates/buildings/") + house);
        const Json* sign = nullptr;
        for (const Json& child : building["children"])
            if (child["name"] == "Sign") sign = &child;
        ASSERT_TRUE(sign);
        float boardHalf = 0, badgeRight = 0, labelX = 0;
        const Json* label = nullptr;
        for (const Json& part : (*sign)["children"]) {
            const float x = part["position"][0];
            if (part["name"] == "Board") boardHalf = 0.5f * part["scale"][0].get<float>();
            if (part["name"] == "Badge") badgeRight = x + 0.5f * part["scale"][0].get<float>();
            if (part["name"] == "Label") {
                label = Component(part, "Text");
                labelX = x;
            }
        }
        ASSERT_TRUE(label);
        const float line = (*label)["fontSize"].get<float>() * label->value("worldScale", 0.02f);
        const float half = 0.5f * engine::FontAtlas::Default().Measure(
                                      (*label)["text"].get<std::string>(), line);
        EXPECT_GE(labelX - half, badgeRight) << "over the badge";
        EXPECT_LE(labelX + half, boardHalf) << "past the board";
    }
}

// The highest point of a template's parts: each one's height plus half its own.
float Top(const Json& object, float base = 0) {
    const float y = base + (object.contains("position") ? object["position"][1].get<float>() : 0);
    float top = y + (object.contains("scale") ? 0.5f * object["scale"][1].get<float>() : 0);
    if (object.contains("children"))
        for (const Json& child : object["children"]) top = std::max(top, Top(child, y));
    return top;
}

// The tutorial's world arrow floats above the heads of the squad round the player (the
// health bar and the crown included), so nobody standing by him covers it.
TEST(Readability, TheWorldArrowFloatsAboveTheSquadsHeads) {
    float heads = 0;
    for (const char* kind : {"Player", "Farmer", "Carrier", "Woodcutter", "Soldier"})
        heads = std::max(heads, Top(Load(std::string("templates/characters/") + kind)));
    const Json scene = Load("scenes/Game");
    for (const Json& object : scene["objects"]) {
        if (object["name"] != "TutorArrow") continue;
        for (const Json& pointer : object["children"]) {
            float lowest = 1e9f;
            for (const Json& part : pointer["children"]) {
                // A cone laid down (turned 90 degrees about x) stands as tall as it is deep.
                const bool laid = part.contains("rotation") && part["rotation"][0] == 90;
                lowest = std::min(lowest, part["position"][1].get<float>() -
                                              0.5f * part["scale"][laid ? 2 : 1].get<float>());
            }
            EXPECT_GT(pointer["position"][1].get<float>() + lowest, heads);
        }
        return;
    }
    ADD_FAILURE() << "no TutorArrow in the game's scene";
}

// A world label lies on grass, paths, pale locked ground or water: its outline carries it.
TEST(Readability, LabelsInTheWorldHaveADarkOutline) {
    const Rgb grounds[] = {Hex("#7cc36a"), Hex("#d8b47c"), Hex("#a9c99e"), Hex("#5db7de")};
    for (const char* path : {"templates/world/NewGround", "templates/world/Ship"}) {
        SCOPED_TRACE(path);
        const std::string text = Read(std::string(path) + ".json");
        const Json tile = Json::parse(text, nullptr, true, true);
        int labels = 0;
        // A lambda cannot name itself, so it gets itself as the first argument to recurse. The
        // ASSERT inside leaves only the current call: the children of a failing label are skipped,
        // its siblings are still visited.
        const auto visit = [&](const auto& self, const Json& o) -> void {
            if (const Json* label = Component(o, "Text")) {
                ++labels;
                ASSERT_TRUE(label->contains("outlineColor")) << o.value("name", "?");
                const std::string outline = (*label)["outlineColor"];
                // Nine characters mean "#rrggbbaa", with the alpha pair at offset 7; a shorter
                // form counts as opaque. An alpha of "cc" is 204 / 255 = 0.8 and just passes.
                const double alpha = outline.size() == 9
                                         ? std::stoi(outline.substr(7, 2), nullptr, 16) / 255.0
                                         : 1.0;
                EXPECT_GE(alpha, 0.8);
                EXPECT_GE(Contrast(Hex((*label)["color"]), Hex(outline)), 4.5);
                // The outline must hold against each ground by itself. On the first one even white
                // reaches only about 2.1, so a light outline fails.
                for (Rgb ground : grounds)
                    EXPECT_GE(Contrast(Hex(outline), ground), 3.0)
                        << "the outline shows on the ground";
            }
            if (o.contains("children"))
                for (const Json& child : o["children"]) self(self, child);
        };
        visit(visit, tile);
        // Without this, a template that lost its labels would pass with nothing checked.
        EXPECT_GT(labels, 0);
    }
}

// A health bar's fill sits on a dark back that frames it all round, darker than the grass.
TEST(Readability, HealthBarsHaveADarkFrame) {
    const Rgb grass = Hex("#7cc36a");
    for (const char* kind : {"Player", "Farmer", "Carrier", "Woodcutter", "Soldier"}) {
        SCOPED_TRACE(kind);
        const Json character = Load(std::string("templates/characters/") + kind);
        const Json* bar = nullptr;
        for (const Json& child : character["children"])
            if (child["name"] == "HealthBar") bar = &child;
        ASSERT_NE(bar, nullptr);
        const Json *back = nullptr, *fill = nullptr;
        for (const Json& part : (*bar)["children"]) {
            if (part["name"] == "Back") back = &part;
            if (part["name"] == "Fill") fill = &part;
        }
        ASSERT_TRUE(back && fill);
        const Rgb backColour = Hex((*Component(*back, "MeshRenderer"))["color"]);
        // Contrast does not say which colour is darker, but here the limit does: the grass has a
        // luminance of about 0.44, so white reaches only 2.1 and 4.5 needs a back below about
        // 0.06.
        EXPECT_GE(Contrast(backColour, grass), 4.5) << "the frame stands out from the grass";
        // Half of the surplus width lies on either side of a centred fill: a back 1.2 wide round a
        // fill 1.0 wide leaves 0.1.
        const double frameX =
            ((*back)["scale"][0].get<double>() - (*fill)["scale"][0].get<double>()) / 2;
        const double frameY =
            ((*back)["scale"][1].get<double>() - (*fill)["scale"][1].get<double>()) / 2;
        // The thinner of the two margins decides, so a wide frame at the ends cannot hide a
        // missing one above and below.
        EXPECT_GE(std::min(frameX, frameY), 0.05) << "[m] of frame round the fill";
    }
}

}  // namespace readability_test
