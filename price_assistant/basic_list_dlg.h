#pragma once
// One exchange of the bridge with the price assistant: a window that is never seen, whose
// modal run keeps the host locked while the assistant asks for resource lines and sends
// prices back. Messages come through the window's endpoint and are handled one at a time.

#include <QByteArray>
#include <QDialog>
#include <QJsonArray>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QEventLoop;
class QTimer;

namespace qv::messages {
class TLocalEndpoint;
}
namespace qv::model {
class IBasicItem;
class IBasicList;
class ISearchCustomNodeList;
}  // namespace qv::model
namespace qv::documents {
class IProjectFile;
}

namespace qv::kalvex {

class TBasicListDlg : public QDialog {
    Q_OBJECT
public:
    explicit TBasicListDlg(QWidget* AHost);
    // Sends "UnRegister" with the project name.
    ~TBasicListDlg() override;

    documents::IProjectFile* FProjectFile = nullptr;
    model::IBasicList* FBasicList = nullptr;
    model::ISearchCustomNodeList* FSelectList = nullptr;
    int32_t FTaxMethod = 0;
    double FTotalCost = 0;
    bool FIsSelectMode = false;
    QTimer* tmrZuvk;

    // The window's endpoint id: "the window handle" handed to the client.
    quint64 Handle() const;
    QString ProjectName() const;

    bool StartZuvkClient(int AMode);
    bool FindZuvkClient() const;
    void SendZuvkMessage(const QByteArray& AText);
    void HandleZuvkMessage(const QString& AText);

    void SetTaxMethod();
    double GetRootValue(const QString& ACode) const;
    void SendRegisterMessage();
    void SendUnRegisterMessage();
    void SendRegionMessage(const QString& ARegion);
    void SendCurrentResources(bool AWithTaxMethod);
    void PrepareFullList();
    void PrepareSelectedItems();

    // The answers, as sent.
    QByteArray AllResourceText() const;
    QByteArray ResourceText() const;
    QByteArray ChangeRateText() const;

    // Runs until the exchange closes, every other top-level window of the host disabled;
    // the result is Accepted (prices delivered) or Rejected.
    int RunModal();
    void CloseWith(int AResult);

private:
    void Dispatch(const QString& AText);
    void ApplyAllPrices(const QJsonArray& AMaterials);
    bool ApplyEntry(const QJsonObject& AEntry, int AVersion);
    model::IBasicItem* LineAt(int AIndex) const;
    void OnTimer();

    QPointer<QWidget> FHost;
    std::unique_ptr<messages::TLocalEndpoint> FEndpoint;
    QEventLoop* FLoop = nullptr;
    int FResult = QDialog::Rejected;
    bool FClosed = false;
};

}  // namespace qv::kalvex
