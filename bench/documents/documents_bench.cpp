// Opening and saving a large project against reading and writing the same bytes as they
// are. Opening reads only what is read at open (pages stay in the work copy) and saving
// copies unread pages without decoding them, so both should stay within a small factor of
// the raw file operations.

#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "raw_streams.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace qv;

struct TFixture;
TFixture& Fixture();

// A project of about AMegabytes: units of ten pages of bills, each with a norm item and two
// resources, whose texts vary enough that compression leaves most of the bytes.
QString MakeProject(const QString& APath, int AMegabytes) {
    documents::TProjectFile project;
    project.FileCalcOption->BillAutoincIdx = false;
    model::TStructRoot* root = project.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    QRandomGenerator random(8);
    auto text = [&](int AChars) {
        QString s;
        for (int i = 0; i < AChars; ++i)
            s += QChar(0x4E00 + int(random.bounded(2000)));
        return s;
    };
    auto add = [&](model::TObjectNode* AParent, model::TNodeType AType, model::TAttrib AKind) {
        std::unique_ptr<model::TObjectNode> node = model::CreateObjectNode(AType);
        node->Attrib = AKind;
        node->View->Code = QString::number(random.generate(), 36);
        node->View->Name = text(12);
        node->View->SpecName = text(8);
        node->View->Amount = random.bounded(1000.0);
        node->View->Price = random.bounded(500.0);
        node->Remark = text(20);
        model::TObjectNode* raw = node.get();
        AParent->AddNode(std::move(node));
        return raw;
    };
    const qint64 target = qint64(AMegabytes) << 20;
    // Saved after the first unit and then whenever the units the size so far says are
    // missing have been added, so that the project is written a few times only.
    int nextSave = 0;
    for (int u = 0;; ++u) {
        model::TStructNode* unit = root->AddStructNode(model::saUnit);
        unit->View->Name = QStringLiteral("单位%1").arg(u);
        for (int p = 1; p < 10; ++p)
            unit->AddNode(std::make_unique<model::TSheetNode>());
        for (int p = 0; p < unit->GetSheetCount(); ++p)
            for (int b = 0; b < 150; ++b) {
                model::TObjectNode* bill =
                    add(unit->GetSheetNodes(p), model::ntBill, model::saBill);
                model::TObjectNode* ration = add(bill, model::ntRation, model::saRation);
                add(ration, model::ntBasic, model::saRG);
                add(ration, model::ntBasic, model::saCL);
            }
        if (u < nextSave)
            continue;
        if (!project.Savetofile(APath))
            return {};
        const qint64 size = QFileInfo(APath).size();
        if (size >= target)
            return APath;
        const qint64 perUnit = qMax<qint64>(1, size / (u + 1));
        nextSave = u + int((target - size + perUnit - 1) / perUnit);
    }
}

struct TFixture {
    QTemporaryDir Dir;
    QString Project;
    QList<QByteArray> Compressed;  // plain contents of the file's compressed streams
    TFixture() {
        documents::RegisterDocumentClasses();
        Project = MakeProject(Dir.filePath(QStringLiteral("大型工程.yss")), 50);
        Compressed = bench::CompressedStreamsOf(Project);
    }
};

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point A, Clock::time_point B) {
    return std::chrono::duration<double>(B - A).count();
}

using bench::CompressAll;
using bench::ReadAll;

bool RawWrite(const QByteArray& ABytes) {
    return bench::RawWrite(ABytes, Fixture().Dir.filePath(QStringLiteral("raw.yss")));
}

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

// Each open against a raw read of the same file in the same iteration.
void BM_OpenProject(benchmark::State& state) {
    const QString file = Fixture().Project;
    double open = 0, raw = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            documents::TProjectFile project;
            if (!project.Loadfromfile(file))
                state.SkipWithError("open failed");
        }
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(ReadAll(file));
        const auto t2 = Clock::now();
        open += Seconds(t0, t1);
        raw += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
    state.counters["ratio_to_raw_read"] = raw > 0 ? open / raw : 0;
}

// Each save against a raw write of the saved bytes plus the compression of the streams the
// file keeps compressed, in the same iteration.
void BM_SaveOpenedProject(benchmark::State& state) {
    const QString file = Fixture().Project;
    const QString copy = Fixture().Dir.filePath(QStringLiteral("saved.yss"));
    documents::TProjectFile project;
    if (!project.Loadfromfile(file))
        state.SkipWithError("open failed");
    const QByteArray bytes = ReadAll(file);
    double save = 0, raw = 0, write = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        if (!project.Savetofile(copy))
            state.SkipWithError("save failed");
        const auto t1 = Clock::now();
        if (!RawWrite(bytes))
            state.SkipWithError("raw write failed");
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(CompressAll(Fixture().Compressed));
        const auto t3 = Clock::now();
        save += Seconds(t0, t1);
        write += Seconds(t1, t2);
        raw += Seconds(t1, t3);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
    state.counters["compressed_streams"] = Fixture().Compressed.size();
    state.counters["ratio_to_write_and_compress"] = raw > 0 ? save / raw : 0;
    state.counters["ratio_to_raw_write"] = write > 0 ? save / write : 0;
}

void BM_RawRead(benchmark::State& state) {
    const QString file = Fixture().Project;
    for (auto _ : state) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}

void BM_RawWrite(benchmark::State& state) {
    const QByteArray bytes = ReadAll(Fixture().Project);
    for (auto _ : state)
        if (!RawWrite(bytes))
            state.SkipWithError("raw write failed");
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_SaveOpenedProject)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
