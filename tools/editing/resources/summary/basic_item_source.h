#pragma once
// "来源查看并换算" without its widgets: where one item of a resource summary is used (the
// norm items, analysed materials and bills of the unit under their pages and divisions), in
// which structure nodes below the same resource occurs, which uses the user ticks, and the
// conversion of the ticked uses: a new identity (the lines replaced by changed copies) or a
// new quantity coefficient.
//
// The rows name their nodes only to build the tree: every step that changes the model first
// checks that a row's node still lies in the unit, and the rows are built again before the
// next use, so no line is kept across a model call.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QWidget;

namespace qv::model {
class TBasicItem;
class TBasicList;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// What the dialog asks of the project window that shows the summary.
class IBasicItemSourceHost {
public:
    virtual ~IBasicItemSourceHost() = default;
    // The window itself; the dialog forgets the window, its summary and its grid when it goes.
    virtual QWidget* BasicSourceWindow() = 0;
    virtual bool BasicSourceReadOnly() const = 0;
    // Is AList the summary of one of the window's structure nodes (still)?
    virtual bool BasicSourceOwnsList(const model::TBasicList* AList) const = 0;
    // The summary grid shows AList again with its search text and filter; the row count.
    virtual int BasicSourceRefill(model::TBasicList* AList) = 0;
    virtual int BasicSourceFocusedRow() const = 0;
    virtual model::TBasicItem* BasicSourceRowItem(int ARow) const = 0;
    // The selection taken off and ARow focused.
    virtual void BasicSourceFocusRow(int ARow) = 0;
    // Brings a node into view (message 1324, kind 0).
    virtual void BasicSourceLocate(model::TObjectNode* ANode) = 0;
    virtual void BasicSourceModified() = 0;
    // Escape in the window hides AWindow.
    virtual void BasicSourceHideOnEscape(QWidget* AWindow) = 0;
};

// The identity a conversion gives the uses.
struct TBasicSourceIdentity {
    QString Code, Name, SpecName, Units, Category;
    bool Split = false;
};

// Columns of the source tree.
enum TBasicSourceColumn {
    bscNo = 0,
    bscCode = 1,
    bscName = 2,
    bscFeatures = 3,
    bscUnits = 4,
    bscUnitAmount = 5,
    bscAmount = 6,
    bscRate = 7,
    bscTicked = 8,
    bscFirstRate = 9,
    bscColumnCount = 10,
};

struct TBasicSourceRow {
    model::TObjectNode* Node = nullptr;  // only for the steps that check it first
    int Parent = -1;                     // index of the parent row; -1 at the top
    int Level = 0;
    int Kind = 0;                        // the node's kind
    bool Use = false;                    // the row contains a use directly (row mark 99)
    bool RateEditable = false;           // column 7 opens for typing
    QString Memo;                        // name, a blank and the bill's features
    QStringList Cells;                   // by TBasicSourceColumn; column 8 "True"/"False"
    bool Ticked() const;
};

// A row of the unit list: the item itself first, then the same resource below.
struct TBasicSourceUnitRow {
    model::TBasicItem* Item = nullptr;
    model::TBasicList* List = nullptr;
    QString No, Name, Amount;
    int Kind = 0;  // the structure node's kind
};

// How the ticked uses were converted.
struct TBasicSourceApplied {
    bool Replaced = false;     // uses got the new identity
    bool RatesApplied = false; // coefficients were set
    bool Any() const { return Replaced || RatesApplied; }
};

class TBasicItemSource {
public:
    // The item, its identity and the unit list; the tree shows the item's uses.
    void Open(model::TBasicItem* AItem);
    // The tree shows the uses of the unit row's item.
    void ShowUnitRow(int AIndex);
    // Forgets every item, list and row.
    void Clear();
    // Nodes leave the tree: every row whose node AGoes names forgets it (its row stays, its
    // uses are converted no more). AGoes only compares the pointer.
    void ForgetNodes(const std::function<bool(const model::TObjectNode*)>& AGoes);

    model::TBasicItem* Item() const { return fItem; }
    model::TBasicList* List() const { return fList; }
    const TBasicSourceIdentity& OldIdentity() const { return fOld; }
    const std::vector<TBasicSourceRow>& Rows() const { return fRows; }
    const std::vector<TBasicSourceUnitRow>& UnitRows() const { return fUnitRows; }
    int ShownUnitRow() const { return fShownUnit; }
    // "来源查看并替换-" and the item's key.
    QString Caption() const;

    // The row's node when it still lies in the unit; null when it went.
    model::TObjectNode* LiveNode(int ARow) const;
    // Column 8 always; column 7 on a use row whose first use below is a resource line of a
    // norm item.
    bool CanEdit(int ARow, int AColumn) const;
    // The user typed (or ticked) a cell: ticks follow changed coefficients, a coefficient
    // typed above bills and norm items goes down to them.
    void Edited(int ARow, int AColumn, const QString& AText);

    // Code, name, 规格型号 or unit differ without regard to case, or the analysis flag or
    // the category differ.
    bool IdentityChanged(const TBasicSourceIdentity& ANew) const;
    // "全换算": every use row ticked when the identity or the rate changes, else the rows
    // whose coefficient was changed; false when there is nothing to convert.
    bool MarkAll(const TBasicSourceIdentity& ANew, const QString& ARate);
    // Converts the ticked use rows (see the file's head); the rows are gone afterwards.
    TBasicSourceApplied Apply(const TBasicSourceIdentity& ANew, const QString& ARate);

    // The wait window while the uses are counted (none when empty).
    std::function<void(const QString& ATitle, int AMaximum)> OnProgressStart;
    std::function<void(int APosition)> OnProgressStep;
    std::function<void()> OnProgressEnd;

private:
    void fillTree(model::TBasicItem* AItem);

    model::TBasicItem* fItem = nullptr;
    model::TBasicList* fList = nullptr;
    TBasicSourceIdentity fOld;
    std::vector<TBasicSourceRow> fRows;
    std::vector<TBasicSourceUnitRow> fUnitRows;
    int fShownUnit = 0;
};

// A structure node's code text cut or padded to three characters, then its name.
QString BasicSourceStructText(const model::TObjectNode* AStructNode);

}  // namespace qv::tools::editing
