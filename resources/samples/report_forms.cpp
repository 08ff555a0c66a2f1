#include "resources/samples/report_forms.h"

#include "report_engine/model/report_item.h"
#include "resources/samples/report_layout.h"
#include "resources/samples/report_set.h"

#include <QBuffer>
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
TCellLook bold(TCellLook l) {
    l.Bold = true;
    return l;
}

// One form: a template of the first layout path on A4, its grid, the page heading with the
// project line and page count, and the form's number at the foot.
class TForm {
public:
    explicit TForm(const QList<int>& AWidths) : fGrid(prepare(), AWidths) {}

    TFormGrid& Grid() { return fGrid; }
    report::TReportItem& Item() { return fItem; }

    // Title and project line on every page.
    void Heading(const char* ATitle, const QString& AProject) {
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
        const int left = (n + 1) / 2;
        fGrid.Put(p, 0, AProject, look(TAlign::Left, false), left);
        fGrid.Put(p, left, QStringLiteral("第[PAGE#]页 共[TOTALPAGES]页"), look(TAlign::Right, false), n - left);
    }
    // The form's number at the foot of every page.
    void Foot(const char* ANumber) {
        const int f = fGrid.AddRow(kPageFooter, QStringLiteral("ad"), 7);
        fGrid.LookRow(f, look(TAlign::Left, false));
        fGrid.Put(f, 0, QString::fromUtf8(ANumber), look(TAlign::Right, false), fGrid.ColumnCount());
    }
    // A header row repeated on every page.
    int HeaderRow(double AHeight = 8) {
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
        fItem.DataScript = QStringList{QStringLiteral("// 标准报表的数据准备"), QStringLiteral("begin")} + ABody +
                           QStringList{QStringLiteral("end;")};
        fItem.ExecuteDataScript = true;
    }

    QByteArray Bytes() {
        fGrid.Finish();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        report::WriteTemplateStream(fItem, &buffer, report::kTemplateVersion);
        return bytes;
    }

private:
    report::TzpReport& prepare() {
        report::TzpReport& m = *fItem.Model;
        m.FastReportEngine = false;  // the first path: repeated headers and page footers
        m.OldFormat = false;         // the forms merge cells
        m.LeftMargin = m.RightMargin = 15;
        m.TopMargin = 15;
        m.BottomMargin = 12;
        m.Orientation = 0;
        m.PaperNumber = 9;
        m.PaperWidth = 210;
        m.PaperHeight = 297;
        // A fixed script keeps the written templates the same from build to build.
        fItem.DataScript = QStringList{QStringLiteral("// 标准报表的数据准备"), QStringLiteral("begin"),
                                       QStringLiteral("end;")};
        fItem.ExecuteDataScript = false;
        return m;
    }

    report::TReportItem fItem;
    TFormGrid fGrid;
};

const QString kTradeLine = QStringLiteral("工程名称：[专业名称]");
const QString kProjectLine = QStringLiteral("工程名称：[标段名称]");

// A total over the printed bill rows only (division rows carry their own sums).
QString billSum(const char* AField) {
    return QStringLiteral("[SUM(iif(cdsMaster.\"类型\"=7, %1, 0))]").arg(QString::fromUtf8(AField));
}

// The sum of the top rows of the total table: numbered rows whose number holds no "."
// (1+2+3+4+5; "2.1" is a part of 2).
QString topRowSum() {
    const QString no = QStringLiteral("cdsMaster.\"%1\"").arg(QString::fromUtf8(kCostNo));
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
    g.Put(small, 2, QStringLiteral("[%1]").arg(QString::fromUtf8(kTotalTable)), total, 2);
    const int words = g.AddRow(kSummaryBand, QStringLiteral("ab"), 11);
    g.LookRow(words, none);
    g.Put(words, 1, QStringLiteral("（大写）："), label);
    g.Put(words, 2, QStringLiteral("[CUpperCase(%1)]").arg(QString::fromUtf8(kTotalTable)), value, 2);
    return f.Bytes();
}

QByteArray explain() {
    TForm f({50, 50});
    f.Heading("总 说 明", kProjectLine);
    TFormGrid& g = f.Grid();
    const int row = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 200);
    TCellLook text = wrapped();
    text.FontSize = 10;
    g.Put(row, 0, master("编制说明"), text, 2).Alignment = 0;  // from the top left
    f.Foot("表-01");
    return f.Bytes();
}

QByteArray unitSummary() {
    TForm f({10, 50, 22, 18});
    f.Heading("单位工程投标报价汇总表", kTradeLine);
    TFormGrid& g = f.Grid();
    const int h = f.HeaderRow(12);
    g.Put(h, 0, QStringLiteral("序号"), heading());
    g.Put(h, 1, QStringLiteral("汇总内容"), heading());
    g.Put(h, 2, QStringLiteral("金额（元）"), heading());
    g.Put(h, 3, QStringLiteral("其中：暂估价（元）"), heading());
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Put(d, 0, cost(kCostNo), look(TAlign::Center));
    report::TzpReportMemoView& name = g.Put(d, 1, cost(kCostName), wrapped());
    g.Put(d, 2, cost(kCostAmount), money());
    // The total row of the table in bold.
    report::TfrHighlightAttr strong;
    strong.Selected = true;
    strong.Condition = QStringLiteral("cdsMaster.\"合计行\"");
    strong.FontStyle = 2;
    strong.FrameTyp = report::kAllFrameLines;
    name.Highlights << strong;
    const int s = g.AddRow(kSummaryBand, QStringLiteral("ab"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("投标报价合计=1+2+3+4+5"), bold(look(TAlign::Center)), 2);
    g.Put(s, 2, topRowSum(), bold(money()));
    f.Foot("表-04");
    return f.Bytes();
}

QByteArray billList() {
    TForm f({6, 19, 17, 22, 7, 10, 11, 13, 14});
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
    division.Condition = QStringLiteral("cdsMaster.\"类型\"=6");
    division.FontStyle = 2;
    division.FrameTyp = report::kAllFrameLines;
    name.Highlights << division;
    g.Put(d, 3, master("项目特征"), wrapped());
    g.Put(d, 4, master("单位"), look(TAlign::Center));
    auto billOnly = [](const char* AExpr) {
        return QStringLiteral("[iif(cdsMaster.\"类型\"=7, %1, '')]").arg(QString::fromUtf8(AExpr));
    };
    g.Put(d, 5, billOnly("cdsMaster.\"工程量\""), figure("0.00"));
    g.Put(d, 6, billOnly("cdsMaster.\"综合单价\""), money());
    g.Put(d, 7, billOnly("cdsMaster.\"综合合价\""), money());
    g.Put(d, 8, billOnly("cdsMaster.\"暂估价\" * cdsMaster.\"工程量\""), money(true));
    const int page = g.AddRow(kColumnFooter, QStringLiteral("bf"), 7);
    g.LookRow(page, look());
    g.Put(page, 0, QStringLiteral("本页小计"), look(TAlign::Center), 7);
    g.Put(page, 7, billSum("cdsMaster.\"综合合价\""), money());
    g.Put(page, 8, billSum("cdsMaster.\"暂估价\" * cdsMaster.\"工程量\""), money(true));
    const int all = g.AddRow(kMasterFooter, QStringLiteral("ag"), 7);
    g.LookRow(all, look());
    g.Put(all, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), 7);
    g.Put(all, 7, billSum("cdsMaster.\"综合合价\""), bold(money()));
    g.Put(all, 8, billSum("cdsMaster.\"暂估价\" * cdsMaster.\"工程量\""), money(true));
    f.Foot("表-08");
    return f.Bytes();
}

QByteArray unitPriceAnalysis() {
    TForm f({16, 30, 10, 14, 17, 13});
    f.Heading("综合单价分析表", kTradeLine);
    TFormGrid& g = f.Grid();
    // One block per bill: its line, then its labour, material and machine lines.
    const int m1 = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Put(m1, 0, QStringLiteral("项目编码"), heading());
    g.Put(m1, 1, master("编号"), look());
    g.Put(m1, 2, QStringLiteral("项目名称"), heading());
    g.Put(m1, 3, master("名称"), wrapped(), 3);
    const int m2 = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Put(m2, 0, QStringLiteral("计量单位"), heading());
    g.Put(m2, 1, master("单位"), look());
    g.Put(m2, 2, QStringLiteral("工程量"), heading());
    g.Put(m2, 3, master("工程量"), figure("0.00"));
    g.Put(m2, 4, QStringLiteral("综合单价"), heading());
    g.Put(m2, 5, master("综合单价"), money());
    const int m3 = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
    g.Put(m3, 0, QStringLiteral("清单综合单价组成明细"), heading(), 6);
    const int h = g.AddRow(kDetailHeader, QStringLiteral("ah"), 8);
    g.LookRow(h, heading());
    const char* const captions[] = {"编号", "名称、规格、型号", "单位", "单位消耗量", "单价（元）", "合价（元）"};
    for (int c = 0; c < 6; ++c)
        g.Put(h, c, QString::fromUtf8(captions[c]), heading());
    const int d = g.AddRow(kDetailData, QStringLiteral("ai"), 7);
    g.Row(d).DataSet = QStringLiteral("fdsTable");
    g.LookRow(d, look());
    g.Put(d, 0, detail("编号"), look());
    g.Put(d, 1, detail("名称") + QLatin1Char(' ') + detail("规格型号"), wrapped());
    g.Put(d, 2, detail("单位"), look(TAlign::Center));
    g.Put(d, 3, detail("单位消耗量"), figure("0.0000"));
    g.Put(d, 4, detail("市场价"), money());
    g.Put(d, 5, QStringLiteral("[cdsTable.\"单位消耗量\" * cdsTable.\"市场价\"]"), money(true));
    const int f1 = g.AddRow(kDetailFooter, QStringLiteral("aj"), 7);
    g.LookRow(f1, look());
    g.Put(f1, 0, QStringLiteral("人工费"), look(TAlign::Center));
    g.Put(f1, 1, master("人工费"), money());
    g.Put(f1, 2, QStringLiteral("材料费"), look(TAlign::Center));
    g.Put(f1, 3, master("材料费"), money());
    g.Put(f1, 4, QStringLiteral("机械费"), look(TAlign::Center));
    g.Put(f1, 5, master("机械费"), money());
    const int f2 = g.AddRow(kDetailFooter, QStringLiteral("aj"), 7);
    g.LookRow(f2, look());
    // 管理费和利润 as the standard's form shows them: what the unit price holds beyond its
    // parts, whatever names the fee scheme gives the two fees.
    g.Put(f2, 0, QStringLiteral("管理费和利润"), look(TAlign::Center));
    g.Put(f2, 1,
          QStringLiteral("[cdsMaster.\"综合单价\" - cdsMaster.\"人工费\" - cdsMaster.\"材料费\" - cdsMaster.\"机械费\""
                         " - cdsMaster.\"主材费\" - cdsMaster.\"设备费\"]"),
          money());
    g.Put(f2, 2, QStringLiteral("主材费"), look(TAlign::Center));
    g.Put(f2, 3, master("主材费"), money());
    g.Put(f2, 4, QStringLiteral("清单项目综合单价"), bold(look(TAlign::Center)));
    g.Put(f2, 5, master("综合单价"), bold(money()));
    const int gap = g.AddRow(kDetailFooter, QStringLiteral("aj"), 4);
    g.LookRow(gap, look(TAlign::Left, false));
    f.Foot("表-09");
    // The lines of each bill follow their bill.
    f.Script({QStringLiteral("  U(cdsTable, '上级主键', cdsMaster, '主键');")});
    return f.Bytes();
}

// The rows of one part of the total cost table (tree-indexed under one row of the table):
// 序号, 项目名称 and the given columns.
QByteArray costPart(const char* ATitle, const char* ANumber, const QList<int>& AWidths,
                    const QList<std::pair<const char*, QString>>& AColumns, const QString& ATotalExpr) {
    TForm f(AWidths);
    f.Heading(ATitle, kTradeLine);
    TFormGrid& g = f.Grid();
    const int h = f.HeaderRow(12);
    const int d = f.DataRow(kMasterData, QStringLiteral("af"), QStringLiteral("fdsMaster"), 8);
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
        } else if (text == cost(kCostNo)) {
            g.Put(d, c, text, look(TAlign::Center));
        } else {
            g.Put(d, c, text, wrapped());
        }
    }
    const int s = g.AddRow(kMasterFooter, QStringLiteral("ag"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), amountColumn);
    g.Put(s, amountColumn, ATotalExpr, bold(money()));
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
    g.Put(d, 7, QStringLiteral("[cdsMaster.\"消耗量\" * cdsMaster.\"市场价\"]"), money());
    const int s = g.AddRow(kMasterFooter, QStringLiteral("ag"), 8);
    g.LookRow(s, look());
    g.Put(s, 0, QStringLiteral("合计"), bold(look(TAlign::Center)), 7);
    g.Put(s, 7, QStringLiteral("[SUM(cdsMaster.\"消耗量\" * cdsMaster.\"市场价\")]"), bold(money()));
    return f.Bytes();
}

}  // namespace

QByteArray FormTemplate(TStandardForm AForm) {
    const QString amountSum = QStringLiteral("[SUM(%1)]").arg(QStringLiteral("cdsMaster.\"%1\"").arg(QString::fromUtf8(kCostAmount)));
    switch (AForm) {
    case TStandardForm::Cover: return cover();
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
                        amountSum);
    case TStandardForm::OtherList:
        return costPart("其他项目清单与计价汇总表", "表-12", {8, 42, 20, 30},
                        {{"序号", cost(kCostNo)},
                         {"项目名称", cost(kCostName)},
                         {"金额（元）", cost(kCostAmount)},
                         {"备注", cost(kCostBase)}},
                        amountSum);
    case TStandardForm::FeeTaxList:
        return costPart("规费、税金项目计价表", "表-13", {8, 30, 32, 12, 18},
                        {{"序号", cost(kCostNo)},
                         {"项目名称", cost(kCostName)},
                         {"计算基础", cost(kCostBase)},
                         {"计算费率（%）", cost(kCostRate)},
                         {"金额（元）", cost(kCostAmount)}},
                        amountSum);
    case TStandardForm::ResourceSummary: return resourceSummary();
    }
    return {};
}

}  // namespace qv::samples
