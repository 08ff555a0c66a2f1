/*
 * Builds project files for tests in a chosen format version, from plain records up to the packed
 * file. Records write their fields through a ValueWriter in a fixed order, and the version decides
 * which fields are present; nothing in the stream names a field, so order and version bounds are
 * the format. WrittenProject::Streams turns the records into named streams, CompoundFileOf puts
 * these into a compound file, and Ys5Of compresses that behind a size. Fields that only older
 * versions have are mostly filled with fixed values that are not taken from the records.
 */
#include "tests/support/ys5_writer/ys5_writer.h"

#include "tests/support/ys5_writer/lh5_encoder.h"

#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QtEndian>
#include <cstring>

namespace qv::testsupport::ys5 {

// The order of members matters: the buffer takes the address of bytes, and the writer that of the
// buffer, so the writer is made last and destroyed first.
struct ValueWriter::Impl {
    QByteArray bytes;
    QBuffer buffer{&bytes};
    std::unique_ptr<filer::TWriter> writer;
    Impl() {
        buffer.open(QIODevice::WriteOnly);
        writer = std::make_unique<filer::TWriter>(&buffer, filer::TextMode::Utf8WhenDiffers);
    }
};

ValueWriter::ValueWriter() : d(std::make_unique<Impl>()) {}
// Defined here because destroying the Impl needs its complete type.
ValueWriter::~ValueWriter() = default;

void ValueWriter::Int(qint32 v) { d->writer->WriteInteger(v); }

// Writes the tag and eight little-endian bytes directly, so that even a small value gets the
// 64-bit form.
void ValueWriter::Int64Tag(qint64 v) {
    char raw[9];
    raw[0] = char(filer::vaInt64);
    qToLittleEndian<qint64>(v, raw + 1);
    d->writer->WriteRaw(raw, 9);
}

// Copies the first ten bytes of the value as they lie in memory and leaves out the padding behind
// them. This relies on Ext being the x87 80-bit type.
void ValueWriter::Ext80(Ext v) {
    char raw[11] = {};
    raw[0] = char(filer::vaExtended);
    std::memcpy(raw + 1, &v, 10);
    d->writer->WriteRaw(raw, 11);
}

void ValueWriter::Bool(bool v) { d->writer->WriteBoolean(v); }
void ValueWriter::Str(const QString& v) { d->writer->WriteString(v); }
void ValueWriter::Date(double v) { d->writer->WriteDate(v); }
void ValueWriter::Raw(const QByteArray& bytes) { d->writer->WriteRaw(bytes); }

// The byte count goes first as an ordinary integer; empty data is just a count of 0.
void ValueWriter::Sized(const QByteArray& bytes) {
    Int(qint32(bytes.size()));
    Raw(bytes);
}

// Common start of the named streams and of nested objects and fee lists. The version comes first,
// since it decides even whether the last text of the header is there.
void ValueWriter::Header(qint32 version, qint32 type, const QString& name, const QString& id,
                         const QString& extra) {
    Int(version);
    Int(type);
    Str(name);
    Str(id);
    if (version >= 37) Str(extra);
}

QByteArray ValueWriter::bytes() {
    // The writer may still hold values of its own, so it must be flushed before the bytes are
    // read.
    d->writer->FlushBuffer();
    return d->bytes;
}

// Takes the version from the object that owns the record, as the record has no header of its own.
void DataRec::Write(ValueWriter& w, qint32 v) const {
    w.Int(bid);
    w.Str(code);
    if (v >= 17) w.Str(customCode);
    w.Str(suffix);
    w.Str(name);
    w.Str(specName);
    w.Str(units);
    for (Ext x : values) w.Ext80(x);
    w.Int(attrib);
    w.Int(int1);
    w.Str(identity);
    w.Int(int2);
    w.Int(int3);
    w.Int(int4);
    w.Int(flag1);
    w.Str(directoryId);
    w.Str(text1);
    w.Str(text2);
    w.Str(text3);
    // Versions 2 to 11 have six more values at this place.
    if (v >= 2 && v < 12) {
        w.Bool(false);
        w.Int(0);
        w.Int(0);
        w.Bool(false);
        w.Str(QStringLiteral("dropped"));
        w.Int(0);
    }
    if (v >= 2) {
        w.Str(text4);
        w.Str(text5);
    }
    if (v >= 2 && v < 12) {
        // The count is followed by four texts per group: 2 writes the number 2 and then g0 to g3
        // twice.
        w.Int(oldGroups);
        for (int i = 0; i < oldGroups; ++i)
            for (int k = 0; k < 4; ++k) w.Str(QStringLiteral("g%1").arg(k));
    }
    // Two more fillers, in versions 7 to 11 only.
    if (v >= 7 && v < 12) {
        w.Bool(true);
        w.Int(7);
    }
    if (v >= 20) w.Int(int5);
}

// Like the data record, this depends on the version of its owner. Most bounds here are written as
// "greater than", so v > 12 means from version 13 on.
void ViewRec::Write(ValueWriter& w, qint32 v) const {
    w.Str(name);
    w.Str(units);
    w.Str(amountExpression);
    w.Ext80(amountValue);
    // Ends with version 15; the prefix and name of the identity further down start with version
    // 16.
    if (v < 16) w.Str(oldSuffixText);
    for (int i = 0; i < 6; ++i) w.Str(fee[i]);
    w.Sized(lines);
    w.Str(calculateRule);
    w.Str(jobIdentity);
    w.Str(jobContent);
    w.Str(text1);
    w.Str(text2);
    if (v > 3) w.Bool(applyBelow);
    // Present in versions 4 to 11: six numbers and a flag, joined by three numbers and an integer
    // from version 6 on.
    if (v > 3 && v < 12) {
        for (int i = 0; i < 6; ++i) w.Ext80(0);
        w.Bool(false);
    }
    if (v > 5 && v < 12) {
        for (int i = 0; i < 3; ++i) w.Ext80(0);
        w.Int(0);
    }
    // The last two fees stand apart from the first six and start with version 13. Version 12 has
    // neither them nor the fillers above.
    if (v > 12) {
        w.Str(fee[6]);
        w.Str(fee[7]);
    }
    if (v > 15) {
        w.Str(identityPrefix);
        w.Str(identityName);
    }
    if (v > 22) {
        w.Str(audioCode);
        w.Str(audioName);
        w.Str(audioUnits);
        w.Ext80(audioPrice);
        w.Ext80(audioAmount);
        w.Ext80(auditIncrease);
        w.Ext80(auditDecrease);
    }
    if (v >= 28) {
        w.Ext80(extra);
        w.Bool(auditComputed);
    }
}

namespace {
// A row has ten slots of an integer, a number and a text, whatever the count of columns; children
// follow depth first, after their count.
void writeRow(ValueWriter& w, const RowRec& row) {
    for (int i = 0; i < 10; ++i) {
        w.Int(row.ints[i]);
        w.Ext80(row.floats[i]);
        w.Str(row.texts[i]);
        // Inside the loop on purpose of the layout: the row's id is repeated after each of the ten
        // slots.
        w.Int(row.id);
    }
    w.Int(qint32(row.children.size()));
    for (const RowRec& c : row.children) writeRow(w, c);
}

ColumnRec column(const QString& name, const QString& caption, int kind, bool key, bool sum,
                 bool total, int role, const QString& expr = QString()) {
    ColumnRec c;
    c.name = name;
    c.caption = caption;
    c.kind = kind;
    c.key = key;
    c.sum = sum;
    c.total = total;
    c.role = role;
    c.expression = expr;
    return c;
}
}  // namespace

// Makes one row per pair, numbered from 1. Values sit in slots by their type, not by column
// position, so the three texts fill text slots 0 to 2. The Amount column names the Expression
// column as its expression, and its values stay at their defaults.
FeeListRec FeeListRec::SummaryList(const QString& name, const QList<QPair<QString, QString>>& rows) {
    FeeListRec f;
    f.name = name;
    f.feeType = 2;
    f.feeStyle = 1;
    f.columns = {column("LineNo", "序号", 2, true, false, false, 0),
                 column("Name", "名称", 2, false, false, false, 2),
                 column("Expression", "表达式", 2, false, false, false, 0),
                 column("Amount", "合计", 4, false, false, true, 0, "Expression"),
                 column("Explain", "说明", 2, false, false, false, 0)};
    int n = 0;
    for (const auto& r : rows) {
        RowRec row;
        row.texts[0] = QString::number(++n);  // LineNo, the first text slot
        row.texts[1] = r.first;                // Name
        row.texts[2] = r.second;               // Expression
        row.id = n;
        f.rows.append(row);
    }
    // One more than the highest id used: three rows have ids 1 to 3 and give 4.
    f.itemMaxCount = n + 1;
    return f;
}

// Lists the heights 30 to 200 in steps of 10, which makes 18 rows with ids 0 to 17. Areas are
// matched by position; missing ones become 0 and surplus ones are ignored.
FeeListRec FeeListRec::LandAreas(const QList<Ext>& areas) {
    FeeListRec f;
    f.name = QStringLiteral("超高设置");
    f.feeType = 0;
    f.feeStyle = 5;
    f.columns = {column("Name", "高度", 2, false, false, false, 2),
                 column("Area", "面积", 1, false, true, true, 0)};
    for (int h = 30, i = 0; h <= 200; h += 10, ++i) {
        RowRec row;
        // The space brings two-digit heights to the width of three-digit ones, as in " 30m内" and
        // "100m内".
        row.texts[0] = (h < 100 ? QStringLiteral(" ") : QString()) + QString::number(h) +
                       QStringLiteral("m内");
        // Area is the second column but the first one holding a number, hence slot 0.
        row.floats[0] = i < areas.size() ? areas[i] : 0;
        row.id = i;
        f.rows.append(row);
    }
    f.itemMaxCount = 18;
    return f;
}

// Used both for a stream of its own and for a fee table inside an object, so it begins with its
// own header and version.
void FeeListRec::Write(ValueWriter& w) const {
    w.Header(version, 8, name, id, extra);
    w.Int(feeType);
    w.Int(feeStyle);
    w.Bool(readOnly);
    w.Int(totalIndex);
    // Both counts stand before the columns, although the second one concerns the rows.
    w.Int(qint32(columns.size()));
    w.Int(itemMaxCount);
    for (const ColumnRec& c : columns) {
        w.Str(c.name);
        w.Str(c.caption);
        w.Int(c.kind);
        w.Bool(c.visible);
        w.Bool(c.highlight);
        w.Int(c.width);
        w.Int(c.alignment);
        w.Str(c.expression);
        w.Bool(c.key);
        w.Bool(c.sum);
        w.Bool(c.total);
        w.Int(c.role);
        w.Str(c.extra);
        // Written once per column, from version 5 on.
        if (version >= 5) w.Int(c.decimals);
    }
    w.Int(qint32(rows.size()));
    for (const RowRec& r : rows) writeRow(w, r);
    if (version > 11) w.Str(extension);
}

QByteArray FeeListRec::Stream() const {
    ValueWriter w;
    Write(w);
    return w.bytes();
}

// Writes the object, then its fee table, then its children, depth first. Fields depend on the
// object's own version, so a tree may mix versions.
void ObjectRec::Write(ValueWriter& w) const {
    const qint32 v = version;
    w.Header(v, type, name, id, extra);
    w.Int(cls);
    // A filler for versions 4 to 32.
    if (v > 3 && v <= 32) w.Int(0);
    w.Int(tag);
    w.Int(objectId);
    w.Int(resourceId);
    w.Str(key);
    data.Write(w, v);
    view.Write(w, v);
    for (Ext x : market) w.Ext80(x);
    for (const QString& t : marketTexts) w.Str(t);
    w.Date(double(marketDate));
    w.Bool(marketFlag);
    w.Ext80(extraValue);
    w.Bool(flag1);
    w.Bool(flag2);
    w.Int(number1);
    if (v < 21) w.Int(0);
    w.Str(text1);
    w.Bool(useComponents);
    w.Bool(flag3);
    w.Int(changeState);
    w.Ext80(addQuantity);
    w.Ext80(totalCoef);
    w.Ext80(labourCoef);
    w.Ext80(materialCoef);
    w.Ext80(machineCoef);
    w.Str(note);
    if (v > 25) {
        w.Int(style);
        w.Ext80(styleValue);
    }
    if (v > 22) {
        w.Int(number2);
        w.Bool(flag4);
    }
    w.Bool(separateFee);
    if (v > 32) {
        w.Bool(needPriceFx);
        w.Bool(needGljFx);
    }
    // The flag tells the reader whether a fee table follows, so it must agree with the next line.
    w.Bool(bool(feeTable));
    if (feeTable) feeTable->Write(w);
    w.Int(qint32(children.size()));
    for (const ObjectRec& c : children) {
        // A child's class is written ahead of its header and again inside its body. A forcedClass
        // of 0 or more changes only this leading copy, so that the two can differ.
        w.Int(c.forcedClass >= 0 ? c.forcedClass : c.cls);
        c.Write(w);
    }
    if (isBook) {
        // The book's fields follow its children, gated on the version written last.
        const ObjectRec* o = this;
        while (!o->children.isEmpty()) o = &o->children.last();
        // The last version written is found by following last children down to a leaf; its fee
        // table, if there is one, comes after its own header. Example: in a book of version 38
        // whose last leaf has version 33 and no fee table, only the first group below is written.
        const qint32 last = o->feeTable ? o->feeTable->version : o->version;
        if (last > 32) {
            w.Str(billCode);
            w.Str(unitProjectName);
            w.Int(projectStyle);
        }
        if (last > 34) {
            w.Ext80(lawRate);
            w.Ext80(taxRate);
        }
        if (last > 35) {
            w.Str(specProjectName);
            w.Str(feeBase);
        }
        if (last > 37) w.Ext80(safeRate);
    }
}

QByteArray ObjectRec::Stream() const {
    ValueWriter w;
    Write(w);
    return w.bytes();
}

// The name goes into the header and the data record, and Streams also uses it as the stream name.
ObjectRec Book(const QString& name, qint32 version) {
    ObjectRec b;
    b.version = version;
    b.name = name;
    b.isBook = true;
    b.data.attrib = 0;
    b.data.name = name;
    return b;
}

// The kind is stored as the data record's attribute; class 1 sets jobs apart from resources, which
// have class 0.
ObjectRec Job(int kind, const QString& code, const QString& name, qint32 version) {
    ObjectRec o;
    o.version = version;
    o.cls = 1;
    o.data.attrib = kind;
    o.data.code = code;
    o.data.name = name;
    return o;
}

ObjectRec Resource(int kind, const QString& code, const QString& name, const QString& units,
                   Ext price, qint32 version) {
    ObjectRec o;
    o.version = version;
    o.cls = 0;
    o.data.attrib = kind;
    o.data.code = code;
    o.data.name = name;
    o.data.units = units;
    // The price has its place in slot 2 of the values; the other slots keep their defaults.
    o.data.values[2] = price;
    return o;
}

namespace {
// Only name, range, measure flag and guid come from the item, the last two depending on the
// version. The zeros and -1 are fixed, but their number and order are part of the layout.
void writeZhxs(ValueWriter& w, const QList<WrittenProject::ZhxsItem>& items, qint32 v) {
    w.Int(qint32(items.size()));
    for (const auto& it : items) {
        w.Ext80(0);
        w.Ext80(0);
        w.Int(-1);
        w.Ext80(0);
        w.Ext80(0);
        w.Ext80(0);
        w.Int(-1);
        w.Int(-1);
        w.Int(-1);
        w.Int(-1);
        w.Str(it.name);
        w.Str(it.range);
        for (int i = 0; i < 5; ++i) w.Ext80(0);
        w.Str(QString());
        if (v > 11)
            for (int i = 0; i < 5; ++i) w.Ext80(0);
        if (v >= 15) w.Int(it.useMeasure);
        if (v > 26) {
            w.Str(it.guid);
            w.Int(-1);
            w.Int(-1);
            w.Str(QString());
            w.Int(-1);
        }
        if (v >= 29) w.Int(0);
    }
}
}  // namespace

// Builds the streams by name. Inserting under a name already present replaces the earlier stream,
// so a book or fee list named like a fixed stream takes its place.
QMap<QString, QByteArray> WrittenProject::Streams() const {
    const qint32 v = version;
    QMap<QString, QByteArray> s;
    {
        ValueWriter w;
        w.Header(v, 5, QStringLiteral("版本说明"), QString());
        w.Int(copyRight);
        if (v >= 39) w.Int(model);
        s.insert(QStringLiteral("版本说明"), w.bytes());
    }
    {
        ValueWriter w;
        // This stream has no header, unlike the others built here, so its version cannot be read
        // from it.
        if (v <= 20) w.Int(0);
        w.Int(nextId);
        if (v > 3 && v < 16) w.Str(QStringLiteral("old"));
        if (v < 16)
            for (int i = 0; i < 4; ++i) w.Ext80(0);
        if (v > 3 && v < 16) w.Ext80(0);
        w.Int(qint32(taskNames.size()));
        for (const QString& n : taskNames) w.Str(n);
        w.Int(qint32(feeListNames.size()));
        for (const QString& n : feeListNames) w.Str(n);
        // Before version 12 a counted list with one entry follows, made of a name and sized data.
        if (v < 12) {
            w.Int(1);
            w.Str(QStringLiteral("skipped"));
            w.Sized(QByteArray("xyz"));
        }
        if (v > 24) w.Str(headerText1);
        if (v > 27) {
            // The third text stands before the second one in the stream.
            w.Str(headerText3);
            w.Str(headerText2);
            w.Int(qint32(headerList.size()));
            for (const QString& t : headerList) w.Str(t);
        }
        if (v >= 30) w.Sized(headerBlob);
        if (v > 33) {
            w.Ext80(headerValue1);
            w.Ext80(headerValue2);
        }
        if (v >= 38) w.Ext80(safeRate);
        s.insert(QStringLiteral("预算文件"), w.bytes());
    }
    {
        ValueWriter w;
        w.Header(v, 1, QStringLiteral("工程概况"), QString());
        w.Int(qint32(brief.size()));
        for (const BriefItem& it : brief) {
            w.Int(it.marker);
            w.Str(it.name);
            w.Int(it.type);
            w.Bool(it.reserve);
            if (v >= 4) w.Bool(it.readOnly);
            // Marker 0 means that the item carries a document as sized bytes; other markers mean a
            // table of rows.
            if (it.marker == 0) {
                w.Sized(it.document);
            } else {
                // The rows are counted but their cells are not: exactly three texts are written
                // per row, with empty ones for missing cells and none for cells beyond the third.
                w.Int(qint32(it.values.size()));
                for (const QStringList& r : it.values)
                    for (int k = 0; k < 3; ++k) w.Str(r.value(k));
            }
        }
        s.insert(QStringLiteral("工程概况"), w.bytes());
    }
    {
        ValueWriter w;
        // Single flags and numbers follow without any count, so one wrong version bound shifts the
        // meaning of what comes after it.
        w.Header(v, 2, QStringLiteral("计算规则"), QString());
        w.Bool(pwdProtect);
        w.Str(password);
        w.Int(projectStyle);
        if (v < 11) w.Int(99);
        w.Bool(useUnifyFee);
        if (v < 4) w.Bool(false);
        w.Bool(superHighByArea);
        w.Bool(azExceedBySelected);
        w.Int(areaStyle);
        w.Int(precision);
        w.Int(fileStyle);
        w.Bool(readOnly);
        if (v < 12) w.Bool(true);
        w.Bool(allowComponent);
        if (v < 16) w.Bool(true);
        if (v > 2) w.Bool(osIncludeXsFee);
        if (v > 3 && v < 12) w.Bool(true);
        if (v > 6 && v < 12)
            for (int i = 0; i < 4; ++i) w.Int(77);
        if (v > 7) w.Bool(showCoefficient);
        if (v > 9) w.Bool(ruleFlag1);
        // Only versions 14 and 15 have this list: a count of 2 and two texts.
        if (v == 14 || v == 15) {
            w.Int(2);
            w.Str(QStringLiteral("a"));
            w.Str(QStringLiteral("b"));
        }
        if (v > 16) w.Bool(showIdentityName);
        if (v > 17) {
            // Five digit settings from version 18 on, and seven from version 35 on.
            for (int i = 0; i < 5; ++i) w.Int(digits[i]);
            if (v > 34) {
                w.Int(digits[5]);
                w.Int(digits[6]);
            }
        }
        if (v > 21) w.Bool(superHighActive);
        if (v > 22) w.Str(ruleText);
        if (v > 23) {
            w.Int(ruleNumber);
            w.Bool(ruleFlag2);
        }
        if (v > 26) {
            w.Bool(ruleFlag3);
            w.Bool(ruleFlag4);
        }
        if (v > 29) w.Bool(ruleFlag5);
        if (v > 30) w.Ext80(ruleValue);
        if (v >= 32) {
            w.Bool(convertBillUnits);
            w.Bool(ruleFlag6);
        }
        s.insert(QStringLiteral("计算规则"), w.bytes());
    }
    {
        ValueWriter w;
        w.Header(v, 6, QStringLiteral("工料机表"), QString());
        w.Bool(includeCarriage);
        w.Bool(includeWaste);
        w.Int(maxId);
        w.Sized(marketMemo);
        // The lines are counted once, and their fields follow one another. The integers are not in
        // the order of their names: int2 to int4 stand before the identity and int1 after it.
        w.Int(qint32(lines.size()));
        for (const BasicLineRec& l : lines) {
            w.Int(l.id);
            w.Str(l.key);
            w.Str(l.code);
            w.Str(l.name);
            w.Str(l.units);
            w.Ext80(l.price);
            w.Int(l.attrib);
            w.Int(l.flag1);
            w.Int(l.int2);
            w.Int(l.int3);
            w.Int(l.int4);
            w.Str(l.identity);
            w.Int(l.int1);
            w.Int(l.number1);
            if (v < 21) w.Int(0);
            w.Str(l.text1);
            for (Ext x : l.market) w.Ext80(x);
            for (const QString& t : l.marketTexts) w.Str(t);
            w.Bool(l.marketFlag);
            w.Ext80(l.collect);
            w.Ext80(l.compound);
            w.Ext80(l.value5);
            w.Int(l.libraryId);
            w.Bool(l.primary);
            w.Str(l.memos);
            // The base price ends the line from version 41 on.
            if (v > 40) w.Ext80(l.basePrice);
        }
        s.insert(QStringLiteral("工料机表"), w.bytes());
    }
    // Takes the record by value, so setting the name and version leaves the project's own list
    // alone. The name in the header thereby equals the stream name, and the version that of the
    // project.
    auto list = [&](FeeListRec rec, const QString& name) {
        rec.name = name;
        rec.version = v;
        s.insert(name, rec.Stream());
    };
    list(landAreas, QStringLiteral("超高设置"));
    {
        FeeListRec stru = projectStru;
        // A list without columns counts as not filled in and gets fee type 0.
        if (stru.columns.isEmpty()) stru.feeType = 0;
        list(stru, QStringLiteral("项目结构"));
        FeeListRec audio = audioList;
        if (audio.columns.isEmpty()) audio.feeType = 0;
        list(audio, QStringLiteral("送审清单"));
    }
    {
        ValueWriter w;
        w.Header(v, 9, QStringLiteral("综合系数列表"), QString());
        writeZhxs(w, zhxs, v);
        s.insert(QStringLiteral("综合系数列表"), w.bytes());
    }
    // Further lists of the same layout, stored under the keys of the map and written in the
    // project's version.
    for (auto it = olderZhxs.begin(); it != olderZhxs.end(); ++it) {
        ValueWriter w;
        w.Header(v, 9, it.key(), QString());
        writeZhxs(w, it.value(), v);
        s.insert(it.key(), w.bytes());
    }
    {
        ValueWriter w;
        w.Header(v, 0, QStringLiteral("常量表"), QString());
        // Four lists in this order, each with its own count; nothing here makes names and values
        // equally long.
        for (const QStringList* l : {&unitNames, &unitSymbols, &constNames, &constValues}) {
            w.Int(qint32(l->size()));
            for (const QString& t : *l) w.Str(t);
        }
        s.insert(QStringLiteral("常量表"), w.bytes());
    }
    // Books and fee lists keep the versions set in them, which may differ from the project's.
    for (const ObjectRec& b : books) s.insert(b.name, b.Stream());
    for (const FeeListRec& f : feeLists) s.insert(f.name, f.Stream());
    // Removal comes after all streams are built and replacement after that, so a name in both omit
    // and replace ends up with the replacement. A replacement may also add a new name.
    for (const QString& name : omit) s.remove(name);
    for (auto it = replace.begin(); it != replace.end(); ++it) s.insert(it.key(), it.value());
    return s;
}

// Makes one book with one division that holds the given number of bills; each bill has one ration
// with a labour and a material resource. The names in taskNames and feeListNames repeat those of
// the book and the fee list. With 0 bills the division stays empty.
WrittenProject SampleProject(int bills, qint32 version) {
    WrittenProject p;
    p.version = version;
    p.taskNames = {QStringLiteral("预算书")};
    p.feeListNames = {QStringLiteral("单位工程费用")};
    p.brief = {{1, QStringLiteral("工程概况"), 1, false, false, {},
                {{QStringLiteral("建筑面积"), QStringLiteral("1200"), QStringLiteral("A1")}}}};
    ObjectRec book = Book(QStringLiteral("预算书"), version);
    ObjectRec division = Job(2, {}, QStringLiteral("土石方工程"), version);
    division.view.amountExpression = QStringLiteral("1");
    for (int i = 0; i < bills; ++i) {
        // The number is padded to three digits and starts again after 1000 bills: bill 7 has code
        // 010101007, and bill 1000 shares 010101000 with bill 0.
        ObjectRec bill = Job(36, QStringLiteral("010101%1").arg(i % 1000, 3, 10, QLatin1Char('0')),
                             QStringLiteral("清单%1").arg(i), version);
        bill.data.units = QStringLiteral("m3");
        // Cycles through seven expressions, from "1+2.5" to "7+2.5"; bill 3 gets "4+2.5".
        bill.view.amountExpression = QStringLiteral("%1+2.5").arg(i % 7 + 1);
        ObjectRec ration = Job(12, QStringLiteral("1-%1").arg(i % 50), QStringLiteral("定额"), version);
        ration.view.amountExpression = QStringLiteral("2");
        ration.view.fee[3] = QStringLiteral("[人工费]*5%");
        ration.addQuantity = i % 3 == 0 ? 0.5L : 0;
        // Codes repeat after 20 labour and 200 material resources, so larger samples use the same
        // resource in several bills.
        ration.Add(Resource(4, QStringLiteral("R%1").arg(i % 20), QStringLiteral("人工"), QStringLiteral("工日"), 30, version))
            .view.amountExpression = QStringLiteral("1.2");
        ration.Add(Resource(5, QStringLiteral("C%1").arg(i % 200), QStringLiteral("材料"), QStringLiteral("kg"), 4.5L, version))
            .view.amountExpression = QStringLiteral("3");
        // Children are held by value, so the ration is completed before it goes into the bill, and
        // the bill before it goes into the division.
        bill.Add(ration);
        division.Add(bill);
    }
    book.Add(division);
    p.books = {book};
    // The second and third rows refer to earlier ones by list name and row name, so renaming the
    // list or a row means changing these expressions too.
    p.feeLists = {FeeListRec::SummaryList(
        QStringLiteral("单位工程费用"),
        {{QStringLiteral("清单项目费"), QStringLiteral("[清单项目费]")},
         {QStringLiteral("税金"), QStringLiteral("[单位工程费用.清单项目费]*3.41%")},
         {QStringLiteral("合计"), QStringLiteral("[单位工程费用.清单项目费]+[单位工程费用.税金]")}})};
    return p;
}

QByteArray CompoundFileOf(const QMap<QString, QByteArray>& streams) {
    auto file = cfb::CompoundFile::createDetached();
    for (auto it = streams.begin(); it != streams.end(); ++it)
        file->root()->writeStream(it.key(), it.value());
    // A file that cannot be turned into bytes gives an empty array, not an error.
    return file->toBytes().value_or(QByteArray());
}

// The first four bytes are the unpacked size in little-endian order, for example 00 06 00 00 for
// 1536 bytes. The packed stream after them has no length or end mark of its own.
QByteArray Ys5Of(const QByteArray& compoundFile, int maxBlockSymbols) {
    QByteArray out(4, '\0');
    qToLittleEndian<qint32>(qint32(compoundFile.size()), out.data());
    out += PackLh5(compoundFile, maxBlockSymbols);
    return out;
}

QByteArray WrittenProject::CompoundFile() const { return CompoundFileOf(Streams()); }

// Smaller block limits give more blocks for the same content, without changing what it unpacks to.
QByteArray WrittenProject::Ys5(int maxBlockSymbols) const { return Ys5Of(CompoundFile(), maxBlockSymbols); }

}  // namespace qv::testsupport::ys5
