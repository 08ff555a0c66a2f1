#pragma once
// The provisional item (暂估) without its widgets: which kinds a row allows, the default kind
// by the calculation rule, the unit price of the fee fields, the writable fields of a kind and
// the apply of the fields to a node (with its resource rows when asked).

#include <QString>

#include <array>
#include <memory>

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::tools::editing {

// The six kinds in the order of their radio buttons.
enum TTempKind { tkBill = 0, tkRation, tkMaterial, tkMainMaterial, tkLabour, tkMachine, tkKindCount };
int TempKindAttrib(int AKind);  // saBill, saRation, saCL, saZC, saRG, saJX
// The kind of a node's TAttrib; a kind outside the six counts as material.
int TempKindOf(int AAttrib);

struct TTempFields {
    QString Code, Name, Units;
    QString Rgf, Clf, Jxf, Zcf;  // fee texts; no number counts 0
    QString Amount = QStringLiteral("1");  // the quantity expression
};

// Labour + material + machine for a bill or ration (main material counting 0); for a resource
// kind only its own fee.
double TempUnitPrice(int AKind, const TTempFields& AFields);
// Which of the four fee fields (labour, material, machine, main material) a kind may edit.
std::array<bool, 4> TempWritableFees(int AKind);
// The kinds a new item under AParent may take: bill, ration, material and main material as the
// file allows them; main material, labour and machine not in a division that holds a bill.
std::array<bool, tkKindCount> TempAvailableKinds(const documents::TProjectFile* AFile,
                                                 model::TObjectNode* AParent);
// The first kind to check: by the calculation rule style (bcrs_ZHDJ: a division gives a bill,
// a bill a ration; bcrs_GLDJ and bcrs_FeiGB: a division or bill gives a ration), else the
// first available of bill, ration, material, main material; -1 when none is.
int TempDefaultKind(const std::array<bool, tkKindCount>& AKinds, int ARuleStyle, model::TObjectNode* AParent);
// A new, unattached node of the kind with origin OtTemp.
std::unique_ptr<model::TObjectNode> CreateTempNode(int AKind);
// Writes the fields into the node; a ration with children is first replaced by a childless
// copy. With AAutoAddResources a ration gets its resource rows (one per fee above 0). The node
// that stands in the tree afterwards.
model::TObjectNode* ApplyTempFields(model::TObjectNode* ANode, const TTempFields& AFields, bool AAutoAddResources,
                                    bool AEditing);

}  // namespace qv::tools::editing
