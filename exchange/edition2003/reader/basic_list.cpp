/*
 * Keeps the resource lines of a 2003 budget, with their amounts and market prices. ReadFields
 * fills the list from the file; RegisterBasic adds an object's amount to the matching line or has
 * AddLine create one, and RemoveAmount takes it off again through the id. lines_ owns the lines in
 * order, while byId_ points into them and keeps the first line of an id. Amounts and prices should
 * be read through the getters, because percent lines compute theirs from the task totals.
 */
#include "exchange/edition2003/reader/basic_list.h"

#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/object.h"
#include "exchange/edition2003/reader/rule.h"

#include "platform/text/codepage.h"

#include <cmath>

namespace qv::edition2003 {
namespace {
// The test is case-sensitive: a lower-case "a" in the identity is no mark.
bool hasPercentMark(const QString& identity) {
    return identity.contains(QLatin1Char('A')) || identity.contains(QLatin1Char('B')) ||
           identity.contains(QLatin1Char('R'));
}
}  // namespace

// Both conditions are needed: a mark with fattrib 3 is an ordinary line, and so is fattrib 5
// without a mark.
bool TOrvikBasicItem::IsPercentLine() const {
    return hasPercentMark(findentity) && fattrib >= 4 && fattrib <= 10;
}

// For a percent line the stored fCollectamount is ignored and the amount is a sum of money over
// all tasks; task totals of 100 and 50 give 150. Without a budget it is 0.
Extended TOrvikBasicItem::GetCollectAmount() const {
    if (!IsPercentLine()) return fCollectamount;
    TOrvikBudget* budget = List ? List->Budget() : nullptr;
    if (!budget) return 0;
    // The kind picks the task total: fattrib 5 reads total 7, fattrib 6 reads total 8.
    const int total = (fattrib == 5 || fattrib == 7 || fattrib == 10) ? 7 : 8;
    Extended sum = 0;
    for (int i = 0; i < budget->GetTaskCount(); ++i) sum += budget->GetTask(i)->View->GetTotal(total);
    return sum;
}

// A percent line costs 1 per unit, as its amount already is the money. Otherwise Values[4] is a
// fraction added to the price: Values[1] = 10 and Values[4] = 0.05 give 10.5, and carriage and
// waste are added unscaled when the list includes them.
Extended TOrvikBasicItem::GetQuotePrice() const {
    if (!List) return 0;
    if (IsPercentLine()) return 1;
    Extended p = (1 + Market.Values[4]) * Market.Values[1];
    if (List->fincludecarriage) p += Market.Values[2];
    if (List->fincludewaste) p += Market.Values[3];
    TOrvikBudget* budget = List->Budget();
    // Without a budget the price is rounded to 3 digits.
    const int digits = budget ? budget->Rule->Precision.PriceDigits : 3;
    return RoundDigits(digits, p);
}

// Column letters are matched ignoring case, and an unknown one gives an empty text. Column "h" is
// the price difference times the amount: quote 12, fprice 10 and amount 5 give 10.
QString TOrvikBasicItem::GetColumnText(const QString& column) const {
    const QString c = AnsiLower(column);
    if (c == QLatin1String("b")) return fcode;
    if (c == QLatin1String("c")) return fname;
    if (c == QLatin1String("d")) return funits;
    if (c == QLatin1String("e")) return FloatText(GetCollectAmount());
    if (c == QLatin1String("f")) return FloatText(fprice);
    if (c == QLatin1String("g")) return FloatText(Market.Values[0]);
    if (c == QLatin1String("h")) return FloatText((GetQuotePrice() - fprice) * GetCollectAmount());
    if (c == QLatin1String("i")) return fPrimary ? QStringLiteral("1") : QStringLiteral("0");
    if (c == QLatin1String("j")) return FloatText(Market.Values[4]);
    if (c == QLatin1String("k")) return FloatText(Value5);
    if (c == QLatin1String("l")) return Market.Texts[0];
    if (c == QLatin1String("m")) return fmemos;
    return {};
}

TOrvikBasicList::TOrvikBasicList(TOrvikFieldFactory* owner) : TOrvikFieldFactory(owner) {
    fFactoryName = QStringLiteral("工料机表");
    fFactoryType = 6;
}

// Null when the owner is not a budget; the line getters check for that.
TOrvikBudget* TOrvikBasicList::Budget() const { return dynamic_cast<TOrvikBudget*>(Owner); }

TOrvikBasicItem* TOrvikBasicList::FindById(qint32 id) const { return byId_.value(id, nullptr); }

// A linear search ignoring case; with duplicate keys the first line wins.
TOrvikBasicItem* TOrvikBasicList::FindByKey(const QString& key) const {
    const QString k = key.toLower();
    for (const auto& line : lines_)
        if (line->Key.toLower() == k) return line.get();
    return nullptr;
}

// The reads follow the order of the fields in the file, so each one must stay even where its value
// is not used: a skipped read would shift everything after it.
bool TOrvikBasicList::ReadFields(TOrvikReader& r, qint32& version, bool skipIdentity) {
    if (!TOrvikFieldFactory::ReadFields(r, version, skipIdentity)) return false;
    fincludecarriage = r.ReadBoolean();
    fincludewaste = r.ReadBoolean();
    fmaxid = r.ReadInteger();
    const QByteArray memo = r.ReadSizedBytes();
    fmarketmemo = text::fromCp936(memo).split(QStringLiteral("\r\n"));
    // Splitting an empty text gives one empty entry, so an empty memo is cleared explicitly.
    if (memo.isEmpty()) fmarketmemo.clear();
    const qint32 n = r.ReadCount();
    for (qint32 i = 0; i < n; ++i) {
        auto line = std::make_unique<TOrvikBasicItem>();
        line->List = this;
        line->fgljid = r.ReadInteger();
        line->Key = r.ReadString();
        line->fcode = r.ReadString();
        line->fname = r.ReadString();
        line->funits = r.ReadString();
        line->fprice = r.ReadExtended();
        line->fattrib = quint8(r.ReadInteger());
        line->fFlag1 = quint8(r.ReadInteger());
        line->fInt2 = r.ReadInteger();
        line->fInt3 = r.ReadInteger();
        line->fInt4 = r.ReadInteger();
        line->findentity = r.ReadString();
        line->fInt1 = r.ReadInteger();
        line->Number1 = r.ReadInteger();
        // Versions below 21 hold one more integer here; it is read only to move past it.
        if (version < 21) r.ReadInteger();
        line->Text1 = r.ReadString();
        for (Extended& v : line->Market.Values) v = r.ReadExtended();
        for (QString& t : line->Market.Texts) t = r.ReadString();
        line->Market.Flag = r.ReadBoolean();
        line->fCollectamount = r.ReadExtended();
        line->CompoundAmount = r.ReadExtended();
        line->Value5 = r.ReadExtended();
        line->LibraryId = r.ReadInteger();
        line->fPrimary = r.ReadBoolean();
        line->fmemos = r.ReadString();
        if (version > 40) line->BasePrice = r.ReadExtended();
        // Lines with a repeated id stay in lines_, but FindById reaches only the first. The
        // pointer remains valid after the move below, since the line itself stays where it is on
        // the heap.
        if (!byId_.contains(line->fgljid)) byId_.insert(line->fgljid, line.get());
        lines_.push_back(std::move(line));
    }
    return true;
}

// The price compared is the object's base price, with a tolerance for rounding. A different market
// price therefore does not split a resource into two lines.
bool TOrvikBasicList::matches(const TOrvikBasicItem& line, TOrvikObject* o, const QString& code,
                              const QString& name, const QString& units) const {
    return line.fattrib == o->GetKind() && SameAnsiText(line.fcode, code) &&
           SameAnsiText(line.fname, name) && SameAnsiText(line.funits, units) &&
           std::fabs(double(line.fprice - o->Data->fprice)) < 1e-7 &&
           line.fFlag1 == o->Data->fFlag1;
}

// Books the object's amount on the first matching line and returns that line's id. RemoveAmount
// looks the line up by o->ResourceId, so the two fit together only while that holds this id.
qint32 TOrvikBasicList::RegisterBasic(TOrvikObject* o) {
    const Extended q = o->View->GetCollectAmount();
    const QString code = o->View->GetCodeText(), name = o->View->GetNameText(),
                  units = o->View->GetUnitsText();
    for (const auto& line : lines_) {
        if (!matches(*line, o, code, name, units)) continue;
        const quint8 kind = o->GetKind();
        // Kind 10 keeps two sums: CompoundAmount always grows, fCollectamount only when the
        // components are not used. An identity with "下" switches the components off on the object
        // itself, which RemoveAmount relies on later.
        if (kind == 10) {
            if (o->GetIdentity().contains(QStringLiteral("下"))) o->UseComponents = false;
            if (!o->UseComponents) line->fCollectamount += q;
            line->CompoundAmount += q;
        } else if (kind == 6 || kind == 9) {
            const Extended price = o->View->GetPrice();
            // Takes the Values[4] share back out, so that GetQuotePrice arrives at the object's
            // price again: 21 with 0.05 stores 20. The object registered last sets the price of
            // the line.
            line->Market.Values[1] = price / (line->Market.Values[4] + 1);
            line->Market.Values[0] = price;
            line->fCollectamount += q;
        } else {
            line->fCollectamount += q;
        }
        return line->fgljid;
    }
    return AddLine(o);
}

qint32 TOrvikBasicList::AddLine(TOrvikObject* o) {
    auto line = std::make_unique<TOrvikBasicItem>();
    line->List = this;
    // fmaxid is the next free id: the line takes it, and it is raised once the line is stored.
    line->fgljid = fmaxid;
    line->LibraryId = o->Data->fBid;
    line->fcode = o->View->GetCodeText();
    line->fname = o->View->GetNameText();
    line->funits = o->View->GetUnitsText();
    line->fprice = o->Data->fprice;
    line->BasePrice = o->Data->fprice;
    // The object's own price counts as the market price only when fValue3 is set; otherwise the
    // line starts at its base price.
    const Extended market = o->Data->fValue3 != 0 ? o->View->GetPrice() : o->Data->fprice;
    line->Market.Values[0] = market;
    line->Market.Values[1] = market;
    line->fattrib = o->GetKind();
    line->fFlag1 = o->Data->fFlag1;
    line->fInt1 = o->Data->fInt1;
    line->fInt2 = o->Data->fInt2;
    line->fInt3 = o->Data->fInt3;
    line->fInt4 = o->Data->fInt4;
    line->findentity = o->Data->findentity;
    line->Number1 = o->Number1;
    line->Text1 = o->Text1;
    const Extended q = o->View->GetCollectAmount();
    if (o->GetKind() == 10) {
        if (o->GetIdentity().contains(QStringLiteral("下"))) o->UseComponents = false;
        if (!o->UseComponents) line->fCollectamount = q;
        line->CompoundAmount = q;
    } else {
        line->fCollectamount = q;
    }
    const qint32 id = line->fgljid;
    if (!byId_.contains(id)) byId_.insert(id, line.get());
    lines_.push_back(std::move(line));
    ++fmaxid;
    return id;
}

// Mirrors RegisterBasic, so UseComponents must still be as it was at registration. An unknown id
// changes nothing, and a line whose amount reaches 0 stays in the list.
void TOrvikBasicList::RemoveAmount(TOrvikObject* o) {
    TOrvikBasicItem* line = FindById(o->ResourceId);
    if (!line) return;
    const Extended q = o->View->GetCollectAmount();
    if (o->GetKind() == 10) {
        if (!o->UseComponents) line->fCollectamount -= q;
        line->CompoundAmount -= q;
        if (std::fabs(double(line->CompoundAmount)) < 1e-7) line->CompoundAmount = 0;
    } else {
        line->fCollectamount -= q;
    }
    // Rounding leftovers are cut to 0: a remainder of 0.00000001 counts as nothing left.
    if (std::fabs(double(line->fCollectamount)) < 1e-7) line->fCollectamount = 0;
}

// Answers two forms of reference: the list name with a resource name gives the amount, the list id
// with a key and a column gives that column's text. On false, value is left untouched.
bool TOrvikBasicList::GetVariableValue(TOrvikFieldFactory*, const QString& reference,
                                       QString& value) {
    if (reference.isEmpty()) return false;
    const QString upper = AnsiUpper(reference);
    const QString rest = AfterFirstDot(StripBrackets(reference));
    if (upper.contains(QLatin1Char('[') + AnsiUpper(fFactoryName) + QLatin1Char('.'))) {
        for (const auto& line : lines_) {
            // Names are compared exactly, unlike the keys below, and the first line with the name
            // answers.
            if (line->fname == rest) {
                value = FloatText(line->GetCollectAmount());
                return true;
            }
        }
        return false;
    }
    if (upper.contains(QLatin1Char('[') + AnsiUpper(fFactoryId) + QLatin1Char('.'))) {
        QString key, column;
        if (!SplitReference(rest, key, column)) return false;
        const TOrvikBasicItem* line = FindByKey(key);
        if (!line) return false;
        // An unknown column still returns true, with an empty value.
        value = line->GetColumnText(column);
        return true;
    }
    return false;
}

}  // namespace qv::edition2003
