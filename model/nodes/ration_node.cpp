/*
 * Prices norm item lines from the lines under them, runs their scripts, converts them between unit
 * multiples, and copies, stores and describes them. Calculate sends a plain line to CalculateParts
 * and a script line to Recalc, which can rebuild the children through ApplyGroupPriceLine; if
 * there are children, a second Calculate then prices the line from them. Record values (Data) and
 * view values (View) stand side by side, and CalculateParts writes a project line's prices to the
 * view only. The unit methods share one order: leave the basic list, revoke linked items, change
 * the figures, then enter and apply again.
 */
#include "model/nodes/ration_node.h"

#include "model/content/ammount_expression.h"
#include "model/storage/budget_stroage.h"
#include "model/core/budget_utils.h"
#include "model/storage/json_fields.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/price_parts.h"
#include "model/content/quantity_evaluation.h"
#include "model/core/search_custom_node_list.h"
#include "model/core/shared_texts.h"
#include "model/content/un_data.h"
#include "model/content/un_data_links.h"
#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QJsonObject>

namespace qv::model {

namespace {

// Lines collected by group pricing carry this origin.
constexpr TOriginType OtCollected = TOriginType(3);

// Strips the multiple from a unit text: "100m2" gives "m2", "m2" stays as it is, and a text of
// digits alone gives an empty one.
QString WithoutLeadingDigits(const QString& AUnits) {
    qsizetype i = 0;
    while (i < AUnits.size() && AUnits[i].isDigit())
        ++i;
    return AUnits.mid(i);
}

// Before a price is built again: a library norm item's record prices, else its view values
// with the script's dynamic values.
void ClearCalculatedPrices(TObjectNode& ANode, bool ALibrary) {
    if (ALibrary) {
        ANode.Data()->ClearPrices();
    } else {
        ANode.View->InitView();
        ANode.View->DynamicValues.Clear();
    }
}

}  // namespace

TRationNode::TRationNode() {
    NodeType = ntRation;
    Attrib = saRation;
}

TRationNode::~TRationNode() = default;

bool TRationNode::GetHasExchange() const { return HasExchangeBelow(*this); }

void TRationNode::ReevaluateAmount() { EvaluateAmount(*View, View->AmountExpression); }

// ---- linked sub-items -------------------------------------------------------------------------

void TRationNode::ApplyUnData() {
    // While the document's SurchargeGuard is set the whole branch is left alone, since the return
    // also skips the children.
    if (TModelDocument* doc = BaseFile(); doc && doc->SurchargeGuard)
        return;
    // A norm item that never had linked sub-items has none selected.
    if (TUnData* items = UnData.Peek(); items && items->GetHasSelected())
        ApplyUnDataItems(*items, this);
    // The children are visited even when this line has nothing selected, because a nested line
    // keeps its own linked items.
    for (int i = 0; i < NodeCount(); ++i)
        Nodes(i)->ApplyUnData();
}

// Mirrors ApplyUnData with the same guard and the same walk. Callers revoke before they change
// amounts or children and apply afterwards, so the selection is undone on the figures it was
// applied to.
void TRationNode::RevokeUnData() {
    if (TModelDocument* doc = BaseFile(); doc && doc->SurchargeGuard)
        return;
    if (TUnData* items = UnData.Peek(); items && items->GetHasSelected())
        RevokeUnDataItems(*items, this);
    for (int i = 0; i < NodeCount(); ++i)
        Nodes(i)->RevokeUnData();
}

// ---- price build-up ---------------------------------------------------------------------------

void TRationNode::CalculateParts(bool ALibrary) {
    TModelDocument* doc = BaseFile();
    INodeKindHost& host = KindHost(doc);
    TObjView& v = *View;
    // Only a library norm item works on its record: a project one makes none by calculating.
    TObjData* const d = ALibrary ? Data() : nullptr;
    // Mode 0 rounds nothing, mode 1 rounds each product before it is added, and mode 2 rounds the
    // part sums and the price. With two decimals, products 1.004 and 1.004 sum to 2.00 in mode 1,
    // but to 2.008 and then 2.01 in mode 2.
    const int carry = host.CarryMode();
    const int priceDigits = host.PricePos(Attrib);
    auto total = [&](double ASum) { return carry == 2 ? RoundFloat(priceDigits, ASum) : ASum; };
    // With no children to build from, or without HasSplic, the parts are kept as they stand and
    // only the price is summed again from them. This return must come before the clearing below,
    // which would take away the parts being summed.
    if (!(HasChild() && HasSplic)) {
        if (ALibrary) {
            double s = d->Glf + d->Lrf + d->Fxf;
            for (auto part : DataParts)
                s += d->*part;
            d->Price = total(s);
        } else {
            double s = 0, ns = v.Glf + v.Lrf + v.Fxf;
            for (int k = 0; k < PartCount; ++k)
                s += v.*ViewParts[k], ns += v.*ViewNormParts[k];
            v.Price = total(s);
            v.DePrice = total(ns);
        }
        return;
    }
    ClearCalculatedPrices(*this, ALibrary);
    double acc[PartCount] = {}, normAcc[PartCount] = {}, zgf = 0;
    for (int i = 0; i < NodeCount(); ++i) {
        TObjectNode* child = Nodes(i);
        // Blank lines and lines whose exchange mode prices them away add nothing. Script lines
        // count only during a batch calculation.
        if (child->Attrib == saBlank || IsPricedAway(child->ExchangeMode) ||
            (child->CalcType == cat_Script && !doc->BatchCalc))
            continue;
        const int kind = child->Attrib;
        TObjView& cv = *child->View;
        const TObjData& cd = ALibrary ? *child->Data() : child->DataValues();
        // Quantity of the child per unit of this line, read from the same side, record or view, as
        // the prices it is multiplied with.
        const double w = ALibrary ? cd.UnitAmount(kind) : cv.UnitAmount(kind);
        // Rounded products in carry mode 1: resources by their own kind (kind 9 never), the
        // five parts of other lines by the line's kind.
        auto carried = [&](double AProduct, int ADigitsKind, bool ARound) {
            return carry == 1 && ARound ? RoundFloat(host.TotalPos(ADigitsKind), AProduct) : AProduct;
        };
        if (carry != 0 && carry != 1 && carry != 2)
            continue;
        // A resource puts its whole price into the one part that belongs to its kind. Another
        // line, such as a nested norm item, is spread over the parts it has already built, so it
        // must have been calculated before this line.
        if (IsResourceKind(kind)) {
            const int k = PartOfKind(kind);
            const bool round = kind != saBasic;
            acc[k] += carried(w * (ALibrary ? cd.Price : cv.Price), kind, round);
            if (!ALibrary)
                normAcc[k] += carried(w * cv.DePrice, kind, round);
        } else if (ALibrary) {
            for (int k = 0; k < PartCount; ++k)
                acc[k] += carried(w * (cd.*DataParts[k]), kind, k != OtherPart);
        } else {
            for (int k = 0; k < PartCount; ++k) {
                // On the view side each resource part has a unit amount of its own, looked up as
                // saRG + k, so the order of the part tables must follow the order of the kinds
                // from saRG on. The other part takes the line's plain unit amount.
                const double weight = k == OtherPart ? w : cv.UnitAmount(saRG + k);
                acc[k] += carried(weight * (cv.*ViewParts[k]), kind, k != OtherPart);
                normAcc[k] += carried(weight * (cv.*ViewNormParts[k]), kind, k != OtherPart);
            }
        }
        // Zgf is summed from unrounded products in each of the three carry modes.
        if (!ALibrary)
            zgf += w * cv.Zgf;
    }
    // Carry mode 2 rounds the five resource parts to their totals' decimals.
    auto part = [&](const double* AAcc, int k) {
        return carry == 2 && k != OtherPart ? RoundFloat(host.TotalPos(saRG + k), AAcc[k]) : AAcc[k];
    };
    if (ALibrary) {
        double s = d->Glf + d->Lrf + d->Fxf;
        // Each part is stored first and the stored value is added, so the price agrees with the
        // parts shown. In mode 2 with two decimals, parts 10.004 and 5.004 are stored as 10.00 and
        // 5.00 and give 15.00, where the raw sum would give 15.01.
        for (int k = 0; k < PartCount; ++k)
            s += (d->*DataParts[k] = part(acc, k));
        d->Price = total(s);
        return;
    }
    // The view keeps two prices built alike: Price from the current parts and DePrice from the
    // norm parts, which used the children's DePrice instead of their Price.
    double s = 0, ns = v.Glf + v.Lrf + v.Fxf;
    for (int k = 0; k < PartCount; ++k) {
        s += (v.*ViewParts[k] = part(acc, k));
        ns += (v.*ViewNormParts[k] = part(normAcc, k));
    }
    v.Price = total(s);
    v.DePrice = total(ns);
    v.Zgf = zgf;
}

void TRationNode::Calculate() {
    if (CalcType == cat_None)
        return;
    TModelDocument* doc = BaseFile();
    bool library = false;
    // LineCalculates both decides whether the line is calculated and sets library, which picks the
    // record or the view as the target from here on.
    if (!LineCalculates(doc, library))
        return;
    FireCalcEvent(doc, &INodeKindHost::OnBeforeCalcNode, this);
    if (CalcType == cat_Script) {
        // Old prices are cleared before the script runs, so values the script sets are not wiped
        // afterwards.
        ClearCalculatedPrices(*this, library);
        Recalc();
        if (HasChild()) {
            // A script line with children is priced from them as well. The type is switched to
            // cat_Base for the nested call, which then takes the CalculateParts branch instead of
            // running the script again without end. TBack puts cat_Script back however the block
            // is left. The nested call fires the calculation events itself, inside those of the
            // outer call.
            CalcType = cat_Base;
            struct TBack {
                TCalcType& Type;
                ~TBack() { Type = cat_Script; }
            } back{CalcType};
            Calculate();
        }
    } else {
        CalculateParts(library);
    }
    // On the sheet page the fee values are worked out after the prices. A line with HasZanguNode
    // then takes its Zgf from the view value 综合单价, replacing the sum made from the children; if
    // that value is not found, the sum stays.
    if (PostionMode == pmtSheetPage) {
        KindHost(doc).CalcFeeValues(this);
        QVariant unit;
        if (HasZanguNode && GetViewValueByName(*View, QStringLiteral("综合单价"), unit))
            View->Zgf = unit.toDouble();
    }
    // For a script line Recalc has cleared the flag already.
    if (CalcType != cat_Script)
        NeedCalc = false;
    FireCalcEvent(doc, &INodeKindHost::OnAfterCalcNode, this);
}

// ---- script calculation -----------------------------------------------------------------------

void TRationNode::Recalc() {
    // Runs the script in stages: the parameter lines alone, then the group lines, which rebuild
    // the children, and last the whole script with the group lines blanked. Without a document or
    // for another calculation type it only clears NeedCalc.
    TModelDocument* doc = BaseFile();
    if (CalcType != cat_Script || !doc) {
        NeedCalc = false;
        return;
    }
    INodeKindHost& host = KindHost(doc);
    // ScriptCode is swapped and blanked below, so a full copy is kept and put back on every way
    // out. The copy is declared before the guard, so it is still alive when the guard's destructor
    // reads it.
    const TtheStringList lines = ScriptCode;
    struct TRestoreLines {
        TNodeStrings& Lines;
        const TtheStringList& Full;
        ~TRestoreLines() { Lines = Full; }
    } restore{ScriptCode, lines};
    QList<int> groupLines;
    TtheStringList parameters;
    for (int i = 0; i < lines.Count(); ++i) {
        const QString name = lines.Names(i).trimmed();
        if (name == QStringLiteral("组价") || name == QStringLiteral("暂估") ||
            name == QStringLiteral("定额工程量"))
            groupLines << i;
        else if (name.size() == 1 && QStringLiteral("XxYyZz").contains(name))
            parameters.Add(lines.Strings(i));
    }
    if (parameters.Count() > 0) {
        ScriptCode = parameters;
        host.RunScriptCalc(this);
        ScriptCode = lines;
    }
    if (!groupLines.isEmpty()) {
        // Linked items are revoked while the old children still exist, because RevokeUnData walks
        // down to them.
        RemoveFromBasicList();
        RevokeUnData();
        {
            // The old children are cleared with action events off and the document marked as
            // undoing. The inner braces end both guards before the new lines are added.
            TFlagGuard events(doc->HasActionEvent, false);
            TFlagGuard undoing(doc->Undoing, true);
            ClearChildNodes();
        }
        for (int i : groupLines)
            ApplyGroupPriceLine(lines.Strings(i));
        ScriptCode = lines;
    }
    // Group lines are blanked, not removed, so the remaining indexes in groupLines still point at
    // the right lines. For a script of "X=2", a 组价 line and a third line, the first run sees only
    // "X=2" and this last run sees lines one and three with an empty line between.
    for (int i : groupLines)
        ScriptCode.Put(i, QString());
    host.RunScriptCalc(this);
    NeedCalc = false;
}

// Carries out one group line, split at its first equals sign, so the value may contain further
// ones. A line without a value, or a node without a structure node or document, is passed over
// without a message.
void TRationNode::ApplyGroupPriceLine(const QString& ALine) {
    const qsizetype eq = ALine.indexOf(u'=');
    if (eq < 0)
        return;
    const QString name = ALine.left(eq).trimmed();
    QString value = ALine.mid(eq + 1);
    TObjectNode* structNode = StructNode();
    TModelDocument* doc = BaseFile();
    if (value.isEmpty() || !structNode || !doc)
        return;
    // Placeholders are replaced before the name is looked at, so parameters work in quantities,
    // estimate lines and sources alike.
    value.replace(QStringLiteral("$X"), ScriptXParam, Qt::CaseInsensitive);
    value.replace(QStringLiteral("$Y"), ScriptYParam, Qt::CaseInsensitive);
    value.replace(QStringLiteral("$Z"), ScriptZParam, Qt::CaseInsensitive);
    if (name == QStringLiteral("定额工程量")) {
        View->AmountExpression = value;
        return;
    }
    if (name == QStringLiteral("暂估")) {
        // Text that yields no node adds nothing. The origin is set before the line is added, which
        // marks it as collected for the search further down.
        if (std::unique_ptr<TObjectNode> line = BuildNodeFromText(value)) {
            line->Origin = OtCollected;
            TFlagGuard undoing(doc->Undoing, true);
            AddfxNode(std::move(line));
        }
        return;
    }
    if (name != QStringLiteral("组价"))
        return;
    // The value has the form source|kind|factor. For example, "(A1\A2)|2|1.5" gathers lines of
    // kind 2 below the lines coded A1 and A2 with factor 1.5. A number of pieces other than three,
    // a kind that is not a number or a factor that cannot be evaluated drops the whole line.
    const QStringList parts = value.split(u'|');
    double kindValue = 0;
    if (parts.size() != 3 || !rtl::TryStrToFloat(parts[1].trimmed(), kindValue))
        return;
    const int kind = int(kindValue);
    double factor = 0;
    if (!doc->EvalExpression(parts[2], this, factor))
        return;
    QString source = parts[0];
    std::vector<TObjectNode*> sources;
    if (source.size() >= 3 && source.startsWith(u'{') && source.endsWith(u'}')) {
        // A line condition: the lines of the structure node that meet it.
        if (structNode->LocateNodes(source, false))
            if (TSearchCustomNodeList* found = doc->LocatedNodeList())
                for (int i = 0; i < found->GetCount(); ++i)
                    if (auto* n = dynamic_cast<TObjectNode*>(found->GetObject2(i)); n && n != this)
                        sources.push_back(n);
    } else {
        if (source.startsWith(u'(') && source.endsWith(u')'))
            source = source.mid(1, source.size() - 2);
        const QStringList codes = source.split(u'\\');
        // Each code is searched from the structure node onwards and matches regardless of case.
        // The walk ends at the first structure node that belongs elsewhere, which keeps the search
        // from running on into the following ones.
        for (const QString& code : codes)
            for (TObjectNode* n = structNode->GetNext2(); n; n = n->GetNext2()) {
                if (n->StructNode() != structNode && n->NodeType == ntStruct)
                    break;
                if (n != this && rtl::SameText(n->View->GetCode(), code.trimmed()))
                    sources.push_back(n);
            }
    }
    for (TObjectNode* src : sources) {
        std::vector<TObjectNode*> stack;
        // The tree below each source is walked depth first with a stack. Children are pushed last
        // to first, so they are taken off in document order and collected in that order.
        for (int i = src->NodeCount() - 1; i >= 0; --i)
            stack.push_back(src->Nodes(i));
        while (!stack.empty()) {
            TObjectNode* line = stack.back();
            stack.pop_back();
            // Passing over this line also keeps its children off the stack, among them the lines
            // just collected, which would otherwise be gathered again.
            if (line == this)
                continue;
            TObjectNode* parent = line->ParentNode();
            // A line of the wanted kind inside a material or machine is a component of it and is
            // not collected. Its remaining siblings lie together on top of the stack, so popping
            // while the parent matches removes just those.
            if (line->Attrib == kind && parent && (parent->Attrib == saCL || parent->Attrib == saJX)) {
                // The rest of that parent's children stay behind with it.
                while (!stack.empty() && stack.back()->ParentNode() == parent)
                    stack.pop_back();
                continue;
            }
            // Children are pushed before the kind test, so lines of another kind are searched
            // through even though they are not collected themselves.
            for (int i = line->NodeCount() - 1; i >= 0; --i)
                stack.push_back(line->Nodes(i));
            if (line->Attrib != kind)
                continue;
            const double collected = line->View->GetCollectAmount();
            TObjectNode* same = nullptr;
            // A resource already collected is merged, not listed twice; it must agree in kind,
            // GLJGUID and code. Lines that are not resources are added one by one.
            if (IsResourceKind(kind))
                for (int i = 0; i < NodeCount() && !same; ++i) {
                    TObjectNode* c = Nodes(i);
                    if (c->Origin == OtCollected && c->Attrib == kind && c->GLJGUID == line->GLJGUID &&
                        rtl::SameText(c->View->GetCode(), line->View->GetCode()))
                        same = c;
                }
            if (same) {
                same->Data()->Amount += collected;
                same->View->Amount += collected;
                continue;
            }
            std::unique_ptr<TObjectNode> copy = line->Clone();
            copy->OwnData()->Amount = collected;
            // With 4 collected, a rate of 1.5 and a factor of 2, the record holds 4 and the view
            // 12. The rate is then set to 1 because the amount already includes it.
            copy->View->Amount = collected * (copy->View->AmountRate * factor);
            copy->View->AmountRate = 1;
            copy->Origin = OtCollected;
            copy->ExchangeMode = emtNone;
            // The pointer is kept because the copy's ownership passes on in AddfxNode and the line
            // is calculated after that.
            TObjectNode* added = copy.get();
            {
                TFlagGuard undoing(doc->Undoing, true);
                AddfxNode(std::move(copy));
            }
            added->Calculate();
        }
    }
}

// ---- unit multiples ---------------------------------------------------------------------------

void TRationNode::ScaleToOneUnit(double ADataDivisor, double AViewDivisor, bool AStoredMultiples) {
    // Divides the record and the view separately, as their multiples can differ; a divisor of 0 or
    // 1 leaves that side unchanged. With divisor 100, a price of 500 per "100m2" becomes 5 per
    // "m2". Callers must have taken the line off the basic list and revoked its linked items
    // first.
    TObjData& d = *Data();
    if (ADataDivisor != 0 && ADataDivisor != 1) {
        d.UnitsRate = 1;
        d.Units = WithoutLeadingDigits(d.Units);
        d.Price /= ADataDivisor;
        for (auto part : DataParts)
            d.*part /= ADataDivisor;
        // Nested norm items are left out here; their record amounts are settled with the view
        // below.
        for (int i = 0; i < NodeCount(); ++i)
            if (Nodes(i)->Attrib != saRation)
                Nodes(i)->Data()->Amount /= ADataDivisor;
    }
    TObjView& v = *View;
    const double n = AViewDivisor;
    if (n == 0 || n == 1)
        return;
    v.UnitsRate = 1;
    v.Units = WithoutLeadingDigits(v.GetUnits());
    v.Price /= n;
    for (auto part : ViewParts)
        v.*part /= n;
    for (int i = 0; i < NodeCount(); ++i) {
        TObjectNode* child = Nodes(i);
        TObjView& cv = *child->View;
        auto divide = [&] {
            cv.Amount /= n;
            child->Data()->Amount = cv.Amount;
            cv.AmountExpression = DecimalText(cv.Amount);
        };
        if (child->Attrib != saRation) {
            // Only the view amount is divided, since the record amount had its own divisor above.
            // The expression is rewritten with it, or a later evaluation would bring the old
            // amount back.
            cv.Amount /= n;
            cv.AmountExpression = DecimalText(cv.Amount);
            continue;
        }
        if (!FloatEquals(child->Data()->Amount, cv.Amount))
            child->Data()->Amount = cv.Amount;
        // Read before SetOneUnitBy, which sets the child's multiple to 1.
        const int multiple = cv.UnitsRate;
        if (child->IsAnalysis() && AStoredMultiples)
            cv.E_dj = multiple;
        // A nested norm item is brought to one unit by its own multiple and keeps its amount:
        // where parent and child are both per 100 and the amount is 1, one unit of the parent
        // still needs one unit of the child. A multiple of 0 cannot be scaled by, so the amount is
        // divided instead.
        if (auto* ration = dynamic_cast<TRationNode*>(child); ration && multiple != 1)
            ration->SetOneUnitBy(multiple);
        if (multiple == 0)
            divide();
    }
}

// Brings the line to one unit by the multiples it holds itself, whereas SetOneUnitBy applies a
// given divisor to record and view alike and serves the nested items.
void TRationNode::BranchOneUnit() {
    if (PostionMode > pmtExchagnePage || View->UnitsRate == 1)
        return;
    RemoveFromBasicList();
    RevokeUnData();
    ScaleToOneUnit(Data()->UnitsRate, View->UnitsRate, true);
    AddToBasicList();
    ApplyUnData();
}

void TRationNode::SetOneUnitBy(double X) {
    if (PostionMode > pmtExchagnePage || X == 0)
        return;
    RemoveFromBasicList();
    RevokeUnData();
    ScaleToOneUnit(X, X, true);
    AddToBasicList();
    ApplyUnData();
}

void TRationNode::BranchUnit(int AMultiple, const QString& AUnitText,
                             const std::function<QString(const TObjectNode*)>& ALibraryUnits) {
    if (PostionMode > pmtExchagnePage || AMultiple == 0)
        return;
    TObjData& d = *Data();
    // Old multiple over new one, as a real number so that 10 to 100 gives 0.1 and not 0. Going
    // from 100 to 10 gives 10, and a price of 500 becomes 50. The value 0 comes from a record
    // without a multiple and ends the call before any division.
    const double x = double(d.UnitsRate) / double(AMultiple);
    if (x == 0 || x == 1)
        return;
    RemoveFromBasicList();
    RevokeUnData();
    TObjView& v = *View;
    d.UnitsRate = v.UnitsRate = AMultiple;
    d.Units = v.Units = AUnitText;
    d.Price /= x;
    for (auto part : DataParts)
        d.*part /= x;
    v.Price /= x;
    for (auto part : ViewParts)
        v.*part /= x;
    for (int i = 0; i < NodeCount(); ++i) {
        TObjectNode* child = Nodes(i);
        TObjView& cv = *child->View;
        auto divideBy = [&](double divisor) {
            cv.Amount /= divisor;
            child->Data()->Amount = cv.Amount;
            cv.AmountExpression = DecimalText(cv.Amount);
        };
        if (child->Attrib != saRation) {
            child->Data()->Amount /= x;
            cv.Amount /= x;
            cv.AmountExpression = DecimalText(cv.Amount);
            continue;
        }
        // An absent callback counts as an empty text, which leads to the branch for children
        // without a library unit.
        const QString library = ALibraryUnits ? ALibraryUnits(child) : QString();
        const QString own = cv.GetUnits();
        if (!library.isEmpty()) {
            if (library == own)
                continue;
            // If the child's unit contains the library's bare unit, the two differ in their
            // multiple, and the child may be converted in turn instead of having its amount
            // changed. The leading digits give the new multiple: "100m2" gives 100, and "m2" gives
            // 1.
            if (own.contains(WithoutLeadingDigits(library))) {
                int digits = 0;
                while (digits < library.size() && library.at(digits).isDigit())
                    ++digits;
                const int multiple = digits > 0 ? library.left(digits).toInt() : 1;
                if (auto* ration = dynamic_cast<TRationNode*>(child); ration && cv.UnitsRate / x != 1)
                    ration->BranchUnit(multiple, library, ALibraryUnits);
            } else if (cv.UnitsRate == 0) {
                divideBy(x);
            }
            continue;
        }
        // A multiple noted in E_dj, as ScaleToOneUnit does for analysis lines, is used as the
        // divisor in place of x; 0 means none was noted.
        if (cv.E_dj == 0) {
            divideBy(x);
        } else {
            child->Data()->Amount /= cv.E_dj;
            cv.Amount /= cv.E_dj;
            cv.AmountExpression = DecimalText(cv.Amount);
        }
    }
    AddToBasicList();
    ApplyUnData();
}

// ---- conversion description -------------------------------------------------------------------

namespace {

// Writes one line per changed child and goes down only through unchanged ones, so a changed line
// stands for everything below it. ALastRemoved is passed by reference and so carries over between
// levels.
void ListChanges(const TObjectNode& ANode, QStringList& ALines, bool& ALastRemoved) {
    for (int i = 0; i < ANode.NodeCount(); ++i) {
        const TObjectNode* c = ANode.Nodes(i);
        const QString label = c->Attrib == saRation ? QStringLiteral("定额 ")
                              : c->Attrib == saRG   ? QStringLiteral("人工 ")
                              : c->Attrib == saJX   ? QStringLiteral("机械 ")
                                                    : QStringLiteral("材料 ");
        const QString head = label + c->View->GetCode() + u' ' + c->View->GetName();
        switch (c->ExchangeMode) {
        case emtExchange: {
            // Rounding comes before the test, so a difference of 0.004 is not reported, while 2.5
            // against a recorded 2 is listed as an increase of 0.5.
            const double diff = RoundFloat(2, c->View->Amount - c->Data()->Amount);
            if (!FloatEquals(diff, 0))
                ALines << head + (diff > 0 ? QStringLiteral(" 增加") : QStringLiteral(" 减少")) +
                              DecimalText(std::fabs(diff));
            break;
        }
        case emtNew:
        case emtRepalce:
            ALines << head + QStringLiteral(" 增加") + DecimalText(c->View->Amount);
            ALastRemoved = false;
            break;
        case emtDelete:
        case emtByRepalce:
            // In a run of removed lines only the first is written; a new or replacing line ends
            // the run.
            if (!ALastRemoved)
                ALines << head + QStringLiteral(" 减少") + DecimalText(c->View->Amount);
            ALastRemoved = true;
            break;
        case emtNone:
            if (c->HasChild())
                ListChanges(*c, ALines, ALastRemoved);
            break;
        default:
            break;
        }
    }
}

}  // namespace

// Joins up to three sections, and a section without entries leaves out its heading too. A line
// without any exchange gives an empty text.
QString TRationNode::GetExchangeText() const {
    if (!GetHasExchange())
        return {};
    QStringList lines;
    QStringList conversions;
    for (int i = 0; i < ExData->ItemCount(); ++i)
        if (ExData->Items(i)->Selected)
            conversions << QString::number(conversions.size() + 1) + QStringLiteral("、") +
                               ExData->Items(i)->Title;
    if (!conversions.isEmpty())
        lines << QStringLiteral("【换算过程】") << conversions;
    const TObjView& v = *View;
    const std::pair<const char*, double> rates[] = {
        {"人工乘系数", v.RgRate}, {"材料乘系数", v.ClRate}, {"机械乘系数", v.JxRate},
        {"主材乘系数", v.ZcRate}, {"设备乘系数", v.SbRate}, {"其它乘系数", v.QtRate},
    };
    QStringList coefficients;
    for (const auto& [caption, rate] : rates)
        if (!FloatEquals(rate, 1))
            coefficients << QString::number(coefficients.size() + 1) + QStringLiteral("、") +
                                QString::fromUtf8(caption) + DecimalText(rate);
    if (!coefficients.isEmpty())
        lines << QStringLiteral("【系数调整】") << coefficients;
    QStringList changes;
    bool lastRemoved = false;
    ListChanges(*this, changes, lastRemoved);
    if (!changes.isEmpty())
        lines << QStringLiteral("【增减换算】") << changes;
    return lines.join(u'\n');
}

// ---- copies and stored forms ------------------------------------------------------------------

void TRationNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                           bool AKeepTenderGuid) {
    TObjectNode::Copyfrom(ASource, AOnlySelf, Afromtemplate, AKeepTenderGuid);
    // A source of another type ends here with only the base fields copied, and so does a copy onto
    // itself, which would otherwise clear VsNodes before reading from it.
    const auto* s = dynamic_cast<const TRationNode*>(ASource);
    if (!s || s == this)
        return;
    // The base copy has assigned the conversion data already when either node had made it;
    // otherwise both are made here, as before.
    if (!ExData.Peek() || !s->ExData.Peek())
        ExData->Assign(*s->ExData);
    NeedCalc = s->NeedCalc;
    JobContent = s->JobContent;
    AnNote = s->AnNote;
    ScriptXParam = s->ScriptXParam;
    ScriptYParam = s->ScriptYParam;
    ScriptZParam = s->ScriptZParam;
    AssignAmountDetails(AmmountExpression, s->AmmountExpression);
    IndexItem = s->IndexItem;
    RationFactor = s->RationFactor;
    // The first node is copied in depth, so the two lines never share it. A source without one
    // leaves the target's own in place.
    if (!s->VsNodes.empty()) {
        VsNodes.clear();
        auto copy = std::make_unique<TRationNode>();
        copy->Copyfrom(s->VsNodes.front().get(), false, false, true);
        VsNodes.push_back(std::move(copy));
    }
}

// Later fields are written only from a certain version on. LoadSelfFromReader has to test the same
// limits in the same order, or all that follows in the stream is misread.
bool TRationNode::SaveSelfToWriter(filer::TWriter& w, int v) {
    if (!TObjectNode::SaveSelfToWriter(w, v))
        return false;
    w.WriteString(JobContent);
    w.WriteString(AnNote);
    if (v > 14)
        for (const QString* s : {&ScriptXParam, &ScriptYParam, &ScriptZParam})
            w.WriteString(*s);
    if (v >= 30)
        SaveAmountDetails(AmmountExpression, w, v);
    if (v > 85)
        w.WriteBoolean(ShowExchangeMark);
    if (v > 97)
        w.WriteString(IndexItem);
    if (v > 98)
        w.WriteFloat(RationFactor);
    if (v >= 138) {
        // The flag tells the reader whether a whole node follows. That node comes last, so its
        // result can be returned directly. For whole numbers the limit equals the reader's v >
        // 137.
        w.WriteBoolean(!VsNodes.empty());
        if (!VsNodes.empty())
            return VsNodes.back()->SavetoWriter(w, v);
    }
    return true;
}

bool TRationNode::LoadSelfFromReader(filer::TReader& r, int v) {
    if (!TObjectNode::LoadSelfFromReader(r, v))
        return false;
    try {
        JobContent = SharedProse(r.ReadString());
        AnNote = SharedProse(r.ReadString());
        if (v > 14)
            for (QString* s : {&ScriptXParam, &ScriptYParam, &ScriptZParam})
                *s = r.ReadString();
        if (v >= 30 && !LoadAmountDetails(AmmountExpression, r, v))
            return false;
        if (v > 85)
            ShowExchangeMark = r.ReadBoolean();
        if (v > 97)
            IndexItem = r.ReadString();
        if (v > 98)
            RationFactor = r.ReadFloat();
        // The flag is read only if the version has one; the order of the two conditions keeps
        // older streams aligned.
        if (v > 137 && r.ReadBoolean()) {
            auto copy = std::make_unique<TRationNode>();
            if (!copy->LoadfromReader(r, v))
                return false;
            VsNodes.push_back(std::move(copy));
        }
        return true;
    } catch (const filer::EReadError&) {
        // A read error becomes a plain false, and fields read before it keep their new values.
        return false;
    }
}

bool TRationNode::SavetoJSONObject(QJsonObject& o, int AVer) {
    if (!TObjectNode::SavetoJSONObject(o, AVer))
        return false;
    // Of the fields this class adds to the stream, only these two texts go into JSON.
    o.insert(QStringLiteral("jobcontent"), JobContent);
    o.insert(QStringLiteral("annote"), AnNote);
    return true;
}

// Both texts are required, as for a bill's content.
bool TRationNode::LoadfromJSONObject(const QJsonObject& o, int AVer) {
    if (!TObjectNode::LoadfromJSONObject(o, AVer))
        return false;
    TJsonFieldReader r(o);
    return r.Text("jobcontent", JobContent) && r.Text("annote", AnNote);
}

}  // namespace qv::model
