/*
 * Holds coefficient items and the list that owns them. An item can read itself from a versioned
 * record, copy another item's values and test a division code against its range; the list builds
 * on this to load items, to bring over those of an older book and to point them at a measure
 * object.
 */
#pragma once
// The composite coefficients "综合系数列表": surcharges of the installation trade on the
// divisions whose chapter numbers fall into a range.

#include "exchange/edition2003/reader/field_factory.h"

#include <memory>
#include <vector>

namespace qv::edition2003 {

class TOrvikBudget;
class TOrvikObject;

class TOrvikZhxsItem {
public:
    TOrvikZhxsItem();
    Extended fcl = 0, fprice = 0;
    qint32 fcalcstyle = -1;
    Extended fjx = 0, frg = 0, frgs = 0;
    qint32 fid = -1, fattrib = -1, fbid = -1, fvolumeid = -1;
    // fRange is a text split at ";" into groups of three pieces, of which InRange uses the first.
    QString fname, fRange;
    Extended fValuezjf = 0, fValuergf = 0, fValuergs = 0, fValueclf = 0, fValuejxf = 0;
    QString fvolumename;
    Extended ExtraValues[5] = {0, 0, 0, 0, 0};
    qint32 UseMeasure = 0;
    QString ItemGuid;
    qint32 ftaskid = -1, fpartid = -1;
    QString PartName;
    qint32 MeasureId = -1;
    // Starts at 0, unlike the other ids, which start at -1.
    qint32 MeasureTaskId = 0;

    void ReadFrom(TOrvikReader& reader, qint32 version);
    void Assign(const TOrvikZhxsItem& source);
    bool InRange(const QString& code) const;
};

class TOrvikZhxsList : public TOrvikFieldFactory {
public:
    explicit TOrvikZhxsList(TOrvikFieldFactory* owner = nullptr);
    int GetCount() const { return int(items_.size()); }
    // The list keeps ownership. The pointer survives later additions, because the vector moves
    // only the owning pointers, but it dangles after Clear. An index out of range gives null.
    TOrvikZhxsItem* GetItem(int i) const {
        return i >= 0 && i < GetCount() ? items_[size_t(i)].get() : nullptr;
    }
    void Add(std::unique_ptr<TOrvikZhxsItem> item) { items_.push_back(std::move(item)); }
    void Clear() override { items_.clear(); }
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;
    void ImportOldList(TOrvikZhxsList& older, TOrvikObject* book);
    void AssignMeasureIds(TOrvikBudget* budget);

private:
    std::vector<std::unique_ptr<TOrvikZhxsItem>> items_;
};

}  // namespace qv::edition2003
