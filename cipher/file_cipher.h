#pragma once
// The file cipher: every byte XORed with the high byte of a 16-bit key register that is
// stepped by the enciphered byte, so enciphering and deciphering share one loop.

#include <QByteArray>
#include <cstdint>

class QString;

namespace qv::sealbox {

struct TCipherSettings;

enum class TFileCipherDirection { Encipher, Decipher };

void TransformFileBytes(QByteArray& data, std::uint16_t key, const TCipherSettings& settings,
                        TFileCipherDirection direction);

// Reads the whole source, transforms it and replaces the target through a temporary file
// beside it, so the target may be the source and a failure leaves both as they were.
bool TransformFile(const QString& source, const QString& target, std::uint16_t key,
                   const TCipherSettings& settings, TFileCipherDirection direction);

}  // namespace qv::sealbox
