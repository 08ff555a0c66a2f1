/*
 * Keeps grid rows tied to model nodes and supplies the columns, colours and value rules of the
 * library grids. A row shows the texts that Fill returns for its node, and FRows leads back from
 * the node to its row. Typed text goes from SetText to Apply, after which the row is filled again,
 * so the grid shows what the model holds. The Store functions write only a value that differs and
 * report whether they did, so a caller can tell a real change from a repeated entry.
 */
#include "libraries/windows/library_grid.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/system/skin_source.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_utils.h"
#include "model/structure/column.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QFontMetrics>

#include <algorithm>
#include <numeric>

namespace qv::libraries {

using app::TTreeListRow;

bool TNodeRows::SetText(TTreeListRow row, int slot, const QString& text) {
    model::TObjectNode* node = NodeOf(row);
    // Cleared first, so that an early return does not leave the result of the previous edit.
    LastStored = false;
    if (!node || !Apply)
        return false;
    LastStored = Apply(node, slot, text.trimmed());
    // Runs even when Apply refused the text, which puts the stored value back in place of what was
    // typed.
    Refill(row);
    if (LastStored && OnStored)
        OnStored();
    // True means that the edit was handled, not that a value changed; LastStored tells that.
    return true;
}

TTreeListRow TNodeRows::AddNode(TTreeListRow parent, model::TObjectNode* node, bool children) {
    return InsertNode(parent, RowCount(parent), node, children);
}

TTreeListRow TNodeRows::InsertNode(TTreeListRow parent, int index, model::TObjectNode* node,
                                   bool children) {
    const TTreeListRow row = Insert(parent, index, Fill ? Fill(node) : QStringList(), node);
    // A node has one entry here, so if it were shown twice, FindRow would give only the row added
    // last.
    FRows.insert(node, row);
    if (children)
        for (int i = 0; i < node->NodeCount(); ++i) {
            model::TObjectNode* child = node->Nodes(i);
            // A child that is refused takes its whole subtree with it, because the recursion never
            // reaches its children. Without ShowChild every child is shown.
            if (!ShowChild || ShowChild(child))
                AddNode(row, child, true);
        }
    return row;
}

void TNodeRows::Refill(TTreeListRow row) {
    model::TObjectNode* node = NodeOf(row);
    if (!node || !Fill)
        return;
    const QStringList texts = Fill(node);
    // The base version is named on purpose: this class's own SetText would pass the text to Apply
    // and then call Refill again without end.
    for (int i = 0; i < texts.size(); ++i)
        app::TTreeListRows::SetText(row, i, texts[i]);
}

void TNodeRows::forget(TTreeListRow row) {
    // Goes through the subtree while the rows still exist, since NodeOf needs their data. It must
    // therefore run before Remove.
    for (int i = 0; i < RowCount(row); ++i)
        forget(Row(row, i));
    if (model::TObjectNode* node = NodeOf(row))
        FRows.remove(node);
}

void TNodeRows::RemoveRow(TTreeListRow row) {
    // Row 0 stands for the invisible top level and cannot be removed; ClearRows empties the grid.
    if (!row)
        return;
    forget(row);
    Remove(row);
}

void TNodeRows::ClearRows() {
    // Both are cleared together, or FindRow would return rows that no longer exist.
    FRows.clear();
    Clear();
}

// Gives 0 for a node without a row. As a parent, 0 means the top level, so test the result before
// using it as one.
TTreeListRow TNodeRows::FindRow(const model::TObjectNode* node) const { return FRows.value(node, 0); }

model::TObjectNode* TNodeRows::NodeOf(TTreeListRow row) const {
    return static_cast<model::TObjectNode*>(Data(row));
}

QList<TTreeListRow> TNodeRows::AllRows() const {
    QList<TTreeListRow> out;
    // Each row is listed before its children and the children before the next sibling.
    // topSelectedNodes relies on this order.
    std::function<void(TTreeListRow)> walk = [&](TTreeListRow parent) {
        for (int i = 0; i < RowCount(parent); ++i) {
            const TTreeListRow r = Row(parent, i);
            out.append(r);
            walk(r);
        }
    };
    walk(0);
    return out;
}

void InstallRowColours(app::TBudgetTreeList* grid, TNodeRows& rows, std::function<bool()> readOnly,
                       std::function<bool(int column)> greyed) {
    // Keeps a reference to rows, which must outlive the grid's use of this handler.
    grid->OnGetCellColor = [&rows, readOnly, greyed](app::TBudgetTreeList*, app::TTreeListRow row,
                                                     const app::TBudgetTreeListColumn* column, QColor& background,
                                                     QColor& text) {
        const app::TClientSystem* system = app::ClientSystem();
        model::TObjectNode* node = rows.NodeOf(row);
        if (!system || !node)
            return;
        // The remainder drops multiples of 128, so 130 gives 2. A negative value stays negative
        // and fails the range test, which keeps the index inside the text colours.
        const int kind = int(node->Attrib) % 128;
        if (kind >= 0 && app::vcTextBase + kind < app::vcBackBase)
            text = app::TColorToQColor(system->FColors[size_t(app::vcTextBase + kind)]);
        // Comes after the attribute colour, so an exchange state overrides it. The analysis colour
        // applies only when none of the four modes does.
        switch (node->ExchangeMode) {
        case model::emtNew: text = QColor(Qt::blue); break;
        case model::emtDelete: text = QColor(128, 0, 128); break;
        case model::emtRepalce: text = QColor(Qt::darkGreen); break;
        case model::emtByRepalce: text = QColor(0, 128, 128); break;
        default:
            if (node->IsAnalysis() && node->GetHasExchange())
                text = QColor(128, 128, 0);
        }
        if ((readOnly && readOnly()) || (greyed && column && greyed(column->AbsoluteIndex)))
            background = app::TColorToQColor(system->FColors[app::vcOnlyRead]);
    };
}

void BuildGridColumns(app::TBudgetTreeList* grid, const model::TBudgetColumn& columns) {
    grid->ClearColumns();
    const int n = columns.GetColumnCount();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes and not columns, so id remains the position in the column set. Display indexes
    // 2, 0, 1 give the order 1, 2, 0. Equal indexes keep their order in the set.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return columns.GetColumns(a)->fColIndex < columns.GetColumns(b)->fColIndex;
    });
    const int unit = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("测"));
    for (int id : order) {
        const model::TColumn* c = columns.GetColumns(id);
        app::TColumnKind kind = app::TColumnKind::Text;
        if (c->fColumnStyle == model::csFloat || c->fColumnStyle == model::csinteger)
            kind = app::TColumnKind::Number;
        else if (c->fColumnStyle == model::csBoolean)
            kind = app::TColumnKind::Check;
        app::TBudgetTreeListColumn* column = grid->AddColumn(kind, c->fCaption);
        column->AbsoluteIndex = id;
        column->DataIndexOverride = id;
        // Sizes below 2 count as 2: with a unit of 12, size 0 gives 2 * 12 + 8 = 32 pixels and
        // size 10 gives 128.
        column->SetWidth(std::max(2, c->fColumnSize) * unit + 8);
        column->SetVisible(c->fVisible);
        if (c->fAlignment == model::taRightJustify)
            column->SetAlignment(Qt::AlignRight | Qt::AlignVCenter);
        else if (c->fAlignment == model::taCenter)
            column->SetAlignment(Qt::AlignCenter);
    }
}

void DefineLibraryColumn(model::TColumn& column, const QString& code, const QString& caption,
                         int style, int displayIndex, bool visible, int width) {
    column.fCode = code;
    column.fCaption = caption;
    column.fColumnStyle = static_cast<model::TColumnStyle>(style);
    column.fColIndex = displayIndex;
    column.fVisible = visible;
    column.fColumnSize = width;
    column.fPoint = 2;
    column.fColor = qint32(0xFF000005);  // the window colour
    column.fHasTotal = false;
    column.fOnlyRead = false;
    column.fTabStop = true;
    // The alignment follows from the style: numbers right, check boxes centred, everything else
    // left.
    switch (style) {
    case model::csFloat:
    case model::csinteger: column.fAlignment = model::taRightJustify; break;
    case model::csBoolean: column.fAlignment = model::taCenter; break;
    default: column.fAlignment = model::taLeftJustify; break;
    }
}

bool TextDiffers(const QString& stored, const QString& typed) {
    // Case is ignored, so typing "ab" over "AB" counts as no change and the Store functions keep
    // the old text.
    return stored.compare(typed, Qt::CaseInsensitive) != 0;
}

double ReadNumber(const QString& text) {
    double value = 0;
    // Text that is not a number reads as 0, so the result does not tell a typed 0 from a failed
    // reading.
    return rtl::TryStrToFloat(text.trimmed(), value) ? value : 0;
}

int ReadInteger(const QString& text, int fallback) {
    qint32 value = 0;
    // Here the caller chooses the value for unreadable text: "12a" with a fallback of 1 gives 1.
    return rtl::TryStrToInt(text.trimmed(), value) ? value : fallback;
}

bool NumberDiffers(double stored, double typed) { return !model::FloatEquals(stored, typed); }

QString NumberText(double value, const QString& format) { return rtl::FormatFloat(format, value); }

bool StoreNumber(double& field, const QString& text) {
    const double value = ReadNumber(text);
    // Compared through FloatEquals and not bit by bit. Unreadable text arrives as 0, so typing
    // "abc" over 12.5 stores 0 and returns true.
    if (!NumberDiffers(field, value))
        return false;
    field = value;
    return true;
}

bool StoreText(QString& field, const QString& text) {
    if (!TextDiffers(field, text))
        return false;
    field = text;
    return true;
}

bool StoreText(model::TNodeText& field, const QString& text) {
    if (!TextDiffers(field, text))
        return false;
    field = text;
    return true;
}

double* ViewPrice(model::TObjView* v, int i) {
    // The table maps 0 to 4 onto the separate fields A to E, so callers can loop over them. The
    // index is not checked and must stay in that range. The pointer leads into v and is valid only
    // as long as v is.
    double* p[] = {&v->A_dj, &v->B_dj, &v->C_dj, &v->D_dj, &v->E_dj};
    return p[i];
}

model::TNodeText* ViewText(model::TObjView* v, int i) {
    model::TNodeText* p[] = {&v->A_Wb, &v->B_Wb, &v->C_Wb, &v->D_Wb, &v->E_Wb};
    return p[i];
}

bool* ViewChoice(model::TObjView* v, int i) {
    // Only three choices exist here, so i runs from 0 to 2; a loop over the five prices or texts
    // must not be reused for them.
    bool* p[] = {&v->A_XZ, &v->B_XZ, &v->C_XZ};
    return p[i];
}

}  // namespace qv::libraries
