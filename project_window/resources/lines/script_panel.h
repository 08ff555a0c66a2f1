#pragma once
// The script panel of "人材机明细" (pnlScript): it shares the place of the resource-line list and
// shows the script lines of a script-calculated node ("//脚本内容" when it has none), with
// "保存" and, for a norm item, the X, Y and Z parameter definitions with their pick buttons.

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window::lines {

class TScriptPanel : public QWidget {
    Q_OBJECT
public:
    explicit TScriptPanel(QWidget* AParent = nullptr);
    // Fills the panel from the node: its script lines, and a norm item's three definitions.
    void Load(model::TObjectNode* ANode);
    // The node takes the memo's lines and, for a norm item, the three definitions; true when
    // anything changed.
    bool Store(model::TObjectNode* ANode) const;
    QLineEdit* ParamEdit(int ALetter) const;  // 0 X, 1 Y, 2 Z

    QPlainTextEdit* mmoScript;
    QPushButton* BtnSaveScript;
    QLineEdit* btnScriptXParam;
    QLineEdit* btnScriptYParam;
    QLineEdit* btnScriptZParam;
    QWidget* pnlParams;

signals:
    // The ellipsis button of a parameter edit (0 X, 1 Y, 2 Z).
    void ParamButtonClicked(int ALetter);
};

}  // namespace qv::project_window::lines
