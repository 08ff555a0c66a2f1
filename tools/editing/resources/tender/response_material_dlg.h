#pragma once
// "响应材料": picks one of the tender materials that belong to a bill, for the project window
// to add under the bill as a responding line.

#include "app/windows/base_dlg.h"

#include <memory>
#include <vector>

class QPushButton;
class QTreeWidget;

namespace qv::model {
class TObjectNode;
class TStructNode;
}  // namespace qv::model

namespace qv::tools::editing {

class TResponseBasicByBillNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    enum { zcCode, zcName, zcSpec, zcUnits, zcPrice, zcTenderGuid, zcAnswerGuid };
    explicit TResponseBasicByBillNodeDlg(QWidget* AParent = nullptr);
    void Init(model::TObjectNode* ABillNode, model::TStructNode* AStructNode);
    // "全部响应材料": every tender material appended, with the two GUID columns shown.
    void btnAllDataClick();
    // The focused row's material; null when none.
    model::TObjectNode* FocusedMaterial() const;

    QTreeWidget* lstZc;
    QPushButton* btnOK;
    QPushButton* btnCancel;
    QPushButton* btnAllData;

private:
    void append(const std::vector<model::TObjectNode*>& AMaterials);

    model::TObjectNode* FBillNode = nullptr;
    model::TStructNode* FStructNode = nullptr;
    std::vector<model::TObjectNode*> FMaterials;
};

// A copy of the chosen material the caller owns; null on Cancel or without a focused material.
std::unique_ptr<model::TObjectNode> ShowResponseBasicByBillNodeDlg(model::TObjectNode* ABillNode,
                                                                   model::TStructNode* AStructNode);

}  // namespace qv::tools::editing
