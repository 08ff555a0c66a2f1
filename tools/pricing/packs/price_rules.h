#pragma once
// The user's price rules and the price kinds by which an entry of an information price pack
// is read: 1 the supply price, 2 the information price, 3 to 14 the month prices 1 to 12, and
// from 15 on one kind per rule of "pricerule.xml" (the weighted mean of other kinds).

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TPriceNode;
}

namespace qv::tools::pricing {

struct TNewPriceRule {
    QString calcname;  // shown in the price-kind tree
    QString calcstr;   // terms "m<kind>*<weight>" joined by "+"
    int count = 1;     // 0 switches the rule off (its price is 0)
};
using TNewPriceRuleArray = std::vector<TNewPriceRule>;

inline constexpr int FixedPriceKindCount = 14;

// The rules file of a price-pack folder.
QString PriceRulePath(const QString& APricePackDir);

// Reads a rules file: each child element of the root, whatever its name, is one rule, its
// fields the attributes calcname, calcstr and count (missing texts empty, a count that is
// missing or no number 1). The bytes are decoded by the file's own declaration. A missing
// file gives no rules and no error; a file that is no XML gives no rules and AError says so.
TNewPriceRuleArray LoadPriceRules(const QString& APath, QString* AError = nullptr);

// The captions of the price-kind tree in kind order: "供应价", "信息价", "1月份价" ..
// "12月份价", then each rule's name.
QStringList PriceKindCaptions(const TNewPriceRuleArray& ARules);

// The price of a field number (taken modulo 128): 1 supply, 2 information, 3..14 month 1..12;
// 0 for other numbers, which SetPriceNodeValue ignores.
double GetPriceNodeValue(const model::TPriceNode& ANode, int AField);
void SetPriceNodeValue(model::TPriceNode& ANode, int AField, double AValue);
// The weighted mean of the prices a term list names: terms split at "+" and blanks (a quoted
// term whole), each a letter, a field number, "*" and a weight; terms whose field is no price
// field count for nothing. 0 with the switch off or when the weights sum to 0.
double GetWeightedPrice(const model::TPriceNode& ANode, const QString& ATerms, bool ASwitch);
// The price for a kind number (see above); 0 for kinds that are neither fixed nor a rule.
double GetPeriodPrice(const model::TPriceNode& ANode, int AKind, const TNewPriceRuleArray& ARules);

}  // namespace qv::tools::pricing
