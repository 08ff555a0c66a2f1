// What a document does to the files it works on: one document per file, saves through links,
// names as long as the file system allows, and failures that name the file and the cause.

#include "tests/documents/document_test_util.h"

#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;

struct FileSafetyTest : testing::TDocumentTest {
    QString SavedProject(const QString& AName, const QString& ARootName = QStringLiteral("原名")) {
        TProjectFile project;
        test_support::BuildSmallProject(project);
        project.StructRoot()->View->Name = ARootName;
        const QString file = Path(AName);
        EXPECT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
        return file;
    }
    static QString RootNameIn(const QString& AFile) {
        TProjectFile project;
        if (!project.LoadfromfileEx(AFile, 1, false))  // untitled: takes no lock
            return QStringLiteral("<") + project.LastError + QLatin1Char('>');
        return project.StructRoot()->View->GetName();
    }
    // Files beside the documents besides the ones named.
    QStringList Entries() const {
        return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

TEST_F(FileSafetyTest, ASecondDocumentCannotOpenAFileAnotherHoldsAcrossItsSaves) {
    const QString file = SavedProject(QStringLiteral("共享.yss"));
    ASSERT_TRUE(QFile::link(file, Path(QStringLiteral("链接.yss"))));
    {
        TProjectFile first;
        first.HoldFile = true;
        ASSERT_TRUE(first.Loadfromfile(file));
        const QString workOfFirst = first.WorkFileName;
        for (int save = 0; save < 2; ++save) {
            for (const QString& name : {file, Path(QStringLiteral("链接.yss"))}) {
                TProjectFile second;
                second.HoldFile = true;
                EXPECT_FALSE(second.Loadfromfile(name)) << save;
                EXPECT_TRUE(second.OpenRefusedInUse);
                EXPECT_EQ(second.LastError, TBaseFile::InUseMessage(name));
                // Refused before anything was copied.
                EXPECT_TRUE(second.WorkFileName.isEmpty());
            }
            // Each save in place puts a new file there; the lock goes with it.
            first.StructRoot()->View->Name = QStringLiteral("第%1次").arg(save + 1);
            ASSERT_TRUE(first.Savetofile(file)) << first.LastError.toStdString();
        }
        EXPECT_EQ(first.HeldFile(), file);
        EXPECT_EQ(first.WorkFileName, workOfFirst);
        // A file opened as a new, untitled document is not held.
        TProjectFile copy;
        copy.HoldFile = true;
        EXPECT_TRUE(copy.LoadfromfileEx(file, 1, false));
        EXPECT_TRUE(copy.HeldFile().isEmpty());
        // A document that only reads the file for a moment is not refused and holds nothing.
        TProjectFile reader;
        EXPECT_TRUE(reader.Loadfromfile(file));
        EXPECT_TRUE(reader.HeldFile().isEmpty());
    }
    TProjectFile later;
    later.HoldFile = true;
    EXPECT_TRUE(later.Loadfromfile(file)) << later.LastError.toStdString();
    EXPECT_EQ(later.StructRoot()->View->GetName(), QStringLiteral("第2次"));
}

TEST_F(FileSafetyTest, ASaveElsewhereHoldsThatFileUntilAdoptedOrDropped) {
    const QString file = SavedProject(QStringLiteral("原.yss"));
    TProjectFile doc;
    doc.HoldFile = true;
    ASSERT_TRUE(doc.Loadfromfile(file));
    // A copy (another version, an export): let go once written.
    const QString copy = Path(QStringLiteral("副本.yss"));
    ASSERT_TRUE(doc.SavetofileEx(copy, 139, true, 0));
    doc.DropSavedFile();
    {
        TProjectFile other;
        other.HoldFile = true;
        EXPECT_TRUE(other.Loadfromfile(copy));
    }
    // A save-as: the new file becomes the document's, the old one is free.
    const QString renamed = Path(QStringLiteral("另存.yss"));
    ASSERT_TRUE(doc.SavetofileEx(renamed, 139, true, 0));
    doc.AdoptSavedFile();
    EXPECT_EQ(doc.HeldFile(), renamed);
    TProjectFile old, moved;
    old.HoldFile = moved.HoldFile = true;
    EXPECT_TRUE(old.Loadfromfile(file));
    EXPECT_FALSE(moved.Loadfromfile(renamed));
    EXPECT_TRUE(moved.OpenRefusedInUse);
}

TEST_F(FileSafetyTest, ASaveThroughASymbolicLinkWritesTheFileItNames) {
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("真实")));
    const QString target = SavedProject(QStringLiteral("真实/工程.yss"));
    const QString link = Path(QStringLiteral("链接.yss"));
    ASSERT_TRUE(QFile::link(QStringLiteral("真实/工程.yss"), link));  // a relative link
    TProjectFile project;
    project.HoldFile = true;
    ASSERT_TRUE(project.Loadfromfile(link));
    project.StructRoot()->View->Name = QStringLiteral("经链接保存");
    ASSERT_TRUE(project.Savetofile(link)) << project.LastError.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(RootNameIn(target), QStringLiteral("经链接保存"));
    // Nothing was left beside the link or the target.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("链接.yss")});
    EXPECT_EQ(QDir(Path(QStringLiteral("真实"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("工程.yss")});
}

TEST_F(FileSafetyTest, EveryNameTheFileSystemAllowsOpensAndSavesInPlace) {
    // Names of 225 to 255 bytes: the work copy's and the temporary file's names used to be
    // longer than the file system allows.
    for (const int bytes : {225, 240, 254, 255}) {
        // "工" is three bytes in the file system's encoding; the rest is ASCII.
        QString name = QString(bytes / 3 - 2, QChar(0x5DE5));
        name += QString(bytes - int(QFile::encodeName(name).size()) - 4, QLatin1Char('a'));
        name += QStringLiteral(".yss");
        ASSERT_EQ(QFile::encodeName(name).size(), bytes);
        const QString file = SavedProject(name);
        ASSERT_TRUE(QFileInfo(file).isFile()) << bytes;
        TProjectFile project;
        project.HoldFile = true;
        ASSERT_TRUE(project.Loadfromfile(file)) << bytes << project.LastError.toStdString();
        project.StructRoot()->View->Name = QStringLiteral("长名");
        ASSERT_TRUE(project.Savetofile(file)) << bytes << project.LastError.toStdString();
        EXPECT_EQ(project.HeldFile(), file);
        ASSERT_TRUE(QFile::remove(file));
    }
}

TEST_F(FileSafetyTest, AFailedWriteNamesTheUsersFileAndTheCause) {
    const QString file = SavedProject(QStringLiteral("满盘.yss"));
    const QByteArray before = [&] {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Writes beyond 8 KiB fail in this process as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {8192, 8192};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TProjectFile project;
        test_support::BuildSmallProject(project);
        const QByteArray error =
            project.Savetofile(file) ? QByteArray("saved") : project.LastError.toUtf8();
        (void)!::write(pipe[1], error.constData(), size_t(error.size()));
        ::_exit(0);
    }
    ::close(pipe[1]);
    QByteArray message;
    char buffer[1024];
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        message.append(buffer, n);
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    const QString text = QString::fromUtf8(message);
    EXPECT_TRUE(text.contains(file)) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromLocal8Bit(::strerror(EFBIG)))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral(".new"))) << text.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("满盘.yss")});
}

}  // namespace
}  // namespace qv::documents
