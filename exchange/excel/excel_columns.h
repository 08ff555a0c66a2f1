#pragma once
// Which sheet column holds which content of a bill of quantities: the seven selectors of the
// import dialog (code, name, features, unit, quantity, composite unit price and total) and
// the list of further contents ("单价=H", "备注=", ...). Columns count from 1 ("A"); 0 is no
// column.

#include <QString>
#include <QStringList>

namespace qv::exchange {

// The spreadsheet's own column names: 1 "A", 26 "Z", 27 "AA", 52 "AZ", 53 "BA".
QString ColumnLetters(int AColumn);
// The column of a name ("A" 1, "AB" 28); 0 for an empty or foreign text.
int ColumnOfLetters(const QString& ALetters);

enum class TExcelContent { Code = 0, Name, Features, Unit, Quantity, ZhPrice, ZhTotal };
inline constexpr int ExcelSelectorCount = 7;
// The selectors offer "A" to "Z" only.
inline constexpr int SelectorLastColumn = 26;

class TExcelColumnMap {
public:
    TExcelColumnMap();
    // The column of a content; 0 when it is not mapped.
    int Column(TExcelContent AContent) const { return fColumns[int(AContent)]; }
    bool IsMapped(TExcelContent AContent) const { return Column(AContent) > 0; }
    void SetColumn(TExcelContent AContent, int AColumn);
    // A code column chosen: name, features, unit and quantity take the next four letters; a
    // letter past "Z" leaves its content unmapped.
    void CodeChanged(int AColumn);
    // The features set to none: unit and quantity follow the name ("A" and "B" without one).
    void FeaturesChanged(int AColumn);
    // "清空列设置": the seven selectors to none; the further contents keep their letters.
    void Clear();

    // Lines "content=letter", in order; the letter is empty when unmapped.
    QStringList MoreColumns;
    // Lines "code=caption" of the project's columns, for the user columns (A单价 ... E文本).
    QStringList ColumnCaptions;
    // The column of a further content; 0 when it is not listed or has no letter.
    int MoreColumn(const QString& AContent) const;
    // The caption under which a user column (its code, "A单价") stands; empty when none.
    QString CaptionOfCode(const QString& ACode) const;

    // The further contents when the dialog opens, with the captions of the project's user
    // columns among them.
    static QStringList DefaultMoreColumns(const QStringList& AUserColumnCaptions);

private:
    int fColumns[ExcelSelectorCount];
};

}  // namespace qv::exchange
