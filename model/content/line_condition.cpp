/*
 * Selects lines below a node by a parsed condition, and builds new lines from a description text.
 * LocateNodes and LocalNode2 turn their text into a TLineCondition through Parse, refuse one that
 * selects nothing, then walk the descendants and ask Matches about the lines they reach; the
 * former gathers the matches in the document's located list, the latter stops at the first.
 * BuildNodeFromText works apart from them and returns a detached node. Parse keeps the last
 * condition per thread.
 */
#include "model/content/line_condition.h"

#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/core/search_custom_node_list.h"
#include "platform/rtl/rtl.h"

#include <QStringList>

namespace qv::model {

namespace {

// A letter's position here is its index into Texts, Prices and Choices, so the order must agree
// with the arrays in ViewText, ViewPrice and ViewChoice.
const QString LetterKeys = QStringLiteral("ABCDE");

// "A文本" -> 0 .. "E文本" -> 4 for the suffix; -1 for any other key.
int LetterIndex(const QString& AKey, const QString& ASuffix, int ALetters) {
    // The size test leaves exactly one character before the suffix, which makes AKey[0] valid
    // below.
    if (AKey.size() != ASuffix.size() + 1 || !AKey.endsWith(ASuffix))
        return -1;
    const int i = int(LetterKeys.indexOf(AKey[0].toUpper()));
    // ALetters cuts the range: with 3, "C选择" gives 2 while "D选择" gives -1, since ViewChoice holds
    // only three values.
    return i >= 0 && i < ALetters ? i : -1;
}

int NumberOr(const QString& AText, int AFallback) {
    qint32 v = 0;
    return rtl::TryStrToInt(AText.trimmed(), v) ? v : AFallback;
}

bool Same(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

// AIndex must be 0..4, as nothing is checked here; Matches keeps to it by looping over arrays of
// the same length.
const QString& ViewText(const TObjView& AView, int AIndex) {
    const TNodeText* texts[] = {&AView.A_Wb, &AView.B_Wb, &AView.C_Wb, &AView.D_Wb, &AView.E_Wb};
    return *texts[AIndex];
}

double ViewPrice(const TObjView& AView, int AIndex) {
    const double prices[] = {AView.A_dj, AView.B_dj, AView.C_dj, AView.D_dj, AView.E_dj};
    return prices[AIndex];
}

bool ViewChoice(const TObjView& AView, int AIndex) {
    const bool choices[] = {AView.A_XZ, AView.B_XZ, AView.C_XZ};
    return choices[AIndex];
}

// Three exchange modes count as deleted: the deletion itself and both forms of being replaced.
bool IsDeletedLine(const TObjectNode* ALine) {
    return ALine->ExchangeMode == emtDelete || ALine->ExchangeMode == emtByRepalce ||
           ALine->ExchangeMode == emtByRepalceTong;
}

// Pre-order over the descendants of ANode; analysis lines and what lies below them are
// passed when AWithAnalysis is false.
template <class F>
void WalkDescendants(TObjectNode* ANode, bool AWithAnalysis, const F& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (!AWithAnalysis && child->IsAnalysis())
            continue;
        // The line is visited before its children and whatever the visitor decides, so descendants
        // of a line that does not match are still reached.
        AVisit(child);
        WalkDescendants(child, AWithAnalysis, AVisit);
    }
}

// All direct children are tested before any is entered, so a match among them wins over a deeper
// one that stands earlier in the tree. Only children with HasSplic set are entered. ABase stays
// the node the search began at, because position and depth are counted from it, not from AParent.
TObjectNode* LocalNodeSearch(TObjectNode* AParent, const TObjectNode* ABase,
                             const TLineCondition& ACondition, bool AIncludeDeleted) {
    for (int i = 0; i < AParent->NodeCount(); ++i)
        if (ACondition.Matches(AParent->Nodes(i), ABase, AIncludeDeleted))
            return AParent->Nodes(i);
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* child = AParent->Nodes(i);
        if (child->HasChild() && child->HasSplic)
            if (TObjectNode* found = LocalNodeSearch(child, ABase, ACondition, AIncludeDeleted))
                return found;
    }
    return nullptr;
}

// "编号:..."-style entries of a line description.
QString DescriptionValue(const QStringList& AEntries, const QString& AKey, bool& AFound) {
    // The first entry with the key wins. The split is at the first colon, so a value may itself
    // contain colons; the key is trimmed, the value is not. An entry without a colon counts as
    // found with an empty value, which AFound tells apart from a missing key.
    for (const QString& entry : AEntries) {
        const qsizetype colon = entry.indexOf(u':');
        const QString key = colon >= 0 ? entry.left(colon) : entry;
        if (key.trimmed() == AKey) {
            AFound = true;
            return colon >= 0 ? entry.mid(colon + 1) : QString();
        }
    }
    AFound = false;
    return {};
}

}  // namespace

namespace {
TLineCondition ParseText(const QString& AText);
}  // namespace

TLineCondition TLineCondition::Parse(const QString& AText) {
    // A page's conversion searches the same condition below every norm item: the last text
    // parsed answers again without splitting it.
    thread_local QString lastText;
    thread_local TLineCondition last;
    // A null QString equals an empty one, so without this flag a first call with empty text would
    // pass for a repeat of an earlier parse.
    thread_local bool held = false;
    if (!held || lastText != AText) {
        last = ParseText(AText);
        lastText = AText;
        held = true;
    }
    // Returned by value, so a later Parse of another text does not change the condition a caller
    // still holds.
    return last;
}

namespace {

TLineCondition ParseText(const QString& AText) {
    TLineCondition c;
    QStringList entries;
    SplitString(ExtractBetween(AText, u'{', u'}'), entries, QStringLiteral(";"));
    c.HasEntries = !entries.isEmpty();
    bool known = false;
    for (const QString& entry : entries) {
        const qsizetype eq = entry.indexOf(u'=');
        const QString key = (eq >= 0 ? entry.left(eq) : entry).trimmed().toUpper();
        // Only the key is trimmed and upper-cased; text values keep their blanks, so "编号= 01"
        // looks for a code that starts with a space.
        const QString value = eq >= 0 ? entry.mid(eq + 1) : QString();
        bool isKey = true;
        if (key == u"编号")
            c.Code = value;
        else if (key == u"名称")
            c.Name = value;
        else if (key == u"规格型号")
            c.SpecName = value;
        else if (key == u"单位")
            c.Units = value;
        else if (key == u"位置")
            c.Position = NumberOr(value, -1);
        else if (key == u"层次")
            c.Depth = NumberOr(value, -1);
        else if (int i = LetterIndex(key, QStringLiteral("文本"), 5); i >= 0)
            c.Texts[size_t(i)] = value;
        else if (int i = LetterIndex(key, QStringLiteral("单价"), 5); i >= 0) {
            // A price that is not a number stays unset but still counts as a known key: "{A单价=x}"
            // alone therefore selects nothing instead of being taken as a code.
            double price = 0;
            if (IsFloatStr(value) && rtl::TryStrToFloat(value.trimmed(), price))
                c.Prices[size_t(i)] = price;
        } else if (int i = LetterIndex(key, QStringLiteral("选择"), 3); i >= 0)
            c.Choices[size_t(i)] = value.trimmed() == u"1";
        else {
            // 分析 steers the walk and tests no line, so it does not count as a known key. That lets
            // "{01-1-1;分析=否}" still read its first entry as the code while passing over analysis
            // lines.
            isKey = false;
            if (key == u"分析")
                c.WithAnalysis = value.trimmed() == u"是";
        }
        known = known || isKey;
    }
    if (!known && c.HasEntries)
        c.Code = entries.first();
    return c;
}

}  // namespace

bool TLineCondition::Selects() const {
    if (Code || Name || SpecName || Units)
        return true;
    // The -1 of an unreadable number does not count, so "{位置=x}" alone selects nothing. Depth has
    // to be at least 1, the level of the base node's children.
    if ((Position && *Position >= 0) || (Depth && *Depth > 0))
        return true;
    for (const auto& t : Texts)
        if (t)
            return true;
    for (const auto& p : Prices)
        if (p)
            return true;
    for (const auto& c : Choices)
        if (c)
            return true;
    return false;
}

// Unset keys are passed over and all the set ones must hold. Code, name, 规格型号 and unit are
// compared with the line's Data, the lettered keys with its View.
bool TLineCondition::Matches(const TObjectNode* ALine, const TObjectNode* ABase,
                             bool AIncludeDeleted) const {
    if (!AIncludeDeleted && IsDeletedLine(ALine))
        return false;
    const TObjData* data = ALine->Data();
    if ((Code && !Same(data->Code, *Code)) || (Name && !Same(data->Name, *Name)) ||
        (SpecName && !Same(data->Specname, *SpecName)) || (Units && !Same(data->Units, *Units)))
        return false;
    // Position is 1-based and IndexInParent 0-based: 位置=2 takes the child with index 1. Lines
    // deeper than ABase's children are not held to the position.
    if (Position && *Position >= 1 && ALine->ParentNode() == ABase &&
        ALine->IndexInParent() != *Position - 1)
        return false;
    // With ABase at level 2, 层次=2 takes only lines at level 4.
    if (Depth && *Depth >= 1 && ALine->Level != ABase->Level + *Depth)
        return false;
    const TObjView& view = *ALine->View;
    for (size_t i = 0; i < Texts.size(); ++i)
        if (Texts[i] && !Same(ViewText(view, int(i)), *Texts[i]))
            return false;
    for (size_t i = 0; i < Prices.size(); ++i)
        if (Prices[i] && !FloatEquals(ViewPrice(view, int(i)), *Prices[i]))
            return false;
    for (size_t i = 0; i < Choices.size(); ++i)
        if (Choices[i] && ViewChoice(view, int(i)) != *Choices[i])
            return false;
    // A condition without any test gets this far for any line, so the answer must come from
    // Selects rather than be a plain true.
    return Selects();
}

// ---- the node operations ------------------------------------------------------------------

bool TObjectNode::LocateNodes(const QString& ACondition, bool AIncludeDeleted) {
    TModelDocument* doc = BaseFile();
    TSearchCustomNodeList* list = doc ? doc->LocatedNodeList() : nullptr;
    if (!list)
        return false;
    // Cleared before the text is looked at, so a refused condition leaves an empty list and not
    // the matches of the previous search.
    list->Clear();
    if (ACondition == u"!")
        return false;
    const TLineCondition condition = TLineCondition::Parse(ACondition);
    if (!condition.HasEntries || !condition.Selects())
        return false;
    // The walk starts at the children, so this node itself is never added.
    WalkDescendants(this, condition.WithAnalysis, [&](TObjectNode* ALine) {
        if (condition.Matches(ALine, this, AIncludeDeleted))
            list->Add(ALine);
    });
    return list->GetCount() > 0;
}

// "!" names this node itself, whereas LocateNodes finds nothing for it. Otherwise the result is
// the first match, or null when the condition is unusable or no line fits.
TObjectNode* TObjectNode::LocalNode2(const QString& ALocalStr, bool ADeleteed) {
    if (ALocalStr == u"!")
        return this;
    // Letter case is ignored by every test, so the condition need not be upper-cased first.
    const TLineCondition condition = TLineCondition::Parse(ALocalStr);
    if (!condition.HasEntries || !condition.Selects())
        return nullptr;
    return LocalNodeSearch(this, this, condition, ADeleteed);
}

// Returns null when 类型 is missing or names a kind not handled below. The new node is not put into
// the tree here; the caller owns it.
std::unique_ptr<TObjectNode> TObjectNode::BuildNodeFromText(const QString& AText) {
    QString text = AText;
    // Replaced before the text is split, so the parameters of a norm item may stand in any entry,
    // 类型 included.
    if (auto* ration = dynamic_cast<TRationNode*>(this)) {
        text = ReplaceAllText(text, QStringLiteral("$X"), ration->ScriptXParam);
        text = ReplaceAllText(text, QStringLiteral("$Y"), ration->ScriptYParam);
        text = ReplaceAllText(text, QStringLiteral("$Z"), ration->ScriptZParam);
    }
    QStringList entries;
    SplitString(text, entries, QStringLiteral(";"));
    bool found = false;
    const QString kindText = DescriptionValue(entries, QStringLiteral("类型"), found);
    if (!found)
        return nullptr;
    const int kind = NumberOr(kindText, -1);
    TNodeType classKind;
    if (kind == saPart)
        classKind = ntPart;
    else if (kind == saBill)
        classKind = ntBill;
    else if (kind == saRation)
        classKind = ntRation;
    else if (kind >= saBasic && kind <= saSB)
        classKind = ntBasic;
    else
        return nullptr;
    std::unique_ptr<TObjectNode> node = CreateNodeOfKindAs<TObjectNode>(classKind);
    if (!node)
        return nullptr;
    // Several kinds share the class ntBasic, so the exact kind has to be set on the node.
    node->Attrib = TAttrib(kind);

    // Placeholders name the building node's own texts, exactly as written.
    auto fill = [&](QString AValue) {
        // The replacements run one after another over the same text, so a code that contains
        // "[!名称]" has that part replaced by the next step.
        AValue.replace(QStringLiteral("[!编号]"), View->GetCode());
        AValue.replace(QStringLiteral("[!名称]"), View->GetName());
        AValue.replace(QStringLiteral("[!单位]"), View->GetUnits());
        return AValue;
    };
    TObjView& view = *node->View;
    TObjData& data = *node->OwnData();
    // An entry that is present but empty still sets the field; only a missing one leaves the new
    // node's own value. The data is filled from the view after its setter ran, so both hold the
    // same text.
    if (QString v = DescriptionValue(entries, QStringLiteral("编号"), found); found) {
        view.SetCode(fill(v));
        data.SetCode(view.Code);
    }
    if (QString v = DescriptionValue(entries, QStringLiteral("名称"), found); found) {
        view.SetName(fill(v));
        data.SetName(view.Name);
    }
    if (QString v = DescriptionValue(entries, QStringLiteral("规格"), found); found) {
        view.SetSpecName(fill(v));
        data.SetSpecname(view.SpecName);
    }
    if (QString v = DescriptionValue(entries, QStringLiteral("单位"), found); found) {
        view.SetUnits(fill(v));
        data.SetUnits(view.Units);
    }
    auto evaluate = [&](const QString& AExpression) {
        double value = 0;
        // An expression that cannot be evaluated counts as 0 and does not stop the build.
        return EvalExpression(AExpression, value) ? value : 0.0;
    };
    if (QString v = DescriptionValue(entries, QStringLiteral("单价"), found); found) {
        const double price = evaluate(v);
        view.Price = view.DePrice = price;
        // The price also goes into the fee field of its kind: "单价:2*3" on a saRG line sets Price,
        // DePrice, Rgf and DeRgf to 6. Parts, bills and norm items get no fee field.
        switch (kind) {
        case saRG: view.Rgf = view.DeRgf = price; break;
        case saCL: view.Clf = view.DeClf = price; break;
        case saJX: view.Jxf = view.DeJxf = price; break;
        case saZC: view.Zcf = view.DeZcf = price; break;
        case saSB: view.Sbf = view.DeSbf = price; break;
        default: break;
        }
    }
    if (QString v = DescriptionValue(entries, QStringLiteral("含量"), found); found) {
        const double amount = evaluate(v);
        view.Amount = amount;
        node->Data()->Amount = amount;
    }
    return node;
}

}  // namespace qv::model
