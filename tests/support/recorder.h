#pragma once
// A component that writes every callback it receives into a shared journal, so tests can
// pin down the order of the lifecycle.

#include <string>
#include <vector>

#include "engine/core/world.h"

namespace test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& line) { lines.push_back(line); }
    void Clear() { lines.clear(); }
    // The lines that end with `suffix` (":Update"), in order.
    std::vector<std::string> Ending(const std::string& suffix) const;
    bool Has(const std::string& line) const;
    int Count(const std::string& line) const;
    // Index of the first occurrence, or -1.
    int IndexOf(const std::string& line) const;
};

Journal& TheJournal();

class Recorder : public engine::Component {
public:
    std::string label = "R";

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    template <class B>
    static void Describe(B& type) {
        type.Field("label", &Recorder::label);
    }

private:
    void Note(const char* what) { TheJournal().Add(label + ":" + what); }
};

// The same, called late: callback order 100.
class LateRecorder : public Recorder {
public:
    template <class B>
    static void Describe(B& type) {
        Recorder::Describe(type);
        type.CallbackOrder(100);
    }
};

// Registers the test component types with the content registry.
void RegisterTestTypes();

}  // namespace test
