// Conversion items and scripts of a ration library: the remark rules, parameter names, copying
// an item to other rations, the script switch; and the tabs "换算内容" and "脚本" of the real
// ration library window.

#include "app/grid/budget_tree_list.h"
#include "app/windows/base_dlg.h"
#include "documents/files/version.h"
#include "libraries/tools/ration_conversions.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_data_childwin.h"
#include "libraries/windows/tools/load_exchange_dlg.h"
#include "libraries/windows/tools/ration_exchange_pane.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/workbook/workbook_writer.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TExchangeItem;
using model::TObjectNode;

// Covers conversion items from the plain functions up to the window. The first fixture builds
// rations in memory for copying, clearing parameter names, switching script calculation and
// loading worksheet rows. The second opens a saved library and works through the panes, menus and
// import dialog, then compares the panes with the items in the rations' ExData. Actions are
// refreshed with UpdateActions after a change of selection or status, because their enabled state
// is not read live.
const QString kPrefix = QStringLiteral("//说明系数调整|");

// Lines starting with r, c and j scale labour, material and machines, and d scales all three. A
// factor of 1 changes nothing, so its line is dropped. Lines with the same factor share one
// remark: r=1.2 and c=1.2 are named together.
TEST(ScriptRemarksTest, LinesKeepTheirPlaceAndTheRemarksFollow) {
    // Each case gives the script lines and the whole expected list, so the order of the kept lines
    // is checked as well as the remark after them. An H line without "+" has no amount to show, so
    // its remark repeats the line itself.
    const struct {
        QStringList lines;
        QStringList after;
    } cases[] = {
        {{"r=1.2", "c=1.2", "j=1.1"}, {"r=1.2", "c=1.2", "j=1.1", kPrefix + "人工、材料;消耗量×;1.2"}},
        {{"r=1", "d=1.1"}, {"d=1.1", kPrefix + "人工、材料、机械;消耗量×;1.1"}},
        {{"r=1.1", "c=1.1", "j=1.1"}, {"r=1.1", "c=1.1", "j=1.1", kPrefix + "人工、材料、机械;消耗量×;1.1"}},
        {{"r=1.3", "j=1.3"}, {"r=1.3", "j=1.3", kPrefix + "人工、机械;消耗量×;1.3"}},
        {{"c=0.9", "j=0.9"}, {"c=0.9", "j=0.9", kPrefix + "材料、机械;消耗量×;0.9"}},
        {{"j=2"}, {"j=2", kPrefix + "机械;消耗量×;2"}},
        // Old remarks go; the replacement and addition lines stay where they stood.
        {{"T=00010001", "// 旧备注", "E=2", "r=1.5", "A=00020002"},
         {"T=00010001", "E=2", "r=1.5", "A=00020002", kPrefix + "人工;消耗量×;1.5"}},
        {{"B=0001"}, {"B=0001", kPrefix + "地面安装工;删除;0"}},
        {{"H=0001+0.5"}, {"H=0001+0.5", kPrefix + "井下安装工;消耗量+ ;0.5"}},
        {{"H=0001"}, {"H=0001", kPrefix + "井下安装工;消耗量+ ;H=0001"}},
        {{"r=1", "c=1", "j=1"}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddScriptRemarks(c.lines), c.after) << c.lines.join(u'|').toStdString();
}

class RationConversionsTest : public ::testing::Test {
protected:
    // Creates the chapter on the first call and reuses it later, so the rations of one test lie
    // side by side on one page.
    TObjectNode* ration(const char* code) {
        if (!page)
            page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        return lib.AddLine(page, model::saRation, QString::fromUtf8(code), QStringLiteral("定额"));
    }
    // Appends an item to the ration's ExData. The pointer returned is the item in the ration and
    // not a copy, so later changes through it are seen there.
    static TExchangeItem* item(TObjectNode* n, const char* title) {
        TExchangeItem* i = n->ExData->AddExChangeItem();
        i->Title = QString::fromUtf8(title);
        return i;
    }
    test::TLibraryClasses classes;
    test::TLibraryBuilder lib{model::ftRation};
    // Null until ration() is first called, so a test that adds other rows to the page has to
    // create a ration before.
    model::TSheetNode* page = nullptr;
};

TEST_F(RationConversionsTest, CopyingReplacesAnItemOfTheSameTitleInAnotherCase) {
    TObjectNode* a = ration("1-1");
    TObjectNode* b = ration("1-2");
    TObjectNode* c = ration("1-3");
    TExchangeItem* source = item(a, "Deep");
    source->ExchangeContent.Assign(QStringList{"r=1.2"});
    source->XParam = QStringLiteral("3");
    source->ParamDefX = QStringLiteral("深度");
    TExchangeItem* old = item(b, "deep");
    old->ExchangeContent.Assign(QStringList{"c=9"});
    // The last argument is the ration the item comes from. It is skipped although it is in the
    // list, so the count is 2 for three rations.
    EXPECT_EQ(CopyExchangeItemTo(*source, {a, b, c}, a), 2);
    ASSERT_EQ(b->ExData->ItemCount(), 1);
    // The item found under "deep" is overwritten in place: the old pointer still leads to it, and
    // it now has the source's title, letter case included.
    EXPECT_EQ(old->Title, QStringLiteral("Deep"));
    EXPECT_EQ(old->ExchangeContent.ToStringList(), QStringList{"r=1.2"});
    EXPECT_EQ(old->ParamDefX, QStringLiteral("深度"));
    // A ration without an item of that title gets a new one.
    ASSERT_EQ(c->ExData->ItemCount(), 1);
    EXPECT_EQ(c->ExData->Items(0)->XParam, QStringLiteral("3"));
    EXPECT_EQ(a->ExData->ItemCount(), 1);
}

TEST_F(RationConversionsTest, ParameterNamesInTheListAreClearedAndTheSwitchSwapsRows) {
    TObjectNode* a = ration("1-1");
    TExchangeItem* i = item(a, "x");
    i->ParamDefX = QStringLiteral("厚度");
    i->ParamDefY = QStringLiteral("Depth");
    i->ParamDefZ = QStringLiteral("宽度");
    // The names are separated by backslashes and compared without regard to letter case. The
    // result counts the cleared names, not the rations: X and Y of one item give 2.
    EXPECT_EQ(ClearParamNames({a}, QStringLiteral("depth\\厚度\\")), 2);
    EXPECT_TRUE(i->ParamDefX.isEmpty());
    EXPECT_TRUE(i->ParamDefY.isEmpty());
    EXPECT_EQ(i->ParamDefZ, QStringLiteral("宽度"));

    TObjectNode* b = ration("1-2");
    b->CalcType = model::cat_Script;
    TObjectNode* part = lib.AddLine(page, model::saPart, QString(), QStringLiteral("分部"));
    // Each ration is switched by its own state, so a mixed selection swaps instead of taking one
    // common value. The division row is left as it is.
    ToggleScriptCalc({a, b, part});
    EXPECT_EQ(a->CalcType, model::cat_Script);
    EXPECT_EQ(b->CalcType, model::cat_Base);
    EXPECT_EQ(part->CalcType, model::cat_Base);
}

class RationTabsWindowTest : public test::LibraryWindowFixture {
protected:
    // As the library is reopened from disk, first and second belong to the window's document, in
    // the order they were added. The first ration gets the focus because the panes show and edit
    // the focused row.
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        test::TLibraryBuilder lib(model::ftRation);
        model::TSheetNode* c = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        lib.AddLine(c, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"));
        lib.AddLine(c, model::saRation, QStringLiteral("1-2"), QStringLiteral("机械挖土方"));
        const QString path = tmp.filePath(QStringLiteral("定额库.deks"));
        ASSERT_TRUE(lib.SaveDocument(path));
        ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
        w = dynamic_cast<TRationDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        first = w->SelectedChapter()->Nodes(0);
        second = w->SelectedChapter()->Nodes(1);
        w->lstRationList->SetFocusedNode(w->Rows().FindRow(first));
    }
    // Adds both rows to the selection through the selection model, with no change to the focused
    // row, so the panes go on showing the first ration.
    void selectBoth() {
        for (TObjectNode* n : {first, second})
            w->lstRationList->selectionModel()->select(
                w->lstRationList->IndexOf(w->Rows().FindRow(n), w->lstRationList->Column(0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    TRationDataChildwin* w = nullptr;
    TObjectNode* first = nullptr;
    TObjectNode* second = nullptr;
    // What the import dialog listed, kept here because the dialog is gone when the test checks it.
    QString errors;
};

TEST_F(RationTabsWindowTest, ConversionItemsAreAddedRenamedMovedAndCopied) {
    TExchangePane* pane = w->ExchangePane;
    EXPECT_TRUE(w->pgcDetail->isTabEnabled(w->pgcDetail->indexOf(pane)));
    w->UpdateActions();
    pane->actEx_Add->trigger();
    ASSERT_EQ(pane->lvExChanges->count(), 1);
    EXPECT_EQ(pane->lvExChanges->item(0)->text(), QStringLiteral("新的换算名称"));
    EXPECT_EQ(pane->lvExChanges->currentRow(), 0);
    // Setting the name changes both the list row and the item's title at once. No separate save
    // step follows.
    pane->edtExDataName->setText(QStringLiteral("深度"));
    EXPECT_EQ(pane->lvExChanges->item(0)->text(), QStringLiteral("深度"));
    pane->mmoExChange->setPlainText(QStringLiteral("r=1.2"));
    pane->edtXParamName->setText(QStringLiteral("厚度"));
    TExchangeItem* item = first->ExData->Items(0);
    EXPECT_EQ(item->Title, QStringLiteral("深度"));
    EXPECT_EQ(item->ExchangeContent.ToStringList(), QStringList{"r=1.2"});
    EXPECT_EQ(item->ParamDefX, QStringLiteral("厚度"));
    w->UpdateActions();
    // A single item is first and last at the same time, so it can move neither way.
    EXPECT_FALSE(pane->actEx_up->isEnabled());
    EXPECT_FALSE(pane->actEx_Down->isEnabled());
    // The new item goes to the end and becomes the current one, so it can move up but not down.
    pane->actEx_Add->trigger();
    w->UpdateActions();
    EXPECT_TRUE(pane->actEx_up->isEnabled());
    EXPECT_FALSE(pane->actEx_Down->isEnabled());
    pane->actEx_up->trigger();
    EXPECT_EQ(first->ExData->Items(0)->Title, QStringLiteral("新的换算名称"));
    EXPECT_EQ(pane->lvExChanges->item(1)->text(), QStringLiteral("深度"));
    // The current row follows the moved item from 1 to 0.
    EXPECT_EQ(pane->lvExChanges->currentRow(), 0);

    // Back to the item titled 深度, because only the current item is copied.
    pane->lvExChanges->setCurrentRow(1);
    w->UpdateActions();
    EXPECT_FALSE(pane->actEx_CopyTo->isEnabled());  // one row selected
    selectBoth();
    w->UpdateActions();
    ASSERT_TRUE(pane->actEx_CopyTo->isEnabled());
    answer = true;
    pane->actEx_CopyTo->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("拷贝完成")));
    // One item arrives in the second ration although the first has two.
    ASSERT_EQ(second->ExData->ItemCount(), 1);
    EXPECT_EQ(second->ExData->Items(0)->Title, QStringLiteral("深度"));
    EXPECT_TRUE(w->IsModified());

    // On a read-only document adding, deleting and copying are all disabled, even with both rows
    // still selected.
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (QAction* a : {pane->actEx_Add, pane->actEx_Del, pane->actEx_CopyTo})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(RationTabsWindowTest, TheScriptTabSetsScriptCalculationAndTheMenuSwitchSwaps) {
    TScriptPane* pane = w->ScriptPane;
    // A script of nothing but spaces does not switch the ration to script calculation. The first
    // real text does.
    pane->mmoScript->setPlainText(QStringLiteral("   "));
    EXPECT_EQ(first->CalcType, model::cat_Base);
    pane->mmoScript->setPlainText(QStringLiteral("人工费=$X*2"));
    EXPECT_EQ(first->CalcType, model::cat_Script);
    pane->edtScriptXParam->setText(QStringLiteral("3"));
    EXPECT_EQ(static_cast<model::TRationNode*>(first)->ScriptXParam, QStringLiteral("3"));
    // The first ration is on script calculation by now and the second is not, so the switch must
    // exchange the two.
    selectBoth();
    w->UpdateActions();
    QAction* calc = w->Action(QStringLiteral("actRation_CalcScript"));
    ASSERT_TRUE(calc->isEnabled());
    calc->trigger();
    EXPECT_EQ(first->CalcType, model::cat_Base);
    EXPECT_EQ(second->CalcType, model::cat_Script);
    EXPECT_FALSE(calc->isChecked());  // the focused row is a base row now

    // The item is added to the model directly and not through the pane, so the pane's text checked
    // below has to come from a reload by the remark action.
    first->ExData->AddExChangeItem()->ExchangeContent.Assign(QStringList{"r=1", "d=1.1"});
    w->UpdateActions();
    w->Action(QStringLiteral("actScript_AddRemark"))->trigger();
    // r=1 is dropped as a factor without effect, and d=1.1 stays and is explained by the remark
    // for all three kinds.
    EXPECT_EQ(first->ExData->Items(0)->ExchangeContent.ToStringList(),
              (QStringList{"d=1.1", kPrefix + "人工、材料、机械;消耗量×;1.1"}));
    EXPECT_EQ(w->ExchangePane->mmoExChange->toPlainText(),
              QStringLiteral("d=1.1\n") + kPrefix + QStringLiteral("人工、材料、机械;消耗量×;1.1"));
}

}  // namespace
}  // namespace qv::libraries

namespace qv::libraries {
namespace {

TEST_F(RationConversionsTest, WorksheetRowsGiveItemsAndTheMissingCodesAreListed) {
    TObjectNode* a = ration("1-1");
    TObjectNode* b = ration("1-2");
    // Both rations start with an item, so the test can tell the replaced ones from those left
    // alone.
    item(a, "旧");
    item(b, "留下");
    TExchangeColumns c;
    // Column letters become indices counted from 0, so A is 0 and z, in either case, is 25. An
    // empty letter gives -1, which is no valid index.
    c.Code = ExchangeColumnOf(QStringLiteral("A"));
    c.Name = ExchangeColumnOf(QStringLiteral("B"));
    c.Exchange = ExchangeColumnOf(QStringLiteral("C"));
    c.XParam = ExchangeColumnOf(QStringLiteral("D"));
    c.XName = ExchangeColumnOf(QStringLiteral("E"));
    EXPECT_EQ(ExchangeColumnOf(QString()), -1);
    EXPECT_EQ(ExchangeColumnOf(QStringLiteral("z")), 25);
    int steps = 0;
    // The rows are a heading, two rows for ration 1-1, an empty row between them and a code that
    // no ration has. Rows may be shorter than the columns asked for.
    const QStringList missing = LoadRationExchanges(
        *lib.Root(),
        {{"编号", "名称"}, {"1-1", "厚度", "r=1.1\nc=1.2", "20", "厚"}, {}, {"1-1", "运距"}, {"9-9", "无"}},
        c, [&] { ++steps; });
    // The heading is read like any other row, so its text is listed as a missing code. The empty
    // row is not listed.
    EXPECT_EQ(missing, (QStringList{"编号", "9-9"}));
    // The callback runs once for each of the five rows, whether or not the row gives an item.
    EXPECT_EQ(steps, 5);
    // The old item is removed once per ration and not once per row. Otherwise the second row for
    // 1-1 would have removed the item of the first.
    ASSERT_EQ(a->ExData->ItemCount(), 2);
    EXPECT_EQ(a->ExData->Items(0)->Title, QStringLiteral("厚度"));
    // A line break inside the cell separates the script lines.
    EXPECT_EQ(a->ExData->Items(0)->ExchangeContent.ToStringList(), (QStringList{"r=1.1", "c=1.2"}));
    EXPECT_EQ(a->ExData->Items(0)->XParam, QStringLiteral("20"));
    EXPECT_EQ(a->ExData->Items(0)->ParamDefX, QStringLiteral("厚"));
    EXPECT_EQ(a->ExData->Items(1)->Title, QStringLiteral("运距"));
    // This row ends after the name, so the missing script cell gives an empty list.
    EXPECT_EQ(a->ExData->Items(1)->ExchangeContent.ToStringList(), QStringList());
    // A ration the sheet does not name keeps its items.
    ASSERT_EQ(b->ExData->ItemCount(), 1);
    EXPECT_EQ(b->ExData->Items(0)->Title, QStringLiteral("留下"));
}

TEST_F(RationTabsWindowTest, ConversionItemsAreImportedFromAWorkbook) {
    const QString book = tmp.filePath(QStringLiteral("换算.xlsx"));
    {
        // The writer lives only in this block, so it is destroyed before the dialog opens the same
        // file.
        workbook::TWorkbookWriter writer(book);
        const int s = writer.AddSheet(QStringLiteral("Sheet1"));
        // The numbers are sheet, row and column, the last two counted from 0: code in column A,
        // script in column B.
        writer.WriteText(s, 0, 0, QStringLiteral("1-2"));
        writer.WriteText(s, 0, 1, QStringLiteral("r=2"));
        writer.WriteText(s, 1, 0, QStringLiteral("3-3"));
        ASSERT_TRUE(writer.Save());
    }
    QString before;
    // Runs while the action's trigger() is showing the dialog, so both texts have to be copied out
    // here. The message area is read before the import and again after it.
    app::SetDialogAnswerer([&](QDialog* shown) -> int {
        auto* dlg = qobject_cast<TLoadRationExChangeDlg*>(shown);
        if (!dlg)
            return QDialog::Rejected;
        before = dlg->mmoError->toPlainText();
        dlg->edtFileName->setText(book);
        dlg->cbbCode->setCurrentText(QStringLiteral("A"));
        dlg->cbbExchange->setCurrentText(QStringLiteral("B"));
        // click() runs the import before it returns, so the error list can be read on the next
        // line.
        dlg->btninmport->click();
        errors = dlg->mmoError->toPlainText();
        return QDialog::Accepted;
    });
    QAction* load = nullptr;
    for (QMenu* m : w->lstRationList->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String("actRation_LoadExChange"))
                load = a;
    ASSERT_TRUE(load);
    w->UpdateActions();
    ASSERT_TRUE(load->isEnabled());
    load->trigger();
    EXPECT_EQ(before, QStringLiteral("无法导入脚本列表"));
    // The code 3-3 has no ration and is reported, which does not stop the row for 1-2 from being
    // loaded.
    EXPECT_EQ(errors, QStringLiteral("3-3"));
    ASSERT_EQ(second->ExData->ItemCount(), 1);
    EXPECT_EQ(second->ExData->Items(0)->ExchangeContent.ToStringList(), QStringList{"r=2"});
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::libraries

namespace qv::libraries {
namespace {

TEST_F(RationTabsWindowTest, PriceBalancingAsksFirstAndAddsTheBalancingLine) {
    QAction* adjust = nullptr;
    for (QMenu* m : w->lstRationList->findChildren<QMenu*>())
        for (QAction* a : m->actions())
            if (a->objectName() == QLatin1String("actRation_AdjustPrice"))
                adjust = a;
    ASSERT_TRUE(adjust);
    auto labour = std::make_unique<model::TBasicNode>();
    labour->Attrib = model::saRG;
    labour->OwnData()->Code = QStringLiteral("R1");
    labour->OwnData()->Price = 5;
    labour->OwnData()->Amount = 1;
    // Ownership of the line passes to the ration, and labour is null from here on.
    first->AddfxNode(std::move(labour));
    // The ration's labour cost is 12 while its only labour line gives 5 * 1 = 5, which leaves 7 to
    // balance.
    first->Data()->Rgf = 12;
    // With the question declined, the prompt must appear and the ration must keep its single line.
    answer = false;
    w->UpdateActions();
    adjust->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("是否自动调整单价")));
    EXPECT_EQ(first->NodeCount(), 1);
    answer = true;
    adjust->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("调整完成")));
    ASSERT_EQ(first->NodeCount(), 2);
    EXPECT_EQ(first->Nodes(1)->Data()->Code, QStringLiteral("RGTZ"));
    // The amount of the added line is the difference: 12 - 5 = 7.
    EXPECT_DOUBLE_EQ(first->Nodes(1)->Data()->Amount, 7);
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::libraries
