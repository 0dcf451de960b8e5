/*
 * Converts content values to numbers, rotations, colours and described structs, and writes structs
 * back. The readers check kind and range first and report problems through the ReadContext, whose
 * mode decides whether some of them are repaired. They count on Fail not returning: ReadColor, for
 * one, ends in it without a return value. ReadStructFields ties this together by handing each
 * member to the field of that name.
 */
#include "engine/core/codec.h"

#include <cmath>
#include <limits>

#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine::codec_detail {

double ReadNumber(const Value& value, ReadContext& ctx) {
    if (!value.IsNumber()) ctx.Fail(std::string("expected a number, got ") + value.KindName());
    double d = value.AsNumber();
    if (!std::isfinite(d)) ctx.Fail("expected a finite number");
    return d;
}

// The range is checked before the cast, since a double such as 1e39 does not fit a float. There is
// no lenient repair here, unlike in ReadInteger.
float ReadFloat(const Value& value, ReadContext& ctx) {
    const double d = ReadNumber(value, ctx);
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        ctx.Fail("the number " + value.Dump() + " is out of range");
    return static_cast<float>(d);
}

std::int64_t ReadInteger(const Value& value, ReadContext& ctx, std::int64_t min, std::int64_t max) {
    if (!value.IsNumber())
        ctx.Fail(std::string("expected a whole number, got ") + value.KindName());
    const double d = value.AsNumber();
    if (!std::isfinite(d)) ctx.Fail("the number " + value.Dump() + " is out of range");
    // The range first: a number beyond 64 bits has no integer value to look at.
    constexpr double kTwo63 = 9223372036854775808.0;
    // INT64_MAX as a double rounds up to 2^63, so `d > max` alone would let 2^63 through; the
    // comparison with kTwo63 stops it before the integer conversion.
    bool outside =
        d < static_cast<double>(min) || d > static_cast<double>(max) || d >= kTwo63 || d < -kTwo63;
    if (!outside) {
        // Compares again as integers, because limits beyond 2^53 may have been rounded when turned
        // into doubles.
        const std::int64_t whole = value.AsInteger();
        outside = whole < min || whole > max;
    }
    // A saved record is repaired, not refused: the nearest value in range, with a warning.
    const bool lenient = ctx.mode() == ReadContext::Mode::Lenient;
    if (outside) {
        const std::string what = "the number " + value.Dump() + " is out of range";
        if (!lenient) ctx.Fail(what);
        // The sign alone picks the end: for a range of 0 to 255, -5 becomes 0 and 300 becomes 255.
        const std::int64_t kept = d < 0 ? min : max;
        ctx.Report(ContentError(ctx.Describe(what + "; " + std::to_string(kept) + " kept")));
        return kept;
    }
    if (!value.IsInteger()) {
        if (!lenient) ctx.Fail("expected a whole number, got a fraction");
        // Drops the fraction towards zero, so 7.9 becomes 7 and -2.7 becomes -2. The value passed
        // the range check, so the cast cannot overflow.
        const auto kept = static_cast<std::int64_t>(std::trunc(d));
        ctx.Report(ContentError(ctx.Describe("expected a whole number, got a fraction; " +
                                             std::to_string(kept) + " kept")));
        return kept;
    }
    return value.AsInteger();
}

glm::quat ReadRotation(const Value& value, ReadContext& ctx) {
    // A "w" member marks a quaternion; anything else is read as three Euler angles.
    if (value.IsObject() && value.Has("w")) {
        glm::vec4 q = ReadVector<4>(value, ctx);
        // The glm constructor takes w first. Normalising lets content give rounded components and
        // still get a pure rotation.
        return glm::normalize(glm::quat(q.w, q.x, q.y, q.z));
    }
    return QuatFromEuler(ReadVector<3>(value, ctx));
}

Color ReadColor(const Value& value, ReadContext& ctx) {
    if (value.IsString()) {
        std::string s = value.AsString();
        auto hex = [&](std::size_t at) -> float {
            auto digit = [&](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                ctx.Fail("\"" + s + "\" is not a colour like \"#7cc36a\"");
            };
            // Two digits make one channel: "7c" is 7 * 16 + 12 = 124, or about 0.486 after
            // dividing by 255.
            return static_cast<float>(digit(s[at]) * 16 + digit(s[at + 1])) / 255.0f;
        };
        // The length must be checked before any digit is read: hex(5) reaches index 6 and hex(7)
        // index 8.
        if (s.size() != 7 && s.size() != 9)
            ctx.Fail("\"" + s + "\" is not a colour like \"#7cc36a\"");
        if (s[0] != '#') ctx.Fail("\"" + s + "\" is not a colour like \"#7cc36a\"");
        Color c{hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
        return c;
    }
    // Array channels are taken as they are, neither scaled nor clamped, so [1, 0, 0] is full red
    // with alpha 1.
    if (value.IsArray() && (value.Size() == 3 || value.Size() == 4)) {
        Color c;
        c.r = ReadFloat(value.At(0), ctx);
        c.g = ReadFloat(value.At(1), ctx);
        c.b = ReadFloat(value.At(2), ctx);
        c.a = value.Size() == 4 ? ReadFloat(value.At(3), ctx) : 1.0f;
        return c;
    }
    if (value.IsObject()) {
        Color c;
        auto get = [&](const char* k, float fallback) {
            auto m = value.Find(k);
            return m ? ReadFloat(*m, ctx) : fallback;
        };
        // A channel left out counts as 1, so {"r": 0} gives r 0 with g, b and a at 1.
        c.r = get("r", 1.0f);
        c.g = get("g", 1.0f);
        c.b = get("b", 1.0f);
        c.a = get("a", 1.0f);
        return c;
    }
    ctx.Fail(std::string("expected a colour (\"#rrggbb\" or [r, g, b, a]), got ") +
             value.KindName());
}

void ReadStructFields(void* self, const TypeInfo& type, const Value& value, ReadContext& ctx) {
    if (!value.IsObject()) ctx.Fail(std::string("expected an object, got ") + value.KindName());
    // Goes by the members present, so a field the content leaves out keeps the value it already
    // had.
    for (auto& [key, member] : value.Members()) {
        const FieldInfo* field = type.FindField(key);
        if (!field) {
            if (ctx.mode() == ReadContext::Mode::Lenient) continue;
            // Names the unknown key by its full path, such as "pose.x" for key "x" inside field
            // "pose". The scope is held in a variable so that it still applies when Describe runs.
            auto scope = ctx.FieldScope(ctx.field().empty() ? key : ctx.field() + "." + key);
            ctx.Report(ContentError(ctx.Describe("unknown field of " + type.name)));
            continue;
        }
        try {
            field->Read(self, member, ctx);
        } catch (const ContentError& e) {
            ctx.Report(e);
        }
    }
}

void WriteStructFields(const void* self, const TypeInfo& type, Writer& w) {
    w.BeginObject();
    // Writes each field in the type's order, whatever its value. Reading looks fields up by name,
    // so it does not depend on that order.
    for (const auto& f : type.fields) {
        w.Key(f->name());
        f->Write(self, w);
    }
    w.EndObject();
}

void WriteInstanceId(Writer& w, int id) {
    w.BeginObject();
    w.Key("instanceID");
    w.Integer(id);
    w.EndObject();
}

}  // namespace engine::codec_detail
