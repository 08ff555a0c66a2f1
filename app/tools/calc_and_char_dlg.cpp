#include "app/tools/calc_and_char_dlg.h"

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "platform/messages/messages.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSaveFile>
#include <QTableWidget>
#include <QTextBlock>
#include <QVBoxLayout>

namespace qv::app {

std::vector<QStringList> CharacterRows(const QStringList& AEntries) {
    std::vector<QStringList> rows;
    const int full = int(AEntries.size()) / 10;
    for (int r = 0; r < full; ++r)
        rows.push_back(AEntries.mid(r * 10, 10));
    rows.push_back(AEntries.mid(full * 10));
    return rows;
}

QStringList ReadCodePageLines(const QString& AFileName) {
    QFile f(AFileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = text::fromCp936(f.readAll());
    text.remove(u'\r');
    QStringList lines = text.split(u'\n');
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

bool WriteCodePageLines(const QString& AFileName, const QStringList& ALines) {
    QDir().mkpath(QFileInfo(AFileName).absolutePath());
    QSaveFile f(AFileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString& line : ALines)
        text += line + QStringLiteral("\r\n");
    f.write(text::toCp936(text));
    return f.commit();
}

QString TCalcAndCharDlg::CharacterFile() {
    const TClientSystem* s = ClientSystem();
    return s ? QStringLiteral("%1/%2").arg(s->GetProgramDir(), QStringLiteral("特殊字符.txt")) : QString();
}

QString TCalcAndCharDlg::BrandFile() {
    const TClientSystem* s = ClientSystem();
    return s ? QDir(s->GetEnterpriseQuotaDir()).filePath(QStringLiteral("品牌产地.txt")) : QString();
}

TCalcAndCharDlg::TCalcAndCharDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("CalcAndCharDlg"));
    setWindowTitle(QStringLiteral("特符与品牌产地"));
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    lstChar = new QTableWidget(0, 10);
    lstChar->horizontalHeader()->hide();
    lstChar->verticalHeader()->hide();
    lstChar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int c = 0; c < 10; ++c)
        lstChar->setColumnWidth(c, 20);
    lstChar->setMinimumWidth(10 * 20 + 44);
    layout->addWidget(lstChar, 2);
    mmoExp = new QPlainTextEdit;
    layout->addWidget(mmoExp, 1);
    FLoading = true;
    if (!BrandFile().isEmpty())
        mmoExp->setPlainText(ReadCodePageLines(BrandFile()).join(u'\n'));
    FLoading = false;
    ApplyFontSize(true);
    connect(lstChar, &QTableWidget::cellDoubleClicked, this, [this] { lstCharDblClick(); });
    mmoExp->viewport()->installEventFilter(this);
    connect(mmoExp, &QPlainTextEdit::textChanged, this, [this] {
        if (!FLoading && !BrandFile().isEmpty())
            WriteCodePageLines(BrandFile(), mmoExp->toPlainText().split(u'\n'));
    });
}

void TCalcAndCharDlg::FillCharacters() {
    lstChar->setRowCount(0);
    const QString name = CharacterFile();
    if (name.isEmpty() || !QFile::exists(name))
        return;
    const std::vector<QStringList> rows = CharacterRows(ReadCodePageLines(name));
    lstChar->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r)
        for (int c = 0; c < rows[r].size(); ++c) {
            auto* cell = new QTableWidgetItem(rows[r][c]);
            cell->setTextAlignment(Qt::AlignCenter);
            lstChar->setItem(r, c, cell);
        }
}

void TCalcAndCharDlg::lstCharDblClick() {
    QTableWidgetItem* cell = lstChar->currentItem();
    if (cell && !cell->text().isEmpty())
        InsertTextIntoActiveWindow(cell->text());
}

void TCalcAndCharDlg::mmoExpDblClick() {
    const QString line = mmoExp->textCursor().block().text();
    if (!line.isEmpty())
        InsertTextIntoActiveWindow(line);
}

bool TCalcAndCharDlg::eventFilter(QObject* AWatched, QEvent* AEvent) {
    if (AWatched == mmoExp->viewport() && AEvent->type() == QEvent::MouseButtonDblClick) {
        const bool handled = TBaseDlg::eventFilter(AWatched, AEvent);
        mmoExpDblClick();
        return handled;
    }
    return TBaseDlg::eventFilter(AWatched, AEvent);
}

bool InsertTextIntoActiveWindow(const QString& AText) {
    QWidget* w = ActiveChildwin();
    if (!w)
        return false;
    messages::SendMessage(w, messages::WM_INSERT_TEXT, reinterpret_cast<quintptr>(&AText), 0);
    return true;
}

TCalcAndCharDlg* ShowCalcAndCharDlg() {
    static QPointer<TCalcAndCharDlg> dlg;
    if (!dlg) {
        dlg = new TCalcAndCharDlg(MainWindow());
        dlg->FillCharacters();
    }
    dlg->show();
    dlg->raise();
    return dlg;
}

}  // namespace qv::app
