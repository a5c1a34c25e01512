#include "platform/runtime/LargePages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

bool SystemOffersLargePages() {
    std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(modes, line) && line.find("[never]") == std::string::npos;
}

// The flags the kernel lists for the mapping that holds `address` ("hg": advised large pages).
std::string MappingFlags(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(maps, line);) {
        std::uintptr_t low = 0, high = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> low >> dash >> high && dash == '-') inside = low <= at && at < high;
        else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

// What the game's main sees: a heap that holds only what start-up made.
int AdviseAFreshHeap() {
    if (!LargePages::Enable()) return std::fprintf(stderr, "not enabled\n"), 1;
    if (!LargePages::Enable() || !LargePages::enabled()) return std::fprintf(stderr, "forgot it\n"), 1;
    // Without the settings, blocks this big would each be mapped on their own, unadvised.
    for (std::size_t bytes : {std::size_t{1} << 20, std::size_t{6} << 20, std::size_t{24} << 20}) {
        std::vector<char> block(bytes, 1);
        for (const char* at : {block.data(), &block.back()})
            if (MappingFlags(at).find(" hg") == std::string::npos)
                return std::fprintf(stderr, "%zu bytes: not advised at %p\n", bytes, static_cast<const void*>(at)), 1;
    }
    return 0;
}

}  // namespace

TEST(LargePagesDeathTest, BigBlocksAreKeptInTheAdvisedHeap) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
#endif
    if (!SystemOffersLargePages()) GTEST_SKIP() << "this system has no transparent large pages";
    // Run anew, the test program's heap is as small as the game's is when main begins.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(AdviseAFreshHeap()), testing::ExitedWithCode(0), "");
}
