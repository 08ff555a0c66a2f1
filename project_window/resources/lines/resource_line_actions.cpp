/*
 * Runs the commands on the resource lines shown for the analysis-tree node: it builds the actions
 * with their enabling rules, answers double-clicks, edits and tree selection, and switches between
 * the line list, the submitted copy's list and the script panel. A typical editing command checks
 * the read-only state and the focus, lets a dialog or a line helper change the model, then refills
 * the list, restores the focused row and marks the window modified. List rows carry pointers to
 * model lines, and a row without one is the blank last row. The audit list and the script panel
 * stay null until first needed.
 */
#include "project_window/resources/lines/resource_line_actions.h"

#include "app/frame/action_list.h"
#include "app/system/client_system.h"
#include "app/windows/base_dlg.h"
#include "app/windows/select_dialogs.h"
#include "app/windows/message_boxes.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "project_window/library_dock.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "documents/files/material_notation.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_list.h"
#include "model/storage/budget_clipboard.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/structure/struct_node.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/fees/exchange_rules.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/bill_resources.h"
#include "project_window/resources/lines/line_look.h"
#include "project_window/resources/lines/script_panel.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"
#include "tools/editing/bills/add_script_node_dlg.h"
#include "tools/editing/bills/pick_object_node_dlg.h"
#include "tools/editing/resources/lines/basic_replace_node.h"
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"
#include "tools/editing/resources/summary/change_basic_name_dlg.h"
#include "tools/editing/resources/lines/ration_material_coef_dlg.h"
#include "tools/editing/resources/lines/save_node_to_user_data_dlg.h"

#include <QAction>
#include <QDockWidget>
#include <QTabWidget>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QToolBar>
#include <QTreeWidget>

namespace qv::project_window::lines {

using model::TObjectNode;

namespace {

// The enabling rules for replacing, saving and locating test the focused line with this, so a line
// that a conversion has taken out of use offers none of the three. It does not accept null, so
// callers test the pointer first.
bool replacedAway(const TObjectNode* n) {
    return n->ExchangeMode == model::emtDelete || n->ExchangeMode == model::emtByRepalce ||
           n->ExchangeMode == model::emtByRepalceTong;
}

// False for null as well as for other nodes, which is why the enabling rules pair it with a
// separate test that a node is there.
bool isBill(const TObjectNode* n) { return n && n->Attrib == model::saBill; }

}  // namespace

// The pages are the QObject parent, so this object is deleted with them and the connections made
// here end with it.
TResourceLineActions::TResourceLineActions(TProjectChildwin* AWindow, fees::TBudgetBottomPages* APages)
    : QObject(APages), FWindow(AWindow), FPages(APages) {
    setObjectName(QStringLiteral("ResourceLineActions"));
    QTreeWidget* list = FPages->lstBudgetExChange;
    // Item views receive drag and drop events on their viewport, so both the accept flag and the
    // event filter are set there and not on the list itself.
    list->viewport()->setAcceptDrops(true);
    list->viewport()->installEventFilter(this);
    // Below the list, under a splitter, the submitted copy's lines; the script panel takes the
    // place of both while it shows. Both are made when first needed: most projects have no
    // submitted copy and no script rows.
    FArea = qobject_cast<QSplitter*>(list->parentWidget());
    // The outer splitter had to be read from the list's parent before this point: adding the list
    // to the new column changes its parent, and the outer splitter could no longer be found that
    // way.
    FColumn = new QSplitter(Qt::Vertical);
    FColumn->setObjectName(QStringLiteral("splVsExChange"));
    if (FArea) {
        // The column goes in at the list's own index and pushes the list one place on; when the
        // list then moves into the column, the column is left in the old slot. With the list at 0,
        // the column takes 0 and the list waits at 1 until it is moved.
        const int at = FArea->indexOf(list);
        FArea->insertWidget(at, FColumn);
        FArea->setStretchFactor(at, 5);
    }
    FColumn->addWidget(list);
    buildActions();
    // Another analysis-tree node: the panel follows a script node, else the list comes back.
    connect(FPages->tvExchangeTree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // The submitted lines follow the tree node whether or not the panel is open. An open panel
        // loads the next script node directly; for another node it is closed through the toggle's
        // handler, which also refills the line list hidden behind it.
        TObjectNode* n = RecordOf<TObjectNode>(item);
        FillAuditResourceList(n);
        if (!scriptShown())
            return;
        if (n && n->CalcType == model::cat_Script)
            FScript->Load(n);
        else
            actExChange_ShowScriptExecute(false);
    });
    // A double-click runs the list's tools; cells are edited by a click on the focused cell or
    // by typing.
    list->setEditTriggers(list->editTriggers() & ~QAbstractItemView::DoubleClicked);
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this, list](QTreeWidgetItem* item, int col) {
        lstBudgetExChangeDblClick(list->indexOfTopLevelItem(item), col);
    });
    // The signal is also raised when code fills the cells, so the updating flag is tested to keep
    // a fill from being taken for a choice by the user.
    connect(list, &QTreeWidget::itemChanged, this, [this, list](QTreeWidgetItem* item, int col) {
        // The kind of the blank row; a line's kind is committed with its other cells.
        if (col == 0 && !FWindow->updating && !RecordOf<TObjectNode>(item))
            dxlstclmnExChangeTypeChange(list->indexOfTopLevelItem(item), item->text(0));
    });
    // The expanded state is kept on the model line, so it does not depend on the row item.
    // Expansions made while the window is updating are not recorded.
    connect(list, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (TObjectNode* n = RecordOf<TObjectNode>(item); n && !FWindow->updating)
            n->Expanded = true;
    });
    connect(list, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem* item) {
        if (TObjectNode* n = RecordOf<TObjectNode>(item))
            n->Expanded = false;
    });
    // The kind column offers the five kinds; the unit column the units of the conversion table.
    if (auto* look = dynamic_cast<TSideGridDelegate*>(list->itemDelegate()))
        look->PickList = [](const QModelIndex& at) {
            if (at.column() == 0)
                return QStringList{QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("机械"),
                                   QStringLiteral("主材"), QStringLiteral("设备")};
            return QStringList();
        };
}

// Registers each action with a callback and a rule that reads the focus whenever it is evaluated,
// so no enabled state is cached here. The rules outlive this function, so they capture the local
// helpers by copy; a capture by reference would dangle. Only the registering helper captures by
// reference, as it is called just within this function.
void TResourceLineActions::buildActions() {
    const QString category = QStringLiteral("4、定额换算");
    QTreeWidget* list = FPages->lstBudgetExChange;
    auto editable = [this] { return !FWindow->IsReadOnly(); };
    auto gridNode = [this] { return FWindow->FocusedNode(); };
    auto gridRation = [this] { return FWindow->FocusedNode() && FWindow->FocusedNode()->Attrib == model::saRation; };
    auto add = [&](const char* name, const char* caption, const QString& cat, std::function<void()> run,
                   std::function<bool()> enabled, bool onList = true) {
        return AddSidePageAction(FWindow, onList ? list : nullptr, QString::fromLatin1(name),
                                 QString::fromUtf8(caption), cat, std::move(run), std::move(enabled));
    };
    actExChange_NewBasic = add("actExChange_NewBasic", "新增工料机", category, [this] { actExChange_NewBasicExecute(); },
                               [=, this] { return editable() && CanNewBasic(); });
    actExChange_ReplaceBasic = add("actExChange_ReplaceBasic", "替换工料机", category,
                                   [this] { actExChange_ReplaceBasicExecute(); },
                                   [=, this] { return editable() && CanReplaceBasic(); });
    actExchange_SendNameToRationNode =
        add("actExchange_SendNameToRationNode", "发送材料名称至定额", category,
            [this] { actExchange_SendNameToRationNodeExecute(); },
            [=, this] { return editable() && FPages->FocusedLine() && gridNode() && !isBill(gridNode()); });
    // Copying and saving into the user's own libraries stay open while read-only.
    actExChange_Copy = add("actExChange_Copy", "复制工料机", category, [this] { actExChange_CopyExecute(); },
                           [=, this] { return FWindow->ActiveSheetNode() && gridRation(); });
    actExChange_Paste = add("actExChange_Paste", "粘贴工料机", category, [this] { actExChange_PasteExecute(); },
                            [=, this] {
                                // The clipboard belongs to the project file, so a null file has to
                                // be ruled out before it is asked. The format test keeps the
                                // action disabled while the clipboard holds no analysis lines.
                                documents::TProjectFile* f = FWindow->ProFile();
                                return editable() && f && f->Clipboard()->HasAnalyseFormat() &&
                                       FWindow->ActiveSheetNode() && gridRation();
                            });
    actExChange_SaveGLJ = add("actExChange_SaveGLJ", "另存到企业定额", category, [this] { actExChange_SaveGLJExecute(); },
                              [=, this] {
                                  TObjectNode* l = FPages->FocusedLine();
                                  return l && !replacedAway(l) && gridNode() && !isBill(gridNode());
                              });
    // "查找并定位": the resource library frame shows the focused line's library entry.
    actExChange_LocalBasic = add("actExChange_LocalBasic", "查找并定位", category,
                                 [this] { actExChange_LocalBasicExecute(); }, [=, this] {
                                     TObjectNode* l = FPages->FocusedLine();
                                     return l && !replacedAway(l) && gridNode() && !isBill(gridNode());
                                 });
    actExChange_RateBasic = add("actExChange_RateBasic", "批量修改材料系数", category,
                                [this] { actExChange_RateBasicExecute(); },
                                [=] { return editable() && gridNode() && !isBill(gridNode()); });
    actExChange_AddfxScript = add("actExChange_AddfxScript", "增加脚本计算材料", category,
                                  [this] { actExChange_AddfxScriptExecute(); }, [=] { return editable() && gridRation(); });
    actExchange_editfxScript = add("actExchange_editfxScript", "编辑脚本计算材料", category,
                                   [this] { actExchange_editfxScriptExecute(); }, [=, this] {
                                       TObjectNode* l = FPages->FocusedLine();
                                       return editable() && gridRation() && l && l->CalcType == model::cat_Script;
                                   });
    const QString script = QStringLiteral("--分部分项扩展脚本");
    auto rationNode = [=] { return editable() && gridNode() && gridNode()->NodeType == model::ntRation; };
    // The parameters and "保存" belong to the script panel (its toolbar and button), not to the
    // menu of the list it replaces; the panel takes them when it is made.
    actBudgetScript_XParam = add("actBudgetScript_XParam", "X参数", script, [this] { ScriptParamButtonClick(0); },
                                 rationNode, false);
    actBudgetScript_YParam = add("actBudgetScript_YParam", "Y参数", script, [this] { ScriptParamButtonClick(1); },
                                 rationNode, false);
    actBudgetScript_ZParam = add("actBudgetScript_ZParam", "Z参数", script, [this] { ScriptParamButtonClick(2); },
                                 rationNode, false);
    // The callback given here is empty because the handler needs the action's checked state, which
    // a plain callback does not receive; SetExecute below supplies one that does.
    actExChange_ShowScript = add("actExChange_ShowScript", "显示/关闭脚本内容", category, {}, [=, this] {
        TObjectNode* n = FPages->TreeNode();
        return n && n->CalcType == model::cat_Script && gridNode() && !isBill(gridNode());
    });
    actExChange_ShowScript->setCheckable(true);
    FWindow->actlst1->SetExecute(actExChange_ShowScript->objectName(),
                                 [this](QAction* a) { actExChange_ShowScriptExecute(a->isChecked()); });
    // Enabled state and check mark are set in the same pass. The mark is read from the panel
    // itself, so it is also right after a change of tree node has closed the panel.
    FWindow->actlst1->SetUpdate(actExChange_ShowScript->objectName(), [this](QAction* a) {
        TObjectNode* n = FPages->TreeNode();
        TObjectNode* g = FWindow->FocusedNode();
        a->setEnabled(n && n->CalcType == model::cat_Script && g && !isBill(g));
        a->setChecked(scriptShown());
    });
    actBudgetScript_SaveScript = add("actBudgetScript_SaveScript", "保存", script,
                                     [this] { actBudgetScript_SaveScriptExecute(); },
                                     [=, this] { return editable() && FPages->TreeNode() && scriptShown(); }, false);
    // The toggle shows what the project stores, so opening the project applies it.
    tbxvsbltytgltmExchangeRightVisible = add("tbxvsbltytgltmExchangeRightVisible", "显示/关闭单价窗口", category,
                                             {}, [] { return true; });
    tbxvsbltytgltmExchangeRightVisible->setCheckable(true);
    FWindow->actlst1->SetExecute(tbxvsbltytgltmExchangeRightVisible->objectName(), [this](QAction* a) {
        tbxvsbltytgltmExchangeRightVisibleClick(a->isChecked());
    });
    // An update pass takes the stored option as the truth and applies it to the check mark and to
    // the price window alike. Without a project the action is disabled and the price window is
    // left as it is.
    FWindow->actlst1->SetUpdate(tbxvsbltytgltmExchangeRightVisible->objectName(), [this](QAction* a) {
        documents::TProjectFile* f = FWindow->ProFile();
        a->setEnabled(f != nullptr);
        if (!f)
            return;
        const bool shown = f->FileCalcOption->ShowExchangePrice();
        a->setChecked(shown);
        FPages->lstBudgetBaseFee->setVisible(shown);
    });
}

// Gathers what the line helpers work on: project, structure node, grid node, tree node and mortar
// codes. It is read anew for each command, so build it right before use and do not keep it across
// a change of focus. Replacing points at the window's own member, so a write through it changes
// the window.
TLineScope TResourceLineActions::Scope() const {
    TLineScope s;
    s.File = FWindow->ProFile();
    s.Unit = FWindow->SelectedStructNode();
    s.GridNode = FWindow->FocusedNode();
    s.TreeNode = FPages->TreeNode();
    s.Replacing = &FWindow->ReplacingInResourceList;
    s.MortarCodes = documents::MortarConversionCodes(s.File);
    return s;
}

// No focused line is required, so a line can be added to a list that holds only the blank row. The
// focused grid node decides: it must exist and be neither blank nor a bill.
bool TResourceLineActions::CanNewBasic() const {
    TObjectNode* n = FWindow->FocusedNode();
    return n && n->Attrib != model::saBlank && n->Attrib != model::saBill;
}

// The line and the grid node are tested separately because they come from different lists. The
// line must be a basic node whose origin is OtFile or OtTemp and which no conversion has taken
// out.
bool TResourceLineActions::CanReplaceBasic() const {
    TObjectNode* l = FPages->FocusedLine();
    TObjectNode* n = FWindow->FocusedNode();
    return l && l->NodeType == model::ntBasic && (l->Origin == model::OtFile || l->Origin == model::OtTemp) &&
           !replacedAway(l) && n && !isBill(n);
}

// False without a project, in which case the callers still store their change but skip the
// calculation.
bool TResourceLineActions::autoCalc() const {
    documents::TProjectFile* f = FWindow->ProFile();
    return f && f->HasAutoCalc();
}

// Gives -1 when no row is focused, and also when the focused item is a child row, since only
// top-level items have an index here. Passing that -1 on to refill leaves the focus alone.
int TResourceLineActions::focusedRow() const {
    QTreeWidget* list = FPages->lstBudgetExChange;
    return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}

// Null for a row that carries no line, which is how the callers recognise the blank row.
TObjectNode* TResourceLineActions::lineAt(int ARow) const {
    return RecordOf<TObjectNode>(FPages->lstBudgetExChange->topLevelItem(ARow));
}

// Queued changes are processed first so that the list is filled from the settled model. The focus
// is given as a row number because item pointers may not survive the fill. In a list of five rows,
// 4 focuses the last one, while 5 or -1 finds no item and leaves the focus as the fill set it.
void TResourceLineActions::refill(int AIndex) {
    FWindow->ProcessQueued();
    FPages->ShowNodeDetail(FPages->TreeNode());
    if (QTreeWidgetItem* at = FPages->lstBudgetExChange->topLevelItem(AIndex))
        FPages->lstBudgetExChange->setCurrentItem(at);
}

// The enabling rule is checked again here because the command can also be reached without the
// action, for example from a double-click on the blank row.
void TResourceLineActions::actExChange_NewBasicExecute() {
    if (FWindow->IsReadOnly() || !CanNewBasic())
        return;
    // Row and reference line are taken before the dialog and the change, so the new line is placed
    // relative to the line that was focused when the command began.
    const int row = focusedRow();
    TObjectNode* reference = FPages->FocusedLine();
    std::unique_ptr<TObjectNode> node =
        tools::editing::ShowBasicReplaceNodeDlg(reference, FWindow->SelectedStructNode(), FWindow, false);
    // Ownership of the node passes to AddNewLine. Without a node, or when the line is not added,
    // the command ends with the list not refilled and the window not marked modified.
    if (!node || !AddNewLine(Scope(), reference, std::move(node)))
        return;
    refill(row);
    FWindow->SetModified(true);
}

void TResourceLineActions::actExChange_ReplaceBasicExecute() {
    if (FWindow->IsReadOnly() || !CanReplaceBasic())
        return;
    const int row = focusedRow();
    // The same dialog serves for adding and replacing; the last argument is true here and false
    // when a line is added.
    std::unique_ptr<TObjectNode> node =
        tools::editing::ShowBasicReplaceNodeDlg(FPages->FocusedLine(), FWindow->SelectedStructNode(), FWindow, true);
    if (!node)
        return;
    // The dialog changed nothing: the focused line is still the old one.
    if (!ReplaceLine(Scope(), FPages->FocusedLine(), std::move(node)))
        return;
    refill(row);
    FWindow->SetModified(true);
}

// The change concerns the norm item in the main grid, not the line list, so there is no refill.
// The node is marked changed before the queue is processed, so that its row is among those brought
// up to date.
void TResourceLineActions::actExchange_SendNameToRationNodeExecute() {
    if (FWindow->IsReadOnly() || !SendNameToRation(FPages->FocusedLine(), FWindow->FocusedNode()))
        return;
    FWindow->Source().MarkChanged(FWindow->FocusedNode());
    FWindow->ProcessQueued();
    FWindow->SetModified(true);
}

void TResourceLineActions::actExChange_CopyExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    QTreeWidget* list = FPages->lstBudgetExChange;
    if (!f)
        return;
    // Qt does not promise that selectedItems follows the order on screen, so each line is paired
    // with its row number and the pairs are put in list order before copying. Otherwise a later
    // paste could follow the order of selection.
    std::vector<std::pair<int, TObjectNode*>> rows;
    for (QTreeWidgetItem* item : list->selectedItems())
        rows.emplace_back(list->indexOfTopLevelItem(item), RecordOf<TObjectNode>(item));
    CopyLines(*f, LinesInListOrder(std::move(rows)));
}

void TResourceLineActions::actExChange_PasteExecute() {
    if (FWindow->IsReadOnly())
        return;
    const int row = focusedRow();
    // Three outcomes are told apart: malformed clipboard data is reported, any other result short
    // of Pasted ends silently, and only a real paste refills the list and marks the window
    // modified.
    const TPasteOutcome r = PasteLines(Scope(), FPages->FocusedLine());
    if (r.Result == TPasteResult::Malformed) {
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), QStringLiteral("行粘贴出现异常错误"));
        return;
    }
    if (r.Result != TPasteResult::Pasted)
        return;
    refill(row);
    FWindow->SetModified(true);
}

void TResourceLineActions::actExChange_SaveGLJExecute() {
    QTreeWidget* list = FPages->lstBudgetExChange;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    if (selected.isEmpty())
        return;
    // A single selected row goes through the one-line save and takes the focused line. Several
    // rows are saved in one call, leaving out those without a line: two lines selected together
    // with the blank row give a vector of two.
    if (selected.size() == 1) {
        if (TObjectNode* l = FPages->FocusedLine())
            tools::editing::SaveNodeToUserData(l);
        return;
    }
    std::vector<TObjectNode*> lines;
    for (QTreeWidgetItem* item : selected)
        if (TObjectNode* l = RecordOf<TObjectNode>(item))
            lines.push_back(l);
    tools::editing::SaveNodesToUserData(lines);
}

// Does nothing without a focused line, a library dock or a frame of the wanted kind. The dock is
// shown and its page brought to the front before the search, so that the entry found is in view.
void TResourceLineActions::actExChange_LocalBasicExecute() {
    TObjectNode* line = FPages->FocusedLine();
    TLibraryDock* dock = FWindow->LibraryDock;
    libraries::TDataBaseViewDlg* frame = dock ? dock->FrameOfKind(9) : nullptr;
    if (!line || !frame)
        return;
    dock->tbxdckblpnlDB->show();
    dock->sbxpgcDB->setCurrentWidget(frame);
    frame->LocateNode(line);
}

void TResourceLineActions::actExChange_RateBasicExecute() {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f || FWindow->IsReadOnly())
        return;
    // The dialog gets the lines of the whole list, not just the selected ones; the blank row is
    // left out.
    std::vector<TObjectNode*> lines;
    for (int i = 0; i < FPages->lstBudgetExChange->topLevelItemCount(); ++i)
        if (TObjectNode* l = lineAt(i))
            lines.push_back(l);
    const int row = focusedRow();
    bool applied = false;
    {
        // The guard covers the dialog and the calculation after it, so the coefficients are
        // changed as one batch and the unit is calculated once at the end. The inner block ends
        // the guard before the list is refilled; applied is declared outside so that the result is
        // still known there.
        documents::TAutoCalcGuard guard(f);
        applied = tools::editing::ShowBasicRateChangeDlg(lines);
        if (applied) {
            // Switched on before the unit is calculated and while the guard still holds, so that
            // Calc runs with automatic calculation on.
            f->FileRule->HasAutoCalc = true;
            if (model::TStructNode* unit = FWindow->SelectedStructNode())
                unit->Calc();
        }
    }
    if (!applied)
        return;
    refill(row);
    // The whole unit was calculated, so figures outside this list can have changed too and the
    // window is refilled as well.
    FWindow->RefillAfterCalc();
    FWindow->SetModified(true);
}

void TResourceLineActions::actExChange_AddfxScriptExecute() {
    TObjectNode* ration = FWindow->FocusedNode();
    if (FWindow->IsReadOnly() || !ration || ration->Attrib != model::saRation)
        return;
    std::unique_ptr<TObjectNode> node = tools::editing::NewScriptNode(model::saCL);
    if (!node)
        return;
    // The norm item takes ownership of the node. The mode emtNew records it as added by a
    // conversion, which the list shows in blue.
    ration->ExAdd(std::move(node), model::emtNew);
    // The row of the new line is known only after the fill, so -1 is passed here and the focus is
    // set below.
    refill(-1);
    // The new line is the one before the blank row.
    QTreeWidget* list = FPages->lstBudgetExChange;
    // With four rows after the fill, row 3 is the blank one and row 2 the new line. A list of a
    // single row has nothing before the blank row to focus.
    if (list->topLevelItemCount() > 1)
        list->setCurrentItem(list->topLevelItem(list->topLevelItemCount() - 2));
    FWindow->SetModified(true);
}

void TResourceLineActions::actExchange_editfxScriptExecute() {
    TObjectNode* ration = FWindow->FocusedNode();
    TObjectNode* line = FPages->FocusedLine();
    if (FWindow->IsReadOnly() || !ration || !line || line->CalcType != model::cat_Script)
        return;
    // The script is edited in place, so the row number taken here still fits afterwards. The norm
    // item is calculated only when automatic calculation is on, but the list is refilled either
    // way to show the edited text.
    const int row = focusedRow();
    if (!tools::editing::EditScriptNode(line))
        return;
    if (autoCalc())
        ration->Calc();
    refill(row);
    FWindow->SetModified(true);
}

// Asks isHidden instead of isVisible: the latter is also false while a parent page is not on
// screen, and an open panel would then count as closed.
bool TResourceLineActions::scriptShown() const { return FScript && !FScript->isHidden(); }

// Makes the panel on the first call and returns the same one afterwards. It starts hidden,
// directly after the list column in the outer splitter; switchPanel shows it once its content is
// loaded.
TScriptPanel* TResourceLineActions::pnlScript() {
    if (FScript)
        return FScript;
    FScript = new TScriptPanel(FArea);
    if (FArea)
        FArea->insertWidget(FArea->indexOf(FColumn) + 1, FScript);
    FScript->hide();
    for (QAction* a : {actBudgetScript_XParam, actBudgetScript_YParam, actBudgetScript_ZParam, actBudgetScript_SaveScript})
        FScript->addAction(a);
    // "设置参数：" with the three pickers and the script toggle.
    auto* bar = new QToolBar(FScript);
    bar->setObjectName(QStringLiteral("tbxtlbrNodeScript"));
    bar->addWidget(new QLabel(QStringLiteral("设置参数："), bar));
    for (QAction* a : {actBudgetScript_XParam, actBudgetScript_YParam, actBudgetScript_ZParam, actExChange_ShowScript})
        bar->addAction(a);
    // Index 0 puts the toolbar above the panel's own widgets.
    if (auto* column = qobject_cast<QBoxLayout*>(FScript->layout()))
        column->insertWidget(0, bar);
    connect(FScript, &TScriptPanel::ParamButtonClicked, this, [this](int letter) { ScriptParamButtonClick(letter); });
    // The button is not tied to the action, so the actions are updated at the click and the save
    // action's rule is asked then. This keeps the button from saving when the action itself would
    // be disabled.
    connect(FScript->BtnSaveScript, &QPushButton::clicked, this, [this] {
        FWindow->actlst1->UpdateActions();
        if (actBudgetScript_SaveScript->isEnabled())
            actBudgetScript_SaveScriptExecute();
    });
    return FScript;
}

// Makes the list on the first call and returns the same one afterwards. It stays hidden until
// FillAuditResourceList has rows to show.
QTreeWidget* TResourceLineActions::lstVsBudgetExChange() {
    if (FAudit)
        return FAudit;
    FAudit = new QTreeWidget(FColumn);
    FAudit->setObjectName(QStringLiteral("lstVsBudgetExChange"));
    FAudit->setRootIsDecorated(false);
    FAudit->setHeaderLabels(
        {QStringLiteral("类型"), QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("规格型号"),
         QStringLiteral("单位"), QStringLiteral("定额价"), QStringLiteral("实际价"), QStringLiteral("消耗量"),
         QStringLiteral("调整为"), QStringLiteral("系数"), QStringLiteral("分类"), QStringLiteral("数量"),
         QStringLiteral("合价")});
    // The submitted values are never edited here.
    FAudit->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto* vsLook = new TSideGridDelegate(FAudit);
    vsLook->CanEdit = [](const QModelIndex&) { return false; };
    // The row number alone finds the item because the rows of this list are all top-level. The
    // look is the one shared with the editable list, so both colour a line alike.
    vsLook->Look = [this](const QModelIndex& at, bool selected) {
        return ResourceLineLook(RecordOf<TObjectNode>(FAudit->topLevelItem(at.row())), at.column(),
                                FWindow->IsReadOnly(), selected);
    };
    FAudit->setItemDelegate(vsLook);
    FAudit->hide();
    if (FColumn)
        FColumn->addWidget(FAudit);
    // The window gave its lists the configured font size at open.
    app::ApplyFontSizeTo(FAudit, true);
    return FAudit;
}

// ALetter is 0 for X and 1 for Y; other values are taken as Z. The picked text goes to the panel,
// if there is one, and to the focused norm item's stored definition.
void TResourceLineActions::ScriptParamButtonClick(int ALetter) {
    model::TStructNode* unit = FWindow->SelectedStructNode();
    if (FWindow->IsReadOnly() || !unit)
        return;
    auto* ration = dynamic_cast<model::TRationNode*>(FWindow->FocusedNode());
    // A pointer to the chosen member lets the rest of the method treat the three parameters alike.
    // It is null when the focused node is not a norm item, and then only the panel's edit can take
    // the text.
    QString* definition = !ration            ? nullptr
                          : ALetter == 0     ? &ration->ScriptXParam
                          : ALetter == 1     ? &ration->ScriptYParam
                                             : &ration->ScriptZParam;
    // The panel's edit when it shows, else the norm item's definition.
    QString text = scriptShown() ? FScript->ParamEdit(ALetter)->text() : definition ? *definition : QString();
    // The text goes in as the starting value and comes back as the choice; when the dialog returns
    // false, panel and definition both stay as they were.
    if (!tools::editing::ShowPickObjectNodeDlg(unit, text))
        return;
    // A panel not made yet loads the definitions when it first shows.
    if (FScript)
        FScript->ParamEdit(ALetter)->setText(text);
    // Case is ignored in the comparison: with "ab" stored, picking "AB" updates the panel's edit
    // but neither the definition nor the calculation.
    if (definition && definition->compare(text, Qt::CaseInsensitive) != 0) {
        *definition = text;
        if (autoCalc()) {
            ration->Calc();
            FPages->FillBasePricePanel(ration);
        }
    }
    FWindow->SetModified(true);
}

// The line list may be out of date after having been hidden behind the panel, so this path asks
// for a refill when the list comes back.
void TResourceLineActions::actExChange_ShowScriptExecute(bool AShow) {
    switchPanel(FPages->TreeNode(), AShow, true);
}

// Switches only when there is a reason: the node is a script, or the panel is still open from the
// previous row. Moving between ordinary rows leaves the panels untouched.
void TResourceLineActions::FollowFocusedRow(TObjectNode* ANode) {
    const bool script = ANode && ANode->CalcType == model::cat_Script;
    // The list was filled for the row already.
    if (script || scriptShown())
        switchPanel(ANode, script, false);
}

// The panel is loaded before it is shown, so it does not appear with the previous node's script.
// On the way back it is hidden before the audit list is filled, because that step asks
// scriptShown() whether the audit list may be visible.
void TResourceLineActions::switchPanel(TObjectNode* ANode, bool AShow, bool ARefill) {
    documents::TAutoCalcGuard hold(nullptr, false);
    // Holds the window's updating flag during the switch. The list's handlers for changed and
    // expanded items test this flag, so rows filled here do not pass for user edits.
    hold.Hold(FWindow->updating);
    if (AShow) {
        pnlScript()->Load(ANode);
        FPages->lstBudgetExChange->hide();
        if (FAudit)
            FAudit->hide();
        FScript->show();
    } else {
        if (FScript)
            FScript->hide();
        FPages->lstBudgetExChange->show();
        if (ARefill)
            FPages->ShowNodeDetail(ANode);
        FillAuditResourceList(ANode);
    }
    // Keeps the check mark right when the switch came from a change of row and not from a click on
    // the action.
    actExChange_ShowScript->setChecked(AShow);
}

// Fills the list from one of two sources: the resource rows of a bill, or the lines of a norm
// item's submitted counterpart. A null node is accepted and yields neither, which empties a list
// made earlier.
void TResourceLineActions::FillAuditResourceList(TObjectNode* ANode) {
    auto* ration = dynamic_cast<model::TRationNode*>(ANode);
    model::TRationNode* vs = ration ? ration->GetVsNode() : nullptr;
    // A bill lists the resources its submitted norm items consume.
    std::vector<TBillResourceRow> billRows;
    if (isBill(ANode))
        billRows = BillResourceRows(model::SummaryOf(FWindow->SelectedStructNode()), ANode, true);
    // Without rows the list stays hidden and empty: one not made yet is not needed.
    if (!FAudit && billRows.empty() && !vs)
        return;
    QTreeWidget* audit = lstVsBudgetExChange();
    // An existing list is cleared even when there is nothing to add; otherwise the lines of the
    // previous node would stay in it.
    audit->clear();
    for (const TBillResourceRow& r : billRows) {
        auto* row = new QTreeWidgetItem(audit, r.Cells);
        SetRecordData(row, r.Line);
    }
    if (vs)
        for (TObjectNode* line : fees::ExchangeLines(vs)) {
            auto* row = new QTreeWidgetItem(audit, fees::ExchangeLineCells(line));
            SetRecordData(row, line);
            // Only the strike-out is set on the row's own font, for each grid column; colour and
            // boldness come from the delegate's look.
            if (LineStruckOut(line)) {
                QFont f = row->font(0);
                f.setStrikeOut(true);
                for (int c = 0; c < fees::ExchangeGridColumns; ++c)
                    row->setFont(c, f);
            }
        }
    // An empty list takes no room under the splitter, and while the script panel shows, the list
    // stays hidden although it is filled.
    audit->setVisible(audit->topLevelItemCount() > 0 && !scriptShown());
}

void TResourceLineActions::actBudgetScript_SaveScriptExecute() {
    TObjectNode* node = FPages->TreeNode();
    if (!node || FWindow->IsReadOnly())
        return;
    // The order matters: the panel's text is stored in the node, the unit is calculated with it,
    // and only then is the price panel filled from the results. The calculation runs here without
    // asking whether automatic calculation is on.
    pnlScript()->Store(node);
    if (model::TStructNode* unit = FWindow->SelectedStructNode())
        unit->Calc();
    FPages->FillBasePricePanel(node);
    FWindow->SetModified(true);
}

// The column decides what a double-click does: 1 replaces the resource, 2 edits name and
// specification, 4 offers the units. On the blank row it adds a resource, whichever column was
// hit.
void TResourceLineActions::lstBudgetExChangeDblClick(int ARow, int AColumn) {
    if (FWindow->IsReadOnly() || ARow < 0)
        return;
    TObjectNode* line = lineAt(ARow);
    if (!line) {
        // The click may just have moved the focus, so the actions are updated before the enabled
        // state is read; an older state could allow or refuse the wrong thing.
        FWindow->actlst1->UpdateActions();
        if (actExChange_NewBasic->isEnabled())
            actExChange_NewBasicExecute();
        return;
    }
    // Nothing is edited on a line of origin OtTender, on one that was deleted or replaced, or when
    // the tree shows a bill or no node at all.
    TObjectNode* holder = FPages->TreeNode();
    if (line->Origin == model::OtTender || line->ExchangeMode == model::emtDelete ||
        line->ExchangeMode == model::emtByRepalce || !holder || isBill(holder))
        return;
    if (AColumn == 4 && line->Origin != 3) {
        // The units of the conversion table, offered at the cell; the choice is committed as
        // a typed unit would be.
        const app::TClientSystem* system = app::ClientSystem();
        const QStringList units = system ? system->GetExchangeUnitNames().split(u'\n', Qt::SkipEmptyParts) : QStringList();
        QTreeWidget* list = FPages->lstBudgetExChange;
        QTreeWidgetItem* item = list->topLevelItem(ARow);
        const QRect cell = list->visualItemRect(item);
        QPoint corner = list->viewport()->mapToGlobal(QPoint(list->header()->sectionViewportPosition(4), cell.top()));
        // Above the cell when the list would pass the screen's bottom.
        const int height = ValuePickerOf(FWindow)->height();
        // The corner is the cell's top on the screen. With the screen's bottom at 1079, a corner
        // at 900 and a picker 200 high, 1100 lies beyond it, so the picker moves up to 700 and
        // ends where the cell begins.
        if (const QScreen* screen = list->screen(); screen && corner.y() + height > screen->geometry().bottom())
            corner.setY(corner.y() - height);
        // A unit that is not in the table gives index -1, so nothing in the picker matches the
        // current text. A negative result means that no unit was chosen, and the cell is left
        // alone.
        const int at = RunValuePicker(FWindow, units, int(units.indexOf(item->text(4))), corner);
        if (at >= 0 && !units[at].trimmed().isEmpty())
            item->setText(4, units[at].trimmed());
        return;
    }
    if (AColumn == 2 && line->Origin != 3) {
        TObjectNode* bill = tools::editing::BillAboveLine(line);
        documents::TProjectFile* f = FWindow->ProFile();
        if (!bill || !f)
            return;
        // The dialog works on copies, so cancelling it leaves the line as it was; RenameLine is
        // what writes the new texts.
        QString name = line->View->GetName(), spec = line->View->SpecName;
        if (!tools::editing::EditNameAndSpecByBillDlg(bill, name, spec, f->FileCalcOption->SpecAfterBlank()))
            return;
        // The result is the row to focus after the refill; a negative one means there is nothing
        // to show, so the window is not marked modified.
        const int focus = RenameLine(line, name, spec);
        if (focus < 0)
            return;
        refill(focus);
        FWindow->SetModified(true);
        return;
    }
    if (AColumn == 1) {
        // As for the blank row, the action's rule is brought up to date first, so a line that may
        // not be replaced ignores the double-click.
        FWindow->actlst1->UpdateActions();
        if (actExChange_ReplaceBasic->isEnabled())
            actExChange_ReplaceBasicExecute();
    }
}

// A caption that names no resource kind gives 0 and is ignored. On an existing line the text is
// committed as a cell edit and an unchanged kind ends the method; on the blank row a line of that
// kind is added. Both ways then refill and focus the row that was edited.
void TResourceLineActions::dxlstclmnExChangeTypeChange(int ARow, const QString& AText) {
    const int kind = fees::ResourceKindOfCaption(AText);
    if (FWindow->IsReadOnly() || !kind)
        return;
    TObjectNode* line = lineAt(ARow);
    if (line) {
        const fees::TExchangeCommit r = fees::CommitExchangeCell(line, ARow, 0, AText, {});
        if (!r.Changed)
            return;
    } else if (!AddLineOfKind(Scope(), kind)) {
        return;
    }
    refill(ARow);
    FWindow->SetModified(true);
}

// The choice is applied at once and also stored in the project's options, so it counts as a change
// to the project and marks the window modified.
void TResourceLineActions::tbxvsbltytgltmExchangeRightVisibleClick(bool AVisible) {
    documents::TProjectFile* f = FWindow->ProFile();
    if (!f)
        return;
    FPages->lstBudgetBaseFee->setVisible(AVisible);
    f->FileCalcOption->ExchangeRightVisible = AVisible;
    FWindow->SetModified(true);
}

}  // namespace qv::project_window::lines
