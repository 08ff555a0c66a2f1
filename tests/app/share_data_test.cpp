// The shared data module: the document filter, the file-property preview over real document
// headers, the folder shortcuts, and the library groups built from the library index.

#include "app/windows/budget_file_dialogs.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "app/windows/share_data.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/dataset/client_data_set.h"

#include "tests/app/app_fixture.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <QListWidget>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

// Fixture for tests that need document files on disk but no library database.
class ShareDataTest : public test::AppTest {
protected:
    // Writes a document holding just a version record, which fill adjusts from its defaults, and
    // returns its path. A failed save is recorded with EXPECT because ASSERT cannot be used in a
    // function that returns a value, so the path comes back even then.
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
    // The kinds count from zero over the caption and pattern pairs: 0 is the combined entry, 1 is
    // *.yss, 2 is *.qds and 3 is *.deks.
    EXPECT_EQ(FileKindFilter(3), QStringLiteral("定额库(*.deks)|*.deks"));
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
    // Guards the at(4) below, which must not run past the end of a short list.
    ASSERT_GE(lines.size(), 10);
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"文件存储版本:139", "软件存储版本:139", "接口版本:56",
                                            "文件打开需要密码。"}));
    // The modification time changes from run to run, so only the label and the century digits are
    // compared.
    EXPECT_TRUE(lines.at(4).startsWith(QStringLiteral("最后修改时间:20")));
    // mid(5) runs to the end of the list, so this also fixes the total at ten lines: four, the
    // time, and these five.
    EXPECT_EQ(lines.mid(5), (QStringList{"创建该文件版本:1.2.3-4", "最后修改该文件版本1.2.3-5",
                                         "模板特符:SC2015", "安装目录名:计价软件", "Tesmor云工程文件"}));
    // Joining the lines catches the password text wherever it might turn up, even inside another
    // line.
    EXPECT_FALSE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Secret")));

    // With nothing filled in, the lines for password, template mark and cloud project must be left
    // out rather than shown empty.
    const QString plain = header(QStringLiteral("普通.yss"), [](documents::TVersion&) {});
    const QStringList p = TShareData::FilePropertyLines(plain);
    EXPECT_FALSE(p.contains(QStringLiteral("文件打开需要密码。")));
    EXPECT_FALSE(p.contains(QStringLiteral("Tesmor云工程文件")));
    // The template line carries a value after its label, so the search is for a part of the joined
    // text and not for a whole list entry.
    EXPECT_FALSE(p.join(QString()).contains(QStringLiteral("模板特符")));

    const QStringList damaged{"错误:", " 无法识别的文件格式。", " 如工程文件，说明工程文件格式已损坏，无法打开。"};
    const QString junk = path(QStringLiteral("坏.yss"));
    test::writeAll(junk, "no compound file here");
    // Unreadable content and an absent file give the same three lines, so a caller cannot tell the
    // two apart from the preview.
    EXPECT_EQ(TShareData::FilePropertyLines(junk), damaged);
    EXPECT_EQ(TShareData::FilePropertyLines(path(QStringLiteral("无.yss"))), damaged);
}

TEST_F(ShareDataTest, DialogsCarryTheFolderShortcutsInOrder) {
    TClientSystem system(programDir(), programDir());
    TShareData data(system);
    const QStringList captions{"工程文件", "数据库", "安装目录", "模板文件", "下载文件",
                               "换肤文件", "备份文件", "临时文件", "方案文件"};
    // The casts give both dialogs their common base type, which the braced list needs in order to
    // have one element type.
    for (TBudgetOpenDialog* d : {static_cast<TBudgetOpenDialog*>(data.dlgOpen.get()),
                                 static_cast<TBudgetOpenDialog*>(data.dlgSave.get())}) {
        EXPECT_EQ(d->FShortcutCaptions, captions);
        // Paths run parallel to captions: entry 2 is "安装目录" and entry 6 is "备份文件". Reordering one
        // list means reordering the other.
        EXPECT_EQ(d->FShortcutPaths.at(2), system.GetProgramDir());
        EXPECT_EQ(d->FShortcutPaths.at(6), system.GetBackupDir());
        EXPECT_FALSE(d->FKeepName);  // no skin is active
        EXPECT_TRUE(d->FPreview);
        ASSERT_TRUE(d->onPreview);
    }
    // Before any index is loaded the group lists already hold their first entry, "全部".
    EXPECT_EQ(data.FLibGroupNames, QStringList{"全部"});
    EXPECT_EQ(data.FLibGroupCodes, QStringList{"全部"});

    QList<dataset::TFieldDef> defs;
    TShareData::AddFieldDef(defs, QStringLiteral("名称"), dataset::ftString, 40);
    TShareData::AddFieldDef(defs, QStringLiteral("合价"), dataset::ftFloat, 40);
    ASSERT_EQ(defs.size(), 2);
    EXPECT_EQ(defs.at(0).Size, 40);
    // A size is kept for string fields only in this pair: the 40 passed for the float field comes
    // out as 0.
    EXPECT_EQ(defs.at(1).Size, 0);
    EXPECT_EQ(defs.at(1).DisplayLabel, QStringLiteral("合价"));
}

// A data module over a library database in the program folder's "数据库".
class LibraryShareDataTest : public ShareDataTest {
protected:
    using TFill = std::function<void(qv::test::TLibraryBuilder&, model::TSheetNode*)>;
    // The base set-up comes first, and system must exist before data is built from it.
    void SetUp() override {
        ShareDataTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        system->FDataBaseSetting = QStringLiteral("数据库");
        data = std::make_unique<TShareData>(*system);
        // The folder has to exist before writeLibrary saves into it.
        QDir().mkpath(dbDir());
    }
    QString dbDir() const { return path(QStringLiteral("数据库")); }
    documents::TBudgetDataBase& db() { return *data->BudgetDataBase; }
    // A ration library file in the database folder with one page, filled by fill.
    void writeLibrary(const QString& name, int productNo, const TFill& fill = {}) {
        // An ASSERT in this helper leaves only the helper, so the calling test carries on after a
        // failed save.
        qv::test::TLibraryBuilder lib(model::ftRation);
        lib.Version().ProductNo = productNo;
        lib.Version().ModuleNo = 0;
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("章"));
        if (fill)
            fill(lib, page);
        ASSERT_TRUE(lib.Save(dbDir() + QLatin1Char('/') + name));
    }

    // Members are destroyed in reverse order, so data goes before the system it was built from;
    // keep this order.
    qv::test::TLibraryClasses classes;
    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TShareData> data;
};

TEST_F(LibraryShareDataTest, LibraryGroupsComeFromLibrariesWithProductCodes) {
    documents::TBudgetDataBase& db = this->db();
    TShareData& data = *this->data;
    ASSERT_EQ(db.GetDataBaseDir(), dbDir());
    writeLibrary(QStringLiteral("a.deks"), 7);
    writeLibrary(QStringLiteral("b.deks"), 0);  // no product codes
    writeLibrary(QStringLiteral("c.deks"), 3);
    test::writeAll(dbDir() + QStringLiteral("/broken.deks"), "x");

    // Style 1 lines are group headings without a file; style 4 lines name a library that belongs
    // to the heading above.
    struct Line {
        int style;
        QString file, name, shortCut;
    } lines[] = {
        {1, {}, QStringLiteral("四川"), QStringLiteral("SC")},
        {4, QStringLiteral("a.deks"), QStringLiteral("定额A"), QStringLiteral("A")},
        {1, {}, QStringLiteral("北京"), QStringLiteral("BJ")},
        {4, QStringLiteral("b.deks"), QStringLiteral("定额B"), QStringLiteral("B")},
        {4, QStringLiteral("missing.deks"), QStringLiteral("定额M"), QStringLiteral("M")},
        {1, {}, QStringLiteral("四川"), QStringLiteral("SC2")},  // the same name again
        {4, dbDir() + QStringLiteral("/c.deks"), QStringLiteral("定额C"), QStringLiteral("A")},
        {4, QStringLiteral("broken.deks"), QStringLiteral("定额X"), QStringLiteral("X")},
    };
    for (const Line& l : lines) {
        auto item = std::make_unique<documents::TDataBaseItem>(&db);
        item->Style = static_cast<documents::TDataBaseitemType>(l.style);
        item->SetLocalFileName(l.file);
        item->Name = l.name;
        item->ShortCut = l.shortCut;
        db.AddItem(std::move(item));
    }
    // A stale entry, planted so that the load below can be seen to clear it.
    db.ShortCutChars = {QStringLiteral("旧")};

    // No index file: only "全部", and nothing of before is kept.
    data.LoadLibraryIndex(false);
    EXPECT_EQ(data.FLibGroupNames, QStringList{"全部"});
    EXPECT_TRUE(db.ShortCutChars.isEmpty());

    // The items added above must survive the load that found no index, since they are what gets
    // written here and counted as 8 after reloading.
    ASSERT_TRUE(data.SaveLibraryIndex());
    db.ClearItems();
    data.LoadLibraryIndex(true);
    ASSERT_EQ(db.GetItemCount(), 8);
    // "四川" qualifies through a.deks with product number 7. "北京" drops out, as b.deks has 0 and the
    // other file is missing. The second "四川" adds no entry, so the code stays SC and not SC2.
    EXPECT_EQ(data.FLibGroupNames, (QStringList{"全部", "四川"}));
    EXPECT_EQ(data.FLibGroupCodes, (QStringList{"全部", "SC"}));
    // Shortcuts come from libraries that load, with or without product codes: A and B. M is
    // missing, X is broken, and the A of c.deks is a duplicate.
    EXPECT_EQ(db.ShortCutChars, (QStringList{"A", "B"}));
    EXPECT_EQ(db.GetItems(1)->DataIndex->fileType, model::ftRation);  // loaded
    EXPECT_EQ(db.GetItems(4)->DataIndex->fileType, model::ftNone);    // missing: skipped
    EXPECT_EQ(db.GetItems(2)->DataIndex->fileType, model::ftRation);  // the group takes its library's
    EXPECT_EQ(db.GetDataBaseDir(), dbDir());

    // A list that cannot be written is reported as such.
    test::writeAll(path(QStringLiteral("文件")), "a file, not a folder");
    // The parent of this path is a plain file, so no folder can exist there and the write must
    // fail.
    db.SetDataBaseDir(path(QStringLiteral("文件/下")));
    EXPECT_FALSE(data.SaveLibraryIndex());
}

TEST_F(LibraryShareDataTest, LibraryLookupTakesTheOneHitOrTheUsersChoice) {
    documents::TBudgetDataBase& db = this->db();
    TShareData& data = *this->data;
    // Code 1-1 is in both libraries and 5-1 only in a.deks, which gives one ambiguous and one
    // unique lookup.
    writeLibrary(QStringLiteral("a.deks"), 1, [](qv::test::TLibraryBuilder& lib, model::TSheetNode* page) {
        lib.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"), QStringLiteral("m3"), 25);
        lib.AddLine(page, model::saRation, QStringLiteral("5-1"), QStringLiteral("现浇构件"), QStringLiteral("m3"), 400);
    });
    writeLibrary(QStringLiteral("b.deks"), 1, [](qv::test::TLibraryBuilder& lib, model::TSheetNode* page) {
        lib.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("机械挖土方"), QStringLiteral("m3"), 8);
    });
    for (const char* name : {"a.deks", "b.deks"}) {
        auto item = std::make_unique<documents::TDataBaseItem>(&db);
        item->SetLocalFileName(QLatin1String(name));
        db.AddItem(std::move(item));
    }
    ASSERT_TRUE(data.SaveLibraryIndex());
    db.ClearItems();
    data.LoadLibraryIndex(false);
    ASSERT_EQ(db.GetItemCount(), 2);

    const documents::TFileTypeSet rations{model::ftRation};
    int asked = 0;
    int pick = 1;
    // The answerer holds asked and pick by reference, so changing pick later changes the next
    // answer. A negative pick cancels the dialog.
    SetDialogAnswerer([&](QDialog* dlg) {
        ++asked;
        auto* picker = static_cast<TSelectDataIndexByDBSearchDlg*>(dlg);
        EXPECT_EQ(picker->lstData->count(), 2);
        if (pick < 0)
            return int(QDialog::Rejected);
        picker->lstData->setCurrentRow(pick);
        return int(QDialog::Accepted);
    });
    std::unique_ptr<model::TObjectNode> one =
        data.FindLibraryNode(QStringLiteral("5-1"), rations, {}, {}, {}, false, nullptr);
    ASSERT_TRUE(one);
    // A single hit is returned without asking the user.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(one->View->Name, QStringLiteral("现浇构件"));

    std::unique_ptr<model::TObjectNode> chosen =
        data.FindLibraryNode(QStringLiteral("1-1"), rations, {}, {}, {}, false, nullptr);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(asked, 1);
    // Row 1 is the second hit, the one from b.deks, so hits are listed in the order of the index.
    EXPECT_EQ(chosen->View->Name, QStringLiteral("机械挖土方"));

    pick = -1;
    // Cancelling the choice gives a null node, the same result as finding nothing.
    EXPECT_FALSE(data.FindLibraryNode(QStringLiteral("1-1"), rations, {}, {}, {}, false, nullptr));
    EXPECT_FALSE(data.FindLibraryNode(QStringLiteral("9-9"), rations, {}, {}, {}, false, nullptr));
    // The code exists, but only in ration libraries, so a search limited to bills finds nothing.
    EXPECT_FALSE(data.FindLibraryNode(QStringLiteral("5-1"), documents::TFileTypeSet{model::ftBill}, {}, {},
                                      {}, false, nullptr));
    // Cleared before asked and pick go out of scope, as the answerer still refers to them.
    SetDialogAnswerer({});
}

}  // namespace
}  // namespace qv::app
