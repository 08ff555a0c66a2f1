/*
 * Runs the selected items of a document's check scheme and scores the outcome. Run() sorts the
 * items in scope into an array indexed by TCheckGroup, then hands each group to its walker:
 * project lines, cost tables, resource summary, scripts or project information. The walkers add
 * findings directly to the items, so CalcScore() has to come after them. A cancel travels back as
 * a false return from a walker, and progress leaves through callbacks on a scale of 100 per group.
 * The free functions at the end turn a scheme into the verdict, colour, stars and tender block.
 */
#include "app/check/file_checker.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/base_file.h"
#include "documents/records/check_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QSet>
#include <cmath>

namespace qv::app {

using documents::TCheckItem;
using documents::TCheckItemResult;
using model::TObjectNode;

// One instance serves the whole program and is built on the first call. It is returned by
// reference, so a caller can fill in BillLimits and runNodes() sees the same object.
TFileCheckHooks& FileCheckHooks() {
    static TFileCheckHooks hooks;
    return hooks;
}

namespace {

// Amounts and prices are computed doubles, and an exact test would miss rounding leftovers: 0.1 +
// 0.2 - 0.3 is about 5.6e-17 and counts as zero here, while 0.00001 does not.
bool nearZero(double AValue) { return std::fabs(AValue) < 1e-8; }

// A line may have no View. These readers then give an empty text or 0, so such a line counts as
// having no unit, amount or price in the checks below.
QString workCode(TObjectNode* ANode) { return ANode->View ? ANode->View->GetCode() : QString(); }
QString workName(TObjectNode* ANode) { return ANode->View ? ANode->View->GetName() : QString(); }
QString workUnits(TObjectNode* ANode) { return ANode->View ? ANode->View->GetUnits() : QString(); }
double amountOf(TObjectNode* ANode) { return ANode->View ? ANode->View->GetAmount() : 0; }
double osPriceOf(TObjectNode* ANode) { return ANode->View ? ANode->View->GetOsPrice() : 0; }
// Reads the code kept in the line's data, not the one its View gives. The price limits and the
// kind 12 key use this one; kinds 1 and 2 and the findings use workCode(), so the two are not
// interchangeable.
QString libraryCode(TObjectNode* ANode) { return ANode->DataValues().Code; }

void reportNode(TCheckItem* AItem, TObjectNode* ANode, const QString& ARemark = {}) {
    // The second argument goes with the type of object a finding points at: in this file 0 for a
    // project line, 1 for a cost table, 2 for a resource and 5 for an information page.
    TCheckItemResult* r = AItem->AddResultItem(ANode, 0, workCode(ANode), workName(ANode), workUnits(ANode),
                                               QString(), ARemark);
    r->fID = ANode->ID;
}

// A unit text that names more than one unit or carries an explanation is not a unit.
bool badUnits(const QString& AUnits) {
    if (AUnits.isEmpty())
        return true;
    if (AUnits.contains(u'/') || AUnits.contains(QStringLiteral("；")) || AUnits.contains(u';'))
        return true;
    // Both brackets must stand at index 1 or later. "m2(net)" has them at 2 and 6 and is rejected,
    // while "(m2)" opens at 0 and passes. The ASCII and full-width pairs are tested apart, so one
    // bracket of each does not match.
    const auto opensLate = [&](QChar AOpen, QChar AClose) {
        return AUnits.indexOf(AOpen) >= 1 && AUnits.indexOf(AClose) >= 1;
    };
    return opensLate(u'(', u')') || opensLate(QChar(0xFF08), QChar(0xFF09));
}

// A text with its hash worked out once: a table of tens of thousands of codes that grows
// moves its keys without reading their characters again (each a separate place in memory).
struct THashedText {
    QString Text;
    size_t Hash;
    explicit THashedText(const QString& AText) : Text(AText), Hash(qHash(AText)) {}
    // Unequal hashes settle a mismatch without touching the characters. Equal hashes still need
    // the text comparison, since two different texts can share a hash.
    bool operator==(const THashedText& AOther) const { return Hash == AOther.Hash && Text == AOther.Text; }
};
// QHash finds this overload through argument-dependent lookup, so it must stay in the namespace of
// THashedText.
size_t qHash(const THashedText& AKey, size_t ASeed = 0) { return AKey.Hash ^ ASeed; }

}  // namespace

TCheckGroup GroupOfKind(int AKind) {
    // A kind given to Nodes must also go into one of the three lists in runNodes() and into its
    // switch. If it were added only here, its items would be listed without ever being asked about
    // a line.
    switch (AKind) {
    case 1: case 2: case 3: case 4: case 7: case 8: case 12: case 14: case 15:
        return TCheckGroup::Nodes;
    case 5: case 6: return TCheckGroup::CostTables;
    case 10: case 11: case 13: return TCheckGroup::Resources;
    case 9: return TCheckGroup::ProjectInfo;
    default: return TCheckGroup::Scripts;
    }
}

QString GroupText(TCheckGroup AGroup) {
    switch (AGroup) {
    case TCheckGroup::Nodes: return QStringLiteral("检查分部分项或技术措施");
    case TCheckGroup::CostTables: return QStringLiteral("检查计算表");
    case TCheckGroup::Resources: return QStringLiteral("检查工料机汇总");
    case TCheckGroup::Other: return QStringLiteral("检查其他内容");
    case TCheckGroup::Scripts: return QStringLiteral("扩展检查");
    case TCheckGroup::ProjectInfo: return QStringLiteral("工程信息检查");
    }
    return {};
}

// The order of the enum fixes the bar: Nodes starts at 0, Resources at 200, Scripts at 400.
// Reordering the enum changes both the run order and these positions.
int GroupPosition(TCheckGroup AGroup) { return int(AGroup) * 100; }

bool TFileChecker::Run(bool AIsTender) {
    fListed.clear();
    documents::TCheckList* list = fFile ? fFile->CheckList.get() : nullptr;
    // Without a scheme there is nothing to run, which counts as finished, not as cancelled.
    if (!list)
        return true;
    list->ClearAllResults();
    // Indexed by the numeric value of TCheckGroup, so a further group needs a larger array and a
    // longer loop below.
    std::vector<TCheckItem*> groups[6];
    bool any = false;
    for (int i = 0; i < list->ItemCount(); ++i) {
        TCheckItem* item = list->Items(i);
        // ApplyMode, tested next, is a bit mask: 1 admits a run without the tender flag, 2 a
        // tender run, 3 both. An item with mode 1 in a tender run gives 1 & 2 = 0 and is left out.
        if (!item->Selected)
            continue;
        // Out of scope items are skipped, yet still count in the score.
        if (!(item->ApplyMode & (AIsTender ? 2 : 1)))
            continue;
        item->ClearResultArray();
        groups[int(GroupOfKind(item->CheckType))].push_back(item);
        any = true;
    }
    bool finished = true;
    if (any) {
        // Once any item was taken, empty groups are visited too, so OnStep and OnGroupDone must
        // cope with a group that has no items.
        for (int g = 0; g < 6 && finished; ++g) {
            const auto group = TCheckGroup(g);
            if (OnStep)
                OnStep(GroupText(group), GroupPosition(group));
            switch (group) {
            case TCheckGroup::Nodes: finished = runNodes(groups[g]); break;
            // This walk has no cancel point and therefore returns nothing. A cancel request takes
            // effect in a later group that asks for it.
            case TCheckGroup::CostTables: runCostTables(groups[g]); break;
            case TCheckGroup::Resources: finished = runResources(groups[g]); break;
            case TCheckGroup::Other: break;
            case TCheckGroup::Scripts: finished = runScripts(groups[g]); break;
            case TCheckGroup::ProjectInfo: finished = runProjectInfo(groups[g]); break;
            }
            // A cancelled group is neither listed nor announced, yet the findings it made so far
            // stay on its items.
            if (!finished)
                break;
            fListed.insert(fListed.end(), groups[g].begin(), groups[g].end());
            if (OnGroupDone)
                OnGroupDone(groups[g]);
        }
        // 600 is the end of the bar, six groups of 100 each.
        if (finished)
            advance(600);
    }
    // Also reached after a cancel, where the score rests on the findings made so far, and when no
    // item was taken.
    list->CalcScore();
    return finished;
}

// One walk serves all line items: each line goes to the items interested in its attribute, and the
// tables remember earlier lines so that duplicates show up in the same pass. False means
// cancelled; having no items or no project counts as finished.
bool TFileChecker::runNodes(const std::vector<TCheckItem*>& AItems) {
    if (AItems.empty())
        return true;
    model::TStructRoot* root = fFile->StructRoot();
    if (!root)
        return true;
    // Every page first, so that the codes for the price limits come from the whole project.
    for (TObjectNode* s = root; s; s = s->GetStructNext2())
        if (auto* sn = dynamic_cast<model::TStructNode*>(s))
            sn->LoadAllSheetsByLazy();
    bool wantLimits = false;
    for (TCheckItem* item : AItems)
        wantLimits = wantLimits || item->CheckType == 15;
    QHash<QString, TBillPriceLimit> limits;
    // One request carries the codes of the whole project, each once and only when longer than 8
    // characters. Without a hook or an answer, limits stays empty and kind 15 reports nothing.
    if (wantLimits && FileCheckHooks().BillLimits) {
        QStringList codes;
        QSet<QString> seen;
        for (TObjectNode* n = root->GetTopitem2(); n; n = n->GetNofxNext2())
            if (n->Attrib == model::saBill) {
                const QString code = libraryCode(n);
                if (code.size() > 8 && !seen.contains(code)) {
                    seen.insert(code);
                    codes << code;
                }
            }
        if (!codes.isEmpty())
            limits = FileCheckHooks().BillLimits(codes);
    }
    // Kinds 1 and 2 keep their own tables: one holds node identities, the other structure
    // identities, and a shared table would mix them.
    QHash<THashedText, int> firstOfCode;   // kind 1: code -> node
    QHash<THashedText, int> unitOfCode;    // kind 2: code -> structure node
    QHash<THashedText, int> firstOfBill;   // kind 12: bill key -> node
    QHash<TCheckItem*, QSet<int>> reported;
    // The items by the one node kind each looks at, in scheme order: a line of another kind
    // (most lines are resources) asks none of them.
    std::vector<TCheckItem*> billItems, rationItems, partItems;
    for (TCheckItem* item : AItems)
        switch (item->CheckType) {
        case 1: case 2: case 3: case 4: case 7: case 12: case 15: billItems.push_back(item); break;
        case 8: rationItems.push_back(item); break;
        case 14: partItems.push_back(item); break;
        default: break;
        }
    // A line's code, name and units, read once however many items look at them or report it.
    struct TTexts {
        TObjectNode* Node = nullptr;
        // The flags are needed because an empty text is a valid answer: testing the text itself
        // would read the View again on each call.
        bool HaveCode = false, HaveName = false, HaveUnits = false;
        QString Code, Name, Units;
        const QString& code() { return HaveCode ? Code : (HaveCode = true, Code = workCode(Node)); }
        const QString& name() { return HaveName ? Name : (HaveName = true, Name = workName(Node)); }
        const QString& units() { return HaveUnits ? Units : (HaveUnits = true, Units = workUnits(Node)); }
    };
    const auto report = [](TCheckItem* AItem, TTexts& ATexts, const QString& ARemark = {}) {
        TCheckItemResult* r = AItem->AddResultItem(ATexts.Node, 0, ATexts.code(), ATexts.name(), ATexts.units(),
                                                   QString(), ARemark);
        r->fID = ATexts.Node->ID;
    };
    // Keeps a set of node IDs per item, so a line that is the partner of several duplicates
    // appears once under that item. It also absorbs a null from GetObjectByID().
    const auto reportOnce = [&](TCheckItem* AItem, TObjectNode* ANode) {
        if (!ANode || reported[AItem].contains(ANode->ID))
            return;
        reported[AItem].insert(ANode->ID);
        reportNode(AItem, ANode);
    };
    int structId = root->ID;
    // 250 structure nodes give a step of 2 per line. The position then rests at 99, short of the
    // next group's start, however many lines follow.
    const int step = std::max(1, root->GetStructCount() / 100);
    int position = GroupPosition(TCheckGroup::Nodes);
    for (TObjectNode* n = root->GetTopitem2(); n; n = n->GetNofxNext2()) {
        if (cancelled())
            return false;
        // Relies on the attribute values from saRoot to saPro being consecutive structure kinds.
        // structId is the structure node last passed, which kind 2 takes as the owner of the lines
        // that follow.
        if (n->Attrib >= model::saRoot && n->Attrib <= model::saPro)
            structId = n->ID;
        position = std::min(position + step, GroupPosition(TCheckGroup::Nodes) + 99);
        advance(position);
        const std::vector<TCheckItem*>* items = n->Attrib == model::saBill     ? &billItems
                                                : n->Attrib == model::saRation ? &rationItems
                                                : n->Attrib == model::saPart   ? &partItems
                                                                               : nullptr;
        if (!items || items->empty())
            continue;
        TTexts texts;
        texts.Node = n;
        for (TCheckItem* item : *items) {
            bool skipRest = false;
            switch (item->CheckType) {
            case 1: {
                const THashedText key(texts.code());
                auto it = firstOfCode.constFind(key);
                if (it == firstOfCode.constEnd()) {
                    firstOfCode.insert(key, n->ID);
                } else {
                    // The earlier line is only now known to be a duplicate, so it is reported
                    // along with the current one. With one code on nodes 11, 20 and 35, node 20
                    // brings in 11 and 20, and node 35 adds only itself.
                    reportOnce(item, root->GetObjectByID(*it));
                    reportOnce(item, n);
                }
                break;
            }
            case 2: {
                const THashedText key(texts.code());
                auto it = unitOfCode.find(key);
                if (it == unitOfCode.end()) {
                    unitOfCode.insert(key, structId);
                } else {
                    // Only a repeat within the same structure node counts. A code seen in node 5
                    // and again in 5 reports the second line; seen next in node 7 it reports
                    // nothing, and 7 becomes the node to compare with.
                    if (*it == structId)
                        report(item, texts);
                    *it = structId;
                }
                break;
            }
            case 3:
                if (nearZero(amountOf(n)))
                    report(item, texts);
                break;
            case 4:
                if (nearZero(osPriceOf(n)))
                    report(item, texts);
                break;
            case 7:
                if (badUnits(texts.units()))
                    report(item, texts);
                break;
            case 8:
                if (nearZero(amountOf(n)))
                    report(item, texts);
                break;
            case 12: {
                // The separators keep neighbouring fields from running together: code "01" with
                // name "1a" must not equal code "011" with name "a".
                const THashedText key(libraryCode(n) + u'|' + texts.name() + u'|' + texts.units() + u'|' +
                                      (n->View ? n->View->GetIndContent() : QString()));
                auto it = firstOfBill.constFind(key);
                if (it == firstOfBill.constEnd()) {
                    firstOfBill.insert(key, n->ID);
                } else {
                    TObjectNode* first = root->GetObjectByID(*it);
                    // The first line with a key stays the reference. With prices 10, 10 and 12,
                    // the third line is reported together with the first, and the second is not.
                    if (first && first != n && !nearZero(osPriceOf(first) - osPriceOf(n))) {
                        report(item, texts);
                        reportOnce(item, first);
                        skipRest = true;
                    }
                }
                break;
            }
            case 14:
                if (texts.name().isEmpty())
                    report(item, texts, QStringLiteral("分部名称为空"));
                break;
            case 15:
                if (!limits.isEmpty()) {
                    auto it = limits.constFind(libraryCode(n) + texts.units());
                    // Equal bounds or a lower bound of zero mean that no range applies. The bounds
                    // themselves are allowed: for 80 to 120, a price of 120 passes and 120.01 is
                    // reported.
                    if (it != limits.constEnd() && !nearZero(it->Upper - it->Lower) && !nearZero(it->Lower)) {
                        const double price = osPriceOf(n);
                        if (price < it->Lower || price > it->Upper)
                            report(item, texts,
                                   QStringLiteral("上限：") + rtl::FloatToStrG(it->Upper, 15) +
                                       QStringLiteral("  下限：") + rtl::FloatToStrG(it->Lower, 15));
                    }
                }
                break;
            default: break;
            }
            // After a kind 12 finding, the items later in the scheme are not asked about this
            // line.
            if (skipRest)
                break;
        }
    }
    return true;
}

void TFileChecker::runCostTables(const std::vector<TCheckItem*>& AItems) {
    model::TStructRoot* root = fFile->StructRoot();
    if (!root)
        return;
    for (TCheckItem* item : AItems) {
        if (item->CheckType != 5 || item->XParam.isEmpty() || item->YParam.isEmpty())
            continue;
        bool numeric = false;
        // ZParam can narrow the check to one attribute of structure node. Only a positive number
        // does so; an empty text, "0" or a word lets all structure nodes through.
        const int onlyKind = item->ZParam.toInt(&numeric);
        for (TObjectNode* s = root; s; s = s->GetStructNext2()) {
            auto* sn = dynamic_cast<model::TStructNode*>(s);
            if (!sn || (numeric && onlyKind > 0 && int(sn->Attrib) != onlyKind))
                continue;
            auto* tables = dynamic_cast<documents::TCostTableList*>(sn->CostTableList.get());
            documents::TCostTable* table = tables ? tables->GetCostTableByCodeid2(item->XParam) : nullptr;
            if (!table)
                continue;
            double value = 0;
            // Wrapping turns the scheme's condition into a number: "a>0" becomes "if(a>0,1,0)",
            // where 1 passes and 0 is a finding. An expression that cannot be evaluated is skipped
            // and gives no finding.
            const QString text = QStringLiteral("if(%1,1,0)").arg(item->YParam);
            if (!fFile->EvalInContext(text, dynamic_cast<model::ICalcNode*>(table), value) || value >= 1)
                continue;
            model::TStructNode* owner = table->StructNode();
            const QString name = owner ? workCode(owner) + u' ' + workName(owner) + u'-' + table->Title : table->Title;
            item->AddResultItem(table, 1, table->Code(), name, QString(), QString(), QStringLiteral("单元格值出错 "));
        }
    }
}

bool TFileChecker::runResources(const std::vector<TCheckItem*>& AItems) {
    if (AItems.empty())
        return true;
    model::TStructRoot* root = fFile->StructRoot();
    // Only a top node of attribute saRoot is asked for its summary. With any other top node the
    // group finishes without findings.
    auto* summary = root && root->Attrib == model::saRoot ? dynamic_cast<model::TBasicList*>(root->BasicList.get())
                                                          : nullptr;
    if (!summary)
        return true;
    QHash<QString, model::TBasicItem*> firstOfKey;
    const int step = std::max(1, root->GetStructCount() / 100);
    int position = GroupPosition(TCheckGroup::Resources);
    for (int i = 0; i < summary->GetItemCount(); ++i) {
        if (cancelled())
            return false;
        model::TBasicItem* b = summary->GetItems(i);
        auto* bi = static_cast<model::IBasicItem*>(b);
        // Unused resources are dropped before the key table, so they cannot become the reference
        // price of kind 10. A remainder such as 1e-10 gets past this exact test, which is why kind
        // 11 also asks nearZero().
        if (!b || bi->GetAmount() == 0)
            continue;
        position = std::min(position + step, GroupPosition(TCheckGroup::Resources) + 99);
        advance(position);
        // Lower case makes entries that differ only in letter case count as the same resource.
        const QString key = (bi->GetCode() + QStringLiteral("||") + bi->GetName() + QStringLiteral("||") +
                             bi->GetSpecName() + QStringLiteral("||") + bi->GetUnits())
                                .toLower();
        const auto report = [&](TCheckItem* AItem, const QString& ARemark) {
            AItem->AddResultItem(b, 2, bi->GetCode(), bi->GetName(), bi->GetUnits(), QString(), ARemark);
        };
        for (TCheckItem* item : AItems) {
            switch (item->CheckType) {
            case 10: {
                model::TBasicItem* first = firstOfKey.value(key);
                if (first && !nearZero(static_cast<model::IBasicItem*>(first)->GetRealPrice() - bi->GetRealPrice()) &&
                    (!nearZero(bi->GetAmount()) || !nearZero(bi->GetVsAmount())))
                    report(item, QString());
                break;
            }
            case 11:
                if (bi->GetAmount() < 0 && !nearZero(bi->GetAmount()))
                    report(item, QString());
                break;
            case 13:
                // A price more than nine times the other, in either direction, is reported.
                // Against a GetPrice() of 10, a real price of 91 or 1 is a finding, while 90 and 2
                // pass.
                if (bi->GetNewPrice() == 0)
                    report(item, QStringLiteral("零报价"));
                else if (bi->GetPrice() > 0 &&
                         (bi->GetRealPrice() > 9 * bi->GetPrice() || bi->GetPrice() > 9 * bi->GetRealPrice()))
                    report(item, QStringLiteral("材料报价有异常"));
                break;
            default: break;
            }
        }
        // Stored after the items have run, so an entry is not compared with itself, and only the
        // first entry of a key is kept as the reference.
        if (!firstOfKey.contains(key))
            firstOfKey.insert(key, b);
    }
    return true;
}

bool TFileChecker::runScripts(const std::vector<TCheckItem*>& AItems) {
    if (AItems.empty())
        return true;
    // Three items give a step of 33 and positions 433, 466 and 499. With more than 100 items the
    // step is 0 and the bar stays at 400. The division needs the empty check above.
    const int step = 100 / int(AItems.size());
    int position = GroupPosition(TCheckGroup::Scripts);
    for (TCheckItem* item : AItems) {
        if (cancelled())
            return false;
        // The negation binds first, so the test reads (!Count()) == 0 and holds when the item has
        // at least one script line.
        if (!item->ExtLines.Count() == 0 && RunScript)
            RunScript(item);
        position += step;
        advance(position);
    }
    return true;
}

bool TFileChecker::runProjectInfo(const std::vector<TCheckItem*>& AItems) {
    model::TStructRoot* root = fFile->StructRoot();
    model::TFileInfoList* info = root ? root->GetFileInfoList() : nullptr;
    if (!info)
        return true;
    for (TCheckItem* item : AItems) {
        if (cancelled())
            return false;
        if (item->XParam.isEmpty() || item->YParam.isEmpty())
            continue;
        // XParam names the page and YParam the field on it. A page that does not exist gives no
        // finding; only an empty value on an existing page does.
        model::TFileInfo* page = info->GetFileInfoByCodeid2(item->XParam);
        if (page && page->GetValue(item->YParam).isEmpty())
            item->AddResultItem(page, 5, page->Codeid, page->Title + u' ' + item->YParam + QStringLiteral("为空"),
                                QString(), QString(), QString());
    }
    return true;
}

QString ScoreVerdict(int AScore) {
    // 49 gets the first text, 50 to 59 the second, 60 and above the last. These bounds are not
    // those of ScoreColour().
    if (AScore < 50)
        return QStringLiteral("工程有严重数据问题，不符合招标要求会有废标的可能！");
    if (AScore < 60)
        return QStringLiteral("工程基本符合招投标的要求！");
    return QStringLiteral("工程数据招投标要求符合！");
}

int ScoreColour(int AScore) { return AScore >= 80 ? 0 : AScore >= 60 ? 1 : 2; }

bool StarLit(int AScore, int AIndex) {
    // The bounds are uneven: 20 and 100 light their star, but 40, 60 and 80 do not. A score of 60
    // lights two stars, 61 three, and 99 four; -1 lights none.
    switch (AIndex) {
    case 0: return AScore >= 20;
    case 1: return AScore > 40;
    case 2: return AScore > 60;
    case 3: return AScore > 80;
    case 4: return AScore >= 100;
    }
    return false;
}

bool CheckHasRun(const documents::TCheckList& AList) {
    if (AList.Score > 0)
        return true;
    for (int i = 0; i < AList.ItemCount(); ++i)
        if (AList.Items(i)->IsError())
            return true;
    return false;
}

bool CheckBlocksTender(const documents::TCheckList& AList) {
    for (int i = 0; i < AList.ItemCount(); ++i) {
        const documents::TCheckItem* item = AList.Items(i);
        // Findings on an item that is no longer selected do not block.
        if (item->Selected && item->BidBlocking && item->IsError())
            return true;
    }
    return false;
}

}  // namespace qv::app
