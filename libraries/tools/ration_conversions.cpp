/*
 * Works on the conversion items held in a node's ExData: rewriting their script lines, clearing
 * parameter names, copying items between rations and filling them from worksheet rows. Functions
 * that only change existing items look through Peek and pass over a null result, while those that
 * may add an item use get. AddScriptRemarks is plain text work on one item's lines, and
 * ApplyScriptRemarks runs it over many nodes. Switching between script and base calculation
 * touches only the node's calculation type.
 */
#include "libraries/tools/ration_conversions.h"

#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

#include <algorithm>

namespace qv::libraries {

using model::TExchangeItem;
using model::TObjectNode;

namespace {

// The prefix itself holds "//", so a later run drops the old remarks and builds them anew instead
// of piling them up.
const QString kRemark = QStringLiteral("//说明系数调整|");

// "d=1.2" cut at '=' gives "1.2"; a line without the character gives an empty text.
QString afterFirst(const QString& ALine, QChar AChar) {
    const int at = ALine.indexOf(AChar);
    return at < 0 ? QString() : ALine.mid(at + 1);
}

// The range test rests on the order of the attribute values: a kind placed between saBasic and
// saSB is taken in as well.
bool hasConversions(const TObjectNode* n) {
    return n && (n->Attrib == model::saRation || (n->Attrib >= model::saBasic && n->Attrib <= model::saSB));
}

}  // namespace

QStringList AddScriptRemarks(const QStringList& ALines) {
    QString r, c, j;
    QStringList kept, remarks;
    for (const QString& line : ALines) {
        // Only the exact texts are dropped: "r=1.0" stays and leads to a remark. Hand-written
        // lines holding "//" go as well.
        if (line == QStringLiteral("r=1") || line == QStringLiteral("c=1") || line == QStringLiteral("j=1") ||
            line.contains(QStringLiteral("//")))
            continue;
        kept << line;
        // The three letters are tested in this order and the first hit ends the line's turn, so a
        // line feeds only one of them and skips the tests below. When several lines carry the same
        // letter, the last one's factor counts.
        if (line.contains(u'r')) {
            r = afterFirst(line, u'=');
            continue;
        }
        if (line.contains(u'c')) {
            c = afterFirst(line, u'=');
            continue;
        }
        if (line.contains(u'j')) {
            j = afterFirst(line, u'=');
            continue;
        }
        if (line.contains(QStringLiteral("d=")))
            remarks << kRemark + QStringLiteral("人工、材料、机械;消耗量×;") + afterFirst(line, u'=');
        // "H=H+3" gives a remark ending in "3"; without a plus sign the whole line is put there.
        if (line.contains(QStringLiteral("B=")))
            remarks << kRemark + QStringLiteral("地面安装工;删除;0");
        else if (line.contains(QStringLiteral("H=")))
            remarks << kRemark + QStringLiteral("井下安装工;消耗量+ ;") +
                           (line.contains(u'+') ? afterFirst(line, u'+') : line);
    }
    // One remark covers the first factor present and those with the same text. With r and c both
    // "1.2" and no j, it names 人工、材料 with 1.2. The factors are compared as text, so "1.2" and
    // "1.20" count as different.
    QString subject;
    if (!r.isEmpty()) {
        subject = QStringLiteral("人工");
        if (r == c && r == j)
            subject += QStringLiteral("、材料、机械");
        else if (r == c)
            subject += QStringLiteral("、材料");
        else if (r == j)
            subject += QStringLiteral("、机械");
    } else if (!c.isEmpty()) {
        subject = QStringLiteral("材料");
        if (c == j)
            subject += QStringLiteral("、机械");
    } else if (!j.isEmpty()) {
        subject = QStringLiteral("机械");
    }
    // The factor is picked in the same order as the subject above, so the two belong together.
    if (!subject.isEmpty())
        remarks << kRemark + subject + QStringLiteral(";消耗量×;") + (!r.isEmpty() ? r : !c.isEmpty() ? c : j);
    return kept + remarks;
}

int ApplyScriptRemarks(const std::vector<TObjectNode*>& ANodes) {
    int items = 0;
    for (TObjectNode* n : ANodes) {
        if (!hasConversions(n))
            continue;
        model::TObjExData* ex = n->ExData.Peek();
        for (int i = 0; ex && i < ex->ItemCount(); ++i) {
            TExchangeItem* item = ex->Items(i);
            item->ExchangeContent.Assign(AddScriptRemarks(item->ExchangeContent.ToStringList()));
            // Counts each item passed through, even when its lines came out unchanged.
            ++items;
        }
    }
    return items;
}

int ClearParamNames(const std::vector<TObjectNode*>& ANodes, const QString& AAnswer) {
    QStringList names;
    model::SplitString(AAnswer, names, QStringLiteral("\\"));
    auto listed = [&names](const QString& name) {
        for (const QString& n : names)
            if (rtl::SameText(n, name))
                return true;
        return false;
    };
    int cleared = 0;
    for (TObjectNode* n : ANodes) {
        if (!n || n->Attrib != model::saRation)
            continue;
        model::TObjExData* ex = n->ExData.Peek();
        for (int i = 0; ex && i < ex->ItemCount(); ++i) {
            TExchangeItem* item = ex->Items(i);
            // Pointers to the fields let one loop clear them in place. Names already empty are
            // passed over, so they do not add to the count.
            for (QString* name : {&item->ParamDefX, &item->ParamDefY, &item->ParamDefZ})
                if (!name->isEmpty() && listed(*name)) {
                    name->clear();
                    ++cleared;
                }
        }
    }
    return cleared;
}

int CopyExchangeItemTo(const TExchangeItem& ASource, const std::vector<TObjectNode*>& ARations,
                       const TObjectNode* AOwner) {
    int reached = 0;
    for (TObjectNode* n : ARations) {
        // Leaving out the owner keeps ASource from being assigned to itself, or its own list from
        // growing while it is read.
        if (!n || n == AOwner || n->Attrib != model::saRation)
            continue;
        model::TObjExData* ex = n->ExData.get();
        TExchangeItem* target = nullptr;
        for (int i = 0; i < ex->ItemCount() && !target; ++i)
            if (rtl::SameText(ex->Items(i)->Title, ASource.Title))
                target = ex->Items(i);
        if (!target)
            target = ex->AddExChangeItem();
        target->Assign(ASource);
        ++reached;
    }
    return reached;
}

void ToggleScriptCalc(const std::vector<TObjectNode*>& ANodes) {
    for (TObjectNode* n : ANodes) {
        if (!n)
            continue;
        // Each row flips by its own state, so a mixed selection ends mixed the other way round.
        const bool toScript = n->CalcType != model::cat_Script && n->Attrib != model::saPart && n->Attrib != model::saZC;
        n->CalcType = toScript ? model::cat_Script : model::cat_Base;
    }
}

int ExchangeColumnOf(const QString& ALetter) {
    if (ALetter.size() != 1)
        return -1;
    // "c" gives 2. A character outside the alphabet is not found, which gives the same -1 as an
    // empty choice.
    const int at = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ").indexOf(ALetter.at(0).toUpper());
    return at;
}

QStringList LoadRationExchanges(TObjectNode& ARoot, const std::vector<workbook::TTextRow>& ARows,
                                const TExchangeColumns& C, const std::function<void()>& AStep) {
    // Gathered once, in tree order, so that the rows need not walk the tree again and the first
    // ration with a code is the one found.
    std::vector<TObjectNode*> rations;
    for (TObjectNode* n = ARoot.GetTopitem2(); n; n = n->GetNext2())
        if (!n->IsAnalysis() && n->Attrib == model::saRation)
            rations.push_back(n);
    QStringList missing;
    // Remembers which rations have already lost their old items. Rows with the codes X, Y, X leave
    // X with two new items and Y with one; without this list the third row would wipe the first
    // one's item.
    std::vector<TObjectNode*> met;
    for (const workbook::TTextRow& row : ARows) {
        const QString code = C.Code >= 0 ? row.value(C.Code) : QString();
        if (!code.isEmpty()) {
            TObjectNode* ration = nullptr;
            for (TObjectNode* r : rations)
                if (r->Data() && rtl::SameText(r->Data()->Code, code)) {
                    ration = r;
                    break;
                }
            if (!ration) {
                missing << code;
            } else {
                model::TObjExData* ex = ration->ExData.get();
                if (std::find(met.begin(), met.end(), ration) == met.end()) {
                    met.push_back(ration);
                    ex->ItemClear();
                }
                TExchangeItem* item = ex->AddExChangeItem();
                // A column of -1 leaves the field as the new item has it, whereas an empty cell in
                // a column that is read writes an empty text.
                auto cell = [&row](int column, QString& field) {
                    if (column >= 0)
                        field = row.value(column);
                };
                cell(C.Name, item->Title);
                if (C.Exchange >= 0) {
                    QString text = row.value(C.Exchange);
                    // The pair must be replaced before the single carriage return, or each "\r\n"
                    // would turn into two line breaks.
                    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
                    // Splitting an empty text would give one empty line, so an empty cell is
                    // turned into an empty list instead.
                    item->ExchangeContent.Assign(text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')));
                }
                cell(C.XParam, item->XParam);
                cell(C.YParam, item->YParam);
                cell(C.ZParam, item->ZParam);
                cell(C.XName, item->ParamDefX);
                cell(C.YName, item->ParamDefY);
                cell(C.ZName, item->ParamDefZ);
            }
        }
        // Runs for rows without a code too, so progress keeps pace with the rows.
        if (AStep)
            AStep();
    }
    return missing;
}

}  // namespace qv::libraries
