/*
 * Pins the exact output of the MD5, Base64 and object encodings, so that data already written
 * stays readable. Valid input is checked against fixed results or by a round trip, and malformed
 * input must raise DataFormatError instead of giving a partial value.
 */
#include "platform/storage/Base64.h"
#include "platform/storage/DataFormatError.h"
#include "platform/storage/Md5.h"
#include "platform/storage/ObjectSerializer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

TEST(Md5, GoldenDigests) {
    // The literal in the last case is split because "a" is a hex digit and would otherwise be read
    // as part of the escape before it.
    const std::pair<std::string, std::string> cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {"\xC3\xB1" "and\xC3\xBA", "97e5094e8302a2129151f075165779e2"},
    };
    for (const auto& [text, digest] : cases) EXPECT_EQ(Md5::Hex(text), digest) << text;
}

TEST(Base64, EncodesTheStandardVectorsAndDecodesThemBack) {
    // The last case has a zero byte, so its length is given explicitly; its bits also reach the
    // "+" sign of the alphabet.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xFF\x3E\x3F", 4), "AP8+Pw=="},
    };
    for (const auto& [bytes, text] : cases) {
        EXPECT_EQ(Base64::Encode(bytes), text);
        EXPECT_EQ(Base64::Decode(text), bytes) << text;
    }
}

TEST(Base64, RefusesMalformedText) {
    // Covers wrong padding, data after padding, whitespace and the "-" of the URL alphabet, none
    // of which may be skipped or tolerated.
    for (const char* text : {"Zg=", "Zg=a", "Z===", "====", "Zm9v====", "Zm9v\n", "Zm 9v", "Zm9-", " Zm9v"})
        EXPECT_THROW(Base64::Decode(text), DataFormatError) << '"' << text << '"';
}

TEST(ObjectSerializer, RestoresEveryTypeExactly) {
    const ObjectValue values[] = {
        true, false, std::int32_t(-3), std::numeric_limits<std::int32_t>::min(), 0.1f, -0.0f,
        std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::infinity(),
        std::string(""), std::string("a\0b", 3),
    };
    for (const auto& value : values) {
        auto back = ObjectSerializer::Deserialize(ObjectSerializer::Serialize(value));
        // Stops here on a wrong type, because std::get below would throw.
        ASSERT_EQ(back.index(), value.index());
        // Floats are compared by their bits, since -0.0f equals 0.0f and a lost sign would go
        // unnoticed.
        if (auto* f = std::get_if<float>(&value))
            EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(back)), std::bit_cast<std::uint32_t>(*f));
        else
            EXPECT_EQ(back, value);
    }
    // A NaN is unequal even to itself, so only the bits can show that its payload 0x1234 survived.
    float nan = std::bit_cast<float>(0x7FC01234u);
    auto back = ObjectSerializer::Deserialize(ObjectSerializer::Serialize(nan));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(std::get<float>(back)), 0x7FC01234u);
}

TEST(ObjectSerializer, LayoutIsMagicVersionTagThenLittleEndianPayload) {
    // Four bytes of magic, one of version, one of tag and four of payload make 10. The bits of
    // 1.0f are 0x3F800000, stored lowest byte first as 00 00 80 3F.
    EXPECT_EQ(ObjectSerializer::Serialize(1.0f), std::string("RLOB\x01\x03\x00\x00\x80\x3F", 10));
}

TEST(ObjectSerializer, RefusesMalformedBytes) {
    // Byte 4 is the version and byte 5 the tag, so each splice below spoils one field and leaves
    // the rest valid.
    std::string good = ObjectSerializer::Serialize(std::string("abc"));
    const std::string cases[] = {
        "",
        "RLOB",
        "XLOB" + good.substr(4),
        good.substr(0, 4) + "\x02" + good.substr(5),   // version
        good.substr(0, 5) + "\x09" + good.substr(6),   // tag
        good.substr(0, good.size() - 1),               // short string
        good + "x",                                    // trailing byte
        std::string("RLOB\x01\x04\xFF\xFF\xFF\xFF", 10),  // huge length, no bytes
        std::string("RLOB\x01\x01\x02", 7),            // bool that is neither 0 nor 1
        std::string("RLOB\x01\x03\x00\x00\x80", 9),    // short float
    };
    for (const auto& bytes : cases) EXPECT_THROW(ObjectSerializer::Deserialize(bytes), DataFormatError);
}
