// The records most nodes never fill (the own library record, the conversion data, the linked
// sub-items) are made on first use: a line that never used them has none after being added,
// calculated, read and saved, stores the bytes fresh records store, and the lines that used
// them keep their values through a copy, an undo and a saved and reopened project. The same
// holds for the rarely filled texts and script lines of nodes and views.

#include "tests/documents/document_test_util.h"

#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/files/project_file.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"
#include "model/structure/undo_list.h"
#include "platform/filer/filer.h"

#include <QBuffer>
#include <QHash>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;
using model::TObjectNode;
using test_support::BuildSmallProject;

using NodeRecordsTest = testing::TDocumentTest;

int MadeRecords(const TObjectNode& ANode) {
    return int(ANode.FData.Peek() != nullptr) + int(ANode.ExData.Peek() != nullptr) +
           int(ANode.UnData.Peek() != nullptr);
}

// The node's own record, or with ASubtree the node with its descendants.
QByteArray NodeRecord(TObjectNode& ANode, bool ASubtree = false) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        filer::TWriter w(&buffer);
        if (ASubtree)
            ANode.SavetoWriter(w, model::CurrentFileVersion);
        else
            ANode.SaveSelfToWriter(w, model::CurrentFileVersion);
    }
    return bytes;
}

bool ReadNodeRecord(TObjectNode& ANode, const QByteArray& ABytes, bool ASubtree = false) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader r(&buffer);
    return ASubtree ? ANode.LoadfromReader(r, model::CurrentFileVersion)
                    : ANode.LoadSelfFromReader(r, model::CurrentFileVersion);
}

// A material line as the price tools add one: its own texts and prices in the view only.
// The first norm item of a saved small project opened again with every page read (null when
// the open fails).
TObjectNode* ReopenedFirstRation(TProjectFile& AOpened, const QString& AFile) {
    if (!AOpened.Loadfromfile(AFile)) {
        ADD_FAILURE() << AOpened.LastError.toStdString();
        return nullptr;
    }
    model::TStructRoot* root = AOpened.StructRoot();
    root->LoadAllSheetsByLazy();
    return root->GetStructNodes(0)->GetSheetNodes(0)->Nodes(0)->Nodes(0);
}

TObjectNode* AddMaterial(TObjectNode* ARation, const QString& ACode) {
    std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
    line->Attrib = model::saCL;
    line->View->Code = ACode;
    line->View->Name = QStringLiteral("中砂");
    line->View->Units = QStringLiteral("m3");
    line->View->Amount = 1.5;
    line->View->Price = 80;
    line->View->DePrice = 80;
    TObjectNode* raw = line.get();
    ARation->AddNode(std::move(line));
    return raw;
}

TEST_F(NodeRecordsTest, ALineMakesItsRecordsWhenTheyAreWrittenNotWhenItIsUsed) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    TObjectNode* line = AddMaterial(made.FirstRation, QStringLiteral("C9001"));
    project.Calculate();
    // Reads that fall back on the library record read a fresh one.
    EXPECT_EQ(line->View->GetName(), QStringLiteral("中砂"));
    line->View->Units.clear();
    EXPECT_EQ(line->View->GetUnits(), QString());
    EXPECT_EQ(line->View->GetPriceOrDataPrice(), 80);
    EXPECT_EQ(line->DataValues().Price, 0);
    EXPECT_EQ(line->OwnDataValues().UnitsRate, 1);
    const QByteArray stored = NodeRecord(*line);
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_EQ(MadeRecords(*line), 0);
    EXPECT_GT(made.FirstRation->View->Price, 0);  // the calculation did run

    // A write makes the record, and the view's fallback finds it.
    line->FData->Units = QStringLiteral("t");
    ASSERT_TRUE(line->FData.Peek());
    EXPECT_EQ(line->FData.Peek()->Owner, line);
    EXPECT_EQ(line->View->GetUnits(), QStringLiteral("t"));
    line->ExData->AddExChangeItem();
    ASSERT_TRUE(line->ExData.Peek());
    EXPECT_EQ(line->ExData->Items(0)->Owner, line);
    auto item = std::make_unique<model::TUnDataItem>();
    item->Code = QStringLiteral("附1");
    line->UnData->AddItem(std::move(item));
    ASSERT_TRUE(line->UnData.Peek());
    EXPECT_EQ(line->UnData->Node, line);
    EXPECT_NE(NodeRecord(*line), stored);
}

TEST_F(NodeRecordsTest, RecordsNeverMadeStoreWhatFreshOnesStore) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    TObjectNode* line = AddMaterial(made.FirstRation, QStringLiteral("C9001"));
    const QByteArray bytes = NodeRecord(*line);
    const QString json = line->SavetoJSON();
    ASSERT_EQ(MadeRecords(*line), 0);
    // Made by use, still fresh.
    EXPECT_EQ(line->FData->Dataid, -1);
    EXPECT_EQ(line->ExData->ItemCount(), 0);
    EXPECT_EQ(line->UnData->GetItemCount(), 0);
    ASSERT_EQ(MadeRecords(*line), 3);
    EXPECT_EQ(NodeRecord(*line), bytes);
    EXPECT_EQ(line->SavetoJSON(), json);

    // Reading fresh records makes none; reading them into a node that had them keeps its
    // records (and what points at them) with the values read.
    auto read = model::CreateObjectNode(model::ntBasic);
    ASSERT_TRUE(ReadNodeRecord(*read, bytes));
    EXPECT_EQ(MadeRecords(*read), 0);
    EXPECT_EQ(NodeRecord(*read), bytes);
    model::TObjExData* kept = line->ExData.get();
    ASSERT_TRUE(ReadNodeRecord(*line, bytes));
    EXPECT_EQ(line->ExData.Peek(), kept);
    EXPECT_EQ(MadeRecords(*line), 3);
}

TEST_F(NodeRecordsTest, RecordsWithValuesAreReadBackAndKept) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    struct Case {
        const char* name;
        void (*fill)(TObjectNode&);
        int records;  // made after reading the stored node back
    };
    const Case cases[] = {
        {"library record", [](TObjectNode& n) { n.FData->Code = QStringLiteral("04010001"); }, 1},
        {"shared record id", [](TObjectNode& n) { n.FData->Dataid = 7; }, 1},
        // A quantity of -0 is a stored value of its own.
        {"negative zero", [](TObjectNode& n) { n.FData->Amount = -0.0; }, 1},
        {"units rate", [](TObjectNode& n) { n.FData->UnitsRate = 10; }, 1},
        {"conversion item",
         [](TObjectNode& n) { n.ExData->AddExChangeItem()->Title = QStringLiteral("砂浆换算"); },
         1},
        {"linked sub-item",
         [](TObjectNode& n) {
             auto item = std::make_unique<model::TUnDataItem>();
             item->Code = QStringLiteral("附1");
             item->AmountExp = QStringLiteral("Q*2");
             n.UnData->AddItem(std::move(item));
         },
         1},
    };
    for (const Case& c : cases) {
        TObjectNode* line = AddMaterial(made.FirstRation, QStringLiteral("C9002"));
        c.fill(*line);
        const QByteArray bytes = NodeRecord(*line);
        auto read = model::CreateObjectNode(model::ntBasic);
        ASSERT_TRUE(ReadNodeRecord(*read, bytes)) << c.name;
        EXPECT_EQ(MadeRecords(*read), c.records) << c.name;
        EXPECT_EQ(NodeRecord(*read), bytes) << c.name;
    }
}

TEST_F(NodeRecordsTest, CopiesAndUndoKeepTheRecordValues) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    TObjectNode* plain = AddMaterial(made.FirstRation, QStringLiteral("C9001"));
    TObjectNode* filled = AddMaterial(made.FirstRation, QStringLiteral("C9003"));
    filled->FData->Code = QStringLiteral("04010002");
    filled->ExData->AddExChangeItem()->Title = QStringLiteral("砂浆换算");

    std::unique_ptr<TObjectNode> plainCopy = plain->Clone();
    model::TUndoList::CopyIds(plainCopy.get(), plain);
    EXPECT_EQ(MadeRecords(*plainCopy), 0);
    std::unique_ptr<TObjectNode> filledCopy = filled->Clone();
    model::TUndoList::CopyIds(filledCopy.get(), filled);
    ASSERT_TRUE(filledCopy->FData.Peek());
    EXPECT_EQ(filledCopy->FData->Code, QStringLiteral("04010002"));
    EXPECT_EQ(filledCopy->FData->Owner, filledCopy.get());
    ASSERT_EQ(filledCopy->ExData->ItemCount(), 1);
    EXPECT_EQ(filledCopy->ExData->Items(0)->Title, QStringLiteral("砂浆换算"));
    // A copy over a node that has records takes the fresh ones of a node without.
    filledCopy->Copyfrom(plain, true, false, false);
    EXPECT_EQ(filledCopy->FData->Code, QString());
    EXPECT_EQ(filledCopy->ExData->ItemCount(), 0);

    // Deleting the filled line and undoing the delete brings its records back.
    auto* page = dynamic_cast<model::TSheetNode*>(filled->SheetNode());
    ASSERT_TRUE(page);
    page->ClearUndo();
    const QByteArray before = NodeRecord(*filled);
    const int index = filled->IndexInParent();
    ASSERT_TRUE(made.FirstRation->DeleteNode(index));
    ASSERT_TRUE(page->CanUndo());
    page->Undo();
    TObjectNode* back = made.FirstRation->Nodes(index);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->View->Code, QStringLiteral("C9003"));
    EXPECT_EQ(back->FData->Code, QStringLiteral("04010002"));
    ASSERT_EQ(back->ExData->ItemCount(), 1);
    EXPECT_EQ(NodeRecord(*back), before);
}

TEST_F(NodeRecordsTest, ASavedProjectOpensWithTheRecordsItUsedOnly) {
    const QString file = Path(QStringLiteral("记录.yss"));
    {
        TProjectFile project;
        const test_support::TSmallProject made = BuildSmallProject(project);
        AddMaterial(made.FirstRation, QStringLiteral("C9001"));
        TObjectNode* linked = AddMaterial(made.FirstRation, QStringLiteral("C9004"));
        auto item = std::make_unique<model::TUnDataItem>();
        item->Code = QStringLiteral("附1");
        item->Coefficient = 0.5f;
        linked->UnData->AddItem(std::move(item));
        project.Calculate();
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    TObjectNode* ration = ReopenedFirstRation(opened, file);
    ASSERT_TRUE(ration);
    ASSERT_EQ(ration->NodeCount(), 4);
    // The fixture's lines carry library texts; the added ones none.
    TObjectNode* labour = ration->Nodes(0);
    ASSERT_TRUE(labour->FData.Peek());
    EXPECT_EQ(labour->FData->Code, QStringLiteral("R00001"));
    TObjectNode* plain = ration->Nodes(2);
    EXPECT_EQ(plain->View->Code, QStringLiteral("C9001"));
    EXPECT_EQ(MadeRecords(*plain), 0);
    TObjectNode* linked = ration->Nodes(3);
    ASSERT_TRUE(linked->UnData.Peek());
    ASSERT_EQ(linked->UnData->GetItemCount(), 1);
    EXPECT_EQ(linked->UnData->GetItem(0)->Code, QStringLiteral("附1"));
    EXPECT_EQ(linked->UnData->GetItem(0)->Coefficient, 0.5f);
    EXPECT_FALSE(linked->FData.Peek());
    // The converted norm item keeps its conversion item.
    TObjectNode* converted = opened.StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(1)->Nodes(0);
    ASSERT_TRUE(converted->ExData.Peek());
    ASSERT_EQ(converted->ExData->ItemCount(), 1);
    EXPECT_EQ(converted->ExData->Items(0)->Title, QStringLiteral("人工×1.1"));
    EXPECT_EQ(converted->ExData->Items(0)->Owner, converted);

    // The labour lines of both norm items of the page hold one instance of each repeated
    // text; changing one line's copy leaves the other's alone.
    TObjectNode* otherLabour = converted->Nodes(0);
    ASSERT_EQ(otherLabour->View->Name, labour->View->Name);
    EXPECT_EQ(otherLabour->View->Name.constData(), labour->View->Name.constData());
    EXPECT_EQ(otherLabour->View->Units.constData(), labour->View->Units.constData());
    EXPECT_EQ(otherLabour->FData->Code.constData(), labour->FData->Code.constData());
    labour->View->SetName(QStringLiteral("普工"));
    EXPECT_EQ(otherLabour->View->Name, QStringLiteral("综合工日"));
}

TEST_F(NodeRecordsTest, ASubtreeReadBackStoresTheSameBytes) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    for (int i = 0; i < 2; ++i) {
        auto* line = dynamic_cast<model::TBasicNode*>(
            AddMaterial(made.FirstRation, QStringLiteral("C9001")));
        ASSERT_TRUE(line);
        line->MakeIn = QStringLiteral("河南");
        line->MaterialCategory = QStringLiteral("地材");
    }
    const QByteArray bytes = NodeRecord(*made.FirstRation, true);
    auto read = model::CreateObjectNode(model::ntRation);
    ASSERT_TRUE(ReadNodeRecord(*read, bytes, true));
    ASSERT_EQ(read->NodeCount(), 4);
    TObjectNode* a = read->Nodes(2);
    TObjectNode* b = read->Nodes(3);
    EXPECT_EQ(a->View->Units.constData(), b->View->Units.constData());
    for (auto field : {&model::TBasicNode::MakeIn, &model::TBasicNode::MaterialCategory})
        EXPECT_EQ((static_cast<model::TBasicNode*>(a)->*field).constData(),
                  (static_cast<model::TBasicNode*>(b)->*field).constData());
    EXPECT_EQ(MadeRecords(*a), 0);
    EXPECT_EQ(NodeRecord(*read, true), bytes);
    a->View->Units = QStringLiteral("t");
    EXPECT_EQ(b->View->Units, QStringLiteral("m3"));
}

// Every fee value line of the project's lines, pre-order, with the node's code before it.
QList<QString> FeeLines(model::TStructRoot* ARoot, QHash<QString, const QChar*>* AInstances,
                        int* ARepeated) {
    QList<QString> lines;
    std::function<void(TObjectNode*)> walk = [&](TObjectNode* ANode) {
        const model::TtheStringList& values = ANode->View->DynamicValues;
        for (int i = 0; i < values.Count(); ++i) {
            const QString& line = values.StringAt(i);
            lines << ANode->View->Code + u'|' + line;
            if (!AInstances)
                continue;
            if (const auto known = AInstances->constFind(line); known != AInstances->constEnd()) {
                ++*ARepeated;
                EXPECT_EQ(known.value(), line.constData()) << line.toStdString();
            } else {
                AInstances->insert(line, line.constData());
            }
        }
        for (int i = 0; i < ANode->NodeCount(); ++i)
            walk(ANode->Nodes(i));
    };
    for (int u = 0; u < ARoot->GetStructCount(); ++u)
        walk(ARoot->GetStructNodes(u));
    return lines;
}

void SetAmount(TObjectNode* ALine, double AAmount) {
    ALine->View->Amount = AAmount;
    ALine->MarkChanged(ALine);
}

// The fixture's project with fee values from the quantities, the first labour line's
// quantity AAmount, calculated.
void QuantifiedProject(TProjectFile& AFile, double AAmount) {
    const test_support::TSmallProject made = BuildSmallProject(AFile);
    TFee* fee = AFile.FeeList->GetItemsByCode(QStringLiteral("@"));
    ASSERT_TRUE(fee);
    while (fee->GetItemCount() > 0)
        fee->DeleteItem(0);
    for (const auto& [code, expression] :
         {std::pair{"A金额", "[工程量]*2"}, std::pair{"合价", "[A金额]+0.5"}}) {
        TFeeItem* item = fee->InsertItem(-1);
        item->SetCode(QString::fromUtf8(code));
        item->SetExpression(QString::fromUtf8(expression));
        item->SetPoint(2);
    }
    SetAmount(made.FirstResource, AAmount);
    AFile.Calculate();
}

TEST_F(NodeRecordsTest, EqualFeeValueLinesShareOneTextAndFollowEveryEdit) {
    TProjectFile project;
    QuantifiedProject(project, 12.5);
    QHash<QString, const QChar*> instances;
    int repeated = 0;
    FeeLines(project.StructRoot(), &instances, &repeated);
    EXPECT_GT(repeated, 0);

    // After an edit the lines are those of a project calculated on a thread that has kept
    // nothing (its own lines made afresh), and equal lines still share their text.
    TObjectNode* labour =
        project.StructRoot()->GetStructNodes(0)->GetSheetNodes(0)->Nodes(0)->Nodes(0)->Nodes(0);
    ASSERT_EQ(labour->View->Code, QStringLiteral("R00001"));
    SetAmount(labour, 13.25);
    project.Calculate();
    instances.clear();
    repeated = 0;
    const QList<QString> edited = FeeLines(project.StructRoot(), &instances, &repeated);
    QList<QString> fresh;
    std::thread([&] {
        TProjectFile reference;
        QuantifiedProject(reference, 13.25);
        fresh = FeeLines(reference.StructRoot(), nullptr, nullptr);
    }).join();
    EXPECT_EQ(edited, fresh);
    QList<QString> before;
    std::thread([&] {
        TProjectFile reference;
        QuantifiedProject(reference, 12.5);
        before = FeeLines(reference.StructRoot(), nullptr, nullptr);
    }).join();
    EXPECT_NE(edited, before);  // the edit did change lines
    EXPECT_TRUE(edited.contains(QStringLiteral("R00001|A金额=26.5")));
}

// The rarely filled values of a line and its view: each case writes one and reads it back.
struct TRareValueCase {
    const char* name;
    void (*write)(TObjectNode&, const QString&);
    QString (*read)(const TObjectNode&);
};

const TRareValueCase kRareValues[] = {
    {"variable code", [](TObjectNode& n, const QString& v) { n.VarCode = v; },
     [](const TObjectNode& n) -> QString { return n.VarCode; }},
    {"extra text", [](TObjectNode& n, const QString& v) { n.ExtText = v; },
     [](const TObjectNode& n) -> QString { return n.ExtText; }},
    {"local cost text", [](TObjectNode& n, const QString& v) { n.LocalCostText = v; },
     [](const TObjectNode& n) -> QString { return n.LocalCostText; }},
    {"fast code", [](TObjectNode& n, const QString& v) { n.View->FastCode = v; },
     [](const TObjectNode& n) -> QString { return n.View->FastCode; }},
    {"simple name", [](TObjectNode& n, const QString& v) { n.View->SimpleName = v; },
     [](const TObjectNode& n) -> QString { return n.View->SimpleName; }},
    {"mark text", [](TObjectNode& n, const QString& v) { n.View->IndStr = v; },
     [](const TObjectNode& n) -> QString { return n.View->IndStr; }},
    {"work content", [](TObjectNode& n, const QString& v) { n.View->IndContent = v; },
     [](const TObjectNode& n) -> QString { return n.View->IndContent; }},
    {"user text A", [](TObjectNode& n, const QString& v) { n.View->A_Wb = v; },
     [](const TObjectNode& n) -> QString { return n.View->A_Wb; }},
    {"user text E", [](TObjectNode& n, const QString& v) { n.View->E_Wb = v; },
     [](const TObjectNode& n) -> QString { return n.View->E_Wb; }},
    {"script lines",
     [](TObjectNode& n, const QString& v) {
         if (v.isEmpty())
             n.ScriptCode.Clear();
         else
             n.ScriptCode.Assign(QStringList{v, QStringLiteral("Y=2")});
     },
     [](const TObjectNode& n) -> QString { return n.ScriptCode.Count() ? n.ScriptCode.StringAt(0) : QString(); }},
};

bool HoldsRareValues(const TObjectNode& ANode) {
    for (const TRareValueCase& c : kRareValues)
        if (!c.read(ANode).isEmpty())
            return true;
    return ANode.ScriptCode.Peek() != nullptr;
}

TEST_F(NodeRecordsTest, RareTextsAreHeldOnceWrittenAndStoreTheirFreshBytesWhenEmpty) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    TObjectNode* line = AddMaterial(made.FirstRation, QStringLiteral("C9006"));
    project.Calculate();
    const QByteArray fresh = NodeRecord(*line);
    // The form carries the time it was written: two writes a second apart differ there only.
    const auto json = [](TObjectNode& ANode) {
        return ANode.SavetoJSON().remove(QRegularExpression(QStringLiteral("\"builddate\":\"[^\"]*\",?")));
    };
    const QString freshJson = json(*line);
    EXPECT_FALSE(HoldsRareValues(*line));
    EXPECT_FALSE(line->OnNodeLoaded);
    for (const TRareValueCase& c : kRareValues) {
        const QString value = QStringLiteral("X=%1甲").arg(c.name);
        c.write(*line, value);
        EXPECT_EQ(c.read(*line), value) << c.name;
        const QByteArray written = NodeRecord(*line);
        EXPECT_NE(written, fresh) << c.name;
        auto read = model::CreateObjectNode(model::ntBasic);
        ASSERT_TRUE(ReadNodeRecord(*read, written)) << c.name;
        EXPECT_EQ(c.read(*read), value) << c.name;
        EXPECT_EQ(NodeRecord(*read), written) << c.name;
        // An emptied value goes back to the fresh form, in both stored forms.
        c.write(*line, QString());
        EXPECT_EQ(c.read(*line), QString()) << c.name;
        EXPECT_EQ(NodeRecord(*line), fresh) << c.name;
        EXPECT_EQ(json(*line), freshJson) << c.name;
    }
    // An empty script list read back is not kept.
    auto read = model::CreateObjectNode(model::ntBasic);
    ASSERT_TRUE(ReadNodeRecord(*read, fresh));
    EXPECT_FALSE(HoldsRareValues(*read));
    EXPECT_EQ(NodeRecord(*read), fresh);
}

TEST_F(NodeRecordsTest, RareTextsSurviveACopyAnUndoAndASavedProject) {
    const QString file = Path(QStringLiteral("少用文本.yss"));
    auto fill = [](TObjectNode& ANode) {
        for (const TRareValueCase& c : kRareValues)
            c.write(ANode, QStringLiteral("X=%1乙").arg(c.name));
    };
    // An undo restores a copy of the line: each value must come back with it (the parked
    // quantity expression of a line with its own cost among them).
    auto expectFilled = [](const TObjectNode& ANode, const char* AWhere) {
        for (const TRareValueCase& c : kRareValues)
            EXPECT_EQ(c.read(ANode), QStringLiteral("X=%1乙").arg(c.name))
                << AWhere << ' ' << c.name;
    };
    QByteArray filledBytes;
    {
        TProjectFile project;
        const test_support::TSmallProject made = BuildSmallProject(project);
        AddMaterial(made.FirstRation, QStringLiteral("C9007"));
        TObjectNode* filled = AddMaterial(made.FirstRation, QStringLiteral("C9008"));
        fill(*filled);

        std::unique_ptr<TObjectNode> copy = filled->Clone();
        expectFilled(*copy, "clone");
        // A copy of a plain line empties them all.
        filled->Copyfrom(made.FirstRation->Nodes(2), true, false, false);
        for (const TRareValueCase& c : kRareValues)
            EXPECT_EQ(c.read(*filled), QString())
                << c.name;
        fill(*filled);

        auto* page = dynamic_cast<model::TSheetNode*>(filled->SheetNode());
        ASSERT_TRUE(page);
        page->ClearUndo();
        filledBytes = NodeRecord(*filled);
        const int index = filled->IndexInParent();
        ASSERT_TRUE(made.FirstRation->DeleteNode(index));
        page->Undo();
        TObjectNode* back = made.FirstRation->Nodes(index);
        ASSERT_TRUE(back);
        expectFilled(*back, "undo");
        EXPECT_EQ(NodeRecord(*back), filledBytes);
        project.Calculate();
        ASSERT_TRUE(project.Savetofile(file)) << project.LastError.toStdString();
    }
    TProjectFile opened;
    TObjectNode* ration = ReopenedFirstRation(opened, file);
    ASSERT_TRUE(ration);
    ASSERT_EQ(ration->NodeCount(), 4);
    EXPECT_FALSE(HoldsRareValues(*ration->Nodes(2)));
    expectFilled(*ration->Nodes(3), "reopened");
}

TEST_F(NodeRecordsTest, ThreadsUsingARecordFirstAtOnceShareOne) {
    TProjectFile project;
    const test_support::TSmallProject made = BuildSmallProject(project);
    for (int round = 0; round < 20; ++round) {
        TObjectNode* line = AddMaterial(made.FirstRation, QStringLiteral("C9005"));
        std::atomic<bool> go{false};
        std::vector<model::TObjExData*> seen(4, nullptr);
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&, t] {
                while (!go.load())
                    std::this_thread::yield();
                seen[size_t(t)] = line->ExData.get();
            });
        go = true;
        for (std::thread& t : threads)
            t.join();
        for (model::TObjExData* p : seen)
            EXPECT_EQ(p, line->ExData.Peek());
        EXPECT_EQ(line->ExData->Owner, line);
    }
}

}  // namespace
}  // namespace qv::documents
