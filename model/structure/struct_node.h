#pragma once
// The node of the project structure: the whole project (the root), a unit project
// (单位工程) or a trade project (专业工程). Its children are structure nodes and pages; it
// owns what is per unit or trade: the resource summary, macros, cost tables, project
// information, dynamic fee data, an index table, the tab layout, the collaboration record
// and a hidden node for custom data. Its storage layout and the lazy pages are in
// struct_node_storage.cpp.

#include "model/structure/budget_tab_set.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_record.h"

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {

class TSheetNode;
class TStructRoot;
class TFileInfoList;
class TJointClass;
class TStructDocumentSite;

// A child as the "self" stream of a structure node describes it.
struct TSheetNodeValue {
    int Kind = 0;  // ntStruct or ntSheet
    QString Codeid;
    QString Name;
    int ID = -1;
    std::unique_ptr<TObjView> View;  // the page's working values, when stored
    int GroupNo = 0;
};
using TSheetNodeValueArray = std::vector<TSheetNodeValue>;

class TStructNode : public TObjectNode, public TStructNodeIntf {
public:
    TStructNode();
    ~TStructNode() override;

    // ---- fields -------------------------------------------------------------------------
    std::unique_ptr<TStructRecord> BasicList;      // resource summary ("c")
    std::unique_ptr<TStructRecord> MacroList;      // extension functions ("m")
    std::unique_ptr<TStructRecord> CostTableList;  // cost tables ("f")
    bool Modified = false;
    QString DataBaseIndexStr;
    // The part of DataBaseIndexStr after the first ";"; the whole text without one or when
    // nothing follows it.
    QString GetDataBaseIndexTail() const;
    QString BidStr;
    int ClonefromInTemplate = -1;
    QString TradeType;
    double BuildArea = 0;
    QString BillCode;
    int VisiblePage = 63;
    int FeeListIndex = -1;
    int CurrentSheetIndex = 0;
    bool IsTender = false;
    QString WorkFileName;
    bool SheetsLoaded = false;
    std::unique_ptr<TObjectNode> CustomData;
    // The hidden node's children are the materials an imported tender file requires.
    TObjectNode* TenderMaterialNode() const { return CustomData.get(); }
    bool NeedCalc = false;
    QString BillPrefix;
    TBudgetTabSetGroup TabSets;
    int BuildingCount = 1;

    // ---- children -----------------------------------------------------------------------
    // Nullptr without a document.
    TStructNode* AddStructNode(TAttrib AAttrib);
    void AppendStructNode(std::unique_ptr<TStructNode> ANode, bool ASurchargeGuard);
    bool ReplaceStructNode(TObjectNode* AOld, std::unique_ptr<TStructNode> ANew);
    int GetSheetCount() const;
    TSheetNode* GetSheetNodes(int AIndex) const;
    int GetStructCount() const;
    TStructNode* GetStructNodes(int AIndex) const;
    int IndexOfSheet(const TObjectNode* ASheetNode) const;
    int IndexOfStructChild(const TObjectNode* ANode) const;
    int IndexOfStruct() const;
    TStructNode* GetStructRoot();
    void ClearGLJGUIDs();

    // ---- state --------------------------------------------------------------------------
    void SetModified(bool AValue);
    void SetSelected(bool AValue) override;
    bool GetHasAutoCalc();
    void Calculate() override;
    void Recalc() override;
    // Builds and runs the document's calc list for this node; false without a document.
    bool Calc();

    // ---- records ------------------------------------------------------------------------
    TFileInfoList* GetFileInfoList() const;  // own, else the nearest ancestor's
    bool HasFileInfoList() const { return fFileInfoList != nullptr; }
    TFileInfoList* OwnFileInfoList() const { return fFileInfoList.get(); }
    void CreateFileInfoList();
    void DeleteFileInfoList();
    // The fee record of the document's fee list chosen by BidStr ("@" when empty); nullptr
    // without a fee list (library documents).
    TNodeFee* GetFee2();
    TStructRecord* GetDynamicData() const;  // own, else the nearest ancestor's
    bool HasDynamicData() const { return fDynamicData != nullptr; }
    void CreateDynamicData();
    void DeleteDynamicData() { fDynamicData.reset(); }
    bool HasIndexTable() const { return fIndexTable != nullptr; }
    TStructRecord* GetIndexTable() const { return fIndexTable.get(); }
    void CreateIndexTable();
    void DeleteIndexTable() { fIndexTable.reset(); }
    // The template's index table for this node (AOnlySelf) or for this node and every
    // structure node below it; in template mode the root only gets an empty one.
    void ApplyTemplateIndexTable(bool AOnlySelf);
    // The index table of this node (AOnlySelf) or of this node and every structure node
    // below it read from an index-table file (read once, then copied); false, with no node
    // changed, when the file does not read. Projects only.
    bool LoadIndexTableFromFile(const QString& AFileName, bool AOnlySelf);
    TJointClass* GetJointClass() const { return fJointClass.get(); }
    TJointClass* CreateJointClass();
    void DeleteJointClass();
    double GetTotalCost() const;

    // ---- values -------------------------------------------------------------------------
    void SetBuildArea(double AValue);
    // A renamed node's project information shows the new project name.
    void ViewNameChanged(const QString& AName) override;
    void SetBuildingCount(int AValue);
    void AssignCodeidObj(TObjectNode* ANode);
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    // A line of this node's pages whose quantity variable code is AVarCode (letter case
    // ignored): nearest before AFrom, else after it in its page, else in the other pages.
    TObjectNode* FindByVarCode(const QString& AVarCode, TObjectNode* AFrom);
    // Evaluates again the quantity expressions that refer to AVarCode and calculates the
    // node (ACalculate false leaves the calculation to a caller that runs many codes and
    // calculates once). True when an expression referred to the code.
    bool RecalcVarCodeUsers(const QString& AVarCode, TObjectNode* ANode, bool ACalculate = true);
    // RecalcVarCodeUsers(line's code, line, false) for each line in order, with the node's
    // lines read once for all of them (only lines with a code or an expression matter); the
    // caller calculates once. True when an expression referred to one of the codes.
    bool RecalcVarCodeUsersOf(const std::vector<TObjectNode*>& ALines);

    // ---- copies -------------------------------------------------------------------------
    void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;
    bool CopyfromTemplate(int ATemplateID);
    bool CopyfromTemplateBidStr(const QString& ABidStr);
    bool CopyfromTemplateByAttrib(TAttrib AAttrib);
    static bool SamePagesAs(const TStructNode* A, const TStructNode* B);

    // ---- stored forms (struct_node_storage.cpp) ------------------------------------------
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;
    bool SavetoWriter(filer::TWriter& AWriter, int AVer) override;
    bool LoadfromReader(filer::TReader& AReader, int AVer) override;
    // False when the node, a child or a record could not be written: the save has failed.
    // Raises TBudgetException when an unread page cannot be copied from the work copy.
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    bool LoadSheetByLazy(int Aver, bool AOnlyLoadSelf);
    bool LoadAllSheetsByLazy();
    bool WriteSelfStream(QIODevice* AStream, int Aver);
    bool ReadSelfStream(QIODevice* AStream, TSheetNodeValueArray& AValues, int Aver,
                        bool& HasIndexTable, bool& HasDynamicData, bool& HasFileInfo);

protected:
    void AfterLinked() override;
    void PrepareNodeFile() override { LoadAllSheetsByLazy(); }
    TStructDocumentSite* Site();
    // The store of lazy page streams: the root's own work file, else the document's work
    // copy; nullptr when there is none.
    cfb::Storage* LazyStore();

private:
    bool LoadRecords(cfb::Storage* AParent, int Aver, bool ATolerant, bool AHasFileInfo,
                     bool AHasDynamicData, bool AHasIndexTable);
    void Log(const QString& AText);
    void ReevaluateAreaLines();

    std::unique_ptr<TFileInfoList> fFileInfoList;
    std::unique_ptr<TStructRecord> fDynamicData;
    std::unique_ptr<TStructRecord> fIndexTable;
    std::unique_ptr<TJointClass> fJointClass;
};

// Registers the structure node, the project root and the page with the node factory. The
// program calls it once at start, after RegisterObjectNodeClass.
void RegisterStructureClasses();

}  // namespace qv::model
