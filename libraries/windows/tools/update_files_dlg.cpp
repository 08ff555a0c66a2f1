#include "libraries/windows/tools/update_files_dlg.h"

#include "app/windows/budget_file_dialogs.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace qv::libraries {

namespace {

const QString kRunCaption = QStringLiteral("开始更新");
const QString kTaxCaption = QStringLiteral("更新税率");
const QString kCancelCaption = QStringLiteral("取消更新");

QPushButton* buttonFor(QAction* action, const char* name, QWidget* parent) {
    auto* button = new QPushButton(action->text(), parent);
    button->setObjectName(QLatin1String(name));
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
    return button;
}

}  // namespace

TUpdateRationFileByBasicNodeDlg::TUpdateRationFileByBasicNodeDlg(std::vector<model::TObjectNode*> items,
                                                                 QWidget* parent)
    : QDialog(parent), FItems(std::move(items)) {
    setObjectName(QStringLiteral("UpdateRationFileByBasicNodeDlg"));
    setWindowTitle(QStringLiteral("更新文件"));
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);

    lstFiles = new QPlainTextEdit(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(lstFiles, 1);

    auto* criteria = new QGroupBox(QStringLiteral("查找条件："), this);
    auto* grid = new QHBoxLayout(criteria);
    auto check = [criteria, grid](const char* name, const QString& caption, bool on) {
        auto* box = new QCheckBox(caption, criteria);
        box->setObjectName(QLatin1String(name));
        box->setChecked(on);
        grid->addWidget(box);
        return box;
    };
    chkCode = check("chkCode", QStringLiteral("按编号"), true);
    chkName = check("chkName", QStringLiteral("按名称"), true);
    chkSpec = check("chkSpec", QStringLiteral("按规格型号"), true);
    chkUnits = check("chkUnits", QStringLiteral("按单位"), true);
    chkPrice = check("chkPrice", QStringLiteral("按单价"), true);
    chkAttrib = check("chkAttrib", QStringLiteral("类型"), true);
    grid->addStretch(1);
    layout->addWidget(criteria);

    chkCalc = new QCheckBox(QStringLiteral("更新后计算"), this);
    chkCalc->setObjectName(QStringLiteral("chkCalc"));
    layout->addWidget(chkCalc);

    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->setRange(0, 1);
    pb1->setValue(0);
    layout->addWidget(pb1);

    auto action = [this](const char* name, const QString& caption) {
        auto* a = new QAction(caption, this);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    act_Run = action("act_Run", kRunCaption);
    act_UpdateTaxRate = action("act_UpdateTaxRate", kTaxCaption);
    act_DatabaseRation = action("act_DatabaseRation", QStringLiteral("定额文件"));
    act_OpenFile = action("act_OpenFile", QStringLiteral("打开文件..."));
    act_Clear = action("act_Clear", QStringLiteral("清空"));
    connect(act_Run, &QAction::triggered, this, [this] { run(act_Run, TUpdateFilesMode::Replace); });
    connect(act_UpdateTaxRate, &QAction::triggered, this, [this] { run(act_UpdateTaxRate, TUpdateFilesMode::Tax); });
    connect(act_DatabaseRation, &QAction::triggered, this, [this] {
        app::TShareData* data = app::ShareData();
        if (data && data->BudgetDataBase)
            addFiles(RationLibraryFiles(*data->BudgetDataBase));
    });
    connect(act_OpenFile, &QAction::triggered, this, [this] {
        app::TShareData* data = app::ShareData();
        if (!data || !data->dlgOpen)
            return;
        app::TBudgetOpenDialog& d = *data->dlgOpen;
        d.SetFileName(QString());
        d.SetDefaultExt(QStringLiteral("deks"));
        d.SetFilter(QStringLiteral("定额库(*.%1)|*.%2|材料库(*.%3)|*.%4|其他文件(*.*)|*.*")
                        .arg(QStringLiteral("deks"), QStringLiteral("deks"), QStringLiteral("cls"),
                             QStringLiteral("cls")));
        d.SetInitialDir(QString());
        d.FMultiSelect = true;
        const bool chosen = d.Execute();
        d.FMultiSelect = false;
        if (chosen)
            addFiles(d.selectedFiles());
    });
    connect(act_Clear, &QAction::triggered, lstFiles, &QPlainTextEdit::clear);

    lstFiles->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(lstFiles, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(lstFiles);
        menu.addAction(act_OpenFile);
        menu.addAction(act_Clear);
        menu.exec(lstFiles->mapToGlobal(at));
    });

    auto* buttons = new QHBoxLayout;
    BtnRun = buttonFor(act_Run, "BtnRun", this);
    btnUpdateTaxRate = buttonFor(act_UpdateTaxRate, "btnUpdateTaxRate", this);
    BtnDatabaseRation = buttonFor(act_DatabaseRation, "BtnDatabaseRation", this);
    btnClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(BtnDatabaseRation);
    buttons->addStretch(1);
    buttons->addWidget(BtnRun);
    buttons->addWidget(btnUpdateTaxRate);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
}

void TUpdateRationFileByBasicNodeDlg::reject() {
    // The run lives on this dialog's stack: closing during a run only asks it to stop.
    if (FRunning) {
        FCancel = true;
        return;
    }
    QDialog::reject();
}

void TUpdateRationFileByBasicNodeDlg::addFiles(const QStringList& paths) {
    for (const QString& p : paths)
        lstFiles->appendPlainText(p);
}

void TUpdateRationFileByBasicNodeDlg::setRunning(bool running, QAction* action) {
    FRunning = running;
    action->setText(running ? kCancelCaption : (action == act_Run ? kRunCaption : kTaxCaption));
    // Only the pressed button stays live during a run: it is the cancel button then.
    for (QAction* other : {act_Run, act_UpdateTaxRate, act_DatabaseRation, act_OpenFile, act_Clear})
        if (other != action)
            other->setEnabled(!running);
    btnClose->setEnabled(!running);
    lstFiles->setReadOnly(running);
}

void TUpdateRationFileByBasicNodeDlg::run(QAction* action, TUpdateFilesMode mode) {
    if (FRunning) {
        FCancel = true;
        return;
    }
    FCancel = false;
    setRunning(true, action);
    TUpdateMatchRules rules;
    rules.Code = chkCode->isChecked();
    rules.Name = chkName->isChecked();
    rules.Spec = chkSpec->isChecked();
    rules.Units = chkUnits->isChecked();
    rules.Price = chkPrice->isChecked();
    rules.Attrib = chkAttrib->isChecked();
    const bool calc = chkCalc->isChecked();
    app::TShareData* data = app::ShareData();
    documents::TBudgetDataBase* dataBase = data ? data->BudgetDataBase.get() : nullptr;
    QStringList lines = lstFiles->toPlainText().split(QLatin1Char('\n'));
    if (lines.size() == 1 && lines.first().isEmpty())
        lines.clear();
    pb1->setRange(0, qMax(1, lines.size() * 3));
    pb1->setValue(0);
    auto step = [this] {
        QApplication::processEvents();
        return FCancel;
    };
    auto progress = [this] { pb1->setValue(pb1->value() + 1); };
    try {
        for (int i = 0; i < lines.size(); ++i) {
            QTextCursor at(lstFiles->document()->findBlockByNumber(i));
            at.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            lstFiles->setTextCursor(at);
            if (FCancel)
                break;
            const QString path = lines.at(i);
            const TUpdateFileResult result =
                UpdateFile(path, FItems, rules, mode, calc, dataBase, progress, step);
            const QString marked = MarkedFileLine(result, path);
            if (marked != path) {
                QTextCursor line(lstFiles->document()->findBlockByNumber(i));
                line.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                line.insertText(marked);
            }
        }
        app::ShowInfo(QStringLiteral("更新完成"));
    } catch (...) {
        setRunning(false, action);
        throw;
    }
    setRunning(false, action);
}

void ShowUpdateFilesDlg(const std::vector<model::TObjectNode*>& items, QWidget* parent) {
    TUpdateRationFileByBasicNodeDlg dlg(items, parent);
    app::ExecDialog(&dlg);
}

}  // namespace qv::libraries
