#include "tools/pricing/index/index_table_workbook.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/index_table.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"

#include <QStringList>

namespace qv::tools::pricing {

using workbook::BorderStyle;
using workbook::HAlign;
using workbook::TCellFormat;
using workbook::TRange;
using workbook::TWorkbookWriter;
using workbook::VAlign;

namespace {

constexpr double kPointsPerInch = 72.0;

// Thin at the range's edges, hairline inside.
void frameCell(TCellFormat& AFormat, const TRange& ARange, int ARow, int AColumn) {
    auto side = [](bool outer) { return workbook::TBorder{outer ? BorderStyle::Thin : BorderStyle::Hair}; };
    AFormat.left = side(AColumn == ARange.firstColumn);
    AFormat.right = side(AColumn == ARange.lastColumn);
    AFormat.top = side(ARow == ARange.firstRow);
    AFormat.bottom = side(ARow == ARange.lastRow);
}

void writeOverview(TWorkbookWriter& W, const documents::TIndexTable& ATable) {
    const int s = W.AddSheet(QStringLiteral("工程概况"));
    workbook::TPageSetup page;
    page.marginLeft = page.marginRight = 38.27 / kPointsPerInch;
    page.marginTop = page.marginBottom = 70.86 / kPointsPerInch;
    page.marginHeader = page.marginFooter = 36.85 / kPointsPerInch;
    W.SetPageSetup(s, page);
    const double widths[6] = {9, 21.5, 9, 21.5, 9, 12.5};
    for (int c = 0; c < 6; ++c)
        W.SetColumnWidth(s, c, c, widths[c]);
    const double heights[6] = {49.5, 30, 30, 30, 273, 248};
    for (int r = 0; r < 6; ++r)
        W.SetRowHeight(s, r, heights[r]);

    TCellFormat title;
    title.fontSize = 20;
    title.bold = true;
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Center;
    W.MergeRange(s, TRange{0, 0, 0, 5}, QStringLiteral("一、工程概况"), title);

    model::TFileInfo* info = ATable.Info();
    model::TStructNode* owner = ATable.Owner();
    auto value = [info](const char* code) { return info ? info->GetValue(QString::fromUtf8(code)) : QString(); };
    const QString area = owner ? rtl::FloatToStr(owner->BuildArea) : QStringLiteral("0");
    const QString cells[3][6] = {
        {QStringLiteral("工程名称"), value("工程名称"), QStringLiteral("建设地点"), value("建设地点"),
         QStringLiteral("工程类别"), value("工程类别")},
        {QStringLiteral("建筑面积"), area, QStringLiteral("结构类型"), value("结构类型"), QStringLiteral("工期"),
         value("工期")},
        {QStringLiteral("层数"), value("层数"), QStringLiteral("单方造价"), value("单方造价"),
         QStringLiteral("编制日期"), value("编制日期")},
    };
    const TRange frame{1, 0, 5, 5};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 6; ++c) {
            TCellFormat f;
            f.fontSize = 11;
            f.hAlign = HAlign::Center;
            f.vAlign = VAlign::Center;
            f.textPrefix = true;
            frameCell(f, frame, r + 1, c);
            W.WriteText(s, r + 1, c, cells[r][c], f);
        }
    TCellFormat memo;
    memo.fontSize = 11;
    memo.hAlign = HAlign::General;
    memo.vAlign = VAlign::Top;
    memo.wrap = true;
    frameCell(memo, frame, 4, 0);
    memo.right = workbook::TBorder{BorderStyle::Thin};
    memo.bottom = workbook::TBorder{BorderStyle::Thin};
    W.MergeRange(s, TRange{4, 0, 5, 5}, ATable.Info2() ? ATable.Info2()->GetContentText() : QString(), memo);
}

HAlign alignmentOf(model::TAlignment AAlignment) {
    switch (AAlignment) {
    case model::taRightJustify: return HAlign::Right;
    case model::taCenter: return HAlign::Center;
    default: return HAlign::Left;
    }
}

void writeCostTable(TWorkbookWriter& W, const documents::TCostTable& ATable) {
    const int s = W.AddSheet(ATable.Title);
    std::vector<std::pair<int, const model::TColumn*>> printed;
    for (int i = 0; i < ATable.Columns().GetColumnCount(); ++i)
        if (const model::TColumn* c = ATable.Columns().GetColumns(i); c && c->fVisible)
            printed.emplace_back(i, c);
    const int n = int(printed.size());
    for (int c = 0; c < n; ++c)
        W.SetColumnWidth(s, c, c, printed[size_t(c)].second->fColumnSize * 1.5);
    const int rows = ATable.RowCount();
    W.SetRowHeight(s, 0, 49.5);
    for (int r = 1; r < rows + 2; ++r)
        W.SetRowHeight(s, r, 24.75);
    if (n == 0)
        return;

    TCellFormat title;
    title.fontSize = 14;
    title.bold = true;
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Center;
    if (n > 1)
        W.MergeRange(s, TRange{0, 0, 0, n - 1}, ATable.Title, title);
    else
        W.WriteText(s, 0, 0, ATable.Title, title);

    const TRange frame{1, 0, rows + 1, n - 1};
    for (int c = 0; c < n; ++c) {
        TCellFormat f;
        f.fontSize = 9;
        f.hAlign = HAlign::Center;
        f.vAlign = VAlign::Center;
        frameCell(f, frame, 1, c);
        W.WriteText(s, 1, c, printed[size_t(c)].second->fCaption, f);
    }
    auto& table = const_cast<documents::TCostTable&>(ATable);  // values are read by key only
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < n; ++c) {
            const auto [index, column] = printed[size_t(c)];
            TCellFormat f;
            f.fontSize = 9;
            f.hAlign = alignmentOf(column->fAlignment);
            f.vAlign = VAlign::Center;
            f.textPrefix = true;
            frameCell(f, frame, r + 2, c);
            // The table's first column is its serial column.
            if (c == 0 && index == 0)
                W.WriteNumber(s, r + 2, c, r + 1, f);
            else
                W.WriteText(s, r + 2, c, table.GetValues(r, column->fCode), f);
        }
}

}  // namespace

QStringList IndexTableExportChoices(const documents::TIndexTable& ATable) {
    QStringList list{QStringLiteral("工程概况")};
    if (documents::TCostTableList* tables = ATable.CostTables())
        for (int i = 0; i < tables->ItemCount(); ++i)
            list << tables->Items(i)->Title;
    return list;
}

bool WriteIndexTableWorkbook(const QString& APath, const documents::TIndexTable& ATable,
                             const std::vector<int>& AChoices, QString* AError) {
    TWorkbookWriter W(APath);
    documents::TCostTableList* tables = ATable.CostTables();
    for (int choice : AChoices) {
        if (choice == 0)
            writeOverview(W, ATable);
        else if (tables && choice - 1 < tables->ItemCount())
            writeCostTable(W, *tables->Items(choice - 1));
    }
    return W.Save(AError);
}

}  // namespace qv::tools::pricing
