/*
 * Reads and writes the fields of a machine-shift calculation by letter. Two lookups, doubleOf and
 * integerOf, turn a letter into a pointer to its field, and each letter in the grid table is known
 * to exactly one of them. The functions for a value's type, text and storing all rest on these
 * lookups, so they agree on what a letter means. The remaining functions run over lists of nodes
 * and pass by those that are not resource nodes.
 */
#include "libraries/tools/machine_shift.h"

#include "model/nodes/basic_node.h"
#include "model/nodes/jx_detail_item.h"
#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::libraries {

using model::TJXDetailItem;

namespace {

// The first index is the pair, the second the row, so pair 1, row 2 is 'J'. Zeros mark the cells
// left over in the two pairs with five letters.
const char kLetters[JxPairCount][JxRowCount] = {
    {'A', 'B', 'C', 'D', 'V', 0, 0}, {'H', 'I', 'J', 'K', 'L', 'M', 'N'}, {'O', 'P', 'Q', 'R', 'S', 0, 0}};

// The pointer leads into d itself, so writing through it changes the item. A letter added to the
// table needs a case here or in integerOf, and a caption.
double* doubleOf(TJXDetailItem& d, char letter) {
    switch (letter) {
    case 'A': return &d.A;
    case 'B': return &d.B;
    case 'C': return &d.C;
    case 'D': return &d.D;
    case 'V': return &d.V;
    case 'J': return &d.J;
    case 'K': return &d.K;
    case 'L': return &d.L;
    case 'P': return &d.P;
    case 'Q': return &d.Q;
    case 'R': return &d.R;
    default: return nullptr;
    }
}

int* integerOf(TJXDetailItem& d, char letter) {
    switch (letter) {
    case 'H': return &d.H;
    case 'I': return &d.I;
    case 'M': return &d.M;
    case 'N': return &d.N;
    case 'O': return &d.O;
    case 'S': return &d.S;
    default: return nullptr;
    }
}

double numberOr(const QString& text, double fallback) {
    double value = 0;
    return rtl::TryStrToFloat(rtl::Trim(text), value) ? value : fallback;
}

}  // namespace

// Indexes out of range give the same 0 as an empty cell, so callers need one test for both.
char JxLetterAt(int APair, int ARow) {
    return APair >= 0 && APair < JxPairCount && ARow >= 0 && ARow < JxRowCount ? kLetters[APair][ARow] : 0;
}

QString JxCaption(char ALetter) {
    switch (ALetter) {
    case 'A': return QStringLiteral("A 折旧费");
    case 'B': return QStringLiteral("B 大修理费");
    case 'C': return QStringLiteral("C 经常修理费");
    case 'D': return QStringLiteral("D 安拆费及场外运费");
    case 'V': return QStringLiteral("V 其他费用");
    case 'H': return QStringLiteral("H 折旧年上限");
    case 'I': return QStringLiteral("I  折旧年下限");
    case 'J': return QStringLiteral("J 折旧年限");
    case 'K': return QStringLiteral("K 预算单价");
    case 'L': return QStringLiteral("L 残值率(%)");
    case 'M': return QStringLiteral("M 年工作台班");
    case 'N': return QStringLiteral("N 耐用总台班");
    case 'O': return QStringLiteral("O 大修理次数");
    case 'P': return QStringLiteral("P 一次大修理的费用");
    case 'Q': return QStringLiteral("Q k值");
    case 'R': return QStringLiteral("R 一次安折费用及场外运费");
    case 'S': return QStringLiteral("S 年安折次数");
    default: return QString();
    }
}

// The probe item only serves to ask the lookup whether it knows the letter; its values are not
// read.
bool JxIsInteger(char ALetter) {
    TJXDetailItem probe;
    return integerOf(probe, ALetter) != nullptr;
}

QString JxValueText(const TJXDetailItem& AItem, char ALetter) {
    // The cast lets reading share the lookups with writing; the fields are only read through
    // pointers to const.
    auto& d = const_cast<TJXDetailItem&>(AItem);
    if (const int* n = integerOf(d, ALetter))
        return QString::number(*n);
    if (const double* f = doubleOf(d, ALetter))
        return rtl::FloatToStr(*f);
    return QString();
}

bool ApplyJxValue(TJXDetailItem& AItem, char ALetter, const QString& AText) {
    if (int* n = integerOf(AItem, ALetter)) {
        const int value = rtl::StrToIntDef(rtl::Trim(AText), 0);
        if (value == *n)
            return false;
        // These two go through their setters so that J follows; a plain write would leave J as it
        // was.
        if (ALetter == 'M')
            AItem.SetM(value);
        else if (ALetter == 'N')
            AItem.SetN(value);
        else
            *n = value;
        return true;
    }
    if (double* f = doubleOf(AItem, ALetter)) {
        const double value = numberOr(AText, 0);
        // With 12.5 stored, typing "12.500" counts as no change.
        if (std::fabs(value - *f) < 1e-8)
            return false;
        *f = value;
        return true;
    }
    return false;  // a cell beside an empty name holds nothing
}

TJXDetailItem* JxDetailOf(model::TObjectNode* ANode) {
    auto* basic = dynamic_cast<model::TBasicNode*>(ANode);
    return basic ? basic->JxDetail.get() : nullptr;
}

int CreateJxDetails(const std::vector<model::TObjectNode*>& ANodes) {
    int met = 0;
    for (model::TObjectNode* n : ANodes)
        if (auto* basic = dynamic_cast<model::TBasicNode*>(n)) {
            basic->CreateJxDetail();
            ++met;
        }
    return met;
}

int DeleteJxDetails(const std::vector<model::TObjectNode*>& ANodes) {
    int met = 0;
    for (model::TObjectNode* n : ANodes)
        if (auto* basic = dynamic_cast<model::TBasicNode*>(n)) {
            basic->FreeJxDetail();
            ++met;
        }
    return met;
}

// The steps build on each other, so their order matters. A price of "200" with a rate of "1.1"
// ends near 220. An unreadable price stores 0, while an unreadable rate counts as 1 and leaves the
// price alone.
int ApplyJxBatchEdit(const std::vector<model::TObjectNode*>& ANodes, const TJxBatchEdit& AEdit) {
    int edited = 0;
    for (model::TObjectNode* n : ANodes) {
        TJXDetailItem* d = JxDetailOf(n);
        if (!d)
            continue;
        if (AEdit.SetBudgetPrice)
            d->K = numberOr(AEdit.BudgetPrice, 0);
        if (AEdit.ScaleBudgetPrice)
            d->K *= numberOr(AEdit.BudgetPriceRate, 1);
        // The batch field K goes into Q, the variable captioned "k值", and not into K, which is the
        // budget price.
        if (AEdit.SetK)
            d->Q = numberOr(AEdit.K, d->Q);
        // The last checked step wins: with H 12 and I 8, both limits checked leave J at 8, and a
        // typed "10" then makes it 10. Unreadable years keep the 8.
        if (AEdit.YearsUpper)
            d->J = d->H;
        if (AEdit.YearsLower)
            d->J = d->I;
        if (AEdit.SetYears)
            d->J = numberOr(AEdit.Years, d->J);
        ++edited;
    }
    return edited;
}

}  // namespace qv::libraries
