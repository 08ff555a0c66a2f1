#include "project_window/cost_tables/cost_table_rows.h"

#include "documents/cost_tables/cost_table.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "platform/rtl/rtl.h"

#include <algorithm>
#include <set>

namespace qv::project_window::cost_tables {

using documents::TCostTable;
using documents::TCostTableItem;

QStringList CostTableRowCells(const TCostTableItem& r) {
    QStringList c;
    c << QString() << r.fIndStr;
    for (const QString& v : r.fValues)
        c << v;
    c << (r.fPrint ? QStringLiteral("1") : QStringLiteral("0")) << r.fTreeidx;
    return c;
}

QStringList CostTableListRowCells(const TCostTable& t, int number) {
    return {QString::number(number), t.Title, t.Codeid};
}

int SplitTreeidx(QStringList& parts, const QString& key, QString& parent) {
    parts = key.split(u'-');
    parent = parts.size() > 1 ? QStringList(parts.mid(0, parts.size() - 1)).join(u'-') : QString();
    return int(parts.size());
}

// ---- tree ------------------------------------------------------------------------------------

TCostTree TCostTree::Build(const TCostTable& t) {
    TCostTree tree;
    const int n = t.RowCount();
    tree.Parent.assign(size_t(n), -1);
    tree.Children.assign(size_t(n), {});
    for (int i = 0; i < n; ++i) {
        int parent = -1;
        if (t.IsTreeView)
            for (int p = 0; p < i; ++p)
                if (t.IsChildItem(t.Items(i), t.Items(p))) {
                    parent = p;
                    break;
                }
        tree.Parent[size_t(i)] = parent;
        if (parent < 0)
            tree.Roots.push_back(i);
        else
            tree.Children[size_t(parent)].push_back(i);
    }
    return tree;
}

std::vector<int> TCostTree::Order() const {
    std::vector<int> out;
    std::function<void(int)> walk = [&](int r) {
        out.push_back(r);
        for (int c : Children[size_t(r)])
            walk(c);
    };
    for (int r : Roots)
        walk(r);
    return out;
}

int TCostTree::NextSibling(int r) const {
    const std::vector<int>& list = Parent[size_t(r)] < 0 ? Roots : Children[size_t(Parent[size_t(r)])];
    const auto at = std::find(list.begin(), list.end(), r);
    return at != list.end() && at + 1 != list.end() ? *(at + 1) : -1;
}

int TCostTree::NextNodeAfterSubtree(int r) const {
    for (int p = r; p >= 0; p = Parent[size_t(p)])
        if (const int s = NextSibling(p); s >= 0)
            return s;
    return -1;
}

int TCostTree::NextInOrder(int r) const {
    if (!Children[size_t(r)].empty())
        return Children[size_t(r)].front();
    return NextNodeAfterSubtree(r);
}

void TCostTree::Subtree(int r, std::vector<int>& out) const {
    out.push_back(r);
    for (int c : Children[size_t(r)])
        Subtree(c, out);
}

int AddChildRow(TCostTable& t, int focused) {
    TCostTableItem* row = t.Items(focused);
    if (!row)
        return -1;
    if (row->fTreeidx.isEmpty())
        row->fTreeidx = t.GetNewTreeidx(QString());
    const TCostTree tree = TCostTree::Build(t);
    int at = -1;
    if (tree.NextInOrder(focused) >= 0) {
        if (const int s = tree.NextSibling(focused); s >= 0)
            at = s;
        else
            at = tree.NextNodeAfterSubtree(focused);
    }
    const QString key = t.GetNewTreeidx(row->fTreeidx);
    TCostTableItem* added = at >= 0 ? t.InsertItem(at) : t.AddItem();
    added->fTreeidx = key;
    return t.indexof(added);
}

bool MoveTreeRow(TCostTable& t, int focused, bool up) {
    TCostTableItem* row = t.Items(focused);
    if (!t.IsTreeView || !row || row->fTotalRow)
        return false;
    QStringList parts;
    QString parent;
    const QString k = row->fTreeidx;
    const int depth = SplitTreeidx(parts, k, parent);
    int neighbour = -1;
    for (int i = 0; i < t.RowCount(); ++i) {
        if (i == focused || t.Items(i)->fTotalRow)
            continue;
        QString p;
        const int d = SplitTreeidx(parts, t.Items(i)->fTreeidx, p);
        const bool sibling = (d == depth && p == parent) || (d <= 1 && depth <= 1);
        if (!sibling)
            continue;
        if (up && i < focused)
            neighbour = i;
        if (!up && i > focused) {
            neighbour = i;
            break;
        }
    }
    if (neighbour < 0)
        return false;
    const int upperStart = up ? neighbour : focused;
    const int lowerStart = up ? focused : neighbour;
    const QString upperKey = t.Items(upperStart)->fTreeidx;
    const QString lowerKey = t.Items(lowerStart)->fTreeidx;
    int lowerEnd = lowerStart + 1;  // one past the lower block
    if (!lowerKey.isEmpty())
        while (lowerEnd < t.RowCount() && t.Items(lowerEnd)->fTreeidx.startsWith(lowerKey + u'-'))
            ++lowerEnd;
    if (!k.isEmpty() && !t.Items(neighbour)->fTreeidx.isEmpty()) {
        auto rekey = [](TCostTableItem* r, const QString& from, const QString& to) {
            if (r->fTreeidx == from || r->fTreeidx.startsWith(from + u'-'))
                r->fTreeidx = to + r->fTreeidx.mid(from.size());
        };
        for (int i = upperStart; i < lowerStart; ++i)
            rekey(t.Items(i), upperKey, lowerKey);
        for (int i = lowerStart; i < lowerEnd; ++i)
            rekey(t.Items(i), lowerKey, upperKey);
    }
    const int count = lowerKey.isEmpty() ? 1 : lowerEnd - lowerStart;
    for (int i = 0; i < count; ++i)
        t.Moveto(lowerStart + i, upperStart + i);
    return true;
}

std::vector<TCostTableItem*> RowsToDelete(const TCostTable& t, const std::vector<int>& selected) {
    const TCostTree tree = TCostTree::Build(t);
    std::set<int> rows;
    for (int r : selected) {
        if (r < 0 || r >= t.RowCount())
            continue;
        std::vector<int> sub;
        tree.Subtree(r, sub);
        rows.insert(sub.begin(), sub.end());
    }
    std::vector<TCostTableItem*> out;
    for (int r : rows)
        out.push_back(t.Items(r));
    return out;
}

// ---- editing ---------------------------------------------------------------------------------

bool CostCellEditable(bool readOnly, TCostTable* t, int row, int col) {
    return !readOnly && t && t->Items(row) && col != 0 && t->GetCanEditRow(row);
}

namespace {
bool isNumeric(model::TColumnStyle s) {
    return s == model::csFloat || s == model::csExpression || s == model::csinteger;
}
}  // namespace

TCostCommit CommitCostCell(TCostTable& t, int row, int col, const QString& text, bool checked,
                           const std::function<bool()>& askLoseFormula) {
    TCostCommit r;
    TCostTableItem* item = t.Items(row);
    if (!item)
        return r;
    if (col == 1) {
        if (item->fIndStr.compare(text, Qt::CaseInsensitive) != 0) {
            item->fIndStr = text;
            r.Changed = r.NeedsRecalc = true;
        }
        return r;
    }
    if (col == 28) {
        if (item->fPrint != checked) {
            t.SetPrintLine(row, checked);
            r.Changed = true;
        }
        return r;
    }
    if (col < 2 || col > 27)
        return r;
    const int value = col - 2;
    if (item->fValues[size_t(value)].compare(text, Qt::CaseInsensitive) != 0) {
        t.SetCells(value, row, text);
        r.Changed = r.NeedsRecalc = true;
    }
    const model::TColumn* edited = t.Columns().GetColumns(col);
    if (!edited || !isNumeric(edited->fColumnStyle))
        return r;
    const QString letter = edited->fCode.left(1);
    for (int i = 2; i < t.Columns().GetColumnCount() && i < 28; ++i) {
        const model::TColumn* c = t.Columns().GetColumns(i);
        if (!c || c->fColumnStyle != model::csExpression || letter.isEmpty() ||
            QString(QChar::fromLatin1(c->fValueCol)).compare(letter, Qt::CaseInsensitive) != 0)
            continue;
        const int formula = i - 2;
        double number = 0;
        // An empty formula cell has nothing to lose.
        const bool plain = item->fValues[size_t(formula)].trimmed().isEmpty() ||
                           rtl::TryStrToFloat(item->fValues[size_t(formula)], number);
        if (plain || (askLoseFormula && askLoseFormula())) {
            if (item->fValues[size_t(formula)] != text) {
                t.SetCells(formula, row, text);
                r.Changed = r.NeedsRecalc = true;
            }
        }
        break;
    }
    return r;
}

bool CostTableListEditable(bool readOnly, TCostTable* t, bool tenderLock) {
    return !readOnly && t && (!tenderLock || t->GetCanEdit());
}

bool CommitCostTableListCell(TCostTable& t, int col, const QString& text) {
    const QString v = text.trimmed();
    if (col == 1 && t.Title.compare(v, Qt::CaseInsensitive) != 0) {
        t.SetTitle(v);
        return true;
    }
    if (col == 2 && t.Codeid.compare(v, Qt::CaseInsensitive) != 0) {
        t.SetCode(v);
        return true;
    }
    return false;
}

}  // namespace qv::project_window::cost_tables
