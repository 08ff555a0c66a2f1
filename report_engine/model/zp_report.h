#pragma once
// The report model: a report as pages of a grid. Each page has columns and rows; each row
// is one band of the layout engines and holds one cell (a memo view) per column. The model
// also holds page settings, the engine choice, the watermark and a stored report of the
// second engine. Geometry is in layout units of 18/5 per millimetre.

#include "report_engine/model/memo_view.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QIODevice;

namespace qv::report {

constexpr int kModelVersion = 29;
constexpr int kCellStreamVersion = kMemoStreamVersion;

class TzpReport;
class TzpReportPage;
class TzpReportRow;

// How a stream is laid out when written. SaveModelStream writes the layout of version 17
// and later under any number asked for; Exact writes the layout the reader expects of that
// version (older fixtures and conversions), and CellVersion the stream version of cells.
struct TStreamLayout {
    int Version = kModelVersion;
    bool Exact = false;
    int CellVersion = kCellStreamVersion;
};

struct TWaterContent {
    bool Print = false;
    QString FontName = QStringLiteral("宋体");
    int32_t FontColor = 12632256;  // silver
    int32_t FontSize = 15;
    int32_t FontStyle = 0;         // 1 bold, 2 italic, 4 underline, 8 strike-out
    QStringList Lines;
    int32_t Rows = 2;
    int32_t Columns = 2;
    int32_t LeftShift = 0;         // units of 96 per inch
    int32_t TopShift = 0;
    bool Centred = false;
    int32_t Direction = 0;         // 0 at 45 degrees, 1 horizontal, 2 vertical
    bool operator==(const TWaterContent&) const = default;
};

// A cell of the model.
class TzpReportMemoView : public TfrMemoView {
public:
    explicit TzpReportMemoView(TzpReportRow* row = nullptr);

    enum TSide { msLeft = 0, msRight = 1, msTop = 2, msBottom = 3 };
    int32_t MergeExtents[4] = {0, 0, 0, 0};  // left, right, top, bottom
    float SideWidths[4] = {1, 1, 1, 1};      // left, top, right, bottom
    int32_t LeftOffset = 0;
    int32_t RightOffset = 0;
    int32_t StyleKind = 0;                   // 0 text, 1 rich text, 2 picture
    TzpReportRow* Row = nullptr;
    int32_t DecimalPlaces = 2;
    bool Shown = true;                       // run time
    bool StretchMaxHeight = false;
    bool HtmlText = false;

    // The engine stream: memo view at the given stream version, then the merge extents.
    QByteArray SaveEngineStream(int version) const;
    void LoadEngineStream(const QByteArray& bytes, int version);
};

void AssignCell(TzpReportMemoView& cell, const TzpReportMemoView& source);
bool HasActiveHighlight(const TzpReportMemoView& cell);
int32_t GetMergeExtent(const TzpReportMemoView& cell, int side);
// Runs UpdateCovered on the cell's page when the value changes.
void SetMergeExtent(TzpReportMemoView& cell, int side, int32_t value);

class TzpReportRow {
public:
    explicit TzpReportRow(TzpReportPage* page = nullptr);
    ~TzpReportRow();

    int32_t RowType = 0;
    TzpReportPage* Page = nullptr;
    std::vector<std::unique_ptr<TzpReportMemoView>> Cells;
    QString BandName;
    bool Print = true;
    int32_t Height = 30;
    QString DataSet;
    QString GroupCondition;
    bool PrintIfDetailEmpty = false;
    bool NewPagePerRow = false;
    bool OnFirstPage = true;
    bool OnLastPage = true;
    bool Visible = true;
    bool Stretched = false;
    bool RepeatHeader = false;
    QStringList Script;
    QString HideCondition;

    int CellCount() const { return int(Cells.size()); }
    TzpReportMemoView* Cell(int index) const;
    TzpReportMemoView* AddCell();                 // a new cell at the end
    TzpReportMemoView* InsertCell(int index);     // index clamped to the list
    // Whether the row takes vertical space in page building.
    bool TakesSpace() const;
};

// The rows container of a page.
class TzpReprotColumn {
public:
    explicit TzpReprotColumn(TzpReportPage* page) : Page(page) {}
    TzpReportPage* Page;
    std::vector<std::unique_ptr<TzpReportRow>> Rows;
};

class TzpReportPage {
public:
    // A new page has one row of one cell.
    explicit TzpReportPage(const QString& name = QString());
    ~TzpReportPage();

    QString Name;
    QList<bool> ColPrints;
    TzpReprotColumn Rows{this};
    bool PagePrint = true;
    TzpReport* Report = nullptr;

    void AddCol();
    void AddRow();
    void InsertCol(int index);
    void InsertRow(int index);
    void DelCol(int index);
    void DelRow(int index);
    TzpReportMemoView* Cell(int column, int row) const;
    bool ColPrint(int column) const;
    int ColCount() const;
    int ColWidth(int column) const;
    void SetColWidth(int column, int width);
    int RowCount() const { return int(Rows.Rows.size()); }
    TzpReportRow* Row(int index) const;
    int RowIndex(const TzpReportRow* row) const;
    void UpdateCovered();
    void ClearRows();
};

class TzpReport {
public:
    TzpReport();  // one page "页面1"
    ~TzpReport();
    TzpReport(const TzpReport&) = delete;
    TzpReport& operator=(const TzpReport&) = delete;

    // Kept fields.
    bool OldFormat = true;
    bool FastReportEngine = false;
    QByteArray FastReportStream;
    bool AdvancedFormat = false;
    double LeftMargin = 0, RightMargin = 0, TopMargin = 0, BottomMargin = 0;  // mm
    int32_t Orientation = 0;
    int32_t LegacyPaper = 9;
    bool TwoPasses = true;
    bool FootTextFlag = false;
    QString FootText;
    TWaterContent Water;
    int32_t PaperNumber = 9;
    int32_t PaperWidth = 210;
    int32_t PaperHeight = 297;
    bool FillPage = false;

    // Run-time fields (one preparation).
    bool BuildingHeader = false;
    int32_t PageNumberOffset = 0;
    bool PageFooterFlag = false;
    std::unique_ptr<TzpReportMemoView> PageFooterCell;
    bool PreparedFileMode = false;
    bool LogoFlag = false;
    int32_t LogoDistance = 0, LogoTop = 0, LogoWidth = 0, LogoHeight = 0;
    QString LogoPicture;
    int32_t LogoPosition = 0;

    void AddPage(std::unique_ptr<TzpReportPage> page);
    void InsertPage(int index, std::unique_ptr<TzpReportPage> page);
    void DeletePage(int index);
    int PageCount() const { return int(pages_.size()); }
    TzpReportPage* Page(int index) const;
    int PageIndex(const TzpReportPage* page) const;
    void ClearPages();

    // Reads a model stream from the device's position. False when the stream is refused
    // (a newer version, a refused page or row); an EReadError for a damaged stream. Either
    // way the model keeps what it had: the stream is read into a fresh model first.
    bool LoadModelStream(QIODevice* device);
    bool LoadModelStream(const QByteArray& bytes);
    void SaveModelStream(QIODevice* device, int version) const;
    void SaveModelStream(QIODevice* device, const TStreamLayout& layout) const;
    QByteArray SaveModelStream(int version = kModelVersion) const;
    // Report style files: the model stream alone; the save goes through a temporary file.
    bool LoadModelFromFile(const QString& fileName, QString* error = nullptr);
    bool SaveModelToFile(const QString& fileName, QString* error = nullptr) const;

    static QString RowTypeName(int type);
    static QString DefaultBandName(int type);  // empty outside 0..22
    static QString FastReportDataSetName(const QString& freeReportName);
    void SetRowType(TzpReportRow& row, int type) const;

    // Moves the kept fields and pages of other into this model.
    void TakeKept(TzpReport& other);

private:
    std::vector<std::unique_ptr<TzpReportPage>> pages_;
};

}  // namespace qv::report
