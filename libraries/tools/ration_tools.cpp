#include "libraries/tools/ration_tools.h"

#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_library.h"
#include "model/content/obj_data.h"
#include "model/core/budget_utils.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <QStringList>

#include <cmath>

namespace qv::libraries {

using model::TObjectNode;

namespace {

bool used(double factor) { return std::fabs(factor - 1) >= 1e-8; }

}  // namespace

bool ScaleCompositionAmounts(const std::vector<TObjectNode*>& ARations, double ARg, double ACl, double AJx) {
    if (!used(ARg) && !used(ACl) && !used(AJx))
        return false;
    for (TObjectNode* ration : ARations) {
        if (!ration || ration->Attrib != model::saRation)
            continue;
        for (int i = 0; i < ration->NodeCount(); ++i) {
            TObjectNode* line = ration->Nodes(i);
            if (line->PostionMode != model::pmtExchagnePage || line->ScriptCode.Count() > 0)
                continue;
            double factor = 1;
            if (line->Attrib == model::saRG)
                factor = ARg;
            else if (line->Attrib == model::saCL)
                factor = ACl;
            else if (line->Attrib == model::saJX)
                factor = AJx;
            if (used(factor))
                line->Data()->Amount *= factor;
        }
    }
    return true;
}

QString RationCodePrefix(const QString& ACode) {
    const int dash = ACode.indexOf(u'-');
    return dash < 0 ? QString() : ACode.left(dash + 1);
}

int RenumberRations(TObjectNode* AStart, int AFirst) {
    if (!AStart)
        return 0;
    const QString prefix = RationCodePrefix(AStart->Data()->Code);
    int count = 0;
    for (TObjectNode* n = AStart; n; n = n->GetNext2()) {
        if (n->Attrib != model::saRation)
            continue;
        if (RationCodePrefix(n->Data()->Code) != prefix)
            break;
        // Through the code cell's rule, so the working code follows.
        ApplyRationEdit(n, rcCode, prefix + QString::number(AFirst++));
        ++count;
    }
    return count;
}

int RationSortCodeOf(const QString& ACode) {
    const int dash = ACode.indexOf(u'-');
    if (dash < 0)
        return rtl::StrToIntDef(ACode, 0);
    return rtl::StrToIntDef(ACode.left(dash), 0) * 1000 + rtl::StrToIntDef(ACode.mid(dash + 1), 0);
}

int ResetRationSortCodes(TObjectNode* ARoot, bool AClear) {
    int count = 0;
    for (TObjectNode* n = ARoot ? ARoot->GetNext2() : nullptr; n; n = n->GetNext2())
        if (n->Attrib == model::saRation) {
            n->SortCode = AClear ? 0 : RationSortCodeOf(n->Data()->Code);
            ++count;
        }
    return count;
}

bool ParseColumnAnswer(const QString& AText, QString& ACaption, QString& AValue) {
    QString text = rtl::Trim(AText);
    if (text.isEmpty())
        return false;
    text.replace(u'＝', u'=');
    const int eq = text.indexOf(u'=');
    ACaption = eq < 0 ? text : text.left(eq);
    AValue = eq < 0 ? QString() : text.mid(eq + 1);
    return true;
}

bool RationToolColumn(int AColumn) { return AColumn >= rcIndStr && AColumn <= rcDcxs; }

int SetRationColumn(const std::vector<TObjectNode*>& ANodes, int AColumn, const QString& AValue) {
    int changed = 0;
    for (TObjectNode* n : ANodes)
        if (n && RationToolColumn(AColumn) && ApplyRationEdit(n, AColumn, AValue))
            ++changed;
    return changed;
}

int MoveRationColumn(const std::vector<TObjectNode*>& ANodes, int ADest, int ASource) {
    int changed = 0;
    for (TObjectNode* n : ANodes) {
        if (!n || n->Attrib != model::saRation)
            continue;
        const QString text = RationRowTexts(n).value(ASource);
        if (RationToolColumn(ADest) && ApplyRationEdit(n, ADest, text))
            ++changed;
        if (RationToolColumn(ASource) && ApplyRationEdit(n, ASource, QString()))
            ++changed;
    }
    return changed;
}

bool SetBigMaterial(const std::vector<TObjectNode*>& ANodes, const QString& AAnswer) {
    QStringList parts;
    model::SplitString(AAnswer, parts, QStringLiteral("\\"));
    if (parts.size() != 2)
        return false;
    for (TObjectNode* n : ANodes)
        if (auto* b = dynamic_cast<model::TBasicNode*>(n)) {
            b->dcCode = parts[0];
            b->dcxs = rtl::StrToFloatDef(rtl::Trim(parts[1]), 1);
        }
    return true;
}

}  // namespace qv::libraries
