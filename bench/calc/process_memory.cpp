/*
 * Looks up one field of Linux's per-process status text on each call, caching nothing.
 */
#include "process_memory.h"

#include <malloc.h>

#include <fstream>
#include <string>

namespace qv::bench {

namespace {

double StatusBytes(const char* AKey) {
    const std::string key(AKey);
    std::ifstream status("/proc/self/status");
    std::string line;
    // stod skips the padding and stops at the unit: "VmRSS:  2048 kB" gives 2048 * 1024 = 2097152
    // bytes.
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0)
            return std::stod(line.substr(key.size())) * 1024;
    // Reached when the file did not open or holds no such key.
    return 0;
}

}  // namespace

double PeakBytes() { return StatusBytes("VmHWM:"); }

double ResidentBytes() { return StatusBytes("VmRSS:"); }

void ResetPeak() {
    malloc_trim(0);
    // Must follow the trim, since the peak restarts from the resident size at this write; the
    // temporary stream flushes as the statement ends.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace qv::bench
