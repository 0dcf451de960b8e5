#include "engine/render/see_through.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <glm/vector_relational.hpp>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/render/mesh_renderer.h"

namespace engine {

// The world box round every drawn renderer of one occluder. A part is boxed again only when
// its transform or mesh changed since it was last; a frame where nothing of the occluder
// moved only compares.
const SeeThrough::Box& SeeThrough::BoxOf(Faded& f, std::uint64_t structureVersion) {
    bool changed = f.drawnVersion != structureVersion;
    if (changed) {
        f.drawnVersion = structureVersion;
        for (Part& part : f.parts) {
            const MeshRenderer* r = part.renderer.get();
            part.drawn = r && r->enabled() && r->object().activeInHierarchy();
        }
    }
    for (Part& part : f.parts) {
        // A renderer destroyed since reads as gone at once (the structure version only
        // changed when it was marked).
        const MeshRenderer* r = part.drawn ? part.renderer.get() : nullptr;
        const MeshData* mesh = r ? r->mesh.mesh.get() : nullptr;
        if (!mesh) {
            changed = changed || part.mesh;
            part.mesh.reset();
            continue;
        }
        const glm::mat4& model = r->transform().localToWorldMatrix();
        // Bit for bit: a matrix that reads the same boxes the same.
        if (mesh == part.mesh.get() && mesh->version() == part.meshVersion &&
            std::memcmp(&model, &part.model, sizeof model) == 0)
            continue;
        changed = true;
        part.mesh = r->mesh.mesh;
        part.meshVersion = mesh->version();
        part.model = model;
        part.box = Box{};
        const glm::vec3 c = mesh->boundsCenter(), e = mesh->boundsExtents();
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 corner = c + e * glm::vec3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1);
            const glm::vec3 p = glm::vec3(model * glm::vec4(corner, 1.0f));
            part.box.min = glm::min(part.box.min, p);
            part.box.max = glm::max(part.box.max, p);
        }
    }
    if (changed) {
        f.box = Box{};
        for (const Part& part : f.parts) {
            if (!part.mesh) continue;
            f.box.min = glm::min(f.box.min, part.box.min);
            f.box.max = glm::max(f.box.max, part.box.max);
        }
    }
    return f.box;
}

// Whether the segment from `a` to `b` crosses `box` (the slab test).
bool SeeThrough::Crosses(const Box& box, const glm::vec3& a, const glm::vec3& b) {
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
                f.parts.emplace_back().renderer = r;
        }
        gathered.push_back(std::move(f));
    }
    for (Faded& f : faded_)  // one no longer listed shows in full
        if (!std::any_of(gathered.begin(), gathered.end(),
                         [&](const Faded& g) { return g.occluder.get() == f.occluder.get(); }))
            for (Part& part : f.parts)
                if (part.renderer) part.renderer->opacity = 1.0f;
    faded_ = std::move(gathered);
}

void SeeThrough::LateUpdate() {
    Gather();
    const glm::vec3 eye = transform().position();
    const std::uint64_t version = object().world()->structureVersion();  // it runs in a world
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
    // Round every line of sight, a little wider than rounding could ever make a crossing
    // seem: a box clear of it is crossed by none of them.
    Box reach{eye, eye};
    for (const glm::vec3& sight : sights_) {
        reach.min = glm::min(reach.min, sight);
        reach.max = glm::max(reach.max, sight);
    }
    reach.min -= glm::vec3(0.05f);
    reach.max += glm::vec3(0.05f);
    for (Faded& f : faded_) {
        if (!f.occluder) continue;
        f.hides = false;
        const Box box = sights_.empty() ? Box{} : BoxOf(f, version);
        const bool near = !box.empty() && glm::all(glm::lessThanEqual(box.min, reach.max)) &&
                          glm::all(glm::lessThanEqual(reach.min, box.max));
        for (std::size_t i = 0; near && !f.hides && i < sights_.size(); ++i)
            f.hides = Crosses(box, eye, sights_[i]);
        const float goal = f.hides ? faded : 1.0f;
        f.opacity = f.opacity < goal ? std::min(goal, f.opacity + rate)
                                     : std::max(goal, f.opacity - rate);
        for (Part& part : f.parts)
            if (part.renderer) part.renderer->opacity = f.opacity;
    }
}

void SeeThrough::OnDisable() {
    for (Faded& f : faded_) {
        f.opacity = 1.0f;
        f.hides = false;
        for (Part& part : f.parts)
            if (part.renderer) part.renderer->opacity = 1.0f;
    }
}

}  // namespace engine
