#include "platform/db/jet_database.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <mutex>

extern "C" {
#include <mdbtools.h>
}

namespace qv::db {
namespace {

constexpr int OffsetMask = 0x1fff;

// Jet 3 files store text in the code page of the system that wrote them, for these files the
// program's own (936); the library reads its character sets once, when the first file opens.
void initCharsets() {
    static std::once_flag once;
    std::call_once(once, [] {
        qputenv("MDB_JET3_CHARSET", "CP936");
        qputenv("MDBICONV", "UTF-8");
    });
}

QString fromLibrary(char* text) {
    QString s = QString::fromUtf8(text ? text : "");
    g_free(text);
    return s;
}

// Number texts as the program writes them: the shortest form that reads back the same.
QString numberText(double v) {
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

bool usageMapSound(const MdbTableDef* table, qint64 pageCount) {
    const auto* map = static_cast<const unsigned char*>(table->usage_map);
    const size_t size = table->map_sz;
    if (!map || size < 1)
        return false;
    if (map[0] == 0)
        return size >= 5;
    if (map[0] == 1) {
        for (size_t i = 1; i + 4 <= size; i += 4) {
            const qint64 page = qint64(quint32(map[i]) | quint32(map[i + 1]) << 8 |
                                       quint32(map[i + 2]) << 16 | quint32(map[i + 3]) << 24);
            if (page != 0 && page >= pageCount)
                return false;
        }
    }
    return true;
}

// The property blob of a catalog row ("KKD" or "MR2", then records of a 32-bit length and
// a 16-bit kind): libmdb walks the records by their lengths and trusts them, so a record
// of length 0 made it loop for ever, allocating at each turn, and a length past the blob
// made it read beyond it. Checked here before libmdb reads the catalog.
bool propertyBlobSound(const unsigned char* ABlob, size_t ALength) {
    if (ALength < 4 || (std::memcmp(ABlob, "KKD", 4) != 0 && std::memcmp(ABlob, "MR2", 4) != 0))
        return ALength == 0;
    const auto get32 = [&](size_t at) {
        return quint32(ABlob[at]) | quint32(ABlob[at + 1]) << 8 | quint32(ABlob[at + 2]) << 16 |
               quint32(ABlob[at + 3]) << 24;
    };
    const auto get16 = [&](size_t at) { return quint32(ABlob[at]) | quint32(ABlob[at + 1]) << 8; };
    qint64 names = -1;  // the number of names of the last name list
    for (size_t pos = 4; pos < ALength;) {
        if (ALength - pos < 6)
            return false;
        const quint32 length = get32(pos);
        if (length < 6 || length > ALength - pos)
            return false;
        const size_t end = pos + length;
        const quint32 kind = get16(pos + 4);
        if (kind == 0x80) {
            // The list of property names: a 16-bit length before each name.
            names = 0;
            for (size_t at = pos + 6; at < end; ++names) {
                if (end - at < 2 || get16(at) > end - at - 2)
                    return false;
                at += 2 + get16(at);
            }
        } else if ((kind == 0x00 || kind == 0x01) && names >= 0) {
            // A block of values: a 32-bit length, a 16-bit name length and the name, then
            // values of a 16-bit length, a type, a name number and a 16-bit data size each.
            size_t at = pos + 6;
            if (end - at < 6 || get16(at + 4) > end - at - 6)
                return false;
            at += 6 + get16(at + 4);
            while (at < end) {
                if (end - at < 8)
                    return false;
                const quint32 value = get16(at);
                if (value < 8 || value > end - at || get16(at + 6) > end - at - 8 ||
                    qint64(get16(at + 4)) >= names)
                    return false;
                at += value;
            }
        }
        pos = end;
    }
    return true;
}

// Every property blob of the catalog is sound (see propertyBlobSound).
bool catalogPropertiesSound(MdbHandle* AMdb) {
    MdbCatalogEntry catalog{};
    catalog.mdb = AMdb;
    catalog.object_type = MDB_TABLE;
    catalog.table_pg = 2;
    MdbTableDef* table = mdb_read_table(&catalog);
    if (!table)
        return false;
    bool sound = mdb_read_columns(table) != nullptr;
    std::vector<char> bound(std::max<size_t>(AMdb->bind_size, MDB_BIND_SIZE) + 1);
    int length = 0;
    const int column = sound ? mdb_bind_column_by_name(table, const_cast<gchar*>("LvProp"),
                                                       bound.data(), &length)
                             : -1;
    if (sound && column > 0) {
        auto* props = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, column - 1));
        mdb_rewind_table(table);
        while (sound && mdb_fetch_row(table)) {
            if (length <= 0)
                continue;
            size_t size = 0;
            void* blob = mdb_ole_read_full(AMdb, props, &size);

            sound = !blob || propertyBlobSound(static_cast<const unsigned char*>(blob), size);
            free(blob);
        }
    }
    mdb_free_tabledef(table);
    return sound;
}

}  // namespace

bool TDbValue::toInteger(qint64& out) const {
    switch (type) {
    case TDbValueType::Integer: out = integer; return true;
    case TDbValueType::Boolean: out = boolean ? -1 : 0; return true;
    case TDbValueType::Real:
        if (!std::isfinite(real) || std::fabs(real) > 9.2e18)
            return false;
        out = qint64(std::llround(real));
        return true;
    case TDbValueType::Text: {
        bool ok = false;
        out = text.trimmed().toLongLong(&ok);
        if (!ok) {
            const double d = text.trimmed().toDouble(&ok);
            if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18)
                out = qint64(std::llround(d));
            else
                ok = false;
        }
        return ok;
    }
    case TDbValueType::Null: return false;
    }
    return false;
}

bool TDbValue::toReal(double& out) const {
    switch (type) {
    case TDbValueType::Integer: out = double(integer); return true;
    case TDbValueType::Real: out = real; return true;
    case TDbValueType::Boolean: out = boolean ? -1 : 0; return true;
    case TDbValueType::Text: {
        bool ok = false;
        out = text.trimmed().toDouble(&ok);
        return ok;
    }
    case TDbValueType::Null: return false;
    }
    return false;
}

bool TDbValue::toBoolean(bool& out) const {
    switch (type) {
    case TDbValueType::Boolean: out = boolean; return true;
    case TDbValueType::Integer: out = integer != 0; return true;
    case TDbValueType::Real: out = real != 0; return true;
    case TDbValueType::Text: {
        const QString t = text.trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("是")) {
            out = true;
            return true;
        }
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("否")) {
            out = false;
            return true;
        }
        double d = 0;
        if (!toReal(d))
            return false;
        out = d != 0;
        return true;
    }
    case TDbValueType::Null: return false;
    }
    return false;
}

bool TDbValue::toText(QString& out) const {
    switch (type) {
    case TDbValueType::Text: out = text; return true;
    case TDbValueType::Integer: out = QString::number(integer); return true;
    case TDbValueType::Real: out = numberText(real); return true;
    case TDbValueType::Boolean: out = boolean ? QStringLiteral("True") : QStringLiteral("False"); return true;
    case TDbValueType::Null: return false;
    }
    return false;
}

int TDbTable::ColumnIndex(const QString& name) const {
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

struct TJetDatabase::TState {
    MdbHandle* mdb = nullptr;
    QStringList tables;
    std::vector<MdbCatalogEntry*> entries;
    qint64 pageCount = 0;
    ~TState() {
        if (mdb)
            mdb_close(mdb);
    }
};

TJetDatabase::TJetDatabase() = default;
TJetDatabase::~TJetDatabase() = default;

bool TJetDatabase::Open(const QString& path) {
    Close();
    fLastError.clear();
    const QString shown = QFileInfo(path).fileName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        fLastError = QStringLiteral("无法打开数据库文件\"%1\"。").arg(shown);
        return false;
    }
    // The library trusts the header: refuse what cannot be a Jet 3 or 4 file before it reads.
    const QByteArray head = f.read(0x20);
    const qint64 size = f.size();
    f.close();
    const bool jet3 = head.size() >= 0x15 && head[0x14] == 0;
    const qint64 pageSize = jet3 ? 2048 : 4096;
    if (head.size() < 0x15 || head[0] != 0 || uchar(head[0x14]) > 1 || size < 3 * pageSize ||
        !head.mid(4, 15).startsWith("Standard Jet DB")) {
        fLastError = QStringLiteral("\"%1\"不是可识别的Access数据库。").arg(shown);
        return false;
    }
    initCharsets();
    auto state = std::make_unique<TState>();
    state->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!state->mdb) {
        fLastError = QStringLiteral("\"%1\"不是可识别的Access数据库。").arg(shown);
        return false;
    }
    if (state->mdb->f->db_key != 0) {
        fLastError = QStringLiteral("数据库\"%1\"已加密，无法读取。").arg(shown);
        return false;
    }
    // The catalog is a table too (its definition on page 2): check its usage map first.
    {
        MdbCatalogEntry catalog{};
        catalog.mdb = state->mdb;
        catalog.object_type = MDB_TABLE;
        catalog.table_pg = 2;
        MdbTableDef* table = mdb_read_table(&catalog);
        const bool sound = table && usageMapSound(table, size / pageSize);
        if (table)
            mdb_free_tabledef(table);
        if (!sound) {
            fLastError = QStringLiteral("无法读取数据库\"%1\"的表目录。").arg(shown);
            return false;
        }
    }
    if (!catalogPropertiesSound(state->mdb) || !mdb_read_catalog(state->mdb, MDB_TABLE)) {
        fLastError = QStringLiteral("无法读取数据库\"%1\"的表目录。").arg(shown);
        return false;
    }
    for (unsigned i = 0; i < state->mdb->num_catalog; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(state->mdb->catalog, i));
        if (!mdb_is_user_table(entry))
            continue;
        state->entries.push_back(entry);
        state->tables << QString::fromUtf8(entry->object_name);
    }
    state->pageCount = size / pageSize;
    fState = std::move(state);
    fFileName = path;
    return true;
}

void TJetDatabase::Close() {
    fState.reset();
    fFileName.clear();
}

bool TJetDatabase::IsOpen() const { return bool(fState); }

QStringList TJetDatabase::TableNames() const { return fState ? fState->tables : QStringList(); }

bool TJetDatabase::HasTable(const QString& name) const {
    return TableNames().contains(name, Qt::CaseInsensitive);
}

bool TJetDatabase::ReadTable(const QString& name, TDbTable& out) {
    out = {};
    fLastError.clear();
    if (!fState) {
        fLastError = QStringLiteral("数据库未打开。");
        return false;
    }
    int at = -1;
    for (int i = 0; i < fState->tables.size() && at < 0; ++i)
        if (fState->tables[i].compare(name, Qt::CaseInsensitive) == 0)
            at = i;
    if (at < 0) {
        fLastError = QStringLiteral("数据库中没有表\"%1\"。").arg(name);
        return false;
    }
    MdbHandle* mdb = fState->mdb;
    // A definition page past the end of the file does not read, and libmdb then takes the
    // page it read before for it: the definition of the previous table read.
    MdbCatalogEntry* entry = fState->entries[size_t(at)];
    if (entry->table_pg < 1 || qint64(entry->table_pg) >= fState->pageCount) {
        fLastError = QStringLiteral("无法读取表\"%1\"的定义。").arg(name);
        return false;
    }
    MdbTableDef* table = mdb_read_table(entry);
    if (!table || !mdb_read_columns(table) || table->num_cols == 0 ||
        table->num_cols > MDB_MAX_COLS) {
        if (table)
            mdb_free_tabledef(table);
        fLastError = QStringLiteral("无法读取表\"%1\"的定义。").arg(name);
        return false;
    }
    // The library follows a table's usage map without checking it; a damaged one would make
    // it read outside the map or end the process, so such a table is refused here.
    if (!usageMapSound(table, fState->pageCount)) {
        mdb_free_tabledef(table);
        fLastError = QStringLiteral("表\"%1\"的页面索引已损坏。").arg(name);
        return false;
    }
    out.name = fState->tables[at];
    std::vector<int> types;
    for (unsigned i = 0; i < table->num_cols; ++i) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
        out.columns << QString::fromUtf8(col->name);
        types.push_back(col->col_type);
    }
    mdb_rewind_table(table);
    std::vector<MdbField> fields(MDB_MAX_COLS);
    while (mdb_fetch_row(table)) {
        // The row just fetched is on the page in the handle's buffer: crack it again for the
        // null flags, which the library's text bindings do not keep.
        int start = 0;
        size_t length = 0;
        if (table->cur_row == 0 || mdb_find_row(mdb, int(table->cur_row) - 1, &start, &length) != 0)
            continue;
        start &= OffsetMask;
        const int count = mdb_crack_row(table, start, length, fields.data());
        if (count < 0)
            continue;
        std::vector<TDbValue> row(size_t(table->num_cols));
        for (unsigned i = 0; i < table->num_cols; ++i) {
            const MdbField& field = fields[i];
            TDbValue& v = row[i];
            const int type = types[i];
            if (type == MDB_BOOL) {
                v.type = TDbValueType::Boolean;
                v.boolean = !field.is_null;  // the null bit holds a Yes/No value
                continue;
            }
            if (field.is_null || !field.value)
                continue;
            const int s = field.start;
            const int n = field.siz;
            switch (type) {
            case MDB_BYTE:
                v.type = TDbValueType::Integer;
                v.integer = mdb->pg_buf[s];
                break;
            case MDB_INT:
                v.type = TDbValueType::Integer;
                v.integer = qint16(mdb_get_int16(mdb->pg_buf, s));
                break;
            case MDB_LONGINT:
                v.type = TDbValueType::Integer;
                v.integer = qint32(mdb_get_int32(mdb->pg_buf, s));
                break;
            case MDB_FLOAT:
                v.type = TDbValueType::Real;
                v.real = mdb_get_single(mdb->pg_buf, s);
                break;
            case MDB_DOUBLE:
            case MDB_DATETIME:
                v.type = TDbValueType::Real;
                v.real = mdb_get_double(mdb->pg_buf, s);
                break;
            case MDB_MONEY: {
                qint64 cents = 0;
                for (int b = 7; b >= 0; --b)
                    cents = (cents << 8) | mdb->pg_buf[s + b];
                v.type = TDbValueType::Real;
                v.real = double(cents) / 10000.0;
                break;
            }
            case MDB_NUMERIC: {
                const QString t = fromLibrary(mdb_col_to_string(mdb, mdb->pg_buf, s, type, n));
                v.type = TDbValueType::Real;
                v.real = t.toDouble();
                break;
            }
            case MDB_TEXT:
            case MDB_MEMO:
                v.type = TDbValueType::Text;
                if (n > 0)
                    v.text = fromLibrary(mdb_col_to_string(mdb, mdb->pg_buf, s, type, n));
                break;
            default:
                // Binary, OLE and GUID columns carry nothing the importers read.
                break;
            }
        }
        out.rows.push_back(std::move(row));
    }
    mdb_free_tabledef(table);
    return true;
}

}  // namespace qv::db
