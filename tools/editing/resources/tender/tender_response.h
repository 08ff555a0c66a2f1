#pragma once
// "招标材料响应" without its widgets: the rows of the tender materials (equal ones merged into
// one row), the summary items offered against them, the match of a tender row in the summary,
// and the respond step that replaces every live line of a summary item by a copy of the
// tender material and carries the bid's quantities and prices over, converted by a unit factor.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace qv::model {
class TBasicItem;
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// The node whose children are the tender materials a structure node answers: its own, the
// whole project's when its own has none.
model::TObjectNode* TenderMaterialsOf(model::TStructNode* ANode);

// Tab numbers of the tender list: by price requirement (1 to 3, the tender material types) or
// as main tables of labour, materials and machines (4 to 6).
enum TTenderTab {
    ttFixedPrice = 1,     // 指定单价
    ttProvisional = 2,    // 暂定单价
    ttPriceRequired = 3,  // 要求提供单价
    ttMainLabour = 4,     // 主要人工表
    ttMainMaterial = 5,   // 主要材料表
    ttMainMachine = 6,    // 主要机械表
};

// One row of the tender list: the tender materials of one code, name, 规格型号, unit and
// price, shown by the first of them.
struct TTenderRspRow {
    model::TObjectNode* Node = nullptr;
    // The answer GUIDs (bills' tender GUIDs) of every material merged into the row, and the
    // tender GUID of the material of each.
    QStringList AnswerGuids;
    QStringList TenderGuids;
    QString Code, Name, SpecName, Units;
    double Price = 0;
    bool Responded = false;
    QString Remark;
};

// The tender list of a tab: the node's tender materials in order, those of other tabs left
// out, responded ones too when AOnlyNotResponded. A material is responded when the summary
// has a tender item of its tender GUID with consumption.
std::vector<TTenderRspRow> TenderRspRows(model::TStructNode* ANode, int ATab, bool AShowMainTables,
                                        bool AOnlyNotResponded);
// The summary items offered: those with consumption and some text; with a key those that
// hold it (letter case kept) in code, name, 规格型号 or unit; without tender items when
// AOnlyNotResponded.
std::vector<model::TBasicItem*> TenderRspSummaryRows(model::TStructNode* ANode, const QString& AKey,
                                                     bool AOnlyNotResponded);

// The fields a tender row and a summary item must agree in.
struct TTenderMatchFields {
    bool Code = true, Name = true, SpecName = true, Units = true;
    bool Any() const { return Code || Name || SpecName || Units; }
};

// The first summary row (in list order) that agrees with a tender row in every checked field,
// found through a hash of the checked fields' texts.
class TTenderMatcher {
public:
    TTenderMatcher(const std::vector<model::TBasicItem*>& ARows, TTenderMatchFields AFields);
    // Null without a match or without a checked field.
    model::TBasicItem* Match(const TTenderRspRow& ARow) const;

private:
    QString keyOf(const QString& ACode, const QString& AName, const QString& ASpec, const QString& AUnits) const;
    TTenderMatchFields fFields;
    QHash<QString, model::TBasicItem*> fFirst;
};

// What one response gives the summary items of the new lines.
struct TBasicItemSetPrice {
    QString Key;             // the last new line's resource key; empty while no line was replaced
    QStringList Keys;        // every new line's key (the materials of a merged row differ)
    double Price = 0;        // norm price
    double NewPrice = 0;     // market price
    bool NoTenderPrice = false;
    double FloatRate = 0;
    QString Remark;
};

// Asks how many units of the summary item make one unit of the tender material; false when
// the user cancelled.
using TTenderUnitFactorAsk =
    std::function<bool(model::TObjectNode* ATender, model::TBasicItem* AItem, double& AAmount)>;

// The respond step over the live resource lines of a structure node. The lines are gathered
// by resource key in one walk of the node's subtree at the first response, and the gathering
// follows the replacements (a replaced line is dropped, its replacement filed under its key).
// The caller has loaded the pages and switched the automatic calculation off.
class TTenderResponder {
public:
    TTenderResponder(model::TStructNode* ANode, TTenderUnitFactorAsk AAsk);
    ~TTenderResponder();
    TTenderResponder(const TTenderResponder&) = delete;
    TTenderResponder& operator=(const TTenderResponder&) = delete;

    // The factor of a pair: 1 when the units agree, when the question is cancelled or answered
    // with 0 or no number.
    double UnitFactor(model::TObjectNode* ATender, model::TBasicItem* AItem) const;
    // Responds the row with the item: every live line of the item's key is replaced by a copy
    // of the row's first material. ARecord is started again from the item; "替换"
    // (AReplaceMode) clears its no-price flag once a line was priced from the bid. Returns the
    // number of lines replaced.
    int Respond(const TTenderRspRow& ARow, const QString& ARemark, model::TBasicItem* AItem,
                TBasicItemSetPrice& ARecord, bool AReplaceMode);

private:
    void collect();
    void dropSubtree(model::TObjectNode* ANode, QSet<const model::TObjectNode*>& AGone);

    model::TStructNode* fNode;
    TTenderUnitFactorAsk fAsk;
    bool fCollected = false;
    QHash<QString, std::vector<model::TObjectNode*>> fLines;
};

// The quantity expression of a line that replaces one of quantity AAmount and expression
// AExpression, converted by AFactor: "(" expression ")/" factor, the expression itself for a
// factor of 1, the quantity divided by the factor as text for an empty expression.
QString ConvertedAmountExpression(const QString& AExpression, double AAmount, double AFactor);

// The summary items of the record's keys get its prices, origin and remark and spread them to
// the same items of other units. With the no-price flag they take ANoPriceNewPrice and
// ANoPriceFloatRate; otherwise the record's market price, and the record's float rate where
// the item's tender material type is 3 (0 elsewhere).
void ApplyTenderRecord(model::TStructNode* ANode, const TBasicItemSetPrice& ARecord, double ANoPriceNewPrice,
                       double ANoPriceFloatRate);

// "关联全部" up to the summary update: each row (in the given order, with its remark) that
// has a match among the summary rows is responded; the records of the matched rows. AStep is
// told each row's position. No checked field relates nothing.
std::vector<TBasicItemSetPrice> RespondAllTenderRows(TTenderResponder& AResponder,
                                                     const std::vector<TTenderRspRow>& ARows,
                                                     const QStringList& ARemarks,
                                                     const std::vector<model::TBasicItem*>& ASummaryRows,
                                                     TTenderMatchFields AFields,
                                                     const std::function<void(int)>& AStep = {});

// Step after "关联全部": each record applied to its key's summary items.
void ApplyTenderRecords(model::TStructNode* ANode, const std::vector<TBasicItemSetPrice>& ARecords);

// "替换": the row responded with each item in turn (one record kept across them), then the
// summary items of the record's last key updated (with the focused item's prices as they were
// before when the bid had to price it) and every summary item spread to the other units.
// AFocused is the item "替换" was run on. True when a record was applied.
bool ReplaceTenderRow(model::TStructNode* ANode, TTenderResponder& AResponder, const TTenderRspRow& ARow,
                      const QString& ARemark, const std::vector<model::TBasicItem*>& AItems,
                      model::TBasicItem* AFocused);

}  // namespace qv::tools::editing
