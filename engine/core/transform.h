#pragma once
// Transform: an object's place in the hierarchy and in the world.
//
// Local position, rotation and scale are stored; world values are computed from the
// parent chain and cached until something above changes.

#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : object_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return object_; }

    // --- Hierarchy -------------------------------------------------------------------
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    std::size_t childCount() const { return children_.size(); }
    Transform* GetChild(std::size_t index) const;  // throws std::out_of_range
    // Finds a child by name, or a path of names ("Body/Axe"); null when absent.
    Transform* Find(std::string_view path) const;
    // Reparents; keeps the world pose when `worldPositionStays`, else the local one.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform& other) const;  // true for itself too
    std::size_t GetSiblingIndex() const;
    Transform* root();

    // --- Local pose --------------------------------------------------------------------
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    // As SetLocalRotation, for a rotation that already is glm::normalize's result.
    void SetLocalRotationNormalized(const glm::quat& unit);
    void SetLocalScale(const glm::vec3& s);
    glm::vec3 localEulerAngles() const;  // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // --- World pose --------------------------------------------------------------------
    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    glm::vec3 eulerAngles() const;  // degrees
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetEulerAngles(const glm::vec3& degrees);

    glm::vec3 forward() const;  // +Z of the object in world space
    glm::vec3 right() const;    // +X
    glm::vec3 up() const;       // +Y

    const glm::mat4& localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const;

    // Turns +Z towards `target`, keeping `worldUp` up. Does nothing when target is here.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = glm::vec3(0, 1, 0));
    void Translate(const glm::vec3& worldOffset);
    void Rotate(const glm::vec3& eulerDegrees);  // in local space

private:
    friend class Object;
    friend class World;
    friend class TreeCopier;
    friend class ObjectStore;
    void MarkDirty();
    void Detach();

    Object& object_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    mutable glm::mat4 world_{1.0f};
    mutable bool dirty_ = true;
    // False only while no child has a clean cache, so marking this dirty can stop here.
    mutable bool childClean_ = true;
};

// Euler angles in degrees, applied Z, then X, then Y (yaw last), as content writes them.
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace engine
