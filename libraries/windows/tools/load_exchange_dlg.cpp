/*
 * Imports conversion scripts for rations from the first sheet of an Excel workbook into the tree
 * below FRoot. The user picks the file and assigns a column letter to each field; the import
 * button then reads the sheet, translates the letters and hands the rows to LoadRationExchanges.
 * That call drives the progress bar and returns the codes it could not place, which are listed in
 * the text box. The import runs at that button, while OK and Cancel just close the dialog with
 * their result.
 */
#include "libraries/windows/tools/load_exchange_dlg.h"

#include "app/windows/message_boxes.h"
#include "libraries/import/dialogs/user_data_import_dlg.h"
#include "libraries/import/workbook_sheet.h"
#include "libraries/tools/ration_conversions.h"
#include "platform/workbook/workbook_reader.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::libraries {

TLoadRationExChangeDlg::TLoadRationExChangeDlg(model::TObjectNode& ARoot, QWidget* parent)
    : QDialog(parent), FRoot(ARoot) {
    setObjectName(QStringLiteral("LoadRationExChangeDlg"));
    setWindowTitle(QStringLiteral("导入定额的换算脚本"));
    resize(560, 460);
    auto* layout = new QVBoxLayout(this);
    auto* file = new QHBoxLayout;
    file->addWidget(new QLabel(QStringLiteral("Excel文件名："), this));
    edtFileName = new QLineEdit(this);
    edtFileName->setObjectName(QStringLiteral("edtFileName"));
    file->addWidget(edtFileName, 1);
    btnOpen = new QPushButton(QStringLiteral("打开文件"), this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    file->addWidget(btnOpen);
    layout->addLayout(file);

    auto* columns = new QGroupBox(QStringLiteral("Excel列设置"), this);
    auto* grid = new QGridLayout(columns);
    // The first entry is empty and is what a new box shows, so a field nobody assigns reaches
    // ExchangeColumnOf as an empty text. The letters allow columns A to Z.
    QStringList letters{QString()};
    for (char c = 'A'; c <= 'Z'; ++c)
        letters << QString(QLatin1Char(c));
    int at = 0;
    // Lays out label and box pairs, three to a row. The fifth call has at = 4, which gives row 1
    // with the label in column 2 and the box in column 3. The order of the calls below therefore
    // fixes the layout.
    auto chooser = [&](const char* name, const QString& caption) {
        auto* box = new QComboBox(columns);
        box->setObjectName(QLatin1String(name));
        box->addItems(letters);
        grid->addWidget(new QLabel(caption, columns), at / 3, (at % 3) * 2);
        grid->addWidget(box, at / 3, (at % 3) * 2 + 1);
        ++at;
        return box;
    };
    cbbCode = chooser("cbbCode", QStringLiteral("定额编号："));
    cbbExchange = chooser("cbbExchange", QStringLiteral("换算脚本："));
    cbbName = chooser("cbbName", QStringLiteral("换算名称："));
    cbbXParam = chooser("cbbXParam", QStringLiteral("X参数："));
    cbbYParam = chooser("cbbYParam", QStringLiteral("Y参数："));
    cbbZParam = chooser("cbbZParam", QStringLiteral("Z参数："));
    cbbXParamName = chooser("cbbXParamName", QStringLiteral("X参数名："));
    cbbYParamName = chooser("cbbYParamName", QStringLiteral("Y参数名："));
    cbbZParamName = chooser("cbbZParamName", QStringLiteral("Z参数名："));
    layout->addWidget(columns);

    auto* run = new QHBoxLayout;
    btninmport = new QPushButton(QStringLiteral("开始导入"), this);
    btninmport->setObjectName(QStringLiteral("btninmport"));
    run->addWidget(btninmport);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
    run->addWidget(ProgressBar1, 1);
    layout->addLayout(run);
    mmoError = new QPlainTextEdit(this);
    mmoError->setObjectName(QStringLiteral("mmoError"));
    // Tells what the box is for until the first import clears it.
    mmoError->setPlainText(QStringLiteral("无法导入脚本列表"));
    layout->addWidget(mmoError, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnOk);
    layout->addLayout(buttons);
    // Buttons in a dialog are auto-default by default, so Enter in the file name field would press
    // one of them.
    for (QPushButton* b : {btnOpen, btninmport, btnCancel, btnOk})
        b->setAutoDefault(false);

    connect(btnOpen, &QPushButton::clicked, this, [this] {
        const QString path = AskOtherFileName(QStringLiteral("Excel文件(*.xls;*.xlsx)|*.xls;*.xlsx"));
        // A cancelled choice gives an empty path and keeps the name already entered.
        if (!path.isEmpty())
            edtFileName->setText(path);
    });
    connect(btninmport, &QPushButton::clicked, this, &TLoadRationExChangeDlg::btninmportClick);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

void TLoadRationExChangeDlg::btninmportClick() {
    const QString path = edtFileName->text();
    // An empty name, a missing file or a folder ends here, with the list of the previous run still
    // in place.
    if (!QFileInfo(path).isFile())
        return;
    mmoError->clear();
    // The workbook is read by the program itself: no spreadsheet application is needed.
    workbook::TWorkbookReader reader;
    TSheetGrid sheet;
    QString error;
    // A workbook that opens but has no sheet is refused too. The reader may have no error text in
    // that case, so a general message with the path is used.
    if (!reader.Open(path) || reader.SheetCount() < 1) {
        app::ShowError(reader.LastError().isEmpty() ? QStringLiteral("无法打开文件%1").arg(path) : reader.LastError());
        return;
    }
    // Just the first sheet is read, and completely, before the library is touched; a sheet that
    // cannot be read changes nothing.
    if (!ReadSheetGrid(reader, 0, TCellText::Value, sheet, error)) {
        app::ShowError(error);
        return;
    }
    // The letters are taken from the boxes at each run, so the user can correct an assignment and
    // import again without reopening the dialog.
    TExchangeColumns columns;
    columns.Code = ExchangeColumnOf(cbbCode->currentText());
    columns.Exchange = ExchangeColumnOf(cbbExchange->currentText());
    columns.XParam = ExchangeColumnOf(cbbXParam->currentText());
    columns.YParam = ExchangeColumnOf(cbbYParam->currentText());
    columns.ZParam = ExchangeColumnOf(cbbZParam->currentText());
    columns.Name = ExchangeColumnOf(cbbName->currentText());
    columns.XName = ExchangeColumnOf(cbbXParamName->currentText());
    columns.YName = ExchangeColumnOf(cbbYParamName->currentText());
    columns.ZName = ExchangeColumnOf(cbbZParamName->currentText());
    // At least 1, because a range from 0 to 0 turns the bar into a busy indicator; an empty sheet
    // thus shows a bar at zero.
    ProgressBar1->setRange(0, qMax(1, int(sheet.rows.size())));
    ProgressBar1->setValue(0);
    // Each call of the callback moves the bar one step and lets the window repaint during the
    // import.
    const QStringList missing = LoadRationExchanges(FRoot, sheet.rows, columns, [this] {
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        QApplication::processEvents();
    });
    for (const QString& code : missing)
        mmoError->appendPlainText(code);
}

bool ShowLoadRationExChange(model::TObjectNode& ARoot, QWidget* parent) {
    // The dialog keeps a reference to the root, which must stay alive until it closes. The result
    // is true for OK alone and does not tell whether an import was run.
    TLoadRationExChangeDlg dlg(ARoot, parent);
    return app::ExecDialog(&dlg) == QDialog::Accepted;
}

}  // namespace qv::libraries
