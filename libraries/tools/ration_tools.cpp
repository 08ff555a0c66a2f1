/*
 * Bulk changes to a ration library. Column edits and renumbering go through ApplyRationEdit, the
 * rule for typed cells, whereas scaling, sort codes, main-material data and price balancing write
 * the node fields directly. Codes are read as a prefix up to the first dash and a number behind
 * it. BalanceRationPrices compares each ration's stated fees with those worked out on a clone in a
 * scratch document, and books the differences as adjustment lines.
 */
#include "libraries/tools/ration_tools.h"
#include "documents/records/file_rule.h"
#include "documents/files/ration_file.h"
#include "model/structure/struct_root.h"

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

// A factor counts only when it is at least 1e-8 away from 1, so rounding noise does not touch the
// amounts.
bool used(double factor) { return std::fabs(factor - 1) >= 1e-8; }

}  // namespace

// True tells that a factor was in use, not that a line changed. With all three at 1, nothing is
// visited.
bool ScaleCompositionAmounts(const std::vector<TObjectNode*>& ARations, double ARg, double ACl, double AJx) {
    if (!used(ARg) && !used(ACl) && !used(AJx))
        return false;
    for (TObjectNode* ration : ARations) {
        if (!ration || ration->Attrib != model::saRation)
            continue;
        for (int i = 0; i < ration->NodeCount(); ++i) {
            TObjectNode* line = ration->Nodes(i);
            // Lines of another position mode and lines with a script of their own keep their
            // amounts.
            if (line->PostionMode != model::pmtExchagnePage || line->ScriptCode.Count() > 0)
                continue;
            // Kinds other than the three below keep the factor 1 and so stay untouched.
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

// "3-25" gives "3-". Codes without a dash give an empty prefix and so count as one group in the
// renumbering.
QString RationCodePrefix(const QString& ACode) {
    const int dash = ACode.indexOf(u'-');
    return dash < 0 ? QString() : ACode.left(dash + 1);
}

int RenumberRations(TObjectNode* AStart, int AFirst) {
    if (!AStart)
        return 0;
    const QString prefix = RationCodePrefix(AStart->Data()->Code);
    int count = 0;
    // Other nodes are stepped over, and the first ration with a different prefix ends the run.
    // Starting at "3-1" with AFirst 10, the codes "3-1", "3-2", "4-1" become "3-10", "3-11" and an
    // untouched "4-1".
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
    // "12-34" gives 12034. Numbers up to 999 behind the dash keep the groups apart; a part that is
    // not a number counts as 0.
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
    // Without a sign the whole text is the caption and the value is empty, the reverse of
    // ParseColumnCopy, where such a text becomes the source.
    ACaption = eq < 0 ? text : text.left(eq);
    AValue = eq < 0 ? QString() : text.mid(eq + 1);
    return true;
}

// Rests on the column constants' order: a column added between these two becomes open to the bulk
// tools.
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
        // Read before either edit, since the second one empties the source. A row that both edits
        // change counts twice. A source outside the tool columns is not emptied, so the move is
        // then a copy.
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
    // Anything but exactly two parts is refused before a node is touched. "X\1.5" stores the code
    // "X" and the factor 1.5; a second part that is not a number stores 1.
    if (parts.size() != 2)
        return false;
    for (TObjectNode* n : ANodes)
        if (auto* b = dynamic_cast<model::TBasicNode*>(n)) {
            b->dcCode = parts[0];
            b->dcxs = rtl::StrToFloatDef(rtl::Trim(parts[1]), 1);
        }
    return true;
}

int BalanceRationPrices(TObjectNode& ARoot) {
    // The fees a composition gives are worked out on a copy in a library document of its own,
    // so that the edited library changes only by its balancing lines.
    documents::TRationFile scratch;
    if (scratch.FileRule)
        scratch.FileRule->HasAutoCalc = true;
    model::TStructRoot* root = scratch.StructRoot();
    if (!root)
        return 0;
    struct TBalance {
        // A pointer to the member lets one loop read the same fee from the ration and from its
        // clone.
        double model::TObjData::*fee;
        const char* code;
        model::TAttrib kind;
        const char* name;
    };
    static const TBalance parts[] = {{&model::TObjData::Rgf, "RGTZ", model::saRG, "人工费调整"},
                                     {&model::TObjData::Clf, "CLTZ", model::saCL, "材料费调整"},
                                     {&model::TObjData::Jxf, "JXTZ", model::saJX, "机械费调整"}};
    int changed = 0;
    for (TObjectNode* n = ARoot.GetTopitem2(); n; n = n->GetNofxNext2()) {
        if (n->Attrib != model::saRation || !n->Data())
            continue;
        // The scratch root takes ownership in the next step; the plain pointer is kept to
        // calculate the clone and to delete it afterwards.
        TObjectNode* copy = n->Clone().release();
        root->AddNode(std::unique_ptr<TObjectNode>(copy));
        // Only the clone is calculated, so the ration's own fees remain the stated ones to compare
        // with.
        copy->CalcByType();
        for (const TBalance& part : parts) {
            const double stated = n->Data()->*part.fee;
            const double computed = copy->Data()->*part.fee;
            if (stated == computed)
                continue;
            const QString code = QString::fromUtf8(part.code);
            TObjectNode* line = nullptr;
            for (int i = 0; i < n->NodeCount() && !line; ++i) {
                TObjectNode* c = n->Nodes(i);
                if (dynamic_cast<model::TBasicNode*>(c) && c->Data() && rtl::SameText(c->Data()->Code, code))
                    line = c;
            }
            if (line) {
                // The clone carried this line too, so the difference is what is still lacking and
                // is added, not set: a line of 8 with 5 still short becomes 13.
                line->Data()->Amount += stated - computed;
            } else {
                auto made = std::make_unique<model::TBasicNode>();
                made->Attrib = part.kind;
                model::TObjData& d = *made->OwnData();
                d.Code = code;
                d.Name = QString::fromUtf8(part.name);
                d.Units = QStringLiteral("元");
                // At a price of 1 the amount is the sum of money itself: 100 stated against 92
                // computed gives 8, and a computed fee above the stated one gives a negative
                // amount.
                d.Price = 1;
                d.Amount = stated - computed;
                n->AddfxNode(std::move(made));
            }
            // Counts balanced fees, so one ration can add up to three.
            ++changed;
        }
        // The clone goes before the next ration is taken, which keeps the scratch document from
        // filling up.
        root->DeleteChild(copy);
    }
    return changed;
}

}  // namespace qv::libraries
