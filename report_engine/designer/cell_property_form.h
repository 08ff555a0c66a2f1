#pragma once
// What the cell property dialog shows of a cell and stores back, without a window: each
// control's value as the dialog holds it (texts of number boxes as typed), filled from a
// cell and stored into one by the dialog's rules.

#include "report_engine/model/zp_report.h"

#include <QList>
#include <QString>

namespace qv::report::designer {

struct TCellPropertyForm {
    QString Text;
    int StyleKind = 0;               // "文本", "超文本", "图像(*.jpg;*jpeg)"
    bool TextReadOnly = false;       // a picture's Base64 text
    QString Name;
    QString Script;
    QString FontName;                // empty: none selected
    QString FontSize;                // empty: none selected
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    int32_t FontColor = 0;
    bool Transparent = true;
    int32_t FillColor = 0;
    int HAlign = 0;                  // 0 "居左", 1 "居中", 2 "居右"
    int VAlign = 0;                  // 0 "居上", 1 "居中", 2 "居下"
    QString Extents[4];              // left, right, top, bottom ("左拉", "右拉", "上拉", "下拉")
    QString LeftOffset, RightOffset;
    bool Lines[6] = {};              // "左线", "上线", "右线", "下线", "右对角线", "左对角线"
    QString FrameWidth;
    QString SideWidths[4];           // left, top, right, bottom
    bool HideZeros = false, Stretched = false, WordWrap = false, AutoWidth = false, TextOnly = false,
         Suppress = false, Underlines = false;
    bool EnterBreak = true;          // "回车换行"
    bool BlankBreak = true;          // "空格折行"
    bool BillUnitPos = false;        // "有效 条件："
    bool StretchMaxHeight = false, HtmlText = false;
    QString UnitVariable, UnitCondition;
    bool Number = false;             // "数字 ，小数位：" (else "文本")
    int Places = 0;
    QString FormatStr;
    int LineSpacing = 0;
    QList<TfrHighlightAttr> Highlights;
};

TCellPropertyForm FillCellForm(const TzpReportMemoView& cell);
void StoreCellForm(const TCellPropertyForm& form, TzpReportMemoView& cell);

// The entry "+" adds.
TfrHighlightAttr NewHighlightEntry();
// Choosing decimal places: the format box's text and "数字" checked.
void ChoosePlaces(TCellPropertyForm& form, int places);
// Choosing a style: a picture gets the file's bytes as Base64 (76 characters a line) and a
// read-only memo; text or rich text clears the memo and makes it editable.
void ChooseStyle(TCellPropertyForm& form, int styleKind, const QByteArray& picture = QByteArray());
// "校验": a line "begin" before a line "end;" (the last of each, blanks and case ignored).
bool ScriptAccepted(const QString& script);

}  // namespace qv::report::designer
