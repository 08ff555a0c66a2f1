#pragma once
// The string cipher: a random start value, then every byte added to the previous enciphered
// value modulo 255 and XORed with the cyclic key; written as upper-case hexadecimal pairs.

#include <optional>
#include <string>
#include <string_view>

namespace qv::sealbox {

// 2 + 2n hexadecimal digits for n bytes; empty for an empty input. start is the start value.
std::string EncipherString(std::string_view plain, std::string_view key, unsigned char start);
// The plain bytes (a byte 0 may appear where the cipher loses a byte 255); nothing when a pair
// that is read is not hexadecimal or there is no pair after the start value.
std::optional<std::string> DecipherString(std::string_view cipher, std::string_view key);

// A uniform start value from this thread's generator.
unsigned char RandomStartValue();

}  // namespace qv::sealbox
