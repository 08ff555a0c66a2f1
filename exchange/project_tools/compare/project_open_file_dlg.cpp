/*
 * Lets the user pick two project files, compares them and saves the result as an XML document.
 * LoadSide fills one of two owned project objects, and act_ContrastExecute runs TProjectCompare
 * over both. The dialog is accepted only after the document has been saved, with its path left in
 * FResultFileName for ShowProjectOpenFileDlg to hand on. A structural mismatch or a failed save
 * shows a message and keeps the dialog open for another try.
 */
#include "exchange/project_tools/compare/project_open_file_dlg.h"

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "exchange/project_tools/compare/project_compare.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::exchange {

TProjectOpenFileDlg::TProjectOpenFileDlg(QWidget* parent)
    : app::TBaseDlg(parent),
      FBaseFile(std::make_unique<documents::TProjectFile>()),
      FCompareFile(std::make_unique<documents::TProjectFile>()) {
    setObjectName(QStringLiteral("ProjectOpenFileDlg"));
    setWindowTitle(QStringLiteral("工程对比"));
    Label1 = new QLabel(QStringLiteral("基准工程："), this);
    Edit1 = new QLineEdit(this);
    Edit1->setReadOnly(true);
    Button1 = new QPushButton(QStringLiteral("..."), this);
    Label2 = new QLabel(QStringLiteral("对比工程："), this);
    Edit2 = new QLineEdit(this);
    Edit2->setReadOnly(true);
    Button2 = new QPushButton(QStringLiteral("..."), this);
    Button3 = new QPushButton(QStringLiteral("对比"), this);
    Button4 = new QPushButton(QStringLiteral("取消"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(Button1, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(Button2, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button3);
    buttons->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(buttons);
    resize(438, 208);

    // Held in a replaceable function so that the file choice can be supplied from elsewhere.
    // Without share data it returns an empty string, which the two open actions treat as a
    // cancelled choice.
    AskOpenProject = [](const QString& AFilter) {
        app::TShareData* data = app::ShareData();
        return data ? data->AskOpenFileName(QStringLiteral("yss"), AFilter, QString()) : QString();
    };
    connect(Button1, &QPushButton::clicked, this, &TProjectOpenFileDlg::act_OpenProject1Execute);
    connect(Button2, &QPushButton::clicked, this, &TProjectOpenFileDlg::act_OpenProject2Execute);
    connect(Button3, &QPushButton::clicked, this, &TProjectOpenFileDlg::act_ContrastExecute);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because the header only forward-declares TProjectFile, and the unique_ptr members
// need the complete type to delete it.
TProjectOpenFileDlg::~TProjectOpenFileDlg() = default;

// Replaces the chosen side with a fresh project before loading, so nothing of the earlier project
// mixes with the new one. An exception from the load is handled like a false result.
void TProjectOpenFileDlg::LoadSide(bool ABase, const QString& APath) {
    (ABase ? Edit1 : Edit2)->setText(APath);
    std::unique_ptr<documents::TProjectFile>& side = ABase ? FBaseFile : FCompareFile;
    side = std::make_unique<documents::TProjectFile>();
    bool loaded = false;
    try {
        loaded = side->Loadfromfile(APath);
    } catch (const std::exception&) {
        loaded = false;
    }
    if (!loaded) {
        // The text is copied first because LastError belongs to the project object that the next
        // line destroys. Swapping in a new object discards whatever a partial load left behind.
        const QString error = side->LastError;
        side = std::make_unique<documents::TProjectFile>();
        app::ShowError(error.isEmpty() ? QStringLiteral("打开文件出错：") + APath : error);
    }
}

void TProjectOpenFileDlg::act_OpenProject1Execute() {
    const QString f = AskOpenProject(QStringLiteral("基准文件(*.yss)|*.yss"));
    if (!f.isEmpty())
        LoadSide(true, f);
}

void TProjectOpenFileDlg::act_OpenProject2Execute() {
    const QString f = AskOpenProject(QStringLiteral("对比文件(*.yss)|*.yss"));
    if (!f.isEmpty())
        LoadSide(false, f);
}

void TProjectOpenFileDlg::act_ContrastExecute() {
    if (Edit1->text().isEmpty()) {
        app::ShowError(QStringLiteral("基准工程路径没有填写！"));
        return;
    }
    if (Edit2->text().isEmpty()) {
        app::ShowError(QStringLiteral("对比工程路径没有填写！"));
        return;
    }
    app::ShowWaitForm(QStringLiteral("工程数据对比中。。。"), 0);
    TProjectCompare compare(*FBaseFile, *FCompareFile);
    bool same = false;
    // The wait form has to go away on both paths, so an exception hides it and is then passed on
    // unchanged.
    try {
        same = compare.Compare();
    } catch (...) {
        app::HideWaitForm();
        throw;
    }
    app::HideWaitForm();
    if (!same) {
        app::ShowError(QStringLiteral("对比失败，工程结构不一致，请核对！"));
        return;
    }
    const app::TClientSystem* s = app::ClientSystem();
    // Uses the client system's temporary folder, or the platform's when there is no client system.
    // The folder is created if needed, and the file name is fixed, so each comparison targets the
    // same path in that folder.
    const QString folder = s ? s->GetTempDir() : QDir::tempPath();
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("对比分析.xml"));
    QString error;
    if (!compare.Document().Save(path, &error)) {
        app::ShowError(QStringLiteral("保存文件失败：") + path);
        return;
    }
    // Set just before accept, so a caller that sees Accepted can rely on the path.
    FResultFileName = path;
    accept();
}

// APath is written only on success; after a cancel it keeps the caller's value.
bool ShowProjectOpenFileDlg(QString& APath) {
    TProjectOpenFileDlg dlg;
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    APath = dlg.FResultFileName;
    return true;
}

}  // namespace qv::exchange
