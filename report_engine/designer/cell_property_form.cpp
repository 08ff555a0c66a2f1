/*
 * Copies a cell's properties into a plain form and back, and holds the rules for what a user's
 * choices do to that form. FillCellForm and StoreCellForm mirror each other, so a property added
 * to one needs its counterpart in the other. ChoosePlaces and ChooseStyle change just the form,
 * and the cell changes when StoreCellForm runs. Number boxes stay as typed until then, and text
 * that does not parse falls back by the rule of storeInt or widthOf.
 */
#include "report_engine/designer/cell_property_form.h"

#include "platform/rtl/rtl.h"
#include "report_engine/designer/design_grid_ops.h"

#include <QRegularExpression>

namespace qv::report::designer {

namespace {
// FrameTyp bits in the order of the form's Lines: left 4, top 8, right 1, bottom 2, then the two
// diagonals. Both directions index this table, so its order must match Lines.
constexpr uint16_t kLineBits[6] = {4, 8, 1, 2, 16, 32};

QString widthText(double w) { return qv::rtl::FloatToStr(w); }

// An empty or unreadable entry leaves the target as it was, so a blank font size box keeps the
// cell's size.
void storeInt(const QString& text, int32_t& target) {
    qint32 v = 0;
    if (qv::rtl::TryStrToInt(text.trimmed(), v)) target = v;
}

// Unlike storeInt this has no old value to keep: unreadable text becomes a width of 0.1.
float widthOf(const QString& text) {
    double v = 0;
    return qv::rtl::TryStrToFloat(text.trimmed(), v) ? float(v) : 0.1f;
}
}  // namespace

TCellPropertyForm FillCellForm(const TzpReportMemoView& cell) {
    TCellPropertyForm f;
    f.Text = cell.Memo.join(QStringLiteral("\r\n"));
    f.FontName = cell.FontName;
    f.FontSize = qv::rtl::IntToStr(cell.FontSize);
    f.Bold = cell.FontStyle & 2;
    f.Italic = cell.FontStyle & 1;
    f.Underline = cell.FontStyle & 4;
    f.StrikeOut = cell.FontStyle & 8;
    f.FontColor = cell.FontColor;
    // The vertical bits are tested with 16 (bottom) first, so a cell with both 8 and 16 set shows
    // as bottom.
    f.VAlign = (cell.Alignment & 16) ? 2 : (cell.Alignment & 8) ? 1 : 0;
    const int h = cell.Alignment & 3;
    // The cell's horizontal codes are 1 right and 2 centre, while the form counts 1 centre and 2
    // right, hence the swap. StoreCellForm swaps them back.
    f.HAlign = h == 1 ? 2 : h == 2 ? 1 : 0;
    for (int i = 0; i < 4; ++i) f.Extents[i] = qv::rtl::IntToStr(cell.MergeExtents[i]);
    for (int i = 0; i < 6; ++i) f.Lines[i] = cell.FrameTyp & kLineBits[i];
    f.LeftOffset = qv::rtl::IntToStr(cell.LeftOffset);
    f.RightOffset = qv::rtl::IntToStr(cell.RightOffset);
    f.Transparent = cell.FillColor == clNone;
    // A transparent cell offers white as its fill, so clNone does not reach the form's colour.
    f.FillColor = f.Transparent ? 0xFFFFFF : cell.FillColor;
    f.Name = cell.Name;
    f.Script = cell.Script.join(QStringLiteral("\r\n"));
    f.HideZeros = cell.Flag(flHideZeros);
    f.Stretched = cell.Flag(flStretched);
    f.WordWrap = cell.Flag(flWordWrap);
    f.AutoWidth = cell.Flag(flAutoWidth);
    f.TextOnly = cell.Flag(flTextOnly);
    f.Suppress = cell.Flag(flSuppress);
    f.Underlines = cell.Flag(flUnderlines);
    // The cell stores these two as "no break" flags, so the form's value is the inverse here and
    // again when stored.
    f.EnterBreak = !cell.Flag(flNoEnterGetRowChar);
    f.BlankBreak = !cell.Flag(flNoBlankGetRowChar);
    f.BillUnitPos = cell.Flag(flBillStandardUnitPos);
    f.StretchMaxHeight = cell.StretchMaxHeight;
    f.HtmlText = cell.HtmlText;
    f.UnitVariable = cell.UnitVariable;
    f.UnitCondition = cell.UnitCondition;
    // A cell counts as a number when the low half of Format's top byte is not zero: 0x01000000
    // does, 0x00000001 does not.
    f.Number = ((uint32_t(cell.Format) >> 24) & 0x0F) != 0;
    f.Places = cell.DecimalPlaces;
    f.FormatStr = cell.FormatStr;
    f.FrameWidth = widthText(cell.FrameWidth);
    for (int i = 0; i < 4; ++i) f.SideWidths[i] = widthText(cell.SideWidths[i]);
    f.LineSpacing = cell.LineSpacing;
    f.Highlights = cell.Highlights;
    f.StyleKind = cell.StyleKind;
    f.TextReadOnly = cell.StyleKind == 2;
    return f;
}

void StoreCellForm(const TCellPropertyForm& f, TzpReportMemoView& cell) {
    // Splitting an empty string would give one empty line, so an empty text is stored as an empty
    // list.
    cell.Memo = f.Text.isEmpty() ? QStringList() : f.Text.split(QStringLiteral("\r\n"));
    if (!f.FontName.isEmpty()) cell.FontName = f.FontName;
    storeInt(f.FontSize, cell.FontSize);
    cell.FontStyle = uint16_t((f.Bold ? 2 : 0) | (f.Italic ? 1 : 0) | (f.Underline ? 4 : 0) | (f.StrikeOut ? 8 : 0));
    cell.FontColor = f.FontColor;
    const int h = f.HAlign == 1 ? 2 : f.HAlign == 2 ? 1 : 0;
    const int v = f.VAlign == 1 ? 8 : f.VAlign == 2 ? 16 : 0;
    cell.Alignment = h | v;
    int32_t extents[4];
    for (int i = 0; i < 4; ++i) {
        // Each extent starts from the cell's present value, which survives when its box does not
        // parse.
        extents[i] = cell.MergeExtents[i];
        storeInt(f.Extents[i], extents[i]);
    }
    for (int i = 0; i < 4; ++i) cell.MergeExtents[i] = extents[i];
    // The covered cells follow from the extents, so they are updated once all four are in place. A
    // cell outside a page has nothing to update.
    if (cell.Row && cell.Row->Page) cell.Row->Page->UpdateCovered();
    uint16_t bits = 0;
    for (int i = 0; i < 6; ++i)
        if (f.Lines[i]) bits |= kLineBits[i];
    cell.FrameTyp = bits;
    storeInt(f.LeftOffset, cell.LeftOffset);
    storeInt(f.RightOffset, cell.RightOffset);
    cell.FillColor = f.Transparent ? clNone : f.FillColor;
    cell.Name = f.Name;
    cell.Script = f.Script.isEmpty() ? QStringList() : f.Script.split(QStringLiteral("\r\n"));
    cell.SetFlag(flHideZeros, f.HideZeros);
    cell.SetFlag(flStretched, f.Stretched);
    cell.SetFlag(flWordWrap, f.WordWrap);
    cell.SetFlag(flAutoWidth, f.AutoWidth);
    cell.SetFlag(flTextOnly, f.TextOnly);
    cell.SetFlag(flSuppress, f.Suppress);
    cell.SetFlag(flUnderlines, f.Underlines);
    cell.SetFlag(flNoEnterGetRowChar, !f.EnterBreak);
    cell.SetFlag(flNoBlankGetRowChar, !f.BlankBreak);
    cell.SetFlag(flBillStandardUnitPos, f.BillUnitPos);
    cell.UnitVariable = f.UnitVariable;
    cell.UnitCondition = f.UnitCondition;
    cell.StretchMaxHeight = f.StretchMaxHeight;
    cell.HtmlText = f.HtmlText;
    cell.Format = f.Number ? kNumberFormat : 0;
    // Format and this flag change together, as in SetNumberFormat and SetTextFormat.
    cell.SetFlag(kFormattedFlag, f.Number);
    cell.FormatStr = f.FormatStr;
    cell.DecimalPlaces = f.Places;
    cell.FrameWidth = widthOf(f.FrameWidth);
    for (int i = 0; i < 4; ++i) {
        cell.SideWidths[i] = widthOf(f.SideWidths[i]);
        // LineWidths is kept equal to SideWidths.
        cell.LineWidths[i] = cell.SideWidths[i];
    }
    cell.LineSpacing = f.LineSpacing;
    cell.Highlights = f.Highlights;
    cell.StyleKind = f.StyleKind;
}

TfrHighlightAttr NewHighlightEntry() {
    TfrHighlightAttr e;
    e.Condition = QStringLiteral("条件?");
    e.Selected = false;
    e.FontStyle = 0;
    e.FontColor = 0;
    e.BackColor = clNone;
    // 15 is 1 + 2 + 4 + 8, the four sides without the diagonals.
    e.FrameTyp = 15;
    e.Alignment = -1;
    return e;
}

void ChoosePlaces(TCellPropertyForm& form, int places) {
    // The old format decides the digit sign before it is replaced: two places turn "#.#" into
    // "#.##", but "0.0" into "0.00".
    form.FormatStr = FormatForPlaces(places, form.FormatStr.contains(u'#'));
    form.Places = places;
    form.Number = true;
}

void ChooseStyle(TCellPropertyForm& form, int styleKind, const QByteArray& picture) {
    form.StyleKind = styleKind;
    if (styleKind == 2) {
        if (!picture.isEmpty()) {
            const QString base64 = QString::fromLatin1(picture.toBase64());
            QString text;
            // 100 bytes give 136 Base64 characters, hence lines of 76 and 60, each closed by a
            // line break.
            for (qsizetype i = 0; i < base64.size(); i += 76) text += base64.mid(i, 76) + QStringLiteral("\r\n");
            form.Text = text;
        }
        form.TextReadOnly = true;
    } else {
        form.Text.clear();
        form.TextReadOnly = false;
    }
}

// Each keyword must stand alone on its line. The lines "begin", "end;", "begin" fail, because the
// last "begin" at 2 lies after "end;" at 1.
bool ScriptAccepted(const QString& script) {
    const QStringList lines = script.split(QRegularExpression(QStringLiteral("\r\n|\n")));
    int begin = -1, end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString t = lines[i].trimmed();
        if (t.compare(QStringLiteral("begin"), Qt::CaseInsensitive) == 0) begin = i;
        if (t.compare(QStringLiteral("end;"), Qt::CaseInsensitive) == 0) end = i;
    }
    return begin >= 0 && end >= 0 && begin < end;
}

}  // namespace qv::report::designer
