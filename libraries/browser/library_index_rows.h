#pragma once
// The rows of the library index editor: one row per entry of the live library index, in
// index order, with the rules by which typed cells, the file choice and the row commands change
// the entries. No widgets: the dialog shows what this answers.

#include "documents/library/library_database.h"

#include <QString>
#include <QStringList>

namespace qv::libraries {

class TLibraryIndexRows {
public:
    enum TColumn : int {
        colNo,          // 序号, not editable
        colStyle,       // browse letter A-D
        colName,
        colShortCut,
        colBid,         // specialty
        colPartid,      // division
        colBeforeChar,  // code prefix
        colLoadClass,   // mark
        colFile,        // library file
        colError,       // shown only
        ColumnCount
    };

    explicit TLibraryIndexRows(documents::TBudgetDataBase& ADataBase) : FDataBase(ADataBase) {}

    static QStringList Captions();
    // The browse letter a typed text gives: its first character A-D in either case, else none.
    static documents::TDataBaseitemType StyleOf(const QString& AText);

    int RowCount() const { return FDataBase.GetItemCount(); }
    documents::TDataBaseItem* Item(int ARow) const { return FDataBase.GetItems(ARow); }
    QString Text(int ARow, int AColumn) const;
    bool IsEditable(int ARow, int AColumn) const;
    // Stores a typed cell when it differs from the entry (texts without regard to case); true
    // when the entry changed. A changed library file clears the error text.
    bool SetText(int ARow, int AColumn, const QString& AText);

    // A new empty entry at the end; its row.
    int AddRow();
    // A new empty entry before the row's entry (appended without one); its row.
    int InsertRow(int ARow);
    // Removes and frees the row's entry; false without one.
    bool DeleteRow(int ARow);
    // The file chosen for the row's entry (absolute path): an entry without a name or with an
    // error text is named after the file; the file is kept relative to the library folder and
    // the error text cleared. False without an entry or a file.
    bool ChooseFile(int ARow, const QString& APath);

    // A row heading a browse group.
    bool IsGroupRow(int ARow) const;
    // A library row whose file does not exist or that carries an error text.
    bool IsBroken(int ARow) const;

    // The library folder, absolute.
    QString DataBaseDir() const { return FDataBase.GetDataBaseDir(); }

    // Set by every change of an entry, a row or an option.
    bool Modified = false;

private:
    documents::TBudgetDataBase& FDataBase;
};

}  // namespace qv::libraries
