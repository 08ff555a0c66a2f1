// The report dock and page of the real project window over a saved and reopened fixture
// project, with the real report library: listing by class, preview, print to a PDF file read
// back by poppler, batch print, the library missing, and template conversion.

#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "app/windows/child_document.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "app/system/user_class.h"
#include "cloud/coop_session.h"
#include "model/structure/joint_class.h"
#include "documents/records/data_source_list.h"
#include "documents/files/project_file.h"
#include "model/storage/attach_file_list.h"
#include "documents/records/report_list.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/reports/report_panel.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/ui/library_dialogs.h"
#include "reports/dialogs/add_template_project_report_dlg.h"
#include "reports/dialogs/custom_print_dlg.h"
#include "reports/dialogs/rep_unitprint_dlg.h"
#include <QButtonGroup>
#include <QDirIterator>
#include <QSpinBox>
#include "reports/dialogs/report_all_set_page_margin_dlg.h"
#include "reports/dialogs/report_list_fillers.h"
#include "tools/editing/structure/new_file_dlg.h"
#include <QListWidget>
#include <QPushButton>
#include "reports/dialogs/set_data_source_param_dlg.h"
#include "tests/project_window/side_pages_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QTreeWidgetItemIterator>
#include <QMenu>
#include <QToolBar>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPrinter>
#include <QProcess>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using reports::ReportOfRow;

// A list template over the master data set: code, name and quantity of each row.
QByteArray listTemplate() {
    // Everything is built in memory, with no template file on disk. The page is taken as Page(0)
    // without being added, so the code relies on a new item bringing its first page along.
    report::TReportItem item;
    report::TzpReport& m = *item.Model;
    m.LeftMargin = m.RightMargin = m.TopMargin = m.BottomMargin = 10;
    report::TzpReportPage& p = *m.Page(0);
    // Two columns are added but three are sized and filled below, so the page must already start
    // with one: 1 + 2 = 3, indexes 0 to 2.
    p.AddCol();
    p.AddCol();
    p.SetColWidth(0, 200);
    p.SetColWidth(1, 300);
    p.SetColWidth(2, 150);
    p.Row(0)->RowType = 5;
    p.Row(0)->BandName = "af";
    p.Row(0)->DataSet = "fdsMaster";
    // The bracketed texts name fields of the row's data set and are replaced when the report is
    // prepared. The print test relies on this: it looks for 0101010010111, 挖一般土方 and 200 in the
    // PDF, not for the field names.
    p.Cell(0, 0)->Memo = QStringList("[编号]");
    p.Cell(1, 0)->Memo = QStringList("[名称]");
    p.Cell(2, 0)->Memo = QStringList("[工程量]");
    for (int c = 0; c < 3; ++c)
        p.Cell(c, 0)->FontName = "宋体";
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes has to be declared first and outlive it. The
    // stream is written in the current template version, which lets the conversion test expect
    // different bytes for version 17.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    report::WriteTemplateStream(item, &buffer, report::kTemplateVersion);
    return bytes;
}

// Runs pdftotext with "-" as its target, so the text comes back on standard output without a
// second file; -layout keeps the cells of a printed row on one line. If the tool is missing or
// prints nothing the result is empty, and the callers' contains() checks fail.
QString pdfText(const QString& APath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APath, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// A workbook the program wrote, as openpyxl reads it.
QJsonObject workbookDump(const QString& APath) {
    // The script path is built from the source folder set at compile time, so the test does not
    // depend on its working directory. Output that is no JSON object gives an empty object, which
    // sheetNames() turns into an empty list.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), QStringLiteral("dump"), APath});
    p.waitForFinished(120000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

// Keeps the order of the "sheets" array, so callers can compare the whole list and thereby check
// the sheet order too.
QStringList sheetNames(const QJsonObject& ADump) {
    QStringList names;
    for (const QJsonValue& sheet : ADump[QStringLiteral("sheets")].toArray())
        names << sheet.toObject()[QStringLiteral("name")].toString();
    return names;
}

// Collects the cell values of one sheet, numbers turned into text through QVariant. The cells come
// from a JSON object and so follow the order of its keys, not the reading order of the sheet;
// callers should test with contains() and not by position.
QStringList sheetTexts(const QJsonObject& ADump, int ASheet) {
    QStringList texts;
    const QJsonObject cells =
        ADump[QStringLiteral("sheets")].toArray()[ASheet].toObject()[QStringLiteral("cells")].toObject();
    for (const QJsonValue& c : cells)
        texts << c.toObject()[QStringLiteral("value")].toVariant().toString();
    return texts;
}

// Takes the number behind "Pages:" in the output of pdfinfo. The label is six characters long, so
// mid(6) of "Pages:     2" leaves the blanks and the 2, and trimmed() the 2. Without such a line
// the result is -1, which no expected page count equals.
int pdfPages(const QString& APath) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {APath});
    p.waitForFinished(60000);
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// Fixture for the report dock and page. It builds a project file, opens it in a real window and
// replaces the dialogs by answers given in code, on two separate ways: the application's own
// dialogs go through app::SetDialogAnswerer, those of the report library through its hooks. The
// recorded messages and the prepared answers come from the base fixture. Share data, library path
// and library hooks outlive a single test, so TearDown has to put them back.
class ReportPanelTest : public test::SidePagesTest {
protected:
    // The base goes first because the share data is built over its system object. The library path
    // is remembered here since one test replaces it.
    void SetUp() override {
        SidePagesTest::SetUp();
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        savedPath = TReportPanel::LibraryPath();
    }
    // The order matters. The library's dialog hooks are reset while the library is still held, as
    // they may keep pointers to locals of the finished test. The base is torn down with the share
    // data still set, and the global pointer to that data is cleared before the object is freed.
    void TearDown() override {
        if (library && library->LibraryDialogHooks())
            *library->LibraryDialogHooks()() = report::TLibraryDialogs();
        library.reset();
        SidePagesTest::TearDown();
        app::SetShareData(nullptr);
        share.reset();
        TReportPanel::LibraryPath() = savedPath;
    }
    // Appends one unit-level report and returns it; the list owns it. An empty template stores no
    // stream, which is how the headings are made. The template is copied first because QBuffer
    // needs a byte array it may modify.
    documents::TReportItem* addReport(documents::TProjectFile& AFile, const QString& AName, const QByteArray& ATemplate) {
        documents::TReportItem* r = AFile.ReportList->AddItem();
        r->Name = AName;
        r->Level = model::saUnit;
        if (!ATemplate.isEmpty()) {
            QByteArray copy = ATemplate;
            QBuffer b(&copy);
            b.open(QIODevice::ReadOnly);
            r->SetReportStream(&b);
        }
        // Data source 0 already exists in a new report. It is switched on and pointed at code
        // "P1", the code makeProject() gives to the first sheet of both units, so a report finds
        // its rows whichever of the two units is selected.
        documents::TDataSourceItem* s = r->DataSources()->GetItems(0);
        s->Used = true;
        s->Kind = 1;
        s->Code = QStringLiteral("P1");
        return r;
    }
    // Saves a fixture project and returns its path. The report order is fixed and later tests
    // count on the indexes: 0 "*单位报表", 1 分部分项清单表, 2 分部分项清单表二, 3 "*其他报表", 4 封面. The first class
    // therefore holds two reports and the second one.
    QString makeProject(const QString& AName, int AStatus) {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        for (model::TStructNode* u : {file.StructRoot()->GetStructNodes(0), file.StructRoot()->GetStructNodes(1)})
            u->GetSheetNodes(0)->Codeid = QStringLiteral("P1");
        file.ReportList->ClearItems();
        const QByteArray tmpl = listTemplate();
        addReport(file, QStringLiteral("*单位报表"), {});
        addReport(file, QStringLiteral("分部分项清单表"), tmpl);
        addReport(file, QStringLiteral("分部分项清单表二"), tmpl);
        addReport(file, QStringLiteral("*其他报表"), {});
        addReport(file, QStringLiteral("封面"), tmpl);
        // The status decides whether output is asked about first: with 0 the print test gets a
        // question, with 2 printing goes straight to the dialog.
        file.Version->StatusMod = AStatus;
        const QString path = docPath(AName);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a failed save the path is still returned, and the test goes on to
        // fail at its check of the opened window.
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
        return path;
    }
    TProjectChildwin* open(const QString& APath) { return openByFileMenu(APath); }
    // Brings the page "Report" of the selected node to the front.
    bool showReportPage(TProjectChildwin* w) { return showTabOfKind(w, 32, QStringLiteral("Report")); }
    // Finds a row by the exact text in column 1, nested rows included, or returns null. It goes
    // through List(), which creates the list if it is not there yet, so it must not be used where
    // a test still checks that MadeList() is null.
    QTreeWidgetItem* row(TProjectChildwin* w, const QString& AName) {
        for (QTreeWidgetItemIterator it(w->ReportPanel->List()); *it; ++it)
            if ((*it)->text(1) == AName)
                return *it;
        return nullptr;
    }
    // Makes the row current and then emits the double-click signal by hand, as no mouse event is
    // sent. The ASSERT leaves only this helper, so a test has to check FPreparedReport itself
    // before it relies on the preview.
    void preview(TProjectChildwin* w, const QString& AName) {
        QTreeWidgetItem* r = row(w, AName);
        ASSERT_TRUE(r);
        w->ReportPanel->List()->setCurrentItem(r);
        emit w->ReportPanel->List()->itemDoubleClicked(r, 1);
    }
    // Updates the action states before handing out the action. A caller that asks isEnabled()
    // therefore sees the state for the present selection, not one from before its last step.
    QAction* act(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }

    // The dialogs of the library the windows loaded, answered like a user would.
    report::TLibraryDialogs& libraryDialogs() {
        // The shared library is fetched on first use and kept in the fixture, so the returned
        // reference stays valid until TearDown releases it. If the library or its hooks are
        // missing, the expectation fails and a static dummy is returned, since a reference has to
        // refer to something.
        if (!library)
            library = TReportPanel::SharedLibrary();
        EXPECT_TRUE(library && library->LibraryDialogHooks());
        static report::TLibraryDialogs none;
        return library && library->LibraryDialogHooks() ? *library->LibraryDialogHooks()() : none;
    }
    // The library's print dialog chooses a PDF file (or is cancelled when the name is empty).
    void printTo(const QString& APdf, int* ACalls) {
        // The file name is captured by value because the callback lives on after this call. The
        // counter is captured as a pointer, so the caller's variable must exist for as long as the
        // callback may run. Returning false is the user's Cancel, and such a call is counted as
        // well.
        libraryDialogs().PrintDialog = [APdf, ACalls](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
            ++*ACalls;
            if (APdf.isEmpty())
                return false;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(APdf);
            return true;
        };
    }

    // The save dialog of the window chooses AFile and records the name it proposed; the
    // library's Excel options dialog is accepted with quick export off (an xlsx workbook).
    void exportTo(const QString& AFile, QStringList* AProposed, int* AOptionDialogs) {
        // Only file dialogs are answered; any other dialog is rejected. The proposed name is
        // recorded before the target is chosen and also when the dialog is then cancelled, so an
        // empty AProposed proves that no file dialog was shown.
        app::SetDialogAnswerer([AFile, AProposed](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            *AProposed << QFileInfo(files->selectedFiles().value(0)).fileName();
            if (AFile.isEmpty())
                return int(QDialog::Rejected);
            files->selectFile(AFile);
            return int(QDialog::Accepted);
        });
        // The check box is found by its visible label, so a changed caption would leave quick
        // export on and the expected .xlsx would not be written.
        libraryDialogs().ExcelDialog = [AOptionDialogs](QDialog& d) {
            ++*AOptionDialogs;
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("快速导出(推荐)"))
                    box->setChecked(false);
            d.accept();
            return d.result() == QDialog::Accepted;
        };
    }
    // Ticks the named reports and makes the first one current, because ticking alone does not move
    // the focus. The names must be listed at that moment and ANames must not be empty.
    void checkReports(TProjectChildwin* w, const QStringList& ANames) {
        for (const QString& name : ANames)
            row(w, name)->setCheckState(0, Qt::Checked);
        w->ReportPanel->List()->setCurrentItem(row(w, ANames.first()));
    }

    // Null until libraryDialogs() is first called. Holding it keeps the library, and with it the
    // hooks set by a test, alive until TearDown has reset them.
    std::shared_ptr<report::TReportLibrary> library;
    std::unique_ptr<app::TShareData> share;
    // The library path as it was before the test, put back in TearDown so that the test without a
    // library does not affect those after it.
    QString savedPath;
};

// The report list is made when its dock first shows. Until then the report commands take
// their states from what the last node change would have listed and focused: for a table of
// nodes, stored focused rows, chosen classes and the edit mode, the states before the list is
// made equal those with the made list, and a list made late shows what one made at open shows.
TEST_F(ReportPanelTest, TheReportCommandsKeepTheirStatesBeforeTheListIsMade) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("报表状态.yss"), 0));
    ASSERT_TRUE(w);
    TReportPanel& p = *w->ReportPanel;
    // Checked before anything calls List() or row(), as either would create the list and make the
    // first half of this test meaningless.
    EXPECT_EQ(p.MadeList(), nullptr) << "the list waits for its dock";
    documents::TReportList& reports = *w->ProFile()->ReportList;
    model::TStructRoot* root = w->ProFile()->StructRoot();
    // The commands whose enabled states are compared. A new report command is covered here only
    // once its name is added.
    const char* names[] = {"actRep_Prvew", "actRep_Design", "actRep_Print", "actRep_Excel", "actRep_Batchprint",
                           "actRep_BatchExcel", "actRep_BatchUnitprint", "actRep_CustomPrint", "actRep_Add",
                           "actRep_Insert", "actRep_Open", "actRep_TemplateAdd", "actRep_Del", "actRep_MoveUp",
                           "actRep_MoveDown", "actRep_Saveto", "actRep_Savefa", "actRep_Openfa", "actRep_ReName",
                           "actRep_CurDataSource", "actRep_DataSource", "actRep_SetPageMargin",
                           "actRep_AddTemplateProjectReport", "actRep_QuickReport", "actReport_savetoVerstion",
                           "actRep_SavetoEnrShareDir", "actRep_LoadfromEnrShareDir", "actRep_Edit"};
    struct TCase {
        int Unit;  // -1: the project's root
        int Class;
        int FocusedRow;
        bool Edit;
    };
    // 3 nodes x 3 classes x 4 rows x 2 modes give 72 cases. Some point outside on purpose: the
    // unit has two classes, so class 5 does not exist, and row 2 is past the two reports of the
    // first class unless edit mode lists all five.
    std::vector<TCase> cases;
    for (int unit : {-1, 0, 1})
        for (int cls : {0, 1, 5})
            for (int row : {-1, 0, 1, 2})
                for (bool edit : {false, true})
                    cases.push_back({unit, cls, row, edit});
    // Each case's states, the focused report and the class shown.
    auto statesOf = [&](const TCase& c) {
        model::TStructNode* n = c.Unit < 0 ? root : root->GetStructNodes(c.Unit);
        // Class, focused row and edit mode are stored before the node changes, since the node
        // change is what reads them. They are stored for the unit level even when the case selects
        // the root, which then has to show its own states unaffected by them.
        reports.SetSelectedReport(int(model::saUnit), c.Class);
        reports.GetGridState(int(model::saUnit))->FocusedRow = c.FocusedRow;
        act(w, "actRep_Edit")->setChecked(c.Edit);
        // Through another node, so that the node change fills the list again.
        w->SelectStructNode(n == root ? root->GetStructNodes(0) : root);
        w->SelectStructNode(n);
        // One string per command, its name followed by + or -, so a failure shows which command
        // differs. The focused report's name is put last, and the check on focusedNames below
        // takes it with last().
        QStringList states;
        for (const char* name : names)
            states << QString::fromLatin1(name) + (act(w, name)->isEnabled() ? u'+' : u'-');
        documents::TReportItem* focused = p.FocusedReport();
        states << (focused ? focused->Name : QStringLiteral("(none)"));
        return states;
    };
    // The whole first pass has to run before List() is called at all: once the list is made, the
    // states for the hidden case can no longer be observed in this window.
    std::vector<QStringList> hidden;
    for (const TCase& c : cases)
        hidden.push_back(statesOf(c));
    EXPECT_EQ(p.MadeList(), nullptr) << "node changes and command states make no list";
    // Some case focuses each report of the first class, and some none.
    QStringList focusedNames;
    // Guards against an empty comparison. If the cases focused no report at all, both passes would
    // agree without having tested anything.
    for (const QStringList& states : hidden)
        focusedNames << states.last();
    EXPECT_TRUE(focusedNames.contains(QStringLiteral("分部分项清单表")));
    EXPECT_TRUE(focusedNames.contains(QStringLiteral("分部分项清单表二")));
    EXPECT_TRUE(focusedNames.contains(QStringLiteral("封面")));
    EXPECT_TRUE(focusedNames.contains(QStringLiteral("(none)")));

    // This call makes the list. The loop below replays the same 72 cases in the same order against
    // it and compares each with the states taken while it was missing.
    ASSERT_TRUE(p.List());
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        SCOPED_TRACE(testing::Message() << "unit " << c.Unit << " class " << c.Class << " row " << c.FocusedRow
                                        << " edit " << c.Edit);
        EXPECT_EQ(statesOf(c), hidden[i]);
    }
    // The last case leaves edit mode on, so it is switched off again before the window goes.
    act(w, "actRep_Edit")->setChecked(false);
}

// A list made when its dock first shows holds the rows, class box and pop-up of one asked for
// at open, with the configured font size; wheels over it reach the window.
TEST_F(ReportPanelTest, TheReportListMadeOnItsFirstShowEqualsOneMadeAtOpen) {
    // Two copies of one project, each in its own window.
    const QString early = makeProject(QStringLiteral("报表早.yss"), 0);
    const QString late = makeProject(QStringLiteral("报表晚.yss"), 0);
    // Turns what the user sees of the dock into strings: classes, rows with their check state,
    // menu and toolbar entries, font size and dock side. It calls List() itself, so it may only
    // run after the checks on MadeList().
    auto lookOf = [](TProjectChildwin* w) {
        TReportPanel& p = *w->ReportPanel;
        QStringList look;
        for (int i = 0; i < p.ClassBox()->count(); ++i)
            look << QStringLiteral("class ") + p.ClassBox()->itemText(i);
        look << QStringLiteral("current ") + p.ClassBox()->currentText();
        for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
            look << (*it)->text(1) + u'|' + QString::number((*it)->checkState(0));
        for (QAction* a : p.ListMenu()->actions())
            look << QStringLiteral("menu ") + a->text() + (a->isEnabled() ? u'+' : u'-');
        for (QAction* a : p.ListBar()->actions())
            look << QStringLiteral("bar ") + a->objectName();
        look << QStringLiteral("font %1").arg(p.List()->font().pointSize());
        look << QStringLiteral("dock %1").arg(int(w->FFrame->dockWidgetArea(p.tbxdckblpnlReportList)));
        return look;
    };
    // Taken from the first window, whose list exists before its node is selected. The second
    // window goes through the same selection and page change without that early call, so a
    // difference can only come from when the list was made.
    QStringList atOpen;
    {
        TProjectChildwin* w = open(early);
        ASSERT_TRUE(w);
        w->ReportPanel->List();  // made at once, filled by the node changes to come
        w->SelectStructNode(w->ProFile()->StructRoot()->GetStructNodes(0));
        ASSERT_TRUE(showReportPage(w));
        atOpen = lookOf(w);
    }
    TProjectChildwin* w = open(late);
    ASSERT_TRUE(w);
    w->SelectStructNode(w->ProFile()->StructRoot()->GetStructNodes(0));
    // Selecting a node is not enough to make the list; the dock has to show. MadeList() is used
    // for the check because List() would create it.
    EXPECT_EQ(w->ReportPanel->MadeList(), nullptr);
    ASSERT_TRUE(showReportPage(w));
    QTreeWidget* list = w->ReportPanel->MadeList();
    ASSERT_TRUE(list) << "the dock's show made it";
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(lookOf(w), atOpen);
    EXPECT_EQ(w->ReportPanel->List(), list) << "made once";
}

TEST_F(ReportPanelTest, ReportsListByClassAndADoubleClickShowsThePages) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("报表.yss"), 0));
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->ReportPanel->FReportIntf) << "the library loads from the program folder";
    ASSERT_TRUE(showReportPage(w));
    TReportPanel& p = *w->ReportPanel;
    EXPECT_TRUE(p.tbxdckblpnlReportList->isVisibleTo(w));
    EXPECT_EQ(p.tbxdckblpnlReportList->windowTitle(), QStringLiteral("报表"));
    // Of the five stored reports the two headings become the classes, shown without their "*".
    // They are not rows of the list, which leaves two reports in the first class and one in the
    // second.
    ASSERT_EQ(p.ClassBox()->count(), 2);
    EXPECT_EQ(p.ClassBox()->itemText(0), QStringLiteral("单位报表"));
    ASSERT_EQ(p.List()->topLevelItemCount(), 2);
    EXPECT_EQ(p.List()->topLevelItem(1)->text(1), QStringLiteral("分部分项清单表二"));
    // Choosing another class refills the list at once. The box is set back to the first class
    // afterwards, because the preview below looks for a report of that class.
    p.ClassBox()->setCurrentIndex(1);
    ASSERT_EQ(p.List()->topLevelItemCount(), 1);
    EXPECT_EQ(p.List()->topLevelItem(0)->text(1), QStringLiteral("封面"));
    p.ClassBox()->setCurrentIndex(0);

    // Taken before the preview to show that the print command depends on a prepared report and not
    // merely on a listed one.
    EXPECT_FALSE(act(w, "actRep_Print")->isEnabled());
    preview(w, QStringLiteral("分部分项清单表"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u';').toStdString();
    ASSERT_TRUE(p.FPreparedReport);
    EXPECT_NE(p.FPreviewHandle, 0u);
    EXPECT_EQ(p.FReportIntf->GetPageCount(), 1);
    EXPECT_TRUE(act(w, "actRep_Print")->isEnabled());
    // The report has a single page, so there is no page to go to and the four page commands stay
    // off even though a preview is shown.
    for (const char* page : {"actRep_Priview_first", "actRep_Priview_Prio", "actRep_Privew_Next", "actRep_Privew_Last"})
        EXPECT_FALSE(act(w, page)->isEnabled()) << page;
    EXPECT_TRUE(p.pnlReport->isEnabled());
    EXPECT_TRUE(act(w, "actRep_Excel")->isEnabled()) << "a report is prepared";
    EXPECT_TRUE(act(w, "actRep_QuickReport")->isEnabled());
    EXPECT_TRUE(p.TBXCheckBox1->isEnabled());
}

TEST_F(ReportPanelTest, QuickDisplayKeepsOneHiddenAttachmentWhileCheckedAndPreviewsInCheckMode) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("快速显示.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    TReportPanel& p = *w->ReportPanel;
    model::TAttachFileList& list = *w->ProFile()->AttachFileList;
    // Counts attachments that have the name "ReportCheck" and are hidden. The comparison binds
    // tighter than &&, so each such attachment adds 1 and any other 0.
    auto marks = [&list] {
        int n = 0;
        for (int i = 0; i < list.GetCount(); ++i)
            n += list.Items(i)->Name == QStringLiteral("ReportCheck") && list.Items(i)->Hidden;
        return n;
    };
    // The number of attachments the project had to begin with. The test ends by comparing against
    // it, so the mark has to be removed without taking or leaving anything else.
    const int others = list.GetCount();
    p.TBXCheckBox1->setChecked(true);
    EXPECT_EQ(marks(), 1);
    act(w, "actRep_QuickReport")->trigger();  // again: still one
    EXPECT_EQ(marks(), 1);
    preview(w, QStringLiteral("分部分项清单表"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u';').toStdString();
    ASSERT_TRUE(p.FPreparedReport);
    EXPECT_EQ(p.FReportIntf->GetPageCount(), 1);
    EXPECT_EQ(marks(), 1);
    // Unticking removes the mark again, even though a report was previewed meanwhile and is still
    // shown.
    p.TBXCheckBox1->setChecked(false);
    EXPECT_EQ(marks(), 0);
    EXPECT_EQ(list.GetCount(), others);
}

TEST_F(ReportPanelTest, PrintAsksUntilCheckedThenPrintsThroughTheDialogToPdf) {
    // Opened with status 0, so the first print attempt has to ask. The PDF is set up before that
    // attempt, so that a print wrongly let through would show as a file and as a counted dialog.
    TProjectChildwin* w = open(makeProject(QStringLiteral("打印.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    preview(w, QStringLiteral("分部分项清单表"));
    ASSERT_TRUE(w->ReportPanel->FPreparedReport);
    const QString pdf = docPath(QStringLiteral("打印.pdf"));
    int dialogs = 0;
    printTo(pdf, &dialogs);
    // The next question is answered with No. Exactly one message is expected, and the printer
    // dialog must not come up behind it.
    answers = {false};
    act(w, "actRep_Print")->trigger();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("计算")));
    EXPECT_FALSE(QFile::exists(pdf)) << "nothing printed before the project is checked";
    EXPECT_EQ(dialogs, 0);

    // The status is changed on the open document, without saving or opening it again: the print
    // command reads it at the moment it runs.
    w->ProFile()->Version->StatusMod = 2;  // fstCheck
    messages.clear();
    act(w, "actRep_Print")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u';').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    // Reads the text back from the PDF, so the check covers the filled-in values and not just that
    // a file exists. Code, name and quantity stand for the three columns of the template.
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("0101010010111"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("挖一般土方"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("200"))) << text.toStdString();
    EXPECT_EQ(pdfPages(pdf), 1);
}

TEST_F(ReportPanelTest, BatchPrintSendsEveryCheckedReportToThePrinterChosenOnce) {
    // Status 2 keeps the question of the previous test away, so the messages and dialogs counted
    // here belong to the batch alone.
    TProjectChildwin* w = open(makeProject(QStringLiteral("批量打印.yss"), 2));
    ASSERT_TRUE(w && showReportPage(w));
    for (const QString& name : {QStringLiteral("分部分项清单表"), QStringLiteral("分部分项清单表二")})
        row(w, name)->setCheckState(0, Qt::Checked);
    EXPECT_FALSE(w->IsModified()) << "picking reports changes nothing";
    w->ReportPanel->List()->setCurrentItem(row(w, QStringLiteral("分部分项清单表")));

    // Cancelled in the dialog: nothing printed, and the dialog is not asked again.
    int dialogs = 0;
    const QString pdf = docPath(QStringLiteral("批量.pdf"));
    printTo(QString(), &dialogs);
    act(w, "actRep_Batchprint")->trigger();
    // Two reports are ticked, yet the dialog is counted once: Cancel ends the batch and does not
    // just skip one report.
    EXPECT_EQ(dialogs, 1);
    EXPECT_FALSE(QFile::exists(pdf));

    // One dialog, then both reports into the one file it chose.
    dialogs = 0;
    printTo(pdf, &dialogs);
    act(w, "actRep_Batchprint")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u';').toStdString();
    EXPECT_EQ(dialogs, 1);
    ASSERT_TRUE(QFile::exists(pdf));
    // Two one-page reports in one file give two pages. Had the second report opened the file anew,
    // only one page would be left.
    EXPECT_EQ(pdfPages(pdf), 2);
    const QString both = pdfText(pdf);

    // The window's own engine prints alone again afterwards: one report, half the lines.
    QFile::remove(pdf);
    preview(w, QStringLiteral("分部分项清单表"));
    act(w, "actRep_Print")->trigger();
    // The counter was not reset after the batch, so 2 means one dialog for the batch and one for
    // this single print.
    EXPECT_EQ(dialogs, 2);
    EXPECT_EQ(pdfPages(pdf), 1);
    // Both reports use the same template and the same data, so the batch must hold the text twice
    // as often as the single print. If the name is found once here, it must be found twice in the
    // batch. The count above zero keeps 0 = 2 x 0 from passing.
    const int one = pdfText(pdf).count(QStringLiteral("挖一般土方"));
    EXPECT_GT(one, 0);
    EXPECT_EQ(both.count(QStringLiteral("挖一般土方")), 2 * one) << both.toStdString();
}

TEST_F(ReportPanelTest, ExcelExportWritesThePreviewedReportThroughTheOptionsDialog) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("导出.yss"), 2));
    ASSERT_TRUE(w && showReportPage(w));
    // Export follows the preview, not the row: it is off until a report has been prepared, even
    // though the list already shows reports.
    EXPECT_FALSE(act(w, "actRep_Excel")->isEnabled()) << "nothing previewed yet";
    preview(w, QStringLiteral("分部分项清单表"));
    ASSERT_TRUE(act(w, "actRep_Excel")->isEnabled());
    QStringList proposed;
    int options = 0;
    const QString target = docPath(QStringLiteral("清单.xls"));
    exportTo(target, &proposed, &options);
    act(w, "actRep_Excel")->trigger();
    // The answerer holds pointers to locals of this test, so it is removed once the export is
    // done. The refusal tested below comes before any dialog and needs no answer.
    app::SetDialogAnswerer({});
    // The proposed file name is the report's own name with .xls, independent of the name chosen
    // afterwards.
    EXPECT_EQ(proposed, QStringList{QStringLiteral("分部分项清单表.xls")});
    EXPECT_EQ(options, 1);
    ASSERT_TRUE(QFile::exists(target + u'x')) << "a name ending in .xls is written as .xlsx";
    const QJsonObject dump = workbookDump(target + u'x');
    ASSERT_EQ(sheetNames(dump).size(), 1);
    const QStringList texts = sheetTexts(dump, 0);
    EXPECT_TRUE(texts.contains(QStringLiteral("挖一般土方"))) << texts.join(u',').toStdString();
    EXPECT_TRUE(w->ReportPanel->pnlReport->isEnabled());

    // A report name that no file may carry is refused before any dialog.
    w->ReportPanel->FPreparedReport->Name = QStringLiteral("清单/表");
    proposed.clear();
    messages.clear();
    act(w, "actRep_Excel")->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("报表名称命名有非法字符，无法导出!")});
    EXPECT_TRUE(proposed.isEmpty());
}

TEST_F(ReportPanelTest, BatchExcelExportNamesSheetsAfterTheirNumberAndUniqueName) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("批量导出.yss"), 2));
    ASSERT_TRUE(w && showReportPage(w));
    documents::TReportList& list = *w->ProFile()->ReportList;
    // Nothing checked: the error, and no dialog.
    w->ReportPanel->List()->setCurrentItem(row(w, QStringLiteral("分部分项清单表")));
    QStringList proposed;
    int options = 0;
    // Without a file name the dialog would be cancelled, but its proposal would still be recorded.
    // The empty list below therefore shows that it never opened.
    exportTo(QString(), &proposed, &options);
    act(w, "actRep_BatchExcel")->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("请选择要导出Excel的报表!")});
    EXPECT_TRUE(proposed.isEmpty());

    // Two reports of one name (blanks do not count): one workbook, one options dialog.
    list.GetItems(2)->Name = QStringLiteral("分部分项 清单表");
    // The name was changed in the document, behind the list's back. The rows still carry the old
    // text until the class is filled again, and checkReports() finds rows by that text.
    w->ReportPanel->FillReportListByClass(QStringLiteral("单位报表"));
    checkReports(w, {QStringLiteral("分部分项清单表"), QStringLiteral("分部分项 清单表")});
    const QString book = docPath(QStringLiteral("全部.xls"));
    messages.clear();
    exportTo(book, &proposed, &options);
    act(w, "actRep_BatchExcel")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u';').toStdString();
    // A batch proposes the name of the selected node, not that of a report, since the workbook
    // holds several.
    EXPECT_EQ(proposed, QStringList{w->SelectedStructNode()->View->GetName() + QStringLiteral(".xls")});
    EXPECT_EQ(options, 1);
    const QJsonObject dump = workbookDump(book + u'x');
    // Each sheet name is the running number, a dot and the report name without blanks. "分部分项 清单表"
    // loses its blank, equals the first name and so gets "(1)".
    EXPECT_EQ(sheetNames(dump), QStringList({QStringLiteral("1.分部分项清单表"), QStringLiteral("2.分部分项清单表(1)")}));
    EXPECT_TRUE(sheetTexts(dump, 1).contains(QStringLiteral("挖一般土方")));

    // The first report fails to prepare: the second becomes the single sheet.
    QByteArray broken("not a report");
    // Bytes that can be stored as a template but not prepared. Storing them succeeds; the failure
    // shows only when the batch reaches this report.
    QBuffer bad(&broken);
    bad.open(QIODevice::ReadOnly);
    list.GetItems(1)->SetReportStream(&bad);
    // The old workbook is deleted first, as otherwise the one from the previous step could be read
    // and the check would pass without a new export.
    QFile::remove(book + u'x');
    messages.clear();
    act(w, "actRep_BatchExcel")->trigger();
    // The remaining sheet keeps the number 2 and the suffix "(1)", although the first report gave
    // no sheet. Number and unique name follow the ticked reports, not the sheets written.
    EXPECT_EQ(sheetNames(workbookDump(book + u'x')), QStringList{QStringLiteral("2.分部分项清单表(1)")});

    // The second fails after the first was written: the workbook is finished with the
    // first sheet, and the error names the failing report.
    QByteArray good = list.GetItems(2)->ReportBytes();
    // The good template is taken from the second report before that one is overwritten below, and
    // put into the first. The two reports thus swap roles: the first now works and the second
    // fails.
    QBuffer fine(&good);
    fine.open(QIODevice::ReadOnly);
    list.GetItems(1)->SetReportStream(&fine);
    // The buffer was already read once when the first report got these bytes, so it is set back to
    // its start for the second reading.
    bad.seek(0);
    list.GetItems(2)->SetReportStream(&bad);
    QFile::remove(book + u'x');
    messages.clear();
    act(w, "actRep_BatchExcel")->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("生成-分部分项清单表(1)报表出错"))) << messages.join(u';').toStdString();
    const QJsonObject finished = workbookDump(book + u'x');
    EXPECT_EQ(sheetNames(finished), QStringList{QStringLiteral("1.分部分项清单表")}) << "the workbook opens";
    EXPECT_TRUE(sheetTexts(finished, 0).contains(QStringLiteral("挖一般土方")));
    app::SetDialogAnswerer({});
}

TEST_F(ReportPanelTest, WithoutTheLibraryEveryOutputActionWarnsOnce) {
    // The path is replaced before the window opens, because the window loads the library on its
    // own; later it would already have the interface. TearDown restores the path.
    TReportPanel::LibraryPath() = QString();
    TProjectChildwin* w = open(makeProject(QStringLiteral("无组件.yss"), 2));
    ASSERT_TRUE(w && showReportPage(w));
    EXPECT_FALSE(w->ReportPanel->FReportIntf);
    TReportPanel& p = *w->ReportPanel;
    row(w, QStringLiteral("分部分项清单表"))->setCheckState(0, Qt::Checked);
    p.List()->setCurrentItem(row(w, QStringLiteral("分部分项清单表")));
    // The handlers are called directly and not through their actions, so the enabled state of an
    // action cannot keep the warning from being reached. A report is ticked and focused first, so
    // that the missing library is the one thing the batch handlers can complain about.
    for (auto run : {&TReportPanel::actRep_PrvewExecute, &TReportPanel::actRep_PrintExecute,
                     &TReportPanel::actRep_BatchprintExecute, &TReportPanel::actRep_ExcelExecute,
                     &TReportPanel::actRep_BatchExcelExecute}) {
        // Cleared for each handler, so the comparison proves exactly one warning per call and not
        // one somewhere in the whole run.
        messages.clear();
        (p.*run)();
        EXPECT_EQ(messages, QStringList{QStringLiteral("无报表组件。")});
    }
    // The list editing still works.
    const int before = w->ProFile()->ReportList->GetItemCount();
    act(w, "actRep_Add")->trigger();
    EXPECT_EQ(w->ProFile()->ReportList->GetItemCount(), before + 1);
    // The new report lands in the class being shown: its two rows become three.
    EXPECT_EQ(p.List()->topLevelItemCount(), 3);
}

TEST_F(ReportPanelTest, ListEditingMovesDeletesAndRenamesReports) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("编辑.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    TReportPanel& p = *w->ReportPanel;
    documents::TReportList& list = *w->ProFile()->ReportList;
    // The second report of the class is moved, from index 2 to 1, so it trades places with the
    // first one.
    p.List()->setCurrentItem(row(w, QStringLiteral("分部分项清单表二")));
    ASSERT_TRUE(act(w, "actRep_MoveUp")->isEnabled());
    act(w, "actRep_MoveUp")->trigger();
    EXPECT_EQ(list.GetItems(1)->Name, QStringLiteral("分部分项清单表二"));
    EXPECT_EQ(p.List()->topLevelItem(0)->text(1), QStringLiteral("分部分项清单表二"));
    // Index 0 still lies above it, but that is the heading of the class. A report at the top of
    // its class cannot move up past the heading.
    EXPECT_FALSE(act(w, "actRep_MoveUp")->isEnabled());
    // A name that differs in letter case only is not stored.
    w->SetModified(false);
    list.GetItems(1)->Name = QStringLiteral("Abc");
    // Needed because the name was set on the report directly; row() below looks for "Abc" in the
    // list's own text.
    p.FillReportListByClass(QStringLiteral("单位报表"));
    act(w, "actRep_Edit")->trigger();  // names are edited in the edit mode
    row(w, QStringLiteral("Abc"))->setText(1, QStringLiteral("ABC"));
    EXPECT_EQ(list.GetItems(1)->Name, QStringLiteral("Abc"));
    EXPECT_FALSE(w->IsModified());
    // Edit mode lists every report of the kind flat, headings included.
    EXPECT_EQ(p.List()->topLevelItemCount(), 5);
    // The second trigger leaves edit mode, and the list goes back from five flat rows to the two
    // reports of the chosen class.
    act(w, "actRep_Edit")->trigger();
    EXPECT_EQ(p.List()->topLevelItemCount(), 2);
    p.List()->setCurrentItem(row(w, QStringLiteral("Abc")));
    // Yes to the question the delete command asks. Afterwards the stored list has four reports
    // instead of five and the class one row instead of two.
    answers = {true};
    act(w, "actRep_Del")->trigger();
    EXPECT_EQ(list.GetItemCount(), 4);
    EXPECT_EQ(p.List()->topLevelItemCount(), 1);
    EXPECT_TRUE(w->IsModified());
    // A rename to an empty text keeps the old name.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* query = qobject_cast<app::TInputQuery*>(d);
        if (!query)
            return int(QDialog::Rejected);
        query->edValue->clear();
        return int(QDialog::Accepted);
    });
    p.List()->setCurrentItem(p.List()->topLevelItem(0));
    // Remembered before the dialog, whose answer empties the edit field and then accepts. Pressing
    // OK on an empty text must act like no rename at all.
    const QString name = p.FocusedReport()->Name;
    act(w, "actRep_ReName")->trigger();
    EXPECT_EQ(p.FocusedReport()->Name, name);
    app::SetDialogAnswerer({});
}

TEST_F(ReportPanelTest, ReportFilesAndSchemesGoOutAndComeBack) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("方案.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    TReportPanel& p = *w->ReportPanel;
    documents::TReportList& list = *w->ProFile()->ReportList;
    QString target;
    QStringList proposed;
    // One answerer serves the whole test. It captures target by reference, so assigning a new path
    // between the steps is enough to send the next open or save dialog to another file. Name
    // queries are told apart by their type and get a fixed answer.
    app::SetDialogAnswerer([&](QDialog* dialog) {
        if (auto* query = qobject_cast<app::TInputQuery*>(dialog)) {
            proposed << query->edValue->text();
            query->edValue->setText(QStringLiteral("复制的报表"));
            return int(QDialog::Accepted);
        }
        auto* files = qobject_cast<QFileDialog*>(dialog);
        if (!files)
            return int(QDialog::Rejected);
        proposed << QFileInfo(files->selectedFiles().value(0)).fileName();
        files->selectFile(target);
        return int(QDialog::Accepted);
    });
    p.List()->setCurrentItem(row(w, QStringLiteral("分部分项清单表")));
    target = docPath(QStringLiteral("清单表.bb4"));
    act(w, "actRep_Saveto")->trigger();
    ASSERT_TRUE(QFile::exists(target));
    EXPECT_EQ(proposed.value(0), QStringLiteral("分部分项清单表.bb4"));
    // Added back from the file: after the last row of the class.
    act(w, "actRep_Open")->trigger();
    ASSERT_EQ(list.GetItemCount(), 6);
    // The report is inserted at index 3, behind the two reports of the class and ahead of "*其他报表",
    // which moves on to 4. Appended at the very end it would have landed in the other class.
    EXPECT_EQ(list.GetItems(3)->Name, QStringLiteral("分部分项清单表"));
    // Saving and opening again must return the template byte for byte.
    EXPECT_EQ(list.GetItems(3)->ReportBytes(), list.GetItems(1)->ReportBytes());
    EXPECT_EQ(p.List()->topLevelItemCount(), 3);
    // A template copy under the name the user types.
    act(w, "actRep_TemplateAdd")->trigger();
    ASSERT_EQ(list.GetItemCount(), 7);
    // Index 4 follows the report just added, still before the heading of the next class. The list
    // now holds seven reports, and that is the number the scheme below is saved with.
    EXPECT_EQ(list.GetItems(4)->Name, QStringLiteral("复制的报表"));
    // A file that is no report is refused with the message and adds nothing.
    target = docPath(QStringLiteral("坏.bb4"));
    QFile bad(target);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a report");
    bad.close();
    // Emptied so that the single message counted next can only come from the file that is refused.
    messages.clear();
    act(w, "actRep_Open")->trigger();
    // The message keeps its words and names the file and the cause.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("报表格式出错，无法打开。"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(target))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("损坏"))) << messages[0].toStdString();
    EXPECT_EQ(list.GetItemCount(), 7);
    // The whole list as a scheme, and back.
    target = docPath(QStringLiteral("方案.bb4s"));
    act(w, "actRep_Savefa")->trigger();
    ASSERT_TRUE(QFile::exists(target));
    // The higher index goes first, so 5 still means the same report when its turn comes. Five
    // reports are left.
    list.DeleteItem(6);
    list.DeleteItem(5);
    act(w, "actRep_Openfa")->trigger();
    // Seven and not twelve: opening a scheme replaces the five reports still there with the seven
    // saved, it does not append them.
    EXPECT_EQ(list.GetItemCount(), 7);
    EXPECT_TRUE(w->IsModified());
    app::SetDialogAnswerer({});
}

TEST_F(ReportPanelTest, OlderFilesGetTheirTemplatesConvertedByTheEngine) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("低版本.yss"), 0));
    ASSERT_TRUE(w);
    // Index 1 is the first report with a template; index 0 is a heading, which the last step uses
    // as the case without one.
    documents::TReportItem* item = w->ProFile()->ReportList->GetItems(1);
    QByteArray converted;
    QBuffer out(&converted);
    out.open(QIODevice::WriteOnly);
    w->ReportPanel->ProFileReportStreamToVersion(item, 17, &out);
    EXPECT_FALSE(converted.isEmpty());
    // Different bytes show that the template was really rewritten for version 17 and not just
    // copied through.
    EXPECT_NE(converted, item->ReportBytes());
    // The document's event reaches the window.
    QByteArray viaDocument;
    QBuffer doc(&viaDocument);
    doc.open(QIODevice::WriteOnly);
    ASSERT_TRUE(w->ProFile()->OnReportStreamToVersion);
    // The document only knows a callback, which the window has to have set. Equal bytes prove that
    // the callback leads to the same conversion as the direct call.
    w->ProFile()->OnReportStreamToVersion(item, 17, &doc);
    EXPECT_EQ(viaDocument, converted);
    // An empty template stays as it is.
    QByteArray none;
    QBuffer empty(&none);
    empty.open(QIODevice::WriteOnly);
    w->ReportPanel->ProFileReportStreamToVersion(w->ProFile()->ReportList->GetItems(0), 17, &empty);
    EXPECT_TRUE(none.isEmpty());
}


TEST_F(ReportPanelTest, ACloudProjectsReportsAreEditableOnlyInAGroupOfKindZero) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("云报表.yss"), 0));
    ASSERT_TRUE(w);
    documents::TProjectFile* f = w->ProFile();
    const QString key = QStringLiteral("0123456789abcdef0123456789abcdef0123");
    // The saved project is an ordinary one and is turned into a cloud project only in memory. The
    // key on the root is what the groups below are matched against.
    f->Version->IsCloudProject = true;
    f->StructRoot()->CreateJointClass()->ProjectKey = key;
    // The user object is global to the program. It is created here only if there is none, and
    // freed at the end only in that case, so a user set up elsewhere is left in place.
    const bool ownUser = !app::UserClass();
    if (ownUser)
        app::CreateUserClass(QString(), docPath(QString()));
    app::UserClass()->FAccountId = QStringLiteral("ID-1");
    struct Case {
        QList<cloud::TWorkGroupInfo> groups;
        bool editable;
    };
    // Both conditions are tested apart. The project's own key with kind 0 allows editing, the same
    // key with kind 1 does not, kind 0 under another key does not, and having no groups at all
    // does not either.
    const Case cases[] = {
        {{{key, QStringLiteral("一组"), 0}}, true},
        {{{key, QStringLiteral("一组"), 1}}, false},
        {{{QStringLiteral("other"), QStringLiteral("二组"), 0}}, false},
        {{}, false},
    };
    for (const Case& c : cases) {
        // The group list is shared by the whole program. Each case replaces it completely, and it
        // is emptied after the loop so that no later test sees these groups.
        cloud::CoopWorkGroups() = c.groups;
        EXPECT_EQ(w->ReportPanel->CanEditReports(), c.editable) << c.groups.size();
    }
    cloud::CoopWorkGroups().clear();
    app::UserClass()->FAccountId.clear();
    if (ownUser)
        app::FreeUserClass();
    w->SetModified(false);
}

// The data-source actions: the list menu's on the focused report, the toolbar's on the shown
// one, which is then prepared again; Cancel leaves the sources as they were.
TEST_F(ReportPanelTest, DataSourceActionsEditTheFocusedAndTheShownReport) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("数据源.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    TReportPanel& p = *w->ReportPanel;
    EXPECT_FALSE(act(w, "actRep_DataSource")->isEnabled()) << "nothing shown yet";
    p.List()->setCurrentItem(row(w, QStringLiteral("分部分项清单表")));
    ASSERT_TRUE(act(w, "actRep_CurDataSource")->isEnabled());
    documents::TReportItem* report = p.FocusedReport();
    int shown = 0;
    // The answerer reads this variable by reference, so the same dialog is first cancelled and
    // later accepted without being set up again.
    int result = QDialog::Rejected;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<reports::TSetDataSourceParamDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        ++shown;
        // P9 is entered both times, also before the Cancel. The report may take it over only when
        // the dialog is accepted, which is why P1 is still expected after the first round.
        dlg->cbbDBCode1->setEditText(QStringLiteral("P9"));
        return result;
    });
    w->SetModified(false);
    act(w, "actRep_CurDataSource")->trigger();
    EXPECT_EQ(report->DataSources()->GetItems(0)->Code, QStringLiteral("P1"));
    EXPECT_FALSE(w->IsModified());

    preview(w, QStringLiteral("分部分项清单表"));
    ASSERT_TRUE(act(w, "actRep_DataSource")->isEnabled());
    result = QDialog::Accepted;
    act(w, "actRep_DataSource")->trigger();
    // One dialog from the list menu and one from the toolbar. Without this count a command that
    // opened nothing would look just like a cancelled one.
    EXPECT_EQ(shown, 2);
    // The toolbar command edits the shown report. It is the same object as the focused one here,
    // so the change can be read through report.
    EXPECT_EQ(report->DataSources()->GetItems(0)->Code, QStringLiteral("P9"));
    EXPECT_TRUE(w->IsModified());
    // Prepared again: no page "P9" gives an empty list, which still prepares.
    EXPECT_EQ(p.FPreparedReport, report);
    app::SetDialogAnswerer({});
    w->SetModified(false);
}

TEST_F(ReportPanelTest, PageSettingsForAllReportsMarkTheProjectOnOkOnly) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("参数.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    ASSERT_TRUE(act(w, "actRep_SetPageMargin")->isEnabled());
    int result = QDialog::Rejected;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<reports::TReportAllSetPageMarginDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The dialog is filled in the same way both times and only its result differs. A margin of
        // 25 that reached the list after Cancel would show up in the first group of checks.
        dlg->chkSet->setChecked(true);
        dlg->edtMarginLeft->setText(QStringLiteral("25"));
        return result;
    });
    w->SetModified(false);
    act(w, "actRep_SetPageMargin")->trigger();
    EXPECT_FALSE(w->IsModified());
    EXPECT_FALSE(w->ProFile()->ReportList->UseMargins);
    result = QDialog::Accepted;
    act(w, "actRep_SetPageMargin")->trigger();
    EXPECT_TRUE(w->IsModified());
    EXPECT_TRUE(w->ProFile()->ReportList->UseMargins);
    // Switching the margins on is not enough; the value typed as text has to arrive as a number as
    // well.
    EXPECT_DOUBLE_EQ(w->ProFile()->ReportList->MarginLeft, 25);
    app::SetDialogAnswerer({});
    w->SetModified(false);
}

// "工程模板增加报表": a template project chosen in "新建文件", a report of one of its groups
// copied after the list's last row; a blank project chosen shows no picker.
TEST_F(ReportPanelTest, TemplateProjectReportIsCopiedAfterTheLastRow) {
    // A second project from the same builder, closed and used only as a file. It has the same five
    // reports, so the copied report can be compared with one already in the open project.
    const QString templ = makeProject(QStringLiteral("模板.yss"), 0);
    TProjectChildwin* w = open(makeProject(QStringLiteral("增加.yss"), 0));
    ASSERT_TRUE(w && showReportPage(w));
    ASSERT_TRUE(act(w, "actRep_AddTemplateProjectReport")->isEnabled());
    documents::TReportList& list = *w->ProFile()->ReportList;
    const int before = list.GetItemCount();
    // Selects the answer to the new-file dialog: first the blank project, which must change
    // nothing, then the saved template file. The answerer reads it by reference, so it is simply
    // switched between the two runs.
    bool blank = true;
    int pickers = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* nf = qobject_cast<tools::editing::TNewFile*>(d)) {
            if (blank) {
                nf->lvBlank->setCurrentRow(0);
                nf->lvBlank->item(0)->setSelected(true);
            } else {
                nf->FOtherTemplateFile = templ;
            }
            return int(QDialog::Accepted);
        }
        auto* picker = qobject_cast<reports::TAddTemplateProjectReportDlg*>(d);
        if (!picker)
            return int(QDialog::Rejected);
        ++pickers;
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("模板工程报表"));
        EXPECT_EQ(picker->cbbStructNode->currentText(), QStringLiteral("单位"));
        EXPECT_EQ(picker->cbbReportType->count(), 2);
        EXPECT_EQ(picker->cbbReportType->itemText(0), QStringLiteral("单位报表"));  // no "*"
        EXPECT_EQ(picker->lstReportList->topLevelItemCount(), 2);
        // OK is pressed with no row chosen. The dialog's result is still Rejected afterwards,
        // which shows that it was not closed, and the message asking for a report is checked after
        // the run.
        picker->lstReportList->setCurrentItem(nullptr);
        picker->btnOk->click();  // nothing chosen: told so, the dialog stays
        EXPECT_EQ(picker->result(), int(QDialog::Rejected));
        picker->lstReportList->setCurrentItem(picker->lstReportList->topLevelItem(1));
        EXPECT_EQ(picker->lstReportList->currentItem()->text(0), QStringLiteral("2"));
        picker->btnOk->click();
        // The picker's own result is passed on instead of a fixed Accepted, so the report is
        // copied only if the second click on OK really went through.
        return picker->result();
    });
    w->SetModified(false);
    act(w, "actRep_AddTemplateProjectReport")->trigger();
    EXPECT_EQ(pickers, 0);
    EXPECT_EQ(list.GetItemCount(), before);
    EXPECT_FALSE(w->IsModified());

    blank = false;
    messages.clear();
    const int rows = w->ReportPanel->List()->topLevelItemCount();
    documents::TReportItem* last = ReportOfRow(w->ReportPanel->List()->topLevelItem(rows - 1));
    // Taken before the command runs. The class shows two rows, the last of them at index 2 of the
    // stored list, so the copy is expected at 3, ahead of the next heading.
    const int lastIndex = list.IndexOf(last);
    act(w, "actRep_AddTemplateProjectReport")->trigger();
    app::SetDialogAnswerer({});
    EXPECT_EQ(pickers, 1);
    EXPECT_TRUE(messages.contains(QStringLiteral("请选择报表")));
    ASSERT_EQ(list.GetItemCount(), before + 1);
    documents::TReportItem* added = list.GetItems(lastIndex + 1);
    EXPECT_EQ(added->Name, QStringLiteral("分部分项清单表二"));
    // The open project has the same report at index 2, made by the same builder, and so can stand
    // in for the one in the template file.
    EXPECT_EQ(added->ReportBytes(), list.GetItems(2)->ReportBytes());  // the same template as stored there
    EXPECT_EQ(int(added->Level), int(model::saUnit));
    EXPECT_EQ(added->DataSources()->GetItems(0)->Code, QStringLiteral("P1"));
    // The list was refilled by the command, so the test also checks that the new report is the
    // current row.
    EXPECT_EQ(ReportOfRow(w->ReportPanel->List()->currentItem()), added);
    EXPECT_TRUE(w->IsModified());
    w->SetModified(false);
}

// "专业套打": the shown report for each unit of the project, printed in one batch to a PDF
// and exported as one sheet per unit named by its code and the report.
TEST_F(ReportPanelTest, BatchUnitPrintRunsTheShownReportForEachChosenUnit) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("专业套打.yss"), 2));
    ASSERT_TRUE(w && showReportPage(w));
    EXPECT_FALSE(act(w, "actRep_BatchUnitprint")->isEnabled()) << "nothing shown yet";
    model::TStructRoot* root = w->ProFile()->StructRoot();
    // The codes are set on the open document, so that the rows of the dialog and the sheet names
    // can be told apart by unit.
    root->GetStructNodes(0)->Codeid = QStringLiteral("U1");
    root->GetStructNodes(1)->Codeid = QStringLiteral("U2");
    preview(w, QStringLiteral("分部分项清单表"));
    ASSERT_TRUE(act(w, "actRep_BatchUnitprint")->isEnabled());
    // Read by reference in the answerer, which lets one answerer play print, export and cancel in
    // turn.
    int choice = reports::upPrint;
    QStringList names;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            files->selectFile(docPath(QStringLiteral("套打.xls")));
            return int(QDialog::Accepted);
        }
        auto* dlg = qobject_cast<reports::TRepUnitprint*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("专业套打"));
        names.clear();
        for (int i = 0; i < dlg->lst_BatchZYprint->topLevelItemCount(); ++i)
            names << dlg->lst_BatchZYprint->topLevelItem(i)->text(2);
        // The units start out ticked, so the first click clears them and the second ticks them
        // again. The batch below therefore runs for both.
        dlg->chkSelectedAll->click();  // all off
        EXPECT_TRUE(dlg->CheckedNodes().isEmpty());
        dlg->chkSelectedAll->click();  // all on again
        return choice;
    });
    const QString pdf = docPath(QStringLiteral("套打.pdf"));
    int printDialogs = 0;
    printTo(pdf, &printDialogs);
    act(w, "actRep_BatchUnitprint")->trigger();
    ASSERT_EQ(names.size(), 2);
    EXPECT_TRUE(names[0].startsWith(QStringLiteral("U1 "))) << names[0].toStdString();
    // One dialog for the batch, and one page for each of the two units.
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(pdfPages(pdf), 2);
    // The node whose values the report is filled from is changed while the batch runs. It has to
    // be null again afterwards, as otherwise later previews would keep showing the last unit.
    EXPECT_EQ(w->ReportPanel->FReportValueNode, nullptr);
    EXPECT_TRUE(w->ReportPanel->pnlReport->isEnabled());

    choice = reports::upExcel;
    int options = 0;
    messages.clear();
    libraryDialogs().ExcelDialog = [&options](QDialog& d) {
        ++options;
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("快速导出(推荐)"))
                box->setChecked(false);
        d.accept();
        return true;
    };
    act(w, "actRep_BatchUnitprint")->trigger();
    EXPECT_EQ(options, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u';').toStdString();
    const QJsonObject dump = workbookDump(docPath(QStringLiteral("套打.xlsx")));
    // Here the unit's code stands in front of the report name and there is no running number: the
    // same report is used for both units, so the code is what keeps the names apart.
    EXPECT_EQ(sheetNames(dump), QStringList({QStringLiteral("U1分部分项清单表"), QStringLiteral("U2分部分项清单表")}));
    EXPECT_TRUE(sheetTexts(dump, 0).contains(QStringLiteral("挖一般土方")));

    choice = reports::upCancel;
    // The PDF of the first run is deleted, so that its absence after the cancelled run proves that
    // nothing was printed.
    QFile::remove(pdf);
    act(w, "actRep_BatchUnitprint")->trigger();
    app::SetDialogAnswerer({});
    EXPECT_FALSE(QFile::exists(pdf));
}

// "成套打印": the group's reports of both units, checked through their rows, printed as two
// copies into one PDF and exported in the three modes; node names never lead out of the
// chosen folder.
TEST_F(ReportPanelTest, CustomPrintPrintsAndExportsTheGroupForEveryNode) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("成套.yss"), 2));
    ASSERT_TRUE(w && showReportPage(w));
    model::TStructRoot* root = w->ProFile()->StructRoot();
    root->GetStructNodes(0)->Codeid = QStringLiteral("U1");
    root->GetStructNodes(1)->Codeid = QStringLiteral("U2");
    ASSERT_TRUE(act(w, "actRep_CustomPrint")->isEnabled());
    const QString pdf = docPath(QStringLiteral("成套.pdf"));
    int printDialogs = 0;
    printTo(pdf, &printDialogs);
    libraryDialogs().ExcelDialog = [](QDialog& d) {
        for (QCheckBox* box : d.findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("快速导出(推荐)"))
                box->setChecked(false);
        d.accept();
        return true;
    };
    const QString out = docPath(QStringLiteral("导出"));
    QDir().mkpath(out);
    // What the user does inside the dialog. It is assigned anew before each trigger, while the
    // answerer that calls it stays the same.
    std::function<void(reports::TCustomPrintDlg&)> work;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            // Keeps the file name the program proposes and changes only the folder, so the names
            // checked below are the program's own.
            files->selectFile(out + u'/' + QFileInfo(files->selectedFiles().value(0)).fileName());
            return int(QDialog::Accepted);
        }
        if (auto* dlg = qobject_cast<reports::TCustomPrintDlg*>(d))
            work(*dlg);
        // Rejected even after the work is done, because printing and exporting are started from
        // within the open dialog and do not wait for it to be accepted.
        return int(QDialog::Rejected);
    });
    // The tree has the project as its single top row, the units below it and the reports below
    // those. The helper must not be used before the top row is known to exist.
    auto unitRow = [](reports::TCustomPrintDlg& d, int AUnit) { return d.lstReportList->topLevelItem(0)->child(AUnit); };

    work = [&](reports::TCustomPrintDlg& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("成套打印"));
        EXPECT_EQ(d.cbbReportClass->currentText(), QStringLiteral("单位报表"));
        ASSERT_EQ(d.lstReportList->topLevelItemCount(), 1);
        QTreeWidgetItem* project = d.lstReportList->topLevelItem(0);
        ASSERT_EQ(project->childCount(), 2);  // no reports at the project level, two units
        ASSERT_EQ(unitRow(d, 0)->childCount(), 2);
        // A unit's check goes to its reports and their 标识.
        unitRow(d, 0)->setCheckState(0, Qt::Checked);
        EXPECT_EQ(unitRow(d, 0)->child(1)->checkState(0), Qt::Checked);
        EXPECT_EQ(unitRow(d, 0)->child(1)->text(3), QStringLiteral("true"));
        EXPECT_EQ(unitRow(d, 1)->child(0)->checkState(0), Qt::Unchecked);
        // The same names in the other unit.
        d.SelectSameName();
        EXPECT_EQ(unitRow(d, 1)->child(1)->text(3), QStringLiteral("true"));
        // Cancelling by name starts from the current row. The row is chosen in the second unit and
        // the result is checked in the first, which shows that it works across units.
        d.lstReportList->setCurrentItem(unitRow(d, 1)->child(1));
        d.CancelSameName();
        EXPECT_EQ(unitRow(d, 0)->child(1)->text(3), QStringLiteral("false"));
        // Ticks the reports of both units again, because the step before removed some of them. The
        // page count after the run depends on all four being printed.
        d.SetAllChecks(true);
        d.seprintnum->setValue(2);
        d.chkContinuousPrint->setChecked(true);
        d.PrintSelected();
        EXPECT_TRUE(d.Result());
    };
    act(w, "actRep_CustomPrint")->trigger();
    EXPECT_EQ(printDialogs, 1);
    EXPECT_EQ(pdfPages(pdf), 8);  // two copies of four one-page reports
    EXPECT_EQ(w->ReportPanel->FReportValueNode, nullptr);

    // One workbook for everything.
    work = [&](reports::TCustomPrintDlg& d) {
        d.SetAllChecks(true);
        // Button 2 selects the mode with one workbook for everything, button 0 one per unit and
        // button 1 folders by structure, as the three runs show.
        d.RgExcelSet->button(2)->setChecked(true);
        d.BatchExport();
    };
    act(w, "actRep_CustomPrint")->trigger();
    const QString projectName = root->View->GetName();
    const QJsonObject all = workbookDump(out + u'/' + projectName + QStringLiteral(".xlsx"));
    // The number runs on through both units, from 1 to 4, so equal report names from different
    // units do not clash in the one workbook.
    EXPECT_EQ(sheetNames(all), QStringList({QStringLiteral("1.分部分项清单表"), QStringLiteral("2.分部分项清单表二"),
                                            QStringLiteral("3.分部分项清单表"), QStringLiteral("4.分部分项清单表二")}));

    // One workbook per unit: code id and name tell them apart.
    work = [&](reports::TCustomPrintDlg& d) {
        d.SetAllChecks(true);
        d.RgExcelSet->button(0)->setChecked(true);
        d.BatchExport();
    };
    act(w, "actRep_CustomPrint")->trigger();
    // The name is made of the unit's code and its own name, U1 and 单位工程1. The number in the sheet
    // names starts again at 1 for each workbook.
    const QJsonObject first = workbookDump(out + QStringLiteral("/U1单位工程1.xlsx"));
    EXPECT_EQ(sheetNames(first), QStringList({QStringLiteral("1.分部分项清单表"), QStringLiteral("2.分部分项清单表二")}));
    EXPECT_FALSE(sheetNames(workbookDump(out + QStringLiteral("/U2单位工程2.xlsx"))).isEmpty());

    // By the structure: the folders come from the node names made bare, so a project named
    // "../p" stays below the chosen folder; a unit named "../x" is no file name at all.
    root->View->Name = QStringLiteral("../p");
    root->GetStructNodes(0)->View->Name = QStringLiteral("../x");
    root->GetStructNodes(1)->View->Name = QStringLiteral("x");
    messages.clear();
    work = [&](reports::TCustomPrintDlg& d) {
        d.SetAllChecks(true);
        d.RgExcelSet->button(1)->setChecked(true);
        d.BatchExport();
    };
    act(w, "actRep_CustomPrint")->trigger();
    app::SetDialogAnswerer({});
    // Refused for the unit named "../x" alone and reported once. The export goes on with the other
    // unit, whose workbook is looked for next.
    EXPECT_EQ(messages, QStringList(QStringLiteral("文件名非法")));
    QStringList written;
    // Searches the whole document folder of the test and not just the chosen one, so that a
    // workbook written one level too high would be found and counted.
    for (QDirIterator it(docPath(QString()), QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        if (const QString f = it.next(); f.endsWith(QStringLiteral(".xlsx")))
            written << f.mid(out.size() + 1);
    // The project named "../p" has become the folder "__p". Below it lies the unit's folder x with
    // its workbook x.xlsx.
    EXPECT_TRUE(written.contains(QStringLiteral("__p/x/x.xlsx"))) << written.join(u'|').toStdString();
    // One from the run for everything, two from the run per unit and one from this run make four.
    // A fifth file would mean that the refused unit was written somewhere after all.
    EXPECT_EQ(written.size(), 4) << written.join(u'|').toStdString();  // the three before, this one
}

}  // namespace
}  // namespace qv::project_window
