#pragma once
// Script items without the dialog: the kind of each choice, the kind a node preselects and the
// apply of code, name, unit and script lines.

#include <QString>
#include <QStringList>

#include <memory>

namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

// The five choices in the order of their radio buttons.
enum TScriptKind { skRation = 0, skLabour, skMaterial, skMachine, skOther, skKindCount };
// The choice a TAttrib preselects; an unknown kind gives "定额".
int ScriptKindOf(int AAttrib);
// A new script node of the choice (a norm item for "定额"), calculation type cat_Script.
std::unique_ptr<model::TObjectNode> CreateScriptNode(int AKind);
// The kind an edited node takes: a resource follows the choice ("定额" counting as material),
// a norm item stays one.
int EditedScriptAttrib(const model::TObjectNode* ANode, int AKind);
// Code, name, unit and the script lines into the view and the library record.
void ApplyScriptFields(model::TObjectNode* ANode, const QString& ACode, const QString& AName,
                       const QString& AUnits, const QStringList& AScript);

}  // namespace qv::tools::editing
