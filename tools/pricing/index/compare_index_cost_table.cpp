/*
 * Builds the grid that sets one cost table's values beside the same column of the tables of the
 * nodes below, and writes that grid to a workbook. Build makes the columns, then the row tree
 * sized to them, then fills in the other nodes' values, and can finally drop empty rows. ShownText
 * turns a stored value into what is displayed, and the export goes through it too, so both show
 * the same figures. Columns keep pointers to the column definitions and nodes they came from,
 * which must therefore outlive the model.
 */
#include "tools/pricing/index/compare_index_cost_table.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/index_table.h"
#include "model/structure/budget_column.h"
#include "model/content/obj_view.h"
#include "model/structure/column.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "platform/workbook/workbook_writer.h"

#include <QHash>
#include <functional>

namespace qv::tools::pricing {

namespace {

QString madeCaption(const model::TColumn& AColumn) {
    return AColumn.fCaption.isEmpty() ? AColumn.fCode : AColumn.fCode + AColumn.fCaption;
}

// Source stays unset here, which marks a base column; buildColumns sets it for the compared ones.
// With prefix "02-", code "F" and caption "合计" the heading reads "02-F合计". Styles other than float
// and integer remain text.
TCompareColumn columnFrom(const model::TColumn& ADef, int ABand, const QString& APrefix) {
    TCompareColumn c;
    c.Definition = &ADef;
    c.Caption = APrefix + madeCaption(ADef);
    c.Band = ABand;
    c.Letter = CompareLetterOf(ADef.fCode);
    if (ADef.fColumnStyle == model::csFloat) {
        c.IsNumber = true;
        c.DisplayFormat = CompareDisplayFormat(ADef.fPoint);
    } else if (ADef.fColumnStyle == model::csinteger) {
        c.IsNumber = true;
        c.DisplayFormat = QStringLiteral("0");
    }
    return c;
}

// Each step may come up empty, from the node and its index table to the table list; the result is
// then null and the caller leaves the column blank.
documents::TCostTable* tableOf(model::TStructNode* ANode, const QString& ACode) {
    auto* index = ANode ? dynamic_cast<documents::TIndexTable*>(ANode->GetIndexTable()) : nullptr;
    documents::TCostTableList* tables = index ? index->CostTables() : nullptr;
    return tables ? tables->GetCostTableByCodeid2(ACode) : nullptr;
}

// A text that is no number counts as 0.
bool emptyValue(const QString& AText) {
    return AText.trimmed().isEmpty() || rtl::StrToFloatDef(AText, 0) == 0;
}

}  // namespace

// The default covers 1 and any count outside the listed ones, so both 1 and 7 give one optional
// decimal.
QString CompareDisplayFormat(int APoint) {
    switch (APoint) {
    case 0: return QStringLiteral("0");
    case 2: return QStringLiteral("0.##");
    case 3: return QStringLiteral("0.###");
    case 4: return QStringLiteral("0.####");
    case 5: return QStringLiteral("0.#####");
    case 6: return QStringLiteral("0.######");
    default: return QStringLiteral("0.#");
    }
}

// The result is the index into an item's fValues: "F" or "f2" gives 5, as just the first character
// counts. A code such as "1A" gives -1, and callers must test for that before indexing.
int CompareLetterOf(const QString& ACode) {
    if (ACode.isEmpty())
        return -1;
    const QChar c = ACode.at(0).toUpper();
    return c >= u'A' && c <= u'Z' ? c.unicode() - u'A' : -1;
}

// "1-2-3" gives "1-2"; "1" has no dash and gives an empty text, which means a top row.
QString ParentTreeidx(const QString& ATreeidx) {
    const int dash = ATreeidx.lastIndexOf(u'-');
    return dash < 0 ? QString() : ATreeidx.left(dash);
}

TCompareIndexModel::TCompareIndexModel(model::TStructNode* ANode, documents::TCostTable* ATable)
    : FNode(ANode), FTable(ATable) {
    if (!FTable)
        return;
    const model::TBudgetColumn& set = FTable->Columns();
    // Hidden columns and those without a code are left out, so a choice number counts the entries
    // of FBase and not the table's own columns.
    for (int i = 0; i < set.GetColumnCount(); ++i)
        if (const model::TColumn* c = set.GetColumns(i); c && c->fVisible && !c->fCode.isEmpty())
            FBase.push_back(c);
}

QString TCompareIndexModel::Caption() const {
    return QStringLiteral("经济指标【") + (FTable ? FTable->Title : QString()) + QStringLiteral("】水平对比");
}

QStringList TCompareIndexModel::BaseCaptions() const {
    QStringList list;
    for (const model::TColumn* c : FBase)
        list << c->fCaption;
    return list;
}

// With five base columns the choice is 4 for the code "FZZBQ" and 3 for other tables. A single
// column gives 0 and none gives -1, which Build takes as no comparison.
int TCompareIndexModel::DefaultChoice() const {
    const int n = int(FBase.size());
    if (FTable && FTable->Code().compare(QLatin1String("FZZBQ"), Qt::CaseInsensitive) == 0)
        return n - 1;
    return n >= 2 ? n - 2 : n - 1;
}

// The order matters: rows size their Values by the columns, fillCompared needs the finished rows,
// and empty rows may go only at the end because values are matched by position. A choice out of
// range becomes -1, which leaves the base columns alone and removes no rows.
void TCompareIndexModel::Build(int AChoice, bool ARemoveEmpty) {
    FChoice = AChoice >= 0 && AChoice < int(FBase.size()) ? AChoice : -1;
    buildColumns();
    buildRows();
    fillCompared();
    if (ARemoveEmpty)
        RemoveEmptyRows();
}

void TCompareIndexModel::buildColumns() {
    FBands.clear();
    FColumns.clear();
    if (!FTable)
        return;
    FBands.push_back({FNode && FNode->View ? FNode->View->Name : QString(), false});
    for (const model::TColumn* c : FBase)
        FColumns.push_back(columnFrom(*c, 0, QString()));
    if (FChoice < 0 || !FNode)
        return;
    const model::TColumn& compared = *FBase[size_t(FChoice)];
    auto add = [&](model::TStructNode* ASource, int ABand) {
        TCompareColumn c = columnFrom(compared, ABand, ASource->Codeid + QLatin1Char('-'));
        c.Source = ASource;
        FColumns.push_back(c);
    };
    if (FNode->Attrib == model::saRoot) {
        // For the root, band 0 holds its own columns and each child gets a band of its own, with
        // the child's children first and the child last. A child S with units U1 and U2 thus adds
        // U1, U2, S.
        FBands[0].Fixed = true;
        for (int i = 0; i < FNode->GetStructCount(); ++i) {
            model::TStructNode* single = FNode->GetStructNodes(i);
            FBands.push_back({single->View ? single->View->Name : QString(), false});
            const int band = int(FBands.size()) - 1;
            for (int k = 0; k < single->GetStructCount(); ++k)
                add(single->GetStructNodes(k), band);
            add(single, band);
        }
    } else {
        // Below the root the direct children are compared, and their columns join the node's own
        // band.
        for (int i = 0; i < FNode->GetStructCount(); ++i)
            add(FNode->GetStructNodes(i), 0);
    }
}

void TCompareIndexModel::buildRows() {
    FRows.clear();
    if (!FTable)
        return;
    std::vector<TCompareRow*> added;
    for (int r = 0; r < FTable->RowCount(); ++r) {
        const documents::TCostTableItem* item = FTable->Items(r);
        auto row = std::make_unique<TCompareRow>();
        row->Treeidx = item->fTreeidx;
        row->Values.resize(FColumns.size());
        // Just the base columns are filled here; a column with a source, or one whose code gives
        // no letter, starts out blank.
        for (size_t c = 0; c < FColumns.size(); ++c)
            if (!FColumns[c].Source && FColumns[c].Letter >= 0)
                row->Values[c] = item->fValues[size_t(FColumns[c].Letter)];
        // The first row already added whose tree index is this one's direct parent.
        const QString parentIdx = ParentTreeidx(item->fTreeidx);
        // A parent is found only among rows that came earlier in the table. A row whose parent is
        // absent or comes later goes to the top level, and of two rows with the same index the
        // first gets the children.
        TCompareRow* parent = nullptr;
        if (!parentIdx.isEmpty())
            for (TCompareRow* candidate : added)
                if (candidate->Treeidx == parentIdx) {
                    parent = candidate;
                    break;
                }
        // The raw pointer is taken before the move below. It stays valid because the row itself
        // lives on the heap, however the vectors of unique_ptr grow.
        added.push_back(row.get());
        row->Parent = parent;
        (parent ? parent->Children : FRows).push_back(std::move(row));
    }
}

void TCompareIndexModel::fillCompared() {
    const std::vector<TCompareRow*> order = RowsInOrder();
    for (size_t c = 0; c < FColumns.size(); ++c) {
        const TCompareColumn& col = FColumns[c];
        if (!col.Source || col.Letter < 0)
            continue;
        // Rows by position, not by tree index: the n-th grid row takes the n-th table row.
        documents::TCostTable* other = tableOf(col.Source, FTable->Code());
        if (!other)
            continue;
        // The shorter side sets the end: with 10 grid rows and 7 rows in the other table, the last
        // 3 cells stay blank.
        for (size_t n = 0; n < order.size() && int(n) < other->RowCount(); ++n)
            order[n]->Values[c] = other->Items(int(n))->fValues[size_t(col.Letter)];
    }
}

// Depth first, each parent before its children. fillCompared relies on this matching the order of
// the table's rows.
std::vector<TCompareRow*> TCompareIndexModel::RowsInOrder() const {
    std::vector<TCompareRow*> list;
    std::function<void(const std::vector<std::unique_ptr<TCompareRow>>&)> walk = [&](const auto& rows) {
        for (const auto& r : rows) {
            list.push_back(r.get());
            walk(r->Children);
        }
    };
    walk(FRows);
    return list;
}

void TCompareIndexModel::RemoveEmptyRows() {
    if (FChoice < 0)
        return;
    const size_t compared = size_t(FChoice);  // base columns come first, in base order
    const std::vector<TCompareRow*> order = RowsInOrder();
    // From the last row to the first, so that a parent is judged after its children.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        TCompareRow* row = *it;
        // Just the node's own value in the chosen column decides, not the compared columns. A
        // parent without a value goes too once its last child has been removed, while one with a
        // value stays.
        if (!row->Children.empty() || !emptyValue(row->Values[compared]))
            continue;
        auto& siblings = row->Parent ? row->Parent->Children : FRows;
        for (auto s = siblings.begin(); s != siblings.end(); ++s)
            if (s->get() == row) {
                // Destroys the row, leaving its pointer in order dangling; the reverse walk does
                // not come back to it, and it has no children by then.
                siblings.erase(s);
                break;
            }
    }
}

QString TCompareIndexModel::ShownText(const TCompareRow& ARow, int AColumn) const {
    if (AColumn < 0 || AColumn >= int(FColumns.size()) || size_t(AColumn) >= ARow.Values.size())
        return {};
    const TCompareColumn& col = FColumns[size_t(AColumn)];
    QString text = ARow.Values[size_t(AColumn)];
    double d = 0;
    if (col.IsNumber && rtl::TryStrToFloat(text, d))
        text = rtl::FormatFloat(col.DisplayFormat, d);
    // Zeros are shown blank. The test follows the formatting, so a stored "0.00" in a number
    // column, formatted as "0", is blank as well.
    return text == QLatin1String("0") ? QString() : text;
}

QString TCompareIndexModel::ExportTitle() const {
    return FTable ? FTable->Code() + QLatin1Char('-') + FTable->Title : QString();
}

QString TCompareIndexModel::ExportName() const { return ExportTitle() + QStringLiteral("水平对比分析表"); }

bool TCompareIndexModel::WriteWorkbook(const QString& APath, QString* AError) const {
    workbook::TWorkbookWriter w(APath);
    const int sheet = w.AddSheet(QStringLiteral("Shee1"));
    workbook::TCellFormat title;
    title.fontName = QStringLiteral("楷体");
    title.fontSize = 16;
    title.bold = true;
    title.hAlign = workbook::HAlign::Center;
    w.MergeRange(sheet, workbook::TRange{0, 0, 0, 9}, ExportTitle(), title);
    workbook::TCellFormat caption;
    caption.fontName = QStringLiteral("楷体");
    caption.fontSize = 12;
    for (size_t c = 0; c < FColumns.size(); ++c) {
        // Captions go in row 1 under the title, and grid column c is written to sheet column c +
        // 1, so column 0 stays free.
        w.WriteText(sheet, 1, int(c) + 1, FColumns[c].Caption, caption);
        const int chars = FColumns[c].Definition ? FColumns[c].Definition->fColumnSize : 10;
        w.SetColumnWidth(sheet, int(c) + 1, int(c) + 1, chars + 1);
    }
    int row = 2;
    for (const TCompareRow* r : RowsInOrder()) {
        for (size_t c = 0; c < FColumns.size(); ++c) {
            const QString shown = ShownText(*r, int(c));
            if (shown.isEmpty())
                continue;
            double d = 0;
            // The number comes from the shown text and is therefore rounded: a stored 12.346 with
            // format "0.##" is exported as 12.35.
            if (FColumns[c].IsNumber && rtl::TryStrToFloat(shown, d)) {
                w.WriteNumber(sheet, row, int(c) + 1, d);
            } else {
                workbook::TCellFormat text;
                text.textPrefix = true;
                w.WriteText(sheet, row, int(c) + 1, shown, text);
            }
        }
        // Counts even when no cell of the row was written, so blank rows keep their place in the
        // sheet.
        ++row;
    }
    return w.Save(AError);
}

}  // namespace qv::tools::pricing
