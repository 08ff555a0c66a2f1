#pragma once
// The menu bar and toolbars of the main window. They only show actions of the main
// window's action list; a few items carry a caption of their own ("另存低版本" for the
// older-version save), shown through an item that follows its action's state.

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QComboBox;
class QPushButton;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class QToolButton;

namespace qv::app {

class TActionList;

struct TMainMenus {
    QMenuBar* tbxtlbrMain = nullptr;
    QMenu* tbxsbmntmFile = nullptr;
    QMenu* tbxsbmntmSaveAs = nullptr;
    QMenu* tbxsbmntmAdjustPrice = nullptr;
    QMenu* tbxsbmntmFileIndexTable = nullptr;
    QMenu* tbxsbmntmJoint = nullptr;       // the cloud menu
    QMenu* tbxsbmntmWorkGroup = nullptr;   // personal space and work groups
    QAction* tbxtmWorkGroup = nullptr;     // the personal-space item
    QAction* tbxsprtrtmAddWorkGroup = nullptr;  // work groups are inserted before it
    QMenu* tbxsbmntmParams = nullptr;
    QMenu* tbxsbmntmLineNo = nullptr;
    QMenu* tbxsbmntmTender = nullptr;
    QMenu* tbxsbmntmIndexTable = nullptr;
    QMenu* tbxsbmntm3 = nullptr;           // data interfaces
    QMenu* tbxsbmntm2 = nullptr;           // other data interfaces (plug-ins)
    QMenu* tbxsbmntmTool = nullptr;
    QMenu* tbxsbmntmQuota = nullptr;
    QMenu* tbxsbmntmShortCut = nullptr;
    QMenu* tbxsbmntm7 = nullptr;           // windows
    QMenu* tbxsbmntmHelp = nullptr;
    // The recent-file list sits in the File menu right before this item.
    QAction* HistoryAnchor = nullptr;
    QPushButton* tbxlnkAcountName = nullptr;  // the account link
    QToolButton* btnHelpQQ = nullptr;

    QToolBar* tbxtlbr1 = nullptr;          // "工具栏"
    QMenu* OpenDropDown = nullptr;         // recent files under the open button
    QToolBar* tbxtlbrStruct = nullptr;     // "项目结构"
    QComboBox* tbxcmbxtmStructList = nullptr;
    QAction* StructListItem = nullptr;     // the selector's place on the toolbar
    QLineEdit* tbxdtmNrvSearch = nullptr;
    QMenu* CalcDropDown = nullptr;
    QToolBar* tbxtlbrWinList = nullptr;    // "窗口"
    QMenu* tbxpmnWinList = nullptr;
    QMenu* tbxpmnIcon = nullptr;
};

// Builds the menu bar, the three toolbars of the top dock and the two popup menus over the
// actions of list (every action is taken by its name).
void BuildMainMenus(QMainWindow& window, TActionList& list, TMainMenus& menus);

// The start-up rule: each top-level submenu is shown exactly when one of its direct items is
// a visible command (not a submenu or separator).
void ShowTopMenusWithItems(QMenuBar* bar);
// Walks every top-level submenu depth first: a submenu is shown exactly when it holds at
// least one visible command of its own.
void HideEmptyMenus(QMenuBar* bar);

// A plug-in's item, found by the item's tag: whether it is shown for a document of the
// given edition. The lookup answers false for a tag that names no plug-in.
struct TPluginItemInfo {
    QString ActionName;
    QStringList Products;  // empty: every edition
    QAction* Action = nullptr;  // the plug-in's action, shown or hidden in place of the item
};
using TPluginItemLookup = std::function<bool(int tag, TPluginItemInfo& info)>;
// Shows or hides the plug-in items of a submenu (and of its submenus) for a document of the
// edition code; the walk stops at the first item whose tag names no plug-in.
void UpdatePluginItemVisibility(QMenu* menu, const QString& editionCode,
                                const TPluginItemLookup& lookup);

// The tag of a menu item that stands for a plug-in (kept as the item's data).
int MenuItemTag(const QAction* item);
void SetMenuItemTag(QAction* item, int tag);

}  // namespace qv::app
