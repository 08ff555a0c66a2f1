// "批量设置工料机价格" of a resource library: its GUI-free half over a library made in code,
// written through the library grid's own cell edit, and the dialog opened from the real
// library window as the program wires it.

#include "documents/files/basic_file.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/basic_library.h"
#include "libraries/windows/library_grid.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/program_road_fixture.h"
#include "tools/editing/resources/prices/batch_set_basic_price.h"
#include "tools/editing/resources/prices/batch_set_basic_price_dlg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// A resource library: labour, two materials, and two analysed materials whose analyses use the
// same wire, on three pages.
struct TResourceLibrary {
    qv::test::TLibraryBuilder Lib{model::ftBasic};
    TObjectNode *Labour = nullptr, *Steel = nullptr, *Cement = nullptr, *Mesh = nullptr;
    TObjectNode *WireInSteel = nullptr, *WireInMesh = nullptr;
    // The order of pages and lines matters to the window test, which selects tab 1 and takes the
    // first child of its first row as the steel line.
    TResourceLibrary() {
        model::TSheetNode* labour = Lib.AddPage(Lib.Root(), QStringLiteral("人工"));
        Labour = Lib.AddLine(labour, model::saRG, QStringLiteral("R001"), QStringLiteral("综合人工"),
                             QStringLiteral("工日"), 120);
        model::TSheetNode* material = Lib.AddPage(Lib.Root(), QStringLiteral("材料"));
        // The division row over the three materials has no code, unit or price. The tax case uses
        // it as a row that has to be passed over.
        TObjectNode* part = Lib.AddLine(material, model::saPart, QString(), QStringLiteral("钢材"));
        Steel = Lib.AddLine(part, model::saCL, QStringLiteral("C001"), QStringLiteral("钢筋"), QStringLiteral("t"),
                            4200, QStringLiteral("Φ10"));
        WireInSteel = analysis(Steel, 0.5);
        Cement = Lib.AddLine(part, model::saCL, QStringLiteral("C002"), QStringLiteral("水泥"), QStringLiteral("t"), 500);
        Mesh = Lib.AddLine(part, model::saCL, QStringLiteral("C003"), QStringLiteral("钢筋网"), QStringLiteral("m2"), 30);
        WireInMesh = analysis(Mesh, 0.02);
        Lib.AddPage(Lib.Root(), QStringLiteral("机械"));
    }
    // Both calls make a line with the same code, name, unit and price, differing only in owner and
    // amount. A price written to one can therefore be matched to the other, while the amounts show
    // whether more than the price was carried over.
    TObjectNode* analysis(TObjectNode* AOwner, double AAmount) {
        TObjectNode* n = Lib.AddLine(AOwner, model::saCL, QStringLiteral("C009"), QStringLiteral("铁丝"),
                                     QStringLiteral("KG"), 6);
        n->PostionMode = model::pmtExchagnePage;
        // The amount is held in both Data and View, so both are set and a test can check either
        // one.
        n->Data()->Amount = AAmount;
        n->View->Amount = AAmount;
        return n;
    }
};

// The writer handed over as the third member of TLibraryPriceRows. Its column is the grid's number
// for a price field, such as 30 for 市场价.
bool writeCell(TObjectNode* ANode, int AColumn, const QString& AText) {
    return libraries::ApplyBasicEdit(ANode, AColumn, AText);
}

// The node classes are registered before a library is made.
class LibraryBatchPriceTest : public EditingTest {};

// The steps share one library and one flag, so their order matters: the later expectations rest on
// prices left by the earlier calls.
TEST_F(LibraryBatchPriceTest, FieldsColumnsAndRounding) {
    TResourceLibrary r;
    // A field name maps to its grid column, and a name that is not a price field gives -1.
    EXPECT_EQ(LibraryPriceColumn(QStringLiteral("定额价")), 10);
    EXPECT_EQ(LibraryPriceColumn(QStringLiteral("市场价")), 30);
    EXPECT_EQ(LibraryPriceColumn(QStringLiteral("E单价")), 18);
    EXPECT_EQ(LibraryPriceColumn(QStringLiteral("营业税率")), 35);
    EXPECT_EQ(LibraryPriceColumn(QStringLiteral("其他价")), -1);
    EXPECT_DOUBLE_EQ(LibraryNodePriceField(r.Steel, QStringLiteral("定额价")), 4200);
    // An unknown field reads as 0, the same as a price of zero, so only the column lookup tells
    // the two apart.
    EXPECT_DOUBLE_EQ(LibraryNodePriceField(r.Steel, QStringLiteral("其他价")), 0);
    // The first list holds all rows and the second the selected ones. The bool argument of each
    // call picks between them: true takes the first, false the second.
    const TLibraryPriceRows rows{{r.Labour, r.Steel, r.Cement}, {r.Cement}, writeCell};
    bool changed = false;
    // "市场价" = "定额价" "乘系数" 1.1 over all rows.
    ASSERT_TRUE(ApplyBatchLibraryPrice(r.Lib.Root(), rows, true,
                                       {"市场价", "定额价", "乘系数", {}, "1.1", {}}, changed));
    EXPECT_TRUE(changed);
    // 120 × 1.1 = 132 for labour and 4200 × 1.1 = 4620 for steel. The comparison has a tolerance
    // because 1.1 has no exact binary form.
    EXPECT_NEAR(r.Labour->View->Price, 132, 1e-9);
    EXPECT_NEAR(r.Steel->View->Price, 4620, 1e-9);
    // A typed value on the selected row, rounded to two decimals.
    ASSERT_TRUE(ApplyBatchLibraryPrice(r.Lib.Root(), rows, false,
                                       {"市场价", BatchPriceInputValue(), {}, {}, "12.346", {}}, changed));
    // 12.346 becomes 12.35 on cement alone; steel keeps 4620 because false limits the call to the
    // selected list.
    EXPECT_DOUBLE_EQ(r.Cement->View->Price, 12.35);
    EXPECT_NEAR(r.Steel->View->Price, 4620, 1e-9);
    // The same value again changes nothing; "其他价" is not kept; no source applies nothing.
    EXPECT_TRUE(ApplyBatchLibraryPrice(r.Lib.Root(), rows, false,
                                       {"市场价", BatchPriceInputValue(), {}, {}, "12.35", {}}, changed));
    // The return value and the flag are separate answers: the call succeeds, yet 12.35 over 12.35
    // counts as no change.
    EXPECT_FALSE(changed);
    EXPECT_FALSE(ApplyBatchLibraryPrice(r.Lib.Root(), rows, true,
                                        {"其他价", BatchPriceInputValue(), {}, {}, "1", {}}, changed));
    EXPECT_FALSE(ApplyBatchLibraryPrice(r.Lib.Root(), rows, true, {"市场价", {}, {}, {}, {}, {}}, changed));
    EXPECT_FALSE(changed);
    // The tax fields exist on resource rows only: the division row is left.
    TObjectNode* part = r.Steel->ParentNode();
    // The selected list may be empty here because true takes the first one. A row without the
    // field does not make the whole call fail.
    ASSERT_TRUE(ApplyBatchLibraryPrice(r.Lib.Root(), {{part, r.Steel}, {}, writeCell}, true,
                                       {"税率", BatchPriceInputValue(), {}, {}, "13", {}}, changed));
    // The rate is a member of the node class itself, not of View like the price, hence the cast.
    EXPECT_DOUBLE_EQ(static_cast<model::TBasicNode*>(r.Steel)->TaxRate, 13);
}

TEST_F(LibraryBatchPriceTest, AnalysisLineReachesTheSameResourceElsewhere) {
    TResourceLibrary r;
    bool changed = false;
    // Only the wire under steel is passed in. The one under the mesh is in neither list, so its
    // new price shows that the call looks beyond the given rows.
    ASSERT_TRUE(ApplyBatchLibraryPrice(r.Lib.Root(), {{r.WireInSteel}, {}, writeCell}, true,
                                       {"市场价", BatchPriceInputValue(), {}, {}, "7.456", {}}, changed));
    ASSERT_TRUE(changed);
    EXPECT_DOUBLE_EQ(r.WireInSteel->View->Price, 7.46);
    EXPECT_DOUBLE_EQ(r.WireInMesh->View->Price, 7.46);
    // Each keeps its own amount.
    EXPECT_DOUBLE_EQ(r.WireInMesh->Data()->Amount, 0.02);
    EXPECT_DOUBLE_EQ(r.WireInMesh->View->Amount, 0.02);
    EXPECT_DOUBLE_EQ(r.WireInSteel->Data()->Amount, 0.5);
    // A resource row itself is no analysis line: nothing else follows it.
    ASSERT_TRUE(ApplyBatchLibraryPrice(r.Lib.Root(), {{r.Cement}, {}, writeCell}, true,
                                       {"市场价", BatchPriceInputValue(), {}, {}, "9", {}}, changed));
    EXPECT_DOUBLE_EQ(r.WireInMesh->View->Price, 7.46);
}

// The library window as the program wires it.
class LibraryBatchPriceWindowTest : public EditingTest {
protected:
    // The base set-up goes first, so the node classes are registered before the program is put
    // together.
    void SetUp() override {
        EditingTest::SetUp();
        road = std::make_unique<TProgramRoad>();
    }
    void TearDown() override {
        road.reset();
        // The hook is reached without a window instance and would outlive this one. Emptying it
        // keeps the next test from starting with a tool left over from here.
        libraries::TBasicDataChildwin::BatchPriceTool() = {};
        EditingTest::TearDown();
    }
    // Held by pointer so that TearDown can destroy it before the base fixture is taken down.
    std::unique_ptr<TProgramRoad> road;
};

TEST_F(LibraryBatchPriceWindowTest, MarketPriceOfTheShownPageFromTheAction) {
    const QString path = tmp.filePath(QStringLiteral("材料库.cls"));
    {
        // The builder ends with this block, before the file is opened. Nodes checked later must
        // come from the window, not from this struct.
        TResourceLibrary r;
        ASSERT_TRUE(r.Lib.SaveDocument(path));
    }
    ASSERT_TRUE(road->routines->OpenDocumentFile(path, false, false)) << messages.join(u'|').toStdString();
    auto* w = dynamic_cast<libraries::TBasicDataChildwin*>(road->host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    road->main->show();
    // Tab 1 is the 材料 page. The actions are refreshed after the switch, so their state is that of
    // the page now shown.
    w->spbtsSheet->setCurrentIndex(1);
    w->UpdateActions();
    QAction* act = w->Action(QStringLiteral("actBasic_BatchSetPrice"));
    ASSERT_TRUE(act);
    EXPECT_EQ(act->text(), QStringLiteral("批量设置价格"));
    ASSERT_TRUE(act->isEnabled());
    // The answer is set before the trigger, because the dialog opens and closes inside that call.
    answerDialogs({[](QDialog* d) {
        auto* dlg = qobject_cast<TBatchSetBasicPriceDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->cbbto->count(), 13);  // the nine, then 除税价, 税率, 营业税率, 含税价
        // The nine common fields take indexes 0 to 8 and the four further ones 9 to 12, which puts
        // 营业税率 at 11.
        EXPECT_EQ(dlg->cbbto->itemText(11), QStringLiteral("营业税率"));
        dlg->rbAll->setChecked(true);
        dlg->cbbto->setCurrentText(QStringLiteral("市场价"));
        dlg->cbbA->setCurrentText(BatchPriceInputValue());
        dlg->edtinput->setText(QStringLiteral("12.346"));
        // The real button is clicked and the dialog's own result returned, so its handler runs
        // instead of being bypassed by a fixed answer.
        dlg->btn1->click();
        return dlg->result();
    }});
    act->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("设置完成")));
    EXPECT_TRUE(w->IsModified());
    TObjectNode* part = w->CurrentPage()->Nodes(0);
    TObjectNode* steel = part->Nodes(0);
    EXPECT_DOUBLE_EQ(steel->View->Price, 12.35);
    // The node and the grid text are checked separately: column 30 has to show the rounded price
    // as well.
    EXPECT_EQ(w->Rows().Text(w->Rows().FindRow(steel), 30), QStringLiteral("12.35"));
}

}  // namespace
}  // namespace qv::tools::editing::test
