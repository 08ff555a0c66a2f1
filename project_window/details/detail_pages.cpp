/*
 * Ties the tabs below the bill grid to the focused node. A focus change enters through
 * FocusedRowChanged, which fills the pages already made and keeps the node or its texts for those
 * still to be made; edits travel back through the change handlers, which store into the focused
 * node and mark the window modified. FWindow->updating is the shared flag that tells a
 * programmatic fill from typing. Actions, lists and pages can come into being in different orders,
 * so BuildActions, FeaturesMade, FeeListMade and madeAmountPage each connect whatever exists by
 * then.
 */
#include "project_window/details/detail_pages.h"

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/records/fee.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/nodes/bill_node.h"
#include "model/core/model_document.h"
#include "model/core/name_values.h"
#include "model/nodes/object_node.h"
#include "project_window/details/amount_detail_page.h"
#include "project_window/details/amount_details.h"
#include "app/windows/base_dlg.h"
#include "model/content/ammount_expression.h"
#include "project_window/node_leaving.h"
#include "project_window/details/feature_store.h"
#include "project_window/details/own_fee_edit.h"
#include "project_window/pages/lazy_tab_page.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/project_childwin.h"
#include "project_window/side_page_actions.h"
#include "project_window/value_lists.h"

#include <QCheckBox>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::project_window::details {

using model::TObjectNode;

TDetailPages::TDetailPages(TProjectChildwin* w, fees::TBudgetBottomPages* pages)
    : QObject(pages), FWindow(w), FPages(pages) {
    setObjectName(QStringLiteral("FDetailPages"));
    // ---- 统筹工程量, before the features: made when its tab is first chosen or asked for
    FAmountPage = new TLazyTabPage(
        pages, pages->FeeTabIndex() + 1, QStringLiteral("统筹工程量"), QStringLiteral("tsAmountExp"),
        [this](QTabWidget* tabs) { return new TAmountDetailPage(FWindow, tabs); },
        [this](QWidget* page) { madeAmountPage(static_cast<TAmountDetailPage*>(page)); });
    // ---- 工作内容、附注, after the features: made when its tab is first chosen or asked for
    const int features = pages->FeatureTabIndex();
    // The index of the features tab is read after the amount tab is set up, since that one stands
    // before the features and can shift their position.
    FTextsPage = new TLazyTabPage(pages, features + 1, QStringLiteral("工作内容、附注"), QStringLiteral("tsWorkContent"),
                                  [this](QTabWidget* tabs) { return makeTexts(tabs); });
    // The texts of a row focused while the page was hidden come in as it shows.
    connect(pages, &QTabWidget::currentChanged, this, [this] {
        if (FTextsPage->IsCurrent())
            showTexts();
    });
    connect(pages, &QTabWidget::currentChanged, this, [this](int i) { pgcBudgetBottomChange(i); });

}

void TDetailPages::FeaturesMade(QTreeWidget* list, QPlainTextEdit* memo, QCheckBox* option) {
    // ---- 项目特征: the tool panel's row-name button, the value pick, the option, Enter
    FRationNameButton = new QPushButton(QStringLiteral("采用定额名称"), option->parentWidget());
    FRationNameButton->setObjectName(QStringLiteral("BtnBillInd_GetRationName"));
    // The tool panel is the row of buttons beside the option.
    if (auto* tools = option->parentWidget()->findChild<QHBoxLayout*>())
        tools->insertWidget(0, FRationNameButton);
    connect(FRationNameButton, &QPushButton::clicked, this, [this] { actBillInd_GetRationNameExecute(); });
    // The button follows its command from the command's first change on.
    if (FRationNameChanged)
        FRationNameButton->setEnabled(FRationNameAction->isEnabled());
    // Only a toggle by the user counts as a change: one made while a fill is running, or without a
    // project file, is ignored.
    connect(option, &QCheckBox::toggled, this, [this] {
        if (!FWindow->updating && FWindow->ProFile())
            FWindow->SetModified(true);
    });
    // With no current row featureOfRow gives null, and LoadFeatureValues then does nothing.
    connect(list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* row) {
        if (!FWindow->updating)
            LoadFeatureValues(featureOfRow(row));
    });
    // Column 2 holds the value. The handler sets the check in column 3, which emits itemChanged
    // again; the column test keeps that second signal from coming back here.
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int col) {
        if (col == 2)
            dxtrlstpckclmnBillNameValuesColumn3Change(row);
    });
    memo->installEventFilter(this);
    FFeatureMemo = memo;
}

void TDetailPages::FeeListMade(QTreeWidget* list) {
    // ---- 查看单价构成: the expression and the rate are typed
    list->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    auto* feeLook = new TSideGridDelegate(list);
    // Asked cell by cell when an edit is about to start, so a later switch to read-only takes
    // effect without building the list again.
    feeLook->CanEdit = [this](const QModelIndex& at) { return FeeCellEditable(FWindow->IsReadOnly(), at.column()); };
    list->setItemDelegate(feeLook);
    connect(list, &QTreeWidget::itemChanged, this, [this, list](QTreeWidgetItem* row, int col) {
        if (FWindow->updating || (col != FeeExpressionColumn && col != FeeRateColumn))
            return;
        // The stored change refills the list: the commit runs once the cell's edit is over.
        const int index = list->indexOfTopLevelItem(row);
        // The row travels as an index, not as a pointer, because a refill before the timer fires
        // may delete the item. With this object as the context, the call is dropped if the object
        // is gone by then.
        QTimer::singleShot(0, this, [this, index, col] { lstFeeEdited(index, col); });
    });
    FFeeList = list;
    if (FFeeClear)
        attachFeeActions();
}

void TDetailPages::BuildActions() {
    // The page is handed over as two callables: the first makes it when asked, the second only
    // reports it and gives null while it is not made. Commands can thus exist without forcing the
    // page into being.
    FAmountActions = TAmountDetailPage::BuildActions(
        FWindow, [this] { return pgAmountExp(); }, [this] { return FAmount; },
        [this] {
            // Looks at the node remembered for a page that is not made yet; madeAmountPage clears
            // that node once the page has taken it over.
            model::TAmmountExpression* e = AmountExpressionOf(FAmountNode);
            return e && e->GetItemCount() > 0;
        });
    // FAmountActions is held by value and cannot be tested for null, so this flag tells
    // madeAmountPage whether there is anything to attach.
    FAmountActionsBuilt = true;
    if (FAmount)
        FAmount->AttachActions(FAmountActions);
    auto edit = [this] { return !FWindow->IsReadOnly(); };
    FRationNameAction = AddSidePageAction(
        FWindow, nullptr, QStringLiteral("actBillInd_GetRationName"), QStringLiteral("采用定额名称"),
        QStringLiteral("--清单特征"), [this] { actBillInd_GetRationNameExecute(); },
        [=, this] { return edit() && FWindow->FocusedNode() && FWindow->FocusedNode()->Attrib == model::saBill; });
    FPages->AddFeatureAction(FRationNameAction);
    // The change is remembered even while the button does not exist, so that FeaturesMade can give
    // a button made later the command's current state.
    connect(FRationNameAction, &QAction::changed, this, [this] {
        FRationNameChanged = true;
        if (FRationNameButton)
            FRationNameButton->setEnabled(FRationNameAction->isEnabled());
    });
    const QString fees = QStringLiteral("--分部分项子目取费");
    // Enabled only for a node with a fee record of its own; one that uses its ancestors' fees has
    // nothing to clear.
    FFeeClear = AddSidePageAction(FWindow, nullptr, QStringLiteral("actBudget_fee_Clear"),
                                  QStringLiteral("引用上级项目子目取费"), fees, [this] { actBudget_fee_ClearExecute(); },
                                  [=, this] {
                                      TObjectNode* n = FWindow->FocusedNode();
                                      return edit() && n && n->HasOwnFee();
                                  });
    FFeeCalc = AddSidePageAction(FWindow, nullptr, QStringLiteral("actBudget_CalcNode"), QStringLiteral("计算综合单价"),
                                 fees, [this] { actBudget_CalcNodeExecute(); },
                                 [=, this] { return edit() && FWindow->FocusedNode(); });
    // Checked after both fee actions are set. In the other order FeeListMade finds FFeeClear set
    // and can count on FFeeCalc too.
    if (FFeeList)
        attachFeeActions();
}

// Needs the list and both fee actions. It runs from whichever of BuildActions and FeeListMade
// comes second; a further call would add another submenu to the list.
void TDetailPages::attachFeeActions() {
    QTreeWidget* list = FFeeList;
    // tbxpmnNodeFee: the two commands with the fee-code submenu "取费号" between them.
    auto* codes = new QMenu(QStringLiteral("取费号"), list);
    codes->setObjectName(QStringLiteral("tbxsbmntmNodeFeeCode"));
    // Filled anew each time it opens, so it follows the current fee codes. The actions are
    // borrowed from the other menu: clear() deletes only actions this menu owns, so the borrowed
    // ones survive it.
    connect(codes, &QMenu::aboutToShow, this, [this, codes] {
        codes->clear();
        for (QAction* a : FPages->tbxsbmntmFeeCode->actions())
            codes->addAction(a);
    });
    connect(codes, &QMenu::triggered, this, [this](QAction* a) { FPages->FeeCodeMenuItemClick(a); });
    list->addAction(FFeeClear);
    list->addAction(codes->menuAction());
    list->addAction(FFeeCalc);
    list->setContextMenuPolicy(Qt::ActionsContextMenu);
}

// ---- rows --------------------------------------------------------------------------------------

TAmountDetailPage* TDetailPages::pgAmountExp() { return static_cast<TAmountDetailPage*>(FAmountPage->Page()); }

// Runs once the lazy page is made. FAmount is set first, and from then on FocusedRowChanged fills
// the page directly instead of noting the node.
void TDetailPages::madeAmountPage(TAmountDetailPage* page) {
    FAmount = page;
    if (FAmountActionsBuilt)
        page->AttachActions(FAmountActions);
    // The window gave its lists the configured font size at open.
    app::ApplyFontSizeTo(page, true);
    page->FillAmountExpressionList(FAmountNode, true);
    // The page has taken the node over. Keeping the pointer would leave it dangling once the node
    // is deleted, because NodeLeaving looks after it only while there is no page.
    FAmountNode = nullptr;
}

void TDetailPages::NodeLeaving(const TLeavingNode& leaving) {
    // The page not made yet is to be filled for a row that goes: it shows none.
    if (!FAmount && FAmountNode && leaving.Takes(FAmountNode))
        FAmountNode = nullptr;
}

// Accepts null for no row: the details and texts are still refreshed, and the current tab stays as
// it is.
void TDetailPages::FocusedRowChanged(TObjectNode* n) {
    // A page not made yet is filled for the row when it is made.
    if (FAmount)
        FAmount->FillAmountExpressionList(n, true);
    else
        FAmountNode = n;
    FillTexts(n);
    // The tab last chosen for this kind of row comes back.
    if (n) {
        const int page = BottomPageByKind.PageFor(n->Attrib);
        // A remembered page can be out of range or hidden by now; the current tab then stays.
        // Otherwise the switch emits currentChanged, which brings waiting texts into the memos and
        // records the tab again for the focused node.
        if (page >= 0 && page < FPages->count() && FPages->isTabVisible(page))
            FPages->setCurrentIndex(page);
    }
}

void TDetailPages::FillTexts(TObjectNode* n) {
    // Kept as text: the memos of a hidden page are filled when it shows or is asked for, and
    // the row may be gone by then.
    FTexts.Work = WorkContentText(n);
    FTexts.Rule = CalcRuleText(n);
    // The read-only state is taken together with the texts, so the memos get the state that held
    // when this row was filled in.
    FTexts.ReadOnly = FWindow->IsReadOnly();
    FTexts.Waiting = true;
    if (FTextsPage->IsCurrent())
        showTexts();
}

QWidget* TDetailPages::makeTexts(QTabWidget* tabs) {
    auto* page = new QWidget(tabs);
    auto* h = new QHBoxLayout(page);
    // Builds one captioned memo and adds it to the page's layout. That layout is h, installed by
    // passing the page to its constructor, so h has to exist before the first call.
    auto memo = [page](const QString& caption, const char* name) {
        auto* box = new QWidget(page);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->addWidget(new QLabel(caption, box));
        auto* m = new QPlainTextEdit(box);
        m->setObjectName(QString::fromLatin1(name));
        v->addWidget(m, 1);
        page->layout()->addWidget(box);
        return m;
    };
    FWorkContent = memo(QStringLiteral("工作内容："), "mmoWorkCentext");
    FCalcRule = memo(QStringLiteral("清单计算规则或定额的附注："), "mmoCalcRule");
    h->setContentsMargins(2, 2, 2, 2);
    // Connected while the memos are still empty. Later fills by showTexts emit textChanged too,
    // and the updating flag makes the handlers ignore them.
    connect(FWorkContent, &QPlainTextEdit::textChanged, this, [this] { mmoWorkCentextChange(); });
    connect(FCalcRule, &QPlainTextEdit::textChanged, this, [this] { mmoCalcRuleChange(); });
    return page;
}

void TDetailPages::showTexts() {
    // Waiting lets each set of texts go in only once. Typing does not update FTexts, so without
    // this test coming back to the tab would replace what was typed with the older copy.
    if (!FTexts.Waiting || !FWorkContent)
        return;
    FTexts.Waiting = false;
    // setPlainText emits textChanged. Without the flag, filling the memos would store the texts
    // back into the focused node and could mark the window modified.
    const model::TFlagGuard guard(FWindow->updating, true);
    for (QPlainTextEdit* m : {FWorkContent, FCalcRule})
        m->setReadOnly(FTexts.ReadOnly);
    FWorkContent->setPlainText(FTexts.Work);
    FCalcRule->setPlainText(FTexts.Rule);
}

// Page() makes the tab if needed, which sets both memo pointers. showTexts is called explicitly
// because the page may be asked for while another tab is current.
QWidget* TDetailPages::tsWorkContent() {
    QWidget* page = FTextsPage->Page();
    showTexts();
    return page;
}

QPlainTextEdit* TDetailPages::mmoWorkCentext() {
    // Called for its effect: before it the memo pointer may be null or the memo may still show the
    // previous row's text.
    tsWorkContent();
    return FWorkContent;
}

QPlainTextEdit* TDetailPages::mmoCalcRule() {
    tsWorkContent();
    return FCalcRule;
}

// Also runs for switches made by code, not just for clicks. Without a focused node there is no
// kind to remember the tab for.
void TDetailPages::pgcBudgetBottomChange(int index) {
    if (TObjectNode* n = FWindow->FocusedNode())
        BottomPageByKind.Remember(n->Attrib, index);
}

void TDetailPages::mmoWorkCentextChange() {
    if (FWindow->updating || FWindow->IsReadOnly())
        return;
    // Stores into the node focused now, at each change of the text. The window becomes modified
    // only when the store reports true.
    if (StoreWorkContent(FWindow->FocusedNode(), FWorkContent->toPlainText()))
        FWindow->SetModified(true);
}

void TDetailPages::mmoCalcRuleChange() {
    if (FWindow->updating || FWindow->IsReadOnly())
        return;
    if (StoreCalcRule(FWindow->FocusedNode(), FCalcRule->toPlainText()))
        FWindow->SetModified(true);
}

// ---- features ----------------------------------------------------------------------------------

QString TDetailPages::FeatureStoreFile() {
    // Without a client system or a quota folder the name is empty, and LoadFeatureValues then
    // leaves the feature's candidates alone.
    const QString dir = app::ClientSystem() ? app::ClientSystem()->GetEnterpriseQuotaDir() : QString();
    return dir.isEmpty() ? QString() : QDir(dir).filePath(QStringLiteral("项目特征.txt"));
}

model::TNameValues* TDetailPages::featureOfRow(QTreeWidgetItem* row) const {
    auto* bill = dynamic_cast<model::TBillNode*>(FPages->FeatureBill());
    // The row's first column carries the feature's index in the bill's Inds under UserRole. Null
    // comes back without a row or when the shown node is not a bill.
    return bill && row ? bill->Inds.Items(row->data(0, Qt::UserRole).toInt()) : nullptr;
}

void TDetailPages::LoadFeatureValues(model::TNameValues* f) {
    const QString file = FeatureStoreFile();
    if (f && !file.isEmpty())
        LoadFeatureValuesFromFile(file, *f);
}

void TDetailPages::dxtrlstpckclmnBillNameValuesColumn3Change(QTreeWidgetItem* row) {
    if (FWindow->updating || !row || !featureOfRow(row))
        return;
    // A picked value selects the feature; the check's own edit event stores the flag.
    row->setCheckState(3, row->text(2).isEmpty() ? Qt::Unchecked : Qt::Checked);
}

void TDetailPages::actBillInd_GetRationNameExecute() {
    TObjectNode* bill = FWindow->FocusedNode();
    // The action's enabled test is repeated here because the method is public and the button also
    // calls it directly.
    if (!bill || bill->Attrib != model::saBill || FWindow->IsReadOnly())
        return;
    // Written like typed text: the memo's change makes it the bill's feature text.
    FPages->mmoBillIndStrValue()->setPlainText(RationNamesAsFeatures(bill).join(u'\n'));
    FPages->CommitFeatureText();
    FWindow->SetModified(true);
}

// Watches Enter in the feature memo without consuming it: the event goes on to the base class, so
// the memo still gets its line break while the grid opens.
bool TDetailPages::eventFilter(QObject* watched, QEvent* e) {
    if (watched == FFeatureMemo && FFeatureMemo && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        app::TBudgetTreeList* grid = FWindow->lstBudgetNode;
        // Tree views keep the expanded state on the first column's index, so the current cell is
        // mapped to column 0.
        const QModelIndex at = grid->currentIndex().siblingAtColumn(0);
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && at.isValid()) {
            // A closed row opens one level; an open one closes and opens with all its levels.
            if (grid->isExpanded(at)) {
                // For a closed row the first Enter opens its children only; a second Enter finds
                // it open, closes it and opens everything beneath it.
                grid->collapse(at);
                grid->expandRecursively(at);
            } else {
                grid->expand(at);
            }
        }
    }
    return QObject::eventFilter(watched, e);
}

// ---- own fee -----------------------------------------------------------------------------------

void TDetailPages::lstFeeEdited(int index, int col) {
    // Runs from a timer after the edit, so the focus, the row and the read-only state may have
    // changed since; each is looked up again.
    TObjectNode* n = FWindow->FocusedNode();
    QTreeWidgetItem* row = FPages->lstFee()->topLevelItem(index);
    auto* shown = RecordOf<documents::TFeeItem>(row);
    if (!n || !shown || FWindow->IsReadOnly())
        return;
    const QString text = row->text(col).trimmed();
    const QString rate = row->text(FeeShownRateColumn);
    // Nothing was committed, so the list is refilled to replace the typed text with the stored
    // values.
    if (!CommitOwnFeeCell(*n, *shown, col, text, rate)) {
        FPages->FillFeeList(n);
        return;
    }
    FWindow->SetModified(true);
    // The list shows the node's own record from now on.
    FPages->FillFeeList(n);
}

void TDetailPages::actBudget_fee_ClearExecute() {
    // The question is the last of the conditions, so the user is asked only when there is an own
    // fee that may be cleared.
    TObjectNode* n = FWindow->FocusedNode();
    if (!n || !n->HasOwnFee() || FWindow->IsReadOnly() ||
        !app::ConfirmYesNo(QStringLiteral("是否清空自己的子目取费，引用上级的项目的取费?")))
        return;
    n->FreeOwnFee();
    // Fee rows carry pointers to their records, so the list is refilled right after the node's own
    // record is freed.
    FPages->FillFeeList(n);
    FWindow->SetModified(true);
}

void TDetailPages::actBudget_CalcNodeExecute() {
    TObjectNode* n = FWindow->FocusedNode();
    if (!n || FWindow->IsReadOnly())
        return;
    // Calculation comes before the refill, so that the fee list shows the new result.
    n->CalcByType();
    FWindow->Source().MarkChanged(n);
    FPages->FillFeeList(n);
}

}  // namespace qv::project_window::details
