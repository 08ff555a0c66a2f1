#pragma once
// The price panel's place on the resource page, made with the page: the splitter under the
// grid with a stand-in for the panel, the toggle "价" on the page's toolbar, and the price
// assistant's commands and the cloud uploads on the page's menu and toolbar. The panel itself
// (its sheets, grids, price rules and the assistant's link) is made the first time it shows
// or is asked for, and then catches up with what the window set up before (the grids' font
// size, the cloud sheet's user, the assistant's command states).

#include "project_window/cloud/nrv_search_sheet.h"
#include "project_window/resources/zuvk/zuvk_client_link.h"

#include <QObject>
#include <QPointer>

class QAction;
class QSplitter;

namespace qv::project_window {

class TProjectChildwin;
class TBasicListPage;
class TBasicPricePanel;

class TPricePanelSlot : public QObject {
    Q_OBJECT
public:
    // Puts the splitter around the page's grid and the commands on the page's bars.
    TPricePanelSlot(TProjectChildwin* AWindow, TBasicListPage* APage);

    // The panel, made on the first ask (hidden until "价" shows it).
    TBasicPricePanel* Panel();
    // The panel when it was made; null before.
    TBasicPricePanel* MadePanel() const { return FPanel; }
    // "价".
    QAction* Toggle() const { return FToggle; }
    const TZuvkActions& ZuvkActions() const { return FZuvk; }
    const cloud_panels::TNrvUploadActions& NrvUploads() const { return FNrv; }
    // The signed-in user or the window's read-only state may have changed: the cloud sheet
    // follows, or before it is made the upload command does.
    void FollowUser();
    // What FollowUser did before the panel was made, for a window that was read-only or not
    // then: a page made late catches up with the window's last call.
    void FollowUserAsOf(bool AReadOnly);

private:
    void gridFocusMoved();

    TProjectChildwin* FWindow;
    TBasicListPage* FPage;
    QSplitter* FSplit = nullptr;
    QPointer<QWidget> FStandIn;
    QAction* FToggle = nullptr;
    TZuvkActions FZuvk;
    cloud_panels::TNrvUploadActions FNrv;
    QPointer<TBasicPricePanel> FPanel;
};

}  // namespace qv::project_window
