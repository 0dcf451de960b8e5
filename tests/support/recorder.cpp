/*
 * Answers questions about the recorded callback lines and holds the one journal they go to. That
 * journal lasts as long as the process, so lines from an earlier test remain until Clear is
 * called.
 */
#include "support/recorder.h"

#include <algorithm>

namespace test {

Journal& TheJournal() {
    static Journal journal;
    return journal;
}

// The size check comes first because the subtraction would wrap round for a line shorter than the
// suffix.
std::vector<std::string> Journal::Ending(const std::string& suffix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
        if (l.size() >= suffix.size() &&
            l.compare(l.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(l);
    return out;
}

bool Journal::Has(const std::string& line) const {
    return IndexOf(line) >= 0;
}

int Journal::Count(const std::string& line) const {
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

int Journal::IndexOf(const std::string& line) const {
    auto it = std::find(lines.begin(), lines.end(), line);
    return it == lines.end() ? -1 : static_cast<int>(it - lines.begin());
}

void RegisterTestTypes() {
    engine::Types::Register<Recorder>("Recorder");
    engine::Types::Register<LateRecorder>("LateRecorder");
}

}  // namespace test
