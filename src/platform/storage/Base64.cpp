/*
 * Encodes bytes as padded Base64 and decodes such text strictly, on top of OpenSSL's block
 * functions. Decode has CheckedPadding refuse malformed text with a DataFormatError, then uses the
 * padding count it returns to trim the result.
 */
#include "platform/storage/Base64.h"

#include "platform/storage/DataFormatError.h"

#include <openssl/evp.h>

#include <cstring>
#include <fmt/format.h>

namespace {

bool InAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// EVP_DecodeBlock skips blanks and knows nothing of padding, so the text is checked here
// first; returns how many "=" end it.
std::size_t CheckedPadding(std::string_view text) {
    if (text.size() % 4 != 0)
        throw DataFormatError(fmt::format("Base64 text of length {} is not a multiple of 4", text.size()));
    // Stops at two, so "QQ==" gives 2, while in "Q===" the first "=" stays in the body and is
    // refused as a bad character.
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') ++padding;
    for (std::size_t i = 0; i < text.size() - padding; ++i)
        if (!InAlphabet(text[i]))
            throw DataFormatError(fmt::format("Base64 text has a bad character at offset {}", i));
    return padding;
}

}  // namespace

std::string Base64::Encode(std::string_view bytes) {
    // Each started group of 3 bytes takes 4 characters, so 4 bytes need 8. EVP_EncodeBlock also
    // writes a closing zero, which lands on the string's own terminator.
    std::string text(4 * ((bytes.size() + 2) / 3), '\0');
    int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                 reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string Base64::Decode(std::string_view text) {
    std::size_t padding = CheckedPadding(text);
    if (text.empty()) return {};
    std::string bytes(3 * (text.size() / 4), '\0');
    int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(bytes.data()),
                                 reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    if (length < 0) throw DataFormatError("Base64 text does not decode");
    // EVP_DecodeBlock counts padding as zero bytes: "QUI=" decodes to 3 bytes, and taking off 1
    // leaves "AB".
    bytes.resize(static_cast<std::size_t>(length) - padding);
    return bytes;
}
