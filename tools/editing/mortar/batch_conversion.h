#pragma once
// "批量换算预拌砂浆": the mortar lines of the page, of the trades of one kind or of the whole
// project, each converted to a dry-mix or wet-mix product by the rule section of that name in
// the project's attachments "干混砂浆" and "湿拌砂浆".

#include "platform/text/ini_text.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
class TSheetNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

// A mortar line: a resource line not replaced away whose name holds "砂浆" and which has
// lines of its own or is a wet-mix ("湿拌") product.
bool IsMortarLine(const model::TObjectNode* ANode);
// The node or one below it is such a line (replaced or not).
bool HasMortar(const model::TObjectNode* ANode);

enum class TMortarRowKind { Struct, Bill, Ration, Mortar };

// A row of the list: plain values with the node it stands for.
struct TMortarRow {
    TMortarRowKind Kind = TMortarRowKind::Bill;
    model::TObjectNode* Node = nullptr;
    int Parent = -1;   // index of the parent row, -1 for a top row
    QString Text;      // "原砂浆名称"
    QString Amount;    // "含量" of a mortar row
    QString Dry, Wet;  // the chosen sections
    // The mortar line's name and 规格.
    QString MortarName;
};

enum class TMortarScope { Page, SameTrade, Project };

// The rows of the scope: the shown page, the trades of the page's kind (one structure row
// each), or every trade (one structure row each with its unit project). A mortar line with
// no norm item row above it is not listed.
std::vector<TMortarRow> FillMortarRows(documents::TProjectFile* AFile, model::TSheetNode* APage, TMortarScope AScope);

// The two rule sets of the project; a missing attachment is an empty set.
struct TMortarRules {
    text::TIniText Dry, Wet;
    bool HasDry = false, HasWet = false;
    static TMortarRules Load(documents::TProjectFile* AFile);
    QStringList DryChoices() const;
    QStringList WetChoices() const;
};

// A choice on a row: the other column cleared.
void ChooseMortar(TMortarRow& ARow, bool ADry, const QString& ASection);
// "应用" of a mortar row: every row of the same text takes its choice; of a norm item row:
// for each of its mortar rows with a choice, the rows under norm item rows of the same text
// whose text equals that mortar row's take it.
void ApplyMortarChoiceToSame(std::vector<TMortarRow>& ARows, int AIndex);

struct TMortarPreviewRow {
    QString Code, Name, Spec;
    double Amount = 0;   // "消耗量"
    QString Adjust;      // "调整量"
    double Adjusted = 0; // "调整后量"
};
// The labour and machine lines of the mortar row's norm item as the chosen section would
// adjust them; AMissing tells that the chosen rule set's attachment is missing.
std::vector<TMortarPreviewRow> MortarPreview(const TMortarRow& ARow, const TMortarRules& ARules, bool* AMissing = nullptr);

// "确 定": every mortar row with a choice converted under one batch; a row whose line's
// code, name or unit would put the conversion language's syntax into the rule ("\", "{",
// "}", ";", "=", a line break) stays as it is and is named in AUnconverted.
int ApplyMortarConversion(documents::TProjectFile* AFile, const std::vector<TMortarRow>& ARows,
                          const TMortarRules& ARules, QStringList* AUnconverted = nullptr);

// "取 消": for every mortar row with a content and a dry choice, each node from the shown
// page's first row to the end of the project named (name and 规格) like the choice
// under a node with the row's norm item's id goes back: the choice's conversion item is
// deselected, the item titled like the row's material is selected and applied (the node's own
// replacement undone first). Nodes whose parent has no such item keep their conversion, the
// choice's item deselected. The count of nodes taken back.
int RevertMortarConversion(documents::TProjectFile* AFile, model::TSheetNode* APage,
                           const std::vector<TMortarRow>& ARows);

}  // namespace qv::tools::editing
