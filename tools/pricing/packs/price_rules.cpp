/*
 * Reads the price rules for use in pricing and turns a kind number into a price of an entry.
 * LoadPriceRules gives the rules in file order, and that order is the numbering: PriceKindCaptions
 * lists the kinds by it and GetPeriodPrice finds the rule by it, so both need the same array.
 * Fixed kinds are read straight from the node through GetPriceNodeValue, rules through
 * GetWeightedPrice, which comes back to GetPriceNodeValue for each term.
 */
#include "tools/pricing/packs/price_rules.h"

#include "model/nodes/price_node.h"
#include "platform/rtl/delimited_text.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace qv::tools::pricing {

namespace {

// Rules files are a few lines; anything far larger is no rules file.
constexpr qint64 MaxRuleFileBytes = 4 * 1024 * 1024;

}  // namespace

QString PriceRulePath(const QString& APricePackDir) {
    return QDir(APricePackDir).filePath(QStringLiteral("pricerule.xml"));
}

TNewPriceRuleArray LoadPriceRules(const QString& APath, QString* AError) {
    TNewPriceRuleArray rules;
    // Cleared first, so that an empty list with an empty AError means there are no rules, and one
    // with a text means the file failed.
    if (AError)
        AError->clear();
    QFile file(APath);
    if (!QFileInfo::exists(APath))
        return rules;
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRuleFileBytes) {
        if (AError)
            *AError = QStringLiteral("自定义价格规则文件无法读取：") + QDir::toNativeSeparators(APath);
        return rules;
    }
    QXmlStreamReader xml(text::decodeXmlBytes(file.readAll()));
    // Names are kept as they are written: a prefix is part of the name, not a namespace that
    // a save would have to declare again.
    xml.setNamespaceProcessing(false);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2) {
                const QXmlStreamAttributes a = xml.attributes();
                TNewPriceRule r;
                r.calcname = a.value(QStringLiteral("calcname")).toString();
                r.calcstr = a.value(QStringLiteral("calcstr")).toString();
                // A rule without a readable count stays switched on; only a value of 0 switches it
                // off.
                r.count = rtl::StrToIntDef(a.value(QStringLiteral("count")).toString(), 1);
                rules.push_back(std::move(r));
            }
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    if (xml.hasError()) {
        // Half a file is no set of rules: none are used rather than some.
        rules.clear();
        if (AError)
            *AError = QStringLiteral("自定义价格规则文件格式出错：") + QDir::toNativeSeparators(APath);
    }
    return rules;
}

// The caption at index i belongs to kind i + 1: index 0 is the supply price, index 13 month 12,
// and index 14 the first rule, kind 15.
QStringList PriceKindCaptions(const TNewPriceRuleArray& ARules) {
    QStringList captions{QStringLiteral("供应价"), QStringLiteral("信息价")};
    for (int m = 1; m <= 12; ++m)
        captions << QStringLiteral("%1月份价").arg(m);
    for (const TNewPriceRule& r : ARules)
        captions << r.calcname;
    return captions;
}

// Field 129 reads like field 1, and field 5 is month 3. A negative field keeps its sign in the
// remainder and so gives 0.
double GetPriceNodeValue(const model::TPriceNode& ANode, int AField) {
    const int f = AField % 128;
    if (f == 1)
        return ANode.SupplyPrice;
    if (f == 2)
        return ANode.InfoPrice;
    if (f >= 3 && f <= 14)
        return ANode.GetMonthPrice(f - 2);
    return 0;
}

void SetPriceNodeValue(model::TPriceNode& ANode, int AField, double AValue) {
    const int f = AField % 128;
    if (f == 1)
        ANode.SupplyPrice = AValue;
    else if (f == 2)
        ANode.InfoPrice = AValue;
    else if (f >= 3 && f <= 14)
        ANode.SetMonthPrice(f - 2, AValue);
}

// With a supply price of 10 and a month 1 price of 16, "m1*2+m3*1" gives (2 * 10 + 1 * 16) / 3 =
// 12.
double GetWeightedPrice(const model::TPriceNode& ANode, const QString& ATerms, bool ASwitch) {
    if (!ASwitch)
        return 0;
    double weights = 0, sum = 0;
    for (const QString& term : rtl::SplitDelimitedText(ATerms, u'+')) {
        const qsizetype star = term.indexOf(u'*');
        const int field = star < 0 ? 0 : rtl::StrToIntDef(term.mid(1, star - 1), 0);
        const double weight = star < 0 ? 0 : rtl::StrToFloatDef(term.mid(star + 1), 0);
        // Passed over before the weight is added, so an unknown term does not pull the mean down.
        // The upper limit also keeps a rule from naming another rule, so no rule can end up
        // referring to itself.
        if (field < 1 || field > FixedPriceKindCount)
            continue;
        weights += weight;
        sum += weight * GetPriceNodeValue(ANode, field);
    }
    return weights != 0 ? sum / weights : 0;
}

// Kind 15 is rule 0 (15 - 14 - 1). The kind is not taken modulo 128 here: 129 means rule 114, not
// the supply price.
double GetPeriodPrice(const model::TPriceNode& ANode, int AKind, const TNewPriceRuleArray& ARules) {
    if (AKind >= 1 && AKind <= FixedPriceKindCount)
        return GetPriceNodeValue(ANode, AKind);
    const int rule = AKind - FixedPriceKindCount - 1;
    if (rule < 0 || rule >= int(ARules.size()))
        return 0;
    const TNewPriceRule& r = ARules[size_t(rule)];
    return GetWeightedPrice(ANode, r.calcstr, r.count != 0);
}

}  // namespace qv::tools::pricing
