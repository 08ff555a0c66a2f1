#pragma once
// The resource list "工料机表": one line per distinct resource with its prices, market data
// and the quantity collected over all budget books.

#include "exchange/edition2003/reader/field_factory.h"

#include <QHash>
#include <memory>
#include <vector>

namespace qv::edition2003 {

class TOrvikBasicList;
class TOrvikObject;

struct TMarket {
    Extended Values[5] = {0, 0, 0, 0, 0};  // market price, quote base price, carriage, waste, rate
    QString Texts[3];                      // the first is the supplier
    Extended Date = 0;
    bool Flag = false;
};

class TOrvikBasicItem {
public:
    TOrvikBasicList* List = nullptr;
    qint32 fgljid = -1;
    qint32 LibraryId = -1;
    QString fcode, fname, funits;
    Extended fprice = 0;
    quint8 fattrib = 3;
    quint8 fFlag1 = 1;
    qint32 fInt2 = 0, fInt3 = 0, fInt4 = 0;
    QString findentity;
    qint32 fInt1 = 0;
    qint32 Number1 = 0;
    QString Text1;
    QString fmemos;
    TMarket Market;
    Extended fCollectamount = 0, fSelectedAmount = 0, CompoundAmount = 0, Amount4 = 0;
    Extended Value5 = 0;
    bool fPrimary = false;
    QString Key;
    Extended BasePrice = 0;

    bool IsPercentLine() const;
    Extended GetCollectAmount() const;
    Extended GetQuotePrice() const;
    QString GetColumnText(const QString& column) const;
};

class TOrvikBasicList : public TOrvikFieldFactory {
public:
    explicit TOrvikBasicList(TOrvikFieldFactory* owner = nullptr);

    bool fincludecarriage = true;
    bool fincludewaste = true;
    qint32 fmaxid = 0;
    QStringList fmarketmemo;

    int GetItemCount() const { return int(lines_.size()); }
    TOrvikBasicItem* GetItem(int index) const {
        return index >= 0 && index < GetItemCount() ? lines_[size_t(index)].get() : nullptr;
    }
    TOrvikBasicItem* FindById(qint32 id) const;
    TOrvikBasicItem* FindByKey(const QString& key) const;
    qint32 RegisterBasic(TOrvikObject* resource);
    qint32 AddLine(TOrvikObject* resource);
    void RemoveAmount(TOrvikObject* resource);
    void ClearLines() { lines_.clear(); byId_.clear(); }

    void Clear() override { ClearLines(); }
    bool ReadFields(TOrvikReader& reader, qint32& version, bool skipIdentity) override;
    bool GetVariableValue(TOrvikFieldFactory* context, const QString& reference,
                          QString& value) override;
    // The budget the list belongs to (its owner), or none.
    class TOrvikBudget* Budget() const;

private:
    bool matches(const TOrvikBasicItem& line, TOrvikObject* resource, const QString& code,
                 const QString& name, const QString& units) const;
    std::vector<std::unique_ptr<TOrvikBasicItem>> lines_;
    QHash<qint32, TOrvikBasicItem*> byId_;  // first line of each number
};

}  // namespace qv::edition2003
