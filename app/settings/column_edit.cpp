/*
 * Translates column records into cell texts and back, and decides which editor columns and cells
 * are offered. ColumnCellText and StoreColumnCell are counterparts over the same editor columns,
 * so a new column needs a case in both. The row number has a case in neither: it reads as an empty
 * text and cannot be stored. No state is kept here; the record passed in is the one that changes.
 */
#include "app/settings/column_edit.h"

#include "platform/rtl/rtl.h"

namespace qv::app {

using model::TAlignment;
using model::TColumn;

// f is the caller's flag and a the administrator mode; what a case does not set stays hidden.
// Plain with f = true shows the style and value columns and locks the code, while the columns that
// need !f && a stay away even for an administrator.
TColumnEditorLayout ColumnEditorLayout(TColumnEntry entry, bool f, bool a) {
    TColumnEditorLayout l;
    l.ValueCol = f;
    l.CodeReadOnly = f;
    switch (entry) {
    case TColumnEntry::Plain:
        l.Style = f;
        l.BidNoShow = !f && a;
        l.EnableAttrib = l.HasTotal = !f && a;
        break;
    case TColumnEntry::BasicList:
        l.Style = a;
        l.HasTotal = true;
        break;
    case TColumnEntry::BillGrid:
        l.Style = a;
        l.BidNoShow = !f && a;
        l.ColIndex = a;
        l.EnableAttrib = l.HasTotal = !f && a;
        break;
    }
    return l;
}

// The position in this list is the numeric value of TColumnStyle: ColumnCellText looks the name up
// by it and StoreColumnCell casts the found position back. A name put in the middle would give the
// later styles a wrong label.
QStringList ColumnStyleNames() {
    return {QStringLiteral("字符"),     QStringLiteral("数字"),     QStringLiteral("是否"),
            QStringLiteral("计算式"),   QStringLiteral("整数"),     QStringLiteral("项目特征"),
            QStringLiteral("项目名称"), QStringLiteral("选择分部"), QStringLiteral("选择清单"),
            QStringLiteral("选择定额"), QStringLiteral("选择数据")};
}

QStringList ColumnAlignmentNames() { return {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")}; }

QString AlignmentName(TAlignment a) {
    switch (a) {
    case model::taRightJustify:
        return QStringLiteral("右");
    case model::taCenter:
        return QStringLiteral("中");
    // Left alignment lands here, as does a value outside the enumeration.
    default:
        return QStringLiteral("左");
    }
}

bool ColumnListed(const TColumn& c, bool admin) { return admin || c.fColIndex != -1; }

namespace {
QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
// Whatever is not "True", an empty text included, counts as false; case does not matter.
bool textBool(const QString& t) { return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0; }
}  // namespace

QString ColumnCellText(const TColumn& c, int col) {
    switch (col) {
    case ecVisible: return boolText(c.fVisible);
    case ecCode: return c.fCode;
    case ecCaption: return c.fCaption;
    // value() yields an empty text for a style number beyond the list instead of failing.
    case ecStyle: return ColumnStyleNames().value(int(c.fColumnStyle));
    case ecSize: return rtl::IntToStr(c.fColumnSize);
    case ecAlignment: return AlignmentName(c.fAlignment);
    case ecPoint: return rtl::IntToStr(c.fPoint);
    case ecColor: return rtl::IntToStr(c.fColor);
    case ecOnlyRead: return boolText(c.fOnlyRead);
    // 0 stands for no letter and shows as an empty cell.
    case ecValueCol: return c.fValueCol ? QString(QChar::fromLatin1(c.fValueCol)) : QString();
    case ecBidNoShow: return c.fBidNoShow;
    case ecColIndex: return rtl::IntToStr(c.fColIndex);
    case ecEnableAttrib: return c.fEnableAttrib;
    case ecHasTotal: return boolText(c.fHasTotal);
    default: return {};
    }
}

bool StoreColumnCell(TColumn& c, int col, const QString& text) {
    qint32 n = 0;
    switch (col) {
    case ecVisible: c.fVisible = textBool(text); return true;
    case ecOnlyRead: c.fOnlyRead = textBool(text); return true;
    case ecHasTotal: c.fHasTotal = textBool(text); return true;
    case ecCode: c.fCode = text; return true;
    case ecCaption: c.fCaption = text; return true;
    case ecBidNoShow: c.fBidNoShow = text; return true;
    case ecStyle: {
        // The name must match exactly, without trimming; the pick list delivers it that way.
        const int i = ColumnStyleNames().indexOf(text);
        if (i < 0)
            return false;
        c.fColumnStyle = model::TColumnStyle(i);
        return true;
    }
    case ecSize:
    case ecPoint:
    case ecColor:
        // A text that is no integer leaves the record as it was.
        if (!rtl::TryStrToInt(text.trimmed(), n))
            return false;
        (col == ecSize ? c.fColumnSize : col == ecPoint ? c.fPoint : c.fColor) = n;
        return true;
    case ecAlignment:
        if (text == QLatin1String("左"))
            c.fAlignment = model::taLeftJustify;
        else if (text == QStringLiteral("右"))
            c.fAlignment = model::taRightJustify;
        else if (text == QStringLiteral("中"))
            c.fAlignment = model::taCenter;
        else
            return false;
        return true;
    case ecValueCol: {
        // One character from "A" to "Z", or none.
        const QString t = text.trimmed().toUpper();
        // Clearing the cell is a valid entry and stores 0.
        if (t.isEmpty()) {
            c.fValueCol = 0;
            return true;
        }
        // The first character decides: "bc" is stored as B, while "1b" is refused.
        const QChar ch = t.at(0);
        if (ch < QLatin1Char('A') || ch > QLatin1Char('Z'))
            return false;
        c.fValueCol = ch.toLatin1();
        return true;
    }
    case ecColIndex:
        // Unlike the size, a text that is no integer is not refused here but stored as 0. That
        // still differs from the -1 which hides a record from ordinary users.
        c.fColIndex = rtl::StrToIntDef(text.trimmed(), 0);
        return true;
    case ecEnableAttrib:
        // Closes the list with a backslash: "1\5" becomes "1\5\" and "1\5\" stays as it is. An
        // empty text stays empty, so no lone backslash is stored.
        c.fEnableAttrib = text.isEmpty() || text.endsWith(QLatin1Char('\\')) ? text : text + QLatin1Char('\\');
        return true;
    default:
        return false;
    }
}

bool ColumnCellEditable(const TColumn& c, int col, bool readOnly, bool codeReadOnly) {
    if (readOnly || col == ecNo)
        return false;
    if (col == ecCode && codeReadOnly)
        return false;
    // The tag locks these three cells even where the layout leaves the code open.
    if (c.fTag == kFeeItemColumnTag && (col == ecCode || col == ecAlignment || col == ecOnlyRead))
        return false;
    return true;
}

}  // namespace qv::app
