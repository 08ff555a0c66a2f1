// Behaviour of structure nodes and pages: children and codes, values by code, building
// counts, template copies and the page's undo and redo.

#include "structure_fixture.h"

#include <QMap>

using namespace qv;
using namespace qv::model;
using namespace qv::model::test;

namespace {

// A line that answers value codes from a table.
class TValueLine : public TObjectNode {
public:
    QMap<QString, QString> Values;
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (!Values.contains(ACode))
            return false;
        AValue = Values.value(ACode);
        return true;
    }
};

TValueLine* AddValueLine(TObjectNode* AParent, const QString& AInd, const QString& AValue) {
    auto line = std::make_unique<TValueLine>();
    line->Attrib = saBill;
    line->View->IndStr = AInd;
    line->Values.insert(QStringLiteral("合价"), AValue);
    TValueLine* raw = line.get();
    AParent->AddNode(std::move(line));
    return raw;
}

// A page that answers its sum.
class TValuePage : public TSheetNode {
public:
    QString Sum;
    bool GetStrByCode(const QString& ACode, QString& AValue) override {
        if (ACode != u"合计")
            return false;
        AValue = Sum;
        return true;
    }
};

class TCountingRecord : public TKeptStructRecord {
public:
    QStringList* Log = nullptr;
    void RemoveFromParents() override { *Log << QStringLiteral("remove"); }
    void AddToParents() override { *Log << QStringLiteral("add"); }
};

struct StructureNodeTest : ::testing::Test {
    TStructureClasses Classes;
    TStructTestDocument Doc;
    std::unique_ptr<TStructRoot> Root;
    void SetUp() override { Root = BuildProject(Doc); }
};

TEST_F(StructureNodeTest, ChildrenCodesAndLinks) {
    EXPECT_EQ(Root->GetStructCount(), 2);
    EXPECT_EQ(Root->GetSheetCount(), 0);
    TStructNode* unit = Root->GetStructNodes(1);
    EXPECT_EQ(unit->Codeid, QStringLiteral("U2"));
    EXPECT_EQ(unit->IndexOfStruct(), 1);
    EXPECT_EQ(unit->IndexOfSheet(unit->GetSheetNodes(1)), 1);
    EXPECT_EQ(unit->IndexOfSheet(Root.get()), -1);
    EXPECT_EQ(unit->GetSheetNodes(5), nullptr);
    EXPECT_EQ(unit->GetStructRoot(), Root.get());
    EXPECT_EQ(unit->CustomData->Level, unit->Level + 1);
    TStructNode detached;
    EXPECT_EQ(detached.AddStructNode(saUnit), nullptr);
    EXPECT_EQ(detached.GetStructRoot(), nullptr);

    TSheetNode* page = unit->GetSheetNodes(0);
    TObjectNode* bill = page->Nodes(0);
    auto loose = MakeNode(saRation);
    TObjectNode* ration = loose.get();
    bill->AddNode(std::move(loose));
    ration->Codeid.clear();
    unit->AssignCodeidObj(ration);
    EXPECT_EQ(ration->Codeid, QStringLiteral("D1"));
    auto more = MakeNode(saRation);
    TObjectNode* second = more.get();
    bill->AddNode(std::move(more));
    unit->AssignCodeidObj(second);
    EXPECT_EQ(second->Codeid, QStringLiteral("D2"));

    // Selection names the current structure node.
    unit->SetSelected(true);
    EXPECT_EQ(Doc.CurrentStructNodeid, unit->ID);
    unit->SetSelected(false);
    EXPECT_EQ(Doc.CurrentStructNodeid, -1);

    // A copied unit appended with an empty code gets a new one.
    std::unique_ptr<TObjectNode> copy = unit->Clone();
    auto* typed = dynamic_cast<TStructNode*>(copy.release());
    ASSERT_TRUE(typed);
    typed->Codeid.clear();
    Root->AppendStructNode(std::unique_ptr<TStructNode>(typed), true);
    EXPECT_EQ(Root->GetStructCount(), 3);
    EXPECT_EQ(typed->Codeid, QStringLiteral("U3"));
    EXPECT_FALSE(Doc.ExactCopy);
    EXPECT_FALSE(Doc.SurchargeGuard);
}

TEST_F(StructureNodeTest, ValuesByCode) {
    TStructNode* unit = Root->GetStructNodes(0);
    TStructNode* other = Root->GetStructNodes(1);
    unit->BuildArea = 100;
    other->BuildArea = 50;
    other->BuildingCount = 3;
    unit->BillCode = QStringLiteral("QD-1");
    TStructNode* trade = other->AddStructNode(saPro);
    trade->BuildArea = 7;
    trade->BuildingCount = 2;
    QString value;
    struct Case {
        TStructNode* node;
        const char* code;
        bool found;
        const char* value;
    };
    const Case cases[] = {
        {Root.get(), "~建筑面积", true, "250"},
        {Root.get(), "~~建筑面积", true, "264"},
        {Root.get(), "U2.建筑面积", true, "50"},
        {Root.get(), "Z3.建筑面积", true, "7"},
        {Root.get(), "U9.建筑面积", false, ""},
        {unit, "建筑面积", true, "100"},
        {unit, "!清单号", true, "QD-1"},
        {unit, "S.指标", true, "0"},
        {unit, "F1.税金", true, "0"},
        {unit, "unknown", false, ""},
    };
    for (const Case& c : cases) {
        value.clear();
        EXPECT_EQ(c.node->GetStrByCode(QString::fromUtf8(c.code), value), c.found) << c.code;
        if (c.found) {
            EXPECT_EQ(value.toStdString(), std::string(c.value)) << c.code;
        }
    }

    // Page sums: all pages, one page, and lines filtered by their index letters.
    TStructNode sums;
    sums.SetBaseFile(&Doc);
    sums.DeleteNode(0);
    for (int i = 1; i <= 2; ++i) {
        auto page = std::make_unique<TValuePage>();
        page->Codeid = QStringLiteral("P%1").arg(i);
        page->Sum = QString::number(i * 10);
        sums.AddNode(std::move(page));
    }
    TValueLine* group = AddValueLine(sums.GetSheetNodes(0), QStringLiteral("a"), QStringLiteral("5"));
    AddValueLine(group, QStringLiteral("A"), QStringLiteral("100"));  // passed over
    AddValueLine(sums.GetSheetNodes(0), QStringLiteral("B"), QStringLiteral("1"));
    TValueLine* last = AddValueLine(sums.GetSheetNodes(1), QStringLiteral("A"), QStringLiteral("2"));
    AddValueLine(last, QStringLiteral("A"), QStringLiteral("3"));  // the last line's children count
    for (const auto& [code, expected] :
         {std::pair{"P.合计", "30"}, {"P1.合计", "10"}, {"P.合价#a", "10"}, {"P1.合价#B", "1"}}) {
        ASSERT_TRUE(sums.GetStrByCode(QString::fromUtf8(code), value)) << code;
        EXPECT_EQ(value.toStdString(), std::string(expected)) << code;
    }
}

TEST_F(StructureNodeTest, BuildingCountMovesTheSummaryAndCalculatesTheParent) {
    QStringList log;
    TStructNode* unit = Root->GetStructNodes(0);
    auto record = std::make_unique<TCountingRecord>();
    record->Log = &log;
    unit->BasicList = std::move(record);
    Doc.AutoCalc = true;
    Doc.Log.clear();
    unit->SetBuildingCount(3);
    EXPECT_EQ(log, (QStringList{"remove", "add"}));
    EXPECT_EQ(unit->BuildingCount, 3);
    EXPECT_TRUE(unit->Modified);
    EXPECT_TRUE(Doc.Log.contains(QStringLiteral("calclist:%1").arg(Root->ID)));
    unit->SetBuildingCount(3);
    EXPECT_EQ(log.size(), 2);
}

TEST_F(StructureNodeTest, TemplateCopiesReplacePagesOnlyWhileTheyAreUnchanged) {
    TStructTestDocument templateDoc;
    std::unique_ptr<TStructRoot> templates = BuildProject(templateDoc);
    class TProjectDocument : public TStructTestDocument {
    public:
        TStructNode* Templates = nullptr;
        TStructNode* TemplateNodeRoot() override { return Templates; }
    };
    TProjectDocument doc;
    doc.Templates = templates.get();
    TStructRoot root;
    root.SetBaseFile(&doc);
    TStructNode* unit = root.AddStructNode(saUnit);
    TStructNode* source = templates->GetStructNodes(1);
    source->BillPrefix = QStringLiteral("AB");
    int before = 0, after = 0;
    doc.OnBeforeStructNodeCopyfromTemplate = [&](TStructNode*, TStructNode*, bool) { ++before; };
    doc.OnAfterStructNodeCopyfromTemplate = [&](TStructNode*) { ++after; };

    ASSERT_TRUE(unit->CopyfromTemplateBidStr(QStringLiteral("tj2")));
    EXPECT_EQ(unit->ClonefromInTemplate, source->ID);
    EXPECT_EQ(unit->GetSheetCount(), 2);
    EXPECT_EQ(LineCodes(unit->GetSheetNodes(0)), LineCodes(source->GetSheetNodes(0)));
    EXPECT_EQ(unit->BidStr, QStringLiteral("TJ2"));
    EXPECT_EQ(unit->TradeType, source->View->Name);
    EXPECT_EQ(unit->BillPrefix, QStringLiteral("AB"));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(unit->CopyfromTemplate(source->ID));  // the same template again

    // Pages unchanged since the copy: a copy from another template replaces them.
    TStructNode* first = templates->GetStructNodes(0);
    ASSERT_TRUE(unit->CopyfromTemplate(first->ID));
    EXPECT_EQ(LineCodes(unit->GetSheetNodes(0)), LineCodes(first->GetSheetNodes(0)));
    EXPECT_EQ(unit->BidStr, QStringLiteral("TJ2"));  // kept after the first copy
    // After a user edit the pages stay, the project information follows the template.
    unit->GetSheetNodes(0)->Nodes(0)->View->Amount = 42;
    ASSERT_TRUE(unit->CopyfromTemplate(source->ID));
    EXPECT_EQ(LineCodes(unit->GetSheetNodes(0)), LineCodes(first->GetSheetNodes(0)));
    EXPECT_FALSE(unit->HasFileInfoList());  // the source has none of its own
    EXPECT_FALSE(unit->CopyfromTemplate(9999));
}

TEST_F(StructureNodeTest, PageUndoAndRedo) {
    TSheetNode* page = Root->GetStructNodes(0)->GetSheetNodes(0);
    page->ClearUndo();
    TObjectNode* first = page->Nodes(0);
    const int id = first->ID;
    const QStringList codes = LineCodes(page);
    ASSERT_TRUE(page->DeleteNode(0));
    ASSERT_TRUE(page->CanUndo());
    int replayed = 0;
    Doc.OnAfterUndo = [&](TObjectNode*, TObjectNode*, int) { ++replayed; };
    page->Undo();
    EXPECT_EQ(LineCodes(page), codes);
    EXPECT_EQ(page->Nodes(0)->ID, id);
    EXPECT_TRUE(page->CanRedo());
    page->Redo();
    EXPECT_EQ(page->NodeCount(), 1);
    EXPECT_FALSE(page->CanRedo());
    EXPECT_EQ(replayed, 2);
    EXPECT_FALSE(Doc.Undoing);
    page->ClearUndo();
    page->Undo();  // an empty stack does nothing
    EXPECT_EQ(page->NodeCount(), 1);
}

}  // namespace

namespace {

TEST_F(StructureNodeTest, QuantityVariablesAcrossLinesAndPages) {
    TStructNode* unit = Root->GetStructNodes(0);
    TSheetNode* first = unit->GetSheetNodes(0);
    TSheetNode* second = unit->GetSheetNodes(1);
    TObjectNode* a = first->Nodes(0);           // 010101-1.1
    TObjectNode* b = first->Nodes(1);           // 010102-1.1
    TObjectNode* c = second->Nodes(1);          // 010102-1.2
    a->VarCode = QStringLiteral("L1");
    c->VarCode = QStringLiteral("l1");
    EXPECT_EQ(unit->FindByVarCode(QStringLiteral("L1"), nullptr), a);
    EXPECT_EQ(unit->FindByVarCode(QStringLiteral("L1"), b), a);  // backwards first
    EXPECT_EQ(unit->FindByVarCode(QStringLiteral("L1"), a->Nodes(0)), a);
    EXPECT_EQ(unit->FindByVarCode(QString(), b), nullptr);
    EXPECT_EQ(unit->FindByVarCode(QStringLiteral("none"), b), nullptr);

    b->View->AmountExpression = QStringLiteral("L1*2");
    second->Nodes(0)->View->AmountExpression = QStringLiteral("l1+1");
    Doc.Log.clear();
    unit->RecalcVarCodeUsers(QStringLiteral("L1"), a);
    // Re-evaluating a line also marks it changed; what matters here is which lines are
    // evaluated again and that the calc list runs once.
    QStringList evaluated = Doc.Log;
    evaluated.removeIf([](const QString& e) { return e.startsWith(QLatin1String("changed:")); });
    EXPECT_EQ(evaluated, (QStringList{QStringLiteral("eval:%1").arg(b->ID),
                                    QStringLiteral("eval:%1").arg(second->Nodes(0)->ID),
                                    QStringLiteral("calclist:%1").arg(unit->ID)}));
    EXPECT_FALSE(Doc.Calcing);
    Doc.Log.clear();
    unit->RecalcVarCodeUsers(QStringLiteral("Q9"), a);
    EXPECT_TRUE(Doc.Log.isEmpty());

    // The batch of "启用变量": the same lines evaluated again, the calculation left to the caller.
    Doc.Log.clear();
    EXPECT_TRUE(unit->RecalcVarCodeUsersOf({a}));
    evaluated = Doc.Log;
    evaluated.removeIf([](const QString& e) { return e.startsWith(QLatin1String("changed:")); });
    EXPECT_EQ(evaluated, (QStringList{QStringLiteral("eval:%1").arg(b->ID),
                                    QStringLiteral("eval:%1").arg(second->Nodes(0)->ID)}));
    EXPECT_FALSE(Doc.Calcing);
    Doc.Log.clear();
    EXPECT_FALSE(unit->RecalcVarCodeUsersOf({b}));  // no code on b: nothing refers to it
    EXPECT_FALSE(unit->RecalcVarCodeUsersOf({}));
    EXPECT_TRUE(Doc.Log.isEmpty());
}

}  // namespace
