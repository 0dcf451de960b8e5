#pragma once
// SaveStatus: what the player must be told about the save, for the banner on the game
// screen. Process-wide: the store is opened before the first scene and outlives scenes.

#include <cstdint>
#include <string>

namespace Tessam {

class SaveStatus {
public:
    // A save did not reach the store; true until one does.
    static bool CannotSave();
    static void SetCannotSave(bool cannotSave);
    // Set at start when the store file cannot be used and the game keeps its progress in
    // memory only, for this run.
    static bool InMemory();
    static void SetInMemory(bool inMemory);
    // Set at start when the store file was damaged and a fresh one was started.
    static bool FreshStore();
    static void SetFreshStore(bool freshStore);
    // Raised at every change, so a banner refreshes its label only when there is news.
    static std::uint64_t Generation();
    // The banner's line: empty when there is nothing to tell.
    static const char* BannerText();
    static void Reset();
};

}  // namespace Tessam
