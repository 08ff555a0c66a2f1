#pragma once
// "模板自动计算": the template items of a page's lines edited together. Each listed line's
// items are kept as a snapshot when the dialog opens; OK takes back what the ticked lines'
// old items added to their targets and applies the edited items, everything else goes back to
// its snapshot.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TObjectNode;
class TSheetNode;
class TUnData;
class TUnDataItem;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::editing {

// The item grid's columns, by index.
enum TUnColumn {
    ucSelected = 0, ucLinkNo, ucCode, ucName, ucExpression, ucCoefficient, ucPosition, ucBillCode,
    ucOverHeight, ucExchange, ucXParam, ucYParam, ucZParam, ucNote, ucColumnCount
};

class TSetUnNode {
public:
    // AOwner: the line the dialog is opened for (may be null).
    TSetUnNode(model::TObjectNode* AOwner, model::TSheetNode* ASheet);

    struct TLine {
        model::TObjectNode* Node = nullptr;
        bool Checked = false;  // "选择"
        QByteArray Snapshot;
    };
    const std::vector<TLine>& Lines() const { return fLines; }
    int LineIndexOf(const model::TObjectNode* ANode) const;
    void SetChecked(int ALine, bool AChecked) { fLines[size_t(ALine)].Checked = AChecked; }
    bool Changed() const { return fChanged; }

    // The line whose items the grid shows (the first one, or the owner's).
    int Current() const { return fCurrent; }
    void SetCurrent(int ALine) { fCurrent = ALine; }
    model::TUnData* CurrentData() const;
    model::TUnDataItem* Item(int ARow) const;
    int ItemCount() const;

    // The cell text of an item as the grid shows it.
    static QString CellText(const model::TUnDataItem& AItem, int AColumn);
    // A cell edit of row ARow of the current line; true when the item changed (the line is
    // then ticked).
    bool EditCell(int ARow, int AColumn, const QString& AText);
    // The script lines of an item from the memo (counts as no change of a value).
    void SetScript(int ARow, const QStringList& ALines);
    // "新增": a new unlinked item on the current line; no change by itself.
    int AddItem();
    // "删除" of row ARow of the current line.
    void DeleteItem(int ARow);
    // The start text of "选取位置": the first non-empty position of the current line's items.
    QString StartPosition() const;
    // "选取位置" answered with APosition; false (with the warning) for a set of lines.
    bool SetPosition(const QString& APosition);
    // The default position field was edited.
    void DefaultPositionEdited() { fChanged = true; }

    // The text of mmo1: the name and feature text of the bill above a line.
    static QString BillText(model::TObjectNode* ALine);

    // Closing. AOk with a change: the default position is stored (when AFile is given), the
    // ticked lines are revoked and applied again and AEmptied gets the targets emptied by the
    // revoke (once each); every other line gets its snapshot back. Returns the dialog's result.
    bool Finish(bool AOk, documents::TProjectFile* AFile, const QString& ADefaultPosition,
                std::vector<model::TObjectNode*>& AEmptied);

private:
    void markChanged();

    model::TSheetNode* fSheet;
    std::vector<TLine> fLines;
    int fCurrent = -1;
    bool fChanged = false;
};

}  // namespace qv::tools::editing
