#include "model/structure/struct_node.h"

#include "model/nodes/node_kind_host.h"

#include "model/core/budget_utils.h"
#include "model/structure/file_info.h"
#include "model/structure/joint_class.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QFile>

namespace qv::model {

namespace {
// Pre-order over ANode's descendants (not ANode itself); F returns false to stop.
template <class F>
bool WalkDescendants(TObjectNode* ANode, F&& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        TObjectNode* child = ANode->Nodes(i);
        if (!AVisit(child) || !WalkDescendants(child, AVisit))
            return false;
    }
    return true;
}
}  // namespace

TStructDocumentSite* StructSiteOf(TModelDocument* ADocument) {
    return dynamic_cast<TStructDocumentSite*>(ADocument);
}

TStructNode::TStructNode()
    : BasicList(CreateStructRecord(TStructRecordKind::BasicList, this)),
      MacroList(CreateStructRecord(TStructRecordKind::MacroList, this)),
      CostTableList(CreateStructRecord(TStructRecordKind::CostTableList, this)),
      CustomData(std::make_unique<TObjectNode>()) {
    NodeType = ntStruct;
    Attrib = saPro;
    Level = 0;
    TObjectNode::InitChildNode(CustomData.get());
    auto page = std::make_unique<TSheetNode>();
    page->Codeid = QStringLiteral("P1");
    TSheetNode* raw = page.get();
    AppendChildDirect(std::move(page));
    InitChildNode(raw);
}

TStructNode::~TStructNode() {
    // The children go first: they may still refer to this node's records.
    ClearChildNodes();
    if (!WorkFileName.isEmpty() && QFile::exists(WorkFileName))
        QFile::remove(WorkFileName);
}

TStructDocumentSite* TStructNode::Site() { return StructSiteOf(BaseFile()); }

void TStructNode::AfterLinked() {
    if (CustomData)
        CustomData->Level = Level + 1;
}

// ---- children ----------------------------------------------------------------------------------

TStructNode* TStructNode::AddStructNode(TAttrib AAttrib) {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return nullptr;
    auto node = std::make_unique<TStructNode>();
    node->Attrib = AAttrib;
    // A new unit's pages are made in memory: none waits in a work copy, so the calculation
    // takes its cost tables (a read resets the mark until its pages are read).
    node->SheetsLoaded = true;
    TStructNode* raw = node.get();
    AddNode(std::move(node));
    if (raw->Codeid.trimmed().isEmpty())
        if (TStructDocumentSite* site = Site())
            raw->Codeid = site->NewStructCodeid(AAttrib);
    return raw;
}

void TStructNode::AppendStructNode(std::unique_ptr<TStructNode> ANode, bool ASurchargeGuard) {
    TModelDocument* doc = BaseFile();
    if (!doc || !ANode)
        return;
    TFlagGuard exact(doc->ExactCopy, true);
    TFlagGuard guard(doc->SurchargeGuard, ASurchargeGuard);
    ANode->ClearGLJGUIDs();
    ANode->BasicList->ClearKeys(true);
    if (ANode->Attrib == saUnit)
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            ANode->GetStructNodes(i)->BasicList->ClearKeys(true);
    TStructNode* raw = ANode.get();
    AddNode(std::move(ANode));
    if (raw->Codeid.trimmed().isEmpty())
        if (TStructDocumentSite* site = Site())
            raw->Codeid = site->NewStructCodeid(raw->Attrib);
}

bool TStructNode::ReplaceStructNode(TObjectNode* AOld, std::unique_ptr<TStructNode> ANew) {
    if (!AOld || !ANew)
        return false;
    TModelDocument* doc = AOld->BaseFile();
    std::optional<TFlagGuard> guard;
    if (doc)
        guard.emplace(doc->SurchargeGuard, true);
    ANew->SetBaseFile(doc);
    ANew->ClearGLJGUIDs();
    ANew->BasicList->ClearKeys(false);
    return ReplaceNode(AOld, std::move(ANew));
}

// Children of one class kind, counted among themselves. AFind == nullptr with AIndex < 0
// counts them; with AIndex >= 0 gives that one; with AFind gives its position.
static int OfKind(const TObjectNode* AParent, TNodeType AKind, int AIndex,
                  const TObjectNode* AFind, TObjectNode** AFound) {
    int k = 0;
    for (int i = 0; i < AParent->NodeCount(); ++i) {
        TObjectNode* child = AParent->Nodes(i);
        if (child->NodeType != AKind)
            continue;
        if ((AFind && child == AFind) || (!AFind && k == AIndex)) {
            if (AFound)
                *AFound = child;
            return k;
        }
        ++k;
    }
    return AFind || AIndex >= 0 ? -1 : k;
}

int TStructNode::GetSheetCount() const { return OfKind(this, ntSheet, -1, nullptr, nullptr); }

TSheetNode* TStructNode::GetSheetNodes(int AIndex) const {
    TObjectNode* found = nullptr;
    if (AIndex >= 0)
        OfKind(this, ntSheet, AIndex, nullptr, &found);
    return dynamic_cast<TSheetNode*>(found);
}

int TStructNode::GetStructCount() const { return OfKind(this, ntStruct, -1, nullptr, nullptr); }

TStructNode* TStructNode::GetStructNodes(int AIndex) const {
    TObjectNode* found = nullptr;
    if (AIndex >= 0)
        OfKind(this, ntStruct, AIndex, nullptr, &found);
    return dynamic_cast<TStructNode*>(found);
}

int TStructNode::IndexOfSheet(const TObjectNode* ASheetNode) const {
    return ASheetNode ? OfKind(this, ntSheet, 0, ASheetNode, nullptr) : -1;
}

int TStructNode::IndexOfStructChild(const TObjectNode* ANode) const {
    return ANode ? OfKind(this, ntStruct, 0, ANode, nullptr) : -1;
}

int TStructNode::IndexOfStruct() const {
    const auto* parent = dynamic_cast<const TStructNode*>(ParentNode());
    return parent ? parent->IndexOfStructChild(this) : -1;
}

TStructNode* TStructNode::GetStructRoot() {
    for (TObjectNode* p = this; p; p = p->ParentNode())
        if (p->Attrib == saRoot)
            return dynamic_cast<TStructNode*>(p);
    return nullptr;
}

void TStructNode::ClearGLJGUIDs() {
    GLJGUID.clear();
    WalkDescendants(this, [](TObjectNode* n) {
        n->GLJGUID.clear();
        return true;
    });
}

// ---- state -------------------------------------------------------------------------------------

void TStructNode::SetModified(bool AValue) {
    Modified = AValue;
    if (AValue && fJointClass)
        fJointClass->Changed = true;
}

void TStructNode::SetSelected(bool AValue) {
    if (TStructDocumentSite* site = Site()) {
        if (AValue)
            site->CurrentStructNodeid = ID;
        else if (site->CurrentStructNodeid == ID)
            site->CurrentStructNodeid = -1;
    }
    TObjectNode::SetSelected(AValue);
}

bool TStructNode::GetHasAutoCalc() {
    TModelDocument* doc = BaseFile();
    return doc ? doc->HasAutoCalc() : true;
}

void TStructNode::Calculate() {
    TObjectNode::Calculate();
    if (fJointClass)
        fJointClass->Changed = true;
    SumVsViewChanges();
    NeedCalc = false;
}

void TStructNode::Recalc() {
    TObjectNode::Recalc();
    SumVsViewChanges();
}

bool TStructNode::Calc() {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return false;
    doc->RunCalcList(this);
    return true;
}

// ---- records -----------------------------------------------------------------------------------

TFileInfoList* TStructNode::GetFileInfoList() const {
    for (const TObjectNode* p = this; p && p->NodeType == ntStruct; p = p->ParentNode())
        if (const auto* s = dynamic_cast<const TStructNode*>(p); s && s->fFileInfoList)
            return s->fFileInfoList.get();
    return nullptr;
}

void TStructNode::CreateFileInfoList() {
    if (fFileInfoList)
        return;
    fFileInfoList = std::make_unique<TFileInfoList>(this);
    auto page = std::make_unique<TFileInfo>();
    page->PageKind = 0;
    page->Codeid = QStringLiteral("w1");
    page->Title = QStringLiteral("新建列表");
    page->ClearItems();
    fFileInfoList->AddItem(std::move(page));
    fFileInfoList->ActivePage = 0;
}

void TStructNode::DeleteFileInfoList() { fFileInfoList.reset(); }

TStructRecord* TStructNode::GetDynamicData() const {
    for (const TObjectNode* p = this; p && p->NodeType == ntStruct; p = p->ParentNode())
        if (const auto* s = dynamic_cast<const TStructNode*>(p); s && s->fDynamicData)
            return s->fDynamicData.get();
    return nullptr;
}

TNodeFee* TStructNode::GetFee2() { return KindHost(BaseFile()).StructFee(this); }

void TStructNode::CreateDynamicData() {
    if (!fDynamicData)
        fDynamicData = CreateStructRecord(TStructRecordKind::DynamicData, this);
}

void TStructNode::CreateIndexTable() {
    if (!fIndexTable)
        fIndexTable = CreateStructRecord(TStructRecordKind::IndexTable, this);
}

TJointClass* TStructNode::CreateJointClass() {
    if (!fJointClass)
        fJointClass = std::make_unique<TJointClass>();
    return fJointClass.get();
}

void TStructNode::DeleteJointClass() { fJointClass.reset(); }

double TStructNode::GetTotalCost() const {
    double total = 0;
    return CostTableList && CostTableList->GetTotalCost(total) ? total : 0;
}

// ---- values ------------------------------------------------------------------------------------

void TStructNode::SetBuildArea(double AValue) {
    BuildArea = AValue;
    const QString code = QStringLiteral("建筑面积");
    if (fFileInfoList)
        for (int i = 0; i < fFileInfoList->GetItemCount(); ++i) {
            TFileInfo* page = fFileInfoList->GetItems(i);
            const double stored = rtl::StrToFloatDef(page->GetValue(code).trimmed(), 0);
            if (!FloatEquals(stored, AValue))
                page->SetValue(code, rtl::FloatToStr(AValue));
        }
    ReevaluateAreaLines();
}

void TStructNode::ViewNameChanged(const QString& AName) {
    if (!fFileInfoList)
        return;
    const QString code = QStringLiteral("工程名称");
    for (int i = 0; i < fFileInfoList->GetItemCount(); ++i) {
        TFileInfo* page = fFileInfoList->GetItems(i);
        for (int row = 0; row < page->GetItemCount(); ++row)
            if (rtl::SameText(page->GetItemCode(row), code)) {
                if (!SameLatinText(page->GetItemValue(row), AName))
                    page->SetItemValue(row, AName);
                break;
            }
    }
}

void TStructNode::ReevaluateAreaLines() {
    TModelDocument* doc = BaseFile();
    if (!doc)
        return;
    const QString key = QStringLiteral("[建筑面积]");
    for (int i = 0; i < GetSheetCount(); ++i)
        WalkDescendants(GetSheetNodes(i), [&](TObjectNode* n) {
            if (!n->IsAnalysis() && n->View->AmountExpression.contains(key))
                doc->ReevaluateAmount(n);
            return true;
        });
}

void TStructNode::SetBuildingCount(int AValue) {
    if (AValue == BuildingCount)
        return;
    BasicList->RemoveFromParents();
    BuildingCount = AValue;
    SetModified(true);
    BasicList->AddToParents();
    TModelDocument* doc = BaseFile();
    if (doc && doc->HasAutoCalc() && ParentNode() && ParentNode()->NodeType == ntStruct)
        doc->RunCalcList(ParentNode());
}

void TStructNode::AssignCodeidObj(TObjectNode* ANode) {
    if (!ANode || !ANode->Codeid.isEmpty())
        return;
    const char* format = nullptr;
    switch (ANode->Attrib) {
    case saPart: format = "B%1"; break;
    case saBill: format = "Q%1"; break;
    case saRation: format = "D%1"; break;
    case saRG: case saCL: case saJX: case saZC: case saSB: format = "C%1"; break;
    default: return;
    }
    for (int n = 1;; ++n) {
        const QString code = QString::fromLatin1(format).arg(n);
        bool taken = false;
        WalkDescendants(this, [&](TObjectNode* n) {
            taken = n->Codeid == code;
            return !taken;
        });
        if (!taken) {
            ANode->Codeid = code;
            return;
        }
    }
}

}  // namespace qv::model
