// Looks at the library's windows: run with QV_SHOTS_DIR set under a real X server
// (xvfb-run) and the windows are shown with real content and grabbed as pictures.
// Without the variable the test does nothing.

#include "report_engine/host/engine_host.h"
#include "report_engine/host/report_object.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/ui/data_designer.h"
#include "report_engine/ui/preview_dialog.h"
#include "report_engine/ui/wait_window.h"
#include "report_engine/designer/cell_property_dialog.h"
#include "report_engine/designer/cell_property_form.h"
#include "report_engine/designer/report_design_dialog.h"
#include "platform/dataset/client_data_set.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv::report;

namespace {

// Saves two pictures for each call: name.png is drawn by the widget itself, and name_root.png is
// the whole X screen taken by the program "import", which also holds other windows in view. The
// window is opened with show(), because exec() would not return before the dialog closes. It stays
// visible afterwards, so the caller hides it. The variable is read without a check here, so tests
// test it first.
void shoot(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("QV_SHOTS_DIR");
    w->show();
    w->raise();
    w->activateWindow();
    // Twenty waits of 25 ms keep the event loop running for about half a second, so queued layout,
    // paint and timer events are handled before the pictures are taken.
    for (int i = 0; i < 20; ++i) QTest::qWait(25);
    w->grab().save(QDir(dir).filePath(name + ".png"));
    QProcess::execute("import", {"-window", "root", QDir(dir).filePath(name + "_root.png")});
}

}  // namespace

TEST(Screens, LibraryWindows) {
    if (qEnvironmentVariableIsEmpty("QV_SHOTS_DIR")) GTEST_SKIP();
    auto* report = new TReportOpr(0);
    // The Release at the end of the test gives this reference back, so there is no delete.
    report->AddRef();
    TzpReport& m = *report->Template().Model;
    // On for PrepareEngineReport and switched off again before PrepareReport, so one template
    // feeds both the preview dialogs and the embedded window.
    m.FastReportEngine = true;
    m.LeftMargin = m.RightMargin = m.TopMargin = m.BottomMargin = 15;
    m.Water.Print = true;
    m.Water.Lines = {"样本"};
    m.Water.FontSize = 40;
    TzpReportPage& p = *m.Page(0);
    // The page already has one column and one row: two calls give columns 0 to 2, and row 0 is
    // filled before the first AddRow.
    p.AddCol();
    p.AddCol();
    p.SetColWidth(0, 60);
    p.SetColWidth(1, 260);
    p.SetColWidth(2, 100);
    p.Row(0)->RowType = 2;
    p.Row(0)->BandName = "ac";
    p.Row(0)->Height = 50;
    p.Cell(0, 0)->Memo = QStringList("分部分项工程量清单与计价表");
    p.Cell(0, 0)->FontSize = 16;
    p.Cell(0, 0)->FontStyle = 2;
    p.Cell(0, 0)->Alignment = 10;
    p.Cell(0, 0)->FrameTyp = 0;
    // An extent of 2 to the right from column 0 reaches column 2, so the title spans all three
    // columns.
    SetMergeExtent(*p.Cell(0, 0), TzpReportMemoView::msRight, 2);
    p.AddRow();
    p.Row(1)->RowType = 4;
    p.Row(1)->BandName = "ae";
    p.Cell(0, 1)->Memo = QStringList("序号");
    p.Cell(1, 1)->Memo = QStringList("项目名称");
    p.Cell(2, 1)->Memo = QStringList("合价(元)");
    for (int c = 0; c < 3; ++c) {
        p.Cell(c, 1)->Alignment = 10;
        p.Cell(c, 1)->FillColor = 0x00F0E0D0;
    }
    p.AddRow();
    p.Row(2)->RowType = 5;
    p.Row(2)->BandName = "af";
    // The bracketed texts below name fields of the data set built further down. A field renamed in
    // AddFieldDef has to be renamed here and in the script too.
    p.Row(2)->DataSet = "fdsMaster";
    p.Cell(0, 2)->Memo = QStringList("[LINE#]");
    p.Cell(1, 2)->Memo = QStringList("[名称]");
    p.Cell(2, 2)->Memo = QStringList("[合价]");
    p.Cell(2, 2)->Format = 0x0104002E;
    p.Cell(2, 2)->FormatStr = "#,##0.00";
    p.Cell(2, 2)->Alignment = 9;
    // The band's procedure marks large amounts: a text with an expression, colour and style.
    p.Cell(1, 2)->Name = "mvname";
    // The script finds its cells by these names, so mvname and mvsum must stay the same in both
    // places.
    p.Cell(2, 2)->Name = "mvsum";
    // Amounts are 1234.5 times the record number: record 8 has 9876 and stays plain, record 9 has
    // 11110.5 and is the first one marked. Delphi colours are written blue, green, red, so
    // $00E0E0FF is a light red. The replaced text still contains the [名称] expression.
    p.Row(2)->Script = QStringList{"begin", "  if cdsMaster.FieldByName('合价').AsFloat > 10000 then begin",
                                   "    mvsum.Font.Color := clRed;", "    mvsum.Font.Style := [fsBold];",
                                   "    mvsum.Color := $00E0E0FF;", "    mvname.Text := '[名称]（超过一万）';",
                                   "  end;", "end;"};
    p.AddRow();
    p.Row(3)->RowType = 3;
    p.Row(3)->BandName = "ad";
    p.Cell(0, 3)->Memo = QStringList("第 [PAGE#] 页 共 [TOTALPAGES] 页");
    p.Cell(0, 3)->FrameTyp = 0;
    p.Cell(0, 3)->Alignment = 10;
    SetMergeExtent(*p.Cell(0, 3), TzpReportMemoView::msRight, 2);
    qv::dataset::TClientDataSet ds;
    ds.AddFieldDef("名称", qv::dataset::ftString, 40);
    ds.AddFieldDef("合价", qv::dataset::ftFloat);
    ds.CreateDataSet();
    const char* names[] = {"平整场地", "挖一般土方", "挖基坑土方", "回填方", "余方弃置", "砖基础", "实心砖墙", "现浇混凝土垫层"};
    // Values follow the order of the AddFieldDef calls. Eight names repeat over 120 records, and
    // the amounts run from 1234.5 to 148140.
    for (int i = 0; i < 120; ++i) ds.AppendRecord({QString::fromUtf8(names[i % 8]), 1234.5 * (i + 1)});
    // The set is handed over as bytes with a length under index 0, the same index the designer's
    // browse page and the field viewer use below.
    report->SetDataSetData(0, ds.Data().constData(), ds.Data().size());
    // Has to succeed before Prepared() is used; both preview dialogs below show its result.
    ASSERT_TRUE(report->PrepareEngineReport());

    TPriview4Dlg dlg4(report->Prepared(), report->ExportFilters());
    dlg4.setWindowTitle(dlg4.windowTitle() + QStringLiteral(" 分部分项工程量清单"));
    dlg4.Preview()->SetZoomMode(qv::rpt::TPreviewWidget::zmPageWidth);
    shoot(&dlg4, "preview4");
    dlg4.SaveCommand();
    QTest::qWait(200);
    // The menu is a top-level window of its own, so a grab of the dialog would miss it; the
    // picture of the whole screen shows both.
    QProcess::execute("import", {"-window", "root", QDir(qEnvironmentVariable("QV_SHOTS_DIR")).filePath("preview4_menu_root.png")});
    dlg4.SaveMenu()->close();
    dlg4.hide();

    TPriviewDlg dlg(report->Prepared());
    shoot(&dlg, "preview_first");
    dlg.hide();

    QWidget host;
    host.setWindowTitle(QStringLiteral("报表"));
    host.resize(900, 600);
    host.show();
    report->Template().Model->FastReportEngine = false;
    // The handle is simply the address of the QWidget, so host must be a live widget when this is
    // called.
    report->PrepareReport(0, reinterpret_cast<TWindowHandle>(&host));
    shoot(&host, "embedded");
    host.hide();

    ShowWaitProgress(QStringLiteral("读取数据..."), 0);
    // Taken while the wait window exists: WaitWindow() gives null after HideWaitProgress, and
    // shoot() uses its pointer at once.
    shoot(WaitWindow(), "wait_animation");
    ShowWaitProgress(QStringLiteral("生成第3页"), 10);
    // Position 4 of the 10 given above, so the bar is partly filled in the picture.
    SetWaitPosition(4);
    shoot(WaitWindow(), "wait_bar");
    HideWaitProgress();

    TDataDesigner designer(report->Host());
    QStringList script = report->Template().DataScript;
    // Inserted before the last line, so the closing line of the script stays last. The script must
    // not be empty, or the index would be -1. The variable x is not declared by this line, which
    // gives Run something to report.
    script.insert(script.size() - 1, QStringLiteral("  x := 1;"));
    designer.SetScript(script, true);
    designer.Run();
    // Fills the object tree, so it comes before the loop that searches it.
    designer.ReadObjects();
    designer.NoteTabs()->setCurrentIndex(1);
    for (int i = 0; i < designer.ObjectTree()->topLevelItemCount(); ++i)
        if (designer.ObjectTree()->topLevelItem(i)->text(0).startsWith(QStringLiteral("TClientDataSet"))) {
            designer.ObjectTree()->expandItem(designer.ObjectTree()->topLevelItem(i));
            designer.ObjectTree()->setCurrentItem(designer.ObjectTree()->topLevelItem(i)->child(3));
            // Scrolls to the parent after its child is selected, so the class name is in view as
            // well.
            designer.ObjectTree()->scrollToItem(designer.ObjectTree()->topLevelItem(i));
        }
    designer.resize(1400, 900);
    shoot(&designer, "designer");
    designer.Tabs()->setCurrentIndex(1);
    designer.BrowseDataSet(0, "cdsMaster");
    shoot(&designer, "designer_browse");
    designer.hide();

    TfrmFind find;
    find.SetText("cdsMaster");
    shoot(&find, "find");
    find.hide();
    TReportDBMemoViewDlg viewer(*report->Host().DataSet(0), QStringLiteral("名称"));
    shoot(&viewer, "field_viewer");
    report->Release();
}

TEST(Screens, ReportStyleEditor) {
    if (qEnvironmentVariableIsEmpty("QV_SHOTS_DIR")) GTEST_SKIP();
    TzpReport m;
    m.OldFormat = false;
    TzpReportPage& p = *m.Page(0);
    // Both loops start at 1 because the page begins with one column and one row; five additions
    // each make a grid of six by six.
    for (int c = 1; c < 6; ++c) p.AddCol();
    for (int r = 1; r < 6; ++r) p.AddRow();
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) {
            // Row first, then column: the cell in column 4 of row 3 reads 单元34. Cell() itself
            // takes the column first.
            p.Cell(c, r)->Memo = QStringList(QStringLiteral("单元%1%2").arg(r).arg(c));
            p.Cell(c, r)->Width = 90;
            p.Cell(c, r)->FontName = QStringLiteral("宋体");
            p.Cell(c, r)->FrameTyp = 15;
        }
    p.Cell(0, 0)->Memo = QStringList(QStringLiteral("分部分项工程量清单与计价表"));
    // Column 0 plus 5 is column 5, the last of the six. This and the new title come after the
    // loop, which would overwrite the text.
    p.Cell(0, 0)->MergeExtents[TzpReportMemoView::msRight] = 5;
    p.Cell(0, 0)->Alignment = 10;
    p.Cell(0, 0)->FontSize = 14;
    p.Row(0)->Height = 40;
    p.Row(2)->RowType = 5;
    p.Row(2)->BandName = QStringLiteral("MasterData1");
    m.AddPage(std::make_unique<TzpReportPage>(QStringLiteral("页面2")));
    // The dialog gets a pointer to m, so m is declared first and outlives it.
    designer::TReportDesingDlg dlg({&m});
    // Clears a maximized or full-screen state first, so that the size set next takes effect.
    dlg.setWindowState(Qt::WindowNoState);
    dlg.resize(1500, 900);
    dlg.SelectGridCells(5, 3, 6, 4);
    shoot(&dlg, QStringLiteral("report_style_editor"));
    dlg.Tabs()->setCurrentIndex(0);
    shoot(&dlg, QStringLiteral("report_style_editor_settings"));
}

// The preview tab while a page is built (the panel "进度...") and with the pages built.
TEST(Screens, ReportStyleEditorPreview) {
    if (qEnvironmentVariableIsEmpty("QV_SHOTS_DIR")) GTEST_SKIP();
    TzpReport m;
    m.OldFormat = false;
    // The callback needs the dialog, but the dialog is constructed from the inputs that hold the
    // callback. The pointer is captured by reference and filled in once the dialog exists.
    designer::TReportDesingDlg* shown = nullptr;
    designer::TDesignInputs in{&m};
    // Stands in for the report engine: reports each page number through progress, then adds a page
    // with one text, two in all.
    in.Preview = [&](QString*, const std::function<void(int)>& progress) {
        auto out = std::make_shared<qv::rpt::TPreparedReport>();
        for (int i = 1; i <= 2; ++i) {
            progress(i);
            qv::rpt::TPreparedPage page;
            qv::rpt::TPreparedObject o;
            o.Rect = QRectF(100, 100, 500, 60);
            o.Text = QStringLiteral("第%1页").arg(i);
            o.Lines = QStringList(o.Text);
            o.Style = std::make_shared<qv::rpt::TTextStyle>();
            page.Objects.push_back(o);
            out->Pages.push_back(page);
        }
        // Taken before the callback returns, while the dialog is still waiting for its pages and
        // the progress panel is up.
        shoot(shown, QStringLiteral("report_style_editor_progress"));
        return std::shared_ptr<const qv::rpt::TPreparedReport>(out);
    };
    designer::TReportDesingDlg dlg(in);
    // Must be set before the preview tab is chosen below, since the callback passes this pointer
    // to shoot().
    shown = &dlg;
    dlg.setWindowState(Qt::WindowNoState);
    dlg.resize(1200, 800);
    dlg.show();
    dlg.Tabs()->setCurrentIndex(2);
    shoot(&dlg, QStringLiteral("report_style_editor_preview"));
}

// The cell property dialog's format tab with its colour boxes and the tab "条件显示".
TEST(Screens, CellPropertyDialog) {
    if (qEnvironmentVariableIsEmpty("QV_SHOTS_DIR")) GTEST_SKIP();
    TzpReportMemoView cell;
    cell.Memo = QStringList(QStringLiteral("[cdsMaster.\"名称\"]"));
    cell.FontColor = 0x0000C0;
    cell.FillColor = 0xE0FFFF;
    TfrHighlightAttr e;
    e.Condition = QStringLiteral("cdsMaster.\"类型\"=6");
    e.Selected = true;
    e.FontStyle = 2;
    e.FontColor = 0xFF0000;
    e.FrameTyp = 15;
    e.Alignment = 10;
    // One entry filled in by hand and one with the defaults of a new entry, so the conditions tab
    // has both kinds to show.
    cell.Highlights = {e, designer::NewHighlightEntry()};
    designer::TRepMemoPropertyDlg dlg(cell, {});
    dlg.Tabs()->setCurrentIndex(2);
    shoot(&dlg, QStringLiteral("cell_property_format"));
    dlg.Tabs()->setCurrentIndex(3);
    shoot(&dlg, QStringLiteral("cell_property_conditions"));
}
