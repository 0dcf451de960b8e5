/*
 * Copies an object tree in two passes. TreeCopier walks the original depth first, creates each
 * object and its components in the target store and records in TreeRemap which copy stands for
 * which original. Only then does CloneTree go through the copied components and remap their
 * reference fields, because a reference may point to an object that is copied later in the walk.
 */
#include "engine/core/clone.h"

#include <unordered_map>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/read_context.h"

namespace engine {
namespace {

class TreeRemap final : public RemapTable {
public:
    std::unordered_map<const Object*, Object*> objects;

    // An object outside the copied tree, or null, is not in the map and comes back unchanged, so
    // outside references stay shared with the original.
    Object* Map(Object* original) const override {
        auto it = objects.find(original);
        return it == objects.end() ? original : it->second;
    }
    Component* Map(Component* original) const override {
        if (!original) return nullptr;
        auto it = objects.find(&original->object());
        if (it == objects.end()) return original;
        const auto& from = original->object().components();
        const auto& to = it->second->components();
        for (std::size_t i = 0; i < from.size() && i < to.size(); ++i)
            if (from[i].get() == original) return to[i].get();
        return nullptr;
    }
};

}  // namespace

class TreeCopier {
public:
    static Object& Copy(const Object& from, ObjectStore& into, Transform* under, TreeRemap& remap,
                        std::vector<Component*>& copies) {
        Object& to = into.Create(from.name_);
        to.tag_ = from.tag_;
        to.layer_ = from.layer_;
        to.activeSelf_ = from.activeSelf_;
        to.transform_.localPosition_ = from.transform_.localPosition_;
        to.transform_.localRotation_ = from.transform_.localRotation_;
        to.transform_.localScale_ = from.transform_.localScale_;
        // The root is copied with no parent, so the copy never joins the child lists being walked.
        if (under) {
            to.transform_.parent_ = under;
            under->children_.push_back(&to.transform_);
        }
        remap.objects[&from] = &to;
        for (const auto& c : from.components_) {
            if (c->destroyPending_) continue;
            const TypeInfo* type = c->GetTypeInfo();
            // Without a factory the component is logged and left out, and the rest of the tree is
            // still copied.
            if (!type || !type->createComponent) {
                Log::Error("Instantiate: a component of \"" + from.name_ + "\" cannot be copied");
                continue;
            }
            std::unique_ptr<Component> copy = type->createComponent();
            copy->object_ = &to;
            // CloneTree reads this type back and uses it without a null check, so it must be set
            // on each copy.
            copy->SetTypeInfo(type);
            copy->enabled_ = c->enabled_;
            void* dst = type->Self(*copy);
            const void* src = type->Self(const_cast<Component&>(*c));
            // Reference fields still point at the originals after this; the second pass corrects
            // them.
            for (const auto& f : type->fields) f->Copy(dst, src);
            // The raw pointer stays valid when ownership moves to the object on the next line.
            copies.push_back(copy.get());
            to.components_.push_back(std::move(copy));
        }
        for (const Transform* child : from.transform_.children_)
            Copy(child->object_, into, &to.transform_, remap, copies);
        return to;
    }
};

Object& CloneTree(const Object& original, ObjectStore& into, std::vector<Component*>* copiesOut) {
    TreeRemap remap;
    std::vector<Component*> local;
    std::vector<Component*>& copies = copiesOut ? *copiesOut : local;
    Object& root = TreeCopier::Copy(original, into, nullptr, remap, copies);
    // Covers the whole vector, including components the caller had in it before the call, so it
    // should come in empty.
    for (Component* copy : copies) {
        const TypeInfo* type = copy->GetTypeInfo();
        void* self = type->Self(*copy);
        for (const auto& f : type->fields)
            if (f->IsReference()) f->Remap(self, remap);
    }
    return root;
}

}  // namespace engine
