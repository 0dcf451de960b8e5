#pragma once
// Record: the base of every described, polymorphic piece of game state: components,
// assets and the shared records handed to systems. Its type description (fields by name)
// is what content loading, copying, reference remapping, injection and the JSON record
// serializer all work from.

#include <string>

#include "engine/core/ref.h"

namespace engine {

class TypeInfo;

class Record : public Tracked {
public:
    // The description of the most derived class; set by whoever created the record
    // through the type registry (content, AddComponent, TypeInfo::Create). May be null
    // for a record made by hand.
    const TypeInfo* GetTypeInfo() const { return typeInfo_; }
    void SetTypeInfo(const TypeInfo* info) { typeInfo_ = info; }
    // Asked once its fields are loaded from content: what makes the values unusable
    // together ("field length: ..."), or empty when they are sound. Content loading
    // reports it as an error of the file.
    virtual std::string LoadProblem() const { return {}; }

private:
    const TypeInfo* typeInfo_ = nullptr;
};

}  // namespace engine
