// Opening a project: with pages left in the work copy the cost follows the number of pages;
// reading every page at once (as library documents do) follows the number of lines.

#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace qv;
using namespace qv::model;

namespace {

class TBenchDocument : public TModelDocument, public TStructDocumentSite {
public:
    // FileType is inherited, so it can only be assigned in the body, not in the initialiser list.
    explicit TBenchDocument(TFileType AType) { FileType = AType; }
    std::unique_ptr<cfb::CompoundFile> Work;
    // The storage belongs to Work, so the returned pointer is good only until Work is reset. While
    // a project is being built in StoredProject there is no Work and this gives null.
    cfb::Storage* StgRoot() override { return Work ? Work->root() : nullptr; }
};

// A project of AUnits units with four pages of ALines lines each, stored once.
QByteArray StoredProject(int AUnits, int ALines) {
    RegisterStructureClasses();
    TBenchDocument doc(ftPro);
    TStructRoot root;
    root.SetBaseFile(&doc);
    root.DeleteNode(0);
    for (int u = 0; u < AUnits; ++u) {
        TStructNode* unit = root.AddStructNode(saUnit);
        // Starts at 1 because a unit already has its first page; three more make four. The fill
        // loop below runs to GetSheetCount, so that first page gets lines too.
        for (int p = 1; p < 4; ++p)
            unit->AddNode(std::make_unique<TSheetNode>());
        for (int p = 0; p < unit->GetSheetCount(); ++p)
            for (int i = 0; i < ALines; ++i) {
                auto line = CreateObjectNode(ntObject);
                line->Attrib = saBill;
                line->View->Code = QStringLiteral("01%1").arg(i);
                unit->GetSheetNodes(p)->AddNode(std::move(line));
            }
    }
    QTemporaryDir dir;
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::create(dir.filePath(QStringLiteral("p.yss")));
    root.SavetoStroage(file->root()->createStorage(QStringLiteral("root")), QString(),
                       CurrentFileVersion);
    // The bytes are copied into the return value before the locals go. The file is then closed
    // ahead of its directory, as it was declared later.
    return *file->toBytes();
}

void Open(benchmark::State& state, TFileType AType) {
    const QByteArray stored = StoredProject(4, int(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("work.yss"));
    for (auto _ : state) {
        state.PauseTiming();
        {
            // Each iteration rewrites the work copy from the same bytes. The inner block closes
            // and flushes it before it is opened exclusively below.
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(stored);
        }
        TBenchDocument doc(AType);
        doc.Work = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
        TStructRoot root;
        root.SetBaseFile(&doc);
        state.ResumeTiming();
        benchmark::DoNotOptimize(root.LoadfromStroage(
            doc.Work->root()->openStorage(QStringLiteral("root")), QString(), CurrentFileVersion));
        state.PauseTiming();
        // Nodes are dropped while the storage is still open, and with the clock stopped. The
        // destructors of root and doc run after timing resumes, so the heavy teardown has to
        // happen here.
        root.ClearChildNodes();
        doc.Work.reset();
        state.ResumeTiming();
    }
}

void BM_OpenWithLazyPages(benchmark::State& state) { Open(state, ftPro); }
// The stored bytes are the same as in the lazy case; only the file type given to the opening
// document differs.
void BM_OpenReadingEveryPage(benchmark::State& state) { Open(state, ftRation); }

}  // namespace

// The argument is lines per page: 4 units of 4 pages give 800 lines at 50 and 8000 at 500.
BENCHMARK(BM_OpenWithLazyPages)->Arg(50)->Arg(500);
BENCHMARK(BM_OpenReadingEveryPage)->Arg(50)->Arg(500);
