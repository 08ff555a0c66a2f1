#pragma once
// The price-assistant sheet "Ostrel助手" of the resource page's bottom panel and the window's
// side of the link: the sheet's panels (the embedded client, or the download hint), the
// actions that begin an exchange, the window's endpoint whose texts go to the link's handler,
// messages 1328 and 1329, the batch price and its undo, and the close step.

#include "tools/pricing/assistant/zuvk_dispatch.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QAction;
class QStackedLayout;
class QTabWidget;
class QToolBar;
class QWidget;

namespace qv::messages {
class TLocalEndpoint;
}

namespace qv::project_window {

class TProjectChildwin;
class TBasicListPage;

// The assistant's commands on the resource page's menu and toolbar. They are made with the
// page, before the price panel that carries the link, so that they are there and in their
// states from the start; a command that needs the link makes the panel first.
struct TZuvkActions {
    QAction* GetAllResource = nullptr;     // "工料机载价"
    QAction* PriceExperience = nullptr;    // "价格体检"
    QAction* Download = nullptr;           // "助手下载"
    QAction* BatchPrice = nullptr;         // "Ostrel批量载价"
    QAction* UnBatchPrice = nullptr;       // "撤销批量载价"
};

// The commands, owned by AOwner, put on the page's pop-up menu and toolbar.
TZuvkActions MakeZuvkActions(QObject* AOwner, TBasicListPage* APage);
// Enabled while the window is editable; the batch pair shows for the whole project only and
// its undo needs saved prices (AHasSaved).
void UpdateZuvkActions(const TZuvkActions& AActions, TProjectChildwin* AWindow, bool AHasSaved);
// The same from the window's state given: editable, the whole project selected.
void UpdateZuvkActions(const TZuvkActions& AActions, bool AEditable, bool AWhole, bool AHasSaved);

class TZuvkClientLink : public QObject {
    Q_OBJECT
public:
    // AActions are the page's commands (see MakeZuvkActions); their triggers are the page's
    // to connect.
    TZuvkClientLink(TProjectChildwin* AWindow, TBasicListPage* APage, QTabWidget* APages, const TZuvkActions& AActions);
    ~TZuvkClientLink() override;

    QWidget* tsZuvkClient;
    QToolBar* tbxdck10;
    QWidget* pnlZuvkClient;
    QWidget* pnlDldZuvk;
    QAction* actZuvkClient_GetAllResource;
    QAction* actZuvkClent_PriceExperience;
    QAction* actZuvkClient_Download;
    QAction* actBasicList_ZuvkBatchPrice;
    QAction* actBasicList_ZuvkUnBatchPrice;

    // The window's endpoint id, "the window handle" of every message.
    quint64 Handle() const;
    bool Inset() const { return FInset; }
    bool RegionWithCity() const { return FRegionWithCity; }
    qint64 ClientWindow() const { return FClientWindow; }
    const tools::pricing::TZuvkCopies& SavedItems() const { return FSaved; }
    // The front panel of the sheet: the client's or the download hint's.
    QWidget* FrontPanel() const;

    void RegisterWithZuvk();
    void PushCurrentResourceToZuvk();
    void ZuvkBatchPrice();
    void actZuvkClient_GetAllResourceExecute();
    void actZuvkClent_PriceExperienceExecute();
    void actZuvkClient_DownloadExecute();
    void actBasicList_ZuvkUnBatchPriceExecute();
    void pgc1Change();
    // The step after an allowed close query: the hint freed, "UnInset" sent while inset,
    // the flag cleared.
    void FormCloseQueryStep();
    void UpdateActions();
    // The sheet shows and the price panel is visible.
    bool SheetShown() const;

protected:
    bool event(QEvent* AEvent) override;

private:
    class TPageGrid;
    tools::pricing::TZuvkSite Site();
    QString ProjectName() const;
    QString Region(bool AConsume);
    bool TagIsWindow() const;
    bool EmbedClient(qint64 AWindow);
    void BringToFront(QWidget* APanel);
    void OnMessage(const QString& AText);

    TProjectChildwin* FWindow;
    TBasicListPage* FPage;
    QTabWidget* FPages;
    TZuvkActions FActions;
    QStackedLayout* FFront;
    std::unique_ptr<TPageGrid> FGrid;
    std::unique_ptr<messages::TLocalEndpoint> FEndpoint;
    tools::pricing::TZuvkCopies FSaved;
    QPointer<QWidget> FContainer;
    bool FInset = false;
    bool FInPageChange = false;
    // The item pushed in this turn of the event loop: a move that also changes the focus
    // pushes once.
    const model::TBasicItem* FPushed = nullptr;
    bool FRegionWithCity = true;
    qint64 FClientWindow = 0;
};

}  // namespace qv::project_window
