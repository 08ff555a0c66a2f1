#include "price_assistant/basic_list_dlg.h"

#include "documents/files/base_file_intf.h"
#include "documents/files/document_interfaces.h"
#include "model/core/search_custom_node_list.h"
#include "model/interfaces/basic_interfaces.h"
#include "model/interfaces/node_interfaces.h"
#include "platform/messages/zuvk_envelope.h"
#include "platform/registry/registry.h"
#include "platform/text/json_writer.h"
#include "price_assistant/material_json.h"
#include "price_assistant/process_probe.h"
#include "price_assistant/zuvk_log.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <exception>
#include <vector>

namespace qv::kalvex {

using text::TJsonWriter;

namespace {

bool SameText(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// Every top-level window of the host but the exchange's own, disabled for the run and
// enabled again on every way out.
class THostLock {
public:
    explicit THostLock(QWidget* AOwn) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != AOwn && w->isEnabled()) {
                w->setEnabled(false);
                FLocked.push_back(w);
            }
    }
    ~THostLock() {
        for (const QPointer<QWidget>& w : FLocked)
            if (w)
                w->setEnabled(true);
    }

private:
    std::vector<QPointer<QWidget>> FLocked;
};

}  // namespace

TBasicListDlg::TBasicListDlg(QWidget* AHost) : QDialog(AHost), FHost(AHost) {
    setObjectName(QStringLiteral("TBasicListDlg"));
    setWindowTitle(QStringLiteral("Ostrel助手接口"));
    setWindowFlag(Qt::FramelessWindowHint);
    setGeometry(-10, -10, 0, 0);
    tmrZuvk = new QTimer(this);
    tmrZuvk->setInterval(5000);
    connect(tmrZuvk, &QTimer::timeout, this, &TBasicListDlg::OnTimer);
    FEndpoint = std::make_unique<messages::TLocalEndpoint>();
    FEndpoint->SetHandler([this](const messages::TCopyData& d) { HandleZuvkMessage(messages::ZuvkEnvelopeText(d)); });
    FEndpoint->Listen();
}

TBasicListDlg::~TBasicListDlg() {
    tmrZuvk->stop();
    try {
        SendUnRegisterMessage();
    } catch (...) {
    }
}

quint64 TBasicListDlg::Handle() const { return FEndpoint->Id(); }

QString TBasicListDlg::ProjectName() const {
    model::IStructNode* root = FProjectFile ? FProjectFile->GetStructRootNode() : nullptr;
    model::IObjView* view = root ? root->GetView() : nullptr;
    return view ? view->GetName() : QString();
}

bool TBasicListDlg::FindZuvkClient() const { return messages::EndpointAnswers(messages::kZuvkClientName); }

bool TBasicListDlg::StartZuvkClient(int AMode) {
    if (FindZuvkClient())
        return true;
    registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
    QString path;
    if (reg.OpenKeyReadOnly(QStringLiteral("\\SOFTWARE\\Halbrook\\VKTR")))
        path = reg.ReadString(QStringLiteral("Path"));
    if (path.trimmed().isEmpty())
        return false;
    path.replace(u'\\', u'/');
    const QFileInfo program(path + QStringLiteral("/ZuvkClient.exe"));
    if (!program.isFile() || !program.isExecutable())
        return false;
    // Arguments only; no shell reads them.
    return QProcess::startDetached(program.absoluteFilePath(), {QString::number(Handle()), QString::number(AMode)});
}

void TBasicListDlg::SendZuvkMessage(const QByteArray& AText) {
    // The program's time-out: a client that hangs must not freeze the host.
    messages::SendZuvkEnvelope(Handle(), AText, messages::kCopyDataTimeoutMs);
}

void TBasicListDlg::SetTaxMethod() {
    documents::IFileRule* rule = FProjectFile ? FProjectFile->GetFileRule() : nullptr;
    const int method = rule ? rule->GetTaxMethod() : -1;
    if (method == 0)
        FTaxMethod = 2;
    else if (method == 1)
        FTaxMethod = 1;
}

double TBasicListDlg::GetRootValue(const QString& ACode) const {
    model::IStructNode* root = FProjectFile ? FProjectFile->GetStructRootNode() : nullptr;
    double value = 0;
    if (!root || !root->GetValueByCode(ACode, value))
        return 0;
    return value;
}

void TBasicListDlg::SendRegisterMessage() {
    TJsonWriter w(TJsonWriter::TCharset::Ascii);
    w.BeginObject();
    w.Add(u"Identifier", u"Register");
    w.Add(u"ProjectName", ProjectName());
    w.Add(u"DoAction", u"1,2,3,4");
    w.EndObject();
    SendZuvkMessage(w.Bytes());
}

void TBasicListDlg::SendUnRegisterMessage() {
    TJsonWriter w(TJsonWriter::TCharset::Ascii);
    w.BeginObject();
    w.Add(u"Identifier", u"UnRegister");
    w.Add(u"ProjectName", ProjectName());
    w.EndObject();
    SendZuvkMessage(w.Bytes());
}

void TBasicListDlg::SendRegionMessage(const QString& ARegion) {
    const bool any = FBasicList && FBasicList->GetItemCount() > 0;
    TJsonWriter w(TJsonWriter::TCharset::Ascii);
    w.BeginObject();
    w.Add(u"Identifier", u"GetCurProjectRegion");
    w.Add(u"ProjectName", ProjectName());
    w.Add(u"Region", ARegion);
    w.AddBool(u"CanLoadPrice", any);
    w.Add(u"Reason", any ? QString() : QStringLiteral("当前工程没有工料机"));
    w.EndObject();
    SendZuvkMessage(w.Bytes());
}

void TBasicListDlg::SendCurrentResources(bool AWithTaxMethod) {
    FIsSelectMode = FIsSelectMode || !AWithTaxMethod;
    if (!FSelectList)
        return;
    for (int j = 0; j < FSelectList->GetCount(); ++j) {
        model::IBasicItem* item = model::QueryInterfaceAs<model::IBasicItem>(FSelectList->GetObject(j));
        if (!item)
            continue;
        TJsonWriter w(TJsonWriter::TCharset::Ascii);
        w.BeginObject();
        w.Add(u"Identifier", u"GetCurrentResource");
        w.Add(u"Region", kRegion);
        w.Add(u"ProjectName", ProjectName());
        if (AWithTaxMethod)
            w.AddNumber(u"TaxMethod", QString::number(FTaxMethod));
        w.Key(u"Materials");
        FillMaterialJson(w, *item, j, FTaxMethod);
        w.EndObject();
        SendZuvkMessage(w.Bytes());
    }
}

void TBasicListDlg::PrepareFullList() {
    FTotalCost = GetRootValue(QStringLiteral("FF"));
    SendRegionMessage(kRegion);
    tmrZuvk->start();
}

void TBasicListDlg::PrepareSelectedItems() {
    FTotalCost = GetRootValue(QStringLiteral("FF"));
    tmrZuvk->start();
}

QByteArray TBasicListDlg::AllResourceText() const {
    TJsonWriter w(TJsonWriter::TCharset::Ascii);
    w.BeginObject();
    w.Add(u"Identifier", u"GetAllResource");
    w.Add(u"ProjectName", ProjectName());
    w.Add(u"TotalCostBefore", NumberText(FTotalCost));
    w.BeginArray(u"Materials");
    for (int i = 0; FBasicList && i < FBasicList->GetItemCount(); ++i)
        if (model::IBasicItem* item = FBasicList->GetItems(i); OfferedInList(item))
            FillMaterialJson(w, *item, i, FTaxMethod);
    w.EndArray();
    w.AddNumber(u"TaxMethod", QString::number(FTaxMethod));
    w.EndObject();
    return w.Bytes();
}

QByteArray TBasicListDlg::ResourceText() const {
    TJsonWriter w(TJsonWriter::TCharset::Ascii);
    w.BeginObject();
    w.Add(u"Identifier", u"GetResource");
    w.Add(u"ProjectName", ProjectName());
    w.Add(u"Region", kRegion);
    w.AddNumber(u"Action", u"1");
    w.AddNumber(u"SubAction", u"0");
    w.AddNumber(u"Version", u"1");
    w.AddNumber(u"TaxMethod", QString::number(FTaxMethod));
    w.BeginArray(u"Materials");
    for (int i = 0; FBasicList && i < FBasicList->GetItemCount(); ++i)
        if (model::IBasicItem* item = FBasicList->GetItems(i); OfferedInList(item))
            FillMaterialJson(w, *item, i, FTaxMethod);
    w.EndArray();
    w.EndObject();
    return w.Bytes();
}

QByteArray TBasicListDlg::ChangeRateText() const {
    TJsonWriter w(TJsonWriter::TCharset::Ascii);
    w.BeginObject();
    w.Add(u"Identifier", u"GetCurChangeRate");
    w.Add(u"ProjectName", ProjectName());
    w.Add(u"TotalCostAfter", NumberText(FTotalCost));
    w.AddNumber(u"TotalChangeRate", u"0");
    w.AddNumber(u"TaxMethod", QString::number(FTaxMethod));
    w.BeginArray(u"Materials");
    for (int i = 0; FBasicList && i < FBasicList->GetItemCount(); ++i) {
        model::IBasicItem* item = FBasicList->GetItems(i);
        if (!item || item->GetAmount() == 0)
            continue;
        w.BeginObject();
        w.AddNumber(u"MaterialID", QString::number(i));
        w.AddNumber(u"Quantity", NumberText(item->GetAmount()));
        w.AddNumber(u"ChangeRate", u"0");
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return w.Bytes();
}

model::IBasicItem* TBasicListDlg::LineAt(int AIndex) const {
    if (AIndex < 0)
        return nullptr;
    if (FIsSelectMode) {
        if (!FSelectList || AIndex >= FSelectList->GetCount())
            return nullptr;
        return model::QueryInterfaceAs<model::IBasicItem>(FSelectList->GetObject(AIndex));
    }
    if (!FBasicList || AIndex >= FBasicList->GetItemCount())
        return nullptr;
    return FBasicList->GetItems(AIndex);
}

bool TBasicListDlg::ApplyEntry(const QJsonObject& e, int AVersion) {
    for (const char* key : {"MaterialID", "Price", "Brand", "PriceSource", "Company"})
        if (!e.contains(QLatin1String(key)))
            return false;
    model::IBasicItem* line = LineAt(e.value(QStringLiteral("MaterialID")).toInt(-1));
    if (!line)
        return false;
    const double price = e.value(QStringLiteral("Price")).toDouble();
    if (line->GetNewPrice() == price)
        return false;
    const QString brand = e.value(QStringLiteral("Brand")).toString();
    const QString company = e.value(QStringLiteral("Company")).toString();
    if (AVersion > 125) {
        line->SetBrand(brand);
        line->SetSupplier(company);
    } else {
        line->SetRemark(QStringLiteral("品牌：") + brand + QStringLiteral("  供应商：") + company);
    }
    line->SetPriceSource(e.value(QStringLiteral("PriceSource")).toString());
    if (FTaxMethod == 1) {
        if (e.contains(QStringLiteral("TaxRatio")))
            line->SetTaxRate(e.value(QStringLiteral("TaxRatio")).toDouble());
        if (e.contains(QStringLiteral("PricePreTaxRate")))
            line->SetNewPrice(e.value(QStringLiteral("PricePreTaxRate")).toDouble());
    } else if (line->GetNewPrice() != price) {
        line->SetNewPrice(price);
    }
    model::IStructNode* current = FProjectFile->GetCurrentStructNode();
    if (current && current->GetAttrib() == 2)
        if (model::IBasicList* list = current->GetBasicList())
            list->UpdateCheckValue(line);
    return true;
}

void TBasicListDlg::ApplyAllPrices(const QJsonArray& AMaterials) {
    documents::IFileRule* rule = FProjectFile->GetFileRule();
    const bool wasAuto = rule && rule->GetHasAutoCalc();
    struct TRestore {
        documents::IFileRule* Rule;
        bool Was;
        ~TRestore() {
            if (Rule)
                Rule->SetHasAutoCalc(Was);
        }
    } restore{rule, wasAuto};
    if (rule)
        rule->SetHasAutoCalc(false);
    documents::IVersion* version = FProjectFile->GetVersion();
    const int current = version ? version->GetCurrentFileVersion() : 0;
    for (const QJsonValue& v : AMaterials)
        ApplyEntry(v.toObject(), current);
}

void TBasicListDlg::HandleZuvkMessage(const QString& AText) {
    // The model's errors end this message only; the exchange goes on.
    try {
        Dispatch(AText);
    } catch (const std::exception& e) {
        QMessageBox::critical(FHost, QStringLiteral("错误提示"), QString::fromUtf8(e.what()));
    } catch (...) {
        QMessageBox::critical(FHost, QStringLiteral("错误提示"), QStringLiteral("处理Ostrel助手的消息时出错。"));
    }
}

void TBasicListDlg::Dispatch(const QString& AText) {
    if (FClosed)
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(AText.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject m = doc.object();
    if (!m.value(QStringLiteral("Identifier")).isString() || !m.value(QStringLiteral("ProjectName")).isString())
        return;
    const QString id = m.value(QStringLiteral("Identifier")).toString();
    const bool ours = SameText(m.value(QStringLiteral("ProjectName")).toString(), ProjectName());
    auto is = [&id](const char* AName) { return SameText(id, QLatin1String(AName)); };
    if (is("GetAllResource")) {
        const QByteArray text = AllResourceText();
        WriteZuvkLog(QString::fromUtf8(text));
        SendZuvkMessage(text);
    } else if (is("GetResource")) {
        const QByteArray text = ResourceText();
        WriteZuvkLog(QString::fromUtf8(text));
        SendZuvkMessage(text);
    } else if (is("GetCurProjectRegion")) {
        SendRegionMessage(kRegion);
    } else if (is("GetCurrentResource")) {
        if (FIsSelectMode)
            SendCurrentResources(true);
    } else if (is("UnlockProject")) {
        CloseWith(QDialog::Rejected);
    } else if (!ours) {
        return;
    } else if (is("Heartbeat")) {
        TJsonWriter w(TJsonWriter::TCharset::Ascii);
        w.BeginObject();
        w.Add(u"Identifier", u"Heartbeat");
        w.Add(u"ProjectName", ProjectName());
        w.EndObject();
        SendZuvkMessage(w.Bytes());
    } else if (is("InputAllResRate")) {
        const QJsonArray materials = m.value(QStringLiteral("Materials")).toArray();
        documents::IFileRule* rule = FProjectFile->GetFileRule();
        const bool wasAuto = rule && rule->GetHasAutoCalc();
        ApplyAllPrices(materials);
        if (wasAuto && !FIsSelectMode)
            FProjectFile->Calc();
        CloseWith(QDialog::Accepted);
    } else if (is("InputResRate")) {
        const QJsonArray materials = m.value(QStringLiteral("Materials")).toArray();
        if (!materials.isEmpty()) {
            documents::IVersion* version = FProjectFile->GetVersion();
            ApplyEntry(materials.first().toObject(), version ? version->GetCurrentFileVersion() : 0);
        }
    } else if (is("DoRecordChange")) {
        SendZuvkMessage(ChangeRateText());
    }
}

void TBasicListDlg::OnTimer() {
    if (!IsProcessRunning(QStringLiteral("ZuvkClient.exe")))
        CloseWith(QDialog::Rejected);
}

void TBasicListDlg::CloseWith(int AResult) {
    FResult = AResult;
    FClosed = true;
    tmrZuvk->stop();
    if (FLoop)
        FLoop->exit(AResult);
}

int TBasicListDlg::RunModal() {
    if (FClosed)
        return FResult;
    const THostLock lock(this);
    QEventLoop loop;
    FLoop = &loop;
    loop.exec();
    FLoop = nullptr;
    return FResult;
}

}  // namespace qv::kalvex
