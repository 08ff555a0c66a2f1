// The import dialogs reached through their library-window actions, on new library windows,
// with databases of the fixture writer and workbooks of openpyxl. With QV_IMPORT_SHOTS set to
// a folder, every dialog is also shown and saved there as a picture (for a look under Xvfb).

#include "app/windows/child_document.h"
#include "documents/files/version.h"
#include "app/windows/message_boxes.h"
#include "app/system/model_classes.h"
#include "app/frame/open_save.h"
#include "documents/files/base_file.h"
#include "documents/files/version.h"
#include "libraries/import/dialogs/import_zy_to_bill_dlg.h"
#include "libraries/import/dialogs/intermediate_import_dlg.h"
#include "libraries/import/dialogs/load_rcj_from_excel_dlg.h"
#include "libraries/library_windows.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/library_childwin.h"
#include "libraries/windows/bill_data_childwin.h"
#include "libraries/windows/ration_data_childwin.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/registry/registry.h"
#include "platform/secret/secret.h"
#include "tests/library_import/intermediate_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using V = db::TJetValue;

// Drives the import dialogs through the actions of blank library windows and checks what the
// window takes over. Each test installs a dialog answerer, triggers an action and then inspects
// the node tree, the messages and the modified flag; the answerer works the dialog and returns the
// code that its execution would have given. Input comes from smallDatabase, written to a file by
// the fixture, or from a workbook produced by a Python script. A test that imports twice installs
// a new answerer before the second action, as the old one expects another dialog or file. Pictures
// are saved if QV_IMPORT_SHOTS names a folder, and otherwise shoot returns at once.
void shoot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("QV_IMPORT_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    QTest::qWait(300);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

class ImportDialogsTest : public qv::test::LibraryWindowFixture {
protected:
    // The running number gives each database its own file, db1.mdb, db2.mdb and so on, so a test
    // can hold a good and a broken one side by side.
    QString database(const test::TIntermediateFixture& f) {
        const QString path = tmp.filePath(QStringLiteral("db%1.mdb").arg(++files));
        QString error;
        EXPECT_TRUE(f.Write(path, &error)) << error.toStdString();
        return path;
    }
    // Runs the script in a separate process and waits up to 120000 ms, two minutes. The exit code
    // is read after the process has finished, and a failure is reported while the path is still
    // returned. One kind always gives the same file name within a test.
    QString workbook(const QString& kind) {
        const QString path = tmp.filePath(kind + QStringLiteral(".xlsx"));
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral(QV_SOURCE_DIR "/tests/library_import/make_workbooks.py"), kind, path});
        EXPECT_TRUE(p.waitForFinished(120000) && p.exitCode() == 0);
        return path;
    }

    int files = 0;
};

// One chapter with one bill item and one ration, tied to it by ZMLID 1. Each call returns a fresh
// copy, so a test can damage its own without touching another's.
test::TIntermediateFixture smallDatabase() {
    test::TIntermediateFixture f;
    f.Add("TB_ML", {{"ZDATAID", V(qint64(1))}, {"ZLX", V(qint64(4))}, {"ZSORT", V(qint64(1))},
                    {"ZName", V(QStringLiteral("土石方工程"))}, {"ZCODE", V(QStringLiteral("0101"))}});
    f.Add("TB_QDK", {{"ZMLID", V(qint64(1))}, {"ZDATAID", V(qint64(1))}, {"ZSORT", V(qint64(1))},
                     {"ZCODE", V(QStringLiteral("010101001"))}, {"ZNAME", V(QStringLiteral("平整场地"))}});
    f.Add("TB_DEK", {{"ZMLID", V(qint64(1))}, {"ZDATAID", V(qint64(10))}, {"ZSORT", V(qint64(1))},
                     {"ZISBUILD", V(true)}, {"ZDELX", V(qint64(0))}, {"ZCODE", V(QStringLiteral("1-1"))},
                     {"ZNAME", V(QStringLiteral("人工挖土方"))}, {"ZUNITS", V(QStringLiteral("m3"))}});
    // ZLX chooses the resource page: 0 goes to the first page, labour, and 2 to the third,
    // machines. The page between them gets no item from this database.
    f.Add("TB_CLK", {{"ZDATAID", V(qint64(1))}, {"ZLX", V(qint64(0))}, {"ZCODE", V(QStringLiteral("RG"))},
                     {"ZNAME", V(QStringLiteral("综合工日"))}, {"ZUNITS", V(QStringLiteral("工日"))}, {"ZPRICE", V(100.0)}});
    f.Add("TB_CLK", {{"ZDATAID", V(qint64(2))}, {"ZLX", V(qint64(2))}, {"ZCODE", V(QStringLiteral("JX"))},
                     {"ZNAME", V(QStringLiteral("挖掘机"))}, {"ZUNITS", V(QStringLiteral("台班"))}, {"ZPRICE", V(800.0)}});
    // ZDATAID names the owning ration, 10, and ZFXID the resource in TB_CLK. The ration thus uses
    // 0.5 of the labour at 100 and 0.01 of the machine at 800.
    f.Add("TB_DEFXK", {{"ZDATAID", V(qint64(10))}, {"ZSORT", V(qint64(1))}, {"ZFXID", V(qint64(1))},
                       {"ZLX", V(qint64(2))}, {"ZAMOUNT", V(0.5)}});
    f.Add("TB_DEFXK", {{"ZDATAID", V(qint64(10))}, {"ZSORT", V(qint64(2))}, {"ZFXID", V(qint64(2))},
                       {"ZLX", V(qint64(2))}, {"ZAMOUNT", V(0.01)}});
    // Belongs to the machine with ZDATAID 2. The ration price expected below is built on the
    // machine's ZPRICE of 800, without this 12.
    f.Add("TB_JXGDF", {{"ZDATAID", V(qint64(2))}, {"ZA", V(12.0)}});
    return f;
}

TEST_F(ImportDialogsTest, BillImportThroughTheWindowTakesOverOnlyASuccessfulImport) {
    // The number picks the kind of library window: 2 for bills, 3 for rations, 4 for resources.
    // The cast fails if another kind is opened.
    auto* w = dynamic_cast<TBillDataChildwin*>(routines->NewBlankDocument(2));
    ASSERT_TRUE(w);
    const QString good = database(smallDatabase());
    test::TIntermediateFixture broken = smallDatabase();
    // Leaves one column out of the table. The file can still be opened, so the fault shows up when
    // the import runs.
    broken.OmitColumns["TB_QDK"] << "ZCALCRULE";
    const QString bad = database(broken);
    // The failed import is compared with this count, so the test does not depend on how many pages
    // a blank library starts with.
    const int before = w->Root()->NodeCount();

    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入数据"));
        // The bill import has no recalculation button; the ration import, using the same dialog
        // class, has one.
        EXPECT_FALSE(dlg->BtnCalc);
        EXPECT_TRUE(dlg->OpenFile(bad));
        EXPECT_EQ(dlg->lblName->text(), QFileInfo(bad).fileName());
        EXPECT_FALSE(dlg->RunImport());
        return int(QDialog::Accepted);  // OK after a failed import
    });
    w->Action(QStringLiteral("actimportbill"))->trigger();
    // The message must name both the table and the column, so that the user can tell what the
    // database lacks.
    EXPECT_TRUE(messages.contains(QStringLiteral("表TB_QDK中没有列ZCALCRULE。")));
    // Accepting the dialog is not enough for the window to change: after a failed import the tree
    // keeps its size and the library stays unmodified.
    EXPECT_EQ(w->Root()->NodeCount(), before);
    EXPECT_FALSE(w->IsModified());

    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg->OpenFile(good));
        EXPECT_TRUE(dlg->RunImport());
        shoot(dlg, QStringLiteral("bill_import"));
        return int(QDialog::Accepted);
    });
    w->Action(QStringLiteral("actimportbill"))->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完成")));
    ASSERT_EQ(w->Root()->NodeCount(), 1);
    // The bill hangs below the chapter, so the first node is the 土石方工程 chapter and its first child
    // the item from TB_QDK.
    EXPECT_EQ(w->Root()->Nodes(0)->Nodes(0)->OwnData()->Code, QStringLiteral("010101001"));
    EXPECT_TRUE(w->IsModified());
    // The sheet tree must be refreshed as well as the model, showing the new chapter below the top
    // item.
    EXPECT_EQ(w->tvSheetList->topLevelItem(0)->childCount(), 1);
}

TEST_F(ImportDialogsTest, RationImportLogsRecalculatesAndFillsTheWindow) {
    auto* w = dynamic_cast<TRationDataChildwin*>(routines->NewBlankDocument(3));
    ASSERT_TRUE(w);
    const QString path = database(smallDatabase());
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg->BtnCalc);
        EXPECT_TRUE(dlg->OpenFile(path));
        // The ration import shows the full path in the label, where the bill import shows the file
        // name alone.
        EXPECT_TRUE(dlg->lblName->text().endsWith(path));
        // Uses a real mouse click, which also tests that the button is connected; the other tests
        // call RunImport directly.
        QTest::mouseClick(dlg->btnImport, Qt::LeftButton);
        EXPECT_TRUE(dlg->HasResult());
        // The log joins code and name with nothing between them.
        EXPECT_TRUE(dlg->mmo1->toPlainText().contains(QStringLiteral("1-1人工挖土方")));
        QTest::mouseClick(dlg->BtnCalc, Qt::LeftButton);
        shoot(dlg, QStringLiteral("ration_import"));
        return int(QDialog::Accepted);
    });
    w->Action(QStringLiteral("actSheet_ImportData"))->trigger();
    ASSERT_EQ(w->Root()->NodeCount(), 1);
    model::TObjectNode* r = w->Root()->Nodes(0)->Nodes(0);
    // 0.5 × 100 + 0.01 × 800 = 50 + 8 = 58. A tolerance is used because 0.01 has no exact binary
    // form.
    EXPECT_NEAR(r->Data()->Price, 0.5 * 100 + 0.01 * 800, 1e-9);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(ImportDialogsTest, ResourceImportFromTheDatabaseAndFromAWorkbook) {
    auto* w = dynamic_cast<TBasicDataChildwin*>(routines->NewBlankDocument(4));
    ASSERT_TRUE(w);
    const QString path = database(smallDatabase());
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg->OpenFile(path));
        EXPECT_TRUE(dlg->RunImport());
        shoot(dlg, QStringLiteral("resource_import"));
        return int(QDialog::Accepted);
    });
    w->Action(QStringLiteral("actBasic_ImportData"))->trigger();
    // All three resource pages are made, even the one without an item, and each gets a tab.
    ASSERT_EQ(w->Root()->NodeCount(), 3);
    EXPECT_EQ(w->Root()->Nodes(0)->NodeCount(), 1);
    EXPECT_EQ(w->Root()->Nodes(2)->NodeCount(), 1);
    EXPECT_EQ(w->spbtsSheet->count(), 3);

    const QString book = workbook(QStringLiteral("resources"));
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TLoadRCJFromExceltoDataDlg*>(d);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Excel导入工料机"));
        EXPECT_FALSE(dlg->btnImport->isEnabled());
        EXPECT_TRUE(dlg->OpenWorkbook(book));
        EXPECT_EQ(dlg->tsSheet->count(), 2);
        // Three leading columns come before the 30 columns of the sheet. Sheet column n, counted
        // from 0, is therefore table column 3 + n, and 3 + 29 carries the letters AD, the
        // thirtieth column in Excel.
        EXPECT_EQ(dlg->lstExcel->columnCount(), 3 + 30);
        EXPECT_EQ(dlg->lstExcel->horizontalHeaderItem(3 + 29)->text(), QStringLiteral("AD"));
        // click() is used instead of setChecked because it also emits clicked(). The recognised
        // kinds then appear in column 2, one of the leading columns.
        dlg->chkAutoDiscern->click();
        EXPECT_EQ(dlg->lstExcel->item(1, 2)->text(), QStringLiteral("人工"));
        EXPECT_EQ(dlg->lstExcel->item(2, 2)->text(), QStringLiteral("机械"));
        EXPECT_EQ(dlg->lstExcel->item(3, 2)->text(), QStringLiteral("材料"));
        dlg->lstExcel->item(0, 1)->setCheckState(Qt::Checked);
        dlg->chkAdd->setChecked(true);
        shoot(dlg, QStringLiteral("excel_resources"));
        EXPECT_TRUE(dlg->RunImport());
        // Passes on the result that the import itself gave the dialog, so the window acts on the
        // dialog's own outcome and not on a fixed Accepted.
        return dlg->result();
    });
    w->Action(QStringLiteral("actBasic_ImportDataByExcel"))->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完成!")));
    // Two pages join the three from the database. Labour from the workbook goes to the labour page
    // that already exists, which raises its count from 1 to 2.
    ASSERT_EQ(w->Root()->NodeCount(), 5);
    EXPECT_EQ(w->Root()->Nodes(0)->NodeCount(), 2);  // appended after the imported labour
    EXPECT_EQ(w->spbtsSheet->count(), 5);
}

TEST_F(ImportDialogsTest, GuidanceImportOfTheSelectedChapter) {
    auto* w = dynamic_cast<TBillDataChildwin*>(routines->NewBlankDocument(2));
    ASSERT_TRUE(w);
    const QString path = database(smallDatabase());
    // Preparation: fills the library with the bill that the guidance is later attached to.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TIntermediateImportDlg*>(d);
        dlg->OpenFile(path);
        dlg->RunImport();
        return int(QDialog::Accepted);
    });
    w->Action(QStringLiteral("actimportbill"))->trigger();
    // The page item's label begins with the chapter code.
    static_cast<model::TSheetNode*>(w->Root()->Nodes(0))->SetTitle(QStringLiteral("010101 土石方工程"));
    // The title was changed in the model directly, so the tree has to be rebuilt before its item
    // shows the code. Items fetched earlier would no longer be valid, hence the lookup afterwards.
    w->LoadSheetTree();
    QTreeWidgetItem* top = w->tvSheetList->topLevelItem(0);
    ASSERT_TRUE(top && top->childCount() == 1);
    // The import works on the selected chapter, so the selection has to be made before the action
    // is triggered.
    w->tvSheetList->setCurrentItem(top->child(0));
    const QString book = workbook(QStringLiteral("guidance"));
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TImportZyToBillDlg*>(d);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入清单指引"));
        EXPECT_TRUE(dlg->OpenWorkbook(book));
        EXPECT_EQ(dlg->tsExcelTab->count(), 1);
        EXPECT_EQ(dlg->cbb1->currentText(), QStringLiteral("C"));
        dlg->edtBidStr->setText(QStringLiteral("A"));
        shoot(dlg, QStringLiteral("guidance_import"));
        dlg->ImportGuidance();
        return dlg->result();
    });
    w->Action(QStringLiteral("actBill_LoadZy"))->trigger();
    auto* bill = dynamic_cast<model::TBillNode*>(w->Root()->Nodes(0)->Nodes(0));
    ASSERT_TRUE(bill);
    // Stops the test before the items are read by index if fewer than four arrived.
    ASSERT_GE(bill->ZyItemCount(), 4);
    EXPECT_EQ(bill->ZyItems(0)->fName, QStringLiteral("场地平整"));
    EXPECT_EQ(bill->ZyItems(1)->fName, QStringLiteral("1-1"));  // no ration library is open
    EXPECT_TRUE(w->IsModified());
}

// The sample libraries made at build time open in their windows.
TEST_F(ImportDialogsTest, ImportsThatReplaceContentFollowTheReadOnlyState) {
    // Each import replaces a library's content: a library its work flow made read-only refuses it.
    const struct {
        // The window kind for NewBlankDocument, with the actions that this kind of window must
        // have.
        int Kind;
        std::vector<const char*> Actions;
    } cases[] = {{2, {"actimportbill", "actimportsjbill", "actBill_LoadZy"}},
                 {3, {"actSheet_ImportData", "actSheet_ImportSJData"}},
                 {4, {"actBasic_ImportData", "actBasic_ImportDataByExcel"}}};
    for (const auto& c : cases) {
        auto* w = dynamic_cast<TLibraryChildwin*>(routines->NewBlankDocument(c.Kind));
        ASSERT_TRUE(w) << c.Kind;
        // The enabled state is worked out in UpdateActions, so it is called before each round of
        // checks. This first round proves that the actions were available before the library
        // became read-only.
        w->UpdateActions();
        for (const char* name : c.Actions)
            EXPECT_TRUE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;
        // Marks the library as read-only in its version data; no other state is changed between
        // the two rounds.
        w->Document()->Version().StatusMod = 1;
        w->UpdateActions();
        for (const char* name : c.Actions)
            EXPECT_FALSE(w->Action(QString::fromLatin1(name))->isEnabled()) << name;
    }
}

TEST_F(ImportDialogsTest, SampleLibrariesOpenInTheirWindows) {
    const QDir samples(QStringLiteral(QV_BINARY_DIR "/bin/samples"));
    struct Case { const char* file; int pages; };
    // The page counts belong to the generated samples and must be adjusted if those gain or lose
    // pages.
    const Case cases[] = {{"示例清单库.qds", 19}, {"示例定额库.deks", 19}, {"示例工料机库.cls", 5}};
    for (const Case& c : cases) {
        // A copy: a library window keeps a work copy beside its file.
        const QString path = tmp.filePath(QString::fromUtf8(c.file));
        // QFile::copy fails if the source does not exist, so samples that were not built stop the
        // test here and not at the opening step.
        ASSERT_TRUE(QFile::copy(samples.filePath(QString::fromUtf8(c.file)), path));
        ASSERT_TRUE(routines->OpenDocumentFile(path, false, false)) << messages.join(u'|').toStdString();
        // Casts to the base class shared by the three window kinds, which is enough to count the
        // pages.
        auto* w = dynamic_cast<TLibraryChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w) << c.file;
        EXPECT_EQ(w->Root()->NodeCount(), c.pages) << c.file;
    }
    // The loop leaves the last opened library active, so this relies on the .cls file staying last
    // in the list of cases.
    auto* basic = dynamic_cast<TBasicDataChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(basic);
    EXPECT_EQ(basic->spbtsSheet->count(), 5);
}

}  // namespace
}  // namespace qv::libraries
