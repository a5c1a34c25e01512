/*
 * Computes a digest with OpenSSL's one-shot call and spells it in hexadecimal, holding no state
 * between calls.
 */
#include "platform/storage/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

Md5::Digest Md5::Of(std::string_view bytes) {
    Digest digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1 ||
        length != digest.size())
        throw std::runtime_error("OpenSSL could not compute an MD5 digest");
    return digest;
}

std::string Md5::Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(32);
    for (unsigned char byte : Of(bytes)) {
        // High half first, which keeps leading zeros: byte 0x0A becomes "0a", so 16 bytes give 32
        // digits.
        hex.push_back(kDigits[byte >> 4]);
        hex.push_back(kDigits[byte & 0xF]);
    }
    return hex;
}
