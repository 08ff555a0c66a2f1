#pragma once
// The two Qt objects behind the price page's host: the channel object that takes the page's
// writing calls, and the page that refuses the pack commands' navigations. Only
// external_container.cpp includes this.

#include "tools/pricing/packs/external_container.h"

#include <QWebEnginePage>

namespace qv::tools::pricing {

// The object on the channel: the writing calls of the page.
class TExternalBridge : public QObject {
    Q_OBJECT
public:
    explicit TExternalBridge(TExternalContainer* AOwner) : QObject(AOwner), FOwner(AOwner) {}

    Q_INVOKABLE void SetShareMem(const QString& AText) {
        if (FOwner->FHost.SetShareMem)
            FOwner->FHost.SetShareMem(AText);
    }
    Q_INVOKABLE void SetClientSystem(const QString& ACode, const QVariant& AValue) {
        if (FOwner->FHost.SetClientSystem)
            FOwner->FHost.SetClientSystem(ACode, AValue);
        FOwner->RefreshSnapshot();
    }
    Q_INVOKABLE void DoPopupWindows(int AKind, const QString& AText) {
        if (FOwner->FHost.PopupNotice)
            FOwner->FHost.PopupNotice(AKind, AText, QString());
    }
    Q_INVOKABLE void DoPopupWindowsEx(int AKind, const QString& AText, const QString& AUrl) {
        if (FOwner->FHost.PopupNotice)
            FOwner->FHost.PopupNotice(AKind, AText, AUrl);
    }
    Q_INVOKABLE void ScanPricePacks() { FOwner->RefreshSnapshot(); }
    Q_INVOKABLE void CheckNetUserGroup() {
        if (FOwner->FHost.CheckNetUserGroup)
            FOwner->FHost.CheckNetUserGroup();
        FOwner->RefreshSnapshot();
    }

signals:
    void snapshotChanged(const QString& ASnapshot);

private:
    TExternalContainer* FOwner;
};

class TExternalPage : public QWebEnginePage {
public:
    TExternalPage(TExternalContainer* AOwner, QObject* AParent) : QWebEnginePage(AParent), FOwner(AOwner) {}

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType, bool AMainFrame) override {
        TPackCommand command;
        if (PackCommandOf(AUrl, &command)) {
            // Queued: the page's script reads the shared text back after this call returns.
            QMetaObject::invokeMethod(FOwner, [owner = FOwner, command] { emit owner->PackCommandRequested(command); },
                                      Qt::QueuedConnection);
            return false;
        }
        FOwner->navigating(AUrl, AMainFrame);
        return true;
    }

private:
    TExternalContainer* FOwner;
};

}  // namespace qv::tools::pricing
