/*
 * Builds the whole database in memory as a list of 4096-byte pages and then writes it out in one
 * go. Rows are packed and placed first, which settles each table's data pages and row count; the
 * catalog follows, since it records the page numbers of the table definitions. Usage maps come
 * next and the definitions last, because a definition holds the row count and the pointers to its
 * maps. Pages refer to each other by their index in the list, which is also their place in the
 * file. A failure at any step gives up the whole result.
 */
#include "platform/db/jet_writer/jet_writer.h"

#include <QFile>
#include <QSaveFile>
#include <cstring>

namespace qv::db {
namespace {

constexpr int PageSize = 4096;
constexpr int RowCountOffset = 12;  // data pages: type, 1, free space, table page, 4 unknown
constexpr int MemoHeader = 12;
constexpr int ColumnEntrySize = 25;

enum : uint8_t { ColBool = 0x01, ColInt = 0x03, ColLong = 0x04, ColDouble = 0x07, ColText = 0x0A,
                 ColOle = 0x0B, ColMemo = 0x0C };

// Overwrites bytes in place, low byte first, so the buffer must already reach past at + 1;
// append16 is the one that grows it.
void put16(QByteArray& b, int at, int v) {
    b[at] = char(v & 0xff);
    b[at + 1] = char((v >> 8) & 0xff);
}
void put32(QByteArray& b, int at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xff);
}
void append16(QByteArray& b, int v) {
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}
QByteArray ucs2(const QString& s) {
    QByteArray out;
    out.reserve(s.size() * 2);
    for (QChar c : s)
        append16(out, c.unicode());
    return out;
}

// The header page's scrambled block: a reader undoes RC4 with this fixed key over it.
void rc4(QByteArray& data, int from, int length) {
    const uint8_t key[4] = {0xc7, 0xda, 0x39, 0x6b};
    uint8_t s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = uint8_t(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        // XOR with the key stream is its own inverse, so the same routine scrambles here and
        // unscrambles in a reader.
        data[from + n] = char(uint8_t(data[from + n]) ^ s[(s[i] + s[j]) & 0xff]);
    }
}

struct TColumnLayout {
    QString name;
    uint8_t type = ColText;
    bool fixed = false;
    int size = 0;         // fixed bytes, or the declared maximum of a text
    int fixedOffset = 0;
    int varIndex = 0;
};

// Shared by packRow and tableDefinition, so the offsets written into the rows and those declared
// for the columns agree.
struct TLayout {
    std::vector<TColumnLayout> columns;
    int fixedBytes = 0;
    int varCount = 0;
};

// Gives fixed columns consecutive byte offsets and the others consecutive indexes. For Long,
// Boolean, Text, Int16 the fixed offsets are 0, 4 and 4, the text gets index 0, and fixedBytes is
// 6; a Boolean takes no bytes because its value lives in the null mask. The types come separately,
// one per column, because the catalog needs a code that TJetType does not have.
TLayout layoutOf(const std::vector<TJetColumn>& cols, const std::vector<uint8_t>& types) {
    TLayout l;
    for (size_t i = 0; i < cols.size(); ++i) {
        TColumnLayout c;
        c.name = cols[i].name;
        c.type = types[i];
        switch (c.type) {
        case ColBool: c.fixed = true; c.size = 0; break;
        case ColInt: c.fixed = true; c.size = 2; break;
        case ColLong: c.fixed = true; c.size = 4; break;
        case ColDouble: c.fixed = true; c.size = 8; break;
        case ColText: c.size = 510; break;
        default: c.size = 0; break;
        }
        if (c.fixed) {
            c.fixedOffset = l.fixedBytes;
            l.fixedBytes += c.size;
        } else {
            c.varIndex = l.varCount++;
        }
        l.columns.push_back(c);
    }
    return l;
}

uint8_t typeCode(TJetType t) {
    switch (t) {
    case TJetType::Boolean: return ColBool;
    case TJetType::Int16: return ColInt;
    case TJetType::Long: return ColLong;
    case TJetType::Double: return ColDouble;
    case TJetType::Text: return ColText;
    case TJetType::Memo: return ColMemo;
    }
    return ColText;
}

// Builds column count, fixed area, variable data, offset table and null mask, in that order. A
// Long 5 and a Text "Hi" give 2 + 4 + 4 bytes, then the end offset 10, the start offset 6 and the
// count 1 in two bytes each, then the mask byte 0x03: 17 bytes in all.
bool packRow(const TLayout& l, const std::vector<TJetValue>& values, QByteArray& row,
             QString* error) {
    const int n = int(l.columns.size());
    row.clear();
    append16(row, n);
    QByteArray fixed(l.fixedBytes, '\0');
    QByteArray mask((n + 7) / 8, '\0');
    std::vector<QByteArray> vars(size_t(l.varCount));
    std::vector<bool> varNull(size_t(l.varCount), true);
    for (int i = 0; i < n; ++i) {
        const TColumnLayout& c = l.columns[size_t(i)];
        // Values missing at the end of a row count as Null.
        const TJetValue v = i < int(values.size()) ? values[size_t(i)] : TJetValue{};
        const bool isNull = std::holds_alternative<std::monostate>(v);
        auto setBit = [&] { mask[i / 8] = char(uint8_t(mask[i / 8]) | (1u << (i % 8))); };
        auto bad = [&] {
            if (error)
                *error = QStringLiteral("column %1: the value does not fit the column").arg(c.name);
            return false;
        };
        // For a Boolean the mask bit is the value itself, while for other types a set bit means
        // "not Null". That is why this case is settled before the general Null test.
        if (c.type == ColBool) {
            if (std::holds_alternative<bool>(v) && std::get<bool>(v))
                setBit();
            else if (!isNull && !std::holds_alternative<bool>(v))
                return bad();
            continue;
        }
        if (isNull)
            continue;
        setBit();
        if (c.type == ColInt || c.type == ColLong) {
            if (!std::holds_alternative<qint64>(v))
                return bad();
            const qint64 x = std::get<qint64>(v);
            // Stores the low c.size bytes in little-endian order; -2 in an Int16 column becomes FE
            // FF.
            for (int b = 0; b < c.size; ++b)
                fixed[c.fixedOffset + b] = char((quint64(x) >> (8 * b)) & 0xff);
        } else if (c.type == ColDouble) {
            double d = 0;
            if (std::holds_alternative<double>(v))
                d = std::get<double>(v);
            else if (std::holds_alternative<qint64>(v))
                d = double(std::get<qint64>(v));
            else
                return bad();
            std::memcpy(fixed.data() + c.fixedOffset, &d, 8);
        } else if (c.type == ColText || c.type == ColMemo) {
            if (!std::holds_alternative<QString>(v))
                return bad();
            QByteArray bytes = ucs2(std::get<QString>(v));
            if (c.type == ColMemo) {
                // The length is counted in bytes, not characters, and sits in the first four bytes
                // of the head; the other eight stay 0. "Hi" starts with 04 00 00 80.
                QByteArray head(MemoHeader, '\0');
                put32(head, 0, quint32(bytes.size()) | 0x80000000u);  // the text follows inline
                bytes.prepend(head);
            }
            vars[size_t(c.varIndex)] = bytes;
            varNull[size_t(c.varIndex)] = false;
        } else {
            return bad();
        }
    }
    row.append(fixed);
    if (l.varCount > 0) {
        std::vector<int> offsets;
        for (int k = 0; k < l.varCount; ++k) {
            // A Null column gets an offset too and adds no data, so its start equals the next one.
            // An empty text looks the same here; only the mask bit tells them apart.
            offsets.push_back(int(row.size()));
            row.append(vars[size_t(k)]);
        }
        append16(row, int(row.size()));  // end of the variable data
        // The starts are stored last column first, so a reader going backwards from the mask meets
        // the count, then column 0, 1 and so on. A column's length is the next offset minus its
        // own.
        for (int k = l.varCount - 1; k >= 0; --k)
            append16(row, offsets[size_t(k)]);
        append16(row, l.varCount);
    }
    row.append(mask);
    // The limit is 4080 bytes: a page less its 12-byte head, the row count and one row offset. It
    // matches the test in addRow, so a row that passes here fits on a fresh page.
    if (row.size() > PageSize - RowCountOffset - 4) {
        if (error)
            *error = QStringLiteral("a row is wider than a page");
        return false;
    }
    return true;
}

struct TPages {
    std::vector<QByteArray> pages;
    // Growing the list can move its elements, so a reference to a page does not survive this call.
    // Callers keep the index instead.
    int alloc() {
        pages.emplace_back(PageSize, '\0');
        return int(pages.size()) - 1;
    }
};

QByteArray newDataPage(quint32 tablePage) {
    QByteArray p(PageSize, '\0');
    p[0] = 0x01;
    p[1] = 0x01;
    put32(p, 4, tablePage);
    return p;
}

// Appends a row to a data page; false when it does not fit.
bool addRow(QByteArray& page, const QByteArray& row) {
    const int count = uint8_t(page[RowCountOffset]) | (uint8_t(page[RowCountOffset + 1]) << 8);
    // Rows grow down from the end of the page, so the newest row's start is the end of the next
    // one. The mask keeps the 13 offset bits of the entry.
    const int end = count == 0 ? PageSize
                               : ((uint8_t(page[RowCountOffset + 2 * count]) |
                                   (uint8_t(page[RowCountOffset + 2 * count + 1]) << 8)) & 0x1fff);
    // On an empty page a 17-byte row starts at 4079, its offset goes to byte 14, and the free
    // space becomes 4079 - 16 = 4063.
    const int start = end - int(row.size());
    const int tableEnd = RowCountOffset + 2 + 2 * (count + 1);
    // Capping the count at 250 keeps a row number within one byte, which the usage map pointers
    // rely on.
    if (count >= 250 || start < tableEnd)
        return false;
    std::memcpy(page.data() + start, row.constData(), size_t(row.size()));
    put16(page, RowCountOffset + 2 + 2 * count, start);
    put16(page, RowCountOffset, count + 1);
    put16(page, 2, start - tableEnd);
    return true;
}

struct TWrittenTable {
    TLayout layout;
    QString name;
    bool system = false;
    int tdefPage = 0;
    // A lastData of -1 means the table has no data page; firstData has no meaning then.
    int firstData = 0, lastData = -1;
    qint64 rowCount = 0;
    quint32 usedMap = 0, freeMap = 0;
};

// Fills pages one after another and does not go back to an earlier one. Nothing else may allocate
// pages during the run: the usage map treats firstData to lastData as an unbroken range of this
// table's pages. The table's tdefPage must be set beforehand, as each data page stores it.
bool writeRows(TPages& pages, TWrittenTable& t, const std::vector<std::vector<TJetValue>>& rows,
               QString* error) {
    int current = -1;
    QByteArray row;
    for (const auto& values : rows) {
        if (!packRow(t.layout, values, row, error)) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(t.name, *error);
            return false;
        }
        if (current < 0 || !addRow(pages.pages[size_t(current)], row)) {
            current = pages.alloc();
            pages.pages[size_t(current)] = newDataPage(quint32(t.tdefPage));
            if (t.lastData < 0)
                t.firstData = current;
            t.lastData = current;
            // The result can be ignored because packRow has already refused rows too wide for an
            // empty page.
            addRow(pages.pages[size_t(current)], row);
        }
        ++t.rowCount;
    }
    return true;
}

// Lays out a 63-byte head, one 25-byte entry per column, then the length-prefixed names in the
// same order. Row count and both map pointers are copied from t, so they must be final by now.
QByteArray tableDefinition(const TWrittenTable& t) {
    QByteArray p(63, '\0');
    p[0] = 0x02;
    p[1] = 0x01;
    put32(p, 16, quint32(t.rowCount));
    p[40] = char(t.system ? 0x53 : 0x4e);
    const int n = int(t.layout.columns.size());
    put16(p, 41, n);
    put16(p, 43, t.layout.varCount);
    put16(p, 45, n);
    put32(p, 55, t.usedMap);
    put32(p, 59, t.freeMap);
    for (int i = 0; i < n; ++i) {
        const TColumnLayout& c = t.layout.columns[size_t(i)];
        QByteArray e(ColumnEntrySize, '\0');
        e[0] = char(c.type);
        put16(e, 5, i);
        put16(e, 7, c.fixed ? 0 : c.varIndex);
        put16(e, 9, i);
        if (c.type == ColText || c.type == ColMemo)
            put16(e, 11, 0x409);
        // The lowest bit marks a fixed column and tells which of the two positions above and below
        // applies: the variable index or the fixed offset.
        e[15] = char((c.fixed ? 0x01 : 0) | 0x02);
        put16(e, 21, c.fixed ? c.fixedOffset : 0);
        put16(e, 23, c.size);
        p.append(e);
    }
    for (const TColumnLayout& c : t.layout.columns) {
        const QByteArray name = ucs2(c.name);
        append16(p, int(name.size()));
        p.append(name);
    }
    append16(p, 0xffff);  // no variable-column usage entries
    // The length can be set only once everything is appended, and it leaves out the padding that
    // the caller adds.
    put32(p, 8, quint32(p.size()));
    return p;
}

}  // namespace

QByteArray WriteJet4(const std::vector<TJetTable>& tables, QString* error) {
    TPages pages;
    pages.alloc();  // 0: header
    pages.alloc();  // 1: usage maps
    pages.alloc();  // 2: the catalog's table definition

    std::vector<TWrittenTable> written;
    for (const TJetTable& table : tables) {
        TWrittenTable t;
        t.name = table.name;
        std::vector<uint8_t> types;
        for (const TJetColumn& c : table.columns)
            types.push_back(typeCode(c.type));
        t.layout = layoutOf(table.columns, types);
        // The definition page is reserved before the rows are written because their data pages
        // point back to it; its content comes much later.
        t.tdefPage = pages.alloc();
        if (!writeRows(pages, t, table.rows, error))
            return {};
        written.push_back(std::move(t));
    }

    TWrittenTable catalog;
    catalog.name = QStringLiteral("MSysObjects");
    catalog.system = true;
    catalog.tdefPage = 2;
    const std::vector<TJetColumn> catalogColumns = {
        {QStringLiteral("Id"), TJetType::Long},       {QStringLiteral("ParentId"), TJetType::Long},
        {QStringLiteral("Name"), TJetType::Text},     {QStringLiteral("Type"), TJetType::Int16},
        {QStringLiteral("Flags"), TJetType::Long},    {QStringLiteral("LvProp"), TJetType::Text}};
    std::vector<uint8_t> catalogTypes = {ColLong, ColLong, ColText, ColInt, ColLong, ColOle};
    // These codes override the column list: LvProp is laid out as ColOle. packRow accepts nothing
    // but Null for that code, so the catalog rows leave it empty.
    catalog.layout = layoutOf(catalogColumns, catalogTypes);
    std::vector<std::vector<TJetValue>> catalogRows;
    // The catalog lists itself first, with its own definition page 2 as Id. The flags pass through
    // a signed 32-bit value, -2147483646, whose four stored bytes keep the pattern 0x80000002.
    catalogRows.push_back({qint64(2), qint64(0), QStringLiteral("MSysObjects"), qint64(1),
                           qint64(qint32(0x80000002u)), {}});
    for (const TWrittenTable& t : written)
        catalogRows.push_back({qint64(t.tdefPage), qint64(0), t.name, qint64(1), qint64(0), {}});
    if (!writeRows(pages, catalog, catalogRows, error))
        return {};
    // From here on the catalog is treated like the other tables, so the loops below give it maps
    // and a definition as well.
    written.push_back(std::move(catalog));

    // Usage maps: a map of the table's own data pages, and an empty map of pages with room.
    int mapPage = 1;
    pages.pages[1] = newDataPage(0);
    // Returns a pointer with the page number above the low byte and the row number in it: row 3 on
    // page 1 is 0x103. A full map page is followed by a new one, allocated after all data pages so
    // that their ranges stay unbroken.
    auto addMapRow = [&](const QByteArray& row) {
        if (!addRow(pages.pages[size_t(mapPage)], row)) {
            mapPage = pages.alloc();
            pages.pages[size_t(mapPage)] = newDataPage(0);
            addRow(pages.pages[size_t(mapPage)], row);
        }
        const int count = uint8_t(pages.pages[size_t(mapPage)][RowCountOffset]);
        return (quint32(mapPage) << 8) | quint32(count - 1);
    };
    for (TWrittenTable& t : written) {
        // A map is a 0 byte, the first page number in four bytes, then one bit per page from there
        // on. Data pages 4 to 13 give a span of 10 and the bits FF 03. A table without rows gets
        // first page 0 and one clear byte.
        QByteArray used(5, '\0');
        if (t.lastData >= 0) {
            const int span = t.lastData - t.firstData + 1;
            put32(used, 1, quint32(t.firstData));
            QByteArray bits((span + 7) / 8, '\0');
            for (int i = 0; i < span; ++i)
                bits[i / 8] = char(uint8_t(bits[i / 8]) | (1u << (i % 8)));
            used.append(bits);
        } else {
            used.append('\0');
        }
        // At most 2043 bytes of bits fit, which is 16344 data pages per table. The limit also
        // ensures that the map fits on a fresh page in addMapRow.
        if (used.size() > PageSize / 2) {
            if (error)
                *error = QStringLiteral("%1: too many pages for one usage map").arg(t.name);
            return {};
        }
        t.usedMap = addMapRow(used);
        t.freeMap = addMapRow(QByteArray(6, '\0'));
    }
    for (const TWrittenTable& t : written) {
        QByteArray def = tableDefinition(t);
        // A definition has to fit on one page. With four-letter names each column takes 25 + 2 + 8
        // = 35 bytes, so 115 columns fit.
        if (def.size() > PageSize) {
            if (error)
                *error = QStringLiteral("%1: too many columns").arg(t.name);
            return {};
        }
        const int room = PageSize - int(def.size());
        def.append(QByteArray(room, '\0'));
        put16(def, 2, room);
        pages.pages[size_t(t.tdefPage)] = def;
    }

    // This reference stays valid because no page is allocated after this point.
    QByteArray& head = pages.pages[0];
    head[1] = 0x01;
    // The 16 bytes include the text's closing 0.
    std::memcpy(head.data() + 4, "Standard Jet DB", 16);
    head[0x14] = 0x01;  // Jet 4
    put16(head, 0x3c, 1252);
    put16(head, 0x6e, 0x409);
    // Must follow the two writes above, which lie inside the scrambled range 0x18 to 0x97. The
    // version byte at 0x14 lies before it and stays readable.
    rc4(head, 0x18, 128);  // the block is stored scrambled; the key inside reads as 0

    QByteArray out;
    out.reserve(int(pages.pages.size()) * PageSize);
    for (const QByteArray& p : pages.pages)
        out.append(p);
    return out;
}

bool WriteJet4File(const QString& path, const std::vector<TJetTable>& tables, QString* error) {
    const QByteArray bytes = WriteJet4(tables, error);
    // Even without tables a successful result holds the header, map and catalog pages, so empty
    // bytes always mean failure.
    if (bytes.isEmpty())
        return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves an existing database as it was.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error)
            *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

}  // namespace qv::db
