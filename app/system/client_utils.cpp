#include "app/system/client_utils.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "platform/inet/inet.h"
#include "platform/registry/registry.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/run_record.h"
#include "platform/text/codepage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTextStream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv::app {

QString NewGuidText() {
    return rtl::NewGuidString();
}

QString FileBaseName(const QString& path) {
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(p).completeBaseName();
}

bool IsValidFileName(const QString& name) {
    if (name.isEmpty())
        return false;
    // Checked on characters: a double-byte character is never one of these, which is the
    // same as skipping its trail byte.
    static const QString bad = QStringLiteral("\"*/:<>?\\|");
    for (QChar c : name)
        if (bad.contains(c))
            return false;
    return true;
}

bool HasMultiByteChar(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            return true;
    return false;
}

bool IsLeadByteChar(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x81 && b <= 0xFE;
}

int CountPathDelimiters(const QString& path) {
    return static_cast<int>(path.count(QLatin1Char('\\')));
}

bool IsUncRoot(const QString& path) {
    return path.startsWith(QLatin1String("\\\\")) && CountPathDelimiters(path) == 3;
}

QString ExpandLongPathName(const QString& path) {
    if (path.isEmpty() || path == QLatin1String("/") || path == QLatin1String("\\") || IsUncRoot(path))
        return path;
    QString p = path;
    while (p.size() > 1 && (p.endsWith(QLatin1Char('/')) || p.endsWith(QLatin1Char('\\'))))
        p.chop(1);
    const QFileInfo info(p);
    QString folder = info.path();
    if (folder == QLatin1String("."))
        folder.clear();
    const QString last = info.exists() ? info.fileName() : QString();
    if (folder.isEmpty())
        return last;
    const QString expanded = ExpandLongPathName(folder);
    return expanded.endsWith(QLatin1Char('/')) ? expanded + last : expanded + QLatin1Char('/') + last;
}

bool SetExcelTypeGuessRows(int n) {
    registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(QStringLiteral("SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Excel"), false) &&
        reg.ValueExists(QStringLiteral("TypeGuessRows")))
        reg.WriteInteger(QStringLiteral("TypeGuessRows"), n);
    return false;
}

double ParseDateTimeYmd(const QString& text) {
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})-(\\d{1,2})-(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{1,2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return 0;
    try {
        double d = rtl::EncodeDate(m.captured(1).toInt(), m.captured(2).toInt(),
                                   m.captured(3).toInt());
        if (m.hasCaptured(4)) {
            const int h = m.captured(4).toInt(), n = m.captured(5).toInt();
            if (h > 23 || n > 59)
                return 0;
            d += rtl::EncodeTime(h, n, 0, 0);
        }
        return d;
    } catch (const rtl::EConvertError&) {
        return 0;
    }
}

void WriteTextFile(const QString& path, const QString& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(text::toCp936(text) + "\n");
}

QString ReadTextFileJoined(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString all = text::fromCp936(f.readAll());
    all.remove(QLatin1Char('\r'));
    all.remove(QLatin1Char('\n'));
    return all;
}

qint64 GetFileSizeByName(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : 0;
}

bool IsFileInUse(const QString& path) {
    if (!QFileInfo::exists(path))
        return false;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Documents are opened with an exclusive lock; a lock held elsewhere means in use.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

QString FixedWidthText(const QString& text, int n) {
    // Counted in code-page-936 bytes: the fixed columns of the picker lines are byte columns.
    QString cut = text::cp936LeftBytes(text, n);
    const qsizetype len = text::cp936Length(cut);
    return cut + QString(n - len, QLatin1Char(' '));
}

QString Md5DigestToBase64(const QByteArray& digest) {
    return QString::fromLatin1(digest.toBase64());
}

namespace {
struct LetterRange {
    int from, to;
    char letter;
};
const LetterRange kRanges[] = {
    {45217, 45252, 'A'}, {45253, 45760, 'B'}, {45761, 46317, 'C'}, {46318, 46825, 'D'},
    {46826, 47009, 'E'}, {47010, 47296, 'F'}, {47297, 47613, 'G'}, {47614, 48118, 'H'},
    {48119, 49061, 'J'}, {49062, 49323, 'K'}, {49324, 49895, 'L'}, {49896, 50370, 'M'},
    {50371, 50613, 'N'}, {50614, 50621, 'O'}, {50622, 50905, 'P'}, {50906, 51386, 'Q'},
    {51387, 51445, 'R'}, {51446, 52217, 'S'}, {52218, 52697, 'T'}, {52698, 52979, 'W'},
    {52980, 53640, 'X'}, {53689, 54480, 'Y'}, {54481, 55289, 'Z'},
};

QString letterOfBytes(const QByteArray& bytes) {
    if (bytes.size() != 2)
        return {};
    const int v = static_cast<unsigned char>(bytes[0]) * 256 + static_cast<unsigned char>(bytes[1]);
    for (const LetterRange& r : kRanges)
        if (v >= r.from && v <= r.to)
            return QString(QLatin1Char(r.letter));
    return {};
}
}  // namespace

QString GbkFirstLetter(QChar c) {
    if (c.unicode() < 0x80)
        return QString(c);
    return letterOfBytes(text::toCp936(QString(c)));
}

QString TextToFirstLetters(const QString& text) {
    // Walks code-page-936 bytes, as the code ranges are byte pairs.
    const QByteArray bytes = text::toCp936(text);
    QString out;
    for (qsizetype i = 0; i < bytes.size() && out.size() < 255; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 33 && b <= 126) {
            out += QLatin1Char(static_cast<char>(b));
        } else if (b > 127 && i + 1 < bytes.size()) {
            out += letterOfBytes(bytes.mid(i, 2));
            ++i;
        }
    }
    return out.left(255);
}

int CompareNumericText(const QStringList& list, int a, int b) {
    qint32 va = 0, vb = 0;
    if (!rtl::TryStrToInt(list.value(a), va) || !rtl::TryStrToInt(list.value(b), vb))
        return 0;
    if (vb < va)
        return 1;
    return va < vb ? -1 : 0;
}

int CompareTextReverse(const QStringList& list, int a, int b) {
    return -rtl::CompareText(list.value(a), list.value(b));
}

void ProbeServerAddresses(TClientSystem& system, inet::IInet& client, bool useProxy) {
    ProbeServerAddresses(system, client, useProxy, BuiltInServerEndpoints());
}

void ProbeServerAddresses(TClientSystem& system, inet::IInet& client, bool useProxy,
                          const QList<TServerEndpoint>& endpoints) {
    WriteDebugLog(QStringLiteral("开始校验网络"));
    for (const TServerEndpoint& e : endpoints) {
        client.SetServer(e.host, e.port, useProxy, system.FProxy);
        WriteDebugLog(QStringLiteral("校验服务地址-") + e.host);
        if (client.TestServer(e.host, e.port)) {
            system.FServerHost = e.host;
            system.FServerPort = e.port;
            break;
        }
    }
    WriteDebugLog(QStringLiteral("完成校验网络"));
}

QString PartFileName(const QString& AFolder) {
    const QString name = AFolder + QStringLiteral("/.~qv%1-%2.part")
                                       .arg(QCoreApplication::applicationPid())
                                       .arg(QRandomGenerator::global()->generate() & 0xFFFFFF, 6, 16,
                                            QLatin1Char('0'));
    cfb::NoteTemporary(name);
    return name;
}

}  // namespace qv::app
