#pragma once
// The three variable lists of the expression editor, GUI-free: the project's common
// variables (.cybl files), the program's system constants ("name=value" lines) and a cost
// table's variables (.paramt files), and "检验". Files are read into scratch lists and put in
// place only when they were read whole.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::documents {
struct TVarConstItem;
class TParamsTable;
}  // namespace qv::documents
namespace qv::model {
class ICalcNode;
}

namespace qv::tools::pricing {

// The editor's modes: 1 line and fee expressions, 2 cost-table cells.
enum TExpressionMode { emLine = 1, emCostTable = 2 };

// The positions of the common variables the editor lists: all in administrator mode, else
// those of type 0 or of the editor's mode.
std::vector<int> ListedVarConstItems(const std::vector<documents::TVarConstItem>& AItems, bool AAdmin, int AMode);

// .cybl: count, then per entry variable, name, type and remark; no version.
QByteArray CyblBytes(const std::vector<documents::TVarConstItem>& AItems);
bool ReadCyblFile(const QString& APath, std::vector<documents::TVarConstItem>& AItems, QString& AError);
bool WriteCyblFile(const QString& APath, const std::vector<documents::TVarConstItem>& AItems, QString& AError);

// .paramt: the variables at version 139 (140 and above refused).
bool ReadParamtFile(const QString& APath, documents::TParamsTable& ATable, QString& AError);
bool WriteParamtFile(const QString& APath, documents::TParamsTable& ATable, QString& AError);

// "name=value" lines of the system constants.
QString ConstVarName(const QString& ALine);
QString ConstVarValue(const QString& ALine);
// "值": the value with four decimals when it is a number.
QString ConstVarValueText(const QString& ALine);

struct TExpressionCheck {
    bool Ok = false;
    QString Value;  // the float text of the result when Ok
};
// "检验": the text (upper-cased for a cost table) by a new parser in the context.
TExpressionCheck CheckExpression(const QString& AText, model::ICalcNode* AContext, bool ACostTable);

}  // namespace qv::tools::pricing
