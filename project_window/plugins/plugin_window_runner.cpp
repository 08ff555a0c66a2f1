#include "project_window/plugins/plugin_window_runner.h"

#include "app/frame/action_list.h"
#include "app/frame/main_menus.h"
#include "app/plugins/plugin_abi.h"
#include "app/plugins/plugin_call.h"
#include "app/plugins/plugin_list.h"
#include "app/system/hooks.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/core/search_custom_node_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/summary/basic_item.h"
#include "platform/messages/messages.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"

#include <QAction>
#include <QMenu>


namespace qv::project_window {

using model::TObjectNode;

namespace {

// The selected rows as one flat open-addressing table of pointers: a select-all of a few
// hundred thousand rows is asked once per row, without a node allocation per entry.
class TRowSet {
public:
    explicit TRowSet(const std::vector<TObjectNode*>& rows) {
        size_t size = 16;
        while (size < rows.size() * 2)
            size <<= 1;
        FSlots.assign(size, nullptr);
        FMask = size - 1;
        for (const TObjectNode* n : rows)
            if (n)
                insert(n);
    }
    bool contains(const TObjectNode* n) const {
        if (!n)
            return false;
        for (size_t i = slot(n);; i = (i + 1) & FMask) {
            if (FSlots[i] == n)
                return true;
            if (!FSlots[i])
                return false;
        }
    }

private:
    size_t slot(const TObjectNode* n) const {
        return (reinterpret_cast<quintptr>(n) >> 4) * 0x9E3779B97F4A7C15ull >> 20 & FMask;
    }
    void insert(const TObjectNode* n) {
        size_t i = slot(n);
        while (FSlots[i] && FSlots[i] != n)
            i = (i + 1) & FMask;
        FSlots[i] = n;
    }
    std::vector<const TObjectNode*> FSlots;
    size_t FMask = 0;
};

}  // namespace

std::vector<TObjectNode*> PluginRowSelection(const std::vector<TObjectNode*>& ASelected) {
    const TRowSet selected(ASelected);
    std::vector<TObjectNode*> out;
    out.reserve(ASelected.size());
    for (TObjectNode* n : ASelected)
        if (n && !selected.contains(n->ParentNode()))
            out.push_back(n);
    return out;
}

TPluginWindowRunner::TPluginWindowRunner(TProjectChildwin& AWindow) : QObject(&AWindow), W(AWindow) {
    setObjectName(QStringLiteral("PluginWindowRunner"));
}

int TPluginWindowRunner::RunPluginItem(app::TPluginItem* AItem) {
    if (!AItem)
        return 0;
    app::TPluginItem& p = *AItem;
    if (p.FuncStyle != 1 && p.FuncStyle != 2 && p.FuncStyle != 3) {
        const int index = p.List() ? p.List()->IndexOf(&p) : -1;
        messages::SendMessage(app::MainWindow(), messages::WM_RUN_PLUGIN, static_cast<quintptr>(index));
        return 0;
    }
    const app::TPluginUnloader unload(p);
    if ((p.Style == 0 || p.Style == 2) && !app::LoadPluginForRun(p))
        return 0;
    documents::TProjectFile* file = W.ProFile();
    if (!file)
        return 0;
    if (p.HasProducts() && !p.SupportsProduct(file->Version->TemplateMark.toUpper()))
        return 0;
    if (p.FuncStyle == 3)
        return 0;
    auto f = reinterpret_cast<TPluginNodeListCall>(p.Resolve(p.FuncName));
    if (!f)
        return 0;
    model::TSearchCustomNodeList nodes;
    model::ISheetNode* sheet = nullptr;
    if (p.FuncStyle == 1) {
        if (model::TSheetNode* s = W.ActiveSheetNode())
            sheet = s;
        for (TObjectNode* n : PluginRowSelection(W.SelectedNodes()))
            nodes.Add(n);
    } else if (TBasicListPage* page = W.MadeBasicListPage()) {
        for (int row : page->SelectedRows())
            if (model::TBasicItem* item = page->ItemOfRow(row))
                nodes.Add(item);
    }
    int32_t result = 0;
    app::GuardPluginCall(p, [&] { result = f(&W, file, sheet, &nodes); });
    return result;
}

void TPluginWindowRunner::recalcWhenAsked(int AResult) {
    documents::TProjectFile* file = W.ProFile();
    model::TStructNode* node = W.SelectedStructNode();
    if ((AResult & 1) && file && file->FileRule->HasAutoCalc && node)
        node->Calc();
}

bool TPluginWindowRunner::actlst1Execute(QAction* AAction) {
    app::TPluginList* list = app::PluginList();
    if (!list || !list->HasActionOverrides() || !AAction)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        app::TPluginItem* p = list->GetItem(i);
        if (p->Style == 2 && p->ActionName.compare(AAction->objectName(), Qt::CaseInsensitive) == 0) {
            const int result = RunPluginItem(p);
            recalcWhenAsked(result);
            return (result & 2) != 0;
        }
    }
    return false;
}

void TPluginWindowRunner::RunPluginByIndex(int AIndex) {
    app::TPluginList* list = app::PluginList();
    app::TPluginItem* p = list ? list->GetItem(AIndex) : nullptr;
    if (!p)
        return;
    recalcWhenAsked(RunPluginItem(p));
}

void TPluginWindowRunner::PluginEntryExecute(QObject* ASender) {
    auto* a = qobject_cast<QAction*>(ASender);
    app::TPluginList* list = app::PluginList();
    if (!a || !list)
        return;
    // A plug-in's own action carries its index; an entry of a menu its index + 1.
    const int own = a->data().isValid() ? a->data().toInt() : -1;
    if (app::TPluginItem* p = list->GetItem(own); p && p->Action() == a)
        return RunPluginByIndex(own);
    RunPluginByIndex(app::MenuItemTag(a) - 1);
}

QAction* TPluginWindowRunner::FindActionByName(const QString& AName) const {
    if (AName.isEmpty() || !W.actlst1)
        return nullptr;
    QAction* a = W.actlst1->Action(AName);
    return a && !a->menu() && !a->isSeparator() ? a : nullptr;
}

void InstallPluginWindowRunner(TProjectChildwin& AWindow) {
    auto* runner = new TPluginWindowRunner(AWindow);
    AWindow.actlst1->SetExecuteHook([runner](QAction* a) { return runner->actlst1Execute(a); });
}

TPluginWindowRunner* PluginWindowRunner(const TProjectChildwin& AWindow) {
    return AWindow.findChild<TPluginWindowRunner*>(QStringLiteral("PluginWindowRunner"), Qt::FindDirectChildrenOnly);
}

}  // namespace qv::project_window
