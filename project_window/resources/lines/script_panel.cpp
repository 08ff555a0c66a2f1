/*
 * Builds the script editor and moves its texts to and from a node. Load fills the memo and the
 * three parameter edits, and Store writes back only what differs. The letter index 0, 1, 2 ties
 * each edit to its field in the norm item and is also what ParamButtonClicked sends. The panel
 * keeps no node, so the caller passes the right one to each call.
 */
#include "project_window/resources/lines/script_panel.h"

#include "app/windows/standard_icons.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/core/the_string_list.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace qv::project_window::lines {

namespace {
// Returns the address of the field itself, so Load reads and Store writes through the same
// mapping. Any index other than 0 or 1 means Z, as in ParamEdit.
QString* definitionOf(model::TRationNode* ARation, int ALetter) {
    return ALetter == 0 ? &ARation->ScriptXParam : ALetter == 1 ? &ARation->ScriptYParam : &ARation->ScriptZParam;
}
}  // namespace

TScriptPanel::TScriptPanel(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("pnlScript"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pnlParams = new QWidget(this);
    auto* params = new QHBoxLayout(pnlParams);
    params->setContentsMargins(2, 2, 2, 2);
    const char* names[] = {"btnScriptXParam", "btnScriptYParam", "btnScriptZParam"};
    const char* captions[] = {"X参数：", "Y参数：", "Z参数："};
    // Addresses of the members, because the pointers have no value until the loop assigns them.
    // The three arrays must keep the same order, X, Y, Z.
    QLineEdit** edits[] = {&btnScriptXParam, &btnScriptYParam, &btnScriptZParam};
    for (int i = 0; i < 3; ++i) {
        auto* edit = new QLineEdit(pnlParams);
        edit->setObjectName(QString::fromLatin1(names[i]));
        edit->setMinimumWidth(60);
        QAction* pick = edit->addAction(app::StandardIcon(this, QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
        pick->setToolTip(QStringLiteral("..."));
        // The index is captured by value, so each action keeps its own number after the loop has
        // ended.
        connect(pick, &QAction::triggered, this, [this, i] { emit ParamButtonClicked(i); });
        params->addWidget(new QLabel(QString::fromUtf8(captions[i]), pnlParams));
        params->addWidget(edit, 1);
        *edits[i] = edit;
    }
    // The button is a child of pnlParams, so hiding or disabling that row affects it too.
    BtnSaveScript = new QPushButton(QStringLiteral("保存"), pnlParams);
    BtnSaveScript->setObjectName(QStringLiteral("BtnSaveScript"));
    params->addWidget(BtnSaveScript);
    layout->addWidget(pnlParams);
    mmoScript = new QPlainTextEdit(QStringLiteral("//脚本内容"), this);
    mmoScript->setObjectName(QStringLiteral("mmoScript"));
    layout->addWidget(mmoScript, 1);
}

QLineEdit* TScriptPanel::ParamEdit(int ALetter) const {
    return ALetter == 0 ? btnScriptXParam : ALetter == 1 ? btnScriptYParam : btnScriptZParam;
}

void TScriptPanel::Load(model::TObjectNode* ANode) {
    mmoScript->setPlainText(ANode && ANode->ScriptCode.Count() > 0 ? ANode->ScriptCode.ToStringList().join(u'\n')
                                                                   : QStringLiteral("//脚本内容"));
    // The cast gives null for a null node and for one that is not a norm item; the edits are then
    // emptied and disabled.
    auto* ration = dynamic_cast<model::TRationNode*>(ANode);
    for (int i = 0; i < 3; ++i)
        ParamEdit(i)->setText(ration ? *definitionOf(ration, i) : QString());
    for (int i = 0; i < 3; ++i)
        ParamEdit(i)->setEnabled(ration != nullptr);
}

bool TScriptPanel::Store(model::TObjectNode* ANode) const {
    if (!ANode)
        return false;
    // Splitting at line feeds reverses the join in Load, so a script of three lines comes back as
    // three lines.
    const QStringList lines = mmoScript->toPlainText().split(u'\n');
    // Compared before assigning, so an unchanged script is not written to the node again.
    bool changed = ANode->ScriptCode.ToStringList() != lines;
    if (changed)
        ANode->AssignScriptCode(model::TtheStringList(lines));
    if (auto* ration = dynamic_cast<model::TRationNode*>(ANode))
        for (int i = 0; i < 3; ++i)
            if (QString* d = definitionOf(ration, i); *d != ParamEdit(i)->text()) {
                *d = ParamEdit(i)->text();
                changed = true;
            }
    return changed;
}

}  // namespace qv::project_window::lines
