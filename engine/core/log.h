#pragma once
// The information, warning and error log.
//
// Every line goes to standard error and into an in-memory record that tests and the run
// report read back. The game's own log lines are exact texts, so nothing is prefixed to the
// message itself; the level travels beside it.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
    LogLevel level;
    std::string message;
};

class Log {
public:
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // What has been written since the last Clear(), oldest first. Keeps the last
    // `kKeptEntries` lines; the counts cover every line.
    static const std::vector<LogEntry>& Entries();
    static std::size_t Count(LogLevel level);
    static bool Contains(LogLevel level, std::string_view message);
    static void Clear();

    // Lines still go into the record when echo is off (tests keep their output quiet).
    static void SetEcho(bool echo);

    static constexpr std::size_t kKeptEntries = 4096;
};

}  // namespace engine
