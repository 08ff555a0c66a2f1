/*
 * Builds an xlsx file through libxlsxwriter under a temporary name beside the target and puts it
 * in place on Save. The library workbook is opened on first need, by AddSheet or Save, and the
 * cell and page methods address sheets by the index AddSheet returned. Failures are not returned
 * by each write: the first one is kept in the shared state, and Save then reports it and leaves
 * the target alone. Save comes last, because closing the workbook frees the worksheets and formats
 * the state points to.
 */
#include "platform/workbook/workbook_writer.h"

#include "platform/rtl/rtl.h"
#include "platform/workbook/sheet_names.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <xlsxwriter.h>

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::workbook {

namespace {

// The libraries' limits: the format's grid and its page-break count.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr size_t kMaxBreaks = 1023;

// There is no default label, so a compiler can warn of a style that has no case; the return at the
// end answers for a value outside the enum.
uint8_t borderCode(BorderStyle style) {
    switch (style) {
        case BorderStyle::None: return LXW_BORDER_NONE;
        case BorderStyle::Thin: return LXW_BORDER_THIN;
        case BorderStyle::Medium: return LXW_BORDER_MEDIUM;
        case BorderStyle::Dashed: return LXW_BORDER_DASHED;
        case BorderStyle::Dotted: return LXW_BORDER_DOTTED;
        case BorderStyle::Thick: return LXW_BORDER_THICK;
        case BorderStyle::Double: return LXW_BORDER_DOUBLE;
        case BorderStyle::Hair: return LXW_BORDER_HAIR;
    }
    return LXW_BORDER_NONE;
}

uint8_t hAlignCode(HAlign a) {
    switch (a) {
        case HAlign::General: return LXW_ALIGN_NONE;
        case HAlign::Left: return LXW_ALIGN_LEFT;
        case HAlign::Center: return LXW_ALIGN_CENTER;
        case HAlign::Right: return LXW_ALIGN_RIGHT;
        case HAlign::Fill: return LXW_ALIGN_FILL;
        case HAlign::Justify: return LXW_ALIGN_JUSTIFY;
        case HAlign::CenterAcross: return LXW_ALIGN_CENTER_ACROSS;
        case HAlign::Distributed: return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

uint8_t vAlignCode(VAlign a) {
    switch (a) {
        case VAlign::Bottom: return LXW_ALIGN_VERTICAL_BOTTOM;
        case VAlign::Top: return LXW_ALIGN_VERTICAL_TOP;
        case VAlign::Center: return LXW_ALIGN_VERTICAL_CENTER;
        case VAlign::Justify: return LXW_ALIGN_VERTICAL_JUSTIFY;
        case VAlign::Distributed: return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// Serialises a format into bytes that serve as its hash key. A field that changes the look of a
// cell has to be written here too, or two formats that differ only in it would share one library
// format. textPrefix is left out because WriteText turns it into a number format first.
QByteArray formatKey(const TCellFormat& f) {
    QByteArray key;
    QDataStream s(&key, QIODevice::WriteOnly);
    s << f.fontName << f.fontSize << f.bold << f.italic << f.underline << f.strikeout << f.fontColor
      << f.fillColor << int(f.hAlign) << int(f.vAlign) << f.wrap << f.rotation << f.indent;
    for (const TBorder* b : {&f.left, &f.top, &f.right, &f.bottom}) s << int(b->style) << b->color;
    s << f.numberFormat;
    return key;
}

// TDateTime day numbers to the format's 1900 serials (which count a phantom 1900-02-29).
double toSerial(double day) { return day < 61 ? day - 1 : day; }

}  // namespace

// The state behind the writer. sheets and names grow together and share the index that callers
// use; the worksheets and formats belong to the library's workbook, so nothing here frees them one
// by one.
struct TWorkbookWriter::TImpl {
    QString target;
    QString tempPath;
    lxw_workbook* workbook = nullptr;
    std::vector<lxw_worksheet*> sheets;
    QStringList names;
    QHash<QByteArray, lxw_format*> formats;
    std::vector<std::unique_ptr<std::vector<lxw_row_t>>> breaks;
    QString error;

    // Keeps the first message, so that Save reports the cause and not a later failure that
    // followed from it.
    void fail(const QString& text) {
        if (error.isEmpty()) error = text;
    }
    // Records the failure and lets the caller go on; the damage shows at Save, which refuses the
    // whole file. A text beyond the format's 32,767 characters ends up here, for example.
    void check(lxw_error result, const char* what) {
        if (result != LXW_NO_ERROR)
            fail(QStringLiteral("%1：%2").arg(QString::fromLatin1(what),
                                             QString::fromUtf8(lxw_strerror(result))));
    }

    bool open() {
        // May be called again at will: an open workbook is kept, and after a recorded failure
        // without a workbook nothing is tried a second time.
        if (workbook || !error.isEmpty()) return workbook != nullptr;
        const QFileInfo info(target);
        // The temporary file is made exclusively beside the target, then handed to the library
        // by name; it replaces the target only when complete.
        int fd = -1;
        // Only a name that already exists is worth another random one; other errors, such as a
        // folder without write permission, would come back each time and end the loop.
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            tempPath = info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                       QLatin1Char('.') +
                       QString::number(QRandomGenerator::global()->generate64(), 36) +
                       QStringLiteral(".tmp");
            // O_EXCL makes the call fail on an existing name, so no other file is truncated. The
            // umask narrows the mode 0666, giving a new file the usual permissions.
            fd = ::open(QFile::encodeName(tempPath).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                        0666);
            if (fd < 0 && errno != EEXIST) break;
        }
        if (fd < 0) {
            fail(QStringLiteral("无法创建文件 %1").arg(target));
            tempPath.clear();
            return false;
        }
        ::close(fd);
        lxw_workbook_options options{};
        const QByteArray dir = QFile::encodeName(info.absolutePath());
        // The library's own scratch files go to the target's folder as well. The options hold a
        // bare pointer into dir, so dir has to live until workbook_new_opt returns.
        options.tmpdir = const_cast<char*>(dir.constData());
        options.use_zip64 = LXW_FALSE;
        workbook = workbook_new_opt(QFile::encodeName(tempPath).constData(), &options);
        if (!workbook) {
            fail(QStringLiteral("无法创建文件 %1").arg(target));
            ::unlink(QFile::encodeName(tempPath).constData());
            tempPath.clear();
        }
        return workbook != nullptr;
    }

    // The -1 of a failed AddSheet may be passed on to the write methods: it ends here as null, and
    // the message of the first failure stays.
    lxw_worksheet* sheet(int index) {
        if (index < 0 || index >= static_cast<int>(sheets.size())) {
            fail(QStringLiteral("没有第 %1 个工作表").arg(index + 1));
            return nullptr;
        }
        return sheets[static_cast<size_t>(index)];
    }

    // Has to pass before a row or column is cast to the library's unsigned types, where column -1
    // would turn into 65535. The message counts from 1, as users see the cells.
    bool cellInRange(int row, int column) {
        if (row >= 0 && row < kMaxRows && column >= 0 && column < kMaxColumns) return true;
        fail(QStringLiteral("单元格 (%1, %2) 超出工作表范围").arg(row + 1).arg(column + 1));
        return false;
    }

    // Gives the library format for a cell format, made once per distinct look and then shared. A
    // default format gives null, which the library takes as no format. The workbook has to be
    // open, which callers ensure by getting a worksheet first.
    lxw_format* format(const TCellFormat& f) {
        if (f == TCellFormat()) return nullptr;
        const QByteArray key = formatKey(f);
        // value() gives null for a key not yet present, and no null is ever stored, so null means
        // that the format must be made.
        if (lxw_format* known = formats.value(key)) return known;
        lxw_format* fmt = workbook_add_format(workbook);
        if (!f.fontName.isEmpty()) format_set_font_name(fmt, f.fontName.toUtf8().constData());
        if (f.fontSize > 0) format_set_font_size(fmt, f.fontSize);
        if (f.bold) format_set_bold(fmt);
        if (f.italic) format_set_italic(fmt);
        if (f.underline) format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
        if (f.strikeout) format_set_font_strikeout(fmt);
        // The mask keeps the 24 colour bits; kAutoColor is tested before it, on the whole value,
        // and leaves the library's own colour.
        if (f.fontColor != kAutoColor) format_set_font_color(fmt, f.fontColor & 0xFFFFFF);
        if (f.fillColor != kAutoColor) {
            format_set_pattern(fmt, LXW_PATTERN_SOLID);
            format_set_bg_color(fmt, f.fillColor & 0xFFFFFF);
        }
        if (f.hAlign != HAlign::General) format_set_align(fmt, hAlignCode(f.hAlign));
        // Both alignments go through the same setter without undoing each other, because the
        // library tells horizontal from vertical by the code and stores them apart.
        if (f.vAlign != VAlign::Bottom) format_set_align(fmt, vAlignCode(f.vAlign));
        if (f.wrap) format_set_text_wrap(fmt);
        if (f.rotation != 0) format_set_rotation(fmt, static_cast<int16_t>(f.rotation));
        // The cap at 15 also protects the cast: an indent of 300 would otherwise wrap to 44.
        if (f.indent > 0) format_set_indent(fmt, static_cast<uint8_t>(std::min(f.indent, 15)));
        // One routine for the four edges, given the setters of each; an edge without a line gets
        // no colour either.
        const auto side = [&](const TBorder& b, void (*setStyle)(lxw_format*, uint8_t),
                              void (*setColor)(lxw_format*, lxw_color_t)) {
            if (b.style == BorderStyle::None) return;
            setStyle(fmt, borderCode(b.style));
            if (b.color != kAutoColor) setColor(fmt, b.color & 0xFFFFFF);
        };
        side(f.left, format_set_left, format_set_left_color);
        side(f.top, format_set_top, format_set_top_color);
        side(f.right, format_set_right, format_set_right_color);
        side(f.bottom, format_set_bottom, format_set_bottom_color);
        if (!f.numberFormat.isEmpty()) format_set_num_format(fmt, f.numberFormat.toUtf8().constData());
        formats.insert(key, fmt);
        return fmt;
    }
};

TWorkbookWriter::TWorkbookWriter(const QString& targetPath) : d(std::make_unique<TImpl>()) {
    // Made absolute at once, so a later change of the working directory does not move the target.
    // No file is touched yet.
    d->target = QFileInfo(targetPath).absoluteFilePath();
}

TWorkbookWriter::~TWorkbookWriter() {
    // Null after Save, which has closed the workbook itself, and also when nothing was ever
    // opened.
    if (d->workbook) {
        // Unsaved: the library writes on close, so the result goes to the temporary name and
        // is dropped.
        workbook_close(d->workbook);
        ::unlink(QFile::encodeName(d->tempPath).constData());
    }
}

int TWorkbookWriter::AddSheet(const QString& name) {
    if (!d->open()) return -1;
    // The name is made unique among the sheets added so far, so it can differ from the one asked
    // for; SheetName tells the one in use.
    const QString valid = ValidSheetName(name, d->names);
    lxw_worksheet* ws = workbook_add_worksheet(d->workbook, valid.toUtf8().constData());
    if (!ws) {
        d->fail(QStringLiteral("无法添加工作表“%1”").arg(valid));
        return -1;
    }
    d->sheets.push_back(ws);
    d->names.append(valid);
    return static_cast<int>(d->sheets.size()) - 1;
}

// An index out of range gives an empty name and records no failure, unlike the write methods.
QString TWorkbookWriter::SheetName(int sheet) const { return d->names.value(sheet); }
int TWorkbookWriter::SheetCount() const { return static_cast<int>(d->sheets.size()); }

void TWorkbookWriter::WriteNumber(int sheet, int row, int column, double value,
                                  const TCellFormat& format) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cellInRange(row, column)) return;
    // The format has no form for NaN or infinity in a number cell, so such a value fails the save
    // with the cell named.
    if (!std::isfinite(value)) {
        d->fail(QStringLiteral("单元格 (%1, %2) 的数值无效").arg(row + 1).arg(column + 1));
        return;
    }
    d->check(worksheet_write_number(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                    value, d->format(format)),
             "worksheet_write_number");
}

void TWorkbookWriter::WriteText(int sheet, int row, int column, const QString& value,
                                const TCellFormat& format) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cellInRange(row, column)) return;
    TCellFormat f = format;
    // The prefix is expressed as the text format "@", but a number format the caller gave goes
    // first.
    if (f.textPrefix && f.numberFormat.isEmpty()) f.numberFormat = QStringLiteral("@");
    f.textPrefix = false;
    // An empty text leaves a blank cell that carries the format, for borders and fills; with a
    // default format there is nothing to carry and no cell is written.
    if (value.isEmpty()) {
        if (lxw_format* fmt = d->format(f))
            d->check(worksheet_write_blank(ws, static_cast<lxw_row_t>(row),
                                           static_cast<lxw_col_t>(column), fmt),
                     "worksheet_write_blank");
        return;
    }
    d->check(worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                    value.toUtf8().constData(), d->format(f)),
             "worksheet_write_string");
}

void TWorkbookWriter::WriteBoolean(int sheet, int row, int column, bool value,
                                   const TCellFormat& format) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cellInRange(row, column)) return;
    d->check(worksheet_write_boolean(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                     value ? 1 : 0, d->format(format)),
             "worksheet_write_boolean");
}

void TWorkbookWriter::WriteDateTime(int sheet, int row, int column, double value,
                                    const TCellFormat& format) {
    TCellFormat f = format;
    // Without a number format the value chooses: 45000 shows a date alone, 45000.5 shows the time
    // too.
    if (f.numberFormat.isEmpty())
        f.numberFormat = value == std::floor(value) ? QStringLiteral("yyyy-mm-dd")
                                                    : QStringLiteral("yyyy-mm-dd hh:mm:ss");
    // The serial skips the phantom day: 2 (1900-01-01) becomes 1 and 60 (1900-02-28) becomes 59,
    // while 61 (1900-03-01) and later stay as they are. Range and finiteness are checked in
    // WriteNumber.
    WriteNumber(sheet, row, column, toSerial(value), f);
}

void TWorkbookWriter::WriteBlank(int sheet, int row, int column, const TCellFormat& format) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cellInRange(row, column)) return;
    // With a default format this passes null, and the library then writes no cell and reports no
    // error.
    d->check(worksheet_write_blank(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                   d->format(format)),
             "worksheet_write_blank");
}

void TWorkbookWriter::MergeRange(int sheet, const TRange& range, const QString& text,
                                 const TCellFormat& format) {
    lxw_worksheet* ws = d->sheet(sheet);
    // An empty range is passed over without a failure. In any other range the first corner does
    // not lie beyond the last, so checking the two corners covers all cells between them.
    if (!ws || range.isEmpty() || !d->cellInRange(range.firstRow, range.firstColumn) ||
        !d->cellInRange(range.lastRow, range.lastColumn))
        return;
    // The library refuses to merge a single cell, and through check that would fail the whole
    // save, so it is written as plain text.
    if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) {
        WriteText(sheet, range.firstRow, range.firstColumn, text, format);
        return;
    }
    d->check(worksheet_merge_range(ws, static_cast<lxw_row_t>(range.firstRow),
                                   static_cast<lxw_col_t>(range.firstColumn),
                                   static_cast<lxw_row_t>(range.lastRow),
                                   static_cast<lxw_col_t>(range.lastColumn),
                                   text.toUtf8().constData(), d->format(format)),
             "worksheet_merge_range");
}

void TWorkbookWriter::SetColumnWidth(int sheet, int firstColumn, int lastColumn, double width,
                                     bool hidden) {
    lxw_worksheet* ws = d->sheet(sheet);
    // Row 0 merely fills the other half of the check, which takes a row and a column; SetRowHeight
    // does the same with column 0.
    if (!ws || !d->cellInRange(0, firstColumn) || !d->cellInRange(0, lastColumn)) return;
    lxw_row_col_options options{};
    options.hidden = hidden ? 1 : 0;
    d->check(worksheet_set_column_opt(ws, static_cast<lxw_col_t>(firstColumn),
                                      static_cast<lxw_col_t>(lastColumn), width, nullptr, &options),
             "worksheet_set_column");
}

void TWorkbookWriter::SetRowHeight(int sheet, int row, double height) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cellInRange(row, 0)) return;
    lxw_row_col_options options{};
    // A height of zero or less hides the row. It is then given the default height in place of the
    // useless one.
    options.hidden = height <= 0 ? 1 : 0;
    d->check(worksheet_set_row_opt(ws, static_cast<lxw_row_t>(row),
                                   height <= 0 ? LXW_DEF_ROW_HEIGHT : height, nullptr, &options),
             "worksheet_set_row");
}

void TWorkbookWriter::SetPageSetup(int sheet, const TPageSetup& setup) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws) return;
    if (setup.landscape) worksheet_set_landscape(ws);
    else worksheet_set_portrait(ws);
    if (setup.paper > 0) worksheet_set_paper(ws, static_cast<uint8_t>(setup.paper));
    // One margin that is set is enough for the call, because the library keeps its own default for
    // each negative value.
    if (setup.marginLeft >= 0 || setup.marginRight >= 0 || setup.marginTop >= 0 ||
        setup.marginBottom >= 0)
        worksheet_set_margins(ws, setup.marginLeft, setup.marginRight, setup.marginTop,
                              setup.marginBottom);
    // The library takes this margin only along with a header text, so an empty text carries it;
    // the footer below works the same way.
    if (setup.marginHeader > 0) {
        lxw_header_footer_options options{};
        options.margin = setup.marginHeader;
        d->check(worksheet_set_header_opt(ws, "", &options), "worksheet_set_header_opt");
    }
    if (setup.marginFooter > 0) {
        lxw_header_footer_options options{};
        options.margin = setup.marginFooter;
        d->check(worksheet_set_footer_opt(ws, "", &options), "worksheet_set_footer_opt");
    }
    // A zero on one side leaves that direction free: width 1 and height 0 fit the sheet to one
    // page across and as many down as it needs.
    if (setup.fitWidth > 0 || setup.fitHeight > 0)
        worksheet_fit_to_pages(ws, static_cast<uint16_t>(setup.fitWidth),
                               static_cast<uint16_t>(setup.fitHeight));
    // A print scale switches fitting off in the library, so when both are given the scale wins by
    // coming second. A scale of 100 is the default and is not set, which leaves the fitting in
    // force.
    if (setup.scale != 100 && setup.scale >= 10 && setup.scale <= 400)
        worksheet_set_print_scale(ws, static_cast<uint16_t>(setup.scale));
    if (setup.centerHorizontally) worksheet_center_horizontally(ws);
    if (setup.centerVertically) worksheet_center_vertically(ws);
}

void TWorkbookWriter::SetRowBreaks(int sheet, const std::vector<int>& rows) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws) return;
    // The count is taken before the filter below, so rows that would be dropped count too.
    if (rows.size() > kMaxBreaks) {
        d->fail(QStringLiteral("分页符过多（最多 %1 个）").arg(kMaxBreaks));
        return;
    }
    // The library keeps the zero-ended array until the workbook is written.
    auto list = std::make_unique<std::vector<lxw_row_t>>();
    // A break falls above the given row, counted from 0: 20 parts the twentieth row from the next.
    // Zero has to be kept out, since it ends the list and would cut off the breaks after it; rows
    // beyond the grid are dropped without a failure.
    for (int r : rows)
        if (r > 0 && r < kMaxRows) list->push_back(static_cast<lxw_row_t>(r));
    list->push_back(0);
    d->check(worksheet_set_h_pagebreaks(ws, list->data()), "worksheet_set_h_pagebreaks");
    d->breaks.push_back(std::move(list));
}

void TWorkbookWriter::InsertPicture(int sheet, int row, int column, const QByteArray& bytes,
                                    int xOffset, int yOffset, double xScale, double yScale) {
    lxw_worksheet* ws = d->sheet(sheet);
    if (!ws || !d->cellInRange(row, column)) return;
    lxw_image_options options{};
    options.x_offset = xOffset;
    options.y_offset = yOffset;
    options.x_scale = xScale;
    options.y_scale = yScale;
    // The library recognises the picture type from the bytes; data it cannot recognise comes back
    // as an error and so fails the save.
    d->check(worksheet_insert_image_buffer_opt(
                 ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                 reinterpret_cast<const unsigned char*>(bytes.constData()),
                 static_cast<size_t>(bytes.size()), &options),
             "worksheet_insert_image_buffer");
}

bool TWorkbookWriter::Save(QString* error) {
    auto failed = [&]() {
        if (error) *error = d->error;
        return false;
    };
    if (!d->open()) return failed();
    // Goes through AddSheet so that the sheet is entered in the state like any other.
    if (d->sheets.empty()) AddSheet(QStringLiteral("Sheet1"));
    const QByteArray temp = QFile::encodeName(d->tempPath);
    const QByteArray target = QFile::encodeName(d->target);
    // Closing is what writes the file, and it frees the workbook even when it fails. The pointer
    // is therefore cleared at once, or the destructor would close it a second time.
    const lxw_error closed = workbook_close(d->workbook);
    d->workbook = nullptr;
    if (closed != LXW_NO_ERROR)
        d->fail(QStringLiteral("写入文件 %1 失败：%2")
                    .arg(d->target, QString::fromUtf8(lxw_strerror(closed))));
    // Catches failures of earlier calls as well as of closing, so a file that lacks a refused cell
    // does not replace the target.
    if (!d->error.isEmpty()) {
        ::unlink(temp.constData());
        return failed();
    }
    struct stat old {};
    // A file being replaced hands its permission bits on, for example 0640; a new target keeps
    // those from creation. A failed chmod does not stop the save.
    if (::stat(target.constData(), &old) == 0) (void)::chmod(temp.constData(), old.st_mode & 07777);
    // Both names lie in one folder, so this is a rename within a file system, which POSIX does in
    // one step: others see the old file or the finished new one.
    if (::rename(temp.constData(), target.constData()) != 0) {
        ::unlink(temp.constData());
        d->fail(QStringLiteral("写入文件 %1 失败").arg(d->target));
        return failed();
    }
    return true;
}

}  // namespace qv::workbook
