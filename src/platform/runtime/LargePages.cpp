#include "platform/runtime/LargePages.h"

#include <cstdint>
#include <cstdlib>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace {

bool taken = false;
bool asked = false;

#if defined(__linux__) && defined(__GLIBC__)
// glibc's largest threshold on 64-bit: bigger blocks are always mapped on their own.
constexpr int kMostMmapThreshold = 32 << 20;

bool Advise(std::size_t bytes) {
    bytes = (bytes + LargePages::kPage - 1) / LargePages::kPage * LargePages::kPage;
    // Mapped blocks would sit outside the advised range, and a trimmed heap would hand its
    // large pages back only to fault them in again.
    if (!mallopt(M_MMAP_THRESHOLD, kMostMmapThreshold) || !mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * bytes)) ||
        !mallopt(M_TOP_PAD, static_cast<int>(bytes)))
        return false;
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    // A block bigger than all the heap has free makes it grow by the pad.
    void* probe = std::malloc(mallinfo2().fordblks + LargePages::kPage);
    const auto after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const auto at = reinterpret_cast<std::uintptr_t>(probe);
    std::free(probe);
    // Unless the break moved past the probe, the heap is not growing in place (glibc then maps
    // its room elsewhere) and there is no one range to advise.
    if (!probe || after <= before || at >= after || after - at < bytes) return false;
    // From the probe on, where the next blocks go; the system puts large pages only where
    // whole ones fit inside the range.
    const auto small = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t start = at & ~(small - 1);
    return madvise(reinterpret_cast<void*>(start), after - start, MADV_HUGEPAGE) == 0;
}
#else
bool Advise(std::size_t) { return false; }
#endif

}  // namespace

bool LargePages::Enable(std::size_t bytes) {
    if (!asked) {
        asked = true;
        taken = Advise(bytes);
    }
    return taken;
}

bool LargePages::enabled() { return taken; }
