#pragma once
// The actions of the side pages (fees, cost tables, project information) join the window's
// action list with their category, enable rule and handler, as the window's own actions do:
// the idle update runs the rule unless the calculation thread owns the document.

#include <QString>
#include <functional>

class QAction;
class QWidget;

namespace qv::project_window {

class TProjectChildwin;

QAction* AddSidePageAction(TProjectChildwin* AWindow, QWidget* AOwner, const QString& AName,
                           const QString& ACaption, const QString& ACategory, std::function<void()> ARun,
                           std::function<bool()> AEnabled);

}  // namespace qv::project_window
