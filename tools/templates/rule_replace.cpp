/*
 * Turns INI rule texts into rows and candidates for the dialogs and applies the chosen rules as
 * conversion items. On OK ApplyRuleReplacements walks the rows, finds each line's owner through
 * SheetOwner, fills the placeholders of the rule's lines and lets the parent's ExData run the
 * item. The order of the rows matters, because a counter that restarts when the owner changes
 * helps decide whether "{99" lines are dropped.
 */
#include "tools/templates/rule_replace.h"

#include "documents/files/base_file.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/storage/attach_file_list.h"

namespace qv::tools::templates {

using model::TObjectNode;

// "12s" gives "s" and "s" stays "s", but "12" comes back whole because nothing follows its digits.
// An empty id stays empty.
QString LibraryIdSuffix(const QString& ABid) {
    int i = 0;
    while (i < ABid.size() && ABid[i] >= QLatin1Char('0') && ABid[i] <= QLatin1Char('9'))
        ++i;
    const QString rest = ABid.mid(i);
    return rest.isEmpty() ? ABid : rest;
}

TRuleText TRuleText::FromBytes(const QByteArray& ABytes) {
    TRuleText t;
    t.Ini.Parse(ABytes);
    return t;
}

// Falls back to the main text without a second text or without a material. The answer refers to
// one of the arguments, so they must outlive it.
const TRuleText& RuleTextFor(const TObjectNode* AMaterial, const TRuleText& AMain, const TRuleText* ASecond) {
    if (ASecond && AMaterial && LibraryIdSuffix(AMaterial->Bid) == QLatin1String("s"))
        return *ASecond;
    return AMain;
}

QList<TGradeRow> LoadRuleRows(const QList<TObjectNode*>& ANodes, const TRuleText& AText, bool AOmitDryWet) {
    // Only the first rule's name decides for the whole list. Without any rule it is empty and no
    // row is left out.
    const QString first = AText.Names().value(0);
    const auto dryWet = [](const QString& s) { return s.contains(QStringLiteral("干混")) || s.contains(QStringLiteral("湿拌")); };
    QList<TGradeRow> rows = LoadGradeRows(ANodes);
    if (!AOmitDryWet || !dryWet(first))
        return rows;
    QList<TGradeRow> kept;
    for (const TGradeRow& r : rows)
        if (!dryWet(r.fNode->View->GetName()))
            kept.append(r);
    return kept;
}

QList<TRuleCandidate> RuleCandidates(const TRuleText& AText) {
    QList<TRuleCandidate> out;
    for (const QString& name : AText.Names())
        out.append({name, AText.Lines(name).join(QLatin1Char('\n'))});
    return out;
}

QList<TRuleCandidate> FilterRuleCandidates(const TRuleText& AText, const QString& AType, const QString& AStrength) {
    QList<TRuleCandidate> out;
    const QString type = AType.toUpper(), strength = AStrength.toUpper();
    for (const QString& name : AText.Names()) {
        const QString upper = name.toUpper();
        if (!type.isEmpty() && AType != QStringLiteral("所有") && !upper.contains(type))
            continue;
        if (!strength.isEmpty() && !upper.contains(strength))
            continue;
        QStringList keys;
        // Keeps the part before the first "=", or the whole line if it has none.
        for (const QString& line : AText.Lines(name))
            keys << line.section(QLatin1Char('='), 0, 0);
        out.append({upper, keys.join(QLatin1Char('\n'))});
    }
    return out;
}

// Any missing link, from the node to its document to the attachment, gives an empty set. The names
// are stored upper-cased, so lookups must use toUpper() too.
QSet<QString> LinkedRuleNames(const TObjectNode* AAnyNode) {
    QSet<QString> out;
    auto* doc = AAnyNode ? dynamic_cast<documents::TBaseFile*>(const_cast<TObjectNode*>(AAnyNode)->BaseFile()) : nullptr;
    model::TAttachFileList* list = doc ? doc->AttachFileList.get() : nullptr;
    const int at = list ? list->GetIndexByFileName(QStringLiteral("干混砂浆")) : -1;
    if (at < 0)
        return out;
    text::TIniText ini;
    ini.Parse(list->GetFileStream(at).value_or(QByteArray()));
    for (const QString& s : ini.SectionNames())
        out.insert(s.toUpper());
    return out;
}

// Climbs past nested conversion pages; null when the line has no parent or only such pages above
// it.
TObjectNode* SheetOwner(const TObjectNode* ANode) {
    TObjectNode* o = ANode ? ANode->ParentNode() : nullptr;
    while (o && o->PostionMode == model::pmtExchagnePage)
        o = o->ParentNode();
    return o;
}

namespace {

bool hasRationBelow(const TObjectNode* ANode) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        const TObjectNode* c = ANode->Nodes(i);
        if (c->Attrib == model::saRation || hasRationBelow(c))
            return true;
    }
    return false;
}

}  // namespace

int ApplyRuleReplacements(const QList<TGradeRow>& ARows, const TRuleText& AMain, const TRuleText* ASecond,
                          bool ASecondDialog) {
    const QSet<QString> linked = ARows.isEmpty() || !ARows[0].Live() ? QSet<QString>() : LinkedRuleNames(ARows[0].Live());
    TObjectNode* last = nullptr;
    int i = 0, added = 0;
    QSet<const TObjectNode*> gone;
    for (const TGradeRow& row : ARows) {
        const QString rule = row.NewCode;
        // gone is compared by address only, so a node undone for an earlier row is skipped without
        // being touched.
        if (rule.isEmpty() || gone.contains(row.fNode))
            continue;
        TObjectNode* n = row.Live();
        TObjectNode* o = n ? SheetOwner(n) : nullptr;
        if (!n || !o)
            continue;
        // i counts the linked rules within consecutive rows of one owner and restarts when the
        // owner changes.
        if (o != last) {
            last = o;
            i = 0;
        }
        // Later conversions start from the name it has now.
        o->View->SetName(o->View->GetName());
        TObjectNode* parent = n->ParentNode();
        // A line already replaced has its replacement as the next sibling; that one is undone
        // first, and a later row for it is skipped.
        if (n->ExchangeMode == model::emtByRepalce) {
            const int at = parent->IndexOf(n);
            TObjectNode* next = at + 1 < parent->NodeCount() ? parent->Nodes(at + 1) : nullptr;
            if (next && next->ExchangeMode == model::emtRepalce) {
                gone.insert(next);
                parent->ExUndo(next);
            }
        }
        if (linked.contains(rule.toUpper()))
            ++i;
        bool f = false;
        // Looks for a linked rule already selected on the owner. This must come before
        // AddExChangeItem, or a new linked item would find itself.
        if (i == 1)
            for (int k = 0; k < o->ExData->ItemCount() && !f; ++k) {
                const model::TExchangeItem* x = o->ExData->Items(k);
                f = x && x->Selected && linked.contains(x->Title.toUpper());
            }
        model::TExchangeItem* item = o->ExData->AddExChangeItem();
        item->Title = rule;
        item->Selected = true;
        QStringList lines = (ASecondDialog ? RuleTextFor(n, AMain, ASecond) : AMain).Lines(rule);
        // For a material with code "T123", "T={%被替换材料编号%}" becomes "T={T123}".
        for (QString& l : lines) {
            l.replace(QStringLiteral("%被替换材料编号%"), n->View->GetCode());
            l.replace(QStringLiteral("%被替换材料名称%"), n->View->GetName());
            l.replace(QStringLiteral("%被替换材料单位%"), n->View->GetUnits());
        }
        const bool below = hasRationBelow(o);
        // With no ration below the owner, the first linked rule keeps its "{99" lines unless one
        // was selected before, and the second (i = 2) loses them. With rations below, the first
        // dialog drops nothing, while the second still drops them when i is 1 and f is set.
        const bool drop = ASecondDialog ? ((!below && i > 1) || (i == 1 && f)) : (!below && (i > 1 || (i == 1 && f)));
        if (drop)
            lines.erase(std::remove_if(lines.begin(), lines.end(),
                                       [](const QString& l) { return l.section(QLatin1Char('='), 1).startsWith(QLatin1String("{99")); }),
                        lines.end());
        item->ExchangeContent.Assign(lines);
        // The item belongs to the owner's ExData but is run by that of the line's direct parent,
        // which differs when the line sits on a conversion page. Its content must be assigned
        // before.
        parent->ExData->DoExchangeItem(item);
        ++added;
    }
    return added;
}

}  // namespace qv::tools::templates
