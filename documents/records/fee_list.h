#pragma once
// The project's fee list: the fee records that structure nodes choose by code (their
// BidStr, "@" when empty), stored in the project's stream "fee".

#include "documents/records/fee.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {
class TModelDocument;
}

namespace qv::documents {

using model::IFeeList;

class TFeeList : public model::TBudgetStroage, public virtual IFeeList {
public:
    // The list with its default record "@" "默认取费表". AProject is the owning project
    // document (nullptr for a list that notifies nobody).
    explicit TFeeList(model::TModelDocument* AProject);
    ~TFeeList() override;

    model::TModelDocument* Project() const { return fProject; }

    // Take the record, set its owner; AddFee returns its index. An index outside the list
    // appends.
    int AddFee(std::unique_ptr<TFee> AFee);
    void InsertFee(int AIndex, std::unique_ptr<TFee> AFee);
    // Nothing outside the list.
    void DelFee(int AIndex);
    void Clear();
    int IndexOf(const TFee* AFee) const;
    int GetItemCount() const { return int(fFees.size()); }
    int32_t GetFeeCount() override { return GetItemCount(); }
    TFee* GetItems(int AIndex) const;
    IFee* GetFee(int32_t AIndex) override { return GetItems(AIndex); }
    // The first record whose code equals ACode ignoring letter case; nullptr when none.
    TFee* GetItemsByCode(const QString& ACode) const;

    // Version, record count, the records.
    bool SaveToStream(QIODevice* AStream, int AVer) override;
    // Raises TBudgetException for a version of 140 or above; false (and the records read so
    // far) for a damaged stream.
    bool LoadfromStream(QIODevice* AStream) override;

    // A record of the list changed (TFee::Notify).
    void FeeChanged(TFee* AFee);

protected:
    bool GetInterface(const model::TGUID& iid, void** obj) override;

private:
    model::TModelDocument* fProject;
    std::vector<std::unique_ptr<TFee>> fFees;
};

}  // namespace qv::documents
