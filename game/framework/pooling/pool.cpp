/*
 * Turns a pool asset's component names into type descriptions, looked up afresh on every call.
 */
#include "game/framework/pooling/pool.h"

namespace Tessam::Pooling {

std::vector<const engine::TypeInfo*> Pool::Components() const {
    std::vector<const engine::TypeInfo*> out;
    for (const std::string& name : cachedComponents) out.push_back(&engine::Types::Get(name));
    return out;
}

}  // namespace Tessam::Pooling
