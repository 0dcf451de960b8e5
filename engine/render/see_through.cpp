#include "engine/render/see_through.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace engine {
namespace {

struct Box {
    glm::vec3 min{std::numeric_limits<float>::max()};
    glm::vec3 max{std::numeric_limits<float>::lowest()};
    bool empty() const { return min.x > max.x; }
};

// The world box round every drawn renderer of one occluder.
Box BoxOf(const std::vector<Ref<MeshRenderer>>& renderers) {
    Box box;
    for (const Ref<MeshRenderer>& ref : renderers) {
        const MeshRenderer* r = ref.get();
        if (!r || !r->enabled() || !r->object().activeInHierarchy() || !r->mesh.mesh) continue;
        const glm::mat4& model = r->transform().localToWorldMatrix();
        const glm::vec3 c = r->mesh.mesh->boundsCenter(), e = r->mesh.mesh->boundsExtents();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = c + e * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 p = glm::vec3(model * glm::vec4(corner, 1.0f));
            box.min = glm::min(box.min, p);
            box.max = glm::max(box.max, p);
        }
    }
    return box;
}

// Whether the segment from `a` to `b` crosses `box` (the slab test).
bool Crosses(const Box& box, const glm::vec3& a, const glm::vec3& b) {
    float enter = 0.0f, leave = 1.0f;
    const glm::vec3 d = b - a;
    for (int k = 0; k < 3; ++k) {
        if (std::abs(d[k]) < 1e-9f) {
            if (a[k] < box.min[k] || a[k] > box.max[k]) return false;
            continue;
        }
        float t0 = (box.min[k] - a[k]) / d[k], t1 = (box.max[k] - a[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
}

}  // namespace

const SeeThrough::Faded* SeeThrough::Find(const Object& occluder) const {
    for (const Faded& f : faded_)
        if (f.occluder.get() == &occluder) return &f;
    return nullptr;
}

bool SeeThrough::Hides(const Object& occluder) const {
    const Faded* f = Find(occluder);
    return f && f->hides;
}

float SeeThrough::OpacityOf(const Object& occluder) const {
    const Faded* f = Find(occluder);
    return f ? f->opacity : 1.0f;
}

void SeeThrough::Gather() {
    bool same = faded_.size() == occluders.size();
    for (std::size_t i = 0; same && i < occluders.size(); ++i)
        same = faded_[i].occluder.get() == occluders[i].get();
    if (same) return;
    std::vector<Faded> gathered;
    gathered.reserve(occluders.size());
    for (const Ref<Object>& o : occluders) {
        Faded f;
        f.occluder = o;
        if (const Faded* old = o ? Find(*o) : nullptr) {
            f = *old;
        } else if (Object* object = o.get()) {
            for (MeshRenderer* r : object->GetComponentsInChildren<MeshRenderer>(true))
                f.renderers.emplace_back(r);
        }
        gathered.push_back(std::move(f));
    }
    for (Faded& f : faded_)  // one no longer listed shows in full
        if (!std::any_of(gathered.begin(), gathered.end(),
                         [&](const Faded& g) { return g.occluder.get() == f.occluder.get(); }))
            for (Ref<MeshRenderer>& r : f.renderers)
                if (r) r->opacity = 1.0f;
    faded_ = std::move(gathered);
}

void SeeThrough::LateUpdate() {
    Gather();
    const glm::vec3 eye = transform().position();
    const float dt = Time::deltaTime();
    const float faded = std::clamp(fadedOpacity, 0.0f, 1.0f);
    const float rate = fadeSeconds > 0.0f ? (1.0f - faded) * dt / fadeSeconds : 1.0f;
    // Each target's middle and head: a house that covers only his feet leaves him in sight.
    sights_.clear();
    for (const Ref<Object>& ref : targets) {
        const Object* t = ref.get();
        if (!t || !t->activeInHierarchy()) continue;
        const glm::vec3 at = t->transform().position();
        sights_.push_back(at + glm::vec3(0, 0.5f * targetHeight, 0));
        sights_.push_back(at + glm::vec3(0, targetHeight, 0));
    }
    for (Faded& f : faded_) {
        if (!f.occluder) continue;
        f.hides = false;
        const Box box = sights_.empty() ? Box{} : BoxOf(f.renderers);
        for (std::size_t i = 0; !box.empty() && !f.hides && i < sights_.size(); ++i)
            f.hides = Crosses(box, eye, sights_[i]);
        const float goal = f.hides ? faded : 1.0f;
        f.opacity = f.opacity < goal ? std::min(goal, f.opacity + rate)
                                     : std::max(goal, f.opacity - rate);
        for (Ref<MeshRenderer>& r : f.renderers)
            if (r) r->opacity = f.opacity;
    }
}

void SeeThrough::OnDisable() {
    for (Faded& f : faded_) {
        f.opacity = 1.0f;
        f.hides = false;
        for (Ref<MeshRenderer>& r : f.renderers)
            if (r) r->opacity = 1.0f;
    }
}

}  // namespace engine
