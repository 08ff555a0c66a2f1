/*
 * Builds small dialogs and keeps the decisions behind them in plain functions that need no window.
 * Three dialogs are run by a function that puts the dialog on the stack, waits in ExecDialog and
 * hands the choice back only on acceptance. The sectioned chooser and its text editor work on the
 * caller's own list, so an edit confirmed in the editor stays even when the chooser is then
 * cancelled. The notes viewer is one modeless instance, refilled for each text and kept until
 * FreeDataBaseIntroDlg.
 */
#include "app/windows/select_dialogs.h"

#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "platform/rtl/rtl.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <memory>

namespace qv::app {

namespace {

QHBoxLayout* buttonRow(std::initializer_list<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

std::unique_ptr<TShowDataBaseIntroDlg> gIntroDlg;

// Library notes come from library files: their pages show what they hold and fetch nothing,
// neither from disk nor from the network.
class TIntroBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    // setHtml receives the page text itself, so this is asked only for what the page refers to,
    // such as an image; an empty QVariant leaves that out.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

}  // namespace

// ---- value list -----------------------------------------------------------------------------

TPopupSelectValueDlg::TPopupSelectValueDlg(QWidget* parent) : TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("选择值"));
    auto* layout = new QVBoxLayout(this);
    lstValues = new QListWidget(this);
    lstValues->setObjectName(QStringLiteral("lstValues"));
    layout->addWidget(lstValues);
    connect(lstValues, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// The dialog has no button that Enter could press, so the key accepts here, whether or not a row
// is current.
void TPopupSelectValueDlg::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    TBaseDlg::keyPressEvent(e);  // Esc rejects
}

// ---- text-list editor -----------------------------------------------------------------------

TEditDlg::TEditDlg(QWidget* parent) : TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("编辑"));
    auto* layout = new QVBoxLayout(this);
    mmoEdit = new QPlainTextEdit(this);
    mmoEdit->setObjectName(QStringLiteral("mmoEdit"));
    layout->addWidget(mmoEdit);
    btnOK = button(this, "btnOK", QStringLiteral("确定(&O)"));
    btnCancel = button(this, "btnCancel", QStringLiteral("取消(&C)"));
    layout->addLayout(buttonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 360);
}

bool ShowEditDlg(QStringList& list, const QString& caption) {
    TEditDlg dlg;
    if (!caption.isEmpty())
        dlg.setWindowTitle(caption);
    dlg.mmoEdit->setPlainText(list.join(QLatin1Char('\n')));
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    const QString text = dlg.mmoEdit->toPlainText();
    // Splitting an empty text would give one empty string, so that case becomes an empty list.
    // Other blank lines survive: "a" followed by a line feed gives "a" and an empty string.
    list = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    return true;
}

// ---- sectioned values -----------------------------------------------------------------------

QStringList SectionValues(const QStringList& list, const QString& section) {
    const QString header = rtl::Format(QStringLiteral("%%%s%%"), {section});
    QStringList values;
    // From the lines "%A%", "x", "", "y", "%B%", "z" the section "a" yields "x" and "y". A later
    // section of the same name is not reached, as the loop ends at the next "%".
    bool inSection = false;
    for (const QString& line : list) {
        if (!inSection) {
            inSection = line.compare(header, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (line.startsWith(QLatin1Char('%')))
            break;
        if (!line.isEmpty())
            values << line;
    }
    return values;
}

// The bar form is searched through the whole list before equality is tried, so it wins even from a
// later row: for "C1" the rows "c1", "C1|20" give 1, while "c1" alone gives 0. The bar search
// minds case and matches anywhere in the row.
int PreselectValue(const QStringList& values, const QString& value) {
    const QString withBar = value + QLatin1Char('|');
    for (int i = 0; i < values.size(); ++i)
        if (values[i].contains(withBar))
            return i;
    for (int i = 0; i < values.size(); ++i)
        if (values[i].compare(value, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Keeps a reference to the list, which must outlive the dialog.
TSelectedValueDlg::TSelectedValueDlg(QStringList& list, const QString& section, QWidget* parent)
    : TBaseDlg(parent), FList(list), FSection(section) {
    setWindowTitle(QStringLiteral("选择内容"));
    auto* layout = new QVBoxLayout(this);
    lstValues = new QListWidget(this);
    lstValues->setObjectName(QStringLiteral("lstValues"));
    layout->addWidget(lstValues);
    btnEdit = button(this, "btnEdit", QStringLiteral("编辑(&E)"));
    btnOK = button(this, "btnOK", QStringLiteral("确定(&O)"));
    btnCancel = button(this, "btnCancel", QStringLiteral("取消(&C)"));
    auto* row = buttonRow({btnOK, btnCancel});
    // Index 0 is before the row's stretch, so this button stands at the left, apart from the other
    // two.
    row->insertWidget(0, btnEdit);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstValues, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(btnEdit, &QPushButton::clicked, this, [this] {
        // The editor opens on the whole list, headers and other sections included, so the shown
        // values must be read again afterwards. FEdited records that the editor was confirmed,
        // even if the text came back the same.
        if (ShowEditDlg(FList)) {
            FEdited = true;
            FillValues();
        }
    });
    FillValues();
}

void TSelectedValueDlg::FillValues() {
    lstValues->clear();
    lstValues->addItems(SectionValues(FList, FSection));
}

bool ShowSelectedValue(QStringList& list, const QString& section, QString& value, bool& edited) {
    TSelectedValueDlg dlg(list, section);
    // The index fits the widget's rows because FillValues takes them from SectionValues too. An
    // edit made while the dialog runs refills the rows and drops this selection.
    const int pre = PreselectValue(SectionValues(list, section), value);
    if (pre >= 0)
        dlg.lstValues->setCurrentRow(pre);
    const bool ok = ExecDialog(&dlg) == QDialog::Accepted;
    // Set on Cancel too, since the list may have been edited by then.
    edited = dlg.Edited();
    // A list that takes the focus can make its first row current without selecting it, so a
    // current row alone is no choice and value stays as it was.
    if (ok && dlg.lstValues->currentItem() && dlg.lstValues->currentItem()->isSelected())
        value = dlg.lstValues->currentItem()->text();
    return ok;
}

// ---- chapter notes --------------------------------------------------------------------------

TShowDataBaseIntroDlg::TShowDataBaseIntroDlg(QWidget* parent) : TBaseDlg(parent) {
    setWindowTitle(QStringLiteral("章节说明"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    wb1 = new TIntroBrowser(this);
    wb1->setObjectName(QStringLiteral("wb1"));
    wb1->setOpenLinks(false);  // notes are shown, never followed to outside addresses
    layout->addWidget(wb1);
    lblNote1 = new QLabel(QStringLiteral("1、不关闭窗口继续选择可浏览另外章节说明。"), this);
    lblNote2 = new QLabel(QStringLiteral("2、选择定额可以浏览定额的工作内容及附注和定额分析。"), this);
    layout->addWidget(lblNote1);
    layout->addWidget(lblNote2);
    btnClose = button(this, "btnClose", QStringLiteral("关闭(&C)"));
    layout->addLayout(buttonRow({btnClose}));
    // Hiding keeps the instance, which ShowDataBaseIntro fills and shows again.
    connect(btnClose, &QPushButton::clicked, this, &QWidget::hide);
    resize(520, 420);
}

TShowDataBaseIntroDlg* DataBaseIntroDlg() {
    if (!gIntroDlg)
        gIntroDlg = std::make_unique<TShowDataBaseIntroDlg>();
    return gIntroDlg.get();
}

TShowDataBaseIntroDlg* ExistingDataBaseIntroDlg() { return gIntroDlg.get(); }

void ShowDataBaseIntro(const QString& html) {
    TShowDataBaseIntroDlg* dlg = DataBaseIntroDlg();
    dlg->wb1->setHtml(html);
    dlg->show();
    dlg->raise();
}

// Must run while the application object still exists, as a widget may not outlive it. A later
// DataBaseIntroDlg call would create a new window.
void FreeDataBaseIntroDlg() {
    gIntroDlg.reset();
}

// ---- library entry picker -------------------------------------------------------------------

QString DataIndexLine(const TDataIndexRow& row) {
    // A line takes 15 + 1 + 50 + 1 + 8 = 75 bytes, which lines the columns up in the list's
    // typewriter font.
    return FixedWidthText(row.code, 15) + QLatin1Char(' ') + FixedWidthText(row.name, 50) +
           QLatin1Char(' ') + FixedWidthText(row.unit, 8);
}

TSelectDataIndexByDBSearchDlg::TSelectDataIndexByDBSearchDlg(const QList<TDataIndexRow>& rows,
                                                             const QString& programDir,
                                                             QWidget* parent)
    : TBaseDlg(parent), FRows(rows), FProgramDir(programDir) {
    setWindowTitle(QStringLiteral("选择数据"));
    auto* layout = new QVBoxLayout(this);
    lstData = new QListWidget(this);
    lstData->setObjectName(QStringLiteral("lstData"));
    QFont mono(QStringLiteral("monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    lstData->setFont(mono);
    // List row i stands for rows[i]. showFileOf and the index returned by ShowSelectDataIndex rely
    // on this, so the list must not be sorted or filtered.
    for (const TDataIndexRow& r : rows)
        lstData->addItem(DataIndexLine(r));
    layout->addWidget(lstData);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("库文件"), this));
    lblFileName = new QLabel(this);
    lblFileName->setObjectName(QStringLiteral("lblFileName"));
    fileRow->addWidget(lblFileName, 1);
    layout->addLayout(fileRow);
    connect(lstData, &QListWidget::currentRowChanged, this, [this](int row) { showFileOf(row); });
    connect(lstData, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        if (item)
            accept();
    });
    // Comes after the connections, so that making row 0 current also fills in the file label.
    if (!rows.isEmpty())
        lstData->setCurrentRow(0);
    resize(640, 360);
}

void TSelectDataIndexByDBSearchDlg::keyPressEvent(QKeyEvent* e) {
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && lstData->currentRow() >= 0) {
        accept();
        return;
    }
    TBaseDlg::keyPressEvent(e);
}

void TSelectDataIndexByDBSearchDlg::showFileOf(int row) {
    if (row < 0 || row >= FRows.size()) {
        lblFileName->clear();
        return;
    }
    QString file = FRows[row].libraryFile;
    // With the program folder "C:/app/" the file "C:/app/lib/a.db" shows as "lib/a.db"; a file
    // elsewhere keeps its full path.
    if (!FProgramDir.isEmpty())
        file.remove(FProgramDir);
    lblFileName->setText(file);
}

int ShowSelectDataIndex(const QList<TDataIndexRow>& rows, const QString& programDir) {
    TSelectDataIndexByDBSearchDlg dlg(rows, programDir);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return -1;
    return dlg.lstData->currentRow();
}

}  // namespace qv::app
