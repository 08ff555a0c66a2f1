/*
 * Turns a line's quantity expression into its quantity, and reads or writes a view's values by
 * caption. EvaluateAmount puts figures in for the names in the expression, has the document
 * evaluate the text, rounds the result and then re-evaluates the lines that depend on it: children
 * that name Q and lines that use its variable code. The two halves meet in the substitution, where
 * a name the line can answer by caption is left for the parser. Circles between variable codes end
 * through a shared set of codes in progress.
 */
#include "model/content/quantity_evaluation.h"

#include <QHash>

#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_kind_host.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/content/obj_data.h"
#include "platform/rtl/rtl.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace qv::model {

// One flag for the whole program, returned by reference so that EvaluateAmount can raise it while
// the parser and the rounding event run.
bool& AmountEvaluating() {
    static bool flag = false;
    return flag;
}

QString DecimalText(double AValue) { return rtl::FloatToStr(AValue); }

// ---- name tokens ------------------------------------------------------------------------------

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNamePart(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// False when no character of AText can begin a name (most quantities are figures and
// operators): the scan below would find none. Characters beyond ASCII go to the scan.
bool MayHoldNames(const QString& AText) {
    for (const QChar c : AText) {
        const char16_t u = c.unicode();
        if (u >= 0x80 || u == u'_' || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return true;
    }
    return false;
}

// Walks AText; each name token that is no function name goes to AOnName with its position.
void ScanNames(const QString& t, const std::function<void(qsizetype AFrom, qsizetype ALength)>& AOnName) {
    // In "Round(Q*2, 1)" only Q is reported: Round is followed by a parenthesis and the figures
    // are stepped over. Bracketed, braced and quoted stretches are skipped whole; one without its
    // closing mark runs to the end of the text.
    const qsizetype n = t.size();
    qsizetype i = 0;
    auto skipTo = [&](QChar close) {
        const qsizetype end = t.indexOf(close, i + 1);
        i = end < 0 ? n : end + 1;
    };
    while (i < n) {
        const QChar c = t[i];
        if (c == u'[') {
            skipTo(u']');
        } else if (c == u'{') {
            skipTo(u'}');
        } else if (c == u'"' || c == u'\'') {
            skipTo(c);
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && t[i + 1].isDigit())) {
            // Figures are taken before names, so "2Q" is the figure 2 and then the name Q.
            while (i < n && (t[i].isDigit() || t[i] == u'.'))
                ++i;
            // An exponent belongs to the number: 1E3, 2.5e-2.
            if (i < n && (t[i] == u'e' || t[i] == u'E')) {
                qsizetype j = i + 1;
                if (j < n && (t[j] == u'+' || t[j] == u'-'))
                    ++j;
                if (j < n && t[j].isDigit()) {
                    i = j;
                    while (i < n && t[i].isDigit())
                        ++i;
                }
            }
        } else if (IsNameStart(c)) {
            const qsizetype from = i;
            while (i < n && IsNamePart(t[i]))
                ++i;
            qsizetype j = i;
            while (j < n && t[j].isSpace())
                ++j;
            if (j >= n || t[j] != u'(')
                AOnName(from, i - from);
        } else {
            ++i;
        }
    }
}

}  // namespace

// Works in one pass: copied is the end of the last replaced token in AText, and the text between
// replacements is carried over unchanged. With Q answered by "(3.5)", "Q*2+Q" becomes
// "(3.5)*2+(3.5)". Replacements are not scanned again.
QString ReplaceNameTokens(const QString& AText,
                          const std::function<bool(const QString&, QString&)>& AReplace) {
    if (!MayHoldNames(AText))
        return AText;
    QString result;
    qsizetype copied = 0;
    ScanNames(AText, [&](qsizetype from, qsizetype length) {
        QString replacement;
        if (!AReplace(AText.mid(from, length), replacement))
            return;
        result += QStringView(AText).mid(copied, from - copied);
        result += replacement;
        copied = from + length;
    });
    // A token has at least one character, so 0 means that nothing was replaced.
    if (copied == 0)
        return AText;
    result += QStringView(AText).mid(copied);
    return result;
}

QStringList NameTokens(const QString& AText) {
    QStringList names;
    if (!MayHoldNames(AText))
        return names;
    ScanNames(AText, [&](qsizetype from, qsizetype length) { names << AText.mid(from, length); });
    return names;
}

// ---- variable codes ---------------------------------------------------------------------------

namespace {

// Depth first, each line before the lines below it; FindByVarCode needs this order to tell what
// comes after a line. An analysis line or a structure node is left out with everything under it.
void CollectLines(TObjectNode* ANode, std::vector<TObjectNode*>& ALines) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (child->NodeType == ntStruct)
            continue;
        if (!child->IsAnalysis()) {
            ALines.push_back(child);
            CollectLines(child, ALines);
        }
    }
}

bool Matches(TObjectNode* ALine, const QString& ACode, TObjectNode* AFrom) {
    return ALine != AFrom && !ALine->IsAnalysis() && ALine->NodeType != ntSheet &&
           ALine->NodeType != ntStruct && rtl::SameText(ALine->VarCode, ACode);
}

}  // namespace

// Several lines may carry the same code, so the order of search decides: back from AFrom along
// GetPrev2, then the lines after it on its page, then the other children of AStructNode. Without
// AFrom just the last step runs. An empty code is refused, as it would match lines that have no
// code.
TObjectNode* FindByVarCode(TObjectNode* AStructNode, const QString& ACode, TObjectNode* AFrom) {
    if (!AStructNode || ACode.isEmpty())
        return nullptr;
    TObjectNode* page = AFrom ? AFrom->SheetNode() : nullptr;
    if (page && page != AFrom) {
        for (TObjectNode* n = AFrom->GetPrev2(); n && n != AStructNode; n = n->GetPrev2())
            if (Matches(n, ACode, AFrom))
                return n;
        std::vector<TObjectNode*> lines;
        CollectLines(page, lines);
        bool after = false;
        for (TObjectNode* n : lines) {
            if (after && Matches(n, ACode, AFrom))
                return n;
            after = after || n == AFrom;
        }
    }
    // The other pages, the last one with a match winning.
    TObjectNode* found = nullptr;
    for (int i = 0; i < AStructNode->NodeCount(); ++i) {
        TObjectNode* other = AStructNode->Nodes(i);
        if (other->NodeType == ntStruct || other == page)
            continue;
        std::vector<TObjectNode*> lines;
        if (other->NodeType == ntSheet)
            CollectLines(other, lines);
        else if (!other->IsAnalysis()) {
            lines.push_back(other);
            CollectLines(other, lines);
        }
        for (TObjectNode* n : lines)
            if (Matches(n, ACode, AFrom)) {
                // The break leaves this child's list alone, so its first match is kept while a
                // later page can still replace it: for a line on page 1 with the code on pages 2
                // and 3, page 3 wins.
                found = n;
                break;
            }
    }
    return found;
}

// ---- evaluation -------------------------------------------------------------------------------

namespace {

// The parentheses keep a negative figure one operand: "5-Q" with a parent quantity of -2 becomes
// "5-(-2)".
QString Parenthesised(double AValue) { return u'(' + DecimalText(AValue) + u')'; }

bool IsQ(const QString& AName) { return AName.size() == 1 && (AName[0] == u'Q' || AName[0] == u'q'); }

// Whether one of AText's name tokens is Q, without collecting the names: every line under a
// changed parent is asked.
bool NamesQ(const QString& AText) {
    if (!MayHoldNames(AText))
        return false;
    bool found = false;
    ScanNames(AText, [&](qsizetype from, qsizetype length) {
        found = found || (length == 1 && (AText[from] == u'Q' || AText[from] == u'q'));
    });
    return found;
}

// Runs AAtExit when the scope ends, exceptions included.
template <class F>
struct TAtExit {
    F Fn;
    ~TAtExit() { Fn(); }
};
template <class F>
TAtExit(F) -> TAtExit<F>;

// Lines whose variable codes are being passed on to their users, so that lines referring
// to each other in a circle end.
QSet<QString>& VarCodesInProgress() {
    static QSet<QString> codes;
    return codes;
}

void ReevaluateVarCodeUsers(TObjectNode* ALine, TModelDocument* ADoc) {
    TObjectNode* structNode = ALine->StructNode();
    const QString key = ALine->VarCode.toUpper();
    if (!structNode || !ADoc->IsUseBudgetAmountvarCode() || VarCodesInProgress().contains(key))
        return;
    VarCodesInProgress().insert(key);
    // Runs on exceptions too; a key left in the set would keep this code from being passed on
    // again.
    TAtExit done{[&] { VarCodesInProgress().remove(key); }};
    std::vector<TObjectNode*> lines;
    CollectLines(structNode, lines);
    // If A names B and B names A, a change of A evaluates B, B evaluates A once more, and that
    // second pass finds A's key in the set and returns.
    for (TObjectNode* n : lines) {
        if (n == ALine)
            continue;
        const QStringList names = NameTokens(n->View->AmountExpression);
        for (const QString& name : names)
            if (name.toUpper() == key) {
                EvaluateAmount(*n->View, n->View->AmountExpression);
                break;
            }
    }
}

}  // namespace

namespace {

// The texts handed to the parser for expressions whose only names are "Q" (or whose other
// names stay as they are, without quantity variables) depend on the expression and the
// parent's quantity alone. Siblings share both, and parents' quantities repeat over a page,
// so the scan and the figure's text are kept for a few of them.
struct TSubstitutedText {
    QString Expression;
    uint64_t ParentBits = 0;
    bool Filled = false;
    bool OnlyQ = false;  // no other name than Q: the same text with quantity variables on
    QString Text;
};
constexpr size_t kSubstitutedTexts = 16;

TSubstitutedText& SubstitutedTextSlot(const QString& AExpression, uint64_t AParentBits) {
    thread_local std::array<TSubstitutedText, kSubstitutedTexts> kept;
    // Simple quantities such as 2 and 3 differ just in the high bits of a double, so the bits are
    // multiplied and the top six taken before the expression's hash is mixed in. Different keys
    // can share a slot, so the caller must compare both parts of the key.
    const size_t h = size_t((AParentBits * 0x9E3779B97F4A7C15ull) >> 58) ^ size_t(qHash(AExpression));
    return kept[h % kSubstitutedTexts];
}

}  // namespace

QString SubstituteQuantities(TObjectNode* ANode, const QString& AExpression) {
    // Most quantities are figures: no name to put a value in for, nothing to look up.
    if (!MayHoldNames(AExpression))
        return AExpression;
    TObjectNode* parent = ANode ? ANode->ParentNode() : nullptr;
    // Q stands for the parent's quantity. An analysis line, or one without a parent, has none, and
    // its Q stays in the text.
    const bool parentQ = ANode && !ANode->IsAnalysis() && parent;
    TModelDocument* doc = ANode ? ANode->BaseFile() : nullptr;
    TObjectNode* structNode = ANode ? ANode->StructNode() : nullptr;
    const bool variables = doc && structNode && doc->IsUseBudgetAmountvarCode();
    if (!parentQ && !variables)
        return AExpression;
    TSubstitutedText* slot = nullptr;
    uint64_t parentBits = 0;
    if (parentQ) {
        parentBits = std::bit_cast<uint64_t>(parent->View->Amount);
        slot = &SubstitutedTextSlot(AExpression, parentBits);
        // With variables on, a text with other names also depends on other lines, so a kept text
        // is reused then only if Q was its one name.
        if (slot->Filled && slot->ParentBits == parentBits && (slot->OnlyQ || !variables) &&
            slot->Expression == AExpression)
            return slot->Text;
    }
    bool otherNames = false;
    QString text = ReplaceNameTokens(AExpression, [&](const QString& name, QString& replacement) {
        if (IsQ(name)) {
            if (!parentQ)
                return false;
            replacement = Parenthesised(parent->View->Amount);
            return true;
        }
        // Noted before the test for variables, so that a text kept while they are off is not taken
        // for a pure Q text once they are on.
        otherNames = true;
        if (!variables)
            return false;
        // A name the line answers itself is no variable.
        QVariant own;
        if (GetViewValueByName(*ANode->View, name, own))
            return false;
        TObjectNode* line = FindByVarCode(structNode, name, ANode);
        if (!line)
            return false;
        // The unit multiple is included: a line with UnitsRate 10 and quantity 2.5 goes in as
        // "(25)". Q above takes the parent's Amount without it.
        replacement = Parenthesised(line->View->UnitsRate * line->View->GetAmount());
        return true;
    });
    // Quantities of variables are not part of the key, so a text that may contain them is not
    // kept.
    if (slot && (!otherNames || !variables)) {
        slot->Expression = AExpression;
        slot->ParentBits = parentBits;
        slot->Filled = true;
        slot->OnlyQ = !otherNames;
        slot->Text = text;
    }
    return text;
}

// Sets Amount and leaves the expression text to the caller. The owner is taken out of the basic
// list before its quantity changes and put back afterwards; dependents follow last, so that they
// read the new value.
void EvaluateAmount(TObjView& AView, const QString& AExpression) {
    TObjectNode* owner = AView.Owner;
    if (!owner)
        return;
    owner->MarkChanged(owner);
    const QString text = SubstituteQuantities(owner, AExpression);
    TModelDocument* doc = owner->BaseFile();
    if (!doc) {
        // Without a document there is no parser: a plain number still counts.
        double value = 0;
        // Here "12.5" gives 12.5, but "2*3" gives 0.
        AView.Amount = rtl::TryStrToFloat(text.trimmed(), value) ? value : 0;
    } else {
        // RevokeUnData and ApplyUnData are left out while a surcharge guard or a paste is active;
        // the basic list is handled in any case.
        const bool linked = !doc->SurchargeGuard && !doc->Pasteing;
        owner->RemoveFromBasicList();
        if (linked)
            owner->RevokeUnData();
        {
            // Must stand before the evaluation: its destructor puts the owner back once Amount is
            // set, and also when the parser or the event throws.
            TAtExit restore{[&] {
                owner->AddToBasicList();
                if (!doc->SurchargeGuard && !doc->Pasteing)
                    owner->ApplyUnData();
            }};
            // Declared after restore and so destroyed before it: the guard has ended when the
            // owner is put back.
            TFlagGuard evaluating(AmountEvaluating(), true);
            double r = 0;
            if (!doc->EvalExpression(text, owner, r)) {
                // A failed evaluation sets 0 and does not keep the former quantity.
                AView.Amount = 0;
            } else {
                INodeKindHost& host = KindHost(doc);
                // The event decides the rounding for a bill when the document's BillAmountPos is
                // on, and for a ration on a sheet page when the host's RationAmountPos is on.
                // Other lines take the host's decimals for their kind, or stay unrounded if
                // UseAmountPos is off.
                const bool askEvent =
                    doc->IsProject() && host.OnGetBillAmountPos &&
                    ((doc->BillAmountPos() && owner->Attrib == saBill) ||
                     (host.RationAmountPos() && owner->Attrib == saRation &&
                      owner->PostionMode == pmtSheetPage));
                if (askEvent) {
                    bool round = true;
                    int decimals = 2;
                    host.OnGetBillAmountPos(owner, round, decimals);
                    AView.Amount = round ? RoundFloat(decimals, r) : r;
                } else if (host.UseAmountPos()) {
                    AView.Amount = RoundFloat(host.AmountPos(owner->Attrib), r);
                } else {
                    AView.Amount = r;
                }
            }
        }
        INodeKindHost& host = KindHost(doc);
        if (host.OnRefreshNodeCell)
            host.OnRefreshNodeCell(owner, refc_amount);
    }
    // Lines whose expressions name Q follow their parent.
    for (int i = 0; i < owner->NodeCount(); ++i) {
        TObjectNode* child = owner->Nodes(i);
        if (child->PostionMode != pmtSheetPage)
            continue;
        if (NamesQ(child->View->AmountExpression))
            EvaluateAmount(*child->View, child->View->AmountExpression);
    }
    // Comes after the children, so that the Q lines below are up to date when the users of this
    // code are evaluated.
    if (doc && !owner->VarCode.isEmpty())
        ReevaluateVarCodeUsers(owner, doc);
}

// ---- named values -----------------------------------------------------------------------------

namespace {

struct TPartName {
    const char* Name;
    double TObjView::*Field;
};

const TPartName PriceParts[] = {
    {"单价", &TObjView::Price}, {"人工费", &TObjView::Rgf}, {"材料费", &TObjView::Clf},
    {"机械费", &TObjView::Jxf}, {"主材费", &TObjView::Zcf}, {"设备费", &TObjView::Sbf},
    {"其他费", &TObjView::Qtf}, {"暂估费", &TObjView::Zgf},
};
const TPartName NormParts[] = {
    {"定额单价", &TObjView::DePrice}, {"定额人工费", &TObjView::DeRgf},
    {"定额材料费", &TObjView::DeClf}, {"定额机械费", &TObjView::DeJxf},
    {"定额主材费", &TObjView::DeZcf}, {"定额设备费", &TObjView::DeSbf},
    {"定额其他费", &TObjView::DeQtf},
};
const TPartName FeeParts[] = {
    {"管理费", &TObjView::Glf}, {"利润费", &TObjView::Lrf}, {"风险费", &TObjView::Fxf},
};
const TPartName UserPrices[] = {
    {"A单价", &TObjView::A_dj}, {"B单价", &TObjView::B_dj}, {"C单价", &TObjView::C_dj},
    {"D单价", &TObjView::D_dj}, {"E单价", &TObjView::E_dj},
};
struct TTextName {
    const char* Name;
    TNodeText TObjView::*Field;
};
const TTextName UserTexts[] = {
    {"A文本", &TObjView::A_Wb}, {"B文本", &TObjView::B_Wb}, {"C文本", &TObjView::C_Wb},
    {"D文本", &TObjView::D_Wb}, {"E文本", &TObjView::E_Wb},
};

// AText must be a literal or live just as long unchanged: the cache is keyed by its address, not
// by its characters.
bool Is(const QString& AName, const char* AText) {
    // The names are literals asked for every cell of every row: each is decoded once per
    // thread (the calculation thread asks too).
    thread_local QHash<const char*, QString> decoded;
    auto at = decoded.constFind(AText);
    if (at == decoded.cend())
        at = decoded.insert(AText, QString::fromUtf8(AText));
    return SameLatinText(AName, *at);
}

template <class T, size_t N>
const T* Lookup(const T (&ATable)[N], const QString& AName) {
    for (const T& entry : ATable)
        if (Is(AName, entry.Name))
            return &entry;
    return nullptr;
}

// Dyn(x): the dynamic line x as a number, only for an owned view that has the line.
bool Dyn(const TObjView& AView, const QString& AName, double& AValue) {
    if (!AView.Owner)
        return false;
    const int i = AView.DynamicValues.IndexOfName(AName);
    if (i < 0)
        return false;
    AValue = rtl::StrToFloatDef(AView.DynamicValues.ValueFromIndex(i), 0);
    return true;
}

double DynOr(const TObjView& AView, const char* AName, double AField) {
    double value = 0;
    return Dyn(AView, QString::fromUtf8(AName), value) ? value : AField;
}

}  // namespace

bool GetViewValueByName(TObjView& v, const QString& AName, QVariant& AValue) {
    // For an owned view a dynamic line hides the field of that name: with "单价=12" and Price 10 the
    // answer is 12.
    double dyn = 0;
    if (Dyn(v, AName, dyn)) {
        AValue = dyn;
        return true;
    }
    TObjectNode* owner = v.Owner;
    if (const TPartName* p = Lookup(PriceParts, AName)) {
        AValue = v.*p->Field;
        return true;
    }
    if (const TPartName* p = Lookup(NormParts, AName)) {
        AValue = v.*p->Field;
        return true;
    }
    if (const TPartName* p = Lookup(FeeParts, AName)) {
        AValue = v.*p->Field;
        return true;
    }
    if (const TPartName* p = Lookup(UserPrices, AName)) {
        AValue = v.*p->Field;
        return true;
    }
    if (const TTextName* t = Lookup(UserTexts, AName)) {
        AValue = (v.*t->Field).Text();
        return true;
    }
    if (Is(AName, "定额量")) {
        AValue = v.UnitsRate;
        return true;
    }
    if (Is(AName, "工程量")) {
        AValue = v.Amount;
        return true;
    }
    if (Is(AName, "特符")) {
        AValue = v.IndStr.Text();
        return true;
    }
    const bool choice[] = {Is(AName, "A选择"), Is(AName, "B选择"), Is(AName, "C选择")};
    const bool fields[] = {v.A_XZ, v.B_XZ, v.C_XZ};
    for (int i = 0; i < 3; ++i)
        if (choice[i]) {
            AValue = fields[i] ? 1 : 0;
            return true;
        }
    if (owner) {
        // The owner's own fields; no value without an owner.
        const std::pair<const char*, QVariant> own[] = {
            {"分部", owner->PartID},
            {"类型", int(owner->Attrib)},
            {"来源", int(owner->Origin)},
            {"计算类型", int(owner->CalcType)},
            {"分析", owner->PostionMode == pmtExchagnePage ? 1 : 0},
            {"暂估", owner->HasZanguNode ? 1 : 0},
            {"取费号", owner->FeeCode},
        };
        for (const auto& [name, value] : own)
            if (Is(AName, name)) {
                AValue = value;
                return true;
            }
    }
    // Totals: a part's price (its dynamic line first) times the quantity.
    if (Is(AName, "合价")) {
        // With a line "单价=12", Price 10 and a quantity of 3 the total is 36.
        AValue = DynOr(v, "单价", v.Price) * v.Amount;
        return true;
    }
    if (Is(AName, "定额合价")) {
        AValue = DynOr(v, "定额单价", v.DePrice) * v.Amount;
        return true;
    }
    if (Is(AName, "综合合价")) {
        double unit = 0;
        // Without a "综合单价" line the answer is 0, but still an answer. The general rule below would
        // cut this caption to "综合" and find nothing.
        AValue = Dyn(v, QStringLiteral("综合单价"), unit) ? unit * v.Amount : 0.0;
        return true;
    }
    if (!AName.endsWith(QStringLiteral("合价")))
        return false;
    // "人工费合价" is cut to "人工费": with Rgf 5, no such dynamic line and a quantity of 4 the answer is
    // 20. The fee and user price tables are not searched, so "管理费合价" gets no answer here.
    const QString part = AName.chopped(2);
    for (const TPartName& p : PriceParts)
        if (Is(part, p.Name)) {
            AValue = DynOr(v, p.Name, v.*p.Field) * v.Amount;
            return true;
        }
    for (const TPartName& p : NormParts)
        if (Is(part, p.Name)) {
            AValue = DynOr(v, p.Name, v.*p.Field) * v.Amount;
            return true;
        }
    return false;
}

// Writes straight into the view, without the edit hooks. Fewer captions can be written than read:
// "合价", "定额量" and the owner's fields other than "取费号", for example, return false.
bool SetViewValueByName(TObjView& v, const QString& AName, const QVariant& AValue) {
    auto number = [&] {
        // Text that is no number is stored as 0 and raises no error.
        return AValue.typeId() == QMetaType::QString ? rtl::StrToFloatDef(AValue.toString(), 0)
                                                     : AValue.toDouble();
    };
    auto text = [&] {
        return AValue.typeId() == QMetaType::Double ? DecimalText(AValue.toDouble())
                                                    : AValue.toString();
    };
    const TPartName* p = Lookup(PriceParts, AName);
    if (!p)
        p = Lookup(NormParts, AName);
    if (!p)
        p = Lookup(FeeParts, AName);
    if (!p)
        p = Lookup(UserPrices, AName);
    if (p) {
        v.*p->Field = number();
        return true;
    }
    if (Is(AName, "工程量")) {
        // A formula is replaced by the figure, so that expression and quantity agree: 12.5 is kept
        // as "12.5" and 12.5. Nothing is rounded here, and children that name Q are not
        // re-evaluated.
        const double d = number();
        v.AmountExpression = DecimalText(d);
        v.Amount = d;
        return true;
    }
    if (const TTextName* t = Lookup(UserTexts, AName)) {
        v.*t->Field = text();
        return true;
    }
    if (Is(AName, "特符")) {
        v.IndStr = text();
        return true;
    }
    if (Is(AName, "取费号")) {
        if (v.Owner)
            v.Owner->FeeCode = text();
        return bool(v.Owner);
    }
    const bool letterAmount = AName.size() == 3 && AName[0].unicode() < 128 && AName[0].isLetter() &&
                              AName.mid(1) == QStringLiteral("金额");
    if (Is(AName, "综合单价") || Is(AName, "综合合价") || letterAmount) {
        const int i = v.DynamicValues.IndexOfName(AName);
        // An existing line is rewritten in place under the name it already has; otherwise one such
        // as "A金额=12.5" is added. Dyn reads these lines back as numbers.
        if (i >= 0)
            v.DynamicValues.Put(i, v.DynamicValues.Names(i) + u'=' + text());
        else
            v.DynamicValues.Add(AName + u'=' + text());
        return true;
    }
    return false;
}

}  // namespace qv::model
