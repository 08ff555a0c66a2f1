/*
 * Turns fee schemes and dynamic fee data into the texts a grid shows, and turns edited texts back
 * into changes of the data, without touching a widget. For a scheme, the rows are built first from
 * the items alone; the values and resolved rates of a node are then laid over those same rows. An
 * edit goes the other way, one cell at a time, and the result tells the caller whether something
 * changed, was refused or needs a recalculation. For the dynamic fee grid, cells are addressed by
 * a pair of column key and fee number, so lookups work in both orientations. The value list index
 * is a snapshot and has to be built again after the selected fees change.
 */
#include "project_window/fees/fee_rules.h"

#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/selected_fee.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window::fees {

using documents::TDynamicData;
using documents::TFee;
using documents::TFeeItem;

namespace {
QString boolText(bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// The value of a name among "name=value" lines; empty when absent.
QString valueOf(const QHash<QString, QString>& lines, const QString& name) { return lines.value(name); }

// Splits at the first '=' only, so "A=b=c" gives the name "A" and the value "b=c". Lines without
// '=' or with nothing before it are skipped, and a repeated name keeps its last value.
QHash<QString, QString> valueLines(int count, const std::function<QString(int)>& line) {
    QHash<QString, QString> out;
    for (int i = 0; i < count; ++i) {
        const QString text = line(i);
        const qsizetype eq = text.indexOf(u'=');
        if (eq > 0)
            out.insert(text.left(eq), text.mid(eq + 1));
    }
    return out;
}

// Lower-casing both parts makes the lookup ignore case. The separator character keeps pairs apart
// that would otherwise join to the same text, such as "a" + "bc" and "ab" + "c".
QString indexKey(const QString& col, const QString& feeNumber) {
    return col.toLower() + QChar(0x1f) + feeNumber.toLower();
}
}  // namespace

// Column numbers are a contract with CommitFeeItemCell, which stores by the same indexes. Columns
// not set here, such as 6 for the value, stay empty until FillFeeItemValues writes them.
QStringList FeeItemCells(TFeeItem& item, int rowNumber) {
    QStringList c;
    for (int i = 0; i < FeeGridColumns; ++i)
        c << QString();
    c[0] = QString::number(rowNumber);
    c[1] = item.GetIndStr();
    c[2] = item.GetCode();
    c[3] = item.GetCaption();
    c[4] = item.GetExpression();
    c[5] = item.GetRate();
    c[7] = item.GetNodeType();
    c[8] = item.GetSumNodeType();
    c[9] = QString::number(item.GetPoint());
    c[10] = QString::number(item.GetWidth());
    c[11] = boolText(item.GetHasShowColumn());
    c[12] = item.GetNote();
    c[13] = item.GetAlias();
    c[14] = boolText(item.GetVisible());
    c[15] = QString::number(item.GetColIndex());
    return c;
}

// Rows are numbered by what is kept, not by position in the scheme: with the second of three items
// hidden and shownOnly set, the third item becomes row 2. Each row keeps a pointer to its item, so
// the rows must not outlive the items.
std::vector<TFeeRow> FeeItemRows(TFee* fee, bool shownOnly) {
    std::vector<TFeeRow> rows;
    if (!fee)
        return rows;
    for (int i = 0; i < fee->GetItemCount(); ++i) {
        TFeeItem* item = fee->GetItems(i);
        if (!item || (shownOnly && !item->GetVisible()))
            continue;
        rows.push_back({item, FeeItemCells(*item, int(rows.size()) + 1)});
    }
    return rows;
}

// The node's own code wins; otherwise the nearest ancestor with a non-empty code supplies it. A
// null node or a chain without codes gives an empty string.
QString GetInheritedFeeCode(const model::TObjectNode* n) {
    for (const model::TObjectNode* p = n; p; p = p->ParentNode())
        if (!p->FeeCode.isEmpty())
            return p->FeeCode;
    return {};
}

// Drops the first two characters and takes the name up to ']': "@[F1]*0.5" gives the name "F1" and
// the suffix "*0.5". Without ']' the whole text is the suffix and the name is empty.
void SplitRateText(const QString& rate, QString& name, QString& suffix) {
    const qsizetype close = rate.indexOf(u']');
    if (close < 0) {
        name.clear();
        suffix = rate;
        return;
    }
    name = rate.mid(2, close - 2);
    suffix = rate.mid(close + 1);
}

void FillFeeItemValues(const model::TObjectNode* n, TDynamicData* data, std::vector<TFeeRow>& rows,
                       bool& showAudit) {
    if (!n)
        return;
    // All rows are checked before the first write, so a short row leaves every row and showAudit
    // untouched.
    for (const TFeeRow& r : rows)
        if (r.Cells.size() < FeeGridColumns)
            return;
    showAudit = n->VsView != nullptr;
    const QHash<QString, QString> values =
        valueLines(n->GetDynamicValuesCount(), [n](int i) { return n->GetDynamicValues(i); });
    QHash<QString, QString> audit;
    if (showAudit)
        audit = valueLines(n->GetVsDynamicValuesCount(), [n](int i) { return n->GetVsDynamicValues(i); });
    const QString feeCode = GetInheritedFeeCode(n);
    for (TFeeRow& r : rows) {
        if (!r.Item)
            continue;
        const QString code = r.Item->GetCode();
        r.Cells[6] = valueOf(values, code);
        if (showAudit)
            r.Cells[18] = valueOf(audit, code);
        // Column 16 holds a rate only when the lookup below succeeds, while column 5 falls back to
        // the item's raw rate text already in the row.
        r.Cells[16].clear();
        const QString rate = r.Item->GetRate();
        if (rate.isEmpty() || !data || feeCode.isEmpty())
            continue;
        QString name, suffix;
        SplitRateText(rate, name, suffix);
        QString text;
        // With the rate "@[F1]*0.5" and the fee code "3" the key is "F1_3"; if that yields "12",
        // both columns show "12*0.5". Only the cells change, the item keeps its rate expression.
        if (data->GetStrByCode(QStringLiteral("%1_%2").arg(name, feeCode), text) && !text.isEmpty()) {
            r.Cells[5] = text + suffix;
            r.Cells[16] = text + suffix;
        }
        if (showAudit) {
            QString vs;
            // The compare rate sits under the same name with an "a" before the fee code, "F1_a3"
            // in the example above.
            if (data->GetStrByCode(QStringLiteral("%1_a%2").arg(name, feeCode), vs) && !vs.isEmpty())
                r.Cells[17] = vs + suffix;
        }
    }
}

// ---- dynamic fee grid ------------------------------------------------------------------------

void CellKeys(const TDynamicData& d, int row, int col, QString& colKey, QString& feeNumber) {
    // The key row and key column stay where they are in both orientations; Transposed only swaps
    // which of them carries the fee numbers.
    const QString rowKey = d.Cell(row, d.KeyColumn);
    const QString columnKey = d.Cell(d.KeyRow, col);
    if (d.Transposed) {
        colKey = rowKey;
        feeNumber = columnKey;
    } else {
        colKey = columnKey;
        feeNumber = rowKey;
    }
}

void TValueListIndex::Build(const TDynamicData& d) {
    // Clearing comes before the null check, so data without selected fees leaves an empty index
    // and Offers answers false for every cell.
    fValues.clear();
    documents::TSelectedFee* first = d.SelectedFees ? d.SelectedFees->GetItems(0) : nullptr;
    if (!first)
        return;
    for (int i = 0; i < first->GetItemCount(); ++i) {
        const documents::TSelectFeeItem* item = first->Items(i);
        if (!item || item->fSelectedValue.isEmpty())
            continue;
        const QString key = indexKey(item->fCol, item->fInd);
        // The first item of a pair answers, as a scan would find it.
        if (!fValues.contains(key))
            fValues.insert(key, item->fSelectedValue);
    }
}

// Key cells themselves never offer a list, and a cell whose column key or fee number is blank
// cannot be addressed and is turned down too.
bool TValueListIndex::Offers(const TDynamicData& d, int row, int col) const {
    if (fValues.isEmpty() || row == d.KeyRow || col == d.KeyColumn || col >= d.ColumnCount())
        return false;
    QString colKey, feeNumber;
    CellKeys(d, row, col, colKey, feeNumber);
    if (colKey.isEmpty() || feeNumber.isEmpty())
        return false;
    return fValues.contains(indexKey(colKey, feeNumber));
}

QStringList TValueListIndex::Values(const QString& colKey, const QString& feeNumber) const {
    return fValues.value(indexKey(colKey, feeNumber));
}

// An exact match anywhere in the list beats a partial one, hence two passes. For "5|low", "8|high"
// and the current text "8" the second pass gives 1. With no match the first entry is chosen; -1
// means there is nothing to pick.
int PickerPreselect(const QStringList& values, const QString& current) {
    if (values.isEmpty())
        return -1;
    for (int i = 0; i < values.size(); ++i)
        if (values[i] == current)
            return i;
    if (!current.isEmpty())
        for (int i = 0; i < values.size(); ++i)
            if (values[i].contains(current))
                return i;
    return 0;
}

// Keeps the part before the first '|', trimmed: "8 | high" gives "8". An entry without a bar is
// the value as a whole.
QString PickedValue(const QString& entry) {
    const qsizetype bar = entry.indexOf(u'|');
    return (bar < 0 ? entry : entry.left(bar)).trimmed();
}

// ---- group list ------------------------------------------------------------------------------

bool InsertGroupEntry(std::vector<documents::TGroupFeeList>& list, int index) {
    // The new entry goes before an existing one, so an index equal to the size is refused and an
    // empty list cannot be extended here.
    if (index < 0 || index >= int(list.size()))
        return false;
    list.insert(list.begin() + index, documents::TGroupFeeList{});
    return true;
}

bool DeleteGroupEntry(std::vector<documents::TGroupFeeList>& list, int index) {
    if (index < 0 || index >= int(list.size()))
        return false;
    list.erase(list.begin() + index);
    return true;
}

// ---- copy another fee number -------------------------------------------------------------------

std::vector<TCopiedCell> CopyFeeNumberRates(TDynamicData& d, const QString& source, int row, int col) {
    std::vector<TCopiedCell> out;
    if (row <= 3 || col <= 1)
        return out;
    // The flag is put back to its earlier value rather than to false, so a caller that had already
    // raised it keeps it raised.
    const bool saved = d.Updating;
    d.Updating = true;
    if (!d.Transposed) {
        const QString target = d.Cell(row, d.KeyColumn);
        for (int c = d.KeyColumn + 1; c < d.ColumnCount(); ++c) {
            const QString key = d.Cell(d.KeyRow, c);
            const QString text = d.CellByKey(source, key);
            d.SetCellByKey(target, key, text);
            // The text is read back from the data after the write, so the caller gets what the
            // cell now holds, not what was passed in.
            out.push_back({row, c, d.Cell(row, c)});
        }
    } else {
        const QString target = d.Cell(d.KeyRow, col);
        for (int r = d.KeyRow + 1; r < d.RowCount(); ++r) {
            const QString key = d.Cell(r, d.KeyColumn);
            // The row key comes first in CellByKey and SetCellByKey, so the fee number moves to
            // the second argument when the grid is transposed.
            const QString text = d.CellByKey(key, source);
            d.SetCellByKey(key, target, text);
            out.push_back({r, col, d.Cell(r, col)});
        }
    }
    d.Updating = saved;
    return out;
}

// ---- fee items -------------------------------------------------------------------------------

bool FeeItemEditable(TFeeItem* item, int col) {
    // A read-only item locks just its code and its value; the other columns stay open. A null item
    // is not editable at all.
    return item && (!item->GetOnlyRead() || (col != 2 && col != 6));
}

TFeeItemCommit CommitFeeItemCell(TFeeItem& item, int col, const QString& text, bool checked,
                                 const std::vector<TFee*>& codeSchemes) {
    TFeeItemCommit r;
    // Texts are compared without regard to case, so an edit that only changes the case of letters
    // counts as no change and is not stored.
    auto differs = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) != 0; };
    auto setText = [&](const QString& old, const std::function<void()>& store) {
        if (differs(old, text)) {
            store();
            r.Changed = true;
        }
    };
    switch (col) {
    case 1: setText(item.GetIndStr(), [&] { item.SetIndStr(text); }); break;
    case 2:
        if (!differs(item.GetCode(), text))
            break;
        // The new code is checked against every given scheme before it is stored, so a refusal
        // leaves the item as it was and Changed false.
        for (TFee* scheme : codeSchemes)
            if (scheme && scheme->HasCode(text)) {
                r.Refusal = QStringLiteral("%1-变量已存在").arg(text);
                return r;
            }
        item.SetCode(text);
        r.Changed = true;
        break;
    case 3: setText(item.GetCaption(), [&] { item.SetCaption(text); }); break;
    case 4: setText(item.GetExpression(), [&] { item.SetExpression(text); }); break;
    case 5: setText(item.GetRate(), [&] { item.SetRate(text); }); break;
    case 7: setText(item.GetNodeType(), [&] { item.SetNodeType(text); }); break;
    case 8: setText(item.GetSumNodeType(), [&] { item.SetSumNodeType(text); }); break;
    case 9: {
        bool ok = false;
        // Empty input means 0, while text that is not a number is ignored and the old value stays.
        // This is the one column whose change also asks for a recalculation of the document.
        const int v = (text.isEmpty() ? QStringLiteral("0") : text).trimmed().toInt(&ok);
        if (ok && v != item.GetPoint()) {
            item.SetPoint(v);
            r.Changed = r.RecalcDocument = true;
        }
        break;
    }
    case 10: {
        bool ok = false;
        int v = (text.isEmpty() ? QStringLiteral("6") : text).trimmed().toInt(&ok);
        // Unlike column 9, unreadable input is not ignored here but falls back to 6, the same as
        // empty input.
        if (!ok)
            v = 6;
        if (v != item.GetWidth()) {
            item.SetWidth(v);
            r.Changed = true;
        }
        break;
    }
    case 11:
        if (checked != item.GetHasShowColumn()) {
            item.SetHasShowColumn(checked);
            r.Changed = true;
        }
        break;
    case 12: setText(item.GetNote(), [&] { item.SetNote(text); }); break;
    case 13: setText(item.GetAlias(), [&] { item.SetAlias(text); }); break;
    case 14:
        if (checked != item.GetVisible()) {
            item.SetVisible(checked);
            r.Changed = true;
        }
        break;
    case 15: {
        bool ok = false;
        int v = text.trimmed().toInt(&ok);
        // Empty or unreadable input stores 0.
        if (!ok)
            v = 0;
        if (v != item.GetColIndex()) {
            item.SetColIndex(v);
            r.Changed = true;
        }
        break;
    }
    default: break;  // the row number, the value and the compare copy store nothing
    }
    return r;
}

// ---- fee-code menu -------------------------------------------------------------------------------

QStringList FeeCodeMenuCaptions(const TDynamicData* d) {
    QStringList out;
    if (d) {
        QStringList lines;
        d->GetFeeCodeList(lines);
        for (const QString& line : lines)
            if (!line.isEmpty())
                out << line;
        // The empty caption divides the codes from the closing entry and is added only when there
        // are codes, so without data the menu holds just "清空".
        if (!out.isEmpty())
            out << QString();
    }
    out << QStringLiteral("清空");
    return out;
}

// Takes the text before the first '|' without trimming, unlike PickedValue. The entry "清空" has no
// bar and comes back whole, so the caller has to tell it from a code.
QString FeeCodeOfCaption(const QString& caption) {
    const qsizetype bar = caption.indexOf(u'|');
    return bar < 0 ? caption : caption.left(bar);
}

}  // namespace qv::project_window::fees
