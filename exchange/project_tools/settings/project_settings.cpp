/*
 * One constant table ties each precision edit to a kind of figure and a node kind, and the two
 * access functions use that pair to choose the file rule's getter or setter. A dialog can
 * therefore build, fill and store its edits by looping over the table.
 */
#include "exchange/project_tools/settings/project_settings.h"

#include "documents/records/file_rule.h"
#include "model/core/model_types.h"

#include <iterator>

namespace qv::exchange {

namespace {

using enum TPosKind;

// Attrib alone does not identify a row: saCL stands under Total, Price and Amount. Name must stay
// unique because the dialog finds its edits by it.
const TPrecisionEdit kEdits[] = {
    {"edtT_rg", "人工：", Total, model::saRG},       {"edtT_cl", "材料：", Total, model::saCL},
    {"edtT_JX", "机械：", Total, model::saJX},       {"edtT_Zc", "主材：", Total, model::saZC},
    {"edtT_Sb", "设备：", Total, model::saSB},       {"edtP_de", "定额：", Price, model::saRation},
    {"edtP_PB", "配合比材料：", Price, model::saCL}, {"edtP_JX", "机械：", Price, model::saJX},
    {"edtA_de", "定额：", Amount, model::saRation},  {"edtA_bill", "清单：", Amount, model::saBill},
    {"edtA_Part", "分部：", Amount, model::saPart},  {"edtA_Rg", "人工：", Amount, model::saRG},
    {"edtA_Cl", "材料：", Amount, model::saCL},      {"edtA_jx", "机械：", Amount, model::saJX},
    {"edtA_Zc", "主材：", Amount, model::saZC},      {"edtA_Sb", "设备：", Amount, model::saSB},
};

}  // namespace

const TPrecisionEdit* PrecisionEdits(int* ACount) {
    *ACount = int(std::size(kEdits));
    return kEdits;
}

int PrecisionOf(const documents::TFileRule& ARule, const TPrecisionEdit& AEdit) {
    // The cast only lets the getters be called through a const rule; nothing is set here.
    auto& rule = const_cast<documents::TFileRule&>(ARule);
    switch (AEdit.Kind) {
    case Total:
        return rule.GetTotalPos(AEdit.Attrib);
    case Price:
        return rule.GetPricePos(AEdit.Attrib);
    case Amount:
        return rule.GetAmountPos(AEdit.Attrib);
    }
    // Reached only by a Kind outside the three groups.
    return -1;
}

void StorePrecision(documents::TFileRule& ARule, const TPrecisionEdit& AEdit, const QString& AText) {
    bool ok = false;
    // Outer spaces are dropped, so " 3 " gives 3, while an empty text or "2.5" leaves ok false.
    const int value = AText.trimmed().toInt(&ok);
    // A precision past what a double holds would round nothing; such a text changes nothing.
    if (!ok || value < 0 || value > 15)
        return;
    switch (AEdit.Kind) {
    case Total:
        ARule.SetTotalPos(AEdit.Attrib, value);
        break;
    case Price:
        ARule.SetPricePos(AEdit.Attrib, value);
        break;
    case Amount:
        ARule.SetAmountPos(AEdit.Attrib, value);
        break;
    }
}

}  // namespace qv::exchange
