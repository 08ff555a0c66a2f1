#include "project_window/pages/sheet_actions.h"

#include "app/windows/base_dlg.h"
#include "app/system/budget_error.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "documents/edit/node_editor.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/struct_node.h"
#include "project_window/pages/page_tabs.h"
#include "project_window/project_childwin.h"
#include "project_window/window_rules.h"

#include <QTabBar>

namespace qv::project_window {

using model::TSheetNode;
using model::TStructNode;

std::unique_ptr<TSheetNode> TSheetActions::askNewSheet(const QString& caption, TStructNode* n, int group) {
    QString title;
    QString code = NextFreeSheetCode(n);
    if (!app::ShowInputQueryCode(caption, QStringLiteral("页面名称"), title, code))
        return nullptr;
    auto sheet = std::make_unique<TSheetNode>();
    sheet->GroupNo = group;
    sheet->SetTitle(title);
    sheet->Codeid = code;
    return sheet;
}

void TSheetActions::Add() {
    TStructNode* n = W.SelectedStructNode();
    model::TBudgetTabSetItem* entry = n ? n->TabSets.GetCurrentItem() : nullptr;
    if (!entry) {
        app::ShowWarning(QStringLiteral("异常出错，无法读取当前页面。"));
        return;
    }
    std::unique_ptr<TSheetNode> sheet = askNewSheet(QStringLiteral("增加页面"), n, entry->Tag);
    if (!sheet)
        return;
    TSheetNode* raw = sheet.get();
    documents::TNodeEditor(W.ProFile()).Add(n, std::move(sheet));
    const int at = W.tsSheetPage->addTab(raw->GetFullTitle());
    SetTabSheet(W.tsSheetPage, at, raw);
    W.tsSheetPage->setCurrentIndex(at);
    W.SetModified(true);
}

void TSheetActions::Rename() {
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!sheet)
        return;
    QString title = sheet->GetTitle();
    QString code = sheet->Codeid;
    if (!app::ShowInputQueryCode(QStringLiteral("重命名"), QStringLiteral("页面名称"), title, code))
        return;
    sheet->SetTitle(title);
    sheet->Codeid = code;
    W.tsSheetPage->setTabText(W.tsSheetPage->currentIndex(), sheet->GetFullTitle());
    W.SetModified(true);
}

void TSheetActions::Delete() {
    TStructNode* n = W.SelectedStructNode();
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!n || !sheet || W.tsSheetPage->count() < 2)
        return;
    if (!app::ShowMessage(app::TMessageKind::mkYesNo, QStringLiteral("提示"),
                          QStringLiteral("是否要删除 %1 ?").arg(sheet->GetTitle())))
        return;
    if (n->IndexOf(sheet) < 0) {
        app::WriteDebugLog(QStringLiteral("E1"));
        return;
    }
    const int tab = W.tsSheetPage->currentIndex();
    {
        const model::TFlagGuard guard(W.updating, true);
        W.tsSheetPage->removeTab(tab);
    }
    documents::TNodeEditor(W.ProFile()).Delete(sheet);
    const int next = tab == 0 ? 0 : tab - 1;
    W.tsSheetPage->setCurrentIndex(next);
    W.LoadSheetNodeToTreeList(SheetOfTab(W.tsSheetPage, next));
    W.FillDivisionIndex();
    W.SetModified(true);
}

void TSheetActions::Insert() {
    TStructNode* n = W.SelectedStructNode();
    TSheetNode* active = W.ActiveSheetNode();
    model::TBudgetTabSetItem* entry = n ? n->TabSets.GetCurrentItem() : nullptr;
    if (!entry || !active || n->IndexOf(active) < 0)
        return;
    std::unique_ptr<TSheetNode> sheet = askNewSheet(QStringLiteral("插入页面"), n, entry->Tag);
    if (!sheet)
        return;
    TSheetNode* raw = sheet.get();
    documents::TNodeEditor(W.ProFile()).Insert(n, active, std::move(sheet));
    const int at = W.tsSheetPage->currentIndex();
    {
        const model::TFlagGuard guard(W.updating, true);
        W.tsSheetPage->insertTab(at, raw->GetFullTitle());
        SetTabSheet(W.tsSheetPage, at, raw);
    }
    // The inserted tab itself is selected.
    W.tsSheetPage->setCurrentIndex(at);
    W.LoadSheetNodeToTreeList(raw);
    W.SetModified(true);
}

void TSheetActions::Move(int direction) {
    TStructNode* n = W.SelectedStructNode();
    TSheetNode* sheet = W.ActiveSheetNode();
    if (!n || !sheet)
        return;
    const int index = n->IndexOf(sheet);
    const int tab = W.tsSheetPage->currentIndex();
    const int other = index + direction;
    if (index < 0 || other < 0 || other >= n->NodeCount() || tab + direction < 0 ||
        tab + direction >= W.tsSheetPage->count())
        return;
    const model::TFlagGuard guard(W.updating, true);
    documents::TNodeEditor(W.ProFile()).Reorder(n, index, other);
    W.tsSheetPage->moveTab(tab, tab + direction);
    W.tsSheetPage->setCurrentIndex(tab + direction);
    W.SetModified(true);
}

}  // namespace qv::project_window
