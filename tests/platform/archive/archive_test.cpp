/*
 * Builds small zip and tar archives with libarchive in a temporary folder, unpacks them with
 * ExtractArchive and looks at what reached the disk. writeArchive turns a list of Entry values
 * into a file and stores the paths as given, so a test can plant names such as "../x". The path
 * rules are checked alone through IsSafeEntryPath and again through complete archives, where one
 * bad entry must stop the whole extraction.
 */
#include "platform/archive/archive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <utility>
#include <vector>

using namespace qv::archive;

namespace {

struct Entry {
    QByteArray path;  // as stored in the archive
    // Holds the file's bytes or, when symlink is set, the target the link points to.
    QByteArray data;
    bool symlink = false;
};

// Writes an archive in a format libarchive writes; the reader takes it through the same
// code path as a RAR file.
void writeArchive(const QString& file, bool zip, const std::vector<Entry>& entries) {
    struct archive* a = archive_write_new();
    if (zip)
        archive_write_set_format_zip(a);
    else
        archive_write_set_format_pax_restricted(a);
    // ASSERT_EQ leaves only this function, which is why it returns void; the calling test goes on
    // and then fails at its own checks.
    ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(file).constData()), ARCHIVE_OK);
    for (const Entry& e : entries) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, e.path.constData());
        if (e.symlink) {
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink(entry, e.data.constData());
            // A link has no body: its target travels in the header, so the size is 0 and no data
            // is written below.
            archive_entry_set_size(entry, 0);
        } else {
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
        }
        archive_entry_set_perm(entry, 0644);
        // The header carries path, type and size, so these must be set before this call, and the
        // data must follow it.
        archive_write_header(a, entry);
        if (!e.symlink)
            archive_write_data(a, e.data.constData(), e.data.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
}

TEST(ArchivePath, SafeAndUnsafeEntryPaths) {
    // Backslashes count as separators just like slashes, so "a\..\..\x" is refused like
    // "a/../../x". Two dots inside a name, as in "a..b", are harmless. "a/.." is refused although
    // it only leads back to the target itself.
    const std::pair<const char*, bool> cases[] = {
        {"a.txt", true},           {"home/start.jpg", true}, {"home\\sub\\x.htm", true},
        {"./a/b", true},           {"a..b/c", true},         {"/etc/passwd", false},
        {"../x", false},           {"a/../../x", false},     {"a\\..\\..\\x", false},
        {"C:\\Windows\\x", false}, {"", false},              {"a/..", false},
    };
    for (const auto& [path, safe] : cases)
        EXPECT_EQ(IsSafeEntryPath(QString::fromUtf8(path)), safe) << path;
}

TEST(ArchiveExtract, UnpacksFilesAndFoldersBelowTheTarget) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("home.zip"));
    // The folder "news" has no entry of its own, so extraction must create it for the file below
    // it. The empty file still counts, which makes three names in out.
    writeArchive(file, true,
                 {{"start.jpg", "JPEGDATA"}, {"news/列表.htm", "<html/>"}, {"empty.txt", ""}});
    QStringList out;
    QString error;
    ASSERT_TRUE(ExtractArchive(file, dir.filePath(QStringLiteral("home")), &error, &out))
        << error.toStdString();
    EXPECT_EQ(out.size(), 3);
    QFile f(dir.filePath(QStringLiteral("home/news/列表.htm")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<html/>"));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("home/empty.txt"))));
}

TEST(ArchiveExtract, RefusesWholeArchiveWithAnEscapingEntry) {
    // The second entry is the bad one. With the target t/inner, both "../escaped.txt" and
    // "sub/../../escaped.txt" would land in t/escaped.txt, which is where the check below looks.
    // In the last list "../" is the link's target, not a path.
    const std::vector<Entry> bad[] = {
        {{"ok.txt", "1"}, {"../escaped.txt", "2"}},
        {{"ok.txt", "1"}, {"sub/../../escaped.txt", "2"}},
        {{"ok.txt", "1"}, {"/tmp/qv_absolute_escape.txt", "2"}},
        {{"ok.txt", "1"}, {"link", "../", true}},
    };
    for (bool zip : {true, false}) {
        for (const auto& entries : bad) {
            QTemporaryDir dir;
            const QString file = dir.filePath(zip ? QStringLiteral("a.zip") : QStringLiteral("a.tar"));
            writeArchive(file, zip, entries);
            QString error;
            EXPECT_FALSE(ExtractArchive(file, dir.filePath(QStringLiteral("t/inner")), &error))
                << entries[1].path.constData();
            EXPECT_FALSE(error.isEmpty());
            // Nothing was written, not even the harmless first entry.
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t/inner/ok.txt"))));
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("t/escaped.txt"))));
        }
    }
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/qv_absolute_escape.txt")));
}

TEST(ArchiveExtract, MissingOrDamagedArchiveFails) {
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(ExtractArchive(dir.filePath(QStringLiteral("none.rar")), dir.path(), &error));
    const QString file = dir.filePath(QStringLiteral("big.zip"));
    writeArchive(file, true, {{"a.bin", QByteArray(200000, 'x')}});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    const QByteArray all = f.readAll();
    // Cutting to a third drops the end of the file, where a zip keeps its central directory. The
    // close that follows comes before extraction, so the reader opens the shortened file.
    f.resize(all.size() / 3);
    f.close();
    EXPECT_FALSE(ExtractArchive(file, dir.filePath(QStringLiteral("out")), &error));
    // A fake RAR file (a text file renamed) is no archive.
    const QString fake = dir.filePath(QStringLiteral("home.rar"));
    QFile ff(fake);
    ASSERT_TRUE(ff.open(QIODevice::WriteOnly));
    ff.write("this is not an archive at all");
    ff.close();
    EXPECT_FALSE(ExtractArchive(fake, dir.filePath(QStringLiteral("out2")), &error));
}

}  // namespace
