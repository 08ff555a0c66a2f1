// The model's operations as the project document answers them: linked norm items fetched from
// a library made in the test, the one-unit and re-evaluation options, change marks, audit
// sums, fee records and fee values, and the node services of the interfaces.

#include "tests/documents/document_test_util.h"

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "model/interfaces/basic_interfaces.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/interfaces/object_node_intf.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace qv::documents {
namespace {

using namespace qv::model;
using testing::TDocumentTest;

// Runs the project model end to end on a small project that the fixture builds anew for each test.
// Tests prepare a line detached from the tree and hang it into the tree with Add, and that
// insertion is often the event under test: it resolves links to library norms, applies the options
// for fresh norm items and files resources in the unit's summary. Whatever such a line needs,
// options included, must therefore be set before Add. Later edits go through the View setters or
// the interfaces, and the checks read the tree, the summary, the fee values or the saved file.
IObjectNode* Intf(TObjectNode* ANode) { return static_cast<IObjectNode*>(ANode); }

// Builds a detached line whose texts stand alike in the view and in its own data; the amount goes
// to the view only. The name is derived from the code, so "A1-1" is named "A1-1名称".
std::unique_ptr<TObjectNode> NewLine(TNodeType AClass, TAttrib AKind, const QString& ACode,
                                     const QString& AUnits = {}, double AAmount = 0) {
    std::unique_ptr<TObjectNode> node = CreateObjectNode(AClass);
    node->Attrib = AKind;
    node->View->Code = node->OwnData()->Code = ACode;
    node->View->Name = node->OwnData()->Name = ACode + QStringLiteral("名称");
    node->View->Units = node->OwnData()->Units = AUnits;
    node->View->Amount = AAmount;
    return node;
}

// Hands the node to its parent and returns a borrowed pointer. The pointer is taken before the
// move, which empties the unique_ptr, and it holds only as long as the parent keeps the node.
TObjectNode* Add(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
    TObjectNode* raw = ANode.get();
    AParent->AddNode(std::move(ANode));
    return raw;
}

// A project of one unit (library keys "DE" for norms, ABill for bills) with one page and
// a bill, and a library database holding a norm library "DE" and a bill library ABill.
struct ProjectWiring : TDocumentTest {
    test::TLibraryClasses Classes;
    // Declared ahead of Project because Project keeps a pointer to it: members are destroyed in
    // reverse order, so the database outlives the project that refers to it.
    TBudgetDataBase Db;
    TProjectFile Project;
    // These three are borrowed pointers into Project's tree, filled by SetUp; the tree owns the
    // nodes.
    TStructNode* Unit = nullptr;
    TSheetNode* Page = nullptr;
    TObjectNode* Bill = nullptr;

    // Writes a one-page library file, registers it under the key ABid and loads its index. The
    // database directory must be set and exist by then, since the save path is built from it. The
    // return type is void because the ASSERT macros leave the function with a bare return.
    void Library(TFileType AType, const QString& AFile, const QString& ABid,
                 const std::function<void(test::TLibraryBuilder&, TSheetNode*)>& AFill) {
        test::TLibraryBuilder lib(AType);
        TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        AFill(lib, page);
        ASSERT_TRUE(lib.Save(Db.GetDataBaseDir() + u'/' + AFile));
        auto item = std::make_unique<TDataBaseItem>();
        item->SetLocalFileName(AFile);
        item->Bid = ABid;
        // The index is read from the file just saved, so this comes last; AddItem takes the item
        // over and hands back a pointer to it.
        ASSERT_TRUE(Db.AddItem(std::move(item))->LoadDataIndex());
    }

    void SetUp() override {
        TDocumentTest::SetUp();
        // Both parts of the database path and the folder itself must be in place before the first
        // Library call, which saves into it.
        Db.AppDir = Dir.path();
        Db.DataBaseDir = QStringLiteral("库");
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("库")));
        Library(ftRation, QStringLiteral("de.deks"), QStringLiteral("DE"),
                [](test::TLibraryBuilder& ALib, TSheetNode* APage) {
                    TObjectNode* r = ALib.AddLine(APage, saRation, QStringLiteral("A1-9"),
                                                  QStringLiteral("超高增加"), QStringLiteral("m3"));
                    ALib.AddLine(r, saRG, QStringLiteral("R1"), QStringLiteral("综合工日"),
                                 QStringLiteral("工日"), 80)->OwnData()->Amount = 0.5;
                });
        Library(ftBill, QStringLiteral("qd.qds"), QStringLiteral("QDa"),
                [](test::TLibraryBuilder& ALib, TSheetNode* APage) {
                    ALib.AddLine(APage, saBill, QStringLiteral("011701001"),
                                 QStringLiteral("综合脚手架"), QStringLiteral("m2"));
                });
        Project.DataBase = &Db;
        TStructRoot* root = Project.StructRoot();
        // A new project already has nodes under its root. They are removed so that Unit is the
        // only one; deleting index 0 each time works because the rest move up.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        Unit = root->AddStructNode(saUnit);
        // No library is registered as QDy, only as QDa. The bill test depends on this near match,
        // so changing either key changes what it proves.
        Unit->DataBaseIndexStr = QStringLiteral("DE;QDy");
        Page = Unit->GetSheetNodes(0);
        Bill = Add(Page, NewLine(ntBill, saBill, QStringLiteral("010101001001"), QStringLiteral("m3"), 10));
        Bill->Bid = QStringLiteral("DE");
    }

    // A norm item linking norm A1-9 with link number 3 and the value (10)*0.5.
    std::unique_ptr<TObjectNode> LinkingRation(const QString& APostCode = {},
                                               const QString& ABillCode = {}) {
        std::unique_ptr<TObjectNode> ration =
            NewLine(ntRation, saRation, QStringLiteral("A1-1"), QStringLiteral("m3"), 10);
        auto item = std::make_unique<TUnDataItem>();
        item->UnId = 3;
        item->Code = QStringLiteral("A1-9");
        // A plain number, so the share is 10 * 0.5 = 5 and does not follow the item's own
        // quantity, which merely happens to be 10 as well.
        item->AmountExp = QStringLiteral("10");
        item->Coefficient = 0.5f;
        item->Selected = true;
        // With both codes empty the linked norm becomes a sibling of the linking item; with them
        // filled it is placed under the bill they name.
        item->PostCode = APostCode;
        item->BillCode = ABillCode;
        ration->UnData->AddItem(std::move(item));
        return ration;
    }
};

// ---- linked norm items ------------------------------------------------------------------------

TEST_F(ProjectWiring, ALinkedNormComesFromTheLibraryAfterTheLinkingItem) {
    // Adding the item is what fetches the norm: Bill goes from no children to two, the linking
    // item at 0 and the linked norm at 1.
    TObjectNode* ration = Add(Bill, LinkingRation());
    ASSERT_EQ(Bill->NodeCount(), 2);
    TObjectNode* linked = Bill->Nodes(1);
    EXPECT_EQ(linked->Data()->Code, QStringLiteral("A1-9"));
    EXPECT_EQ(linked->View->GetName(), QStringLiteral("超高增加"));
    EXPECT_EQ(linked->Unid, 3);
    EXPECT_DOUBLE_EQ(linked->View->Amount, 5);
    ASSERT_EQ(linked->NodeCount(), 1);  // the library line's resources came with it
    EXPECT_EQ(linked->Nodes(0)->Data()->Code, QStringLiteral("R1"));
    EXPECT_NE(linked->ID, -1);
    // A second linking item adds its share to the same line.
    TObjectNode* second = Add(Bill, LinkingRation());
    // Three children are the two linking items and the one shared norm; a second fetched line
    // would make four. The shared amount is 5 + 5 = 10.
    EXPECT_EQ(Bill->NodeCount(), 3);
    EXPECT_DOUBLE_EQ(linked->View->Amount, 10);
    EXPECT_NE(ration, linked);
    // A link worth the item's quantity: a new quantity takes the old share back and adds the
    // new one.
    second->UnData->GetItem(0)->AmountExp = QStringLiteral("[工程量]");
    // The expression was changed above by plain assignment; this setter is the edit that brings
    // the links up to date. The second share goes from 5 to 12 * 0.5 = 6, so the norm moves from
    // 10 to 10 - 5 + 6 = 11.
    second->View->SetAmountExpression(QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(second->View->Amount, 12);
    EXPECT_DOUBLE_EQ(linked->View->Amount, 5 + 6);
}

TEST_F(ProjectWiring, ALinkFiledUnderABillFetchesTheBillFromItsLibrary) {
    // The unit's bill key QDy agrees with QDa but for its last character: the first entry is
    // taken and the norm gets the discipline prefix of "a".
    Add(Bill, LinkingRation(QStringLiteral("P1"),
                            QStringLiteral("011701001-QDa;011701001-QDs")));
    // The fetched bill is placed ahead of the existing one, which moves to index 1. The norm hangs
    // below the fetched bill instead of next to the linking item.
    ASSERT_EQ(Page->NodeCount(), 2);
    TObjectNode* bill = Page->Nodes(0);
    EXPECT_EQ(bill->Data()->Code, QStringLiteral("011701001"));
    EXPECT_EQ(bill->View->GetName(), QStringLiteral("综合脚手架"));
    ASSERT_EQ(bill->NodeCount(), 1);
    EXPECT_EQ(bill->Nodes(0)->Data()->Code, QStringLiteral("安A1-9"));
    // The fetched bill gets the link's share as its quantity: 10 * 0.5.
    EXPECT_DOUBLE_EQ(bill->View->Amount, 5);
}

TEST_F(ProjectWiring, ALinkToANormNoLibraryHasChangesNothing) {
    // The code is replaced while the item is still detached, because the lookup happens on
    // insertion.
    std::unique_ptr<TObjectNode> ration = LinkingRation();
    ration->UnData->GetItem(0)->Code = QStringLiteral("X9-9");
    Add(Bill, std::move(ration));
    // Only the linking item itself is there: a failed lookup leaves neither an empty line nor an
    // error.
    EXPECT_EQ(Bill->NodeCount(), 1);
}

// ---- options of a fresh norm item -----------------------------------------------------------

TEST_F(ProjectWiring, OneUnitOptionRestatesAFreshNormItemOnce) {
    for (const bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Set before the item is added, since the option acts at insertion.
        Project.FileCalcOption->OneUnitExchange = on;
        std::unique_ptr<TObjectNode> ration =
            NewLine(ntRation, saRation, on ? QStringLiteral("A2-1") : QStringLiteral("A2-2"),
                    QStringLiteral("100m3"), 2);
        ration->View->UnitsRate = ration->OwnData()->UnitsRate = 100;
        ration->View->Price = ration->OwnData()->Price = 500;
        std::unique_ptr<TObjectNode> labour = NewLine(ntBasic, saRG, QStringLiteral("R00001"),
                                                      QStringLiteral("工日"), 12.5);
        labour->View->Price = 40;
        // The resource joins the norm item before that enters the tree, so the restatement has to
        // reach the children too.
        ration->AddNode(std::move(labour));
        TObjectNode* r = Add(Bill, std::move(ration));
        // With the option on, the rate goes from 100 to 1, the unit from "100m3" to "m3" and the
        // consumption from 12.5 to 12.5 / 100 = 0.125. Restating twice would give 0.00125.
        EXPECT_EQ(r->View->UnitsRate, on ? 1 : 100);
        EXPECT_EQ(r->View->GetUnits(), on ? QStringLiteral("m3") : QStringLiteral("100m3"));
        EXPECT_DOUBLE_EQ(r->Nodes(0)->View->Amount, on ? 0.125 : 12.5);
        // The restated line is filed in the summary once, with its restated consumption.
        auto* summary = dynamic_cast<TBasicList*>(Unit->BasicList.get());
        ASSERT_TRUE(summary);
        TBasicItem* line = summary->GetItemByGUID(r->Nodes(0)->GLJGUID);
        ASSERT_TRUE(line);
        // One removal takes back one registration, so any amount left over means the line was
        // filed more than once. The summary item is still read after the removal.
        r->Nodes(0)->RemoveFromBasicList();
        EXPECT_NEAR(line->Amount, 0, 1e-9) << "registered more than once";
        // Puts the registration back before the line is deleted, so the deletion starts from the
        // normal state.
        r->Nodes(0)->AddToBasicList();
        Bill->DeleteChild(r);
    }
}

TEST_F(ProjectWiring, RationDecimalsOptionEvaluatesAFreshNormItemAgain) {
    for (const bool on : {false, true}) {
        Project.FileCalcOption->RationAmountPos = on;
        Project.FileCalcOption->AddRationAmountQ = false;
        std::unique_ptr<TObjectNode> ration =
            NewLine(ntRation, saRation, QStringLiteral("A3-1"), QStringLiteral("t"), 5);
        // Assigned directly, because SetAmountExpression would evaluate it at once. The amount 5
        // and the expression's 6 differ on purpose, so the result tells whether insertion
        // evaluated it again.
        ration->View->AmountExpression = QStringLiteral("2*3");
        TObjectNode* r = Add(Bill, std::move(ration));
        EXPECT_DOUBLE_EQ(r->View->Amount, on ? 6 : 5) << on;
    }
}

TEST_F(ProjectWiring, EveryEditMarksItsUnitModified) {
    TObjectNode* ration = Add(Bill, NewLine(ntRation, saRation, QStringLiteral("A4-1")));
    // Cleared after the norm item is added, so only the edit below can set the mark.
    Unit->SetModified(false);
    ration->View->SetFastCode(QStringLiteral("KS"));
    EXPECT_TRUE(Unit->Modified);
}

// ---- calculation -----------------------------------------------------------------------------

TEST_F(ProjectWiring, DivisionsPagesAndUnitsSumTheirAuditChanges) {
    TObjectNode* part = Add(Page, NewLine(ntPart, saPart, QStringLiteral("B1")));
    TObjectNode* a = Add(part, NewLine(ntBill, saBill, QStringLiteral("010101002001")));
    TObjectNode* b = Add(part, NewLine(ntBill, saBill, QStringLiteral("010101003001")));
    // The casts give the braced list a single element type, which the range loop needs to deduce
    // it.
    for (TObjectNode* node : {static_cast<TObjectNode*>(Unit), static_cast<TObjectNode*>(Page),
                              part, a, b})
        node->VsView = std::make_unique<TObjVsView>(node);
    a->VsView->IncValue = 5;
    a->VsView->DecValue = 1;
    b->VsView->IncValue = 2;
    // Calculated from the bottom up, so each level finds its children's sums ready: 5 + 2 = 7
    // added and 1 taken off.
    part->Calculate();
    EXPECT_DOUBLE_EQ(part->VsView->IncValue, 7);
    EXPECT_DOUBLE_EQ(part->VsView->DecValue, 1);
    Page->Calculate();
    Unit->Calculate();
    EXPECT_DOUBLE_EQ(Page->VsView->IncValue, 7);
    EXPECT_DOUBLE_EQ(Unit->VsView->IncValue, 7);
    EXPECT_DOUBLE_EQ(Unit->VsView->DecValue, 1);
    // The calculation step of the calc list sums as well.
    b->VsView->DecValue = 4;
    part->Recalc();
    Page->Recalc();
    Unit->Recalc();
    EXPECT_DOUBLE_EQ(Unit->VsView->DecValue, 5);
}

TEST_F(ProjectWiring, AUnitsFeeRecordIsFoundByItsTradeSymbolWithoutBlanks) {
    auto fee = std::make_unique<TFee>();
    fee->Code = QStringLiteral("TJ");
    TFee* tj = fee.get();
    Project.FeeList->AddFee(std::move(fee));
    // The project has this record without the test adding it; it serves units whose trade symbol
    // is blank.
    TFee* fallback = Project.FeeList->GetItemsByCode(QStringLiteral("@"));
    ASSERT_TRUE(fallback);
    // Blanks and tabs around a symbol are ignored, and a symbol of blanks alone counts as empty.
    // An unknown symbol such as "AZ" gives null, not the fallback record.
    const struct {
        const char* bidStr;
        TFee* expected;
    } cases[] = {{"TJ", tj}, {" TJ\t", tj}, {"", fallback}, {"  ", fallback}, {"AZ", nullptr}};
    for (const auto& c : cases) {
        Unit->BidStr = QString::fromUtf8(c.bidStr);
        EXPECT_EQ(Unit->GetFee2(), c.expected) << c.bidStr;
    }
}

TEST_F(ProjectWiring, APositionFeeValueIsZeroWhenAReferenceHasNoValue) {
    TFee* fee = Project.FeeList->GetItemsByCode(QStringLiteral("@"));
    ASSERT_TRUE(fee);
    // Emptied so that the two items below are the only ones the bill evaluates.
    while (fee->GetItemCount() > 0)
        fee->DeleteItem(0);
    auto item = [&](const char* ACode, const char* AExpression) {
        TFeeItem* i = fee->InsertItem(-1);
        i->SetCode(QString::fromUtf8(ACode));
        i->SetExpression(QString::fromUtf8(AExpression));
        i->SetIndStr(QStringLiteral("3"));
    };
    // Positions count from one, so b in abc gives 2.
    item("P1", "pos(b,abc)");
    // Were the missing reference read as empty text, x would be found at position 1; the expected
    // 0 shows that the whole value drops to zero.
    item("P2", "pos(x,x[无此值])");
    Bill->Calculate();
    EXPECT_EQ(Bill->View->GetDynamicValue(QStringLiteral("P1")), QStringLiteral("2"));
    EXPECT_EQ(Bill->View->GetDynamicValue(QStringLiteral("P2")), QStringLiteral("0"));
}

// ---- node services through the interfaces --------------------------------------------------

TEST_F(ProjectWiring, CodeLookupsAndWalksInsideASubtree) {
    TObjectNode* ration = Add(Bill, NewLine(ntRation, saRation, QStringLiteral("A5-1")));
    TObjectNode* labour = Add(ration, NewLine(ntBasic, saRG, QStringLiteral("R2")));
    TObjectNode* after = Add(Page, NewLine(ntBill, saBill, QStringLiteral("010101004001")));
    labour->Codeid = QStringLiteral("C7");
    IObjectNode* root = Intf(Project.StructRoot());
    // Stored as "C7" and asked for as "c7": the lookup ignores case.
    EXPECT_EQ(root->GetObjectByCodeid(QStringLiteral("c7")), Intf(labour));
    EXPECT_EQ(root->GetObjectByCodeid(QStringLiteral("P1")), Intf(Page));
    EXPECT_TRUE(root->ContainsCodeid(QStringLiteral("C7")));
    // Analysis lines are not searched, though a direct child is still compared.
    labour->PostionMode = pmtExchagnePage;
    EXPECT_FALSE(root->ContainsCodeid(QStringLiteral("C7")));
    // The same line is hidden from the root but found from its parent, where it is a direct child.
    EXPECT_EQ(Intf(ration)->GetObjectByCodeid(QStringLiteral("C7")), Intf(labour));
    ration->PostionMode = pmtExchagnePage;
    EXPECT_EQ(root->GetObjectByCodeid(QStringLiteral("C7")), nullptr);
    // Only the norm item is set back; labour stays an analysis line for the walks below.
    ration->PostionMode = pmtSheetPage;
    EXPECT_EQ(Intf(Bill)->GetNextInPS(Intf(Bill)), Intf(ration));
    // The walk goes parent first, then children, and does not skip analysis lines. The argument is
    // the subtree's top, beyond which the walk ends.
    EXPECT_EQ(Intf(ration)->GetNextInPS(Intf(Bill)), Intf(labour));
    // This variant passes over the analysis line, and nothing else is left inside the bill.
    EXPECT_EQ(Intf(ration)->GetNofxNextInPS(Intf(Bill)), nullptr);
    EXPECT_EQ(Intf(labour)->GetNextInPS(Intf(Bill)), nullptr);  // the bill after is outside
    EXPECT_EQ(Intf(Bill)->GetNextSibling(), Intf(after));
}

TEST_F(ProjectWiring, CloneAndCopyOfAnotherNodesChildren) {
    TObjectNode* ration = Add(Bill, NewLine(ntRation, saRation, QStringLiteral("A6-1")));
    Add(ration, NewLine(ntBasic, saRG, QStringLiteral("R3")));
    TObjectNode* target = Add(Page, NewLine(ntBill, saBill, QStringLiteral("010101005001")));
    Add(target, NewLine(ntObject, saBlank, QString()));
    // Both calls bring over Bill's children with their subtrees, not Bill itself, so the target
    // ends with one clone, one copy and its blank row.
    Intf(target)->AddCloneNodes(Intf(Bill));
    Intf(target)->AddCopyNodes(Intf(Bill));
    ASSERT_EQ(target->NodeCount(), 3);
    for (int i : {0, 1}) {
        TObjectNode* copy = target->Nodes(i);
        EXPECT_EQ(copy->View->GetCode(), QStringLiteral("A6-1"));
        // Each copy gets an identity of its own, so later lookups by ID cannot confuse it with the
        // source.
        EXPECT_NE(copy->ID, ration->ID);
        ASSERT_EQ(copy->NodeCount(), 1);
        EXPECT_EQ(copy->Nodes(0)->View->GetCode(), QStringLiteral("R3"));
    }
    EXPECT_EQ(target->Nodes(2)->Attrib, saBlank);  // copies go before the blank row
}

TEST_F(ProjectWiring, ANodeCopiedInOneProjectPastesIntoAnother) {
    {
        TProjectFile bare;
        TObjectNode* page = bare.StructRoot()->GetSheetNodes(0);
        ASSERT_TRUE(page);
        TObjectNode* bill = Add(page, NewLine(ntBill, saBill, QStringLiteral("010101009001")));
        EXPECT_FALSE(Intf(bill)->CopyToClipboard()) << "no clipboard";
    }
    TMemoryClipboardBackend clipboard;
    // Both projects are given the same backend object, which is the only channel between them.
    Project.SetClipboardBackend(&clipboard);
    ASSERT_TRUE(Intf(Bill)->CopyToClipboard());
    TProjectFile other;
    other.SetClipboardBackend(&clipboard);
    ASSERT_TRUE(other.Clipboard()->HasFormat());
    // Pasting fills the clipboard's holder node; the tree of the receiving project is not checked
    // here.
    ASSERT_TRUE(other.Clipboard()->PasteFromClipboard());
    ASSERT_EQ(other.Clipboard()->Holder()->NodeCount(), 1);
    EXPECT_EQ(other.Clipboard()->Holder()->Nodes(0)->View->GetCode(), Bill->View->GetCode());
}

TEST_F(ProjectWiring, TheSummaryAndItsLinesThroughTheirInterfaces) {
    TObjectNode* ration = Add(Bill, NewLine(ntRation, saRation, QStringLiteral("A7-1"),
                                            QStringLiteral("m3"), 2));
    TObjectNode* labour = Add(ration, NewLine(ntBasic, saRG, QStringLiteral("R4"),
                                              QStringLiteral("工日"), 3));
    auto* unit = QueryInterfaceAs<IStructNode>(Intf(Unit));
    ASSERT_TRUE(unit);
    IBasicList* list = unit->GetBasicList();
    ASSERT_TRUE(list);
    // Only the resource is filed in the summary; the norm item above it adds no entry.
    ASSERT_EQ(list->GetItemCount(), 1);
    IBasicItem* item = Intf(labour)->GetBasicItem();
    ASSERT_TRUE(item);
    // The comparisons are by pointer: index, GUID and either interface of the line must lead to
    // the very same summary item.
    EXPECT_EQ(item, list->GetItems(0));
    EXPECT_EQ(item, list->GetItemsByGUID(labour->GLJGUID));
    EXPECT_EQ(item, QueryInterfaceAs<IBasicNode>(Intf(labour))->GetBasicItem());
    EXPECT_EQ(QueryInterfaceAs<IBasicItem>(item), item);
    EXPECT_EQ(item->GetCode(), QStringLiteral("R4"));
    // The norm item's quantity 2 times the consumption 3 per unit.
    EXPECT_DOUBLE_EQ(item->GetAmount(), 2 * 3);
    ISearchCustomNodeList* users = list->LocalObjectByBasicItem(item, true);
    ASSERT_EQ(users->GetCount(), 1);
    EXPECT_EQ(GetImplementingObject(users->GetObject(0)), labour);
    // A price set through the interface reaches the line that uses it.
    item->SetNewPrice(45);
    EXPECT_DOUBLE_EQ(labour->View->Price, 45);
    item->SetBrand(QStringLiteral("品牌"));
    EXPECT_EQ(item->GetBrand(), QStringLiteral("品牌"));
    // The list holds one item, so index 1 is just past the end and gives null.
    EXPECT_EQ(list->GetItems(1), nullptr);
}

// ---- saving ----------------------------------------------------------------------------------

TEST_F(ProjectWiring, ANewFileGetsTheUsualPermissionsAnExistingOneKeepsItsOwn) {
    const QString file = Path(QStringLiteral("新.yss"));
    // A fixed mask makes the expected mode the same for every user: 0666 without 022 is 0644. The
    // mask belongs to the whole process, hence the restore at the end.
    const mode_t old = ::umask(022);
    ASSERT_TRUE(Project.Savetofile(file)) << Project.LastError.toStdString();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // 0640 differs from what a new file would get, so a save that replaced the file without
    // carrying its mode over would show up as 0644.
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), 0640), 0);
    ASSERT_TRUE(Project.Savetofile(file)) << Project.LastError.toStdString();
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    ::umask(old);
}

}  // namespace
}  // namespace qv::documents
