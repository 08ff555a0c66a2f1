// Conversions of norm items and bills through the real project document and the tree's line
// location: each letter of the conversion language applied and undone, lines passed down from
// a bill, the exchange operations with their modes and events, conversions taken back, and
// nodes moved under another parent.

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/bill_node.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/documents/nodes/library_project.h"

#include <QBuffer>
#include <functional>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

// As a base class listed ahead of any member, this runs its constructor before the fixture's File
// is built, so the node classes are registered by the time the project document is created.
struct TClassesRegistered {
    TClassesRegistered() { test_support::RegisterClassesOnce(); }
};

// A norm item R (quantity 2) with three analysis lines: labour R1 2, material C1 3, main
// material Z1 1.5, under a new bill of the first page; and every event of the document logged.
struct TExchange : ::testing::Test, TClassesRegistered {
    // Declared ahead of Small because members are built in order and SetUp passes File into
    // BuildSmallProject.
    TLibraryProject File;
    test_support::TSmallProject Small;
    // Bill and Ration are plain observers: ownership passes to the parent node when each is added,
    // so neither may be deleted here.
    TObjectNode* Bill = nullptr;
    TRationNode* Ration = nullptr;
    QStringList Events;

    // Builds a ration node for saRation and a basic node for any other kind, and hangs it under
    // AParent. Code, name and amount go into both View and FData, since the checks read some
    // values from one and some from the other. The returned pointer is borrowed and lives only as
    // long as the parent keeps the node.
    TObjectNode* Line(TObjectNode* AParent, TAttrib AKind, const QString& ACode, double AAmount,
                      const QString& AName = {}) {
        std::unique_ptr<TObjectNode> node = CreateObjectNode(AKind == saRation ? ntRation : ntBasic);
        node->Attrib = AKind;
        node->View->Code = node->FData->Code = ACode;
        node->View->Name = node->FData->Name = AName.isEmpty() ? ACode : AName;
        node->View->Amount = node->FData->Amount = AAmount;
        // The text form matters to the G letter, which extends this expression instead of just
        // changing the number.
        node->View->AmountExpression = rtl::FloatToStr(AAmount);
        // Taken before the move, because the unique_ptr is empty afterwards.
        TObjectNode* raw = node.get();
        AParent->AddfxNode(std::move(node));
        return raw;
    }

    // Builds from the outside in: project, bill, norm item, lines. The event handlers are
    // installed last, so nothing fired while the tree is being built reaches the log and a test
    // starts with Events empty.
    void SetUp() override {
        Small = test_support::BuildSmallProject(File);
        // The parent of the fixture's first bill, so the new bill becomes its sibling.
        TObjectNode* page = Small.FirstBill->ParentNode();
        auto bill = CreateObjectNode(ntBill);
        bill->Attrib = saBill;
        bill->View->Code = bill->FData->Code = QStringLiteral("010101002001");
        bill->View->SetAmountExpression(QStringLiteral("10"));
        Bill = bill.get();
        page->AddNode(std::move(bill));
        Ration = static_cast<TRationNode*>(Line(Bill, saRation, QStringLiteral("A1-1"), 2,
                                                QStringLiteral("人工挖土方")));
        Ration->PostionMode = pmtSheetPage;
        Line(Ration, saRG, QStringLiteral("R1"), 2);
        Line(Ration, saCL, QStringLiteral("C1"), 3);
        // Z1 is given a name that differs from its code so that a selector by name, such as
        // {名称=钢筋}, can be told apart from one by code.
        Line(Ration, saZC, QStringLiteral("Z1"), 1.5, QStringLiteral("钢筋"));
        // Logs the sender's code and the event type, for example "exchange:A1-1:2". Count compares
        // whole strings, so a change to this format must be repeated in the expected texts.
        File.OnAfterExchange = [this](TObjectNode* ASender, int AType) {
            Events << QStringLiteral("exchange:%1:%2").arg(ASender->View->Code).arg(AType);
        };
        File.OnBeforeReplaceNode = [this](TObjectNode*, TObjectNode*) { Events << "before-replace"; };
        File.OnAfterReplaceNode = [this](TObjectNode*) { Events << "after-replace"; };
    }

    // Looks at direct children only and returns the first with that code, or nullptr. Lines marked
    // as deleted or replaced are still children and are still found, which the tests use to read
    // their mode.
    TObjectNode* Child(TObjectNode* AParent, const QString& ACode) {
        for (int i = 0; i < AParent->NodeCount(); ++i)
            if (AParent->Nodes(i)->Data()->Code == ACode)
                return AParent->Nodes(i);
        return nullptr;
    }
    // Adds a conversion without running it. The item starts unselected; a test either passes it to
    // DoExchangeItem or sets Selected and runs the whole list.
    TExchangeItem* Item(TObjectNode* AOwner, const QString& AContent) {
        TExchangeItem* item = AOwner->ExData->AddExChangeItem();
        item->ExchangeContent.SetText(AContent);
        return item;
    }
    int Count(const QString& AEvent) const { return int(Events.count(AEvent)); }

    // Everything a conversion may change on the norm item and its lines, as text.
    QString Snapshot(TObjectNode* ANode) {
        const TObjView& v = *ANode->View;
        // Each single arg fills the lowest marker left, so the calls must stay in the order of the
        // numbers. Ten significant digits hide the rounding left by multiplying and dividing back.
        // A field must be printed here before a difference in it can fail a comparison.
        QString s = QStringLiteral("%1|%2|%3 %4 %5 %6 %7 q%8 a%9 m%10 n=%11 d=%12")
                        .arg(v.GetCode(), v.GetName())
                        .arg(v.RgRate, 0, 'g', 10)
                        .arg(v.ClRate, 0, 'g', 10)
                        .arg(v.JxRate, 0, 'g', 10)
                        .arg(v.SbRate, 0, 'g', 10)
                        .arg(v.ZcRate, 0, 'g', 10)
                        .arg(v.Amount, 0, 'g', 10)
                        .arg(v.AmountRate, 0, 'g', 10)
                        .arg(int(ANode->ExchangeMode))
                        .arg(ANode->NodeCount())
                        .arg(v.D_dj, 0, 'g', 10);
        // Children are written in index order, so a leftover line, a missing line or a changed
        // order shows up as well as a changed value.
        for (int i = 0; i < ANode->NodeCount(); ++i)
            s += QStringLiteral(" [") + Snapshot(ANode->Nodes(i)) + u']';
        return s;
    }
};

// Runs every entry of the table against the same norm item: apply, check, undo, compare with the
// text taken before. The entries share one tree, so a conversion that is not fully undone would
// also disturb the entries after it.
TEST_F(TExchange, EachLetterAppliesAndUndoesToTheOriginalValues) {
    struct TCase {
        const char* Content;
        std::function<void(TExchange&)> Applied;
    };
    // Searches anew at each call instead of keeping a pointer. It captures nothing, so the table
    // entries can hold it by copy.
    auto c1 = [](TExchange& t) { return t.Child(t.Ration, QStringLiteral("C1")); };
    const TCase cases[] = {
        {"R=1.2", [](TExchange& t) { EXPECT_DOUBLE_EQ(t.Ration->View->RgRate, 1.2); }},
        {"C=1.1", [](TExchange& t) { EXPECT_DOUBLE_EQ(t.Ration->View->ClRate, 1.1); }},
        {"J=0.5*2", [](TExchange& t) { EXPECT_DOUBLE_EQ(t.Ration->View->JxRate, 1); }},
        {"J=0.9", [](TExchange& t) { EXPECT_DOUBLE_EQ(t.Ration->View->JxRate, 0.9); }},
        {"S=2", [](TExchange& t) { EXPECT_DOUBLE_EQ(t.Ration->View->SbRate, 2); }},
        {"D=1.1",
         [](TExchange& t) {
             // D moves the same three rates as R, C and J together; the last check shows that
             // ZcRate stays at 1.
             EXPECT_DOUBLE_EQ(t.Ration->View->RgRate, 1.1);
             EXPECT_DOUBLE_EQ(t.Ration->View->ClRate, 1.1);
             EXPECT_DOUBLE_EQ(t.Ration->View->JxRate, 1.1);
             EXPECT_DOUBLE_EQ(t.Ration->View->ZcRate, 1);
         }},
        {"E={C1}\\1.5",
         [c1](TExchange& t) {
             // E multiplies: the rate becomes 1.5 and the quantity 3 * 1.5 = 4.5. In the two H
             // entries that follow, a plain 6 replaces the quantity, while *2 sets the rate.
             EXPECT_DOUBLE_EQ(c1(t)->View->AmountRate, 1.5);
             EXPECT_DOUBLE_EQ(c1(t)->View->Amount, 4.5);
             EXPECT_EQ(c1(t)->ExchangeMode, emtExchange);
         }},
        {"H={C1}\\6", [c1](TExchange& t) { EXPECT_DOUBLE_EQ(c1(t)->View->Amount, 6); }},
        {"H={C1}\\*2", [c1](TExchange& t) { EXPECT_DOUBLE_EQ(c1(t)->View->AmountRate, 2); }},
        {"M=+(换)",
         [](TExchange& t) { EXPECT_EQ(t.Ration->View->GetName(), QStringLiteral("人工挖土方(换)")); }},
        {"M=&机械",
         [](TExchange& t) { EXPECT_EQ(t.Ration->View->GetName(), QStringLiteral("机械人工挖土方")); }},
        {"M=[!名称] 含运输",
         [](TExchange& t) { EXPECT_EQ(t.Ration->View->GetName(), QStringLiteral("人工挖土方 含运输")); }},
        {"G=1.2345",
         [](TExchange& t) {
             // The factor keeps its full value.
             EXPECT_EQ(t.Ration->View->AmountExpression, QStringLiteral("(2)*1.2345"));
             // 2 * 1.2345 = 2.469. The old expression is put in brackets first, so that a sum
             // would be multiplied as a whole.
             EXPECT_DOUBLE_EQ(t.Ration->View->Amount, 2.469);
         }},
        {"B={C1}", [c1](TExchange& t) { EXPECT_EQ(c1(t)->ExchangeMode, emtDelete); }},
        {"T={C1}\\类型:11;编号:C9;名称:中砂;含量:7",
         [](TExchange& t) {
             // The replaced line is not removed, so both codes can be found side by side; undo
             // relies on having the old line to restore.
             TObjectNode* old = t.Child(t.Ration, QStringLiteral("C1"));
             TObjectNode* now = t.Child(t.Ration, QStringLiteral("C9"));
             // A failed ASSERT leaves only this lambda. The loop goes on to undo the conversion
             // and clear the item.
             ASSERT_TRUE(old && now);
             EXPECT_EQ(old->ExchangeMode, emtByRepalce);
             EXPECT_EQ(now->ExchangeMode, emtRepalce);
             EXPECT_EQ(now->IndexInParent(), old->IndexInParent() + 1);
             // The conversion text gives 含量:7, but the 3 of C1 wins.
             EXPECT_DOUBLE_EQ(now->View->Amount, 3);  // the old line's quantity
         }},
        {"W={C1}\\R=2", [c1](TExchange& t) { EXPECT_DOUBLE_EQ(c1(t)->View->RgRate, 2); }},
        {"W={Z1}\\V=D单价等于12.5",
         [](TExchange& t) {
             EXPECT_DOUBLE_EQ(t.Child(t.Ration, QStringLiteral("Z1"))->View->D_dj, 12.5);
         }},
        {"V={R1}\\D单价增加2.5",
         [](TExchange& t) {
             // The value starts at 0, so 增加2.5 gives 2.5. The next entry takes 1 away from 0 and
             // expects -1: there is no floor at zero.
             EXPECT_DOUBLE_EQ(t.Child(t.Ration, QStringLiteral("R1"))->View->D_dj, 2.5);
         }},
        {"V=D单价减少1", [](TExchange& t) { EXPECT_DOUBLE_EQ(t.Ration->View->D_dj, -1); }},
        {"A={L1}\\2*1.5",
         [](TExchange& t) {
             // L1 is not among the lines built in SetUp, so finding it proves that the conversion
             // created it.
             TObjectNode* added = t.Child(t.Ration, QStringLiteral("L1"));
             ASSERT_NE(added, nullptr);
             EXPECT_EQ(added->ExchangeMode, emtNew);
             EXPECT_TRUE(added->IsAnalysis());
             EXPECT_DOUBLE_EQ(added->View->Amount, 3);
             // The factor 2*1.5 is worked out first and its result is stored as the expression,
             // not the product as written.
             EXPECT_EQ(added->View->AmountExpression, QStringLiteral("3"));
         }},
        {"T={C1}\\{L1}",
         [](TExchange& t) {
             // Same outcome as the T entry above, but the new line is named by a code in braces
             // instead of being described field by field.
             EXPECT_EQ(t.Child(t.Ration, QStringLiteral("C1"))->ExchangeMode, emtByRepalce);
             EXPECT_EQ(t.Child(t.Ration, QStringLiteral("L1"))->ExchangeMode, emtRepalce);
         }},
        {"A={NONE}", [](TExchange& t) { EXPECT_EQ(t.Ration->NodeCount(), 3); }},
        {"B={名称=钢筋}",
         [](TExchange& t) {
             // The selector matches Z1 by its name. The line stays in the list, marked as deleted.
             EXPECT_EQ(t.Child(t.Ration, QStringLiteral("Z1"))->ExchangeMode, emtDelete);
         }},
        {"T={编号=Z1;分析=是}\\类型:13;编号:[!编号]-Z;名称:圆钢;单价:2*3",
         [](TExchange& t) {
             // [!编号] stands for the code of the norm item, not of the replaced line: A1-1 plus
             // "-Z".
             TObjectNode* built = t.Child(t.Ration, QStringLiteral("A1-1-Z"));
             ASSERT_NE(built, nullptr);
             EXPECT_EQ(built->ExchangeMode, emtRepalce);
             // The price may be an expression, 2*3 = 6, while the quantity 1.5 is again the one of
             // the replaced line.
             EXPECT_DOUBLE_EQ(built->View->Price, 6);
             EXPECT_DOUBLE_EQ(built->View->Amount, 1.5);
         }},
        {"// only a comment", [](TExchange&) {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        // Taken before the item is added, and afresh for each entry.
        const QString before = Snapshot(Ration);
        TExchangeItem* item = Item(Ration, QString::fromUtf8(c.Content));
        Ration->ExData->DoExchangeItem(item);
        // DoExchangeItem marks the item as selected itself, even when its text is only a comment.
        EXPECT_TRUE(item->Selected);
        c.Applied(*this);
        // Has to come before ItemClear, since the undo works from the item.
        Ration->ExData->UndoExchangeItem(item);
        EXPECT_EQ(Snapshot(Ration), before);
        Ration->ExData->ItemClear();
    }
}

TEST_F(TExchange, ParameterLettersSetTheItemsParameters) {
    // The lines run from top to bottom, and that decides the result: X reads the Y of 3 set below
    // by hand and becomes 3 * 2 = 6, and only then does the third line overwrite Y with the
    // quantity of R1.
    TExchangeItem* item = Item(Ration, QStringLiteral("X=$Y*2\nZ=0.5\nY={R1}\\工程量\nW=abc"));
    item->YParam = QStringLiteral("3");
    Ration->ExData->DoExchangeItem(item);
    EXPECT_EQ(item->XParam, QStringLiteral("6"));
    // Z is the parameter, never the main-material coefficient.
    EXPECT_EQ(item->ZParam, QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(Ration->View->ZcRate, 1);
    EXPECT_EQ(item->YParam, QStringLiteral("2"));  // R1's quantity
    Ration->ExData->UndoExchangeItem(item);
    // Undo empties the parameters, including the Y that was set by hand before the run; it does
    // not bring the 3 back.
    EXPECT_TRUE(item->XParam.isEmpty() && item->YParam.isEmpty() && item->ZParam.isEmpty());
    // A text that is no expression is kept as written.
    TExchangeItem* text = Item(Ration, QStringLiteral("X=中砂"));
    Ration->ExData->DoExchangeItem(text);
    EXPECT_EQ(text->XParam, QStringLiteral("中砂"));
}

TEST_F(TExchange, LinesPassedDownFromABillReachEachLineOnce) {
    // A second norm item with its own C1 line of quantity 4, so that one selector on the bill has
    // a match under both.
    TRationNode* second = static_cast<TRationNode*>(Line(Bill, saRation, QStringLiteral("A1-2"), 1));
    second->PostionMode = pmtSheetPage;
    TObjectNode* c2 = Line(second, saCL, QStringLiteral("C1"), 4);
    TObjectNode* c1 = Child(Ration, QStringLiteral("C1"));
    const QString ration = Snapshot(Ration), other = Snapshot(second);

    TExchangeItem* rates = Item(Bill, QStringLiteral("D=1.1\nR=1.2"));
    Bill->ExData->DoExchangeItem(rates);
    // The two lines multiply on the bill: 1.1 * 1.2 = 1.32. The product is not exact in binary,
    // hence the tolerance. ClRate is touched by D alone and stays at 1.1.
    EXPECT_NEAR(Bill->View->RgRate, 1.32, 1e-12);
    EXPECT_DOUBLE_EQ(Bill->View->ClRate, 1.1);
    EXPECT_EQ(Snapshot(Ration), ration);  // the child norm items multiply by 1
    Bill->ExData->UndoExchangeItem(rates);
    EXPECT_DOUBLE_EQ(Bill->View->RgRate, 1);
    EXPECT_EQ(Snapshot(Ration), ration);

    // Unlike the rates, which stay on the bill, a line with a selector acts on the matching lines
    // under the bill's norm items: C1 goes from 3 to 6 in the first and from 4 to 8 in the second.
    TExchangeItem* amounts = Item(Bill, QStringLiteral("E={C1}\\2"));
    Bill->ExData->DoExchangeItem(amounts);
    EXPECT_DOUBLE_EQ(c1->View->AmountRate, 2);
    EXPECT_DOUBLE_EQ(c2->View->AmountRate, 2);
    EXPECT_DOUBLE_EQ(c2->View->Amount, 8);
    Bill->ExData->UndoExchangeItem(amounts);
    // One undo on the bill has to restore both norm items, not just the first.
    EXPECT_EQ(Snapshot(Ration), ration);
    EXPECT_EQ(Snapshot(second), other);
}

TEST_F(TExchange, SelectedItemsRunWithParameterItemsFirstAndOneEvent) {
    TExchangeItem* plain = Item(Ration, QStringLiteral("R=2"));
    // This item and the next share the text R=$X, but each reads its own XParam, 3 and 5.
    TExchangeItem* first = Item(Ration, QStringLiteral("R=$X"));
    TExchangeItem* later = Item(Ration, QStringLiteral("R=$X"));
    TExchangeItem* unselected = Item(Ration, QStringLiteral("C=5"));
    first->ParamDefX = later->ParamDefX = QStringLiteral("系数");
    first->XParam = QStringLiteral("3");
    later->XParam = QStringLiteral("5");
    for (TExchangeItem* i : {plain, first, later})
        i->Selected = true;
    // Each step is checked through the rate that the order leaves: 1*5*3*2.
    Events.clear();
    Ration->ExData->DoExchangeItems();
    EXPECT_DOUBLE_EQ(Ration->View->RgRate, 30);
    // C=5 was never selected, so its rate must stay at 1: running the list does not select items
    // the way DoExchangeItem does.
    EXPECT_DOUBLE_EQ(Ration->View->ClRate, 1);
    EXPECT_FALSE(unselected->Selected);
    // Three items ran, but the batch reports a single event of type 8.
    EXPECT_EQ(Count(QStringLiteral("exchange:A1-1:8")), 1);
    Ration->ExData->UndoExchangeItmes();
    EXPECT_DOUBLE_EQ(Ration->View->RgRate, 1);
}

TEST_F(TExchange, AmountRateSetsQuantityAndMode) {
    TObjectNode* c1 = Child(Ration, QStringLiteral("C1"));
    c1->ExData->SetAmountRate(1.5);
    // A rate other than 1 marks the line as changed; setting it back to 1 clears the mark again.
    EXPECT_EQ(c1->ExchangeMode, emtExchange);
    EXPECT_DOUBLE_EQ(c1->View->Amount, 4.5);
    c1->ExData->SetAmountRate(1);
    EXPECT_EQ(c1->ExchangeMode, emtNone);
    // Set by hand to show the exception: a line that was added keeps emtNew at rate 1, because
    // clearing it would make it look like an original line.
    c1->ExchangeMode = emtNew;
    c1->ExData->SetAmountRate(1);
    EXPECT_EQ(c1->ExchangeMode, emtNew);
}

TEST_F(TExchange, ExchangeOperationsKeepTheirModesAndFireTheirEvents) {
    TObjectNode* c1 = Child(Ration, QStringLiteral("C1"));
    TObjectNode* r1 = Child(Ration, QStringLiteral("R1"));
    // Marking a child.
    Ration->ExAdd(r1, emtExchange);
    EXPECT_EQ(r1->ExchangeMode, emtExchange);
    EXPECT_TRUE(r1->IsAnalysis());
    // The event carries the code of the norm item that did the work, not that of the marked line.
    EXPECT_EQ(Count(QStringLiteral("exchange:A1-1:1")), 1);
    // An added line goes for good, an ordinary line stays as deleted, emtNew deletes nothing.
    auto added = CreateObjectNode(ntBasic);
    added->Attrib = saCL;
    added->FData->Code = QStringLiteral("C5");
    TObjectNode* a = added.get();
    Ration->ExAdd(std::move(added), emtNew);
    EXPECT_EQ(a->ExchangeMode, emtNew);
    EXPECT_EQ(Ration->NodeCount(), 4);
    // The line was added by a conversion, so deleting it takes it out of the tree. Do not use a
    // after this call.
    Ration->ExDelete(a, emtDelete);
    EXPECT_EQ(Ration->NodeCount(), 3);
    Ration->ExDelete(c1, emtNew);
    EXPECT_EQ(c1->ExchangeMode, emtNone);
    // C1 is an original line: it is only marked, the count stays at 3, and ExUndo below can clear
    // the mark.
    Ration->ExDelete(c1, emtDelete);
    EXPECT_EQ(c1->ExchangeMode, emtDelete);
    EXPECT_EQ(Ration->NodeCount(), 3);
    Ration->ExUndo(c1);
    EXPECT_EQ(c1->ExchangeMode, emtNone);

    // A replacement: the old line replaced, the new one right after it with its quantity.
    c1->ExData->SetAmountRate(2);
    // Clears the log so that the counts below cover the replacement alone.
    Events.clear();
    auto source = CreateObjectNode(ntBasic);
    source->Attrib = saCL;
    source->FData->Code = QStringLiteral("C7");
    TObjectNode* s = source.get();
    Ration->ExReplace(c1, std::move(source), emtRepalce);
    EXPECT_EQ(c1->ExchangeMode, emtByRepalce);
    EXPECT_EQ(s->ExchangeMode, emtRepalce);
    EXPECT_EQ(s->IndexInParent(), c1->IndexInParent() + 1);
    // The new line was given no quantity of its own. It takes over both the 3 * 2 = 6 and the rate
    // 2 of C1.
    EXPECT_DOUBLE_EQ(s->View->Amount, 6);
    EXPECT_DOUBLE_EQ(s->View->AmountRate, 2);
    EXPECT_EQ(Count("before-replace"), 1);
    EXPECT_EQ(Count("after-replace"), 1);
    EXPECT_EQ(Count(QStringLiteral("exchange:A1-1:2")), 1);
    // The replacement is reported once, as type 2; no further event of type 3 may follow for the
    // same step.
    EXPECT_EQ(Count(QStringLiteral("exchange:A1-1:3")), 0);

    // Taking the replacing line back restores the replaced one.
    Ration->ExUndo(s);
    EXPECT_EQ(Ration->NodeCount(), 3);
    EXPECT_EQ(c1->ExchangeMode, emtNone);

    // A replaced line that was itself added stays an added line.
    auto extra = CreateObjectNode(ntBasic);
    extra->Attrib = saCL;
    extra->FData->Code = QStringLiteral("C8");
    TObjectNode* e = extra.get();
    Ration->ExAdd(std::move(extra), emtNew);
    auto third = CreateObjectNode(ntBasic);
    third->Attrib = saCL;
    TObjectNode* t = third.get();
    // The added line e has no original state to return to, so it is dropped instead of kept as
    // replaced, and its successor takes the mode emtNew in place of the emtRepalce passed in. Do
    // not use e after this call.
    Ration->ExReplace(e, std::move(third), emtRepalce);
    EXPECT_EQ(t->ExchangeMode, emtNew);
    EXPECT_EQ(Child(Ration, QStringLiteral("C8")), nullptr);

    // Undoing all leaves the lines that were there before the conversions, and the conversion
    // items still offered but none applied.
    Ration->ExData->SetRCJRate(2, 2, 2);
    // Selected by hand and never run, while the rates were set directly. ExUndoAll must clear both
    // the flag and the rates without relying on a conversion having been executed.
    Item(Ration, QStringLiteral("R=2"))->Selected = true;
    Ration->ExUndoAll();
    ASSERT_EQ(Ration->ExData->ItemCount(), 1);
    EXPECT_FALSE(Ration->ExData->GetHasSelected());
    // The line t still carries emtNew at this point, so undoing all removes it and three lines
    // remain.
    EXPECT_EQ(Ration->NodeCount(), 3);
    for (int i = 0; i < Ration->NodeCount(); ++i)
        EXPECT_EQ(Ration->Nodes(i)->ExchangeMode, emtNone);
    EXPECT_DOUBLE_EQ(Ration->View->RgRate, 1);
    EXPECT_EQ(Count(QStringLiteral("exchange:A1-1:6")), 1);
}

TEST_F(TExchange, TheInterfaceFormsTakeOnlyUnattachedNewLines) {
    // Through the interface the nodes come as plain pointers, so the call has to work out from the
    // node's parent whether it is a new line to take in or a child to mark.
    IObjectNodeEx* ex = static_cast<IObjectNodeEx*>(Ration);
    TObjectNode* c1 = Child(Ration, QStringLiteral("C1"));
    IObjectNode* copy = nullptr;
    static_cast<IObjectNode*>(c1)->Clone(copy);
    ASSERT_NE(copy, nullptr);
    // A mode that adds nothing does not take the unattached copy.
    ex->ExAdd(copy, emtExchange);
    EXPECT_EQ(Ration->NodeCount(), 3);
    ex->ExAdd(copy, emtNew);
    EXPECT_EQ(Ration->NodeCount(), 4);
    EXPECT_EQ(copy->GetExchangeMode(), emtNew);
    // Once attached it is a child: the same call only marks it.
    ex->ExAdd(copy, emtNew);
    // Still 4: a second add must not insert the same node twice.
    EXPECT_EQ(Ration->NodeCount(), 4);
    // A line of another node is never taken.
    IObjectNode* foreign = static_cast<IObjectNode*>(Small.FirstResource);
    ex->ExDelete(foreign, emtDelete);
    // The call on a foreign line is ignored without an exception, and the line keeps its mode.
    EXPECT_EQ(Small.FirstResource->ExchangeMode, emtNone);

    IObjectNode* replacement = nullptr;
    static_cast<IObjectNode*>(c1)->Clone(replacement);
    ex->ExReplace(static_cast<IObjectNode*>(c1), replacement, emtRepalce);
    EXPECT_EQ(c1->ExchangeMode, emtByRepalce);
    EXPECT_EQ(replacement->GetExchangeMode(), emtRepalce);
    // Removes the replacing line and frees C1 from its mark, so replacement is not to be used
    // afterwards.
    ex->ExUndo(replacement);
    EXPECT_EQ(c1->ExchangeMode, emtNone);
    ex->ExUndoAll();
    // Only the copy added above was left over; the count goes from 4 back to 3.
    EXPECT_EQ(Ration->NodeCount(), 3);
}

TEST_F(TExchange, AnAddedMaterialRenamesTheNormItemWhenTheRuleSaysSo) {
    // The renaming depends on this rule of the document, so it is switched on before the line is
    // added.
    File.FileRule->IsChangeNameByExchange = true;
    auto line = CreateObjectNode(ntBasic);
    line->Attrib = saCL;
    line->View->Name = line->FData->Name = QStringLiteral("中砂");
    line->View->SpecName = QStringLiteral("细度2.3");
    TObjectNode* l = line.get();
    Ration->ExAdd(std::move(line), emtNew);
    // The suffix is "~", then the name, then the specification of the added line.
    EXPECT_EQ(Ration->View->GetName(), QStringLiteral("人工挖土方~中砂细度2.3"));
    // Deleting the added line also takes its suffix off the name again.
    Ration->ExDelete(l, emtDelete);
    EXPECT_EQ(Ration->View->GetName(), QStringLiteral("人工挖土方"));
}

TEST_F(TExchange, TheConversionDataStreamsAndRefusesNewerVersions) {
    TExchangeItem* item = Item(Ration, QStringLiteral("R=1.2\nM=+换"));
    item->Title = QStringLiteral("人工×1.2");
    item->ParamDefX = QStringLiteral("厚度");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(Ration->ExData->SavetoStream(&buffer));
    // Writing leaves the position at the end, so reading needs a rewind.
    buffer.seek(0);
    // Loaded into an object that belongs to no node, so what it holds can only have come from the
    // stream.
    TObjExData back;
    ASSERT_TRUE(back.LoadfromStream(&buffer));
    ASSERT_EQ(back.ItemCount(), 1);
    EXPECT_EQ(back.Items(0)->Title, item->Title);
    EXPECT_EQ(back.Items(0)->ExchangeContent.Text(), item->ExchangeContent.Text());
    // Asked for with a small x although the field is ParamDefX: the case of the letter does not
    // matter.
    EXPECT_EQ(back.Items(0)->GetParamDef(QStringLiteral("x")), QStringLiteral("厚度"));
    EXPECT_EQ(back.Items(0)->HasParamDefs(), 1);

    QByteArray bytes = buffer.data();
    bytes[1] = char(140);  // the leading version integer
    // QBuffer works on the given array in place, so bytes is patched first and has to outlive the
    // buffer.
    QBuffer newer(&bytes);
    newer.open(QIODevice::ReadOnly);
    // A version that is too new is reported by an exception, not by a false result, so callers
    // have to be ready to catch it.
    EXPECT_THROW(back.LoadfromStream(&newer), TBudgetException);
    // The node's interface reaches the same data.
    IObjExData* intf = static_cast<IObjectNodeEx*>(Ration)->GetExData();
    ASSERT_NE(intf, nullptr);
    EXPECT_EQ(intf->GetItemCount(), 1);
    EXPECT_EQ(intf->GetItems(0)->GetTitle(), QStringLiteral("人工×1.2"));
    // There is one item, so position 5 is out of range and yields a null pointer instead of a new
    // item.
    EXPECT_EQ(intf->InsertExChangeItemIntf(5), nullptr);
}

TEST_F(TExchange, AttachToParentRelinksTheSubtreeAndRefusesItsOwnSubtree) {
    // Taken from the second unit, so the move crosses a unit border and both summaries have to
    // change.
    TObjectNode* otherBill = Small.Units[1]->GetSheetNodes(0)->Nodes(0);
    ASSERT_EQ(otherBill->Attrib, saBill);
    TObjectNode* c1 = Child(Ration, QStringLiteral("C1"));
    // Not into its own subtree, nor a bill under a norm item.
    EXPECT_FALSE(Ration->AttachToParent(c1, nullptr));
    // A refused move returns false, and the tests below rely on the tree being as it was.
    EXPECT_FALSE(Bill->AttachToParent(otherBill->Nodes(0), nullptr));

    // The summary of each unit follows the lines that move.
    auto amountIn = [c1](TStructNode* AUnit) {
        // Looks the material up by the GUID of C1. A missing entry counts as 0, so it makes no
        // difference whether the summary drops an item or keeps it with no quantity.
        TBasicItem* item = dynamic_cast<TBasicList*>(AUnit->BasicList.get())->GetItemByGUID(c1->GLJGUID);
        return item ? item->Amount : 0.0;
    };
    const double before = amountIn(Small.Units[0]);
    EXPECT_GT(before, 0);
    // Zero before the move, so the amount found in this unit afterwards must come from the moved
    // lines.
    EXPECT_DOUBLE_EQ(amountIn(Small.Units[1]), 0);
    // The second argument is the sibling to insert in front of: with the first child given, the
    // norm item lands at index 0.
    ASSERT_TRUE(Ration->AttachToParent(otherBill, otherBill->Nodes(0)));
    EXPECT_DOUBLE_EQ(amountIn(Small.Units[0]), 0);
    EXPECT_GT(amountIn(Small.Units[1]), 0);
    EXPECT_EQ(Ration->ParentNode(), otherBill);
    EXPECT_EQ(otherBill->IndexOf(Ration), 0);
    EXPECT_EQ(Bill->NodeCount(), 0);
    EXPECT_EQ(Ration->Level, otherBill->Level + 1);
    // Levels are worked out again for the whole subtree, not just for the node that moved: bill,
    // norm item + 1, line + 2.
    EXPECT_EQ(c1->Level, otherBill->Level + 2);
    // The cached links of the whole subtree follow.
    EXPECT_EQ(c1->StructNode(), Small.Units[1]);
    EXPECT_EQ(c1->SheetNode(), Small.Units[1]->GetSheetNodes(0));
    EXPECT_EQ(c1->BaseFile(), &File);
}

TEST_F(TExchange, NodeServicesKeepTheSummaryAndTheAuditSnapshot) {
    // A division above the bill is found from any line below it.
    EXPECT_EQ(Child(Ration, QStringLiteral("C1"))->GetPartNode(), nullptr);
    auto part = CreateObjectNode(ntPart);
    part->Attrib = saPart;
    TObjectNode* division = part.get();
    Bill->ParentNode()->AddNode(std::move(part));
    // With nullptr no sibling is named as the place to insert; the bill just goes under the
    // division.
    ASSERT_TRUE(Bill->AttachToParent(division, nullptr));
    // The search climbs from the line over the norm item and the bill to the division, so it
    // passes several levels.
    EXPECT_EQ(Child(Ration, QStringLiteral("C1"))->GetPartNode(), division);

    // The audit snapshot leaves analysis lines out and keeps one submitted copy.
    Bill->UpdateVsViews();
    // Repeated on purpose: the second call must replace the submitted copy, not add another one or
    // nest the old copy inside the new, which the size and empty checks below confirm.
    Bill->UpdateVsViews();
    ASSERT_NE(Bill->VsView, nullptr);
    ASSERT_NE(Ration->VsView, nullptr);
    EXPECT_EQ(Child(Ration, QStringLiteral("C1"))->VsView, nullptr);
    ASSERT_EQ(Ration->VsNodes.size(), 1u);
    EXPECT_TRUE(Ration->VsNodes.front()->VsNodes.empty());
    // Analysis lines get no VsView of their own, but the submitted copy of the norm item does
    // carry all three as children.
    EXPECT_EQ(Ration->VsNodes.front()->NodeCount(), 3);

    // A main-material line asks for the conversion choice; so does a conversion item.
    EXPECT_TRUE(Ration->GetNeedExchangeDlg());
    // Takes away Z1 with the other lines, so neither reason for asking is left until the item
    // below is added.
    Ration->DeleteChildNodes();
    EXPECT_EQ(Ration->NodeCount(), 0);
    EXPECT_FALSE(Ration->GetNeedExchangeDlg());
    Item(Ration, QStringLiteral("R=1.1"));
    // Having an item is enough; it need not be selected.
    EXPECT_TRUE(Ration->GetNeedExchangeDlg());
    TStructNode* unit = Small.Units[0];
    unit->DataBaseIndexStr = QStringLiteral("qd2013;de2013");
    // The tail is the part after the semicolon.
    EXPECT_EQ(unit->GetDataBaseIndexTail(), QStringLiteral("de2013"));
    unit->DataBaseIndexStr = QStringLiteral("qd2013;");
    // With nothing after the semicolon the whole text comes back unchanged, semicolon included,
    // not an empty string.
    EXPECT_EQ(unit->GetDataBaseIndexTail(), QStringLiteral("qd2013;"));
}

}  // namespace
}  // namespace qv::documents::testing
