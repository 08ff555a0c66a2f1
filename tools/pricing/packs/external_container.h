#pragma once
// The host of the embedded price page ("价格下载更新"). Pages call `window.external`
// synchronously while the channel to the program is asynchronous, so into the local
// "netprice.html" alone a script is injected at document creation that answers the reading
// calls from a snapshot the program hands over (refreshed on load and after each pack scan) and
// forwards the writing calls. Other pages get no `window.external` and no channel, so no remote
// page reads account fields. Navigations that name the pack commands are refused and reported;
// the caller then reads the page's shared text back, so no message order is assumed.

#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <QVariant>

#include <functional>

class QWebChannel;
class QWebEngineView;

namespace qv::tools::pricing {

// What the page's object answers and does on the program's side.
struct TExternalHost {
    // The answers of the reading calls (see ExternalSnapshot for the keys).
    std::function<QJsonObject()> Snapshot;
    std::function<void(const QString&)> SetShareMem;
    std::function<void(const QString&, const QVariant&)> SetClientSystem;
    // Kind, text and link (empty for none) of an update notice.
    std::function<void(int, const QString&, const QString&)> PopupNotice;
    // Fetches the work-group information when needed; true when it is known.
    std::function<bool()> CheckNetUserGroup;
};

enum class TPackCommand { Download, Update };

// The command a navigation names, if any: its address trimmed and lower-cased holds
// "actpack_downloadpack" or "actpack_updatepack".
bool PackCommandOf(const QUrl& AUrl, TPackCommand* ACommand);

class TExternalPage;
class TExternalBridge;

class TExternalContainer : public QObject {
    Q_OBJECT
public:
    // APage: the local page the object is handed to ("netprice.html" in the home folder).
    TExternalContainer(QWebEngineView* AView, const QUrl& APage, TExternalHost AHost, QObject* AParent = nullptr);
    ~TExternalContainer() override;

    QWebEngineView* View() const { return FView; }
    // Shows the local page when its file exists; false otherwise.
    bool Open();
    // Hands the page a fresh snapshot (also used for the next load).
    void RefreshSnapshot();
    // The page's shared text, as the page's script holds it.
    void ReadShareText(const std::function<void(const QString&)>& AResult);

signals:
    void PackCommandRequested(qv::tools::pricing::TPackCommand ACommand);

private:
    friend class TExternalPage;
    friend class TExternalBridge;
    void navigating(const QUrl& AUrl, bool AMainFrame);
    void installScript(const QJsonObject& ASnapshot);

    QWebEngineView* FView;
    QUrl FPage;
    TExternalHost FHost;
    TExternalPage* FWebPage;
    QWebChannel* FChannel;
    TExternalBridge* FBridge;
    bool FChannelOn = false;
};

}  // namespace qv::tools::pricing
