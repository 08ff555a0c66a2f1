#pragma once
// "脚本项目": creates or edits a row whose values a script calculates: code, name, unit, kind
// and the script text. A new script starts empty.

#include "app/windows/base_dlg.h"
#include "tools/editing/bills/script_node.h"

#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace qv::tools::editing {

class TAddScriptNodeDlg : public app::TBaseDlg {
    Q_OBJECT
public:
    explicit TAddScriptNodeDlg(QWidget* AParent = nullptr);

    int CheckedKind() const;
    void SetKind(int AKind);
    QStringList ScriptLines() const;

    QLineEdit* edtCode;
    QLineEdit* edtName;
    QComboBox* cbbUnits;
    std::array<QRadioButton*, skKindCount> rbKinds;  // rbRation, rbRg, rbCl, rbJX, rbQt
    QPlainTextEdit* mmoScript;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;
};

// A new script node of the kind (not yet in a tree); null on Cancel.
std::unique_ptr<model::TObjectNode> NewScriptNode(int AAttrib);
// Edits a script node; true on OK.
bool EditScriptNode(model::TObjectNode* ANode);

}  // namespace qv::tools::editing
