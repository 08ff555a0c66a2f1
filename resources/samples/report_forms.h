#pragma once
// The layouts of the standard report forms as report-engine templates: title, project line
// with the page count, header rows, the grid over the report's data sets, totals and the
// form's number at the foot.

#include <QByteArray>

namespace qv::samples {

enum class TStandardForm {
    Cover,              // 封面
    TitlePage,          // 扉页
    ProjectSummary,     // 表-02
    SingleSummary,      // 表-03
    Explain,            // 总说明
    UnitSummary,        // 表-04
    BillList,           // 表-08
    UnitPriceAnalysis,  // 表-09
    MeasureList,        // 表-11
    OtherList,          // 表-12
    FeeTaxList,         // 表-13
    ResourceSummary,    // 人材机汇总表
};

// The template stream (engine template version 29) of a form.
QByteArray FormTemplate(TStandardForm AForm);

}  // namespace qv::samples
