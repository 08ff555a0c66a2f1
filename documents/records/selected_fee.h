#pragma once
// Fee schemes (方案): named sets of predefined rates that fill the cells of a dynamic fee grid
// (by row key and column key) or of a cost table (by row marks and column letter). A scheme
// list travels between projects as a rate-table file ".flb", which is exactly the list's
// stream form at version 139.

#include "model/core/model_fwd.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::documents {

// One row of a scheme.
struct TSelectFeeItem {
    QString fInd;    // 特征: the row key, or the marks of the rows it applies to
    QString fCol;    // 代码: the column key or letter
    QString fName;   // 名称
    QString fValue;  // 值: the text before the first "|" is the value, the rest describes it
    QStringList fSelectedValue;  // the values offered for choice
};

class TSelectedFee {
public:
    QString Name;
    int GroupID = 0;  // 分组号, stored from version 80

    TSelectFeeItem* AddItem();
    // Appended when AIndex is outside the rows.
    TSelectFeeItem* InsertItem(int AIndex);
    void DeleteItem(int AIndex);  // nothing outside the rows
    void Clear() { fItems.clear(); }
    int IndexOf(const TSelectFeeItem* AItem) const;
    int GetItemCount() const { return int(fItems.size()); }
    TSelectFeeItem* Items(int AIndex) const;  // nullptr outside
    // The row's value: fValue up to the first "|", trimmed; empty outside the rows.
    QString GetValue(int AIndex) const;
    // The first row with that column and row key (letter case ignored); nullptr when none.
    TSelectFeeItem* Find(const QString& ACol, const QString& AInd) const;

    // The scheme form (row count, rows, name, group from version 80). False on damaged or
    // short data; the rows read so far stay.
    bool ReadScheme(filer::TReader& AReader, int AVersion);
    void WriteScheme(filer::TWriter& AWriter, int AVersion) const;
    // The stand-alone form: version and scheme form, compressed. False when the bytes do not
    // decompress or do not read; a too new version raises TBudgetException.
    bool LoadfromStream(QIODevice* AStream);
    bool SaveToStream(QIODevice* AStream, int AVersion) const;

private:
    std::vector<std::unique_ptr<TSelectFeeItem>> fItems;
};

class TSelectedFeeList {
public:
    // Holds one empty scheme, "默认方案".
    TSelectedFeeList();
    ~TSelectedFeeList();

    int CurrentIndex = 0;

    TSelectedFee* Add(std::unique_ptr<TSelectedFee> AScheme);
    void Delete(int AIndex);  // nothing outside
    void Clear() { fItems.clear(); }
    void Move(int ACur, int ANew);
    int GetItemCount() const { return int(fItems.size()); }
    TSelectedFee* GetItems(int AIndex) const;  // nullptr outside
    // The scheme at CurrentIndex; nullptr when that is out of range.
    TSelectedFee* GetCurrentFee() const;
    // A copy through the stream form.
    void Assign(const TSelectedFeeList& ASource);

    // The list form: scheme count, the schemes, CurrentIndex. A scheme that fails ends the
    // read with false.
    bool ReadList(filer::TReader& AReader, int AVersion);
    void WriteList(filer::TWriter& AWriter, int AVersion) const;
    // Version and list form (a ".flb" file at version 139). LoadfromStream raises
    // TBudgetException for a version of 140 or above and answers false on damaged data.
    bool LoadfromStream(QIODevice* AStream);
    bool SaveToStream(QIODevice* AStream, int AVersion) const;

private:
    std::vector<std::unique_ptr<TSelectedFee>> fItems;
};

}  // namespace qv::documents
