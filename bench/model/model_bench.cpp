// Hot paths of the model's utilities: rounding and comparing amounts in calculation loops,
// hashed string-list lookups, memory-stream growth during large serialisations, and the
// compression of stored streams.

#include "model/core/budget_utils.h"
#include "model/storage/storage_utils.h"
#include "model/core/string_hash.h"
#include "model/storage/the_memory_stream.h"
#include "model/core/the_string_list.h"

#include <benchmark/benchmark.h>

using namespace qv::model;

static void BM_RoundFloat(benchmark::State& state) {
    double x = 0.001;
    double sum = 0;
    for (auto _ : state) {
        sum += RoundFloat(2, x);
        // The step gives each call a different argument, and the running sum makes each result
        // count.
        x += 1.37;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_RoundFloat);

// The two values start 1e-9 apart. The gap shrinks by 1e-12 per iteration, closes after about 1000
// and then widens again, so the operands are close but rarely identical.
static void BM_FloatEquals(benchmark::State& state) {
    double x = 0.5;
    int hits = 0;
    for (auto _ : state) {
        hits += FloatEquals(x, 0.5 + 1e-9);
        x += 1e-12;
        benchmark::DoNotOptimize(hits);
    }
}
BENCHMARK(BM_FloatEquals);

static void BM_StringListIndexOfName(benchmark::State& state) {
    TtheStringList list;
    const int n = int(state.range(0));
    for (int i = 0; i < n; ++i)
        list.Add(QStringLiteral("材料%1=%2").arg(i).arg(i * 3));
    // Only the part before the equals sign is looked up. With n = 1000 the probe is 材料500, an
    // entry from the middle of the list, so the lookup has a match.
    const QString probe = QStringLiteral("材料%1").arg(n / 2);
    list.IndexOfName(probe);  // the hashes are built on the first lookup after a change
    for (auto _ : state)
        benchmark::DoNotOptimize(list.IndexOfName(probe));
}
BENCHMARK(BM_StringListIndexOfName)->Arg(1000)->Arg(10000)->Arg(100000);

static void BM_StringHashValueOf(benchmark::State& state) {
    TzpStringHash hash(4099);
    for (int i = 0; i < 100000; ++i)
        hash.Add(QStringLiteral("GLJ%1").arg(i), i);
    // One of the keys GLJ0 to GLJ99999 added above, so this times a successful lookup.
    const QString probe = QStringLiteral("GLJ54321");
    for (auto _ : state)
        benchmark::DoNotOptimize(hash.ValueOf(probe));
}
BENCHMARK(BM_StringHashValueOf);

template <class Stream>
static void BM_SmallWrites(benchmark::State& state) {
    const QByteArray chunk(24, 'x');
    for (auto _ : state) {
        // A new stream per iteration makes growth from empty part of the measurement: 200 000
        // writes of 24 bytes, 4.8 MB in total.
        Stream s;
        for (int i = 0; i < 200000; ++i)
            s.write(chunk);
        benchmark::DoNotOptimize(s.size());
    }
    state.SetBytesProcessed(state.iterations() * 200000 * chunk.size());
}
BENCHMARK(BM_SmallWrites<TtheMemoryStream>);
BENCHMARK(BM_SmallWrites<TFastMemoryStream>);

static void BM_CompressRoundTrip(benchmark::State& state) {
    QByteArray plain;
    // The shift binds tighter than the comparison, so the text grows until it holds at least 1
    // MiB, overshooting by less than one copy of the literal.
    while (plain.size() < 1 << 20)
        plain += "工程量清单 bill 123.45 综合单价;";
    for (auto _ : state) {
        // Both calls below work on this one stream, so each iteration starts again from a copy of
        // the plain bytes.
        TtheMemoryStream s(plain);
        CompressStreamEx(&s, true);
        DecompressStreamEx(&s, true);
        benchmark::DoNotOptimize(s.size());
    }
    // Plain bytes are counted once per iteration, although the time covers both compressing and
    // decompressing.
    state.SetBytesProcessed(state.iterations() * plain.size());
}
BENCHMARK(BM_CompressRoundTrip);
