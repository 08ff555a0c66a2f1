// A workbook that someone sends, imported the way the workbook import dialog does it: opened
// in the quick or the full view (the first byte), each tab read, its rows typed by the code
// column, then "数据导入" into a page of a small project and the two matching imports into
// another. The workbook is written to a folder of the run's own.

#include "documents/files/project_file.h"
#include "exchange/excel/excel_bill_match.h"
#include "exchange/excel/excel_columns.h"
#include "exchange/excel/excel_import_session.h"
#include "exchange/excel/excel_rows.h"
#include "exchange/excel/excel_sheet_source.h"
#include "fuzz/fuzz_support.h"
#include "model/content/obj_data.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

using namespace qv::exchange;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qv::fuzz::EnsureApplication();
    qv::test_support::RegisterClassesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20)) return 0;
    static QTemporaryDir dir;  // removed with its files when the harness ends
    const QString path = dir.filePath(QStringLiteral("清单.xlsx"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    const bool quick = (data[0] & 1) != 0;
    TExcelSheetSource source;
    if (!source.Open(path, quick)) {
        if (source.Error().isEmpty()) std::abort();  // a refusal always says what
        return 0;
    }
    // Code in B, name in C, features off, unit and quantity in D and E.
    TExcelColumnMap map;
    map.CodeChanged(2);
    map.FeaturesChanged(0);
    TPageImportOptions options;
    options.Append = (data[0] & 2) != 0;
    options.BillDownBlank = (data[0] & 4) != 0;
    options.AllowSJ = (data[0] & 8) != 0;
    for (int tab = 0; tab < source.SheetNames().size() && tab < 4; ++tab) {
        TExcelRowTable table;
        std::vector<double> widths;
        if (!source.LoadSheet(tab, 32, table, &widths)) {
            if (source.Error().isEmpty()) std::abort();
            continue;
        }
        for (const TExcelRow& row : table.Rows)
            if (!quick && row.Cells.size() > 32) std::abort();  // the full view keeps to its columns
        RecognizeRowTypes(table, map, options.Recognize);
        qv::documents::TProjectFile project;
        const qv::test_support::TSmallProject small = qv::test_support::BuildSmallProject(project);
        qv::model::TSheetNode* target = small.Units[0]->GetSheetNodes(0);
        qv::model::TSheetNode* other = small.Units[1]->GetSheetNodes(0);
        // An empty bill for the matching import to fill (the small project's bills have content).
        auto empty = std::make_unique<qv::model::TBillNode>();
        empty->OwnData()->Code = QStringLiteral("010101001001");
        empty->OwnData()->Name = QStringLiteral("平整场地");
        other->AddNode(std::move(empty));
        // The dialog catches nothing here: whatever the rows hold, no exception.
        {
            TExcelImportSession session(project, target);
            QString error;
            session.ImportPage(target, nullptr, table, map, options, &error);
            session.Finish();
        }
        TBillMatchOptions match;
        match.StartRow = options.StartRow;
        TExcelBillMatch bills(project, nullptr, table, map, match);
        bills.ImportRations(other);
        bills.UpdateQuantities(other);
    }
    return 0;
}
