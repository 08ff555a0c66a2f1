// The xls reader over FreeXL. FreeXL reports cell values and date types only: merges, number
// formats, widths and visibility are not known here and are reported as unknown.

#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"
#include "platform/workbook/workbook_backend.h"

#include <freexl.h>

#include <QFile>

#include <cmath>

namespace qv::workbook {

namespace {

class TXlsBackend : public TWorkbookBackend {
public:
    ~TXlsBackend() override {
        if (fHandle) freexl_close(fHandle);
    }

    // True when the compound file was sound and FreeXL alone refused it.
    bool Reached() const { return fReached; }

    bool Load(const QString& path, QString* error) {
        // FreeXL trusts the compound file's directory (a name longer than the 64 bytes an
        // entry holds made it read far past a buffer): the file goes to FreeXL only once our
        // own reader of compound files has read its directory whole.
        QString damage;
        if (!cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared, &damage)) {
            *error = damage.isEmpty() ? QStringLiteral("不是有效的 xls 文件") : damage;
            return false;
        }
        const QByteArray native = QFile::encodeName(path);
        if (freexl_open(native.constData(), &fHandle) != FREEXL_OK || !fHandle) {
            if (fHandle) freexl_close(fHandle);
            fHandle = nullptr;
            fReached = true;
            *error = QStringLiteral("不是有效的 xls 文件");
            return false;
        }
        unsigned int value = 0;
        if (freexl_get_info(fHandle, FREEXL_BIFF_PASSWORD, &value) == FREEXL_OK &&
            value == FREEXL_BIFF_OBFUSCATED) {
            *error = QStringLiteral("工作簿有密码保护");
            return false;
        }
        if (freexl_get_info(fHandle, FREEXL_BIFF_DATEMODE, &value) == FREEXL_OK)
            fDate1904 = value == FREEXL_BIFF_DATEMODE_1904;
        unsigned int count = 0;
        if (freexl_get_info(fHandle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            *error = QStringLiteral("工作表无法列出");
            return false;
        }
        for (unsigned short i = 0; i < count && i < 4096; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(fHandle, i, &name) != FREEXL_OK || !name) {
                *error = QStringLiteral("第 %1 个工作表的名称无法读取").arg(i + 1);
                return false;
            }
            fSheets.push_back({QString::fromUtf8(name), SheetVisibility::Unknown});
        }
        return true;
    }

    WorkbookFormat Format() const override { return WorkbookFormat::Xls; }
    bool Date1904() const override { return fDate1904; }
    const std::vector<TSheetInfo>& Sheets() const override { return fSheets; }

    bool ReadRows(int sheet, const TWorkbookReader::TRowSink& sink, TSheetLayout* layout,
                  QString* error) override {
        layout->hasMerges = Known::Unknown;
        layout->hasColumnWidths = Known::Unknown;
        if (freexl_select_active_worksheet(fHandle, static_cast<unsigned short>(sheet)) != FREEXL_OK) {
            *error = QStringLiteral("工作表无法选中");
            return false;
        }
        unsigned int rows = 0;
        unsigned short columns = 0;
        if (freexl_worksheet_dimensions(fHandle, &rows, &columns) != FREEXL_OK) {
            *error = QStringLiteral("工作表的大小无法读取");
            return false;
        }
        // The xls grid holds at most 65 536 rows of 256 columns.
        rows = std::min(rows, 65536u);
        columns = std::min<unsigned short>(columns, 256);
        int minRow = -1, maxRow = -1, minCol = 256, maxCol = -1;
        TRow row;
        for (unsigned int r = 0; r < rows; ++r) {
            row.row = static_cast<int>(r);
            row.cells.clear();
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(fHandle, r, c, &value) != FREEXL_OK) {
                    *error = QStringLiteral("第 %1 行第 %2 列无法读取").arg(r + 1).arg(c + 1);
                    return false;
                }
                TCell cell;
                cell.column = c;
                if (!ToCell(value, cell)) continue;
                FinishCellTexts(cell);
                row.cells.push_back(std::move(cell));
            }
            if (row.cells.empty()) continue;
            if (minRow < 0) minRow = row.row;
            maxRow = row.row;
            minCol = std::min(minCol, row.cells.front().column);
            maxCol = std::max(maxCol, row.cells.back().column);
            if (!sink(row)) break;
        }
        if (maxRow >= 0) layout->usedRange = {minRow, minCol, maxRow, maxCol};
        return true;
    }

private:
    static bool ToCell(const FreeXL_CellValue& value, TCell& cell) {
        switch (value.type) {
            case FREEXL_CELL_INT:
                cell.type = CellType::Number;
                cell.number = value.value.int_value;
                return true;
            case FREEXL_CELL_DOUBLE:
                if (!std::isfinite(value.value.double_value)) return false;
                cell.type = CellType::Number;
                cell.number = value.value.double_value;
                return true;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.type = CellType::Text;
                cell.text = QString::fromUtf8(value.value.text_value);
                return !cell.text.isEmpty();
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                // FreeXL gives "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS".
                const QString text = QString::fromUtf8(value.value.text_value);
                double day = 0;
                if (value.type == FREEXL_CELL_TIME) {
                    const QTime t = QTime::fromString(text, QStringLiteral("HH:mm:ss"));
                    if (!t.isValid()) return false;
                    day = t.msecsSinceStartOfDay() / 86400000.0;
                } else {
                    const QDateTime when = QDateTime::fromString(
                        text, value.type == FREEXL_CELL_DATE ? QStringLiteral("yyyy-MM-dd")
                                                             : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                    if (!when.isValid()) return false;
                    day = rtl::DateTimeToDouble(when);
                }
                cell.type = CellType::DateTime;
                cell.number = day;
                return true;
            }
            default:
                return false;
        }
    }

    const void* fHandle = nullptr;
    bool fReached = false;
    bool fDate1904 = false;
    std::vector<TSheetInfo> fSheets;
};

}  // namespace

std::unique_ptr<TWorkbookBackend> OpenXls(const QString& path, QString* error) {
    auto backend = std::make_unique<TXlsBackend>();
    QString why;
    if (backend->Load(path, &why)) return backend;
    // FreeXL refuses sound files too (it gives up on an empty shared string and then answers
    // "OK" without a workbook): the own reader decides whether the file is really damaged.
    // A damaged compound file or a password is final.
    if (!backend->Reached()) {
        *error = QStringLiteral("工作簿 %1 已损坏或无法读取：%2").arg(path, why);
        return nullptr;
    }
    QString own;
    if (auto fallback = OpenBiff8(path, &own)) return fallback;
    *error = QStringLiteral("工作簿 %1 已损坏或无法读取：%2").arg(path, own.isEmpty() ? why : own);
    return nullptr;
}

}  // namespace qv::workbook
