/*
 * Runs an import as a modal dialog: the path typed or chosen in Edit1 goes to FImport together
 * with the audit template, and messages come back through OnMessage into lstMsg. A click on
 * Button2 finds and loads the template first, and only then clears the list and imports. Success
 * stores FResultFile and accepts; failure leaves the dialog open for another try.
 */
#include "exchange/project_tools/audit/import_vs_file_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "exchange/project_tools/audit/audit_import.h"

#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::exchange {

TImportVsFileDlg::TImportVsFileDlg(QWidget* parent)
    : app::TBaseDlg(parent), FImport(std::make_unique<TAuditImport>()) {
    setObjectName(QStringLiteral("ImportVsFileDlg"));
    setWindowTitle(QStringLiteral("导入送审文件"));
    Label1 = new QLabel(QStringLiteral("选中送审文件："), this);
    Edit1 = new QLineEdit(this);
    Button1 = new QPushButton(QStringLiteral("选择文件"), this);
    lstMsg = new QListWidget(this);
    Button2 = new QPushButton(QStringLiteral("导入"), this);
    Button3 = new QPushButton(QStringLiteral("取消"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(Label1);
    top->addWidget(Edit1, 1);
    top->addWidget(Button1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(Button2);
    bottom->addWidget(Button3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lstMsg, 1);
    layout->addLayout(bottom);
    resize(520, 360);

    FImport->OnMessage = [this](const QString& AText, bool AIsError) { AddMessage(AText, AIsError); };
    AskSubmittedFile = [] {
        app::TShareData* data = app::ShareData();
        return data ? data->AskOpenFileName(QStringLiteral("yss"), QStringLiteral("送审文件(*.yss)|*.yss"), QString())
                    : QString();
    };
    connect(Button1, &QPushButton::clicked, this, &TImportVsFileDlg::act_OpenFileExecute);
    connect(Button2, &QPushButton::clicked, this, &TImportVsFileDlg::act_ImportFileExecute);
    // "取消" leaves the dialog as its close button does.
    connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the unique_ptr needs the complete TAuditImport to delete it, and the header
// only declares that class.
TImportVsFileDlg::~TImportVsFileDlg() = default;

// Called from FImport by way of OnMessage. User input stays out of the event processing, so a
// second click on the import button cannot start a nested run.
void TImportVsFileDlg::AddMessage(const QString& AText, bool AIsError) {
    lstMsg->addItem(AIsError ? QStringLiteral("错误") + AText : u' ' + AText);
    lstMsg->scrollToBottom();
    // The lines appear while the import runs.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TImportVsFileDlg::act_OpenFileExecute() {
    const QString f = AskSubmittedFile ? AskSubmittedFile() : QString();
    if (!f.isEmpty())
        Edit1->setText(f);
}

void TImportVsFileDlg::act_ImportFileExecute() {
    const app::TClientSystem* s = app::ClientSystem();
    const QString templates = s ? s->GetTemplatesDir() : QString();
    FTemplateDir = TAuditImport::FindAuditTemplateFolder(templates);
    FTemplateFileName = TAuditImport::FindAuditTemplateFile(FTemplateDir);
    QString error;
    if (!FImport->LoadAuditTemplate(FTemplateDir, FTemplateFileName, error)) {
        // A missing folder or file name gets a warning, a template that was named but did not load
        // an error. Either way the earlier messages stay, since the list is cleared later.
        if (FTemplateDir.isEmpty() || FTemplateFileName.isEmpty())
            app::ShowWarning(error);
        else
            app::ShowError(error);
        return;
    }
    lstMsg->clear();
    QString result;
    bool ok = false;
    // A std::exception ends as an error line in the list and counts as a failed import, so it does
    // not leave the slot.
    try {
        ok = FImport->ImportVsFile(Edit1->text(), s ? s->GetTempDir() : QDir::tempPath(), result);
    } catch (const std::exception& e) {
        AddMessage(QString::fromUtf8(e.what()), true);
        ok = false;
    }
    if (!ok)
        return;
    FResultFile = result;
    accept();
}

// APath is written only after acceptance; on cancel the caller keeps its old value.
bool ShowImportVsFileDlg(QString& APath) {
    TImportVsFileDlg dlg;
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    APath = dlg.FResultFile;
    return true;
}

}  // namespace qv::exchange
