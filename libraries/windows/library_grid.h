#pragma once
// What the three library windows share: rows that carry model nodes and take their texts and
// edits from a presenter, grid columns built from a column set by identity, and the edit
// comparisons (texts ignoring case, numbers to 1e-8).

#include "app/grid/tree_list_rows.h"

#include <QHash>
#include <QStringList>

#include <functional>

namespace qv::model {
class TBudgetColumn;
class TObjectNode;
class TNodeText;
class TObjView;
struct TColumn;
}  // namespace qv::model
namespace qv::app {
class TBudgetTreeList;
}

namespace qv::libraries {

// Rows whose data is a node; a cell edit goes to Apply with the column's identity (the value
// slot) and the row is then refilled from the node, so the grid shows what was stored.
class TNodeRows : public app::TTreeListRows {
public:
    std::function<QStringList(model::TObjectNode*)> Fill;
    std::function<bool(model::TObjectNode*, int column, const QString& text)> Apply;
    // Run when an edit stored something: the window marks its document modified.
    std::function<void()> OnStored;
    // Whether a child gets a row (analysis lines do not).
    std::function<bool(model::TObjectNode*)> ShowChild;

    bool SetText(app::TTreeListRow row, int slot, const QString& text) override;

    app::TTreeListRow AddNode(app::TTreeListRow parent, model::TObjectNode* node, bool children);
    app::TTreeListRow InsertNode(app::TTreeListRow parent, int index, model::TObjectNode* node,
                                 bool children);
    void Refill(app::TTreeListRow row);
    void RemoveRow(app::TTreeListRow row);
    void ClearRows();
    app::TTreeListRow FindRow(const model::TObjectNode* node) const;
    model::TObjectNode* NodeOf(app::TTreeListRow row) const;
    // Every row in tree order (a row, then its children).
    QList<app::TTreeListRow> AllRows() const;
    // Edits that arrived (stored or not): the window marks the document when Apply stored.
    bool LastStored = false;

private:
    void forget(app::TTreeListRow row);
    QHash<const model::TObjectNode*, app::TTreeListRow> FRows;
};

// Row colours of a library grid: the font colour of the row node's kind from the view-colour
// settings, conversion lines in their mode's colour; while readOnly() every cell, and always
// the cells of columns greyed() names, on the read-only colour. Selected rows keep the
// view's selection colours.
void InstallRowColours(app::TBudgetTreeList* grid, TNodeRows& rows, std::function<bool()> readOnly,
                       std::function<bool(int column)> greyed = {});

// Grid columns from a column set: one per entry, identity and value slot its index, in the
// order of the stored display positions (ties keep the set's order).
void BuildGridColumns(app::TBudgetTreeList* grid, const model::TBudgetColumn& columns);

// A column entry as the library windows define it: the window colour, two decimals.
void DefineLibraryColumn(model::TColumn& column, const QString& code, const QString& caption,
                         int style, int displayIndex, bool visible, int width);

// Texts differ when they differ ignoring letter case.
bool TextDiffers(const QString& stored, const QString& typed);
// A typed number, 0 when the text is none.
double ReadNumber(const QString& text);
// A typed whole number; fallback when the text is none.
int ReadInteger(const QString& text, int fallback);
// True when the typed number differs from the stored one by 1e-8 or more.
bool NumberDiffers(double stored, double typed);
QString NumberText(double value, const QString& format);
// Store a typed number or text when it differs (see NumberDiffers, TextDiffers); true when stored.
bool StoreNumber(double& field, const QString& text);
bool StoreText(QString& field, const QString& text);
bool StoreText(model::TNodeText& field, const QString& text);
// The user columns of a view: prices and texts A..E, choices A..C.
double* ViewPrice(model::TObjView* view, int index);
model::TNodeText* ViewText(model::TObjView* view, int index);
bool* ViewChoice(model::TObjView* view, int index);

}  // namespace qv::libraries
