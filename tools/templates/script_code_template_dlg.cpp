/*
 * Shows the script templates' captions beside an editable memo. A click on a caption fills the
 * memo with that template's text for the dialog's date, and SelectScriptCodeTemplate hands the
 * memo's content to its caller once the dialog is accepted.
 */
#include "tools/templates/script_code_template_dlg.h"

#include "tools/templates/code_templates.h"

#include "app/windows/message_boxes.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::templates {

TScriptCodeTemplateDlg::TScriptCodeTemplateDlg(QWidget* parent, const QString& ADate)
    : QDialog(parent), fDate(ADate.isEmpty() ? TodayShortDate() : ADate) {
    setObjectName(QStringLiteral("ScriptCodeTemplateDlg"));
    setWindowTitle(QStringLiteral("代码模板"));
    fList = new QListWidget;
    for (const TScriptCodeTemplate& t : ScriptCodeTemplates())
        fList->addItem(t.Caption);
    fMemo = new QPlainTextEdit;
    fOk = new QPushButton(QStringLiteral("确定(&O)"));
    fCancel = new QPushButton(QStringLiteral("取消(&C)"));
    fOk->setDefault(true);
    auto* top = new QHBoxLayout;
    top->addWidget(fList, 1);
    top->addWidget(fMemo, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(fOk);
    buttons->addWidget(fCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    resize(720, 420);
    // A click that selects no entry leaves the memo as it is.
    connect(fList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The clicked row doubles as the template index, because the captions were added in the
        // order of ScriptCodeTemplates(). Sorting or filtering the list would break this match.
        if (item)
            fMemo->setPlainText(ScriptCodeTemplateText(fList->row(item), fDate));
    });
    connect(fOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(fCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// AText is written on acceptance alone, so after a cancel it keeps the caller's value. Whatever
// the user typed into the memo is part of the result.
bool SelectScriptCodeTemplate(QString& AText, QWidget* AParent) {
    TScriptCodeTemplateDlg dlg(AParent);
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    AText = dlg.Memo()->toPlainText();
    return true;
}

}  // namespace qv::tools::templates
