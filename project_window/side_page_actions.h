#pragma once
// The actions of the side pages (fees, cost tables, project information) join the window's
// action list with their category, enable rule and handler, as the window's own actions do:
// the idle update runs the rule unless the calculation thread owns the document.

#include <QString>
#include <functional>

class QAction;
class QToolBar;
class QWidget;

namespace qv::project_window {

class TProjectChildwin;

QAction* AddSidePageAction(TProjectChildwin* AWindow, QWidget* AOwner, const QString& AName,
                           const QString& ACaption, const QString& ACategory, std::function<void()> ARun,
                           std::function<bool()> AEnabled);

// The actions a page adds for one owner widget and category, each also on the tool bar when
// one is given; the pages write names in Latin-1 and captions in UTF-8.
class TSidePageActionGroup {
public:
    TSidePageActionGroup(TProjectChildwin* AWindow, QWidget* AOwner, const QString& ACategory,
                         QToolBar* ABar = nullptr);
    QAction* operator()(const char* AName, const char* ACaption, std::function<void()> ARun,
                        std::function<bool()> AEnabled) const;

private:
    TProjectChildwin* FWindow;
    QWidget* FOwner;
    QString FCategory;
    QToolBar* FBar;
};

}  // namespace qv::project_window
