/*
 * Turns a single ObjectValue into a tagged byte string and back. Serialize writes a fixed header
 * and then a payload whose layout depends on the tag; Deserialize checks the header first and
 * hands the rest to ReadPayload, which checks the size before it reads. Both directions share the
 * tag numbers and the little-endian helpers, so a change to either must be made on both sides and
 * affects bytes already stored.
 */
#include "platform/storage/ObjectSerializer.h"

#include "platform/storage/DataFormatError.h"

#include <bit>
#include <fmt/format.h>

namespace {

constexpr std::string_view kMagic = "RLOB";
constexpr std::size_t kHeader = kMagic.size() + 2;

// The order must follow the alternatives of ObjectValue, because Serialize derives the tag from
// the variant's index.
enum Tag : std::uint8_t { kBool = 1, kInt = 2, kFloat = 3, kString = 4 };

void PutU32(std::string& out, std::uint32_t v) {
    // Lowest byte first, whatever the machine's own order: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::uint32_t GetU32(std::string_view in) {
    std::uint32_t v = 0;
    // The cast to unsigned char stops a byte such as 0xFF from being sign-extended and filling the
    // higher bits. The caller must supply at least four bytes.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<unsigned char>(in[std::size_t(i)])) << (8 * i);
    return v;
}

// The payload must be exactly `size` bytes: trailing bytes mean a different writer.
std::string_view Exactly(std::string_view payload, std::size_t size, const char* what) {
    if (payload.size() != size)
        throw DataFormatError(fmt::format("object form: {} payload of {} bytes, expected {}", what,
                                          payload.size(), size));
    return payload;
}

ObjectValue ReadPayload(std::uint8_t tag, std::string_view payload) {
    switch (tag) {
        case kBool: {
            auto b = static_cast<unsigned char>(Exactly(payload, 1, "bool")[0]);
            if (b > 1) throw DataFormatError(fmt::format("object form: bool byte {}", int(b)));
            return b == 1;
        }
        case kInt: return static_cast<std::int32_t>(GetU32(Exactly(payload, 4, "int")));
        case kFloat: return std::bit_cast<float>(GetU32(Exactly(payload, 4, "float")));
        case kString: {
            // GetU32 does not check its input, so the four length bytes must be known to exist
            // first.
            if (payload.size() < 4) throw DataFormatError("object form: string without its length");
            std::uint32_t length = GetU32(payload);
            // For "hi" the payload is 6 bytes: the length 2, then exactly 2 bytes of text. The
            // text may contain zero bytes.
            return std::string(Exactly(payload.substr(4), length, "string"));
        }
        default: throw DataFormatError(fmt::format("object form: unknown type tag {}", int(tag)));
    }
}

}  // namespace

std::string ObjectSerializer::Serialize(const ObjectValue& value) {
    std::string out(kMagic);
    out.push_back(static_cast<char>(version));
    // A float has index 2, so its tag is 1 + 2 = 3, which is kFloat.
    out.push_back(static_cast<char>(kBool + value.index()));
    if (auto* b = std::get_if<bool>(&value)) out.push_back(*b ? 1 : 0);
    if (auto* i = std::get_if<std::int32_t>(&value)) PutU32(out, static_cast<std::uint32_t>(*i));
    if (auto* f = std::get_if<float>(&value)) PutU32(out, std::bit_cast<std::uint32_t>(*f));
    if (auto* s = std::get_if<std::string>(&value)) {
        PutU32(out, static_cast<std::uint32_t>(s->size()));
        out += *s;
    }
    return out;
}

ObjectValue ObjectSerializer::Deserialize(std::string_view bytes) {
    // The size test comes first and covers the version and tag bytes read below; the payload
    // itself may still be empty here.
    if (bytes.size() < kHeader || bytes.substr(0, kMagic.size()) != kMagic)
        throw DataFormatError("object form: not an object (bad magic)");
    auto v = static_cast<std::uint8_t>(bytes[kMagic.size()]);
    if (v != version) throw DataFormatError(fmt::format("object form: unsupported version {}", int(v)));
    return ReadPayload(static_cast<std::uint8_t>(bytes[kMagic.size() + 1]), bytes.substr(kHeader));
}
