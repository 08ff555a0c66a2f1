#include "tools/editing/bills/add_script_node_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TAddScriptNodeDlg::TAddScriptNodeDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("脚本项目"));
    setObjectName(QStringLiteral("TAddScriptNodeDlg"));
    resize(560, 440);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    edtCode = new QLineEdit(this);
    edtName = new QLineEdit(this);
    cbbUnits = new QComboBox(this);
    cbbUnits->setEditable(true);
    if (const app::TClientSystem* system = app::ClientSystem())
        cbbUnits->addItems(system->GetExchangeUnitNames().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    cbbUnits->setCurrentText(QStringLiteral("项"));
    form->addRow(QStringLiteral("编号："), edtCode);
    form->addRow(QStringLiteral("名称："), edtName);
    form->addRow(QStringLiteral("单位："), cbbUnits);
    auto* kinds = new QHBoxLayout;
    const char* captions[skKindCount] = {"定额", "人工", "材料", "机械", "其他费"};
    const char* names[skKindCount] = {"rbRation", "rbRg", "rbCl", "rbJX", "rbQt"};
    for (int k = 0; k < skKindCount; ++k) {
        rbKinds[k] = new QRadioButton(QString::fromUtf8(captions[k]), this);
        rbKinds[k]->setObjectName(QString::fromLatin1(names[k]));
        kinds->addWidget(rbKinds[k]);
    }
    kinds->addStretch(1);
    rbKinds[skRation]->setChecked(true);
    form->addRow(QStringLiteral("类型："), kinds);
    layout->addLayout(form);
    mmoScript = new QPlainTextEdit(this);
    mmoScript->setObjectName(QStringLiteral("mmoScript"));
    layout->addWidget(mmoScript, 1);
    auto* buttons = new QHBoxLayout;
    BtnOk = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);
    connect(BtnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TAddScriptNodeDlg::CheckedKind() const {
    for (int k = 0; k < skKindCount; ++k)
        if (rbKinds[k]->isChecked())
            return k;
    return skRation;
}

void TAddScriptNodeDlg::SetKind(int k) { rbKinds[k >= 0 && k < skKindCount ? k : skRation]->setChecked(true); }

QStringList TAddScriptNodeDlg::ScriptLines() const {
    const QString text = mmoScript->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

std::unique_ptr<model::TObjectNode> NewScriptNode(int attrib) {
    TAddScriptNodeDlg dlg(app::MainWindow());
    dlg.SetKind(ScriptKindOf(attrib));
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return nullptr;
    std::unique_ptr<model::TObjectNode> n = CreateScriptNode(dlg.CheckedKind());
    if (n)
        ApplyScriptFields(n.get(), dlg.edtCode->text(), dlg.edtName->text(), dlg.cbbUnits->currentText(),
                          dlg.ScriptLines());
    return n;
}

bool EditScriptNode(model::TObjectNode* n) {
    if (!n)
        return false;
    TAddScriptNodeDlg dlg(app::MainWindow());
    dlg.SetKind(ScriptKindOf(n->Attrib));
    dlg.edtCode->setText(n->View->GetCode());
    dlg.edtName->setText(n->View->GetName());
    dlg.cbbUnits->setCurrentText(n->View->GetUnits());
    dlg.mmoScript->setPlainText(n->ScriptCode.ToStringList().join(QLatin1Char('\n')));
    dlg.ApplyFontSize(true);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    n->Attrib = model::TAttrib(EditedScriptAttrib(n, dlg.CheckedKind()));
    ApplyScriptFields(n, dlg.edtCode->text(), dlg.edtName->text(), dlg.cbbUnits->currentText(), dlg.ScriptLines());
    return true;
}

}  // namespace qv::tools::editing
