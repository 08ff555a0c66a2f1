/*
 * Draws the twelve month prices of a pack entry and their average as two lines in one Qt chart.
 * The constructor builds the chart, both series and both axes once. After that, Show and Clear
 * change only the title, the points and, for a price, the value range, so the series and axis
 * pointers handed out stay the same.
 */
#include "tools/pricing/packs/pack_chart_view.h"

#include "tools/pricing/packs/pack_rows.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QLineSeries>
#include <QPen>
#include <QVBoxLayout>
#include <QValueAxis>

namespace qv::tools::pricing {

namespace {
const QString DefaultTitle = QStringLiteral("信息价走势图");
}

TPackChartView::TPackChartView(QWidget* AParent) : QWidget(AParent) {
    setObjectName(QStringLiteral("chtprice"));
    FChart = new QChart;
    FChart->setTitle(DefaultTitle);
    FChart->legend()->setAlignment(Qt::AlignBottom);
    FChart->setBackgroundRoundness(0);

    FMonths = new QLineSeries;
    FMonths->setName(QStringLiteral("各月份价格线"));
    FMonths->setPen(QPen(Qt::red, 4, Qt::SolidLine));
    FMonths->setPointsVisible(true);
    FMonths->setPointLabelsVisible(true);
    FMonths->setPointLabelsFormat(QStringLiteral("@yPoint"));
    FAverage = new QLineSeries;
    FAverage->setName(QStringLiteral("平均价格线"));
    FAverage->setPen(QPen(QColor(0, 128, 0), 2, Qt::DashDotDotLine));
    FChart->addSeries(FMonths);
    FChart->addSeries(FAverage);

    // The months are labelled "1月价" .. "12月价" at their points.
    FMonthAxis = new QCategoryAxis;
    // Puts each label at its category's end value, which is the month number, so it stands under
    // that month's point.
    FMonthAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int m = 1; m <= 12; ++m)
        FMonthAxis->append(QStringLiteral("%1月价").arg(m), m);
    FMonthAxis->setRange(0.5, 12.5);
    FValues = new QValueAxis;
    FValues->setRange(0, 1);
    FChart->addAxis(FMonthAxis, Qt::AlignBottom);
    FChart->addAxis(FValues, Qt::AlignLeft);
    // A series can be attached only to an axis of its own chart, so this follows addSeries and
    // addAxis.
    for (QLineSeries* s : {FMonths, FAverage}) {
        s->attachAxis(FMonthAxis);
        s->attachAxis(FValues);
    }

    FView = new QChartView(FChart, this);
    FView->setRenderHint(QPainter::Antialiasing);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FView);
}

// The old points go first, so an entry that is no price shows its title over an empty chart.
void TPackChartView::Show(const TPackChart& AChart) {
    FChart->setTitle(AChart.Title);
    FMonths->clear();
    FAverage->clear();
    if (!AChart.IsPrice)
        return;
    for (int m = 0; m < 12; ++m)
        FMonths->append(m + 1, AChart.Months[size_t(m)]);
    // The axis stops following the data: from 0 to the largest month price x 1.2.
    FValues->setRange(0, AChart.AxisMax > 0 ? AChart.AxisMax : 1);
    // The average is one number repeated at x = 1 to 12, which gives a level line across the year.
    if (AChart.HasAverage)
        for (int m = 0; m < 12; ++m)
            FAverage->append(m + 1, AChart.Average);
}

void TPackChartView::Clear() {
    FChart->setTitle(DefaultTitle);
    FMonths->clear();
    FAverage->clear();
}

QString TPackChartView::Title() const { return FChart->title(); }

}  // namespace qv::tools::pricing
