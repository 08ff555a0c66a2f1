// The guidance and feature tools of the bill grid: "快速修改项目特征", "清单指引" on insert,
// "定额查找清单" and the code cell's "清单指引" pop-up, over real libraries and the real window.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/library/data_index.h"
#include "documents/records/bill_features.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/name_values.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "project_window/bills/launchers/custom_data_insert.h"
#include "project_window/bills/launchers/double_click_dispatch.h"
#include "project_window/bills/launchers/guidance_launchers.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/library_dock_fixture.h"
#include "tests/support/library_fixture/library_index.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/features/indscontent_dlg.h"
#include "tools/editing/features/quick_features.h"
#include "tools/editing/guidance/bill_guide_popup.h"
#include "tools/editing/guidance/bill_point_to_ration.h"
#include "tools/editing/guidance/bill_point_to_ration_dlg.h"
#include "tools/editing/guidance/edit_qd_zy_dlg.h"
#include "tools/editing/guidance/ration_negative_bill.h"
#include "tools/editing/guidance/ration_negative_bill_dlg.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using model::TBillNode;
using model::TObjectNode;

// Appends one feature to the bill, which takes ownership. The value is what the feature currently
// holds (ResultValue), while the strings in `own` go into Values, the choices the bill itself
// offers. The two are independent, so a test can set a current value that is not among the
// choices.
void addFeature(TBillNode& bill, const QString& name, const QString& value, bool selected = false,
                const QStringList& own = {}) {
    auto f = std::make_unique<model::TNameValues>();
    f->name = name;
    f->ResultValue = value;
    f->Selected = selected;
    for (const QString& v : own)
        f->Values.Add(v);
    bill.Inds.AddNameValues(std::move(f));
}

// Appends one guidance entry, which the bill then owns. The order of the calls matters: a code of
// "*" makes a heading, and the entries added after it belong to it until the next heading. Entries
// added before the first heading have no parent.
void addGuidance(TBillNode& bill, const QString& code, const QString& name, bool selected = false) {
    auto r = std::make_unique<model::TBillZYItemRec>();
    r->fCode = code;
    r->fName = name;
    r->fSelected = selected;
    bill.AddZY(std::move(r));
}

// ---- quick features without the window ------------------------------------------------------

TEST(QuickFeatures, TheListNumbersFeaturesAndShowsAnEmptyValueAsNone) {
    TBillNode bill;
    addFeature(bill, QStringLiteral("土壤类别"), QStringLiteral("三类土"));
    // A value of blanks only counts as empty, so the second line must end in 无 and not in two
    // spaces.
    addFeature(bill, QStringLiteral("深度"), QStringLiteral("  "));
    EXPECT_EQ(ComposeFeatureList(bill.Inds), QStringLiteral("1、土壤类别 ：三类土 ;\n2、深度 ：无 ;"));
    // Without features the list is an empty string, with no number and no stray separator.
    EXPECT_EQ(ComposeFeatureList(TBillNode().Inds), QString());
}

TEST(QuickFeatures, HeadListAndTailAreSplitAndRebuilt) {
    // The splitter is handed the composed list and looks for exactly this text. In the first case
    // it is found between 头 and 尾, and the line breaks next to it belong to neither part.
    const QString list = QStringLiteral("1、a ：x ;");
    struct Case {
        QString Text, Before, After;
    } cases[] = {
        {QStringLiteral("头\n") + list + QStringLiteral("\n尾\n"), QStringLiteral("头"), QStringLiteral("尾")},
        // No list in the text: an empty line splits it.
        {QStringLiteral("甲\n\n乙"), QStringLiteral("甲\n"), QStringLiteral("乙")},
        // Neither: the whole text stays in the head, so OK loses none of it.
        {QStringLiteral("旧的特征"), QStringLiteral("旧的特征"), QString()},
    };
    for (const Case& c : cases) {
        const TFeatureTextParts p = SplitFeatureText(c.Text, list);
        EXPECT_EQ(p.Before, c.Before) << c.Text.toStdString();
        EXPECT_EQ(p.After, c.After) << c.Text.toStdString();
    }
    // The spaces around the head and the line break after the tail are trimmed first, then each
    // part gets its own line break. So " 头 " becomes "头\n", and the tail ends in one line break,
    // not two.
    EXPECT_EQ(BuildFeatureText(QStringLiteral(" 头 "), list, QStringLiteral("尾\n")),
              QStringLiteral("头\n") + list + QStringLiteral("\n尾\n"));
    // A bill without features: head, empty list and tail.
    EXPECT_EQ(BuildFeatureText(QStringLiteral("头"), QString(), QStringLiteral("尾")), QStringLiteral("头\n\n尾\n"));
}

TEST(QuickFeatures, FileChoicesComeFirstInReverseOrderAndOnce) {
    // The outcome is that of putting each file value at the front in turn: [X] becomes [A, X] and
    // then [B, A, X]. The value added last is therefore offered first.
    EXPECT_EQ(AddFeatureValueChoices({QStringLiteral("X")}, {QStringLiteral("A"), QStringLiteral("B")}),
              (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("X")}));
    // A is already a choice and the other value is empty, so neither is added and the order of the
    // existing choices stays as it was.
    EXPECT_EQ(AddFeatureValueChoices({QStringLiteral("X"), QStringLiteral("A")}, {QStringLiteral("A"), QString()}),
              (QStringList{QStringLiteral("X"), QStringLiteral("A")}));
}

TEST(QuickFeatures, AValueDifferingOnlyInCaseIsNotStored) {
    model::TNameValues f;
    f.ResultValue = QStringLiteral("C20");
    // The result says whether something was stored. "c20" equals "C20" apart from case, so the
    // call returns false and the old spelling stays.
    EXPECT_FALSE(StoreFeatureValue(f, QStringLiteral("c20")));
    EXPECT_EQ(f.ResultValue, QStringLiteral("C20"));
    EXPECT_TRUE(StoreFeatureValue(f, QStringLiteral("C30")));
    EXPECT_EQ(f.ResultValue, QStringLiteral("C30"));
}

// ---- guidance on insert without the window --------------------------------------------------

TEST(BillPointToRation, TheThreeModesComposeTheirLines) {
    TBillNode bill;
    addFeature(bill, QStringLiteral("品种"), QStringLiteral("商品砼"), true);
    addFeature(bill, QStringLiteral("跳过"), QStringLiteral("x"), false);
    addFeature(bill, QStringLiteral("强度"), QStringLiteral("C20"), true);
    addGuidance(bill, QStringLiteral("*"), QStringLiteral("标题"), true);
    addGuidance(bill, QStringLiteral("1-1"), QStringLiteral("浇筑"), true);
    addGuidance(bill, QStringLiteral("1-2"), QStringLiteral("养护"), false);
    EXPECT_EQ(ComposeGuidanceText(bill, gtmNameAndValue), QStringLiteral("1、品种:商品砼\n2、强度:C20"));
    EXPECT_EQ(ComposeGuidanceText(bill, gtmOnlyValue), QStringLiteral("1、商品砼\n2、C20"));
    // Headings never make a line, even when flagged.
    EXPECT_EQ(ComposeGuidanceText(bill, gtmRationNames), QStringLiteral("1、浇筑"));
    // Only the part before the semicolon is taken, and a string without one is returned whole. The
    // project built for the window tests stores its library keys in this same "R1;B1" form.
    EXPECT_EQ(GuidanceLibraryIndex(QStringLiteral("R1;B1")), QStringLiteral("R1"));
    EXPECT_EQ(GuidanceLibraryIndex(QStringLiteral("R1")), QStringLiteral("R1"));
}

TEST(BillPointToRation, OkInsertsTheFoundRationsBeforeTheTrailingBlankAndSkipsUnknownOnes) {
    // The bill starts with one ration and a trailing blank row. The found rations have to land
    // between the two, so both ends of the insert position are checked.
    model::TBillNode bill;
    addLine(&bill, model::ntRation, model::saRation, QStringLiteral("0-1"));
    addLine(&bill, model::ntObject, model::saBlank, QString());
    addGuidance(bill, QStringLiteral("*"), QStringLiteral("组"), false);
    addGuidance(bill, QStringLiteral("1-1"), QStringLiteral("a"), true);
    addGuidance(bill, QStringLiteral("9-9"), QStringLiteral("none"), true);
    addGuidance(bill, QStringLiteral("1-2"), QStringLiteral("b"), true);
    addGuidance(bill, QStringLiteral("1-3"), QStringLiteral("c"), false);
    QStringList asked;
    // Stands in for the ration library. It records each code it is asked for, answers null for 9-9
    // and otherwise hands over a new node, whose ownership passes to the caller through the
    // unique_ptr.
    auto lookup = [&](const QString& code) -> std::unique_ptr<TObjectNode> {
        asked << code;
        if (code == QStringLiteral("9-9"))
            return nullptr;
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntRation);
        n->Attrib = model::saRation;
        n->View->Code = code;
        return n;
    };
    // The three strings are the new name, the quantity expression and the feature text. The result
    // counts inserted rations and not ticked entries: three are ticked, 9-9 has no ration, so it
    // is 2.
    EXPECT_EQ(ApplyBillPointToRation(bill, {QStringLiteral("名"), QStringLiteral("2*3"), QStringLiteral("1、C20")}, lookup), 2);
    // The lookup runs in guidance order and for ticked entries only. Neither the heading nor the
    // unticked 1-3 reaches it, while 9-9 does and is then skipped.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("1-1"), QStringLiteral("9-9"), QStringLiteral("1-2")}));
    // The four children are 0-1, 1-1, 1-2 and the blank row. The inserted rations keep the
    // guidance order.
    ASSERT_EQ(bill.NodeCount(), 4);
    EXPECT_EQ(bill.Nodes(1)->View->GetCode(), QStringLiteral("1-1"));
    EXPECT_EQ(bill.Nodes(2)->View->GetCode(), QStringLiteral("1-2"));
    EXPECT_EQ(bill.Nodes(3)->Attrib, model::saBlank);
    EXPECT_EQ(bill.View->GetName(), QStringLiteral("名"));
    EXPECT_EQ(bill.View->AmountExpression, QStringLiteral("2*3"));
    EXPECT_EQ(bill.View->IndContent.Text(), QStringLiteral("1、C20"));
}

TEST(GuidePopup, RowsGroupUnderHeadingsAndThePositionFlipsAboveAtTheScreenBottom) {
    TBillNode bill;
    addGuidance(bill, QStringLiteral("0-9"), QStringLiteral("先行"));
    addGuidance(bill, QStringLiteral("*"), QStringLiteral("甲"));
    addGuidance(bill, QStringLiteral("1-1"), QStringLiteral("a"));
    addGuidance(bill, QStringLiteral("*"), QStringLiteral("乙"));
    addGuidance(bill, QStringLiteral("1-2"), QStringLiteral("b"));
    const std::vector<TGuidePopupRow> rows = GuidePopupRows(&bill);
    // Headings are rows too, so five entries give five rows. Parent is the index of the heading's
    // row in this same vector, or -1 at the top level: 1-1 points to row 1 and 1-2 to row 3.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].Parent, -1);
    EXPECT_FALSE(rows[0].Heading);
    EXPECT_TRUE(rows[1].Heading);
    EXPECT_EQ(rows[2].Parent, 1);
    EXPECT_EQ(rows[4].Parent, 3);
    const QRect screen(0, 0, 1000, 800);
    // The cell ends at 100 + 20 = 120, and 120 + 300 = 420 still fits into 800, so the pop-up
    // opens right below the cell.
    EXPECT_EQ(GuidePopupPosition(QRect(10, 100, 80, 20), QSize(340, 300), screen), QPoint(10, 120));
    // Below the cell the pop-up would end at 620 + 300 = 920, past 800. It is placed above
    // instead, with its top at 600 - 300 = 300. The left edge stays at the cell's in both cases.
    EXPECT_EQ(GuidePopupPosition(QRect(10, 600, 80, 20), QSize(340, 300), screen), QPoint(10, 300));
}

// ---- through real libraries and the real window ---------------------------------------------

class GuidanceToolsTest : public qv::test::TLibraryDockFixture {
protected:
    // Two bill libraries holding the bill 010101001 (the second one's guidance lists 1-1 only),
    // one ration library.
    void buildLibraries() override {
        const QString dir = libraryFolder();
        // Writes one bill library with a page, a part and a single bill. The bill has the same
        // code in each library and only its name differs, so a test can tell from the name which
        // library answered.
        auto billLibrary = [&](const QString& file, const std::vector<std::pair<const char*, const char*>>& guide,
                               const QString& name) {
            qv::test::TLibraryBuilder bills(model::ftBill);
            bills.Version().ProductNo = 1;
            model::TSheetNode* page = bills.AddPage(bills.Root(), QStringLiteral("土石方工程"));
            TObjectNode* part = bills.AddLine(page, model::saPart, QStringLiteral("0101"), QStringLiteral("土方工程"));
            // AddLine gives back the general node type. The cast relies on a line of kind saBill
            // being created as a TBillNode, which is what carries guidance.
            auto* bill = static_cast<TBillNode*>(
                bills.AddLine(part, model::saBill, QStringLiteral("010101001"), name, QStringLiteral("m2")));
            for (const auto& [code, title] : guide)
                addGuidance(*bill, QString::fromUtf8(code), QString::fromUtf8(title));
            // A failing ASSERT returns from the function it stands in, here the lambda, which
            // therefore must return nothing. The test is marked as failed, but buildLibraries
            // itself goes on.
            ASSERT_TRUE(bills.Save(dir + file));
        };
        // The pop-up test depends on this order: 0-9 stands before any heading and so becomes
        // top-level row 0, 挖土 becomes row 1, and its second child is 1-2.
        billLibrary(QStringLiteral("/b.qds"), {{"0-9", "先行"}, {"*", "挖土"}, {"1-1", "人工挖"}, {"1-2", "机械挖"}},
                    QStringLiteral("平整场地"));
        billLibrary(QStringLiteral("/b2.qds"), {{"1-1", "人工挖"}}, QStringLiteral("另一平整场地"));
        qv::test::TLibraryBuilder rations(model::ftRation);
        rations.Version().ProductNo = 1;
        model::TSheetNode* rpage = rations.AddPage(rations.Root(), QStringLiteral("第一章 土方"));
        // Only 1-1 and 1-2 exist as rations. Codes such as 7-7 in the tests below stand for
        // entries that the libraries cannot resolve.
        rations.AddLine(rpage, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"),
                        QStringLiteral("10m3"), 250);
        rations.AddLine(rpage, model::saRation, QStringLiteral("1-2"), QStringLiteral("机械挖土方"),
                        QStringLiteral("100m3"), 800);
        ASSERT_TRUE(rations.Save(dir + QStringLiteral("/r.deks")));
        // The keys R1, B1 and B2 tie the index to the project: open() writes the same keys into
        // its units. Change them in both places, or the searches find no library.
        ASSERT_TRUE(qv::test::ListLibraries(*data, {{0, "建筑清单", "B1", ""},
                                                    {4, "清单库", "B1", "b.qds"},
                                                    {4, "清单库二", "B2", "b2.qds"},
                                                    {1, "建筑定额", "R1", ""},
                                                    {4, "定额库", "R1", "r.deks"}}));
    }

    // Saves a small project, opens it through the normal routine and returns its window, or null
    // if none came up. Callers must check the result. EXPECT is used here because ASSERT cannot
    // stand in a function that returns a value.
    project_window::TProjectChildwin* open(bool autoCalc = false) {
        const QString path = saveSmallProject(QStringLiteral("指引.yss"), autoCalc,
                                              [](documents::TProjectFile& file, test_support::TSmallProject& p) {
                                                  // The first three pages get the kinds saBill, saBill
                                                  // + 1 and saBill + 2, so this relies on those
                                                  // enumerators following one another.
                                                  for (int i = 0; i < 3; ++i)
                                                      file.FileRule->PageNames[size_t(i)].Kind =
                                                          uint8_t(model::saBill + i);
                                                  for (model::TStructNode* u : p.Units) {
                                                      // The two strings have different forms: here the
                                                      // ration key comes first with a semicolon after it,
                                                      // while BidStr joins the bill library keys without a
                                                      // separator. "B1B2" is also the filter the search
                                                      // test passes.
                                                      u->DataBaseIndexStr = QStringLiteral("R1;B1");
                                                      u->BidStr = QStringLiteral("B1B2");
                                                  }
                                              });
        EXPECT_TRUE(routines->OpenDocumentFile(path, false, false));
        auto* w = qobject_cast<project_window::TProjectChildwin*>(host->ActiveDocumentWindow());
        if (w) {
            // Queued work runs before the flag is cleared. In the other order, anything that work
            // changed could leave the document modified, and the IsModified checks of the tests
            // would no longer speak for the tool under test.
            w->ProcessQueued();
            w->SetModified(false);
        }
        return w;
    }
    documents::TBudgetDataBase& db() { return *data->BudgetDataBase; }
    // Null if the parent is not a bill, which is why the callers assert on the result. The ration
    // itself must not be null.
    static TBillNode* billOf(TObjectNode* ration) { return dynamic_cast<TBillNode*>(ration->ParentNode()); }
};

TEST_F(GuidanceToolsTest, QuickFeaturesRebuildTheTextOnOkAndKeepValuesAfterCancel) {
    // The choices file: values A then B for "土壤类别".
    QDir().mkpath(system->GetEnterpriseQuotaDir());
    // The file holds A before B, and the dialog is expected to offer B before A, because the later
    // value goes to the front.
    ASSERT_TRUE(documents::WriteFeatureValueLibrary(FeatureChoicesFile(system->GetEnterpriseQuotaDir()),
                                                    QStringLiteral("土壤类别"),
                                                    {QStringLiteral("A"), QStringLiteral("B")}));
    project_window::TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TBillNode* bill = billOf(firstRation(w));
    ASSERT_TRUE(bill);
    addFeature(*bill, QStringLiteral("土壤类别"), QStringLiteral("二类土"), true, {QStringLiteral("三类土")});
    addFeature(*bill, QStringLiteral("深度"), QString());
    const QString composed = ComposeFeatureList(bill->Inds);
    // The text must contain the composed list character for character. Otherwise the dialog cannot
    // cut it out, and the head and tail memos would not show 头 and 尾.
    bill->View->SetIndContent(QStringLiteral("头\n") + composed + QStringLiteral("\n尾"));
    w->FocusNode(bill);
    QAction* quick = w->actlst1->Action(QStringLiteral("actBudget_QuickInds"));
    ASSERT_TRUE(quick);
    // The enabled state depends on the focused row, so the actions are refreshed after the focus
    // is set and before the state is read.
    w->actlst1->UpdateActions();
    ASSERT_TRUE(quick->isEnabled());

    // Cancel after a value edit: the value stays, the text does not change, the document is
    // modified.
    QStringList choices;
    // The answerer takes the user's place: it gets the dialog, works on its controls and returns
    // the dialog result. A dialog of another type is rejected, so the test fails on its checks
    // instead of waiting for input.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TIndscontentDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("快速修改项目特征【编码 =%1 名称=%2】")
                                          .arg(bill->View->GetCode(), bill->View->GetName()));
        EXPECT_EQ(dlg->mmoBillIndStrValuebef->toPlainText(), QStringLiteral("头"));
        EXPECT_EQ(dlg->mmoBillIndStrValueaft->toPlainText(), QStringLiteral("尾"));
        choices = dlg->ValueChoices(0);
        // Column 2 holds the value. Changing the item's text writes through to the feature at
        // once, and that is why the new value survives the Cancel that follows.
        dlg->lstBillNameValues->topLevelItem(0)->setText(2, QStringLiteral("四类土"));
        return int(QDialog::Rejected);
    });
    quick->trigger();
    // The choices from the file come first, then the bill's own 三类土. The current value 二类土 is in
    // neither source and is not offered.
    EXPECT_EQ(choices, (QStringList{QStringLiteral("B"), QStringLiteral("A"), QStringLiteral("三类土")}));
    EXPECT_EQ(bill->Inds.Items(0)->ResultValue, QStringLiteral("四类土"));
    EXPECT_EQ(bill->View->IndContent.Text(), QStringLiteral("头\n") + composed + QStringLiteral("\n尾"));
    EXPECT_TRUE(w->IsModified());
    // The file's own values are left as they were.
    EXPECT_EQ(bill->Inds.Items(0)->Values.Count(), 1);

    // OK: head, new list and tail (the text holds the list of the values as they now are).
    bill->View->SetIndContent(QStringLiteral("头\n") + ComposeFeatureList(bill->Inds) + QStringLiteral("\n尾"));
    // The Cancel run left the document modified. Clearing the flag makes the last check of this
    // test prove that OK sets it as well.
    w->SetModified(false);
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TIndscontentDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->mmoBillIndStrValueaft->setPlainText(QStringLiteral("新尾"));
        // The click runs the button's handler before it returns, so result() already holds what
        // the handler decided and is passed on unchanged.
        dlg->BtnBillInd_CreateValue->click();
        return dlg->result();
    });
    quick->trigger();
    // The answerer is set through a free function and would outlast this test, so it is removed
    // before another dialog could meet it.
    app::SetDialogAnswerer({});
    EXPECT_EQ(bill->View->IndContent.Text(),
              QStringLiteral("头\n1、土壤类别 ：四类土 ;\n2、深度 ：无 ;\n新尾\n"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(GuidanceToolsTest, GuidanceOnInsertNamesTheBillPicksRationsAndKeepsItsFeatures) {
    project_window::TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TBillNode* bill = billOf(firstRation(w));
    ASSERT_TRUE(bill);
    // Starts from an empty guidance list, so the positions used below are known: entry 0 is the
    // heading and entry 1 is 1-1.
    bill->ClearZy();
    addGuidance(*bill, QStringLiteral("*"), QStringLiteral("挖土"));
    addGuidance(*bill, QStringLiteral("1-1"), QStringLiteral("人工挖"));
    addGuidance(*bill, QStringLiteral("7-7"), QStringLiteral("无此定额"));
    addGuidance(*bill, QStringLiteral("1-2"), QStringLiteral("机械挖"));
    addFeature(*bill, QStringLiteral("品种"), QStringLiteral("a"), true);
    addFeature(*bill, QStringLiteral("强度"), QString(), false, {QStringLiteral("C20"), QStringLiteral("C30")});
    bill->View->SetIndContent(QStringLiteral("原有特征"));
    // The rations added later are expected at the positions `before` and `before + 1`. This bill
    // has no trailing blank row, so they simply go to the end.
    const int before = bill->NodeCount();

    // A plain OK keeps the bill's feature text.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = dynamic_cast<TBillPointToRationDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg)
            return int(QDialog::Rejected);
        // The memo opens with the bill's own text, although 品种 is already selected and could be
        // composed. If it opened with the composed lines, a plain OK would replace the old text
        // with "1、a".
        EXPECT_EQ(dlg->mmoInd->toPlainText(), QStringLiteral("原有特征"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(project_window::ProjectDialogs().BillGuidance(bill, 2));
    EXPECT_EQ(bill->View->IndContent.Text(), QStringLiteral("原有特征"));
    EXPECT_EQ(bill->NodeCount(), before);

    // Mode 2: a value picked from the list ticks "选取" and the memo follows at once; two
    // entries ticked, one unknown to the libraries.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = dynamic_cast<TBillPointToRationDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The number 2 given to BillGuidance selects the mode that lists values without names.
        EXPECT_EQ(dlg->Mode(), gtmOnlyValue);
        QTreeWidgetItem* heading = dlg->lstZY->topLevelItem(0);
        EXPECT_EQ(heading->childCount(), 3);
        for (int i = 0; i < heading->childCount(); ++i)
            heading->child(i)->setCheckState(0, Qt::Checked);
        // Row 1 is 强度, which had no value and was not selected. 品种 was selected from the start, so
        // the memo now composes both values and drops the old text.
        dlg->PickValue(1, QStringLiteral("C20"));
        EXPECT_EQ(dlg->lstInd->topLevelItem(1)->checkState(3), Qt::Checked);
        EXPECT_EQ(dlg->mmoInd->toPlainText(), QStringLiteral("1、a\n2、C20"));
        dlg->edtName->setText(QStringLiteral("挖基础土方"));
        dlg->edtExpression->setText(QStringLiteral("12.5"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(project_window::ProjectDialogs().BillGuidance(bill, 2));
    app::SetDialogAnswerer({});
    EXPECT_EQ(bill->View->GetName(), QStringLiteral("挖基础土方"));
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("12.5"));
    EXPECT_EQ(bill->View->IndContent.Text(), QStringLiteral("1、a\n2、C20"));
    // The pick is kept in the bill's own feature and not just in the dialog.
    EXPECT_TRUE(bill->Inds.Items(1)->Selected);
    // Three entries were ticked, but no library holds 7-7, so the bill grows by two.
    ASSERT_EQ(bill->NodeCount(), before + 2);
    EXPECT_EQ(bill->Nodes(before)->View->GetCode(), QStringLiteral("1-1"));
    EXPECT_EQ(bill->Nodes(before + 1)->View->GetCode(), QStringLiteral("1-2"));

    // Cancel after ticking: the selection stays and the bill counts as changed.
    bill->ZyItems(1)->fSelected = false;
    // The tick was taken off in the bill just before. Had it still been set, checking the row
    // would change nothing and the Cancel would have no edit to report. The heading's child 0 is
    // guidance entry 1.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = dynamic_cast<TBillPointToRationDlg*>(d);
        if (dlg)
            dlg->lstZY->topLevelItem(0)->child(0)->setCheckState(0, Qt::Checked);
        return int(QDialog::Rejected);
    });
    // True does not mean that OK was pressed. It comes back here because a tick changed before the
    // Cancel, while the Cancel without an edit further down gives false. No ration is inserted in
    // either case.
    EXPECT_TRUE(project_window::ProjectDialogs().BillGuidance(bill, 1));
    EXPECT_TRUE(bill->ZyItems(1)->fSelected);
    EXPECT_EQ(bill->NodeCount(), before + 2);
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(project_window::ProjectDialogs().BillGuidance(bill, 1));
    app::SetDialogAnswerer({});
}

TEST_F(GuidanceToolsTest, NormToBillListsEachBillCodeOnceAndFetchesTheChosenOne) {
    struct Case {
        const char* Key;
        // 1-1 is listed in the guidance of both libraries, yet gives one result because the bills
        // share a code. 1-2 is in the first library only. An unknown code and an empty one find
        // nothing.
        size_t Found;
    } cases[] = {{"1-1", 1}, {"1-2", 1}, {"3-3", 0}, {"", 0}};
    for (const Case& c : cases) {
        const auto found = SearchBillsByRation(db(), QString::fromUtf8(c.Key), QStringLiteral("B1B2"), QString());
        // This must be an ASSERT, since found[0] is read right after it.
        ASSERT_EQ(found.size(), c.Found) << c.Key;
        if (c.Found) {
            EXPECT_EQ(found[0]->Code, QStringLiteral("010101001"));
            // The first library's entry.
            EXPECT_EQ(found[0]->GetName(), QStringLiteral("平整场地"));
        }
    }
    // Only the second library in the filter.
    const auto second = SearchBillsByRation(db(), QStringLiteral("1-1"), QStringLiteral("B2"), QString());
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->GetName(), QStringLiteral("另一平整场地"));

    // The dialog: none found leaves "确定" disabled; a found bill comes back as a node.
    project_window::TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* ration = firstRation(w);
    // The dialog searches by the code the ration carries, so rewriting it is enough to steer the
    // result.
    ration->View->Code = QStringLiteral("3-3");
    bool disabled = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TRationNegativeBillDlg*>(d);
        disabled = dlg && dlg->lstBill->topLevelItemCount() == 0 && !dlg->btnOK->isEnabled();
        // Accepted is returned although the button is disabled. With no bill in the list there is
        // nothing to hand back, so the call still gives null.
        return int(QDialog::Accepted);
    });
    EXPECT_FALSE(project_window::ProjectDialogs().RationToBill(ration));
    EXPECT_TRUE(disabled);
    ration->View->Code = QStringLiteral("1-2");
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = dynamic_cast<TRationNegativeBillDlg*>(d);
        EXPECT_TRUE(dlg && dlg->btnOK->isEnabled());
        return int(QDialog::Accepted);
    });
    // The bill comes back as a separate node that the caller owns. Putting it into the grid is
    // left to the caller.
    std::unique_ptr<TObjectNode> picked = project_window::ProjectDialogs().RationToBill(ration);
    app::SetDialogAnswerer({});
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->Attrib, model::saBill);
    EXPECT_TRUE(picked->View->GetCode().endsWith(QStringLiteral("010101001")));
}

TEST_F(GuidanceToolsTest, ThePopupListsOwnOrLibraryEntriesAndKeepsTheBlankRowLast) {
    // Automatic calculation is switched on so that, after the insert, the test can check that the
    // setting is still on.
    project_window::TProjectChildwin* w = open(true);
    ASSERT_TRUE(w);
    TObjectNode* ration = firstRation(w);
    TBillNode* bill = billOf(ration);
    ASSERT_TRUE(bill);
    // The bill must have no entries of its own here, otherwise the pop-up would list those and the
    // library would not be consulted.
    ASSERT_EQ(bill->ZyItemCount(), 0);
    // The 12-character code is sought by its first 9 characters in the bill libraries.
    ASSERT_GT(bill->Data()->Code.size(), 9);
    ASSERT_TRUE(bill->Data()->Code.startsWith(QStringLiteral("010101001")));
    // The row is added to the model directly, so the change is announced and the queued work run
    // before the window is used. The count taken afterwards includes this blank row.
    addLine(bill, model::ntObject, model::saBlank, QString());
    w->Source().MarkChanged(bill);
    w->ProcessQueued();
    const int count = bill->NodeCount();
    // The pop-up belongs to the code cell of a row inside the bill, so the column is set together
    // with the row.
    w->FocusNode(ration, project_window::kColumnCode);
    ASSERT_EQ(project_window::GuidePopupBill(*w), bill);

    // A top-level entry before the first heading inserts nothing: Cancel, not modified.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* p = dynamic_cast<TEditQdZyDlg*>(d);
        if (!p)
            return int(QDialog::Rejected);
        EXPECT_TRUE(p->LibraryBill());
        // The two top-level rows are 0-9, which precedes the headings, and 挖土. The entries 1-1 and
        // 1-2 sit under the latter.
        EXPECT_EQ(p->lstQdZy->topLevelItemCount(), 2);
        p->RowClicked(p->lstQdZy->topLevelItem(0));
        return p->result();
    });
    EXPECT_FALSE(project_window::ShowBillGuidePopup(*w));
    EXPECT_EQ(bill->NodeCount(), count);
    EXPECT_FALSE(w->IsModified());

    // A heading folds; an entry under it goes in before the blank row, the flag restored.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* p = dynamic_cast<TEditQdZyDlg*>(d);
        if (!p)
            return int(QDialog::Rejected);
        QTreeWidgetItem* heading = p->lstQdZy->topLevelItem(1);
        const bool open = heading->isExpanded();
        p->RowClicked(heading);
        // The test compares with the state before the click, so it does not depend on whether
        // headings start open or folded.
        EXPECT_NE(heading->isExpanded(), open);
        EXPECT_EQ(p->result(), 0);
        p->RowClicked(heading->child(1));
        return p->result();
    });
    EXPECT_TRUE(project_window::ShowBillGuidePopup(*w));
    app::SetDialogAnswerer({});
    ASSERT_EQ(bill->NodeCount(), count + 1);
    // The blank row moves down by one. If the bill had two children before, the ration is now at
    // index 1 and the blank row at index 2.
    EXPECT_EQ(bill->Nodes(count - 1)->View->GetCode(), QStringLiteral("1-2"));
    EXPECT_EQ(bill->Nodes(count)->Attrib, model::saBlank);
    EXPECT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
    EXPECT_TRUE(w->IsModified());
    // The window keeps one pop-up; the library bill went with its close.
    auto* kept = w->findChild<TEditQdZyDlg*>(QStringLiteral("TEditQdZyDlg"));
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->LibraryBill());

    // A bill with its own entries never consults the library.
    addGuidance(*bill, QStringLiteral("*"), QStringLiteral("自有"));
    addGuidance(*bill, QStringLiteral("1-1"), QStringLiteral("自有定额"));
    app::SetDialogAnswerer([](QDialog* d) {
        auto* p = dynamic_cast<TEditQdZyDlg*>(d);
        if (!p)
            return int(QDialog::Rejected);
        EXPECT_FALSE(p->LibraryBill());
        EXPECT_EQ(p->lstQdZy->topLevelItemCount(), 1);
        // Column 2 shows the entry's name. The library's heading is called 挖土, so 自有 proves that
        // the bill's own list is shown.
        EXPECT_EQ(p->lstQdZy->topLevelItem(0)->text(2), QStringLiteral("自有"));
        return int(QDialog::Rejected);
    });
    w->FocusNode(ration, project_window::kColumnCode);
    EXPECT_FALSE(project_window::ShowBillGuidePopup(*w));
    app::SetDialogAnswerer({});
    // Not on a bill row, nor in another column.
    w->FocusNode(bill, project_window::kColumnCode);
    EXPECT_FALSE(project_window::GuidePopupBill(*w));
}

}  // namespace
}  // namespace qv::tools::editing::test

namespace qv::tools::editing::test {
namespace {

// ---- the tab "自定义" ------------------------------------------------------------------------

class CustomDataInsertTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Builds the tree the tests work on: the bill lies under the page and holds the ration and
        // then the blank row, and the labour line lies under the ration. The custom item stays
        // outside the tree, as the source to copy from.
        bill = addLine(&page, model::ntObject, model::saBill, QStringLiteral("010101001001"));
        ration = addLine(bill, model::ntRation, model::saRation, QStringLiteral("1-1"));
        labour = addLine(ration, model::ntObject, model::saRG, QStringLiteral("00010001"), QStringLiteral("人工"));
        // The two prices differ on purpose, so that a result of 120 shows that DePrice was used
        // and not Price.
        labour->View->DePrice = 120;
        labour->View->Price = 130;
        labour->View->AmountExpression = QStringLiteral("2.5");
        blank = addLine(bill, model::ntObject, model::saBlank, QString());
        item = model::CreateObjectNode(model::ntObject);
        item->Attrib = model::saCL;
        item->View->Code = QStringLiteral("C-01");
    }
    void makeTender() {
        // These two keys turn the plain custom item into a tender one. Call this before the insert
        // or replace, because the kind of the new line depends on it.
        item->SetTenderGUID(QStringLiteral("{T1}"));
        item->AnswerGuid = QStringLiteral("{A1}");
    }

public:
    model::TBillNode page;  // stands for the page that holds the bill
    TObjectNode* bill = nullptr;
    TObjectNode* ration = nullptr;
    TObjectNode* labour = nullptr;
    TObjectNode* blank = nullptr;
    std::unique_ptr<TObjectNode> item;
};

TEST_F(CustomDataInsertTest, AddGoesIntoTheRowsBillOrNormItemBeforeTheBlankRow) {
    struct Case {
        // Each row pairs the focused line with the parent that should receive the node. The labour
        // line leads to its ration, the ration and the blank row lead to their bill, and a bill is
        // its own target.
        TObjectNode* CustomDataInsertTest::*Focus;
        TObjectNode* CustomDataInsertTest::*Target;
    } cases[] = {{&CustomDataInsertTest::ration, &CustomDataInsertTest::bill},
                 {&CustomDataInsertTest::blank, &CustomDataInsertTest::bill},
                 {&CustomDataInsertTest::bill, &CustomDataInsertTest::bill},
                 {&CustomDataInsertTest::labour, &CustomDataInsertTest::ration}};
    for (const Case& c : cases)
        EXPECT_EQ(project_window::CustomAddTarget(this->*c.Focus), this->*c.Target);
    // A part can take no custom node, so there is no target.
    EXPECT_FALSE(project_window::CustomAddTarget(addLine(&page, model::ntObject, model::saPart, QStringLiteral("01"))));
    // A plain custom node keeps its kind and its (missing) price.
    TObjectNode* placed = project_window::AddCustomNode(ration, *item);
    ASSERT_TRUE(placed);
    // The ration is at index 0 and the blank row was at index 1. The new node takes index 1 and
    // pushes the blank row to the end.
    EXPECT_EQ(bill->IndexOf(placed), 1);
    EXPECT_EQ(bill->GetLastChild2(), blank);
    EXPECT_EQ(placed->Attrib, model::saCL);
    EXPECT_DOUBLE_EQ(placed->View->GetPriceOrDataPrice(), 0);
    EXPECT_TRUE(placed->TenderGUID.isEmpty());
    // A tender node becomes a main material priced from the focused line, with both keys.
    makeTender();
    // The same item now behaves differently: its kind changes from saCL to saZC, and as it has no
    // price of its own it takes the labour line's.
    TObjectNode* tender = project_window::AddCustomNode(labour, *item);
    ASSERT_TRUE(tender);
    EXPECT_EQ(tender->ParentNode(), ration);
    EXPECT_EQ(tender->Attrib, model::saZC);
    EXPECT_EQ(tender->Origin, model::OtTender);
    EXPECT_DOUBLE_EQ(tender->View->GetPriceOrDataPrice(), labour->View->GetPriceOrDataPrice());
    EXPECT_EQ(tender->TenderGUID, QStringLiteral("{T1}"));
    EXPECT_EQ(tender->AnswerGuid, QStringLiteral("{A1}"));
}

TEST_F(CustomDataInsertTest, ALabourLineReplacedByATenderMaterialTakesLabourFees) {
    makeTender();
    // The item is made a tender one first, so the refusal comes from the focused line alone.
    EXPECT_FALSE(project_window::ReplaceCustomNode(ration, *item)) << "only resource lines are replaced";
    TObjectNode* copy = project_window::ReplaceCustomNode(labour, *item);
    ASSERT_TRUE(copy);
    // The copy takes the place of the old line, so the ration still has one child.
    EXPECT_EQ(ration->NodeCount(), 1);
    EXPECT_EQ(ration->Nodes(0), copy);
    EXPECT_EQ(copy->Attrib, model::saZC);
    EXPECT_EQ(copy->View->AmountExpression, QStringLiteral("2.5"));
    EXPECT_DOUBLE_EQ(copy->View->DePrice, 120);
    // The fee follows the line that was replaced and not the new kind. The new line is a main
    // material, yet the whole 120 goes to the labour fee and the material fee stays 0, both in the
    // view and in the node's own data.
    EXPECT_DOUBLE_EQ(copy->View->DeRgf, 120);
    EXPECT_DOUBLE_EQ(copy->View->DeClf, 0);
    EXPECT_DOUBLE_EQ(copy->OwnData()->Rgf, 120);
    EXPECT_DOUBLE_EQ(copy->OwnData()->Clf, 0);
    EXPECT_DOUBLE_EQ(copy->OwnData()->BudgetPrice, 120);
    EXPECT_EQ(copy->AnswerGuid, QStringLiteral("{A1}"));
}

}  // namespace
}  // namespace qv::tools::editing::test

namespace qv::tools::editing::test {
namespace {

TEST(RationInLibrary, TheSearchCodeStartsAtTheFirstDigitOrCapitalLetter) {
    // Only what stands before the first digit or capital is dropped: "bA1-2" loses the small b and
    // keeps the A, and "借5-3" loses the leading character. "abc" has neither a digit nor a
    // capital, so nothing is left to search for.
    const std::pair<const char*, const char*> cases[] = {
        {"1-1", "1-1"}, {"bA1-2", "A1-2"}, {"借5-3", "5-3"}, {"abc", ""}, {"", ""}};
    for (const auto& [code, sought] : cases)
        EXPECT_EQ(project_window::LibrarySearchCode(QString::fromUtf8(code)), QString::fromUtf8(sought)) << code;
}

}  // namespace
}  // namespace qv::tools::editing::test

namespace qv::tools::editing::test {
namespace {

TEST_F(GuidanceToolsTest, TheCustomTabsActionsCopyTheChosenNodeIntoTheGrid) {
    project_window::TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* ration = firstRation(w);
    TObjectNode* bill = ration->ParentNode();
    TObjectNode* resource = ration->NodeCount() > 0 ? ration->Nodes(0) : nullptr;
    ASSERT_TRUE(resource);
    // A tender material kept on the tab.
    std::unique_ptr<TObjectNode> kept = model::CreateObjectNode(model::ntObject);
    kept->Attrib = model::saCL;
    kept->View->Code = QStringLiteral("T-01");
    kept->SetTenderGUID(QStringLiteral("{T9}"));
    QTreeWidget* tree = w->LibraryDock->tvCustomData();
    auto* item = new QTreeWidgetItem(tree, {QStringLiteral("T-01")});
    // The tree item holds just the address of the node and does not own it. The node must stay
    // alive for as long as the item is in the tree.
    item->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(kept.get())));
    // The actions work on the tab's current item, so it has to be chosen before they are
    // refreshed.
    tree->setCurrentItem(item);

    const int rows = bill->NodeCount();
    w->FocusNode(ration);
    QAction* add = w->actlst1->Action(QStringLiteral("actCustom_AddNode"));
    QAction* replace = w->actlst1->Action(QStringLiteral("actCustom_ReplaceNode"));
    ASSERT_TRUE(add && replace);
    w->actlst1->UpdateActions();
    EXPECT_TRUE(add->isEnabled());
    EXPECT_FALSE(replace->isEnabled()) << "a norm item is no resource line";
    add->trigger();
    ASSERT_EQ(bill->NodeCount(), rows + 1);
    // The new line goes before a trailing blank row if the bill has one, and to the end otherwise.
    // Both layouts are covered by looking at the kind of the last child.
    TObjectNode* added = bill->GetLastChild2()->Attrib == model::saBlank ? bill->Nodes(bill->NodeCount() - 2)
                                                                         : bill->GetLastChild2();
    EXPECT_EQ(added->View->GetCode(), QStringLiteral("T-01"));
    EXPECT_EQ(added->Attrib, model::saZC);
    EXPECT_EQ(added->TenderGUID, QStringLiteral("{T9}"));
    EXPECT_TRUE(w->IsModified());

    // "替换" asks first; Cancel keeps the line.
    w->ProcessQueued();
    w->FocusNode(resource);
    // The focus has moved from the ration to a resource line, so the enabled state must be worked
    // out again before "替换" can be triggered.
    w->actlst1->UpdateActions();
    ASSERT_TRUE(replace->isEnabled());
    app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString& text) {
        EXPECT_EQ(text, QStringLiteral("替换材料吗?"));
        return false;
    });
    replace->trigger();
    // Comparing pointers shows that the very same line is still there, not a copy of it.
    EXPECT_EQ(ration->Nodes(0), resource);
    app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
    replace->trigger();
    app::SetMessageAnswerer({});
    // The line is read from the ration again, because after the replacement `resource` no longer
    // stands for what is in the grid.
    EXPECT_EQ(ration->Nodes(0)->View->GetCode(), QStringLiteral("T-01"));
    EXPECT_EQ(ration->Nodes(0)->Attrib, model::saZC);

    // A click on the kept item lists its fields in the debug sheet, for administrators only.
    QPlainTextEdit* debug = w->pgcBudgetBottom->mmoDebug();
    debug->clear();
    const auto clickItem = [tree, item] {
        // The click goes to the viewport, since item views receive their mouse events there, and
        // visualItemRect gives its rectangle in the viewport's coordinates.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    };
    clickItem();
    EXPECT_TRUE(debug->toPlainText().isEmpty());
    w->HasAdminAccount = true;
    w->ShowAdminTools();
    // The sheet is emptied once more so that the code found in it can only come from the second
    // click.
    debug->clear();
    clickItem();
    EXPECT_TRUE(debug->toPlainText().contains(QStringLiteral("T-01"))) << debug->toPlainText().toStdString();
    // Deleting the item also takes it out of the tree. It has to go before `kept` is destroyed at
    // the end of the test, or the tree would hold the address of a freed node.
    delete item;
}

}  // namespace
}  // namespace qv::tools::editing::test
