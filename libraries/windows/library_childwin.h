#pragma once
// The base of the three library windows: binds the library document, answers its root, makes
// actions whose enabled state an update rule sets, and holds the updating flag as a guard.

#include "app/grid/tree_list_source.h"
#include "app/windows/base_childwin.h"
#include "model/core/model_document.h"

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TModelDocument;
class TSheetNode;
class TStructRoot;
}  // namespace qv::model
namespace qv::app {
class TBudgetTreeList;
}

namespace qv::libraries {

class TNodeRows;
enum class TIntermediateKind;

using model::TFlagGuard;

class TLibraryChildwin : public app::TBaseChildwin {
    Q_OBJECT
public:
    TLibraryChildwin(int kind, QWidget* parent);

    void InitAfterCreate() override;
    void SetFileStatusMod(int mode) override;

    documents::TBaseFile* File() const;
    model::TStructRoot* Root() const;
    // The action of an object name; null when there is none.
    QAction* Action(const QString& name) const;
    // Runs every action's update rule.
    void UpdateActions();

protected:
    // An action with its caption and update rule (empty: always enabled).
    QAction* makeAction(const QString& name, const QString& caption, std::function<bool()> enabled,
                        std::function<void()> run);
    QMenu* makeMenu(QWidget* owner, const QList<QAction*>& actions);
    // The label of the library: the file's base name, else the window's short title.
    QString LibraryLabel() const;
    // Commits an open cell editor of the grid.
    static void commitEditor(app::TBudgetTreeList* grid);
    // The grid's identity of a visible position.
    static int columnId(app::TBudgetTreeList* grid, int visiblePosition);
    // Selected rows whose parent row is not selected, in tree order.
    static QList<model::TObjectNode*> topSelectedNodes(app::TBudgetTreeList* grid, TNodeRows& rows);
    // Puts the nodes on the system clipboard through the document's clipboard.
    bool copyNodes(const QList<model::TObjectNode*>& nodes);
    // The clipboard's nodes as deep copies, in clipboard order; false (reported) when the
    // clipboard cannot be read.
    bool pasteNodes(std::vector<std::unique_ptr<model::TObjectNode>>& out);
    // Pastes the clipboard's nodes in clipboard order before the focused row, or at the end of
    // the page without one; the document is marked. False when nothing could be read.
    bool pasteBefore(model::TObjectNode* focused, model::TObjectNode* page);
    // A new chapter (page) named name, appended to the root, or inserted before the tree's
    // current chapter (null when insert has none); refill shows it, its item is selected and
    // the document marked.
    model::TSheetNode* addChapterNode(QTreeWidget* tree, const QString& name, bool insert,
                                      const std::function<void()>& refill);
    // Selects the child of the tree's top item that stands for the node.
    static void selectChapterItem(QTreeWidget* tree, const model::TObjectNode* node);
    // The clipboard holds nodes of this program.
    bool clipboardHasNodes() const;
    // "增加册(章)", "插入册(章)" and "删除册(章)" of a chapter tree: names asked for, a delete
    // confirmed; add(name, insert) makes the chapter.
    QList<QAction*> chapterActions(const QString& addName, const QString& addCaption, const QString& insName,
                                   const QString& insCaption, std::function<bool()> chapterSelected,
                                   std::function<void(const QString&, bool)> add, std::function<void()> remove);
    model::TModelDocument* ModelDocument() const;
    // Writes the node's JSON text, in the program's code page, to a file the user names.
    void saveNodeAsJson(model::TObjectNode* node);
    // Keeps each node's expanded state as its row is expanded or collapsed.
    static void trackExpansion(app::TBudgetTreeList* grid, TNodeRows& rows);

    // ---- chapter trees ---------------------------------------------------------------------
    // The role of a chapter tree's item data: the root on the library item, a chapter below.
    static constexpr int kChapterRole = Qt::UserRole + 1;
    // Refills the tree: the library item, expanded, with one item per chapter of the root,
    // named by label; the first chapter's item (null without one). It selects nothing.
    QTreeWidgetItem* fillChapterTree(QTreeWidget* tree, const std::function<QString(model::TSheetNode*)>& label);
    // The chapter of the tree's current item; null on the library item or without one.
    static model::TSheetNode* currentChapter(const QTreeWidget* tree);

    // ---- rows ------------------------------------------------------------------------------
    // The grid's rows become the page's children that rows.ShowChild takes, with their own
    // children, each row expanded as its node was.
    static void fillPageRows(app::TBudgetTreeList* grid, TNodeRows& rows, model::TObjectNode* page);
    // Expands the row's parents and focuses it; scroll brings it into view.
    static void revealRow(app::TBudgetTreeList* grid, TNodeRows& rows, app::TTreeListRow row, bool scroll = true);
    // Refills the window's grid and focuses the node's row.
    virtual void showRowOf(model::TObjectNode* node) = 0;
    // A new row's node under parent, before a child of it or at the end; its row shown, the
    // document marked. Null without a parent.
    model::TObjectNode* placeNewRow(model::TObjectNode* parent, const model::TObjectNode* before,
                                    std::unique_ptr<model::TObjectNode> node);
    // Runs the intermediate-database import of the kind into the root; true (the document
    // marked) when it imported, after refill has shown the new content.
    // otherProduct: from another costing product's database instead of an intermediate one.
    bool importIntermediate(TIntermediateKind kind, const std::function<void()>& refill,
                            bool otherProduct = false);
    // Each edit of the memo goes to store, unless the window is updating or read-only; the
    // document is marked when store took it (false: nothing to store into).
    void storeEdits(QPlainTextEdit* memo, std::function<bool(const QString&)> store);
    // The edits of a composition grid: while the window is writable only the code and amount
    // columns take typed text. A typed code that differs from the line's replaces the line
    // once the edit is over (replace); an amount goes to store.
    void bindCompositionEdits(app::TBudgetTreeList* grid, TNodeRows& lines, int codeColumn, int amountColumn,
                              std::function<void(model::TObjectNode*, const QString&)> replace,
                              std::function<bool(model::TObjectNode*, const QString&)> store);
    // Builds the grid's columns from the document's column set, when it has one.
    void buildColumnsOf(app::TBudgetTreeList* grid);

    // ---- layout ----------------------------------------------------------------------------
    // Fixed grid columns: caption i, identity and value slot i, widths[i] characters wide, a
    // number column where number(i); readOnly, when given, sets each column's read-only flag.
    void addFixedColumns(app::TBudgetTreeList* grid, const QStringList& captions, const int* widths,
                         const std::function<bool(int)>& number, const std::function<bool(int)>& readOnly = {});
    // The width of one character of the window's font, the unit of the grid widths.
    int charUnit() const;
    // The content below its caption, without margins.
    static QWidget* labelledBox(const QString& caption, QWidget* content, QWidget* parent);
    // A push button that triggers the named action.
    QPushButton* actionButton(const QString& caption, const QString& action, QWidget* parent);

private:
    struct TRule {
        QAction* Action;
        std::function<bool()> Enabled;
    };
    std::vector<TRule> FRules;
};

}  // namespace qv::libraries
