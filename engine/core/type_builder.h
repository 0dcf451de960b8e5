#pragma once
// Builds a TypeInfo from a class's Describe function. See type_info.h.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/codec.h"
#include "engine/core/read_context.h"
#include "engine/core/type_info.h"
#include "engine/core/value.h"

namespace engine {

class Asset;

template <class C, class M>
class MemberField final : public FieldInfo {
public:
    MemberField(std::string name, M C::*member) : FieldInfo(std::move(name)), member_(member) {}

    void Read(void* owner, const Value& value, ReadContext& context) const override {
        auto scope =
            context.FieldScope(context.field().empty() ? name() : context.field() + "." + name());
        if constexpr (std::is_copy_assignable_v<M>) {
            if (context.mode() == ReadContext::Mode::Lenient) {
                // A value of the wrong kind leaves the field as it was. Lenient reads never
                // defer references, so fields holding references may be staged too.
                M staged = Self(owner);
                Codec<M>::Read(staged, value, context);
                Self(owner) = std::move(staged);
                return;
            }
        }
        Codec<M>::Read(Self(owner), value, context);
    }
    void Write(const void* owner, Writer& writer) const override {
        Codec<M>::Write(static_cast<const C*>(owner)->*member_, writer);
    }
    void Copy(void* destination, const void* source) const override {
        if constexpr (std::is_copy_assignable_v<M>) {
            Self(destination) = static_cast<const C*>(source)->*member_;
        }
    }
    void Remap(void* owner, const RemapTable& table) const override {
        if constexpr (Codec<M>::kReference) Codec<M>::Remap(Self(owner), table);
    }
    bool Inject(void* owner, const std::shared_ptr<Record>& item) const override {
        return Codec<M>::Inject(Self(owner), item);
    }
    bool IsReference() const override { return Codec<M>::kReference; }

private:
    M& Self(void* owner) const { return static_cast<C*>(owner)->*member_; }
    M C::*member_;
};

// What a Describe function is handed.
template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    // A field read from content and written to records under `name`. Member pointers of
    // base classes convert, so a base's Describe works on a derived builder.
    template <class M, class C>
    requires std::is_base_of_v<C, T> TypeBuilder& Field(std::string name, M C::*member) {
        M T::*own = member;
        info_.fields.push_back(std::make_unique<MemberField<T, M>>(std::move(name), own));
        return *this;
    }
    // Lower runs first; the default is 0.
    TypeBuilder& CallbackOrder(int order) {
        info_.callbackOrder = order;
        return *this;
    }

private:
    TypeInfo& info_;
};

// A Describe function run for the callback order alone: its fields compile to nothing.
class CallbackOrderBuilder {
public:
    explicit CallbackOrderBuilder(TypeInfo& info) : info_(info) {}
    template <class M, class C>
    CallbackOrderBuilder& Field(std::string_view, M C::*) {
        return *this;
    }
    CallbackOrderBuilder& CallbackOrder(int order) {
        info_.callbackOrder = order;
        return *this;
    }

private:
    TypeInfo& info_;
};

namespace type_detail {
template <class T>
constexpr std::uint32_t CallbackMask() {
    std::uint32_t m = 0;
    if constexpr (std::is_base_of_v<Component, T>) {
        if constexpr (!std::is_same_v<decltype(&T::Awake), void (Component::*)()>)
            m |= callbacks::Awake;
        if constexpr (!std::is_same_v<decltype(&T::Start), void (Component::*)()>)
            m |= callbacks::Start;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>)
            m |= callbacks::Update;
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
            m |= callbacks::LateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
            m |= callbacks::FixedUpdate;
    }
    return m;
}

std::string ReadableTypeName(const std::type_info& type);
}  // namespace type_detail

// T's description without its fields: kind, callbacks and their order, how to make and cast
// one. Cheap to instantiate, so adding a component in code does not compile the codecs of
// all its fields.
template <class T>
TypeInfo& TypeShell() {
    static TypeInfo& info = *[] {
        auto* t = new TypeInfo();  // lives for the process, like the registry
        t->type = typeid(T);
        t->name = type_detail::ReadableTypeName(typeid(T));
        if constexpr (std::is_base_of_v<Component, T>) {
            t->kind = TypeKind::Component;
            t->callbacks = type_detail::CallbackMask<T>();
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                t->createComponent = []() -> std::unique_ptr<Component> {
                    return std::make_unique<T>();
                };
            }
            t->selfFromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            if constexpr (requires(CallbackOrderBuilder & b) { T::Describe(b); }) {
                CallbackOrderBuilder order(*t);
                T::Describe(order);
            }
        } else if constexpr (std::is_base_of_v<Record, T>) {
            t->kind = std::is_base_of_v<Asset, T> ? TypeKind::Asset : TypeKind::Record;
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                t->createRecord = []() -> std::shared_ptr<Record> { return std::make_shared<T>(); };
            }
            t->selfFromRecord = [](Record* r) -> void* { return static_cast<T*>(r); };
        }
        return t;
    }();
    return info;
}

// T's whole description: the shell with the fields and callback order of T::Describe, made
// once. Registering a type (Types::Register) describes it; so does reading, writing or
// copying it as a record or struct.
template <class T>
TypeInfo& TypeOf() {
    static TypeInfo& info = []() -> TypeInfo& {
        TypeInfo& t = TypeShell<T>();
        if constexpr (requires(TypeBuilder<T> & b) { T::Describe(b); }) {
            TypeBuilder<T> builder(t);
            T::Describe(builder);
        }
        return t;
    }();
    return info;
}

template <class T>
const TypeInfo& Types::Register(std::string_view name) {
    TypeInfo& info = TypeOf<T>();
    Add(info, name);
    return info;
}

}  // namespace engine
