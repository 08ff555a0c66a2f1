#pragma once
// XML Spreadsheet 2003 workbooks written from the cell matrix, for both report paths. A
// workbook collects its sheets in memory (several reports may become its sheets) and is
// written once, at its end, to a temporary file beside the target that is then renamed over
// it: a failure keeps the previous file. The first path's text is declared "gb2312" and
// written in ASCII, every other character as its character reference, so that it reads the
// same whether a reader honours the declaration or not; the second path's is UTF-8.

#include "platform/report/excel/cell_matrix.h"
#include "platform/report/excel/excel_progress.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QSaveFile;

namespace qv::rpt {

// What the writers take from the report and its first exported page.
struct TExcelSource {
    QString ReportName;
    QString Author;
    QString Version = QStringLiteral("0.0.0.0");
    bool Landscape = false;
    int PaperNumber = 9;
    double MarginsMm[4] = {0, 0, 0, 0};  // left, top, right, bottom
    double UnitsPerMm = 18.0 / 5.0;
    QStringList PageNames;                // per exported page
    std::vector<bool> PrintOnPrevious;    // per exported page (the second path's split)
};

// Options of the first path's filter that the writer reads.
struct TFreeExcelOptions {
    bool HighQuality = true;
    bool CellsWrapWords = true;
    bool CellsBorders = true;
    bool PageBreaks = true;
    double HorizontalScale = 1.0;
    QString ExcelSheetName;
    // Widens the "[项目特征]" column to its texts (what opening in a spreadsheet did).
    bool AutoFitFeature = false;
    TExcelProgress* Progress = nullptr;  // stepped per page; a cancel ends the sheet
};

// Options of the second path's exports.
enum class TSplitToSheet { ssNotSplit, ssRPages, ssPrintOnPrev, ssRowsCount };
struct TFastExcelOptions {
    bool ExportStyles = true;
    bool PageBreaks = true;
    QString ExcelSheetName;
    bool AutoFitFeature = false;
    // The XML export only:
    TSplitToSheet Split = TSplitToSheet::ssNotSplit;
    int RowsCount = 0;
    bool Wysiwyg = true;  // merge tolerance 0.5, else 10
    TExcelProgress* Progress = nullptr;  // the multi-sheet road only
    QString Creator = QStringLiteral("FastReport");
};

class TSpreadsheetMLBook {
public:
    enum class TEncoding { Gb2312, Utf8 };
    TSpreadsheetMLBook(const QString& path, TEncoding encoding);
    ~TSpreadsheetMLBook();

    // Opens the temporary file beside the target; false with a message when it cannot be made.
    bool Open(QString* error);
    bool IsOpen() const;
    QString Path() const { return path_; }

    // One sheet of the first path's export; `head` writes the workbook head first.
    void WriteFreeSheet(TfrIEMatrix& matrix, const TExcelSource& source, const TFreeExcelOptions& options,
                        bool head);
    // One sheet of the second path's multi-sheet export; styles are numbered from
    // SheetStylesCount, which grows by the sheet's styles.
    void WriteFastSheet(TfrIEMatrix& matrix, const TExcelSource& source, const TFastExcelOptions& options,
                        bool head);
    // The second path's XML export: the whole report, split into worksheets as asked.
    void WriteXmlExport(TfrIEMatrix& matrix, const TExcelSource& source, const TFastExcelOptions& options);

    int SheetStylesCount = 0;
    // The column of the first cell made from "[项目特征]" in the last sheet, or -1.
    int FeatureColumn = -1;
    QStringList SheetNames() const { return sheetNames_; }

    // Ends the workbook (styles block and end) and renames it over the target.
    bool Finish(QString* error);
    // Drops the temporary file; the target stays as it was.
    void Discard();

private:
    void line(const QString& text) { body_ += text; body_ += QStringLiteral("\r\n"); }
    void beginWorksheet(const QString& wanted, const TfrIEMatrix& m, const QString& columns);
    QString headText(const TExcelSource& source, bool secondPath, const QString& creator) const;

    QString path_;
    TEncoding encoding_;
    std::unique_ptr<QSaveFile> file_;
    QString head_;
    QString body_;
    QStringList styleLines_;
    bool hasHead_ = false;
    QStringList sheetNames_;
};

// Text helpers the writers share (public for their tests).
QString SpreadsheetMLEscape(const QString& text);
// "#rrggbb" of a stored colour; the transparent colour gives white.
QString SpreadsheetMLColor(int32_t color);
// The first path's number rule for a numeric cell's trimmed value, digit grouping dropped
// first; `plain` gets the number text to write.
bool FreeExcelIsNumber(const QString& trimmed, QString* plain = nullptr);
// The second path's display format as a spreadsheet number format.
QString FastExcelNumberFormat(const QString& displayFormat);
// The second path's numeric text: separators and blanks dropped; false when not numeric.
bool FastExcelNumberText(const QString& text, QString* number);
// The width in points that fits `bytes` code-page bytes of the default font.
inline double FeatureWidthPoints(int bytes) { return bytes * 5.5 + 8; }
// The bytes of a text declared "gb2312": ASCII as it stands, every other character "&#N;".
QByteArray EncodeGb2312WithReferences(const QString& text);

}  // namespace qv::rpt
