#pragma once
// The document window of a ration library: the chapter tree, the ration grid, the lower panel
// with the composition of the focused ration and its counts, work content and notes, and the
// chapter notes.

#include "app/grid/tree_list_source.h"
#include "libraries/windows/library_childwin.h"

#include <QHash>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;
class QPoint;
class QTreeWidget;

namespace qv::model {
class TSheetNode;
}

namespace qv::libraries {

class TNodeRows;
class TNotesBrowser;
class TReferenceLibraries;

class TRationDataChildwin : public TLibraryChildwin {
    Q_OBJECT
public:
    explicit TRationDataChildwin(QWidget* parent = nullptr);
    ~TRationDataChildwin() override;

    void InitColumnSets(model::TBudgetColumn& columns) override;
    void InitAfterCreate() override;
    void AfterFileLoaded() override;
    void ReloadColumns() override;
    void UpdateChildwin() override;
    void SetFileStatusMod(int mode) override;

    void FillSheetTree();
    void ShowSheet(model::TSheetNode* chapter, bool force = false);
    // The older editions' user rations into the selected chapter.
    void importUserData(bool edition2007);
    model::TSheetNode* SelectedChapter() const;
    model::TObjectNode* FocusedNode() const;
    TNodeRows& Rows() const { return *FRows; }
    TNodeRows& AnalysisRows() const { return *FAnalysis; }
    void ShowAnalysis(model::TObjectNode* ration);

    model::TSheetNode* AddChapter(const QString& name, bool insertBefore);
    void DeleteSelectedChapter();
    model::TObjectNode* AddRation();
    model::TObjectNode* AddPart();
    model::TObjectNode* InsertRation();
    model::TObjectNode* InsertPart();
    // Every selected row's node is asked once to delete itself; a vetoed one keeps its row.
    int DeleteSelected();
    void AddMainMaterial();
    void CopySelected();
    void CutSelected();
    void PasteRows(bool intoDivision);
    void MoveFocus(int delta);
    // Composition lines.
    model::TObjectNode* AddAnalysis(bool insertBefore);
    int DeleteSelectedAnalysis();
    int DeleteZeroAmountAnalysis();
    // "复制分析": the selected composition lines in row order, in the composition format.
    int CopyAnalysis();
    // "粘贴分析": the clipboard's rations and resource lines before the focused line (a
    // blank, ration or resource line), else at the end; false when nothing was pasted.
    bool PasteAnalysis();
    // "查找" of the "人材机" tab: the find window over the resource tree.
    void ShowFindGLJ();
    class TRationDataFindGLJ* FindGLJ = nullptr;
    // The reference panel: one resource library, any number of reference ration libraries.
    bool OpenBasicData(const QString& path);
    bool OpenReferenceLibrary(const QString& path);
    void CloseReferenceLibrary(const documents::TBaseFile* library);
    TReferenceLibraries& References() const { return *FReferences; }
    documents::TBaseFile* BasicData() const { return FBasicData.get(); }
    // Appends a copy of a library node to the focused ration as a composition line.
    // A copy of a library node as a composition line of the focused ration: before the line
    // before (a composition line of that ration), else at the end.
    model::TObjectNode* AddCompositionCopy(const model::TObjectNode* source,
                                           const model::TObjectNode* before = nullptr);
    // Dropping an item of the resource or reference tree onto the composition grid: the line
    // goes before the row under the drop point, at the end below the rows; a child row takes
    // nothing. Null when nothing was added.
    model::TObjectNode* DropOnComposition(QTreeWidget* source, const QPoint& viewportPos);
    // Moving a composition line by dragging: onto another row that is not its own child row;
    // a line moves to the target line's index when both have the same parent.
    bool CanMoveCompositionLine(app::TTreeListRow dragged, app::TTreeListRow target) const;
    bool MoveCompositionLine(app::TTreeListRow dragged, app::TTreeListRow target);

    QTreeWidget* tvSheetList;
    QTabWidget* pgcReference;
    QTabWidget* sbxpgcRationClient;
    app::TBudgetTreeList* lstRationList;
    QTabWidget* pgcDetail;
    app::TBudgetTreeList* lstRationfx;
    QLabel* pnlBasicTotal;
    QPlainTextEdit* mmoJobContent;
    QPlainTextEdit* mmoAnNote;
    QPlainTextEdit* mmoRemark;
    TNotesBrowser* wb1;
    QTreeWidget* tvBasicData;
    QTreeWidget* tvRationData;
    class TExchangePane* ExchangePane;
    class TScriptPane* ScriptPane;
    class TRelatedItemsPane* RelatedPane;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The node of the tree's selected item when it may become a composition line.
    model::TObjectNode* draggedNode(QTreeWidget* source) const;
    void buildLayout();
    void buildActions();
    void buildColumns();
    void focusChanged();
    void showRowOf(model::TObjectNode* node) override;
    void showNotes(const QStringList& lines);
    // The lines become the selected chapter's notes, on the library item the library's, and show.
    void storeNotes(const QStringList& lines);
    model::TObjectNode* focusedRation() const;
    model::TObjectNode* focusedAnalysis() const;
    std::vector<model::TObjectNode*> selectedNodes() const;
    // "采用脚本计算" carries the focused row's calculation type as its check mark.
    void showScriptCheck();
    // "增加脚本材料" and "编辑脚本材料" through the script-item dialog.
    void addScriptLine();
    void editScriptLine();

    void replaceByReference(model::TObjectNode* node);
    void replaceLineByCode(model::TObjectNode* line, const QString& code);

    std::unique_ptr<TReferenceLibraries> FReferences;
    std::unique_ptr<documents::TBaseFile> FBasicData;
    std::unique_ptr<TNodeRows> FRows;
    std::unique_ptr<TNodeRows> FAnalysis;
    model::TSheetNode* FShownSheet = nullptr;
    QWidget* FRemarkPanel = nullptr;
    // Per chapter, the focused row's place among all rows, restored when it shows again.
    QHash<const model::TObjectNode*, int> FFocusIndex;
};

}  // namespace qv::libraries
