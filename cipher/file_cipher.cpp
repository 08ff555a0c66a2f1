#include "cipher/file_cipher.h"

#include "cipher/regular_file.h"
#include "cipher/settings.h"

#include <QSaveFile>
#include <QString>

#include <limits>

namespace qv::sealbox {

void TransformFileBytes(QByteArray& data, std::uint16_t key, const TCipherSettings& settings,
                        TFileCipherDirection direction) {
    // 32-bit unsigned arithmetic wraps cleanly; only the low 16 bits are kept.
    std::uint32_t k = key;
    const std::uint32_t multiplier = settings.FileKeyMultiplier;
    const std::uint32_t addend = settings.FileKeyAddend;
    char* bytes = data.data();
    for (qsizetype i = 0, n = data.size(); i < n; ++i) {
        const std::uint32_t in = static_cast<unsigned char>(bytes[i]);
        const std::uint32_t out = in ^ (k >> 8);
        const std::uint32_t enciphered = direction == TFileCipherDirection::Encipher ? out : in;
        bytes[i] = static_cast<char>(out);
        k = ((k + enciphered) * multiplier + addend) & 0xFFFFu;
    }
}

bool TransformFile(const QString& source, const QString& target, std::uint16_t key,
                   const TCipherSettings& settings, TFileCipherDirection direction) {
    if (source.isEmpty() || target.isEmpty()) return false;
    std::optional<QByteArray> data = ReadRegularFile(source, std::numeric_limits<qsizetype>::max());
    if (!data) return false;
    TransformFileBytes(*data, key, settings, direction);

    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (out.write(*data) != data->size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace qv::sealbox
