/*
 * Tracks where a value is being read, so that errors can name the file, object and field, and
 * fetches what the value refers to. References wait in a queue until the tree is built and
 * ResolveReferences runs, while assets, templates and sprites come at once from the installed
 * ContentSource. Fail throws a ContentError with the location in it, and Report throws or records
 * a caught one by mode.
 */
#include "engine/core/read_context.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace engine {

namespace {

// Returned by reference so that SetContentSource can write the slot. The source is not owned and
// must outlive its use here.
ContentSource*& InstalledSource() {
    static ContentSource* source = nullptr;
    return source;
}

ContentSource& Source() {
    if (!InstalledSource()) throw ContentError("no content is loaded in this program");
    return *InstalledSource();
}

}  // namespace

void ReadContext::SetContentSource(ContentSource* source) {
    InstalledSource() = source;
}

std::string ReadContext::Describe(std::string_view what) const {
    std::string out = file_;
    if (!objectPath_.empty()) out += ": object \"" + objectPath_ + "\"";
    if (!field_.empty()) out += ": field \"" + field_ + "\"";
    out += ": ";
    out += what;
    return out;
}

void ReadContext::Fail(std::string_view what) const {
    throw ContentError(Describe(what));
}

void ReadContext::Report(const ContentError& error) {
    switch (mode_) {
        case Mode::Strict:
            throw error;
        case Mode::Collect:
            errors_.push_back(error.what());
            break;
        case Mode::Lenient:
            // The caller decides how to tell: a repaired save is told about once.
            errors_.push_back(error.what());
            break;
    }
}

// Keep the result in a variable: a discarded Scope puts the old field back at the end of the
// statement.
ReadContext::Scope ReadContext::FieldScope(std::string field) {
    return Scope(field_, std::move(field));
}

void ReadContext::DeferReference(const Value& value,
                                 std::function<void(Object&, std::string_view)> assign) {
    auto ref = value.Find("ref");
    if (!ref || !ref->IsString()) Fail("\"ref\" takes a path like \"Body/Axe\"");
    // A saved record has no tree to point into.
    if (mode_ == Mode::Lenient) Fail("references are not allowed here");
    // The object path and field are copied now, because their scopes may have ended when the
    // reference is resolved.
    pending_.push_back({ref->AsString(), objectPath_, field_, std::move(assign)});
}

void ReadContext::ResolveReferences() {
    // Taken out first, so a reference queued by an assign callback goes into the fresh pending_
    // and not into the vector being walked.
    auto pending = std::move(pending_);
    pending_.clear();
    if (!root_ && !pending.empty()) Fail("references are not allowed here");
    for (Pending& p : pending) {
        // Brings back the place where the reference was read, so that an error names it.
        auto objectScope = ObjectScope(p.objectPath);
        auto fieldScope = FieldScope(p.field);
        try {
            if (!root_) Fail("references are not allowed here");
            std::string_view path = p.path;
            std::string_view typeName;
            // "Body/Axe#Blade" splits into the path "Body/Axe" and the type name "Blade". "#Blade"
            // leaves an empty path, which means the root itself; without '#' the type name stays
            // empty.
            if (auto hash = path.find('#'); hash != std::string_view::npos) {
                typeName = path.substr(hash + 1);
                path = path.substr(0, hash);
            }
            if (!root_) Fail("the reference \"" + p.path + "\" has no tree to resolve in");
            Transform* target = path.empty() ? &root_->transform() : root_->transform().Find(path);
            if (!target) Fail("the reference \"" + p.path + "\" names no object");
            p.assign(target->object(), typeName);
        } catch (const ContentError& e) {
            Report(e);
        }
    }
}

std::shared_ptr<Record> ReadContext::LoadAsset(std::string_view path) {
    // A saved record names no content: it is read from the player's data, not ours.
    if (mode_ == Mode::Lenient) Fail("a saved record cannot load an asset");
    // A ContentError is thrown again through Fail, so the message gives the place that named the
    // asset first and the cause after it.
    try {
        return Source().LoadAsset(path);
    } catch (const ContentError& e) {
        Fail(std::string("cannot load asset \"") + std::string(path) + "\": " + e.what());
    }
}

Object& ReadContext::LoadTemplate(std::string_view path) {
    // A saved record names no content: it is read from the player's data, not ours.
    if (mode_ == Mode::Lenient) Fail("a saved record cannot load a template");
    try {
        return Source().LoadTemplate(path);
    } catch (const ContentError& e) {
        Fail(std::string("cannot load template \"") + std::string(path) + "\": " + e.what());
    }
}

std::shared_ptr<Sprite> ReadContext::LoadSprite(std::string_view path) {
    // A saved record names no content: it is read from the player's data, not ours.
    if (mode_ == Mode::Lenient) Fail("a saved record cannot load a sprite");
    try {
        return Source().LoadSprite(path);
    } catch (const ContentError& e) {
        Fail(std::string("cannot load sprite \"") + std::string(path) + "\": " + e.what());
    }
}

// The name must equal that of the component's own type description, so a base type's name does not
// match. Components without a description are skipped.
Component& ReadContext::ComponentByName(Object& object, std::string_view typeName) const {
    for (const auto& c : object.components()) {
        const TypeInfo* t = c->GetTypeInfo();
        if (t && t->name == typeName) return *c;
    }
    Fail("\"" + object.name() + "\" has no component " + std::string(typeName));
}

}  // namespace engine
