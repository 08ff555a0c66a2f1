#pragma once
// The super-high settings "超高设置": floor areas by height band, from which the labour and
// machine costs are distributed to the super-high rations.

#include "exchange/edition2003/reader/fee_list.h"

#include <vector>

namespace qv::edition2003 {

class TOrvikObject;

class TOrvikLandAreaList : public TOrvikCustomFeeList {
public:
    TOrvikLandAreaList(TOrvikFieldFactory* owner, const QString& name, qint32 feeStyle);

    bool DistributionIdle = true;
    bool DistributionOn = true;

    void InitRows();
    Extended AreaShare(int row) const;
    bool HasAnyShare() const;
    void DistributeSuperHigh();

protected:
    void InitColumns() override;

private:
    void collectSuperHighCost(TOrvikObject* o, bool labour, Extended& sum) const;
    void applySuperHighShares(const std::vector<TOrvikObject*>& list, Extended sum,
                              const QString& code);
};

}  // namespace qv::edition2003
