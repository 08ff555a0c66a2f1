#pragma once
// The editing dialogs the bill grid's extra rows and batch tools open, behind one
// interface. An entry whose dialog is not installed answers "cancelled" and says so through
// Available, so that the action opening it stays disabled; the editing tools install theirs.

#include <QString>

#include <memory>
#include <vector>

namespace qv::model {
class TObjectNode;
class TStructNode;
class TSheetNode;
}  // namespace qv::model
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window {

enum class TBillDialog {
    NewTempNode,        // "插入/编辑暂估" on a blank row
    EditAddTempNode,    // "插入/编辑暂估" on a row
    NewScriptNode,      // "脚本项目..." on a blank row
    EditScriptNode,     // "脚本项目..." on a script row
    SetUnNode,          // "模板自动计算"
    MainMaterialName,   // main-material name from a bill's features
    PickNodePosition,   // "批量选取模板位置": the single-node picker
    ReorderSerialNumber,// "刷新清单流水号"
};

class IBillGridDialogs {
public:
    virtual ~IBillGridDialogs() = default;
    virtual bool Available(TBillDialog) const { return false; }
    // A new provisional item for the blank row ARow; null when cancelled.
    virtual std::unique_ptr<model::TObjectNode> NewTempNode(model::TObjectNode* ARow);
    // Edits a provisional item (AHasChildren presets "自动加入人材机"); false when cancelled. A
    // norm item that loses its lines is replaced: ANode then names the node that took its place.
    virtual bool EditAddTempNode(model::TObjectNode*& /*ANode*/, bool /*AHasChildren*/) { return false; }
    virtual std::unique_ptr<model::TObjectNode> NewScriptNode(model::TObjectNode* ARow);
    virtual bool EditScriptNode(model::TObjectNode* /*ANode*/) { return false; }
    // The template calculation of a node's template items on the page; the generated nodes
    // (null list and false when cancelled).
    virtual bool ShowSetUnNode(model::TObjectNode* /*ANode*/, model::TSheetNode* /*APage*/,
                               std::vector<model::TObjectNode*>& /*AGenerated*/) {
        return false;
    }
    // Name and 规格型号 proposed from a bill's features; false when cancelled.
    virtual bool ShowChangeBasicNameByBillIndStr(model::TObjectNode* /*ABill*/, QString& /*AText*/) { return false; }
    // A position picked among the unit's nodes, as text; false when cancelled.
    virtual bool ShowPickSingleObjectNodeDlg(model::TStructNode* /*AUnit*/, QString& /*APosition*/) { return false; }
    virtual bool ShowReorderSerialNumberDlg(documents::TProjectFile* /*AFile*/, model::TStructNode* /*AUnit*/) {
        return false;
    }
};

IBillGridDialogs& BillGridDialogs();
// Installs ADialogs; null puts back the program's editing dialogs (those of tools/editing).
void SetBillGridDialogs(std::unique_ptr<IBillGridDialogs> ADialogs);
// The program's dialogs, over the editing tools.
std::unique_ptr<IBillGridDialogs> MakeEditingBillDialogs();

}  // namespace qv::project_window
