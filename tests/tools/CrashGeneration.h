#pragma once

#include <cstdint>
#include <string>

/// The values the crash writer stores in generation `g`. Each is a function of `g` alone
/// and differs between neighbouring generations, so a reader can tell the old value from
/// the new one and from anything torn in between.
struct CrashGeneration {
    long g;

    int coins() const { return int((g * 7919) % 2000003) - 1000001; }
    int playerLevel() const { return int(g % 97) + 1; }
    bool music() const { return g % 2 == 1; }
    /// 0 to about 6 KB, so some writes span several disk blocks and pipe chunks.
    std::string upgradeCarId() const { return Text("car", (std::uint64_t(g) * 2654435761u) % 6151); }
    float sensitivity() const { return 0.25f + float(g % 1024) / 128.0f; }

    int laps() const { return int((g * 31) % 1000) - 500; }
    float adTime() const { return 30.0f + float(g % 4096) * 0.125f; }
    std::string trackName() const { return Text("track", (std::uint64_t(g) * 40503u) % 3001); }

    /// A header naming the generation, then a filler pattern that depends on it: a cut or
    /// a mix of two generations never reads as a whole value.
    std::string Text(const char* tag, std::size_t length) const {
        std::string text = std::string(tag) + "#" + std::to_string(g) + ":";
        for (std::size_t i = 0; text.size() < length; ++i)
            text.push_back(char('a' + (std::size_t(g) + i * 7) % 26));
        return text;
    }
};
