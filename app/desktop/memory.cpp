#include "app/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>

namespace app {

// One read of /proc/self/status: its "VmRSS:" and "VmHWM:" lines come from the same moment,
// though other threads go on taking memory between two reads.
ProcessMemory ReadProcessMemory() {
    ProcessMemory m;
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return m;
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) m.residentMiB = std::atof(line + 6) / 1024.0;
        if (std::strncmp(line, "VmHWM:", 6) == 0) m.peakMiB = std::atof(line + 6) / 1024.0;
    }
    std::fclose(f);
    return m;
}

MallocMemory ReadMallocMemory() {
    constexpr double kMiB = 1024.0 * 1024.0;
    const struct mallinfo2 heap = mallinfo2();
    return {static_cast<double>(heap.uordblks + heap.hblkhd) / kMiB,
            static_cast<double>(heap.fordblks) / kMiB};
}

}  // namespace app
