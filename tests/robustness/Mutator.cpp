/*
 * Turns one valid input into one damaged copy. Mutate picks a kind of damage, works on its own
 * copy of the input and hands it to the matching helper. Every random choice here goes through
 * Between on the single generator rng_, so adding, dropping or reordering a draw changes the
 * mutants that follow for the same seed. Helpers that damage a chosen spot share Position, which
 * leans towards the hotspots.
 */
#include "robustness/Mutator.h"

#include <cctype>
#include <iterator>
#include <string_view>

namespace {
// Bytes that change how text parses: quotes, brackets, signs, digits, white space, escapes,
// NUL, lone UTF-8 lead and continuation bytes, a byte-order mark's first byte.
constexpr char kInterestingBytes[] = "\"{}[],:-+.eE0919 \t\r\n\\/\0\xff\xc3\xa9\xef=AZaz";
// The length is given explicitly because the array has a NUL in the middle, where a plain C string
// conversion would stop. The minus one drops the literal's closing NUL.
constexpr std::string_view kInteresting{kInterestingBytes, sizeof(kInterestingBytes) - 1};
// Values at the edges of what a field holds, and tokens of the wrong type.
constexpr std::string_view kEdgeValues[] = {
    "0", "-1", "2147483647", "-2147483648", "2147483648", "4294967296", "99999999999999999999",
    "1e308", "-1e308", "1e-320", "-0", "1.5", "NaN", "null", "true", "\"x\"", "[]", "{}"};
}  // namespace

std::size_t Mutator::Between(std::size_t min, std::size_t max) {
    return std::uniform_int_distribution<std::size_t>(min, max)(rng_);
}

// Gives an index below `size`, or 0 when `size` is 0. A hotspot draw that lands past the end falls
// back to a uniform one: in a 100-byte file, hotspot 96 plus 10 is 106, so the whole file is drawn
// from instead.
std::size_t Mutator::Position(std::size_t size, const std::vector<std::size_t>& hotspots) {
    if (size == 0) return 0;
    if (!hotspots.empty() && Between(0, 1) == 0) {
        std::size_t at = hotspots[Between(0, hotspots.size() - 1)] + Between(0, 31);
        if (at < size) return at;
    }
    return Between(0, size - 1);
}

char Mutator::Byte() {
    if (Between(0, 1) == 0) return kInteresting[Between(0, kInteresting.size() - 1)];
    return char(Between(0, 255));
}

void Mutator::FlipBits(std::string& data, const std::vector<std::size_t>& hotspots) {
    if (data.empty()) return;
    for (std::size_t n = Between(1, 4); n > 0; --n)
        data[Position(data.size(), hotspots)] ^= char(1u << Between(0, 7));
}

void Mutator::Insert(std::string& data, const std::vector<std::size_t>& hotspots) {
    // Size plus one makes the end itself a possible position, so bytes can also be appended.
    std::size_t at = data.empty() ? 0 : Position(data.size() + 1, hotspots);
    if (at > data.size()) at = data.size();
    std::string bytes;
    for (std::size_t n = Between(1, 16); n > 0; --n) bytes.push_back(Byte());
    data.insert(at, bytes);
}

void Mutator::Overwrite(std::string& data, const std::vector<std::size_t>& hotspots) {
    // Empty data has nothing to overwrite, so it gets an insertion rather than coming back
    // unchanged.
    if (data.empty()) return Insert(data, hotspots);
    std::size_t at = Position(data.size(), hotspots);
    // A run that reaches the end stops there, so non-empty data keeps its length.
    for (std::size_t n = Between(1, 8); n > 0 && at < data.size(); --n) data[at++] = Byte();
}

// Joins a head of `data` to a tail of one donor. The two cuts are drawn separately, so the result
// can be shorter or longer than either. Without donors only the head remains.
std::string Mutator::Splice(const std::string& data, const std::vector<std::string>& donors) {
    if (donors.empty()) return data.substr(0, Between(0, data.size()));
    const std::string& donor = donors[Between(0, donors.size() - 1)];
    return data.substr(0, Between(0, data.size())) + donor.substr(Between(0, donor.size()));
}

// Long runs: deep nesting, huge numbers, long keys.
void Mutator::Flood(std::string& data) {
    std::size_t at = Between(0, data.size());
    char byte = kInteresting[Between(0, kInteresting.size() - 1)];
    data.insert(at, std::string(Between(64, 20000), byte));
}

// A run of digits (a number in text) swapped for an edge value; bytes appended when none.
void Mutator::ReplaceNumber(std::string& data) {
    std::string_view value = kEdgeValues[Between(0, std::size(kEdgeValues) - 1)];
    std::vector<std::size_t> starts;
    // A number starts at a digit with no letter or digit before it: "key12" offers none, "-3.25"
    // offers both 3 and 25.
    for (std::size_t i = 0; i < data.size(); ++i)
        if (std::isdigit((unsigned char)data[i]) && (i == 0 || !std::isalnum((unsigned char)data[i - 1])))
            starts.push_back(i);
    if (starts.empty()) {
        data += value;
        return;
    }
    // The run takes in dots but not a sign, so putting "-1" in place of the 3.25 in "-3.25" gives
    // "--1".
    std::size_t at = starts[Between(0, starts.size() - 1)], end = at;
    while (end < data.size() && (std::isdigit((unsigned char)data[end]) || data[end] == '.')) ++end;
    data.replace(at, end - at, value);
}

std::string Mutator::Mutate(const std::string& input, const std::vector<std::string>& donors,
                            const std::vector<std::size_t>& hotspots) {
    // Count only marks the end of the list, hence the minus one.
    last_ = Kind(Between(0, std::size_t(Kind::Count) - 1));
    std::string data = input;
    switch (last_) {
        case Kind::BitFlip: FlipBits(data, hotspots); break;
        // The new length is at most size minus one, so at least one byte goes. The empty check
        // keeps that subtraction from wrapping round.
        case Kind::Truncate: data.resize(data.empty() ? 0 : Between(0, data.size() - 1)); break;
        case Kind::InsertBytes: Insert(data, hotspots); break;
        case Kind::OverwriteBytes: Overwrite(data, hotspots); break;
        case Kind::RandomBytes:
            data.clear();
            for (std::size_t n = Between(0, 64); n > 0; --n) data.push_back(char(Between(0, 255)));
            break;
        case Kind::Splice: data = Splice(data, donors); break;
        case Kind::Flood: Flood(data); break;
        case Kind::Number: ReplaceNumber(data); break;
        case Kind::Count: break;
    }
    return data;
}

const char* Mutator::Name(Kind kind) {
    switch (kind) {
        case Kind::BitFlip: return "bit flip";
        case Kind::Truncate: return "truncation";
        case Kind::InsertBytes: return "byte insertion";
        case Kind::OverwriteBytes: return "byte overwrite";
        case Kind::RandomBytes: return "random bytes";
        case Kind::Splice: return "splice";
        case Kind::Flood: return "flood";
        case Kind::Number: return "edge number";
        case Kind::Count: break;
    }
    return "?";
}
