#pragma once
// A layout report: pages of bands that hold memo, picture and rich-text objects, as the
// report model builds them. Preparation (preparer.h) lays them out over data sets into
// prepared pages. Band kinds keep the first path's numbers; geometry is in path units.

#include "platform/report/prepared.h"

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace qv::rpt {

enum TBandKind : int {
    bkTitle = 0, bkSummary = 1, bkPageHeader = 2, bkPageFooter = 3,
    bkMasterHeader = 4, bkMasterData = 5, bkMasterFooter = 6,
    bkDetailHeader = 7, bkDetailData = 8, bkDetailFooter = 9,
    bkSubDetailHeader = 10, bkSubDetailData = 11, bkSubDetailFooter = 12,
    bkOverlay = 13, bkColumnHeader = 14, bkColumnFooter = 15,
    bkGroupHeader = 16, bkGroupFooter = 17, bkChild = 21,
};

// The two profiles the engine runs: which units, spacing and page-number forms apply.
enum class TProfile { FreeReport, FastReport4 };

// Memo flags (the stored view's flags word).
enum TMemoFlags : uint32_t {
    mfStretched = 1, mfWordWrap = 2, mfWordBreak = 4, mfAutoWidth = 8, mfTextOnly = 16,
    mfSuppress = 32, mfHideZeros = 64, mfUnderlines = 128, mfFormatted = 0x200,
    mfNoEnterGetRowChar = 1024, mfNoBlankGetRowChar = 2048, mfBillStandardUnitPos = 4096,
};

struct THighlight {
    QString Condition;
    int32_t FontStyle = 0;
    int32_t FontColor = 0;
    int32_t BackColor = kNoColor;
    QString FormatStr;
    int32_t FrameBits = 0;
    QString Text;
    int32_t Alignment = -1;
};

struct TLayoutObject {
    QString Name;
    TObjectKind Kind = TObjectKind::Memo;
    QRectF Rect;              // design coordinates of the page (band top included)
    QString Text;             // memo text with [expressions]
    TStylePtr Style;
    uint32_t Flags = 0;       // TMemoFlags
    bool StretchMax = false;  // stretch to the band's greatest height
    bool Html = false;
    QList<THighlight> Highlights;
    QString UnitCondition, UnitVariable;
    QImage Picture;
    QList<TTextRun> Runs;     // rich text
    QStringList Script;       // before-print lines (kept; the second path's procedures)
    // Named properties scripts read and set; they change no printing.
    QString MyCode, Tag, DataField;
    int BandAlign = 0;
};

struct TLayoutBand {
    int Kind = bkTitle;
    QString Name;
    double Top = 0, Height = 0;
    QString DataSet;             // data bands
    QString Condition;           // group headers
    QString HideCondition;       // the band is hidden while this is true
    bool Visible = true;
    bool OnFirstPage = true, OnLastPage = true;
    bool NewPagePerRow = false, Stretched = false, RepeatHeader = false;
    bool PrintIfDetailEmpty = false;
    bool PrintChildIfInvisible = false;
    QStringList Script;
    std::vector<TLayoutObject> Objects;
};

struct TLayoutPage {
    QString Name;
    int32_t PaperNumber = 9;
    double PaperWidth = 210, PaperHeight = 297;  // mm, portrait
    int32_t Orientation = 0;
    double Margins[4] = {0, 0, 0, 0};             // left, top, right, bottom, mm
    bool PrintOnPreviousPage = false;             // continues the page before (not the first)
    std::vector<TLayoutBand> Bands;
    TLayoutBand* Band(const QString& name);
};

struct TLayoutReport {
    TProfile Profile = TProfile::FreeReport;
    double UnitsPerMm = 18.0 / 5.0;
    bool TwoPasses = true;
    QString Title;
    bool FootTextFlag = false;
    QString FootText;
    std::vector<TLayoutPage> Pages;

    static double UnitsPerMmOf(TProfile profile) {
        return profile == TProfile::FreeReport ? 18.0 / 5.0 : 96.0 / 25.4;
    }
};

// Bands of the same page whose kind makes them repeat over data.
inline bool IsDataBand(int kind) {
    return kind == bkMasterData || kind == bkDetailData || kind == bkSubDetailData;
}

}  // namespace qv::rpt
