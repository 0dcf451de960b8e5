#pragma once
// Runs a program to its end and keeps what it printed, for scenario tests of the binary.

#include <string>
#include <vector>

namespace test {

struct ProcessResult {
    int exitCode = -1;  // the signal number, negated, when a signal ended it
    std::string out;
    std::string err;
};

// `fileSizeLimit` > 0: no file the program writes may grow beyond that many bytes (a full
// disk, as the program sees it: its writes fail).
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& args,
                         long fileSizeLimit = 0);

// The hamlet binary this build made, run with the given arguments.
ProcessResult RunHamlet(const std::vector<std::string>& args, long fileSizeLimit = 0);

}  // namespace test
