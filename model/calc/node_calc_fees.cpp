// The fee values of a node (the columns of its effective fee record evaluated into the
// view's DynamicValues) and the script calculation of script-driven nodes.

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/calc/calc_step.h"
#include "model/content/fee_item_values.h"
#include "model/core/model_document.h"
#include "model/calc/node_calc_text.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/content/quantity_evaluation.h"
#include "model/nodes/ration_node.h"
#include "platform/rtl/rtl.h"

#include <QVariant>
#include <algorithm>
#include <bit>
#include <cstring>

namespace qv::model {

namespace {

// The decimal form of each kind, for the kind lists of fee items.
const QString& KindText(int AAttrib) {
    static const QString texts[AttribCount] = {
        QStringLiteral("0"),  QStringLiteral("1"),  QStringLiteral("2"),  QStringLiteral("3"),
        QStringLiteral("4"),  QStringLiteral("5"),  QStringLiteral("6"),  QStringLiteral("7"),
        QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"), QStringLiteral("11"),
        QStringLiteral("12"), QStringLiteral("13"), QStringLiteral("14")};
    static const QString none;
    return AAttrib >= 0 && AAttrib < AttribCount ? texts[AAttrib] : none;
}

// The calc-list step calculating ANode, nullptr when none.
ICalcStep* StepOf(const TObjectNode* ANode, INodeKindHost& AHost) {
    return ANode->CalcItemIndex >= 0 ? AHost.FindCalcStep(ANode->CalcItemIndex) : nullptr;
}

bool Counted(const TObjectNode* AChild, bool ABatch) {
    return AChild && AChild->Attrib != saBlank && !(AChild->CalcType == cat_Script && !ABatch);
}

// The step's kind, values and a kept copy of them are put back on every exit.
class TStepCollecting {
public:
    TStepCollecting(ICalcStep* AStep, bool AKeepCopy) : fStep(AStep) {
        if (!fStep)
            return;
        if (AKeepCopy) {
            fAside = fStep->SetValuesAside();
            if (!fAside)
                fCopy = fStep->CopyOfValues();
        }
        if (!fAside)
            fStep->ClearValues();
        fKind = fStep->GetKind();
        fStep->SetKind(2);
    }
    ~TStepCollecting() {
        if (!fStep)
            return;
        fStep->SetKind(fKind);
        if (fAside) {
            fStep->RestoreValuesAside();
            return;
        }
        fStep->ClearValues();
        if (fCopy)
            fStep->CopyValuesFrom(fCopy.get());
    }
    TStepCollecting(const TStepCollecting&) = delete;
    TStepCollecting& operator=(const TStepCollecting&) = delete;

private:
    ICalcStep* fStep;
    std::unique_ptr<ICalcStep> fCopy;
    bool fAside = false;
    int fKind = 0;
};

// The 1-based position of the first argument in the second of a "pos(a,b)" text; 0 when the
// text holds no such call or a is not found.
double PosValue(const QString& AText) {
    const qsizetype at = AText.indexOf(QStringLiteral("pos("));
    if (at < 0)
        return 0;
    const qsizetype from = at + 4;
    const QString inner = AText.mid(from, AText.size() - 1 - from);
    const qsizetype comma = inner.indexOf(u',');
    if (comma < 0)
        return 0;
    const QString a = inner.left(comma), b = inner.mid(comma + 1);
    return a.isEmpty() ? 0 : double(b.indexOf(a) + 1);
}

// "!" + ACode, the name under which a step keeps a fee value. The same few codes come back
// for every node: the name is kept per code by where the code's characters live, four to a
// set, and a hit is checked against the code itself before it is handed out.
const QString& StepCode(const QString& ACode) {
    struct TEntry {
        QString Code, Name;
    };
    struct TSet {
        TEntry Ways[4];
        unsigned Next = 0;
    };
    thread_local TSet cache[16];
    const QChar* data = ACode.constData();
    TSet& set = cache[(quint64(reinterpret_cast<quintptr>(data)) * 0x9E3779B97F4A7C15ull) >> 60];
    for (const TEntry& e : set.Ways)
        if (!e.Name.isEmpty() && e.Code.constData() == data && e.Code == ACode)
            return e.Name;
    TEntry& e = set.Ways[set.Next++ & 3];
    e.Code = ACode;
    e.Name = u'!' + ACode;
    return e.Name;
}

// A fee value as its text and its "code=text" line. The same lines come back across the
// nodes (zeros above all, and equal prices under many norm items): the last ones made are
// kept per code and value, four to a set, so that equal lines share one text instead of
// each node holding a copy of its own. The text depends on the value's bits only.
struct TFeeLine {
    QString Code;
    quint64 Bits = 0;
    QString Text, Line;
};
const TFeeLine& FeeLine(const QString& ACode, double AValue) {
    struct TSet {
        TFeeLine Ways[4];
        unsigned Next = 0;
    };
    thread_local TSet cache[64];
    const quint64 bits = std::bit_cast<quint64>(AValue);
    const QChar* data = ACode.constData();
    const quint64 place = quint64(reinterpret_cast<quintptr>(data));
    const quint64 key = (place ^ (bits * 0xC2B2AE3D27D4EB4Full)) * 0x9E3779B97F4A7C15ull;
    TSet& set = cache[key >> 58];
    for (const TFeeLine& e : set.Ways)
        if (!e.Line.isEmpty() && e.Bits == bits && e.Code.constData() == data && e.Code == ACode)
            return e;
    TFeeLine& e = set.Ways[set.Next++ & 3];
    e.Code = ACode;
    e.Bits = bits;
    e.Text = CalcValueText(AValue);
    e.Line.clear();
    e.Line.reserve(ACode.size() + 1 + e.Text.size());
    e.Line.append(ACode).append(u'=').append(e.Text);
    return e;
}

// The room of a fee value list let go when a list shares its lines (see TtheStringList).
TtheStringList& SpareFeeList() {
    thread_local TtheStringList spare;
    return spare;
}

// Lines that repeat come back across the nodes as a whole list as well (lines of the same
// resource at the same price and quantity under equal norm items): the last lists made are
// kept by the texts their lines hold, four to a set, and a node whose lines equal one of
// them shares its store instead of holding its own.
void ShareFeeList(TtheStringList& AList) {
    const int count = AList.Count();
    if (count == 0)
        return;
    // The values are at the ends of the lines: their lengths and last characters tell most
    // lists apart, and a hit is compared in full.
    quint64 key = quint64(count);
    for (int i = 0; i < count; ++i) {
        const QString& line = AList.StringAt(i);
        const qsizetype size = line.size();
        const qsizetype tailSize = std::min<qsizetype>(size, 4);
        quint64 tail = 0;
        std::memcpy(&tail, line.constData() + (size - tailSize), size_t(tailSize) * sizeof(QChar));
        key = (key ^ tail ^ (quint64(size) << 56)) * 0x9E3779B97F4A7C15ull;
    }
    struct TSet {
        TtheStringList Ways[4];
        unsigned Next = 0;
    };
    thread_local TSet cache[1024];
    TSet& set = cache[key >> 54];
    for (const TtheStringList& known : set.Ways)
        if (AList.ShareEqualLines(known, SpareFeeList()))
            return;
    set.Ways[set.Next++ & 3] = AList;
}

// Shares the node's fee value list on every exit of the calculation.
struct TFeeListSharing {
    TtheStringList& List;
    ~TFeeListSharing() { ShareFeeList(List); }
};

}  // namespace

void TObjectNode::CalcFeeValues() {
    TObjView& v = *View;
    v.DynamicValues.ClearForRefill(SpareFeeList());
    TObjectNode* unit = StructNode();
    TModelDocument* doc = BaseFile();
    if (!unit || !doc)
        return;
    TNodeFee* fee = GetEffectiveFee();
    if (!fee)
        return;
    INodeKindHost& host = KindHost(doc);
    ICalcStep* step = StepOf(this, host);
    ICalcNode* context = step ? step->StepCalcNode() : static_cast<ICalcNode*>(this);
    TFeeListSharing sharing{v.DynamicValues};
    TStepCollecting collecting(step, doc->BatchCalc);
    const bool batch = doc->BatchCalc;
    const QString& kind = KindText(Attrib);
    const bool hasChildren = HasChild();
    const bool onlyBlank = Attrib == saBill && Origin == OtTemp && NodeCount() == 1 &&
                           Nodes(0)->Attrib == saBlank;

    // Each text is built in one allocation: this runs for every fee column of every node.
    auto joined = [](QChar ABefore, const QString& AFirst, QChar AMiddle, const QString& ASecond) {
        QString s;
        s.reserve(AFirst.size() + ASecond.size() + 2);
        if (!ABefore.isNull())
            s.append(ABefore);
        s.append(AFirst);
        if (!AMiddle.isNull())
            s.append(AMiddle);
        return s.append(ASecond);
    };
    auto publish = [&](const TFeeItemValues& AItem, double AValue, bool AAliasAlways = false) {
        const TFeeLine& line = FeeLine(AItem.Code, AValue);
        const QString text = line.Text;
        v.DynamicValues.Add(line.Line);
        if (!AItem.Alias.isEmpty())
            v.DynamicValues.Add(joined(QChar(), AItem.Alias, u'=', text));
        if (step) {
            step->StoreValue(StepCode(AItem.Code), text);
            if (!AItem.Alias.isEmpty() || AAliasAlways)
                step->StoreValue(StepCode(AItem.Alias), text);
        }
    };
    // Every branch but the plain formula reads past the node's own view and the step.
    auto readsOutside = [&] {
        if (step)
            step->NoteOutsideRead();
    };
    auto evaluate = [&](const QString& AText, ICalcNode* AContext) {
        double value = 0;
        return host.EvalInContext(AText, AContext, value) ? value : 0.0;
    };

    const int count = fee->CalcItemCount();
    v.DynamicValues.Reserve(count);  // one line a column as a rule: one allocation
    for (int i = 0; i < count; ++i) {
        const TFeeItemValues* item = fee->CalcItem(i);
        if (!item || item->EffectiveExpression.isEmpty())
            continue;
        const QString& code = item->Code;
        const QString& marks = item->IndStr;

        if (hasChildren && !onlyBlank && item->NodeType.contains(kind)) {
            readsOutside();
            const double divisor = v.UnitAmount(Attrib);
            if (FloatEquals(0, v.GetAmount()) || divisor == 0) {
                publish(*item, 0);
                continue;
            }
            long double m = 0;
            for (int c = 0; c < NodeCount(); ++c) {
                TObjectNode* child = Nodes(c);
                double value = 0;
                if (Counted(child, batch) && child->GetValueByCode(code, value))
                    m += child->View->UnitAmount(child->Attrib) * value;
            }
            publish(*item, RoundFloat(item->Point, double(m / divisor)));
            continue;
        }

        if (hasChildren && item->SumNodeType.contains(kind)) {
            readsOutside();
            long double m = 0;
            for (int c = 0; c < NodeCount(); ++c) {
                TObjectNode* child = Nodes(c);
                double value = 0;
                if (Counted(child, batch) && child->GetValueByCode(code, value))
                    m += value;
            }
            const double value = RoundFloat(item->Point, double(m));
            publish(*item, value);
            if (code == QStringLiteral("综合合价") && v.Amount == 1)
                v.DynamicValues.SetValues(QStringLiteral("综合单价"), rtl::FloatToStr(value));
            continue;
        }

        if (marks.contains(u'3')) {
            readsOutside();
            QString text = item->EffectiveExpression;
            if (!host.ExpandInContext(text, context)) {
                publish(*item, 0);
                continue;
            }
            publish(*item, PosValue(text.toLower().trimmed()));
            continue;
        }

        if (marks.contains(u'2') && Attrib >= saRoot && Attrib <= saPro) {
            readsOutside();
            publish(*item, RoundFloat(item->Point, evaluate(item->EffectiveExpression, this)));
            continue;
        }

        if (marks.contains(u'1')) {
            readsOutside();
            if ((Attrib >= saRoot && Attrib <= saSheet) || item->NodeType.contains(kind)) {
                v.DynamicValues.Add(code + QStringLiteral("=0"));
                continue;
            }
            publish(*item, RoundFloat(item->Point, SummaryFeeValue(*item)), true);
            continue;
        }

        double value = 0;
        if (host.EvalInContext(item->EffectiveExpression, context, value))
            value = RoundFloat(item->Point, value);
        else
            value = 0;
        publish(*item, value);
        if (VsView && code == QStringLiteral("综合合价") && !IsAnalysis()) {
            QVariant audit;
            const double auditValue =
                VsView->GetValueByName(code, audit) ? rtl::StrToFloatDef(audit.toString(), 0) : 0;
            VsView->IncValue = VsView->DecValue = 0;
            if (!FloatEquals(value, auditValue)) {
                if (value > auditValue)
                    VsView->IncValue = value - auditValue;
                else
                    VsView->DecValue = auditValue - value;
            }
        }
    }
}

// Marked fee "1": a value of the unit's resource summary, summed over the resource lines
// below the node (weighted by their quantities up to the node), optionally only over the
// summary lines of one 特材 mark ("#c") or one material category ("@text]").
double TObjectNode::SummaryFeeValue(const TFeeItemValues& AItem) {
    TBasicList* summary = SummaryOf(StructNode());
    INodeKindHost& host = KindHost(BaseFile());
    const QString& expression = AItem.EffectiveExpression;
    QString cut = expression;
    QChar mark;
    QString category;
    bool byMark = false, byCategory = false;
    if (const qsizetype hash = expression.indexOf(u'#'); hash >= 0) {
        byMark = true;
        if (hash + 1 < expression.size())
            mark = expression[hash + 1];
        cut = expression.left(hash) + u']';
    } else if (const qsizetype at = expression.indexOf(u'@'); at >= 0) {
        byCategory = true;
        const qsizetype close = expression.indexOf(u']', at + 1);
        category = expression.mid(at + 1, close < 0 ? -1 : close - at - 1);
        cut = expression.left(at) + u']';
    }
    const bool consumption = cut == QStringLiteral("[!消耗量]");
    auto valueOf = [&](TBasicItem* ALine, const QString& AText) {
        double value = 0;
        return host.EvalInContext(AText, ALine, value) ? value : 0.0;
    };
    auto passes = [&](const TBasicItem* ALine) {
        if (byMark)
            return !mark.isNull() && ALine->SelfIndentity.contains(mark);
        if (byCategory)
            return ALine->MaterialCategory.compare(category, Qt::CaseInsensitive) == 0;
        return true;
    };

    long double m = 0;
    if (HasChild() && HasSplic) {
        if (!summary)
            return 0;
        auto walk = [&](auto& self, TObjectNode* ANode) -> void {
            for (int i = 0; i < ANode->NodeCount(); ++i) {
                TObjectNode* d = ANode->Nodes(i);
                TBasicItem* line = d->GLJGUID.isEmpty() ? nullptr : summary->GetItemByGUID(d->GLJGUID);
                if (line && passes(line) && (!d->HasChild() || !d->HasSplic)) {
                    const double value = consumption ? 1 : valueOf(line, cut);
                    TObjectNode* parent = d->ParentNode();
                    TObjectNode* grand = parent->ParentNode();
                    double r = d->View->UnitAmount(d->Attrib) * GetAmountFactorTo(parent) * value;
                    if (grand && grand->Attrib == saRation && grand->IsAnalysis())
                        r *= d->Attrib == saCL ? View->ClRate : View->JxRate;
                    m += r;
                }
                self(self, d);
            }
        };
        walk(walk, this);
    } else if (NodeType == ntBasic && summary && !GLJGUID.isEmpty()) {
        if (TBasicItem* line = summary->GetItemByGUID(GLJGUID)) {
            const double value = valueOf(line, expression);
            const TObjectNode* parent = ParentNode();
            m += parent && (parent->Attrib == saPart || parent->Attrib == saBill)
                     ? value
                     : View->UnitAmount(Attrib) * value;
        }
    }
    return double(m);
}

// ---- script calculation ----------------------------------------------------------------------

void TObjectNode::RunScriptCalc() {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    TFlagGuard batch(doc->BatchCalc, true);
    INodeKindHost& host = KindHost(doc);
    ICalcStep* step = StepOf(this, host);
    ICalcNode* context = step ? step->StepCalcNode() : static_cast<ICalcNode*>(this);
    auto* ration = dynamic_cast<TRationNode*>(this);
    // The lines are copied: a script value may not rewrite the list being walked.
    const TtheStringList lines = ScriptCode;
    for (int i = 0; i < lines.Count(); ++i) {
        const QString line = lines.Strings(i);
        if (line.size() > 2 && line.startsWith(QStringLiteral("//")))
            continue;
        const QString name = lines.Names(i).trimmed();
        if (name.isEmpty())
            continue;
        QString value;
        for (int j = 0; j < lines.Count(); ++j)
            if (lines.Names(j).compare(name, Qt::CaseInsensitive) == 0) {
                value = lines.ValueFromIndex(j);
                break;
            }
        if (value.isEmpty())
            continue;
        if (ration) {
            value.replace(QStringLiteral("$X"), ration->ScriptXParam, Qt::CaseInsensitive);
            value.replace(QStringLiteral("$Y"), ration->ScriptYParam, Qt::CaseInsensitive);
            value.replace(QStringLiteral("$Z"), ration->ScriptZParam, Qt::CaseInsensitive);
        }
        if (name == QStringLiteral("名称")) {
            View->Name = value;
            continue;
        }
        if (name == QStringLiteral("组价") || name == QStringLiteral("暂估"))
            continue;
        double result = 0;
        if (!host.EvalInContext(value, context, result)) {
            View->SetValueByName(name, 0.0);
            continue;
        }
        if (ration && name.size() == 1) {
            const QChar c = name[0].toUpper();
            QString* parameter = c == u'X'   ? &ration->ScriptXParam
                                 : c == u'Y' ? &ration->ScriptYParam
                                 : c == u'Z' ? &ration->ScriptZParam
                                             : nullptr;
            if (parameter) {
                *parameter = rtl::FloatToStr(result);
                continue;
            }
        }
        View->SetValueByName(name, result);
    }
}

}  // namespace qv::model
