/*
 * Builds the templates of the standard tender forms in code and returns each as the bytes of a
 * template stream. FormTemplate picks a builder function by form; the builder makes a TForm, adds
 * rows band by band through it or its TFormGrid, puts cells into the columns and ends with Bytes.
 * Cells hold text with bracketed expressions that the engine works out when the report runs, so
 * field names, variable names and script lines must match what the report's data supplies. The
 * order in which rows are added is part of the layout.
 */
#include "resources/samples/report_forms.h"

#include "report_engine/model/report_item.h"
#include "resources/samples/report_layout.h"
#include "resources/samples/report_set.h"

#include <QBuffer>
#include <algorithm>
#include <utility>

namespace qv::samples {

namespace {

// Band kinds of the report model's rows.
constexpr int kTitleBand = 0;
constexpr int kSummaryBand = 1;
constexpr int kPageHeader = 2;
constexpr int kPageFooter = 3;
constexpr int kMasterHeader = 4;
constexpr int kMasterData = 5;
constexpr int kMasterFooter = 6;
constexpr int kDetailHeader = 7;
constexpr int kDetailData = 8;
constexpr int kDetailFooter = 9;
constexpr int kColumnFooter = 15;

// Cell expressions and scripts use the cds names; a row's DataSet takes the fds names instead, as
// in fdsMaster for cdsMaster.
const QString M = QStringLiteral("cdsMaster");
const QString D = QStringLiteral("cdsTable");

QString master(const char* AName) { return Field(M, QString::fromUtf8(AName)); }
QString detail(const char* AName) { return Field(D, QString::fromUtf8(AName)); }
QString cost(const char* ALetter) { return master(ALetter); }

TCellLook look(TAlign AAlign = TAlign::Left, bool AFrame = true) {
    TCellLook l;
    l.Align = AAlign;
    l.Frame = AFrame;
    return l;
}
TCellLook heading() {
    TCellLook l = look(TAlign::Center);
    l.Bold = true;
    l.Wrap = true;
    return l;
}
TCellLook wrapped(TAlign AAlign = TAlign::Left) {
    TCellLook l = look(AAlign);
    l.Wrap = true;
    return l;
}
// Amounts are marked by Number, while quantities and rates go through figure with a format of
// their own, such as 0.0000. Zeros print unless AHideZeros is set, as projectSummary does for the
// parts of an amount but not for the amount itself.
TCellLook money(bool AHideZeros = false) {
    TCellLook l = look(TAlign::Right);
    l.Number = true;
    l.HideZeros = AHideZeros;
    return l;
}
TCellLook figure(const char* AFormat) {
    TCellLook l = look(TAlign::Right);
    l.Format = QString::fromUtf8(AFormat);
    return l;
}
// A bill quantity keeps the places of its unit on paper (three for t, two for m, m2, m3 and
// kg, none for items), as the calculation rounds it, so that 工程量 x 综合单价 = 合价 holds on
// the printed row; units the engine does not know keep the cell's own format.
void unitPlaces(report::TzpReportMemoView& ACell, const QString& AUnitField) {
    ACell.SetFlag(report::flBillStandardUnitPos, true);
    // The field comes in bare and is bracketed here, so cdsMaster."单位" is stored as
    // [cdsMaster."单位"]; passing a field that already has brackets would double them.
    ACell.UnitVariable = QStringLiteral("[%1]").arg(AUnitField);
}
TCellLook bold(TCellLook l) {
    l.Bold = true;
    return l;
}

// One form: a template of the first layout path on A4, its grid, the page heading with the
// project line and page count, and the form's number at the foot.
class TForm {
public:
    // prepare hands the grid the model inside fItem, so the page is set up before the grid exists.
    // AWidths has one entry a column, and the column indexes given to Put start at 0.
    explicit TForm(const QList<int>& AWidths, bool ALandscape = false) : fGrid(prepare(ALandscape), AWidths) {}

    TFormGrid& Grid() { return fGrid; }
    report::TReportItem& Item() { return fItem; }

    // Title and head line on every page: the project, the section where the form has one
    // ("标段："), the page count.
    void Heading(const char* ATitle, const QString& AProject, bool ASection = true) {
        const int n = fGrid.ColumnCount();
        TCellLook title = look(TAlign::Center, false);
        title.FontSize = 16;
        title.Bold = true;
        title.FontName = QStringLiteral("黑体");
        const int t = fGrid.AddRow(kPageHeader, QStringLiteral("ac"), 14);
        fGrid.LookRow(t, look(TAlign::Left, false));
        fGrid.Put(t, 0, QString::fromUtf8(ATitle), title, n);
        const int p = fGrid.AddRow(kPageHeader, QStringLiteral("ac"), 8);
        fGrid.LookRow(p, look(TAlign::Left, false));
        // A quarter of the columns, at least one, goes to the page count and as many to the
        // section; the rest holds the project line. With 9 columns 9 / 4 = 2, so 5 + 2 + 2; with 5
        // columns 3 + 1 + 1; the two columns of the explanation, without a section, give 1 + 1.
        const int right = std::max(1, n / 4);
        const int section = ASection && n >= 3 ? std::max(1, n / 4) : 0;
        const int left = n - right - section;
        fGrid.Put(p, 0, AProject, look(TAlign::Left, false), left);
        if (section > 0)
            fGrid.Put(p, left, QStringLiteral("标段："), look(TAlign::Left, false), section);
        fGrid.Put(p, n - right, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"), look(TAlign::Right, false), right);
    }
    // The form's note under the table, on the last page.
    void Note(const char* AText, double AHeight = 8) {
        // Each call adds one more row to the summary band, under those already there, so a total
        // that belongs above the note has to be added first, and several notes appear in call
        // order.
        const int r = fGrid.AddRow(kSummaryBand, QStringLiteral("ab"), AHeight);
        fGrid.LookRow(r, look(TAlign::Left, false));
        TCellLook text = look(TAlign::Left, false);
        text.Wrap = true;
        fGrid.Put(r, 0, QString::fromUtf8(AText), text, fGrid.ColumnCount());
    }
    // The form's number at the foot of every page.
    void Foot(const char* ANumber) {
        const int f = fGrid.AddRow(kPageFooter, QStringLiteral("ad"), 7);
        fGrid.LookRow(f, look(TAlign::Left, false));
        fGrid.Put(f, 0, QString::fromUtf8(ANumber), look(TAlign::Right, false), fGrid.ColumnCount());
    }
    // A header row repeated on every page.
    int HeaderRow(double AHeight = 8) {
        // Two calls in a row give a two-line header, whose captions can span both lines through
        // the last argument of Put.
        const int r = fGrid.AddRow(kMasterHeader, QStringLiteral("ae"), AHeight);
        fGrid.Row(r).RepeatHeader = true;
        fGrid.LookRow(r, heading());
        return r;
    }
    int DataRow(int AType, const QString& ABand, const QString& ASet, double AHeight = 7) {
        const int r = fGrid.AddRow(AType, ABand, AHeight);
        fGrid.Row(r).DataSet = ASet;
        fGrid.LookRow(r, look());
        return r;
    }
    // A data-step script run before the pages are laid out.
    void Script(const QStringList& ABody) {
        // Replaces the do-nothing script left by prepare and switches running on. The body goes
        // between begin and end, so callers pass statements only, each with its semicolon. A
        // second call would drop the first body, not add to it.
        fItem.DataScript = QStringList{QStringLiteral("// 标准报表的数据准备"), QStringLiteral("begin")} + ABody +
                           QStringList{QStringLiteral("end;")};
        fItem.ExecuteDataScript = true;
    }

    // Has to be the last call on a form: the grid is finished before the model is written, and
    // rows added later would not be in the bytes returned.
    QByteArray Bytes() {
        fGrid.Finish();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        report::WriteTemplateStream(fItem, &buffer, report::kTemplateVersion);
        return bytes;
    }

private:
    // Runs from the constructor's initialiser list. Landscape changes only Orientation; width and
    // height stay 210 and 297, those of upright A4. The side margins leave 210 - 15 - 15 = 180 mm
    // across an upright page and the others 297 - 15 - 12 = 270 mm down it.
    report::TzpReport& prepare(bool ALandscape) {
        report::TzpReport& m = *fItem.Model;
        m.FastReportEngine = false;  // the first path: repeated headers and page footers
        m.OldFormat = false;         // the forms merge cells
        m.LeftMargin = m.RightMargin = 15;
        m.TopMargin = 15;
        m.BottomMargin = 12;
        m.Orientation = ALandscape ? 1 : 0;
        m.PaperNumber = 9;
        m.PaperWidth = 210;
        m.PaperHeight = 297;
        // A fixed script keeps the written templates the same from build to build.
        fItem.DataScript = QStringList{QStringLiteral("// 标准报表的数据准备"), QStringLiteral("begin"),
                                       QStringLiteral("end;")};
        fItem.ExecuteDataScript = false;
        return m;
    }

    // Must stay declared before fGrid: members are initialised in the order of declaration, and
    // fGrid's initialiser calls prepare, which already uses fItem.
    report::TReportItem fItem;
    TFormGrid fGrid;
};

// The bracketed names are the variables SetReportVariables adds for the saPro, saRoot and saUnit
// nodes on the way up from the report's node; a name changed on one side only would no longer
// match.
const QString kTradeLine = QStringLiteral("工程名称：[专业名称]");
const QString kProjectLine = QStringLiteral("工程名称：[标段名称]");
const QString kSingleLine = QStringLiteral("工程名称：[单位名称]");

// A total over the printed bill rows only (division rows carry their own sums).
QString billSum(const char* AField) {
    // Rows of another 类型 count as 0: with a division row of 300 over bills of 100 and 200 the sum
    // is 300, not 600. AField is an expression without brackets, so a product such as 暂估价 times
    // 工程量 fits too.
    return QStringLiteral("[SUM(iif(cdsMaster.\"类型\"=7, %1, 0))]").arg(QString::fromUtf8(AField));
}

// The sum of the top rows of the total table: numbered rows whose number in the form holds
// no "." (1+2+3+4+5; "2.1" is a part of 2, "3.1" of 3).
QString topRowSum() {
    // Rows 1 with 1000, 2 with 300, 2.1 with 80 and an unnumbered row with 50 add up to 1300. Both
    // conditions are needed, since an empty number holds no dot either and would pass the second
    // alone.
    const QString no = QStringLiteral("cdsMaster.\"%1\"").arg(QString::fromUtf8(kCostFormNo));
    return QStringLiteral("[SUM(iif((%1 <> '') and (pos('.', %1) = 0), cdsMaster.\"%2\", 0))]")
        .arg(no, QString::fromUtf8(kCostAmount));
}

QByteArray cover() {
    TForm f({22, 34, 44, 20});
    TFormGrid& g = f.Grid();
    TCellLook none = look(TAlign::Left, false);
    const int top = g.AddRow(kTitleBand, QStringLiteral("aa"), 40);
    g.LookRow(top, none);
    const int title = g.AddRow(kTitleBand, QStringLiteral("aa"), 24);
    g.LookRow(title, none);
    TCellLook big = look(TAlign::Center, false);
    big.FontSize = 26;
    big.Bold = true;
    big.FontName = QStringLiteral("黑体");
    g.Put(title, 0, QStringLiteral("投 标 总 价"), big, 4);
    const int gap = g.AddRow(kTitleBand, QStringLiteral("aa"), 16);
    g.LookRow(gap, none);
    // The project's information rows, one a line.
    const int row = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 9);
    g.LookRow(row, none);
    TCellLook label = look(TAlign::Right, false);
    label.FontSize = 12;
    TCellLook value = look(TAlign::Left, false);
    value.FontSize = 12;
    value.Wrap = true;
    g.Put(row, 1, master("名称") + QStringLiteral("："), label);
    g.Put(row, 2, master("值"), value, 2);
    // The tender total in figures and in words.
    const int small = g.AddRow(kSummaryBand, QStringLiteral("ab"), 11);
    g.LookRow(small, none);
    g.Put(small, 1, QStringLiteral("投标总价（小写）："), label);
    TCellLook total = value;
    total.Number = true;
    // kTotalTable is read as a variable, not as a field; SetReportVariables adds such variables
    // from the node's cost tables, code to total. The same name feeds CUpperCase below, so both
    // lines show one amount.
    g.Put(small, 2, QStringLiteral("[%1]").arg(QString::fromUtf8(kTotalTable)), total, 2);
    const int words = g.AddRow(kSummaryBand, QStringLiteral("ab"), 11);
    g.LookRow(words, none);
    g.Put(words, 1, QStringLiteral("（大写）："), label);
    g.Put(words, 2, QStringLiteral("[CUpperCase(%1)]").arg(QString::fromUtf8(kTotalTable)), value, 2);
    return f.Bytes();
}

QByteArray explain() {
    TForm f({50, 50});
    f.Heading("总 说 明", kProjectLine, false);
    TFormGrid& g = f.Grid();
    const int row = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 200);
    TCellLook text = wrapped();
    text.FontSize = 10;
    g.Put(row, 0, master("编制说明"), text, 2).Alignment = 0;  // from the top left
    f.Foot("表-01");
    return f.Bytes();
}

// The title page (扉页): the tenderer's names, the tender total in figures and in words and the
// lines the tenderer signs.
QByteArray titlePage() {
    TForm f({40, 22, 40, 18});
    TFormGrid& g = f.Grid();
    TCellLook none = look(TAlign::Left, false);
    const int top = g.AddRow(kTitleBand, QStringLiteral("aa"), 30);
    g.LookRow(top, none);
    const int title = g.AddRow(kTitleBand, QStringLiteral("aa"), 20);
    g.LookRow(title, none);
    TCellLook big = look(TAlign::Center, false);
    big.FontSize = 22;
    big.Bold = true;
    big.FontName = QStringLiteral("黑体");
    g.Put(title, 0, QStringLiteral("投 标 总 价"), big, 4);
    const int gap = g.AddRow(kTitleBand, QStringLiteral("aa"), 12);
    g.LookRow(gap, none);
    TCellLook label = look(TAlign::Right, false);
    label.FontSize = 12;
    TCellLook value = look(TAlign::Left, false);
    value.FontSize = 12;
    value.Wrap = true;
    const int row = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 11);
    g.LookRow(row, none);
    g.Put(row, 0, master("名称") + QStringLiteral("："), label);
    g.Put(row, 1, master("值"), value, 3);
    // Unlike on the cover, the totals go into the master footer, straight after the information
    // rows; the summary band is used for the signing lines here.
    const int small = g.AddRow(kMasterFooter, QStringLiteral("ag"), 11);
    g.LookRow(small, none);
    g.Put(small, 0, QStringLiteral("投标总价（小写）："), label);
    TCellLook total = value;
    total.Number = true;
    g.Put(small, 1, QStringLiteral("[%1]").arg(QString::fromUtf8(kTotalTable)), total, 3);
    const int words = g.AddRow(kMasterFooter, QStringLiteral("ag"), 11);
    g.LookRow(words, none);
    g.Put(words, 0, QStringLiteral("（大写）："), label);
    g.Put(words, 1, QStringLiteral("[CUpperCase(%1)]").arg(QString::fromUtf8(kTotalTable)), value, 3);
    const struct {
        const char* Label;
        const char* Note;
    } signs[] = {{"投 标 人：", "（单位盖章）"},
                 {"法定代表人或其授权人：", "（签字或盖章）"},
                 {"编 制 人：", "（造价人员签字盖专用章）"},
                 {"时　　间：", "　　年　　月　　日"}};
    for (const auto& sign : signs) {
        const int r = g.AddRow(kSummaryBand, QStringLiteral("ab"), 16);
        g.LookRow(r, none);
        g.Put(r, 0, QString::fromUtf8(sign.Label), label);
        TCellLook line = value;
        line.Align = TAlign::Right;
        g.Put(r, 1, QString::fromUtf8(sign.Note), line, 2);
    }
    return f.Bytes();
}

// 表-02 and 表-03: one row per single project of the whole project, or per unit of the single
// project, with its amount and the provisional, safety and fee parts of it.
QByteArray projectSummary(const char* ATitle, const QString& AProject, const char* ANameCaption,
                          const char* ANumber, const char* ANote) {
    TForm f({8, 34, 18, 14, 14, 12});
    f.Heading(ATitle, AProject, false);
    TFormGrid& g = f.Grid();
    const int h1 = f.HeaderRow(7);
    const int h2 = f.HeaderRow(7);
    g.Put(h1, 0, QStringLiteral("序号"), heading(), 1, 2);
    g.Put(h1, 1, QString::fromUtf8(ANameCaption), heading(), 1, 2);
    g.Put(h1, 2, QStringLiteral("金额（元）"), heading(), 1, 2);
    g.Put(h1, 3, QStringLiteral("其中：（元）"), heading(), 3);
    g.Put(h2, 3, QStringLiteral("暂估价"), heading());
    g.Put(h2, 4, QStringLiteral("安全文明施工费"), heading());
    g.Put(h2, 5, QStringLiteral("规费"), heading());
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Put(d, 0, QStringLiteral("[LINE#]"), look(TAlign::Center));
    g.Put(d, 1, master("名称"), wrapped());
    // The list drives both the data row and the totals, entry c going to column 2 + c; 合价 at c = 0
    // prints even when zero, the three parts leave zeros blank. A new entry would need a new
    // width, a caption and a larger bound in both loops.
    const char* const figures[] = {"合价", "暂估价", "安全文明施工费", "规费"};
    for (int c = 0; c < 4; ++c)
        g.Put(d, 2 + c, master(figures[c]), money(c > 0));
    const int s = g.AddRow(kMasterFooter, QStringLiteral("ag"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), 2);
    for (int c = 0; c < 4; ++c)
        g.Put(s, 2 + c, QStringLiteral("[SUM(cdsMaster.\"%1\")]").arg(QString::fromUtf8(figures[c])), bold(money(c > 0)));
    f.Note(ANote, 12);
    f.Foot(ANumber);
    return f.Bytes();
}

// 表-04: the rows of the unit's total table with the other items under 3 (3.1 ...), sorted on
// their numbers in the form, and under 1 one row per division of the bill pages (1.1 ...).
// 其中：暂估价 holds the provisional amounts of the bills and the specialty estimate.
QByteArray unitSummary() {
    TForm f({10, 48, 22, 20});
    f.Heading("单位工程投标报价汇总表", kTradeLine);
    TFormGrid& g = f.Grid();
    const int h = f.HeaderRow(12);
    g.Put(h, 0, QStringLiteral("序号"), heading());
    g.Put(h, 1, QStringLiteral("汇总内容"), heading());
    g.Put(h, 2, QStringLiteral("金额（元）"), heading());
    g.Put(h, 3, QStringLiteral("其中：暂估价（元）"), heading());
    const QString no = QStringLiteral("cdsMaster.\"%1\"").arg(QString::fromUtf8(kCostFormNo));
    const QString amount = QStringLiteral("cdsMaster.\"%1\"").arg(QString::fromUtf8(kCostAmount));
    // True for rows that come from the table kOtherTable; their name gets 其中： in front, so that
    // 3.1 reads as a part of 3.
    const QString fromOthers = QStringLiteral("(cdsMaster.\"费用表代码\" = '%1')").arg(QString::fromUtf8(kOtherTable));
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Put(d, 0, QStringLiteral("[%1]").arg(no), look(TAlign::Center));
    report::TzpReportMemoView& name =
        g.Put(d, 1,
              QStringLiteral("[iif(%1, '其中：' + cdsMaster.\"%2\", cdsMaster.\"%2\")]")
                  .arg(fromOthers, QString::fromUtf8(kCostName)),
              wrapped());
    g.Put(d, 2, QStringLiteral("[%1]").arg(amount), money());
    // The bills' provisional amounts (summed into the row 1 by the data step) and the
    // specialty estimate, provisional as a whole.
    const QString provisional = QStringLiteral("iif(%1 = '3.2', %2, cdsMaster.\"备用数据1\")").arg(no, amount);
    // Row 3.2 shows its whole amount again, so an amount of 5000 stands in both columns; the other
    // rows show 备用数据1, which the script at the end fills for the row the bills are linked to.
    g.Put(d, 3, QStringLiteral("[%1]").arg(provisional), money(true));
    // Keeps the total table's rows on paper even when the unit has no divisions to list.
    g.Row(d).PrintIfDetailEmpty = true;
    report::TfrHighlightAttr strong;
    strong.Selected = true;
    strong.Condition = QStringLiteral("cdsMaster.\"合计行\"");
    strong.FontStyle = 2;
    strong.FrameTyp = report::kAllFrameLines;
    name.Highlights << strong;
    // One row per division under 1.
    const int dv = g.AddRow(kDetailData, QStringLiteral("ai"), 8);
    g.Row(dv).DataSet = QStringLiteral("fdsTable");
    g.Row(dv).Visible = false;
    // The script links cdsTable to no master row, so the divisions would otherwise come up under
    // each row of the total table; the condition leaves them under number 1 alone.
    g.Row(dv).HideCondition = QStringLiteral("%1 <> '1'").arg(no);
    g.LookRow(dv, look());
    g.Put(dv, 0, QStringLiteral("1.[LINE#]"), look(TAlign::Center));
    g.Put(dv, 1, detail("名称"), wrapped());
    g.Put(dv, 2, detail("综合合价"), money());
    g.Put(dv, 3, detail("备用数据1"), money(true));
    const int s = g.AddRow(kMasterFooter, QStringLiteral("ag"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("投标报价合计=1+2+3+4+5"), bold(look(TAlign::Center)), 2);
    g.Put(s, 2, topRowSum(), bold(money()));
    // Uses the row's own expression, so the column total is the sum of what the rows show: with
    // 350 in row 1, 5000 in row 3.2 and nothing elsewhere it is 5350.
    g.Put(s, 3, QStringLiteral("[SUM(%1)]").arg(provisional), bold(money(true)));
    f.Note("注：本表适用于单位工程招标控制价或投标报价的汇总，如无单位工程划分，单项工程也使用本表汇总。", 12);
    f.Foot("表-04");
    // The rows in the form's order; each division and the row 1 take the provisional amounts
    // of their bills.
    const QString sum = QStringLiteral("  V(cdsTable2, '备用数据1=暂估价*工程量');");
    // Order matters: each V works through the link made by the U before it. The bills in cdsTable2
    // are first linked to their divisions, then relinked to the total table, and the same sum runs
    // each time. Bills with 暂估价 100 and 工程量 2, and 50 and 3, bring 200 + 150 = 350 to their
    // division and then to row 1.
    f.Script({QStringLiteral("  S(cdsMaster, '%1');").arg(QString::fromUtf8(kCostFormNo)),
              QStringLiteral("  U(cdsTable2, '上级主键', cdsTable, '主键');"), sum,
              QStringLiteral("  U(cdsTable2, '类型', cdsMaster, '%1');").arg(QString::fromUtf8(kCostBillLink)), sum});
    return f.Bytes();
}

QByteArray billList() {
    TForm f({6, 18, 16, 19, 10, 10, 11, 13, 14});
    f.Heading("分部分项工程和单价措施项目清单与计价表", kTradeLine);
    TFormGrid& g = f.Grid();
    const int h1 = f.HeaderRow(7);
    const int h2 = f.HeaderRow(7);
    const char* const spanned[] = {"序号", "项目编码", "项目名称", "项目特征描述", "计量单位", "工程量"};
    for (int c = 0; c < 6; ++c)
        g.Put(h1, c, QString::fromUtf8(spanned[c]), heading(), 1, 2);
    g.Put(h1, 6, QStringLiteral("金额（元）"), heading(), 3);
    g.Put(h2, 6, QStringLiteral("综合单价"), heading());
    g.Put(h2, 7, QStringLiteral("合价"), heading());
    g.Put(h2, 8, QStringLiteral("其中：暂估价"), heading());
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"));
    g.Put(d, 0, master("清单序号"), look(TAlign::Center));
    g.Put(d, 1, master("编号"), wrapped());
    report::TzpReportMemoView& name = g.Put(d, 2, master("名称"), wrapped());
    report::TfrHighlightAttr division;  // division rows stand out as headings
    division.Selected = true;
    // The rows mix two kinds: 类型 6 for divisions, which get the highlight, and 7 for bills, which
    // get figures through billOnly and count in billSum.
    division.Condition = QStringLiteral("cdsMaster.\"类型\"=6");
    division.FontStyle = 2;
    division.FrameTyp = report::kAllFrameLines;
    name.Highlights << division;
    g.Put(d, 3, master("项目特征"), wrapped());
    g.Put(d, 4, master("单位"), look(TAlign::Center));
    // Division rows get an empty text instead of a number, so their own sums are not read as
    // further bills. The expression comes in without brackets, and the result has them.
    auto billOnly = [](const char* AExpr) {
        return QStringLiteral("[iif(cdsMaster.\"类型\"=7, %1, '')]").arg(QString::fromUtf8(AExpr));
    };
    unitPlaces(g.Put(d, 5, billOnly("cdsMaster.\"工程量\""), figure("0.00")), QStringLiteral("cdsMaster.\"单位\""));
    g.Put(d, 6, billOnly("cdsMaster.\"综合单价\""), money());
    g.Put(d, 7, billOnly("cdsMaster.\"综合合价\""), money());
    g.Put(d, 8, billOnly("cdsMaster.\"暂估价\" * cdsMaster.\"工程量\""), money(true));
    // This band closes each page's table, so its SUM covers the bills on that page; the same
    // expression in the summary band below covers them all. The label spans columns 0 to 6, unit
    // price included, as unit prices are not added up.
    const int page = g.AddRow(kColumnFooter, QStringLiteral("bf"), 7);
    g.LookRow(page, look());
    g.Put(page, 0, QStringLiteral("本页小计"), look(TAlign::Center), 7);
    g.Put(page, 7, billSum("cdsMaster.\"综合合价\""), money());
    g.Put(page, 8, billSum("cdsMaster.\"暂估价\" * cdsMaster.\"工程量\""), money(true));
    // The grand total after the last page's subtotal, above the note.
    const int all = g.AddRow(kSummaryBand, QStringLiteral("ab"), 7);
    g.LookRow(all, look());
    g.Put(all, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), 7);
    g.Put(all, 7, billSum("cdsMaster.\"综合合价\""), bold(money()));
    g.Put(all, 8, billSum("cdsMaster.\"暂估价\" * cdsMaster.\"工程量\""), money(true));
    f.Note("注：为计取规费等的使用，可在表中增设其中：“定额人工费”。", 10);
    f.Foot("表-08");
    return f.Bytes();
}

// 表-09, one block per bill: its line; each norm item with its quantity per unit of the bill
// and its unit price and total split into labour, material, machine and 管理费和利润; their
// subtotal, the unpriced materials and the all-in unit price; then the materials of the bill
// with their prices and provisional prices.
QByteArray unitPriceAnalysis() {
    TForm f({12, 26, 9, 10, 10, 10, 10, 11, 10, 10, 12, 12}, true);
    f.Heading("综合单价分析表", kTradeLine);
    TFormGrid& g = f.Grid();
    const int m1 = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Row(m1).PrintIfDetailEmpty = true;
    g.Put(m1, 0, QStringLiteral("项目编码"), heading());
    g.Put(m1, 1, master("编号"), look(), 2);
    g.Put(m1, 3, QStringLiteral("项目名称"), heading());
    g.Put(m1, 4, master("名称"), wrapped(), 4);
    g.Put(m1, 8, QStringLiteral("计量单位"), heading());
    g.Put(m1, 9, master("单位"), look(TAlign::Center));
    g.Put(m1, 10, QStringLiteral("工程量"), heading());
    unitPlaces(g.Put(m1, 11, master("工程量"), figure("0.00")), QStringLiteral("cdsMaster.\"单位\""));
    const int m2 = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 7);
    g.Put(m2, 0, QStringLiteral("清单综合单价组成明细"), heading(), 12);

    // The norm items of the bill.
    const int h1 = g.AddRow(kDetailHeader, QStringLiteral("ah"), 7);
    g.LookRow(h1, heading());
    const int h2 = g.AddRow(kDetailHeader, QStringLiteral("ah"), 7);
    g.LookRow(h2, heading());
    const char* const spanned[] = {"定额编号", "定额名称", "定额单位", "数量"};
    for (int c = 0; c < 4; ++c)
        g.Put(h1, c, QString::fromUtf8(spanned[c]), heading(), 1, 2);
    g.Put(h1, 4, QStringLiteral("单价"), heading(), 4);
    g.Put(h1, 8, QStringLiteral("合价"), heading(), 4);
    const char* const parts[] = {"人工费", "材料费", "机械费", "管理费和利润"};
    // Columns 4 to 7 are prices and 8 to 11 totals; entry c of parts and of prices below must name
    // the same part.
    for (int c = 0; c < 4; ++c) {
        g.Put(h2, 4 + c, QString::fromUtf8(parts[c]), heading());
        g.Put(h2, 8 + c, QString::fromUtf8(parts[c]), heading());
    }
    // The norm item's quantity per unit of its bill, in the norm's unit.
    const QString per = QStringLiteral("iif(cdsMaster.\"工程量\" = 0, 0, cdsTable.\"工程量\" / cdsMaster.\"工程量\")");
    // 管理费和利润: what the unit price holds beyond its parts, whatever the fee scheme calls them.
    const QString fees = QStringLiteral("(cdsTable.\"综合单价\" - cdsTable.\"人工费\" - cdsTable.\"材料费\" - cdsTable.\"机械费\""
                                        " - cdsTable.\"主材费\" - cdsTable.\"设备费\")");
    // fees is a remainder: 综合单价 120 less 人工费 40, 材料费 50, 机械费 10 and no 主材费 or 设备费 leaves 20. The
    // last two are taken out here because they have a line of their own below.
    const QString prices[] = {QStringLiteral("cdsTable.\"人工费\""), QStringLiteral("cdsTable.\"材料费\""),
                              QStringLiteral("cdsTable.\"机械费\""), fees};
    const int d = g.AddRow(kDetailData, QStringLiteral("ai"), 7);
    g.Row(d).DataSet = QStringLiteral("fdsTable");
    g.LookRow(d, look());
    g.Put(d, 0, detail("编号"), wrapped());
    g.Put(d, 1, detail("名称"), wrapped());
    g.Put(d, 2, detail("单位"), look(TAlign::Center));
    // A norm quantity of 5 under a bill of 100 prints as 0.0500; a bill quantity of 0 gives 0
    // instead of a division by zero.
    g.Put(d, 3, QStringLiteral("[%1]").arg(per), figure("0.0000"));
    for (int c = 0; c < 4; ++c) {
        g.Put(d, 4 + c, QStringLiteral("[%1]").arg(prices[c]), money(true));
        // Price times quantity per unit of the bill: 人工费 40 at 0.05 gives 2.00. The parentheses
        // around both parts keep each whole whatever expression is filled in.
        g.Put(d, 8 + c, QStringLiteral("[(%1) * (%2)]").arg(prices[c], per), money(true));
    }
    const int s1 = g.AddRow(kDetailFooter, QStringLiteral("aj"), 7);
    g.LookRow(s1, look());
    g.Put(s1, 0, QStringLiteral("小计"), look(TAlign::Center), 8);
    for (int c = 0; c < 4; ++c)
        g.Put(s1, 8 + c, QStringLiteral("[SUM((%1) * (%2))]").arg(prices[c], per), money(true));
    const int s2 = g.AddRow(kDetailFooter, QStringLiteral("aj"), 7);
    g.LookRow(s2, look());
    g.Put(s2, 0, QStringLiteral("未计价材料费"), look(TAlign::Center), 8);
    // 主材费 and 设备费 come from the bill row itself, not from a sum over its norm items; the cell
    // spans the four total columns.
    g.Put(s2, 8, QStringLiteral("[cdsMaster.\"主材费\" + cdsMaster.\"设备费\"]"), money(true), 4);
    const int s3 = g.AddRow(kDetailFooter, QStringLiteral("aj"), 7);
    g.LookRow(s3, look());
    g.Put(s3, 0, QStringLiteral("清单项目综合单价"), bold(look(TAlign::Center)), 8);
    g.Put(s3, 8, master("综合单价"), bold(money()), 4);

    // The materials of the bill.
    const int mh1 = g.AddRow(kDetailHeader, QStringLiteral("ak"), 7);
    // Second detail group of the same bill, with bands of its own (ak, al, am) after ah, ai and
    // aj; it reads fdsTable2 while the first reads fdsTable.
    g.LookRow(mh1, heading());
    g.Put(mh1, 0, QStringLiteral("材料费明细"), heading(), 12);
    const int mh2 = g.AddRow(kDetailHeader, QStringLiteral("ak"), 10);
    g.LookRow(mh2, heading());
    const char* const materialCaptions[] = {"单位", "数量", "单价（元）", "合价（元）", "暂估单价（元）", "暂估合价（元）"};
    g.Put(mh2, 0, QStringLiteral("主要材料名称、规格、型号"), heading(), 6);
    for (int c = 0; c < 6; ++c)
        g.Put(mh2, 6 + c, QString::fromUtf8(materialCaptions[c]), heading());
    const QString line = QStringLiteral("cdsTable2.\"单位消耗量\" * cdsTable2.\"市场价\"");
    const QString provisional = QStringLiteral("cdsTable2.\"暂估材料\"");
    const int md = g.AddRow(kDetailData, QStringLiteral("al"), 7);
    g.Row(md).DataSet = QStringLiteral("fdsTable2");
    g.LookRow(md, look());
    g.Put(md, 0, QStringLiteral("[cdsTable2.\"名称\"] [cdsTable2.\"规格型号\"]"), wrapped(), 6);
    g.Put(md, 6, QStringLiteral("[cdsTable2.\"单位\"]"), look(TAlign::Center));
    g.Put(md, 7, QStringLiteral("[cdsTable2.\"单位消耗量\"]"), figure("0.0000"));
    // The 暂估材料 flag sends a material's price and total either to columns 8 and 9 or to 10 and 11;
    // the other pair gets 0, which stays blank. With 单位消耗量 0.5 and 市场价 30 the total is 15, in
    // column 9 or, if provisional, in column 11.
    g.Put(md, 8, QStringLiteral("[iif(%1, 0, cdsTable2.\"市场价\")]").arg(provisional), money(true));
    g.Put(md, 9, QStringLiteral("[iif(%1, 0, %2)]").arg(provisional, line), money(true));
    g.Put(md, 10, QStringLiteral("[iif(%1, cdsTable2.\"市场价\", 0)]").arg(provisional), money(true));
    g.Put(md, 11, QStringLiteral("[iif(%1, %2, 0)]").arg(provisional, line), money(true));
    const int mf = g.AddRow(kDetailFooter, QStringLiteral("am"), 7);
    g.LookRow(mf, look());
    g.Put(mf, 0, QStringLiteral("材料费小计"), look(TAlign::Center), 8);
    g.Put(mf, 8, QStringLiteral("—"), look(TAlign::Center));
    // The same split as in the rows, so the two subtotals together make up all materials of the
    // bill without counting one twice.
    g.Put(mf, 9, QStringLiteral("[SUM(iif(%1, 0, %2))]").arg(provisional, line), money(true));
    g.Put(mf, 10, QStringLiteral("—"), look(TAlign::Center));
    g.Put(mf, 11, QStringLiteral("[SUM(iif(%1, %2, 0))]").arg(provisional, line), money(true));
    const int gap = g.AddRow(kDetailFooter, QStringLiteral("am"), 4);
    g.LookRow(gap, look(TAlign::Left, false));
    f.Note("注：1、如不使用省级或行业建设主管部门发布的计价依据，可不填定额编号、名称等。", 6);
    f.Note("2、招标文件提供了暂估单价的材料，按暂估的单价填入表内“暂估单价”栏及“暂估合价”栏。", 6);
    f.Foot("表-09");
    // The norm items and the materials of each bill follow their bill.
    f.Script({QStringLiteral("  U(cdsTable, '上级主键', cdsMaster, '主键');"),
              QStringLiteral("  U(cdsTable2, '上级主键', cdsMaster, '主键');")});
    return f.Bytes();
}

// The rows of one part of the total cost table (tree-indexed under one row of the table):
// 序号, 项目名称 and the given columns.
QByteArray costPart(const char* ATitle, const char* ANumber, const QList<int>& AWidths,
                    const QList<std::pair<const char*, QString>>& AColumns, const QString& ATotalExpr,
                    const QList<const char*>& ANotes = {}) {
    // AWidths and AColumns must have the same length, entry for entry. The column's expression
    // decides its look, so a kCostAmount column not built through cost would be printed as plain
    // text and not found for the total.
    TForm f(AWidths);
    f.Heading(ATitle, kTradeLine);
    TFormGrid& g = f.Grid();
    const int h = f.HeaderRow(12);
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    // AColumns has to hold a kCostAmount column, and not as the first one: its index is both the
    // column of the total and the number of columns the 合计 label spans. The callers have it at 4,
    // 2 and 4; at 2 the label covers columns 0 and 1.
    int amountColumn = -1;
    for (int c = 0; c < AColumns.size(); ++c) {
        g.Put(h, c, QString::fromUtf8(AColumns[c].first), heading());
        const QString& text = AColumns[c].second;
        if (text == cost(kCostAmount)) {
            amountColumn = c;
            g.Put(d, c, text, money());
        } else if (text == cost(kCostRate)) {
            TCellLook rate = figure("0.00");
            rate.HideZeros = true;  // rows without a rate show none
            g.Put(d, c, text, rate);
        } else if (text == cost(kCostNo) || text == QStringLiteral("[LINE#]")) {
            g.Put(d, c, text, look(TAlign::Center));
        } else {
            g.Put(d, c, text, wrapped());
        }
    }
    const int s = g.AddRow(kMasterFooter, QStringLiteral("ag"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), amountColumn);
    g.Put(s, amountColumn, ATotalExpr, bold(money()));
    // A note of one or two printed lines a row.
    for (const char* note : ANotes)
        f.Note(note, QString::fromUtf8(note).size() > 60 ? 10 : 6);
    f.Foot(ANumber);
    return f.Bytes();
}

QByteArray resourceSummary() {
    TForm f({7, 14, 26, 15, 8, 12, 12, 14});
    f.Heading("人材机汇总表", kTradeLine);
    TFormGrid& g = f.Grid();
    const int h = f.HeaderRow(10);
    const char* const captions[] = {"序号", "编码", "名称", "规格型号", "单位", "数量", "单价（元）", "合价（元）"};
    for (int c = 0; c < 8; ++c)
        g.Put(h, c, QString::fromUtf8(captions[c]), heading());
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"));
    g.Put(d, 0, QStringLiteral("[LINE#]"), look(TAlign::Center));
    g.Put(d, 1, master("编号"), look());
    g.Put(d, 2, master("名称"), wrapped());
    g.Put(d, 3, master("规格型号"), wrapped());
    g.Put(d, 4, master("单位"), look(TAlign::Center));
    g.Put(d, 5, master("消耗量"), figure("0.000"));
    g.Put(d, 6, master("市场价"), money());
    // The amount is worked out in the cell from 消耗量 and 市场价, 12.5 at 4 giving 50, and the total
    // below repeats the same product inside SUM; a change to one must be made to both.
    g.Put(d, 7, QStringLiteral("[cdsMaster.\"消耗量\" * cdsMaster.\"市场价\"]"), money());
    const int s = g.AddRow(kMasterFooter, QStringLiteral("ag"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), 7);
    g.Put(s, 7, QStringLiteral("[SUM(cdsMaster.\"消耗量\" * cdsMaster.\"市场价\")]"), bold(money()));
    return f.Bytes();
}

}  // namespace

// Each call builds the template anew. amountSum adds the amounts of all rows given to the three
// cost parts, without the test on numbers that topRowSum makes, so those data sets must hold no
// parent row along with its parts, or an amount would count twice.
QByteArray FormTemplate(TStandardForm AForm) {
    const QString amountSum = QStringLiteral("[SUM(%1)]").arg(QStringLiteral("cdsMaster.\"%1\"").arg(QString::fromUtf8(kCostAmount)));
    switch (AForm) {
    case TStandardForm::Cover: return cover();
    case TStandardForm::TitlePage: return titlePage();
    // This form and the next share one layout; the project line differs, naming the root's 标段名称
    // here and the 单位名称 there.
    case TStandardForm::ProjectSummary:
        return projectSummary("建设项目投标报价汇总表", kProjectLine, "单项工程名称", "表-02",
                              "注：本表适用于建设项目招标控制价或投标报价的汇总。");
    case TStandardForm::SingleSummary:
        return projectSummary("单项工程投标报价汇总表", kSingleLine, "单位工程名称", "表-03",
                              "注：本表适用于单项工程招标控制价或投标报价的汇总。暂估价包括分部分项工程中的暂估价和专业工程暂估价。");
    case TStandardForm::Explain: return explain();
    case TStandardForm::UnitSummary: return unitSummary();
    case TStandardForm::BillList: return billList();
    case TStandardForm::UnitPriceAnalysis: return unitPriceAnalysis();
    case TStandardForm::MeasureList:
        return costPart("总价措施项目清单与计价表", "表-11", {8, 36, 26, 12, 18},
                        {{"序号", cost(kCostNo)},
                         {"项目名称", cost(kCostName)},
                         {"计算基础", cost(kCostBase)},
                         {"费率（%）", cost(kCostRate)},
                         {"金额（元）", cost(kCostAmount)}},
                        amountSum,
                        {"注：1、“计算基础”中安全文明施工费可为“定额基价”、“定额人工费”或“定额人工费+定额机械费”，"
                         "其他项目可为“定额人工费”或“定额人工费+定额机械费”。",
                         "2、按施工方案计算的措施费，若无“计算基础”和“费率”的数值，也可只填“金额”数值，但应在备注栏"
                         "说明施工方案出处或计算方法。"});
    case TStandardForm::OtherList:
        return costPart("其他项目清单与计价汇总表", "表-12", {8, 42, 20, 30},
                        {{"序号", cost(kCostNo)},
                         {"项目名称", cost(kCostName)},
                         {"金额（元）", cost(kCostAmount)},
                         {"备注", cost(kCostBase)}},
                        amountSum, {"注：材料（工程设备）暂估单价进入清单项目综合单价，此处不汇总。"});
    case TStandardForm::FeeTaxList:
        // The form numbers its rows 1, 2 ... whatever numbers they have in the total table.
        return costPart("规费、税金项目计价表", "表-13", {8, 30, 32, 12, 18},
                        {{"序号", QStringLiteral("[LINE#]")},
                         {"项目名称", cost(kCostName)},
                         {"计算基础", cost(kCostBase)},
                         {"计算费率（%）", cost(kCostRate)},
                         {"金额（元）", cost(kCostAmount)}},
                        amountSum);
    case TStandardForm::ResourceSummary: return resourceSummary();
    }
    // Reached only for a value outside the listed cases; the caller then gets an empty array.
    return {};
}

}  // namespace qv::samples
