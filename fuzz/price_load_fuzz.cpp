// "Excel载价" and "工程文件载价" over a file that someone sends: the source table read from a
// workbook (each of its first sheets) or from another project's resources (the first byte),
// the search through it, then the run that prices the resources of a small project from it.
// The file is written to a folder of the run's own.

#include "documents/files/project_file.h"
#include "fuzz/fuzz_support.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/pricing/packs/price_load.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using namespace qv::tools::pricing;

namespace {

void PriceFrom(const TPriceSourceTable& ATable, int AFlags)
{
    (void)FilterSourceTable(ATable, TLoadColumns{}, QStringLiteral("水泥"));
    qv::documents::TProjectFile project;
    const qv::test_support::TSmallProject small = qv::test_support::BuildSmallProject(project);
    qv::model::TBasicList* list = qv::model::SummaryOf(small.Units[0]);
    if (!list) return;
    std::vector<qv::model::TBasicItem*> items;
    for (int i = 0; i < list->GetItemCount(); ++i) items.push_back(list->GetItems(i));
    TLoadOptions options;
    options.ProjectMode = (AFlags & 1) != 0;
    // A project's table: code, name, spec, unit, price from column 1.
    if (options.ProjectMode) options.Columns = {1, 2, 3, 4, 5, 0, 7};
    options.IncTaxPrice = (AFlags & 2) != 0;
    options.Brand = options.Memo = (AFlags & 4) != 0;
    options.Conditions.Code = (AFlags & 8) != 0;
    options.Columns.NameAndSpec = (AFlags & 16) != 0 ? 3 : 0;
    options.SourceName = QStringLiteral("价格.xlsx");
    options.Rates.push_back({QStringLiteral("t"), QStringLiteral("kg"), 1000});
    const TAskUnit ask = [](qv::model::TBasicItem*, const QString&, const QString&, bool* ASuppress, double) {
        if (ASuppress) *ASuppress = true;
        return true;
    };
    RunPriceLoad(items, ATable, options, &project, ask, [] { return false; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qv::fuzz::EnsureApplication();
    qv::test_support::RegisterClassesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (4 << 20)) return 0;
    static QTemporaryDir dir;  // removed with its files when the harness ends
    const bool projectMode = (data[0] & 1) != 0;
    const QString path = dir.filePath(projectMode ? QStringLiteral("价格.yss") : QStringLiteral("价格.xlsx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    QString error;
    if (projectMode) {
        TPriceSourceTable table;
        QString name;
        if (!ReadProjectTable(path, table, &name, &error)) {
            if (error.isEmpty()) std::abort();  // a refusal says why
            return 0;
        }
        PriceFrom(table, data[0]);
        return 0;
    }
    QStringList sheets;
    TPriceSourceTable table;
    if (!ReadSheetTable(path, 0, table, &sheets, &error)) {
        if (error.isEmpty()) std::abort();
        return 0;
    }
    PriceFrom(table, data[0]);
    for (int s = 1; s < sheets.size() && s < 4; ++s) {
        TPriceSourceTable other;
        if (ReadSheetTable(path, s, other, nullptr, &error)) PriceFrom(other, data[0]);
    }
    return 0;
}
