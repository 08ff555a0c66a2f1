// A first start copies the samples made at build time into the program's folders without
// replacing a user's file, lists the sample project and opens it.

#include "app/system/client_system.h"
#include "app/frame/first_start.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

const QString Samples = QStringLiteral(QV_BINARY_DIR "/bin/samples");

TEST(FirstStartTest, CopiesTheSamplesAndOpensTheProject) {
    QTemporaryDir home;
    TClientSystem system(home.path(), home.path());
    ASSERT_TRUE(IsFirstStart(system));
    const QString project = InstallSamples(system, Samples);
    ASSERT_FALSE(project.isEmpty());
    const QDir db(system.GetDataBaseDir());
    for (const char* f : {"dbi", "示例清单库.qds", "示例定额库.deks", "示例工料机库.cls"})
        EXPECT_TRUE(QFile::exists(db.filePath(QString::fromUtf8(f)))) << f;
    // The template lies in the template folder under its tab folder, which system.xml names.
    EXPECT_TRUE(QFile::exists(QDir(system.GetTemplatesDir())
                                  .filePath(QStringLiteral("清单计价/房屋建筑与装饰工程/示例清单计价模板.yss"))));
    ASSERT_EQ(system.FTemplateDirs.size(), 1);
    EXPECT_EQ(system.FTemplateDirs[0].dir, QStringLiteral("清单计价"));
    EXPECT_EQ(system.FTemplateDirs[0].type, 2);
    EXPECT_EQ(system.FTemplateDirs[0].dirName, QStringLiteral("清单计价"));
    TClientSystem reread(home.path(), home.path());
    reread.LoadSystemXml();
    ASSERT_EQ(reread.FTemplateDirs.size(), 1);
    EXPECT_EQ(reread.FTemplateDirs[0].dirName, QStringLiteral("清单计价"));
    // The report files are where "增加报表" opens, as many as the sample folder holds.
    const QStringList reports = QDir(Samples + QStringLiteral("/方案文件")).entryList(QDir::Files);
    EXPECT_EQ(QDir(system.GetFormulaDir()).entryList(QDir::Files), reports);
    EXPECT_EQ(system.FRecentFiles, QStringList{project});
    EXPECT_FALSE(IsFirstStart(system));  // the recent list wrote the settings file
    EXPECT_EQ(StartupDocument(system, QString()), project);
    EXPECT_EQ(StartupDocument(system, QStringLiteral("/no/such.yss")), QString());
    // Once the user has other recent files, the sample no longer opens by itself.
    system.FRecentFiles.prepend(home.filePath(QStringLiteral("other.yss")));
    EXPECT_EQ(StartupDocument(system, QString()), QString());
}

TEST(FirstStartTest, KeepsAUsersIndexAndProject) {
    QTemporaryDir home;
    TClientSystem system(home.path(), home.path());
    system.FDataBaseSetting = QStringLiteral("数据库");
    system.FProjectSetting = QStringLiteral("工程文件");
    system.CreateFolders();
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString dbi = QDir(system.GetDataBaseDir()).filePath(QStringLiteral("dbi"));
    const QString mine = QDir(system.GetProjectDir()).filePath(QStringLiteral("示例工程.yss"));
    write(dbi, "mine");
    write(mine, "my project");
    // A user's own template tab stays the only one.
    system.FTemplateDirs << TTemplateDir{QStringLiteral("我的模板"), 2, QStringLiteral("我的模板")};
    InstallSamples(system, Samples);
    ASSERT_EQ(system.FTemplateDirs.size(), 1);
    EXPECT_EQ(system.FTemplateDirs[0].dir, QStringLiteral("我的模板"));
    QFile a(dbi), b(mine);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), QByteArray("mine"));
    EXPECT_EQ(b.readAll(), QByteArray("my project"));
    EXPECT_FALSE(QFile::exists(QDir(system.GetDataBaseDir()).filePath(QStringLiteral("示例定额库.deks"))));
    // No samples beside the program: nothing happens.
    QTemporaryDir other;
    TClientSystem bare(other.path(), other.path());
    EXPECT_TRUE(InstallSamples(bare, other.filePath(QStringLiteral("samples"))).isEmpty());
}

}  // namespace
}  // namespace qv::app
