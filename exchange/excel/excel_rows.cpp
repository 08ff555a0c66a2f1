/*
 * Holds the row table's lookups and decides what each sheet row stands for. RecognizeRowTypes()
 * first excludes rows that carry no item, then sends the code of each remaining row through
 * ClassifyRowCode() and narrows the resulting kind to a row type the options permit. The grid
 * tools afterwards overwrite types and exclusions in the same rows, so running recognition again
 * discards those manual changes.
 */
#include "exchange/excel/excel_rows.h"

#include "exchange/excel/excel_text.h"
#include "model/core/model_types.h"
#include "platform/text/codepage.h"

namespace qv::exchange {

QString TExcelRowTable::Cell(int ARow, int AColumn) const {
    if (ARow < 0 || ARow >= RowCount() || AColumn < 1)
        return {};
    return Rows[size_t(ARow)].Cells.value(AColumn - 1);
}

QString TExcelRowTable::Value(int ARow, int AColumn) const {
    if (ARow < 0 || ARow >= RowCount() || AColumn < 1)
        return {};
    const TExcelRow& row = Rows[size_t(ARow)];
    const QString value = row.Values.value(AColumn - 1);
    // An empty entry in Values means the shown text is already the plain value.
    return value.isEmpty() ? row.Cells.value(AColumn - 1) : value;
}

// The first matching test wins, so their order is part of the rule. For example "010101001001" has
// 12 bytes and no hyphen and is a bill, while "1-1" falls through to the hyphen test and is a norm
// item.
int ClassifyRowCode(const QString& ACode, const TRecognizeOptions& AOptions) {
    const qsizetype bytes = text::cp936Length(ACode);
    if (bytes > 9 && !ACode.contains(u'-'))
        return model::saBill;
    // Has to precede the hyphen test: "AB1-1" is a bill although it contains a hyphen.
    for (const char* p : {"补", "AB", "BB", "CB", "DB", "EB", "FB"})
        if (ACode.startsWith(QString::fromUtf8(p)))
            return model::saBill;
    // The mark must be the last character and the code longer than 4 bytes: "123补" counts 3 + 2 =
    // 5 and is a bill, "12补" counts 4 and goes on to the later tests.
    const qsizetype mark = ACode.indexOf(QStringLiteral("补"));
    if (mark >= 0 && mark == ACode.size() - 1 && bytes > 4)
        return model::saBill;
    if (ACode.trimmed().isEmpty())
        return model::saPart;
    // Checked ahead of the material marks, so "ZC-1" is a norm item and "ZC1" a main material.
    if (ACode.contains(u'-') || ACode.contains(QStringLiteral("换")) || ACode.contains(u'H'))
        return model::saRation;
    if (ACode.contains(QStringLiteral("主材")) || ACode.contains(QStringLiteral("材")) ||
        ACode.contains(QStringLiteral("ZC")))
        return model::saBasic;
    if (ACode.size() >= 2 && (ACode[0] == u'A' || ACode[0] == u'a') && ACode[1] >= u'0' && ACode[1] <= u'9')
        return model::saBasic;
    // Nothing in the code was recognised from here on. With one option off, the other family
    // supplies the answer; DefaultKind counts only when both are on, and values other than norm
    // item or main material give a bill.
    if (!AOptions.ByRationMaterial)
        return model::saBill;
    if (!AOptions.ByDivisionBill)
        return model::saRation;
    return AOptions.DefaultKind == model::saRation || AOptions.DefaultKind == model::saBasic ? AOptions.DefaultKind
                                                                                           : model::saBill;
}

namespace {
// With only divisions and bills recognised, norm item and material codes become bills; with only
// norm items and materials, blank and bill codes become norm items.
QString rowTypeOf(int AKind, const TRecognizeOptions& o) {
    if (o.ByDivisionBill && o.ByRationMaterial) {
        switch (AKind) {
        case model::saPart: return RowTypePart;
        case model::saRation: return RowTypeRation;
        case model::saBasic: return RowTypeMaterial;
        default: return RowTypeBill;
        }
    }
    if (o.ByDivisionBill)
        return AKind == model::saPart ? RowTypePart : RowTypeBill;
    return AKind == model::saBasic ? RowTypeMaterial : RowTypeRation;
}
}  // namespace

bool RecognizeRowTypes(TExcelRowTable& ATable, const TExcelColumnMap& AMap, const TRecognizeOptions& AOptions) {
    const int code = AMap.Column(TExcelContent::Code);
    if (code <= 0)
        return false;
    const int name = AMap.Column(TExcelContent::Name);
    const int unit = AMap.Column(TExcelContent::Unit);
    const int quantity = AMap.Column(TExcelContent::Quantity);
    for (int r = 0; r < ATable.RowCount(); ++r) {
        TExcelRow& row = ATable.Rows[size_t(r)];
        // Clearing comes before the option check, so with both options off every row ends without
        // a type and not excluded.
        row.RowType.clear();
        row.Excluded = false;
        if (!AOptions.ByDivisionBill && !AOptions.ByRationMaterial)
            continue;
        const QString codeText = ATable.Cell(r, code);
        const QString nameText = name > 0 ? ATable.Cell(r, name) : QString();
        // A blank name excludes the row only if a name column is mapped. Rows excluded in this
        // loop keep an empty type.
        if (name > 0 && nameText.trimmed().isEmpty()) {
            row.Excluded = true;
            continue;
        }
        // Sub-total rows of real bill lists ("分部小计", "本页合计") are excluded too; the user
        // can take a row back with the grid's exclusion box.
        if (!nameText.isEmpty() &&
            (IsSubtotalName(CleanText(nameText)) || (CleanText(codeText).isEmpty() && IsSubtotalVariant(CleanText(nameText))))) {
            // The wider variant match applies only to rows without a code, so a coded item with a
            // similar name is not dropped by it.
            row.Excluded = true;
            continue;
        }
        const QString unitText = unit > 0 ? ATable.Cell(r, unit) : QString();
        const QString quantityText = quantity > 0 ? ATable.Cell(r, quantity) : QString();
        // Catches caption rows inside the data, such as a unit cell reading "计量单位".
        if (unitText.contains(QStringLiteral("单位")) || quantityText.contains(QStringLiteral("数量"))) {
            row.Excluded = true;
            continue;
        }
        row.RowType = rowTypeOf(ClassifyRowCode(codeText, AOptions), AOptions);
    }
    return true;
}

void SetAllRowTypes(TExcelRowTable& ATable, const QString& ARowType) {
    for (TExcelRow& row : ATable.Rows)
        row.RowType = ARowType;
}

void UseSameType(TExcelRowTable& ATable, int ARow, int AColumn) {
    if (ARow < 0 || ARow >= ATable.RowCount())
        return;
    // An empty cell is a text like any other here: it matches every row that is empty in that
    // column.
    const QString text = ATable.Cell(ARow, AColumn);
    const QString type = ATable.Rows[size_t(ARow)].RowType;
    for (int r = 0; r < ATable.RowCount(); ++r)
        if (ATable.Cell(r, AColumn) == text)
            ATable.Rows[size_t(r)].RowType = type;
}

void ExcludeSame(TExcelRowTable& ATable, int ARow, int AColumn) {
    if (ARow < 0 || ARow >= ATable.RowCount())
        return;
    // Only adds exclusions; row types and rows already excluded stay as they are.
    const QString text = ATable.Cell(ARow, AColumn);
    for (int r = 0; r < ATable.RowCount(); ++r)
        if (ATable.Cell(r, AColumn) == text)
            ATable.Rows[size_t(r)].Excluded = true;
}

void ClearAllExcluded(TExcelRowTable& ATable) {
    for (TExcelRow& row : ATable.Rows)
        row.Excluded = false;
}

int KindOfRowType(const QString& ARowType) {
    if (ARowType == RowTypePart)
        return model::saPart;
    if (ARowType == RowTypeRation)
        return model::saRation;
    // Differs from recognition, where ClassifyRowCode() reports a main material as saBasic; the
    // two kinds are not interchangeable.
    if (ARowType == RowTypeMaterial)
        return model::saZC;
    // An empty or unknown type also ends up as a bill.
    return model::saBill;
}

}  // namespace qv::exchange
