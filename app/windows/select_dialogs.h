#pragma once
// Small modal and tool dialogs: a value list, a text-list editor, a chooser over a sectioned
// value list, the chapter-notes viewer and the picker between matching library entries.
// The logic behind them is in plain functions beside the windows.

#include "app/windows/base_dlg.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTextBrowser;

namespace qv::app {

class TPopupSelectValueDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TPopupSelectValueDlg(QWidget* parent = nullptr);
    QListWidget* lstValues;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TEditDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TEditDlg(QWidget* parent = nullptr);
    QPlainTextEdit* mmoEdit;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

// Shows the list in an editor; on OK the list takes the editor's lines.
bool ShowEditDlg(QStringList& list, const QString& caption = QString());

// The values of the section "%name%" (header compared without regard to case): the
// non-empty lines after it up to the next line that begins with "%".
QStringList SectionValues(const QStringList& list, const QString& section);
// The value to select: the first that contains value + "|", else the first equal to value
// without regard to case; -1 when none.
int PreselectValue(const QStringList& values, const QString& value);

class TSelectedValueDlg : public TBaseDlg {
    Q_OBJECT
public:
    TSelectedValueDlg(QStringList& list, const QString& section, QWidget* parent = nullptr);
    void FillValues();
    bool Edited() const { return FEdited; }

    QListWidget* lstValues;
    QPushButton* btnEdit;
    QPushButton* btnOK;
    QPushButton* btnCancel;

private:
    QStringList& FList;
    QString FSection;
    bool FEdited = false;
};

bool ShowSelectedValue(QStringList& list, const QString& section, QString& value, bool& edited);

// The chapter-notes viewer: one instance for the run, hidden when closed.
class TShowDataBaseIntroDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TShowDataBaseIntroDlg(QWidget* parent = nullptr);
    QTextBrowser* wb1;
    QLabel* lblNote1;
    QLabel* lblNote2;
    QPushButton* btnClose;
};
TShowDataBaseIntroDlg* DataBaseIntroDlg();  // created on first use
TShowDataBaseIntroDlg* ExistingDataBaseIntroDlg();  // null until first used
void ShowDataBaseIntro(const QString& html);
void FreeDataBaseIntroDlg();

// One library index entry as the picker shows it.
struct TDataIndexRow {
    QString code;
    QString name;
    QString unit;
    QString libraryFile;
};
// Code, name and unit at exactly 15, 50 and 8 code-page bytes, joined by single blanks.
QString DataIndexLine(const TDataIndexRow& row);

class TSelectDataIndexByDBSearchDlg : public TBaseDlg {
    Q_OBJECT
public:
    TSelectDataIndexByDBSearchDlg(const QList<TDataIndexRow>& rows, const QString& programDir,
                                  QWidget* parent = nullptr);
    QListWidget* lstData;
    QLabel* lblFileName;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showFileOf(int row);
    QList<TDataIndexRow> FRows;
    QString FProgramDir;
};

// The index of the chosen entry, -1 on Cancel or without a selection.
int ShowSelectDataIndex(const QList<TDataIndexRow>& rows, const QString& programDir);

}  // namespace qv::app
