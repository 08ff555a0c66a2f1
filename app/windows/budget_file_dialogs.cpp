#include "app/windows/budget_file_dialogs.h"

#include "app/windows/message_boxes.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QToolTip>
#include <QVBoxLayout>

namespace qv::app {

QStringList FilterToNameFilters(const QString& filter) {
    QStringList out;
    // A filter already in the dialog's own form ("desc (patterns);;desc (patterns)").
    if (!filter.contains(QLatin1Char('|'))) {
        for (const QString& part : filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts))
            if (part.contains(QLatin1Char('(')) && part.trimmed().endsWith(QLatin1Char(')')))
                out << part.trimmed();
        return out;
    }
    const QStringList parts = filter.split(QLatin1Char('|'));
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts.at(i).trimmed();
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& p : patterns)
            p = p.trimmed();
        if (patterns.isEmpty())
            continue;
        static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        desc.remove(trailing);
        out << desc + QLatin1Char('(') + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return out;
}

bool IsAcceptableFileName(const QString& name) {
    static const QString forbidden = QStringLiteral("\\/:;\"<>|");
    if (name.isEmpty())
        return false;
    for (QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}

TBudgetOpenDialog::TBudgetOpenDialog(QWidget* parent) : QFileDialog(parent) {
    setOption(QFileDialog::DontUseNativeDialog, true);  // the extra panels need our own dialog
    setFileMode(QFileDialog::ExistingFile);
    setAcceptMode(QFileDialog::AcceptOpen);

    TextPanel = new QWidget(this);
    TextPanel->setObjectName(QStringLiteral("TextPanel"));
    QFont font(QStringLiteral("宋体"));
    font.setPointSize(9);
    TextPanel->setFont(font);
    auto* textLayout = new QVBoxLayout(TextPanel);
    textLayout->setContentsMargins(0, 0, 0, 0);
    lblProperty = new QLabel(QStringLiteral("文件属性:"), TextPanel);
    MemoText = new QPlainTextEdit(TextPanel);
    MemoText->setObjectName(QStringLiteral("MemoText"));
    MemoText->setReadOnly(true);
    MemoText->setLineWrapMode(QPlainTextEdit::NoWrap);
    MemoText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    MemoText->setToolTip(QStringLiteral("文件版本与文件信息"));
    textLayout->addWidget(lblProperty);
    textLayout->addWidget(MemoText, 1);

    PanelBottom = new QWidget(this);
    PanelBottom->setObjectName(QStringLiteral("PanelBottom"));
    PanelBottom->setFixedHeight(40);
    auto* bottomLayout = new QHBoxLayout(PanelBottom);
    lblFolder = new QLabel(QStringLiteral("目录:"), PanelBottom);
    cmbFolder = new QComboBox(PanelBottom);
    cmbFolder->setFixedWidth(135);
    cmbFolder->setToolTip(QStringLiteral("直接打开选择的目录。"));
    bottomLayout->addWidget(lblFolder);
    bottomLayout->addWidget(cmbFolder);
    bottomLayout->addStretch(1);

    // The file dialog of the toolkit lays itself out in a grid: the text panel takes a
    // column of its own on the right, the shortcut row a row of its own at the bottom.
    if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
        const int rows = grid->rowCount();
        const int columns = grid->columnCount();
        grid->addWidget(TextPanel, 0, columns, rows, 1);
        grid->addWidget(PanelBottom, rows, 0, 1, columns + 1);
    }

    connect(this, &QFileDialog::currentChanged, this, &TBudgetOpenDialog::SelectionChanged);
    connect(cmbFolder, &QComboBox::activated, this, &TBudgetOpenDialog::ShortcutChosen);
    connect(this, &QDialog::finished, this, [] { QToolTip::hideText(); });
}

QString TBudgetOpenDialog::GetFileName() const {
    const QStringList chosen = selectedFiles();
    if (FAccepted && !chosen.isEmpty())
        return chosen.first();
    return FProposedName;
}

void TBudgetOpenDialog::SetFileName(const QString& name) {
    QString base = QDir::fromNativeSeparators(name);
    if (base.contains(QLatin1Char('/'))) {
        const QFileInfo info(base);
        if (info.dir().exists())
            setDirectory(info.dir());
        base = info.fileName();
    }
    if (base.isEmpty()) {
        FProposedName.clear();
        selectFile(QString());
        return;
    }
    if (base == FProposedName || !IsAcceptableFileName(base))
        return;
    FProposedName = base;
    selectFile(base);
}

void TBudgetOpenDialog::SetFilter(const QString& filter) { setNameFilters(FilterToNameFilters(filter)); }

void TBudgetOpenDialog::SetDefaultExt(const QString& ext) {
    QString e = ext;
    while (e.startsWith(QLatin1Char('.')))
        e.remove(0, 1);
    setDefaultSuffix(e);
}

void TBudgetOpenDialog::SetInitialDir(const QString& dir) {
    if (!dir.isEmpty())
        setDirectory(dir);
}

void TBudgetOpenDialog::SelectionChanged(const QString& path) {
    if (!FPreview)
        return;
    MemoText->clear();
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable() || !onPreview)
        return;
    QStringList lines;
    try {
        onPreview(this, path, lines);
        MemoText->setPlainText(lines.join(QLatin1Char('\n')));
    } catch (...) {
        MemoText->clear();
    }
}

void TBudgetOpenDialog::ShortcutChosen(int index) {
    if (index < 0 || index >= FShortcutPaths.size())
        return;
    const QString folder = FShortcutPaths.at(index);
    if (!QFileInfo(folder).isDir())
        return;
    auto* edit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString typed = edit ? edit->text() : QString();
    setDirectory(folder);
    if (edit) {
        if (FKeepName)
            edit->clear();
        else
            edit->setText(typed);
    }
    if (auto* list = findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->setFocus();
}

void TBudgetOpenDialog::showEvent(QShowEvent* e) {
    QFileDialog::showEvent(e);
    cmbFolder->clear();
    cmbFolder->addItems(FShortcutCaptions);
    cmbFolder->setCurrentIndex(-1);
}

int TBudgetOpenDialog::run() {
    MemoText->clear();
    // Without the preview the dialog is the plain one: neither the panel nor the shortcuts.
    TextPanel->setVisible(FPreview);
    PanelBottom->setVisible(FPreview);
    const int rc = ExecDialog(this);
    FAccepted = rc == QDialog::Accepted;
    return rc;
}

bool TBudgetOpenDialog::Execute() {
    FIsSave = false;
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(FMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    return run() == QDialog::Accepted;
}

TBudgetSaveDialog::TBudgetSaveDialog(QWidget* parent) : TBudgetOpenDialog(parent) {
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
}

bool TBudgetSaveDialog::Execute() {
    FIsSave = true;
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setOption(QFileDialog::DontConfirmOverwrite, false);
    return run() == QDialog::Accepted;
}

}  // namespace qv::app
