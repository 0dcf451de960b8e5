/*
 * Stores each object's local pose and derives its world pose from the parent chain. Setters write
 * local values and call MarkDirty, which spreads down to the children; localToWorldMatrix rebuilds
 * lazily, cleaning the ancestors on the way. World rotation and scale are instead multiplied up
 * the chain at each call. World setters convert their argument into the parent's space, so the
 * parent link has to be right before they run. The cache is mutable, so const reads may write it.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/object.h"

namespace engine {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    // Y, then X, then Z; an angle of 0 is no turn at all, and most parts of a clip swing
    // about one or two axes only, so those turns are neither computed nor multiplied in.
    glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
    // The first turn made is assigned, not multiplied, so (0, 90, 0) costs one angleAxis and no
    // product. All zeros return the identity.
    bool turned = false;
    auto turn = [&](float angle, const glm::vec3& axis) {
        if (angle == 0.0f) return;
        const glm::quat t = glm::angleAxis(angle, axis);
        q = turned ? q * t : t;
        turned = true;
    };
    turn(r.y, glm::vec3(0, 1, 0));
    turn(r.x, glm::vec3(1, 0, 0));
    turn(r.z, glm::vec3(0, 0, 1));
    return q;
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
    // Inverse of Y * X * Z.
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; m[2][1] (column 2, row 1) = -sin(x)
    float sx = -m[2][1];
    // Rounding can push the value just past 1, where asin would give NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // With x near 90 or -90 degrees, y and z turn about the same axis and cannot be told
        // apart. z is set to 0 and y carries the whole turn.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        // Brings each angle into 0 up to, not including, 360: -90 becomes 270. A tiny negative
        // angle plus 360 can round to exactly 360, which the second test turns into 0.
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

Transform* Transform::GetChild(std::size_t index) const {
    if (index >= children_.size())
        throw std::out_of_range("Transform::GetChild: \"" + object_.name() + "\" has no child " +
                                std::to_string(index));
    return children_[index];
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    // Each round matches one name among the direct children, so "Body/Axe" takes two. The first
    // child of that name is taken with no going back to a later namesake. An empty path returns
    // this transform itself.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            if (c->object_.name() == part) {
                next = c;
                break;
            }
        }
        if (!next) return nullptr;
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(at);
}

// Leaves the caches alone, so the caller has to call MarkDirty afterwards. The remaining siblings
// keep their order.
void Transform::Detach() {
    if (!parent_) return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent. A null
    // parent passes and makes it a root.
    if (parent && parent->IsChildOf(*this))
        throw std::logic_error("Transform::SetParent: \"" + object_.name() +
                               "\" cannot become a child of its own descendant");
    glm::vec3 pos{};
    glm::quat rot{};
    glm::vec3 scale{};
    // The world pose has to be read while the old parent is still linked; afterwards the same
    // calls would answer for the new one.
    if (worldPositionStays) {
        pos = position();
        rot = rotation();
        scale = lossyScale();
    }
    object_.OnParentChanging(parent);
    Detach();
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Both setters convert through parent_, which by now is the new parent.
        SetPosition(pos);
        SetRotation(rot);
        // Divides out the new parent's scale: a world scale of 6 under a parent of 2 is stored as
        // 3. An axis where the parent's scale is 0 keeps the world value, avoiding a division by
        // zero.
        glm::vec3 parentScale = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        for (int i = 0; i < 3; ++i)
            localScale_[i] = parentScale[i] != 0.0f ? scale[i] / parentScale[i] : scale[i];
    }
    // Needed even when the local pose is kept, since the same local values give another world
    // matrix under another parent.
    MarkDirty();
    object_.OnParentChanged();
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

std::size_t Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

void Transform::MarkDirty() {
    // A clean cache below a dirty one cannot exist: computing a child cleans its parents.
    if (dirty_) return;
    dirty_ = true;
    // Lets a parent that is moved and read repeatedly skip its children while none of them was
    // read. The first walk clears the flag, and a child's localToWorldMatrix sets it again.
    if (!childClean_) return;
    childClean_ = false;
    for (Transform* c : children_) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
    localRotation_ = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalRotationNormalized(const glm::quat& unit) {
    localRotation_ = unit;
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const {
    return EulerFromQuat(localRotation_);
}
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(QuatFromEuler(degrees));
}

const glm::mat4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) *
                          glm::mat4_cast(localRotation_) * glm::scale(glm::mat4(1.0f), localScale_);
        if (parent_) parent_->childClean_ = true;  // this one is about to be
        // The recursion leaves every ancestor clean before this one is marked clean, which is the
        // rule MarkDirty relies on for its early return.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::position() const {
    // Without a parent it is the local position, as the matrix's last column would hold it
    // (zeros added: a -0 comes out +0), without building the matrix. Non-finite values go
    // through the matrix, which spreads them as it does.
    // (A sum of finite values that overflows only sends it the long way too.)
    const glm::vec3& p = localPosition_;
    const glm::quat& q = localRotation_;
    // One sum tests all seven values, as a NaN or infinity in any of them makes the total
    // non-finite.
    if (!parent_ && std::isfinite(p.x + p.y + p.z + q.x + q.y + q.z + q.w))
        return p + glm::vec3(0.0f);
    return glm::vec3(localToWorldMatrix()[3]);
}

glm::quat Transform::rotation() const {
    glm::quat r = localRotation_;
    // Walks from the nearest parent outwards, multiplying on the left, so the root's rotation is
    // applied last.
    for (const Transform* p = parent_; p; p = p->parent_) r = p->localRotation_ * r;
    return r;
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    // Multiplies axis by axis and ignores rotations, so below a rotated parent with uneven scale
    // it can differ from the stretch in the matrix.
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::eulerAngles() const {
    return EulerFromQuat(rotation());
}

void Transform::SetPosition(const glm::vec3& p) {
    if (parent_) {
        // Only the parent's matrix is involved, as an object's own rotation and scale do not move
        // its origin.
        localPosition_ = glm::vec3(parent_->worldToLocalMatrix() * glm::vec4(p, 1.0f));
    } else {
        localPosition_ = p;
    }
    MarkDirty();
}

void Transform::SetRotation(const glm::quat& r) {
    if (parent_) {
        // Undoes the parent's rotation first, so that rotation(), which multiplies it back in,
        // returns r.
        localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * r);
    } else {
        localRotation_ = glm::normalize(r);
    }
    MarkDirty();
}

void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(QuatFromEuler(degrees));
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}
glm::vec3 Transform::TransformDirection(const glm::vec3& local) const {
    return rotation() * local;
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    glm::vec3 dir = target - position();
    // The limit is on the squared length, so it means a distance under 0.000001, too short to
    // normalize reliably.
    if (glm::dot(dir, dir) < 1e-12f) return;
    dir = glm::normalize(dir);
    glm::vec3 up = worldUp;
    // Looking along the up vector leaves no sideways axis to build from. With the default up this
    // happens when looking straight up or down, and +Z then serves instead.
    if (std::abs(glm::dot(dir, glm::normalize(up))) > 0.9999f) up = glm::vec3(0, 0, 1);
    // quatLookAtLH looks along +Z, as forward() does.
    SetRotation(glm::quatLookAtLH(dir, up));
}

void Transform::Translate(const glm::vec3& worldOffset) {
    SetPosition(position() + worldOffset);
}

void Transform::Rotate(const glm::vec3& eulerDegrees) {
    // Multiplying on the right turns about the object's own axes; on the left it would turn about
    // the parent's.
    SetLocalRotation(localRotation_ * QuatFromEuler(eulerDegrees));
}

}  // namespace engine
