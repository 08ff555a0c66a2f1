// The xlsx reader: the zip's parts through minizip, each read by a streaming XML reader through
// a device that counts the inflated bytes, so neither a zip bomb nor a claimed dimension makes
// the reader allocate more than the limits allow. (minizip, not QuaZip: QuaZip exports
// minizip's function names with other signatures, and the workbook writer's library calls
// those names, so one process cannot hold both.)

#include "platform/rtl/rtl.h"
#include "platform/workbook/number_format.h"
#include "platform/workbook/workbook_backend.h"

#include <QHash>
#include <QXmlStreamReader>
#include <QFile>
#include <unzip.h>

#include <algorithm>
#include <cmath>

namespace qv::workbook {

namespace {

// The open zip part's inflated bytes; fails once the part or the whole file has inflated
// beyond its bound, or the part's data is damaged.
class TBoundedDevice : public QIODevice {
public:
    // `totalUsed` points at a counter the caller owns and must keep alive as long as the device.
    // It carries on from earlier parts, so many modest parts together can still reach
    // `totalLimit`.
    TBoundedDevice(unzFile zip, qint64 partLimit, qint64* totalUsed, qint64 totalLimit)
        : fZip(zip), fPartLimit(partLimit), fTotalUsed(totalUsed), fTotalLimit(totalLimit) {
        // The XML reader pulls from the device straight away, so it is opened here. The zip's
        // current part must already be open by then.
        open(QIODevice::ReadOnly);
    }
    // The part can only be inflated forwards, so the device offers neither seeking nor a size.
    bool isSequential() const override { return true; }
    bool exceeded() const { return fExceeded; }
    bool damaged() const { return fDamaged; }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        // Once a bound or the data has failed, each later read fails too, so a parser that asks
        // again gets no further bytes.
        if (fExceeded || fDamaged) return -1;
        // One call inflates at most 1 MiB, which keeps the narrowing to `unsigned` in range and
        // limits how far a single read can run past a bound before it is counted.
        const int n = unzReadCurrentFile(
            fZip, data, static_cast<unsigned>(std::min<qint64>(maxSize, 1 << 20)));
        if (n < 0) {
            fDamaged = true;
            return -1;
        }
        // For a sequential device 0 would mean that no data is ready yet; -1 tells the XML reader
        // that the part has ended.
        if (n == 0) return -1;  // end of the part
        fPartUsed += n;
        *fTotalUsed += n;
        // The bytes are counted after inflating, so the sizes claimed in the zip's directory play
        // no role. Reaching a limit exactly is allowed; the chunk that passes it is withheld from
        // the parser.
        if (fPartUsed > fPartLimit || *fTotalUsed > fTotalLimit) {
            fExceeded = true;
            return -1;
        }
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    unzFile fZip;
    qint64 fPartLimit;
    qint64 fPartUsed = 0;
    // Shared with the other parts of the same workbook; `fPartUsed` starts at 0 for each device.
    qint64* fTotalUsed;
    qint64 fTotalLimit;
    bool fExceeded = false;
    bool fDamaged = false;
};

// "_x000D_" and the like: characters that XML cannot carry, written by workbook makers.
QString DecodeEscapes(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is seven characters long: in "a_x000D_b" the underscore is at 1, the x at 2,
        // the four digits at 3 to 6 and the closing underscore at 7. Text too short to hold all
        // seven is copied as it is.
        if (text.at(i) == QLatin1Char('_') && i + 6 < text.size() + 0 &&
            text.at(i + 1) == QLatin1Char('x') && text.at(i + 6) == QLatin1Char('_')) {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's own step this moves seven characters on, so the closing
                // underscore cannot open another escape. When the digits are not hexadecimal, only
                // the first underscore is copied and the scan resumes right after it.
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    return out;
}

// One sheet in workbook order. `part` first holds "rid:" and a relation id, and becomes a zip path
// once `Load` has looked that id up.
struct TSheetEntry {
    TSheetInfo info;
    QString part;  // path of the worksheet part inside the zip
};

// Owns the zip handle and the tables that cells refer to by index. `Load` must succeed before
// `ReadRows`, because the rows need the sheet paths, shared strings and styles. The handle has one
// current part at a time, so parts are parsed one after another and a row sink must not start
// another read on the same backend.
class TXlsxBackend : public TWorkbookBackend {
public:
    TXlsxBackend(const QString& path, const TReaderLimits& limits) : fPath(path), fLimits(limits) {}
    ~TXlsxBackend() override {
        // A `Load` that fails midway leaves the handle open, and it is released here.
        if (fZip) unzClose(fZip);
    }

    bool Load(QString* error);

    WorkbookFormat Format() const override { return WorkbookFormat::Xlsx; }
    bool Date1904() const override { return fDate1904; }
    const std::vector<TSheetInfo>& Sheets() const override { return fSheetInfos; }
    bool ReadRows(int sheet, const TWorkbookReader::TRowSink& sink, TSheetLayout* layout,
                  QString* error) override;

private:
    // Opens a part and runs `parse` over it; false when missing (and `required`), damaged or
    // over its bound.
    template <typename Parse>
    bool ParsePart(const QString& part, bool required, QString* error, Parse parse);
    // Fills `targets` by relation id and `byType` by kind; either may be null. A missing relations
    // part counts as success and leaves both untouched.
    bool ReadRelations(const QString& part, QHash<QString, QString>* targets,
                       QHash<QString, QString>* byType, QString* error);
    bool ReadWorkbook(const QString& part, QString* error);
    bool ReadStyles(const QString& part, QString* error);
    bool ReadSharedStrings(const QString& part, QString* error);

    QString fPath;
    unzFile fZip = nullptr;
    TReaderLimits fLimits;
    // Runs on over `Load` and every `ReadRows`, so reading the same sheet twice counts its bytes
    // twice against `maxTotalBytes`.
    qint64 fTotalUsed = 0;
    bool fDate1904 = false;
    std::vector<TSheetEntry> fSheets;
    // The same sheets in the same order as `fSheets`, without the paths, so that `Sheets()` can
    // return a reference. An index into one is valid for the other.
    std::vector<TSheetInfo> fSheetInfos;
    std::vector<QString> fSharedStrings;
    std::vector<QString> fStyleFormats;  // number-format code per cell style index
    // Grows in step with `fStyleFormats`, so one bounds check covers both. Keeping the answer per
    // style avoids examining the format code again for each cell.
    std::vector<bool> fStyleIsDate;
};

// The part that a relation's target names, relative to the part that holds the relation.
QString ResolveTarget(const QString& fromPart, const QString& target) {
    // A leading slash counts from the root of the zip, whose entry names have no such slash, so it
    // is cut off and the folder of `fromPart` is ignored.
    if (target.startsWith(QLatin1Char('/'))) return target.mid(1);
    const qsizetype slash = fromPart.lastIndexOf(QLatin1Char('/'));
    QStringList parts = (slash < 0 ? QString() : fromPart.left(slash)).split(QLatin1Char('/'),
                                                                            Qt::SkipEmptyParts);
    // From "xl/worksheets/sheet1.xml" the target "../sharedStrings.xml" starts with xl and
    // worksheets, drops worksheets and gives "xl/sharedStrings.xml". A ".." at the root is
    // ignored, so the result never climbs above the zip.
    for (const QString& step : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (step == QLatin1String("..")) {
            if (!parts.isEmpty()) parts.removeLast();
        } else if (step != QLatin1String(".")) {
            parts.append(step);
        }
    }
    return parts.join(QLatin1Char('/'));
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty name stands for the package
// itself and gives "_rels/.rels".
QString RelationsPartOf(const QString& part) {
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return (slash < 0 ? QString() : part.left(slash + 1)) + QStringLiteral("_rels/") +
           part.mid(slash + 1) + QStringLiteral(".rels");
}

// A missing attribute arrives as an empty view and so counts as false.
bool IsTrue(QStringView value) {
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// `parse` returns false to give up, either after raising its own error on the reader or without
// one, which yields the general "damaged" message. It must not call `ParsePart` itself, since the
// zip's current part would change under the reader. `error` must not be null.
template <typename Parse>
bool TXlsxBackend::ParsePart(const QString& part, bool required, QString* error, Parse parse) {
    // Names compare without case, as the zip's readers do.
    if (unzLocateFile(fZip, part.toUtf8().constData(), 2) != UNZ_OK) {
        if (required) *error = QStringLiteral("缺少部件 %1").arg(part);
        // A missing optional part is a success for which `parse` never runs, so whatever it would
        // have filled keeps its defaults.
        return !required;
    }
    if (unzOpenCurrentFile(fZip) != UNZ_OK) {
        *error = QStringLiteral("部件 %1 无法解压").arg(part);
        return false;
    }
    TBoundedDevice device(fZip, fLimits.maxPartBytes, &fTotalUsed, fLimits.maxTotalBytes);
    QXmlStreamReader xml(&device);
    const bool parsed = parse(xml);
    // A part read to its end has its checksum checked when it is closed.
    const bool readToEnd = !xml.hasError() && parsed;
    // The part is closed before any verdict, so no failure below leaves it open for the next one.
    const int closed = unzCloseCurrentFile(fZip);
    // A withheld chunk also looks to the XML reader like a document cut short. The device's own
    // flags are therefore asked first, or an oversized part would be reported as malformed XML.
    if (device.exceeded()) {
        *error = QStringLiteral("部件 %1 解压后超过允许的大小").arg(part);
        return false;
    }
    // The checksum counts only after a full parse; when parsing stopped earlier, the parse error
    // explains more.
    if (device.damaged() || (readToEnd && closed == UNZ_CRCERROR)) {
        *error = QStringLiteral("部件 %1 的数据已损坏").arg(part);
        return false;
    }
    // Errors raised by the parsers here are custom errors and are worded by the block below; this
    // one reports malformed XML, with its line.
    if (xml.hasError() && xml.error() != QXmlStreamReader::CustomError) {
        *error = QStringLiteral("部件 %1 的内容已损坏（第 %2 行：%3）")
                     .arg(part).arg(xml.lineNumber()).arg(xml.errorString());
        return false;
    }
    if (!parsed || xml.hasError()) {
        *error = xml.hasError() ? QStringLiteral("部件 %1：%2").arg(part, xml.errorString())
                                : QStringLiteral("部件 %1 的内容已损坏").arg(part);
        return false;
    }
    return true;
}

// Workbook parts never carry a document type; one that does is refused before any entity in
// it could be expanded.
bool RefuseDtd(QXmlStreamReader& xml) {
    // A document type can only stand before the root element, so the outer loop of each parser
    // calls this after every `readNext`, while the loops nested inside elements need not. The
    // raised error becomes the message `ParsePart` reports.
    if (xml.tokenType() == QXmlStreamReader::DTD) {
        xml.raiseError(QStringLiteral("不允许文档类型定义"));
        return true;
    }
    return false;
}

bool TXlsxBackend::ReadRelations(const QString& part, QHash<QString, QString>* targets,
                                 QHash<QString, QString>* byType, QString* error) {
    const QString relsPart = RelationsPartOf(part);
    return ParsePart(relsPart, false, error, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (RefuseDtd(xml)) return false;
            if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
                const auto attrs = xml.attributes();
                // An external target is an address outside the zip and has no part to open. A
                // sheet that points to one gets no entry here and fails in `Load`.
                if (attrs.value(QLatin1String("TargetMode")) == QLatin1String("External")) continue;
                const QString target = ResolveTarget(part, attrs.value(QLatin1String("Target")).toString());
                if (targets) targets->insert(attrs.value(QLatin1String("Id")).toString(), target);
                if (byType) {
                    const QString type = attrs.value(QLatin1String("Type")).toString();
                    // Only the last step of the type's URI is the key, so a type ending in
                    // "/styles" is found as "styles" whatever namespace precedes it. Of several
                    // relations of one kind the last wins, so this table suits kinds that occur
                    // once, and sheets go through `targets`.
                    byType->insert(type.mid(type.lastIndexOf(QLatin1Char('/')) + 1), target);
                }
            }
        }
        return true;
    });
}

// The order matters: the package relations name the workbook part, its relations name the rest,
// and the sheet ids can be resolved only when both those relations and the workbook have been
// read.
bool TXlsxBackend::Load(QString* error) {
    fZip = unzOpen64(QFile::encodeName(fPath).constData());
    if (!fZip) {
        *error = QStringLiteral("不是有效的 xlsx 文件（压缩包无法打开）");
        return false;
    }
    QHash<QString, QString> rootTypes;
    if (!ReadRelations(QString(), nullptr, &rootTypes, error)) return false;
    // When the package relations are missing or do not name the workbook, the customary path is
    // tried.
    const QString workbookPart = rootTypes.value(QStringLiteral("officeDocument"),
                                                 QStringLiteral("xl/workbook.xml"));
    QHash<QString, QString> targets, types;
    if (!ReadRelations(workbookPart, &targets, &types, error)) return false;
    if (!ReadWorkbook(workbookPart, error)) return false;
    for (TSheetEntry& sheet : fSheets) {
        // "rid:rId3" looks up "rId3" and is replaced by the path found. An unknown or empty id
        // makes the whole workbook fail here, before any row is read.
        if (sheet.part.startsWith(QLatin1String("rid:"))) {
            const QString target = targets.value(sheet.part.mid(4));
            if (target.isEmpty()) {
                *error = QStringLiteral("工作表“%1”没有内容部件").arg(sheet.info.name);
                return false;
            }
            sheet.part = target;
        }
        fSheetInfos.push_back(sheet.info);
    }
    // Styles and shared strings are optional. Without styles each cell is "General" and no number
    // becomes a date; without shared strings a cell that refers to one is rejected in `ReadRows`.
    const QString stylesPart = types.value(QStringLiteral("styles"));
    if (!stylesPart.isEmpty() && !ReadStyles(stylesPart, error)) return false;
    const QString stringsPart = types.value(QStringLiteral("sharedStrings"));
    if (!stringsPart.isEmpty() && !ReadSharedStrings(stringsPart, error)) return false;
    return true;
}

bool TXlsxBackend::ReadWorkbook(const QString& part, QString* error) {
    return ParsePart(part, true, error, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (RefuseDtd(xml)) return false;
            if (!xml.isStartElement()) continue;
            const auto attrs = xml.attributes();
            if (xml.name() == QLatin1String("workbookPr")) {
                fDate1904 = IsTrue(attrs.value(QLatin1String("date1904")));
            } else if (xml.name() == QLatin1String("sheet")) {
                TSheetEntry entry;
                entry.info.name = attrs.value(QLatin1String("name")).toString();
                const auto state = attrs.value(QLatin1String("state"));
                entry.info.visibility = state == QLatin1String("hidden") ? SheetVisibility::Hidden
                                        : state == QLatin1String("veryHidden")
                                            ? SheetVisibility::VeryHidden
                                            : SheetVisibility::Visible;
                QString rid;
                // The relation id carries a namespace prefix, so it is matched by local name; the
                // sheet's own "sheetId" has a different local name and is not mistaken for it.
                for (const auto& a : attrs)
                    if (a.name() == QLatin1String("id")) rid = a.value().toString();
                entry.part = QStringLiteral("rid:") + rid;
                fSheets.push_back(entry);
                // The check follows the push, so 4096 sheets pass and the next one fails.
                if (fSheets.size() > 4096) {
                    xml.raiseError(QStringLiteral("工作表过多"));
                    return false;
                }
            }
        }
        return true;
    });
}

bool TXlsxBackend::ReadStyles(const QString& part, QString* error) {
    // `numFmt` elements come before `cellXfs` in a styles part, and the codes are looked up as
    // each `xf` is met, so this table must be filled by then.
    QHash<int, QString> customFormats;
    return ParsePart(part, false, error, [&](QXmlStreamReader& xml) {
        bool inCellXfs = false;
        while (!xml.atEnd()) {
            xml.readNext();
            if (RefuseDtd(xml)) return false;
            if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) inCellXfs = false;
            if (!xml.isStartElement()) continue;
            const auto attrs = xml.attributes();
            if (xml.name() == QLatin1String("numFmt")) {
                customFormats.insert(attrs.value(QLatin1String("numFmtId")).toInt(),
                                     attrs.value(QLatin1String("formatCode")).toString());
            } else if (xml.name() == QLatin1String("cellXfs")) {
                // `xf` elements also occur under `cellStyleXfs`, but a cell's "s" attribute counts
                // only those in `cellXfs`. Taking in the others would shift every style index.
                inCellXfs = true;
            } else if (inCellXfs && xml.name() == QLatin1String("xf")) {
                const int id = attrs.value(QLatin1String("numFmtId")).toInt();
                // A code defined in the file wins over the built-in one for the same id, and
                // "General" stands in when neither exists, so each `xf` adds exactly one entry and
                // the indexes stay aligned.
                QString code = customFormats.value(id);
                if (code.isEmpty()) code = BuiltinNumberFormat(id);
                if (code.isEmpty()) code = QStringLiteral("General");
                fStyleFormats.push_back(code);
                fStyleIsDate.push_back(IsDateFormat(code));
                if (static_cast<qint64>(fStyleFormats.size()) > 65536) {
                    xml.raiseError(QStringLiteral("单元格样式过多"));
                    return false;
                }
                xml.skipCurrentElement();
            }
        }
        return true;
    });
}

// The text of a string item: its <t> runs, without phonetic runs.
QString ReadStringItem(QXmlStreamReader& xml) {
    // Rich text splits one string over several runs, and their `<t>` texts are joined: "ab" and
    // "cd" give "abcd". Decoding waits for the whole text. The reader is left on the closing `si`
    // or `is`, from where the caller's loop goes on.
    QString text;
    // While this is above 0 the reader is inside `rPh`, whose `<t>` holds a reading aid and not
    // cell text.
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh")) ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh")) --phonetic;
            else if (xml.name() == QLatin1String("si") || xml.name() == QLatin1String("is")) break;
        }
    }
    return DecodeEscapes(text);
}

bool TXlsxBackend::ReadSharedStrings(const QString& part, QString* error) {
    return ParsePart(part, false, error, [&](QXmlStreamReader& xml) {
        while (!xml.atEnd()) {
            xml.readNext();
            if (RefuseDtd(xml)) return false;
            if (xml.isStartElement() && xml.name() == QLatin1String("si")) {
                // Checked before the string is read, so the table never holds more than
                // `maxSharedStrings` entries.
                if (static_cast<qint64>(fSharedStrings.size()) >= fLimits.maxSharedStrings) {
                    xml.raiseError(QStringLiteral("共享字符串过多"));
                    return false;
                }
                // Empty strings are stored too, because cells refer to strings by position.
                fSharedStrings.push_back(ReadStringItem(xml));
            }
        }
        return true;
    });
}

// Streams one sheet, handing each row that has values to `sink` as it is parsed. Damage further
// on, or a checksum that fails at the end, still returns false after rows have been delivered, so
// a caller must not take delivered rows as proof of a sound sheet. `sheet` must be an index into
// `Sheets()`.
bool TXlsxBackend::ReadRows(int sheet, const TWorkbookReader::TRowSink& sink,
                            TSheetLayout* layout, QString* error) {
    const QString part = fSheets[static_cast<size_t>(sheet)].part;
    // Set when the sink wants no more rows. Parsing still runs to the end, because the merges
    // follow the rows in the part and the layout has to be complete.
    bool stopped = false;
    int minRow = kXlsxMaxRows, maxRow = -1, minCol = kXlsxMaxColumns, maxCol = -1;
    layout->hasMerges = Known::Yes;
    layout->hasColumnWidths = Known::Yes;
    const bool ok = ParsePart(part, true, error, [&](QXmlStreamReader& xml) {
        TRow row;
        int nextRow = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            if (RefuseDtd(xml)) return false;
            if (!xml.isStartElement()) continue;
            const auto name = xml.name();
            if (name == QLatin1String("col")) {
                const auto attrs = xml.attributes();
                TColumnWidth w;
                w.firstColumn = attrs.value(QLatin1String("min")).toInt() - 1;
                w.lastColumn = attrs.value(QLatin1String("max")).toInt() - 1;
                w.width = attrs.value(QLatin1String("width")).toDouble();
                w.hidden = IsTrue(attrs.value(QLatin1String("hidden")));
                // The file counts columns from 1: min="2" max="4" becomes 1 to 3. A missing or
                // unreadable number converts to 0, hence -1, and is rejected here.
                if (w.firstColumn < 0 || w.lastColumn < w.firstColumn || w.lastColumn >= kXlsxMaxColumns) {
                    xml.raiseError(QStringLiteral("列宽的列号超出范围"));
                    return false;
                }
                layout->columnWidths.push_back(w);
            } else if (name == QLatin1String("mergeCell")) {
                TRange range;
                if (!ParseRangeReference(xml.attributes().value(QLatin1String("ref")).toString(), &range)) {
                    xml.raiseError(QStringLiteral("合并区域无效"));
                    return false;
                }
                layout->merges.push_back(range);
            } else if (name == QLatin1String("row") && !stopped) {
                const auto r = xml.attributes().value(QLatin1String("r"));
                row.row = r.isEmpty() ? nextRow : r.toInt() - 1;
                // Rows must ascend. After r="5" (index 4) a row without a number takes index 5,
                // and a later r="3" (index 2) is refused. An unreadable number becomes -1 and
                // fails as well.
                if (row.row < 0 || row.row >= kXlsxMaxRows || (r.isEmpty() ? false : row.row < nextRow)) {
                    xml.raiseError(QStringLiteral("行号无效"));
                    return false;
                }
                nextRow = row.row + 1;
                row.cells.clear();
                // A cell without a reference takes the column after the previous cell. A cell with
                // one may skip ahead but not go back or repeat a column, so `row.cells` stays
                // sorted.
                int nextCol = 0;
                while (!xml.atEnd()) {
                    xml.readNext();
                    if (xml.isEndElement() && xml.name() == QLatin1String("row")) break;
                    if (!xml.isStartElement() || xml.name() != QLatin1String("c")) continue;
                    const auto attrs = xml.attributes();
                    TCell cell;
                    const auto ref = attrs.value(QLatin1String("r"));
                    int cellRow = row.row;
                    if (ref.isEmpty()) {
                        // The parsed reference also has to name the row it stands in, so a cell
                        // cannot place itself in another row.
                        cell.column = nextCol;
                    } else if (!ParseCellReference(ref.toString(), &cellRow, &cell.column) ||
                               cellRow != row.row) {
                        xml.raiseError(QStringLiteral("单元格引用 %1 无效").arg(ref.toString()));
                        return false;
                    }
                    if (cell.column < nextCol || cell.column >= kXlsxMaxColumns) {
                        xml.raiseError(QStringLiteral("单元格列号无效"));
                        return false;
                    }
                    nextCol = cell.column + 1;
                    const QString type = attrs.value(QLatin1String("t")).toString();
                    const auto styleText = attrs.value(QLatin1String("s"));
                    const int style = styleText.isEmpty() ? 0 : styleText.toInt();
                    // A missing "s" means style 0. An index beyond the table falls back to
                    // "General", and the same flag guards the lookup in `fStyleIsDate` further
                    // down.
                    const bool styled = style >= 0 && static_cast<size_t>(style) < fStyleFormats.size();
                    cell.numberFormat = styled ? fStyleFormats[static_cast<size_t>(style)]
                                               : QStringLiteral("General");
                    QString value;
                    bool hasValue = false;
                    while (!xml.atEnd()) {
                        xml.readNext();
                        if (xml.isEndElement() && xml.name() == QLatin1String("c")) break;
                        if (!xml.isStartElement()) continue;
                        if (xml.name() == QLatin1String("v")) {
                            value = xml.readElementText();
                            hasValue = true;
                        } else if (xml.name() == QLatin1String("f")) {
                            // Only the fact that there is a formula is kept; the cell's value is
                            // the result stored beside it in `v`.
                            cell.isFormula = true;
                            xml.skipCurrentElement();
                        } else if (xml.name() == QLatin1String("is")) {
                            value = ReadStringItem(xml);
                            hasValue = true;
                        } else {
                            xml.skipCurrentElement();
                        }
                    }
                    // A cell with formatting alone, or a formula without a stored result, is left
                    // out. Its column still counts for the order check, since `nextCol` has
                    // already moved on.
                    if (!hasValue) continue;
                    if (type == QLatin1String("s")) {
                        bool okIndex = false;
                        const qint64 index = value.toLongLong(&okIndex);
                        // The index comes from the file, so it is checked before the table is
                        // read; without a shared strings part any index fails here.
                        if (!okIndex || index < 0 || index >= static_cast<qint64>(fSharedStrings.size())) {
                            xml.raiseError(QStringLiteral("共享字符串序号 %1 无效").arg(value));
                            return false;
                        }
                        cell.type = CellType::Text;
                        cell.text = fSharedStrings[static_cast<size_t>(index)];
                    } else if (type == QLatin1String("inlineStr") || type == QLatin1String("str")) {
                        cell.type = CellType::Text;
                        // `ReadStringItem` has already decoded an inline string, and a second pass
                        // would corrupt it: "_x005F_x000D_" decodes to the literal text "_x000D_",
                        // which would then turn into a carriage return.
                        cell.text = type == QLatin1String("str") ? DecodeEscapes(value) : value;
                    } else if (type == QLatin1String("b")) {
                        cell.type = CellType::Boolean;
                        cell.number = value.trimmed() == QLatin1String("1") ? 1 : 0;
                    } else if (type == QLatin1String("e")) {
                        cell.type = CellType::Error;
                        cell.text = value;
                    } else if (type == QLatin1String("d")) {
                        QDateTime when = QDateTime::fromString(value, Qt::ISODateWithMs);
                        if (!when.isValid()) when = QDateTime::fromString(value, Qt::ISODate);
                        if (!when.isValid()) {
                            xml.raiseError(QStringLiteral("日期 %1 无效").arg(value));
                            return false;
                        }
                        cell.type = CellType::DateTime;
                        // The text names a calendar date outright, so the workbook's 1904 setting
                        // does not enter here, unlike the serial numbers below.
                        cell.number = rtl::DateTimeToDouble(when);
                    } else {
                        double number = 0;
                        if (!rtl::TryStrToFloat(value.trimmed(), number) || !std::isfinite(number)) {
                            xml.raiseError(QStringLiteral("数值 %1 无效").arg(value));
                            return false;
                        }
                        // The file stores dates as plain numbers, and only the style tells them
                        // apart. The conversion needs `fDate1904` because the same serial means a
                        // day 1462 days later in a 1904 workbook.
                        const bool isDate = styled && fStyleIsDate[static_cast<size_t>(style)];
                        cell.type = isDate ? CellType::DateTime : CellType::Number;
                        cell.number = isDate ? SerialToDateTime(number, fDate1904) : number;
                    }
                    FinishCellTexts(cell);
                    row.cells.push_back(std::move(cell));
                }
                // A row without values reaches neither the sink nor the used range, though its
                // number still counts for the order of rows.
                if (row.cells.empty()) continue;
                minRow = std::min(minRow, row.row);
                maxRow = std::max(maxRow, row.row);
                // The cells are in column order, so the first and the last give the row's extent
                // without a scan.
                minCol = std::min(minCol, row.cells.front().column);
                maxCol = std::max(maxCol, row.cells.back().column);
                // The bounds were updated just before, so the used range includes the row at which
                // the sink stopped but none after it.
                if (!sink(row)) stopped = true;
            }
        }
        return true;
    });
    // On failure the used range is left unset, while widths and merges read before the error
    // remain in `layout`.
    if (!ok) return false;
    // A sheet without any value keeps the used range the caller passed in, as the starting bounds
    // would make no valid range.
    if (maxRow >= 0) layout->usedRange = {minRow, minCol, maxRow, maxCol};
    return true;
}

}  // namespace

// `error` must not be null and is written only on failure. A backend that is returned has its
// sheet list, styles and shared strings in memory; the sheets themselves are inflated only when
// `ReadRows` asks for them.
std::unique_ptr<TWorkbookBackend> OpenXlsx(const QString& path, const TReaderLimits& limits,
                                           QString* error) {
    auto backend = std::make_unique<TXlsxBackend>(path, limits);
    QString why;
    if (!backend->Load(&why)) {
        *error = QStringLiteral("工作簿 %1 已损坏或无法读取：%2").arg(path, why);
        return nullptr;
    }
    return backend;
}

}  // namespace qv::workbook
