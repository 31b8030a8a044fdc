/*
 * Hashes the bytes in one EVP call and writes the digest as hexadecimal text; a failed digest
 * throws.
 */
#include "platform/net/Md5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace Platform
{

std::string Md5::Hex(std::string_view bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i)
    {
        // High half first, so the byte 0x3A becomes "3a".
        text += hex[digest[i] >> 4];
        text += hex[digest[i] & 0x0F];
    }
    return text;
}

} // namespace Platform
