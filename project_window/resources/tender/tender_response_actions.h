#pragma once
// The tender-material actions of the resource summary page: "响应招标材料" opens the tender
// material response and "撤消响应材料" takes the responses back. Both show only in a project
// locked by its tender file.

#include <QObject>

class QAction;
class QMenu;

namespace qv::project_window {

class TBasicListPage;
class TProjectChildwin;

class TTenderResponseActions : public QObject {
    Q_OBJECT
public:
    // The actions join the page's pop-up menu; the object is the page's child.
    TTenderResponseActions(TBasicListPage* APage, TProjectChildwin* AWindow, QMenu* AMenu);
    // Shows and enables the actions by the window's state.
    void Update();
    void actBasicList_ResponseExecute();
    void actBasicList_UndoResponseExecute();

    QAction* actBasicList_Response;
    QAction* actBasicList_UndoResponse;

private:
    TBasicListPage* FPage;
    TProjectChildwin* FWindow;
};

}  // namespace qv::project_window
