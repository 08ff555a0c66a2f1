#include "project_window/side_page_actions.h"

#include "app/frame/action_list.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QWidget>

namespace qv::project_window {

QAction* AddSidePageAction(TProjectChildwin* w, QWidget* owner, const QString& name, const QString& caption,
                           const QString& category, std::function<void()> run, std::function<bool()> enabled) {
    QAction* a = w->actlst1->Add(name, caption, category);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    if (owner)
        owner->addAction(a);
    w->actlst1->SetExecute(name, [run = std::move(run)](QAction*) {
        if (run)
            run();
    });
    w->actlst1->SetUpdate(name, [w, enabled = std::move(enabled)](QAction* act) {
        if (!w->CalcThreadRunning())
            act->setEnabled(w->Document() && (!enabled || enabled()));
    });
    a->setEnabled(false);
    return a;
}

}  // namespace qv::project_window
