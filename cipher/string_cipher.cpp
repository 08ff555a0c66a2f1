#include "cipher/string_cipher.h"

#include <chrono>
#include <random>

namespace qv::sealbox {

namespace {

// The cipher text is a byte codec, not a number shown to people: two digits per byte.
const char kHexDigits[] = "0123456789ABCDEF";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// One or two digits from pos on (fewer when the text ends there); -1 when there are none or
// one of them is not a hexadecimal digit.
int PairValue(std::string_view text, std::size_t pos) {
    if (pos >= text.size()) return -1;
    const std::size_t count = text.size() - pos >= 2 ? 2 : 1;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = HexValue(text[pos + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

std::mt19937& ThreadGenerator() {
    thread_local std::mt19937 generator = [] {
        std::seed_seq::result_type seed = 0;
        try {
            std::random_device device;
            seed = device();
        } catch (...) {
            // No entropy source: the clock still gives a start value that changes per call.
            seed = static_cast<std::seed_seq::result_type>(
                std::chrono::steady_clock::now().time_since_epoch().count());
        }
        return std::mt19937(seed);
    }();
    return generator;
}

}  // namespace

unsigned char RandomStartValue() {
    std::uniform_int_distribution<int> distribution(0, 255);
    return static_cast<unsigned char>(distribution(ThreadGenerator()));
}

std::string EncipherString(std::string_view plain, std::string_view key, unsigned char start) {
    std::string result;
    if (plain.empty() || key.empty()) return result;
    result.reserve(2 + 2 * plain.size());
    auto append = [&result](unsigned value) {
        result += kHexDigits[value >> 4];
        result += kHexDigits[value & 0x0F];
    };
    unsigned previous = start;
    append(previous);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const unsigned b = static_cast<unsigned char>(plain[i]);
        const unsigned k = static_cast<unsigned char>(key[i % key.size()]);
        const unsigned v = ((previous + b) % 255) ^ k;
        append(v);
        previous = v;
    }
    return result;
}

std::optional<std::string> DecipherString(std::string_view cipher, std::string_view key) {
    std::string plain;
    if (cipher.empty() || key.empty()) return plain;
    int previous = PairValue(cipher, 0);
    if (previous < 0) return std::nullopt;
    // Positions count from 0 here: the first enciphered pair starts at 2, and a further pair
    // is read while its first digit is not the last digit of the text.
    std::size_t pos = 2;
    std::size_t i = 0;
    do {
        const int c = PairValue(cipher, pos);
        if (c < 0) return std::nullopt;
        const int a = c ^ static_cast<unsigned char>(key[i % key.size()]);
        const int b = a > previous ? a - previous : a + 255 - previous;
        plain += static_cast<char>(b);
        previous = c;
        pos += 2;
        ++i;
    } while (pos + 1 < cipher.size());
    return plain;
}

}  // namespace qv::sealbox
