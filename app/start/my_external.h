#pragma once
// The page-script object: what the program's web pages call back into (window.external,
// published to the page through its web channel). Each method answers as its script call's
// result; a failure inside a method comes back as a failed call, never as a message box.

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QVariant>

#include <vector>

namespace qv::app {

class TMyExternal : public QObject {
    Q_OBJECT
public:
    explicit TMyExternal(QObject* parent = nullptr);
    ~TMyExternal() override;

    Q_INVOKABLE int GetRecentFileCount() const;
    Q_INVOKABLE QString GetRecentFileName(int AIndex) const;
    Q_INVOKABLE QString DoSeaarchData(const QString& ASQL) const;
    Q_INVOKABLE QString GetExeVersion() const;
    Q_INVOKABLE bool GetOnLine() const;
    Q_INVOKABLE void DoPopupWindows(int AType, const QString& AMsg);
    Q_INVOKABLE QVariant GetLicense(const QString& AName) const;
    Q_INVOKABLE QString GetWebHost() const;
    Q_INVOKABLE QString GetPriceArea() const;
    Q_INVOKABLE int GetPricePackCount();
    Q_INVOKABLE QString GetPricePackFromInet() const;
    Q_INVOKABLE QVariant GetPricePack(int AIndex, const QString& ACode) const;
    Q_INVOKABLE bool GetHasDownLoad() const;
    Q_INVOKABLE void SetShareMem(const QString& AResult);
    Q_INVOKABLE QString GetShareMen() const;
    Q_INVOKABLE int GetSkinColor(int AIndex) const;
    Q_INVOKABLE QVariant GetClientSystem(const QString& ACode) const;
    Q_INVOKABLE void SetClientSystem(const QString& ACode, const QVariant& AValue);
    Q_INVOKABLE bool CheckNetUserGroup();
    Q_INVOKABLE QString GetResHost() const;
    Q_INVOKABLE void DoPopupWindowsEx(int AType, const QString& AMsg, const QString& AUrl);

    // The error of the last call that failed (its message); empty after a call that worked.
    QString LastError() const { return FLastError; }

private:
    struct TPackRecord {
        QString FileName, Guid, Name;
        QDateTime Date;
        int Version = 0;
        QString AreaGuid;
    };
    std::vector<TPackRecord> FPacks;
    mutable QString FLastError;
};

}  // namespace qv::app
