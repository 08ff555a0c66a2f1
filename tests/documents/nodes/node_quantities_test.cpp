// Quantity evaluation of the node kinds through the document's expression parser: "Q" and
// variable codes put in on name tokens, rounding, dependent lines, named values, linked
// sub-items and machine-detail formulas.

#include "documents/parser/math_parser.h"
#include "model/nodes/jx_detail_item.h"
#include "model/content/obj_ex_data.h"
#include "model/content/quantity_evaluation.h"
#include "model/content/un_data.h"
#include "tests/support/node_kinds_fixture.h"

namespace qv::model::test {
namespace {

// Names are answered by the line's named values.
class TViewLookup : public documents::TMathLookup {
public:
    // The node is borrowed and may be null; both lookups then report every name as unknown.
    explicit TViewLookup(TObjectNode* ANode) : fNode(ANode) {}
    bool FindValue(const QString& AName, long double& AValue) override {
        QVariant v;
        if (!fNode || !GetViewValueByName(*fNode->View, AName, v))
            return false;
        AValue = v.toDouble();
        return true;
    }
    bool FindText(const QString& AName, QString& AValue) override {
        QVariant v;
        if (!fNode || !GetViewValueByName(*fNode->View, AName, v))
            return false;
        AValue = v.toString();
        return true;
    }

private:
    TObjectNode* fNode;
};

// A fixture document whose quantity expressions run through the real parser. The evaluator
// captures this, so the document has to stay at one address while the evaluator is in use.
class TParsedDocument : public TKindDocument {
public:
    documents::TMathParser Parser;
    explicit TParsedDocument(TFileType AType = ftPro) : TKindDocument(AType) {
        Evaluator = [this](const QString& AText, TObjectNode* AContext, double& AValue) {
            // A new lookup for each call, so names are answered by the line being evaluated and
            // not by an earlier one.
            TViewLookup lookup(AContext);
            const documents::TMathOutcome r = Parser.Evaluate(&lookup, AText, true);
            // Written on failure too, so the caller has to go by the returned flag and not by the
            // value.
            AValue = double(r.Result);
            return r.Ok;
        };
    }
};

// The bill's quantity of 4 is what Q stands for in the lines added directly below it.
struct TQuantities : TKindsFixtureOf<TParsedDocument> {
    TBillNode* Bill = nullptr;
    void SetUp() override {
        TKindsFixtureOf::SetUp();
        Bill = Add<TBillNode>(Page, saBill, QStringLiteral("B"));
        Bill->View->SetAmountExpression(QStringLiteral("4"));
    }
    // The line is put under its parent before its expression is set, because setting it evaluates
    // at once and Q needs the parent's quantity by then.
    TRationNode* Line(TObjectNode* AParent, const QString& AExpression) {
        TRationNode* r = Add<TRationNode>(AParent, saRation);
        r->View->SetAmountExpression(AExpression);
        return r;
    }
};

TEST_F(TQuantities, QIsTheParentsQuantityAsANameTokenOnly) {
    struct TCase {
        const char* Expression;
        double Amount;
    };
    // With Q = 4: SQR squares to 16, sqrt(Q)*3 gives 2*3, SQR3 cubes to 64. In "2e1+Q" the e
    // belongs to the number 20, so the sum is 24. A Q in square brackets is not replaced, and the
    // quantity comes out as 0.
    const TCase cases[] = {
        {"q*2", 8},  {"SQR(Q)", 16}, {"sqrt(Q)*3", 6}, {"SQR3(Q)", 64},
        {"(Q+1)/2", 2.5}, {"Q-Q", 0}, {"2e1+Q", 24}, {"[Q]", 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expression);
        TRationNode* r = Line(Bill, QString::fromLatin1(c.Expression));
        EXPECT_NEAR(r->View->Amount, c.Amount, 1e-9);
    }
    // Names that contain the letter are no quantity: XSQZ stays a function name.
    EXPECT_EQ(SubstituteQuantities(Line(Bill, QStringLiteral("1")), QStringLiteral("XSQZ(q)+SQR3(Q)")),
              QStringLiteral("XSQZ((4))+SQR3((4))"));
}

// Texts of figures and operators only have no names (and come back as they are); a letter of
// any script, an underscore or a lone exponent letter still goes through the scan.
TEST(NameTokens, FiguresAloneHoldNoNamesAndLettersOfAnyScriptDo) {
    struct TCase {
        const char* Text;
        QStringList Names;
        const char* Replaced;  // each name replaced by "9"
    };
    // An exponent followed by digits is part of the number, while the e of "2e" is a name, which
    // turns the text into "29". Names inside square or curly brackets are passed over. SQR before
    // an opening bracket is a function and is not listed, but the Q inside its brackets is.
    const TCase cases[] = {
        {"", {}, ""},
        {"12.5*3+(4-1)/2", {}, "12.5*3+(4-1)/2"},
        {"1E3+2.5e-2", {}, "1E3+2.5e-2"},
        {"[Q]*2+{x}", {}, "[Q]*2+{x}"},
        {"2e", {"e"}, "29"},
        {"_a1+2", {"_a1"}, "9+2"},
        {"长度*宽度", {"长度", "宽度"}, "9*9"},
        {"SQR(Q)+L", {"Q", "L"}, "SQR(9)+9"},
        {"é+1", {"é"}, "9+1"},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(NameTokens(text), c.Names);
        // Returning true has the callback's text put in. Listing and replacing run over the same
        // cases, so the two must agree on what a name is.
        EXPECT_EQ(ReplaceNameTokens(text, [](const QString&, QString& r) {
                      r = QStringLiteral("9");
                      return true;
                  }),
                  QString::fromUtf8(c.Replaced));
    }
}

// The text handed to the parser is kept for expressions under parents of the same quantity;
// each step changes one thing the text depends on and must see its own text, never the one
// an earlier step left.
TEST_F(TQuantities, SubstitutedTextsFollowTheParentsQuantityTheExpressionAndTheVariables) {
    TRationNode* wall = Line(Bill, QStringLiteral("3"));
    // The name A stands for this line's quantity, 3 at first, but only while the document's
    // variable codes are on.
    wall->VarCode = QStringLiteral("A");
    TRationNode* first = Line(Bill, QStringLiteral("1"));
    TRationNode* second = Line(Bill, QStringLiteral("1"));
    TRationNode* other = Line(Page, QStringLiteral("1"));  // a bill-less line, its parent the page
    auto analysis = std::make_unique<TBasicNode>();
    analysis->Attrib = saRG;
    // The pointer is taken before the move; afterwards the first line owns the analysis line.
    TBasicNode* fx = analysis.get();
    first->AddfxNode(std::move(analysis));
    // Builds the expected figure with the same number format as the substitution, so the steps
    // compare whole texts without fixing how a number is spelled.
    auto figure = [](double AValue) { return u'(' + DecimalText(AValue) + u')'; };
    // Expected is a function because it has to read quantities such as the page's after the step's
    // change, not when the table is built.
    struct TStep {
        const char* Name;
        std::function<void()> Change;
        TObjectNode* Line;
        const char* Expression;
        std::function<QString()> Expected;
    };
    // The steps build on each other and cannot be reordered: the bill goes 4, 2.5, -0.0, 0.0 and
    // back to 2.5. Quantities are written straight to Amount, so no setter announces the change
    // and a kept text has to be checked against the parent's present value. Since -0.0 and 0.0
    // compare equal, a plain comparison could not tell those two steps apart.
    const TStep steps[] = {
        {"first", [] {}, first, "Q*2", [&] { return figure(4) + "*2"; }},
        {"its sibling", [] {}, second, "Q*2", [&] { return figure(4) + "*2"; }},
        {"another parent", [] {}, other, "Q*2", [&] { return figure(Page->View->Amount) + "*2"; }},
        {"parent changed", [&] { Bill->View->Amount = 2.5; }, second, "Q*2",
         [&] { return figure(2.5) + "*2"; }},
        {"lower case", [] {}, first, "q*2", [&] { return figure(2.5) + "*2"; }},
        {"negative zero", [&] { Bill->View->Amount = -0.0; }, first, "Q*2",
         [&] { return figure(-0.0) + "*2"; }},
        {"zero", [&] { Bill->View->Amount = 0.0; }, first, "Q*2", [&] { return figure(0.0) + "*2"; }},
        {"a name without variables", [&] { Bill->View->Amount = 2.5; }, first, "Q+A",
         [&] { return figure(2.5) + "+A"; }},
        {"the same with variables", [&] { Doc.VarCodes = true; }, first, "Q+A",
         [&] { return figure(2.5) + '+' + figure(3); }},
        {"the variable changed", [&] { wall->View->Amount = 5; }, second, "Q+A",
         [&] { return figure(2.5) + '+' + figure(5); }},
        {"variables off again", [&] { Doc.VarCodes = false; }, second, "Q+A",
         [&] { return figure(2.5) + "+A"; }},
        {"Q alone with variables", [&] { Doc.VarCodes = true; }, second, "Q*2",
         [&] { return figure(2.5) + "*2"; }},
        {"an analysis line", [] {}, fx, "Q*2", [] { return QStringLiteral("Q*2"); }},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Name);
        step.Change();
        EXPECT_EQ(SubstituteQuantities(step.Line, QString::fromLatin1(step.Expression)), step.Expected());
    }
}

// A parent's new quantity reaches the lines whose expressions name Q, and only those.
TEST_F(TQuantities, OnlyLinesThatNameQFollowTheirParent) {
    struct TCase {
        const char* Expression;
        bool Follows;
    };
    // "2*Q+A" follows although A is unknown here, because naming Q is enough. QTY is a different
    // name, a bracketed or braced Q is skipped, and "Q(2)" is a function call.
    const TCase cases[] = {{"Q", true},      {"q/2", true},  {"SQR(Q)", true}, {"2*Q+A", true},
                           {"QTY", false},   {"[Q]", false}, {"{Q}", false},   {"Q(2)", false},
                           {"2", false},     {"", false}};
    std::vector<TRationNode*> lines;
    for (const TCase& c : cases)
        lines.push_back(Line(Bill, QString::fromLatin1(c.Expression)));
    for (TRationNode* r : lines)
        r->View->Amount = 99;  // left as it is by a line that does not follow
    // None of the followers can come out at 99 again: Q gives 6, q/2 gives 3 and SQR(Q) gives 36.
    // A remaining 99 therefore means the line was not evaluated.
    Bill->View->SetAmountExpression(QStringLiteral("6"));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Expression);
        EXPECT_EQ(lines[i]->View->Amount != 99, cases[i].Follows);
    }
}

TEST_F(TQuantities, RecalculatingQExpressionsLeavesFunctionNamesAlone) {
    TRationNode* r = Line(Bill, QStringLiteral("SQR(q)+1"));
    // Writing Amount directly leaves the line at its old 4*4+1 = 17 until the next call evaluates
    // it again with 3, giving 3*3+1 = 10.
    Bill->View->Amount = 3;
    Bill->RecalcQExpressions(Bill);
    EXPECT_DOUBLE_EQ(r->View->Amount, 10);
}

TEST_F(TQuantities, AnAnalysisLineAndAnExpressionThatDoesNotParseGetNoQuantity) {
    TRationNode* r = Line(Bill, QStringLiteral("1"));
    auto analysis = std::make_unique<TBasicNode>();
    analysis->Attrib = saRG;
    TBasicNode* a = analysis.get();
    // Added through AddfxNode and not as an ordinary child, so its Q is not replaced even though
    // its parent has a quantity of 1.
    r->AddfxNode(std::move(analysis));
    a->View->SetAmountExpression(QStringLiteral("Q"));
    EXPECT_DOUBLE_EQ(a->View->Amount, 0);  // nothing puts a quantity in for it
    TRationNode* bad = Line(Bill, QStringLiteral("2*(3"));
    EXPECT_DOUBLE_EQ(bad->View->Amount, 0);
    // The text stays as entered even though it gives no value, so a quantity of 0 does not mean
    // that the expression is empty.
    EXPECT_EQ(bad->View->AmountExpression, QStringLiteral("2*(3"));
}

TEST_F(TQuantities, ANewBillQuantityReachesLinesAndTheirLinesThroughQ) {
    TRationNode* r = Line(Bill, QStringLiteral("Q*2"));
    TBasicNode* labour = Add<TBasicNode>(r, saRG);
    // Q is the quantity of the direct parent, here the norm item's 8 and not the bill's 4, so the
    // result is 2.
    labour->View->SetAmountExpression(QStringLiteral("Q/4"));
    TRationNode* fixed = Line(Bill, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 8);
    EXPECT_DOUBLE_EQ(labour->View->Amount, 2);
    // The change runs down level by level: the norm item becomes 10*2 = 20, and only then can the
    // labour line take 20/4 = 5.
    Bill->View->SetAmountExpression(QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 20);
    EXPECT_DOUBLE_EQ(labour->View->Amount, 5);
    EXPECT_DOUBLE_EQ(fixed->View->Amount, 3);
}

TEST_F(TQuantities, VariableCodesStandForOtherLinesQuantitiesWithTheirUnitMultiple) {
    Doc.VarCodes = true;
    TRationNode* wall = Line(Bill, QStringLiteral("3"));
    wall->VarCode = QStringLiteral("QTY");
    TRationNode* slab = Line(Bill, QStringLiteral("0.5"));
    slab->VarCode = QStringLiteral("V2");
    slab->View->Units = QStringLiteral("100m3");
    // The multiple is applied where the variable is used: 0.5 of "100m3" enters another line's
    // expression as 50, while the slab's own quantity stays 0.5.
    slab->View->UnitsRate = 100;
    // Variable codes ignore letter case, so v2 finds V2, and Q still means the bill's 4: 3*2 + 50
    // + 4 = 60.
    TRationNode* user = Line(Bill, QStringLiteral("QTY*2+v2+Q"));
    EXPECT_DOUBLE_EQ(user->View->Amount, 6 + 50 + 4);
    // A changed variable reaches its users; lines that name each other end.
    wall->View->SetAmountExpression(QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(user->View->Amount, 8 + 50 + 4);
    // From here the two lines depend on each other: the user line reads QTY from the wall, and the
    // wall is about to read U from the user line.
    user->VarCode = QStringLiteral("U");
    wall->View->SetAmountExpression(QStringLiteral("U+1"));
    // The circle ends after one round, with the wall evaluated last.
    EXPECT_DOUBLE_EQ(wall->View->Amount, user->View->Amount + 1);
    // Without the option the names stay unknown.
    Doc.VarCodes = false;
    user->View->SetAmountExpression(QStringLiteral("QTY*3"));
    EXPECT_DOUBLE_EQ(user->View->Amount, 0);
}

TEST_F(TQuantities, RoundingOfBillsAndNormItemsAndTheQuantitySwitch) {
    Doc.BillRounding = true;
    int decimals = 3;
    bool round = true;
    // The event captures both locals by reference, so assigning to them later changes its answer
    // without binding it again.
    Doc.OnGetBillAmountPos = [&](TObjectNode*, bool& ARound, int& ADecimals) {
        ARound = round;
        ADecimals = decimals;
    };
    Bill->View->SetAmountExpression(QStringLiteral("1/3"));
    EXPECT_DOUBLE_EQ(Bill->View->Amount, 0.333);
    round = false;
    Bill->View->SetAmountExpression(QStringLiteral("2/3"));
    EXPECT_DOUBLE_EQ(Bill->View->Amount, 2.0 / 3);
    // Norm items only with their own option; otherwise the file rule's quantity decimals.
    TRationNode* r = Line(Bill, QStringLiteral("1/7"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 1.0 / 7);
    Doc.QuantityRounding = true;
    Doc.AmountPositions[saRation] = 2;
    // 1/6 = 0.1666... is rounded to the two decimals set for norm items, giving 0.17.
    r->View->SetAmountExpression(QStringLiteral("1/6"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 0.17);
    Doc.RationRounding = true;
    round = true;
    decimals = 4;
    // 0.125 survives because the event's four decimals now apply; the two decimals of the file
    // rule would have changed it. The next case, 1/9, shows that rounding is still on.
    r->View->SetAmountExpression(QStringLiteral("1/8"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 0.125);
    r->View->SetAmountExpression(QStringLiteral("1/9"));
    EXPECT_DOUBLE_EQ(r->View->Amount, 0.1111);
}

TEST_F(TQuantities, EvaluationTakesTheLineOutOfTheSummaryAndPutsItBack) {
    TBasicNode* sand = Add<TBasicNode>(Bill, saCL);
    sand->HasSplic = false;
    // Compared with the count before the edit, so a line put back twice fails the test just as one
    // left out does.
    const int before = Doc.Registered.value(sand->ID);
    sand->View->SetAmountExpression(QStringLiteral("2*3"));
    EXPECT_EQ(Doc.Registered.value(sand->ID), before);
    EXPECT_DOUBLE_EQ(sand->View->Amount, 6);
    QList<int> refreshed;
    // Bound only after the successful evaluation, so the list holds just what the failing one
    // reports: a single refresh of the quantity cell.
    Doc.OnRefreshNodeCell = [&](TObjectNode*, int ACol) { refreshed << ACol; };
    sand->View->SetAmountExpression(QStringLiteral("bad("));
    EXPECT_EQ(Doc.Registered.value(sand->ID), before);
    EXPECT_EQ(refreshed, QList<int>{refc_amount});
}

TEST_F(TQuantities, NamedValuesByCaption) {
    TRationNode* r = Line(Bill, QStringLiteral("2"));
    TObjView& v = *r->View;
    // With a quantity of 2, the total 合价 is 12.5*2 = 25 and the labour total is 3*2 = 6.
    v.Price = 12.5;
    v.Rgf = 3;
    QVariant value = QStringLiteral("untouched");
    ASSERT_TRUE(v.GetValueByName(QStringLiteral("合价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 25);
    ASSERT_TRUE(v.GetValueByName(QStringLiteral("人工费合价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 6);
    // A dynamic value takes precedence over the field of the same meaning, also inside derived
    // totals: 合价 becomes 10*2 = 20 while the Price field still holds 12.5.
    v.DynamicValues.Add(QStringLiteral("单价=10"));
    ASSERT_TRUE(v.GetValueByName(QStringLiteral("合价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 20);
    ASSERT_TRUE(v.GetValueByName(QStringLiteral("单价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 10);
    ASSERT_TRUE(v.GetValueByName(QStringLiteral("类型"), value));
    EXPECT_EQ(value.toInt(), int(saRation));
    // The total 综合合价 is answered with 0 when there is nothing to work from, whereas the unit price
    // 综合单价 is reported as not found and leaves the caller's value alone.
    ASSERT_TRUE(v.GetValueByName(QStringLiteral("综合合价"), value));
    EXPECT_DOUBLE_EQ(value.toDouble(), 0);
    value = QStringLiteral("untouched");
    EXPECT_FALSE(v.GetValueByName(QStringLiteral("综合单价"), value));
    EXPECT_FALSE(v.GetValueByName(QStringLiteral("没有"), value));
    EXPECT_EQ(value.toString(), QStringLiteral("untouched"));

    // The first call adds a dynamic entry and the second overwrites it, so the count of 2 is this
    // entry plus the 单价 added above.
    EXPECT_TRUE(v.SetValueByName(QStringLiteral("a金额"), 5.0));
    EXPECT_TRUE(v.SetValueByName(QStringLiteral("a金额"), 7.5));
    EXPECT_EQ(v.DynamicValues.Count(), 2);
    EXPECT_EQ(v.DynamicValues.Values(QStringLiteral("a金额")), QStringLiteral("7.5"));
    // Setting the quantity by name also replaces the expression, which keeps the text and the
    // number in step.
    EXPECT_TRUE(v.SetValueByName(QStringLiteral("工程量"), 3.0));
    EXPECT_EQ(v.AmountExpression, QStringLiteral("3"));
    EXPECT_DOUBLE_EQ(v.Amount, 3);
    EXPECT_TRUE(v.SetValueByName(QStringLiteral("定额人工费"), 4.0));
    EXPECT_DOUBLE_EQ(v.DeRgf, 4);
    EXPECT_FALSE(v.SetValueByName(QStringLiteral("没有"), 1.0));
}

// ---- linked sub-items ------------------------------------------------------------------------

struct TLinks : TQuantities {
    // Item owns the link; Link is a borrowed pointer through which tests change it before
    // ApplyUnData reads it.
    TRationNode* Item = nullptr;
    TUnDataItem* Link = nullptr;
    void SetUp() override {
        TQuantities::SetUp();
        auto library = std::make_unique<TRationNode>();
        library->View->Code = QStringLiteral("LINK");
        Doc.LibraryItem = std::move(library);
        Item = Line(Bill, QStringLiteral("10"));
        auto link = std::make_unique<TUnDataItem>();
        link->UnId = 3;
        link->Code = QStringLiteral("LINK");
        // Here 工程量 is the quantity of the item that holds the link, so with 10 and a coefficient
        // of 0.5 the linked line gets 5.
        link->AmountExp = QStringLiteral("工程量");
        link->Coefficient = 0.5f;
        link->Selected = true;
        Link = link.get();
        Item->UnData->AddItem(std::move(link));
    }
    // Finds the first line directly under the bill that a link has numbered; -1 marks a line
    // without a link number. A line inserted below the item itself is not found this way.
    TObjectNode* Linked() const {
        for (int i = 0; i < Bill->NodeCount(); ++i)
            if (Bill->Nodes(i)->Unid != -1)
                return Bill->Nodes(i);
        return nullptr;
    }
};

TEST_F(TLinks, ALinkInsertsItsNormItemAndFollowsTheLinkingQuantity) {
    Item->ApplyUnData();
    TObjectNode* linked = Linked();
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(Doc.Searches, QStringList{QStringLiteral("{LINK}")});
    EXPECT_EQ(Item->IndexInParent() + 1, linked->IndexInParent());
    EXPECT_EQ(linked->Unid, 3);
    EXPECT_DOUBLE_EQ(linked->View->Amount, 5);
    Item->View->SetAmountExpression(QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(linked->View->Amount, 6);

    // A second item linking to the same number adds its share; revoking it leaves the first.
    TRationNode* second = Line(Bill, QStringLiteral("4"));
    auto link = std::make_unique<TUnDataItem>();
    // The copy keeps the link number 3, so the second item shares the existing line instead of
    // inserting another: 12*0.5 + 4*0.5 = 8. That is also why the library is searched only once.
    link->Assign(*Link);
    second->UnData->AddItem(std::move(link));
    second->ApplyUnData();
    EXPECT_DOUBLE_EQ(linked->View->Amount, 8);
    second->RevokeUnData();
    EXPECT_DOUBLE_EQ(linked->View->Amount, 6);
    EXPECT_EQ(Doc.Searches.size(), 1);
}

TEST_F(TLinks, CoefficientsKeepTheirDigitsAndPositionOneGoesUnderTheItem) {
    Link->Coefficient = 0.3333f;
    // Position "1" makes the linked line a child of the item, so it is looked up there and not
    // through Linked().
    Link->PostCode = QStringLiteral("1");
    Item->ApplyUnData();
    ASSERT_EQ(Item->NodeCount(), 1);
    // The tolerance is tight on purpose: 0.3333f widened to double is off by about 5.5e-9, which
    // times 10 would already miss 1e-9. The coefficient has to reach the expression as the decimal
    // text 0.3333.
    EXPECT_NEAR(Item->Nodes(0)->View->Amount, 3.333, 1e-9);
    EXPECT_TRUE(Doc.Evaluated.contains(QStringLiteral("(工程量)*0.3333")));
}

TEST_F(TLinks, OverHeightLinksCarryTheirHeightInTheLinkNumberAndTitle) {
    Link->SuperHigh = 20;
    Link->Name = QStringLiteral("超高降效");
    Link->HasExchange = true;
    Link->ExchangeScript.Add(QStringLiteral("R=1.1"));
    Item->ApplyUnData();
    TObjectNode* linked = Linked();
    ASSERT_NE(linked, nullptr);
    // The height is packed above the link number, 20*10000 + 3 = 200003, so the same link at
    // another height gets a number of its own.
    EXPECT_EQ(linked->Unid, 20 * 10000 + 3);
    ASSERT_EQ(linked->ExData->ItemCount(), 1);
    EXPECT_EQ(linked->ExData->Items(0)->Title, QStringLiteral("超高降效 超高20.00"));
    EXPECT_TRUE(linked->ExData->Items(0)->Selected);
    // The link's conversion has run on the linked norm item.
    EXPECT_DOUBLE_EQ(linked->View->RgRate, 1.1);
}

TEST_F(TLinks, NoLibraryEntryOrAnUnknownPositionChangesNothing) {
    Doc.LibraryItem.reset();
    Item->ApplyUnData();
    EXPECT_EQ(Linked(), nullptr);
    auto library = std::make_unique<TRationNode>();
    Doc.LibraryItem = std::move(library);
    // The library has an entry again, so the unknown position alone is what stops the insertion.
    Link->PostCode = QStringLiteral("nowhere");
    const int count = Bill->NodeCount();
    Item->ApplyUnData();
    EXPECT_EQ(Bill->NodeCount(), count);
}

// ---- machine-detail formulas -----------------------------------------------------------------

TEST(JXDetailFormulas, EvaluatedInAResourceLibraryOnly) {
    // Declared before the machine, which keeps a pointer to it, so that it is destroyed after the
    // machine.
    TParsedDocument library(ftBasic);
    library.FileType = ftBasic;
    library.Formulas = QStringList{QStringLiteral("A=K*0.1"), QStringLiteral("B=A+L"),
                                   QStringLiteral("C=bad("), QStringLiteral("=1"),
                                   QStringLiteral("D=")};
    TBasicNode machine;
    machine.Attrib = saJX;
    machine.SetBaseFile(&library);
    machine.CreateJxDetail();
    TJXDetailItem& d = *machine.JxDetail;
    d.K = 50;
    // C and D start with values so that two outcomes can be told apart: a formula that fails sets
    // its field to 0, while "D=" without an expression leaves the 4 in place.
    d.C = 9;
    d.D = 4;
    d.Recalc();
    EXPECT_DOUBLE_EQ(d.A, 5);
    EXPECT_DOUBLE_EQ(d.B, 8);
    EXPECT_DOUBLE_EQ(d.C, 0);
    EXPECT_DOUBLE_EQ(d.D, 4);
    // Outside a resource library Recalc leaves the fields alone; with K = 100 the formula would
    // have made A 10.
    library.FileType = ftPro;
    d.K = 100;
    d.Recalc();
    EXPECT_DOUBLE_EQ(d.A, 5);
}

}  // namespace
}  // namespace qv::model::test
