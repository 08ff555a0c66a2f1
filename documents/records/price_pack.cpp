#include "documents/records/price_pack.h"

#include "documents/records/record_io.h"
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/nodes/price_node.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::documents {

namespace {
// The system's word for a pack that cannot be read.
const QString DamagedMessage = QStringLiteral("文件格式损坏,无法打开");
}  // namespace

TPricePack::TPricePack() = default;
TPricePack::~TPricePack() = default;

bool TPricePack::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IPricePack::IID) {
        *obj = static_cast<IPricePack*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

model::TPriceNode* TPricePack::RootNode() {
    if (!Root)
        Root = std::make_unique<model::TPriceNode>();
    return Root.get();
}

model::IPriceNode* TPricePack::GetPriceNode() { return RootNode(); }

model::IPriceNode* TPricePack::GetRootNode() { return Root ? Root.get() : nullptr; }

bool TPricePack::LoadfromStream(QIODevice* AStream, bool AHeaderOnly) {
    filer::TReader r(AStream);
    try {
        const int v = model::ReadStreamVersion(r);
        Guid = r.ReadString();
        Version = r.ReadInteger();
        Published = r.ReadBoolean();
        Date = rtl::DoubleToDateTime(r.ReadDate());
        AreaGuid = r.ReadString();
        if (v > 37)
            GroupName = r.ReadString();
        const bool hasTree = r.ReadBoolean();
        if (!hasTree || AHeaderOnly)
            return true;
        return RootNode()->LoadfromReader(r, v);
    } catch (const filer::EReadError&) {
        return false;
    } catch (const rtl::EConvertError&) {
        return false;
    }
}

bool TPricePack::SaveToStream(QIODevice* AStream, int AVersion) {
    try {
        filer::TWriter w(AStream);
        w.WriteInteger(AVersion);
        w.WriteString(Guid);
        w.WriteInteger(Version);
        w.WriteBoolean(Published);
        w.WriteDate(Date.isValid() ? rtl::DateTimeToDouble(Date) : 0);
        w.WriteString(AreaGuid);
        if (AVersion > 37)
            w.WriteString(GroupName);
        w.WriteBoolean(Root != nullptr);
        if (Root && !Root->SavetoWriter(w, AVersion))
            return false;
        w.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

bool TPricePack::Loadfromfile(const QString& AFileName, bool AHeaderOnly) {
    LastError.clear();
    QFile file(AFileName);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    file.close();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        if (LoadfromStream(&buffer, AHeaderOnly))
            return true;
    } catch (const model::TBudgetException& e) {
        // A pack of a newer program is no damage: it stays where it is for that program.
        LastError = e.Message();
        return false;
    }
    LastError = DamagedMessage;
    const QFileInfo info(AFileName);
    const QString aside = info.dir().filePath(info.completeBaseName() + DamagedExtension);
    // QFile::copy never replaces an existing file, so an earlier copy is kept.
    if (!QFileInfo::exists(aside) && QFile::copy(AFileName, aside))
        QFile::remove(AFileName);
    return false;
}

bool TPricePack::Savetofile(const QString& AFileName, int AVersion) {
    LastError.clear();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!SaveToStream(&buffer, AVersion) || !SaveBytesToFile(AFileName, bytes)) {
        LastError = QStringLiteral("保存文件出错");
        return false;
    }
    return true;
}

// ---- manager ----------------------------------------------------------------------------------

bool TPricePackManage::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IPricePackManage::IID) {
        *obj = static_cast<IPricePackManage*>(this);
        return true;
    }
    return TCustomNode::GetInterface(iid, obj);
}

IPricePack* TPricePackManage::NewPricePack() {
    fPacks.push_back(std::make_unique<TPricePack>());
    return fPacks.back().get();
}

TPricePack* TPricePackManage::Items(int AIndex) const {
    return AIndex >= 0 && AIndex < Count() ? fPacks[size_t(AIndex)].get() : nullptr;
}

}  // namespace qv::documents
