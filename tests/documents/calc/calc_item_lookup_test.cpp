// The code vocabulary of a calculation step, one table per code family: the current object
// ("!"), the value store, the parent route ("^"), child units ("~"), index tables ("S"), cost
// tables ("F"), unit totals ("U", "Z"), dynamic fee data ("T"), the object route with its
// object codes and parenthesised lists, and the node and summary-item conditions.

#include "model/summary/basic_item.h"
#include "model/structure/file_info.h"
#include "tests/documents/calc_fixture.h"

namespace qv::documents::test {
namespace {

struct TCase {
    const char* Code;
    const char* Answer;  // nullptr: not found
};

// Root Z0 > U1 (tables F1, F2, summary, dynamic data, project information) > page P1 > bill
// B1 > norm items R1, R2, R3 with lines; U1 > child units U2 (×2) > G1, U3 (×3).
struct TLookup : TCalcFixture {
    TCalc<TStructNode>* U1 = nullptr;
    TCalc<TStructNode>* U2 = nullptr;
    TCalc<TBillNode>* B1 = nullptr;
    TCalc<TRationNode>* R1 = nullptr;
    TCalc<TRationNode>* R2 = nullptr;
    TCalc<TRationNode>* R3 = nullptr;
    TCodeRecord* Dynamic = nullptr;
    TCalcTables* U1Tables = nullptr;
    std::unique_ptr<TCalcItem> Step;

    void SetUp() override {
        TCalcFixture::SetUp();
        U1 = Unit(Root, QStringLiteral("U1"));
        TCalc<TSheetNode>* p1 = Page(U1, QStringLiteral("P1"));
        p1->View->Price = 7;
        B1 = Bill(p1, QStringLiteral("B1"));
        B1->View->Price = 100;
        auto ration = [&](const QString& ACode, double APrice, int APart, const QString& AInd) {
            TCalc<TRationNode>* r = Ration(B1, ACode);
            r->View->Price = APrice;
            r->PartID = APart;
            r->View->IndStr = AInd;
            return r;
        };
        R1 = ration(QStringLiteral("R1"), 1, 2, QStringLiteral("a1"));
        R2 = ration(QStringLiteral("R2"), 2, 2, QStringLiteral("B"));
        R3 = ration(QStringLiteral("R3"), 4, 3, QStringLiteral("AB"));
        R1->View->A_XZ = true;
        R3->View->A_XZ = true;
        R2->View->B_Wb = QStringLiteral("Steel");
        R3->View->C_dj = 2.5;
        TCalc<TBasicNode>* line = Line(R1, QStringLiteral("L1"), 1, 8);
        line->View->IndStr = QStringLiteral("A");
        line->View->A_XZ = true;
        Line(R3, QStringLiteral("L2"), 1, 16)->CalcType = cat_Script;

        U1Tables = Tables(U1);
        TCalcTable* f1 = Table(U1, QStringLiteral("F1"), QString());
        f1->Total = 10;
        f1->Cells.insert(QStringLiteral("A5"), QStringLiteral("3"));
        TCalcTable* f2 = Table(U1, QStringLiteral("F2"), QString());
        f2->Total = 20;
        f2->Cells.insert(QStringLiteral("A5"), QStringLiteral("4"));
        U1Tables->TotalTable = f2;

        U1->CreateDynamicData();
        Dynamic = dynamic_cast<TCodeRecord*>(U1->GetDynamicData());
        Dynamic->Codes.insert(QStringLiteral("T1_@"), QStringLiteral("0.3"));
        Dynamic->Codes.insert(QStringLiteral("T1_A"), QStringLiteral("0.5"));
        Dynamic->Codes.insert(QStringLiteral("T2_B"), QStringLiteral("0.7"));
        Dynamic->Codes.insert(QStringLiteral("费率_"), QStringLiteral("0.9"));
        Dynamic->Codes.insert(QStringLiteral("费率_A"), QStringLiteral("1.1"));

        U2 = Unit(U1, QStringLiteral("U2"));
        TBasicList* summary = SummaryOf(U2);
        auto item = [&](const QString& ACode, int AAttrib, double APrice, bool AChosen,
                        bool ASplit) {
            TBasicItem* i = summary->Add();
            i->Codeid = ACode;
            i->Attrib = AAttrib;
            i->NewPrice = APrice;
            i->A_XZ = AChosen;
            i->Split = ASplit;
        };
        item(QStringLiteral("C1"), saCL, 3, true, true);
        item(QStringLiteral("C2"), saZC, 5, false, false);
        item(QStringLiteral("C3"), saRG, 7, true, false);

        Root->CreateFileInfoList();
        TFileInfo* info = Root->OwnFileInfoList()->AddPage(0);
        info->Codeid = QStringLiteral("W2");  // after the list's own first page "w1"
        info->AddItem(QStringLiteral("GCMC"), QStringLiteral("工程名称"), QStringLiteral("教学楼"),
                      false);

        U2->BuildingCount = 2;
        U2->Values.insert(QStringLiteral("X"), QStringLiteral("10"));
        TCalc<TStructNode>* u3 = Unit(U1, QStringLiteral("U3"));
        u3->BuildingCount = 3;
        u3->Values.insert(QStringLiteral("X"), QStringLiteral("20"));
        Unit(U2, QStringLiteral("G1"))->Values.insert(QStringLiteral("X"), QStringLiteral("5"));

        Step = std::make_unique<TCalcItem>(R1, U1);
    }
    void TearDown() override {
        Step.reset();
        TCalcFixture::TearDown();
    }

    void Check(const TCase* ABegin, const TCase* AEnd) {
        for (const TCase* c = ABegin; c != AEnd; ++c) {
            SCOPED_TRACE(c->Code);
            QString value = QStringLiteral("untouched");
            const bool found = Step->GetStrByCode(QString::fromUtf8(c->Code), value);
            if (!c->Answer) {
                EXPECT_FALSE(found) << value.toStdString();
                continue;
            }
            EXPECT_TRUE(found);
            EXPECT_EQ(value, QString::fromUtf8(c->Answer));
        }
    }
    template <size_t N>
    void Check(const TCase (&ACases)[N]) {
        Check(ACases, ACases + N);
    }
};

TEST_F(TLookup, CurrentObjectAndWhatNoRuleKnows) {
    const TCase cases[] = {
        {"", nullptr},          {"!单价", "1"},     {"!合价", "1"},  {"单价", "1"},
        {"nothing", nullptr},   {"!nothing", nullptr},
    };
    Check(cases);
    Step->Current = nullptr;
    const TCase without[] = {{"!单价", nullptr}, {"单价", nullptr}};
    Check(without);
}

TEST_F(TLookup, ParentRouteSumsOverTheParentsDescendants) {
    // Current R1, parent B1: R1 1, R2 2, R3 4 (L2 below R3 is script-calculated), L1 8.
    const TCase cases[] = {
        {"^单价", "100"},
        {"^.单价", "100"},
        {"^单价?a", "13"},               // A_XZ on R1, L1 and R3
        {"^单价?A选择=1", "13"},
        {"^单价?A选择=0", "2"},
        {"^单价?B文本=steel", "2"},
        {"^单价?C单价=2.5|B文本=Steel", "6"},
        {"^单价?C单价=2.5&a", "0"},      // "a" alone is no term
        {"^单价?C单价", "0"},            // a term without "=" fails
        {"^单价#A", "13"},               // IndStr holds the letter, either case: R1, R3, L1
        {"^单价#b?a", "4"},
        {"^单价@2", "3"},                // norm items of division 2
        {"^单价@3?A选择=1", "4"},
        {"^单价@x", "0"},
        {"^nothing?a", "0"},
    };
    Check(cases);
    Step->Current = Root;
    const TCase atRoot[] = {{"^单价", nullptr}};
    Check(atRoot);
}

TEST_F(TLookup, ChildUnitsAreWeightedByBuildingCount) {
    const TCase cases[] = {{"~X", "80"}, {"~~X", "85"}, {"~nothing", "0"}};
    Check(cases);
    // Without a context unit the code goes on through the other rules.
    Step->StructNode = nullptr;
    const TCase without[] = {{"~X", nullptr}};
    Check(without);
}

TEST_F(TLookup, IndexTableCodes) {
    // Without an index table "0" is the answer unless a source that is asked replaces it.
    R1->Values.insert(QStringLiteral("S1"), QStringLiteral("6"));
    const TCase cases[] = {{"S1", "6"}, {"S2", nullptr}, {"s1.X", nullptr}};
    Check(cases);
    Step->Current = nullptr;
    Root->DeleteFileInfoList();  // no project information to ask, no current object
    const TCase bare[] = {{"S2", "0"}, {"S1", "0"}};
    Check(bare);
    Step->StructNode = U1;
    U1->CreateIndexTable();
    dynamic_cast<TCodeRecord*>(U1->GetIndexTable())->Codes.insert(QStringLiteral("S2"), QStringLiteral("9"));
    const TCase indexed[] = {{"S2", "9"}, {"S1", nullptr}};
    Check(indexed);
}

TEST_F(TLookup, TablesUnitsAndDynamicData) {
    const TCase cases[] = {
        {"F1", "10"},      {"f2", "20"},      {"F9", nullptr},
        {"U1", "20"},      {"u1", "20"},      {"Z0", nullptr},  // the root comes before the unit
        {"U2", nullptr},
        {"T1", "0.3"},     {"T1_A", "0.5"},   {"T9", nullptr},
    };
    Check(cases);
    // The unit's own fee code is the row key; a unit without data uses its ancestor's.
    U1->FeeCode = QStringLiteral("A");
    Step->StructNode = U2;
    const TCase inherited[] = {{"T1", "0.3"}, {"T2_B", "0.7"}};
    Check(inherited);
    EXPECT_EQ(Dynamic->Asked.mid(Dynamic->Asked.size() - 2), Split("T1_@ T2_B"));
    Step->StructNode = U1;
    const TCase own[] = {{"T1", "0.5"}};
    Check(own);
}

TEST_F(TLookup, ObjectRouteByObjectCode) {
    TCalcList list(&Doc);  // U, Z and the dynamic data need an owner list
    Step->Owner = &list;
    const TCase cases[] = {
        {"P1.单价", "7"},
        {"p1.单价", "7"},
        {"B1.单价", "100"},
        {"D9.单价", nullptr},
        {"R2.单价", nullptr},           // "R" names no object
        {"B1.单价?a", "13"},            // cat_Base descendants only: L2 is script
        {"B1.单价#A", "13"},
        {"B1.单价@2", "3"},
        {"B1.单价@", "0"},
        {"F1.A5", "3"},
        {"F1.A6", nullptr},
        {"(F1\\F2).A5", "7"},
        {"(F1).A5", "3"},
        {"(F1\\\\F9).A5", "3"},
        {"(F8\\F9).A5", "0"},
        {"U1.单价", "0"},
        {"U2.X", "10"},
        {"&.T1", nullptr},              // the unit's empty fee code: row "T1_"
        {"&.费率", "0.9"},
        {"&.T2_B", "0.7"},
        {"&.T1_@", nullptr},            // an "@" in the field asks no record
        {"w2.GCMC", "教学楼"},
        {"W9.GCMC", nullptr},
    };
    Check(cases);
    // The summary of U2 (which has no lines): its items by code and by condition.
    Step->StructNode = U2;
    const TCase summary[] = {
        {"C1.市场价", "3"},         {"c2.消耗量", "0"},          {"C9.市场价", nullptr},
        {"G.市场价?a", "10"},       {"G.市场价?类型=9", "8"},    {"G.市场价?类型=10", "7"},
        {"G.市场价?分析=1", "3"},   {"G.市场价?分析=0|a", "12"},
        {"(G\\C1).市场价?类型=11", "3"},  // an item takes no condition
    };
    Check(summary);
    Step->StructNode = U1;
    U1->FeeCode = QStringLiteral("A");
    const TCase feeCode[] = {{"&.费率", "1.1"}};
    Check(feeCode);
    // Without an owner list no unit is named and there is no dynamic data.
    Step->Owner = nullptr;
    const TCase listless[] = {{"U2.X", nullptr}, {"&.费率", "1.1"}};
    Check(listless);
    // Without a context unit nothing is named.
    Step->StructNode = nullptr;
    const TCase noUnit[] = {{"P1.单价", nullptr}, {"(F1\\F2).A5", "0"}};
    Check(noUnit);
}

// Kind 1 and 2 keep what GetValueByCode found; kind 0 asks the sources every time.
TEST_F(TLookup, ValueStoreAnswersFirstOutsidePlainSteps) {
    struct TStoreCase {
        int Kind;
        const char* Second;  // the answer after the source changed
    };
    const TStoreCase cases[] = {{0, "2"}, {1, "1"}, {2, "1"}};
    for (const TStoreCase& c : cases) {
        SCOPED_TRACE(c.Kind);
        R1->View->Price = 1;
        Step->ClearValues();
        Step->Kind = c.Kind;
        double v = 0;
        ASSERT_TRUE(Step->GetValueByCode(QStringLiteral("单价"), v));
        EXPECT_EQ(v, 1);
        ASSERT_TRUE(Step->GetValueByCode(QStringLiteral("^单价"), v));
        R1->View->Price = 2;
        QString s;
        ASSERT_TRUE(Step->GetStrByCode(QStringLiteral("单价"), s));
        EXPECT_EQ(s, QString::fromLatin1(c.Second));
        EXPECT_EQ(Step->ValueCount(), c.Kind == 0 ? 0 : 1);  // "^" codes are not kept
    }
    // A known code is overwritten only while collecting.
    Step->ClearValues();
    for (int kind : {1, 2}) {
        Step->Kind = kind;
        Step->StoreValue(QStringLiteral("K"), QStringLiteral("a"));
        Step->StoreValue(QStringLiteral("K"), QStringLiteral("b%1").arg(kind));
    }
    QString s;
    ASSERT_TRUE(Step->StoredValue(QStringLiteral("K"), s));
    EXPECT_EQ(s, QStringLiteral("b2"));
    TCalcItem copy;
    copy.CopyValuesFrom(*Step);
    ASSERT_TRUE(copy.StoredValue(QStringLiteral("K"), s));
    EXPECT_EQ(s, QStringLiteral("b2"));
    // A text that is no number is found and reads as 0.
    R1->Values.insert(QStringLiteral("名称"), QStringLiteral("挖土方"));
    double v = -1;
    EXPECT_TRUE(Step->GetValueByCode(QStringLiteral("名称"), v));
    EXPECT_EQ(v, 0);
}

TEST(TCalcConditions, NodeAndItemConditions) {
    TCalc<TRationNode> node;
    node.View->B_XZ = true;
    node.View->A_Wb = QStringLiteral("Steel");
    node.View->E_dj = 1.5;
    struct TCond {
        const char* Condition;
        bool Node;
    };
    const TCond nodeCases[] = {
        {"", true},           {"b", true},          {"B", true},         {"a", false},
        {"b选择=1", true},    {"B选择=0", false},   {"A选择=0", true},   {"A选择=x", false},
        {"a文本=STEEL", true}, {"F文本=Steel", false}, {"E单价=1.5", true}, {"E单价=x", false},
        {"A文本=Steel&E单价=1.5", true}, {"A文本=Iron&E单价=1.5", false},
        {"A文本=Iron|E单价=1.5", true},  {"b&b选择=1", false}, {"其他=1", false},
    };
    for (const TCond& c : nodeCases)
        EXPECT_EQ(TCalcItem::NodeMatches(&node, QString::fromUtf8(c.Condition)), c.Node)
            << c.Condition;
    node.CalcType = cat_Script;
    EXPECT_FALSE(TCalcItem::NodeMatches(&node, QStringLiteral("b")));
    EXPECT_TRUE(TCalcItem::NodeMatches(&node, QString()));

    TBasicItem item(nullptr);
    item.Attrib = saZC;
    item.C_XZ = true;
    item.Split = false;
    const TCond itemCases[] = {
        {"c", true},       {"a", false},       {"类型=9", true},  {"类型=13", true},
        {"类型=11", false}, {"分析=1", false},   {"分析=0", true},  {"分析=x", true},
        {"类型=9&分析=1", false}, {"类型=9|分析=1", true}, {"单价=1", false}, {"类型", false},
    };
    for (const TCond& c : itemCases)
        EXPECT_EQ(TCalcItem::ItemMatches(&item, QString::fromUtf8(c.Condition)), c.Node)
            << c.Condition;
    item.Attrib = saRG;
    EXPECT_FALSE(TCalcItem::ItemMatches(&item, QStringLiteral("类型=9")));
}

}  // namespace
// A real line being calculated: its view numbers are read without their text, and the
// store gives back, as text and as number, exactly what the line itself writes.
TEST_F(TLookup, ViewNumbersOfTheCalculatedLineKeepTheirText) {
    auto owned = std::make_unique<TBasicNode>();
    TBasicNode* line = owned.get();
    line->Codeid = QStringLiteral("N1");
    R1->AddNode(std::move(owned));
    line->View->Price = 1.0 / 3;  // beyond 15 digits
    line->View->DynamicValues.Add(QStringLiteral("A金额=1.23456789012345678"));
    line->View->Rgf = 0.1 + 0.2;
    struct TViewCase {
        const char* Code;
        const char* Text;  // the line's own text
    };
    const TViewCase cases[] = {
        {"单价", "0.333333333333333"}, {"a金额", "1.23456789012346"}, {"人工费", "0.3"}};
    bool ran = false;
    Doc.OnLog = [&](TCalcNode* AObject) {
        if (AObject != line)
            return;
        ran = true;
        for (int kind : {0, 1, 2}) {
            SCOPED_TRACE(kind);
            Step->ClearValues();
            Step->Kind = kind;
            for (const TViewCase& c : cases) {
                SCOPED_TRACE(c.Code);
                const QString code = QString::fromUtf8(c.Code);
                QString own;
                ASSERT_TRUE(line->GetStrByCode(code, own));
                EXPECT_EQ(own, QString::fromUtf8(c.Text));
                double v = 0;
                ASSERT_TRUE(Step->GetValueByCode(code, v));
                EXPECT_EQ(v, rtl::StrToFloat(own));
                QString text;
                ASSERT_TRUE(Step->GetStrByCode(code, text));
                EXPECT_EQ(text, own);
                if (kind != 0) {
                    ASSERT_TRUE(Step->StoredValue(code, text));
                    EXPECT_EQ(text, own);
                }
            }
            EXPECT_EQ(Step->ValueCount(), kind == 0 ? 0 : 3);
            // The store answers first outside plain steps, as a number too.
            const double price = line->View->Price;
            line->View->Price = 5;
            double v = 0;
            ASSERT_TRUE(Step->GetValueByCode(QStringLiteral("单价"), v));
            EXPECT_EQ(v, kind == 0 ? 5 : rtl::StrToFloat(QStringLiteral("0.333333333333333")));
            line->View->Price = price;
        }
    };
    Step->CalcObject(line);
    EXPECT_TRUE(ran);
}

}  // namespace qv::documents::test
