#pragma once
// "信息价走势图": the month prices of one pack entry as a line with marks and their average as a
// second, dashed line. The figures are PackChart's; this widget only draws them.

#include <QWidget>

class QChart;
class QChartView;
class QLineSeries;
class QValueAxis;
class QCategoryAxis;

namespace qv::tools::pricing {

struct TPackChart;

class TPackChartView : public QWidget {
    Q_OBJECT
public:
    explicit TPackChartView(QWidget* AParent = nullptr);

    void Show(const TPackChart& AChart);
    // Back to the empty chart with its default title.
    void Clear();

    QString Title() const;
    QLineSeries* MonthSeries() const { return FMonths; }
    QLineSeries* AverageSeries() const { return FAverage; }
    QValueAxis* ValueAxis() const { return FValues; }

private:
    QChart* FChart;
    QChartView* FView;
    QLineSeries* FMonths;
    QLineSeries* FAverage;
    QValueAxis* FValues;
    QCategoryAxis* FMonthAxis;
};

}  // namespace qv::tools::pricing
