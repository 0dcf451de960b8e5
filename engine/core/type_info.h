#pragma once
// Type descriptions: what content, copying, reference remapping, injection and the JSON
// record serializer know about a class.
//
// A class describes its fields once, with a static template function:
//
//   class Mover : public engine::Component {
//   public:
//       float speed = 2.0f;
//       engine::Ref<engine::Object> target;
//       template <class B> static void Describe(B& type) {
//           type.Field("speed", &Mover::speed);
//           type.Field("target", &Mover::target);
//       }
//   };
//
// A derived class calls its base's Describe first (`Base::Describe(type);`), so its
// description lists the inherited fields before its own. The type registry
// (`Types::Register<T>("Name")`) is the one list of what content may name.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Component;
class Record;
class Value;
class Writer;
class ReadContext;
class RemapTable;

// How a field type is read, written, copied and remapped (content/codec.h).
template <class T>
struct Codec;

// One described field. `owner` always points at the most derived class of the description
// the field belongs to (TypeInfo::Self converts).
class FieldInfo {
public:
    explicit FieldInfo(std::string name) : name_(std::move(name)) {}
    virtual ~FieldInfo() = default;

    const std::string& name() const { return name_; }

    virtual void Read(void* owner, const Value& value, ReadContext& context) const = 0;
    virtual void Write(const void* owner, Writer& writer) const = 0;
    virtual void Copy(void* destination, const void* source) const = 0;
    // Points references at the copies of what they pointed at (after Copy).
    virtual void Remap(void* owner, const RemapTable& table) const = 0;
    // Stores `item` when the field's type accepts it; returns whether it did.
    virtual bool Inject(void* owner, const std::shared_ptr<Record>& item) const = 0;
    virtual bool IsReference() const = 0;

private:
    std::string name_;
};

enum class TypeKind { Component, Asset, Record, Struct };

namespace callbacks {
enum : std::uint32_t {
    Awake = 1u << 0,
    Start = 1u << 1,
    Update = 1u << 2,
    LateUpdate = 1u << 3,
    FixedUpdate = 1u << 4,
};
}

class TypeInfo {
public:
    std::string name;
    TypeKind kind = TypeKind::Struct;
    std::type_index type = typeid(void);
    int callbackOrder = 0;                           // components: lower runs first
    std::uint32_t callbacks = 0;                     // components: which per-frame callbacks it has
    std::vector<std::unique_ptr<FieldInfo>> fields;  // inherited ones first

    // Components: a new default instance. Assets and records: likewise, as a Record.
    std::unique_ptr<Component> (*createComponent)() = nullptr;
    std::shared_ptr<Record> (*createRecord)() = nullptr;
    // From the polymorphic base to the described class.
    void* (*selfFromComponent)(Component*) = nullptr;
    void* (*selfFromRecord)(Record*) = nullptr;

    const FieldInfo* FindField(std::string_view fieldName) const;
    void* Self(Component& c) const { return selfFromComponent(&c); }
    void* Self(Record& r) const { return selfFromRecord(&r); }
};

// The process-wide registry of named types.
class Types {
public:
    // Gives T its content name and makes it loadable by that name.
    template <class T>
    static const TypeInfo& Register(std::string_view name);
    static const TypeInfo* Find(std::string_view name);
    static const TypeInfo& Get(std::string_view name);  // throws std::out_of_range
    static std::vector<const TypeInfo*> All();

    static void Add(TypeInfo& info, std::string_view name);
};

// The description of T, built on first use from T::Describe (if it has one).
template <class T>
TypeInfo& TypeOf();
// The same description before its fields are added: what attaching a component needs.
template <class T>
TypeInfo& TypeShell();

}  // namespace engine
