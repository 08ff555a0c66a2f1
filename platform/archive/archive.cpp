/*
 * Unpacks an archive into a folder through libarchive, in two passes over the same file. The first
 * pass reads only the headers and refuses the whole archive on an entry with a rejected path, a
 * link or a device. The second opens the file again, repeats those checks and writes each entry as
 * it is read. Failures come back as false, with a message when the caller passed an error string.
 */
#include "platform/archive/archive.h"

#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <archive.h>
#include <archive_entry.h>

#include <memory>

namespace qv::archive {
namespace {

struct ReaderDeleter {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

// Filters and formats have to be registered before the open, which uses them to recognise the
// file. The message is built while the handle still lives, since libarchive owns the error text.
Reader openReader(const QString& path, QString* error) {
    Reader a(archive_read_new());
    archive_read_support_filter_all(a.get());
    archive_read_support_format_all(a.get());
    const QByteArray native = QFile::encodeName(path);
    if (archive_read_open_filename(a.get(), native.constData(), 64 * 1024) != ARCHIVE_OK) {
        if (error)
            *error = QStringLiteral("无法打开压缩文件 %1：%2")
                         .arg(path, QString::fromUtf8(archive_error_string(a.get())));
        return nullptr;
    }
    return a;
}

// Names in older RAR and ZIP headers are in the code page of the machine that packed them.
QString entryName(struct archive_entry* entry) {
    // The UTF-8 name is null when libarchive cannot convert the stored one; the raw bytes are then
    // read as code page 936. With neither, the empty result is refused by IsSafeEntryPath.
    if (const char* utf8 = archive_entry_pathname_utf8(entry))
        return QString::fromUtf8(utf8);
    if (const char* raw = archive_entry_pathname(entry))
        return text::fromCp936(QByteArray(raw));
    return {};
}

QString normalisedName(QString name) {
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return name;
}

bool isLinkOrDevice(struct archive_entry* entry) {
    const auto type = archive_entry_filetype(entry);
    // A hard link can carry the type of a regular file, so the type alone would let it through.
    return archive_entry_hardlink(entry) != nullptr || archive_entry_symlink(entry) != nullptr ||
           (type != AE_IFREG && type != AE_IFDIR);
}

}  // namespace

bool IsSafeEntryPath(const QString& entryPath) {
    const QString path = normalisedName(entryPath);
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    // A drive ("C:") or a share root from an archive packed on Windows.
    if (path.size() >= 2 && path.at(1) == QLatin1Char(':'))
        return false;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    // Only a whole part counts: "a..b/c" passes, while "a/../b" is refused even though it would
    // stay inside the target.
    for (const QString& part : parts)
        if (part == QLatin1String(".."))
            return false;
    return true;
}

bool ExtractArchive(const QString& archivePath, const QString& targetFolder, QString* error,
                    QStringList* extracted) {
    // Returns false so that callers can write "return fail(...)". Where openReader failed, it has
    // already set the message, hence the plain "return false" there.
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo::exists(archivePath))
        return fail(QStringLiteral("压缩文件不存在：%1").arg(archivePath));

    // First pass: every entry is checked before anything is written, so a refused archive
    // leaves the target folder as it was.
    {
        Reader a = openReader(archivePath, error);
        if (!a)
            return false;
        struct archive_entry* entry = nullptr;
        int rc;
        // A warning still yields a usable entry. Asking for the next header skips the current
        // entry's data, so damage inside the data shows only in the second pass.
        while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK ||
               rc == ARCHIVE_WARN) {
            const QString name = entryName(entry);
            if (!IsSafeEntryPath(name))
                return fail(QStringLiteral("压缩文件中的路径不安全，已拒绝解压：%1").arg(name));
            if (isLinkOrDevice(entry))
                return fail(QStringLiteral("压缩文件中含有链接，已拒绝解压：%1").arg(name));
        }
        if (rc != ARCHIVE_EOF)
            return fail(QStringLiteral("压缩文件已损坏：%1")
                            .arg(QString::fromUtf8(archive_error_string(a.get()))));
    }

    if (!QDir().mkpath(targetFolder))
        return fail(QStringLiteral("无法创建目录：%1").arg(targetFolder));
    const QDir target(QFileInfo(targetFolder).absoluteFilePath());
    // A reader only moves forward, so the second pass needs a new one.
    Reader a = openReader(archivePath, error);
    if (!a)
        return false;
    struct archive_entry* entry = nullptr;
    int rc;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    while ((rc = archive_read_next_header(a.get(), &entry)) == ARCHIVE_OK || rc == ARCHIVE_WARN) {
        const QString name = entryName(entry);
        // The archive may have changed between the passes; check again.
        if (!IsSafeEntryPath(name) || isLinkOrDevice(entry))
            return fail(QStringLiteral("压缩文件中的路径不安全，已拒绝解压：%1").arg(name));
        // With target "/out", the name "a\b//./c.txt" becomes "/out/a/b/c.txt".
        const QString full = target.absoluteFilePath(QDir::cleanPath(normalisedName(name)));
        if (archive_entry_filetype(entry) == AE_IFDIR) {
            if (!QDir().mkpath(full))
                return fail(QStringLiteral("无法创建目录：%1").arg(full));
            continue;
        }
        // An archive may list a file without its folder. A failure here surfaces when the file is
        // opened.
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile out(full);
        // An existing file is overwritten, so of two entries with one name the later stays.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(QStringLiteral("无法写入文件：%1").arg(full));
        for (;;) {
            // Negative is an error, zero the end of the entry: 150000 bytes arrive as 65536, 65536
            // and 18928.
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n < 0) {
                // Only the partly written file is removed; those finished earlier remain, and stay
                // listed in extracted.
                out.close();
                out.remove();
                return fail(QStringLiteral("压缩文件已损坏：%1")
                                .arg(QString::fromUtf8(archive_error_string(a.get()))));
            }
            if (n == 0)
                break;
            if (out.write(buffer.constData(), n) != n) {
                out.close();
                out.remove();
                return fail(QStringLiteral("无法写入文件：%1").arg(full));
            }
        }
        out.close();
        if (extracted)
            extracted->append(full);
    }
    if (rc != ARCHIVE_EOF)
        return fail(QStringLiteral("压缩文件已损坏：%1")
                        .arg(QString::fromUtf8(archive_error_string(a.get()))));
    return true;
}

}  // namespace qv::archive
