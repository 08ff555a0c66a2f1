// The actions of the bill grid's display and tools, with their enable rules, and their places
// on the grid's toolbar.

#include "app/find/find_and_replace_dlg.h"
#include "project_window/bills/bill_grid_tools.h"
#include "app/grid/row_kind.h"

#include "project_window/bills/bill_dialogs.h"
#include "project_window/bills/row_tools.h"
#include "project_window/project_childwin.h"

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"

#include <QAction>
#include <QDockWidget>
#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMimeData>
#include <QColorDialog>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace qv::project_window {

using model::TObjectNode;
using model::TStructNode;

namespace {
QColor colourOf(qint32 c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }
qint32 valueOf(const QColor& c) { return c.red() | c.green() << 8 | c.blue() << 16; }

// The split button of the label colours: its face shows the current colour as a bar.
class TColorBarButton : public QToolButton {
public:
    TColorBarButton(QWidget* parent, const std::function<qint32()>& colour, const bool& updating)
        : QToolButton(parent), FColour(colour), FUpdating(updating) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        QToolButton::paintEvent(e);
        if (FUpdating || !isEnabled())
            return;
        QPainter p(this);
        QStyleOptionToolButton o;
        initStyleOption(&o);
        const QRect face = style()->subControlRect(QStyle::CC_ToolButton, &o, QStyle::SC_ToolButton, this);
        const QRect bar(face.left() + 4, face.bottom() - 5, face.width() - 8, 4);
        const qint32 c = FColour();
        if (c == model::NoNodeColor) {
            p.setPen(palette().color(QPalette::Dark));
            p.setBrush(palette().color(QPalette::Button));
            p.drawRect(bar.adjusted(0, 0, -1, -1));
        } else {
            p.fillRect(bar, colourOf(c));
        }
    }

private:
    std::function<qint32()> FColour;
    const bool& FUpdating;
};
}  // namespace

void TBillGridTools::buildActions() {
    const QString rows = QStringLiteral("3、工程量项目");
    const QString text = QStringLiteral("--文本编辑");
    const QString audit = QStringLiteral("--审价对比");
    auto editable = [this] { return !readOnly(); };
    auto always = [] { return true; };
    auto hasPage = [this] { return page() != nullptr; };
    auto options = [this]() -> documents::TFileCalcOption* { return file() ? file()->FileCalcOption.get() : nullptr; };

    // ---- display ----
    addAction("actBudget_ExpandLevel0", "全部展开", rows, {}, [this] { ExpandLevel(0); }, always);
    addAction("actBudget_ExpandLevel1", "展开一层", rows, {}, [this] { ExpandLevel(1); }, always);
    addAction("actBudget_ExpandLevel2", "展开二层", rows, {}, [this] { ExpandLevel(2); }, always);
    addAction("actBudget_ExpandLevel3", "展开三层", rows, {}, [this] { ExpandLevel(3); }, always);
    addAction("actBudget_SpreadAll", "全部", rows, {}, [this] { ExpandToLevel(0); }, always);
    addAction("actBudget_SpreadFB", "分部", rows, {}, [this] { ExpandToLevel(model::saPart); }, always);
    addAction("actBudget_SpreadQD", "清单", rows, {}, [this] { ExpandToLevel(model::saBill); }, always);
    addAction("actBudget_SpreadDE", "定额", rows, {}, [this] { ExpandToLevel(model::saRation); }, always);
    W.actlst1->SetUpdate(QStringLiteral("actBudget_SpreadQD"), [this](QAction* a) {
        a->setVisible(file() && file()->FileRule->BudgetCalcRuleStyle == documents::bcrs_ZHDJ);
    });
    auto toggleIndex = [this] {
        W.DivisionIndexShown = !W.tbxdckblpnl2->isVisible();
        W.tbxdckblpnl2->setVisible(W.DivisionIndexShown && W.CurrentNotebookPage() == QStringLiteral("BudgetNode"));
    };
    addAction("actBudget_FBReference", "分部索引", rows, {}, toggleIndex, always);
    addAction("actBudget_FBSY", "分部索引", rows, {}, toggleIndex, always);
    addAction("actBudget_CollectTotal", "清单定额局部汇总", rows, {}, [this] { CollectSelectedTotals(); }, always);
    addAction("actBudget_Localcost", "局部造价", rows, {}, [this] { ToggleLocalCostMode(); },
              [=] { return editable() && hasPage(); });
    QAction* local = W.actlst1->Action(QStringLiteral("actBudget_Localcost"));
    local->setCheckable(true);
    local->setObjectName(QStringLiteral("actBudget_Localcost"));
    W.actlst1->SetUpdate(local->objectName(), [this, editable, hasPage](QAction* a) {
        if (W.CalcThreadRunning())
            return;
        a->setEnabled(W.Document() && editable() && hasPage());
        a->setChecked(page() && page()->GetLocalCost());
    });

    // ---- label colours ----
    addAction("actBudgetColor_Default", "默认", rows, {}, [this] {
        for (TObjectNode* n : selected())
            n->NodeColor = model::NoNodeColor;
        FPaletteColor = model::NoNodeColor;
        CurrentRowColor = model::NoNodeColor;
        W.actlst1->Action(QStringLiteral("actBudgetColor_Default"))->setChecked(true);
        W.lstBudgetNode->viewport()->update();
        if (FColorButton)
            FColorButton->update();
        W.SetModified(true);
    }, editable);
    W.actlst1->Action(QStringLiteral("actBudgetColor_Default"))->setCheckable(true);
    addAction("actBudgetColor_MoreColor", "其他颜色...", rows, {}, [this] {
        app::TShareData* data = app::ShareData();
        if (!data || !data->dlgColor)
            return;
        // The shared colour dialog, opened on the palette colour.
        QColorDialog& dialog = *data->dlgColor;
        dialog.setCurrentColor(FPaletteColor == model::NoNodeColor ? QColor(Qt::white) : colourOf(FPaletteColor));
        if (app::ExecDialog(&dialog) != QDialog::Accepted)
            return;
        const QColor chosen = dialog.currentColor();
        SetPaletteColor(valueOf(chosen));
        CurrentRowColor = valueOf(chosen);
    }, editable);

    // ---- row tools ----
    auto focused = [this] { return W.FocusedNode(); };
    addAction("actBudget_RowCut", "行剪切", rows, QKeySequence(Qt::Key_F9), [this] { RowCut(); }, [=, this] {
        documents::TProjectFile* f = file();
        return f && CanCutRow(focused(), readOnly(), f->FileCalcOption->LockBill, f->FileRule->LockTenderProject);
    });
    addAction("edtct1", "剪切文本", text, {}, [this] { EditorClipboard(0); }, [this] { return CellEditorOpen(); });
    addAction("edtcpy1", "拷贝文本", text, {}, [this] { EditorClipboard(1); }, [this] { return CellEditorOpen(); });
    addAction("edtpst1", "粘贴文本", text, {}, [this] { EditorClipboard(2); }, [this] {
        const QMimeData* m = QGuiApplication::clipboard()->mimeData();
        return CellEditorOpen() && m && m->hasText();
    });
    auto partAllowPart = [options] { return options() && options()->PartAllowPart; };
    addAction("actBudget_DownGrade", "分部降级", rows, {}, [this] { DivisionDown(); },
              [=] { return editable() && app::RowKind(focused()) == model::saPart && partAllowPart(); });
    addAction("actBudget_UpGrade", "分部升级", rows, {}, [this] { DivisionUp(); }, [=] {
        TObjectNode* n = focused();
        return editable() && app::RowKind(n) == model::saPart && app::RowKind(n->ParentNode()) == model::saPart && partAllowPart();
    });
    addAction("actBudget_AddSubPart", "插入子分部", rows, QKeySequence(Qt::ALT | Qt::Key_I), [this] { AddSubPart(); },
              [=] {
                  TObjectNode* n = focused();
                  return editable() && hasPage() && n && n->GetPartNode() && app::RowKind(n) == model::saPart &&
                         partAllowPart();
              });
    addAction("actBudget_DelSameNode", "删除相同编号项", rows, {}, [this] { DeleteSameCodeNodes(); }, editable);
    addAction("actBudget_GotoFirst", "定位到第一行", rows, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Home),
              [this] { GotoFirst(); }, always);
    addAction("actBudget_GotoLast", "定位最后一行", rows, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_End),
              [this] { GotoLast(); }, always);
    addAction("actBudget_selectALL", "全选", rows, QKeySequence(Qt::CTRL | Qt::Key_A), [this] { SelectAll(); }, always);

    // ---- batch tools ----
    auto tenderLocked = [this] { return file() && file()->FileRule->LockTenderProject; };
    addAction("actBudget_ClearBillPrice", "清空清单下定额", rows, {}, [this] { ClearBillPrice(); }, editable);
    addAction("actBudget_ClearBillRationAmount", "清空定额工程量", rows, {}, [this] { ClearBillRationAmount(); }, editable);
    addAction("actBudget_ClearBillAmount", "清空清单工程量", rows, {}, [this] { ClearBillAmount(); }, [=, this] {
        return editable() && !(file() && file()->StructRoot()->IsTender && tenderLocked());
    });
    addAction("actBudget_ClearRationAmount", "清除相同编号定额工程量", rows, {}, [this] { ClearSameCodeRationAmounts(); },
              editable);
    addAction("actBudget_SetZG", "设置/取消暂估价", rows, {}, [this] { ToggleProvisional(); }, [=, this] {
        TObjectNode* n = focused();
        return editable() && !(tenderLocked() && unit() && unit()->IsTender) && n && app::RowKind(n) != model::saBlank;
    });
    addAction("actBudget_BatchSetUnPos", "批量选取模板位置", rows, {}, [this] { BatchSetTemplatePosition(); }, [=, this] {
        return unit() && editable() && BillGridDialogs().Available(TBillDialog::PickNodePosition);
    });
    addAction("actBudget_ReOrder", "重刷清单顺序号", rows, {}, [this] { ReorderBills(); }, [=] {
        return editable() && BillGridDialogs().Available(TBillDialog::ReorderSerialNumber);
    });

    // ---- audit ----
    addAction("actVSBudget_CopySheet", "拷贝到送审", audit, {}, [this] { CopySheetToAudit(); },
              [=] { return editable() && hasPage(); });
    addAction("actVSBudget_CurCopy", "选中拷贝送审", audit, {}, [this] { CopySelectedToAudit(); },
              [=] { return editable() && focused(); });
    addAction("actVsBudget_DecNode", "项目核减", audit, {}, [this] { AuditDecrease(); },
              [=] { return editable() && focused() && focused()->VsView; });

    // ---- unit tools ----
    addAction("act_BranchOneUnit", "设置定额为一单位", rows, {}, [this] { BranchOneUnit(); },
              [=] { return editable() && focused(); });
    addAction("act_BranchUnit", "设置定额原单位", rows, {}, [this] { BranchLibraryUnit(); },
              [=] { return editable() && focused(); });
    addAction("actStructTree_SetSameAmount", "设置相同栋数...", QStringLiteral("1、项目结构"), {},
              [this] { SetBuildingCount(); }, [=, this] {
                  TStructNode* u = unit();
                  return u && u->Attrib != model::saRoot && editable() && !(u->IsTender && tenderLocked());
              });

    // The structure tree's find and replace searches every line under the chosen node.
    addAction("actStructTree_FindAndReplace", "查找替换", QStringLiteral("1、项目结构"), {},
              [this] { app::ShowFindAndReplaceDlg(W.SelectedStructNode(), {}, &W); }, [] { return true; });
    W.actlst1->SetUpdate(QStringLiteral("actStructTree_FindAndReplace"), [this](QAction* a) {
        a->setVisible(file() && file()->FileRule->MultiProject);
        a->setEnabled(file() && W.SelectedStructNode());
    });
    // On the tree's toolbar it shows as "查找"; the entry follows the action's state.
    if (QAction* find = W.actlst1->Action(QStringLiteral("actStructTree_FindAndReplace")); find && W.tbStruct) {
        auto* item = new QAction(QStringLiteral("查找"), W.tbStruct);
        item->setObjectName(find->objectName() + QStringLiteral("_item"));
        item->setToolTip(QStringLiteral("查找替换"));
        const auto sync = [item, find] {
            item->setEnabled(find->isEnabled());
            item->setVisible(find->isVisible());
        };
        sync();
        QObject::connect(find, &QAction::changed, item, sync);
        QObject::connect(item, &QAction::triggered, find, &QAction::trigger);
        W.tbStruct->addAction(item);
    }

    // ---- extra rows ----
    // The dialogs are asked for at each update: the editing tools may install theirs later.
    auto dialogs = [](TBillDialog d) { return BillGridDialogs().Available(d); };
    addAction("actBudget_AddTemp", "插入/编辑暂估", rows, {}, [this] { AddTemp(); }, [=] {
        TObjectNode* n = focused();
        if (!editable() || !n)
            return false;
        if (app::RowKind(n) == model::saBlank)
            return dialogs(TBillDialog::NewTempNode);
        return n->Origin == model::OtTemp && app::RowKind(n) != model::saPart && dialogs(TBillDialog::EditAddTempNode);
    });
    W.actlst1->SetHint(W.actlst1->Action(QStringLiteral("actBudget_AddTemp")), QStringLiteral("增加或编辑暂估的项目"));
    addAction("actBudget_AddScriptNode", "脚本项目...", rows, {}, [this] { AddScriptNode(); }, [=] {
        TObjectNode* n = focused();
        if (!editable() || !n)
            return false;
        return n->HasScriptCalc() ? dialogs(TBillDialog::EditScriptNode)
                                  : app::RowKind(n) == model::saBlank && dialogs(TBillDialog::NewScriptNode);
    });
    W.actlst1->SetHint(W.actlst1->Action(QStringLiteral("actBudget_AddScriptNode")), QStringLiteral("增加或编辑脚本项目"));
    addAction("actBudget_UnNode", "模板计算", rows, {}, [this] { RunTemplate(); }, [=] {
        TObjectNode* n = focused();
        return editable() && n && n->UnData && n->UnData->GetItemCount() > 0 && dialogs(TBillDialog::SetUnNode);
    });
    addAction("actBudget_ReCaclUnNode", "重新计算模板", rows, {}, [this] { RecalcTemplates(); }, editable);
    addAction("actBudget_InsertZC", "插入主材", rows, {}, [this] { InsertMainMaterial(false); },
              [=] { return editable() && focused(); });
    addAction("actBudget_InsertSB", "插入设备", rows, {}, [this] { InsertMainMaterial(true); },
              [=] { return editable() && focused(); });

    // ---- toolbar ----
    QToolBar* bar = W.tbBudget;
    bar->addSeparator();
    auto* fold = new QMenu(QStringLiteral("展开到"), bar);
    fold->setObjectName(QStringLiteral("mnuSpreadTo"));
    for (const char* name : {"actBudget_SpreadAll", "actBudget_SpreadFB", "actBudget_SpreadQD", "actBudget_SpreadDE"})
        fold->addAction(W.actlst1->Action(QString::fromLatin1(name)));
    QAction* foldAction = fold->menuAction();
    foldAction->setObjectName(QStringLiteral("tbxsbmntmSpreadTo"));
    bar->addAction(foldAction);
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(foldAction)))
        b->setPopupMode(QToolButton::InstantPopup);
    for (const char* name : {"edtct1", "edtcpy1", "edtpst1", "actBudget_RowCut"})
        bar->addAction(W.actlst1->Action(QString::fromLatin1(name)));
    // The grid's function menu ("功能菜单") holds the tools that have no button.
    auto* tools = new QMenu(QStringLiteral("功能菜单"), bar);
    tools->setObjectName(QStringLiteral("mnuBudgetFunctions"));
    const std::vector<std::vector<const char*>> groups = {
        {"actBudget_ExpandLevel0", "actBudget_ExpandLevel1", "actBudget_ExpandLevel2", "actBudget_ExpandLevel3"},
        {"actBudget_DownGrade", "actBudget_UpGrade", "actBudget_AddSubPart", "actBudget_DelSameNode",
         "actBudget_GotoFirst", "actBudget_GotoLast", "actBudget_selectALL"},
        {"actBudget_AddTemp", "actBudget_AddScriptNode", "actBudget_UnNode", "actBudget_ReCaclUnNode",
         "actBudget_InsertZC", "actBudget_InsertSB"},
        {"actBudget_ClearBillPrice", "actBudget_ClearBillRationAmount", "actBudget_ClearBillAmount",
         "actBudget_ClearRationAmount", "actBudget_SetZG", "actBudget_BatchSetUnPos", "actBudget_ReOrder",
         "actBudget_CollectTotal"},
        {"act_BranchOneUnit", "act_BranchUnit"},
        {"actVSBudget_CopySheet", "actVSBudget_CurCopy", "actVsBudget_DecNode"}};
    for (const auto& group : groups) {
        if (!tools->isEmpty())
            tools->addSeparator();
        for (const char* name : group)
            tools->addAction(W.actlst1->Action(QString::fromLatin1(name)));
    }
    QAction* toolsAction = tools->menuAction();
    toolsAction->setObjectName(QStringLiteral("tbxsbmntmFunctions"));
    bar->addAction(toolsAction);
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(toolsAction)))
        b->setPopupMode(QToolButton::InstantPopup);
    W.tbStruct->addAction(W.actlst1->Action(QStringLiteral("actStructTree_SetSameAmount")));
    bar->addAction(W.actlst1->Action(QStringLiteral("actBudget_FBReference")));
    bar->addAction(local);

    auto* colours = new QMenu(bar);
    colours->addAction(W.actlst1->Action(QStringLiteral("actBudgetColor_Default")));
    QAction* more = W.actlst1->Action(QStringLiteral("actBudgetColor_MoreColor"));
    colours->addAction(more);
    // The swatches sit between the two commands; they are made when the menu first opens, as
    // each one's style sheet costs the window's open more than the rest of the toolbar.
    connect(colours, &QMenu::aboutToShow, this, [this, colours, more] {
        if (colours->findChild<QWidget*>(QStringLiteral("ColorPalette")))
            return;
        auto* paletteBox = new QWidget(colours);
        paletteBox->setObjectName(QStringLiteral("ColorPalette"));
        auto* grid = new QGridLayout(paletteBox);
        grid->setSpacing(2);
        grid->setContentsMargins(4, 4, 4, 4);
        const QColor palette[] = {Qt::red, QColor(255, 128, 0), Qt::yellow, Qt::green, Qt::cyan, QColor(0, 128, 255),
                                  Qt::blue, Qt::magenta, QColor(255, 192, 203), QColor(192, 192, 192),
                                  QColor(128, 128, 0), QColor(128, 0, 128)};
        int i = 0;
        for (const QColor& c : palette) {
            auto* swatch = new QToolButton(paletteBox);
            swatch->setFixedSize(18, 18);
            swatch->setStyleSheet(QStringLiteral("background:%1; border:1px solid gray;").arg(c.name()));
            connect(swatch, &QToolButton::clicked, this, [this, c, colours] {
                SetPaletteColor(valueOf(c));
                colours->close();
            });
            grid->addWidget(swatch, i / 6, i % 6);
            ++i;
        }
        auto* paletteAction = new QWidgetAction(colours);
        paletteAction->setDefaultWidget(paletteBox);
        colours->insertAction(more, paletteAction);
    });
    auto* button = new TColorBarButton(bar, [this] { return FPaletteColor; }, W.updating);
    button->setObjectName(QStringLiteral("tbxsbmntmColorBar"));
    button->setText(QStringLiteral("标签色"));
    button->setToolTip(QStringLiteral("标签色"));
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(colours);
    connect(button, &QToolButton::clicked, this, [this] {
        if (readOnly())
            return;
        for (TObjectNode* n : selected())
            n->NodeColor = CurrentRowColor;
        W.lstBudgetNode->viewport()->update();
        W.SetModified(true);
    });
    FColorButton = button;
    bar->addWidget(button);
}

}  // namespace qv::project_window
