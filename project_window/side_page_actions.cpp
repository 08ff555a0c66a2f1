#include "project_window/side_page_actions.h"

#include "app/frame/action_list.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QToolBar>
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

TSidePageActionGroup::TSidePageActionGroup(TProjectChildwin* w, QWidget* owner, const QString& category,
                                           QToolBar* bar)
    : FWindow(w), FOwner(owner), FCategory(category), FBar(bar) {}

QAction* TSidePageActionGroup::operator()(const char* name, const char* caption, std::function<void()> run,
                                          std::function<bool()> enabled) const {
    QAction* a = AddSidePageAction(FWindow, FOwner, QString::fromLatin1(name), QString::fromUtf8(caption), FCategory,
                                   std::move(run), std::move(enabled));
    if (FBar)
        FBar->addAction(a);
    return a;
}

}  // namespace qv::project_window
