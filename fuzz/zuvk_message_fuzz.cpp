// Texts the price assistant sends, dispatched as the project window dispatches them: over a
// small project whose resource summary is the grid, with the sends to the assistant kept in
// memory. After each text the last batch of prices is undone as "撤销批量载价" does.

#include "documents/files/project_file.h"
#include "fuzz/fuzz_support.h"
#include "model/content/obj_view.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/pricing/assistant/zuvk_dispatch.h"
#include "tools/pricing/assistant/zuvk_link.h"

#include <QObject>

using namespace qv::tools::pricing;

namespace {

// The resource grid: the rows of one summary in list order, the first two selected.
class TSummaryGrid : public IZuvkGrid {
public:
    explicit TSummaryGrid(qv::model::TBasicList* AList) : fList(AList) {}
    int RowCount() const override { return fList ? fList->GetItemCount() : 0; }
    qv::model::TBasicItem* RowItem(int ARow) const override
    {
        return ARow >= 0 && ARow < RowCount() ? fList->GetItems(ARow) : nullptr;
    }
    std::vector<int> SelectedRows() const override { return {0, 1}; }

private:
    qv::model::TBasicList* fList;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qv::fuzz::EnsureApplication();
    qv::test_support::RegisterClassesOnce();
    // Nothing leaves the harness: the assistant is never found, started or sent to.
    TZuvkEnvironment& e = ZuvkEnvironment();
    e.FindWindow = [] { return false; };
    e.InstallPath = [] { return QString(); };
    e.Start = [](const QString&, const QStringList&) { return false; };
    e.Send = [](const QByteArray&, quint64) {};
    e.StartWaitMs = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 65536) return 0;
    // Both price roads, with and without tax figures, by the length of the text.
    SetZuvkTaxMethod(size % 2 == 0 ? 0 : 1);
    qv::documents::TProjectFile project;
    const qv::test_support::TSmallProject small = qv::test_support::BuildSmallProject(project);
    project.StructRoot()->View->Name = QStringLiteral("示例工程");
    project.Calculate();
    TSummaryGrid grid(qv::model::SummaryOf(small.Units[0]));
    QObject window;
    TZuvkCopies copies;
    TZuvkSite site;
    site.Handle = 777;
    site.Window = &window;
    site.Project = &project;
    site.Copies = &copies;
    site.Grid = &grid;
    site.ProjectName = ZuvkProjectName(project);
    site.Embed = [](qint64 AWindow) { return AWindow == 4711; };
    // A text may hold several messages, one a line, as they arrive one after another.
    for (const QByteArray& line : qv::fuzz::Bytes(data, size).split('\n'))
        HandleZuvkMessage(site, QString::fromUtf8(line));
    UndoZuvkBatchPrice(site);
    return 0;
}
