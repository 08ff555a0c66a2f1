#pragma once
// The resource summary page's cells without a window: which cell may open for typing, what
// a finished edit stores through the model's setters (one rule per column id, prices on the
// whole project's line under the one-price rule), and how a cell is painted, as style data
// the grid applies.

#include <QColor>
#include <QString>

#include <array>

namespace qv::model {
class TBasicItem;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window {

// What the decisions know of the window.
struct TBasicEditContext {
    documents::TProjectFile* File = nullptr;
    model::TStructNode* Unit = nullptr;  // the selected structure node
    bool ReadOnly = false;               // the window is read-only
    // The read-only exception: the state allows editing (edit, or calculated with automatic
    // calculation), the whole project is selected and the user holds a node of the cloud
    // project.
    bool ReadOnlyException = false;
    bool EnterPressed = false;
};

bool IsWholeProject(const model::TStructNode* AUnit);

// May the cell of column id AId of a line open for typing?
bool AllowBasicCellEdit(const TBasicEditContext& AContext, const model::TBasicItem* AItem, int AId);

// The line whose prices an edit of this line changes: the line itself, or under the
// one-price rule outside the whole project the whole project's line of the same key (null
// when there is none).
model::TBasicItem* BasicPriceTarget(const TBasicEditContext& AContext, model::TBasicItem* AItem);

struct TBasicCommitResult {
    bool Changed = false;
    QString Error;            // in the system's words; nothing was changed
    bool BackToEdit = false;  // the window sets the work-flow state back to editing
    bool MoveNext = false;    // Enter moves to the next row whose same cell is editable
    int NextId = -1;          // the column id the move looks at
    // The resource is renamed through its source dialog: the field (10 code, 5 name,
    // 7 规格型号) and the text, put in and applied at once, or shown modally first.
    int SourceField = 0;
    QString SourceText;
    bool SourceModal = false;
};

// Stores the typed text of column AId into the line (trimmed; texts compared without case,
// numbers with the old value as default and stored only when they differ). A changed code,
// name or 规格型号 (and a code id typed with Enter) stores nothing here: the result names
// the field the resource's source dialog renames everywhere.
TBasicCommitResult CommitBasicCell(const TBasicEditContext& AContext, model::TBasicItem* AItem, int AId,
                                   const QString& AText);

// How a cell is painted.
struct TBasicCellStyle {
    bool Italic = false;
    bool Bold = false;
    QColor Font;        // invalid: the grid's colour
    QColor Background;  // invalid: the grid's colour
};
// The colours of the settings and the theme the painting starts from; invalid ones leave the
// grid's colours.
struct TBasicPaintColours {
    std::array<QColor, 15> KindFont;  // the view colours' text colour by kind
    QColor SelectionFont;             // theme colour 11
    QColor SelectionBack;             // theme colour 12
};
// ASelected: the row is selected or focused (its font and background then take the selection
// colours; the price signals of the market price and the float rate still show).
TBasicCellStyle BasicCellStyle(const TBasicEditContext& AContext, const model::TBasicItem& AItem, int AId,
                               bool ASelected, const TBasicPaintColours* AColours = nullptr);

}  // namespace qv::project_window
