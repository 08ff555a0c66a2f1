#pragma once
// "特符与品牌产地": a small tool window that inserts special characters from a grid, and lines
// of the user's list of brands and places of origin, into what the user edits in the active
// document window. One window, hidden on close.

#include "app/windows/base_dlg.h"

class QPlainTextEdit;
class QTableWidget;

namespace qv::app {

// The cells of the character grid: rows of ten in file order, then one more row with the
// rest (empty when the count is a multiple of ten).
std::vector<QStringList> CharacterRows(const QStringList& AEntries);
// One entry a line, code page 936; nothing for a missing file.
QStringList ReadCodePageLines(const QString& AFileName);
// Written beside and renamed.
bool WriteCodePageLines(const QString& AFileName, const QStringList& ALines);

class TCalcAndCharDlg : public TBaseDlg {
    Q_OBJECT
public:
    explicit TCalcAndCharDlg(QWidget* parent = nullptr);

    // Fills the grid from "特殊字符.txt" in the program folder.
    void FillCharacters();
    QTableWidget* lstChar;
    QPlainTextEdit* mmoExp;

    void lstCharDblClick();
    void mmoExpDblClick();
    static QString CharacterFile();
    static QString BrandFile();

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    bool FLoading = false;
};

// Sends the text to the active document window (message 1236); false without one.
bool InsertTextIntoActiveWindow(const QString& AText);
// Creates the window on first use, fills its grid, shows it without waiting.
TCalcAndCharDlg* ShowCalcAndCharDlg();

}  // namespace qv::app
