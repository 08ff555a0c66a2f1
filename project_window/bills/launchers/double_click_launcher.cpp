// The bill grid's double click: the choice of ChooseBillGridTool run against the window. The
// tools run after the grid has finished with the click (its own expansion toggle included),
// on the row found again by its id, so a tool never works on a row the click replaced.

#include "project_window/bills/launchers/double_click_dispatch.h"
#include "project_window/bills/launchers/double_click_launcher.h"
#include "project_window/bills/launchers/guidance_launchers.h"

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "documents/edit/node_editor.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/un_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/tender/response_material_launcher.h"
#include "tools/editing/resources/lines/basic_replace_node_dlg.h"
#include "tools/editing/resources/summary/change_basic_name_dlg.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QScreen>
#include <QTimer>

namespace qv::project_window {

using model::TObjectNode;

namespace {

// The editor counts as open only while it has the keyboard focus and lies inside this grid; the
// object name tells it from other focused children.
QWidget* openEditor(app::TBudgetTreeList* AGrid) {
    QWidget* focus = QApplication::focusWidget();
    return focus && AGrid->isAncestorOf(focus) && focus->objectName() == QStringLiteral("InplaceEditor") ? focus
                                                                                                       : nullptr;
}

// The window's picker, made on first use and kept with the window.
app::TPopupSelectValueDlg* picker(TProjectChildwin& W) {
    auto* dlg = W.findChild<app::TPopupSelectValueDlg*>(QStringLiteral("FPopupSelectValueDlg"));
    if (!dlg) {
        dlg = new app::TPopupSelectValueDlg(&W);
        // The name is what findChild looks for; without it the next use would make another dialog.
        dlg->setObjectName(QStringLiteral("FPopupSelectValueDlg"));
    }
    return dlg;
}

// At the focused cell, above it when it would pass the screen's bottom.
void placeAt(QWidget* APicker, QWidget* AEditor) {
    // With an editor top at 900, a picker 200 high and a screen bottom at 1039, 1100 passes the
    // edge and the picker moves to 700.
    const QPoint topLeft = AEditor->mapToGlobal(QPoint(0, 0));
    QPoint at = topLeft;
    const QScreen* screen = AEditor->screen() ? AEditor->screen() : QGuiApplication::primaryScreen();
    if (screen && at.y() + APicker->height() > screen->availableGeometry().bottom())
        at.setY(topLeft.y() - APicker->height());
    APicker->move(at);
}

// A current item that is not selected counts as no choice, so an accepted dialog can still give an
// empty string.
QString pickedValue(app::TPopupSelectValueDlg* ADlg) {
    QListWidgetItem* item = ADlg->lstValues->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

// Writes the chosen mark to the node at once and marks it changed, unlike the unit picker, which
// fills in the editor's text alone.
void runSpecialMarkPicker(TProjectChildwin& W, TObjectNode* ANode, QLineEdit* AEditor) {
    documents::TProjectFile* f = W.ProFile();
    if (!f)
        return;
    app::TPopupSelectValueDlg* dlg = picker(W);
    dlg->lstValues->clear();
    dlg->lstValues->addItems(f->FileRule->IndStrList.ToStringList());
    if (dlg->lstValues->count() > 0)
        dlg->lstValues->setCurrentRow(0);
    if (AEditor)
        placeAt(dlg, AEditor);
    if (app::ExecDialog(dlg) != QDialog::Accepted)
        return;
    const QString line = pickedValue(dlg);
    // A rule line may carry more text after a bar; only the part before the first one is the mark,
    // so "A | text" gives "A".
    const QString value = (line.contains(QLatin1Char('|')) ? line.left(line.indexOf(QLatin1Char('|'))) : line).trimmed();
    if (value.isEmpty() || ANode->View->GetIndStr().contains(value))
        return;
    ANode->View->SetIndStr(value);
    // The open editor still shows the earlier text, so it gets the value as well as the node.
    if (AEditor)
        AEditor->setText(value);
    W.Source().MarkChanged(ANode);
    W.SetModified(true);
}

// The node is neither written nor marked here; the picked unit goes into the editor's text.
// Without a client system the list holds at most the two parts of the current text.
void runUnitPicker(TProjectChildwin& W, QLineEdit* AEditor) {
    QStringList units;
    if (app::TClientSystem* s = app::ClientSystem())
        units = s->GetExchangeUnitNames().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& u : units)
        u = u.trimmed();
    const QString current = AEditor ? AEditor->text() : QString();
    app::TPopupSelectValueDlg* dlg = picker(W);
    dlg->lstValues->clear();
    dlg->lstValues->addItems(OrderUnitChoices(units, current));
    const QList<QListWidgetItem*> same = dlg->lstValues->findItems(current, Qt::MatchExactly);
    // For a text such as "m3/t" no single entry need match, but OrderUnitChoices has put "m3" on
    // top, so row 0 is selected. A plain unit is selected by exact match.
    if (current.contains(QLatin1Char('/')) && dlg->lstValues->count() > 0)
        dlg->lstValues->setCurrentRow(0);
    else if (!same.isEmpty())
        dlg->lstValues->setCurrentItem(same.first());
    if (AEditor)
        placeAt(dlg, AEditor);
    if (app::ExecDialog(dlg) != QDialog::Accepted)
        return;
    const QString picked = pickedValue(dlg).trimmed();
    if (!picked.isEmpty() && AEditor)
        AEditor->setText(picked);
}

void triggerAction(TProjectChildwin& W, const char* AName) {
    // The states are refreshed first, so the test below judges the row focused now. A tool whose
    // action is unknown, disabled or hidden does nothing.
    W.actlst1->UpdateActions();
    if (QAction* a = W.actlst1->Action(QString::fromLatin1(AName)); a && a->isEnabled() && a->isVisible())
        a->trigger();
}

// Tools with a menu action go through that action and so obey its enabled state; the others call
// their dialog or launcher directly with the row.
void runRowTool(TProjectChildwin& W, TBillGridTool ATool, TObjectNode* ANode) {
    documents::TProjectFile* f = W.ProFile();
    switch (ATool) {
    case TBillGridTool::Exchange: triggerAction(W, "actBudget_Exchange"); break;
    case TBillGridTool::Template: triggerAction(W, "actBudget_UnNode"); break;
    case TBillGridTool::FastPrice: triggerAction(W, "actBudget_FastPrice"); break;
    case TBillGridTool::QuickFeatures: triggerAction(W, "actBudget_QuickInds"); break;
    case TBillGridTool::SubmitComment: triggerAction(W, "actJoint_submitcomment"); break;
    case TBillGridTool::RenameResource:
        // The project counts as modified only when the dialog reports a change.
        if (f && tools::editing::ShowChangeBasicNameDlg(ANode, f->FileCalcOption->SpecAfterBlank())) {
            W.Source().MarkChanged(ANode);
            W.SetModified(true);
        }
        break;
    case TBillGridTool::ResponseMaterial: RespondBillMaterial(W, ANode); break;
    case TBillGridTool::RationInLibrary: ShowRationInLibrary(W, ANode); break;
    case TBillGridTool::ReplaceMaterial: {
        // The dialog needs the shown unit, and the replacement needs a parent to work in, so both
        // are checked before anything opens.
        model::TStructNode* unit = W.SelectedStructNode();
        TObjectNode* parent = ANode->ParentNode();
        if (!unit || !parent)
            break;
        std::unique_ptr<TObjectNode> made = tools::editing::ShowBasicReplaceNodeDlg(ANode, unit, &W, true);
        if (!made)
            break;
        // The replacing material keeps the old line's quantity, read before the old node is
        // replaced. An amount of 2.5 is stored as the expression "2.5" and as the number in both
        // view and data, so the three agree.
        const double amount = ANode->View->GetAmount();
        made->View->AmountExpression = rtl::FloatToStr(amount);
        made->View->Amount = amount;
        made->OwnData()->Amount = amount;
        // With this kind a later double click on the new line's code cell chooses the material
        // replacement again.
        made->Attrib = model::saZC;
        documents::TNodeEditor::For(parent).Replace(ANode, std::move(made));
        W.SetModified(true);
        break;
    }
    default: break;
    }
}

}  // namespace

// Works from the lowest place up, because each prepend pushes the earlier one down. Units kg, m3,
// t with "m3/t" become t, kg, m3 after the first pass and m3, t, kg after the second. A part
// missing from the list is added, and removeAll keeps a known one from appearing twice. A text
// without a slash leaves the order alone.
QStringList OrderUnitChoices(const QStringList& AUnits, const QString& ACurrent) {
    QStringList out = AUnits;
    const qsizetype slash = ACurrent.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return out;
    // The part after "/" first to the top, then the part before it above it.
    for (const QString& part : {ACurrent.mid(slash + 1).trimmed(), ACurrent.left(slash).trimmed()}) {
        out.removeAll(part);
        out.prepend(part);
    }
    return out;
}

// Collects the state that ChooseBillGridTool decides on, so the choice itself never touches the
// window. Without a focused row the kind stays 0 and the row's flags stay false.
TBillGridClick BillGridClickFacts(TProjectChildwin& W, bool AEditorOpen) {
    TBillGridClick c;
    TObjectNode* n = W.FocusedNode();
    c.EditorOpen = AEditorOpen;
    c.Column = W.lstBudgetNode->AbsFocusedColumn();
    c.HasNode = n != nullptr;
    if (n) {
        c.Kind = int(n->Attrib);
        // Peek is tested before the arrow is used, so the count is read only where exchange data
        // exists; the next line does the same for template data.
        c.HasExchangeItems = n->ExData.Peek() && n->ExData->GetItemCount() > 0;
        c.HasTemplateItems = n->UnData.Peek() && n->UnData->GetItemCount() > 0;
        c.HasAnswerGuid = !n->AnswerGuid.isEmpty();
    }
    c.UnitShown = W.SelectedStructNode() != nullptr;
    if (QAction* q = W.actlst1->Action(QStringLiteral("actBudget_QuickInds")))
        c.QuickFeaturesVisible = q->isVisible();
    c.ReadOnly = W.IsReadOnly();
    return c;
}

// One handler serves the main view and the frozen left band. It holds the window through a
// QPointer, which turns null once the window is destroyed.
void InstallBillGridDoubleClick(TProjectChildwin& W) {
    QPointer<TProjectChildwin> window(&W);
    auto onDoubleClick = [window](const QModelIndex&) {
        if (!window)
            return;
        QWidget* editor = openEditor(window->lstBudgetNode);
        const TBillGridChoice choice = ChooseBillGridTool(BillGridClickFacts(*window, editor != nullptr));
        TObjectNode* node = window->FocusedNode();
        if (choice.Tool == TBillGridTool::None || !node)
            return;
        // The pickers run at once, not through the timer, because they work on the editor that is
        // open now.
        if (choice.Tool == TBillGridTool::SpecialMarkPicker || choice.Tool == TBillGridTool::UnitPicker) {
            // An editor that is not a line edit gives null here; the pickers then skip the placing
            // and the text.
            QPointer<QLineEdit> line(qobject_cast<QLineEdit*>(editor));
            if (choice.Tool == TBillGridTool::SpecialMarkPicker)
                runSpecialMarkPicker(*window, node, line);
            else
                runUnitPicker(*window, line);
            return;
        }
        // The delayed call carries the row's id instead of its pointer, since the row may be gone
        // by then. The sheet is compared with the active one before it is used, so a page change
        // in between drops the tool. With the window as context, the timer does not fire after its
        // destruction.
        QTimer::singleShot(0, window, [window, tool = choice.Tool, id = node->ID, sheet = window->ActiveSheetNode()] {
            if (!window || !sheet || sheet != window->ActiveSheetNode())
                return;
            if (TObjectNode* again = sheet->GetObjectByID(id))
                runRowTool(*window, tool, again);
        });
    };
    QObject::connect(W.lstBudgetNode, &QAbstractItemView::doubleClicked, &W, onDoubleClick);
    // The left band's view, once a column is frozen there, takes the same double clicks.
    W.lstBudgetNode->AttachToBandViews([window = &W, onDoubleClick](app::TColumnBand ABand, QTreeView* AView) {
        if (ABand == app::TColumnBand::Left)
            QObject::connect(AView, &QAbstractItemView::doubleClicked, window, onDoubleClick);
    });
}

}  // namespace qv::project_window
