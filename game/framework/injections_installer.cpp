/*
 * Offers a combined list of shared records to the described fields of every registered system when
 * the bootstrap's pre-start event fires. The fields' own Inject decides whether a record fits.
 */
#include "game/framework/injections_installer.h"

#include "engine/core/type_info.h"
#include "game/framework/bootstrap.h"

namespace Tessam {

void InjectionsInstaller::Start() {
    Bootstrap::OnGamePreStartEvent().Subscribe(this, [this] { Process(); });
}

void InjectionsInstaller::OnDestroy() {
    Bootstrap::OnGamePreStartEvent().Unsubscribe(this);
}

void InjectionsInstaller::Process() {
    // A local copy, so the additional items do not pile up in the bootstrap's list.
    std::vector<std::shared_ptr<engine::Record>> items = Bootstrap::ItemsToInject();
    items.insert(items.end(), additionalInjections.begin(), additionalInjections.end());
    Inject(Bootstrap::Systems().All(), items);
}

void InjectionsInstaller::Inject(const std::vector<GameSystem*>& systems,
                                 const std::vector<std::shared_ptr<engine::Record>>& injections) {
    if (systems.empty() || injections.empty()) return;
    Process(systems, injections);
}

void InjectionsInstaller::Process(const std::vector<GameSystem*>& systems,
                                  const std::vector<std::shared_ptr<engine::Record>>& injections) {
    for (GameSystem* system : systems) {
        const engine::TypeInfo* type = system->GetTypeInfo();
        if (!type) continue;  // made by hand, without a description: nothing to fill
        void* self = type->Self(*system);
        // Items go in list order for each field: if two records fit, the second overwrites the
        // first, which lets an additional injection replace a bootstrap item.
        for (const auto& field : type->fields)
            for (const auto& item : injections)
                if (item) field->Inject(self, item);
    }
}

}  // namespace Tessam
