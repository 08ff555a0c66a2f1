/*
 * Finds the project window by climbing from a widget, itself included, through its parents; the
 * active document window serves as default start.
 */
#include "app/frame/project_window_intf.h"

#include "app/system/hooks.h"

#include <QWidget>

namespace qv::app {

IProjectWindow* ProjectWindowOf(QWidget* AWindow) {
    for (QWidget* w = AWindow; w; w = w->parentWidget())
        if (auto* p = dynamic_cast<IProjectWindow*>(w))
            return p;
    return nullptr;
}

IProjectWindow* ActiveProjectWindow() { return ProjectWindowOf(ActiveChildwin()); }

}  // namespace qv::app
