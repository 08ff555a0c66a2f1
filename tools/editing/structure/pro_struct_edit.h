#pragma once
// The project structure editor without its widgets: which template unit or trade each node
// follows, the cells of a structure row, the moves and additions that change the model at
// once, the deletions that wait for OK and the apply of the rows on OK.

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// Column indexes of the structure grid.
enum TStructColumn {
    scPicture = 0, scIndStr = 1, scCodeid = 2, scName = 3, scType = 4, scBidStr = 5, scFeeCode = 6,
    scBuildArea = 7, scBillCode = 8, scRationIndex = 9, scBillIndex = 10, scTextA = 11, scPriceA = 15,
    scVisiblePage = 19, scPrefix = 20, scColumnCount = 21
};

// The dialog's read-only answer: a project outside the cloud follows its window; a cloud
// project is read-only when the window is and its status is not 0, otherwise unless the user
// manages it.
bool StructEditReadOnly(bool AWindowReadOnly, bool ACloudProject, int AStatusMode, bool AProjectManager);

// The result of a move.
enum class TStructMove { Moved, Refused, None };

class TProStructEdit {
public:
    TProStructEdit(documents::TProjectFile* AFile, bool ANewProject);

    documents::TProjectFile* File() const { return FFile; }
    model::TStructNode* Root() const { return FRoot; }
    bool TemplateMode() const { return FTemplateMode; }
    bool NewProject() const { return FNewProject; }
    // Editing is allowed: a new project, or the dialog is not read-only.
    bool Editable(bool AReadOnly) const { return FNewProject || !AReadOnly; }
    bool TradesUnderRoot() const;
    bool TenderLocked() const;
    // The tender lock leaves the node alone.
    bool CanEditNode(model::TStructNode* ANode) const;

    const QList<QPair<QString, int>>& TemplateUnits() const { return FTemplateUnits; }
    const QList<QPair<QString, int>>& TemplateTrades() const { return FTemplateTrades; }
    QStringList TemplateNames(model::TStructNode* ANode) const;
    // The id of a unit's or trade's template name; -1 when it is none.
    int TemplateIdOf(model::TStructNode* ANode, const QString& AName) const;
    // The cells of a node's row.
    QStringList RowCells(model::TStructNode* ANode) const;

    // ---- rules of the actions -------------------------------------------------------------
    bool CanMoveUp(model::TStructNode* ANode) const;
    bool CanMoveDown(model::TStructNode* ANode) const;
    bool CanAddUnit(model::TStructNode* AFocused) const;
    bool CanAddTrade(model::TStructNode* AFocused) const;
    bool CanDelete(model::TStructNode* AFocused) const;

    // ---- changes of the model -------------------------------------------------------------
    // A unit under the edited root, whatever is focused.
    model::TStructNode* AddUnit();
    // Where a new trade goes for the focused node; null when nowhere.
    model::TStructNode* TradeTarget(model::TStructNode* AFocused) const;
    model::TStructNode* AddTrade(model::TStructNode* AFocused);
    // Moves at once, with undo records. Refused: the warning was shown and nothing moved.
    TStructMove MoveUp(model::TStructNode* ANode);
    TStructMove MoveDown(model::TStructNode* ANode);
    // Marks a node (and its subtree) for deletion on OK.
    void ListForDeletion(model::TStructNode* ANode) { FDeletedNodes.push_back(ANode); }
    // An edited cell that is written at once; false when it waits for OK. ACells may change
    // (the name after a type choice).
    bool CellEdited(model::TStructNode* ANode, int AColumn, QStringList& ACells);
    // The type pick list changed on a unit or trade: the template's fee code and pages are
    // written at once, the cells of its marks, indexes and prefix follow.
    void TypeChanged(model::TStructNode* ANode, const QString& AName, QStringList& ACells);
    // The check box "允许整体可建专业工程"; false (and nothing changed) without administrator rights.
    bool SetTradesUnderRoot(bool AAdmin, bool AValue);
    // On OK: the listed deletions, then the rows (outside template mode).
    void ApplyDeletions();
    // The nodes added while the dialog was open stay: a cloud project's structure changed.
    void ApplyAdditions();
    void ApplyStructRow(model::TStructNode* ANode, const QStringList& ACells);
    // On Cancel: the additions go again.
    void RevertAdditions();
    // Deletes each listed node once: nodes whose ancestor is listed, or that are gone, are
    // skipped.
    static void DeleteListedNodes(const std::vector<model::TStructNode*>& ANodes);
    const std::vector<model::TStructNode*>& AddedNodes() const { return FAddedNodes; }
    const std::vector<model::TStructNode*>& DeletedNodes() const { return FDeletedNodes; }
    // The model changed while the dialog was open (moves, additions, immediate edits).
    bool ModelChanged() const { return FModelChanged; }

private:
    void collectTemplateNodes();
    int levelOf(const model::TStructNode* ANode) const;
    bool moveToParent(model::TStructNode* ANode, model::TObjectNode* AParent, int AIndex);
    void afterMove(model::TStructNode* ANode);
    bool templateRootGives() const;
    QString unitTypeText() const;
    QString tradeTypeText() const;

    documents::TProjectFile* FFile;
    bool FNewProject;
    bool FTemplateMode = false;
    model::TStructNode* FRoot = nullptr;
    std::vector<model::TStructNode*> FAddedNodes;
    std::vector<model::TStructNode*> FDeletedNodes;
    QList<QPair<QString, int>> FTemplateUnits, FTemplateTrades;
    QHash<QString, int> FUnitIds, FTradeIds;
    QHash<int, QString> FUnitNames, FTradeNames;
    bool FModelChanged = false;
};

// "单位工程" and "专业工程" as the edition strings 0 and 1 give them.
QString EditionString(int AIndex);

}  // namespace qv::tools::editing
