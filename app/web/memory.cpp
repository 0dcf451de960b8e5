/*
 * Measures memory in MiB: the whole WebAssembly heap, and malloc's part of it.
 */
#include "app/memory.h"

#include <malloc.h>

#include <emscripten/heap.h>

namespace app {

ProcessMemory ReadProcessMemory() {
    const double size = static_cast<double>(emscripten_get_heap_size()) / (1024.0 * 1024.0);
    // WebAssembly memory never shrinks, so the current size is also the peak.
    return {size, size};
}

MallocMemory ReadMallocMemory() {
    constexpr double kMiB = 1024.0 * 1024.0;
    const struct mallinfo heap = mallinfo();
    // Bytes in allocated blocks, then free bytes malloc still holds.
    return {static_cast<double>(heap.uordblks) / kMiB, static_cast<double>(heap.fordblks) / kMiB};
}

}  // namespace app
