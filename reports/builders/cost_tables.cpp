// Kind 7 (rows of the named cost tables) and kind 14 (the unit's cost table with N trades
// side by side per page).

#include "reports/builders/builders.h"
#include "reports/build_context.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "platform/dataset/client_data_set.h"
#include "platform/rtl/rtl.h"

namespace qv::reports {

using documents::TCostTable;
using documents::TCostTableItem;
using model::TStructNode;

namespace {

constexpr int kIndStrPosition = 1;
constexpr int kPrintPosition = 28;
constexpr int kTreePosition = 29;

TCostTable* tableOf(TStructNode* ANode, const QString& ACode) {
    auto* tables = ANode ? dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get()) : nullptr;
    for (int i = 0; tables && i < tables->ItemCount(); ++i)
        if (TCostTable* t = tables->Items(i); t && t->Codeid.compare(ACode, Qt::CaseInsensitive) == 0)
            return t;
    return nullptr;
}

bool hasPosition(const TCostTable& ATable, int APosition) {
    return ATable.Columns().GetColumnCount() > APosition && ATable.Columns().GetColumns(APosition);
}

const model::TColumn* valueColumn(const TCostTable& ATable, int APosition) {
    return APosition >= 2 && APosition <= 27 ? ATable.Columns().GetColumns(APosition) : nullptr;
}

QString captionOf(const model::TColumn& c, const QString& AFallback) {
    const QString caption = c.fCaption.trimmed();
    return caption.isEmpty() ? AFallback : caption;
}

// Field kind and size of a value column by its type code.
void fieldOf(int AStyle, bool AUnitKind, dataset::TFieldType& AType, int& ASize, int& AFlag, bool ANumbered) {
    switch (AStyle) {
    case 0: AType = dataset::ftString; ASize = AUnitKind ? 400 : 800; AFlag = 0; return;
    case 1: AType = dataset::ftFloat; ASize = 0; AFlag = 1; return;
    case 2: AType = dataset::ftBoolean; ASize = 0; AFlag = 1; return;
    case 4: AType = dataset::ftInteger; ASize = 0; AFlag = 1; return;
    case 3:
    case 5:
    case 6: AType = dataset::ftString; ASize = 800; AFlag = 0; return;
    default: AType = dataset::ftString; ASize = 100; AFlag = AUnitKind && !ANumbered ? 1 : 0; return;
    }
}

QVariant cellValue(int AStyle, const QString& AText) {
    switch (AStyle) {
    case 1: return TextNumber(AText);
    case 2: return AText.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    case 4: {
        qint32 value = 0;
        return rtl::TryStrToInt(AText.trimmed(), value) ? value : 0;
    }
    default: return AText;
    }
}

int treeLevel(const QString& ATreeIdx) { return int(ATreeIdx.count(u'-')); }

}  // namespace

void BuildCostTableDataSet(TBuildContext& C) {
    dataset::TClientDataSet& set = *C.Set;
    ResetDataSet(set);
    const TTypeFilter filter(*C.Source);
    bool declared = false;
    for (const QString& code : SplitCodes(C.Source->Code)) {
        const TCodeTarget target = ResolveCode(C.Node, code);
        TCostTable* table = tableOf(target.Node, target.Code);
        if (!table)
            continue;
        const model::TBudgetColumn& columns = table->Columns();
        if (!declared) {
            declared = true;
            for (int p = 2; p <= 27; ++p)
                if (const model::TColumn* c = valueColumn(*table, p)) {
                    dataset::TFieldType type;
                    int size = 0, flag = 0;
                    fieldOf(int(c->fColumnStyle), false, type, size, flag, false);
                    AddColumn(C, c->fCode, type, size, flag, captionOf(*c, c->fCode));
                }
            if (hasPosition(*table, kPrintPosition))
                AddColumn(C, QStringLiteral("是否打印"), dataset::ftBoolean, 0, 0);
            if (hasPosition(*table, kIndStrPosition))
                TextColumn(C, QStringLiteral("特项"), 100, 0);
            AddColumn(C, QStringLiteral("合计行"), dataset::ftBoolean, 0, 0);
            TextColumn(C, QStringLiteral("费用表代码"), 50, 0);
            IntColumn(C, QStringLiteral("层次"), 0);
            IntColumn(C, QStringLiteral("结构ID"), 0);
            if (hasPosition(*table, kTreePosition))
                TextColumn(C, QStringLiteral("树ID"), 100, 0);
            AddSpareFields(C);
            set.CreateDataSet();
        }
        for (int r = 0; r < table->RowCount(); ++r) {
            const TCostTableItem* row = table->Items(r);
            if (filter.PrintedOnly() && !row->fPrint)
                continue;
            set.Append();
            set.SetValue(QStringLiteral("结构ID"), C.Node ? C.Node->ID : -1);
            if (set.HasField(QStringLiteral("特项")))
                set.SetValue(QStringLiteral("特项"), row->fIndStr);
            if (set.HasField(QStringLiteral("是否打印")))
                set.SetValue(QStringLiteral("是否打印"), row->fPrint);
            if (set.HasField(QStringLiteral("树ID")) && hasPosition(*table, kTreePosition)) {
                set.SetValue(QStringLiteral("树ID"), row->fTreeidx);
                set.SetValue(QStringLiteral("层次"), table->IsTreeView ? treeLevel(row->fTreeidx) : 0);
            }
            for (int p = 2; p <= 27 && p < columns.GetColumnCount(); ++p)
                if (const model::TColumn* c = valueColumn(*table, p); c && !c->fCode.isEmpty()) {
                    // A later table with other column names is refused by the set in the
                    // caller's words (the frame turns it into a warning).
                    set.SetValue(c->fCode, cellValue(int(c->fColumnStyle), row->fValues[size_t(p - 2)]));
                }
            set.SetValue(QStringLiteral("合计行"), row->fTotalRow);
            set.SetValue(QStringLiteral("费用表代码"), table->Codeid);
            set.Post();
        }
    }
    if (declared)
        ApplyExcludeFilter(*C.Source, set);
}

namespace {

void appendUnitSummaryPage(TBuildContext& C, TCostTable& ATable, int APage, int AN, int AKeyIndex) {
    dataset::TClientDataSet& set = *C.Set;
    const TTypeFilter filter(*C.Source);
    const model::TBudgetColumn& columns = ATable.Columns();
    for (int r = 0; r < ATable.RowCount(); ++r) {
        const TCostTableItem* row = ATable.Items(r);
        if (filter.PrintedOnly() && !row->fPrint)
            continue;
        set.Append();
        set.SetValue(QStringLiteral("分页"), APage);
        if (set.HasField(QStringLiteral("特项")))
            set.SetValue(QStringLiteral("特项"), row->fIndStr);
        if (set.HasField(QStringLiteral("是否打印")))
            set.SetValue(QStringLiteral("是否打印"), row->fPrint);
        if (set.HasField(QStringLiteral("树ID")))
            set.SetValue(QStringLiteral("树ID"), row->fTreeidx);
        for (int p = 2; p <= 27 && p < columns.GetColumnCount(); ++p) {
            const model::TColumn* c = valueColumn(ATable, p);
            if (!c || c->fCode.isEmpty())
                continue;
            const int style = int(c->fColumnStyle);
            set.SetValue(c->fCode, cellValue(style, row->fValues[size_t(p - 2)]));
            if (AKeyIndex < 1)
                continue;
            const QString key = row->fValues[size_t(AKeyIndex - 1)];
            for (int n = 1; n <= AN; ++n) {
                const int index = APage * AN + n - 1;
                TStructNode* trade = index < C.Node->GetStructCount() ? C.Node->GetStructNodes(index) : nullptr;
                TCostTable* tradeTable = trade ? tableOf(trade, C.Source->Code) : nullptr;
                if (!tradeTable)
                    continue;
                const model::TColumn* tc = valueColumn(*tradeTable, p);
                if (tc && int(tc->fColumnStyle) == style)
                    for (int k = 0; k < tradeTable->RowCount(); ++k) {
                        const TCostTableItem* tr = tradeTable->Items(k);
                        if (tr->fValues[size_t(AKeyIndex - 1)].compare(key, Qt::CaseInsensitive) == 0) {
                            set.SetValue(c->fCode + QString::number(n), cellValue(style, tr->fValues[size_t(p - 2)]));
                            break;
                        }
                    }
                set.SetValue(QStringLiteral("专业符%1").arg(n), trade->BidStr);
                set.SetValue(QStringLiteral("专业名称%1").arg(n), trade->View->GetName());
                set.SetValue(QStringLiteral("清单号%1").arg(n), trade->BillCode);
            }
        }
        set.SetValue(QStringLiteral("合计行"), row->fTotalRow);
        set.SetValue(QStringLiteral("费用表代码"), ATable.Codeid);
        set.Post();
    }
}

}  // namespace

void BuildUnitSummaryDataSet(TBuildContext& C) {
    dataset::TClientDataSet& set = *C.Set;
    ResetDataSet(set);
    if (!C.Node || !C.Report)
        return;
    const int trades = C.Node->GetStructCount();
    int n = 2;
    const QString x = C.Report->XParam.trimmed();
    if (x.compare(QStringLiteral("x"), Qt::CaseInsensitive) == 0) {
        n = trades;
    } else {
        qint32 value = 0;
        if (rtl::TryStrToInt(x, value))
            n = value;
    }
    TCostTable* table = tableOf(C.Node, C.Source->Code);
    if (!table)
        return;
    // Without a positive page width no page can be formed: the set keeps its columns and
    // gets no rows.
    const int slotCount = std::max(n, 0);
    IntColumn(C, QStringLiteral("分页"), 1);
    for (int k = 1; k <= slotCount; ++k) {
        TextColumn(C, QStringLiteral("专业符%1").arg(k), 100, 1);
        TextColumn(C, QStringLiteral("专业名称%1").arg(k), 100, 1);
        TextColumn(C, QStringLiteral("清单号%1").arg(k), 100, 1);
    }
    const model::TBudgetColumn& columns = table->Columns();
    for (int p = 1; p < columns.GetColumnCount() && p <= kTreePosition; ++p) {
        const model::TColumn* c = columns.GetColumns(p);
        if (!c)
            continue;
        if (p == kIndStrPosition) {
            TextColumn(C, QStringLiteral("特项"), 100, 0);
        } else if (p == kPrintPosition) {
            AddColumn(C, QStringLiteral("是否打印"), dataset::ftBoolean, 0, 1);
        } else if (p == kTreePosition) {
            TextColumn(C, QStringLiteral("树ID"), 100, 0);
        } else if (!c->fCode.isEmpty()) {
            dataset::TFieldType type;
            int size = 0, flag = 0;
            fieldOf(int(c->fColumnStyle), true, type, size, flag, false);
            AddColumn(C, c->fCode, type, size, flag, captionOf(*c, c->fCode));
            for (int k = 1; k <= slotCount; ++k) {
                const QString numbered = c->fCode + QString::number(k);
                fieldOf(int(c->fColumnStyle), true, type, size, flag, true);
                AddColumn(C, numbered, type, size, flag, captionOf(*c, numbered));
            }
        }
    }
    AddColumn(C, QStringLiteral("合计行"), dataset::ftBoolean, 0, 1);
    TextColumn(C, QStringLiteral("费用表代码"), 50, 1);
    AddSpareFields(C);
    set.CreateDataSet();
    if (n > 0) {
        const int k = C.Report->SpecialMark.isEmpty()
                          ? 0
                          : int(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").indexOf(C.Report->SpecialMark.toUpper())) + 1;
        for (int page = 0; page < trades / n; ++page)
            appendUnitSummaryPage(C, *table, page, n, k);
        if (trades % n > 0)
            appendUnitSummaryPage(C, *table, trades / n, n, k);
    }
    ApplyExcludeFilter(*C.Source, set);
}

}  // namespace qv::reports
