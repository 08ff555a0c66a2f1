#pragma once
// The project window's side of plug-ins: it runs those that work on its own selection (call
// style 1: the page and the selected bill rows; 2: the selected resource items) and hands
// every other one to the main window (message 1327); plug-ins of style 2 take over the
// window's actions by name; entries and buttons run plug-ins by their tag.

#include <QObject>

#include <vector>

class QAction;

namespace qv::app {
class TPluginItem;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

// The style-1 list: the selected rows whose parent row is not selected too, in selection order.
std::vector<model::TObjectNode*> PluginRowSelection(const std::vector<model::TObjectNode*>& ASelected);

class TPluginWindowRunner : public QObject {
    Q_OBJECT
public:
    explicit TPluginWindowRunner(TProjectChildwin& AWindow);

    // The result bits: 1 recalculate the selected unit, 2 the action is handled; 0 when
    // nothing ran here.
    int RunPluginItem(app::TPluginItem* AItem);
    // The action list's hook: runs the first style 2 plug-in named like the action; true when
    // the plug-in answered that it handled the command.
    bool actlst1Execute(QAction* AAction);
    // Entries (tag - 1) and actions (tag) of the window's menus and toolbars.
    void PluginEntryExecute(QObject* ASender);
    void RunPluginByIndex(int AIndex);
    // The plain action of actlst1 with that name (no regard to case); null for an empty text.
    QAction* FindActionByName(const QString& AName) const;

private:
    void recalcWhenAsked(int AResult);

    TProjectChildwin& W;
};

// Creates the window's runner and lets it see every command of actlst1 first.
void InstallPluginWindowRunner(TProjectChildwin& AWindow);
TPluginWindowRunner* PluginWindowRunner(const TProjectChildwin& AWindow);

}  // namespace qv::project_window
