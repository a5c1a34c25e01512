#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

/// Counts of one fuzz run, printed so that they can be reported, and the faults it found:
/// every case runs, and the test fails at the end listing the first few.
struct FuzzTally {
    std::string name;
    int cases = 0;
    int refused = 0;   // refused with a message
    int accepted = 0;  // loaded (the damage left a valid input)
    std::vector<std::string> faults;

    void Fault(int index, const std::string& what) { faults.push_back("case " + std::to_string(index) + ": " + what); }

    /// With REDLINE_FUZZ_KEEP=DIR set, keeps the input of each faulty case there to study.
    void Keep(int index, const std::string& input) const {
        const char* folder = std::getenv("REDLINE_FUZZ_KEEP");
        if (!folder) return;
        std::string path = std::string(folder) + "/" + name + "-" + std::to_string(index) + ".bin";
        if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(input.data(), 1, input.size(), file);
            std::fclose(file);
        }
    }

    void Report(unsigned seed) const {
        std::printf("[ fuzz     ] %s, seed %u: %d cases, %d refused with a message, %d accepted, %zu faults\n",
                    name.c_str(), seed, cases, refused, accepted, faults.size());
        std::fflush(stdout);
        std::string first;
        for (std::size_t i = 0; i < faults.size() && i < 8; ++i) first += "\n  " + faults[i];
        EXPECT_TRUE(faults.empty()) << faults.size() << " faults in " << name << ", the first:" << first;
    }
};
