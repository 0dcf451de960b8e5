/*
 * Chooses at compile time how a field of a given type is read, written, remapped and offered a
 * shared record. The specializations carry the same static members, so the vector codec can call
 * its element's codec without knowing the type. Plain values take Remap, Inject and kReference
 * from ValueCodec; scene references and shared records define their own. Input that does not fit
 * goes to ctx.Fail, and the lines after such a call rely on it not returning. References do not
 * survive a round trip: an instance id is written, and reading one back leaves the field null.
 */
#pragma once
// Codec<T>: how a field of type T is read from content, written to a JSON record, copied
// and remapped. Supported: bool, integers, float, double, std::string, enumerations (by
// number or member name), glm vectors and quaternions (content writes rotations as Euler
// degrees), Color, std::vector of any of these, described structs, Ref<Object>,
// Ref<component>, std::shared_ptr<asset or record> and sprites.

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/asset.h"
#include "engine/core/color.h"
#include "engine/core/enum_names.h"
#include "engine/core/object.h"
#include "engine/core/read_context.h"
#include "engine/core/ref.h"
#include "engine/core/type_info.h"
#include "engine/core/value.h"

namespace engine {

// Declared but not defined, so a field of an unsupported type stops the build instead of failing
// at run time.
template <class T>
struct Codec;

namespace codec_detail {
// Detects a member template Describe by taking the address of its int instance. Nothing is called;
// int only fills the template argument.
template <class T>
concept Described = requires(int& probe) {
    &T::template Describe<int>;
};

// The void pointer drops the static type, so `type` must describe exactly the struct that `self`
// points to.
void ReadStructFields(void* self, const TypeInfo& type, const Value& value, ReadContext& ctx);
void WriteStructFields(const void* self, const TypeInfo& type, Writer& w);
void WriteInstanceId(Writer& w, int id);
glm::quat ReadRotation(const Value& value, ReadContext& ctx);
Color ReadColor(const Value& value, ReadContext& ctx);
double ReadNumber(const Value& value, ReadContext& ctx);
// A number that fits a float.
float ReadFloat(const Value& value, ReadContext& ctx);
// Callers cast the result straight to a narrower type and count on it lying within min and max.
std::int64_t ReadInteger(const Value& value, ReadContext& ctx, std::int64_t min, std::int64_t max);
template <int N>
glm::vec<N, float> ReadVector(const Value& value, ReadContext& ctx) {
    glm::vec<N, float> out(0.0f);
    // Four names, so N can be at most 4.
    static const char* names[] = {"x", "y", "z", "w"};
    if (value.IsArray()) {
        // The length must match exactly: [1, 2] for a three-component vector fails rather than
        // leaving z at 0.
        if (value.Size() != N) ctx.Fail("expected " + std::to_string(N) + " numbers");
        for (int i = 0; i < N; ++i) out[i] = ReadFloat(value.At(i), ctx);
    } else if (value.IsObject()) {
        for (int i = 0; i < N; ++i) {
            // Every component must be present, but other keys are not looked at: a two-component
            // vector reads x and y from {"x": 1, "y": 2, "z": 3} and passes over z.
            auto m = value.Find(names[i]);
            if (!m) ctx.Fail(std::string("missing \"") + names[i] + "\"");
            out[i] = ReadFloat(*m, ctx);
        }
    } else {
        ctx.Fail(std::string("expected an array of ") + std::to_string(N) + " numbers, got " +
                 value.KindName());
    }
    return out;
}
}  // namespace codec_detail

// Values that hold no references share these defaults.
template <class T>
struct ValueCodec {
    static void Remap(T&, const RemapTable&) {}
    // False tells the caller that the field did not take the record.
    static bool Inject(T&, const std::shared_ptr<Record>&) { return false; }
    static constexpr bool kReference = false;
};

template <>
struct Codec<bool> : ValueCodec<bool> {
    static void Read(bool& out, const Value& v, ReadContext& ctx) {
        // Numbers are not converted, so 0 and 1 are rejected as booleans.
        if (!v.IsBool()) ctx.Fail(std::string("expected true or false, got ") + v.KindName());
        out = v.AsBool();
    }
    static void Write(const bool& in, Writer& w) { w.Bool(in); }
};

template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct Codec<T> : ValueCodec<T> {
    static void Read(T& out, const Value& v, ReadContext& ctx) {
        // The bounds come from T, so std::uint8_t accepts 0 to 255 and the cast cannot wrap. They
        // travel as signed 64-bit numbers, which is why the upper bound of std::uint64_t is cut to
        // INT64_MAX; the comparison is made unsigned so that this maximum is not first turned
        // negative.
        out = static_cast<T>(codec_detail::ReadInteger(
            v, ctx, static_cast<std::int64_t>(std::numeric_limits<T>::min()),
            static_cast<std::int64_t>(
                std::min<std::uint64_t>(std::numeric_limits<T>::max(), INT64_MAX))));
    }
    static void Write(const T& in, Writer& w) { w.Integer(static_cast<std::int64_t>(in)); }
};

template <>
struct Codec<float> : ValueCodec<float> {
    static void Read(float& out, const Value& v, ReadContext& ctx) {
        out = codec_detail::ReadFloat(v, ctx);
    }
    static void Write(const float& in, Writer& w) { w.Float(in); }
};

template <>
struct Codec<double> : ValueCodec<double> {
    static void Read(double& out, const Value& v, ReadContext& ctx) {
        out = codec_detail::ReadNumber(v, ctx);
    }
    static void Write(const double& in, Writer& w) { w.Number(in); }
};

template <>
struct Codec<std::string> : ValueCodec<std::string> {
    static void Read(std::string& out, const Value& v, ReadContext& ctx) {
        if (!v.IsString()) ctx.Fail(std::string("expected a string, got ") + v.KindName());
        out = v.AsString();
    }
    static void Write(const std::string& in, Writer& w) { w.String(in); }
};

template <class E>
requires std::is_enum_v<E>
struct Codec<E> : ValueCodec<E> {
    static void Read(E& out, const Value& v, ReadContext& ctx) {
        if (v.IsString()) {
            // Names are looked up in every mode, lenient or not. An enumeration with no registered
            // names therefore accepts numbers only.
            if (!EnumNames<E>::Parse(v.AsString(), out))
                ctx.Fail("\"" + v.AsString() + "\" is not a member of the enumeration");
            return;
        }
        using U = std::underlying_type_t<E>;
        // Held in a local so that `out` changes only after the membership check below. That check
        // is skipped when no names are registered, since there is then nothing to compare with.
        const E read = static_cast<E>(codec_detail::ReadInteger(
            v, ctx, static_cast<std::int64_t>(std::numeric_limits<U>::min()),
            static_cast<std::int64_t>(std::numeric_limits<U>::max())));
        // Content must name a member. A saved record keeps the number as it is: the game
        // that reads the record knows which values it can hold and mends the rest.
        if (ctx.mode() != ReadContext::Mode::Lenient && EnumNames<E>::Has() &&
            !EnumNames<E>::IsMember(read)) {
            ctx.Fail(v.Dump() + " is not a member of the enumeration " + EnumNames<E>::List());
        }
        out = read;
    }
    // Writes the number, not the name, so renaming a member does not affect saved records but
    // renumbering does.
    static void Write(const E& in, Writer& w) { w.Integer(static_cast<std::int64_t>(in)); }
};

template <int N>
struct Codec<glm::vec<N, float>> : ValueCodec<glm::vec<N, float>> {
    static void Read(glm::vec<N, float>& out, const Value& v, ReadContext& ctx) {
        out = codec_detail::ReadVector<N>(v, ctx);
    }
    static void Write(const glm::vec<N, float>& in, Writer& w) {
        static const char* names[] = {"x", "y", "z", "w"};
        // Uses the object form, which ReadVector accepts under the same keys.
        w.BeginObject();
        for (int i = 0; i < N; ++i) {
            w.Key(names[i]);
            w.Float(in[i]);
        }
        w.EndObject();
    }
};

template <>
struct Codec<glm::quat> : ValueCodec<glm::quat> {
    static void Read(glm::quat& out, const Value& v, ReadContext& ctx) {
        out = codec_detail::ReadRotation(v, ctx);
    }
    // Writes the four raw components, not the Euler degrees that content uses.
    static void Write(const glm::quat& in, Writer& w) {
        w.BeginObject();
        w.Key("x");
        w.Float(in.x);
        w.Key("y");
        w.Float(in.y);
        w.Key("z");
        w.Float(in.z);
        w.Key("w");
        w.Float(in.w);
        w.EndObject();
    }
};

template <>
struct Codec<Color> : ValueCodec<Color> {
    static void Read(Color& out, const Value& v, ReadContext& ctx) {
        out = codec_detail::ReadColor(v, ctx);
    }
    static void Write(const Color& in, Writer& w) {
        w.BeginObject();
        w.Key("r");
        w.Float(in.r);
        w.Key("g");
        w.Float(in.g);
        w.Key("b");
        w.Float(in.b);
        w.Key("a");
        w.Float(in.a);
        w.EndObject();
    }
};

// A plain struct with its own description: a JSON object of its fields.
template <class S>
requires(codec_detail::Described<S> && !std::is_base_of_v<Record, S>) struct Codec<S>
    : ValueCodec<S> {
    // &out and TypeOf<S>() must name the same type, because the shared reader finds the fields
    // through the description alone.
    static void Read(S& out, const Value& v, ReadContext& ctx) {
        codec_detail::ReadStructFields(&out, TypeOf<S>(), v, ctx);
    }
    static void Write(const S& in, Writer& w) {
        codec_detail::WriteStructFields(&in, TypeOf<S>(), w);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    // A vector needs remapping exactly when its elements do; this also carries through nested
    // vectors.
    static constexpr bool kReference = Codec<T>::kReference;
    static void Read(std::vector<T>& out, const Value& v, ReadContext& ctx) {
        if (!v.IsArray()) ctx.Fail(std::string("expected an array, got ") + v.KindName());
        out.clear();
        // Sized in full before any element is read. Ref's Read may keep a pointer to its element
        // for later, and growing the vector inside the loop would move the elements and leave that
        // pointer dangling. The clear() before it makes each element start from its default value
        // instead of its old one.
        out.resize(v.Size());
        for (std::size_t i = 0; i < v.Size(); ++i) {
            // Extends the field's path with the index, so the third element of "points" is
            // reported as "points[2]".
            auto scope = ctx.FieldScope(ctx.field() + "[" + std::to_string(i) + "]");
            if constexpr (std::is_same_v<T, bool>) {
                // std::vector<bool> hands out proxies, not bool&.
                bool item = false;
                Codec<bool>::Read(item, v.At(i), ctx);
                out[i] = item;
            } else {
                Codec<T>::Read(out[i], v.At(i), ctx);
            }
        }
    }
    static void Write(const std::vector<T>& in, Writer& w) {
        w.BeginArray();
        for (const T& item : in) Codec<T>::Write(item, w);
        w.EndArray();
    }
    static void Remap(std::vector<T>& items, const RemapTable& table) {
        // Besides saving the walk for plain values, this keeps the loop from being compiled for
        // std::vector<bool>, whose elements cannot bind to bool&.
        if constexpr (kReference)
            for (T& item : items) Codec<T>::Remap(item, table);
    }
    // A list does not take a record, even when its elements are shared pointers that could hold
    // it.
    static bool Inject(std::vector<T>&, const std::shared_ptr<Record>&) { return false; }
};

// References to scene objects and components: {"ref": "Child/Path"} inside the same
// template, {"ref": "Child/Path#TypeName"} for a component, {"template": "path"} for a
// template's root, or null.
template <class T>
requires(std::is_same_v<T, Object> || std::is_base_of_v<Component, T>) struct Codec<Ref<T>> {
    static constexpr bool kReference = true;
    static void Read(Ref<T>& out, const Value& v, ReadContext& ctx) {
        // Cleared first, so the early returns below leave null and not an old target.
        out = nullptr;
        if (v.IsNull()) return;
        if (auto t = v.Find("template")) {
            if (!t->IsString()) ctx.Fail("\"template\" takes a path");
            // A template's root is resolved at once, unlike "ref" below. The empty type name makes
            // Pick search by the field's own type.
            Object& root = ctx.LoadTemplate(t->AsString());
            out = Pick(root, "", ctx);
            return;
        }
        // A saved record's {"instanceID": n} named an object of the run that wrote it.
        if (v.Has("instanceID")) return;
        if (!v.Has("ref"))
            ctx.Fail(std::string("expected {\"ref\": ...}, {\"template\": ...} or null, got ") +
                     v.KindName());
        // The callback writes through this pointer later, so the field must stay at the same
        // address, and ctx must stay alive, until deferred references are resolved.
        Ref<T>* slot = &out;
        ctx.DeferReference(v, [slot, &ctx](Object& target, std::string_view typeName) {
            *slot = Pick(target, typeName, ctx);
        });
    }
    static void Write(const Ref<T>& in, Writer& w) {
        codec_detail::WriteInstanceId(w, in.InstanceID());
    }
    static void Remap(Ref<T>& ref, const RemapTable& table) {
        T* p = ref.get();
        if (!p) return;
        if constexpr (std::is_same_v<T, Object>) {
            ref = table.Map(p);
        } else {
            // The table maps plain Component pointers, so the result is cast back to T. A null
            // result, or a component of another type, leaves the reference null.
            ref = dynamic_cast<T*>(table.Map(static_cast<Component*>(p)));
        }
    }
    static bool Inject(Ref<T>&, const std::shared_ptr<Record>&) { return false; }

private:
    // Turns a target object into the pointer the field holds: the object itself for Ref<Object>,
    // otherwise one of its components. It returns non-null or fails through ctx.
    static T* Pick(Object& target, std::string_view typeName, ReadContext& ctx) {
        if constexpr (std::is_same_v<T, Object>) {
            if (!typeName.empty()) ctx.Fail("a reference to an object cannot name a component");
            return &target;
        } else {
            T* c = nullptr;
            if (!typeName.empty()) {
                // The named component may exist and still not be a T; the cast then gives null,
                // which is reported below.
                c = dynamic_cast<T*>(&ctx.ComponentByName(target, typeName));
            } else {
                c = target.GetComponent<T>();
            }
            if (!c) ctx.Fail("\"" + target.name() + "\" has no component of the field's type");
            return c;
        }
    }
};

// Shared assets and records: {"asset": "path"}, {"sprite": "path"} for sprites, or null.
template <class T>
requires std::is_base_of_v<Record, T>
struct Codec<std::shared_ptr<T>> {
    // Shared records are not part of the copied hierarchy's references, so Remap leaves the
    // pointer alone and the field keeps sharing the same record.
    static constexpr bool kReference = false;
    static void Read(std::shared_ptr<T>& out, const Value& v, ReadContext& ctx) {
        out = nullptr;
        if (v.IsNull()) return;
        // Only sprite fields understand the "sprite" key. Without that key they go on to "asset"
        // like other records.
        if constexpr (std::is_base_of_v<Sprite, T>) {
            if (auto s = v.Find("sprite")) {
                if (!s->IsString()) ctx.Fail("\"sprite\" takes a path");
                out = std::dynamic_pointer_cast<T>(ctx.LoadSprite(s->AsString()));
                return;
            }
        }
        // The id belonged to the run that wrote the record, so the field stays null.
        if (v.Has("instanceID")) return;
        auto a = v.Find("asset");
        if (!a || !a->IsString()) ctx.Fail("expected {\"asset\": \"path\"} or null");
        auto record = ctx.LoadAsset(a->AsString());
        // A record of the wrong type casts to null, which the next line turns into an error naming
        // the path.
        out = std::dynamic_pointer_cast<T>(record);
        if (!out) ctx.Fail("asset \"" + a->AsString() + "\" is not of the field's type");
    }
    static void Write(const std::shared_ptr<T>& in, Writer& w) {
        // Null is written as id 0.
        codec_detail::WriteInstanceId(w, in ? in->GetInstanceID() : 0);
    }
    static void Remap(std::shared_ptr<T>&, const RemapTable&) {}
    // Takes the item only if its run-time type fits T. For a null item or another type it returns
    // false and leaves the field as it was.
    static bool Inject(std::shared_ptr<T>& field, const std::shared_ptr<Record>& item) {
        if (auto fit = std::dynamic_pointer_cast<T>(item)) {
            field = std::move(fit);
            return true;
        }
        return false;
    }
};

}  // namespace engine
