#include "project_window/plugins/plugin_page_steps.h"

#include "app/frame/action_list.h"
#include "app/frame/main_menus.h"
#include "app/frame/project_window_intf.h"
#include "app/plugins/plugin_list.h"
#include "app/plugins/plugin_runner.h"
#include "app/system/hooks.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "platform/messages/messages.h"
#include "project_window/plugins/plugin_window_runner.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>

namespace qv::project_window {

using app::TPluginItem;

namespace {

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

void insertAt(QWidget* owner, QAction* action, int index) {
    const QList<QAction*> items = owner->actions();
    if (index >= 0 && index < items.size())
        owner->insertAction(items.at(index), action);
    else
        owner->addAction(action);
}

// A plug-in's action chosen in a project window runs there: in the active one, whichever
// window's menu or toolbar showed it.
// The main window's menu entry is the same action: it then runs here too (see
// kPluginRunsInWindowProperty), by message 1327 while no project window is active.
void runInWindow(QAction* action) {
    if (action->property(app::kPluginRunsInWindowProperty).toBool())
        return;
    action->setProperty(app::kPluginRunsInWindowProperty, true);
    QObject::connect(action, &QAction::triggered, action, [action] {
        auto* w = dynamic_cast<TProjectChildwin*>(app::ActiveProjectWindow());
        if (TPluginWindowRunner* runner = w ? PluginWindowRunner(*w) : nullptr)
            runner->PluginEntryExecute(action);
        else if (action->data().isValid())
            messages::SendMessage(app::MainWindow(), messages::WM_RUN_PLUGIN,
                                  static_cast<quintptr>(action->data().toInt()));
    });
}

// The window's action of the plug-in's update name decides whether its entries are enabled.
void borrowUpdate(TProjectChildwin& w, TPluginItem& p) {
    TPluginWindowRunner* runner = PluginWindowRunner(w);
    QAction* rule = runner ? runner->FindActionByName(p.ActionEnable) : nullptr;
    if (!rule)
        return;
    QAction* a = p.Action();
    a->setEnabled(rule->isEnabled());
    // Bound once per rule (a lambda cannot be a unique connection).
    if (a->property("qvPluginEnableRule").value<QObject*>() == rule)
        return;
    a->setProperty("qvPluginEnableRule", QVariant::fromValue<QObject*>(rule));
    QObject::connect(rule, &QAction::changed, a, [a, rule] { a->setEnabled(rule->isEnabled()); });
}

// Without a bar the action is readied as for a button, and placed on none.
void addButton(TProjectChildwin& w, QToolBar* bar, TPluginItem& p) {
    QAction* a = p.Action();
    a->setText(p.Name);
    runInWindow(a);
    borrowUpdate(w, p);
    if (bar)
        insertAt(bar, a, p.ToolChildIndex);
}

// What the plug-in's entry goes into: the root (a pop-up menu, or a grid that shows its
// actions as its pop-up menu), or the root's sub-menu of the plug-in's text.
QWidget* entryTarget(QWidget* root, const TPluginItem& p) {
    if (p.MenuSubChild.isEmpty())
        return root;
    for (QAction* a : root->actions())
        if (a->menu() && a->text() == p.MenuSubChild)
            return a->menu();
    auto* sub = new QMenu(p.MenuSubChild, root);
    insertAt(root, sub->menuAction(), p.MenuSubChildIndex);
    return sub;
}

// Without a root the action is readied as for an entry, and placed in none.
void addLinkedEntry(TProjectChildwin& w, QWidget* root, TPluginItem& p, int index) {
    QWidget* target = root ? entryTarget(root, p) : nullptr;
    QAction* a = p.Action();
    a->setText(p.Name);
    app::SetMenuItemTag(a, index + 1);
    runInWindow(a);
    borrowUpdate(w, p);
    if (target)
        insertAt(target, a, p.MenuChildIndex);
}

QString costTableWord(bool AIndexTable) { return AIndexTable ? QStringLiteral("经济指标") : QStringLiteral("费用表"); }

bool menuEntryFor(const TPluginItem& p, const QString& word) {
    return p.MenuMove && p.MenuParent == word && p.Style != 2 && p.Style != 3;
}

}  // namespace

bool PluginRulesMissFrom(const TProjectChildwin& AWindow) {
    app::TPluginList* list = app::PluginList();
    for (int i = 0; list && AWindow.actlst1 && i < list->GetCount(); ++i) {
        const QString& rule = list->GetItem(i)->ActionEnable;
        if (!rule.isEmpty() && !AWindow.actlst1->Action(rule))
            return true;
    }
    return false;
}

QAction* PlainButton(QToolBar* AToolbar, const QString& ACaption) {
    if (!AToolbar)
        return nullptr;
    for (QAction* a : AToolbar->actions())
        if (!a->isSeparator() && !a->menu() && a->text() == ACaption)
            return a;
    return nullptr;
}

void AddBudgetPagePlugins(TProjectChildwin& AWindow, QWidget* ARoot, QToolBar* AToolbar, bool AUnitHasPages) {
    app::TPluginList* list = app::PluginList();
    if (!list)
        return;
    const QString word = QStringLiteral("分部分项");
    for (int i = 0; i < list->GetCount(); ++i) {
        TPluginItem& p = *list->GetItem(i);
        if (p.Tool && p.ToolParent == word && AUnitHasPages && AToolbar && !PlainButton(AToolbar, p.Name))
            addButton(AWindow, AToolbar, p);
        if (!ARoot || !menuEntryFor(p, word))
            continue;
        QWidget* target = entryTarget(ARoot, p);
        bool present = false;
        for (QAction* a : target->actions())
            present = present || same(a->text(), p.Name);
        if (present)
            continue;
        // An entry of its own, not the plug-in's action.
        auto* entry = new QAction(p.Name, target);
        app::SetMenuItemTag(entry, i + 1);
        TPluginWindowRunner* runner = PluginWindowRunner(AWindow);
        QObject::connect(entry, &QAction::triggered, entry, [runner, entry] {
            if (runner)
                runner->PluginEntryExecute(entry);
        });
        insertAt(target, entry, p.MenuChildIndex);
    }
}

void AddBasicListPlugins(TProjectChildwin& AWindow, QWidget* ARoot, QToolBar* AToolbar) {
    app::TPluginList* list = app::PluginList();
    if (!list)
        return;
    const QString word = QStringLiteral("工料机汇总");
    documents::TProjectFile* file = AWindow.ProFile();
    const QString edition = file ? file->Version->TemplateMark : QString();
    for (int i = 0; i < list->GetCount(); ++i) {
        TPluginItem& p = *list->GetItem(i);
        if (p.Tool && p.ToolParent == word) {
            if (same(p.Name, QStringLiteral("Ostrel批量载价")))
                continue;  // neither a button nor an entry
            if (AToolbar && !PlainButton(AToolbar, p.Name))
                addButton(AWindow, AToolbar, p);
        }
        if (ARoot && menuEntryFor(p, word) && p.SupportsProduct(edition))
            addLinkedEntry(AWindow, ARoot, p, i);
    }
}

void AddCostTablePlugins(TProjectChildwin& AWindow, QWidget* ARoot, QToolBar* AToolbar, const QString& ATableCode,
                         bool AIndexTable) {
    app::TPluginList* list = app::PluginList();
    if (!list)
        return;
    const QString word = costTableWord(AIndexTable);
    for (int i = 0; i < list->GetCount(); ++i) {
        TPluginItem& p = *list->GetItem(i);
        if (p.Tool && p.ToolParent == word) {
            QAction* button = PlainButton(AToolbar, p.Name);
            if (p.ToolParentCode.isEmpty()) {
                if (!button)
                    addButton(AWindow, AToolbar, p);
            } else if (!same(p.ToolParentCode, ATableCode)) {
                p.Action()->setVisible(false);  // every button and entry of it goes
            } else if (button) {
                p.Action()->setVisible(true);
            } else {
                addButton(AWindow, AToolbar, p);
            }
        }
        if (menuEntryFor(p, word) && (p.MenuParentCode.isEmpty() || same(p.MenuParentCode, ATableCode)))
            addLinkedEntry(AWindow, ARoot, p, i);
    }
}

void AddCostTablePluginButtons(QToolBar* AToolbar, bool AIndexTable) {
    app::TPluginList* list = app::PluginList();
    if (!list || !AToolbar)
        return;
    const QString word = costTableWord(AIndexTable);
    for (int i = 0; i < list->GetCount(); ++i) {
        TPluginItem& p = *list->GetItem(i);
        if (p.Tool && p.ToolParent == word && p.ToolParentCode.isEmpty() && !PlainButton(AToolbar, p.Name))
            insertAt(AToolbar, p.Action(), p.ToolChildIndex);
    }
}

}  // namespace qv::project_window
