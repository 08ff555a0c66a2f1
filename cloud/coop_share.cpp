#include "cloud/coop_share.h"

#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qv::cloud {

// ---- TBillGroupPriceJsonData ----------------------------------------------------------------

QString TBillGroupPriceJsonData::keyOf(int nodeId, bool fromLibrary) {
    return QStringLiteral("%1=%2").arg(nodeId).arg(fromLibrary ? 1 : 0);
}

void TBillGroupPriceJsonData::AddReply(int nodeId, const QString& json, bool fromLibrary) {
    const QString key = keyOf(nodeId, fromLibrary);
    auto it = index_.constFind(key);
    if (it != index_.constEnd()) {
        Entry& e = entries_[*it];
        if (e.Json.compare(json, Qt::CaseInsensitive) != 0)
            e.Json = json;
        return;
    }
    const QJsonObject reply = QJsonDocument::fromJson(json.toUtf8()).object();
    const QJsonValue success = reply.value(QLatin1String("success"));
    const QString flag = success.isBool() ? (success.toBool() ? QStringLiteral("true") : QString())
                         : success.isDouble() ? QString::number(success.toInt())
                                              : success.toString();
    const bool ok = flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || flag == QLatin1String("1");
    const QJsonValue data = reply.value(QLatin1String("data"));
    const bool hasData = (data.isArray() && !data.toArray().isEmpty()) ||
                         (data.isObject() && !data.toObject().isEmpty());
    if (!ok || !hasData)
        return;
    index_.insert(key, int(entries_.size()));
    entries_.append({nodeId, json});
}

QString TBillGroupPriceJsonData::GetReply(int nodeId, bool fromLibrary) const {
    const int i = index_.value(keyOf(nodeId, fromLibrary), -1);
    return i >= 0 && i < entries_.size() ? entries_[i].Json : QString();
}

bool TBillGroupPriceJsonData::HasReply(int nodeId, bool fromLibrary) const {
    return index_.contains(keyOf(nodeId, fromLibrary));
}

// ---- TWGGroup ---------------------------------------------------------------------------------

void TWGGroup::AddPrice(std::unique_ptr<TBillPrice> price) {
    price->Library = Library;
    price->Group = this;
    byBid_[price->BidStr].append(price.get());
    prices_.push_back(std::move(price));
}

void TWGGroup::RemovePrice(TBillPrice* price) {
    for (auto it = prices_.begin(); it != prices_.end(); ++it) {
        if (it->get() != price)
            continue;
        auto bid = byBid_.find(price->BidStr);
        if (bid != byBid_.end()) {
            bid->removeOne(price);
            if (bid->isEmpty())
                byBid_.erase(bid);
        }
        prices_.erase(it);
        return;
    }
}

TBillPrice* TWGGroup::GetPrice(int index) const {
    return index >= 0 && index < int(prices_.size()) ? prices_[size_t(index)].get() : nullptr;
}

// ---- TBillPriceDataBase ---------------------------------------------------------------------

TBillPriceDataBase::TBillPriceDataBase(const QString& tempFolder) : tempFolder_(tempFolder) {}

TBillPriceDataBase::~TBillPriceDataBase() {
    if (!LibraryFilePath.isEmpty() && IsSignedIn && IsSignedIn())
        SaveToFile(LibraryFilePath);
}

TWGGroup* TBillPriceDataBase::AddGroup() {
    groups_.push_back(std::make_unique<TWGGroup>(this));
    return groups_.back().get();
}

void TBillPriceDataBase::RemoveGroup(TWGGroup* group) {
    for (auto it = groups_.begin(); it != groups_.end(); ++it)
        if (it->get() == group) {
            groups_.erase(it);
            return;
        }
}

TWGGroup* TBillPriceDataBase::GetGroup(int index) const {
    return index >= 0 && index < int(groups_.size()) ? groups_[size_t(index)].get() : nullptr;
}

TWGGroup* TBillPriceDataBase::FindGroup(const QString& guid) const {
    for (const auto& g : groups_)
        if (g->GUID.compare(guid, Qt::CaseInsensitive) == 0)
            return g.get();
    return nullptr;
}

bool TBillPriceDataBase::LoadFromFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    return readGroups(f.readAll());
}

bool TBillPriceDataBase::LoadFromStream(QIODevice* stream) { return readGroups(stream->readAll()); }

bool TBillPriceDataBase::LoadFromBytes(const QByteArray& bytes) { return readGroups(bytes); }

bool TBillPriceDataBase::readGroups(const QByteArray& bytes) {
    QXmlStreamReader xml(qv::text::decodeXmlBytes(bytes));
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("BillPriceDB"))
        return false;
    const QString date = xml.attributes().value(QLatin1String("UpdateDate")).toString();
    UpdateDate = date.isEmpty() ? qv::rtl::DateToStr(qv::rtl::Date()) : date;
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("WorkGroup")) {
            xml.skipCurrentElement();
            continue;
        }
        const QString guid = xml.attributes().value(QLatin1String("GUID")).toString();
        const int ver = qv::rtl::StrToIntDef(xml.attributes().value(QLatin1String("Ver")).toString(), 0);
        if (TWGGroup* existing = FindGroup(guid)) {
            if (existing->Ver >= ver) {
                xml.skipCurrentElement();
                continue;
            }
            RemoveGroup(existing);
        }
        TWGGroup* group = AddGroup();
        group->GUID = guid;
        group->Ver = ver;
        while (xml.readNextStartElement()) {
            const auto a = xml.attributes();
            auto price = std::make_unique<TBillPrice>();
            price->BillGUID = a.value(QLatin1String("BillGUID")).toString();
            price->FileName = a.value(QLatin1String("FileName")).toString();
            price->Md5Value = a.value(QLatin1String("Md5Value")).toString();
            price->BillDataCode = a.value(QLatin1String("BillDataCode")).toString();
            price->BillName = a.value(QLatin1String("BillName")).toString();
            price->BillUnit = a.value(QLatin1String("BillUnit")).toString();
            price->BillPrice = a.value(QLatin1String("BillPrice")).toString();
            price->BillIndContent = a.value(QLatin1String("BillIndContent")).toString();
            price->BidStr = a.value(QLatin1String("BidStr")).toString();
            group->AddPrice(std::move(price));
            xml.skipCurrentElement();
        }
    }
    return !xml.hasError();
}

QByteArray TBillPriceDataBase::WriteGroups() {
    QString text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartElement(QStringLiteral("BillPriceDB"));
    xml.writeAttribute(QStringLiteral("UpdateDate"), UpdateDate);
    for (const auto& g : groups_) {
        xml.writeStartElement(QStringLiteral("WorkGroup"));
        xml.writeAttribute(QStringLiteral("GUID"), g->GUID);
        xml.writeAttribute(QStringLiteral("Ver"), QString::number(g->Ver));
        for (int i = 0; i < g->GetPriceCount(); ++i) {
            const TBillPrice* p = g->GetPrice(i);
            xml.writeStartElement(QStringLiteral("BillPrice"));
            xml.writeAttribute(QStringLiteral("BillGUID"), p->BillGUID);
            xml.writeAttribute(QStringLiteral("FileName"), p->FileName);
            xml.writeAttribute(QStringLiteral("Md5Value"), p->Md5Value);
            xml.writeAttribute(QStringLiteral("BillDataCode"), p->BillDataCode);
            xml.writeAttribute(QStringLiteral("BillName"), p->BillName);
            xml.writeAttribute(QStringLiteral("BillUnit"), p->BillUnit);
            xml.writeAttribute(QStringLiteral("BillPrice"), p->BillPrice);
            xml.writeAttribute(QStringLiteral("BillIndContent"), p->BillIndContent);
            xml.writeAttribute(QStringLiteral("BidStr"), p->BidStr);
            xml.writeAttribute(QStringLiteral("WorkGroupGUID"), p->WorkGroupGUID);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n" + qv::text::toGb2312(text) + "\n";
}

bool TBillPriceDataBase::SaveToFile(const QString& path) {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(WriteGroups());
    return f.commit();
}

void TBillPriceDataBase::SetUserFolder(const QString& name) {
    // The name is the login name the server sent; it becomes one plain folder name so that it
    // can never point outside the temporary folder.
    QString safe = name;
    safe.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (safe == QLatin1String(".") || safe == QLatin1String(".."))
        safe.clear();
    UserFolderName = safe;
    const QString userFolder = QDir(tempFolder_).filePath(safe);
    BillFolderPath = QDir(userFolder).filePath(QStringLiteral("清单组价库"));
    LibraryFilePath = QDir(userFolder).filePath(QStringLiteral("清单组价库.xml"));
    QDir().mkpath(BillFolderPath);
    if (QFileInfo::exists(LibraryFilePath))
        LoadFromFile(LibraryFilePath);
    if (!name.isEmpty())
        DownloadUpdates();
}

void TBillPriceDataBase::DownloadUpdates() {
    if (OnDownloadUpdates)
        OnDownloadUpdates(this);
}

}  // namespace qv::cloud
