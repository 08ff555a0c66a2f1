#pragma once
// The program's side of the price-assistant link: finding and starting the outside client,
// the messages the program sends it, and the material record of one resource line. The
// routines work over the channel of platform/messages and an abstract view of the resource
// grid, so that they run without a window.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace qv::model {
class TBasicItem;
}
namespace qv::text {
class TJsonWriter;
}

namespace qv::tools::pricing {

// The resource grid as the link sees it: top-level rows, each holding one item or none.
class IZuvkGrid {
public:
    virtual ~IZuvkGrid() = default;
    virtual int RowCount() const = 0;
    virtual model::TBasicItem* RowItem(int ARow) const = 0;
    // The selected rows in selection order.
    virtual std::vector<int> SelectedRows() const = 0;
};

// The tax method sent as "TaxMethod": program-wide, 0 at start.
int ZuvkTaxMethod();
void SetZuvkTaxMethod(int AValue);
// From the project's tax method: 0 gives 2, 1 gives 1, any other leaves it.
void SetZuvkTaxMethodFromRule(int ATaxMethod);

// "浙江", or "浙江_" + the city of the two characters after the first "-" when AFlag is set.
QString GetZuvkRegion(const QString& AIndexText, bool AFlag);

// What the link needs of the outside world; the defaults are the real ones (the client's
// endpoint, the registry's install key, QProcess). Tests replace single entries.
struct TZuvkEnvironment {
    std::function<bool()> FindWindow;                 // the client's endpoint answers
    std::function<QString()> InstallPath;             // "Path" of the install key
    std::function<bool(const QString&, const QStringList&)> Start;  // started the program
    std::function<void(const QByteArray&, quint64)> Send;           // one envelope to the client
    int StartWaitMs = 5000;
};
TZuvkEnvironment& ZuvkEnvironment();
// Puts the real entries back.
void ResetZuvkEnvironment();

// The client's program file in the install folder; empty when it is not an executable
// regular file there.
QString ZuvkClientProgram(const QString& AInstallPath);

bool FindZuvkWindow();
// True when the client runs afterwards: found at once, or started with "<handle> <page>"
// and its endpoint answered within the wait (returning as soon as it does).
bool StartZuvkClient(quint64 AWindowHandle, int APage);

void SendZuvkMessage(quint64 AHandle, const QByteArray& AText);
void SendZuvkRegister(quint64 AHandle, const QString& AProjectName);
void SendZuvkInset(quint64 AHandle, int APageId);
void SendZuvkUnInset(quint64 AHandle);
void SendZuvkCloseForm(quint64 AHandle);
void SendZuvkHeartBeat(quint64 AHandle, const QString& AProjectName);
void SendZuvkRegion(quint64 AHandle, const QString& AProjectName, const QString& ARegion, bool ACanLoadPrice = true,
                    const QString& AReason = {});
void SendZuvkSelection(quint64 AHandle, const QString& AProjectName, const IZuvkGrid& AGrid,
                       const QString& ARegion = QStringLiteral("浙江"));
void SendZuvkAllRows(quint64 AHandle, const QString& AProjectName, const IZuvkGrid& AGrid, const QString& ARegion,
                     int ASubAction);
void SendZuvkOneRow(quint64 AHandle, const QString& AProjectName, const IZuvkGrid& AGrid, int ARow,
                    const QString& ARegion);

// The "GetResource" text of the given rows (provisional items left out).
QByteArray ZuvkResourceText(const QString& AProjectName, const IZuvkGrid& AGrid, const std::vector<int>& ARows,
                            const QString& ARegion, int AAction, int ASubAction);
// One material record; the four tax keys only with tax method 1.
void FillZuvkMaterial(text::TJsonWriter& AWriter, const model::TBasicItem& AItem, int AMaterialID, int ATaxMethod);

}  // namespace qv::tools::pricing
