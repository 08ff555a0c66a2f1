// The code vocabulary of formulas: how a calculation step answers a code from its current
// object, its value store and its context unit with the units around it. Values travel as
// text; numbers are written as the runtime library's FloatToStr writes them (15 significant
// digits, "." always) and read back with 0 for a text that is no number. Numbers of the
// current node's view skip the text where the text would give back the same number.

#include "documents/calc/calc_item.h"

#include "documents/calc/calc_list.h"
#include "documents/calc/calc_list_sources.h"
#include "model/calc/node_calc_text.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/structure/file_info.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/content/view_code.h"
#include "platform/rtl/rtl.h"

namespace qv::documents {

using model::TBasicItem;
using model::TBasicList;
using model::TCalcNode;
using model::TObjectNode;
using model::TStructNode;

namespace {

double NumberOf(const QString& AText) { return model::CalcTextValue(AText); }

QString TextOf(double AValue) { return model::CalcValueText(AValue); }

// A null node passes through the cast as null, so one test by the caller covers both no node at
// hand and a node that is no structure node.
TStructNode* AsUnit(TObjectNode* ANode) { return dynamic_cast<TStructNode*>(ANode); }

// Descendants in pre-order, analysis lines (with what is below them) skipped.
template <class F>
void ForEachDescendant(TObjectNode* ANode, F&& AVisit) {
    // ANode itself is not visited. Skipping an analysis line with `continue` also skips the
    // recursion, so nothing below it can reach a sum. AVisit goes down as the same object, which
    // lets a lambda add into one variable of its caller.
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (child->IsAnalysis())
            continue;
        AVisit(child);
        ForEachDescendant(child, AVisit);
    }
}

// Every node below ANode in pre-order; false from AVisit stops the walk.
template <class F>
bool ForEachBelow(TObjectNode* ANode, F&& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        // A child is visited before its own children, and a false from any depth ends every
        // enclosing loop, so a search stops at the first hit in tree order. Unlike
        // ForEachDescendant, analysis lines are visited too.
        if (!AVisit(child) || !ForEachBelow(child, AVisit))
            return false;
    }
    return true;
}

// The next structure node after ANode in tree order.
TObjectNode* NextStructNode(TObjectNode* ANode) {
    // Only direct children are looked at: a structure node below a node of another type is not
    // reached this way.
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (TObjectNode* child = ANode->Nodes(i); child->NodeType == model::ntStruct)
            return child;
    // Without a structure child the walk climbs and takes the first later sibling at each level.
    // With root R holding A and B, and A holding A1, the order from A is A1, B, nullptr. A loop
    // that starts at a unit thus runs on past its subtree to the end of the tree, but never sees
    // units that come before it.
    for (TObjectNode* n = ANode; n->ParentNode(); n = n->ParentNode()) {
        TObjectNode* parent = n->ParentNode();
        for (int j = parent->IndexOf(n) + 1; j < parent->NodeCount(); ++j)
            if (TObjectNode* sibling = parent->Nodes(j); sibling->NodeType == model::ntStruct)
                return sibling;
    }
    return nullptr;
}

TObjectNode* RootOf(TObjectNode* ANode) {
    while (ANode && ANode->ParentNode())
        ANode = ANode->ParentNode();
    return ANode;
}

int BuildingCountOf(TObjectNode* ANode) {
    TStructNode* unit = AsUnit(ANode);
    // Nodes that are no structure nodes weigh 1, so multiplying by this count leaves their value
    // as it is.
    return unit ? unit->BuildingCount : 1;
}

// The value name before the marker and the condition-tested sum over the descendants of
// ANode: "#" keeps those whose IndStr holds the letter after it, "@" the norm items of the
// division number after it ("0" when that is no number).
QString MarkedSum(TObjectNode* ANode, const QString& AField, const QString& ACondition) {
    // "#" is looked for first, so a field holding both markers is treated as a "#" field. "X#r"
    // sums the value X over nodes whose IndStr contains "R" in either case; only the one character
    // after the marker counts.
    const qsizetype hash = AField.indexOf(u'#');
    double sum = 0;
    if (hash >= 0) {
        const QString name = AField.left(hash);
        // With nothing after "#" there is no letter to test, and at(hash + 1) would be out of
        // range; the answer is then a zero sum.
        if (hash + 1 >= AField.size())
            return TextOf(0);
        const QChar letter = AField.at(hash + 1).toUpper();
        ForEachDescendant(ANode, [&](TObjectNode* n) {
            if (n->View->GetIndStr().toUpper().contains(letter) &&
                TCalcItem::NodeMatches(n, ACondition)) {
                double v = 0;
                // A node that does not know the name is left out of the sum and does not make the
                // whole lookup fail.
                if (n->GetValueByCode(name, v))
                    sum += v;
            }
        });
        return TextOf(sum);
    }
    // Callers come here only after HasMarker, so without "#" there is an "@". "X@3" gives the name
    // X and the division 3, and sums X over the saRation nodes whose PartID is 3.
    const qsizetype at = AField.indexOf(u'@');
    qint32 part = 0;
    if (!rtl::TryStrToInt(AField.mid(at + 1, 10), part))
        return QStringLiteral("0");
    const QString name = AField.left(at);
    ForEachDescendant(ANode, [&](TObjectNode* n) {
        if (n->PartID == part && n->Attrib == model::saRation &&
            TCalcItem::NodeMatches(n, ACondition)) {
            double v = 0;
            if (n->GetValueByCode(name, v))
                sum += v;
        }
    });
    return TextOf(sum);
}

bool HasMarker(const QString& AField) {
    return AField.contains(u'#') || AField.contains(u'@');
}

void SplitCondition(const QString& AText, QString& AField, QString& ACondition) {
    // The first "?" cuts, and any later one stays in the condition. "X?a" gives field X and
    // condition "a"; "X" and "X?" both give an empty condition, which callers treat as no
    // condition.
    const qsizetype q = AText.indexOf(u'?');
    AField = q < 0 ? AText : AText.left(q);
    ACondition = q < 0 ? QString() : AText.mid(q + 1);
}

// A condition is one term or two joined by the first "&", else the first "|".
template <class F>
bool TestTerms(const QString& ACondition, F&& ATerm) {
    // The text is cut once, and "&" is looked for before "|". What follows the cut goes to ATerm
    // as a single term, even if it holds another joiner.
    qsizetype cut = ACondition.indexOf(u'&');
    if (cut >= 0)
        return ATerm(ACondition.left(cut)) && ATerm(ACondition.mid(cut + 1));
    cut = ACondition.indexOf(u'|');
    if (cut >= 0)
        return ATerm(ACondition.left(cut)) || ATerm(ACondition.mid(cut + 1));
    return ATerm(ACondition);
}

bool SplitTerm(const QString& ATerm, QString& AKey, QString& AValue) {
    // The first "=" separates, so the value may itself contain "=". Without one there is no term,
    // and both callers count that as not matching.
    const qsizetype eq = ATerm.indexOf(u'=');
    if (eq < 0)
        return false;
    AKey = ATerm.left(eq);
    AValue = ATerm.mid(eq + 1);
    return true;
}

// "a", "b" or "c" as the whole condition: 0, 1, 2; -1 otherwise.
int ChoiceLetter(const QString& ACondition) {
    // The length test keeps this short form apart from full terms such as "A选择=1", which go on to
    // TestTerms.
    if (ACondition.size() != 1)
        return -1;
    const char16_t c = QChar(ACondition.at(0)).toLower().unicode();
    return c >= u'a' && c <= u'c' ? int(c - u'a') : -1;
}

// The view key "X" + suffix with X a letter from 'A' to ALast (either case): 0-based letter.
int KeyLetter(const QString& AKey, const QString& ASuffix, char ALast) {
    // The size test allows exactly one character before the suffix. For the suffix "文本" and ALast
    // 'E', "b文本" gives 1, while "F文本" and "文本" give -1. The result indexes the callers' arrays
    // directly, so ALast must agree with their length.
    if (AKey.size() != ASuffix.size() + 1 || !AKey.endsWith(ASuffix))
        return -1;
    const char16_t c = AKey.at(0).toUpper().unicode();
    return c >= u'A' && c <= char16_t(ALast) ? int(c - u'A') : -1;
}

}  // namespace

// ---- resolved objects ------------------------------------------------------------------------

bool TCalcObjectRef::GetStrByCode(const QString& ACode, QString& AValue) const {
    // Object has precedence and its refusal is final; Record is asked only when there is no
    // Object. A reference that found nothing answers false.
    if (Object)
        return Object->GetStrByCode(ACode, AValue);
    return Record && Record->GetStrByCode(ACode, AValue);
}

// ---- the lookup --------------------------------------------------------------------------------

// Numbers of the current node's view skip the text: a stored number becomes text only when
// a text is asked for, and reads back as that text would.
bool TCalcItem::GetValueByCode(const QString& ACode, double& AValue) {
    if (!ACode.isEmpty()) {
        const char16_t first = ACode.at(0).toUpper().unicode();
        // In a script or collecting step the store comes first, so a value stored earlier in the
        // step hides what the current object would say now. "^" and "!" codes pass the store by.
        if (Kind != ckPlain && first != u'^' && first != u'!' && StoredNumber(ACode, AValue))
            return true;
        if (double raw = 0; CurrentViewNumber(ACode, raw)) {
            // The unrounded number is stored, and its text is made only if someone asks for it.
            // The caller gets it as its 15-digit text would read back, so 0.30000000000000004
            // arrives as 0.3 on this path just as on the text path.
            if (Kind != ckPlain)
                StoreNumber(ACode, raw);
            AValue = model::CalcValueThroughText(raw);
            return true;
        }
    }
    QString text;
    if (!GetStrByCode(ACode, text))
        return false;
    // GetStrByCode does not store what it finds; this is where text answers enter the store. "^"
    // answers are left out here, while "!" codes need no test because StoreValue drops them.
    if (Kind != ckPlain && !ACode.startsWith(u'^'))
        StoreValue(ACode, text);
    AValue = NumberOf(text);
    return true;
}

bool TCalcItem::CurrentViewCode(const model::TViewCode& ACode, double& AValue) {
    // fCurrentNode counts only while it is still Current. When the two differ, its view would
    // answer for the wrong object.
    if (!ACode.LineName || !fCurrentNode || static_cast<TCalcNode*>(fCurrentNode) != Current)
        return false;
    // The letters whose codes GetStrByCode answers before the current object (a LineName
    // holds no "." or "#" and starts with no "!").
    switch (ACode.Code.at(0).toUpper().unicode()) {
    case u'^': case u'~': case u'S': case u'F': case u'U': case u'Z': case u'T': case u'W':
        return false;
    default:
        break;
    }
    if (Kind != ckPlain) {
        const int at = fValueIndex.Find(ACode.Code);
        if (at >= 0) {
            const TStored& stored = fValues[size_t(at)];
            // A stored text still has to be parsed, so the caller is sent to GetValueByCode, which
            // finds the same entry. Going on to the view here would bypass the stored value.
            if (!stored.IsNumber)
                return false;
            AValue = model::CalcValueThroughText(stored.Number);
            return true;
        }
    }
    double raw = 0;
    if (!model::ViewCodeRaw(*fCurrentNode, ACode, raw))
        return false;
    if (Kind != ckPlain)
        StoreNumber(ACode.Code, raw);  // absent from the store, as the lookup by text leaves it
    AValue = model::CalcValueThroughText(raw);
    return true;
}

bool TCalcItem::CurrentViewNumber(const QString& ACode, double& ARaw) {
    // The caller has already ruled out an empty code, which at(0) below relies on.
    if (!fCurrentNode || static_cast<TCalcNode*>(fCurrentNode) != Current)
        return false;
    // Codes that GetStrByCode answers before it asks the current object (or may: project
    // information answers only "w" codes) take the general route.
    switch (ACode.at(0).toUpper().unicode()) {
    case u'!': case u'^': case u'~': case u'S': case u'F': case u'U': case u'Z': case u'T':
    case u'W':
        return false;
    default:
        break;
    }
    // One pass for what the two searches would find: a "." after the first character, a "#".
    const QChar* c = ACode.constData();
    // These characters lead to other routes in GetStrByCode: a "." after the first character names
    // an object and its field, and "#" has a step of its own. A "." in first place does not count,
    // as in the search there that starts at index 1.
    for (qsizetype i = 0, n = ACode.size(); i < n; ++i)
        if ((c[i] == u'.' && i > 0) || c[i] == u'#')
            return false;
    // This path leaves fOutsideRead alone, since the number comes from the current node's own
    // view.
    return fCurrentNode->GetViewNumber(ACode, ARaw);
}

model::ICalcNode* TCalcItem::GetParentCalcObject() {
    // The caller may read anything from the parent it receives, so the read is noted here, even
    // when there turns out to be no parent.
    fOutsideRead = true;
    return Current ? Current->GetParentCalcObject() : nullptr;
}

bool TCalcItem::GetStrByCode(const QString& ACode, QString& AValue) {
    if (ACode.isEmpty())
        return false;
    const char16_t first = ACode.at(0).toUpper().unicode();
    // A plain step does not consult its store. An answer from the store returns before
    // fOutsideRead is set, so it does not count as an outside read.
    if (first != u'!' && Kind != ckPlain && first != u'^' && StoredValue(ACode, AValue))
        return true;
    // Every other answer comes from beyond the current object's view and the store.
    fOutsideRead = true;
    // "!X" asks the current object for X itself, bypassing the store and all the routes below;
    // without a current object it fails.
    if (first == u'!')
        return Current && Current->GetStrByCode(ACode.mid(1), AValue);
    if (first == u'^')
        return ParentRoute(ACode, AValue);
    TObjectNode* unit = ContextUnit();
    // Without a unit a "~" code is not refused here but falls through to the general sources
    // below.
    if (first == u'~' && unit)
        return ChildUnits(ACode, unit, AValue);

    // The answer so far; every source asked below replaces it, found or not.
    bool found = false;
    QString answer;
    if (first == u'S') {
        TStructNode* u = AsUnit(unit);
        // If the unit has an index table, the table's answer is final, even when it does not know
        // the code.
        if (u && u->HasIndexTable())
            return u->GetIndexTable()->GetStrByCode(ACode, AValue);
        // The "0" stands only if no later source is asked. With a current object, for instance,
        // its reply at the end overwrites `found`, and a refusal there makes the lookup fail.
        found = true;
        answer = QStringLiteral("0");
    }
    auto result = [&] {
        if (found)
            AValue = answer;
        return found;
    };
    if (ACode.indexOf(u'.', 1) > 0) {
        // A dotted code ends here, found or not; the current object is not tried with it.
        found = ObjectRoute(unit, ACode, answer);
        return result();
    }
    if (ACode.contains(u'#') && Current) {
        // A refusal by the current object is not final for a "#" code: the search goes on with the
        // sources below.
        found = Current->GetStrByCode(ACode, answer);
        if (found)
            return result();
    }
    if (first == u'F') {
        // A code starting with "F" that names no cost table is not an error; it goes on to the
        // project information and the current object.
        if (const TCalcObjectRef table = ResolveObject(ACode); table.IsTable) {
            AValue = TextOf(table.TableTotal);
            return true;
        }
    } else if (first == u'U' || first == u'Z') {
        // The search runs forward from the context unit, not from the root, and the first unit
        // with the code decides. If that unit has no total, the loop ends and the later sources
        // are tried.
        for (TObjectNode* n = unit; n; n = NextStructNode(n)) {
            if (!rtl::SameText(n->Codeid, ACode))
                continue;
            double total = 0;
            TStructNode* u = AsUnit(n);
            if (u && u->CostTableList && u->CostTableList->GetTotalCost(total)) {
                AValue = TextOf(total);
                return true;
            }
            break;
        }
    } else if (first == u'T') {
        if (TStructNode* u = AsUnit(unit))
            if (model::TStructRecord* data = u->GetDynamicData()) {
                // The row is chosen by the unit's fee code unless the code already names one: "T1"
                // becomes "T1_A" for fee code "A" and "T1_@" for an empty one, while "T1_B" stays
                // as it is.
                const QString key = ACode.contains(u'_')
                                        ? ACode
                                        : ACode + u'_' + (u->FeeCode.isEmpty() ? QStringLiteral("@")
                                                                               : u->FeeCode);
                found = data->GetStrByCode(key, answer);
                if (found)
                    return result();
            }
    }
    // This takes StructNode itself, not the context unit, so a step that works from the owner
    // list's CurrentNode skips the project information.
    if (TStructNode* own = AsUnit(StructNode))
        if (model::TFileInfoList* info = own->GetFileInfoList()) {
            found = info->GetStrByCode(ACode, answer);
            if (found)
                return result();
        }
    if (Current)
        found = Current->GetStrByCode(ACode, answer);
    return result();
}

bool TCalcItem::ParentRoute(const QString& ACode, QString& AValue) const {
    QString rest = ACode.mid(1);
    // The dot is optional: "^.X" and "^X" ask for the same field.
    if (rest.startsWith(u'.'))
        rest.remove(0, 1);
    QString field, condition;
    SplitCondition(rest, field, condition);
    model::ICalcNode* parent = Current ? Current->GetParentCalcObject() : nullptr;
    if (!parent)
        return false;
    // The parent may be an object that is no node. It can then answer a plain field, but not the
    // marked or conditional sums, which need descendants to walk.
    auto* node = model::GetImplementingObjectAs<TObjectNode>(parent);
    if (HasMarker(field)) {
        if (!node)
            return false;
        AValue = MarkedSum(node, field, condition);
        return true;
    }
    // Without a condition the parent's own value is the answer; with one, the parent's value is
    // ignored and its matching descendants are summed.
    if (condition.isEmpty())
        return parent->GetStrByCode(field, AValue);
    if (!node)
        return false;
    double sum = 0;
    ForEachDescendant(node, [&](TObjectNode* n) {
        double v = 0;
        if (NodeMatches(n, condition) && n->GetValueByCode(field, v))
            sum += v;
    });
    AValue = TextOf(sum);
    return true;
}

bool TCalcItem::ChildUnits(const QString& ACode, TObjectNode* AUnit, QString& AValue) const {
    QString rest = ACode.mid(1);
    // "~X" takes the child units, "~~X" the child units and their child units together.
    const bool grandchildren = rest.startsWith(u'~');
    if (grandchildren)
        rest.remove(0, 1);
    double sum = 0;
    auto add = [&](TObjectNode* AChildUnit) {
        double v = 0;
        if (AChildUnit->GetValueByCode(rest, v))
            sum += BuildingCountOf(AChildUnit) * v;
    };
    for (int i = 0; i < AUnit->NodeCount(); ++i) {
        TObjectNode* child = AUnit->Nodes(i);
        if (child->NodeType != model::ntStruct)
            continue;
        add(child);
        if (grandchildren)
            for (int j = 0; j < child->NodeCount(); ++j)
                if (TObjectNode* grand = child->Nodes(j); grand->NodeType == model::ntStruct)
                    add(grand);
    }
    // Having no child units is not a failure: the sum is 0 and the code counts as found.
    AValue = TextOf(sum);
    return true;
}

bool TCalcItem::ObjectRoute(TObjectNode* AUnit, const QString& ACode, QString& AValue) const {
    // The first dot separates object and field, so "P1.A.B" gives object P1 and field "A.B", which
    // GetObjectValue treats as dotted.
    const qsizetype dot = ACode.indexOf(u'.');
    const QString prefix = ACode.left(dot);
    QString field, condition;
    SplitCondition(ACode.mid(dot + 1), field, condition);
    // "(P1\P2).X" adds X of P1 and X of P2. Empty codes and objects without an answer add nothing,
    // and the list as a whole always counts as found, with 0 if none answered.
    if (prefix.size() >= 2 && prefix.startsWith(u'(') && prefix.endsWith(u')')) {
        double sum = 0;
        const QStringList codes = prefix.mid(1, prefix.size() - 2).split(u'\\');
        for (const QString& code : codes) {
            QString v;
            if (!code.isEmpty() && GetObjectValue(AUnit, code, field, condition, v))
                sum += NumberOf(v);
        }
        AValue = TextOf(sum);
        return true;
    }
    return GetObjectValue(AUnit, prefix, field, condition, AValue);
}

bool TCalcItem::GetObjectValue(TObjectNode* AUnit, const QString& AObjectCode,
                               const QString& AField, const QString& ACondition,
                               QString& AValue) const {
    const TCalcObjectRef object = ResolveObject(AObjectCode);
    if (!object.Found())
        return false;
    if (!HasMarker(AField)) {
        QString key = AField;
        // The dynamic fee data's row of the unit's fee code ("_" alone without one).
        if (AObjectCode == QStringLiteral("&") && !AField.contains(u'_'))
            key = AField + u'_' + (AUnit ? AUnit->FeeCode : QString());
        // Without a condition the object answers with its own value; the loops below run only for
        // conditional sums.
        if (ACondition.isEmpty())
            return object.GetStrByCode(key, AValue);
        double sum = 0;
        if (object.Node) {
            ForEachDescendant(object.Node, [&](TObjectNode* n) {
                double v = 0;
                // Only cat_Base nodes are added here, a restriction that MarkedSum does not make
                // for marked fields.
                if (n->CalcType == model::cat_Base && NodeMatches(n, ACondition) &&
                    n->GetValueByCode(key, v))
                    sum += v;
            });
        } else if (object.Summary) {
            for (int i = 0; i < object.Summary->GetItemCount(); ++i) {
                TBasicItem* item = object.Summary->GetItems(i);
                double v = 0;
                if (ItemMatches(item, ACondition) && item->GetValueByCode(key, v))
                    sum += v;
            }
        } else {
            // Cost tables, single items and the fee data have no members to test, so a condition
            // on them finds nothing.
            return false;
        }
        AValue = TextOf(sum);
        return true;
    }
    // Only an undotted field of a node is summed by its marker. For dotted fields and cost tables
    // the object interprets the marked text itself, and the condition is not applied.
    const bool dotted = AField.contains(u'.');
    if (object.Node && !dotted) {
        AValue = MarkedSum(object.Node, AField, ACondition);
        return true;
    }
    if ((object.Node && dotted) || object.IsTable)
        return object.GetStrByCode(AField, AValue);
    // The summary takes "#" but not "@" fields; an "@" field on it ends in false.
    if (object.Summary && AField.contains(u'#') && !dotted)
        return object.GetStrByCode(AField, AValue);
    return false;
}

TCalcObjectRef TCalcItem::ResolveObject(const QString& ACode) const {
    TCalcObjectRef r;
    TObjectNode* unit = ContextUnit();
    if (!unit || ACode.isEmpty())
        return r;
    auto node = [&r](TObjectNode* ANode) {
        r.Object = ANode;
        r.Node = ANode;
    };
    TStructNode* u = AsUnit(unit);
    switch (ACode.at(0).toUpper().unicode()) {
    case u'P':
        // Pages are looked for among the direct children of the context unit, then of the units
        // after it in tree order. The nearest one going forward wins; pages of earlier units are
        // not found.
        for (TObjectNode* n = unit; n && !r.Found(); n = NextStructNode(n))
            for (int i = 0; i < n->NodeCount(); ++i)
                if (TObjectNode* page = n->Nodes(i);
                    page->NodeType == model::ntSheet && rtl::SameText(page->Codeid, ACode)) {
                    node(page);
                    break;
                }
        break;
    case u'B':
    case u'D':
    case u'Q':
        // The search stays within the pages of the context unit, at any depth below a page. The
        // page itself is not compared.
        for (int i = 0; i < unit->NodeCount() && !r.Found(); ++i)
            if (TObjectNode* page = unit->Nodes(i); page->NodeType == model::ntSheet)
                ForEachBelow(page, [&](TObjectNode* n) {
                    if (!rtl::SameText(n->Codeid, ACode))
                        return true;
                    node(n);
                    return false;
                });
        break;
    case u'U':
    case u'Z':
        // A step made for its lookup only has no Owner, and for it unit codes do not resolve.
        if (!Owner)
            break;
        // The context unit is tried before the search from the root, so where several units share
        // a code a formula reaches its own unit first.
        if (rtl::SameText(unit->Codeid, ACode)) {
            node(unit);
            break;
        }
        for (TObjectNode* n = RootOf(unit); n; n = NextStructNode(n))
            if (rtl::SameText(n->Codeid, ACode)) {
                node(n);
                break;
            }
        break;
    case u'F':
        // IsTable follows from Object, so TableTotal is to be read only when IsTable is set.
        r.Object = FindUnitTable(u, ACode, r.TableTotal);
        r.IsTable = r.Object != nullptr;
        break;
    case u'C':
        if (TBasicList* summary = model::SummaryOf(unit))
            for (int i = 0; i < summary->GetItemCount(); ++i)
                if (TBasicItem* item = summary->GetItems(i); rtl::SameText(item->Codeid, ACode)) {
                    r.Object = item;
                    break;
                }
        break;
    case u'&':
        if (model::TModelDocument* doc = Document(); u && doc && doc->IsProject())
            r.Record = u->GetDynamicData();
        break;
    case u'W':
        // The walk goes up through the ancestors until a list knows the code, so an entry of a
        // nearer unit hides one with the same code further up.
        for (TObjectNode* n = unit; n && !r.Found(); n = n->ParentNode())
            if (TStructNode* s = AsUnit(n); s && s->HasFileInfoList())
                r.Object = s->OwnFileInfoList()->GetFileInfoByCodeid2(ACode);
        break;
    case u'G':
        if (TBasicList* summary = model::SummaryOf(unit)) {
            // Both fields are needed: Object makes the reference found and answers plain codes,
            // Summary lets GetObjectValue walk the items.
            r.Object = summary;
            r.Summary = summary;
        }
        break;
    default:
        break;
    }
    return r;
}

// ---- conditions --------------------------------------------------------------------------------

bool TCalcItem::NodeMatches(TObjectNode* ANode, const QString& ACondition) {
    if (ACondition.isEmpty())
        return true;
    // The empty condition has been accepted before this test, so script nodes drop out only when
    // there is something to test.
    if (!ANode || ANode->CalcType == model::cat_Script)
        return false;
    const model::TObjView& v = *ANode->View;
    const bool* choices[] = {&v.A_XZ, &v.B_XZ, &v.C_XZ};
    if (const int letter = ChoiceLetter(ACondition); letter >= 0)
        return *choices[letter];
    const model::TNodeText* texts[] = {&v.A_Wb, &v.B_Wb, &v.C_Wb, &v.D_Wb, &v.E_Wb};
    const double* prices[] = {&v.A_dj, &v.B_dj, &v.C_dj, &v.D_dj, &v.E_dj};
    return TestTerms(ACondition, [&](const QString& ATerm) {
        QString key, value;
        if (!SplitTerm(ATerm, key, value))
            return false;
        // A value that is no number becomes -1, which equals neither 1 nor 0. "A选择=0" matches a
        // node whose A_XZ is false; "A选择=x" matches none.
        if (const int k = KeyLetter(key, QStringLiteral("选择"), 'C'); k >= 0)
            return rtl::StrToIntDef(value, -1) == (*choices[k] ? 1 : 0);
        if (const int k = KeyLetter(key, QStringLiteral("文本"), 'E'); k >= 0)
            return rtl::SameText(value, *texts[k]);
        // Text that is no number is replaced by -999.99, so it does not pass for a price of 0.
        if (const int k = KeyLetter(key, QStringLiteral("单价"), 'E'); k >= 0)
            return model::FloatEquals(rtl::StrToFloatDef(value, -999.99), *prices[k]);
        // An unknown key fails its term only; in a condition joined by "|" the other term can
        // still match.
        return false;
    });
}

bool TCalcItem::ItemMatches(TBasicItem* AItem, const QString& ACondition) {
    if (ACondition.isEmpty())
        return true;
    if (!AItem)
        return false;
    const bool* choices[] = {&AItem->A_XZ, &AItem->B_XZ, &AItem->C_XZ};
    if (const int letter = ChoiceLetter(ACondition); letter >= 0)
        return *choices[letter];
    return TestTerms(ACondition, [&](const QString& ATerm) {
        QString key, value;
        if (!SplitTerm(ATerm, key, value))
            return false;
        const int n = rtl::StrToIntDef(value, -1);
        if (key == QStringLiteral("类型")) {
            // 9 stands for a group: "类型=9" accepts Attrib 11, 13 and 14, while any other number
            // must equal Attrib itself.
            if (n == 9)
                return AItem->Attrib == 11 || AItem->Attrib == 13 || AItem->Attrib == 14;
            return AItem->Attrib == n;
        }
        if (key == QStringLiteral("分析"))
            return n == 1 ? AItem->Split : !AItem->Split;
        return false;
    });
}

}  // namespace qv::documents
