// The document's side of the calculation: the calc list it owns and runs, the parser in
// every calculation context, the calculation events and the services cost tables ask for.

#include "documents/files/base_file.h"

#include "documents/calc/calc_item.h"
#include "documents/calc/calc_list.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/records/file_rule.h"
#include "documents/parser/math_parser.h"
#include "documents/parser/plain_number.h"

namespace qv::documents {

void TBaseFile::RunWholeFileCalcList() {
    CalcList->Clear();
    CalcList->CalculateWholeFile(StructRoot());
}

void TBaseFile::RunCalcList(TObjectNode* AStructNode) {
    if (!AStructNode)
        return;
    CalcList->BuildByNode(AStructNode);
    CalcList->Calculate();
}

void TBaseFile::RunCalcListForFeeCode(TObjectNode* AUnit, const QString& AKey) {
    if (!AUnit)
        return;
    CalcList->BuildForFeeCode(AUnit, AKey);
    CalcList->Calculate();
}

model::ICalcStep* TBaseFile::FindCalcStep(int AId) { return CalcList->FindStep(AId); }

bool TBaseFile::EvalExpression(const QString& AText, TObjectNode* AContext, double& AValue) {
    // Most quantities are bare figures: read without the parser, to the same value.
    double value = 0;
    switch (ReadPlainNumber(AText, value)) {
    case TPlainNumber::Number:
        AValue = value;
        return true;
    case TPlainNumber::Blank:
        return false;
    case TPlainNumber::NotPlain:
        break;
    }
    // The value alone, as CalcExpression's outcome gives it, without assembling the text of
    // the expression: a conversion's factor or a parked quantity is such a formula.
    long double result = 0;
    if (!MathParser->EvaluateNumber(AContext ? static_cast<model::ICalcNode*>(AContext) : nullptr,
                                    AText, result))
        return false;
    AValue = double(result);
    return true;
}

bool TBaseFile::EvalInContext(const QString& AText, model::ICalcNode* AContext, double& AValue) {
    long double result = 0;
    if (!MathParser->EvaluateNumber(AContext, AText, result))
        return false;
    AValue = double(result);
    return true;
}

bool TBaseFile::ExpandInContext(QString& AText, model::ICalcNode* AContext) {
    return MathParser->ExpandText(AText, AContext);
}

void TBaseFile::FireBeforeCalc(void* ASender, bool AAutoCalc) {
    if (CanFire(OnBeforeCalc))
        OnBeforeCalc(ASender, AAutoCalc);
}

void TBaseFile::FireAfterCalc(void* ASender, bool AAutoCalc) {
    if (CanFire(OnAfterCalc))
        OnAfterCalc(ASender, AAutoCalc);
}

bool TBaseFile::CanWriteCalcLog() const { return CanFire(OnWriteCalcLog); }

void TBaseFile::FireWriteCalcLog(void* ASender, const QString& ALog) {
    if (CanFire(OnWriteCalcLog))
        OnWriteCalcLog(ASender, ALog);
}

// ---- cost tables -------------------------------------------------------------------------------

bool TBaseFile::RecalcCostTable(TCostTable* ATable) {
    if (!ATable)
        return true;
    CalcList->BuildForCostTable(ATable, ATable->StructNode());
    CalcList->Calculate();
    return true;
}

void TBaseFile::CostTableRemoving(TCostTable* ATable) { CalcList->ObjectRemoving(ATable); }

bool TBaseFile::LockTenderProject() const { return FileRule->LockTenderProject; }

bool TBaseFile::ExecScript(model::TBaseNode* ANode, bool& ASuccessed) {
    if (!CanFire(OnExecScript))
        return false;
    OnExecScript(ANode, ASuccessed);
    return true;
}

void TBaseFile::AfterUpdateCostTable(TCostTable* ATable, int AActionType) {
    if (CanFire(OnAfterUpdateCostTable))
        OnAfterUpdateCostTable(ATable, TEventActionType(AActionType));
}

}  // namespace qv::documents
