#include "libraries/import/dialogs/user_data_import_dlg.h"

#include "app/windows/budget_file_dialogs.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/basic_file.h"
#include "libraries/import/user_data_import.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

namespace qv::libraries {

namespace {

QPushButton* button(const QString& caption, const char* name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// The hourglass while a calculation runs, restored also when it fails.
struct TWaitCursor {
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

bool openDatabase(db::TJetDatabase& ADataBase, const QString& APath) {
    ADataBase.Close();
    if (ADataBase.Open(APath))
        return true;
    app::ShowError(ADataBase.LastError().isEmpty() ? QStringLiteral("无法打开文件%1").arg(APath)
                                                  : ADataBase.LastError());
    return false;
}

// Runs an import; its error goes to the program's error display, what was read stays.
bool runImport(const std::function<void()>& AImport) {
    try {
        AImport();
        return true;
    } catch (const EImportError& e) {
        app::ShowError(e.Message);
        return false;
    }
}

}  // namespace

QString AskOtherFileName(const QString& AFilter) {
    app::TShareData* share = app::ShareData();
    if (!share || !share->dlgOpenOther)
        return {};
    QFileDialog& d = *share->dlgOpenOther;
    d.setFileMode(QFileDialog::ExistingFile);
    d.setNameFilters(app::FilterToNameFilters(AFilter));
    if (app::ExecDialog(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    return d.selectedFiles().first();
}

// ---- rations --------------------------------------------------------------------------------

TImportRationDataFrom03FileDlg::TImportRationDataFrom03FileDlg(QWidget* parent)
    : TImportRationDataFrom03FileDlg(QStringLiteral("导入03用户数据"), QStringLiteral("打开03用户库"), parent) {}

TImportRationDataFrom03FileDlg::TImportRationDataFrom03FileDlg(const QString& ACaption, const QString& AOpenCaption,
                                                               QWidget* parent)
    : QDialog(parent), FHolder(std::make_unique<model::TSheetNode>()) {
    build(ACaption, AOpenCaption);
}

TImportRationDataFrom03FileDlg::~TImportRationDataFrom03FileDlg() = default;

void TImportRationDataFrom03FileDlg::build(const QString& ACaption, const QString& AOpenCaption) {
    setObjectName(QStringLiteral("ImportRationDataFromFileDlg"));
    setWindowTitle(ACaption);
    resize(520, 150);
    auto* layout = new QVBoxLayout(this);
    auto* path = new QHBoxLayout;
    path->addWidget(new QLabel(QStringLiteral("文件名"), this));
    txtpath = new QLabel(this);
    txtpath->setObjectName(QStringLiteral("txtpath"));
    path->addWidget(txtpath, 1);
    layout->addLayout(path);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    btnOpen = button(AOpenCaption, "btnOpen", this);
    btnImport = button(QStringLiteral("开始导入"), "btnImport", this);
    btnCalc = button(QStringLiteral("重算单价"), "btnCalc", this);
    btnOk = button(QStringLiteral("确定"), "btnOk", this);
    btnCancel = button(QStringLiteral("取消"), "btnCancel", this);
    for (QPushButton* b : {btnOpen, btnImport, btnCalc})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = AskOtherFileName(fileFilter());
        if (!path.isEmpty())
            OpenFile(path);
    });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        if (runImport([this] { importRations(); }))
            app::ShowInfo(QStringLiteral("导入完毕."));
    });
    connect(btnCalc, &QPushButton::clicked, this, [this] {
        TWaitCursor wait;
        FHolder->Recalc();
    });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TImportRationDataFrom03FileDlg::OpenFile(const QString& APath) {
    if (!openDatabase(FDataBase, APath))
        return false;
    txtpath->setText(QFileInfo(APath).absoluteFilePath());
    return true;
}

QString TImportRationDataFrom03FileDlg::fileFilter() const { return QStringLiteral("*.dat(dat文件)|*.dat"); }

void TImportRationDataFrom03FileDlg::importRations() {
    ImportRationsFrom03(FDataBase, *FHolder, [this](int pos, int max) {
        ProgressBar1->setRange(0, qMax(1, max));
        ProgressBar1->setValue(pos);
    });
}

TImportRationDataFrom07FileDlg::TImportRationDataFrom07FileDlg(QWidget* parent)
    : TImportRationDataFrom03FileDlg(QStringLiteral("导入07用户数据"), QStringLiteral("打开07用户库"), parent) {}

QString TImportRationDataFrom07FileDlg::fileFilter() const { return QStringLiteral("*.mdb(mdb文件)|*.mdb"); }

void TImportRationDataFrom07FileDlg::importRations() {
    ImportRationsFrom07(FDataBase, Holder(), [this](int pos, int max) {
        ProgressBar1->setRange(0, qMax(1, max));
        ProgressBar1->setValue(pos);
    });
}

namespace {

bool showRations(TImportRationDataFrom03FileDlg& dlg, const QString& APath, model::TSheetNode& ATarget) {
    if (!dlg.OpenFile(APath))
        return false;
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    model::TSheetNode& holder = dlg.Holder();
    for (int i = 0; i < holder.NodeCount(); ++i)
        ATarget.AddNode(holder.Nodes(i)->Clone());
    return true;
}

}  // namespace

bool ShowImportRation03Dialog(const QString& APath, model::TSheetNode& ATarget, QWidget* parent) {
    TImportRationDataFrom03FileDlg dlg(parent);
    return showRations(dlg, APath, ATarget);
}

bool ShowImportRation07Dialog(const QString& APath, model::TSheetNode& ATarget, QWidget* parent) {
    TImportRationDataFrom07FileDlg dlg(parent);
    return showRations(dlg, APath, ATarget);
}

// ---- resources ------------------------------------------------------------------------------

TImportBasicFrom03FileDlg::TImportBasicFrom03FileDlg(QWidget* parent)
    : TImportBasicFrom03FileDlg(QStringLiteral("导03用户数据"), parent) {}

TImportBasicFrom03FileDlg::TImportBasicFrom03FileDlg(const QString& ACaption, QWidget* parent)
    : QDialog(parent), FImport(std::make_unique<documents::TBasicFile>()) {
    build(ACaption);
}

TImportBasicFrom03FileDlg::~TImportBasicFrom03FileDlg() = default;

void TImportBasicFrom03FileDlg::build(const QString& ACaption) {
    setObjectName(QStringLiteral("ImportBasicFromFileDlg"));
    setWindowTitle(ACaption);
    resize(480, 150);
    auto* layout = new QVBoxLayout(this);
    auto* path = new QHBoxLayout;
    path->addWidget(new QLabel(QStringLiteral("文件名"), this));
    lbl2 = new QLabel(this);
    lbl2->setObjectName(QStringLiteral("lbl2"));
    path->addWidget(lbl2, 1);
    layout->addLayout(path);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    layout->addWidget(ProgressBar1);
    auto* buttons = new QHBoxLayout;
    btnOpen = button(QStringLiteral("打开Access库"), "btnOpen", this);
    btnImport = button(QStringLiteral("开始导入"), "btnImport", this);
    btnImport->setEnabled(false);
    btnCalc = button(QStringLiteral("重新计算单价"), "btnCalc", this);
    btnCancel = button(QStringLiteral("取消"), "btnCancel", this);
    btnOk = button(QStringLiteral("确定"), "btnOk", this);
    for (QPushButton* b : {btnOpen, btnImport, btnCalc})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = AskOtherFileName(fileFilter());
        if (!path.isEmpty())
            OpenFile(path);
    });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        if (runImport([this] { importBasics(); }))
            app::ShowInfo(QStringLiteral("导入结束."));
    });
    connect(btnCalc, &QPushButton::clicked, this, [this] {
        TWaitCursor wait;
        FImport->Calc();
    });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool TImportBasicFrom03FileDlg::OpenFile(const QString& APath) {
    if (!openDatabase(FDataBase, APath))
        return false;
    lbl2->setText(QFileInfo(APath).fileName());
    btnImport->setEnabled(true);
    return true;
}

QString TImportBasicFrom03FileDlg::fileFilter() const { return QStringLiteral("dat文件(*.dat)|*.dat"); }

void TImportBasicFrom03FileDlg::importBasics() {
    ImportBasicsFrom03(FDataBase, *FImport->StructRoot(), [this](int pos, int max) {
        ProgressBar1->setRange(0, qMax(1, max));
        ProgressBar1->setValue(pos);
    });
}

TImportBasicForm07FileDlg::TImportBasicForm07FileDlg(QWidget* parent)
    : TImportBasicFrom03FileDlg(QStringLiteral("导入07用户数据"), parent) {}

QString TImportBasicForm07FileDlg::fileFilter() const { return QStringLiteral("Access文件(*.mdb)|*.mdb"); }

void TImportBasicForm07FileDlg::importBasics() {
    ImportBasicsFrom07(FDataBase, *BasicFileImport().StructRoot(), [this](int pos, int max) {
        ProgressBar1->setRange(0, qMax(1, max));
        ProgressBar1->setValue(pos);
    });
}

namespace {

bool showBasics(TImportBasicFrom03FileDlg& dlg, const std::function<void(const model::TStructRoot&)>& AMerge) {
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    AMerge(*dlg.BasicFileImport().StructRoot());
    return true;
}

}  // namespace

bool ShowImportBasic03Dialog(const std::function<void(const model::TStructRoot&)>& AMerge, QWidget* parent) {
    TImportBasicFrom03FileDlg dlg(parent);
    return showBasics(dlg, AMerge);
}

bool ShowImportBasic07Dialog(const std::function<void(const model::TStructRoot&)>& AMerge, QWidget* parent) {
    TImportBasicForm07FileDlg dlg(parent);
    return showBasics(dlg, AMerge);
}

}  // namespace qv::libraries
