// Kind 16: the rows of the economic-index sheets named by the data source's codes, under the
// columns of the first sheet found.

#include "reports/builders/builders.h"
#include "reports/build_context.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/data_source_list.h"
#include "documents/records/index_table.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "platform/dataset/client_data_set.h"
#include "platform/rtl/rtl.h"

#include <QVariant>

namespace qv::reports {

namespace {

// Resolves the source's codes to cost table sheets and writes their rows into one flat data set.
// The first sheet found fixes the fields through declareColumns; rows of later sheets go into
// those same fields, addressed by column code. Columns 1, 28 and 29 are read from members of the
// row, the others from its fValues through cellValue. If no sheet is found the set is reset but
// not created, and the exclude filter is not run.
constexpr int kIndStrColumn = 1;
constexpr int kPrintColumn = 28;
constexpr int kTreeColumn = 29;

// The three special columns are passed over in the loop and declared after it under fixed names,
// each only if the sheet is wide enough. A sheet of 20 columns thus gets 特项 but neither 是否打印 nor
// 树ID. CreateDataSet comes last because it closes the declaration.
void declareColumns(TBuildContext& C, const documents::TCostTable& ASheet) {
    const int count = ASheet.ColumnCount();
    for (int i = 1; i < count; ++i) {
        if (i == kIndStrColumn || i == kPrintColumn || i == kTreeColumn)
            continue;
        const model::TColumn* col = ASheet.Columns().GetColumns(i);
        if (!col)
            continue;
        const QString caption = col->fCaption.isEmpty() ? col->fCode : col->fCaption;
        switch (col->fColumnStyle) {
        case model::csFloat: FloatColumn(C, col->fCode, 1, caption); break;
        case model::csBoolean: AddColumn(C, col->fCode, dataset::ftBoolean, 0, 1, caption); break;
        case model::csinteger: AddColumn(C, col->fCode, dataset::ftInteger, 0, 1, caption); break;
        case model::csString:
        case model::csExpression:
        case model::csBudgetIndStr:
        case model::csBudgetName: TextColumn(C, col->fCode, 800, 0, caption); break;
        default: TextColumn(C, col->fCode, 100, 0, caption); break;
        }
    }
    if (count > kIndStrColumn)
        TextColumn(C, QStringLiteral("特项"), 100, 0);
    IntColumn(C, QStringLiteral("层次"), 1);
    BoolColumn(C, QStringLiteral("合计行"), 1);
    if (count > kPrintColumn)
        BoolColumn(C, QStringLiteral("是否打印"), 1);
    IntColumn(C, QStringLiteral("结构ID"), 1);
    if (count > kTreeColumn)
        TextColumn(C, QStringLiteral("树ID"), 100, 0);
    TextColumn(C, QStringLiteral("费用表代码"), 50, 0);
    AddSpareFields(C);
    C.Set->CreateDataSet();
}

// Converts a cell's text to the type declareColumns chose for its style, so the two switches must
// agree. Text that is no number becomes 0, a boolean is true only for "True" in any letter case,
// and other styles keep the text.
QVariant cellValue(const QString& AText, model::TColumnStyle AStyle) {
    switch (AStyle) {
    case model::csFloat: return rtl::StrToFloatDef(AText, 0);
    case model::csBoolean: return AText.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    case model::csinteger: return rtl::StrToIntDef(AText, 0);
    default: return AText;
    }
}

}  // namespace

// The level is the number of dashes: "1-2-3" gives 2, while "1" and an empty index give 0.
int CountTreeLevel(const QString& ATreeIndex) { return int(ATreeIndex.count(u'-')); }

void BuildIndexTableDataSet(TBuildContext& C) {
    ResetDataSet(*C.Set);
    const TTypeFilter filter(*C.Source);
    bool declared = false;
    for (const QString& part : SplitCodes(C.Source->Code)) {
        model::TStructNode* node = C.Node;
        QString code = part;
        // The split is at the first dot: "X.Y.Z" looks for node X and sheet "Y.Z". If X is not
        // found, the sheet "Y.Z" is looked for at C.Node instead.
        if (const qsizetype dot = part.indexOf(u'.'); dot >= 0) {
            if (model::TStructNode* found = FindStructNodeByCodeid(C.Node, part.left(dot)))
                node = found;
            code = part.mid(dot + 1);
        }
        auto* index = node ? dynamic_cast<documents::TIndexTable*>(node->GetIndexTable()) : nullptr;
        documents::TCostTableList* sheets = index ? index->CostTables() : nullptr;
        documents::TCostTable* sheet = nullptr;
        // The test of sheet in the loop condition ends the search at the first match.
        for (int i = 0; sheets && i < sheets->ItemCount() && !sheet; ++i)
            if (documents::TCostTable* t = sheets->Items(i); t && t->Codeid.compare(code, Qt::CaseInsensitive) == 0)
                sheet = t;
        if (!sheet)
            continue;
        // Only the first sheet found may declare, as the set is created at the end of that call.
        if (!declared) {
            declareColumns(C, *sheet);
            declared = true;
        }
        const int count = sheet->ColumnCount();
        for (int r = 0; r < sheet->RowCount(); ++r) {
            const documents::TCostTableItem* row = sheet->Items(r);
            if (!row || (filter.PrintedOnly() && !row->fPrint))
                continue;
            C.Pump();
            dataset::TClientDataSet& s = *C.Set;
            s.Append();
            s.SetValue(QStringLiteral("结构ID"), C.Node->ID);
            s.SetValue(QStringLiteral("层次"), sheet->IsTreeView ? CountTreeLevel(row->fTreeidx) : 0);
            for (int i = 1; i < count; ++i) {
                if (i == kIndStrColumn) {
                    s.SetValue(QStringLiteral("特项"), row->fIndStr);
                } else if (i == kPrintColumn) {
                    s.SetValue(QStringLiteral("是否打印"), row->fPrint);
                } else if (i == kTreeColumn) {
                    s.SetValue(QStringLiteral("树ID"), row->fTreeidx);
                } else if (i - 2 < int(row->fValues.size())) {
                    // fValues begins at column 2, so column 2 reads fValues[0] and column 30 reads
                    // fValues[28]; the special columns keep their places in the count. The bound
                    // on i - 2 lets a row with fewer values leave its remaining fields unset.
                    const model::TColumn* col = sheet->Columns().GetColumns(i);
                    if (col)  // a column the first sheet lacks raises the data set's error
                        s.SetValue(col->fCode, cellValue(row->fValues[size_t(i - 2)], col->fColumnStyle));
                }
            }
            s.SetValue(QStringLiteral("合计行"), row->fTotalRow);
            s.SetValue(QStringLiteral("费用表代码"), sheet->Codeid);
            s.Post();
        }
    }
    if (declared)
        ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
