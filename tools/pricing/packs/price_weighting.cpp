/*
 * Checks the choice made in the weighting dialog and carries it out on the entries, reading and
 * writing prices by field number. ApplyWeighting runs the check itself, so an incomplete choice
 * changes no entry.
 */
#include "tools/pricing/packs/price_weighting.h"

#include "model/nodes/price_node.h"
#include "platform/rtl/rtl.h"
#include "tools/pricing/packs/price_rules.h"

namespace qv::tools::pricing {

QString CheckWeightChoice(const TWeightChoice& c) {
    switch (c.Mode) {
    case TWeightMode::None:
        return QStringLiteral("请选择内容。");
    case TWeightMode::Copy:
        if (c.From < 0 || c.To < 0 || c.From == c.To)
            return QStringLiteral("请选择数据来源，并不能一致。");
        return {};
    case TWeightMode::Calc:
        if (c.ValueTo < 0)
            return QStringLiteral("结果保存于哪个位置。");
        for (int s : c.Sources)
            if (s != 0)
                return {};
        return QStringLiteral("请选择数据来源。");
    }
    return {};
}

// The entries must not be null. Calc writes the plain weighted sum, not a mean: weights 2 and 1 on
// prices 10 and 16 give 36.
bool ApplyWeighting(const std::vector<model::TPriceNode*>& AEntries, const TWeightChoice& c) {
    if (AEntries.empty() || !CheckWeightChoice(c).isEmpty())
        return false;
    bool wrote = false;
    for (model::TPriceNode* e : AEntries) {
        if (c.Mode == TWeightMode::Copy) {
            // A blank position reads 0 and writes nothing.
            SetPriceNodeValue(*e, c.To, GetPriceNodeValue(*e, c.From));
            wrote = true;
            continue;
        }
        double sum = 0;
        bool used = false;
        for (size_t i = 0; i < c.Sources.size(); ++i) {
            if (c.Sources[i] == 0)
                continue;
            used = true;
            // A weight that is no number counts as 0 here, unlike in the rule editor, where it
            // counts as 1.
            sum += rtl::StrToFloatDef(c.Weights[i].trimmed(), 0) * GetPriceNodeValue(*e, c.Sources[i]);
        }
        if (used) {
            // Written after all sources are read, so the target may itself be one of the sources.
            SetPriceNodeValue(*e, c.ValueTo, sum);
            wrote = true;
        }
    }
    return wrote;
}

}  // namespace qv::tools::pricing
