#pragma once
// What a double click in the bill grid opens: a pure choice from the state of the click (an
// open cell editor, the focused column, the facts of the focused row), in the order of the
// rules, so that the window only runs what it is told.

#include <QString>

namespace qv::project_window {

// Column-set indexes the rules name.
inline constexpr int kColumnSpecialMark = 1;
inline constexpr int kColumnPicture = 2;
inline constexpr int kColumnCode = 4;
inline constexpr int kColumnName = 5;
inline constexpr int kColumnFeatures = 7;
inline constexpr int kColumnUnits = 9;

enum class TBillGridTool {
    None,              // only the row's expansion toggles
    SpecialMarkPicker, // "特符" values while the cell is edited
    UnitPicker,        // "单位" values while the cell is edited
    Exchange,          // "定额换算"
    Template,          // "模板计算"
    FastPrice,         // "清单快速组价"
    RenameResource,    // the renaming dialog of a resource line
    RationInLibrary,   // the norm item in the library browser
    ResponseMaterial,  // the tender material response of a bill
    ReplaceMaterial,   // the replacement of a main material
    SubmitComment,     // a review comment on the bill
    QuickFeatures,     // "快速修改项目特征"
};

struct TBillGridClick {
    bool EditorOpen = false;
    int Column = -1;          // column-set index of the focused column
    bool HasNode = false;
    int Kind = 0;             // the node's kind (TAttrib)
    bool HasExchangeItems = false;
    bool HasTemplateItems = false;
    bool HasAnswerGuid = false;
    bool UnitShown = false;   // a structure node is shown
    bool QuickFeaturesVisible = false;
    bool ReadOnly = false;
};

struct TBillGridChoice {
    TBillGridTool Tool = TBillGridTool::None;
    // The row's expansion toggles after the tool (the pickers leave it).
    bool ToggleExpansion = true;
};

TBillGridChoice ChooseBillGridTool(const TBillGridClick& AClick);

// The code a norm item is sought with in the library browser: its data code from the first
// decimal digit or capital letter on.
QString LibrarySearchCode(const QString& ACode);

}  // namespace qv::project_window
