// A written 2003-edition budget of 20 000 objects (5 000 bills, each with a ration of two
// resources) loaded and recalculated, against reading the same streams' values with the
// filer alone: the ratio of the two is the measure (goal: at most 8).

#include "exchange/edition2003/reader/budget.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

const QByteArray& compoundFile() {
    static const QByteArray bytes = qv::testsupport::ys5::SampleProject(5000).CompoundFile();
    return bytes;
}

void BM_FilerValuesOnly(benchmark::State& state) {
    const QByteArray& bytes = compoundFile();
    for (auto _ : state) {
        auto file = qv::cfb::CompoundFile::fromBytes(bytes);
        qint64 values = 0;
        for (const auto& element : file->root()->elements()) {
            const auto stream = file->root()->readStream(element.name);
            if (!stream) continue;
            QByteArray data = *stream;
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            qv::filer::TReader reader(&buffer);
            try {
                while (!reader.AtEnd()) {
                    reader.SkipValue();
                    ++values;
                }
            } catch (const qv::filer::EReadError&) {
                // Raw blocks after their sizes read as unknown tags; the rest is counted.
            }
        }
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_FilerValuesOnly)->Unit(benchmark::kMillisecond);

void BM_LoadAndRecalculate(benchmark::State& state) {
    const QByteArray& bytes = compoundFile();
    for (auto _ : state) {
        qv::edition2003::TOrvikBudget budget;
        const bool ok = budget.LoadFromBytes(bytes);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("the written budget did not load");
    }
}
BENCHMARK(BM_LoadAndRecalculate)->Unit(benchmark::kMillisecond);

}  // namespace
