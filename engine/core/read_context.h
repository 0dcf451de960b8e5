#pragma once
// ReadContext: where a value is being read from (for error messages) and how references
// inside it are resolved. Content loading, template building and the JSON record
// serializer each set one up.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.h"

namespace engine {

class Object;
class Component;
class Record;
class Sprite;

// Where shared assets, templates and sprites named in a value come from: the content cache
// (engine/content) installs itself as the source.
class ContentSource {
public:
    virtual ~ContentSource() = default;
    virtual std::shared_ptr<Record> LoadAsset(std::string_view path) = 0;
    virtual Object& LoadTemplate(std::string_view path) = 0;
    virtual std::shared_ptr<Sprite> LoadSprite(std::string_view path) = 0;
};

class ReadContext {
public:
    // The process-wide source of what the Load functions below load; none until set.
    static void SetContentSource(ContentSource* source);

    enum class Mode {
        Strict,   // the first error throws
        Collect,  // errors are recorded and reading goes on (--check-content)
        Lenient,  // unknown fields are ignored; a wrong value keeps the default, recorded in
                  // errors()
    };

    ReadContext(std::string file, Mode mode = Mode::Strict) : file_(std::move(file)), mode_(mode) {}

    Mode mode() const { return mode_; }
    const std::string& file() const { return file_; }

    // Error text: "FILE: object PATH: field FIELD: WHAT".
    std::string Describe(std::string_view what) const;
    [[noreturn]] void Fail(std::string_view what) const;
    // Records or rethrows an error caught while reading one field or item, by mode.
    void Report(const ContentError& error);
    const std::vector<std::string>& errors() const { return errors_; }

    // The object path and field shown in messages; scoped.
    class Scope {
    public:
        Scope(std::string& slot, std::string value) : slot_(slot), old_(std::move(slot)) {
            slot_ = std::move(value);
        }
        ~Scope() { slot_ = std::move(old_); }

    private:
        std::string& slot_;
        std::string old_;
    };
    Scope ObjectScope(std::string path) { return Scope(objectPath_, std::move(path)); }
    Scope FieldScope(std::string field);
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }

    // --- References ---------------------------------------------------------------------
    // The root that {"ref": "A/B"} paths start from, set once the tree is built.
    void SetReferenceRoot(Object* root) { root_ = root; }
    // Queues a reference to be resolved once the whole tree is built. `assign` gets the
    // object the path names, and the component type name after '#', if any.
    void DeferReference(const Value& value, std::function<void(Object&, std::string_view)> assign);
    // Resolves every queued reference; a path that names nothing is an error.
    void ResolveReferences();

    // Shared assets, templates and sprites, loaded once through the content cache.
    std::shared_ptr<Record> LoadAsset(std::string_view path);
    Object& LoadTemplate(std::string_view path);
    std::shared_ptr<Sprite> LoadSprite(std::string_view path);

    // Resolves "#TypeName" on an object; error when the object has no such component.
    Component& ComponentByName(Object& object, std::string_view typeName) const;

private:
    struct Pending {
        std::string path;
        std::string objectPath;
        std::string field;
        std::function<void(Object&, std::string_view)> assign;
    };

    std::string file_;
    Mode mode_;
    std::string objectPath_;
    std::string field_;
    std::vector<std::string> errors_;
    Object* root_ = nullptr;
    std::vector<Pending> pending_;
};

// Maps the objects of a template to their new copies while Instantiate builds them.
class RemapTable {
public:
    virtual ~RemapTable() = default;
    // The copy of `original`, or `original` itself when it is outside the copied tree.
    virtual Object* Map(Object* original) const = 0;
    virtual Component* Map(Component* original) const = 0;
};

}  // namespace engine
