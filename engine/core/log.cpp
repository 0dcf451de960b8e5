/*
 * Keeps one log for the whole process, which Info, Warning and Error feed through Write. Write
 * counts the line, stores it and, with echo on, prints it. Entries() returns the live list, so a
 * later Write or Clear changes what the caller sees.
 */
#include "engine/core/log.h"

#include <cstdio>

namespace engine {
namespace {

struct LogState {
    std::vector<LogEntry> entries;
    // Indexed by the value of LogLevel, 0 to 2; another level needs a larger array.
    std::size_t counts[3] = {0, 0, 0};
    bool echo = true;
};

LogState& State() {
    static LogState state;
    return state;
}

const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

}  // namespace

void Log::Info(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Log::Warning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogLevel::Error, message);
}

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    s.counts[static_cast<int>(level)]++;
    // The oldest line makes room while the counts go on: after 5000 lines, 4096 entries remain and
    // the counts add up to 5000.
    if (s.entries.size() >= kKeptEntries) s.entries.erase(s.entries.begin());
    s.entries.push_back({level, std::string(message)});
    if (s.echo) {
        // A string_view need not end in a zero byte, so the length is passed along.
        std::fprintf(stderr, "[%s] %.*s\n", Prefix(level), static_cast<int>(message.size()),
                     message.data());
    }
}

const std::vector<LogEntry>& Log::Entries() {
    return State().entries;
}

std::size_t Log::Count(LogLevel level) {
    return State().counts[static_cast<int>(level)];
}

bool Log::Contains(LogLevel level, std::string_view message) {
    for (const LogEntry& e : State().entries) {
        if (e.level == level && e.message == message) return true;
    }
    return false;
}

void Log::Clear() {
    LogState& s = State();
    s.entries.clear();
    s.counts[0] = s.counts[1] = s.counts[2] = 0;
}

void Log::SetEcho(bool echo) {
    State().echo = echo;
}

}  // namespace engine
