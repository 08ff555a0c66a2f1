/*
 * Keeps the assignment of sheet columns to bill contents and converts between column numbers and
 * letters. The main contents sit in an array indexed by TExcelContent whose entries are 0 or 1 to
 * 26, since the setters go through the range check in SetColumn. The further contents stay text
 * lines and are turned into numbers at each lookup, so they can name columns beyond "Z".
 */
#include "exchange/excel/excel_columns.h"

namespace qv::exchange {

QString ColumnLetters(int AColumn) {
    QString s;
    // The letters are digits from 1 to 26 without a zero, hence n - 1 in both places: 28 gives "B"
    // from 27 % 26, then 27 / 26 leaves 1 for "A", together "AB".
    for (int n = AColumn; n > 0; n = (n - 1) / 26)
        s.prepend(QChar(u'A' + (n - 1) % 26));
    return s;
}

int ColumnOfLetters(const QString& ALetters) {
    const QString t = ALetters.trimmed().toUpper();
    // Three letters end at "ZZZ", 18278, so the sum below cannot overflow.
    if (t.isEmpty() || t.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : t) {
        if (c < u'A' || c > u'Z')
            return 0;
        n = n * 26 + (c.unicode() - u'A' + 1);
    }
    return n;
}

// In the order of TExcelContent: code in "B" up to the composite total in "H".
TExcelColumnMap::TExcelColumnMap() : fColumns{2, 3, 4, 5, 6, 7, 8} {}

void TExcelColumnMap::SetColumn(TExcelContent AContent, int AColumn) {
    fColumns[int(AContent)] = AColumn > 0 && AColumn <= SelectorLastColumn ? AColumn : 0;
}

void TExcelColumnMap::CodeChanged(int AColumn) {
    SetColumn(TExcelContent::Code, AColumn);
    if (Column(TExcelContent::Code) <= 0)
        return;
    const TExcelContent next[] = {TExcelContent::Name, TExcelContent::Features, TExcelContent::Unit,
                                  TExcelContent::Quantity};
    // A code in "X" (24) puts the name in "Y" and the features in "Z"; unit and quantity would be
    // 27 and 28 and become 0.
    for (int i = 0; i < 4; ++i)
        SetColumn(next[i], AColumn + i + 1);
    // The composite price and total stand behind the quantity in a bill list: left where they
    // were, the price would read the quantity's column once the code moves right.
    const TExcelContent prices[] = {TExcelContent::ZhPrice, TExcelContent::ZhTotal};
    for (int i = 0; i < 2; ++i)
        if (Column(prices[i]) > 0)
            SetColumn(prices[i], AColumn + i + 5);
}

void TExcelColumnMap::FeaturesChanged(int AColumn) {
    SetColumn(TExcelContent::Features, AColumn);
    if (Column(TExcelContent::Features) > 0)
        return;
    const int name = Column(TExcelContent::Name);
    SetColumn(TExcelContent::Unit, name + 1);
    SetColumn(TExcelContent::Quantity, name + 2);
}

void TExcelColumnMap::Clear() {
    for (int& c : fColumns)
        c = 0;
}

int TExcelColumnMap::MoreColumn(const QString& AContent) const {
    for (const QString& line : MoreColumns) {
        const qsizetype eq = line.indexOf(u'=');
        // The first line with this content decides, even when its letter is empty.
        if (eq >= 0 && line.left(eq) == AContent)
            return ColumnOfLetters(line.mid(eq + 1));
    }
    return 0;
}

QString TExcelColumnMap::CaptionOfCode(const QString& ACode) const {
    for (const QString& line : ColumnCaptions) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.left(eq).compare(ACode, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

QStringList TExcelColumnMap::DefaultMoreColumns(const QStringList& AUserColumnCaptions) {
    QStringList lines;
    for (const char* c : {"单价", "备注", "规格型号"})
        lines << QString::fromUtf8(c) + u'=';
    // FillNodeFromRow recognizes these lines by comparing them with CaptionOfCode, so the captions
    // must be the same text in both lists.
    for (const QString& c : AUserColumnCaptions)
        lines << c + u'=';
    for (const char* c : {"市场人工费", "市场材料费", "市场机械费", "市场主材费", "市场设备费", "市场其他费", "市场单价", "序号"})
        lines << QString::fromUtf8(c) + u'=';
    for (int i = 0; i < 26; ++i)
        lines << QChar(u'A' + i) + QStringLiteral("金额=");
    return lines;
}

}  // namespace qv::exchange
