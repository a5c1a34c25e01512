#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

/// Seeded byte-level damage to a valid file, the kinds a torn write, a bad sector or a
/// careless hand edit leave behind. The same seed gives the same sequence of mutants.
class Mutator {
public:
    enum class Kind { BitFlip, Truncate, InsertBytes, OverwriteBytes, RandomBytes, Splice, Flood, Number, Count };

    explicit Mutator(std::uint32_t seed) : rng_(seed) {}

    /// A damaged copy of `input`; `donors` are other valid files to splice from. `hotspots`
    /// are byte offsets (e.g. page headers) that half of the positions are drawn near.
    std::string Mutate(const std::string& input, const std::vector<std::string>& donors,
                       const std::vector<std::size_t>& hotspots = {});
    /// The kind used by the last `Mutate`.
    Kind lastKind() const { return last_; }
    static const char* Name(Kind kind);

    std::mt19937& rng() { return rng_; }
    /// Uniform in min..max inclusive.
    std::size_t Between(std::size_t min, std::size_t max);

private:
    std::size_t Position(std::size_t size, const std::vector<std::size_t>& hotspots);
    char Byte();
    void FlipBits(std::string& data, const std::vector<std::size_t>& hotspots);
    void Insert(std::string& data, const std::vector<std::size_t>& hotspots);
    void Overwrite(std::string& data, const std::vector<std::size_t>& hotspots);
    std::string Splice(const std::string& data, const std::vector<std::string>& donors);
    void Flood(std::string& data);
    void ReplaceNumber(std::string& data);

    std::mt19937 rng_;
    Kind last_ = Kind::BitFlip;
};
