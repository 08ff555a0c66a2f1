// The BIFF8 reader over the project's own compound-file reader: the workbook's globals (sheets,
// shared strings, formats, cell styles, date system) and each sheet's cells, merges and column
// widths. It reads what FreeXL refuses although the file is sound (an empty string in the
// shared-string table makes FreeXL give up). Every length is checked against the record that
// holds it, so a damaged stream ends in a message, never outside the buffer.

#include "platform/storage/compound_file.h"
#include "platform/workbook/number_format.h"
#include "platform/workbook/workbook_backend.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

namespace qv::workbook {

namespace {

constexpr quint16 kBof = 0x0809, kEof = 0x000A, kContinue = 0x003C, kFilePass = 0x002F;
constexpr quint16 kDateMode = 0x0022, kFormat = 0x041E, kXf = 0x00E0, kBoundSheet = 0x0085;
constexpr quint16 kSst = 0x00FC, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD;
constexpr quint16 kLabelSst = 0x00FD, kLabel = 0x0204, kRString = 0x00D6, kBoolErr = 0x0205;
constexpr quint16 kFormula = 0x0006, kString = 0x0207, kMergedCells = 0x00E5, kColInfo = 0x007D;
// Row and column indexes count from 0, so the last cell of a sheet is row 65535, column 255.
constexpr int kXlsRows = 65536, kXlsColumns = 256;

// Both read at any alignment and test no length: the caller must have made sure that two or four
// bytes are left.
quint16 U16(const char* p) { return qFromLittleEndian<quint16>(p); }
quint32 U32(const char* p) { return qFromLittleEndian<quint32>(p); }

// Unpacks a 32-bit packed number: bit 1 picks a signed 30-bit integer over the top of a double,
// and bit 0 asks for a division by 100. So 4939, which is 1234 * 4 + 3, is the integer 1234
// divided by 100, that is 12.34.
double Rk(quint32 rk) {
    double value;
    if (rk & 2) {
        // The cast to signed comes before the shift so that the sign is carried down: 0xFFFFFFFE
        // gives -1.
        value = double(qint32(rk) >> 2);
    } else {
        // With the two flag bits cleared, the other 30 become the high bits of a double whose low
        // 34 bits are zero: 0x3FF00000 gives 1.0.
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) ? value / 100 : value;
}

// A record with the CONTINUE records that follow it, read as one run of bytes; `breaks` holds
// the offsets at which a CONTINUE began (a string's characters re-state their width there).
struct TRecord {
    quint16 type = 0;
    QByteArray data;
    // Ascending, since `data` only grows while they are noted; the binary search in AtBreak
    // depends on that order.
    std::vector<int> breaks;
};

// Steps through records, each a two-byte type, a two-byte length and the data. The stream is held
// by reference, so the byte array must outlive this object.
class TRecordStream {
public:
    TRecordStream(const QByteArray& stream, qint64 offset) : fStream(stream), fPos(offset) {}
    // False at the stream's end; sets `damaged` when a record's length runs past it.
    bool Next(TRecord& rec, bool* damaged) {
        // Fewer than four bytes left, or a start offset past the end, is a plain end and not
        // damage. `damaged` is not cleared here, so the caller must set it to false first.
        if (fPos + 4 > fStream.size()) return false;
        rec.type = U16(fStream.constData() + fPos);
        int size = U16(fStream.constData() + fPos + 2);
        if (fPos + 4 + size > fStream.size()) {
            *damaged = true;
            return false;
        }
        rec.data = fStream.mid(fPos + 4, size);
        rec.breaks.clear();
        fPos += 4 + size;
        // Joined here, a CONTINUE needs no case in the callers' loops. Even a record of length 0
        // moves fPos on by its four header bytes, so the walk comes to an end.
        while (fPos + 4 <= fStream.size() && U16(fStream.constData() + fPos) == kContinue) {
            size = U16(fStream.constData() + fPos + 2);
            if (fPos + 4 + size > fStream.size()) {
                *damaged = true;
                return false;
            }
            // Must be noted before the append: the size so far is the offset of the new piece's
            // first byte. After 8224 bytes of data the break is 8224.
            rec.breaks.push_back(int(rec.data.size()));
            rec.data += fStream.mid(fPos + 4, size);
            fPos += 4 + size;
        }
        return true;
    }

private:
    const QByteArray& fStream;
    qint64 fPos;
};

// Reads the strings of a record, minding the width byte that each CONTINUE re-states inside
// a string's characters.
class TStringReader {
public:
    explicit TStringReader(const TRecord& rec, int pos = 0) : fRec(rec), fPos(pos) {}
    int Pos() const { return fPos; }
    // Takes 64 bits so that a 32-bit length from the file can be compared without wrapping. The
    // position moves only when the whole skip fits.
    bool Skip(qint64 n) {
        if (n < 0 || fPos + n > fRec.data.size()) return false;
        fPos += int(n);
        return true;
    }
    bool U8(quint8* v) {
        if (fPos + 1 > fRec.data.size()) return false;
        *v = quint8(fRec.data.at(fPos++));
        return true;
    }
    bool U16v(quint16* v) {
        if (fPos + 2 > fRec.data.size()) return false;
        *v = U16(fRec.data.constData() + fPos);
        fPos += 2;
        return true;
    }
    bool U32v(quint32* v) {
        if (fPos + 4 > fRec.data.size()) return false;
        *v = U32(fRec.data.constData() + fPos);
        fPos += 4;
        return true;
    }
    // An XLUnicodeString (16-bit count) or a ShortXLUnicodeString (8-bit count); `rich`
    // allows the rich-text and phonetic parts of the shared-string table's items.
    bool String(bool shortCount, bool rich, QString* out) {
        quint16 count = 0;
        if (shortCount) {
            quint8 c8 = 0;
            if (!U8(&c8)) return false;
            count = c8;
        } else if (!U16v(&count)) {
            return false;
        }
        quint8 flags = 0;
        if (!U8(&flags)) return false;
        // The sizes of the formatting runs and of the phonetic part stand before the characters,
        // but their bytes come after them, so both are kept until the end.
        quint16 runs = 0;
        quint32 ext = 0;
        if (rich && (flags & 0x08) && !U16v(&runs)) return false;
        if (rich && (flags & 0x04) && !U32v(&ext)) return false;
        bool wide = flags & 0x01;
        out->clear();
        out->reserve(count);
        for (int i = 0; i < count; ++i) {
            // The byte at a break is a new width flag and not a character. A string may thus start
            // with one byte per character and go on with two: with a break at 20, the byte at 20
            // sets `wide` and the next character starts at 21.
            if (AtBreak() && i > 0) {
                quint8 f = 0;
                if (!U8(&f)) return false;
                wide = f & 0x01;
            }
            if (wide) {
                quint16 u = 0;
                if (!U16v(&u)) return false;
                out->append(QChar(u));
            } else {
                quint8 b = 0;
                if (!U8(&b)) return false;
                // A narrow character is the low byte of a UTF-16 unit whose high byte is zero, so
                // no code page plays a part.
                out->append(QChar(b));
            }
        }
        // A run takes four bytes. Without this step the next item of the shared-string table would
        // be read from the wrong place: 2 runs and a phonetic part of 10 bytes skip 18.
        return Skip(qint64(runs) * 4) && Skip(ext);
    }

private:
    bool AtBreak() const {
        return std::binary_search(fRec.breaks.begin(), fRec.breaks.end(), fPos);
    }
    const TRecord& fRec;
    int fPos;
};

// `offset` counts from the start of the workbook stream and must lead to the sheet's own BOF
// record.
struct TSheetEntry {
    TSheetInfo info;
    quint32 offset = 0;
};

// Load must succeed first: it keeps the stream and fills the string, format and style tables.
// ReadRows then walks the same stream again from a sheet's offset and resolves its cells against
// those tables. fSheets and fSheetInfos are extended together, so one index serves both.
class TBiff8Backend : public TWorkbookBackend {
public:
    bool Load(const QString& path, QString* error) {
        QString damage;
        const auto file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared, &damage);
        if (!file) {
            *error = damage.isEmpty() ? QStringLiteral("不是有效的 xls 文件") : damage;
            return false;
        }
        // A "Book" stream can hold an older BIFF version; ReadGlobals tells by the version in the
        // BOF record and refuses it.
        const QString name = file->root()->hasStream(QStringLiteral("Workbook"))
                                 ? QStringLiteral("Workbook")
                                 : QStringLiteral("Book");
        const auto bytes = file->root()->readStream(name);
        if (!bytes) {
            *error = file->root()->hasStream(name) ? file->root()->error()
                                                   : QStringLiteral("文件中没有工作簿流");
            return false;
        }
        fStream = *bytes;
        return ReadGlobals(error);
    }

    WorkbookFormat Format() const override { return WorkbookFormat::Xls; }
    bool Date1904() const override { return fDate1904; }
    const std::vector<TSheetInfo>& Sheets() const override { return fSheetInfos; }
    bool ReadRows(int sheet, const TWorkbookReader::TRowSink& sink, TSheetLayout* layout,
                  QString* error) override;

private:
    bool ReadGlobals(QString* error);
    bool StyledCell(int xf, double value, TCell& cell) const;

    QByteArray fStream;
    bool fDate1904 = false;
    std::vector<TSheetEntry> fSheets;
    std::vector<TSheetInfo> fSheetInfos;
    std::vector<QString> fStrings;
    std::map<int, QString> fFormats;
    // The position is the style index that a cell carries, the value a number-format id.
    // StyledCell looks that id up in fFormats and then among the built-in codes.
    std::vector<int> fXfFormats;
};

// Covers the records from the first BOF to the first EOF; types without a branch here are passed
// over. The sheets' own records are reached later through the offsets gathered here.
bool TBiff8Backend::ReadGlobals(QString* error) {
    TRecordStream records(fStream, 0);
    TRecord rec;
    bool damaged = false;
    if (!records.Next(rec, &damaged) || rec.type != kBof || rec.data.size() < 4) {
        *error = QStringLiteral("工作簿流不以 BOF 记录开始");
        return false;
    }
    if (U16(rec.data.constData()) != 0x0600) {
        *error = QStringLiteral("不是 BIFF8 格式的工作簿（版本 %1）")
                     .arg(U16(rec.data.constData()), 4, 16, QLatin1Char('0'));
        return false;
    }
    while (records.Next(rec, &damaged)) {
        const char* d = rec.data.constData();
        const int n = int(rec.data.size());
        if (rec.type == kEof) break;
        // What follows this record is encrypted, so reading on would take noise for lengths and
        // strings.
        if (rec.type == kFilePass) {
            *error = QStringLiteral("工作簿有密码保护");
            return false;
        }
        if (rec.type == kDateMode && n >= 2) {
            fDate1904 = U16(d) == 1;
        } else if (rec.type == kFormat && n >= 2) {
            // The string starts behind the two-byte id. A code that cannot be read is left out,
            // and cells that use it get the built-in code of that id or General.
            TStringReader s(rec, 2);
            QString code;
            if (s.String(false, false, &code)) fFormats[U16(d)] = code;
        } else if (rec.type == kXf && n >= 4) {
            // The order of arrival is the index, so each style record long enough to hold a format
            // id adds one entry. A cell names its style in 16 bits, hence no more than 65536 can
            // be addressed.
            if (fXfFormats.size() < 65536) fXfFormats.push_back(U16(d + 2));
        } else if (rec.type == kBoundSheet && n >= 6) {
            TSheetEntry entry;
            entry.offset = U32(d);
            const quint8 state = quint8(d[4]) & 0x03;
            const quint8 kind = quint8(d[5]);
            TStringReader s(rec, 6);
            if (!s.String(true, false, &entry.info.name)) {
                *error = QStringLiteral("工作表名称已损坏");
                return false;
            }
            entry.info.visibility = state == 0   ? SheetVisibility::Visible
                                    : state == 1 ? SheetVisibility::Hidden
                                                 : SheetVisibility::VeryHidden;
            // Charts and macro sheets hold no cells.
            if (kind != 0) continue;
            if (fSheets.size() >= 4096) {
                *error = QStringLiteral("工作表过多");
                return false;
            }
            // Sheets skipped above take no index, so a sheet number counts worksheets alone.
            fSheets.push_back(entry);
            fSheetInfos.push_back(entry.info);
        } else if (rec.type == kSst && n >= 8) {
            TStringReader s(rec, 8);
            const quint32 unique = U32(d + 4);
            // Each item takes at least three bytes: the count bounds what is reserved.
            fStrings.reserve(std::min<quint32>(unique, quint32(n / 3)));
            // A count that is too high ends in the error below, as String fails once the data is
            // used up. Empty items are stored too: cells name strings by position, and leaving one
            // out would shift all later ones.
            for (quint32 i = 0; i < unique; ++i) {
                QString text;
                if (!s.String(false, true, &text)) {
                    *error = QStringLiteral("共享字符串表已损坏（第 %1 项）").arg(i + 1);
                    return false;
                }
                fStrings.push_back(text);
            }
        }
    }
    // Next returns false both at the end and on damage; the flag tells the two apart.
    if (damaged) {
        *error = QStringLiteral("工作簿流的记录超出流的末尾");
        return false;
    }
    return true;
}

// The value's type and format from the cell's style: a number under a date format is a date.
bool TBiff8Backend::StyledCell(int xf, double value, TCell& cell) const {
    // An infinity or NaN has no display form; false tells the caller to store no cell.
    if (!std::isfinite(value)) return false;
    QString code = QStringLiteral("General");
    // From style to code: if fXfFormats[21] is 14 and the file defines no format 14, the code is
    // the built-in "mm-dd-yy" and the cell becomes a date. A code from the file wins over the
    // built-in one of the same id, and a style index outside the table leaves General.
    if (xf >= 0 && size_t(xf) < fXfFormats.size()) {
        const int id = fXfFormats[size_t(xf)];
        const auto custom = fFormats.find(id);
        code = custom != fFormats.end() ? custom->second : BuiltinNumberFormat(id);
        if (code.isEmpty()) code = QStringLiteral("General");
    }
    cell.numberFormat = code;
    const bool date = IsDateFormat(code);
    cell.type = date ? CellType::DateTime : CellType::Number;
    cell.number = date ? SerialToDateTime(value, fDate1904) : value;
    return true;
}

// Parses the whole sheet into memory before the sink sees a row, so a damaged sheet ends in an
// error with no rows delivered, though `layout` may be partly filled by then. `sheet` must be a
// valid index into Sheets().
bool TBiff8Backend::ReadRows(int sheet, const TWorkbookReader::TRowSink& sink, TSheetLayout* layout,
                             QString* error) {
    layout->hasMerges = Known::Yes;
    layout->hasColumnWidths = Known::Yes;
    const TSheetEntry& entry = fSheets[size_t(sheet)];
    TRecordStream records(fStream, entry.offset);
    TRecord rec;
    bool damaged = false;
    if (!records.Next(rec, &damaged) || rec.type != kBof) {
        *error = QStringLiteral("工作表的起始位置无效");
        return false;
    }
    // Cells are kept by row and column: writers do not always write a row's cells in order.
    std::map<int, std::map<int, TCell>> cells;
    // The one way into `cells`. Callers set the type and value first, as FinishCellTexts works on
    // the finished cell. A position outside the sheet is dropped, and a second cell at the same
    // position replaces the first.
    const auto put = [&](int row, int column, TCell cell) {
        if (row < 0 || row >= kXlsRows || column < 0 || column >= kXlsColumns) return;
        cell.column = column;
        FinishCellTexts(cell);
        cells[row][column] = std::move(cell);
    };
    // A formula with a text result is spread over two records: FORMULA gives the position, STRING
    // the text. The cell waits here in between, with isFormula already set.
    bool stringPending = false;
    int pendingRow = 0, pendingColumn = 0;
    TCell pendingCell;
    while (records.Next(rec, &damaged)) {
        const char* d = rec.data.constData();
        const int n = int(rec.data.size());
        if (rec.type == kEof) break;
        if (rec.type == kBof) {
            *error = QStringLiteral("工作表中嵌套的 BOF 记录");
            return false;
        }
        if (stringPending && rec.type == kString) {
            TStringReader s(rec);
            // A text that is empty or cannot be read leaves no cell, as with the other text
            // records below.
            if (s.String(false, false, &pendingCell.text) && !pendingCell.text.isEmpty()) {
                pendingCell.type = CellType::Text;
                put(pendingRow, pendingColumn, pendingCell);
            }
            stringPending = false;
            continue;
        }
        stringPending = false;
        // Cell records open with row, column and style, two bytes each. Merges and column widths
        // have a layout of their own and check their length in their own cases; for them the three
        // values below mean nothing.
        if (n < 6 && rec.type != kMergedCells && rec.type != kColInfo) continue;
        const int row = n >= 2 ? U16(d) : 0;
        const int column = n >= 4 ? U16(d + 2) : 0;
        const int xf = n >= 6 ? U16(d + 4) : 0;
        TCell cell;
        switch (rec.type) {
            case kNumber:
                if (n >= 14) {
                    if (StyledCell(xf, qFromLittleEndian<double>(d + 6), cell)) put(row, column, cell);
                }
                break;
            case kRk:
                if (n >= 10 && StyledCell(xf, Rk(U32(d + 6)), cell)) put(row, column, cell);
                break;
            case kMulRk:
                // One record for a run of neighbouring cells: items of six bytes (style, packed
                // number) between the four-byte head and the two-byte last column. With n = 24 the
                // offsets are 4, 10 and 16, which gives three cells from `column` on.
                for (int off = 4, c = column; off + 6 <= n - 2; off += 6, ++c) {
                    TCell one;
                    if (StyledCell(U16(d + off), Rk(U32(d + off + 2)), one)) put(row, c, one);
                }
                break;
            case kLabelSst:
                if (n >= 10) {
                    // The index points into the table that ReadGlobals filled. One outside it
                    // fails the sheet, since showing some other text would be worse than a
                    // message.
                    const quint32 index = U32(d + 6);
                    if (index >= fStrings.size()) {
                        *error = QStringLiteral("第 %1 行第 %2 列的共享字符串序号无效").arg(row + 1).arg(column + 1);
                        return false;
                    }
                    cell.type = CellType::Text;
                    cell.text = fStrings[index];
                    if (!cell.text.isEmpty()) put(row, column, cell);
                }
                break;
            case kLabel:
            case kRString: {
                // The text stands in the record itself, behind the six-byte head. Formatting runs
                // after the characters are left unread, since nothing else is taken from the
                // record.
                TStringReader s(rec, 6);
                if (s.String(false, false, &cell.text) && !cell.text.isEmpty()) {
                    cell.type = CellType::Text;
                    put(row, column, cell);
                }
                break;
            }
            case kBoolErr:
                if (n >= 8) {
                    // Byte 7 says how to read byte 6: zero means a boolean, anything else an error
                    // code. A code missing from the table shows as #N/A.
                    if (d[7] == 0) {
                        cell.type = CellType::Boolean;
                        cell.number = d[6] != 0 ? 1 : 0;
                    } else {
                        static const std::map<int, const char*> errors{
                            {0x00, "#NULL!"}, {0x07, "#DIV/0!"}, {0x0F, "#VALUE!"}, {0x17, "#REF!"},
                            {0x1D, "#NAME?"}, {0x24, "#NUM!"}, {0x2A, "#N/A"}};
                        const auto e = errors.find(quint8(d[6]));
                        cell.type = CellType::Error;
                        cell.text = QString::fromLatin1(e != errors.end() ? e->second : "#N/A");
                    }
                    put(row, column, cell);
                }
                break;
            case kFormula:
                if (n >= 14) {
                    cell.isFormula = true;
                    // The eight bytes from offset 6 hold the cached result. Ones in the top 16
                    // bits would make a NaN as a double, so they can mark a result that is not a
                    // number; byte 6 then gives its kind.
                    if (U16(d + 12) == 0xFFFF) {
                        const quint8 kind = quint8(d[6]);
                        if (kind == 0) {  // the text follows in a STRING record
                            stringPending = true;
                            pendingRow = row;
                            pendingColumn = column;
                            pendingCell = cell;
                        } else if (kind == 1) {
                            cell.type = CellType::Boolean;
                            cell.number = d[8] != 0 ? 1 : 0;
                            put(row, column, cell);
                        } else if (kind == 2) {
                            cell.type = CellType::Error;
                            cell.text = QStringLiteral("#VALUE!");
                            put(row, column, cell);
                        }
                    } else {
                        if (StyledCell(xf, qFromLittleEndian<double>(d + 6), cell)) put(row, column, cell);
                    }
                }
                break;
            case kMergedCells:
                if (n >= 2) {
                    const int count = U16(d);
                    // Stops at the record's end even if `count` promises more: 18 bytes hold two
                    // ranges. The file stores first row, last row, first column, last column,
                    // while TRange takes both firsts and then both lasts, hence the offsets 0, 4,
                    // 2, 6.
                    for (int i = 0; i < count && 2 + i * 8 + 8 <= n; ++i) {
                        const char* m = d + 2 + i * 8;
                        TRange r{U16(m), U16(m + 4), U16(m + 2), U16(m + 6)};
                        if (!r.isEmpty()) layout->merges.push_back(r);
                    }
                }
                break;
            case kColInfo:
                if (n >= 10) {
                    TColumnWidth w;
                    w.firstColumn = U16(d);
                    // Clamped before the test below, so a range that starts past column 255 ends
                    // up reversed and is dropped.
                    w.lastColumn = std::min<int>(U16(d + 2), kXlsColumns - 1);
                    // Stored in 1/256 of a character width: 2304 is 9 characters.
                    w.width = U16(d + 4) / 256.0;
                    w.hidden = U16(d + 8) & 1;
                    if (w.firstColumn <= w.lastColumn) layout->columnWidths.push_back(w);
                }
                break;
            default:
                break;
        }
    }
    if (damaged) {
        *error = QStringLiteral("工作表的记录超出流的末尾");
        return false;
    }
    int minCol = kXlsColumns, maxCol = -1;
    TRow out;
    // The maps give rows and columns in ascending order, so front and back are a row's outermost
    // cells. Both exist, because a row enters the map only together with a cell.
    for (auto& [r, byColumn] : cells) {
        out.row = r;
        out.cells.clear();
        for (auto& [c, cell] : byColumn) out.cells.push_back(std::move(cell));
        minCol = std::min(minCol, out.cells.front().column);
        maxCol = std::max(maxCol, out.cells.back().column);
        // The sink may stop the delivery by returning false; that counts as success.
        if (!sink(out)) break;
    }
    // A sheet without stored cells leaves usedRange as the caller passed it.
    if (!cells.empty())
        layout->usedRange = {cells.begin()->first, minCol, cells.rbegin()->first, maxCol};
    return true;
}

}  // namespace

// Hands the caller a loaded backend that it owns, or null with the reason from Load in `error`.
std::unique_ptr<TWorkbookBackend> OpenBiff8(const QString& path, QString* error) {
    auto backend = std::make_unique<TBiff8Backend>();
    if (!backend->Load(path, error)) return nullptr;
    return backend;
}

}  // namespace qv::workbook
