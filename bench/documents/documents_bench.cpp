// Opening and saving a large project against reading and writing the same bytes as they
// are. Opening reads only what is read at open (pages stay in the work copy) and saving
// copies unread pages without decoding them, so both should stay within a small factor of
// the raw file operations.

#include "documents/file_rule.h"
#include "documents/project_file.h"
#include "model/obj_data.h"
#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/sheet_node.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace qv;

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
        // Saved unit by unit, so that the size is known while building.
        if (!project.Savetofile(APath))
            return {};
        if (QFileInfo(APath).size() >= target)
            return APath;
    }
}

struct TFixture {
    QTemporaryDir Dir;
    QString Project;
    TFixture() {
        documents::RegisterDocumentClasses();
        Project = MakeProject(Dir.filePath(QStringLiteral("大型工程.yss")), 50);
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void BM_OpenProject(benchmark::State& state) {
    const QString file = Fixture().Project;
    for (auto _ : state) {
        documents::TProjectFile project;
        if (!project.Loadfromfile(file))
            state.SkipWithError("open failed");
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
}

void BM_SaveOpenedProject(benchmark::State& state) {
    const QString file = Fixture().Project;
    const QString copy = Fixture().Dir.filePath(QStringLiteral("saved.yss"));
    documents::TProjectFile project;
    if (!project.Loadfromfile(file))
        state.SkipWithError("open failed");
    for (auto _ : state)
        if (!project.Savetofile(copy))
            state.SkipWithError("save failed");
    state.SetBytesProcessed(state.iterations() * QFileInfo(file).size());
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

// The bytes written whole to a file beside the target, flushed and renamed over it: what a
// save must do at least.
void BM_RawWrite(benchmark::State& state) {
    const QString file = Fixture().Project;
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const QByteArray temp = QFile::encodeName(Fixture().Dir.filePath(QStringLiteral(".raw.tmp")));
    const QByteArray target = QFile::encodeName(Fixture().Dir.filePath(QStringLiteral("raw.yss")));
    for (auto _ : state) {
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.constData(), size_t(bytes.size())) != bytes.size() ||
            ::fsync(fd) != 0 || ::close(fd) != 0 ||
            ::rename(temp.constData(), target.constData()) != 0)
            state.SkipWithError("raw write failed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SaveOpenedProject)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawWrite)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
