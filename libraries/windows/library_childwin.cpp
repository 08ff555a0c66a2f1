/*
 * Connects a library window to its document, builds its actions and moves nodes between the model,
 * the chapter tree, the grids and the clipboard. The content is reached through File() and Root(),
 * which look it up afresh on each call and pass on null when there is no document. Actions and
 * their enabling rules sit in FRules; the rules run on a timer, when a context menu opens and
 * around each triggered action. Helpers that change the model also mark the document modified, but
 * some, such as pasteBefore, leave the refill to their caller. While the updating flag is held,
 * memo edits are not stored.
 */
#include "libraries/windows/library_childwin.h"

#include "app/windows/base_dlg.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/system/client_utils.h"
#include "app/windows/share_data.h"
#include "app/windows/message_boxes.h"
#include "documents/files/base_file.h"
#include "documents/files/version.h"
#include "libraries/import/dialogs/intermediate_import_dlg.h"
#include "libraries/windows/bill_library.h"
#include "libraries/windows/library_grid.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/model_document.h"
#include "model/nodes/object_node.h"
#include "model/structure/budget_column.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace qv::libraries {

TLibraryChildwin::TLibraryChildwin(int kind, QWidget* parent) : app::TBaseChildwin(parent) {
    // InitAfterCreate reads the kind to choose the document, so it has to be set before that call.
    DocumentKind = kind;
    // The update rules run from one idle timer, as the frame's actions do.
    auto* timer = new QTimer(this);
    // Each rule runs about four times a second for the life of the window, so a rule must be cheap
    // and have no side effects.
    timer->setInterval(250);
    connect(timer, &QTimer::timeout, this, &TLibraryChildwin::UpdateActions);
    timer->start();
}

void TLibraryChildwin::InitAfterCreate() {
    // A document that is already attached is kept. Otherwise the installed factory makes one, or
    // CreateFileDocument when no factory is set. This comes first so that the base step below
    // already finds a document.
    if (!Document())
        AttachFile(app::ChildDocumentFactory() ? app::ChildDocumentFactory()(DocumentKind)
                                               : app::CreateFileDocument(DocumentKind));
    app::TBaseChildwin::InitAfterCreate();
}

void TLibraryChildwin::SetFileStatusMod(int mode) {
    app::TBaseChildwin::SetFileStatusMod(mode);
    // Runs the rules at once, so that the actions follow the new mode without waiting up to 250 ms
    // for the next tick.
    UpdateActions();
}

documents::TBaseFile* TLibraryChildwin::File() const {
    return Document() ? Document()->BaseFile() : nullptr;
}

// Nothing is cached, so the root follows a change of document. Null when the document or its file
// is missing; callers have to allow for that.
model::TStructRoot* TLibraryChildwin::Root() const {
    return File() ? File()->StructRoot() : nullptr;
}

model::TModelDocument* TLibraryChildwin::ModelDocument() const { return File(); }

QAction* TLibraryChildwin::Action(const QString& name) const {
    // Finds only actions made by makeAction, which alone fills FRules. If two share a name, the
    // one made first is returned.
    for (const TRule& r : FRules)
        if (r.Action->objectName() == name)
            return r.Action;
    return nullptr;
}

void TLibraryChildwin::UpdateActions() {
    // An action without a rule is skipped and keeps its state, which is enabled for a new QAction.
    for (const TRule& r : FRules)
        if (r.Enabled)
            r.Action->setEnabled(r.Enabled());
}

QAction* TLibraryChildwin::makeAction(const QString& name, const QString& caption,
                                      std::function<bool()> enabled, std::function<void()> run) {
    auto* a = new QAction(caption, this);
    a->setObjectName(name);
    connect(a, &QAction::triggered, this, [this, run, a] {
        // The enabled state can be one timer interval old, so the rules run again before the
        // action does. If its own rule now refuses, run is not called. The second pass below shows
        // what run changed.
        UpdateActions();
        if (a->isEnabled() && run)
            run();
        UpdateActions();
    });
    // The window is the action's parent and deletes it, so the rule can hold a plain pointer.
    FRules.push_back({a, std::move(enabled)});
    return a;
}

QMenu* TLibraryChildwin::makeMenu(QWidget* owner, const QList<QAction*>& actions) {
    auto* menu = new QMenu(owner);
    for (QAction* a : actions) {
        // A null entry stands for a separator: {a, nullptr, b} gives a, a line, b.
        if (a)
            menu->addAction(a);
        else
            menu->addSeparator();
    }
    connect(menu, &QMenu::aboutToShow, this, &TLibraryChildwin::UpdateActions);
    // Qt emits customContextMenuRequested only under this policy. The point arrives in the owner's
    // coordinates, while popup needs a screen position.
    owner->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(owner, &QWidget::customContextMenuRequested, menu,
            [menu, owner](const QPoint& p) { menu->popup(owner->mapToGlobal(p)); });
    return menu;
}

QString TLibraryChildwin::LibraryLabel() const {
    // Only the last suffix is dropped: "lib.v2.dat" gives "lib.v2".
    return FileName.isEmpty() ? ShortTitle : QFileInfo(FileName).completeBaseName();
}

void TLibraryChildwin::commitEditor(app::TBudgetTreeList* grid) {
    QWidget* focus = QApplication::focusWidget();
    // Reached only when the focus is on a widget inside the grid, such as a cell editor. Focus on
    // the grid itself or elsewhere in the program is left alone.
    if (focus && focus != grid && grid->isAncestorOf(focus))
        grid->setFocus();  // the editor loses the focus and commits
}

// Hidden or moved columns shift the visible positions, so edit handlers compare this identity and
// not the position.
int TLibraryChildwin::columnId(app::TBudgetTreeList* grid, int visiblePosition) {
    return grid->DoGetAbsoluteColumnIndexByVisibleColumnIndex(visiblePosition);
}

QList<model::TObjectNode*> TLibraryChildwin::topSelectedNodes(app::TBudgetTreeList* grid,
                                                              TNodeRows& rows) {
    QSet<app::TTreeListRow> selected;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        selected.insert(grid->NodeOf(i));
    QList<model::TObjectNode*> out;
    // The selection model lists rows in no useful order, so the walk goes over all rows and picks
    // the selected ones, which gives tree order.
    for (app::TTreeListRow r : rows.AllRows()) {
        if (!selected.contains(r))
            continue;
        bool parentSelected = false;
        // Every ancestor is checked, not just the direct parent. With A and its grandchild A11
        // selected but A1 between them not, only A is returned, because A11 already belongs to it.
        for (app::TTreeListRow p = rows.Parent(r); p; p = rows.Parent(p))
            parentSelected = parentSelected || selected.contains(p);
        if (!parentSelected && rows.NodeOf(r))
            out.append(rows.NodeOf(r));
    }
    return out;
}

bool TLibraryChildwin::copyNodes(const QList<model::TObjectNode*>& nodes) {
    model::TBudgetClipboard* clip = ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
    if (!clip || nodes.isEmpty())
        return false;
    // The document's clipboard keeps nodes between calls; without the clearing, those of an
    // earlier copy would be written again.
    clip->ClearNodes();
    for (model::TObjectNode* n : nodes)
        clip->AddNode(n);
    return clip->CopyToClipboard();
}

bool TLibraryChildwin::pasteNodes(std::vector<std::unique_ptr<model::TObjectNode>>& out) {
    model::TBudgetClipboard* clip = ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
    // The user is told here, so callers need no message of their own. On failure nothing has been
    // added to out.
    if (!clip || !clip->PasteFromClipboard() || !clip->Holder()) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"),
                         QStringLiteral("行粘贴出现异常错误"));
        return false;
    }
    model::TObjectNode* holder = clip->Holder();
    // The holder keeps its own nodes; out receives clones, which belong to the caller.
    for (int i = 0; i < holder->NodeCount(); ++i)
        out.push_back(holder->Nodes(i)->Clone());
    return true;
}

bool TLibraryChildwin::pasteBefore(model::TObjectNode* focused, model::TObjectNode* page) {
    std::vector<std::unique_ptr<model::TObjectNode>> copies;
    if (!pasteNodes(copies))
        return false;
    // Raised only once the clipboard has been read, and held while the copies enter the model.
    TFlagGuard pasting(ModelDocument()->Pasteing, true);
    // In clipboard order before the focused row (A, B, C, F).
    for (std::unique_ptr<model::TObjectNode>& copy : copies) {
        // A focused node without a parent counts as no focus, and the copies then go to the end of
        // the page.
        if (focused && focused->ParentNode())
            focused->ParentNode()->InsertNodeBefore(focused, std::move(copy));
        else if (page)
            page->AddNode(std::move(copy));
    }
    // The grid is not refilled here; showing the new rows is left to the caller.
    SetModified(true);
    return true;
}

// An inserted page takes the index of the current chapter and pushes it down: with A, B and B
// current, inserting N gives A, N, B. On the library item there is no current chapter, so an
// insert returns null, while an append still works.
model::TSheetNode* TLibraryChildwin::addChapterNode(QTreeWidget* tree, const QString& name, bool insert,
                                                    const std::function<void()>& refill) {
    model::TSheetNode* before = currentChapter(tree);
    model::TStructRoot* root = Root();
    const int index = before ? root->IndexOf(before) : -1;
    if (!root || (insert && index < 0))
        return nullptr;
    std::unique_ptr<model::TObjectNode> node = NewLibraryNode(model::saSheet);
    // Taken before ownership moves to the root, because the page is still needed for the selection
    // and the result.
    auto* page = static_cast<model::TSheetNode*>(node.get());
    page->SetTitle(name);
    page->View->Name = name;
    if (insert)
        root->InsertNode(index, std::move(node));
    else
        root->AddNode(std::move(node));
    SetModified(true);
    refill();
    // Has to follow refill, since the new page has no tree item before it.
    selectChapterItem(tree, page);
    return page;
}

void TLibraryChildwin::selectChapterItem(QTreeWidget* tree, const model::TObjectNode* node) {
    QTreeWidgetItem* top = tree->topLevelItem(0);
    // Chapters are direct children of the top item, so no deeper search is needed. If the tree is
    // empty or the node has no item, the selection stays as it was.
    for (int i = 0; top && i < top->childCount(); ++i)
        if (top->child(i)->data(0, kChapterRole).value<void*>() == node)
            tree->setCurrentItem(top->child(i));
}

bool TLibraryChildwin::clipboardHasNodes() const {
    model::TBudgetClipboard* clip = ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
    // Only the format is asked for, which suits a rule that runs often. pasteNodes can still fail
    // later on the content itself.
    return clip && clip->HasFormat();
}

QList<QAction*> TLibraryChildwin::chapterActions(const QString& addName, const QString& addCaption,
                                                 const QString& insName, const QString& insCaption,
                                                 std::function<bool()> chapterSelected,
                                                 std::function<void(const QString&, bool)> add,
                                                 std::function<void()> remove) {
    // Captured by value, because the actions outlive this call. A cancelled query or an empty name
    // adds nothing.
    auto ask = [add](const QString& caption, bool insert) {
        QString name;
        if (app::ShowInputQuery(caption, QStringLiteral("册(章)名称"), name) && !name.isEmpty())
            add(name, insert);
    };
    QAction* a = makeAction(addName, addCaption, [this] { return !IsReadOnly(); },
                            [ask] { ask(QStringLiteral("增加"), false); });
    QAction* i = makeAction(insName, insCaption, [this, chapterSelected] { return !IsReadOnly() && chapterSelected(); },
                            [ask] { ask(QStringLiteral("插入"), true); });
    QAction* d = makeAction(QStringLiteral("actSheet_Del"), QStringLiteral("删除册(章)"),
                            [this, chapterSelected] { return !IsReadOnly() && chapterSelected(); }, [remove] {
                                if (app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                                                     QStringLiteral("确定删除?")))
                                    remove();
                            });
    // The order is add, insert, delete, whatever names the caller gave to the first two.
    return {a, i, d};
}

void TLibraryChildwin::saveNodeAsJson(model::TObjectNode* node) {
    if (!node || !app::ShareData())
        return;
    const QString path = app::ShareData()->AskSaveFileName(QStringLiteral("json"), QStringLiteral("JSON|*.json"),
                                                           QString(), QString());
    // An empty path means that no file was chosen, and nothing is written.
    if (!path.isEmpty())
        app::WriteTextFile(path, node->SavetoJSON() + QStringLiteral("\r\n"));
}

void TLibraryChildwin::trackExpansion(app::TBudgetTreeList* grid, TNodeRows& rows) {
    // Holds rows by reference, so rows must live as long as the grid can send these signals.
    // fillPageRows reads the stored state to restore the expansion.
    auto keep = [grid, &rows](const QModelIndex& index, bool expanded) {
        if (model::TObjectNode* node = rows.NodeOf(grid->NodeOf(index)))
            node->Expanded = expanded;
    };
    QObject::connect(grid, &QTreeView::expanded, grid, [keep](const QModelIndex& i) { keep(i, true); });
    QObject::connect(grid, &QTreeView::collapsed, grid, [keep](const QModelIndex& i) { keep(i, false); });
}

QTreeWidgetItem* TLibraryChildwin::fillChapterTree(QTreeWidget* tree,
                                                   const std::function<QString(model::TSheetNode*)>& label) {
    tree->clear();
    model::TStructRoot* root = Root();
    auto* top = new QTreeWidgetItem(tree, {LibraryLabel()});
    top->setData(0, kChapterRole, QVariant::fromValue<void*>(root));
    QTreeWidgetItem* first = nullptr;
    for (int i = 0; root && i < root->NodeCount(); ++i) {
        // Children that are not sheets get no item, so an item's position can differ from the
        // node's index in the root. That is why items carry the node pointer.
        auto* chapter = dynamic_cast<model::TSheetNode*>(root->Nodes(i));
        if (!chapter)
            continue;
        auto* item = new QTreeWidgetItem(top, {label(chapter)});
        // Stored from a TSheetNode pointer, the type that currentChapter casts back to; the two
        // must stay the same.
        item->setData(0, kChapterRole, QVariant::fromValue<void*>(chapter));
        if (!first)
            first = item;
    }
    top->setExpanded(true);
    return first;
}

model::TSheetNode* TLibraryChildwin::currentChapter(const QTreeWidget* tree) {
    QTreeWidgetItem* item = tree->currentItem();
    // The library item has no parent and carries the root, which must not be taken for a chapter.
    if (!item || !item->parent())
        return nullptr;
    return static_cast<model::TSheetNode*>(item->data(0, kChapterRole).value<void*>());
}

void TLibraryChildwin::fillPageRows(app::TBudgetTreeList* grid, TNodeRows& rows, model::TObjectNode* page) {
    // A null page simply empties the grid. rows.ShowChild must be set before this call, as it
    // decides which children appear.
    rows.BeginUpdate();
    rows.ClearRows();
    for (int i = 0; page && i < page->NodeCount(); ++i)
        if (rows.ShowChild(page->Nodes(i)))
            rows.AddNode(0, page->Nodes(i), true);
    rows.EndUpdate();
    // Done after EndUpdate, when the rows are in place. With trackExpansion connected, the signals
    // this causes write the same state back to the nodes.
    for (app::TTreeListRow r : rows.AllRows())
        grid->ExpandNode(r, rows.NodeOf(r)->Expanded);
}

void TLibraryChildwin::revealRow(app::TBudgetTreeList* grid, TNodeRows& rows, app::TTreeListRow row, bool scroll) {
    // A row below a collapsed parent is not visible, so the whole chain up to the top level is
    // opened before the focus moves.
    for (app::TTreeListRow p = rows.Parent(row); p; p = rows.Parent(p))
        grid->ExpandNode(p, true);
    grid->SetFocusedNode(row);
    if (scroll)
        grid->scrollTo(grid->currentIndex());
}

model::TObjectNode* TLibraryChildwin::placeNewRow(model::TObjectNode* parent, const model::TObjectNode* before,
                                                  std::unique_ptr<model::TObjectNode> node) {
    if (!parent)
        return nullptr;
    // Kept because node is empty after the move. When parent is null, the new node is destroyed on
    // return.
    model::TObjectNode* raw = node.get();
    if (before)
        parent->InsertNodeBefore(before, std::move(node));
    else
        parent->AddNode(std::move(node));
    showRowOf(raw);
    SetModified(true);
    return raw;
}

bool TLibraryChildwin::importIntermediate(TIntermediateKind kind, const std::function<void()>& refill,
                                          bool otherProduct) {
    if (!RunIntermediateImport(
            kind, this,
            [this](const model::TStructRoot& imported) {
                // Keeps the handlers of storeEdits from storing memo text while the root's content
                // is replaced. The guard ends before refill runs.
                TFlagGuard guard(updating, true);
                Root()->Copyfrom(&imported, false, false, false);
            },
            otherProduct))
        return false;
    refill();
    SetModified(true);
    return true;
}

void TLibraryChildwin::storeEdits(QPlainTextEdit* memo, std::function<bool(const QString&)> store) {
    connect(memo, &QPlainTextEdit::textChanged, this, [this, memo, store = std::move(store)] {
        // Filling a memo from code also emits textChanged. The updating flag tells that apart from
        // typing; without it, showing a node could mark the document modified.
        if (!updating && !IsReadOnly() && store(memo->toPlainText()))
            SetModified(true);
    });
}

void TLibraryChildwin::bindCompositionEdits(app::TBudgetTreeList* grid, TNodeRows& lines, int codeColumn,
                                            int amountColumn,
                                            std::function<void(model::TObjectNode*, const QString&)> replace,
                                            std::function<bool(model::TObjectNode*, const QString&)> store) {
    // Called by TNodeRows::SetText, which refills the row afterwards. The zero timer therefore
    // puts replace off until control is back in the event loop.
    lines.Apply = [this, codeColumn, amountColumn, replace = std::move(replace), store = std::move(store)](
                      model::TObjectNode* n, int column, const QString& text) {
        // The grid still edits the line's row: the line is replaced after the edit.
        if (column == codeColumn && TextDiffers(n->Data()->Code, text))
            QTimer::singleShot(0, this, [replace, n, text] { replace(n, text); });
        // A code edit returns false, since nothing is stored yet. SetText then skips OnStored, so
        // marking the document for a new code is up to replace.
        return column == amountColumn && store(n, text);
    };
    grid->OnEditing = [this, grid, &lines, codeColumn, amountColumn](app::TBudgetTreeList*, app::TTreeListRow row,
                                                                    int aCol, bool& allow) {
        // The event gives a visible position, while the column arguments are identities.
        const int id = columnId(grid, aCol);
        allow = !IsReadOnly() && lines.NodeOf(row) && (id == codeColumn || id == amountColumn);
    };
}

void TLibraryChildwin::buildColumnsOf(app::TBudgetTreeList* grid) {
    if (Document() && Document()->ColumnSet())
        BuildGridColumns(grid, *Document()->ColumnSet());
}

void TLibraryChildwin::addFixedColumns(app::TBudgetTreeList* grid, const QStringList& captions, const int* widths,
                                       const std::function<bool(int)>& number,
                                       const std::function<bool(int)>& readOnly) {
    const int unit = charUnit();
    // Columns are added to those already there, and widths must hold an entry for each caption.
    // With a unit of 14, a width of 10 gives 10 * 14 + 8 = 148 pixels.
    for (int i = 0; i < captions.size(); ++i) {
        auto* c = grid->AddColumn(number(i) ? app::TColumnKind::Number : app::TColumnKind::Text, captions[i]);
        c->AbsoluteIndex = i;
        c->DataIndexOverride = i;
        c->SetWidth(widths[i] * unit + 8);
        if (readOnly)
            c->SetReadOnly(readOnly(i));
    }
}

// Measured on a Chinese character, so the widths count full-width characters; Latin letters
// usually take less.
int TLibraryChildwin::charUnit() const { return fontMetrics().horizontalAdvance(QStringLiteral("测")); }

QWidget* TLibraryChildwin::labelledBox(const QString& caption, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* l = new QVBoxLayout(box);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(new QLabel(caption, box));
    // The layout makes the box the parent of the content, so the box deletes it.
    l->addWidget(content);
    return box;
}

QPushButton* TLibraryChildwin::actionButton(const QString& caption, const QString& action, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    connect(b, &QPushButton::clicked, this, [this, action] {
        // Looked up at each click, so the button can be made before its action. With an unknown
        // name the click does nothing, and a disabled action ignores the trigger.
        if (QAction* a = Action(action))
            a->trigger();
    });
    return b;
}

}  // namespace qv::libraries
