/*
 * Turns prepared pages into one compressed, checksummed block of bytes and back. Saving gathers
 * the styles into a table, writes title, styles, pages and objects through TOut in one fixed
 * order, packs the result and puts a short head before it. Loading checks the head, unpacks, and
 * reads the same fields in the same order through TIn, which throws EDamaged when a read would
 * pass the end; LoadPreparedReport turns that into a message. No field carries a tag, so writer
 * and reader must change together, and a new field needs a new version number and a version test
 * as in readStyle.
 */
#include "platform/report/prepared_file.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSaveFile>
#include <cmath>
#include <cstring>
#include <zlib.h>

namespace qv::rpt {

namespace {

constexpr char kMagic[4] = {'N', 'R', 'F', 'R'};
// Bounds both the file size and the unpacked size the head states, before any memory is taken for
// them: 1 GiB, where a damaged 32-bit size could ask for nearly 4.
constexpr quint32 kMaxPayload = 1u << 30;

// Numbers go out as their raw bytes in the machine's own byte order and without padding, so the
// width named in each num<...> call is part of the format.
struct TOut {
    QByteArray b;
    template <class T> void num(T v) {
        char raw[sizeof(T)];
        std::memcpy(raw, &v, sizeof(T));
        b.append(raw, sizeof(T));
    }
    void str(const QString& s) {
        const QByteArray u = s.toUtf8();
        // The length counts UTF-8 bytes, not characters: "宋体" is two characters but six bytes, so
        // it takes 4 + 6 = 10 bytes.
        num<quint32>(quint32(u.size()));
        b.append(u);
    }
    void bytes(const QByteArray& u) {
        num<quint32>(quint32(u.size()));
        b.append(u);
    }
};

// Carries no detail, because every kind of damage ends in the same message.
struct EDamaged {};

// Holds a reference to the bytes, so the array must outlive the reader. Each read checks what is
// left before it moves pos, so pos stays within the array.
struct TIn {
    const QByteArray& b;
    qsizetype pos = 0;
    qsizetype left() const { return b.size() - pos; }
    template <class T> T num() {
        if (left() < qsizetype(sizeof(T))) throw EDamaged{};
        T v;
        // Copied rather than cast, since pos may fall on an address that does not suit T.
        std::memcpy(&v, b.constData() + pos, sizeof(T));
        pos += sizeof(T);
        return v;
    }
    double real() {
        const double d = num<double>();
        // NaN must stop here: range tests such as "<= 0 || > 100" are both false for it, so it
        // would pass them.
        if (!std::isfinite(d)) throw EDamaged{};
        return d;
    }
    QByteArray bytes() {
        const quint32 n = num<quint32>();
        // Checked before mid, which would otherwise quietly return a shorter piece. The payload
        // limit keeps left() within 32 bits.
        if (n > quint32(left())) throw EDamaged{};
        QByteArray out = b.mid(pos, n);
        pos += n;
        return out;
    }
    QString str() { return QString::fromUtf8(bytes()); }
    // A count of items each at least minSize bytes long.
    quint32 count(qsizetype minSize) {
        const quint32 n = num<quint32>();
        // Multiplied in 64 bits so a huge count cannot wrap round. With 600 bytes left and items
        // of at least 60, a count of 11 needs 660 and is refused before a container is sized by
        // it.
        if (qint64(n) * minSize > left()) throw EDamaged{};
        return n;
    }
};

// Must keep the order of readStyle. CharSpacing comes last, so a version 1 style is the same
// record without its final four bytes.
void writeStyle(TOut& o, const TTextStyle& s) {
    o.str(s.FontName);
    o.num<double>(s.FontSize);
    o.num<qint32>(s.FontStyle);
    o.num<qint32>(s.FontColor);
    o.num<qint32>(s.Alignment);
    o.num<qint32>(s.FrameBits);
    for (float w : s.SideWidths) o.num<float>(w);
    o.num<double>(s.FrameWidth);
    o.num<qint32>(s.FrameColor);
    o.num<qint32>(s.FrameStyle);
    o.num<qint32>(s.FillColor);
    o.num<qint32>(s.Format);
    o.str(s.FormatStr);
    o.num<qint32>(s.LineSpacing);
    o.num<qint32>(s.GapX);
    o.num<qint32>(s.GapY);
    o.num<qint32>(s.RotationMode);
    o.num<qint32>(s.ShiftX);
    o.num<qint32>(s.ShiftY);
    o.num<double>(s.RotationDegrees);
    o.num<qint32>(s.CharSpacing);
}

TStylePtr readStyle(TIn& in, quint16 version) {
    auto s = std::make_shared<TTextStyle>();
    s->FontName = in.str();
    s->FontSize = in.real();
    s->FontStyle = in.num<qint32>();
    s->FontColor = in.num<qint32>();
    s->Alignment = in.num<qint32>();
    s->FrameBits = in.num<qint32>();
    for (float& w : s->SideWidths) w = in.num<float>();
    s->FrameWidth = in.real();
    s->FrameColor = in.num<qint32>();
    s->FrameStyle = in.num<qint32>();
    s->FillColor = in.num<qint32>();
    s->Format = in.num<qint32>();
    s->FormatStr = in.str();
    s->LineSpacing = in.num<qint32>();
    s->GapX = in.num<qint32>();
    s->GapY = in.num<qint32>();
    s->RotationMode = in.num<qint32>();
    s->ShiftX = in.num<qint32>();
    s->ShiftY = in.num<qint32>();
    s->RotationDegrees = in.real();
    // A version 1 file has no such field; the style keeps its default of 0, which passes the range
    // test below.
    if (version >= 2) s->CharSpacing = in.num<qint32>();
    if (s->CharSpacing < -1000 || s->CharSpacing > 1000) throw EDamaged{};
    if (s->FontSize <= 0 || s->FontSize > 1000) throw EDamaged{};
    return s;
}

}  // namespace

bool IsWatermarkObject(const QString& name) {
    // A prefix test that ignores case, so "waterview2" counts as well.
    return name.startsWith(QLatin1String("WaterView"), Qt::CaseInsensitive);
}

QByteArray SavePreparedReport(const TPreparedReport& report) {
    TOut o;
    // Styles are shared: each distinct one is written once.
    QHash<const TTextStyle*, quint32> index;
    std::vector<const TTextStyle*> styles;
    // Stands in for objects without a style. Being static it has one address, so all such objects
    // share one entry in the table, and the lookup below finds it again.
    static const TTextStyle plain;
    for (const TPreparedPage& p : report.Pages)
        for (const TPreparedObject& ob : p.Objects) {
            const TTextStyle* s = ob.Style ? ob.Style.get() : &plain;
            // Styles are told apart by address, not by value: two equal styles held separately
            // give two entries.
            if (!index.contains(s)) {
                index.insert(s, quint32(styles.size()));
                styles.push_back(s);
            }
        }
    o.num<double>(report.UnitsPerMm);
    o.str(report.Title);
    o.num<quint32>(quint32(styles.size()));
    for (const TTextStyle* s : styles) writeStyle(o, *s);
    o.num<quint32>(quint32(report.Pages.size()));
    for (const TPreparedPage& p : report.Pages) {
        o.str(p.Name);
        o.num<qint32>(p.PaperNumber);
        o.num<double>(p.PaperWidth);
        o.num<double>(p.PaperHeight);
        o.num<qint32>(p.Orientation);
        for (double m : p.Margins) o.num<double>(m);
        o.num<quint32>(quint32(p.Objects.size()));
        for (const TPreparedObject& ob : p.Objects) {
            o.str(ob.Name);
            o.num<quint8>(quint8(ob.Kind));
            o.num<double>(ob.Rect.x());
            o.num<double>(ob.Rect.y());
            o.num<double>(ob.Rect.width());
            o.num<double>(ob.Rect.height());
            o.num<quint32>(quint32(ob.Lines.size()));
            for (const QString& l : ob.Lines) o.str(l);
            o.str(ob.Text);
            o.str(ob.Source);
            // The first loop entered the style of each object, so the lookup finds its entry; the
            // default of 0 does not come into play.
            o.num<quint32>(index.value(ob.Style ? ob.Style.get() : &plain));
            o.num<quint32>(ob.Flags);
            o.num<double>(ob.Value);
            QByteArray png;
            // An object without a picture writes a length of 0, which the loader reads as no
            // picture. PNG keeps the pixels without loss.
            if (!ob.Picture.isNull()) {
                QBuffer buf(&png);
                buf.open(QIODevice::WriteOnly);
                ob.Picture.save(&buf, "PNG");
            }
            o.bytes(png);
            o.num<quint32>(quint32(ob.Runs.size()));
            for (const TTextRun& r : ob.Runs) {
                o.str(r.Text);
                o.num<qint32>(r.FontStyle);
                o.num<qint32>(r.FontColor);
                o.num<double>(r.FontSize);
            }
        }
    }
    // compressBound gives the largest size the packed bytes can take; compress2 puts the real
    // length back into packedSize, and the buffer is cut to it.
    uLongf packedSize = compressBound(uLong(o.b.size()));
    QByteArray packed(qsizetype(packedSize), Qt::Uninitialized);
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(o.b.constData()), uLong(o.b.size()), 6);
    packed.resize(qsizetype(packedSize));
    // The head takes 4 + 2 + 4 + 4 = 14 bytes: mark, version, unpacked size and checksum. Size and
    // checksum describe the unpacked bytes, so the loader can test them only after unpacking.
    TOut head;
    head.b.append(kMagic, 4);
    head.num<quint16>(kPreparedFileVersion);
    head.num<quint32>(quint32(o.b.size()));
    head.num<quint32>(quint32(crc32(0, reinterpret_cast<const Bytef*>(o.b.constData()), uInt(o.b.size()))));
    head.b.append(packed);
    return head.b;
}

// Reads into a report of its own and moves it to the caller's at the very end, so a failure at any
// step leaves the caller's report as it was.
bool LoadPreparedReport(const QByteArray& bytes, TPreparedReport& report, bool keepWatermark, QString* error) {
    auto fail = [&](const QString& m) {
        if (error) *error = m;
        return false;
    };
    const QString damaged = QStringLiteral("已生成的报表文件已损坏，不能打开。");
    // 14 is the length of the head, so the three reads from it below cannot throw; they stand
    // outside the try block.
    if (bytes.size() < 14 || std::memcmp(bytes.constData(), kMagic, 4) != 0)
        return fail(QStringLiteral("不是已生成的报表文件。"));
    TIn head{bytes, 4};
    const quint16 version = head.num<quint16>();
    if (version > kPreparedFileVersion)
        return fail(QStringLiteral("已生成的报表文件版本过高，请升级程序。"));
    const quint32 size = head.num<quint32>();
    const quint32 crc = head.num<quint32>();
    if (size > kMaxPayload) return fail(damaged);
    QByteArray payload(qsizetype(size), Qt::Uninitialized);
    uLongf outSize = size;
    // outSize goes in as the room there is and comes back as the bytes written. A stream that ends
    // early can still return Z_OK, hence the comparison with the stated size.
    if (uncompress(reinterpret_cast<Bytef*>(payload.data()), &outSize,
                   reinterpret_cast<const Bytef*>(bytes.constData() + head.pos), uLong(bytes.size() - head.pos)) != Z_OK ||
        outSize != size ||
        quint32(crc32(0, reinterpret_cast<const Bytef*>(payload.constData()), uInt(payload.size()))) != crc)
        return fail(damaged);
    TPreparedReport r;
    try {
        TIn in{payload};
        r.UnitsPerMm = in.real();
        if (r.UnitsPerMm <= 0 || r.UnitsPerMm > 100) throw EDamaged{};
        r.Title = in.str();
        // 60 lies below the shortest style, page and object records (104, 64 and 73 bytes), so the
        // count test never refuses a table of these that is whole.
        std::vector<TStylePtr> styles(in.count(60));
        for (auto& s : styles) s = readStyle(in, version);
        r.Pages.resize(in.count(60));
        for (TPreparedPage& p : r.Pages) {
            p.Name = in.str();
            p.PaperNumber = in.num<qint32>();
            p.PaperWidth = in.real();
            p.PaperHeight = in.real();
            p.Orientation = in.num<qint32>();
            for (double& m : p.Margins) m = in.real();
            if (p.PaperWidth <= 0 || p.PaperHeight <= 0 || p.PaperWidth > 10000 || p.PaperHeight > 10000)
                throw EDamaged{};
            const quint32 n = in.count(60);
            p.Objects.reserve(n);
            for (quint32 k = 0; k < n; ++k) {
                TPreparedObject ob;
                ob.Name = in.str();
                const quint8 kind = in.num<quint8>();
                // Tested before the cast, so Kind holds one of its three named values.
                if (kind > 2) throw EDamaged{};
                ob.Kind = TObjectKind(kind);
                const double x = in.real(), y = in.real(), w = in.real(), h = in.real();
                ob.Rect = QRectF(x, y, w, h);
                const quint32 lines = in.count(4);
                for (quint32 l = 0; l < lines; ++l) ob.Lines << in.str();
                ob.Text = in.str();
                ob.Source = in.str();
                const quint32 si = in.num<quint32>();
                if (si >= styles.size()) throw EDamaged{};
                // Objects with the same index share one style again, as they did before saving.
                ob.Style = styles[si];
                ob.Flags = in.num<quint32>();
                ob.Value = in.num<double>();
                const QByteArray png = in.bytes();
                // Bytes that do not decode leave the object without a picture; the load goes on.
                if (!png.isEmpty()) ob.Picture.loadFromData(png, "PNG");
                const quint32 runs = in.count(24);
                for (quint32 q = 0; q < runs; ++q) {
                    TTextRun run;
                    run.Text = in.str();
                    run.FontStyle = in.num<qint32>();
                    run.FontColor = in.num<qint32>();
                    run.FontSize = in.real();
                    ob.Runs.append(run);
                }
                // The skip comes after the whole object is read, because the position must move
                // past its fields whether it is kept or not.
                if (!keepWatermark && IsWatermarkObject(ob.Name)) continue;
                p.Objects.push_back(std::move(ob));
            }
        }
        // Bytes left over mean that the fields did not fall where the reader expected them.
        if (in.left() != 0) throw EDamaged{};
    } catch (const EDamaged&) {
        return fail(damaged);
    }
    report = std::move(r);
    return true;
}

bool SavePreparedFile(const TPreparedReport& report, const QString& fileName, QString* error) {
    QSaveFile file(fileName);
    // The target is replaced only by commit. When a step fails, an existing file stays as it was
    // and the temporary one is dropped.
    if (!file.open(QIODevice::WriteOnly) || file.write(SavePreparedReport(report)) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
        return false;
    }
    return true;
}

bool LoadPreparedFile(const QString& fileName, TPreparedReport& report, bool keepWatermark, QString* error) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("文件%1不能打开。").arg(fileName);
        return false;
    }
    // Asked before readAll, so an oversized file is not brought into memory first.
    if (file.size() > qint64(kMaxPayload)) {
        if (error) *error = QStringLiteral("已生成的报表文件已损坏，不能打开。");
        return false;
    }
    return LoadPreparedReport(file.readAll(), report, keepWatermark, error);
}

}  // namespace qv::rpt
