/*
 * Fills a project document in code and hands back pointers to the parts that tests ask for.
 * BuildSmallProject builds the unit, page and line tree first, because the cost tables and file
 * information go to the first unit, and adds the template's index table at its end. The pointers
 * in the result own nothing and are valid only while the document keeps those objects.
 * AddMixRation extends such a tree, and LineCodes and SummaryLineOf read trees and summaries back.
 */
#include "tests/support/fixture_project/fixture_project.h"

#include "documents/records/check_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee_list.h"
#include "documents/records/index_table.h"
#include "documents/records/selected_fee.h"
#include "documents/calc/fee_track.h"
#include "documents/records/macro_list.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/file_info.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"

#include <QBuffer>

namespace qv::test_support {

using namespace model;

void RegisterClassesOnce() { documents::RegisterDocumentClasses(); }

namespace {

// Code, name and unit go to both View and FData, but the amount goes to View alone; FData->Amount
// stays as CreateObjectNode left it.
TObjectNode* AddLine(TObjectNode* AParent, TNodeType AType, TAttrib AAttrib, const QString& ACode,
                     const QString& AName, const QString& AUnit, double AAmount) {
    std::unique_ptr<TObjectNode> node = CreateObjectNode(AType);
    node->Attrib = AAttrib;
    node->View->Code = ACode;
    node->View->Name = AName;
    node->View->Units = AUnit;
    node->View->Amount = AAmount;
    node->FData->Code = ACode;
    node->FData->Name = AName;
    node->FData->Units = AUnit;
    // Taken before the move, which leaves node empty; the parent owns the line from then on.
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

}  // namespace

// A null list skips the loop and gives null. When a code occurs twice, with amounts 0 and 3, the
// line with 3 is returned; among several lines that are not 0 the first wins.
model::TBasicItem* SummaryLineOf(model::TBasicList* AList, const QString& ACode) {
    for (int i = 0; AList && i < AList->GetItemCount(); ++i)
        if (AList->GetItems(i)->Code == ACode && !FloatEquals(AList->GetItems(i)->Amount, 0))
            return AList->GetItems(i);
    return nullptr;
}

// ARation needs at least two lines, the labour line first. A norm item fresh from
// BuildSmallProject fits: its lines are "R00001" and a cement line, and the cement line's clone
// becomes the mortar.
TMixRation AddMixRation(model::TObjectNode* ARation) {
    std::unique_ptr<model::TObjectNode> mix = model::CreateObjectNode(model::ntRation);
    mix->Attrib = model::saRation;
    TMixRation made{mix.get(), nullptr};
    ARation->AddNode(std::move(mix));
    // Nodes(0) and Nodes(1) are read after the mix was added to the same parent, so this relies on
    // the mix standing behind the original lines.
    std::unique_ptr<model::TObjectNode> labour = ARation->Nodes(0)->Clone();
    labour->FData->Amount = 10;
    made.Mix->AddNode(std::move(labour));
    std::unique_ptr<model::TObjectNode> mortar = ARation->Nodes(1)->Clone();
    // Only View->Code becomes "M1"; FData->Code is not touched here.
    mortar->View->Code = QStringLiteral("M1");
    mortar->FData->Amount = 2;
    made.Mortar = mortar.get();
    made.Mix->AddNode(std::move(mortar));
    return made;
}

// Expects a document whose root already has a file information list with at least one item.
// Calling it on a filled document removes the old structure nodes, but the entries of the other
// lists are added to what is there.
TSmallProject BuildSmallProject(documents::TProjectFile& AFile) {
    RegisterClassesOnce();
    TSmallProject result;
    TStructRoot* root = AFile.StructRoot();
    // The whole project holds unit projects only.
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    root->OwnFileInfoList()->GetItems(0)->SetValue(QStringLiteral("工程名称"),
                                                   QStringLiteral("示例工程"));
    // u, like n below, counts from 1 because it becomes part of names and codes, while Units
    // counts from 0.
    for (int u = 1; u <= 2; ++u) {
        TStructNode* unit = root->AddStructNode(saUnit);
        result.Units[u - 1] = unit;
        unit->View->Name = QStringLiteral("单位工程%1").arg(u);
        unit->BuildArea = 1250.5 * u;
        // Only the second page is added here; together with the page a new unit already has, it
        // makes the two that the loop below titles and fills.
        auto second = std::make_unique<TSheetNode>();
        second->Codeid = QStringLiteral("P2");
        unit->AddNode(std::move(second));
        for (int p = 0; p < unit->GetSheetCount(); ++p) {
            TSheetNode* page = unit->GetSheetNodes(p);
            page->SetTitle(p == 0 ? QStringLiteral("分部分项") : QStringLiteral("措施项目"));
            for (int n = 1; n <= 2; ++n) {
                // Unit, page and line number: the second bill on unit 1's first page has the tag
                // "112", hence bill "0101010010112", norm item "A1-112" and cement "C0112".
                const QString tag = QStringLiteral("%1%2%3").arg(u).arg(p + 1).arg(n);
                TObjectNode* bill = AddLine(page, ntBill, saBill,
                                            QStringLiteral("0101010010") + tag,
                                            QStringLiteral("挖一般土方"), QStringLiteral("m3"),
                                            100 * n);
                // The amount n is in units of 100m3, so it covers the bill's 100 * n m3: 2 of them
                // for the 200 m3 of a second bill.
                TObjectNode* ration = AddLine(bill, ntRation, saRation,
                                              QStringLiteral("A1-") + tag,
                                              QStringLiteral("人工挖土方"),
                                              QStringLiteral("100m3"), n);
                // Every norm item uses the same labour code, while each cement line has a code of
                // its own, so a summary by code meets both shared and single lines.
                TObjectNode* labour = AddLine(ration, ntBasic, saRG, QStringLiteral("R00001"),
                                              QStringLiteral("综合工日"), QStringLiteral("工日"),
                                              12.5);
                AddLine(ration, ntBasic, saCL, QStringLiteral("C0") + tag,
                        QStringLiteral("水泥 32.5"), QStringLiteral("t"), 0.25 * n);
                // This test must stay ahead of the one that sets FirstBill. In the first round
                // FirstBill is still null and nothing happens; in the second it is set, so
                // "A1-112" gets the conversion; later rounds find ConvertedRation filled. In the
                // other order the first norm item would be taken.
                if (result.FirstBill && !result.ConvertedRation) {
                    // The second norm item offers a conversion.
                    ration->ExData->AddExChangeItem()->Title = QStringLiteral("人工×1.1");
                    result.ConvertedRation = ration;
                }
                if (!result.FirstBill) {
                    result.FirstBill = bill;
                    result.FirstRation = ration;
                    result.FirstResource = labour;
                }
            }
        }
    }
    TStructNode* first = result.Units[0];
    // The unit's cost table: one row that sums two fixed amounts.
    if (auto* tables = dynamic_cast<documents::TCostTableList*>(first->CostTableList.get())) {
        documents::TCostTable* table = tables->Add();
        table->SetTitle(QStringLiteral("单位工程费用表"));
        table->SetCode(QStringLiteral("F1"));
        // The row has to exist before SetCells addresses row 0. The expression comes to 125.5.
        table->AddItem();
        table->SetCells(0, 0, QStringLiteral("100+25.5"));
        result.CostTable = table;
    }
    // A tree table beside it: rows 1, 2, 2-1 and 3.
    if (auto* tables = dynamic_cast<documents::TCostTableList*>(first->CostTableList.get())) {
        documents::TCostTable* tree = tables->Add();
        tree->SetTitle(QStringLiteral("措施费计算表"));
        tree->SetCode(QStringLiteral("F2"));
        tree->IsTreeView = true;
        // The keys alone mark the levels, with "2-1" below "2", so a parent's row is added before
        // its child's. The third row's first cell reads "项2-1".
        for (const char* key : {"1", "2", "2-1", "3"}) {
            documents::TCostTableItem* row = tree->AddItem();
            row->fTreeidx = QString::fromLatin1(key);
            row->fValues[0] = QStringLiteral("项") + row->fTreeidx;
        }
        result.TreeTable = tree;
    }
    // Fee data of the whole project that the units inherit: fee numbers 1 and 2 down the key
    // column, the rate variables GF and LR along the key row; the first scheme offers values
    // for GF of fee number 1, the second scheme fills other rates.
    root->CreateDynamicData();
    if (auto* data = dynamic_cast<documents::TDynamicData*>(root->GetDynamicData())) {
        // Rows must exist before SetCell. Row 3 is the key row, and rows 4 and 5 hold fee numbers
        // 1 and 2; the remaining rows get nothing here.
        data->SetRowCount(8);
        data->SetCell(3, 0, QStringLiteral("名称"));
        data->SetCell(3, 1, QStringLiteral("代码"));
        data->SetCell(3, 2, QStringLiteral("GF"));
        data->SetCell(3, 3, QStringLiteral("LR"));
        data->SetCell(4, 0, QStringLiteral("建筑工程"));
        data->SetCell(4, 1, QStringLiteral("1"));
        data->SetCell(4, 2, QStringLiteral("13"));
        data->SetCell(4, 3, QStringLiteral("7"));
        data->SetCell(5, 0, QStringLiteral("装饰工程"));
        data->SetCell(5, 1, QStringLiteral("2"));
        data->SetCell(5, 2, QStringLiteral("11"));
        data->SetCell(5, 3, QStringLiteral("6"));
        // Takes the scheme that is present right after CreateDynamicData; only the second scheme
        // is created here.
        documents::TSelectedFee* offered = data->SelectedFees->GetItems(0);
        documents::TSelectFeeItem* item = offered->AddItem();
        // A row and a column key together point at one rate: "1" and "GF" mean the cell in row 4,
        // column 2, which holds the same "13".
        item->fInd = QStringLiteral("1");
        item->fCol = QStringLiteral("GF");
        item->fValue = QStringLiteral("13");
        // One choice carries a text after a bar, the others are bare values, so both forms occur.
        item->fSelectedValue = {QStringLiteral("13"), QStringLiteral("3.5|三类工程"), QStringLiteral("3")};
        auto scheme = std::make_unique<documents::TSelectedFee>();
        scheme->Name = QStringLiteral("一类工程");
        scheme->GroupID = 1;
        // Items are filled in while the scheme is still held here; the Add below moves it into the
        // list.
        documents::TSelectFeeItem* rate = scheme->AddItem();
        rate->fInd = QStringLiteral("2");
        rate->fCol = QStringLiteral("LR");
        rate->fValue = QStringLiteral("9.5");
        data->SelectedFees->Add(std::move(scheme));
        data->GroupList.push_back({QStringLiteral("企业管理费"), QString(), 1});
        data->GroupList.push_back({QStringLiteral("利润"), QString(), 2});
        result.DynamicData = data;
    }
    // Matches the key "1" in row 4 of the fee data, so the first unit has 建筑工程 as its row.
    first->FeeCode = QStringLiteral("1");
    // A second fee scheme of the project.
    auto scheme = std::make_unique<documents::TFee>();
    scheme->Code = QStringLiteral("JZ");
    scheme->Name = QStringLiteral("建筑工程取费");
    scheme->TemplateFee = false;
    AFile.FeeList->AddFee(std::move(scheme));
    // Has to come first, because the next statement takes item 0 of the unit's own list.
    first->CreateFileInfoList();
    first->OwnFileInfoList()->GetItems(0)->AddItem(QStringLiteral("gcmc"), QStringLiteral("名称"),
                                                   QStringLiteral("一号楼"), false);

    result.AttachmentBytes = QByteArray("[计价规则]\r\n税率=9\r\n");
    // The buffer reads the result's own copy in place, so a test can compare the stored attachment
    // with AttachmentBytes.
    QBuffer attachment(&result.AttachmentBytes);
    attachment.open(QIODevice::ReadOnly);
    result.AttachmentIndex = AFile.AttachFileList->AddFileByStream(QStringLiteral("rule.ini"),
                                                                  false, &attachment);

    // Macros of the project and of the resource summary's menu, with a data file each.
    for (documents::TMacroList* list : {AFile.MacroList.get(), AFile.SummaryMacros.get()}) {
        documents::TMacroItem* macro = list->AddItem();
        macro->Caption = QStringLiteral("导出材料表");
        macro->Script.Assign(QStringList{QStringLiteral("begin"),
                                         QStringLiteral("  ShowMessage('ok');"),
                                         QStringLiteral("end.")});
        macro->DialogStream()->write("object Form1: TForm end");
    }

    // A stored report with its template bytes, and a check with one finding.
    documents::TReportItem* report = AFile.ReportList->AddItem();
    report->Name = QStringLiteral("单位工程费汇总表");
    report->Level = saUnit;
    // The bytes and their buffer are locals, so SetReportStream has to take what it needs during
    // the call.
    QByteArray templateBytes("FRF4 template");
    QBuffer reportStream(&templateBytes);
    reportStream.open(QIODevice::ReadOnly);
    report->SetReportStream(&reportStream);
    auto check = std::make_unique<documents::TCheckItem>();
    check->Name = QStringLiteral("清单编码重复");
    check->Selected = true;
    check->AddResultItem(nullptr, 0, QStringLiteral("010101001"), QStringLiteral("挖一般土方"),
                         QStringLiteral("m3"), QString(), QStringLiteral("重复"));
    AFile.CheckList->AddItem(std::move(check));
    AFile.CheckList->Score = 95;

    AFile.VarConstItems.push_back({QStringLiteral("建筑面积"), QStringLiteral("JZMJ"),
                                   QStringLiteral("工程的建筑面积"), 1});
    AFile.DcItems.push_back({QStringLiteral("D1"), QStringLiteral("t"), 12.75, true});
    AFile.BudgetIndexItems.push_back({QStringLiteral("单方造价"), 1.5, 2.25});
    documents::TFeeTrackItem* tracked = AFile.FeeTrack->AddItem();
    tracked->Name = QStringLiteral("工程总价");
    // Names the first unit's cost table by its code. The value below is set by hand and is not the
    // table's 125.5.
    tracked->Expression = QStringLiteral("F1");
    tracked->Value = 1234.5;
    AFile.MaterialNotation << QStringLiteral("T1234567=水泥 P.O42.5\\强度");
    AFile.TemplateName = QStringLiteral("房屋建筑");
    AFile.BasicListFilters = documents::DefaultBasicListFilters();
    AFile.BasicListSorts = {{0, 1}, {3, 0}};
    // Makes the first unit the current node of the document.
    AFile.CurrentStructNodeid = first->ID;
    AddTemplateIndexTable(AFile);
    return result;
}

void AddTemplateIndexTable(documents::TProjectFile& AFile) {
    AFile.SetTemplateLoaded(true);
    TStructRoot* templ = AFile.TemplateNodeRoot();
    templ->CreateIndexTable();
    // Without an index table of the expected type the function ends here, with the template
    // already marked as loaded.
    auto* index = dynamic_cast<documents::TIndexTable*>(templ->GetIndexTable());
    if (!index)
        return;
    // The entry between percent signs names the information row, and the two behind it are its
    // choices, the last with a text after a bar.
    index->Info()->SelectedSource.Assign({QStringLiteral("%结构类型%"), QStringLiteral("框架"),
                                          QStringLiteral("砖混|砌体结构")});
    index->Info2()->SetContentText(QStringLiteral("指标说明"));
    // The titles are Chinese text in plain char strings, so they are read with fromUtf8; the row
    // keys below are ASCII, for which fromLatin1 is enough.
    const struct {
        const char* Code;
        const char* Title;
        TAttrib Kind;
    } tables[] = {{"FZZBQ", "造价指标", saNone}, {"FZZC", "专业造价", saPro}};
    for (const auto& t : tables) {
        documents::TCostTable* table = index->CostTables()->Add();
        table->SetCode(QString::fromUtf8(t.Code));
        table->SetTitle(QString::fromUtf8(t.Title));
        // saNone leaves the table open to every node kind, saPro limits it to trade projects.
        table->StructNodeAttrib = t.Kind;
        table->IsTreeView = true;
        for (const char* key : {"1", "2", "2-1", "3"}) {
            documents::TCostTableItem* row = table->AddItem();
            row->fTreeidx = QString::fromLatin1(key);
            row->fValues[0] = QStringLiteral("指标") + row->fTreeidx;
        }
    }
}

// Each entry carries the codes of all lines above it, for example
// "1/1/0101010010111/A1-111/R00001". An untouched small project gives 32 entries: 2 units with 2
// pages of 2 bills, each bill with a norm item and its two resource lines. A null root gives an
// empty list.
QStringList LineCodes(TStructNode* ARoot) {
    QStringList codes;
    if (!ARoot)
        return codes;
    ARoot->LoadAllSheetsByLazy();
    // A std::function rather than auto, because the lambda calls itself through the captured name.
    std::function<void(TObjectNode*, const QString&)> walk = [&](TObjectNode* ANode,
                                                                const QString& APrefix) {
        for (int i = 0; i < ANode->NodeCount(); ++i) {
            TObjectNode* child = ANode->Nodes(i);
            // The line goes in before its children are walked, which makes the order pre-order.
            codes << APrefix + child->View->Code;
            walk(child, APrefix + child->View->Code + u'/');
        }
    };
    // Units and pages are numbered by position from 1, not by name or Codeid, so moving a page
    // changes the entries of its lines.
    for (int u = 0; u < ARoot->GetStructCount(); ++u) {
        TStructNode* unit = ARoot->GetStructNodes(u);
        for (int p = 0; p < unit->GetSheetCount(); ++p)
            walk(unit->GetSheetNodes(p), QStringLiteral("%1/%2/").arg(u + 1).arg(p + 1));
    }
    return codes;
}

}  // namespace qv::test_support
