#pragma once
// The ration library's batch tools without the window: scaling composition quantities,
// renumbering codes, sort codes from codes, setting or moving a grid column over many rows and
// the big-material code and factor of resource rows.

#include <QString>

#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

// The composition lines without script lines of each ration: labour lines times ARg, material
// lines times ACl, machine lines times AJx, each factor only when it is not 1. False (nothing
// done) when every factor is 1.
bool ScaleCompositionAmounts(const std::vector<model::TObjectNode*>& ARations, double ARg, double ACl, double AJx);

// The code up to and including its first "-"; empty without one.
QString RationCodePrefix(const QString& ACode);
// From the ration on, in document order: every ration whose code has the same prefix gets
// prefix + AFirst, AFirst + 1, ...; the walk stops at the first ration of another prefix. The
// number of rations renumbered.
int RenumberRations(model::TObjectNode* AStart, int AFirst);

// The sort code of a ration code: before-"-" × 1000 + after-"-", or the code as a number, each
// part that is no integer counting 0.
int RationSortCodeOf(const QString& ACode);
// Every ration of the library gets its sort code from its code (AClear: 0).
int ResetRationSortCodes(model::TObjectNode* ARoot, bool AClear);

// "列名＝值": ACaption before the first "=", AValue after it; false for an empty text.
bool ParseColumnAnswer(const QString& AText, QString& ACaption, QString& AValue);
// Columns 特符 through 大材系数 are the ones the column tools write.
bool RationToolColumn(int AColumn);
// The value stored into the column of every node by the grid's edit rules; the number of nodes
// changed.
int SetRationColumn(const std::vector<model::TObjectNode*>& ANodes, int AColumn, const QString& AValue);
// Each ration's source cell moved into the destination column, the source emptied; the number
// of fields changed.
int MoveRationColumn(const std::vector<model::TObjectNode*>& ANodes, int ADest, int ASource);

// "大材名\大材系数": every resource node gets the code and factor (1 when it is no number).
// False, nothing done, without exactly one "\".
bool SetBigMaterial(const std::vector<model::TObjectNode*>& ANodes, const QString& AAnswer);

// "自动调整定额单价": every ration whose stated labour, material or machine fee differs from
// the fee its composition gives gets the difference on its balancing line of that part
// (RGTZ, CLTZ, JXTZ; a new composition line priced 1 when it has none). The number of
// balancing lines changed or added.
int BalanceRationPrices(model::TObjectNode& ARoot);

}  // namespace qv::libraries
