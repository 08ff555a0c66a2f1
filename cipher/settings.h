#pragma once
// The cipher constants: built-in values, optionally replaced from "sealbox.ini" beside the
// library. Texts and files enciphered under one set decipher only under the same set.

#include <QByteArray>
#include <cstdint>

class QString;

namespace qv::sealbox {

inline constexpr char kDefaultStringCipherKey[] = "QUANT IVA";
inline constexpr std::uint16_t kDefaultFileKeyMultiplier = 40503;
inline constexpr std::uint16_t kDefaultFileKeyAddend = 28411;
inline constexpr int kStringCipherKeyLength = 9;

struct TCipherSettings {
    QByteArray StringCipherKey = QByteArray(kDefaultStringCipherKey);
    std::uint16_t FileKeyMultiplier = kDefaultFileKeyMultiplier;
    std::uint16_t FileKeyAddend = kDefaultFileKeyAddend;
};

// Applies the key=value lines of a settings file over the built-in values; a missing or bad
// value keeps the built-in one.
TCipherSettings ParseCipherSettings(const QByteArray& content);

// The settings of this copy of the library, read once from "sealbox.ini" in the library's own
// folder. Never throws: any trouble gives the built-in values.
const TCipherSettings& CipherSettings();

}  // namespace qv::sealbox
