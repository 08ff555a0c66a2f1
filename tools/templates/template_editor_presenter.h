#pragma once
// The GUI-free half of the template editor: the reading of its edits into the document's
// fields, the template password with its stand-in, the tender library rows, the edited item
// of the active content tab, the page-set files and the tender GUID walk.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace qv::documents {
class TBaseFile;
class TCheckItem;
class TCostTable;
class TMacroItem;
class TFileRule;
struct TTenderDllPlugin;
}
namespace qv::model {
class TStructNode;
}

namespace qv::tools::templates {

// A decimal integer of the text, else AOld.
int IntOr(const QString& AText, int AOld);
// A page kind of the text, stored as one byte (300 stores 44), else AOld.
quint8 KindOr(const QString& AText, quint8 AOld);

// What the label after "文件的编辑密码：" shows: whether there is a password, never it.
QString EditPasswordDisplay(const QString& AStored);

// The template password of the two masked edits. The first edit starts with a stand-in when
// the template has a password (no clear password exists to show); a stand-in never becomes
// the password.
enum class TPasswordResult { Mismatch, Set, Removed };
TPasswordResult SetTemplatePassword(documents::TFileRule& ARule, const QString& AFirst, bool AFirstIsStandIn,
                                    const QString& ASecond);

// The tender library grid: the entries and at least six more empty rows.
QList<QPair<QString, QString>> TenderGridRows(const QList<documents::TTenderDllPlugin>& ADlls);
// Every row with a caption, trimmed not empty, becomes an entry in row order (caption,
// file name as typed).
QList<documents::TTenderDllPlugin> TenderDllsFromRows(const QList<QPair<QString, QString>>& ARows);

// The five page views, width and boxes of "页面设置", written only by "保存设置".
struct TPageSettings {
    bool MultiProject = true;
    bool Checked[5] = {};
    QString Caption[5];
    QString Kind[4];
    QString Width;
    bool ShowBudgetfee = true, ShowAmountExp = true, ShowBillIndstr = true;
};
TPageSettings ReadPageSettings(const documents::TFileRule& ARule);
void SavePageSettings(documents::TFileRule& ARule, const TPageSettings& ASettings);

// The object the script editor edits: the selection of the active tab of "项目内容".
struct TEditedItem {
    documents::TCostTable* CostTable = nullptr;  // tabs 0 and 3
    documents::TCheckItem* CheckItem = nullptr;  // tab 1
    documents::TMacroItem* MacroItem = nullptr;  // tab 2
    bool IsEmpty() const { return !CostTable && !CheckItem && !MacroItem; }
    QStringList ScriptLines() const;
    void SetScriptLines(const QStringList& ALines) const;
};

// "管理节点统一生成GUID": the nodes in the tree's display order; the first carrier of a GUID
// keeps it, a repeated one or one not 36 characters long gets a new one. Answers the number
// of nodes given a new GUID.
int AssignUniqueTenderGuids(const QList<model::TStructNode*>& ANodes, const std::function<QString()>& ANewGuid);

// ".btsg" page-set files. Empty on success, else the message to show; the node keeps its
// page set unless the whole file was read.
QString SavePageSetFile(const model::TStructNode& ANode, const QString& APath);
QString LoadPageSetFile(model::TStructNode& ANode, const QString& APath);

// Dynamic fee data of a structure node: empty on success, else the warning or error text.
QString CreateFeeData(model::TStructNode& ANode);
QString DeleteFeeData(model::TStructNode& ANode);
// "取费定额纵向显示" of the effective dynamic fee data (the node's own or an ancestor's):
// the check shown, and its flip; false without any.
bool FeeDataTransposed(const model::TStructNode& ANode);
bool ToggleFeeDataTransposed(model::TStructNode& ANode);

}  // namespace qv::tools::templates
