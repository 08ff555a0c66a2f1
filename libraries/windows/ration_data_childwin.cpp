/*
 * Runs an editing window over a library of chapters, their rations and the composition lines of
 * the focused ration. Choosing a chapter leads through ShowSheet to FRows and the main grid; a row
 * change leads through focusChanged to FAnalysis, the composition grid and the detail panes. Edits
 * change the model nodes first, then rows are refilled or rebuilt and SetModified is called. While
 * the window fills its own controls the flag updating is set, and handlers that test it return at
 * once. Rows and tree items lead to plain node pointers, so node lifetimes decide the order of
 * many steps.
 */
#include "libraries/windows/ration_data_childwin.h"
#include "libraries/import/dialogs/user_data_import_dlg.h"
#include "documents/files/auto_calc_guard.h"
#include "libraries/windows/tools/load_exchange_dlg.h"
#include "libraries/tools/ration_tools.h"
#include "libraries/windows/ration_find_glj.h"
#include "libraries/windows/row_drag.h"

#include "libraries/import/dialogs/intermediate_import_dlg.h"
#include "app/settings/set_column_dlg.h"
#include "app/windows/base_dlg.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/version.h"
#include "libraries/windows/bill_library.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/mht_document.h"
#include "libraries/windows/notes_editor.h"
#include "libraries/windows/reference_libraries.h"
#include "documents/files/basic_file.h"
#include "libraries/windows/ration_library.h"
#include "libraries/tools/ration_conversions.h"
#include "libraries/windows/tools/ration_exchange_pane.h"
#include "libraries/windows/tools/ration_library_tools.h"
#include "libraries/windows/tools/related_items_pane.h"
#include "libraries/windows/tools/script_node_tool.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_view.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QAction>
#include <QMenu>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>
#include <QTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::libraries {

using app::TTreeListRow;
using model::TObjectNode;

namespace {
// Tree items keep a void pointer under this role. It is a TObjectNode everywhere except on the top
// items of tvRationData, where it is the library's TBaseFile, so code must look at the item's
// level before it casts.
constexpr int kDataRole = Qt::UserRole + 1;
// Marks a drag of the composition grid's own lines, so eventFilter can tell a move from a copy out
// of the resource trees.
const QString kCompositionFormat = QStringLiteral("application/x-quantiva-composition-line");

}  // namespace

// The row sources get their callbacks before buildLayout attaches them to the grids. The loop over
// the buttons has to come last, because it looks up actions that buildActions creates for buttons
// that buildLayout created.
TRationDataChildwin::TRationDataChildwin(QWidget* parent)
    : TLibraryChildwin(3, parent),
      FReferences(std::make_unique<TReferenceLibraries>()),
      FRows(std::make_unique<TNodeRows>()),
      FAnalysis(std::make_unique<TNodeRows>()) {
    setObjectName(QStringLiteral("RationDataChildwin"));
    FRows->Fill = [](TObjectNode* n) { return RationRowTexts(n); };
    FRows->Apply = [this](TObjectNode* n, int c, const QString& t) {
        // The replacement waits for the event loop because it takes n out of the model, while the
        // row source still needs n to refill the row after Apply returns. Passing this as the
        // timer's context drops the call if the window goes first.
        const bool stored = ApplyRationEdit(n, c, t);
        // A new code of a ration fetches that ration from the reference libraries; the row
        // takes it once the edit is over.
        if (stored && c == rcCode && n->Attrib == model::saRation && n->ParentNode())
            QTimer::singleShot(0, this, [this, n] { replaceByReference(n); });
        return stored;
    };
    FRows->ShowChild = [](TObjectNode* n) { return IsRationGridChild(n); };
    FAnalysis->Fill = [](TObjectNode* n) { return CompositionRowTexts(n); };
    FRows->OnStored = [this] { SetModified(true); };
    FAnalysis->OnStored = [this] { SetModified(true); };
    buildLayout();
    buildActions();
    // The panel's buttons follow their actions' enabled state.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (QAction* a = Action(b->property("qvAction").toString())) {
            // The changed signal reports later changes only, so the present state is copied once
            // here.
            b->setEnabled(a->isEnabled());
            connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
        }
}

// The row sources are members and are destroyed before the base class deletes the child widgets.
// Detaching them here keeps the grids from reaching a source that no longer exists.
TRationDataChildwin::~TRationDataChildwin() {
    lstRationList->SetSource(nullptr);
    lstRationfx->SetSource(nullptr);
}

// Creates the left side with the chapter tree over the reference trees, then the right side with
// the ration tab (index 0) and the notes tab (index 1), and connects the signals at the end. The
// handlers below test these two tab indexes by number, so the order of the addTab calls matters.
void TRationDataChildwin::buildLayout() {
    auto* split = new QSplitter(Qt::Horizontal, pnlBaseClient);
    auto* left = new QSplitter(Qt::Vertical, split);
    tvSheetList = new QTreeWidget(left);
    tvSheetList->setObjectName(QStringLiteral("tvSheetList"));
    tvSheetList->setHeaderHidden(true);
    pgcReference = new QTabWidget(left);
    pgcReference->setObjectName(QStringLiteral("pgcReference"));
    // Builds one reference page: a row of buttons over a tree. The tree goes back through the
    // reference parameter, so tvBasicData and tvRationData are set once their panel call has run
    // and can be used from there on.
    auto panel = [this](QTreeWidget*& tree, const QString& name, const QList<QPair<QString, QString>>& buttons) {
        auto* page = new QWidget;
        auto* l = new QVBoxLayout(page);
        l->setContentsMargins(2, 2, 2, 2);
        auto* row = new QHBoxLayout;
        for (const QPair<QString, QString>& button : buttons) {
            // A named copy for the lambda: not every compiler captures a structured binding.
            auto* b = actionButton(button.second, button.first, page);
            // The constructor finds the button's action by this name.
            b->setProperty("qvAction", button.first);
            row->addWidget(b);
        }
        row->addStretch();
        l->addLayout(row);
        tree = new QTreeWidget(page);
        tree->setObjectName(name);
        tree->setHeaderHidden(true);
        l->addWidget(tree);
        return page;
    };
    pgcReference->addTab(panel(tvBasicData, QStringLiteral("tvBasicData"),
                               {{QStringLiteral("actBasicData_Open"), QStringLiteral("打开...")},
                                {QStringLiteral("actBasicData_Find"), QStringLiteral("查找")}}),
                         QStringLiteral("人材机"));
    pgcReference->addTab(panel(tvRationData, QStringLiteral("tvRationData"),
                               {{QStringLiteral("actRationData_Open"), QStringLiteral("打开...")},
                                {QStringLiteral("actRationData_Close"), QStringLiteral("关闭")}}),
                         QStringLiteral("定额"));
    auto addFromTree = [this](QTreeWidget* tree, bool rations) {
        QTreeWidgetItem* item = tree->currentItem();
        auto* node = item ? static_cast<TObjectNode*>(item->data(0, kDataRole).value<void*>()) : nullptr;
        // Top items are left out before node is read: in tvRationData their pointer is a library
        // file, not a node.
        if (updating || !node || !item->parent())
            return;
        // A double click on the ration tree adds rations alone, and one on the resource tree adds
        // the kinds from saBasic to saSB; other items do nothing.
        const bool fits = rations ? node->Attrib == model::saRation
                                  : node->Attrib >= model::saBasic && node->Attrib <= model::saSB;
        if (fits)
            AddCompositionCopy(node);
    };
    for (QTreeWidget* tree : {tvBasicData, tvRationData}) {
        tree->setDragEnabled(true);
        tree->setDragDropMode(QAbstractItemView::DragOnly);
    }
    connect(tvBasicData, &QTreeWidget::itemDoubleClicked, this, [this, addFromTree] { addFromTree(tvBasicData, false); });
    connect(tvRationData, &QTreeWidget::itemDoubleClicked, this, [this, addFromTree] { addFromTree(tvRationData, true); });
    left->setStretchFactor(0, 3);
    left->setStretchFactor(1, 1);

    sbxpgcRationClient = new QTabWidget(split);
    sbxpgcRationClient->setObjectName(QStringLiteral("sbxpgcRationClient"));
    split->setStretchFactor(1, 1);
    split->setSizes({230, 1000});

    auto* edit = new QSplitter(Qt::Vertical);
    lstRationList = new app::TBudgetTreeList(edit);
    lstRationList->setObjectName(QStringLiteral("lstRationList"));
    lstRationList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstRationList->SetSource(FRows.get());
    // Comes after SetSource, so the grid already shows the rows whose expansion is tracked.
    trackExpansion(lstRationList, *FRows);
    InstallRowColours(lstRationList, *FRows, nullptr);
    auto* lower = new QWidget(edit);
    auto* lowerLayout = new QVBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto* nav = new QHBoxLayout;
    auto* prev = actionButton(QStringLiteral("上一条定额"), QStringLiteral("actRation_Prev"), lower);
    auto* next = actionButton(QStringLiteral("下一条定额"), QStringLiteral("actRation_Next"), lower);
    prev->setObjectName(QStringLiteral("btnPrev"));
    next->setObjectName(QStringLiteral("btnNext"));
    nav->addWidget(prev);
    nav->addWidget(next);
    nav->addStretch();
    lowerLayout->addLayout(nav);
    pgcDetail = new QTabWidget(lower);
    pgcDetail->setObjectName(QStringLiteral("pgcDetail"));
    auto* fx = new QWidget;
    auto* fxLayout = new QHBoxLayout(fx);
    fxLayout->setContentsMargins(0, 0, 0, 0);
    lstRationfx = new app::TBudgetTreeList(fx);
    lstRationfx->setObjectName(QStringLiteral("lstRationfx"));
    lstRationfx->setSelectionMode(QAbstractItemView::ExtendedSelection);
    const int widths[] = {4, 7, 12, 7, 4, 6, 7};
    addFixedColumns(lstRationfx, CompositionCaptions(), widths, [](int i) { return i >= 5; });
    lstRationfx->SetSource(FAnalysis.get());
    // Items of the resource and reference trees are dropped onto the composition grid, and
    // its own lines are moved by dragging.
    lstRationfx->viewport()->setAcceptDrops(true);
    // Drag and drop events arrive at the viewport, not at the grid widget, so eventFilter is
    // installed there and compares against the viewport.
    lstRationfx->viewport()->installEventFilter(this);
    new TRowDragSource(lstRationfx, kCompositionFormat, [this](TTreeListRow row) {
        TObjectNode* line = FAnalysis->NodeOf(row);
        // A line gives its code and name as text, for example "A1 Cement" for code A1 and name
        // Cement; an empty string is returned in a read-only window or when the row has no node.
        return line && !IsReadOnly() ? line->Data()->Code + u' ' + line->Data()->Name : QString();
    });
    InstallRowColours(lstRationfx, *FAnalysis, nullptr);
    fxLayout->addWidget(lstRationfx, 1);
    pnlBasicTotal = new QLabel(QStringLiteral("人工：1  材料 ：1  机械：1"), fx);
    pnlBasicTotal->setObjectName(QStringLiteral("pnlBasicTotal"));
    pnlBasicTotal->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    pnlBasicTotal->setMinimumWidth(16 * charUnit());
    fxLayout->addWidget(pnlBasicTotal);
    pgcDetail->addTab(fx, QStringLiteral("定额含量"));
    // The exchange, script and related panes reach the window through these callbacks alone: they
    // ask for the focused node, the selection and the read-only state at the time of use, and
    // report changes through Modified.
    TRationPaneSite paneSite;
    paneSite.MakeAction = [this](const QString& name, const QString& caption, std::function<bool()> enabled,
                                 std::function<void()> run) { return makeAction(name, caption, enabled, run); };
    paneSite.MakeMenu = [this](QWidget* owner, const QList<QAction*>& actions) { return makeMenu(owner, actions); };
    paneSite.FocusedNode = [this] { return FocusedNode(); };
    paneSite.SelectedNodes = [this] { return selectedNodes(); };
    paneSite.ReadOnly = [this] { return IsReadOnly(); };
    paneSite.Modified = [this] { SetModified(true); };
    ExchangePane = new TExchangePane(paneSite);
    pgcDetail->addTab(ExchangePane, QStringLiteral("换算内容"));
    ScriptPane = new TScriptPane(paneSite);
    pgcDetail->addTab(ScriptPane, QStringLiteral("脚本"));
    RelatedPane = new TRelatedItemsPane(paneSite);
    pgcDetail->addTab(RelatedPane, QStringLiteral("关联子目"));
    auto* job = new QWidget;
    auto* jobLayout = new QHBoxLayout(job);
    mmoJobContent = new QPlainTextEdit(job);
    mmoJobContent->setObjectName(QStringLiteral("mmoJobContent"));
    mmoAnNote = new QPlainTextEdit(job);
    mmoAnNote->setObjectName(QStringLiteral("mmoAnNote"));
    jobLayout->addWidget(labelledBox(QStringLiteral("工作内容"), mmoJobContent, job));
    jobLayout->addWidget(labelledBox(QStringLiteral("附注"), mmoAnNote, job));
    pgcDetail->addTab(job, QStringLiteral("工作内容、附注"));
    lowerLayout->addWidget(pgcDetail);
    edit->setStretchFactor(0, 3);
    edit->setStretchFactor(1, 2);
    sbxpgcRationClient->addTab(edit, QStringLiteral("定额编辑"));

    auto* notes = new QWidget;
    auto* notesLayout = new QVBoxLayout(notes);
    // The editor panel is shown on demand.
    const TNotesEditor editor = MakeNotesEditor(notes, QStringLiteral("打开mht"), QStringLiteral("BtnOpenHTML"));
    mmoRemark = editor.Memo;
    mmoRemark->setMaximumHeight(120);
    FRemarkPanel = editor.Panel;
    notesLayout->addWidget(FRemarkPanel);
    connect(editor.Open, &QPushButton::clicked, this, [this] {
        QStringList lines;
        if (!AskNotesFileLines(QStringLiteral("mht"), QStringLiteral("mht文件|*.mht"), lines) ||
            !tvSheetList->currentItem())
            return;
        // storeNotes writes to the chapter or, with the library item current, to the library's own
        // notes, and also refreshes the memo and the browser. A cancelled dialog or a tree without
        // a current item changes nothing.
        storeNotes(lines);
        SetModified(true);
    });
    wb1 = new TNotesBrowser(notes);
    wb1->setObjectName(QStringLiteral("wb1"));
    notesLayout->addWidget(wb1, 1);
    sbxpgcRationClient->addTab(notes, QStringLiteral("章节说明"));
    ClientLayout()->addWidget(split);

    connect(tvSheetList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item, QTreeWidgetItem* previous) {
                // A fill of the tree changes the current item too; the updating test keeps that
                // from storing a chapter index or showing a sheet halfway through.
                if (updating || !item)
                    return;
                if (!item->parent()) {
                    // The library item only while the notes are shown: it shows the library's notes.
                    if (sbxpgcRationClient->currentIndex() != 1) {
                        // Going back to the previous item raises this same signal again, and the
                        // guard makes the nested call return at once.
                        TFlagGuard guard(updating, true);
                        tvSheetList->setCurrentItem(previous);
                        return;
                    }
                    showNotes(File() && File()->FileRule ? File()->FileRule->LibraryRemark.ToStringList() : QStringList());
                    return;
                }
                model::TSheetNode* chapter = SelectedChapter();
                // The index is kept in the root so that the tab handler below can find this
                // chapter again after the library item was current.
                Root()->CurrentSheetIndex = Root()->IndexOf(chapter);
                ShowSheet(chapter);
            });
    connect(sbxpgcRationClient, &QTabWidget::currentChanged, this, [this](int index) {
        if (index != 0 || !Root())
            return;
        QTreeWidgetItem* top = tvSheetList->topLevelItem(0);
        // Acts just when the library item, or nothing, is current: the ration tab needs a chapter
        // to show.
        if (!top || top->childCount() == 0 || SelectedChapter())
            return;
        // An index outside the tree falls back to the first chapter: with 3 chapters, 1 selects
        // the second, while 5 or -1 select the first. The selection then runs the tree's handler,
        // which shows the sheet.
        const int i = Root()->CurrentSheetIndex;
        tvSheetList->setCurrentItem(top->child(i >= 0 && i < top->childCount() ? i : 0));
    });
    lstRationList->OnEditing = [this](app::TBudgetTreeList*, TTreeListRow row, int aCol, bool& allow) {
        // RationCellEditable is given the identity that columnId finds for aCol, because the
        // grid's columns follow the stored display order and not the column set's.
        allow = RationCellEditable(FRows->NodeOf(row), columnId(lstRationList, aCol), IsReadOnly());
    };
    // Follows the current row, not the selection: extending a selection matters to the detail
    // panes just as far as the current row moves with it.
    connect(lstRationList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { focusChanged(); });
    // A composition line takes a typed code ("编号", 1) and amount ("用量", 6).
    bindCompositionEdits(
        lstRationfx, *FAnalysis, 1, 6, [this](TObjectNode* n, const QString& t) { replaceLineByCode(n, t); },
        [](TObjectNode* n, const QString& t) { return ApplyCompositionAmount(n, t); });
    // The callback reports whether the text found an owner; with a division or nothing focused
    // there is no ration to take it, and it returns false.
    storeEdits(mmoJobContent, [this](const QString& text) {
        auto* r = dynamic_cast<model::TRationNode*>(focusedRation());
        if (r)
            r->JobContent = text;
        return r != nullptr;
    });
    storeEdits(mmoAnNote, [this](const QString& text) {
        auto* r = dynamic_cast<model::TRationNode*>(focusedRation());
        if (r)
            r->AnNote = text;
        return r != nullptr;
    });
    storeEdits(mmoRemark, [this](const QString& text) {
        if (!tvSheetList->currentItem())
            return false;
        // Splitting at the line feed gives the same lines that showNotes joins again, so the text
        // compares equal there and the memo is not reset while the user types.
        storeNotes(text.split(u'\n'));
        return true;
    });
}

// Imports into the selected chapter, which must exist before a file is asked for. The flag picks
// the file kind and the dialog; a cancelled file choice or a dialog that returns false leaves the
// view and the modified state alone.
void TRationDataChildwin::importUserData(bool edition2007) {
    model::TSheetNode* chapter = SelectedChapter();
    if (!chapter) {
        app::ShowWarning(QStringLiteral("请选择一册导入."));
        return;
    }
    const QString description = edition2007 ? QStringLiteral("mdb文件") : QStringLiteral("dat文件");
    const QString mask = edition2007 ? QStringLiteral("*.mdb") : QStringLiteral("*.dat");
    // Gives a filter in the form text|mask: for the 2007 edition, "mdb文件(*.mdb)|*.mdb".
    const QString path = AskOtherFileName(QStringLiteral("%1(%2)|%3").arg(description, mask, mask));
    if (path.isEmpty())
        return;
    bool done = false;
    {
        // The flag covers the whole dialog, so changes made while it is open do not set off the
        // window's own handlers. It has to be released before ShowSheet, whose focusChanged call
        // would otherwise return without filling the panes.
        TFlagGuard guard(updating, true);
        done = edition2007 ? ShowImportRation07Dialog(path, *chapter, this) : ShowImportRation03Dialog(path, *chapter, this);
    }
    if (!done)
        return;
    // Forced, because the chapter is the one already shown and ShowSheet would keep its old rows.
    ShowSheet(chapter, true);
    SetModified(true);
}

// Each action is made with a condition for being enabled and a function to run, then placed in the
// menus of the chapter tree, the main grid and the composition grid. The three conditions below
// build on each other: writable, then a selected chapter, then a focused row as well.
void TRationDataChildwin::buildActions() {
    auto writable = [this] { return !IsReadOnly(); };
    auto chapter = [this] { return !IsReadOnly() && SelectedChapter(); };
    auto focused = [this] { return !IsReadOnly() && SelectedChapter() && FocusedNode(); };
    const QList<QAction*> chapters = chapterActions(
        QStringLiteral("actSheet_Add"), QStringLiteral("增加册(章)"), QStringLiteral("actSheet_Ins"),
        QStringLiteral("插入册(章)"), [this] { return SelectedChapter() != nullptr; },
        [this](const QString& name, bool insert) { AddChapter(name, insert); }, [this] { DeleteSelectedChapter(); });
    // The order add, insert, delete is fixed by the list that chapterActions returns.
    QAction *add = chapters[0], *ins = chapters[1], *del = chapters[2];
    auto* ren = makeAction(QStringLiteral("actSheet_ReName"), QStringLiteral("重命名..."), chapter, [this] {
        model::TSheetNode* c = SelectedChapter();
        QString name = c->GetTitle();
        // The dialog edits name in place, and a cancel leaves the chapter as it was.
        if (!app::ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("册(章)名称"), name))
            return;
        c->SetTitle(name);
        // The title is held by the chapter and by its view, so both are set; the tree item is then
        // renewed from NodeText and not from the typed name.
        c->View->Name = name;
        tvSheetList->currentItem()->setText(0, c->NodeText());
        SetModified(true);
    });
    auto* toggle = makeAction(QStringLiteral("actShowRemarkEditor"), QStringLiteral("显示隐藏编辑框"), nullptr, [this] {
        // Tests isHidden and not isVisible: the panel counts as not visible while the ration tab
        // is in front, although its own setting may be shown.
        FRemarkPanel->setVisible(FRemarkPanel->isHidden());
    });
    makeMenu(tvSheetList, {add, ins, del, ren, nullptr,
                           makeAction(QStringLiteral("actSheet_ImportSJData"), QStringLiteral("从其他软件数据库导入..."), writable,
                                      [this] { importIntermediate(TIntermediateKind::Ration, [this] { FillSheetTree(); }, true); }),
                           makeAction(QStringLiteral("actSheet_ImportData"), QStringLiteral("从中间库导入数据..."), writable,
                                      [this] { importIntermediate(TIntermediateKind::Ration, [this] { FillSheetTree(); }); }),
                           makeAction(QStringLiteral("actSheet_ImportFrom03"), QStringLiteral("导入03用户数据..."), writable,
                                      [this] { importUserData(false); }),
                           makeAction(QStringLiteral("actSheet_ImportFrom07"), QStringLiteral("导入07用户数据..."), writable,
                                      [this] { importUserData(true); }),
                           nullptr, toggle});
    makeMenu(wb1, {toggle});

    auto* addR = makeAction(QStringLiteral("actRatoin_Add"), QStringLiteral("增加定额"), chapter, [this] { AddRation(); });
    auto* insR = makeAction(QStringLiteral("actRation_Ins"), QStringLiteral("插入定额"), focused, [this] { InsertRation(); });
    auto* addP = makeAction(QStringLiteral("actRation_AddPart"), QStringLiteral("增加分部"), chapter, [this] { AddPart(); });
    auto* insP = makeAction(QStringLiteral("actRation_InsPart"), QStringLiteral("插入分部"), focused, [this] { InsertPart(); });
    auto* delR = makeAction(QStringLiteral("actRation_Del"), QStringLiteral("删除行"), focused, [this] {
        if (app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("删除"), QStringLiteral("删除当前行?")))
            DeleteSelected();
    });
    auto* addZc = makeAction(QStringLiteral("actRation_AddZc"), QStringLiteral("增加主材"),
                             [this] { return !IsReadOnly() && SelectedChapter() && focusedRation(); },
                             [this] { AddMainMaterial(); });
    auto* copy = makeAction(QStringLiteral("actRation_CopyRow"), QStringLiteral("行复制"), nullptr, [this] { CopySelected(); });
    auto* cut = makeAction(QStringLiteral("actRation_CutRow"), QStringLiteral("行剪切"), writable, [this] { CutSelected(); });
    auto clipHas = [this] { return clipboardHasNodes(); };
    // Pasting needs a chapter as well as suitable clipboard content, because with no row focused
    // the copies go directly below the chapter.
    auto* paste = makeAction(QStringLiteral("actRation_PastRow"), QStringLiteral("行粘贴"),
                             [this, clipHas] { return !IsReadOnly() && SelectedChapter() && clipHas(); },
                             [this] { PasteRows(false); });
    // This paste puts the copies inside the focused row, so it is enabled for a division alone.
    auto* pastePart = makeAction(QStringLiteral("actRation_PasteRationtoPart"), QStringLiteral("粘贴到分部下"),
                                 [this, clipHas] { return !IsReadOnly() && FocusedNode() && FocusedNode()->Attrib == model::saPart && clipHas(); },
                                 [this] { PasteRows(true); });
    auto* json = makeAction(QStringLiteral("actRation_SavetoJSON"), QStringLiteral("另存为JSON"),
                            [this] { return SelectedChapter() && FocusedNode(); },
                            [this] { saveNodeAsJson(FocusedNode()); });
    auto* columns = makeAction(QStringLiteral("actRatoi_SetColumn"), QStringLiteral("列开关..."),
                               [this] { return Document() && Document()->ColumnSet(); }, [this] {
                                   if (app::ShowSetColumn(*Document()->ColumnSet(), false)) {
                                       // The column set was edited in place by the dialog; the
                                       // grid has to be rebuilt from it before it shows the new
                                       // choice.
                                       ReloadColumns();
                                       SetModified(true);
                                   }
                               });
    makeAction(QStringLiteral("actRation_Next"), QStringLiteral("下一条定额"),
               [this] { return FocusedNode() && lstRationList->indexBelow(lstRationList->currentIndex()).isValid(); },
               [this] { MoveFocus(1); });
    makeAction(QStringLiteral("actRation_Prev"), QStringLiteral("上一条定额"),
               [this] { return FocusedNode() && lstRationList->indexAbove(lstRationList->currentIndex()).isValid(); },
               [this] { MoveFocus(-1); });
    // Parented through the window it is given; the lambdas below copy the pointer.
    auto* tools = new TRationLibraryTools(*this);
    auto* calcScript = makeAction(QStringLiteral("actRation_CalcScript"), QStringLiteral("采用脚本计算"),
                                  [this] { return !IsReadOnly() && FocusedNode(); }, [this] {
                                      // Switches the script mark on the selected nodes, then
                                      // refills the row of each one that has a row in the grid.
                                      ToggleScriptCalc(selectedNodes());
                                      for (TObjectNode* n : selectedNodes())
                                          if (app::TTreeListRow r = FRows->FindRow(n))
                                              FRows->Refill(r);
                                      SetModified(true);
                                      // A click flips the check mark by itself, so it is set again
                                      // from the focused node, which is what the mark stands for.
                                      showScriptCheck();
                                  });
    calcScript->setCheckable(true);
    auto* resort = makeAction(QStringLiteral("actRation_ReSetSortCode"), QStringLiteral("重新刷新排序号"), writable,
                              [tools] { tools->ReSetSortCode(false); });
    auto* clearSort = makeAction(QStringLiteral("actRation_ClearSortCode"), QStringLiteral("清空排序号"), writable,
                                 [tools] { tools->ReSetSortCode(true); });
    auto* renumber = makeAction(QStringLiteral("actRation_ReSetCodeOrder"), QStringLiteral("重排定额编号"),
                                [this] { return !IsReadOnly() && focusedRation(); }, [tools] { tools->ReSetCodeOrder(); });
    auto* adjust = makeAction(QStringLiteral("actRation_AdjustPrice"), QStringLiteral("自动调整定额单价..."), writable,
                              [this] {
                                  if (!app::ConfirmYesNo(QStringLiteral("是否自动调整单价")))
                                      return;
                                  // The price balance works on the whole root, so every sheet is
                                  // loaded first; otherwise chapters that were not opened yet
                                  // would be missed.
                                  Root()->LoadAllSheetsByLazy();
                                  BalanceRationPrices(*Root());
                                  app::ShowInfo(QStringLiteral("调整完成"));
                                  SetModified(true);
                                  // The balance works on the model and not on the rows, so the
                                  // composition lines on view are read again.
                                  if (TObjectNode* r = focusedRation())
                                      ShowAnalysis(r);
                              });
    auto* loadExchange = makeAction(QStringLiteral("actRation_LoadExChange"), QStringLiteral("从Excel导入定额换算脚本..."),
                                    writable, [this] {
                                        // The dialog gets the whole root as its target, hence the
                                        // load of all sheets before it opens.
                                        Root()->LoadAllSheetsByLazy();
                                        if (ShowLoadRationExChange(*Root(), this))
                                            SetModified(true);
                                        // Runs even when the dialog returned false: the pane is
                                        // then simply filled again with what the ration holds.
                                        ExchangePane->ShowExchangeItems(focusedRation());
                                    });
    auto* scale = makeAction(QStringLiteral("actRation_CalcFxAmount"), QStringLiteral("批量调整工料机用量"), writable,
                             [tools] { tools->CalcFxAmount(); });
    auto* upkeep = new QMenu(QStringLiteral("定额二次维护"), this);
    upkeep->addAction(makeAction(QStringLiteral("tbxtm30"), QStringLiteral("统一设置列数据..."), writable,
                                 [tools] { tools->SetColumnData(); }));
    upkeep->addAction(makeAction(QStringLiteral("tbxtmColToCol"), QStringLiteral("列对列考贝...."), writable,
                                 [tools] { tools->ColumnToColumn(); }));
    upkeep->addAction(makeAction(QStringLiteral("actScript_AddRemark"), QStringLiteral("脚本添加备注"),
                                 [this] { return !IsReadOnly() && FocusedNode(); }, [this] {
                                     // Takes the nodes of all rows of the shown chapter, not just
                                     // the selected ones, in tree order.
                                     std::vector<TObjectNode*> nodes;
                                     for (app::TTreeListRow r : FRows->AllRows())
                                         nodes.push_back(FRows->NodeOf(r));
                                     ApplyScriptRemarks(nodes);
                                     ExchangePane->ShowExchangeItems(focusedRation());
                                     SetModified(true);
                                 }));
    upkeep->addAction(makeAction(QStringLiteral("actRation_Exchange_ClearParamName"),
                                 QStringLiteral("清空定额换算的参数名称..."), writable, [this] {
                                     QString answer;
                                     if (!app::ShowInputQuery(QStringLiteral("删除定额换算的参数名"),
                                                              QStringLiteral("多个参数名采用\\分开"), answer))
                                         return;
                                     ClearParamNames(selectedNodes(), answer);
                                     ExchangePane->ShowExchangeItems(focusedRation());
                                     app::ShowInfo(QStringLiteral("清空完成"));
                                     SetModified(true);
                                 }));
    upkeep->addAction(makeAction(QStringLiteral("actRation_Deve_Setdc"), QStringLiteral("批量设置大材与系数..."),
                                 writable, [tools] { tools->SetBigMaterial(); }));
    // The submenu's actions get their enabled state renewed each time it opens.
    connect(upkeep, &QMenu::aboutToShow, this, &TRationDataChildwin::UpdateActions);
    makeMenu(lstRationList, {addR, insR, addP, insP, delR, addZc, nullptr, copy, cut, paste, pastePart,
                             nullptr, json, columns, nullptr, calcScript, resort, clearSort, renumber, adjust,
                             loadExchange, scale, upkeep->menuAction()});

    auto rationFocused = [this] { return !IsReadOnly() && focusedRation(); };
    // Stricter than the condition above: inserting and deleting also need a focused composition
    // line, while adding needs just the ration.
    auto lineFocused = [this] { return !IsReadOnly() && focusedRation() && focusedAnalysis(); };
    auto* fxAdd = makeAction(QStringLiteral("actfx_Add"), QStringLiteral("增加分析"), rationFocused, [this] { AddAnalysis(false); });
    auto* fxIns = makeAction(QStringLiteral("actfx_ins"), QStringLiteral("插入分析"), lineFocused, [this] { AddAnalysis(true); });
    auto* fxDel = makeAction(QStringLiteral("actfx_Del"), QStringLiteral("删除分析"), lineFocused, [this] {
        if (app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"), QStringLiteral("是否删除?")))
            DeleteSelectedAnalysis();
    });
    auto* fxZero = makeAction(QStringLiteral("actfx_DelAmount"), QStringLiteral("删除零用量分析"), lineFocused,
                              [this] {
                                  if (app::ConfirmYesNo(QStringLiteral("是否批量删除用量为\"0\" 的人材机记录")))
                                      DeleteZeroAmountAnalysis();
                              });
    makeMenu(lstRationfx, {fxAdd, fxIns, fxDel, nullptr, fxZero, nullptr,
                           makeAction(QStringLiteral("actfx_Copy"), QStringLiteral("复制分析"),
                                      [this] { return focusedRation() != nullptr; }, [this] { CopyAnalysis(); }),
                           makeAction(QStringLiteral("actfx_Paste"), QStringLiteral("粘贴分析"),
                                      [this] {
                                          model::TBudgetClipboard* clip =
                                              ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
                                          // The composition lines have a clipboard format of their
                                          // own, so copied rations do not enable this paste.
                                          return !IsReadOnly() && focusedRation() && clip && clip->HasAnalyseFormat();
                                      },
                                      [this] { PasteAnalysis(); }),
                           makeAction(QStringLiteral("actfx_AddScript"), QStringLiteral("增加脚本材料"),
                                      [rationFocused] { return rationFocused() && bool(ScriptNodeTool().NewScriptNode); },
                                      [this] { addScriptLine(); }),
                           makeAction(QStringLiteral("actfx_EdtScript"), QStringLiteral("编辑脚本材料"),
                                      [this, rationFocused] {
                                          return rationFocused() && bool(ScriptNodeTool().EditScriptNode) &&
                                                 focusedAnalysis() && focusedAnalysis()->HasScriptCalc();
                                      },
                                      [this] { editScriptLine(); })});
    // The extension is used twice: as the default and in the filter, so "人材机|*.%1" with cls
    // becomes "人材机|*.cls". Without a ShareData object the result is an empty path, which the
    // callers treat as a cancel.
    auto ask = [](const QString& filter, const QString& ext) {
        return app::ShareData() ? app::ShareData()->AskOpenFileName(ext, filter.arg(ext), QString()) : QString();
    };
    makeAction(QStringLiteral("actBasicData_Open"), QStringLiteral("打开..."), nullptr, [this, ask] {
        const QString path = ask(QStringLiteral("人材机|*.%1"), QStringLiteral("cls"));
        if (!path.isEmpty())
            OpenBasicData(path);
    });
    makeAction(QStringLiteral("actBasicData_Find"), QStringLiteral("查找"),
               [this] { return tvBasicData->currentItem() != nullptr; }, [this] { ShowFindGLJ(); });
    makeAction(QStringLiteral("actRationData_Open"), QStringLiteral("打开..."), writable, [this, ask] {
        const QString path = ask(QStringLiteral("定额库|*.%1"), QStringLiteral("deks"));
        if (!path.isEmpty())
            OpenReferenceLibrary(path);
    });
    makeAction(QStringLiteral("actRationData_Close"), QStringLiteral("关闭"),
               [this] { return tvRationData->currentItem() && !tvRationData->currentItem()->parent(); },
               [this] {
                   QTreeWidgetItem* item = tvRationData->currentItem();
                   CloseReferenceLibrary(static_cast<documents::TBaseFile*>(item->data(0, kDataRole).value<void*>()));
               });
}

void TRationDataChildwin::InitColumnSets(model::TBudgetColumn& columns) { DefineRationColumns(columns); }

void TRationDataChildwin::buildColumns() {
    buildColumnsOf(lstRationList);
}

void TRationDataChildwin::InitAfterCreate() {
    // The actions were created in the constructor, so the lookup below finds its action; the
    // chapter tree is filled last, when the grid has its columns.
    TLibraryChildwin::InitAfterCreate();
    // "另存为JSON" and the debug tab are administrator tools.
    Action(QStringLiteral("actRation_SavetoJSON"))->setVisible(HasAdminAccount);
    buildColumns();
    FillSheetTree();
}

void TRationDataChildwin::AfterFileLoaded() {
    TLibraryChildwin::AfterFileLoaded();
    buildColumns();
    FillSheetTree();
    // The mode comes from the loaded file's version and is 0 without a file. It is set after the
    // fill, so the editors take the read-only state of the new file.
    SetFileStatusMod(File() ? File()->Version->StatusMod : 0);
}

void TRationDataChildwin::ReloadColumns() {
    TLibraryChildwin::ReloadColumns();
    buildColumns();
    // The rows are built again by force, since the chapter itself has not changed and ShowSheet
    // would otherwise return early.
    ShowSheet(SelectedChapter(), true);
}

void TRationDataChildwin::UpdateChildwin() {
    TLibraryChildwin::UpdateChildwin();
    Action(QStringLiteral("actRation_SavetoJSON"))->setVisible(HasAdminAccount);
}

void TRationDataChildwin::SetFileStatusMod(int mode) {
    // Goes first, because IsReadOnly below has to answer for the new mode.
    TLibraryChildwin::SetFileStatusMod(mode);
    const bool ro = IsReadOnly();
    for (QPlainTextEdit* m : {mmoJobContent, mmoAnNote, mmoRemark})
        m->setReadOnly(ro);
}

model::TSheetNode* TRationDataChildwin::SelectedChapter() const { return currentChapter(tvSheetList); }

// Goes from the grid's focused row to its node, so it gives null once FRows is cleared. Methods
// that clear the rows must fetch the focused node before that.
TObjectNode* TRationDataChildwin::FocusedNode() const { return FRows->NodeOf(lstRationList->FocusedNode()); }

// Gives null for every other kind of row, such as a division or a main material line, and callers
// use that as the test for whether composition lines can be edited.
TObjectNode* TRationDataChildwin::focusedRation() const {
    TObjectNode* n = FocusedNode();
    return n && n->Attrib == model::saRation ? n : nullptr;
}

TObjectNode* TRationDataChildwin::focusedAnalysis() const { return FAnalysis->NodeOf(lstRationfx->FocusedNode()); }

void TRationDataChildwin::showScriptCheck() {
    if (QAction* a = Action(QStringLiteral("actRation_CalcScript")))
        a->setChecked(FocusedNode() && FocusedNode()->HasScriptCalc());
}

// Every selected row with a node, parents and their children alike; the deleting, copying and
// cutting methods use topSelectedNodes instead.
std::vector<TObjectNode*> TRationDataChildwin::selectedNodes() const {
    std::vector<TObjectNode*> out;
    for (const QModelIndex& at : lstRationList->selectionModel()->selectedRows())
        if (TObjectNode* n = FRows->NodeOf(lstRationList->NodeOf(at)))
            out.push_back(n);
    return out;
}

// Asks the script tool for a new material line and adds it to the focused ration. A null result,
// for instance when the tool creates nothing, leaves the ration as it is.
void TRationDataChildwin::addScriptLine() {
    TObjectNode* ration = focusedRation();
    std::unique_ptr<TObjectNode> node = ration ? ScriptNodeTool().NewScriptNode(model::saCL) : nullptr;
    if (!node)
        return;
    // Kept before the move, because node is empty afterwards and the pointer is needed to find the
    // new row.
    TObjectNode* added = node.get();
    ration->AddfxNode(std::move(node));
    ShowAnalysis(ration);
    if (app::TTreeListRow row = FAnalysis->FindRow(added))
        lstRationfx->SetFocusedNode(row);
    SetModified(true);
}

void TRationDataChildwin::editScriptLine() {
    TObjectNode* line = focusedAnalysis();
    // A false result from the tool means nothing to show or store, so neither the row nor the
    // modified state is touched.
    if (!line || !ScriptNodeTool().EditScriptNode(line))
        return;
    if (app::TTreeListRow row = FAnalysis->FindRow(line))
        FAnalysis->Refill(row);
    SetModified(true);
}

// Rebuilds the chapter tree and drops all rows, then shows the selected chapter. Callers run it
// after the set of chapters changed, when rows and FShownSheet could refer to chapters that are
// gone.
void TRationDataChildwin::FillSheetTree() {
    QTreeWidgetItem* first = nullptr;
    {
        TFlagGuard guard(updating, true);
        first = fillChapterTree(tvSheetList, [](model::TSheetNode* chapter) { return chapter->GetTitle(); });
        // Forgetting the shown chapter makes the ShowSheet call below fill the grid anew, even if
        // the same chapter is selected again.
        FShownSheet = nullptr;
        FRows->ClearRows();
        FAnalysis->ClearRows();
        if (first)
            tvSheetList->setCurrentItem(first);
    }
    // Outside the guarded block on purpose: the tree's handler ignored the selection above, and
    // focusChanged works just when updating is false.
    if (first)
        ShowSheet(SelectedChapter());
}

void TRationDataChildwin::showNotes(const QStringList& lines) {
    TFlagGuard guard(updating, true);
    // Setting the text moves the cursor to the start and clears the undo history, so equal text is
    // left alone. This matters while the user types, since each stored edit comes back here
    // through storeNotes.
    if (mmoRemark->toPlainText() != lines.join(u'\n'))
        mmoRemark->setPlainText(lines.join(u'\n'));
    wb1->ShowNotes(lines, true);
}

// The target follows the tree: the selected chapter's page notes or, with no chapter selected, the
// library remark in the file rule. The display is renewed in both cases; marking the document as
// modified is left to the caller.
void TRationDataChildwin::storeNotes(const QStringList& lines) {
    if (model::TSheetNode* chapter = SelectedChapter())
        chapter->PageNote.Assign(lines);
    else if (File() && File()->FileRule)
        File()->FileRule->LibraryRemark.Assign(lines);
    showNotes(lines);
}

// Fills the main grid with the chapter's rows, brings back its last focused row and refreshes the
// notes and panes. A null chapter empties the grid. With force the rows are rebuilt even for the
// chapter already shown, which callers need after changing its nodes or columns.
void TRationDataChildwin::ShowSheet(model::TSheetNode* chapter, bool force) {
    if (!chapter) {
        FRows->ClearRows();
        FShownSheet = nullptr;
        // With no rows left the focused node is null, so this call empties the panes.
        focusChanged();
        return;
    }
    if (!force && chapter == FShownSheet && FRows->RowCount(0) > 0) {
        // The notes are shown again even though the rows stay, because the library's notes may
        // have taken their place in the browser.
        showNotes(chapter->PageNote.ToStringList());
        return;
    }
    {
        TFlagGuard guard(updating, true);
        fillPageRows(lstRationList, *FRows, chapter);  // the rows IsRationGridChild takes
        FShownSheet = chapter;
        const QList<TTreeListRow> rows = FRows->AllRows();
        // The stored index counts rows in tree order. If the chapter had its focus at row 7 and
        // now has 5 rows, row 0 is taken.
        const int index = FFocusIndex.value(chapter, 0);
        if (!rows.isEmpty())
            revealRow(lstRationList, *FRows, rows.value(index >= 0 && index < rows.size() ? index : 0));
    }
    showNotes(chapter->PageNote.ToStringList());
    // Called by hand after the guard ended, since the row changes during the fill were ignored.
    focusChanged();
}

// Brings everything below the main grid in line with the focused row. The composition and exchange
// panes take a ration or null, while the script and related panes take any node.
void TRationDataChildwin::focusChanged() {
    if (updating)
        return;
    // Remembers the place per chapter as an index and not as a row, because a later fill creates
    // new rows. Nothing is recorded while no chapter is shown.
    if (FShownSheet && lstRationList->FocusedNode())
        FFocusIndex.insert(FShownSheet, FRows->AllRows().indexOf(lstRationList->FocusedNode()));
    auto* ration = dynamic_cast<model::TRationNode*>(focusedRation());
    ShowAnalysis(ration);
    ExchangePane->ShowExchangeItems(ration);
    ScriptPane->ShowScript(FocusedNode());
    RelatedPane->FillUnDataList(FocusedNode());
    showScriptCheck();
    // The guard starts here and not at the top, where it would make the test of updating
    // meaningless; it marks the two text changes below as the window's own.
    TFlagGuard guard(updating, true);
    mmoJobContent->setPlainText(ration ? ration->JobContent : QString());
    mmoAnNote->setPlainText(ration ? ration->AnNote : QString());
}

void TRationDataChildwin::ShowAnalysis(TObjectNode* ration) {
    TFlagGuard guard(updating, true);
    // Groups the clear and the additions, so they reach the grid as one change between BeginUpdate
    // and EndUpdate.
    FAnalysis->BeginUpdate();
    FAnalysis->ClearRows();
    if (ration)
        for (int i = 0; i < ration->NodeCount(); ++i)
            if (ration->Nodes(i)->IsAnalysis())
                FAnalysis->AddNode(0, ration->Nodes(i), true);
    FAnalysis->EndUpdate();
    if (ration)
        pnlBasicTotal->setText(ResourceCountText(CountComposition(ration)));
}

// Rebuilds the shown chapter and moves to the node's row. The node may be null or have no row;
// then the focus stays where ShowSheet put it.
void TRationDataChildwin::showRowOf(TObjectNode* node) {
    ShowSheet(SelectedChapter(), true);
    if (TTreeListRow row = FRows->FindRow(node))
        revealRow(lstRationList, *FRows, row);
}

// The tree is filled again through the callback, so rows and FShownSheet are reset along with it.
model::TSheetNode* TRationDataChildwin::AddChapter(const QString& name, bool insertBefore) {
    return addChapterNode(tvSheetList, name, insertBefore, [this] { FillSheetTree(); });
}

// Removes the chapter from the root and selects a neighbour. With no chapter selected the index is
// -1 and nothing happens.
void TRationDataChildwin::DeleteSelectedChapter() {
    model::TSheetNode* chapter = SelectedChapter();
    model::TStructRoot* root = Root();
    const int index = chapter ? root->IndexOf(chapter) : -1;
    if (index < 0)
        return;
    // The rows lead to nodes inside the chapter, so they are dropped while those nodes still
    // exist. Clearing FShownSheet likewise keeps focusChanged from filing an index under a chapter
    // that is gone.
    FRows->ClearRows();
    FAnalysis->ClearRows();
    FShownSheet = nullptr;
    if (!root->DeleteNode(index))
        return;
    FillSheetTree();
    QTreeWidgetItem* top = tvSheetList->topLevelItem(0);
    // The previous chapter, else the next one (now at the same place).
    const int select = index > 0 ? index - 1 : 0;
    if (select < top->childCount())
        tvSheetList->setCurrentItem(top->child(select));
    else
        ShowSheet(nullptr);
    SetModified(true);
}

TObjectNode* TRationDataChildwin::AddRation() {
    // RationAddParent decides from the focused row and the chapter where the ration belongs; the
    // null second argument says that it goes before no particular row.
    return placeNewRow(RationAddParent(FocusedNode(), SelectedChapter()), nullptr, NewLibraryNode(model::saRation));
}

TObjectNode* TRationDataChildwin::AddPart() {
    return placeNewRow(RationPartParent(FocusedNode(), SelectedChapter()), nullptr, NewLibraryNode(model::saPart));
}

TObjectNode* TRationDataChildwin::InsertRation() {
    // The focused row serves twice, for choosing the parent and as the row the new one goes
    // before, so it is read once and kept.
    TObjectNode* focused = FocusedNode();
    return placeNewRow(RationInsertParent(focused), focused, NewLibraryNode(model::saRation));
}

TObjectNode* TRationDataChildwin::InsertPart() {
    TObjectNode* focused = FocusedNode();
    return placeNewRow(RationInsertPartParent(focused), focused, NewLibraryNode(model::saPart));
}

// Deletes the selected rows and focuses a surviving neighbour. It returns how many nodes agreed to
// go; with none deleted the rows are still rebuilt, but the document is not marked as modified.
int TRationDataChildwin::DeleteSelected() {
    // An open cell editor is closed first, while the node it belongs to still exists.
    commitEditor(lstRationList);
    const QList<TObjectNode*> nodes = topSelectedNodes(lstRationList, *FRows);
    // Read before ClearRows, after which no focused node can be found.
    TObjectNode* focus = FocusedNode();
    int deleted = 0;
    TObjectNode* after = nullptr;
    {
        TFlagGuard guard(updating, true);
        FRows->ClearRows();  // rows are rebuilt from what remains
        for (TObjectNode* n : nodes) {
            // The neighbour has to be found before DeleteSelf, and one that is itself to be
            // deleted does not count. With rows A, B, C and A, B selected: A gives B, which is
            // dropped; B gives C, which stays and is focused.
            if (n == focus || !after)
                after = n->GetNextSibling2() ? n->GetNextSibling2() : n->GetPrevSibling2();
            if (nodes.contains(after))
                after = nullptr;
            if (n->DeleteSelf())
                ++deleted;
        }
    }
    if (deleted)
        SetModified(true);
    showRowOf(after);
    return deleted;
}

// Adds a main material line to every selected ration, named after the ration. Other selected rows
// are passed over, and if no selected row is a ration the focused one is used.
void TRationDataChildwin::AddMainMaterial() {
    QList<TObjectNode*> rations;
    for (const QModelIndex& i : lstRationList->selectionModel()->selectedRows())
        if (TObjectNode* n = FRows->NodeOf(lstRationList->NodeOf(i)); n && n->Attrib == model::saRation)
            rations.append(n);
    if (rations.isEmpty() && focusedRation())
        rations.append(focusedRation());
    for (TObjectNode* ration : rations) {
        std::unique_ptr<TObjectNode> line = NewLibraryNode(model::saZC);
        line->Data()->Code = QStringLiteral("主材");
        line->Data()->Name = ration->Data()->Name;
        ration->AddNode(std::move(line));
        // Set on the node, because the rows are rebuilt below and the new line would otherwise be
        // hidden under a closed ration.
        ration->Expanded = true;
    }
    if (!rations.isEmpty()) {
        showRowOf(rations.first());
        SetModified(true);
    }
}

void TRationDataChildwin::CopySelected() { copyNodes(topSelectedNodes(lstRationList, *FRows)); }

void TRationDataChildwin::CutSelected() {
    commitEditor(lstRationList);
    const QList<TObjectNode*> nodes = topSelectedNodes(lstRationList, *FRows);
    // Nothing is deleted unless the copy worked, so a failed clipboard does not cost the user the
    // rows.
    if (!copyNodes(nodes))
        return;
    {
        TFlagGuard guard(updating, true);
        // The list of nodes was taken above; from here on the rows must not lead to nodes that are
        // being deleted.
        FRows->ClearRows();
        for (TObjectNode* n : nodes)
            n->DeleteSelf();
    }
    ShowSheet(SelectedChapter(), true);
    SetModified(true);
}

// Adds copies of the clipboard's nodes: into the focused division, before the focused row, or at
// the end of the chapter when no row is focused. The copies are owned by the vector until a parent
// takes them.
void TRationDataChildwin::PasteRows(bool intoDivision) {
    std::vector<std::unique_ptr<TObjectNode>> copies;
    if (!pasteNodes(copies))
        return;
    // The document's pasting flag stays set until the method returns, so it covers the insertions
    // and the rebuild of the rows.
    TFlagGuard pasting(ModelDocument()->Pasteing, true);
    TObjectNode* focused = FocusedNode();
    for (std::unique_ptr<TObjectNode>& copy : copies) {
        if (intoDivision) {
            if (focused && focused->Attrib == model::saPart && focused->ParentNode())
                focused->AddNode(std::move(copy));
        } else if (focused && focused->ParentNode()) {
            // The focused row is the fixed point, so the order is kept: X and Y pasted at F give
            // X, Y, F.
            focused->ParentNode()->InsertNodeBefore(focused, std::move(copy));
        } else if (SelectedChapter()) {
            SelectedChapter()->AddNode(std::move(copy));
        }
    }
    showRowOf(focused);
    SetModified(true);
}

void TRationDataChildwin::MoveFocus(int delta) {
    const QModelIndex current = lstRationList->currentIndex();
    // Uses the visible order of the view, so the step passes over rows inside closed branches and
    // goes from one level to another.
    const QModelIndex target = delta > 0 ? lstRationList->indexBelow(current) : lstRationList->indexAbove(current);
    if (!target.isValid())
        return;
    // The grid allows extended selection, so the old selection is removed first; the next command
    // should see just the new row.
    lstRationList->clearSelection();
    lstRationList->setCurrentIndex(target);
    lstRationList->scrollTo(target);
}

// Creates an empty line of kind saCL in the focused ration. An insert goes before the focused
// line, in that line's own parent; without a focused line it becomes an addition at the end.
TObjectNode* TRationDataChildwin::AddAnalysis(bool insertBefore) {
    TObjectNode* ration = focusedRation();
    if (!ration)
        return nullptr;
    std::unique_ptr<TObjectNode> line = NewLibraryNode(model::saCL);
    // The unique_ptr is moved away below, so this pointer is what finds the row and is returned.
    TObjectNode* raw = line.get();
    TObjectNode* before = focusedAnalysis();
    if (insertBefore && before && before->ParentNode())
        before->ParentNode()->InsertfxNode(before->IndexInParent(), std::move(line));
    else
        ration->AddfxNode(std::move(line));
    ShowAnalysis(ration);
    if (TTreeListRow row = FAnalysis->FindRow(raw))
        lstRationfx->SetFocusedNode(row);
    SetModified(true);
    return raw;
}

// Copies the selected lines, or the focused one when none is selected. It returns the number of
// lines, and 0 when there is no clipboard or ration, no line, or the copy fails.
int TRationDataChildwin::CopyAnalysis() {
    model::TBudgetClipboard* clip = ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
    if (!clip || !focusedRation())
        return 0;
    QSet<TTreeListRow> selected;
    for (const QModelIndex& i : lstRationfx->selectionModel()->selectedRows())
        selected.insert(lstRationfx->NodeOf(i));
    if (selected.isEmpty() && lstRationfx->FocusedNode())
        selected.insert(lstRationfx->FocusedNode());
    QList<TObjectNode*> lines;
    // Walks the rows in tree order instead of using the selection's order: if the third line was
    // selected before the first, the first is still copied first.
    for (TTreeListRow r : FAnalysis->AllRows())
        if (selected.contains(r))
            if (TObjectNode* n = FAnalysis->NodeOf(r))
                lines.append(n);
    if (lines.isEmpty())
        return 0;
    clip->ClearNodes();
    for (TObjectNode* n : lines)
        clip->AddNode(n);
    return clip->CopyAnalyseToClipboard() ? int(lines.size()) : 0;
}

// Clones the clipboard's lines into the focused ration, before the focused line or at the end. It
// returns true when at least one line was added.
bool TRationDataChildwin::PasteAnalysis() {
    TObjectNode* ration = focusedRation();
    model::TBudgetClipboard* clip = ModelDocument() ? ModelDocument()->Clipboard() : nullptr;
    if (!ration || !clip || IsReadOnly())
        return false;
    // Pasted lines are taken as they are: none of them applies its related items.
    documents::TAutoCalcGuard pasting(File(), false);
    pasting.Pasteing();
    if (!clip->PasteAnalyseFromClipboard() || !clip->Holder()) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("行粘贴出现异常错误"));
        return false;
    }
    TObjectNode* focused = focusedAnalysis();
    if (focused && focused->ParentNode()) {
        const int k = int(focused->Attrib);
        // Tested before the loop, so a focused line of another kind refuses the whole paste and
        // nothing is half inserted.
        if (!(k == model::saBlank || k == model::saRation || (k >= model::saRG && k <= model::saSB)))
            return false;
    }
    TObjectNode* holder = clip->Holder();
    bool pasted = false;
    for (int i = 0; i < holder->NodeCount(); ++i) {
        const TObjectNode* source = holder->Nodes(i);
        const int k = int(source->Attrib);
        // Nodes of other kinds on the clipboard are passed over one by one; the rest are still
        // pasted.
        if (!(k == model::saRation || (k >= model::saRG && k <= model::saSB)))
            continue;
        std::unique_ptr<TObjectNode> copy = source->Clone();
        // Looked up again for each copy, because every insertion before the focused line moves it
        // down. Reusing the first index would put the copies in reverse order. A focused line that
        // is not a direct child of the ration gives -1, so the copy is added at the end.
        const int at = focused ? ration->IndexOf(focused) : -1;
        if (at >= 0)
            ration->InsertfxNode(at, std::move(copy));
        else
            ration->AddfxNode(std::move(copy));
        pasted = true;
    }
    ShowAnalysis(ration);
    if (pasted)
        SetModified(true);
    return pasted;
}

void TRationDataChildwin::ShowFindGLJ() {
    // The search window is created once, on first use, and shown again later; its starting item is
    // renewed on every call.
    if (!FindGLJ)
        FindGLJ = new TRationDataFindGLJ(tvBasicData, this);
    FindGLJ->Current = tvBasicData->currentItem();
    FindGLJ->show();
    FindGLJ->raise();
}

// Deletes the selected lines, or the focused one when none is selected, and returns how many
// really went.
int TRationDataChildwin::DeleteSelectedAnalysis() {
    TObjectNode* ration = focusedRation();
    if (!ration)
        return 0;
    QList<TObjectNode*> lines;
    for (const QModelIndex& i : lstRationfx->selectionModel()->selectedRows())
        if (TObjectNode* n = FAnalysis->NodeOf(lstRationfx->NodeOf(i)))
            lines.append(n);
    if (lines.isEmpty() && focusedAnalysis())
        lines.append(focusedAnalysis());
    int deleted = 0;
    // The nodes were collected above, because without rows the selection no longer leads to them.
    FAnalysis->ClearRows();
    // Each line is asked once: a vetoed delete stays, it never loops.
    for (TObjectNode* n : lines)
        if (n->DeleteSelf())
            ++deleted;
    ShowAnalysis(ration);
    if (deleted)
        SetModified(true);
    return deleted;
}

// Looks at all composition lines of the focused ration, not at the selection. Amount is compared
// with exactly 0, so a tiny amount such as 0.0001 stays.
int TRationDataChildwin::DeleteZeroAmountAnalysis() {
    TObjectNode* ration = focusedRation();
    if (!ration)
        return 0;
    // Collected first and deleted afterwards: deleting inside the index loop would move the next
    // child into the freed place. With zero lines at 0 and 1, removing 0 puts the other at 0 while
    // i goes on to 1.
    QList<TObjectNode*> zero;
    for (int i = 0; i < ration->NodeCount(); ++i) {
        TObjectNode* n = ration->Nodes(i);
        if (n->IsAnalysis() && n->Data()->Amount == 0)
            zero.append(n);
    }
    FAnalysis->ClearRows();
    int deleted = 0;
    for (TObjectNode* n : zero)
        if (n->DeleteSelf())
            ++deleted;
    ShowAnalysis(ration);
    if (deleted)
        SetModified(true);
    return deleted;
}

namespace {

// Library items below a tree item: the node's children that are no composition lines.
void addLibraryItems(QTreeWidgetItem* parent, TObjectNode* node) {
    for (int i = 0; i < node->NodeCount(); ++i) {
        TObjectNode* child = node->Nodes(i);
        // The whole branch below a composition line is left out too, since the recursion is not
        // reached.
        if (child->IsAnalysis())
            continue;
        auto* item = new QTreeWidgetItem(parent, {child->NodeText()});
        // The item stores a plain pointer into the loaded file, so it must be removed before that
        // file is released.
        item->setData(0, kDataRole, QVariant::fromValue<void*>(child));
        addLibraryItems(item, child);
    }
}

}  // namespace

// The node and all its descendants take the template origin and their working values from
// their data.
void markTemplateOrigin(TObjectNode* node) {
    node->Origin = model::OtTemp;
    node->View->InitViewByData();
    for (int i = 0; i < node->NodeCount(); ++i)
        markTemplateOrigin(node->Nodes(i));
}

// Replaces the open resource file and its tree. The new file is loaded into a local object first,
// so a failed load leaves the present one in use.
bool TRationDataChildwin::OpenBasicData(const QString& path) {
    auto file = std::make_unique<documents::TBasicFile>();
    if (!file->Loadfromfile(path)) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("打开"), QStringLiteral("无法打开文件,可能文件已占用了."));
        return false;
    }
    // Goes before the assignment below, which destroys the old file and with it the nodes that the
    // old items point to.
    tvBasicData->clear();
    FBasicData = std::move(file);
    TObjectNode* root = FBasicData->StructRoot();
    for (int i = 0; i < root->NodeCount(); ++i) {
        TObjectNode* child = root->Nodes(i);
        // Applies to the root's direct children alone; kinds up to saBlank get no item, and
        // neither does anything below them.
        if (child->Attrib <= model::saBlank)
            continue;
        auto* item = new QTreeWidgetItem(tvBasicData, {child->NodeText()});
        item->setData(0, kDataRole, QVariant::fromValue<void*>(child));
        addLibraryItems(item, child);
    }
    return true;
}

// Adds a library to those already open, each under a top item of its own. Choosing one that is
// already open returns false without a message; a message appears just for a real failure to open.
bool TRationDataChildwin::OpenReferenceLibrary(const QString& path) {
    bool alreadyOpen = false;
    documents::TBaseFile* library = FReferences->Open(path, &alreadyOpen);
    if (!library) {
        if (!alreadyOpen)
            app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("打开"), QStringLiteral("无法打开文件,可能文件已占用了."));
        return false;
    }
    auto* top = new QTreeWidgetItem(tvRationData, {TReferenceLibraries::LabelOf(path)});
    // This pointer identifies the library when it is closed; CloseReferenceLibrary compares it
    // with the one it is given.
    top->setData(0, kDataRole, QVariant::fromValue<void*>(library));
    addLibraryItems(top, library->StructRoot());
    return true;
}

void TRationDataChildwin::CloseReferenceLibrary(const documents::TBaseFile* library) {
    for (int i = 0; i < tvRationData->topLevelItemCount(); ++i)
        if (tvRationData->topLevelItem(i)->data(0, kDataRole).value<void*>() == library) {
            // The items go first, since they point to nodes that belong to the library closed
            // below. Deleting the top item deletes its children with it.
            delete tvRationData->takeTopLevelItem(i);
            break;
        }
    FReferences->Close(library);
}

// Gives the current item's node if it can be dropped now, otherwise null. The level is tested
// before the cast, because a top item may hold a library file. The window must be writable and a
// ration focused.
TObjectNode* TRationDataChildwin::draggedNode(QTreeWidget* source) const {
    QTreeWidgetItem* item = source ? source->currentItem() : nullptr;
    auto* node = item && item->parent() ? static_cast<TObjectNode*>(item->data(0, kDataRole).value<void*>()) : nullptr;
    if (!node || !focusedRation() || IsReadOnly())
        return nullptr;
    return node->Attrib >= model::saRation && node->Attrib <= model::saSB ? node : nullptr;
}

// Copies the dragged item into the focused ration, before the line at the drop position. Below the
// last line there is no target, and the copy is added at the end.
TObjectNode* TRationDataChildwin::DropOnComposition(QTreeWidget* source, const QPoint& viewportPos) {
    TObjectNode* node = draggedNode(source);
    TObjectNode* ration = focusedRation();
    if (updating || !node || !ration)
        return nullptr;
    TObjectNode* target = FAnalysis->NodeOf(lstRationfx->NodeOf(lstRationfx->indexAt(viewportPos)));
    if (target && target->ParentNode() != ration)
        return nullptr;  // a child row takes nothing
    return AddCompositionCopy(node, target);
}

// Handles drags over the composition grid in two kinds: the grid's own lines, which are moved, and
// items of the two resource trees, which are copied. All three event types get the same test, so
// the cursor shows beforehand whether a drop will be taken; the change itself is made on Drop
// alone.
bool TRationDataChildwin::eventFilter(QObject* watched, QEvent* e) {
    if (watched == lstRationfx->viewport() &&
        (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop)) {
        // Drag enter and drag move events derive from QDropEvent in Qt, so one cast serves all
        // three types.
        auto* drop = static_cast<QDropEvent*>(e);
        if (drop->mimeData() && drop->mimeData()->hasFormat(kCompositionFormat)) {
            // The row travels as decimal text. Text that is no number gives 0, which
            // CanMoveCompositionLine refuses.
            const TTreeListRow dragged = TTreeListRow(drop->mimeData()->data(kCompositionFormat).toULongLong());
            const TTreeListRow target = lstRationfx->NodeOf(lstRationfx->indexAt(drop->position().toPoint()));
            if (!CanMoveCompositionLine(dragged, target)) {
                drop->ignore();
                // Returning true after ignore keeps the grid's own drop handling from taking the
                // event.
                return true;
            }
            if (e->type() == QEvent::Drop)
                MoveCompositionLine(dragged, target);
            drop->setDropAction(Qt::MoveAction);
            drop->accept();
            return true;
        }
        auto* source = qobject_cast<QTreeWidget*>(drop->source());
        // A drag from anywhere else has a source that is neither tree, often null, and is turned
        // down here.
        if ((source != tvBasicData && source != tvRationData) || !draggedNode(source)) {
            drop->ignore();
            return true;
        }
        if (e->type() == QEvent::Drop)
            DropOnComposition(source, drop->position().toPoint());
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        return true;
    }
    return TLibraryChildwin::eventFilter(watched, e);
}

// Changes nothing, so it can run on every drag move. It refuses missing or equal rows, a read-only
// window, rows no longer in the grid and a target inside the dragged line.
bool TRationDataChildwin::CanMoveCompositionLine(TTreeListRow dragged, TTreeListRow target) const {
    if (!dragged || !target || dragged == target || IsReadOnly())
        return false;
    const QList<TTreeListRow> rows = FAnalysis->AllRows();
    // Has to come before the walk below, which asks FAnalysis for the parent of target.
    if (!rows.contains(dragged) || !rows.contains(target))
        return false;  // a row of an earlier fill
    // Climbs from the target to the top; meeting the dragged row means the line would be moved
    // into its own branch.
    for (TTreeListRow p = FAnalysis->Parent(target); p; p = FAnalysis->Parent(p))
        if (p == dragged)
            return false;
    return FAnalysis->NodeOf(dragged) && FAnalysis->NodeOf(target);
}

// Moves a line among its siblings, to the place of the target. It tests the rows again itself and
// so does not depend on the caller having done so.
bool TRationDataChildwin::MoveCompositionLine(TTreeListRow dragged, TTreeListRow target) {
    if (!CanMoveCompositionLine(dragged, target))
        return false;
    TObjectNode* line = FAnalysis->NodeOf(dragged);
    TObjectNode* to = FAnalysis->NodeOf(target);
    TObjectNode* parent = line->ParentNode();
    // Lines of different parents stay where they are.
    if (!parent || parent != to->ParentNode())
        return false;
    if (!line->MoveToParent(parent, parent->IndexOf(to)))
        return false;
    // Builds new rows, so dragged and target are no longer valid after this call.
    ShowAnalysis(focusedRation());
    SetModified(true);
    return true;
}

// Puts a clone of source into the focused ration, so the library it comes from is not changed. The
// double click calls it without before, which adds at the end; a before that is no direct child of
// the ration has the same effect.
TObjectNode* TRationDataChildwin::AddCompositionCopy(const TObjectNode* source, const TObjectNode* before) {
    TObjectNode* ration = focusedRation();
    if (!ration || !source)
        return nullptr;
    std::unique_ptr<TObjectNode> copy = source->Clone();
    TObjectNode* raw = copy.get();
    const int at = before ? ration->IndexOf(before) : -1;
    if (at >= 0)
        ration->InsertfxNode(at, std::move(copy));
    else
        ration->AddfxNode(std::move(copy));
    // Done after the insertion and before the rows are built, so the copy already matches its
    // template ration when it is shown.
    if (ration->Origin == model::OtTemp)
        markTemplateOrigin(raw);
    ShowAnalysis(ration);
    SetModified(true);
    return raw;
}

void TRationDataChildwin::replaceByReference(TObjectNode* node) {
    // Some time has passed since the edit, and the node may be gone. The row lookup uses just the
    // pointer and must therefore stand before anything is read from node.
    if (!FRows->FindRow(node) || !node->ParentNode())
        return;  // the row went meanwhile
    TObjectNode* found = FReferences->FindRation(node->Data()->Code);
    if (!found)
        return;  // the typed code stays
    // The clone leaves the reference library as it is, and raw is kept for finding the new row
    // after the move.
    std::unique_ptr<TObjectNode> copy = found->Clone();
    TObjectNode* raw = copy.get();
    // From a successful replacement on, node must not be used any more; the focus goes to raw.
    if (!node->ParentNode()->ReplaceNode(node, std::move(copy)))
        return;
    showRowOf(raw);
    SetModified(true);
}

// Swaps a composition line for a copy of the resource with the typed code. Without an open
// resource file, or when the line has no row any more, nothing happens.
void TRationDataChildwin::replaceLineByCode(TObjectNode* line, const QString& code) {
    if (!FAnalysis->FindRow(line) || !line->ParentNode() || !FBasicData)
        return;
    TObjectNode* found = FindNodeByCode(FBasicData->StructRoot(), code, false);
    if (!found)
        return;  // a code the resource library does not hold changes nothing
    std::unique_ptr<TObjectNode> copy = found->Clone();
    copy->PostionMode = line->PostionMode;  // it stays a composition line
    // Fetched before the replacement, because the rows in FAnalysis still lead to the old line
    // until ShowAnalysis has rebuilt them.
    TObjectNode* ration = focusedRation();
    if (!line->ParentNode()->ReplaceNode(line, std::move(copy)))
        return;
    ShowAnalysis(ration);
    SetModified(true);
}

}  // namespace qv::libraries
