#pragma once
// The process's memory, as the platform tells it, for --report.

namespace app {

// The resident size now and at its largest [MiB], read at one moment, so that the peak is
// never below the resident size. In a browser the process is the page's WebAssembly memory,
// which grows and never shrinks: both are its size. 0 where the platform tells nothing.
struct ProcessMemory {
    double residentMiB = 0.0;
    double peakMiB = 0.0;
};
ProcessMemory ReadProcessMemory();

// What malloc holds for the process (ours and every library's) and what it keeps freed for
// later [MiB].
struct MallocMemory {
    double usedMiB = 0.0;
    double freeMiB = 0.0;
};
MallocMemory ReadMallocMemory();

}  // namespace app
