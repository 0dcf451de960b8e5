/*
 * Holds one process-wide record of save trouble behind static calls. A setter that changes its
 * flag also raises the generation, while setting the same value again leaves it alone, so a reader
 * can poll one number.
 */
#include "game/model/save_status.h"

namespace Tessam {
namespace {

struct State {
    bool cannotSave = false;
    bool freshStore = false;
    bool inMemory = false;
    std::uint64_t generation = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

bool SaveStatus::CannotSave() {
    return S().cannotSave;
}
void SaveStatus::SetCannotSave(bool cannotSave) {
    if (S().cannotSave == cannotSave) return;
    S().cannotSave = cannotSave;
    ++S().generation;
}
bool SaveStatus::InMemory() {
    return S().inMemory;
}
void SaveStatus::SetInMemory(bool inMemory) {
    if (S().inMemory == inMemory) return;
    S().inMemory = inMemory;
    ++S().generation;
}
bool SaveStatus::FreshStore() {
    return S().freshStore;
}
void SaveStatus::SetFreshStore(bool freshStore) {
    if (S().freshStore == freshStore) return;
    S().freshStore = freshStore;
    ++S().generation;
}
std::uint64_t SaveStatus::Generation() {
    return S().generation;
}
const char* SaveStatus::BannerText() {
    // Either unsaved state hides the fresh store notice, which shows again once both are cleared.
    if (S().cannotSave || S().inMemory) return "Progress cannot be saved right now";
    if (S().freshStore) return "The save was damaged: a fresh store was started";
    return "";
}
// The generation goes back to 0 too, so it does not only grow across a reset.
void SaveStatus::Reset() {
    S() = State{};
}

}  // namespace Tessam
