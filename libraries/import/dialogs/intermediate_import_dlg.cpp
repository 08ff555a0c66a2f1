/*
 * Imports an intermediate Jet database into a library the dialog owns and hands the resulting tree
 * to the caller. The kind given to the constructor decides the library class and which widgets
 * exist. OpenFile replaces FDatabase, RunImport fills FLibrary from it and records the outcome in
 * FImported, and Recalculate prices that same library in place. FBusy is held during both long
 * operations and blocks a second start as well as closing. RunIntermediateImport wraps all this in
 * a modal call and passes the tree on only after OK with FImported set.
 */
#include "libraries/import/dialogs/intermediate_import_dlg.h"

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/files/ration_file.h"
#include "libraries/import/basic_import.h"
#include "libraries/import/bill_import.h"
#include "libraries/import/other_db_import.h"
#include "libraries/import/ration_import.h"
#include "libraries/import/recalculate.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::libraries {

// The other-product flag is dropped for the resource kind: (Resource, true) gives the ordinary
// resource dialog. RunImport relies on this when it picks between just two other-product
// importers.
TIntermediateImportDlg::TIntermediateImportDlg(TIntermediateKind AKind, QWidget* parent, bool AOtherProduct)
    : app::TBaseDlg(parent), FKind(AKind), FOtherProduct(AOtherProduct && AKind != TIntermediateKind::Resource) {
    const bool ration = AKind == TIntermediateKind::Ration;
    switch (AKind) {
    case TIntermediateKind::Bill:
        setObjectName(QStringLiteral("TinportBilldlg"));
        FLibrary = std::make_unique<documents::TBillFile>();
        break;
    case TIntermediateKind::Ration:
        setObjectName(QStringLiteral("TImportDataToRationFileDlg"));
        FLibrary = std::make_unique<documents::TRationFile>();
        break;
    case TIntermediateKind::Resource:
        setObjectName(QStringLiteral("TImportDataToBasicFile"));
        FLibrary = std::make_unique<documents::TBasicFile>();
        break;
    }
    setWindowTitle(QStringLiteral("导入数据"));
    // Only the object name and the title differ here; the library made in the switch above stays.
    if (FOtherProduct) {
        setObjectName(ration ? QStringLiteral("TImportSJDataToRationFileDlg") : QStringLiteral("TimportSJBilldlg"));
        setWindowTitle(QStringLiteral("导入其他软件数据"));
    }
    // An unopened database stands in until OpenFile succeeds, because RunImport dereferences
    // FDatabase without testing it.
    FDatabase = std::make_unique<db::TJetDatabase>();

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    lblName = new QLabel(ration ? QStringLiteral("文件名: ") : QStringLiteral("文件名"), this);
    lblName->setObjectName(ration ? QStringLiteral("lblName") : QStringLiteral("lbl2"));
    lblName->setMinimumWidth(320);
    lblName->setWordWrap(true);
    btnOpen = new QPushButton(ration ? QStringLiteral("打开Access文件") : QStringLiteral("打开Access库"), this);
    btnOpen->setObjectName(ration ? QStringLiteral("btnOpenFile") : QStringLiteral("btn1"));
    top->addWidget(lblName, 1);
    top->addWidget(btnOpen);
    layout->addLayout(top);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    // The range must not be 0..0, which QProgressBar shows as a moving busy indicator.
    pb1->setRange(0, 1);
    pb1->setValue(0);
    layout->addWidget(pb1);
    // Only the ration kind gets the log pane; mmo1 stays null otherwise, so each use has to test
    // it.
    if (ration) {
        mmo1 = new QPlainTextEdit(this);
        mmo1->setObjectName(QStringLiteral("mmo1"));
        mmo1->setReadOnly(true);
        mmo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        mmo1->setMinimumHeight(220);
        layout->addWidget(mmo1, 1);
    }

    auto* buttons = new QHBoxLayout;
    btnImport = new QPushButton(QStringLiteral("开始导入"), this);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    buttons->addWidget(btnImport);
    // BtnCalc stays null in the bill dialog, which is why setBusy tests its pointers.
    if (AKind != TIntermediateKind::Bill) {
        BtnCalc = new QPushButton(QStringLiteral("重新计算单价"), this);
        BtnCalc->setObjectName(QStringLiteral("BtnCalc"));
        buttons->addWidget(BtnCalc);
        connect(BtnCalc, &QPushButton::clicked, this, [this] { Recalculate(); });
    }
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnOk->setObjectName(ration ? QStringLiteral("btnOk") : QStringLiteral("btn3"));
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnCancel->setObjectName(ration ? QStringLiteral("btnCancel") : QStringLiteral("btn2"));
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);

    connect(btnOpen, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(btnImport, &QPushButton::clicked, this, [this] { RunImport(); });
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(520);
    // A fixed dialog border: the size the layout asks for.
    layout->setSizeConstraint(ration ? QLayout::SetDefaultConstraint : QLayout::SetFixedSize);
}

TIntermediateImportDlg::~TIntermediateImportDlg() = default;

void TIntermediateImportDlg::chooseFile() {
    if (FBusy || !app::ShareData())
        return;
    const bool ration = FKind == TIntermediateKind::Ration;
    const QString path = app::ShareData()->AskOpenFileName(
        ration ? QStringLiteral("mdb") : QString(),
        ration ? QStringLiteral("mdb|*.mdb") : QStringLiteral("Access数据库(*.mdb)|*.mdb"), QString());
    if (!path.isEmpty())
        OpenFile(path);
}

bool TIntermediateImportDlg::OpenFile(const QString& APath) {
    // The file is opened in a separate object, so a failed open touches neither FDatabase nor the
    // label. The error text has to be read from this object too, before it is destroyed on return.
    auto next = std::make_unique<db::TJetDatabase>();
    if (!next->Open(APath)) {
        app::ShowError(next->LastError());
        return false;
    }
    FDatabase = std::move(next);
    lblName->setText(FKind == TIntermediateKind::Ration ? QStringLiteral("文件名: ") + APath
                                                        : QFileInfo(APath).fileName());
    btnImport->setEnabled(true);
    return true;
}

// Sets the flag and the buttons together. Releasing enables every existing button, whatever its
// state was before the run.
void TIntermediateImportDlg::setBusy(bool busy) {
    FBusy = busy;
    for (QPushButton* b : {btnOpen, btnImport, BtnCalc, btnOk, btnCancel})
        if (b)
            b->setEnabled(!busy);
}

bool TIntermediateImportDlg::RunImport() {
    if (FBusy)
        return false;
    // This must come before the importer starts: the events it lets through can reach the dialog,
    // and done() and closeEvent() rely on FBusy to refuse.
    setBusy(true);
    FCancel = false;
    if (mmo1)
        mmo1->clear();
    TImportControl control;
    // A maximum below 1 is raised to 1 and the position is cut to it, since QProgressBar ignores
    // values outside its range. Position 7 with maximum 0 gives the range 0..1 and the value 1.
    control.Progress = [this](int position, int maximum) {
        pb1->setRange(0, std::max(maximum, 1));
        pb1->setValue(std::min(position, std::max(maximum, 1)));
    };
    control.Log = [this](const QString& line) {
        if (mmo1)
            mmo1->appendPlainText(line);
    };
    // The other product's import runs without letting pending messages through.
    if (!FOtherProduct)
        control.ProcessEvents = [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); };
    control.Cancel = &FCancel;
    QString message;
    QStringList skipped;
    TImportResult result = TImportResult::Failed;
    if (FOtherProduct) {
        // Anything but Bill means Ration here, as the constructor rules out Resource together with
        // FOtherProduct.
        result = TOtherDbImporter(FKind == TIntermediateKind::Bill ? TOtherImportKind::Bill : TOtherImportKind::Ration)
                     .Run(*FDatabase, *FLibrary, control, message);
    } else switch (FKind) {
    case TIntermediateKind::Bill: result = TBillImporter().Run(*FDatabase, *FLibrary, control, message); break;
    case TIntermediateKind::Ration: result = TRationImporter().Run(*FDatabase, *FLibrary, control, message); break;
    // The importer is a named object because its skipped entries are read after Run; the other
    // kinds need only the result and can use temporaries.
    case TIntermediateKind::Resource: {
        TBasicImporter importer;
        result = importer.Run(*FDatabase, *FLibrary, control, message);
        skipped = importer.Skipped();
        break;
    }
    }
    // Released before any message box appears, so the dialog can be used and closed again once the
    // message is dismissed.
    setBusy(false);
    switch (result) {
    case TImportResult::VersionRefused:
        app::ShowMessage(app::TMessageKind::mkError, QStringLiteral("提示"), message);
        return false;
    case TImportResult::Failed:
        // A failed run withdraws an earlier success, so OK then hands nothing over. A refused
        // version, by contrast, leaves FImported as it was.
        FImported = false;
        app::ShowError(message);
        return false;
    case TImportResult::Done:
        break;
    }
    FImported = true;
    if (!skipped.isEmpty())
        app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), skipped.join(u'\n'));
    app::ShowMessage(app::TMessageKind::mkInformation, QStringLiteral("提示"), QStringLiteral("导入完成"));
    if (FOtherProduct)
        pb1->setValue(0);
    return true;
}

// Works on FLibrary in place and leaves FImported alone, so calculating without a successful
// import does not produce a result to hand over.
void TIntermediateImportDlg::Recalculate() {
    if (FBusy)
        return;
    setBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor and the buttons on every way out of the function,
    // including an exception from the calculation.
    struct TRestore {
        TIntermediateImportDlg* dlg;
        ~TRestore() {
            QApplication::restoreOverrideCursor();
            dlg->setBusy(false);
        }
    } restore{this};
    RecalculateLibrary(*FLibrary);
}

// accept() and reject() both end in done(), so this one test covers OK, Cancel and Escape. A call
// made while busy is dropped, not remembered.
void TIntermediateImportDlg::done(int r) {
    if (FBusy)
        return;  // takes effect once the import or the calculation has ended
    app::TBaseDlg::done(r);
}

// Ignoring the event keeps the window open while an import or a calculation is still using the
// dialog's members.
void TIntermediateImportDlg::closeEvent(QCloseEvent* e) {
    if (FBusy) {
        e->ignore();
        return;
    }
    app::TBaseDlg::closeEvent(e);
}

bool RunIntermediateImport(TIntermediateKind AKind, QWidget* parent,
                           const std::function<void(const model::TStructRoot&)>& ATakeOver,
                           bool AOtherProduct) {
    TIntermediateImportDlg dlg(AKind, parent, AOtherProduct);
    // Both tests are needed: the OK button is enabled before any import has run, so Accepted alone
    // does not mean there is a tree.
    if (app::ExecDialog(&dlg) != QDialog::Accepted || !dlg.HasResult())
        return false;
    // The tree belongs to the dialog's library and dies with dlg on return, so ATakeOver must copy
    // what it wants and keep no reference.
    ATakeOver(*dlg.Library()->StructRoot());
    return true;
}

}  // namespace qv::libraries
