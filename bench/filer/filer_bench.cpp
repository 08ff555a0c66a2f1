// Throughput of record-stream values and of number texts: a record of a norm line (integers,
// floats, texts in code page 936) written and read back from memory.

#include "platform/filer/filer.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>

#include <benchmark/benchmark.h>

namespace {

void writeRecords(QIODevice* device, int count) {
    qv::filer::TWriter writer(device);
    const QString name = QString::fromUtf8("混凝土垫层 C15");
    for (int i = 0; i < count; ++i) {
        writer.WriteInteger(139);
        writer.WriteString(QStringLiteral("01-0001"));
        writer.WriteString(name);
        writer.WriteFloat(i * 1.25);
        writer.WriteFloat(385.62);
        writer.WriteBoolean(i % 2 == 0);
        writer.WriteInteger(i);
    }
}

void BM_WriteRecords(benchmark::State& state) {
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        writeRecords(&buffer, int(state.range(0)));
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteRecords)->Arg(10000);

void BM_ReadRecords(benchmark::State& state) {
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    writeRecords(&out, int(state.range(0)));
    for (auto _ : state) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        qv::filer::TReader reader(&in);
        double sum = 0;
        for (int i = 0; i < state.range(0); ++i) {
            reader.ReadInteger();
            reader.ReadString();
            reader.ReadString();
            sum += reader.ReadFloat() + reader.ReadFloat();
            reader.ReadBoolean();
            reader.ReadInteger();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadRecords)->Arg(10000);

void BM_FloatToStr(benchmark::State& state) {
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::rtl::FloatToStr(v));
        v += 1.37;
    }
}
BENCHMARK(BM_FloatToStr);

void BM_FormatFloat(benchmark::State& state) {
    const QString format = QStringLiteral("#,##0.00");
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qv::rtl::FormatFloat(format, v));
        v += 1.37;
    }
}
BENCHMARK(BM_FormatFloat);

}  // namespace
