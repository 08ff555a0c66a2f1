/*
 * Finds or starts the outside client and builds the JSON messages sent to it. Each sender writes
 * one object with an "Identifier" key and passes the bytes to SendZuvkMessage, which goes through
 * the replaceable entries of ZuvkEnvironment. The resource senders choose grid rows and an action
 * number, then share ZuvkResourceText, which has FillZuvkMaterial write one record per usable row.
 * The tax method is program-wide state read while a message is built, so it has to be set before
 * the registration or resource message that should carry it.
 */
#include "tools/pricing/assistant/zuvk_link.h"

#include "model/core/model_types.h"
#include "model/nodes/object_node.h"
#include "model/summary/basic_item.h"
#include "platform/messages/zuvk_envelope.h"
#include "platform/registry/registry.h"
#include "platform/rtl/rtl.h"
#include "platform/text/json_writer.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <atomic>
#include <cmath>

namespace qv::tools::pricing {

using text::TJsonWriter;

namespace {

// One value for the whole program, not one per project: the last setter wins. Atomic, so it can be
// read and set from different threads.
std::atomic<int> gTaxMethod{0};

// JSON has no form for NaN or infinity, so such a value is sent as 0 to keep the message
// parseable.
QString Num(double AValue) { return std::isfinite(AValue) ? rtl::FloatToStr(AValue) : QStringLiteral("0"); }
QString Int(qint64 AValue) { return QString::number(AValue); }

// Maps the item's attribute to the number sent as "MaterialType". An unknown attribute falls back
// to 1, the same as saRG, while attribute 0 has its own number 6.
int ZuvkMaterialType(int AAttrib) {
    switch (AAttrib) {
    case model::saRG: return 1;
    case model::saCL: return 2;
    case model::saJX: return 3;
    case model::saZC: return 4;
    case model::saSB: return 5;
    case 0: return 6;
    default: return 1;
    }
}

// The prices are compared first, so a named source counts only once the price differs: Price 10
// and NewPrice 10 give 0; NewPrice 12 gives 1 without a source text and 2 with one.
int ZuvkPriceSource(const model::TBasicItem& AItem) {
    if (AItem.NewPrice == AItem.Price)
        return 0;
    return AItem.PriceSource.isEmpty() ? 1 : 2;
}

TZuvkEnvironment RealEnvironment() {
    TZuvkEnvironment env;
    env.FindWindow = [] { return messages::EndpointAnswers(messages::kZuvkClientName); };
    env.InstallPath = [] {
        registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
        if (!reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Halbrook\\VKTR")))
            return QString();
        return reg.ReadString(QStringLiteral("Path"));
    };
    // Arguments go to the program as they are; no shell reads them.
    env.Start = [](const QString& AProgram, const QStringList& AArgs) { return QProcess::startDetached(AProgram, AArgs); };
    // The argument order changes here: Send takes the text first, SendZuvkEnvelope the handle
    // first.
    env.Send = [](const QByteArray& AText, quint64 AHandle) { messages::SendZuvkEnvelope(AHandle, AText); };
    return env;
}

}  // namespace

int ZuvkTaxMethod() { return gTaxMethod; }
void SetZuvkTaxMethod(int AValue) { gTaxMethod = AValue; }
void SetZuvkTaxMethodFromRule(int ATaxMethod) {
    if (ATaxMethod == 0)
        gTaxMethod = 2;
    else if (ATaxMethod == 1)
        gTaxMethod = 1;
}

QString GetZuvkRegion(const QString& AIndexText, bool AFlag) {
    static const QStringList kCities = {
        QStringLiteral("浙江"), QStringLiteral("杭州"), QStringLiteral("宁波"), QStringLiteral("台州"),
        QStringLiteral("丽水"), QStringLiteral("嘉兴"), QStringLiteral("金华"), QStringLiteral("衢州"),
        QStringLiteral("湖州"), QStringLiteral("绍兴"), QStringLiteral("温州"), QStringLiteral("舟山"),
        QStringLiteral("浙江")};
    const QString zhejiang = QStringLiteral("浙江");
    const int dash = AIndexText.indexOf(u'-');
    if (!AFlag || dash < 0)
        return zhejiang;
    // The two characters are a zero-based, zero-padded index into kCities, so the order of that
    // list must not change. For example "A-03" gives "03", entry 3, and the result "浙江_台州"; a code
    // that matches no entry gives plain "浙江".
    const QString code = AIndexText.mid(dash + 1, 2);
    for (int i = 0; i < kCities.size(); ++i)
        if (code == QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')))
            return zhejiang + u'_' + kCities[i];
    return zhejiang;
}

// Built on first use and returned by reference, so an entry replaced by a caller applies to all
// later calls until ResetZuvkEnvironment, which also puts StartWaitMs back to its default.
TZuvkEnvironment& ZuvkEnvironment() {
    static TZuvkEnvironment env = RealEnvironment();
    return env;
}

void ResetZuvkEnvironment() { ZuvkEnvironment() = RealEnvironment(); }

QString ZuvkClientProgram(const QString& AInstallPath) {
    // A blank path has to stop here: appended to an empty folder, the file name would point at the
    // root of the drive.
    if (AInstallPath.trimmed().isEmpty())
        return {};
    QString folder = AInstallPath;
    folder.replace(u'\\', u'/');
    const QFileInfo file(folder + QStringLiteral("/ZuvkClient.exe"));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

bool FindZuvkWindow() { return ZuvkEnvironment().FindWindow(); }

bool StartZuvkClient(quint64 AWindowHandle, int APage) {
    TZuvkEnvironment& env = ZuvkEnvironment();
    if (env.FindWindow())
        return true;
    const QString program = ZuvkClientProgram(env.InstallPath());
    if (program.isEmpty() || !env.Start(program, {Int(qint64(AWindowHandle)), Int(APage)}))
        return false;
    // Started is not running: the client counts once its endpoint answers.
    const QDeadlineTimer deadline(env.StartWaitMs);
    // Asks about every 50 ms and blocks the calling thread meanwhile, for up to StartWaitMs (5000
    // by default) if the client stays silent.
    while (!deadline.hasExpired()) {
        if (env.FindWindow())
            return true;
        QThread::msleep(50);
    }
    // One last look, for a client that answered during the final sleep.
    return env.FindWindow();
}

void SendZuvkMessage(quint64 AHandle, const QByteArray& AText) { ZuvkEnvironment().Send(AText, AHandle); }

void SendZuvkRegister(quint64 AHandle, const QString& AProjectName) {
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"Register");
    w.Add(u"ProjectName", AProjectName);
    // The action numbers used by the resource senders below (1, 2, 4 and 7) are all in this list.
    w.Add(u"DoAction", u"1,2,3,4,7");
    w.AddNumber(u"TaxMethod", Int(ZuvkTaxMethod()));
    w.EndObject();
    SendZuvkMessage(AHandle, w.Bytes());
}

// Unlike the other senders apart from SendZuvkUnInset, this one first checks that the client
// answers and drops the message silently if it does not.
void SendZuvkInset(quint64 AHandle, int APageId) {
    if (!FindZuvkWindow())
        return;
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"Inset");
    w.AddNumber(u"SoftSource", u"1");
    w.AddNumber(u"PageId", Int(APageId));
    w.AddNumber(u"SoftId", u"3");
    w.EndObject();
    SendZuvkMessage(AHandle, w.Bytes());
}

void SendZuvkUnInset(quint64 AHandle) {
    if (!FindZuvkWindow())
        return;
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"UnInset");
    w.EndObject();
    SendZuvkMessage(AHandle, w.Bytes());
}

void SendZuvkCloseForm(quint64 AHandle) {
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"CloseForm");
    w.AddNumber(u"Action", u"1");
    w.EndObject();
    SendZuvkMessage(AHandle, w.Bytes());
}

void SendZuvkHeartBeat(quint64 AHandle, const QString& AProjectName) {
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"HeartBeat");
    w.Add(u"ProjectName", AProjectName);
    w.EndObject();
    SendZuvkMessage(AHandle, w.Bytes());
}

void SendZuvkRegion(quint64 AHandle, const QString& AProjectName, const QString& ARegion, bool ACanLoadPrice,
                    const QString& AReason) {
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"GetCurProjectRegion");
    w.Add(u"ProjectName", AProjectName);
    w.Add(u"Region", ARegion);
    w.AddBool(u"CanLoadPrice", ACanLoadPrice);
    w.Add(u"Reason", AReason);
    w.EndObject();
    SendZuvkMessage(AHandle, w.Bytes());
}

// Writes a complete object into whatever the writer has open, so the caller must already be inside
// an array, as ZuvkResourceText is.
void FillZuvkMaterial(TJsonWriter& w, const model::TBasicItem& I, int AMaterialID, int ATaxMethod) {
    w.BeginObject();
    w.AddNumber(u"MaterialID", Int(AMaterialID));
    w.AddNumber(u"NormDBID", u"10001");
    w.Add(u"Code", I.Code);
    w.Add(u"Name", I.Name);
    w.Add(u"Spec", I.SpecName);
    w.Add(u"Unit", I.Units);
    w.AddNumber(u"BudgetRate", Num(I.BudgetPrice));
    w.AddNumber(u"MarketRate", Num(I.NewPrice));
    w.AddNumber(u"OrgRate", Num(I.Price));
    w.AddBool(u"IsOwnerSupply", I.JGAmount != 0);
    w.AddNumber(u"Quantity", Num(I.Amount));
    // A tender item of material type 1 or 2 must keep its price. The flag below also refuses split
    // items, so a tender item of type 3 that is not split stays modifiable.
    const bool tenderLocked = I.Origin == model::OtTender && (I.TenderMaterialType == 1 || I.TenderMaterialType == 2);
    w.AddBool(u"CanModifyResRate", !tenderLocked && !I.Split);
    w.AddNumber(u"MaterialType", Int(ZuvkMaterialType(I.Attrib)));
    w.AddNumber(u"ResSource", (I.Attrib == model::saZC || I.Attrib == model::saSB) ? u"4" : u"1");
    // With any other tax method these keys are absent, not zero. "MarketPreTaxRate" repeats the
    // value of "MarketRate", and D_dj goes out as the taxed price.
    if (ATaxMethod == 1) {
        w.AddNumber(u"MarketTaxRate", Num(I.D_dj));
        w.AddNumber(u"MarketPreTaxRate", Num(I.NewPrice));
        w.AddNumber(u"TaxRatio", Num(I.TaxRate));
        w.AddNumber(u"BudgetTaxRate", Num(I.Price));
    }
    w.AddNumber(u"PriceSource", Int(ZuvkPriceSource(I)));
    w.EndObject();
}

QByteArray ZuvkResourceText(const QString& AProjectName, const IZuvkGrid& AGrid, const std::vector<int>& ARows,
                            const QString& ARegion, int AAction, int ASubAction) {
    // Read once, so that the message head and every record agree even if the method is changed
    // while the text is built.
    const int tax = ZuvkTaxMethod();
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"Identifier", u"GetResource");
    w.Add(u"ProjectName", AProjectName);
    w.Add(u"Region", ARegion);
    w.AddNumber(u"Action", Int(AAction));
    w.AddNumber(u"SubAction", Int(ASubAction));
    w.AddNumber(u"Version", u"1");
    w.AddNumber(u"TaxMethod", Int(tax));
    w.AddNumber(u"SoftId", u"3");
    w.BeginArray(u"Materials");
    // The material id is the grid row, not a running number: if row 1 of rows 0 to 2 is
    // provisional, the ids sent are 0 and 2. If no row qualifies, "Materials" is an empty array.
    for (int row : ARows) {
        const model::TBasicItem* item = AGrid.RowItem(row);
        if (item && !item->HasZanguItem)
            FillZuvkMaterial(w, *item, row, tax);
    }
    w.EndArray();
    w.EndObject();
    return w.Bytes();
}

void SendZuvkSelection(quint64 AHandle, const QString& AProjectName, const IZuvkGrid& AGrid, const QString& ARegion) {
    const std::vector<int> rows = AGrid.SelectedRows();
    // Two or more selected rows are sent as action 1, a single one as action 2. An empty selection
    // also goes out as action 2, with no materials.
    SendZuvkMessage(AHandle, ZuvkResourceText(AProjectName, AGrid, rows, ARegion, rows.size() >= 2 ? 1 : 2, 0));
}

void SendZuvkAllRows(quint64 AHandle, const QString& AProjectName, const IZuvkGrid& AGrid, const QString& ARegion,
                     int ASubAction) {
    // A negative row count is raised to 0 first; converted to size_t as it is, it would ask for a
    // huge vector.
    std::vector<int> rows(size_t(qMax(0, AGrid.RowCount())));
    for (int i = 0; i < int(rows.size()); ++i)
        rows[size_t(i)] = i;
    SendZuvkMessage(AHandle, ZuvkResourceText(AProjectName, AGrid, rows, ARegion, 7, ASubAction));
}

void SendZuvkOneRow(quint64 AHandle, const QString& AProjectName, const IZuvkGrid& AGrid, int ARow,
                    const QString& ARegion) {
    // A row outside the grid or without an item sends nothing at all, rather than a message
    // without materials.
    if (ARow < 0 || ARow >= AGrid.RowCount() || !AGrid.RowItem(ARow))
        return;
    SendZuvkMessage(AHandle, ZuvkResourceText(AProjectName, AGrid, {ARow}, ARegion, 4, 0));
}

}  // namespace qv::tools::pricing
