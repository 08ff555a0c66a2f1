// "打印输出..." of the bill and resource library windows: the report window over the
// library's stored reports with the real report library, printing to PDF files read back by
// poppler and exporting workbooks read back by openpyxl.

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "documents/records/report_list.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/bill_data_childwin.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/ui/library_dialogs.h"
#include "reports/dialogs/report_dlg.h"
#include "reports/dialogs/report_list_edit.h"
#include "reports/dialogs/shared_report_library.h"
#include "reports/dialogs/report_list_fillers.h"
#include "reports/dialogs/set_data_source_param_dlg.h"
#include "documents/records/data_source_list.h"
#include <QComboBox>
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPrinter>
#include <QProcess>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>

namespace qv::libraries {
namespace {

using reports::TReportDlg;

// A template of the master data set: one row of cells with the given fields, and a page
// header row with a fixed text when AHeader is given.
QByteArray rowTemplate(const QStringList& AFields, const QString& AHeader = {}) {
    report::TReportItem item;
    report::TzpReport& m = *item.Model;
    m.LeftMargin = m.RightMargin = m.TopMargin = m.BottomMargin = 10;
    report::TzpReportPage& p = *m.Page(0);
    // A fresh page is used as having one column and one row already, so only the further columns
    // are added: three fields need two AddCol calls.
    for (int i = 1; i < AFields.size(); ++i)
        p.AddCol();
    for (int i = 0; i < AFields.size(); ++i)
        p.SetColWidth(i, 150);
    // The fields go into row 0, or into row 1 when a header row was added before them.
    int dataRow = 0;
    if (!AHeader.isEmpty()) {
        p.AddRow();
        p.Row(0)->RowType = 2;
        p.Row(0)->BandName = "ac";
        p.Cell(0, 0)->Memo = QStringList(AHeader);
        p.Cell(0, 0)->FontName = "宋体";
        dataRow = 1;
    }
    p.Row(dataRow)->RowType = 5;
    p.Row(dataRow)->BandName = "af";
    p.Row(dataRow)->DataSet = "fdsMaster";
    for (int i = 0; i < AFields.size(); ++i) {
        // A field name in square brackets makes the cell a reference to the data, so 编号 is written
        // as "[编号]"; the header's memo has no brackets and prints as it stands.
        p.Cell(i, dataRow)->Memo = QStringList(QLatin1Char('[') + AFields[i] + QLatin1Char(']'));
        p.Cell(i, dataRow)->FontName = "宋体";
    }
    QByteArray bytes;
    // The buffer writes straight into bytes, so the finished template can be returned without
    // reading it back.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::WriteTemplateStream(item, &buffer, report::kTemplateVersion);
    return bytes;
}

// The "-" sends the text to standard output, and -layout keeps cells of one printed row on one
// text line, which the test with three entries to a row needs. If the tool cannot run, the result
// is empty, so a check that some text is absent means something only next to one that other text
// is present.
QString pdfText(const QString& APath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APath, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Collects the values of all cells of all sheets. The helper script prints JSON with a list of
// sheets, each holding an object of cells, which is walked by key and not in reading order, so
// callers should only ask whether a value is contained. Numbers and texts both come out as
// strings; a failed run gives an empty list.
QStringList workbookTexts(const QString& APath) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), QStringLiteral("dump"), APath});
    p.waitForFinished(120000);
    const QJsonObject dump = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    QStringList texts;
    for (const QJsonValue& sheet : dump[QStringLiteral("sheets")].toArray())
        for (const QJsonValue& c : sheet.toObject()[QStringLiteral("cells")].toObject())
            texts << c.toObject()[QStringLiteral("value")].toVariant().toString();
    return texts;
}

// Opens real library windows and drives their report window through the dialog answerer, so no
// dialog waits for a user. The process-wide settings it changes, namely the share data, the report
// library path and the dialog hooks, are put back in TearDown.
class LibraryReportDlgTest : public qv::test::LibraryWindowFixture {
protected:
    // The base class goes first because the paths below use its temporary folder. The share data
    // refers to the client system and is therefore made after it.
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        system = std::make_unique<app::TClientSystem>(tmp.filePath(QStringLiteral("prog")),
                                                      tmp.filePath(QStringLiteral("prog")));
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        // LibraryPath returns a reference to a shared setting, so the old value is kept here for
        // TearDown to restore.
        savedPath = TReportDlg::LibraryPath();
        TReportDlg::LibraryPath() = QStringLiteral(QV_NRVREPORT_PATH);
        // Held for the whole test, so that the library's answerers outlive each window.
        library = reports::SharedReportLibrary(QStringLiteral(QV_NRVREPORT_PATH));
        ASSERT_TRUE(library && library->LibraryDialogHooks());
    }
    // GoogleTest calls this even when SetUp stopped at a failed ASSERT, hence the test for
    // library. The hooks are emptied while the library is still held, since they live inside it,
    // and the global share data pointer is cleared before the object it points to is destroyed.
    // The base class comes last, in reverse of SetUp.
    void TearDown() override {
        if (library)
            *library->LibraryDialogHooks()() = report::TLibraryDialogs();
        library.reset();
        TReportDlg::LibraryPath() = savedPath;
        app::SetShareData(nullptr);
        share.reset();
        LibraryWindowFixture::TearDown();
    }
    // A reference into the report library itself: what a test assigns here stays in force for
    // every later dialog until TearDown empties the hooks.
    report::TLibraryDialogs& dialogs() { return *library->LibraryDialogHooks()(); }

    // The first page holds a division with a bill nested in it, the second page a bill directly,
    // so that first-level rows can be told from deeper ones. A report name with a leading "*"
    // opens a group, but it also takes a place in the stored list: 清单目录 is item 1 and 封面 item 3.
    QString billLibrary() {
        test::TLibraryBuilder lib(model::ftBill);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土石方工程"));
        model::TObjectNode* part = lib.AddLine(page, model::saPart, QStringLiteral("010101"), QStringLiteral("土方工程"));
        lib.AddLine(part, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2"));
        model::TSheetNode* second = lib.AddPage(lib.Root(), QStringLiteral("砌筑工程"));
        lib.AddLine(second, model::saBill, QStringLiteral("010401001"), QStringLiteral("砖基础"), QStringLiteral("m3"));
        lib.AddReport(QStringLiteral("*清单报表"));
        lib.AddReport(QStringLiteral("清单目录"), 12, rowTemplate({QStringLiteral("编号"), QStringLiteral("名称")}));
        lib.AddReport(QStringLiteral("*其他"));
        lib.AddReport(QStringLiteral("封面"), 12, rowTemplate({QStringLiteral("编号")}, QStringLiteral("表头文字")));
        const QString path = tmp.filePath(QStringLiteral("清单库.qds"));
        EXPECT_TRUE(lib.SaveDocument(path));
        return path;
    }
    // One labour line and two materials give exactly three entries for a template with the columns
    // 编号1 to 编号3. The division P9 is there to show that it is not printed as an entry.
    QString basicLibrary() {
        test::TLibraryBuilder lib(model::ftBasic);
        model::TSheetNode* labour = lib.AddPage(lib.Root(), QStringLiteral("人工"));
        lib.AddLine(labour, model::saRG, QStringLiteral("R001"), QStringLiteral("综合人工"), QStringLiteral("工日"), 120);
        model::TSheetNode* material = lib.AddPage(lib.Root(), QStringLiteral("材料"));
        model::TObjectNode* part = lib.AddLine(material, model::saPart, QStringLiteral("P9"), QStringLiteral("钢材"));
        lib.AddLine(part, model::saCL, QStringLiteral("C001"), QStringLiteral("钢筋"), QStringLiteral("t"), 4200);
        lib.AddLine(part, model::saCL, QStringLiteral("C002"), QStringLiteral("水泥"), QStringLiteral("t"), 500);
        lib.AddReport(QStringLiteral("材料三列"), 10,
                      rowTemplate({QStringLiteral("编号1"), QStringLiteral("编号2"), QStringLiteral("编号3")}),
                      {QStringLiteral("10|人工"), QStringLiteral("11|材料")});
        const QString path = tmp.filePath(QStringLiteral("材料库.cls"));
        EXPECT_TRUE(lib.SaveDocument(path));
        return path;
    }
    template <class W>
    W* open(const QString& AFile) {
        // The messages shown while opening are added to a failure, since they usually tell why the
        // file was refused.
        EXPECT_TRUE(routines->OpenDocumentFile(AFile, false, false)) << messages.join(u'|').toStdString();
        // Gives null when the active window is of another class, so each test checks the result
        // before using it.
        return dynamic_cast<W*>(host->ActiveDocumentWindow());
    }
    // "打印输出..." of the window, the report window handed to AWork.
    void printOutput(QWidget* AWindow, const char* AAction, const std::function<void(TReportDlg&)>& AWork) {
        // The action is looked up by its object name, because the text 打印输出... is the same in both
        // library windows. The ASSERT below needs this function to return void.
        QAction* print = nullptr;
        for (QAction* a : AWindow->findChildren<QAction*>())
            if (a->objectName() == QString::fromLatin1(AAction))
                print = a;
        ASSERT_TRUE(print);
        EXPECT_EQ(print->text(), QStringLiteral("打印输出..."));
        int shown = 0;
        // Triggering the action runs the whole report window inside this callback. Dialogs opened
        // by AWork come back through the same callback, fail the cast and go on to otherDialog or,
        // when that is empty, to fileAnswer. Setting otherDialog thus also takes over the file
        // dialogs.
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<TReportDlg*>(d);
            if (!dlg)
                return otherDialog ? otherDialog(d) : fileAnswer(d);
            ++shown;
            AWork(*dlg);
            // Closing with Rejected does not undo the work: edits made in the window are already
            // in the library's report list, where the tests read them afterwards.
            return int(QDialog::Rejected);
        });
        print->trigger();
        // The callback holds references to locals of this function, so it must be removed before
        // they go out of scope.
        app::SetDialogAnswerer({});
        // Exactly one report window must have opened; without this check a test whose work never
        // ran would pass unnoticed.
        EXPECT_EQ(shown, 1);
    }
    // The shared file dialogs answer with fileToChoose (Cancel when empty).
    int fileAnswer(QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files)
            return int(QDialog::Rejected);
        // Counted before the choice, so a cancelled file dialog counts as well. A test can then
        // show that no dialog appeared at all.
        ++fileDialogs;
        if (fileToChoose.isEmpty())
            return int(QDialog::Rejected);
        files->selectFile(fileToChoose);
        return int(QDialog::Accepted);
    }
    // Searches groups and reports alike in tree order and returns the first match. An empty name
    // finds a newly inserted report that has not been named yet.
    static QTreeWidgetItem* row(TReportDlg& ADlg, const QString& AName) {
        for (QTreeWidgetItemIterator it(ADlg.lstReportList); *it; ++it)
            if ((*it)->text(reports::rcName) == AName)
                return *it;
        return nullptr;
    }
    // The report actions work on the current row, so a test selects before it triggers. A failed
    // ASSERT leaves this function only; the calling test goes on.
    static void select(TReportDlg& ADlg, const QString& AName) {
        QTreeWidgetItem* r = row(ADlg, AName);
        ASSERT_TRUE(r) << AName.toStdString();
        ADlg.lstReportList->setCurrentItem(r);
    }
    // Stands in for the print dialog: it turns the printer to a PDF file and returns true as if
    // the user had agreed. The path is captured by value because the hook outlives this call.
    void printTo(const QString& APdf) {
        dialogs().PrintDialog = [APdf](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(APdf);
            return true;
        };
    }

    // The share data is declared after the system it refers to, so it is also destroyed before it
    // if TearDown did not reset it.
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> share;
    std::shared_ptr<report::TReportLibrary> library;
    QString savedPath;
    QString fileToChoose;
    int fileDialogs = 0;
    std::function<int(QDialog*)> otherDialog;  // dialogs other than the report window and files
};

// Runs the window twice, once with a real change and once without, and compares the library's
// modified flag after each.
TEST_F(LibraryReportDlgTest, BillLibraryReportsByGroupEditedOnlyWhereTheyChange) {
    auto* w = open<TBillDataChildwin>(billLibrary());
    ASSERT_TRUE(w);
    // Cleared so that the flag read later can only come from the report window.
    w->SetModified(false);
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("报表打印"));
        ASSERT_EQ(d.lstReportList->topLevelItemCount(), 2);  // two "*" groups
        EXPECT_EQ(d.lstReportList->topLevelItem(0)->child(0)->text(reports::rcName), QStringLiteral("清单目录"));
        EXPECT_EQ(d.lstReportList->topLevelItem(1)->child(0)->text(reports::rcName), QStringLiteral("封面"));
        // Ticking "选取" and renaming in letter case only are no changes.
        row(d, QStringLiteral("封面"))->setCheckState(reports::rcChecked, Qt::Checked);
        select(d, QStringLiteral("清单目录"));
        d.lstReportList->currentItem()->setText(reports::rcX, QStringLiteral("x"));
        d.lstReportList->currentItem()->setText(reports::rcX, QStringLiteral("X"));
    });
    // "x" was a change, "X" only a letter case: the first stays.
    documents::TReportList* list = w->File()->ReportList.get();
    EXPECT_EQ(list->GetItems(1)->XParam, QStringLiteral("x"));
    // The tick is stored in the report even though it does not count as a change.
    EXPECT_TRUE(list->GetItems(3)->Checked);
    EXPECT_TRUE(w->IsModified());

    // The second run unticks the report and types its present name again. The flag must stay
    // clear, which shows that the first run was marked by the "x" alone.
    w->SetModified(false);
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        row(d, QStringLiteral("封面"))->setCheckState(reports::rcChecked, Qt::Unchecked);
        select(d, QStringLiteral("封面"));
        d.lstReportList->currentItem()->setText(reports::rcName, QStringLiteral("封面"));
    });
    EXPECT_FALSE(w->IsModified());
}

// The first-level rows are the division of page one and the bill of page two. As "010101" is also
// the start of the nested code 010101001, finding it proves little alone; the division's name and
// the missing nested code settle it.
TEST_F(LibraryReportDlgTest, BillLibraryPrintsTheFirstLevelRowsToAPdf) {
    auto* w = open<TBillDataChildwin>(billLibrary());
    ASSERT_TRUE(w);
    const QString pdf = tmp.filePath(QStringLiteral("清单.pdf"));
    printTo(pdf);
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        ASSERT_TRUE(d.HasEngine());
        select(d, QStringLiteral("清单目录"));
        // Brings the enabled states in line with the new selection before they are read.
        // Triggering a disabled action does nothing, so the check comes before the trigger.
        d.UpdateActions();
        ASSERT_TRUE(d.actPrint->isEnabled());
        d.actPrint->trigger();
    });
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("010101"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("土方工程")));
    EXPECT_TRUE(text.contains(QStringLiteral("010401001")));  // the second page's first row
    EXPECT_FALSE(text.contains(QStringLiteral("010101001")));  // nested below the division
    // Printing must finish without any message box.
    EXPECT_EQ(messages, QStringList());
}

// The three columns take three consecutive entries, across the labour and material pages, instead
// of one entry for each row.
TEST_F(LibraryReportDlgTest, ResourceLibraryPrintsThreeEntriesToARow) {
    auto* w = open<TBasicDataChildwin>(basicLibrary());
    ASSERT_TRUE(w);
    const QString pdf = tmp.filePath(QStringLiteral("材料.pdf"));
    printTo(pdf);
    printOutput(w, "actBasic_Print", [&](TReportDlg& d) {
        select(d, QStringLiteral("材料三列"));
        d.actPrint->trigger();
    });
    const QStringList lines = pdfText(pdf).split(u'\n');
    // The division is not checked: labour R001 and the two materials share one row.
    const auto row = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.contains(QStringLiteral("R001")); });
    // Stops here when the line is missing, since the next statement reads through the iterator.
    ASSERT_NE(row, lines.end());
    EXPECT_TRUE(row->contains(QStringLiteral("C001")) && row->contains(QStringLiteral("C002"))) << row->toStdString();
    EXPECT_FALSE(pdfText(pdf).contains(QStringLiteral("P9")));
}

// The order of the checks matters to the user: a name that cannot be used is reported before a
// file is asked for.
TEST_F(LibraryReportDlgTest, ExcelExportRefusesBadNamesFirstAndWritesTheRowsWithOrWithoutHeader) {
    auto* w = open<TBillDataChildwin>(billLibrary());
    ASSERT_TRUE(w);
    // Does nothing with the address, so a finished export does not start a program on the desktop.
    dialogs().OpenUrl = [](const QUrl&) {};
    // Takes the place of the user in the export dialog: the quick export is switched off by its
    // caption, then the dialog is accepted.
    dialogs().ExcelDialog = [](QDialog& d) {
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("快速导出(推荐)"))
                box->setChecked(false);
        d.accept();
        return true;
    };
    const QString withHeader = tmp.filePath(QStringLiteral("a.xlsx"));
    const QString without = tmp.filePath(QStringLiteral("b.xlsx"));
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        select(d, QStringLiteral("封面"));
        documents::TReportItem* cover = d.CurrentReport();
        // The name is set on the stored report directly and not typed into the list. The colon is
        // the illegal character, and the good name is put back before the real exports.
        cover->Name = QStringLiteral("封:面");
        d.actExcel->trigger();
        EXPECT_EQ(fileDialogs, 0);  // refused before any dialog
        EXPECT_EQ(messages, QStringList(QStringLiteral("报表名称命名有非法字符，无法导出!")));
        cover->Name = QStringLiteral("封面");
        fileToChoose = withHeader;
        d.actExcel->trigger();
        d.chkNoHeader->setChecked(true);
        fileToChoose = without;
        d.actExcel->trigger();
    });
    // One file dialog for each successful export; the refused one added none.
    EXPECT_EQ(fileDialogs, 2);
    // Leaving out the header must not cost any data, so both first-level codes are looked for in
    // both files.
    for (const QString& file : {withHeader, without}) {
        const QStringList texts = workbookTexts(file);
        EXPECT_TRUE(texts.contains(QStringLiteral("010101"))) << texts.join(u'|').toStdString();
        EXPECT_TRUE(texts.contains(QStringLiteral("010401001")));
    }
}

// The list starts with four reports. The opened file becomes item 4 and the current one, the
// insert before it pushes it to 5, and the refused delete leaves the count at 6.
TEST_F(LibraryReportDlgTest, EditingAddsInsertsDeletesAndRoundTripsABb4File) {
    auto* w = open<TBillDataChildwin>(billLibrary());
    ASSERT_TRUE(w);
    documents::TReportList* list = w->File()->ReportList.get();
    // Taken before any editing, so that the template read back from the file can be compared byte
    // for byte.
    const QByteArray stored = list->GetItems(1)->ReportBytes();
    const QString bb4 = tmp.filePath(QStringLiteral("清单目录.bb4"));
    w->SetModified(false);
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        select(d, QStringLiteral("清单目录"));
        d.UpdateActions();
        // Without "编辑" only the output actions and saving are open.
        EXPECT_FALSE(d.actAdd->isEnabled());
        EXPECT_FALSE(d.actDelete->isEnabled());
        EXPECT_TRUE(d.actSaveAs->isEnabled());
        fileToChoose = bb4;
        d.actSaveAs->trigger();
        d.chkEdit->setChecked(true);
        EXPECT_TRUE(d.actAdd->isEnabled() && d.actDelete->isEnabled() && d.actOpen->isEnabled());
        d.actOpen->trigger();  // the saved file comes back as a new report at the end
        d.actInsert->trigger();  // before the opened (current) one
        answer = false;          // "确定删除报表?" answered No
        d.actDelete->trigger();
        answer = true;
    });
    ASSERT_TRUE(QFileInfo::exists(bb4));
    ASSERT_EQ(list->GetItemCount(), 6);
    EXPECT_EQ(list->GetItems(4)->Name, QString());  // the inserted one
    // The report from the file must carry its name, template, level and data source kind, and not
    // the template alone.
    documents::TReportItem* opened = list->GetItems(5);
    EXPECT_EQ(opened->Name, QStringLiteral("清单目录"));
    EXPECT_EQ(opened->ReportBytes(), stored);
    EXPECT_EQ(int(opened->Level), int(model::saRoot));
    EXPECT_EQ(opened->DataSources()->GetItems(0)->Kind, 12);
    EXPECT_TRUE(messages.contains(QStringLiteral("确定删除报表?")));
    EXPECT_TRUE(w->IsModified());

    // The second run deletes the unnamed report with the question answered Yes, which leaves five,
    // and then shows that a refused file adds nothing.
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        d.chkEdit->setChecked(true);
        d.lstReportList->setCurrentItem(row(d, QString()));
        d.actDelete->trigger();
        // A file that is no stored report is refused.
        QFile bad(tmp.filePath(QStringLiteral("bad.bb4")));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a report");
        // Closed first, so that the text is on disk when the report window reads the file.
        bad.close();
        fileToChoose = bad.fileName();
        d.actOpen->trigger();
    });
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_TRUE(messages.contains(QStringLiteral("报表格式出错，无法打开。")));
}

// Both runs change the same two controls in the parameter dialog; they differ only in how it is
// closed.
TEST_F(LibraryReportDlgTest, DataSourcesCancelledStayAsTheyWereAndOkMarksTheLibrary) {
    auto* w = open<TBasicDataChildwin>(basicLibrary());
    ASSERT_TRUE(w);
    documents::TDataSourceList* sources = w->File()->ReportList->GetItems(0)->DataSources();
    // The whole list is written out and compared as bytes, which also catches changes in fields
    // that the test does not name.
    QByteArray before;
    {
        QBuffer b(&before);
        b.open(QIODevice::WriteOnly);
        sources->SavetoStream(&b);
    }
    w->SetModified(false);
    int shown = 0;
    // Captured by reference, so the same answerer cancels in the first run and accepts in the
    // second.
    bool accept = false;
    otherDialog = [&](QDialog* d) {
        auto* p = qobject_cast<reports::TSetDataSourceParamDlg*>(d);
        if (!p)
            return int(QDialog::Rejected);
        ++shown;
        p->cbbType1->setCurrentIndex(6);
        p->chkMergeReation->setChecked(true);
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    };
    printOutput(w, "actBasic_Print", [&](TReportDlg& d) {
        select(d, QStringLiteral("材料三列"));
        d.actDataSource->trigger();
    });
    QByteArray after;
    {
        QBuffer b(&after);
        b.open(QIODevice::WriteOnly);
        sources->SavetoStream(&b);
    }
    // Shows that the dialog really appeared, as otherwise equal bytes would prove nothing.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(after, before);
    EXPECT_FALSE(w->IsModified());

    accept = true;
    printOutput(w, "actBasic_Print", [&](TReportDlg& d) {
        select(d, QStringLiteral("材料三列"));
        d.actDataSource->trigger();
    });
    // The index chosen in the first type box is stored as the Kind of the first source.
    EXPECT_EQ(sources->GetItems(0)->Kind, 6);
    EXPECT_TRUE(w->IsModified());
}

// The path is emptied before the report window is made. The fixture still holds the library, yet
// the window finds no engine, so it goes by the path.
TEST_F(LibraryReportDlgTest, WithoutTheEngineEveryReportActionSaysSoOnce) {
    TReportDlg::LibraryPath() = QString();
    auto* w = open<TBillDataChildwin>(billLibrary());
    ASSERT_TRUE(w);
    printOutput(w, "actBill_Print", [&](TReportDlg& d) {
        EXPECT_FALSE(d.HasEngine());
        select(d, QStringLiteral("清单目录"));
        // Design is enabled only while editing, so the box must be ticked for its trigger to have
        // an effect.
        d.chkEdit->setChecked(true);
        for (QAction* a : {d.actPreview, d.actPrint, d.actExcel, d.actDesign}) {
            // Cleared in each round, so the comparison below demands exactly one message from each
            // action.
            messages.clear();
            a->trigger();
            EXPECT_EQ(messages, QStringList(QString::fromUtf8(reports::kNoReportEngine))) << a->text().toStdString();
        }
        EXPECT_EQ(fileDialogs, 0);
        // Data design asks for the administrator first.
        messages.clear();
        d.actDataDesign->trigger();
        EXPECT_EQ(messages, QStringList(QStringLiteral("你没有权限。")));
    });
}

// The inner block destroys the report window while the fixture still holds the library. Assigning
// a hook afterwards writes into the library's own memory and so needs it to be loaded still.
TEST_F(LibraryReportDlgTest, ClosingTheWindowLeavesTheLibraryLoadedForItsOtherHolders) {
    {
        TReportDlg d;
        ASSERT_TRUE(d.HasEngine());
    }
    // The project windows' engines come from the same library: it must still be there.
    EXPECT_NO_FATAL_FAILURE(dialogs().OpenUrl = [](const QUrl&) {});
    // The same path gives the same shared object, and not a second copy of the library.
    EXPECT_EQ(reports::SharedReportLibrary(QStringLiteral(QV_NRVREPORT_PATH)), library);
}

// Checks the pure rule behind UpdateActions as a full table, with no window or engine. Output and
// saving need a report but no edit mode; changes need edit mode, and of those only adding and
// opening do without a current report.
TEST(LibraryReportRules, ActionsByCurrentReportAndEditMode) {
    using A = reports::TReportDlgAction;
    struct TCase {
        A Action;
        bool None, Report, EditNone, EditReport;  // (no report | report) × (plain | editing)
    };
    const TCase cases[] = {
        {A::Preview, false, true, false, true},  {A::Print, false, true, false, true},
        {A::Excel, false, true, false, true},    {A::Save, false, true, false, true},
        {A::Design, false, false, false, true},  {A::DataDesign, false, false, false, true},
        {A::Delete, false, false, false, true},  {A::Insert, false, false, false, true},
        {A::Add, false, false, true, true},      {A::Open, false, false, true, true},
        {A::DataSource, true, true, true, true},  // does nothing without a report
    };
    for (const TCase& c : cases) {
        // Names the action in a failure, since the four checks below look the same for each row.
        SCOPED_TRACE(int(c.Action));
        // The second argument says whether a report is current and the third whether editing is
        // on, in the order of the table's columns.
        EXPECT_EQ(reports::ReportDlgActionEnabled(c.Action, false, false), c.None);
        EXPECT_EQ(reports::ReportDlgActionEnabled(c.Action, true, false), c.Report);
        EXPECT_EQ(reports::ReportDlgActionEnabled(c.Action, false, true), c.EditNone);
        EXPECT_EQ(reports::ReportDlgActionEnabled(c.Action, true, true), c.EditReport);
    }
}

}  // namespace
}  // namespace qv::libraries
