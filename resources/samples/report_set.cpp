/*
 * Builds the standard report forms as report items from one table, each row giving a name, a
 * level, a form and a function that sets up the data sources. A report is made in two steps: its
 * sources are configured, then the engine template for its form is generated and loaded into it.
 * The results either go into a report list, grouped under a heading per level, or are written to a
 * folder as separate files. Both ways stop at the first report that fails and hand back the error
 * text.
 */
#include "resources/samples/report_set.h"

#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"
#include "model/core/model_types.h"
#include "reports/build_context.h"
#include "resources/samples/report_forms.h"

#include <QBuffer>
#include <QDir>
#include <QSaveFile>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace qv::samples {

namespace {

using documents::TDataSourceItem;
using documents::TReportItem;

// Data-source kinds of the report data builder.
constexpr int kBillRows = 1;
constexpr int kBillResourceLines = 2;
constexpr int kStructure = 5;
constexpr int kResourceSummary = 6;
constexpr int kCostTable = 7;
constexpr int kProjectInfo = 13;

QStringList choices(int AKind) { return reports::DefaultTypeChoices(AKind); }

// Sets up one data source of a report. AChecked holds choice numbers as text, and AExclude is a
// condition for the rows to leave out, so a filter that should keep rows of type 3 reads "类型 <>
// 3".
void source(TReportItem& AItem, int AIndex, int AKind, const QString& ACode, const QStringList& AChecked,
            const QString& AExclude = QString()) {
    // The slot at AIndex must already exist in the item, since nothing is added here and the
    // result is used directly.
    TDataSourceItem& s = *AItem.DataSources()->GetItems(AIndex);
    s.Used = true;
    s.Kind = AKind;
    s.Code = ACode;
    s.IndStrChoices.Assign(model::TtheStringList(choices(AKind)));
    QStringList checked;
    // The number before the first bar is compared as a whole, so "6" picks the line starting "6|"
    // but not one starting "16|". The full line is stored, in the order of the choices and not of
    // AChecked; a number with no matching line is passed over silently.
    for (const QString& line : choices(AKind))
        if (AChecked.contains(line.section(u'|', 0, 0).trimmed()))
            checked << line;
    s.IndStrs.Assign(model::TtheStringList(checked));
    s.HasFilter = !AExclude.isEmpty();
    s.FilterText = AExclude;
}

// Tables end in their total row; the forms sum their rows themselves.
const QString kTotalRow = QStringLiteral("合计行");

// One row of the report table. Sources runs on a fresh item before its template is loaded.
struct TStandardReport {
    const char* Name;
    model::TAttrib Level;
    TStandardForm Form;
    std::function<void(TReportItem&)> Sources;
};

// The choice number checked for the cost table sources.
const QString kPrinted = QStringLiteral("1");

std::vector<TStandardReport> standardReports() {
    // The lambdas below capture this string by value, because they run after this function has
    // returned.
    const QString bills = QString::fromUtf8(kBillPages);
    return {
        {"封面", model::saRoot, TStandardForm::Cover,
         // The rows the project has filled in.
         [](TReportItem& r) { source(r, 0, kProjectInfo, QString::fromUtf8(kInfoPage), {}, QStringLiteral("trim(值) = ''")); }},
        {"扉页", model::saRoot, TStandardForm::TitlePage,
         [](TReportItem& r) {
             // The negation leaves out everything except the two named rows, 招标人 and 工程名称.
             source(r, 0, kProjectInfo, QString::fromUtf8(kInfoPage), {},
                    QStringLiteral("not ((名称 = '招标人') or (名称 = '工程名称'))"));
         }},
        {"总说明", model::saRoot, TStandardForm::Explain,
         [](TReportItem& r) { source(r, 0, kProjectInfo, QString::fromUtf8(kExplainPage), {}); }},
        // The single projects of the whole project, the units of a single project.
        {"建设项目投标报价汇总表", model::saRoot, TStandardForm::ProjectSummary,
         [](TReportItem& r) { source(r, 0, kStructure, QString(), {}, QStringLiteral("类型 <> 3")); }},
        {"单项工程投标报价汇总表", model::saUnit, TStandardForm::SingleSummary,
         [](TReportItem& r) { source(r, 0, kStructure, QString(), {}, QStringLiteral("类型 <> 4")); }},
        {"单位工程投标报价汇总表", model::saPro, TStandardForm::UnitSummary,
         [bills](TReportItem& r) {
             source(r, 0, kCostTable, QString::fromUtf8(kTotalTable) + u'\\' + QString::fromUtf8(kOtherTable), {kPrinted},
                    kTotalRow);
             source(r, 1, kBillRows, bills, {QStringLiteral("6")});
             source(r, 2, kBillRows, bills, {QStringLiteral("7")});
         }},
        {"分部分项工程和单价措施项目清单与计价表", model::saPro, TStandardForm::BillList,
         [bills](TReportItem& r) { source(r, 0, kBillRows, bills, {QStringLiteral("6"), QStringLiteral("7")}); }},
        {"综合单价分析表", model::saPro, TStandardForm::UnitPriceAnalysis,
         [bills](TReportItem& r) {
             source(r, 0, kBillRows, bills, {QStringLiteral("7")});
             source(r, 1, kBillRows, bills, {QStringLiteral("8")});
             // The materials and main materials of each bill, without the placeholder rows.
             source(r, 2, kBillResourceLines, bills, {QStringLiteral("11"), QStringLiteral("13")},
                    QStringLiteral("主键 = -1"));
         }},
        {"总价措施项目清单与计价表", model::saPro, TStandardForm::MeasureList,
         [](TReportItem& r) { source(r, 0, kCostTable, QString::fromUtf8(kMeasureTable), {kPrinted}, kTotalRow); }},
        {"其他项目清单与计价汇总表", model::saPro, TStandardForm::OtherList,
         [](TReportItem& r) { source(r, 0, kCostTable, QString::fromUtf8(kOtherTable), {kPrinted}, kTotalRow); }},
        {"规费、税金项目计价表", model::saPro, TStandardForm::FeeTaxList,
         [](TReportItem& r) {
             const QString name = QString::fromUtf8(kCostName);
             // Only names containing 规费 or 税金 stay. Both %1 marks take the column name, while the
             // other percent signs are the wildcards of like: no digit follows them, so arg leaves
             // them alone.
             source(r, 0, kCostTable, QString::fromUtf8(kTotalTable), {kPrinted},
                    QStringLiteral("not ((%1 like '%规费%') or (%1 like '%税金%'))").arg(name));
         }},
        {"人材机汇总表", model::saPro, TStandardForm::ResourceSummary,
         [](TReportItem& r) {
             // An analysed line (a mix or a machine made of other lines) is listed as the lines
             // it is made of, which the summary holds as well: listed twice it would count twice.
             source(r, 0, kResourceSummary, QString(),
                    {QStringLiteral("10"), QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13"),
                     QStringLiteral("14")},
                    QStringLiteral("是否分析 = true"));
         }},
    };
}

// Returns null and sets AError when the form yields no template; on success AError is left as it
// was.
std::unique_ptr<TReportItem> makeReport(const TStandardReport& AReport, QString& AError) {
    auto item = std::make_unique<TReportItem>();
    item->Name = QString::fromUtf8(AReport.Name);
    item->Level = AReport.Level;
    AReport.Sources(*item);
    QByteArray bytes;
    try {
        bytes = FormTemplate(AReport.Form);
    } catch (const std::exception&) {
        // An exception, such as the one TFormGrid::Put throws for a cell outside its grid, ends in
        // the same error as an empty template.
        bytes.clear();
    }
    if (bytes.isEmpty()) {
        AError = QStringLiteral("报表“%1”的格式无法生成。").arg(item->Name);
        return nullptr;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    item->SetReportStream(&buffer);
    return item;
}

// A heading is an item with a name and a level but no sources or template. Its name is the group
// name with an asterisk in front.
std::unique_ptr<TReportItem> heading(model::TAttrib ALevel) {
    auto item = std::make_unique<TReportItem>();
    item->Name = QStringLiteral("*") + QString::fromUtf8(kReportGroup);
    item->Level = ALevel;
    return item;
}

}  // namespace

// On failure the headings and reports added before it stay in AList, so a caller that wants all or
// nothing must discard the list itself.
bool AddStandardReports(documents::TReportList& AList, QString& AError) {
    const std::vector<TStandardReport> reports = standardReports();
    // The order here decides the order of the groups; inside a group the reports follow the table.
    // A report whose level is not named here would not be added.
    for (const model::TAttrib level : {model::saRoot, model::saUnit, model::saPro}) {
        AList.AddReportItem(heading(level));
        for (const TStandardReport& r : reports) {
            if (r.Level != level)
                continue;
            std::unique_ptr<TReportItem> item = makeReport(r, AError);
            if (!item)
                return false;
            AList.AddReportItem(std::move(item));
        }
    }
    return true;
}

// Writes the reports flat, without headings, using the report name as the file name. Names must
// therefore be unique and valid in a path. Files written before a failure remain.
bool WriteStandardReportFiles(const QString& AFolder, QString& AError) {
    if (!QDir().mkpath(AFolder)) {
        AError = QStringLiteral("无法创建报表目录“%1”。").arg(AFolder);
        return false;
    }
    for (const TStandardReport& r : standardReports()) {
        std::unique_ptr<TReportItem> item = makeReport(r, AError);
        if (!item)
            return false;
        const QString path = QDir(AFolder).filePath(item->Name + QStringLiteral(".bb4"));
        QSaveFile out(path);
        // The order matters: commit runs only after the item was saved in full, and it is what
        // puts the new file in place. If saving fails, QSaveFile drops its temporary data and an
        // existing file of that name stays unchanged.
        if (!out.open(QIODevice::WriteOnly) || !item->SavetoStream(&out) || !out.commit()) {
            AError = QStringLiteral("报表文件“%1”无法写入。").arg(path);
            return false;
        }
    }
    return true;
}

}  // namespace qv::samples
