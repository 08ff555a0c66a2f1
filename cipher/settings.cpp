#include "cipher/settings.h"

#include "cipher/regular_file.h"
#include "platform/rtl/rtl.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <dlfcn.h>

namespace qv::sealbox {

namespace {

const char kSettingsFileName[] = "sealbox.ini";
// A settings file holds three short lines; anything much larger is not ours.
constexpr qint64 kMaxSettingsFileSize = 64 * 1024;

bool IsValidStringCipherKey(const QByteArray& key) {
    if (key.size() != kStringCipherKeyLength) return false;
    int blanks = 0;
    for (char c : key) {
        if (c == ' ')
            ++blanks;
        else if (c < 'A' || c > 'Z')
            return false;
    }
    return blanks == 1;
}

bool ParseWord(const QByteArray& text, std::uint16_t& value) {
    qint64 number = 0;
    if (!rtl::TryStrToInt64(QString::fromLatin1(text), number)) return false;
    if (number < 0 || number > 0xFFFF) return false;
    value = static_cast<std::uint16_t>(number);
    return true;
}

QByteArray Unquoted(const QByteArray& value) {
    if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
        return value.mid(1, value.size() - 2);
    return value;
}

// Any function of this library: its address names the file the loader mapped.
QString LibraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
}

TCipherSettings LoadCipherSettings() {
    try {
        const QString folder = LibraryFolder();
        if (folder.isEmpty()) return TCipherSettings();
        const std::optional<QByteArray> content =
            ReadRegularFile(folder + QLatin1Char('/') + QLatin1String(kSettingsFileName),
                            kMaxSettingsFileSize);
        return content ? ParseCipherSettings(*content) : TCipherSettings();
    } catch (...) {
        return TCipherSettings();
    }
}

}  // namespace

TCipherSettings ParseCipherSettings(const QByteArray& content) {
    TCipherSettings settings;
    const QList<QByteArray> lines = content.split('\n');
    for (const QByteArray& raw : lines) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith(';') || line.startsWith('['))
            continue;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0) continue;
        const QString name = QString::fromLatin1(line.left(eq).trimmed());
        const QByteArray value = Unquoted(line.mid(eq + 1).trimmed());
        if (rtl::SameText(name, QStringLiteral("StringCipherKey"))) {
            if (IsValidStringCipherKey(value)) settings.StringCipherKey = value;
        } else if (rtl::SameText(name, QStringLiteral("FileKeyMultiplier"))) {
            ParseWord(value, settings.FileKeyMultiplier);
        } else if (rtl::SameText(name, QStringLiteral("FileKeyAddend"))) {
            ParseWord(value, settings.FileKeyAddend);
        }
    }
    return settings;
}

const TCipherSettings& CipherSettings() {
    static const TCipherSettings settings = LoadCipherSettings();
    return settings;
}

}  // namespace qv::sealbox
