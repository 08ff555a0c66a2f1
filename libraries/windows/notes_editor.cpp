/*
 * Builds the hidden notes panel for its caller to place and wire up, and reads a picked notes file
 * into lines without touching that panel.
 */
#include "libraries/windows/notes_editor.h"

#include "app/windows/share_data.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::libraries {

TNotesEditor MakeNotesEditor(QWidget* parent, const QString& openCaption, const QString& openName) {
    TNotesEditor e;
    e.Panel = new QWidget(parent);
    auto* layout = new QVBoxLayout(e.Panel);
    layout->setContentsMargins(0, 0, 0, 0);
    e.Memo = new QPlainTextEdit(e.Panel);
    e.Memo->setObjectName(QStringLiteral("mmoRemark"));
    layout->addWidget(e.Memo);
    auto* hintRow = new QHBoxLayout;
    hintRow->addWidget(new QLabel(QStringLiteral("第一行为{%html%} 则表示是html格式内容，否则是text内容。"), e.Panel), 1);
    e.Open = new QPushButton(openCaption, e.Panel);
    e.Open->setObjectName(openName);
    hintRow->addWidget(e.Open);
    layout->addLayout(hintRow);
    e.Panel->hide();
    return e;
}

bool AskNotesFileLines(const QString& ext, const QString& filter, QStringList& lines) {
    // Without a ShareData object no dialog appears, and the empty path ends in false with lines
    // unchanged.
    const QString path = app::ShareData() ? app::ShareData()->AskOpenFileName(ext, filter, QString()) : QString();
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return false;
    // Text ending in a line feed yields a last empty line. "a", CR, LF, "b" splits into "a" with
    // its CR and "b"; the loop below then leaves "a" and "b".
    lines = QString::fromUtf8(f.readAll()).split(u'\n');
    for (QString& l : lines)
        if (l.endsWith(u'\r'))
            l.chop(1);
    return true;
}

}  // namespace qv::libraries
