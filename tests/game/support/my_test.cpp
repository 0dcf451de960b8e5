/*
 * Pins down the My helpers for searching a hierarchy, comparing distances, adding and formatting
 * numbers, stepping values over time, drawing random values, and setting transforms, terrain
 * placement, blend modes and UI anchors. Pure functions are checked against tables of input and
 * result. Helpers that depend on frame time get one Frame of known length first, so their step can
 * be worked out by hand. Search order, the choice between equal candidates and the answer for
 * empty input are part of what is fixed here, since callers can come to rely on them.
 */
#include "game/support/my.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <locale>
#include <memory>
#include <stdexcept>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/world.h"
#include "engine/terrain/terrain.h"

namespace my_test {

using engine::Object;
using engine::Transform;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Root (tag NewGround)
//   A (NewGround)
//     X
//   X
//   C (NewGround, inactive)
//     C1 (NewGround)
class MyHierarchy : public ::testing::Test {
protected:
    MyHierarchy() {
        root.SetTag("NewGround");
        a.SetTag("NewGround");
        c.SetTag("NewGround");
        c1.SetTag("NewGround");
        c.SetActive(false);
    }
    Transform& T(Object& o) { return o.transform(); }

    engine::World world;
    // The order of these members builds the tree: each child needs its parent first, and the
    // siblings come out as A, X, C, the order the searches below expect.
    Object& root = world.CreateObject("Root");
    Object& a = root.CreateChild("A");
    Object& grandchildX = a.CreateChild("X");
    Object& childX = root.CreateChild("X");
    Object& c = root.CreateChild("C");
    Object& c1 = c.CreateChild("C1");
};

TEST_F(MyHierarchy, FindChildByNameIsBreadthFirstFromTheParentItself) {
    EXPECT_EQ(My::FindChildByName(T(root), "Root"), &T(root));
    // A depth-first search would go down into A first and return the X below it.
    EXPECT_EQ(My::FindChildByName(T(root), "X"), &T(childX)) << "the child before the grandchild";
    EXPECT_EQ(My::FindChildByName(T(root), "C1"), &T(c1)) << "inactive ones are searched";
    EXPECT_EQ(My::FindChildByName(T(root), "x"), nullptr) << "case-sensitive";
    EXPECT_EQ(My::FindChildByName(T(a), "C1"), nullptr) << "only below the parent";
    EXPECT_EQ(My::FindChildByTag(T(root), "NewGround"), &T(root));
    // Both X objects carry no tag of their own and so count as Untagged; the one directly below
    // the root is reached first.
    EXPECT_EQ(My::FindChildByTag(T(root), "Untagged"), &T(childX)) << "breadth first";
}

TEST_F(MyHierarchy, FindChildrenAreDepthFirstAndLeaveTheObjectOut) {
    // The root has the tag as well but is not listed, unlike in FindChildByTag, which can return
    // the object it starts from. C and C1 are listed although C is inactive.
    EXPECT_THAT(My::FindChildrenByTag(T(root), "NewGround"), ElementsAre(&T(a), &T(c), &T(c1)));
    EXPECT_THAT(My::FindChildrenByTag(T(root), "Ship"), IsEmpty());
    // The opposite order to FindChildByName: A's whole branch is finished before the root's own X
    // is reached.
    EXPECT_THAT(My::FindChildrenByName(T(root), "X"), ElementsAre(&T(grandchildX), &T(childX)));
    EXPECT_THAT(My::FindChildrenByName(T(root), "Root"), IsEmpty());
}

TEST_F(MyHierarchy, LayersAndFindGameobject) {
    My::SetLayerRecursively(root, 5);
    for (Object* o : {&root, &a, &grandchildX, &childX, &c, &c1}) EXPECT_EQ(o->layer(), 5);
    EXPECT_TRUE(My::IsLayer(a, 1u << 5));
    EXPECT_TRUE(My::IsLayer(T(a), 0xFFFFFFFFu));
    EXPECT_FALSE(My::IsLayer(a, 1u << 4));
    // 37 is 32 + 5, so only the low five bits of the layer choose the mask bit.
    a.SetLayer(37);  // wraps to bit 5, as layer masks do
    EXPECT_TRUE(My::IsLayer(a, 1u << 5));

    EXPECT_EQ(&My::FindGameobject("A"), &T(a));
    // C1 was never switched off itself; its inactive parent C is enough to hide it. A failed
    // search throws here, where FindChildByName returns null.
    EXPECT_THROW(My::FindGameobject("C1"), std::out_of_range) << "inactive objects are not found";
}

TEST(MyDistance, ClosestAndFarestTakeTheFirstOfEqualOnes) {
    engine::World world;
    auto at = [&](const char* name, glm::vec3 p) {
        Object& o = world.CreateObject(name);
        o.transform().SetPosition(p);
        return &o.transform();
    };
    Transform* target = at("target", {0, 0, 0});
    Transform* east = at("east", {2, 0, 0});
    Transform* west = at("west", {-2, 0, 0});
    Transform* far1 = at("far", {0, 5, 0});
    Transform* far2 = at("far too", {0, 0, -5});
    Transform* here = at("here", {0, 0, 0});
    int index = -1;
    // East and west are both 2 away from the target, so their order in the list decides. The next
    // check lists west first and gets west.
    EXPECT_EQ(My::Closest(std::vector{far1, east, west}, *target), east);
    EXPECT_EQ(My::Closest(*target, std::vector{far1, west, east}, index), west);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(My::Farest(*target, std::vector{east, far1, far2}, index), far1);
    EXPECT_EQ(index, 1);
    // Even a distance of 0 must be accepted as the farthest when nothing is farther, or the search
    // would end without an index.
    EXPECT_EQ(My::Farest(*target, std::vector{here, here}, index), here);
    EXPECT_EQ(index, 0) << "all at distance 0";
    std::vector<Object*> objects{&far2->object(), &west->object()};
    EXPECT_EQ(My::Closest(target->object(), objects), &west->object());
    EXPECT_EQ(My::Farest(target->object(), objects), &far2->object());
    // An empty list has no element to return, so both searches throw.
    EXPECT_THROW(My::Closest(std::vector<Transform*>{}, *target), std::out_of_range);
    EXPECT_THROW(My::Farest(*target, std::vector<Transform*>{}), std::out_of_range);

    // The height difference of 14 is ignored; 3 along X and 4 along Z give 5.
    EXPECT_FLOAT_EQ(My::DistanceXZ(glm::vec3(0, 10, 0), glm::vec3(3, -4, 4)), 5.0f);
    EXPECT_FLOAT_EQ(My::DistanceXZ(*east, *far1), 2.0f);
}

TEST(MyNumbers, SumsFibonacciAndExtremes) {
    EXPECT_EQ(My::Summ(std::vector<std::int32_t>{}), 0);
    EXPECT_EQ(My::Summ(std::vector<std::int32_t>{15, 0, 40}), 55);
    // Signed overflow is undefined in C++, so the wrapped result needs a sum made in an unsigned
    // or wider type.
    EXPECT_EQ(My::Summ(std::vector<std::int32_t>{INT_MAX, 1}), INT_MIN) << "wraps";
    EXPECT_FLOAT_EQ(My::Summ(std::vector<float>{0.5f, 0.25f}), 0.75f);

    struct FibCase {
        int n, value;
    };
    // Anything below 1 gives 1. 46 is the largest n whose value fits in 32 signed bits; the next
    // one would be 2,971,215,073.
    for (FibCase c : {FibCase{-5, 1}, FibCase{0, 1}, FibCase{1, 1}, FibCase{2, 1}, FibCase{3, 2},
                      FibCase{4, 3}, FibCase{10, 55}, FibCase{46, 1836311903}})
        EXPECT_EQ(My::Fib(c.n), c.value) << c.n;

    // These helpers return the index and not the value: the smallest number, 1, first stands at
    // index 1. An empty list gives -1.
    EXPECT_EQ(My::Minimal(std::vector<std::int32_t>{3, 1, 1, 5}), 1);
    EXPECT_EQ(My::Maximal(std::vector<std::int32_t>{5, 2, 5}), 0);
    EXPECT_EQ(My::Minimal(std::vector<std::int32_t>{}), -1);
    // A search that started from INT_MAX and looked for something strictly smaller would miss this
    // element and wrongly report -1.
    EXPECT_EQ(My::Minimal(std::vector<std::int32_t>{INT_MAX}), 0);
    EXPECT_EQ(My::Smallest(std::vector<float>{2.5f, -1.0f}), 1);
    // With all values negative, a search that started from 0 would find nothing bigger.
    EXPECT_EQ(My::Biggest(std::vector<float>{-7.0f, -3.0f}), 1);
    EXPECT_EQ(My::Maximal(std::vector<float>{}), -1);
}

TEST(MyFormatting, ScoreShow) {
    struct Case {
        double score;
        const char* text;
    };
    // A suffix takes over from 990 and not from 1000: 989.9 is rounded to 990 and shown plain,
    // while 990 itself becomes 0.99 thousand, cut to 0.9k. Below a hundred one decimal is kept by
    // cutting, so 999999 is 0.9M and not 1M, and a zero decimal is dropped, as in 2k. From a
    // hundred up the number is rounded whole: 150.7 thousand is 151k. Negative scores get no
    // suffix, and -0.2 must not come out as -0.
    const Case cases[] =
        {
            {0, "0"},         {989, "989"},     {989.9, "990"},    {990, "0.9k"},
            {1500, "1.5k"},   {2000, "2k"},     {12345, "12.3k"},  {150000, "150k"},
            {150700, "151k"}, {999999, "0.9M"}, {1234567, "1.2M"}, {3e9, "3B"},
            {4.5e12, "4.5T"}, {1e15, "1aa"},    {-5000, "-5000"},  {-0.2, "0"},
            {0.5, "1"},       {2.5, "3"},  // halves away from zero, as the display always did
        };
    for (const Case& c : cases) EXPECT_EQ(My::ScoreShow(c.score), c.text) << c.score;
    EXPECT_EQ(My::ScoreShow(1500), "1.5k") << "int form";
    EXPECT_EQ(My::ScoreShow(1500.0f), "1.5k") << "float form";

    // Each index is one more factor of 1000. 1e15 is 1000 to the fifth, hence aa at 5; the 26
    // second letters then run to az at 30, and b starts at 31.
    const auto& suffixes = My::ScoreSuffixes();
    EXPECT_EQ(suffixes[5], "aa");
    EXPECT_EQ(suffixes[30], "az");
    EXPECT_EQ(suffixes[31], "ba");
    EXPECT_EQ(suffixes[56], "bz");
    // Past the table the number grows in front of the last suffix.
    for (double huge : {9.9e170, 1e200, 1e308}) {
        const std::string text = My::ScoreShow(huge);
        ASSERT_GE(text.size(), 3u);
        EXPECT_EQ(text.substr(text.size() - 2), "bz") << huge;
        // The first character that is not a digit must be the suffix itself, which rules out a
        // decimal point or an exponent such as e+32 in front of it.
        EXPECT_EQ(text.find_first_not_of("0123456789"), text.size() - 2) << text;
    }
}

// A locale that writes a comma for the decimal point.
struct CommaPoint : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
};

TEST(MyFormatting, ScoreShowWritesAPointWhateverTheLocale) {
    // The new locale takes ownership of the CommaPoint facet and deletes it, so there is no delete
    // here.
    const std::locale before =
        std::locale::global(std::locale(std::locale::classic(), new CommaPoint));
    const std::string text = My::ScoreShow(1500.0);
    // Put back before the check, as the global locale is shared by the whole process and other
    // tests format numbers too.
    std::locale::global(before);
    EXPECT_EQ(text, "1.5k");
}

TEST(MyFormatting, ScoreLerpAlwaysMovesTowardsTheCount) {
    struct Case {
        int shown;
        float count, t;
        int next;
    };
    // The result is the linear step cut to an integer, but at least 1 towards the count. 10 to 11
    // at 0.1 gives 10.1, which would stay at 10, so it is moved to 11. 0 to 5 at 0.5 gives 2.5,
    // shown as 2. t is held between 0 and 1: 2.0 lands on 7 without passing it, and -1.0 counts as
    // 0, so 4 still moves to 5.
    for (Case c :
         {Case{0, 100, 0.5f, 50}, Case{10, 11, 0.1f, 11}, Case{10, 0, 0.01f, 9},
          Case{10, 10, 0.5f, 10}, Case{0, 5, 0.5f, 2}, Case{0, 7, 2.0f, 7}, Case{4, 8, -1.0f, 5}})
        EXPECT_EQ(My::ScoreLerpValue(c.shown, c.count, c.t), c.next)
            << c.shown << " to " << c.count << " at " << c.t;
}

TEST(MyFormatting, TimeMinSec) {
    engine::World world;
    world.Frame(0.02);
    // 75.5 s is one minute and 15 s; the half second is dropped. The text argument has no effect
    // on the result.
    EXPECT_EQ(My::TimeMinSec("ignored", 75.5f, false), "01:15");
    EXPECT_EQ(My::TimeMinSec("", 5.0f, false), "00:05");
    EXPECT_EQ(My::TimeMinSec("", 600.0f, false), "10:00");
    // The extra 50 comes from the frame run above: 1 / 0.02 s is 50 frames a second.
    EXPECT_EQ(My::TimeMinSec("", 3599.0f, true), "59:59 50");
}

class MyInterpolate : public ::testing::Test {
protected:
    MyInterpolate() { world.Frame(0.1); }  // frame time 0.1 s
    engine::World world;
};

TEST_F(MyInterpolate, OneFrameStepTable) {
    struct Case {
        const char* name;
        float target, start, end, timeTo;
        bool smooth;
        float result;
    };
    // The linear step is (end - start) * 0.1 / timeTo: from 0 to 10 in 1 s that is 1, in 2 s it is
    // 0.5, and from 10 down to 0 it is -1. 9.5 + 1 would pass the end and is held at 10. A value
    // of 20 lies outside the range, so it begins again just after the start and takes its step of
    // 1 from there. In the smooth cruise case the step is doubled, from 5 to 7.
    const Case cases[] = {
        {"linear, tenth of the way", 0, 0, 10, 1, false, 1},
        {"linear, from the middle", 5, 0, 10, 2, false, 5.5f},
        {"downwards", 10, 10, 0, 1, false, 9},
        {"clamped at the end", 9.5f, 0, 10, 1, false, 10},
        {"at the end stays", 10, 0, 10, 1, false, 10},
        {"outside restarts from start", 20, 0, 10, 1, false, 0.01f + 1.0f},
        {"smooth start eases in at the floor", 0, 0, 10, 1, true, 0.27f},
        {"smooth cruise is twice as fast", 5, 0, 10, 1, true, 7},
        {"smooth near the end eases out", 9.9f, 0, 10, 1, true, 10},
        {"start equals end, target there", 3, 3, 3, 1, true, 3},
        {"start equals end, target elsewhere", 1, 3, 3, 1, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(My::Interpolate(c.target, c.start, c.end, c.timeTo, c.smooth), c.result, 1e-5f)
            << c.name;
}

TEST_F(MyInterpolate, PercentAndComponents) {
    float percent = -1;
    EXPECT_NEAR(My::Interpolate(5, 0, 10, 1, percent, false), 6, 1e-5f);
    EXPECT_NEAR(percent, 0.5f, 1e-6f) << "before the step";
    // 9.5 + 1 is held at 10, and the percent is then reported as 1 instead of the 0.95 before the
    // step, so a caller can tell in this same call that the end is reached.
    EXPECT_EQ(My::Interpolate(9.5f, 0, 10, 1, percent, false), 10);
    EXPECT_EQ(percent, 1.0f);

    const glm::vec3 v =
        My::Interpolate(glm::vec3(0, 10, 5), glm::vec3(0), glm::vec3(10, 0, 5), 1, false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(v, glm::vec3(1, 10, 5), 1e-5f)))
        << "each component on its own: y has no way to go, z is there";
}

TEST(MyRandom, ShuffleOfFewerThanTwoDrawsNothing) {
    engine::Random::Seed(7);
    // The first number after seeding with 7. If a shuffle of none or one item drew anything, the
    // next number after the same seed would differ from this one.
    const std::uint32_t expected = engine::Random::Next();
    for (std::size_t size : {0u, 1u}) {
        engine::Random::Seed(7);
        std::vector<int> items(size, 42);
        EXPECT_EQ(&My::Shuffle(items), &items);
        EXPECT_EQ(items, std::vector<int>(size, 42));
        EXPECT_EQ(engine::Random::Next(), expected) << size;
    }
    std::array<int, 6> many{1, 2, 3, 4, 5, 6};
    My::Shuffle(many);
    std::array<int, 6> sorted = many;
    // Sorting undoes the unknown order, so the check holds for any shuffle and still catches a
    // lost or doubled item.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::array<int, 6>{1, 2, 3, 4, 5, 6})) << "a permutation";
}

TEST(MyRandom, VectorsDrawAxesInOrderAndUnitOnesHaveLengthOne) {
    engine::Random::Seed(11);
    // Three separate statements fix the order x, y, z. As arguments of one call the order of the
    // draws would be unspecified in C++, and the vector could not be compared with them.
    const float x = engine::Random::Range(1.0f, 2.0f);
    const float y = engine::Random::Range(3.0f, 4.0f);
    const float z = engine::Random::Range(5.0f, 6.0f);
    engine::Random::Seed(11);
    EXPECT_EQ(My::RandomVector3(1, 2, 3, 4, 5, 6), glm::vec3(x, y, z));
    for (int i = 0; i < 20; ++i) {
        EXPECT_NEAR(glm::length(My::RandomVector3()), 1.0f, 1e-5f);
        EXPECT_NEAR(glm::length(My::RandomVector2(3.0f)), 3.0f, 1e-5f);
        // For integers the upper bound is left out: Ran(2, 4) gives 2 or 3.
        const int r = My::Ran(2, 4);
        EXPECT_TRUE(r == 2 || r == 3);
    }
    EXPECT_FALSE(My::Rand(0.0f));
    EXPECT_EQ(My::RandomVector2(1, 1, -2, -2), glm::vec2(1, -2));
}

TEST(MyTransforms, VisibleByScaleAndParabola) {
    engine::World world;
    Transform& t = world.CreateObject("arrow").transform();
    t.SetLocalScale({3, 2, 0.5f});
    EXPECT_EQ(&My::SetVisibleByScale(t, false), &t);
    EXPECT_EQ(t.localScale(), glm::vec3(0));
    // Showing sets the scale to 1 on each axis. The earlier 3, 2, 0.5 is not remembered, so an
    // object with a scale of its own does not get it back.
    My::SetVisibleByScale(t, true);
    EXPECT_EQ(t.localScale(), glm::vec3(1));

    // Halfway, the straight line is at (5, 2, -2) and the arc adds its full height of 2, giving y
    // = 4. At t = 2 the line is held at b with y = 3, while the arc term 4 * 2 * t * (1 - t) comes
    // to -16, giving y = -13.
    const glm::vec3 a(0, 1, 0), b(10, 3, -4);
    EXPECT_EQ(My::Parabola(a, b, 2, 0), a);
    EXPECT_EQ(My::Parabola(a, b, 2, 1), b);
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(My::Parabola(a, b, 2, 0.5f), glm::vec3(5, 4, -2), 1e-5f)));
    // Past the end: x and z stay at the end, the arc goes on below.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(My::Parabola(a, b, 2, 2), glm::vec3(10, -13, -4), 1e-5f)));
}

TEST(MyTransforms, LookAtSmoothTurnsAStepOfFrameTime) {
    engine::World world;
    world.Frame(0.1);
    Transform& t = world.CreateObject("head").transform();
    My::LookAtSmooth(t, glm::vec3(10, 0, 0), 0.0f);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t.forward(), glm::vec3(0, 0, 1), 1e-5f))) << "no step";
    // The share of the turn is speed times frame time: 5 * 0.1 = 0.5, so from +Z towards +X it
    // stops at 45 degrees. In the last call 100 * 0.1 = 10 is held at 1.
    My::LookAtSmooth(t, glm::vec3(10, 0, 0), 5.0f);  // half the way
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(t.forward(), glm::normalize(glm::vec3(1, 0, 1)), 1e-4f)));
    My::LookAtSmooth(t, glm::vec3(10, 0, 0), 100.0f);  // all the way, never past it
    EXPECT_TRUE(glm::all(glm::epsilonEqual(t.forward(), glm::vec3(1, 0, 0), 1e-5f)));
}

TEST(MyTerrain, PlaceOnTerrainTiltsOntoTheSlopeAndSetsTheHeight) {
    engine::World world;
    world.MakeCurrent();
    EXPECT_THROW(My::SampleNormal(glm::vec3(0)), std::out_of_range) << "no terrain";

    Object& ground = world.CreateObject("Ground");
    auto& terrain = ground.AddComponent<engine::Terrain>();
    terrain.terrainData = std::make_shared<engine::TerrainData>();
    terrain.terrainData->size = {10, 0, 10};
    terrain.terrainData->Reset(2);
    // Both points at the far X edge are raised, so the ground is the plane y = x, a 45 degree
    // slope whose normal is (-1, 1, 0) before scaling to length 1.
    terrain.terrainData->SetHeight(1, 0, 10);  // rises 10 m over 10 m along X
    terrain.terrainData->SetHeight(1, 1, 10);
    const glm::vec3 normal = glm::normalize(glm::vec3(-1, 1, 0));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(My::SampleNormal({5, 0, 5}), normal, 1e-5f)));

    Transform& walker = world.CreateObject("walker").transform();
    walker.SetPosition({5, 50, 5});
    walker.LookAt({6, 50, 5});  // facing up the slope
    My::PlaceOnTerrain(walker, true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(walker.up(), normal, 1e-5f)));
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(walker.forward(), glm::normalize(glm::vec3(1, 1, 0)), 1e-5f)));
    // At x = 5 the plane y = x is 5 high, so the walker comes down from 50.
    EXPECT_NEAR(walker.position().y, 5.0f, 1e-5f);

    walker.SetPosition({2, 50, 5});
    // With false the height is not touched; the ground at x = 2 would be at 2.
    My::PlaceOnTerrain(walker, terrain, false);
    EXPECT_EQ(walker.position().y, 50.0f) << "height kept";
}

TEST(MyRendering, MaterialBlendModes) {
    MaterialBlend m;
    // Set beforehand so that the switch to fade has something to turn off; afterwards only its own
    // keyword may be left.
    m.EnableKeyword("_ALPHATEST_ON");
    My::MaterialToFadeMode(m);
    EXPECT_EQ(m.RenderType, "Transparent");
    EXPECT_EQ(m.SrcBlend, 5);
    EXPECT_EQ(m.DstBlend, 10);
    EXPECT_EQ(m.ZWrite, 0);
    EXPECT_THAT(m.Keywords, ElementsAre("_ALPHABLEND_ON"));
    EXPECT_EQ(m.RenderQueue, 3000);
    // Runs on the faded material, so it has to set back each value the fade changed and not count
    // on defaults.
    My::MaterialToOpaqueMode(m);
    EXPECT_EQ(m.RenderType, "");
    EXPECT_EQ(m.SrcBlend, 1);
    EXPECT_EQ(m.DstBlend, 0);
    EXPECT_EQ(m.ZWrite, 1);
    EXPECT_THAT(m.Keywords, IsEmpty());
    EXPECT_EQ(m.RenderQueue, -1);
}

TEST(MyLayout, AnchorAndPivotPresets) {
    struct Case {
        AnchorPresets preset;
        glm::vec2 min, max;
    };
    // Equal min and max pin the rectangle to one point. Where they differ on an axis it stretches
    // along that axis: HorStretchMiddle runs from 0 to 1 in x and stays at 0.5 in y.
    const Case cases[] = {
        {AnchorPresets::TopLeft, {0, 1}, {0, 1}},
        {AnchorPresets::BottonCenter, {0.5f, 0}, {0.5f, 0}},
        {AnchorPresets::VertStretchRight, {1, 0}, {1, 1}},
        {AnchorPresets::HorStretchMiddle, {0, 0.5f}, {1, 0.5f}},
        {AnchorPresets::StretchAll, {0, 0}, {1, 1}},
    };
    for (const Case& c : cases) {
        auto anchors = My::AnchorsOf(c.preset);
        // An ASSERT and not an EXPECT, because the lines after it dereference the result.
        ASSERT_TRUE(anchors) << static_cast<int>(c.preset);
        EXPECT_EQ(anchors->min, c.min);
        EXPECT_EQ(anchors->max, c.max);
    }
    EXPECT_FALSE(My::AnchorsOf(AnchorPresets::BottomStretch)) << "moves the rectangle only";
    EXPECT_EQ(My::PivotOf(PivotPresets::TopRight), glm::vec2(1, 1));

    // The fields of a UI rectangle that the presets set.
    struct Rect {
        // SetAnchor and SetPivot work on any type with these fields, so a plain struct is enough
        // here. Anchors and pivot start in the centre, where a change to an edge shows.
        glm::vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, anchoredPosition{0.0f};
    } rect;
    My::SetAnchor(rect, AnchorPresets::HorStretchTop, 12, -40);
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(12, -40));
    EXPECT_EQ(rect.anchorMin, glm::vec2(0, 1));
    EXPECT_EQ(rect.anchorMax, glm::vec2(1, 1));
    // The same rectangle is used again, so the anchors expected next are those left by
    // HorStretchTop: this preset changes the position alone.
    My::SetAnchor(rect, AnchorPresets::BottomStretch, 3, 4);
    EXPECT_EQ(rect.anchoredPosition, glm::vec2(3, 4));
    EXPECT_EQ(rect.anchorMin, glm::vec2(0, 1)) << "anchors untouched";
    EXPECT_EQ(rect.anchorMax, glm::vec2(1, 1));
    My::SetPivot(rect, PivotPresets::BottomLeft);
    EXPECT_EQ(rect.pivot, glm::vec2(0, 0));
    EXPECT_EQ(My::PivotOf(PivotPresets::BottomCenter), glm::vec2(0.5f, 0));
}

}  // namespace my_test
