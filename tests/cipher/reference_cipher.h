#pragma once
// A second, plain reading of the two ciphers, kept apart from the library's code so that the
// tests check the formats bit for bit rather than the library against itself.

#include <cstdint>
#include <optional>
#include <string>

namespace qv::sealbox::test {

inline std::string RefEncipher(const std::string& plain, const std::string& key, int start) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    if (plain.empty()) return out;
    auto hex = [&](int v) { out.push_back(digits[v / 16]); out.push_back(digits[v % 16]); };
    hex(start);
    int p = start;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const int b = static_cast<unsigned char>(plain[i]);
        const int v = ((p + b) % 255) ^ static_cast<unsigned char>(key[i % 9]);
        hex(v);
        p = v;
    }
    return out;
}

// Positions count from 1 as in the written algorithm; nothing for a bad pair.
inline std::optional<std::string> RefDecipher(const std::string& cipher, const std::string& key) {
    if (cipher.empty()) return std::string();
    auto digit = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    auto pairAt = [&](std::size_t q) -> int {  // digits q and q + 1, or only q at the end
        if (q > cipher.size()) return -1;
        const std::string pair = cipher.substr(q - 1, 2);
        int v = 0;
        for (char c : pair) {
            if (digit(c) < 0) return -1;
            v = v * 16 + digit(c);
        }
        return v;
    };
    int p = pairAt(1);
    if (p < 0) return std::nullopt;
    std::string out;
    std::size_t q = 3;
    int i = 0;
    do {
        const int c = pairAt(q);
        if (c < 0) return std::nullopt;
        const int a = c ^ static_cast<unsigned char>(key[i % 9]);
        out.push_back(static_cast<char>(a > p ? a - p : a + 255 - p));
        p = c;
        q += 2;
        ++i;
    } while (q < cipher.size());
    return out;
}

// Enciphers (decipher = false) or deciphers the bytes of a file.
inline std::string RefFileCipher(const std::string& in, std::uint16_t key, std::uint16_t multiplier,
                                 std::uint16_t addend, bool decipher) {
    std::string out = in;
    std::uint16_t k = key;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const std::uint8_t src = static_cast<std::uint8_t>(in[i]);
        const std::uint8_t res = static_cast<std::uint8_t>(src ^ (k >> 8));
        out[i] = static_cast<char>(res);
        const std::uint8_t c = decipher ? src : res;
        k = static_cast<std::uint16_t>((static_cast<std::uint64_t>(k) + c) * multiplier + addend);
    }
    return out;
}

}  // namespace qv::sealbox::test
