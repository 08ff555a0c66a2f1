// The shared data module: the document filter, the file-property preview over real document
// headers, the folder shortcuts, and the library groups built from the library index.

#include "app/budget_file_dialogs.h"
#include "app/client_system.h"
#include "app/share_data.h"
#include "documents/version.h"
#include "platform/dataset/client_data_set.h"

#include "tests/app/app_fixture.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

class ShareDataTest : public test::AppTest {
protected:
    QString header(const QString& name, const std::function<void(documents::TVersion&)>& fill) {
        const QString file = path(name);
        documents::TVersion v(model::ftPro);
        fill(v);
        EXPECT_TRUE(v.SavetoStroageFile(file));
        return file;
    }
};

TEST_F(ShareDataTest, FilterListsTheFourDocumentKindsBackupsAndAllFiles) {
    EXPECT_EQ(TShareData::GetFileFilter(),
              QStringLiteral("TesmorPelvan云计价软件|*.yss;*.qds;*.deks;*.cls"
                             "|工程项目(*.yss)|*.yss|清单库(*.qds)|*.qds|定额库(*.deks)|*.deks"
                             "|材料库(*.cls)|*.cls|备份文件(*._bak)|*.*_bak|所有文件(*.*)|*.*"));
    EXPECT_EQ(FileKindFilter(3), QStringLiteral("定额库(*.deks)|*.deks"));
    EXPECT_EQ(FileKindName(5), QStringLiteral("其他文件"));
    EXPECT_EQ(FileKindExt(0), QString());
    EXPECT_EQ(FileKindName(9), QString());
}

TEST_F(ShareDataTest, PreviewTellsVersionsAndThatAPasswordIsNeededButNeverThePassword) {
    const QString locked = header(QStringLiteral("密码.yss"), [](documents::TVersion& v) {
        v.OpenPassword = QStringLiteral("Secret-123");
        v.CreatedByVersion = QStringLiteral("1.2.3-4");
        v.SavedByVersion = QStringLiteral("1.2.3-5");
        v.TemplateMark = QStringLiteral("SC2015");
        v.InstallDirName = QStringLiteral("计价软件");
        v.IsCloudProject = true;
    });
    const QStringList lines = TShareData::FilePropertyLines(locked);
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"文件存储版本:139", "软件存储版本:139", "接口版本:56",
                                            "文件打开需要密码。"}));
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("最后修改时间:20")));
    EXPECT_EQ(lines.mid(5), (QStringList{"创建该文件版本:1.2.3-4", "最后修改该文件版本1.2.3-5",
                                         "模板特符:SC2015", "安装目录名:计价软件", "Tesmor云工程文件"}));
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Secret")));

    const QString plain = header(QStringLiteral("普通.yss"), [](documents::TVersion&) {});
    const QStringList p = TShareData::FilePropertyLines(plain);
    EXPECT_FALSE(p.contains(QStringLiteral("文件打开需要密码。")));
    EXPECT_FALSE(p.contains(QStringLiteral("Tesmor云工程文件")));
    EXPECT_FALSE(p.join(QString()).contains(QStringLiteral("模板特符")));

    const QStringList damaged{"错误:", " 无法识别的文件格式。", " 如工程文件，说明工程文件格式已损坏，无法打开。"};
    const QString junk = path(QStringLiteral("坏.yss"));
    test::writeAll(junk, "no compound file here");
    EXPECT_EQ(TShareData::FilePropertyLines(junk), damaged);
    EXPECT_EQ(TShareData::FilePropertyLines(path(QStringLiteral("无.yss"))), damaged);
}

TEST_F(ShareDataTest, DialogsCarryTheFolderShortcutsInOrder) {
    TClientSystem system(programDir(), programDir());
    TShareData data(system);
    const QStringList captions{"工程文件", "数据库", "安装目录", "模板文件", "下载文件",
                               "换肤文件", "备份文件", "临时文件", "方案文件"};
    for (TBudgetOpenDialog* d : {static_cast<TBudgetOpenDialog*>(data.dlgOpen.get()),
                                 static_cast<TBudgetOpenDialog*>(data.dlgSave.get())}) {
        EXPECT_EQ(d->FShortcutCaptions, captions);
        EXPECT_EQ(d->FShortcutPaths.at(2), system.GetProgramDir());
        EXPECT_EQ(d->FShortcutPaths.at(6), system.GetBackupDir());
        EXPECT_FALSE(d->FKeepName);  // no skin is active
        EXPECT_TRUE(d->FPreview);
        ASSERT_TRUE(d->onPreview);
    }
    EXPECT_EQ(data.FLibGroupNames, QStringList{"全部"});
    EXPECT_EQ(data.FLibGroupCodes, QStringList{"全部"});

    QList<dataset::TFieldDef> defs;
    TShareData::AddFieldDef(defs, QStringLiteral("名称"), dataset::ftString, 40);
    TShareData::AddFieldDef(defs, QStringLiteral("合价"), dataset::ftFloat, 40);
    ASSERT_EQ(defs.size(), 2);
    EXPECT_EQ(defs.at(0).Size, 40);
    EXPECT_EQ(defs.at(1).Size, 0);
    EXPECT_EQ(defs.at(1).DisplayLabel, QStringLiteral("合价"));
}

// A library database whose index lists groups and libraries.
class FakeLibraries : public ILibraryIndexHost {
public:
    explicit FakeLibraries(QString dir) : FDir(std::move(dir)) {}
    QString GetDataBaseDir() const override { return FDir; }
    bool LoadIndexFromStream(const QByteArray& bytes) override {
        Read = bytes;
        return bytes != "bad";
    }
    QByteArray SaveIndexToStream() const override { return "index bytes"; }
    int IndexCount() const override { return static_cast<int>(Items.size()); }
    TLibraryIndexItem IndexItem(int i) const override { return Items.at(i); }
    void LoadDataIndex(int i) override { Loaded << i; }
    int DataIndexFileType(int i) const override { return Types.value(i); }
    void SetDataIndexFileType(int i, int t) override { Types[i] = t; }
    QStringList& NameList() override { return Names; }

    QString FDir;
    QByteArray Read;
    QList<TLibraryIndexItem> Items;
    QList<int> Loaded;
    QHash<int, int> Types;
    QStringList Names;
};

TEST_F(ShareDataTest, LibraryGroupsComeFromLibrariesWithProductCodes) {
    TClientSystem system(programDir(), programDir());
    TShareData data(system);
    const QString dbDir = path(QStringLiteral("数据库"));
    QDir().mkpath(dbDir);
    auto library = [&](const QString& name, int product) {
        documents::TVersion v(model::ftRation);
        v.ProductNo = product;
        v.ModuleNo = 0;
        EXPECT_TRUE(v.SavetoStroageFile(dbDir + QLatin1Char('/') + name));
    };
    library(QStringLiteral("a.deks"), 7);
    library(QStringLiteral("b.deks"), 0);  // no product codes
    library(QStringLiteral("c.deks"), 3);
    test::writeAll(dbDir + QStringLiteral("/broken.deks"), "x");

    FakeLibraries db(dbDir);
    db.Items = {
        {1, QString(), QStringLiteral("四川"), QStringLiteral("SC")},
        {4, QStringLiteral("a.deks"), QStringLiteral("定额A"), QString()},
        {1, QString(), QStringLiteral("北京"), QStringLiteral("BJ")},
        {4, QStringLiteral("b.deks"), QStringLiteral("定额B"), QString()},
        {4, QStringLiteral("missing.deks"), QStringLiteral("定额M"), QString()},
        {1, QString(), QStringLiteral("四川"), QStringLiteral("SC2")},  // same name again
        {4, dbDir + QStringLiteral("/c.deks"), QStringLiteral("定额A"), QString()},
        {4, QStringLiteral("broken.deks"), QStringLiteral("定额X"), QString()},
    };
    db.Types[3] = 5;
    db.Names = {QStringLiteral("旧")};
    data.SetBudgetDataBase(&db);

    // No index file: only "全部", and the old names are gone.
    data.LoadLibraryIndex(false);
    EXPECT_EQ(data.FLibGroupNames, QStringList{"全部"});
    EXPECT_TRUE(db.Names.isEmpty());
    EXPECT_TRUE(db.Loaded.isEmpty());

    test::writeAll(dbDir + QStringLiteral("/dbi"), "index");
    data.LoadLibraryIndex(true);
    EXPECT_EQ(db.Read, QByteArray("index"));
    EXPECT_EQ(data.FLibGroupNames, (QStringList{"全部", "四川"}));
    EXPECT_EQ(data.FLibGroupCodes, (QStringList{"全部", "SC"}));
    EXPECT_EQ(db.Names, (QStringList{"定额A", "定额B"}));
    EXPECT_EQ(db.Loaded, (QList<int>{1, 3, 6}));
    EXPECT_EQ(db.Types.value(2), 5);  // the Beijing group takes its library's file type

    ASSERT_TRUE(data.SaveLibraryIndex());
    EXPECT_EQ(test::readAll(dbDir + QStringLiteral("/dbi")), QByteArray("index bytes"));
    FakeLibraries nowhere(path(QStringLiteral("文件/下")));
    test::writeAll(path(QStringLiteral("文件")), "a file, not a folder");
    data.SetBudgetDataBase(&nowhere);
    EXPECT_FALSE(data.SaveLibraryIndex());
}

}  // namespace
}  // namespace qv::app
