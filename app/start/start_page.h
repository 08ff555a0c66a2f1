#pragma once
// The start page "起始页": a document window without a document that lives from start-up to
// exit. Tiles run the common main-window commands; beside them the recently opened projects,
// the service's news, a scrolling banner, a tip and the program version. The service is asked
// off the GUI thread and each area fills when its reply comes; offline nothing is asked.

#include "app/start/start_page_content.h"
#include "app/windows/base_childwin.h"

#include <QList>

class QGridLayout;
class QLabel;
class QTextEdit;
class QThread;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace qv::app {

class TMyImage;

class TStartChildwinDlgByCloseNet : public TBaseChildwin {
    Q_OBJECT
public:
    explicit TStartChildwinDlgByCloseNet(QWidget* parent = nullptr);
    ~TStartChildwinDlgByCloseNet() override;

    void InitAfterCreate() override;
    // Stops the timers and waits for the requests still running.
    void FinalizeWindow() override;
    void RefreshRecentFiles();

    // One tick of the version check (every 20 s).
    void tmrCheckVerTimer();
    // One step of the banner (every 50 ms).
    void tmr1Timer();
    // Waits until no request runs and its reply has been taken in (tests, exit).
    void WaitForRequests();

    // The text in front of the version and the page behind "更多>>"; the service has no
    // setting for either, so they are fields the wiring may set.
    QString FHotlineText = QStringLiteral("服务热线：400-000-0000  版本：");
    QString FNewsPageUrl;  // empty: the web address followed by "/quantiva/news/"
    // The tip's random index (0 .. n - 1); tests fix it.
    std::function<int(int)> FRandom;

    QList<TMyImage*> Tiles() const { return FTiles; }
    QTreeWidget* lstRecentFiles = nullptr;
    QTreeWidget* lstNews = nullptr;
    QLabel* lblClear = nullptr;
    QLabel* lblMore = nullptr;
    QLabel* lblGuanggao = nullptr;  // made when the banner page has a link
    QLabel* lblVersion = nullptr;
    QTextEdit* memTips = nullptr;
    QTimer* tmr1 = nullptr;
    QTimer* tmrCheckVer = nullptr;
    QString BannerLink() const { return FBannerLink; }
    int BannerFullWidth() const { return FBannerFullWidth; }

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildTiles(QGridLayout* grid);
    void buildRightPanel(QVBoxLayout* column);
    void loadNews();
    void loadBanner();
    void showTip();
    void fillNews(const QList<TNewsItem>& items);
    void showBanner(const TBannerLink& link);
    void tileClicked(TMyImage* tile);
    void post(const QString& url, const QStringList& fields, bool withFields, int timeoutSeconds,
              std::function<void(bool, const QByteArray&)> done);
    QString webAddress() const;
    bool offline() const;

    QList<TMyImage*> FTiles;
    QWidget* pnlBanner = nullptr;
    QString FBannerLink;
    int FBannerFullWidth = 0;
    bool FVersionRunning = false;
    TVersionAnnouncer FAnnouncer;
    QList<QThread*> FRequests;
    int FPendingReplies = 0;
};

// Fills the program hooks that create the start page at start-up and finalize it at exit.
void InstallStartPage();
// The start page of the run; null before it is made and after it is gone.
TStartChildwinDlgByCloseNet* StartPage();

}  // namespace qv::app
