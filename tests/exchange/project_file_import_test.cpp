// The project-file import without its window, over real project files: the source project
// loaded from a saved fixture project (later versions and protected files refused), the
// page import, the double-click placements, the search and line numbers of the source rows,
// and the matching imports with their criteria.

#include "app/windows/base_childwin.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/excel_page_import.h"
#include "exchange/project_file/bill_match_import.h"
#include "exchange/project_file/source_page_import.h"
#include "exchange/project_file/source_project.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using model::TObjectNode;

QStringList codes(const TObjectNode* AParent) {
    QStringList s;
    for (int i = 0; i < AParent->NodeCount(); ++i)
        s << QString::number(AParent->Nodes(i)->Attrib) + u':' + AParent->Nodes(i)->View->GetCode();
    return s;
}

TObjectNode* addLine(TObjectNode* AParent, model::TAttrib AKind, const QString& ACode, const QString& AName = {},
                     const QString& AUnit = {}, int AAt = -1) {
    const model::TNodeType type = AKind == model::saBill       ? model::ntBill
                                  : AKind == model::saRation   ? model::ntRation
                                  : AKind == model::saPart     ? model::ntPart
                                  : AKind >= model::saBasic    ? model::ntBasic
                                                               : model::ntObject;
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    n->Attrib = AKind;
    n->View->Code = ACode;
    n->View->Name = AName;
    n->View->Units = AUnit;
    n->FData->Code = ACode.left(9);
    TObjectNode* raw = n.get();
    if (AAt >= 0 && AAt < AParent->NodeCount())
        AParent->InsertNode(AAt, std::move(n));
    else
        AParent->AddNode(std::move(n));
    return raw;
}

class ProjectFileImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        small = test_support::BuildSmallProject(target);
        test_support::TSmallProject s = test_support::BuildSmallProject(sourceFile);
        // The source's first page: a division around a bill with a ZC001 main material.
        model::TSheetNode* page = s.Units[0]->GetSheetNodes(0);
        TObjectNode* part = addLine(page, model::saPart, QString(), QStringLiteral("土石方"));
        TObjectNode* bill = addLine(part, model::saBill, QStringLiteral("010101001099"), QStringLiteral("平整 场地"),
                                    QStringLiteral("M2"));
        addLine(bill, model::saRation, QStringLiteral("A1-9"), QStringLiteral("平整"), QStringLiteral("m2"));
        addLine(bill, model::saZC, QStringLiteral("ZC001"), QStringLiteral("主材"), QStringLiteral("t"));
        sourcePath = dir.filePath(QStringLiteral("源.yss"));
        ASSERT_TRUE(sourceFile.Savetofile(sourcePath)) << sourceFile.LastError.toStdString();
    }
    model::TSheetNode* targetPage(int AUnit = 0, int APage = 0) const {
        return small.Units[AUnit]->GetSheetNodes(APage);
    }
    TSourceProject& loaded() {
        if (!source.File()) {
            EXPECT_TRUE(source.LoadSourceProject(sourcePath, {})) << source.Error().toStdString();
        }
        return source;
    }

    QTemporaryDir dir;
    documents::TProjectFile target;
    documents::TProjectFile sourceFile;
    test_support::TSmallProject small;
    QString sourcePath;
    TSourceProject source;
};

// A version record alone, as a later program writes it.
QString writeVersionOnly(const QString& APath, int AVersion, const QString& APassword) {
    documents::TVersion v(model::ftPro);
    v.OpenPassword = APassword;
    QString error;
    std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(APath, &error);
    EXPECT_TRUE(file && v.SavetoStroage(file->root(), AVersion) && file->commit()) << error.toStdString();
    return APath;
}

TEST_F(ProjectFileImportTest, SourceLoadsOnlyWhatTheOpenRoutineWouldOpen) {
    QFile bad(dir.filePath(QStringLiteral("坏.yss")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no compound file");
    bad.close();
    const QString newer = writeVersionOnly(dir.filePath(QStringLiteral("新.yss")), 140, QString());
    // The protected copy of the source.
    sourceFile.Version->OpenPassword = app::PasswordForStorage(QStringLiteral("MiMa"));
    const QString locked = dir.filePath(QStringLiteral("密.yss"));
    ASSERT_TRUE(sourceFile.Savetofile(locked));
    struct Case {
        QString Path;
        const char* Answer;  // null: the question is cancelled
        bool Loads;
        const char* Error;
        int Questions;
    } cases[] = {
        {bad.fileName(), "", false, "文件格式损坏，无法打开。", 0},
        {newer, "", false, "不能打开高版本的文件，请升级你的软件。", 0},
        {locked, nullptr, false, "", 1},
        {locked, "wrong", false, "", 1},
        {locked, "mima", true, "", 1},
        {sourcePath, "", true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path.toStdString() + " " + (c.Answer ? c.Answer : "(cancel)"));
        int asked = 0;
        TSourceProject s;
        const bool ok = s.LoadSourceProject(c.Path, [&](QString& AAnswer) {
            ++asked;
            if (!c.Answer)
                return false;
            AAnswer = QString::fromUtf8(c.Answer);
            return true;
        });
        EXPECT_EQ(ok, c.Loads);
        EXPECT_EQ(asked, c.Questions);
        if (*c.Error)
            EXPECT_TRUE(s.Error().startsWith(QString::fromUtf8(c.Error))) << s.Error().toStdString();
        else
            EXPECT_TRUE(s.Error().isEmpty()) << s.Error().toStdString();
        EXPECT_EQ(s.File() != nullptr, c.Loads);
        if (c.Loads) {
            ASSERT_TRUE(s.FirstPage());
            EXPECT_EQ(s.FirstPage()->NodeCount(), 3);
        }
    }
}

TEST_F(ProjectFileImportTest, PageImportReplacesOrAppendsAndKeepsTheTargetsKeys) {
    model::TSheetNode* from = loaded().FirstPage();
    const QStringList fresh = codes(from);
    ASSERT_EQ(fresh.size(), 3);
    for (bool append : {false, true})
        for (bool autoCalc : {false, true}) {
            SCOPED_TRACE(std::to_string(append) + std::to_string(autoCalc));
            documents::TProjectFile file;
            test_support::TSmallProject t = test_support::BuildSmallProject(file);
            file.FileRule->HasAutoCalc = autoCalc;
            // No running numbers of its own for the bills that come in: codes compare as they are.
            file.FileCalcOption->BillAutoincIdx = false;
            model::TSheetNode* page = t.Units[1]->GetSheetNodes(1);
            page->GroupNo = 3;
            page->View->SetNameOutUndo(QStringLiteral("措施"));
            const QStringList old = codes(page);
            ASSERT_EQ(old.size(), 2);
            const QString key = page->Codeid;
            // The project's tender type (3 by default) asks before tender data is replaced.
            int asked = 0;
            const TImportOutcome o = ImportSourcePage(file, page, from, append, [&](const QString&) { return ++asked; });
            EXPECT_EQ(asked, 1);
            EXPECT_EQ(o.Info, QStringLiteral("导入完成。"));
            auto* now = t.Units[1]->GetSheetNodes(1);
            ASSERT_EQ(o.Node, now);
            EXPECT_EQ(codes(now), append ? old + fresh : fresh);
            EXPECT_EQ(now->Codeid, key);
            EXPECT_EQ(now->GroupNo, 3);
            EXPECT_EQ(now->View->Name, QStringLiteral("措施"));
            EXPECT_EQ(now->GetTitle(), from->GetTitle());
            EXPECT_EQ(file.FileRule->HasAutoCalc, autoCalc);
            // The source keeps its rows.
            EXPECT_EQ(codes(from), fresh);
        }
}

TEST_F(ProjectFileImportTest, PageImportRefusals) {
    model::TSheetNode* from = loaded().FirstPage();
    const QStringList before = codes(targetPage());
    for (TObjectNode* wrong : {static_cast<TObjectNode*>(target.StructRoot()), static_cast<TObjectNode*>(small.Units[0]),
                               small.FirstBill}) {
        const TImportOutcome o = ImportSourcePage(target, wrong, from, false, {});
        EXPECT_EQ(o.Warning, QStringLiteral("只能导入分部分项与技术措施!"));
        EXPECT_FALSE(o.Changed);
    }
    // A tender unit is never overwritten; tender data at stake asks first.
    small.Units[0]->IsTender = true;
    EXPECT_EQ(ImportSourcePage(target, targetPage(), from, false, {}).Warning, QStringLiteral("投标项目,不能拷贝。"));
    small.Units[0]->IsTender = false;
    target.FileRule->TenderType = 2;
    QStringList asked;
    const TImportOutcome no = ImportSourcePage(target, targetPage(), from, false, [&](const QString& AQ) {
        asked << AQ;
        return false;
    });
    EXPECT_EQ(asked, QStringList{QStringLiteral("分部分项导入将会覆盖招标的清单或定额,影响投标是否继续?")});
    EXPECT_FALSE(no.Changed);
    EXPECT_EQ(codes(targetPage()), before);
    target.FileRule->TenderType = 4;
    EXPECT_TRUE(ImportSourcePage(target, targetPage(), from, false, [](const QString&) {
                    ADD_FAILURE() << "tender type 4 asks nothing";
                    return false;
                }).Changed);
}

TEST_F(ProjectFileImportTest, DoubleClickPlacements) {
    model::TSheetNode* from = loaded().FirstPage();
    TObjectNode* srcPart = from->Nodes(2);
    TObjectNode* srcBill = srcPart->Nodes(0);
    TObjectNode* srcRation = srcBill->Nodes(0);
    TObjectNode* bill = small.FirstBill;
    TObjectNode* ration = bill->Nodes(0);
    // A ration onto a ration under a bill goes in before it.
    TImportOutcome o = PlaceSourceRow(target, srcRation, ration, {});
    EXPECT_TRUE(o.Changed);
    ASSERT_EQ(codes(bill).mid(0, 2), QStringList({"8:A1-9", "8:A1-111"}));
    // Onto a bill's trailing blank line: before the blank line.
    TObjectNode* blank = addLine(bill, model::saBlank, QString());
    TObjectNode* zc = srcBill->Nodes(1);
    o = PlaceSourceRow(target, zc, blank, {});
    ASSERT_TRUE(o.Changed);
    EXPECT_EQ(codes(bill).mid(1), QStringList({"8:A1-111", "13:ZC001", "1:"}));
    // A bill onto a bill of another page goes in before it, with the chosen colour.
    TObjectNode* other = targetPage(0, 1)->Nodes(0);
    TRowCopyOptions coloured;
    coloured.ColorTag = true;
    coloured.Color = 0x0000FF;
    o = PlaceSourceRow(target, srcBill, other, coloured);
    ASSERT_TRUE(o.Node);
    EXPECT_EQ(targetPage(0, 1)->Nodes(0), o.Node);
    // The project numbers the copied bill's last three digits as its own.
    EXPECT_EQ(o.Node->View->GetCode().left(9), QStringLiteral("010101001"));
    EXPECT_EQ(o.Node->View->GetName(), QStringLiteral("平整 场地"));
    EXPECT_EQ(o.Node->NodeColor, 0x0000FF);
    EXPECT_EQ(codes(o.Node), QStringList({"8:A1-9", "13:ZC001"}));
}

TEST_F(ProjectFileImportTest, LockedBillsAndQuantityVariable) {
    model::TSheetNode* from = loaded().FirstPage();
    // A source division whose first child is a blank line and whose second is a bill.
    TObjectNode* srcPart = from->Nodes(2);
    addLine(srcPart, model::saBlank, QString(), QString(), QString(), 0);
    TObjectNode* division = addLine(targetPage(), model::saPart, QString(), QStringLiteral("目标分部"));
    target.FileCalcOption->LockBill = true;
    const QStringList before = codes(targetPage());
    TImportOutcome o = PlaceSourceRow(target, srcPart, division, {});
    EXPECT_EQ(o.Info, QStringLiteral("目前为清单锁定模式，请先解锁清单后再载入清单"));
    EXPECT_FALSE(o.Changed);
    EXPECT_EQ(codes(targetPage()), before);
    EXPECT_EQ(division->NodeCount(), 0);
    target.FileCalcOption->LockBill = false;
    // "双击清单增加定额": the bill's norm item and loose material go before T; the norm item
    // whose unit is the bill's loses its quantity expression under "Q变量".
    TObjectNode* srcBill = srcPart->Nodes(1);
    srcBill->Nodes(0)->View->AmountExpression = QStringLiteral("Q*2");
    small.FirstBill->View->Units = QStringLiteral("M2");
    TRowCopyOptions options;
    options.BillOnlyRation = true;
    ASSERT_TRUE(target.AddRationAmountQ());
    o = PlaceSourceRow(target, srcBill, small.FirstRation, options);
    EXPECT_TRUE(o.Changed);
    ASSERT_EQ(codes(small.FirstBill), QStringList({"8:A1-9", "13:ZC001", "8:A1-111"}));
    EXPECT_TRUE(small.FirstBill->Nodes(0)->View->AmountExpression.isEmpty());
    EXPECT_EQ(srcBill->Nodes(0)->View->AmountExpression, QStringLiteral("Q*2"));
}

TEST_F(ProjectFileImportTest, SourceRowsNumbersAndSearch) {
    model::TSheetNode* from = loaded().FirstPage();
    const std::vector<TObjectNode*> rows = SourceRowsInOrder(from);
    // Bills, their rations and resources, the division; blank lines are left out.
    addLine(from->Nodes(2), model::saBlank, QString());
    ASSERT_EQ(SourceRowsInOrder(from).size(), rows.size());
    QStringList kinds;
    for (TObjectNode* n : rows)
        kinds << QString::number(n->Attrib);
    EXPECT_EQ(kinds, QStringList({"7", "8", "10", "11", "7", "8", "10", "11", "6", "7", "8", "13"}));
    documents::TFileCalcOption& o = *source.File()->FileCalcOption;
    o.ShowPartLineNo = true;
    o.ShowBillLineNo = true;
    o.ShowRationLineNo = false;
    RenumberSourceRows(from, source.File());
    EXPECT_EQ(rows[0]->LineNo, QStringLiteral("1"));
    EXPECT_EQ(rows[4]->LineNo, QStringLiteral("2"));
    EXPECT_EQ(rows[8]->LineNo, QStringLiteral("3"));
    EXPECT_EQ(rows[9]->LineNo, QStringLiteral("4"));

    const std::vector<QStringList> cells = {{"1", "010101001", "挖土"}, {"", "A1-1", "人工"}, {"", "ZC001", "主材zc"}};
    struct Case {
        const char* Key;
        int From;
        int Row, Column;
    } cases[] = {{"zc", 0, 2, 1}, {"zc", 2, 2, 1}, {"ZC", 3, -1, -1}, {"人工", 0, 1, 2}, {"", 0, -1, -1}, {"无", 0, -1, -1}};
    for (const Case& c : cases) {
        const TRowHit hit = FindInSourceRows(cells, QString::fromUtf8(c.Key), c.From);
        EXPECT_EQ(hit.Row, c.Row) << c.Key << " from " << c.From;
        EXPECT_EQ(hit.Column, c.Column) << c.Key;
    }
}

// ---- matching imports ------------------------------------------------------------------------

TEST_F(ProjectFileImportTest, BillCriteria) {
    TObjectNode* a = addLine(targetPage(), model::saBill, QStringLiteral("010101001001"), QStringLiteral(" 平整 场地\r\n"),
                             QStringLiteral("m2"));
    TObjectNode* b = addLine(targetPage(), model::saBill, QStringLiteral("010101001002"), QStringLiteral("平整场地"),
                             QStringLiteral("M2"));
    a->View->Amount = 5;
    b->View->Amount = 5 + 1e-9;
    struct Case {
        TBillMatchCriteria C;
        bool Match;
    } cases[] = {
        {{false, false, false, false, false, false}, true},
        {{false, false, true, false, false, false}, true},  // blanks and line breaks ignored
        {{true, false, false, false, false, false}, true},  // nine-digit library codes
        {{true, true, false, false, false, false}, false},  // twelve digits differ
        {{false, false, false, false, true, false}, true},  // unit letter case ignored
        {{false, false, false, false, false, true}, true},  // quantities within 1e-8
        {{false, false, false, true, false, false}, true},  // both without features
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchBillForImport(c.C, a, b), c.Match);
    b->View->SetIndContent(QStringLiteral("1.土质"));
    EXPECT_FALSE(MatchBillForImport({false, false, false, true, false, false}, a, b));
    b->View->Amount = 5.1;
    EXPECT_FALSE(MatchBillForImport({false, false, false, false, false, true}, a, b));
}

TEST_F(ProjectFileImportTest, ImportByBillFillsEmptyBillsFromTheFirstMatch) {
    model::TSheetNode* scope = loaded().FirstPage();
    // An audit copy stored with the source's norm item stays behind.
    auto* srcRation = dynamic_cast<model::TRationNode*>(scope->Nodes(2)->Nodes(0)->Nodes(0));
    ASSERT_TRUE(srcRation);
    srcRation->VsNodes.push_back(std::make_unique<model::TRationNode>());
    TObjectNode* empty = addLine(targetPage(), model::saBill, QStringLiteral("010101001001"), QStringLiteral("平整场地"),
                                 QStringLiteral("m2"));
    addLine(empty, model::saBlank, QString());
    TObjectNode* full = addLine(targetPage(), model::saBill, QStringLiteral("010101001002"), QStringLiteral("平整场地"));
    addLine(full, model::saRation, QStringLiteral("OLD"));
    TObjectNode* none = addLine(targetPage(), model::saBill, QStringLiteral("010101001003"), QStringLiteral("别的"));
    target.FileRule->HasAutoCalc = true;
    TMatchImportOptions options;
    options.ColorTag = true;
    {
        TBillMatchImport run(target, options);
        EXPECT_TRUE(target.Undoing && target.Pasteing && !target.FileRule->HasAutoCalc);
        EXPECT_EQ(run.ImportByBill(targetPage(), scope), 1);
    }
    EXPECT_FALSE(target.Undoing || target.Pasteing);
    EXPECT_TRUE(target.FileRule->HasAutoCalc);
    EXPECT_EQ(codes(empty), QStringList({"8:A1-9", "13:ZC001"}));
    EXPECT_EQ(empty->View->GetCode(), QStringLiteral("010101001001"));
    EXPECT_EQ(empty->NodeColor, 0x00FFFF);
    auto* copied = dynamic_cast<model::TRationNode*>(empty->Nodes(0));
    ASSERT_TRUE(copied);
    EXPECT_EQ(copied->GetVsNode(), nullptr);
    EXPECT_NE(srcRation->GetVsNode(), nullptr);
    EXPECT_EQ(codes(full), QStringList({"8:OLD"}));
    EXPECT_EQ(none->NodeCount(), 0);
    // With "匹配清单含有组价" the full bill is replaced too; with no criterion the first
    // source bill (the fixture's first) is the match.
    options.HasChild = true;
    options.Criteria = {false, false, false, false, false, false};
    TBillMatchImport(target, options).ImportByBill(targetPage(), scope);
    EXPECT_EQ(codes(full), QStringList({"8:A1-111"}));
    EXPECT_EQ(codes(none), QStringList({"8:A1-111"}));
}

TEST_F(ProjectFileImportTest, FlagsComeBackAfterAFailure) {
    model::TSheetNode* scope = loaded().FirstPage();
    addLine(targetPage(), model::saBill, QStringLiteral("010101001001"), QStringLiteral("平整场地"));
    target.FileRule->HasAutoCalc = true;
    EXPECT_THROW(
        {
            TBillMatchImport run(target, {});
            run.OnProgress = [](int, int) { throw std::runtime_error("stop"); };
            run.ImportByBill(targetPage(), scope);
        },
        std::runtime_error);
    EXPECT_FALSE(target.Undoing || target.Pasteing);
    EXPECT_TRUE(target.FileRule->HasAutoCalc);
}

TEST_F(ProjectFileImportTest, StructureMatchesByKindBidAndNames) {
    documents::TProjectFile& src = *loaded().File();
    model::TStructRoot* sroot = src.StructRoot();
    model::TStructRoot* troot = target.StructRoot();
    // Trade projects of the same name under differently named units.
    auto trade = [](model::TStructNode* AUnit, const QString& AName) {
        model::TStructNode* t = AUnit->AddStructNode(model::saPro);
        t->View->Name = AName;
        t->BidStr = QStringLiteral("B1");
        return t;
    };
    auto* su1 = sroot->GetStructNodes(0);
    auto* su2 = sroot->GetStructNodes(1);
    model::TStructNode* s1 = trade(su1, QStringLiteral("土建"));
    model::TStructNode* s2 = trade(su2, QStringLiteral("土建"));
    model::TStructNode* t2 = trade(small.Units[1], QStringLiteral("土建"));
    EXPECT_EQ(FindMatchingStructNode(sroot, t2, true), s2);
    // Without parents only the start and its direct children count.
    EXPECT_EQ(FindMatchingStructNode(su1, t2, false), s1);
    EXPECT_EQ(FindMatchingStructNode(sroot, t2, false), nullptr);
    // Names ignore letter case, BidStr must agree exactly.
    small.Units[0]->View->Name = QStringLiteral("单位工程1");
    EXPECT_EQ(FindMatchingStructNode(sroot, small.Units[0], true), su1);
    s2->BidStr = QStringLiteral("b1");
    EXPECT_EQ(FindMatchingStructNode(sroot, t2, true), nullptr);
    EXPECT_EQ(FindMatchingStructNode(sroot, troot, true), sroot);
}

TEST_F(ProjectFileImportTest, ProjectUnitAndTradeImports) {
    documents::TProjectFile& src = *loaded().File();
    model::TStructNode* su1 = src.StructRoot()->GetStructNodes(0);
    // Each target bill emptied: the whole-project import fills them from the unit of the same name.
    auto emptyAll = [&] {
        for (TObjectNode* n = target.StructRoot(); n; n = n->GetNext2())
            if (n->Attrib == model::saBill)
                while (n->NodeCount() > 0)
                    n->DeleteNode(0);
    };
    emptyAll();
    // The names make the match: unit 2's bills are renamed in the source.
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < src.StructRoot()->GetStructNodes(1)->GetSheetNodes(p)->NodeCount(); ++i)
            src.StructRoot()->GetStructNodes(1)->GetSheetNodes(p)->Nodes(i)->View->Name = QStringLiteral("其他");
    // Each page's n-th bill has the quantity 100 n on both sides.
    for (model::TStructNode* root : {static_cast<model::TStructNode*>(target.StructRoot()),
                                     static_cast<model::TStructNode*>(src.StructRoot())})
        for (TObjectNode* n = root; n; n = n->GetNext2())
            if (n->Attrib == model::saBill)
                n->View->Amount = 100 * (n->IndexInParent() + 1);
    TMatchImportOptions options;
    options.Criteria = {false, false, true, false, false, true};  // name and quantity
    EXPECT_EQ(TBillMatchImport(target, options).ImportByBillTotalProject(target.StructRoot(), src.StructRoot()), 4);
    // Unit 1's bills of 100 take the first source bill of 100 in unit 1 (its first page).
    EXPECT_EQ(codes(small.FirstBill), QStringList({"8:A1-111"}));
    EXPECT_EQ(codes(targetPage(0, 1)->Nodes(1)), QStringList({"8:A1-112"}));
    EXPECT_EQ(targetPage(1, 0)->Nodes(0)->NodeCount(), 0);

    // "单位匹配导入": a trade project with one empty page is passed over.
    emptyAll();
    model::TStructNode* trade = small.Units[0]->AddStructNode(model::saPro);
    trade->View->Name = QStringLiteral("安装");
    model::TStructNode* strade = su1->AddStructNode(model::saPro);
    strade->View->Name = QStringLiteral("安装");
    ASSERT_EQ(trade->GetSheetCount(), 1);
    TObjectNode* tradeBill = addLine(strade->GetSheetNodes(0), model::saBill, QStringLiteral("030101001001"),
                                     QStringLiteral("挖一般土方"));
    addLine(tradeBill, model::saRation, QStringLiteral("C1-1"));
    EXPECT_EQ(TBillMatchImport(target, options).ImportByUnit(small.Units[0], su1), 4);
    EXPECT_EQ(trade->GetSheetNodes(0)->NodeCount(), 0);
    // "专业匹配导入": every bill below the trade project from the source trade project.
    TObjectNode* mine = addLine(trade->GetSheetNodes(0), model::saBill, QStringLiteral("030101001001"),
                                QStringLiteral("挖一般土方"));
    options.Criteria = {true, true, false, false, false, false};
    EXPECT_EQ(TBillMatchImport(target, options).ImportByPro(trade, strade), 1);
    EXPECT_EQ(codes(mine), QStringList({"8:C1-1"}));
}

}  // namespace
}  // namespace qv::exchange
