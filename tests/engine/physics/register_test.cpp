// Content can name the collider and navigation types and their fields.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/type_info.h"
#include "engine/navigation/navigation_world.h"
#include "engine/physics/physics_world.h"

namespace engine {
namespace register_test {

// Looks up each type by name and then each of its fields by name. The table lists what must be
// present, so extra fields on a type go unnoticed.
TEST(ContentTypes, CollidersAndNavigationAreNamedWithTheirFields) {
    // Both registrations have to come before the lookups below, which expect to find types from
    // each of them.
    RegisterPhysicsTypes();
    RegisterNavigationTypes();
    const std::vector<std::pair<const char*, std::vector<const char*>>> types{
        {"BoxCollider", {"center", "isTrigger", "size"}},
        {"SphereCollider", {"center", "isTrigger", "radius"}},
        {"CapsuleCollider", {"center", "isTrigger", "radius", "height", "direction"}},
        {"NavMeshSurface", {"agentRadius", "agentHeight", "cellSize", "tileSize", "layerMask"}},
        {"NavMeshSourceTag", {"shape", "center", "size", "walkable"}},
        {"NavMeshObstacle", {"shape", "center", "size", "carving"}},
        {"NavMeshAgent",
         {"speed", "acceleration", "angularSpeed", "radius", "stoppingDistance", "updateRotation"}},
    };
    for (const auto& [name, fields] : types) {
        const TypeInfo* type = Types::Find(name);
        // A missing type ends the whole test, since the next lines dereference it. Missing fields
        // are only expectations, so they are all reported for that type.
        ASSERT_NE(type, nullptr) << name;
        ASSERT_TRUE(type->createComponent) << name;
        for (const char* field : fields)
            EXPECT_NE(type->FindField(field), nullptr) << name << "." << field;
    }
}

}  // namespace register_test
}  // namespace engine
