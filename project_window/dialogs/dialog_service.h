#pragma once
// The dialogs of other subsystems that the project window opens, behind one interface with
// an entry per dialog, so that tests answer them in place of the user. Available tells the
// actions which entries a double serves; an entry it does not serve answers "cancelled".

#include "app/settings/column_edit.h"

#include <QString>

#include <memory>

namespace qv::model {
class ICalcNode;
class TObjectNode;
class TStructNode;
class TBudgetColumn;
}  // namespace qv::model
namespace qv::documents {
class TCostTable;
class TProjectFile;
}

namespace qv::project_window {

enum class TProjectDialog {
    StructureSettings,  // "项目结构设置"
    PasteTarget,        // "选择专业粘贴位置"
    UnitChoice,         // "选择单位"
    BillGuidance,       // "清单指引"
    FactorQuestion,     // "请输入换算系数"
    ProvisionalItem,    // provisional bill or ration for an unknown code
    RationToBill,       // library bills holding a ration
    ExpressionEditor,   // quantity and fee expressions
    ColumnSwitch,       // "列开关..."
};

class IProjectDialogs {
public:
    virtual ~IProjectDialogs() = default;
    virtual bool Available(TProjectDialog ADialog) const;

    // "项目结构设置"; true on OK. AModelChanged tells whether the structure changed at all
    // (moves and immediate edits stay also after Cancel).
    virtual bool StructureSettings(documents::TProjectFile* AFile, bool& AModelChanged);
    // The unit that receives a pasted trade; null when cancelled.
    virtual model::TStructNode* PasteTarget(documents::TProjectFile* AFile, model::TStructNode* ANode);
    // The bill's unit among its "/"-separated choices; false when cancelled.
    virtual bool UnitChoice(model::TObjectNode* ABill);
    // "清单指引" for a bill just entered (AMode 2: feature values only, else names and values);
    // true when the bill changed: OK, or selections and features edited before Cancel.
    virtual bool BillGuidance(model::TObjectNode* ABill, int AMode);
    // "请输入换算系数" before a resource row is replaced by one of another unit: the rate by
    // which the new row's quantity is restated; false when cancelled.
    virtual bool FactorQuestion(const QString& AOldName, const QString& AOldUnits, const QString& ANewName,
                                const QString& ANewUnits, double& ARate);
    // "插入暂估" for a code no library holds, the new node going before ARow; null when
    // cancelled.
    virtual std::unique_ptr<model::TObjectNode> ProvisionalItem(model::TObjectNode* ARow, const QString& ACode,
                                                                int ARuleStyle);
    // "定额查找清单": the library bill chosen for a norm code typed where a bill belongs, as a
    // new node; null when cancelled.
    virtual std::unique_ptr<model::TObjectNode> RationToBill(model::TObjectNode* ARation);
    // "编辑表达式" for a line or fee expression evaluated at ANode (none for a fee program's
    // line); the common variables are those of the node's project. True on OK.
    virtual bool ExpressionEditor(QString& AText, model::TObjectNode* ANode);
    // "编辑表达式" for a cell of a cost table: the table's variables are offered and "检验"
    // evaluates in the table. True on OK.
    virtual bool CostTableExpression(QString& AText, documents::TCostTable* ATable, documents::TProjectFile* AFile);
    // "列开关" over a column set at one of its entry points (AFlag: true for data tables);
    // the records are edited in place; true on OK.
    virtual bool ColumnSwitch(model::TBudgetColumn& AColumns, app::TColumnEntry AEntry, bool AFlag);
};

// The program's dialogs; tests and later parts install their own.
IProjectDialogs& ProjectDialogs();
void SetProjectDialogs(std::unique_ptr<IProjectDialogs> ADialogs);

}  // namespace qv::project_window
