// Another project file, imported the way the project-file import window does it: loaded as
// the source with all its pages, each page's rows listed and numbered, the first page put in
// place of a page of a small open project, a row copied onto a line, and the matching imports
// by bill and by unit. The file is written to a folder of the run's own.

#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "exchange/project_file/bill_match_import.h"
#include "exchange/project_file/source_page_import.h"
#include "exchange/project_file/source_project.h"
#include "fuzz/fuzz_support.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <exception>

using namespace qv::exchange;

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
    const QString path = dir.filePath(QStringLiteral("其它工程.yss"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(reinterpret_cast<const char*>(data + 1), qint64(size - 1));
    }
    TSourceProject source;
    const bool loaded = source.LoadSourceProject(path, [](QString& AAnswer) {
        AAnswer = QStringLiteral("secret");
        return true;
    });
    if (!loaded) return 0;
    qv::model::TSheetNode* first = source.FirstPage();
    if (!first) return 0;
    // What the window lists of the page, and the search through the rows' texts.
    std::vector<QStringList> texts;
    for (qv::model::TObjectNode* n : SourceRowsInOrder(first)) {
        (void)SourceRowChildren(n);
        texts.push_back({n->NodeText()});
    }
    RenumberSourceRows(first, source.File());
    (void)FindInSourceRows(texts, QStringLiteral("土"), 0);

    qv::documents::TProjectFile target;
    const qv::test_support::TSmallProject small = qv::test_support::BuildSmallProject(target);
    const int flags = data[0];
    // The window catches nothing around the page import and the row copy.
    const std::vector<qv::model::TObjectNode*> rows = SourceRowsInOrder(first);
    if (!rows.empty() && small.FirstBill) {
        TRowCopyOptions copy;
        copy.BillOnlyRation = (flags & 2) != 0;
        copy.ColorTag = (flags & 4) != 0;
        (void)PlaceSourceRow(target, rows[size_t(flags >> 3) % rows.size()], small.FirstBill, copy);
    }
    (void)ImportSourcePage(target, small.Units[0]->GetSheetNodes(0), first, (flags & 1) != 0,
                           [](const QString&) { return true; });
    try {
        TMatchImportOptions match;
        match.Criteria.Code = (flags & 8) != 0;
        match.HasChild = (flags & 16) != 0;
        {
            TBillMatchImport run(target, match);
            run.ImportByBill(small.Units[1]->GetSheetNodes(0), source.File()->StructRoot());
        }
        if (source.File()->StructRoot()->GetStructCount() > 0) {
            TBillMatchImport run(target, match);
            run.ImportByUnit(small.Units[1], source.File()->StructRoot()->GetStructNodes(0));
        }
    } catch (const std::exception&) {
        // The window shows the model's refusal of a matching import as its message.
    }
    return 0;
}
