// The audit import over real files: the audit template found by folder and file order, the
// refusals of its loading, a submitted project made an audit project (tender type, fee rates
// beside the working ones, submitted prices and consumptions, the cost-table column map and
// the two audit columns) saved under the name the import gives it, and the dialog.

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "exchange/project_tools/audit/audit_import.h"
#include "exchange/project_tools/audit/import_vs_file_dlg.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

// Drives the audit import from choosing a template to the finished file and its dialog. The
// fixture writes small projects into a temporary folder through saveProject, where the tender type
// decides whether a file counts as an audit template. The import must take a template before it
// takes a submitted project, and the result is loaded afresh from disk, so the checks read what
// was really saved. Message boxes are answered by a callback that records their text, which the
// dialog test compares. The column rules are tested apart, on a table in memory.
class AuditImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        // Every path below hangs on this folder, so a failure here must end the test before
        // anything is written.
        ASSERT_TRUE(dir.isValid());
        // Without an answerer a message box would wait for a user. Returning true confirms each
        // one.
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
            messages << text;
            return true;
        });
    }
    // The answerer captures this fixture, so it must be gone before the fixture and its message
    // list are destroyed.
    void TearDown() override { app::SetMessageAnswerer({}); }

    // Writes a project with the given tender type to a path relative to the temporary folder and
    // returns the absolute path. With AFixture false the project stays as constructed, which is
    // enough for tests that look only at the type.
    QString saveProject(const QString& ARelative, int ATenderType, bool AFixture = false) {
        documents::TProjectFile f;
        if (AFixture)
            test_support::BuildSmallProject(f);
        // Set after the fixture is built, so that the requested type stands whatever the builder
        // put there.
        f.FileRule->TenderType = ATenderType;
        const QString path = dir.filePath(ARelative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // reported but the path is still returned.
        EXPECT_TRUE(f.Savetofile(path)) << f.LastError.toStdString();
        f.DropSavedFile();
        f.ReleaseFile();
        return path;
    }

    QTemporaryDir dir;
    QStringList messages;
};

TEST_F(AuditImportTest, TheTemplateFoundLastWins) {
    const QString root = dir.filePath(QStringLiteral("工程模板"));
    saveProject(QStringLiteral("工程模板/A审计/a.yss"), 4);
    saveProject(QStringLiteral("工程模板/C清单/c.yss"), 3);  // no audit template: not a candidate
    saveProject(QStringLiteral("工程模板/B审计/b1.yss"), 7);
    saveProject(QStringLiteral("工程模板/B审计/b2.yss"), 3);
    const QString deep = saveProject(QStringLiteral("工程模板/B审计/深/d.yss"), 4);
    // D sorts after B, so if files in subfolders counted when choosing the folder, D would win
    // here.
    saveProject(QStringLiteral("工程模板/D/only/deeper.yss"), 4);  // not among D's own files
    const QString folder = TAuditImport::FindAuditTemplateFolder(root);
    // B qualifies through its own b1.yss of type 7, as type 3 is not enough (see C) and the file
    // in the subfolder does not count at this stage. It beats A by coming later.
    EXPECT_EQ(QFileInfo(folder).fileName(), QStringLiteral("B审计"));
    // Inside the chosen folder the search does go into subfolders, and the last match wins again:
    // d.yss is taken although b1.yss also qualifies.
    EXPECT_EQ(TAuditImport::FindAuditTemplateFile(folder), deep);
    EXPECT_TRUE(TAuditImport::FindAuditTemplateFolder(dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST_F(AuditImportTest, TemplateRefusals) {
    // The file exists and can be read, so what is refused is its content, with a different text
    // from the one for a bad path.
    QFile junk(dir.filePath(QStringLiteral("junk.yss")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("no compound file");
    junk.close();
    TAuditImport import;
    QString error;
    EXPECT_FALSE(import.LoadAuditTemplate(QString(), QString(), error));
    EXPECT_EQ(error, QStringLiteral("模板文件路径有问题！请查看模板是否在指定位置上。"));
    EXPECT_FALSE(import.LoadAuditTemplate(dir.path(), junk.fileName(), error));
    EXPECT_EQ(error, QStringLiteral("文件格式错误，无法打开。"));
    // The same import object has refused twice by now, so an earlier refusal must not block a
    // later good template.
    EXPECT_TRUE(import.LoadAuditTemplate(dir.path(), saveProject(QStringLiteral("t.yss"), 4), error)) << error.toStdString();
}

TEST_F(AuditImportTest, SubmittedProjectBecomesAnAuditProject) {
    // The template's fee table columns and report set come along; its tender type is 4.
    const QString templ = saveProject(QStringLiteral("tpl/t.yss"), 4);
    const QString submitted = saveProject(QStringLiteral("送审/b.yss"), 3, true);
    // The submitted project: fee data with a key row, a cost table with a column map, one
    // without.
    {
        documents::TProjectFile f;
        ASSERT_TRUE(f.Loadfromfile(submitted));
        f.StructRoot()->LoadAllSheetsByLazy();
        auto& d = dynamic_cast<documents::TDynamicData&>(*f.StructRoot()->GetDynamicData());
        d.SetColumnCount(8);
        // Only ever grows the sheet, so rows that the fixture already filled are kept.
        d.SetRowCount(std::max(d.RowCount(), 6));
        // Three rows matter per fee column: the caption above the key row, the key itself, and the
        // value below it. The import has to carry all three.
        d.SetCell(d.KeyRow - 1, 2, QStringLiteral("管理费"));
        d.SetCell(d.KeyRow, 2, QStringLiteral("TGLF"));
        // Column 3 gets an empty key, to be looked for 26 columns further on after the import.
        d.SetCell(d.KeyRow, 3, QString());
        d.SetCell(d.KeyRow + 1, 2, QStringLiteral("25"));
        model::TStructNode* unit = f.StructRoot()->GetStructNodes(0);
        auto& tables = dynamic_cast<documents::TCostTableList&>(*unit->CostTableList);
        documents::TCostTable* mapped = tables.Items(0);  // F1
        // Each entry reads target=source. "C=A" is a normal copy, "1=A" has a target that is no
        // column letter, and "D=" names no source.
        mapped->VsExp = {QStringLiteral("C=A"), QStringLiteral("1=A"), QStringLiteral("D=")};
        // This is cell B1, as cell columns count from 0 at letter A. The check after the import
        // expects it unchanged.
        mapped->SetCells(1, 0, QStringLiteral("特"));
        // The first unit gets an FF table too, to show that it is left alone when the unit's
        // column map has already copied cells.
        documents::TCostTable* total = tables.Add();
        total->SetCode(QStringLiteral("FF"));
        total->AddItem();
        total->SetCells(0, 0, QStringLiteral("1"));
        // The second unit's total table, without a map.
        auto& second = dynamic_cast<documents::TCostTableList&>(*f.StructRoot()->GetStructNodes(1)->CostTableList);
        documents::TCostTable* plain = second.Add();
        plain->SetCode(QStringLiteral("FF"));
        plain->AddItem();
        // As a template's tables are: the columns past those in use hidden.
        for (int k = 6; k < plain->Columns().GetColumnCount(); ++k)
            plain->Columns().GetColumns(k)->fVisible = false;
        // The import opens this same path by itself, so the edits must be on disk before it runs.
        ASSERT_TRUE(f.Savetofile(submitted));
        f.DropSavedFile();
        f.ReleaseFile();
    }
    TAuditImport import;
    // The callback puts a blank before normal lines and "错误" before errors, hence the leading
    // blank in the texts expected below.
    QStringList lines;
    import.OnMessage = [&](const QString& t, bool e) { lines << (e ? QStringLiteral("错误") + t : u' ' + t); };
    QString error;
    ASSERT_TRUE(import.LoadAuditTemplate(dir.path(), templ, error));
    QString result;
    ASSERT_TRUE(import.ImportVsFile(submitted, dir.filePath(QStringLiteral("临时文件")), result));
    // The name is the submitted file's base name plus "(审定)", placed in the given folder: b.yss
    // becomes b(审定).yss.
    EXPECT_EQ(result, dir.filePath(QStringLiteral("临时文件")) + QStringLiteral("/b(审定).yss"));
    EXPECT_EQ(lines.first(), QStringLiteral(" 打开送审文件"));
    EXPECT_EQ(lines.last(), QStringLiteral(" 导入完成"));
    EXPECT_TRUE(lines.contains(QStringLiteral(" 费用表处理")));

    documents::TProjectFile a;
    ASSERT_TRUE(a.Loadfromfile(result));
    a.StructRoot()->LoadAllSheetsByLazy();
    // The submitted project was saved with type 3, so the 4 comes from the template.
    EXPECT_EQ(a.FileRule->TenderType, 4);
    auto& d = dynamic_cast<documents::TDynamicData&>(*a.StructRoot()->GetDynamicData());
    // Submitted fee data lands 26 columns to the right: column 2 goes to 28, beyond the 8 columns
    // set above, so the sheet must have been widened. The caption gains "送审" and the key an "a",
    // while the value is copied as it is.
    EXPECT_EQ(d.Cell(d.KeyRow - 1, 28), QStringLiteral("送审管理费"));
    EXPECT_EQ(d.Cell(d.KeyRow, 28), QStringLiteral("aTGLF"));
    EXPECT_EQ(d.Cell(d.KeyRow, 29), QString()) << "empty cells are not copied";
    EXPECT_EQ(d.Cell(d.KeyRow + 1, 28), QStringLiteral("25"));
    // Submitted prices and consumptions of every summary line.
    model::TStructNode* unit = a.StructRoot()->GetStructNodes(0);
    unit->LoadAllSheetsByLazy();
    auto* list = dynamic_cast<model::TBasicList*>(unit->BasicList.get());
    // An empty list would let the loop below pass without checking anything.
    ASSERT_TRUE(list && list->GetItemCount() > 0);
    for (int i = 0; i < list->GetItemCount(); ++i) {
        EXPECT_DOUBLE_EQ(list->GetItems(i)->VsRealPrice, list->GetItems(i)->RealPrice);
        EXPECT_DOUBLE_EQ(list->GetItems(i)->VsAmount, list->GetItems(i)->Amount);
    }
    auto& tables = dynamic_cast<documents::TCostTableList&>(*unit->CostTableList);
    documents::TCostTable* mapped = tables.GetCostTableByCodeid2(QStringLiteral("F1"));
    EXPECT_EQ(mapped->CellsByStr(QStringLiteral("C1")), mapped->CellsByStr(QStringLiteral("A1")));
    // Two empty cells would also be equal, so the copied cell must hold something.
    EXPECT_FALSE(mapped->CellsByStr(QStringLiteral("C1")).isEmpty());
    EXPECT_EQ(mapped->Cells(1, 0), QStringLiteral("特")) << "a target that is no letter overwrites nothing";
    // D is column index 5. Its entry has no source to copy from, yet the column has to be visible.
    EXPECT_TRUE(mapped->Columns().GetColumns(TAuditImport::TargetColumn(QStringLiteral("D")))->fVisible);
    // This unit copied cells: its FF table gets no audit columns.
    documents::TCostTable* total = tables.GetCostTableByCodeid2(QStringLiteral("FF"));
    for (int k = 0; k < total->Columns().GetColumnCount(); ++k)
        EXPECT_NE(total->Columns().GetColumns(k)->fCaption, QStringLiteral("送审金额"));
    // The second unit copied nothing: two audit columns in its total table.
    auto& second = dynamic_cast<documents::TCostTableList&>(*a.StructRoot()->GetStructNodes(1)->CostTableList);
    // Only visible columns are collected, because an audit column left hidden would be of no use
    // to the user.
    QStringList captions;
    for (int k = 0; k < second.GetCostTableByCodeid2(QStringLiteral("FF"))->Columns().GetColumnCount(); ++k)
        if (model::TColumn* c = second.GetCostTableByCodeid2(QStringLiteral("FF"))->Columns().GetColumns(k); c->fVisible)
            captions << c->fCaption;
    EXPECT_TRUE(captions.contains(QStringLiteral("送审费率")) && captions.contains(QStringLiteral("送审金额")))
        << captions.join(u',').toStdString();
    a.ReleaseFile();
}

TEST(AuditColumns, TheFirstTwoHiddenEmptyColumnsFromIndexFour) {
    // This test has no fixture, so it must register the classes itself.
    test_support::RegisterClassesOnce();
    documents::TCostTable t;
    t.SetDefaultColumns();
    t.AddItem();
    model::TBudgetColumn& c = t.Columns();
    for (int k = 0; k < c.GetColumnCount(); ++k)
        c.GetColumns(k)->fVisible = k < 6;
    // Cell columns lag column indexes by two, so cell column 4 is index 6. Index 6 is hidden but
    // not empty and must be passed over, which leaves 7 and 8 for the audit columns.
    t.SetCells(4, 0, QStringLiteral("x"));  // column index 6 holds a value
    EXPECT_EQ(TAuditImport::AddAuditColumns(t), 2);
    EXPECT_FALSE(c.GetColumns(6)->fVisible);
    EXPECT_EQ(c.GetColumns(7)->fCaption, QStringLiteral("送审费率"));
    EXPECT_EQ(c.GetColumns(8)->fCaption, QStringLiteral("送审金额"));
    EXPECT_TRUE(c.GetColumns(8)->fOnlyRead);
    EXPECT_EQ(c.GetColumns(8)->fColumnSize, 8);
    // Nothing hidden and empty left: none.
    for (int k = 0; k < c.GetColumnCount(); ++k)
        c.GetColumns(k)->fVisible = true;
    EXPECT_EQ(TAuditImport::AddAuditColumns(t), 0);
    // One letter in either case maps to a column index starting at A = 2, so Z gives 2 + 25 = 27.
    // Other text gives -1, which callers must check before using it as an index.
    EXPECT_EQ(TAuditImport::TargetColumn(QStringLiteral("a")), 2);
    EXPECT_EQ(TAuditImport::TargetColumn(QStringLiteral("Z")), 27);
    EXPECT_EQ(TAuditImport::TargetColumn(QStringLiteral("1")), -1);
    EXPECT_EQ(TAuditImport::TargetColumn(QStringLiteral("AB")), -1);
}

TEST_F(AuditImportTest, DialogFindsTheTemplateAndListsTheRun) {
    app::TClientSystem system(dir.filePath(QStringLiteral("prog")), dir.filePath(QStringLiteral("prog")));
    app::SetClientSystem(&system);
    TImportVsFileDlg dlg;
    // No audit template yet.
    dlg.Button2->click();
    // Comparing the whole list also shows that exactly one message appeared.
    EXPECT_EQ(messages, QStringList{QStringLiteral("模板文件路径有问题！请查看模板是否在指定位置上。")});
    // Saved while the dialog is already open, so the next click has to search for the template
    // again.
    saveProject(QStringLiteral("prog/工程模板/审计/t.yss"), 4);
    dlg.Edit1->setText(dir.filePath(QStringLiteral("none.yss")));
    dlg.Button2->click();
    // The failure is shown as the last line of the run list, with the error prefix.
    EXPECT_EQ(dlg.lstMsg->item(dlg.lstMsg->count() - 1)->text(), QStringLiteral("错误打开送审文件出错"));
    EXPECT_TRUE(dlg.isVisible() || dlg.result() == 0) << "the dialog stays for another file";
    // Replaces the file picker, which would wait for a user. The project is created only when
    // Button1 asks for it.
    dlg.AskSubmittedFile = [&] { return saveProject(QStringLiteral("b.yss"), 3, true); };
    dlg.Button1->click();
    dlg.Button2->click();
    EXPECT_EQ(dlg.result(), int(QDialog::Accepted));
    EXPECT_TRUE(QFile::exists(dlg.FResultFile));
    EXPECT_EQ(QFileInfo(dlg.FResultFile).fileName(), QStringLiteral("b(审定).yss"));
    // "取消" closes it.
    TImportVsFileDlg other;
    // Shown first so that the later visibility check proves something: a new dialog's result
    // already equals Rejected.
    other.show();
    other.Button3->click();
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), int(QDialog::Rejected));
    // The system object is local to this test, so the global pointer must not outlive it.
    app::SetClientSystem(nullptr);
}

}  // namespace
}  // namespace qv::exchange
