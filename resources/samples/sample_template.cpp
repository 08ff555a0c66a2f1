#include "resources/samples/sample_template.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/records/index_table.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "documents/records/selected_fee.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/structure/file_info.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "project_window/bills/column_sets.h"
#include "resources/samples/report_set.h"
#include "resources/samples/sample_checks.h"
#include "documents/records/check_list.h"

#include <QDir>
#include <tuple>
#include <QFileInfo>

namespace qv::samples {

namespace {

using documents::TCostTable;
using documents::TFee;
using model::TStructNode;

// Node kinds (TAttrib codes as text) whose 综合合价 and 合价 are the plain sums of their
// children: the whole project, the single project, the unit, the page and the division.
const char* const SumKinds = "23456";

struct TItem {
    const char* Code;
    const char* Caption;
    const char* Expression;
    const char* Rate;  // stands for the word 费率: a rate code of the fee data
    bool Column;  // a column of its own in the bill grid
    const char* SumKinds;
    bool Exact = false;  // not rounded
};

void appendItem(TFee& AFee, const TItem& AItem, int AColIndex) {
    model::TFeeItemValues v;
    v.Code = QString::fromUtf8(AItem.Code);
    v.Caption = QString::fromUtf8(AItem.Caption);
    v.Expression = QString::fromUtf8(AItem.Expression);
    v.Rate = QString::fromUtf8(AItem.Rate);
    v.EffectiveExpression = v.Expression;
    v.EffectiveExpression.replace(QStringLiteral("费率"), v.Rate);
    v.SumNodeType = QString::fromUtf8(AItem.SumKinds);
    // The parts keep every place: under the names of the node's own values they answer for
    // them (a percentage line reads its norm item's 材料费), and a rounded copy would differ.
    v.Point = AItem.Exact ? -1 : 2;
    v.Width = 8;
    v.Visible = true;
    v.HasShowColumn = AItem.Column;
    v.OnlyRead = v.Code == QStringLiteral("综合单价");
    v.ColIndex = AColIndex;
    std::unique_ptr<documents::TFeeItem> item = AFee.AddItem();
    item->AssignValues(v);
    AFee.AppendItem(std::move(item));
}

// The unit price composition of a bill or norm item: its parts, management fee and profit on
// 人工费 + 机械费 at the rates of the unit's fee code in the fee data, the all-in unit price and
// its total.
void fillScheme(TFee& AFee) {
    while (AFee.GetItemCount() > 0)
        AFee.DeleteItem(0);
    const TItem items[] = {
        {"人工费", "人工费", "人工费", "", false, "", true},
        {"材料费", "材料费", "材料费", "", false, "", true},
        {"机械费", "机械费", "机械费", "", false, "", true},
        {"主材费", "主材费", "主材费", "", false, "", true},
        {"设备费", "设备费", "设备费", "", false, "", true},
        {"管理费", "管理费", "(人工费+机械费)*费率", ManagementRateCode, false, ""},
        {"利润", "利润", "(人工费+机械费)*费率", ProfitRateCode, false, ""},
        {"综合单价", "综合单价", "人工费+材料费+机械费+主材费+设备费+管理费+利润", "", true, ""},
        {"合价", "合价", "单价*工程量", "", true, SumKinds},
        {"综合合价", "综合合价", "综合单价*工程量", "", true, SumKinds},
    };
    // The shown items follow 单价 (display index 15) in the bill grid: 合价, 综合单价, 综合合价.
    for (const TItem& i : items) {
        const QString code = QString::fromUtf8(i.Code);
        appendItem(AFee, i, code == QStringLiteral("合价") ? 15 : code == QStringLiteral("综合单价") ? 16
                            : code == QStringLiteral("综合合价") ? 17 : 99);
    }
}

// A cost table laid out as 序号, 名称, 计算基础, 计算式 (into 金额), 费率(%), 金额.
struct TRow {
    const char* No;
    const char* Name;
    const char* Base;
    QString Formula;
    QString Rate;  // the rate's code in the fee data, shown in 费率(%)
};

TCostTable* addTable(documents::TCostTableList& AList, const char* ACode, const char* ATitle,
                     const std::vector<TRow>& ARows, model::TAttrib AKind) {
    TCostTable* t = AList.Add();
    t->SetCode(QString::fromUtf8(ACode));
    t->SetTitle(QString::fromUtf8(ATitle));
    t->StructNodeAttrib = AKind;
    model::TBudgetColumn& c = t->Columns();
    const struct {
        char Letter;
        const char* Caption;
        int Size;
        model::TColumnStyle Style;
    } shown[] = {{'A', "序号", 4, model::csString},      {'B', "名称", 14, model::csString},
                 {'C', "计算基础", 14, model::csString},  {FormulaColumn, "计算式", 16, model::csExpression},
                 {RateColumn, "费率(%)", 5, model::csFloat}, {AmountColumn, "金额", 10, model::csFloat}};
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        c.GetColumns(letter - 'A' + 2)->fVisible = false;
    for (const auto& s : shown) {
        model::TColumn* col = c.GetColumns(s.Letter - 'A' + 2);
        col->fCaption = QString::fromUtf8(s.Caption);
        col->fColumnSize = s.Size;
        col->fColumnStyle = s.Style;
        col->fVisible = true;
        col->fPoint = 2;
        if (s.Style == model::csFloat)
            col->fAlignment = model::taRightJustify;
    }
    c.GetColumns(FormulaColumn - 'A' + 2)->fValueCol = AmountColumn;
    // 费率(%) shows the rate the row's formula reads, from a hidden formula column.
    model::TColumn* rateFormula = c.GetColumns(RateFormulaColumn - 'A' + 2);
    rateFormula->fColumnStyle = model::csExpression;
    rateFormula->fValueCol = RateColumn;
    for (const TRow& r : ARows) {
        t->AddItem();
        const int row = t->RowCount() - 1;
        t->SetCells(0, row, QString::fromUtf8(r.No));
        t->SetCells(1, row, QString::fromUtf8(r.Name));
        t->SetCells(2, row, QString::fromUtf8(r.Base));
        t->SetCells(FormulaColumn - 'A', row, r.Formula);
        t->SetCells(RateFormulaColumn - 'A', row, r.Rate);
    }
    t->SetTotalCell(t->RowCount() - 1, AmountColumn - 'A');
    return t;
}

QString cell(char AColumn, int ARow) { return QStringLiteral("[%1%2]").arg(QChar(AColumn)).arg(ARow); }
QString amount(int ARow) { return cell(AmountColumn, ARow); }
QString percentOf(const QString& ABase, const char* ARateCode) {
    return QStringLiteral("(%1)*%2/100").arg(ABase, QString::fromUtf8(ARateCode));
}
QString code(const char* ARateCode) { return QString::fromUtf8(ARateCode); }

// The rows' numbers in the unit summary form and the link of its bill row (1-based, 0 for
// none), in their hidden columns.
void formNumbers(documents::TCostTableList& AList, const char* ACode, const QStringList& ANumbers, int ABillRow) {
    TCostTable* t = AList.GetCostTableByCodeid2(QString::fromUtf8(ACode));
    if (!t)
        return;
    const int column = kCostFormNo[0] - 'A';
    t->Columns().GetColumns(column + 2)->fVisible = false;
    for (int r = 0; r < ANumbers.size() && r < t->RowCount(); ++r)
        t->SetCells(column, r, ANumbers[r]);
    const int link = kCostBillLink[0] - 'A';
    model::TColumn* linkColumn = t->Columns().GetColumns(link + 2);
    linkColumn->fVisible = false;
    linkColumn->fColumnStyle = model::TColumnStyle(4);  // a whole number, as the bills' row kind
    for (int r = 0; r < t->RowCount(); ++r)
        t->SetCells(link, r, r + 1 == ABillRow ? QString::number(int(model::saBill)) : QStringLiteral("0"));
}

// The unit's tables: 措施项目费 (F1), 其他项目费 (F2) and the summary FF down to 工程造价.
void addUnitTables(TStructNode& AUnit) {
    auto& list = dynamic_cast<documents::TCostTableList&>(*AUnit.CostTableList);
    const QString partItems = QStringLiteral("[P1.综合合价]");
    addTable(list, "F1", "总价措施项目清单与计价表",
             {{"1", "安全文明施工费", "分部分项工程费", percentOf(partItems, SafetyRateCode), code(SafetyRateCode)},
              {"2", "夜间施工增加费", "分部分项工程费", percentOf(partItems, NightRateCode), code(NightRateCode)},
              {"3", "二次搬运费", "分部分项工程费", percentOf(partItems, HaulageRateCode), code(HaulageRateCode)},
              {"", "合计", "", amount(1) + u'+' + amount(2) + u'+' + amount(3), {}}},
             model::saPro);
    addTable(list, "F2", "其他项目清单与计价汇总表",
             {{"1", "暂列金额", "", QStringLiteral("0"), {}},
              {"2", "专业工程暂估价", "", QStringLiteral("0"), {}},
              {"3", "计日工", "", QStringLiteral("0"), {}},
              {"4", "总承包服务费", "专业工程暂估价", percentOf(amount(2), ContractingRateCode), code(ContractingRateCode)},
              {"", "合计", "", amount(1) + u'+' + amount(2) + u'+' + amount(3) + u'+' + amount(4), {}}},
             model::saPro);
    const QString beforeFees = amount(RowPartItems) + u'+' + amount(RowMeasures) + u'+' + amount(RowOthers);
    const QString beforeTax = beforeFees + u'+' + amount(RowFees);
    addTable(list, "FF", "单位工程投标报价汇总表",
             {{"1", "分部分项工程费", "分部分项工程综合合价", partItems, {}},
              {"2", "措施项目费", "总价措施项目合计", QStringLiteral("F1"), {}},
              {"2.1", "其中：安全文明施工费", "", QStringLiteral("[F1.G1]"), {}},
              {"3", "其他项目费", "其他项目合计", QStringLiteral("F2"), {}},
              {"4", "规费", "分部分项工程费+措施项目费+其他项目费", percentOf(beforeFees, FeesRateCode), code(FeesRateCode)},
              {"5", "税金", "分部分项工程费+措施项目费+其他项目费+规费", percentOf(beforeTax, TaxRateCode), code(TaxRateCode)},
              {"", "工程造价", "1+2+3+4+5", beforeTax + u'+' + amount(RowTax), {}}},
             model::saPro);
    formNumbers(list, "FF", {"1", "2", "2.1", "3", "4", "5"}, RowPartItems);
    formNumbers(list, "F2", {"3.1", "3.2", "3.3", "3.4"}, 0);
}

// The single and the whole project sum the rows of the tables below them; "~" weighs each
// child by its building count.
void addSumTable(TStructNode& ANode, const char* ATitle, const char* ATotalCode) {
    auto& list = dynamic_cast<documents::TCostTableList&>(*ANode.CostTableList);
    auto below = [](int ARow) { return QStringLiteral("[~FF.G%1]").arg(ARow); };
    addTable(list, "FF", ATitle,
             {{"1", "分部分项工程费", "", below(RowPartItems), {}},
              {"2", "措施项目费", "", below(RowMeasures), {}},
              {"2.1", "其中：安全文明施工费", "", below(RowSafety), {}},
              {"3", "其他项目费", "", below(RowOthers), {}},
              {"4", "规费", "", below(RowFees), {}},
              {"5", "税金", "", below(RowTax), {}},
              {"", "工程造价", "", QStringLiteral("[~%1]").arg(QString::fromUtf8(ATotalCode)), {}}},
             ANode.Attrib);
}

model::TSheetNode* firstPage(TStructNode& AUnit) {
    if (AUnit.GetSheetCount() == 0)
        AUnit.AddNode(std::make_unique<model::TSheetNode>());
    return AUnit.GetSheetNodes(0);
}

TStructNode* addUnit(TStructNode& AParent, const TTradeRates& ARates, const QString& ADataBases) {
    TStructNode* unit = AParent.AddStructNode(model::saPro);
    unit->View->SetName(QString::fromUtf8(ARates.Name));
    unit->BidStr = QString::fromUtf8(ARates.Code);
    unit->FeeCode = QString::fromUtf8(ARates.Code);
    unit->DataBaseIndexStr = ADataBases;
    model::TSheetNode* page = firstPage(*unit);
    page->SetTitle(QStringLiteral("分部分项工程"));
    page->Codeid = QStringLiteral("P1");
    addUnitTables(*unit);
    // The resource summary's 合价 (shown in the column "C单价") is 数量 × 市场价.
    if (model::TBasicList* summary = model::SummaryOf(unit))
        summary->ColumnFormulas = QStringList{QStringLiteral("C单价=消耗量*市场价")};
    return unit;
}

// A document page of plain paragraphs, as rich text: code page 936 declared, every
// character beyond ASCII as a Unicode escape.
QByteArray richText(const QStringList& AParagraphs) {
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs21 ";
    for (const QString& p : AParagraphs) {
        for (const QChar ch : p) {
            const char16_t u = ch.unicode();
            if (u == '\\' || u == '{' || u == '}')
                out += '\\' + QByteArray(1, char(u));
            else if (u < 0x80)
                out += char(u);
            else
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
        out += "\\par ";
    }
    out += '}';
    return out;
}

// The fee data (取费设置) of the whole project: one row per unit fee code, one column per rate;
// the units read it through their fee codes.
void addFeeData(TStructNode& ARoot) {
    ARoot.CreateDynamicData();
    auto& data = dynamic_cast<documents::TDynamicData&>(*ARoot.GetDynamicData());
    const TTradeRates* trades[] = {&BuildingRates, &DecorationRates};
    const struct {
        const char* Code;
        const char* Caption;
        double TTradeRates::*Rate;
    } columns[] = {{ManagementRateCode, "管理费率", &TTradeRates::Management},
                   {ProfitRateCode, "利润率", &TTradeRates::Profit},
                   {SafetyRateCode, "安全文明施工费率(%)", &TTradeRates::Safety},
                   {NightRateCode, "夜间施工增加费率(%)", &TTradeRates::Night},
                   {HaulageRateCode, "二次搬运费率(%)", &TTradeRates::Haulage},
                   {ContractingRateCode, "总承包服务费率(%)", &TTradeRates::Contracting},
                   {FeesRateCode, "规费费率(%)", &TTradeRates::Fees},
                   {TaxRateCode, "税率(%)", &TTradeRates::Tax}};
    const int keyRow = data.KeyRow, keyColumn = data.KeyColumn;
    data.SetCell(keyRow - 1, keyColumn - 1, QStringLiteral("名称"));
    data.SetCell(keyRow - 1, keyColumn, QStringLiteral("取费代码"));
    for (int c = 0; c < int(std::size(columns)); ++c) {
        const int col = keyColumn + 1 + c;
        data.SetCell(keyRow - 1, col, QString::fromUtf8(columns[c].Caption));
        data.SetCell(keyRow, col, QString::fromUtf8(columns[c].Code));
        if (model::TColumn* column = data.Columns->GetColumns(col)) {
            column->fCaption = QString::fromUtf8(columns[c].Caption);
            column->fColumnSize = 8;
        }
        for (int t = 0; t < int(std::size(trades)); ++t)
            data.SetCell(keyRow + 1 + t, col, rtl::FloatToStr(trades[t]->*columns[c].Rate));
    }
    for (int t = 0; t < int(std::size(trades)); ++t) {
        data.SetCell(keyRow + 1 + t, keyColumn - 1, QString::fromUtf8(trades[t]->Name));
        data.SetCell(keyRow + 1 + t, keyColumn, QString::fromUtf8(trades[t]->Code));
    }
    // A unit without a fee code reads the row "@": the building rates.
    const int fallback = keyRow + 1 + int(std::size(trades));
    data.SetCell(fallback, keyColumn - 1, QStringLiteral("默认取费"));
    data.SetCell(fallback, keyColumn, QStringLiteral("@"));
    for (int c = 0; c < int(std::size(columns)); ++c)
        data.SetCell(fallback, keyColumn + 1 + c, rtl::FloatToStr(BuildingRates.*columns[c].Rate));
    // Two fee-rate schemes of the building trade for "费率选择": its own rates and a second set.
    const auto addLines = [](documents::TSelectedFee& scheme, double management, double profit) {
        for (const auto& [col, name, value] :
             {std::tuple{ManagementRateCode, "管理费率", management}, std::tuple{ProfitRateCode, "利润率", profit}}) {
            documents::TSelectFeeItem* line = scheme.AddItem();
            line->fInd = QString::fromUtf8(BuildingRates.Code);
            line->fCol = QString::fromUtf8(col);
            line->fName = QString::fromUtf8(name);
            line->fValue = rtl::FloatToStr(value);
            line->fSelectedValue = {rtl::FloatToStr(value)};
        }
    };
    addLines(*data.SelectedFees->GetItems(0), BuildingRates.Management, BuildingRates.Profit);
    auto second = std::make_unique<documents::TSelectedFee>();
    second->Name = QString::fromUtf8(SecondBuildingSchemeName);
    addLines(*second, SecondBuildingManagement, SecondBuildingProfit);
    data.SelectedFees->Add(std::move(second));
    data.SelectedFees->CurrentIndex = 0;
}

void addInformation(TStructNode& ARoot) {
    ARoot.CreateFileInfoList();
    model::TFileInfoList* list = ARoot.OwnFileInfoList();
    model::TFileInfo* page = list->GetItemCount() > 0 ? list->GetItems(0) : list->AddPage(0);
    page->SetTitle(QStringLiteral("工程信息"));
    page->Codeid = QString::fromUtf8(kInfoPage);  // the pages the cover and 总说明 read
    for (const char* code : {"编制时间", "复核人", "复核时间", "招标人", "投标人", "法定代表人", "造价工程师"}) {
        const QString c = QString::fromUtf8(code);
        bool present = false;
        for (int i = 0; i < page->GetItemCount(); ++i)
            present = present || page->GetItemCode(i) == c;
        if (!present)
            page->AddItem(c, c, QString(), true);
    }
    // Blank rows of the default page give way to the added ones.
    for (int i = page->GetItemCount() - 1; i >= 0; --i)
        if (page->GetItemCode(i).isEmpty())
            page->DelItem(i);
    model::TFileInfo* doc = list->AddPage(1);
    doc->SetTitle(QStringLiteral("编制说明"));
    doc->Codeid = QString::fromUtf8(kExplainPage);
    doc->Content = richText({QStringLiteral("一、工程概况："),
                             QStringLiteral("二、编制依据：《建设工程工程量清单计价规范》GB 50500-2013，"
                                            "《房屋建筑与装饰工程工程量计算规范》GB 50854-2013。"),
                             QStringLiteral("三、其他说明：")});
}

// The template tree's root carries the index table that "生成经济指标" hands to every structure
// node: the eight fixed information rows (单方造价 among them) with choices for 结构类型, a
// plain table of every node kind naming the cost per square metre, and for trade projects
// the trade's 工程造价.
void addIndexTable(documents::TProjectFile& AFile) {
    AFile.SetTemplateLoaded(true);
    model::TStructRoot* templ = AFile.TemplateNodeRoot();
    templ->CreateIndexTable();
    auto* index = dynamic_cast<documents::TIndexTable*>(templ->GetIndexTable());
    if (!index)
        return;
    index->Info()->SelectedSource.Assign(
        {QStringLiteral("%结构类型%"), QStringLiteral("框架结构"), QStringLiteral("砖混结构"), QStringLiteral("钢结构")});
    documents::TCostTableList& tables = *index->CostTables();
    TCostTable* area = tables.Add();
    area->SetCode(QStringLiteral("FZZBQ"));
    area->SetTitle(QStringLiteral("单方造价指标"));
    area->StructNodeAttrib = model::saNone;
    area->CostTableType = documents::cot_Title;
    for (const char* name : {"单方造价", "建筑面积"}) {
        area->AddItem();
        area->SetCells(0, area->RowCount() - 1, QString::number(area->RowCount()));
        area->SetCells(1, area->RowCount() - 1, QString::fromUtf8(name));
    }
    addTable(tables, "FZZC", "专业造价指标", {{"1", "工程造价", "单位工程造价", QStringLiteral("Z"), {}}}, model::saPro);
}

}  // namespace

bool FillTemplate(documents::TProjectFile& AFile, const QString& ARationBid, const QString& ABillBid,
                  QString& AError) {
    const QString dataBases = ARationBid + u';' + ABillBid;
    AFile.TemplateName = QFileInfo(QString::fromUtf8(TemplateName)).completeBaseName();
    documents::TFileRule& rule = *AFile.FileRule;
    rule.MultiProject = false;
    rule.HideStructTotal = false;
    rule.HasAutoCalc = true;
    rule.TemplateRemark.Clear();
    for (const char* line : {"工程量清单计价（GB 50500-2013）", "建筑工程、装饰工程两个单位工程",
                             "管理费、利润以人工费与机械费之和为基数"})
        rule.TemplateRemark.Add(QString::fromUtf8(line));
    documents::TFileCalcOption& options = *AFile.FileCalcOption;
    options.UnitExchange = true;
    options.AddRationAmountQ = true;
    // "量小数": a bill's quantity keeps the decimals the unit table gives its units (GB
    // 50854-2013's on a first start), so that its totals are computed from the quantity
    // that prints.
    options.BillAmountPos = true;

    // Fee schemes: the default one for the whole and the single project, one per trade.
    documents::TFeeList& fees = *AFile.FeeList;
    fillScheme(*fees.GetItemsByCode(QStringLiteral("@")));
    for (const TTradeRates* r : {&BuildingRates, &DecorationRates}) {
        auto fee = std::make_unique<TFee>(&fees);
        fee->SetCode(QString::fromUtf8(r->Code));
        fee->Name = QString::fromUtf8(r->SchemeName);
        fillScheme(*fee);
        fees.AddFee(std::move(fee));
    }

    model::TStructRoot* root = AFile.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    root->View->SetName(QStringLiteral("建设项目"));
    TStructNode* single = root->AddStructNode(model::saUnit);
    single->View->SetName(QStringLiteral("单项工程"));
    single->DataBaseIndexStr = dataBases;
    // The single project holds its units, no bill page of its own.
    while (single->GetSheetCount() > 0)
        single->DeleteNode(single->IndexOf(single->GetSheetNodes(0)));
    addUnit(*single, BuildingRates, dataBases);
    addUnit(*single, DecorationRates, dataBases);
    addSumTable(*single, "单项工程投标报价汇总表", "Z");
    addSumTable(*root, "建设项目投标报价汇总表", "U");
    addFeeData(*root);
    addInformation(*root);
    addIndexTable(AFile);

    // Column sets: the grids' defaults, the resource summary showing 数量, 市场价 and 合价.
    project_window::UpgradeBillColumnSet(*AFile.Columns);
    model::TBudgetColumn& summary = *AFile.SummaryColumns;
    project_window::UpgradeBasicColumnSet(summary);
    summary.GetColumns(9)->fCaption = QStringLiteral("数量");
    model::TColumn* total = summary.GetColumns(25);  // "C单价", filled by the summary's formula
    total->fCaption = QStringLiteral("合价");
    total->fVisible = true;
    total->fColumnSize = 6;
    total->fHasTotal = true;

    AFile.CheckList->ClearItems();
    AddSampleCheckItems(*AFile.CheckList);

    return AddStandardReports(*AFile.ReportList, AError);
}

bool WriteTemplate(const QString& APath, const QString& ARationBid, const QString& ABillBid, QString& AError) {
    documents::TProjectFile file;
    if (!FillTemplate(file, ARationBid, ABillBid, AError))
        return false;
    QDir().mkpath(QFileInfo(APath).absolutePath());
    file.Calc();
    if (!file.Savetofile(APath)) {
        AError = QStringLiteral("cannot save the sample template");
        return false;
    }
    return true;
}

}  // namespace qv::samples
