#pragma once
// The page and report options every cell grid carries: paper, margins, page header and
// footer texts, descriptive information and the layout switches. A plain record with its
// defaults; nothing in the grid's painting or editing reads it and nothing stores it.
// The two passwords are kept strings, never a protection.

#include <QFont>
#include <QString>
#include <QStringList>

namespace qv::cellgrid {

enum class TPrinterOrientation { poPortrait, poLandscape };

struct TdsrPaperOptions {
    TPrinterOrientation Orientation = TPrinterOrientation::poPortrait;
    int PaperWidth = 210;
    int PaperHeight = 297;
    int PaperSize = 9;  // the A4 code of the printer interface
    QString PaperName = QStringLiteral("A4");
};

struct TdsrMarginOptions {
    int LeftMargin = 15, RightMargin = 15, TopMargin = 10, BottomMargin = 10;
    int HeadMargin = 20, FooterMargin = 20;
};

struct TdsrHeaderOptions {
    QStringList LeftStr, MiddleStr, RightStr;
    QFont LeftFont, MiddleFont, RightFont;
    bool LineSplit = false;
};
using TdsrFooterOptions = TdsrHeaderOptions;

class TdsrIntroOptions {
public:
    QString Version() const { return QString(); }  // read-only, stays empty
    QString Caption, Descript, CreateDate, ModifyDate, Author;
    QString PrintPassword, EditPassword;
    QString TableNames;
    bool Profression = false;
    QString Memo;
    QString WaterInkDescript;
    QString ProjectType;
};

struct TdsrReportSetting {
    bool PageFit = true;
    bool AutoWarp = true;
    bool HideZero = true;
    bool FillLastPage = true;
    bool FillHeader = true;
    int FillLikeLevel = 1;
    bool DoublePass = true;
    bool AlwaysShowHead = true;
    bool PrintIfDetailEmpty = false;
    bool PapareSUM = true;
    int DataDeep = 0;
    QString SumName;
    QString SumFields;
    int ColumnCount = 1;
    bool GroupReport = false;
    bool GroupNewPage = false;
    bool GroupNewPageNum = false;
    QString GroupCondition;
    bool HideHorizontalBorder = false;
    bool HideVerticalBorder = false;
    bool DelBKColor = false;
};

struct TdsrReportPage {
    TdsrIntroOptions Intro;
    TdsrPaperOptions Paper;
    TdsrMarginOptions Margin;
    TdsrHeaderOptions Header;
    TdsrFooterOptions Footer;
    TdsrReportSetting Setting;
};

}  // namespace qv::cellgrid
