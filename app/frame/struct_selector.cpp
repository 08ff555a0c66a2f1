/*
 * Keeps a combo box in step with the structure nodes of the active project and passes the user's
 * choice on to the project window. FillStructureCombo builds the list and the combo rows together,
 * so a row number is also an index into FList. A change of row, by hand or by the next and
 * previous actions, arrives in tbxcmbxtmStructListChange, which checks the right to the node
 * before selecting it. Changes made by the code itself are kept out of that path by the main
 * window's FWinListUpdating flag. FStructIndex remembers the last accepted row, to which a refused
 * choice returns.
 */
#include "app/frame/struct_selector.h"

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/project_window_intf.h"
#include "app/windows/base_childwin.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/structure/struct_node.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qv::app {

namespace {

constexpr int kNodeRole = Qt::UserRole + 1;
constexpr int kLevelRole = Qt::UserRole + 2;

// Entries indented by their level with the tree lines of the structure tree.
class TStructEntryDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Clears the full row, draws the tree lines in the strip at the left, then lets the base class
    // paint the entry in the narrowed rectangle.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int level = index.data(kLevelRole).toInt();
        QStyleOptionViewItem shifted = option;
        // Each level moves the entry 20 pixels to the right. At level 2 it starts at 40, just
        // where the horizontal line drawn below ends.
        shifted.rect.adjust(level * 20, 0, 0, 0);
        p->save();
        // The base class paints only the shifted rectangle, so the strip to its left has to be
        // cleared here.
        p->fillRect(option.rect, option.palette.base());
        p->setPen(QPen(option.palette.text().color(), 1, Qt::SolidLine));
        const QRect r = option.rect;
        const int mid = r.top() + r.height() / 2;
        if (level >= 1)
            p->drawLine(r.left() + 10, r.top(), r.left() + 10, r.bottom());
        if (level == 1)
            p->drawLine(r.left() + 10, mid, r.left() + 20, mid);
        if (level >= 2) {
            p->drawLine(r.left() + 30, r.top(), r.left() + 30, r.bottom());
            p->drawLine(r.left() + 30, mid, r.left() + 40, mid);
        }
        p->restore();
        QStyledItemDelegate::paint(p, shifted, index);
    }
};

}  // namespace

// Found as a child object of the main window, so the result is null until InstallStructSelector
// has run.
TStructSelector* StructSelectorOf(TMainDlg& main) { return main.findChild<TStructSelector*>(); }

// The main window is the parent and deletes the selector. The combo may be null, so methods that
// use it test it first.
TStructSelector::TStructSelector(TMainDlg& main) : QObject(&main), FMain(main), FCombo(main.Menus().tbxcmbxtmStructList) {
    setObjectName(QStringLiteral("StructSelector"));
    if (FCombo) {
        FCombo->setEditable(false);
        FCombo->setMinimumWidth(150);
        FCombo->view()->setMinimumWidth(200);
        FCombo->setItemDelegate(new TStructEntryDelegate(FCombo));
        connect(FCombo, &QComboBox::currentIndexChanged, this, &TStructSelector::tbxcmbxtmStructListChange);
    }
    TActionList& a = main.ActionList();
    a.SetExecute(QStringLiteral("act_MoveNext"), [this](QAction*) { act_MoveNextExecute(); });
    a.SetExecute(QStringLiteral("act_MovePrev"), [this](QAction*) { act_MovePrevExecute(); });
    // Both update handlers take a copy of this lambda, since the local one is gone when they run.
    auto windowReady = [this] { return activeProject() && ActiveProjectWindow(); };
    a.SetUpdate(QStringLiteral("act_MoveNext"), [this, windowReady](QAction* act) {
        // The last row is excluded: with 5 rows the action is enabled for rows 0 to 3. Whether a
        // later entry may really be chosen is found out on execution.
        act->setEnabled(FCombo && FCombo->currentIndex() >= 0 && FCombo->currentIndex() < FCombo->count() - 1 &&
                        windowReady());
    });
    a.SetUpdate(QStringLiteral("act_MovePrev"), [this, windowReady](QAction* act) {
        act->setEnabled(FCombo && FCombo->currentIndex() > 0 && windowReady());
    });
}

documents::TProjectFile* TStructSelector::activeProject() const {
    auto* window = qobject_cast<TBaseChildwin*>(FMain.ActiveDocWidget());
    if (!window || !window->Document())
        return nullptr;
    return dynamic_cast<documents::TProjectFile*>(window->Document()->BaseFile());
}

void TStructSelector::FillStructureCombo() {
    if (!FCombo)
        return;
    // The former value is put back at the end rather than false, so a call made while the flag is
    // already set does not end the outer suppression early.
    const bool was = FMain.FWinListUpdating;
    FMain.FWinListUpdating = true;
    FCombo->clear();
    // The entries hold bare node pointers into a project, so the old list is dropped even when no
    // project is active now.
    FList = {};
    if (documents::TProjectFile* file = activeProject()) {
        FList = BuildStructList(*file);
        for (const TStructListEntry& e : FList.Entries) {
            FCombo->addItem(e.Text);
            const int row = FCombo->count() - 1;
            FCombo->setItemData(row, QVariant::fromValue(static_cast<void*>(e.Node)), kNodeRole);
            FCombo->setItemData(row, e.Level, kLevelRole);
        }
        FCombo->setMaxVisibleItems(std::max(1, VisibleStructEntries(static_cast<int>(FList.Entries.size()))));
        // An empty list leaves FStructIndex unchanged.
        if (!FList.Entries.isEmpty()) {
            FCombo->setCurrentIndex(FList.CurrentIndex);
            FMain.FStructIndex = FList.CurrentIndex;
        }
        updateCheckMark();
    }
    FMain.FWinListUpdating = was;
}

void TStructSelector::updateCheckMark() {
    documents::TProjectFile* file = activeProject();
    // Both the action and an active project are needed; without either the mark stays as it is.
    if (QAction* act = FMain.ActionList().Action(QStringLiteral("actPro_ShowStructTree")); act && file)
        act->setChecked(file->ShowProjectStructure);
}

void TStructSelector::StructureMessage(quintptr wParam) {
    if (!FCombo)
        return;
    if (wParam == 1) {
        updateCheckMark();
        return;
    }
    if (wParam != 2) {
        FillStructureCombo();
        return;
    }
    documents::TProjectFile* file = activeProject();
    if (!file)
        return;
    // The current node is looked up by pointer in the existing list. If it has no entry, the combo
    // keeps its row; no new list is built here.
    const model::TStructNode* current = file->CurrentStructNode();
    for (int i = 0; i < FList.Entries.size(); ++i)
        if (FList.Entries.at(i).Node == current) {
            selectSilently(i);
            FMain.FStructIndex = i;
            return;
        }
}

// Moves the combo without triggering a selection in the project window. The index must belong to
// the present rows, and callers make sure that the combo exists.
void TStructSelector::selectSilently(int index) {
    const bool was = FMain.FWinListUpdating;
    FMain.FWinListUpdating = true;
    FCombo->setCurrentIndex(index);
    FMain.FWinListUpdating = was;
}

void TStructSelector::tbxcmbxtmStructListChange(int index) {
    // The range is tested against FList, which also covers the index -1 that Qt reports for an
    // empty combo.
    if (FMain.FWinListUpdating || index < 0 || index >= FList.Entries.size())
        return;
    model::TStructNode* node = FList.Entries.at(index).Node;
    documents::TProjectFile* file = activeProject();
    IProjectWindow* window = ActiveProjectWindow();
    if (!node || !file || !window)
        return;
    const model::TStructNode* current = file->CurrentStructNode();
    // Choosing the node that is already current ends here, before any check of rights.
    if (current && current->ID == node->ID)
        return;
    if (!MayChooseStructNode(*node, FList.Cloud)) {
        ShowWarning(QStringLiteral("您无权调用此专业功能！"));
        // The combo has already moved to the refused row. It goes back to the last accepted one
        // silently, as a normal change would run this handler again.
        selectSilently(FMain.FStructIndex);
        return;
    }
    // Recorded first, so that a later refusal returns to this row.
    FMain.FStructIndex = index;
    window->SelectTreeNodeByID(node->ID);
}

void TStructSelector::act_MoveNextExecute() {
    if (!FCombo)
        return;
    // Entries the user may not choose are passed over, so the step can be longer than one row.
    const int next = NextChoosableEntry(FList, FCombo->currentIndex(), +1);
    if (next < 0) {
        ShowWarning(QStringLiteral("当前已是最后一个可移动节点,无法再向下移动"));
        return;
    }
    // Set without the updating flag on purpose: the change signal runs tbxcmbxtmStructListChange,
    // which selects the node.
    FCombo->setCurrentIndex(next);
}

void TStructSelector::act_MovePrevExecute() {
    if (!FCombo)
        return;
    documents::TProjectFile* file = activeProject();
    // Without the multi-project flag no entry is accepted (the list shows only for
    // multi-projects; the buttons reach this case).
    const int prev = file && file->FileRule && file->FileRule->MultiProject
                         ? NextChoosableEntry(FList, FCombo->currentIndex(), -1)
                         : -1;
    if (prev < 0) {
        ShowWarning(QStringLiteral("当前已是第一个可移动节点,无法再向上移动."));
        return;
    }
    FCombo->setCurrentIndex(prev);
}

// A second call does nothing. The new object needs no variable because its parent, the main
// window, owns it.
void InstallStructSelector(TMainDlg& main) {
    if (!StructSelectorOf(main))
        new TStructSelector(main);
}

// The hooks look for the selector when they are called, so they can be filled before it exists and
// do nothing until then.
void InstallStructSelectorHooks() {
    MainDlgHooks().RefillStructList = [](TMainDlg& main) {
        if (TStructSelector* s = StructSelectorOf(main))
            s->FillStructureCombo();
    };
    OpenSaveHooks().RefreshStructureSelector = [] {
        if (TMainDlg* main = MainDlg())
            if (TStructSelector* s = StructSelectorOf(*main))
                s->FillStructureCombo();
    };
}

}  // namespace qv::app
