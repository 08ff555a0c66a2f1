// "材料替换" over a real project: candidate rows, the node a choice gives, the history of the
// last replacement, the dialog worked through its widgets (its library pages over a real
// library database) and "替换工料机" / "新增工料机" of the project window's resource-line list.

#include "app/grid/budget_tree_list.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/resource_line_fixture.h"
#include "tests/tools/editing/window_fixture.h"
#include "tools/editing/resources/lines/basic_replace_node.h"
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"
#include "tools/editing/conversions/exchange_tender_dlg.h"
#include "tools/editing/resources/prices/edit_zcsb_price_dlg.h"
#include "tools/editing/resources/lines/save_node_to_user_data_dlg.h"

#include "model/storage/budget_clipboard.h"
#include "model/core/model_document.h"
#include "project_window/fees/budget_bottom_pages.h"
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using model::TBasicItem;

// A window's memory without the window.
struct THost : IBasicReplaceHost {
    TBasicReplaceHistory History;
    // With this start value the first opening is expected to show TabAll; the library test sets
    // another page before it opens the dialog.
    int Tab = 1;
    TBasicReplaceHistory& FBasicReplaceHistory() override { return History; }
    int FBasicReplaceTabIndex() const override { return Tab; }
    void SetBasicReplaceTabIndex(int AIndex) override { Tab = AIndex; }
    // There is no resource list to refill here; the refilled list is checked through the real
    // project window further down.
    void FillBasicList(model::TStructNode*) override {}
};

class BasicReplaceTest : public SmallProjectTest {
protected:
    // The project is calculated before the tests read its summary. The bill gets a known GUID
    // because a tender material is matched to its bill by comparing AnswerGuid with the bill's
    // TenderGUID.
    void SetUp() override {
        SmallProjectTest::SetUp();
        file.Calc();
        cementLine = project.FirstRation->Nodes(1);
        bill = project.FirstBill;
        bill->TenderGUID = QStringLiteral("{BILL-1}");
    }
    // Adds a tender material to the unit's own CustomData, not to a bill. With code Z1 it is named
    // "招标Z1" and gets the GUID {T-Z1}; the answer argument decides which bill it belongs to.
    TObjectNode* addTender(const QString& code, model::TAttrib kind, const QString& answer, double price) {
        TObjectNode* m = addLine(unit->CustomData.get(), model::ntBasic, kind, code, QStringLiteral("招标") + code,
                                 QStringLiteral("t"));
        m->AnswerGuid = answer;
        m->TenderGUID = QStringLiteral("{T-") + code + u'}';
        m->View->Price = price;
        return m;
    }
    // Both pointers look into the project tree, which owns the nodes.
    TObjectNode* cementLine = nullptr;
    TObjectNode* bill = nullptr;
};

TEST_F(BasicReplaceTest, RowsByKindKeyAndBill) {
    // Asserted, not just expected, because the tender rows below are all compared against this
    // bill. The search also works from the norm item itself, as the next check shows.
    ASSERT_EQ(BillAboveLine(cementLine), bill);
    EXPECT_EQ(BillAboveLine(project.FirstRation), bill);
    // A norm item directly on a page has no bill.
    TObjectNode* loose = addLine(unit->GetSheetNodes(0), model::ntRation, model::saRation, QStringLiteral("A9-9"));
    TObjectNode* looseLine = addLine(loose, model::ntBasic, model::saCL, QStringLiteral("C9"));
    EXPECT_EQ(BillAboveLine(looseLine), nullptr);

    const auto labour = BasicReplaceSummaryRows(unit, model::saRG, {});
    ASSERT_EQ(labour.size(), 1u);
    EXPECT_EQ(labour[0]->Code, QStringLiteral("R00001"));
    // Kind 0 and an empty key filter nothing, so the rows are as many as the items of the unit's
    // summary.
    EXPECT_EQ(BasicReplaceSummaryRows(unit, 0, {}).size(), size_t(model::SummaryOf(unit)->GetItemCount()));
    EXPECT_TRUE(BasicReplaceSummaryRows(unit, 0, QStringLiteral("r00001")).empty());  // letter case counts
    // A key ignores the kind: the four cements of the unit's two pages.
    EXPECT_EQ(BasicReplaceSummaryRows(unit, model::saRG, QStringLiteral("32.5")).size(), 4u);

    // Each of the three is there for one filter: Z1 differs from Z2 in kind, and Z3 answers
    // another bill.
    addTender(QStringLiteral("Z1"), model::saZC, bill->TenderGUID, 0);
    addTender(QStringLiteral("Z2"), model::saCL, bill->TenderGUID, 5);
    addTender(QStringLiteral("Z3"), model::saCL, QStringLiteral("{OTHER}"), 5);
    auto codes = [](const std::vector<TObjectNode*>& rows) {
        QStringList out;
        for (TObjectNode* r : rows)
            out << r->View->Code;
        return out;
    };
    // Kind 0 lets Z1 and Z2 through while Z3 falls out by its AnswerGuid. Asking for saCL then
    // drops Z1, which is saZC, and the key "Z1" drops Z2.
    EXPECT_EQ(codes(BasicReplaceTenderRows(unit, bill, 0, {})), (QStringList{"Z1", "Z2"}));
    EXPECT_EQ(codes(BasicReplaceTenderRows(unit, bill, model::saCL, {})), (QStringList{"Z2"}));
    EXPECT_EQ(codes(BasicReplaceTenderRows(unit, bill, 0, QStringLiteral("Z1"))), (QStringList{"Z1"}));
    // Without a bill nothing can match, although the unit holds three tender materials by now.
    EXPECT_TRUE(BasicReplaceTenderRows(unit, nullptr, 0, {}).empty());
    // A unit without tender materials of its own uses the whole project's.
    TStructNode* second = project.Units[1];
    TObjectNode* sheetBill = second->GetSheetNodes(0)->Nodes(0);
    // The second unit's bill gets the same GUID as the first one's, so a search that looked into
    // the first unit would find Z1 and Z2 here.
    sheetBill->TenderGUID = bill->TenderGUID;
    // Empty as long as the project's root has no tender material either; the same call finds ZR
    // once it has been added there.
    EXPECT_TRUE(BasicReplaceTenderRows(second, sheetBill, 0, {}).empty());
    addLine(file.StructRoot()->CustomData.get(), model::ntBasic, model::saCL, QStringLiteral("ZR"))->AnswerGuid =
        bill->TenderGUID;
    EXPECT_EQ(codes(BasicReplaceTenderRows(second, sheetBill, 0, {})), (QStringList{"ZR"}));
}

TEST_F(BasicReplaceTest, NodesOfAChoice) {
    TBasicItem* labour = BasicReplaceSummaryRows(unit, model::saRG, {}).front();
    // The caller owns the result, and it has no parent: it is a node outside the tree, ready to be
    // inserted elsewhere.
    std::unique_ptr<TObjectNode> n = NodeOfSummaryItem(unit, labour);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->View->Code, QStringLiteral("R00001"));
    EXPECT_EQ(n->ParentNode(), nullptr);
    // An item that no line uses gives nothing.
    TBasicItem* unused = model::SummaryOf(unit)->Add();
    unused->Code = QStringLiteral("X1");
    // The node is taken from a line that uses the item, so an item present in the summary alone
    // gives an empty pointer.
    EXPECT_FALSE(NodeOfSummaryItem(unit, unused));

    // Three different numbers, so that each field of the copy shows which field of the replaced
    // line it came from.
    cementLine->View->Price = 320;
    cementLine->View->DePrice = 300;
    cementLine->FData->BudgetPrice = 310;
    struct Case {
        model::TAttrib kind;
        double price, expectedPrice;
    };
    // A tender price of 0 counts as not given and the replaced line's 320 is used, for material
    // and labour alike; 500 and 7 are taken as they stand.
    for (const Case& c : {Case{model::saCL, 0, 320}, Case{model::saCL, 500, 500}, Case{model::saRG, 0, 320},
                          Case{model::saJX, 7, 7}}) {
        TObjectNode* m = addTender(QStringLiteral("K%1").arg(int(c.kind)), c.kind, bill->TenderGUID, c.price);
        std::unique_ptr<TObjectNode> copy = NodeOfTenderMaterial(m, cementLine);
        ASSERT_TRUE(copy);
        EXPECT_DOUBLE_EQ(copy->View->Price, c.expectedPrice);
        // The norm price and the budget price follow the replaced line in all four cases, whatever
        // the tender price is.
        EXPECT_DOUBLE_EQ(copy->View->DePrice, 300);
        EXPECT_DOUBLE_EQ(copy->FData->BudgetPrice, 310);
        // The kind of the tender material, not that of the replaced line, selects the fee field:
        // saRG fills Rgf, saJX fills Jxf and saCL fills Clf. The norm fees below are split in the
        // same way.
        const double fee = c.kind == model::saRG ? copy->FData->Rgf
                           : c.kind == model::saJX ? copy->FData->Jxf : copy->FData->Clf;
        const double normFee = c.kind == model::saRG ? copy->View->DeRgf
                               : c.kind == model::saJX ? copy->View->DeJxf : copy->View->DeClf;
        EXPECT_DOUBLE_EQ(fee, 310);
        EXPECT_DOUBLE_EQ(normFee, 300);
        EXPECT_EQ(copy->Origin, model::OtTender);
        // The copy keeps its link to the tender material and, through AnswerGuid, to the bill.
        EXPECT_EQ(copy->TenderGUID, m->TenderGUID);
        EXPECT_EQ(copy->AnswerGuid, bill->TenderGUID);
    }
}

TEST_F(BasicReplaceTest, HistoryKeepsOneEntryPerResource) {
    TBasicReplaceHistory h;
    const QString key = BasicReplaceKey(cementLine);
    // The key is made of code, name and unit, with two blanks before the unit. The dialog shows
    // remembered replacements in the same form.
    EXPECT_EQ(key, QStringLiteral("C0111 水泥 32.5  t"));
    TObjectNode* labour = project.FirstRation->Nodes(0);
    RememberBasicReplacement(h, cementLine, labour);
    // The same line is replaced a second time, so the labour entry is overwritten: the count stays
    // 1 and the remembered node is now the cement.
    RememberBasicReplacement(h, cementLine, cementLine);
    ASSERT_EQ(h.Count(), 1);
    EXPECT_EQ(BasicReplaceKey(h.Node(h.IndexOf(key))), key);
    // Another replaced line has another key and so gets an entry of its own.
    RememberBasicReplacement(h, labour, cementLine);
    EXPECT_EQ(h.Count(), 2);
    // Without a replaced line there is no key, and nothing is remembered.
    RememberBasicReplacement(h, nullptr, cementLine);
    EXPECT_EQ(h.Count(), 2);
}

// The openings build on each other: the first fills the history, the second offers that entry and
// the third overwrites it. The last one runs without a host.
TEST_F(BasicReplaceTest, DialogTabsHistoryAndResult) {
    THost host;
    // The first replacement: from the summary, the labour line.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        // This fixture has no library database, so both library pages are hidden. The tender page
        // shows because the line has a bill, even though no tender material exists yet.
        EXPECT_FALSE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabRCJ));
        EXPECT_FALSE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabUser));
        EXPECT_TRUE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabTender));
        EXPECT_EQ(dlg->pgc1->currentIndex(), TBasicReplaceNodeDlg::TabAll);
        // The search key starts as the name of the replaced line.
        EXPECT_EQ(dlg->edtKey->text(), QStringLiteral("水泥 32.5"));
        EXPECT_FALSE(dlg->btnHisBasicReplace->isEnabled());
        // Choosing a kind lists by that kind alone: the key field was filled with "水泥 32.5", yet
        // the one labour row appears and no cement.
        dlg->spt1->setCurrentIndex(1);  // "人工"
        EXPECT_EQ(dlg->lstBasic->topLevelItemCount(), 1);
        dlg->lstBasic->setCurrentItem(dlg->lstBasic->topLevelItem(0));
        dlg->btnOK->click();
        return d->result();
    }});
    // The answer has to be queued before this call, which returns only when the dialog has closed.
    std::unique_ptr<TObjectNode> first = ShowBasicReplaceNodeDlg(cementLine, unit, &host, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->View->Code, QStringLiteral("R00001"));
    ASSERT_EQ(host.History.Count(), 1);

    // The second opening offers it again; "替换" returns a copy and leaves the history.
    addTender(QStringLiteral("Z1"), model::saCL, bill->TenderGUID, 0);
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        EXPECT_EQ(dlg->edtHisBasicReplace->text(), QStringLiteral("R00001 综合工日  工日"));
        EXPECT_TRUE(dlg->btnHisBasicReplace->isEnabled());
        // This button closes the dialog with a result of its own; OK is not needed.
        dlg->btnHisBasicReplace->click();
        return d->result();
    }});
    std::unique_ptr<TObjectNode> again = ShowBasicReplaceNodeDlg(cementLine, unit, &host, true);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->View->Code, QStringLiteral("R00001"));
    EXPECT_EQ(host.History.Count(), 1);

    // A tender material chosen in add mode replaces the entry of the key; the tab is kept.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        // The panel is hidden in add mode, which the false passed as last argument selects.
        EXPECT_TRUE(dlg->pnl2->isHidden());
        dlg->pgc1->setCurrentIndex(TBasicReplaceNodeDlg::TabTender);
        EXPECT_EQ(dlg->lstTender->topLevelItemCount(), 1);
        dlg->lstTender->setCurrentItem(dlg->lstTender->topLevelItem(0));
        dlg->btnOK->click();
        return d->result();
    }});
    std::unique_ptr<TObjectNode> tender = ShowBasicReplaceNodeDlg(cementLine, unit, &host, false);
    ASSERT_TRUE(tender);
    EXPECT_EQ(tender->Origin, model::OtTender);
    EXPECT_EQ(host.Tab, TBasicReplaceNodeDlg::TabTender);
    // The replaced line is the same cement, so its single entry changes from R00001 to Z1. Adding
    // is remembered just like replacing.
    ASSERT_EQ(host.History.Count(), 1);
    EXPECT_EQ(host.History.Node(0)->View->Code, QStringLiteral("Z1"));

    // A line without a bill: no tender tab, and OK without a focused row gives nothing.
    TObjectNode* loose = addLine(unit->GetSheetNodes(0), model::ntRation, model::saRation, QStringLiteral("A9-9"));
    TObjectNode* looseLine = addLine(loose, model::ntBasic, model::saCL, QStringLiteral("C9"));
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        EXPECT_FALSE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabTender));
        EXPECT_EQ(dlg->pgc1->currentIndex(), TBasicReplaceNodeDlg::TabAll);  // the remembered tab is hidden
        EXPECT_EQ(dlg->lstTender->topLevelItemCount(), 0);
        dlg->btnOK->click();
        return d->result();
    }});
    // A null host is accepted; the dialog then has no history and no remembered tab to work with.
    EXPECT_FALSE(ShowBasicReplaceNodeDlg(looseLine, unit, nullptr, true));
}

// ---- the library pages over a real library database ----------------------------------------

class BasicReplaceLibraryTest : public EditingTest {
protected:
    // The project comes first, then the share data built from the settings, then the library
    // files, and the index last, because its rows name those files.
    void SetUp() override {
        EditingTest::SetUp();
        // After the project's classes are registered, so that they come back afterwards.
        classes = std::make_unique<qv::test::TLibraryClasses>();
        project = test_support::BuildSmallProject(file);
        unit = project.Units[0];
        cement = project.FirstRation->Nodes(1);
        // Has to be set before TShareData is built from the system settings, and has to match the
        // folder created below.
        system->FDataBaseSetting = QStringLiteral("数据库");
        data = std::make_unique<app::TShareData>(*system);
        const QString dir = path(QStringLiteral("数据库"));
        QDir().mkpath(dir);
        // The resource library holds the replaced line's resource; the user's library a sand.
        qv::test::TLibraryBuilder basics(model::ftBasic);
        basics.Version().ProductNo = 1;
        model::TSheetNode* page = basics.AddPage(basics.Root(), QStringLiteral("材料"));
        // C0100 stands first on purpose: locating C0111 then proves a real search, since focusing
        // the first row would give the wrong cement.
        basics.AddLine(page, model::saCL, QStringLiteral("C0100"), QStringLiteral("水泥 42.5"), QStringLiteral("t"), 420);
        basics.AddLine(page, model::saCL, QStringLiteral("C0111"), QStringLiteral("水泥 32.5"), QStringLiteral("t"), 330);
        ASSERT_TRUE(basics.Save(dir + QStringLiteral("/c.cls")));
        qv::test::TLibraryBuilder user(model::ftBasic);
        user.Version().ProductNo = 1;
        model::TSheetNode* upage = user.AddPage(user.Root(), QStringLiteral("自有材料"));
        user.AddLine(upage, model::saCL, QStringLiteral("U001"), QStringLiteral("中砂"), QStringLiteral("m3"), 95);
        ASSERT_TRUE(user.Save(dir + QStringLiteral("/u.cls")));
        // The fields are style, name, bid, file and shortcut. A style 4 row carries a file and is
        // tied by its bid to the row above it, C1 for the resource library and U1 for the user's.
        ASSERT_TRUE(qv::test::ListLibraries(*data, {{2, "人材机", "C1", "", ""},
                                                    {4, "材料库", "C1", "c.cls", "c"},
                                                    {3, "企业数据", "U1", "", ""},
                                                    {4, "企业材料", "U1", "u.cls", "u"}}));
    }
    // The global pointer is cleared first, since the share data it may point to is destroyed on
    // the next line.
    void TearDown() override {
        app::SetShareData(nullptr);
        data.reset();
        classes.reset();
        EditingTest::TearDown();
    }
    std::unique_ptr<qv::test::TLibraryClasses> classes;
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TStructNode* unit = nullptr;
    TObjectNode* cement = nullptr;
    std::unique_ptr<app::TShareData> data;
};

TEST_F(BasicReplaceLibraryTest, LibraryPagesLocateSearchAndGiveTheEntry) {
    THost host;
    // The host normally starts on another tab, so the resource page is asked for explicitly; the
    // dialog honours it because the page is visible.
    host.Tab = TBasicReplaceNodeDlg::TabRCJ;
    // The resource page opens on the replaced line's library entry.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        EXPECT_TRUE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabRCJ));
        EXPECT_TRUE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabUser));
        EXPECT_EQ(dlg->pgc1->currentIndex(), TBasicReplaceNodeDlg::TabRCJ);
        documents::TDataIndexItem* e = dlg->DataBaseViewDlg1->FocusedListEntry();
        EXPECT_TRUE(e && e->Code == QStringLiteral("C0111"));
        // The frame's own add and replace controls are not offered.
        EXPECT_TRUE(dlg->DataBaseViewDlg1->BtnAddInfo->isHidden());
        EXPECT_TRUE(dlg->DataBaseViewDlg1->BtnRepBasic->isHidden());
        // Nothing is selected by hand, so the result checked below is the entry the page focused
        // by itself.
        dlg->btnOK->click();
        return d->result();
    }});
    std::unique_ptr<TObjectNode> node = ShowBasicReplaceNodeDlg(cement, unit, &host, true);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->View->GetCode(), QStringLiteral("C0111"));
    // The price comes from the library entry, 330 for C0111 as against 420 for C0100.
    EXPECT_DOUBLE_EQ(node->Data()->Price, 330);
    EXPECT_EQ(host.History.Count(), 1);

    // The enterprise page searches the user's library only.
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        dlg->pgc1->setCurrentIndex(TBasicReplaceNodeDlg::TabUser);
        dlg->edtKey->setText(QStringLiteral("砂"));
        dlg->btnSearch->click();
        libraries::TDataBaseViewDlg* f = dlg->DataBaseViewDlg2;
        EXPECT_EQ(f->ListRowCount(), 1);
        // The guard keeps a failed search from reading the first row of an empty list; the
        // expectation above has already reported it.
        if (f->ListRowCount() == 1)
            f->lstDBBasicList->SetFocusedNode(f->ListRows().first());
        // An empty key leaves the list as it is.
        dlg->edtKey->clear();
        dlg->btnSearch->click();
        EXPECT_EQ(f->ListRowCount(), 1);
        dlg->btnOK->click();
        return d->result();
    }});
    node = ShowBasicReplaceNodeDlg(cement, unit, &host, false);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->View->GetCode(), QStringLiteral("U001"));
    // The tab moved from TabRCJ to TabUser, written back by the dialog when it closed.
    EXPECT_EQ(host.Tab, TBasicReplaceNodeDlg::TabUser);
}

TEST_F(BasicReplaceLibraryTest, TheFileRuleNamesAndHidesThePages) {
    // Entry 2 of the rule names the resource page and entry 3 controls the enterprise page. The
    // database does have a user's library here, so the page can be hidden only by the rule.
    file.FileRule->PageNames[2].Name = QStringLiteral("材料库");
    file.FileRule->PageNames[3].Shown = false;
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        EXPECT_EQ(dlg->pgc1->tabText(TBasicReplaceNodeDlg::TabRCJ), QStringLiteral("材料库"));
        EXPECT_FALSE(dlg->pgc1->isTabVisible(TBasicReplaceNodeDlg::TabUser));
        // Nothing focused in the frame: nothing chosen.
        dlg->DataBaseViewDlg1->lstDBBasicList->SetFocusedNode(0);
        dlg->btnOK->click();
        return d->result();
    }});
    // OK alone does not make a result: with no focused entry the pointer stays empty, and the null
    // line and null host do no harm to the opening.
    EXPECT_FALSE(ShowBasicReplaceNodeDlg(nullptr, unit, nullptr, false));
}

// ---- through the project window ---------------------------------------------------------------

class BasicReplaceWindowTest : public ProjectWindowTest {
protected:
    // Answers the replace dialog with the first labour row. It is static and captures nothing, so
    // several tests can queue it as a plain function.
    static int pickLabour(QDialog* d) {
        auto* dlg = static_cast<TBasicReplaceNodeDlg*>(d);
        dlg->spt1->setCurrentIndex(1);
        dlg->lstBasic->setCurrentItem(dlg->lstBasic->topLevelItem(0));
        dlg->btnOK->click();
        return d->result();
    }
};

TEST_F(BasicReplaceWindowTest, ReplaceAndAddResourceLinesInTheLineList) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    // The path goes from the page to its first bill and on to that bill's first norm item, whose
    // child nodes are the resource lines.
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    ASSERT_EQ(ration->Nodes(1)->Attrib, model::saCL);
    // Read before the replacement, because the new line has to take over exactly this quantity.
    const double amount = ration->Nodes(1)->View->Amount;
    // The line actions sit on the list's menu, no longer on the bill toolbar.
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    QAction* replace = action(w, "actExChange_ReplaceBasic");
    QAction* add = action(w, "actExChange_NewBasic");
    ASSERT_TRUE(replace && add);
    EXPECT_TRUE(list->actions().contains(replace));
    EXPECT_TRUE(list->actions().contains(add));
    EXPECT_FALSE(w->tbBudget->actions().contains(replace));
    EXPECT_FALSE(w->tbBudget->actions().contains(add));

    w->FocusNode(ration);
    ASSERT_EQ(list->topLevelItemCount(), 3);  // two lines and the blank row
    // On the blank row there is nothing to replace, so only adding is offered.
    list->setCurrentItem(list->topLevelItem(2));
    EXPECT_FALSE(action(w, "actExChange_ReplaceBasic")->isEnabled());
    EXPECT_TRUE(action(w, "actExChange_NewBasic")->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_TRUE(action(w, "actExChange_ReplaceBasic")->isEnabled());
    answerDialogs({pickLabour});
    replace->trigger();
    EXPECT_TRUE(w->IsModified());
    // The flag is up only while the replacement runs and has to be down again when the action
    // returns.
    EXPECT_FALSE(w->ReplacingInResourceList);
    // The old line stays as replaced, the new one follows it with the old quantity; the list
    // is filled again and the row at the old index has the focus.
    ASSERT_EQ(ration->NodeCount(), 3);
    TObjectNode* added = ration->Nodes(2);
    EXPECT_EQ(added->View->Code, QStringLiteral("R00001"));
    // The mark is on the new line and tells a replacement from an added line, which gets emtNew
    // further down.
    EXPECT_EQ(added->ExchangeMode, model::emtRepalce);
    EXPECT_DOUBLE_EQ(added->View->Amount, amount);
    EXPECT_EQ(w->FBasicReplaceHistory().Count(), 1);
    // Three lines and the blank row.
    ASSERT_EQ(list->topLevelItemCount(), 4);
    EXPECT_EQ(list->currentItem(), list->topLevelItem(1));

    // A double-click on the blank row adds a line through the answered dialog.
    w->SetModified(false);
    QTreeWidgetItem* blank = list->topLevelItem(3);
    // The click position below is taken from the item's rectangle in the viewport, so the row must
    // be scrolled into view or the click would miss it.
    list->scrollToItem(blank);
    const QPoint at(12, list->visualItemRect(blank).center().y());  // in the kind column
    answerDialogs({pickLabour});
    // A real double-click begins with a plain click, so one is sent first at the same point.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    ASSERT_EQ(ration->NodeCount(), 4);
    EXPECT_EQ(ration->Nodes(3)->ExchangeMode, model::emtNew);
    // An added line has no old quantity to take over and starts with the expression "1".
    EXPECT_EQ(ration->Nodes(3)->View->AmountExpression, QStringLiteral("1"));
    // Four lines and the blank row; the new line has taken index 3, where the blank row was.
    EXPECT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(list->topLevelItem(3)->text(1), QStringLiteral("R00001"));
    EXPECT_TRUE(w->IsModified());
    // Cancel changes nothing.
    w->SetModified(false);
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    action(w, "actExChange_NewBasic")->trigger();
    EXPECT_EQ(ration->NodeCount(), 4);
    EXPECT_FALSE(w->IsModified());
}

TEST_F(BasicReplaceWindowTest, AReplacementWithAnotherUnitKeepsItsPrice) {
    // Two 工日 to the t: the new line's quantity follows the table, its price stays.
    system->FUnitExchangeRates.append({QStringLiteral("工日"), QStringLiteral("t"), 2});
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    // Kept as the base of the comparison: the rate of 2 in the table halves it, so 0.4 would
    // become 0.2.
    const double amount = ration->Nodes(1)->View->Amount;
    w->FocusNode(ration);
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    list->setCurrentItem(list->topLevelItem(1));
    answerDialogs({pickLabour});
    action(w, "actExChange_ReplaceBasic")->trigger();
    ASSERT_EQ(ration->NodeCount(), 3);
    TObjectNode* added = ration->Nodes(2);
    EXPECT_EQ(added->View->GetUnits(), QStringLiteral("工日"));
    EXPECT_DOUBLE_EQ(added->View->Amount, amount / 2);
    EXPECT_FALSE(w->ReplacingInResourceList);
    // The window's before-replace step scales the price only outside the list's replacement.
    for (const bool inList : {true, false}) {
        // The step is called directly on a detached copy of the labour line, once with the flag up
        // and once with it down. A fresh copy is needed for each pass because the call changes
        // quantity and price.
        std::unique_ptr<TObjectNode> fresh = ration->Nodes(0)->Clone();
        fresh->View->Price = fresh->View->Rgf = 80;
        fresh->View->Amount = amount;
        // The guard sets the flag for this pass and puts the old value back at the end of the
        // block.
        model::TFlagGuard flag(w->ReplacingInResourceList, inList);
        w->ProFile()->OnBeforeReplaceNode(ration->Nodes(1), fresh.get());
        EXPECT_DOUBLE_EQ(fresh->View->Amount, amount / 2);
        // Outside the list the price moves against the quantity, so the total stays the same: half
        // the amount at 160 equals the full amount at 80. Inside the list it stays 80.
        EXPECT_DOUBLE_EQ(fresh->View->Price, inList ? 80 : 160) << inList;
    }
}

TEST_F(BasicReplaceWindowTest, AnAnsweredUnitFactorKeepsTheListReplacementsPrice) {
    // No rate between t and 工日: the factor is asked after the replacement has returned.
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    model::TBasicList* summary = model::SummaryOf(w->SelectedStructNode());
    ASSERT_TRUE(summary);
    // The price is set on the summary item and reaches the line through it, so the labour row
    // picked in the dialog carries 80 as well.
    TBasicItem* labour = summary->GetItemByGUID(ration->Nodes(0)->GLJGUID);
    ASSERT_TRUE(labour);
    labour->SetNewPrice(80);
    const double price = ration->Nodes(0)->View->Price;
    // A price of 0 would stay 0 under any factor and the check at the end would prove nothing.
    ASSERT_DOUBLE_EQ(price, 80);
    const double amount = ration->Nodes(1)->View->Amount;
    w->FocusNode(ration);
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    list->setCurrentItem(list->topLevelItem(1));
    bool asked = false;
    // Two answers are queued, used in turn: the replace dialog first, then the question for the
    // factor. The flag shows that the second one really appeared.
    answerDialogs({pickLabour, [&](QDialog* d) {
                       asked = true;
                       static_cast<TExchangeTenderDlg*>(d)->edtExchangeAmount->setText(QStringLiteral("2"));
                       return int(QDialog::Accepted);
                   }});
    action(w, "actExChange_ReplaceBasic")->trigger();
    // Runs the postponed question now; the answer changes the line that is checked below.
    w->ProcessQueued();
    EXPECT_TRUE(asked);
    ASSERT_EQ(ration->NodeCount(), 3);
    // Two 工日 for each t answered: the quantity follows, the price stays.
    TObjectNode* added = ration->Nodes(2);
    EXPECT_DOUBLE_EQ(added->View->Amount, amount * 2);
    // Still 80: had the price been scaled against the doubled quantity, it would be 40.
    EXPECT_DOUBLE_EQ(added->View->Price, price);
    EXPECT_TRUE(w->IsModified());
    EXPECT_FALSE(w->ReplacingInResourceList);
}

TEST_F(BasicReplaceWindowTest, LinePasteOfAnUnreadableClipboardShowsTheMessage) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    // Stands in for the system clipboard, so the test neither reads nor changes the user's. It is
    // a local object that the project file only points to, which is why it is detached at the end.
    model::TMemoryClipboardBackend backend;
    w->ProFile()->SetClipboardBackend(&backend);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    // The data sits under the format name the project looks for, so pasting is enabled, but its
    // two bytes are no readable line; the failure therefore comes up during the paste itself.
    backend.SetData(model::ClipboardFormatName(w->ProFile()->FileType, true), QByteArray("\x06\x01", 2));
    w->FocusNode(ration);
    QTreeWidget* list = w->pgcBudgetBottom->lstBudgetExChange;
    list->setCurrentItem(list->topLevelItem(0));
    QAction* paste = action(w, "actExChange_Paste");
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("行粘贴出现异常错误")});
    EXPECT_EQ(captions, QStringList{QStringLiteral("提示")});
    // The failed paste leaves the two lines as they were and the project unmodified.
    EXPECT_EQ(ration->NodeCount(), 2);
    EXPECT_FALSE(w->IsModified());
    // Copied lines go back in after the focused line.
    list->setCurrentItem(list->topLevelItem(1));
    // Copying puts valid data into the same backend in place of the unreadable bytes.
    action(w, "actExChange_Copy")->trigger();
    list->setCurrentItem(list->topLevelItem(0));
    action(w, "actExChange_Paste")->trigger();
    ASSERT_EQ(ration->NodeCount(), 3);
    // The copy of row 1 went in behind row 0, so it is now at index 1 and the original has moved
    // to index 2; both carry the same code.
    EXPECT_EQ(ration->Nodes(1)->View->GetCode(), ration->Nodes(2)->View->GetCode());
    EXPECT_TRUE(w->IsModified());
    // The flag must be down after the failed paste as well as after the good one.
    EXPECT_FALSE(w->ProFile()->Pasteing);
    // Detached before the local backend goes out of scope, so that the file keeps no pointer to
    // it.
    w->ProFile()->SetClipboardBackend(nullptr);
}

TEST_F(BasicReplaceWindowTest, FeePanelToggleIsStoredWithTheProject) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    QAction* toggle = action(w, "tbxvsbltytgltmExchangeRightVisible");
    ASSERT_TRUE(toggle && toggle->isCheckable());
    EXPECT_TRUE(toggle->isChecked());
    toggle->trigger();
    // The choice is stored in the project's own calculation options, which is why the window
    // counts as modified afterwards.
    EXPECT_FALSE(w->ProFile()->FileCalcOption->ExchangeRightVisible);
    // isHidden asks for the explicit hiding of this widget; isVisible would also be false when
    // merely a parent is not shown.
    EXPECT_TRUE(w->pgcBudgetBottom->lstBudgetBaseFee->isHidden());
    EXPECT_TRUE(w->IsModified());
    action(w, "tbxvsbltytgltmExchangeRightVisible");
    EXPECT_FALSE(toggle->isChecked());
}

TEST_F(BasicReplaceWindowTest, MainMaterialPricesOfTheShownPage) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    // Appended as the last line of the norm item, which is how the check at the end finds it
    // again.
    addResource(ration, model::saZC, QStringLiteral("Z001"), QStringLiteral("钢筋"), QStringLiteral("t"), 1, {});
    w->ProFile()->Calc();
    QAction* edit = action(w, "actBudget_EditZcsbPrice");
    ASSERT_TRUE(edit->isEnabled());
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TEditZcsbPriceDlg*>(d);
        // The cement, which is saCL, and the labour are not listed; the only row is the new saZC
        // line.
        EXPECT_EQ(dlg->lstZcPrice->topLevelItemCount(), 1);
        // Writes the price into the cell as an edit would; it reaches the project's line when OK
        // is pressed.
        dlg->lstZcPrice->topLevelItem(0)->setText(TEditZcsbPriceDlg::tcScj, QStringLiteral("4200"));
        dlg->btnOK->click();
        return d->result();
    }});
    edit->trigger();
    EXPECT_TRUE(w->IsModified());
    EXPECT_DOUBLE_EQ(ration->Nodes(ration->NodeCount() - 1)->View->Price, 4200);
}

TEST_F(BasicReplaceWindowTest, SaveRowToTheEnterpriseQuotaFromTheBillGrid) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* bill = w->ActiveSheetNode()->Nodes(0);
    w->FocusNode(bill);
    QAction* save = action(w, "actBudget_SaveDeNode");
    ASSERT_TRUE(save->isEnabled());
    bool opened = false;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TSaveDENodeToUserData*>(d);
        opened = true;
        // The dialog takes its code from the row focused in the bill grid.
        EXPECT_EQ(dlg->edtCode->text(), bill->View->GetCode());
        return int(QDialog::Rejected);
    }});
    save->trigger();
    // Without this check the test would pass even if no dialog appeared, since the expectation
    // inside the answer would never run.
    EXPECT_TRUE(opened);
    // Cancelling the dialog leaves the project untouched.
    EXPECT_FALSE(w->IsModified());
}

}  // namespace
}  // namespace qv::tools::editing::test
