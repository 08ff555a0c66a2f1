#include "documents/records/fee_list.h"

#include "model/core/model_document.h"
#include "platform/filer/filer.h"

#include <QIODevice>

namespace qv::documents {

namespace {
// The fewest bytes one stored record takes (code, name and item count), so that a count the
// bytes left cannot hold fails the read before anything is allocated.
constexpr qint64 MinRecordBytes = 3;
}  // namespace

TFeeList::TFeeList(model::TModelDocument* AProject) : fProject(AProject) {
    auto fee = std::make_unique<TFee>(this);
    fee->Code = QStringLiteral("@");
    fee->Name = QStringLiteral("默认取费表");
    fFees.push_back(std::move(fee));
}

TFeeList::~TFeeList() = default;

void TFeeList::FeeChanged(TFee* AFee) {
    if (fProject)
        fProject->FeeRecordChanged(AFee);
}

int TFeeList::AddFee(std::unique_ptr<TFee> AFee) {
    if (!AFee)
        return -1;
    AFee->SetOwner(this);
    TFee* raw = AFee.get();
    fFees.push_back(std::move(AFee));
    FeeChanged(raw);
    return int(fFees.size()) - 1;
}

void TFeeList::InsertFee(int AIndex, std::unique_ptr<TFee> AFee) {
    if (!AFee)
        return;
    AFee->SetOwner(this);
    TFee* raw = AFee.get();
    if (AIndex < 0 || AIndex >= int(fFees.size()))
        fFees.push_back(std::move(AFee));
    else
        fFees.insert(fFees.begin() + AIndex, std::move(AFee));
    FeeChanged(raw);
}

void TFeeList::DelFee(int AIndex) {
    if (AIndex < 0 || AIndex >= int(fFees.size()))
        return;
    fFees.erase(fFees.begin() + AIndex);
    FeeChanged(nullptr);
}

void TFeeList::Clear() {
    if (fFees.empty())
        return;
    fFees.clear();
    FeeChanged(nullptr);
}

int TFeeList::IndexOf(const TFee* AFee) const {
    for (size_t i = 0; i < fFees.size(); ++i)
        if (fFees[i].get() == AFee)
            return int(i);
    return -1;
}

TFee* TFeeList::GetItems(int AIndex) const {
    return AIndex >= 0 && AIndex < int(fFees.size()) ? fFees[size_t(AIndex)].get() : nullptr;
}

TFee* TFeeList::GetItemsByCode(const QString& ACode) const {
    for (const auto& fee : fFees)
        if (fee->Code.compare(ACode, Qt::CaseInsensitive) == 0)
            return fee.get();
    return nullptr;
}

bool TFeeList::SaveToStream(QIODevice* AStream, int AVer) {
    try {
        filer::TWriter w(AStream);
        w.WriteInteger(AVer);
        w.WriteInteger(int(fFees.size()));
        for (const auto& fee : fFees)
            fee->SavetoRecord(w, AVer);
        w.FlushBuffer();
    } catch (const filer::EWriteError&) {
        return false;
    }
    return true;
}

bool TFeeList::LoadfromStream(QIODevice* AStream) {
    try {
        filer::TReader r(AStream);
        const int version = model::ReadStreamVersion(r);
        const qint32 count = r.ReadInteger();
        if (count < 0 || qint64(count) * MinRecordBytes > r.BytesLeft())
            return false;
        fFees.clear();
        for (qint32 i = 0; i < count; ++i) {
            auto fee = std::make_unique<TFee>(this);
            if (!fee->LoadfromRecord(r, version))
                return false;
            fFees.push_back(std::move(fee));
        }
        r.FlushBuffer();
    } catch (const filer::EReadError&) {
        return false;
    }
    return true;
}

bool TFeeList::GetInterface(const model::TGUID& iid, void** obj) {
    if (iid == IFeeList::IID) {
        *obj = static_cast<IFeeList*>(this);
        return true;
    }
    return TBudgetStroage::GetInterface(iid, obj);
}

}  // namespace qv::documents
