// The price tools reached from the project window: the pack editor and the rule editor from
// the price panel, batch import, the price loader over the page (and its project window
// closing under it), and the main window's "信息价管理" over two open project windows.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/windows/base_dlg.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "documents/records/price_pack.h"
#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "project_window/resources/packs/price_pack_tool.h"
#include "project_window/resources/prices/basic_price_actions.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/pricing/packs/add_self_price_rule_dlg.h"
#include "tools/pricing/packs/batch_import_price_dlg.h"
#include "tools/pricing/packs/edit_price_pack_dlg.h"
#include "tools/pricing/packs/load_price_by_excel_dlg.h"
#include "tools/pricing/packs/pack_rows.h"
#include "app/windows/progress_form.h"
#include "tools/pricing/packs/calc_price_weighted_dlg.h"
#include "tools/pricing/packs/merger_pack_dlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <QToolBar>
#include <QTabWidget>
#include <QLabel>
#include <QDir>

#include <deque>

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TBasicItem;
using model::TPriceNode;
namespace pricing = tools::pricing;

// Saves a pack holding a single price row, so a test can begin with a pack on disk instead of
// making one in the editor. It has to run before the panel or editor lists the pack directory, or
// the file is not found there.
void writePack(const QString& APath, bool APublished, const QString& AName, const QString& AUnits, double AInfo) {
    documents::TPricePack pack;
    pack.Published = APublished;
    TPriceNode* p = pack.RootNode()->AddPriceNode();
    p->View->Name = AName;
    p->View->Units = AUnits;
    p->InfoPrice = AInfo;
    ASSERT_TRUE(pack.Savetofile(APath, 139));
}

// Scans from the top and returns the first row whose item has the code, or -1 when there is none.
// The null test comes first because a row may carry no item. Tests call it again after a price
// load instead of trusting an earlier row or pointer.
int rowOfCode(TBasicListPage* APage, const QString& ACode) {
    for (int r = 0; r < APage->RowCount(); ++r)
        if (APage->ItemOfRow(r) && APage->ItemOfRow(r)->Code == ACode)
            return r;
    return -1;
}

// Dialogs answered in turn by the test.
struct TDialogQueue {
    // Each dialog takes the front answer, which is moved out and popped before it runs. A dialog
    // opened from inside an answer therefore meets the next entry, and an answer may queue more
    // while it is running. With nothing queued the dialog is rejected, so an unexpected one cannot
    // block the test.
    TDialogQueue() {
        app::SetDialogAnswerer([this](QDialog* d) {
            if (answers.empty())
                return int(QDialog::Rejected);
            auto next = std::move(answers.front());
            answers.pop_front();
            return next(d);
        });
    }
    // The answerer captures this object, so it is taken out before the queue goes; a later dialog
    // would otherwise call into a destroyed queue.
    ~TDialogQueue() { app::SetDialogAnswerer({}); }
    // Queues the text for a later input prompt. If another kind of dialog turns up at that point
    // it is rejected, and the entry is used up all the same.
    void input(const QString& AText) {
        answers.push_back([AText](QDialog* d) {
            auto* q = qobject_cast<app::TInputQuery*>(d);
            if (!q)
                return int(QDialog::Rejected);
            q->edValue->setText(AText);
            return int(QDialog::Accepted);
        });
    }
    std::deque<std::function<int(QDialog*)>> answers;
};

class PriceToolsWindowTest : public test::ProjectWindowTest {
protected:
    // The base set-up goes first, since the lines after it work on system. The user's own packs
    // are sent to the temporary directory, and both pack directories are created so that listing
    // and saving find them.
    void SetUp() override {
        ProjectWindowTest::SetUp();
        system->FMyPricePackDir = tmp.filePath(QStringLiteral("我的价格包"));
        QDir().mkpath(system->GetMyPricePackDir());
        QDir().mkpath(system->GetPricePackDir());
    }
    // Opens a fresh project under the given name, brings up its resource list and returns the
    // price panel beside it. The window is handed back through w even when the result is nullptr,
    // so callers assert on the panel before using either.
    TBasicPricePanel* openPanel(TProjectChildwin*& w, const QString& AName) {
        w = open(makeProject(AName, true));
        if (!w || !showBasicList(w))
            return nullptr;
        TBasicPricePanel* panel = w->BasicListPage()->PricePanel();
        panel->tbxvsbltytgltm4->trigger();
        return panel;
    }
};

// Runs the whole path once: the panel opens the editor, the editor makes a pack with one price,
// the panel lists it, and batch import writes that price to the matching lines. The spec is read
// from the project's own cement line, so the pack row is bound to match it.
TEST_F(PriceToolsWindowTest, PackMadeInTheEditorPricesTheListByBatchImport) {
    TProjectChildwin* w = nullptr;
    TBasicPricePanel* panel = openPanel(w, QStringLiteral("批量.yss"));
    ASSERT_TRUE(panel);
    TBasicListPage* page = w->BasicListPage();
    const int cementRow = rowOfCode(page, QStringLiteral("C0111"));
    ASSERT_GE(cementRow, 0);
    TBasicItem* cement = page->ItemOfRow(cementRow);
    const QString spec = cement->SpecName;

    TDialogQueue q;
    bool editorSeen = false;
    q.answers.push_back([&](QDialog* d) {
        auto* e = qobject_cast<pricing::TEditPricePackDlg*>(d);
        if (!e)
            return int(QDialog::Rejected);
        editorSeen = true;
        // The name is queued before the action that asks for it. The editor's own answer has
        // already been popped, so this entry is at the front when the prompt opens.
        q.input(QStringLiteral("自建"));
        e->actPack_New->trigger();
        e->actPrice_Add->trigger();
        // Adding a price leaves the new row current, which is how the test gets hold of it without
        // knowing its index.
        QTreeWidgetItem* row = e->lstPrice->currentItem();
        row->setText(pricing::pcName, QStringLiteral("水泥 32.5"));
        row->setText(pricing::pcSpecName, spec);
        row->setText(pricing::pcUnits, QStringLiteral("t"));
        row->setText(pricing::pcInfoPrice, QStringLiteral("433.5"));
        return int(QDialog::Rejected);  // closing writes the pack
    });
    panel->btnBtnPricePack->click();
    ASSERT_TRUE(editorSeen);
    // The panel listed the packs again: the new one is there.
    ASSERT_TRUE(panel->FocusPack(QStringLiteral("自建")));
    // Batch import works on the focused pack and the chosen price kind, so both are set before the
    // actions are refreshed. The kind picked here comes back as the dialog's month text and as the
    // second half of the price source, "自建-信息价".
    panel->tvpriceselect->setCurrentItem(panel->tvpriceselect->topLevelItem(1));  // 信息价
    panel->UpdateActions();
    ASSERT_TRUE(panel->actPricePack_batchImportPrice->isEnabled());

    QString found;
    q.answers.push_back([&](QDialog* d) {
        auto* b = qobject_cast<pricing::TBatchImportPriceDlg*>(d);
        if (!b)
            return int(QDialog::Rejected);
        EXPECT_EQ(b->cbbPack->currentText(), QStringLiteral("自建"));
        EXPECT_EQ(b->cbbMonth->currentText(), QStringLiteral("信息价"));
        // The message is read between the two clicks, while the dialog still shows the outcome of
        // the import. The last click ends the dialog, and its result is passed on as the answer.
        b->btnImport->click();
        found = b->lblMsg->text();
        b->btn1->click();
        return b->result();
    });
    // Every line of the name, spec and unit is found (the unit's cement lines differ by code).
    int cementLines = 0;
    // Counts the lines by the same name, unit and spec as the pack row, leaving the code out. The
    // import must report exactly this number, and the assertion after the loop keeps a count of
    // zero from passing as a match.
    for (int r = 0; r < page->RowCount(); ++r)
        if (TBasicItem* i = page->ItemOfRow(r); i && i->Name == QStringLiteral("水泥 32.5") && i->Units == u"t" && i->SpecName == spec)
            ++cementLines;
    ASSERT_GT(cementLines, 0);
    panel->actPricePack_batchImportPrice->trigger();
    EXPECT_EQ(found, QStringLiteral("共搜索到 %1 条价格").arg(cementLines));
    // The line is looked up again by code, so the check does not depend on the old row or pointer
    // outlasting the import.
    cement = page->ItemOfRow(rowOfCode(page, QStringLiteral("C0111")));
    EXPECT_DOUBLE_EQ(cement->NewPrice, 433.5);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("自建-信息价"));
    EXPECT_TRUE(w->IsModified());

    // The pack-free form stays invisible; under the one-price rule another unit is refused.
    EXPECT_FALSE(panel->actBasicList_btachImportPrice->isVisible());
    w->ProFile()->FileRule->SameBasicSamePrice = true;
    // Emptied first because the comparison below is with the whole list: the refusal must be the
    // one message shown.
    messages.clear();
    EXPECT_FALSE(panel->batchImportPrice(nullptr, 3));
    EXPECT_EQ(messages, QStringList({QStringLiteral("选择整体工料机汇总进行载价。")}));
    w->ProFile()->FileRule->SameBasicSamePrice = false;
}

// An accepted rule must show up in the panel's kind tree at once. The tree starts with 14
// top-level kinds, at indexes 0 to 13, so the new rule is the fifteenth, at index 14, under its
// default name.
TEST_F(PriceToolsWindowTest, RuleEditorFromThePanelGrowsTheKindTree) {
    TProjectChildwin* w = nullptr;
    TBasicPricePanel* panel = openPanel(w, QStringLiteral("规则.yss"));
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->tvpriceselect->topLevelItemCount(), 14);
    TDialogQueue q;
    q.answers.push_back([](QDialog* d) {
        auto* r = qobject_cast<pricing::TAddSelfPriceRuleDlg*>(d);
        if (!r)
            return int(QDialog::Rejected);
        r->actRule_new->trigger();
        r->cbbPrices[0]->setCurrentIndex(2);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(panel->btnEditPriceRule->isEnabled());
    // The click returns only after the queued answer has closed the rule editor, so the tree can
    // be checked on the next line.
    panel->btnEditPriceRule->click();
    ASSERT_EQ(panel->tvpriceselect->topLevelItemCount(), 15);
    EXPECT_EQ(panel->tvpriceselect->topLevelItem(14)->text(0), QStringLiteral("新建自定义价"));
}

TEST_F(PriceToolsWindowTest, LoaderPricesFromASheetAndLetsGoOfAClosedWindow) {
    // Gives the loader its only way from t to kg: 1 t is 1000 kg, so a sheet price of 4200 per t
    // becomes 4200 / 1000 = 4.2 per kg.
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 2, 2}};
    TProjectChildwin* w = nullptr;
    TBasicPricePanel* panel = openPanel(w, QStringLiteral("载价.yss"));
    ASSERT_TRUE(panel);
    TBasicListPage* page = w->BasicListPage();
    const int cementRow = rowOfCode(page, QStringLiteral("C0111"));
    // The cement row is focused before the loader opens, so the loader starts from a single
    // selected row.
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, cementRow));
    TBasicItem* cement = page->ItemOfRow(cementRow);
    cement->Units = QStringLiteral("kg");  // the sheet prices per t
    const QString spec = cement->SpecName;
    const QString xlsx = tmp.filePath(QStringLiteral("价格表.xlsx"));
    {
        QProcess p;
        // The workbook is written by a Python script that needs openpyxl. Path and spec travel as
        // arguments, so they need no quoting inside the script, and an empty spec becomes None,
        // which leaves the cell blank.
        p.start(QStringLiteral("/usr/bin/python3"),
                {QStringLiteral("-c"),
                 QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook(); ws=wb.active\n"
                                "ws.append(['序号','编码','名称','规格','单位','单价'])\n"
                                "ws.append([1,'X','水泥 32.5',sys.argv[2] or None,'t',4200])\nwb.save(sys.argv[1])\n"),
                 xlsx, spec});
        // The wait fails if Python cannot start or takes longer than a minute. A script error,
        // such as a missing module, shows in the exit code, and its error text is printed.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    TBasicPriceActions* actions = page->PriceActions;
    actions->UpdateActions();
    ASSERT_TRUE(actions->actBasicList_LoadfromExcel->isEnabled());
    // Kept so that the rule can be turned to the opposite value before the window closes.
    const bool autoCalc = w->ProFile()->FileRule->HasAutoCalc;
    actions->actBasicList_LoadfromExcel->trigger();
    // The loader is not modal: the trigger has returned while it stays open, so the test drives it
    // directly and needs no dialog queue. The pointer is used again after the project window has
    // closed.
    pricing::TLoadPriceByExcelDlg* loader = pricing::PriceLoadDialog();
    ASSERT_TRUE(loader->isVisible());
    EXPECT_EQ(loader->windowTitle(), QStringLiteral("Excel载价"));
    EXPECT_TRUE(loader->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(loader->rball->isChecked());  // one row selected
    ASSERT_TRUE(loader->OpenSource(xlsx));
    // The heading line counts as a row, so the sheet gives two. The tree has one column ahead of
    // the sheet's own, which puts sheet column A at 1 and the price column F at 6.
    EXPECT_EQ(loader->lstExcel->topLevelItemCount(), 2);
    EXPECT_EQ(loader->lstExcel->headerItem()->text(6), QStringLiteral("F"));
    // A pause for looking at the open loader, in milliseconds. It is skipped when the variable is
    // unset or empty, and events are still handled while it lasts.
    if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT"))
        QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
    // Search and reset work on the snapshot.
    loader->edtsearchkey->setText(QStringLiteral("水泥"));
    // Only the data row contains the searched text, so the heading drops out and one row is left;
    // reloading brings back both.
    loader->actExcel_search->trigger();
    EXPECT_EQ(loader->lstExcel->topLevelItemCount(), 1);
    loader->actExcel_ReLoad->trigger();
    EXPECT_EQ(loader->lstExcel->topLevelItemCount(), 2);
    // "开始载价": 4200 per t is 4.2 per kg.
    messages.clear();
    loader->rball->setChecked(true);
    loader->chkUnit->setChecked(false);  // the units differ: the conversion table decides
    // Only the line in kg is checked here; the other cement lines are per t.
    loader->chkCode->setChecked(false);
    // Name and spec are what remains to match on once unit and code are unticked, so the expected
    // count uses just these two. The return value and the closing message must both agree with it.
    int named = 0;
    for (int r = 0; r < page->RowCount(); ++r)
        if (TBasicItem* i = page->ItemOfRow(r); i && i->Name == QStringLiteral("水泥 32.5") && i->SpecName == spec)
            ++named;
    EXPECT_EQ(loader->LoadPrices(), named);
    cement = page->ItemOfRow(rowOfCode(page, QStringLiteral("C0111")));
    EXPECT_NEAR(cement->NewPrice, 4.2, 1e-12);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("价格表.xlsx"));
    EXPECT_EQ(messages.value(0), QStringLiteral("载价结束!共载价%1个.").arg(named));
    // A line per t takes the sheet's price as it is.
    for (int r = 0; r < page->RowCount(); ++r)
        if (TBasicItem* i = page->ItemOfRow(r); i && i->Code != u"C0111" && i->Name == QStringLiteral("水泥 32.5"))
            EXPECT_DOUBLE_EQ(i->NewPrice, 4200) << i->Code.toStdString();
    EXPECT_TRUE(w->IsModified());

    // The project window closes while the loader is open: the loader runs its closing steps,
    // hides and holds nothing of the project any more.
    w->SetModified(false);
    w->ProFile()->FileRule->HasAutoCalc = !autoCalc;
    QMdiSubWindow* sub = area->activeSubWindow();
    ASSERT_TRUE(sub);
    sub->close();
    // Lets events posted by the close arrive before the loader is checked. From here on w, page
    // and cement belong to a closed window and must not be used.
    QApplication::processEvents();
    EXPECT_FALSE(loader->isVisible());
    EXPECT_FALSE(loader->HasContext());
    // Without a project the loader must do nothing: loading reports 0 lines, while loading a row
    // and closing again only have to return normally.
    EXPECT_EQ(loader->LoadPrices(), 0);
    loader->LoadRow(1);
    loader->close();
}

class PricePackToolTest : public test::MainWindowFlowTest {
protected:
    void SetUp() override {
        MainWindowFlowTest::SetUp();
        // The window built by the base set-up is dropped, the tool is installed, and only then is
        // a new main window made, so that it is built with the tool already in place. Installing
        // after construction would not test that order.
        main.reset();
        InstallPricePackTool();
        main = std::make_unique<app::TMainDlg>();
        system->FMyPricePackDir = tmp.filePath(QStringLiteral("我的价格包"));
        QDir().mkpath(system->GetMyPricePackDir());
        QDir().mkpath(system->GetPricePackDir());
    }
    // Builds the small project, saves it and opens it through the main window as a user's file
    // would be. Returns nullptr if opening fails, the active document is no project window, or no
    // resource list comes up.
    TProjectChildwin* openProject(const QString& AName) {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        const QString path = docPath(AName);
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
        if (!main->Routines().OpenDocumentFile(path, false, false))
            return nullptr;
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        if (!w)
            return nullptr;
        // The page tab of the resource summary.
        model::TStructNode* n = w->SelectedStructNode();
        // Tabs are found by kind and not by position: the first value in a tab's data is its tag,
        // and the tag leads to the tab set. Without a selected node the loop is skipped, and the
        // page test at the end decides.
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == 8)
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
        }
        return w->BasicListPage() ? w : nullptr;
    }
};

// The editor is opened from the main window here, not from a panel, yet the panels of both open
// projects must drop their packs before it runs and list them again afterwards, the new one
// included.
TEST_F(PricePackToolTest, ToolActionReloadsEveryPanel) {
    TProjectChildwin* a = openProject(QStringLiteral("甲.yss"));
    TProjectChildwin* b = openProject(QStringLiteral("乙.yss"));
    ASSERT_TRUE(a && b);
    for (TProjectChildwin* w : {a, b}) {
        // Both panels are filled first; otherwise finding them empty while the editor runs would
        // prove nothing.
        w->BasicListPage()->PricePanel()->actBasicList_LoadPricePackExecute();
        ASSERT_FALSE(w->BasicListPage()->PricePanel()->Packs().IsEmpty());
    }
    ASSERT_FALSE(a->BasicListPage()->PricePanel()->FocusPack(QStringLiteral("新包")));
    // The action is hidden: the program runs it.
    QAction* tool = main->ActionList().Action(QStringLiteral("actTool_EditPricePack"));
    ASSERT_TRUE(tool);
    EXPECT_EQ(tool->text(), QStringLiteral("信息价管理"));
    EXPECT_FALSE(tool->isVisible());
    TDialogQueue q;
    q.answers.push_back([&](QDialog* d) {
        auto* e = qobject_cast<pricing::TEditPricePackDlg*>(d);
        if (!e)
            return int(QDialog::Rejected);
        // Both panels let go of their packs while the editor runs.
        EXPECT_TRUE(a->BasicListPage()->PricePanel()->Packs().IsEmpty());
        EXPECT_TRUE(b->BasicListPage()->PricePanel()->Packs().IsEmpty());
        q.input(QStringLiteral("新包"));
        e->actPack_New->trigger();
        return int(QDialog::Rejected);
    });
    // Hidden, it reads as disabled, yet the program's trigger runs it.
    tool->trigger();
    // An empty queue shows that both the editor and the name prompt were really opened and
    // answered.
    EXPECT_TRUE(q.answers.empty());
    EXPECT_TRUE(QFileInfo::exists(QDir(system->GetMyPricePackDir()).filePath(QStringLiteral("新包.nrvj"))));
    EXPECT_EQ(a->BasicListPage()->PricePanel()->Packs().Groups().size(), 1u);
    EXPECT_TRUE(a->BasicListPage()->PricePanel()->FocusPack(QStringLiteral("新包")));
    EXPECT_TRUE(b->BasicListPage()->PricePanel()->FocusPack(QStringLiteral("新包")));
}


// The panel's page as a user without the cloud search sees it: the pack sheet, shown without a
// tab row, stays shown when the page changes; its buttons open the pack editor (a pack shown
// there goes with the wait window "加载价格包:"), whose merge and weighting tools open in turn,
// the rule editor and the batch import. With the cloud tab shown every sheet has its tab.
TEST_F(PriceToolsWindowTest, ThePackSheetIsThePanelsPageAndReachesThePriceTools) {
    writePack(QDir(system->GetMyPricePackDir()).filePath(QStringLiteral("甲.nrvj")), false, QStringLiteral("水泥 32.5"),
              QStringLiteral("t"), 420);
    TProjectChildwin* w = nullptr;
    TBasicPricePanel* panel = openPanel(w, QStringLiteral("页面.yss"));
    ASSERT_TRUE(panel);
    // Visibility below is asked relative to this window, so the answers cover the widgets and
    // parents inside it and do not depend on what lies around it.
    w->show();
    QTabWidget* pages = panel->pgc1;
    const int pack = pages->indexOf(panel->tsPricePack);
    const int assistant = pages->indexOf(panel->Zuvk->tsZuvkClient);
    ASSERT_TRUE(panel->tsNrvSearch);
    const int cloud = pages->indexOf(panel->tsNrvSearch);
    EXPECT_EQ(pages->currentWidget(), panel->tsPricePack);
    EXPECT_FALSE(pages->tabBar()->isVisibleTo(w));
    EXPECT_FALSE(pages->isTabVisible(assistant));
    EXPECT_FALSE(pages->isTabVisible(cloud));
    EXPECT_TRUE(panel->tsPricePack->isVisibleTo(w));
    EXPECT_TRUE(panel->btnBtnPricePack->isVisibleTo(w));
    EXPECT_TRUE(panel->lstPricePack->isVisibleTo(w));
    // A page change brings the pack sheet back, not a sheet without a tab.
    pages->setCurrentIndex(assistant);
    EXPECT_EQ(pages->currentWidget(), panel->tsPricePack);

    TDialogQueue q;
    QString waitTitle;
    bool merged = false, weighted = false;
    q.answers.push_back([&](QDialog* d) {
        auto* e = qobject_cast<pricing::TEditPricePackDlg*>(d);
        if (!e)
            return int(QDialog::Rejected);
        EXPECT_TRUE(e->FocusPack(QStringLiteral("甲")));
        // The wait window has finished by now, but its title label still holds the last text,
        // which is how the test learns that it was used for this pack. If it was never made, the
        // title stays empty and the comparison after the click fails.
        waitTitle = app::ProgressForm() ? app::ProgressForm()->lblTitle->text() : QString();
        EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());
        // Put at the front so that the next dialog gets it whatever else is queued. The merge
        // answer is used up by its trigger before the weighting answer is added, so the two cannot
        // swap.
        q.answers.push_front([&](QDialog* m) {
            merged = qobject_cast<pricing::TMergerPackDlg*>(m) != nullptr;
            return int(QDialog::Rejected);
        });
        e->actPack_MergerPack->trigger();
        q.answers.push_front([&](QDialog* c) {
            weighted = qobject_cast<pricing::TCalcPriceWeightedDlg*>(c) != nullptr;
            return int(QDialog::Rejected);
        });
        // Refreshed by hand so that the enabled state reflects the focused pack before it is
        // checked and the action triggered.
        e->UpdateActions();
        EXPECT_TRUE(e->actPrice_CalcPrice->isEnabled());
        e->actPrice_CalcPrice->trigger();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(panel->btnBtnPricePack, Qt::LeftButton);
    EXPECT_TRUE(q.answers.empty());
    EXPECT_EQ(waitTitle, QStringLiteral("加载价格包:甲"));
    EXPECT_TRUE(merged);
    EXPECT_TRUE(weighted);

    bool ruleEditor = false;
    q.answers.push_back([&](QDialog* d) {
        ruleEditor = qobject_cast<pricing::TAddSelfPriceRuleDlg*>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(panel->btnEditPriceRule, Qt::LeftButton);
    EXPECT_TRUE(ruleEditor);

    ASSERT_TRUE(panel->FocusPack(QStringLiteral("甲")));
    panel->tvpriceselect->setCurrentItem(panel->tvpriceselect->topLevelItem(1));
    panel->UpdateActions();
    // Gives the button the toolbar made for the action, or null if the action is not on that
    // toolbar. Clicking it checks the route a user takes and not just the action.
    QWidget* batchButton = panel->tbPricePack->widgetForAction(panel->actPricePack_batchImportPrice);
    ASSERT_TRUE(batchButton);
    EXPECT_TRUE(batchButton->isVisibleTo(w));
    bool batch = false;
    q.answers.push_back([&](QDialog* d) {
        auto* b = qobject_cast<pricing::TBatchImportPriceDlg*>(d);
        // The cast is tested first, so a different dialog leaves the flag false instead of being
        // read as a batch import.
        batch = b && b->cbbPack->currentText() == QStringLiteral("甲");
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(batchButton, Qt::LeftButton);
    EXPECT_TRUE(batch);

    // The cloud tab shown (a user of kind 2): every sheet has its tab, and each can be chosen.
    pages->setTabVisible(cloud, true);
    panel->FollowSheetTabs(false);
    EXPECT_TRUE(pages->tabBar()->isVisibleTo(w));
    EXPECT_TRUE(pages->isTabVisible(pack));
    EXPECT_TRUE(pages->isTabVisible(assistant));
    pages->setCurrentIndex(pack);
    EXPECT_EQ(pages->currentWidget(), panel->tsPricePack);
    pages->setCurrentIndex(cloud);
    EXPECT_EQ(pages->currentWidget(), panel->tsNrvSearch);
    w->hide();
}

}  // namespace
}  // namespace qv::project_window
