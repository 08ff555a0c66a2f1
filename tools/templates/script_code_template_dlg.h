#pragma once
// "代码模板": the picker from which a script editor takes a ready-made piece of script.

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace qv::tools::templates {

class TScriptCodeTemplateDlg : public QDialog {
    Q_OBJECT
public:
    // ADate fills the templates' "%s" (today's short date when empty).
    explicit TScriptCodeTemplateDlg(QWidget* parent = nullptr, const QString& ADate = QString());
    QListWidget* List() const { return fList; }
    QPlainTextEdit* Memo() const { return fMemo; }
    QPushButton* OkButton() const { return fOk; }
    QPushButton* CancelButton() const { return fCancel; }

private:
    QListWidget* fList;
    QPlainTextEdit* fMemo;
    QPushButton* fOk;
    QPushButton* fCancel;
    QString fDate;
};

// True and the memo's text when the user leaves with "确定(&O)".
bool SelectScriptCodeTemplate(QString& AText, QWidget* AParent = nullptr);

}  // namespace qv::tools::templates
