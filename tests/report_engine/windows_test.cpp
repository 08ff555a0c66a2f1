// The library's windows offscreen with real widgets: preview permissions and save menu,
// ".nrfr" names, the empty preview, zoom on activation, one preview at a time, the wait
// window, the find dialog's history and the data designer's run command.

#include "platform/report/prepared_file.h"
#include "platform/report/preview_widget.h"
#include "platform/dataset/client_data_set.h"
#include "report_engine/host/engine_host.h"
#include "report_engine/host/library_state.h"
#include "report_engine/host/report_object.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "platform/report/export_filters.h"
#include "report_engine/ui/data_designer.h"
#include "report_engine/ui/excel_dialogs.h"
#include "report_engine/ui/excel_progress_window.h"
#include "report_engine/ui/library_dialogs.h"
#include "report_engine/ui/preview_dialog.h"
#include "report_engine/ui/wait_window.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace qv::report;

namespace {

// Builds a prepared report by hand, without the engine: n pages with one text each, numbered from
// 1, so pages(2) reads 第1页 and 第2页. With 0 the report has no pages. Page names are not set here;
// the test that splits by page sets them itself.
std::shared_ptr<qv::rpt::TPreparedReport> pages(int n) {
    auto r = std::make_shared<qv::rpt::TPreparedReport>();
    for (int i = 0; i < n; ++i) {
        qv::rpt::TPreparedPage p;
        qv::rpt::TPreparedObject o;
        o.Rect = QRectF(36, 36, 300, 40);
        o.Style = std::make_shared<qv::rpt::TTextStyle>();
        o.Text = QStringLiteral("第%1页").arg(i + 1);
        o.Lines = QStringList(o.Text);
        p.Objects.push_back(o);
        r->Pages.push_back(p);
    }
    return r;
}

// Swaps the library's message boxes for a recorder. A real box would wait for a user; here each
// message is stored as "caption|text" and answered with Ok at once, so tests can compare texts and
// their order.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        // The dialog hooks are shared by the whole program, so each test starts from the defaults
        // and sets just the hooks it needs.
        LibraryDialogs() = TLibraryDialogs();
        LibraryDialogs().Message = [this](QWidget*, QMessageBox::Icon, const QString& caption, const QString& text,
                                          QMessageBox::StandardButtons) {
            messages << caption + QLatin1Char('|') + text;
            return QMessageBox::Ok;
        };
    }
    // The hook captures this fixture, and hooks set in tests capture their locals, so they are
    // removed before the next test could call them.
    void TearDown() override { LibraryDialogs() = TLibraryDialogs(); }
    QStringList messages;
};

}  // namespace

TEST_F(Windows, PermissionRefusesPrintAndSave) {
    qv::rpt::TExportFilters filters;
    TPriview4Dlg dlg(pages(2), filters);
    // Set after construction and changed again further down: the dialog looks at the flag when a
    // button is clicked.
    dlg.Allow = false;
    bool printed = false;
    dlg.OnPrint = [&] { printed = true; };
    dlg.show();
    dlg.Button(QStringLiteral("打印..."))->click();
    dlg.Button(QStringLiteral("另存为"))->click();
    EXPECT_FALSE(printed);
    // Exactly two messages, in the order of the clicks; printing and saving each have their own
    // text.
    EXPECT_EQ(messages, QStringList({QStringLiteral("提示|请计算检查后再进行打印。"),
                                     QStringLiteral("提示|请计算检查后再另存为。")}));
    // The refusal comes before the menu is opened, so there is nothing to choose from.
    EXPECT_FALSE(dlg.SaveMenu()->isVisible());
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("打印预览"));
    dlg.Allow = true;
    dlg.Button(QStringLiteral("打印..."))->click();
    EXPECT_TRUE(printed);
    TPriviewDlg first(pages(1));
    first.Allow = false;
    first.show();
    first.Button(QStringLiteral("打印..."))->click();
    // The other preview class makes the same check. last() is used because the list still holds
    // the messages of the first dialog.
    EXPECT_EQ(messages.last(), QStringLiteral("提示|请计算检查后再进行打印。"));
}

TEST_F(Windows, SaveMenuOrderAndPreparedFileName) {
    qv::rpt::TExportFilters filters;
    TPriview4Dlg dlg(pages(3), filters);
    dlg.show();
    QStringList captions;
    // The actions are used by position further down (0, 2 and the last), so a changed order has to
    // be followed there too.
    for (QAction* a : dlg.SaveMenu()->actions()) captions << a->text();
    EXPECT_EQ(captions, QStringList({QStringLiteral("另存Excel(推荐使用Office2003以上)"), QStringLiteral("另存为Excel"),
                                     QStringLiteral("另存为PDF"), QStringLiteral("另存为HTML..."),
                                     QStringLiteral("Tesmor格式(*.nrrf)")}));
    dlg.Button(QStringLiteral("另存为"))->click();
    // The menu pops up right below the button.
    EXPECT_TRUE(dlg.SaveMenu()->isVisible());
    const QToolButton* save = dlg.Button(QStringLiteral("另存为"));
    // A popup's position is in screen coordinates, so the button's lower edge is mapped to the
    // screen before comparing.
    EXPECT_EQ(dlg.SaveMenu()->pos().y(), save->mapToGlobal(QPoint(0, save->height())).y());
    dlg.SaveMenu()->close();
    // The last entry with a name ending in .txt writes the .nrfr file.
    QTemporaryDir dir;
    // Answers in place of the file dialog. The name out.txt shows that the ending is replaced,
    // giving out.nrfr, and not added to or kept.
    LibraryDialogs().FileName = [&](QWidget*, const QString&, const QString& filter, bool save) {
        EXPECT_TRUE(save);
        EXPECT_EQ(filter, QStringLiteral(" (*.nrfr)"));
        return dir.filePath("out.txt");
    };
    dlg.SaveMenu()->actions().last()->trigger();
    EXPECT_FALSE(QFile::exists(dir.filePath("out.txt")));
    qv::rpt::TPreparedReport back;
    // Reads the file back instead of just testing that it exists; three pages show that the whole
    // report was written, not the current page alone.
    ASSERT_TRUE(qv::rpt::LoadPreparedFile(dir.filePath("out.nrfr"), back, true));
    EXPECT_EQ(back.PageCount(), 3);
    // Without a PDF filter registered "另存为PDF" does nothing.
    int asked = 0;
    // Counts the questions and answers with an empty name, as a cancelled file dialog does, so
    // nothing is written.
    LibraryDialogs().FileName = [&](QWidget*, const QString&, const QString&, bool) {
        ++asked;
        return QString();
    };
    dlg.SaveMenu()->actions()[2]->trigger();
    dlg.SaveMenu()->actions()[0]->trigger();
    // With no filter registered, both entries stop before they ask for a file name.
    EXPECT_EQ(asked, 0);
    // Registered on the same object after the dialog was built, and it still takes effect: the
    // dialog looks filters up when an entry is chosen. That object must therefore outlive the
    // dialog.
    RegisterExportFilters(filters);
    dlg.SaveMenu()->actions()[2]->trigger();
    EXPECT_EQ(asked, 1);
}

TEST_F(Windows, EmptyPreviewAndZoomOnActivation) {
    qv::rpt::TPreviewWidget empty;
    empty.resize(300, 200);
    empty.show();
    QImage img(empty.viewport()->size(), QImage::Format_RGB32);
    empty.viewport()->render(&img);
    EXPECT_EQ(empty.PageCount(), 0);
    // 0 means no page; with pages the count starts at 1, as the step to page 2 below shows.
    EXPECT_EQ(empty.CurrentPage(), 0);
    // "无打印内容" is drawn: the middle of the view has ink.
    int ink = 0;
    // Counts dark pixels in a box of 100 by 20 around the middle of the 300 by 200 view. More than
    // 10 of these 2000 is enough, so the check does not depend on the exact font.
    for (int x = 100; x < 200; ++x)
        for (int y = 90; y < 110; ++y) ink += qGray(img.pixel(x, y)) < 100;
    EXPECT_GT(ink, 10);
    TPriviewDlg dlg(pages(2));
    dlg.Preview()->SetZoomMode(qv::rpt::TPreviewWidget::zmPageWidth);
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // The event is sent by hand, so the test does not need a window manager to activate the
    // window. sendEvent returns after the dialog has handled it, so the checks can follow
    // directly.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&dlg, &activate);
    // Activation replaces the page width mode chosen above with a fixed factor of 1.0, and the
    // 100% button follows.
    EXPECT_EQ(dlg.Preview()->ZoomMode(), qv::rpt::TPreviewWidget::zmFactor);
    EXPECT_DOUBLE_EQ(dlg.Preview()->Zoom(), 1.0);
    EXPECT_TRUE(dlg.Button(QStringLiteral("100%"))->isChecked());
    dlg.Button(QStringLiteral("下一页"))->click();
    EXPECT_EQ(dlg.Preview()->CurrentPage(), 2);
    // A second activation resets the zoom as well, so it is not something done once on opening.
    dlg.Preview()->SetZoomMode(qv::rpt::TPreviewWidget::zmWholePage);
    QApplication::sendEvent(&dlg, &activate);
    EXPECT_DOUBLE_EQ(dlg.Preview()->Zoom(), 1.0);
}

TEST_F(Windows, ASecondPreviewWhileOneIsOpenDoesNothing) {
    auto* report = new TReportOpr(0);
    report->AddRef();
    int opened = 0;
    QTimer poll;
    // Preview() does not return while its dialog is open, so the checks run from a timer inside
    // the dialog's own event loop. The timer has to be started before the call.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dlg = qobject_cast<TPreviewDialogBase*>(w); dlg && dlg->isVisible()) {
                ++opened;
                // Stopped first, so that the timer cannot enter this code again if a call below
                // runs events.
                poll.stop();
                EXPECT_TRUE(report->Busy());
                report->Preview();  // returns at once: busy
                // Closes the dialog, which lets the outer Preview() return.
                dlg->accept();
            }
    });
    poll.start(20);
    report->Preview();
    EXPECT_EQ(opened, 1);
    // The busy flag is cleared on the way out, so a later preview can open again.
    EXPECT_FALSE(report->Busy());
    report->Release();
}

TEST_F(Windows, TwoWaitCallsGiveOneWindow) {
    QWidget other;
    other.show();
    ShowWaitProgress(QStringLiteral("读取数据..."), 0);
    QWidget* first = WaitWindow();
    ASSERT_TRUE(first);
    ShowWaitProgress(QStringLiteral("生成第1页"), 10);
    // The second call changes the text and the total from 0 to 10 but keeps the same window, so
    // pointers to it stay usable until it is hidden.
    EXPECT_EQ(WaitWindow(), first);
    EXPECT_EQ(first->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(first->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("请稍候..."));
    SetWaitPosition(5);
    SetWaitTitle(QStringLiteral("导出第1页共2页"));
    HideWaitProgress();
    // From here on the old pointer must not be used; the library reports that there is no window.
    EXPECT_EQ(WaitWindow(), nullptr);
    HideWaitProgress();  // without a window: nothing
    SetWaitPosition(1);
    SetWaitTitle(QStringLiteral("x"));
    // Setting a position or title without a window neither fails nor creates one.
    EXPECT_EQ(WaitWindow(), nullptr);
}

TEST_F(Windows, FindHistoryAndDesignerRunWithAnError) {
    TfrmFind find;
    // Queued before exec(), so it fires inside the dialog's event loop; a call placed after exec()
    // would come too late to close it.
    QTimer::singleShot(0, [&] { find.reject(); });
    find.SetText("abc");
    find.exec();
    EXPECT_TRUE(find.History().isEmpty());  // cancelled: no history
    for (int i = 0; i < 2; ++i) {
        QTimer::singleShot(0, [&] {
            for (QPushButton* b : find.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("查找")) b->click();
        });
        find.SetText("cds");
        find.exec();
    }
    // The same text searched twice gives two entries: the history does not drop duplicates.
    EXPECT_EQ(find.History(), QStringList({"cds", "cds"}));

    TEditScriptDlg host;
    QStringList errors;
    host.ErrorList = &errors;
    TDataDesigner designer(host);
    // x is not declared, so the run fails on it. It stands on the second line after two blanks,
    // which gives row 2, column 3, both counted from 1.
    designer.SetScript({"begin", "  x := 1;", "end;"}, true);
    designer.show();
    designer.Run();
    ASSERT_GE(designer.Messages()->count(), 1);
    EXPECT_TRUE(designer.Messages()->item(0)->text().contains(QStringLiteral(" 行:2 列:3 错误信息:")))
        << designer.Messages()->item(0)->text().toStdString();
    EXPECT_TRUE(errors.isEmpty());  // the designer's own list, not the library's
    // Double-clicking the message goes to its row.
    emit designer.Messages()->itemDoubleClicked(designer.Messages()->item(0));
    int line = -1, index = -1;
    designer.Editor()->getCursorPosition(&line, &index);
    EXPECT_EQ(line, 1);
    designer.SetScript({"begin", "  AddVariable('a', 'b');", "end;"}, false);
    designer.Compile();
    // The success text is now in the first row, where the error of the earlier run stood.
    EXPECT_EQ(designer.Messages()->item(0)->text(), QStringLiteral("编译成功。"));
    // Gives back the second argument of the last SetScript call, which was false.
    EXPECT_FALSE(designer.ExecuteScript());
    designer.ReadObjects();
    QTreeWidgetItem* dataSet = nullptr;
    for (int i = 0; i < designer.ObjectTree()->topLevelItemCount(); ++i)
        if (designer.ObjectTree()->topLevelItem(i)->text(0).startsWith(QStringLiteral("TClientDataSet - 继承于 TObject")))
            dataSet = designer.ObjectTree()->topLevelItem(i);
    // The pointer is used right below, so the test must stop here if the class is missing from the
    // tree.
    ASSERT_NE(dataSet, nullptr);
    // Members show their type kinds, access and argument counts; selecting one names it.
    QStringList members;
    for (int i = 0; i < dataSet->childCount(); ++i) members << dataSet->child(i)->text(0);
    EXPECT_TRUE(members.contains(QStringLiteral("属性: RecordCount: tkInteger (只读)"))) << members.join('\n').toStdString();
    EXPECT_TRUE(members.contains(QStringLiteral("方法: FieldByName: tkClass (参数: 1 )"))) << members.join('\n').toStdString();
    for (int i = 0; i < dataSet->childCount(); ++i)
        if (dataSet->child(i)->text(0).startsWith(QStringLiteral("方法: FieldByName")))
            designer.ObjectTree()->setCurrentItem(dataSet->child(i));
    // Just the bare name is shown, without the kind, type and argument count that the tree text
    // carries.
    EXPECT_EQ(designer.ObjectName()->text(), QStringLiteral("FieldByName"));
}

TEST_F(Windows, FieldListFiltersByTheSevenDataSets) {
    TEditScriptDlg host;
    qv::dataset::TClientDataSet& f = host.Fields();
    // One record belongs to cdsMaster and two to cdsTable3, so the row count alone tells which
    // filter is active.
    f.AppendRecord({"A", "甲", 0, "cdsMaster"});
    f.AppendRecord({"B", "乙", 1, "cdsTable3"});
    f.AppendRecord({"C", "丙", 1, "cdsTable3"});
    TDataDesigner designer(host);
    EXPECT_EQ(designer.FieldRows(), 1);  // the first name, cdsMaster
    designer.FieldSet()->setCurrentText("cdsTable3");
    designer.ShowFields();
    EXPECT_EQ(designer.FieldRows(), 2);
    designer.FieldSet()->setCurrentText("qryMaster");  // changes nothing
    designer.ShowFields();
    // A name outside the list keeps the earlier filter; filtering by it would have given 0 rows.
    EXPECT_EQ(designer.FieldRows(), 2);
    designer.FieldSet()->setCurrentText("cdsTable3");
    designer.AddField();
    // The new field goes to the data set being shown, so it passes the filter and the count rises
    // from 2 to 3.
    EXPECT_EQ(designer.FieldRows(), 3);
    // The designer filters the host's own set. The filter is taken off so that Last() looks at all
    // records and lands on the one just added.
    f.SetFiltered(false);
    f.Last();
    EXPECT_EQ(f.AsString("ZDATASET"), "cdsTable3");
    EXPECT_EQ(f.AsInteger("ZTYPE"), 0);
}

TEST_F(Windows, FieldViewerStartsEmptyAndShowsTheChosenField) {
    qv::dataset::TClientDataSet set("cdsMaster");
    set.AddFieldDef("说明", qv::dataset::ftMemo);
    set.CreateDataSet();
    TReportDBMemoViewDlg empty(set, QString());
    // The field list comes from the definitions, so it has its entry even though the set has no
    // record and no field was chosen.
    EXPECT_EQ(empty.Fields()->count(), 1);
    EXPECT_TRUE(empty.PlainText().isEmpty());
    empty.ShowField(QStringLiteral("说明"));  // a set with no record
    EXPECT_TRUE(empty.PlainText().isEmpty());
    set.AppendRecord({QStringLiteral("{\\rtf1 \\b 工程\\b0 说明}")});
    TReportDBMemoViewDlg viewer(set, QStringLiteral("说明"));
    // The stored characters are shown as they are: RTF marks stay visible and are not turned into
    // formatting.
    EXPECT_EQ(viewer.PlainText(), QStringLiteral("{\\rtf1 \\b 工程\\b0 说明}"));
}

TEST_F(Windows, EditDataScriptKeepsTheEditedScript) {
    auto* report = new TReportOpr(0);
    report->AddRef();
    QTimer poll;
    // EditDataScript() waits for its window, so a timer finds the designer, changes the script and
    // closes it from inside that wait.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<TDataDesigner*>(w); d && d->isVisible()) {
                poll.stop();
                d->SetScript({"begin", "  AddVariable('x', '1');", "end;"}, true);
                // Even a rejected dialog hands its script and the execute flag back to the
                // template, as the checks below show.
                d->reject();  // however the window closes
            }
    });
    poll.start(20);
    report->EditDataScript();
    // value(1) is the second line; it gives an empty string if the list is too short, so the check
    // fails instead of crashing.
    EXPECT_EQ(report->Template().DataScript.value(1), QStringLiteral("  AddVariable('x', '1');"));
    EXPECT_TRUE(report->Template().ExecuteDataScript);
    report->Release();
}

TEST_F(Windows, XmlExportDialogReadsItsChoicesBackAndRefusesBadTexts) {
    TFastXmlSettings s;
    s.EmptyLines = false;  // "继续" ticked: page breaks shown off whatever the setting says
    s.Split = qv::rpt::TSplitToSheet::ssPrintOnPrev;
    TfrxXMLExportDialog dlg(s);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("导出到 Excel"));
    // The box is the reverse of the setting: EmptyLines false ticks it, and clearing it further
    // down gives EmptyLines true.
    EXPECT_TRUE(dlg.Continuous->isChecked());
    EXPECT_FALSE(dlg.PageBreaks->isChecked());
    EXPECT_TRUE(dlg.PrintOnPrev->isChecked());
    EXPECT_TRUE(dlg.OpenAfter->isChecked()) << "ticked on entry";
    // Typing selects the choice the box belongs to; letters are not taken.
    QTest::keyClicks(dlg.Rows, "1a2");
    EXPECT_EQ(dlg.Rows->text(), "12");
    // This replaces the PrintOnPrev choice the dialog was opened with, and the settings at the end
    // hold the split by rows.
    EXPECT_TRUE(dlg.RowsChoice->isChecked());
    QTest::keyClicks(dlg.Pages, "1,x3-");
    // An unfinished range such as "3-" can be typed, since every range passes through that state;
    // accept() is where the whole text is judged.
    EXPECT_EQ(dlg.Pages->text(), "1,3-");
    EXPECT_TRUE(dlg.PagesChoice->isChecked());
    dlg.accept();  // "3-" has no end
    // The dialog stays open with its entries, so the user can correct them. One message is shown
    // for the refused attempt.
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(messages.size(), 1);
    dlg.Pages->setText("1,3-4");
    // The page range is valid now and the split by rows is still chosen, so the empty count is the
    // one reason left to refuse.
    dlg.Rows->clear();
    messages.clear();
    dlg.accept();  // a rows split without a count
    EXPECT_EQ(messages, QStringList(QStringLiteral("提示|行数必须是正整数。")));
    dlg.Rows->setText("100");
    dlg.Continuous->setChecked(false);
    dlg.PageBreaks->setChecked(true);
    dlg.NoHead->setChecked(true);
    dlg.accept();
    ASSERT_EQ(dlg.result(), QDialog::Accepted);
    // Read after the dialog was accepted, when the row count and the page range have passed their
    // checks.
    const TFastXmlSettings out = dlg.Settings();
    EXPECT_EQ(out.Split, qv::rpt::TSplitToSheet::ssRowsCount);
    EXPECT_EQ(out.RowsCount, 100);
    EXPECT_TRUE(out.EmptyLines);
    EXPECT_TRUE(out.ExportPageBreaks);
    EXPECT_TRUE(out.HasPageHead);
    EXPECT_EQ(out.PageChoice, 2);
    EXPECT_EQ(out.PageRange, "1,3-4");
}

TEST_F(Windows, XmlFilterAsksItsOptionsThenTheFileAndSplitsAsChosen) {
    qv::rpt::TExportFilters filters;
    RegisterExportFilters(filters);
    const qv::rpt::TExportFilter* xml = filters.Find(qv::rpt::TExportKind::XmlSpreadsheet);
    ASSERT_TRUE(xml);
    QTemporaryDir dir;
    QStringList asked;
    // Runs in place of showing the options dialog and returns whether it was accepted. The cast
    // relies on the XML filter passing its own dialog type, so this hook does not suit other
    // filters.
    LibraryDialogs().ExcelDialog = [&](QDialog& d) {
        asked << d.windowTitle();
        auto& x = static_cast<TfrxXMLExportDialog&>(d);
        x.ReportPages->setChecked(true);
        // Turned off so that the test does not start a program to open the file.
        x.OpenAfter->setChecked(false);
        d.accept();
        return d.result() == QDialog::Accepted;
    };
    LibraryDialogs().FileName = [&](QWidget*, const QString& caption, const QString& filter, bool) {
        asked << caption + u'|' + filter;
        // Returned without an ending; the filter adds .xls, as the file opened below shows.
        return dir.filePath("rows");
    };
    std::shared_ptr<qv::rpt::TPreparedReport> report = pages(3);
    for (int i = 0; i < 3; ++i) report->Pages[size_t(i)].Name = QStringLiteral("页%1").arg(i + 1);
    ASSERT_TRUE(xml->Run(*report, nullptr));
    // One list records both hooks, so it proves the order: options first, then the file name.
    EXPECT_EQ(asked, QStringList({QStringLiteral("导出到 Excel"), QStringLiteral("另存Excel|XML Excel 文件 (*.xls)")}));
    QFile f(dir.filePath("rows.xls"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The blank after the word keeps longer tags that begin with Worksheet out of the count.
    EXPECT_EQ(QString::fromUtf8(f.readAll()).count("<Worksheet "), 3) << "a worksheet per named page";
    // Cancelled options write nothing and ask for no file.
    LibraryDialogs().ExcelDialog = [](QDialog&) { return false; };
    asked.clear();
    // A cancelled options dialog makes Run return false. The file name hook is still set and would
    // have added a line to the list.
    EXPECT_FALSE(xml->Run(*report, nullptr));
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(Windows, ProgressWindowStepsAndItsButtonCancels) {
    TfrProgress progress;
    progress.Start(5, QStringLiteral("生成excel文件..."));
    EXPECT_TRUE(progress.isVisible());
    EXPECT_EQ(progress.windowTitle(), QStringLiteral("frxProgress"));
    EXPECT_EQ(progress.Message->text(), QStringLiteral("生成excel文件..."));
    EXPECT_EQ(progress.CancelButton->text(), QStringLiteral("取消(&C)"));
    EXPECT_EQ(progress.Bar->maximum(), 5);
    // True tells the export to go on; each call moves the bar by one.
    EXPECT_TRUE(progress.Step());
    EXPECT_EQ(progress.Bar->value(), 1);
    // The user's click arrives while the export lets the message loop run.
    QTimer::singleShot(0, progress.CancelButton, [&] { QTest::mouseClick(progress.CancelButton, Qt::LeftButton); });
    EXPECT_FALSE(progress.Step());
    EXPECT_TRUE(progress.Cancelled());
    EXPECT_FALSE(progress.isVisible());
    // The cancel lasts: further steps keep returning false until a new start.
    EXPECT_FALSE(progress.Step());
    // A new start clears the cancel; without the button and bar the message moves down.
    progress.StartEx(0, QStringLiteral("请稍候..."), false, false);
    EXPECT_FALSE(progress.Cancelled());
    // isVisibleTo tells whether the button itself was hidden, whatever the state of the window
    // around it.
    EXPECT_FALSE(progress.CancelButton->isVisibleTo(&progress));
    EXPECT_FALSE(progress.Bar->isVisibleTo(&progress));
    progress.Finish();
    EXPECT_FALSE(progress.isVisible());
}
