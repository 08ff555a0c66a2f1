// The file check over a small project built in code: each kind's rule, the scope, the
// score and the cancel; then the check window itself, run through its buttons.

#include "app/check/check_file_data_dlg.h"
#include "app/check/file_checker.h"
#include "app/windows/message_boxes.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/files/project_file.h"
#include "documents/records/check_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace qv::app::test {
namespace {

using documents::TCheckItem;
using model::TObjectNode;

class FileCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        file = std::make_unique<documents::TProjectFile>();
        project = test_support::BuildSmallProject(*file);
        file->CheckList->ClearItems();
        for (TObjectNode* n = file->StructRoot()->GetTopitem2(); n; n = n->GetNofxNext2())
            if (n->Attrib == model::saBill)
                bills.push_back(n);
        ASSERT_EQ(bills.size(), 8u);
    }

    TCheckItem* add(int AKind, bool ABlocking = false, int AApply = 1) {
        auto item = std::make_unique<TCheckItem>();
        item->CheckType = uint8_t(AKind);
        item->Selected = true;
        item->Name = QStringLiteral("检查%1").arg(file->CheckList->ItemCount() + 1);
        item->BidBlocking = ABlocking;
        item->ApplyMode = AApply;
        TCheckItem* raw = item.get();
        file->CheckList->AddItem(std::move(item));
        return raw;
    }

    static std::multiset<int> ids(const TCheckItem* AItem) {
        std::multiset<int> out;
        for (int i = 0; i < AItem->ResultCount(); ++i)
            out.insert(AItem->Results(i)->fID);
        return out;
    }

    bool run(bool ATender = false) {
        TFileChecker checker(file.get());
        return checker.Run(ATender);
    }

    std::unique_ptr<documents::TProjectFile> file;
    test_support::TSmallProject project;
    std::vector<TObjectNode*> bills;  // unit 1 page 1, page 2, unit 2 page 1, page 2; two each
};

// Repeated codes: every bill of a repeated code once (kind 1); in one unit only (kind 2).
TEST_F(FileCheckTest, RepeatedCodesOverTheProjectAndWithinAUnit) {
    const QString codes[8] = {"A", "A", "B", "B", "X", "Y", "X", "Z"};
    for (int i = 0; i < 8; ++i)
        bills[i]->View->Code = codes[i];
    TCheckItem* project_ = add(1);
    TCheckItem* unit = add(2);
    run();
    EXPECT_EQ(ids(project_), (std::multiset<int>{bills[0]->ID, bills[1]->ID, bills[2]->ID, bills[3]->ID,
                                                 bills[4]->ID, bills[6]->ID}));
    // Within unit 1: the second A and the second B; unit 2's X repeats within unit 2 only.
    EXPECT_EQ(ids(unit), (std::multiset<int>{bills[1]->ID, bills[3]->ID, bills[6]->ID}));
    EXPECT_EQ(project_->Results(0)->fType, 0);
    EXPECT_EQ(project_->Results(0)->fCode, QStringLiteral("A"));
}

// Units that name more than one unit, or explain themselves, are found (kind 7).
TEST_F(FileCheckTest, UnitTexts) {
    const struct {
        const char* units;
        bool reported;
    } cases[] = {{"m3", false}, {"m/s", true}, {"个；套", true}, {"个;套", true}, {"m(含损耗)", true},
                 {"m（含损耗）", true}, {"(m)", false}, {"", true}};
    for (const auto& c : cases) {
        file->CheckList->ClearItems();
        bills[0]->View->Units = QString::fromUtf8(c.units);
        bills[0]->FData->Units = QString::fromUtf8(c.units);  // an empty unit falls back to the library's
        TCheckItem* item = add(7);
        run();
        EXPECT_EQ(ids(item).count(bills[0]->ID), c.reported ? 1u : 0u) << c.units;
        EXPECT_EQ(item->ResultCount(), c.reported ? 1 : 0) << c.units;
    }
}

// Zero quantities of bills (3) and norm items (8), zero and differing prices (4, 12), an
// empty division name (14).
TEST_F(FileCheckTest, QuantitiesPricesAndDivisions) {
    std::unique_ptr<TObjectNode> part = model::CreateObjectNode(model::ntPart);
    part->Attrib = model::saPart;
    TObjectNode* division = part.get();
    bills[0]->ParentNode()->InsertNode(0, std::move(part));
    for (size_t i = 0; i < bills.size(); ++i)
        bills[i]->View->Amount = 100;
    bills[2]->View->Amount = 0;
    project.FirstRation->View->Amount = 1e-9;
    for (TObjectNode* b : bills)
        b->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("10"));
    bills[5]->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("0"));
    // Same library code, name, unit and features, another price: both are reported.
    bills[7]->FData->Code = bills[6]->FData->Code;
    bills[7]->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("12"));
    TCheckItem* k3 = add(3);
    TCheckItem* k8 = add(8);
    TCheckItem* k4 = add(4);
    TCheckItem* k12 = add(12);
    TCheckItem* k14 = add(14);
    run();
    EXPECT_EQ(ids(k3), std::multiset<int>{bills[2]->ID});
    EXPECT_EQ(ids(k8), std::multiset<int>{project.FirstRation->ID});
    EXPECT_EQ(ids(k4), std::multiset<int>{bills[5]->ID});
    EXPECT_EQ(ids(k12), (std::multiset<int>{bills[6]->ID, bills[7]->ID}));
    ASSERT_EQ(ids(k14), std::multiset<int>{division->ID});
    EXPECT_EQ(k14->Results(0)->fReMark, QStringLiteral("分部名称为空"));
}

// Several kinds at once look at each line in the scheme's order: a bill that kind 12 reports
// is looked at by no item after it (the second kind-3 item misses it, the first does not),
// while the items before it and the other lines stay checked; each list is in tree order.
TEST_F(FileCheckTest, KindsTogetherInSchemeOrder) {
    std::vector<int> id;
    for (TObjectNode* b : bills) {
        b->View->Amount = 100;
        b->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("10"));
        id.push_back(b->ID);
    }
    bills[0]->View->Code = bills[1]->View->Code = QStringLiteral("A");  // kind 1 reads the shown code
    bills[7]->FData->Code = bills[6]->FData->Code;                    // kind 12 the library's
    bills[7]->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("12"));
    bills[6]->View->Units = bills[7]->View->Units = QStringLiteral("m/s");
    bills[2]->View->Amount = bills[7]->View->Amount = 0;
    project.FirstRation->View->Amount = 0;
    TCheckItem* zeroBefore = add(3);
    TCheckItem* samePrice = add(12);
    TCheckItem* zeroAfter = add(3);
    TCheckItem* units = add(7);
    TCheckItem* codes = add(1);
    TCheckItem* rations = add(8);
    TCheckItem* parts = add(14);
    run();
    const auto order = [](const TCheckItem* AItem) {
        std::vector<int> out;
        for (int i = 0; i < AItem->ResultCount(); ++i)
            out.push_back(AItem->Results(i)->fID);
        return out;
    };
    EXPECT_EQ(order(zeroBefore), (std::vector<int>{id[2], id[7]}));
    EXPECT_EQ(order(samePrice), (std::vector<int>{id[7], id[6]}));
    EXPECT_EQ(order(zeroAfter), std::vector<int>{id[2]});
    EXPECT_EQ(order(units), std::vector<int>{id[6]});
    EXPECT_EQ(order(codes), (std::vector<int>{id[0], id[1]}));
    EXPECT_EQ(order(rations), std::vector<int>{project.FirstRation->ID});
    EXPECT_EQ(parts->ResultCount(), 0);
    // What a finding shows is the line's own texts, whoever read them first.
    ASSERT_EQ(units->ResultCount(), 1);
    EXPECT_EQ(units->Results(0)->fCode, bills[6]->View->Code);
    EXPECT_EQ(units->Results(0)->fUnits, QStringLiteral("m/s"));
    EXPECT_EQ(samePrice->Results(0)->fName, QStringLiteral("挖一般土方"));
    EXPECT_EQ(rations->Results(0)->fCode, project.FirstRation->View->GetCode());
}

// Price limits from the service (kind 15), keyed by library code and unit.
TEST_F(FileCheckTest, PriceLimits) {
    for (TObjectNode* b : bills)
        b->View->DynamicValues.SetValues(QStringLiteral("综合单价"), QStringLiteral("50"));
    QStringList asked;
    FileCheckHooks().BillLimits = [&](const QStringList& ACodes) {
        asked = ACodes;
        QHash<QString, TBillPriceLimit> out;
        out.insert(bills[0]->FData->Code + QStringLiteral("m3"), {40, 30});    // above
        out.insert(bills[1]->FData->Code + QStringLiteral("m3"), {60, 40});    // inside
        out.insert(bills[2]->FData->Code + QStringLiteral("m3"), {40, 0});     // no lower limit
        out.insert(bills[3]->FData->Code + QStringLiteral("m3"), {45.5, 45.5});  // no range
        return out;
    };
    TCheckItem* item = add(15);
    run();
    FileCheckHooks().BillLimits = {};
    EXPECT_EQ(asked.size(), 8);
    ASSERT_EQ(ids(item), std::multiset<int>{bills[0]->ID});
    EXPECT_EQ(item->Results(0)->fReMark, QStringLiteral("上限：40  下限：30"));
    // Without the service nothing is found.
    run();
    EXPECT_EQ(item->ResultCount(), 0);
}

// A cost-table condition (5) and an empty project-information row (9).
TEST_F(FileCheckTest, CostTableConditionAndProjectInformation) {
    TCheckItem* table = add(5);
    table->XParam = QStringLiteral("f1");
    table->YParam = QStringLiteral("1>2");
    TCheckItem* holds = add(5);
    holds->XParam = QStringLiteral("F1");
    holds->YParam = QStringLiteral("2>1");
    model::TFileInfo* page = file->StructRoot()->OwnFileInfoList()->GetItems(0);
    TCheckItem* infoEmpty = add(9);
    infoEmpty->XParam = page->Codeid;
    infoEmpty->YParam = QStringLiteral("工程名称");
    page->SetValue(QStringLiteral("工程名称"), QString());
    run();
    ASSERT_EQ(table->ResultCount(), 1);
    EXPECT_EQ(table->Results(0)->fType, 1);
    EXPECT_EQ(table->Results(0)->fData, project.CostTable);
    EXPECT_EQ(table->Results(0)->fCode, QStringLiteral("F1"));
    EXPECT_EQ(table->Results(0)->fReMark, QStringLiteral("单元格值出错 "));
    EXPECT_EQ(table->Results(0)->fName,
              QStringLiteral(" 单位工程1-单位工程费用表"));
    EXPECT_EQ(holds->ResultCount(), 0);
    ASSERT_EQ(infoEmpty->ResultCount(), 1);
    EXPECT_EQ(infoEmpty->Results(0)->fType, 5);
    EXPECT_EQ(infoEmpty->Results(0)->fName, page->Title + QStringLiteral(" 工程名称为空"));
}

// Scores: none selected 100; a blocking and another failure among three 51 (red, two stars);
// an item for tender projects only is skipped in an ordinary project, yet counts.
TEST_F(FileCheckTest, Scores) {
    add(3)->Selected = false;
    run();
    EXPECT_EQ(file->CheckList->Score, 100);
    EXPECT_EQ(ScoreVerdict(100), QStringLiteral("工程数据招投标要求符合！"));

    file->CheckList->ClearItems();
    bills[0]->View->Amount = 0;
    bills[1]->View->Units = QStringLiteral("m/s");
    add(3, true);
    add(7);
    add(14);
    run();
    EXPECT_EQ(file->CheckList->Score, 100 - 33 - 16);
    EXPECT_EQ(ScoreColour(51), 2);
    EXPECT_EQ(ScoreVerdict(51), QStringLiteral("工程基本符合招投标的要求！"));
    EXPECT_EQ(ScoreVerdict(49), QStringLiteral("工程有严重数据问题，不符合招标要求会有废标的可能！"));
    int lit = 0;
    for (int i = 0; i < 5; ++i)
        lit += StarLit(51, i) ? 1 : 0;
    EXPECT_EQ(lit, 2);
    EXPECT_TRUE(StarLit(100, 4));
    EXPECT_FALSE(StarLit(80, 3));
    EXPECT_EQ(ScoreColour(80), 0);
    EXPECT_EQ(ScoreColour(60), 1);

    file->CheckList->ClearItems();
    add(3);
    TCheckItem* tenderOnly = add(7, false, 2);
    TFileChecker checker(file.get());
    checker.Run(false);
    EXPECT_EQ(tenderOnly->ResultCount(), 0);
    EXPECT_EQ(checker.Listed().size(), 1u);
    EXPECT_EQ(file->CheckList->Score, 100 - 25);
    checker.Run(true);
    EXPECT_EQ(tenderOnly->ResultCount(), 1);
}

// A cancel stops the running group and every later one; what was found is scored.
TEST_F(FileCheckTest, Cancel) {
    bills[0]->View->Amount = 0;
    TCheckItem* nodes = add(3);
    TCheckItem* info = add(9);
    info->XParam = file->StructRoot()->OwnFileInfoList()->GetItems(0)->Codeid;
    info->YParam = QStringLiteral("不存在的行");
    int asked = 0;
    TFileChecker checker(file.get());
    checker.Cancelled = [&] { return ++asked > 5; };
    std::vector<QString> steps;
    checker.OnStep = [&](const QString& AText, int) { steps.push_back(AText); };
    EXPECT_FALSE(checker.Run(false));
    EXPECT_TRUE(checker.Listed().empty());
    EXPECT_EQ(nodes->ResultCount(), 1);
    EXPECT_EQ(info->ResultCount(), 0);
    EXPECT_EQ(steps, std::vector<QString>{QStringLiteral("检查分部分项或技术措施")});
    EXPECT_EQ(file->CheckList->Score, 50 + 25);
}

// The window: a run lists the failed items first, the combo and the result grid follow, the
// score shows; a cut scheme file changes nothing; the workbook of all findings reads back.
TEST_F(FileCheckTest, WindowRunsAndExports) {
    bills[0]->View->Amount = 0;
    bills[1]->View->Units = QStringLiteral("m/s");
    TCheckItem* k3 = add(3, true);
    k3->Name = QStringLiteral("清单工程量为零");
    add(7)->Name = QStringLiteral("单位不规范");
    add(14)->Name = QStringLiteral("分部名称为空");
    TCheckFileDataDlg dlg;
    dlg.ShowCheckFileData(file.get(), false, 0);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("文件检查"));
    EXPECT_EQ(dlg.lstCheckList->topLevelItemCount(), 3);
    dlg.btnRun->click();
    QStringList rows;
    for (int i = 0; i < dlg.lstCheckProgress->topLevelItemCount(); ++i)
        rows << dlg.lstCheckProgress->topLevelItem(i)->text(0);
    EXPECT_EQ(rows, (QStringList{"发现错误或警告项目", "清单工程量为零", "单位不规范", "正确项目", "分部名称为空"}));
    EXPECT_EQ(dlg.btnRun->text(), QStringLiteral("再次检查"));
    EXPECT_EQ(dlg.lblScore->text(), QStringLiteral("51分"));
    EXPECT_EQ(dlg.lblErrorMsg->text(), QStringLiteral("工程基本符合招投标的要求！"));
    EXPECT_EQ(dlg.cbbErrorCheckItem->count(), 2);
    dlg.lstCheckProgressDblClick(dlg.lstCheckProgress->topLevelItem(2));
    EXPECT_EQ(dlg.pgcMain->currentIndex(), 2);
    ASSERT_EQ(dlg.lstResultData->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.lstResultData->topLevelItem(0)->text(3), QStringLiteral("m/s"));

    QTemporaryDir dir;
    SetMessageAnswerer([](TMessageKind, const QString&, const QString&) { return true; });
    const QString book = dir.filePath(QStringLiteral("检查结果.xlsx"));
    ASSERT_TRUE(dlg.ExportAll(book));
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import openpyxl,sys\n"
                             "wb=openpyxl.load_workbook(sys.argv[1])\n"
                             "for ws in wb.worksheets:\n"
                             "  print(ws.title, ws.cell(2,2).value, ws.cell(2,7).value, ws.cell(3,3).value, "
                             "ws.cell(3,4).value, ws.cell(3,2).number_format)\n"),
              book});
    ASSERT_TRUE(py.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).trimmed().split(u'\n');
    ASSERT_EQ(lines.size(), 2) << py.readAllStandardError().toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("清单工程量为零 序号 备注 ") + bills[0]->View->Code +
                            QStringLiteral(" 挖一般土方 @"));
    EXPECT_EQ(lines[1], QStringLiteral("单位不规范 序号 备注 ") + bills[1]->View->Code +
                            QStringLiteral(" 挖一般土方 @"));

    // A scheme file cut inside its items changes nothing.
    const QString scheme = dir.filePath(QStringLiteral("s.chis"));
    ASSERT_TRUE(file->CheckList->Savetofile(scheme));
    QFile f(scheme);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() - 40);
    f.close();
    QString error;
    SetMessageAnswerer([&](TMessageKind, const QString&, const QString& AText) {
        error = AText;
        return true;
    });
    SetDialogAnswerer([&](QDialog* d) {
        if (auto* fd = qobject_cast<QFileDialog*>(d))
            fd->selectFile(scheme);
        return int(QDialog::Accepted);
    });
    dlg.actCheckList_OpenFileExecute();
    SetDialogAnswerer({});
    SetMessageAnswerer({});
    EXPECT_TRUE(error.contains(QStringLiteral("文件已损坏"))) << error.toStdString();
    EXPECT_EQ(file->CheckList->ItemCount(), 3);
    EXPECT_EQ(dlg.lstCheckList->topLevelItemCount(), 3);
    dlg.close();
}

}  // namespace
}  // namespace qv::app::test
