// The ration import of a database of 20 000 rations with ten components each against reading
// the same tables alone: the tables are read once and looked up by their keys, so the import
// should stay within a small factor of the reading.

#include "documents/files/base_file.h"
#include "documents/files/ration_file.h"
#include "libraries/import/ration_import.h"
#include "platform/db/jet_database.h"
#include "libraries/import/intermediate_tables.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace qv;
using db::TJetTable;
using db::TJetType;
using db::TJetValue;

struct TFixture {
    QTemporaryDir dir;
    QString path;
    int rations = 0;
    explicit TFixture(int ARations) : rations(ARations) {
        documents::RegisterDocumentClasses();
        TJetTable ml{QStringLiteral("TB_ML"),
                     {{QStringLiteral("ZDATAID"), TJetType::Long}, {QStringLiteral("ZLX"), TJetType::Long},
                      {QStringLiteral("ZSORT"), TJetType::Long}, {QStringLiteral("ZName"), TJetType::Text}},
                     {}};
        for (int c = 1; c <= 20; ++c)
            ml.rows.push_back({qint64(c), qint64(4), qint64(c), QStringLiteral("第%1章").arg(c)});
        TJetTable dek{QStringLiteral("TB_DEK"),
                      {{QStringLiteral("ZDATAID"), TJetType::Long}, {QStringLiteral("ZMLID"), TJetType::Long},
                       {QStringLiteral("ZSORT"), TJetType::Long}, {QStringLiteral("ZDELX"), TJetType::Long},
                       {QStringLiteral("ZISBUILD"), TJetType::Boolean}, {QStringLiteral("ZCODE"), TJetType::Text},
                       {QStringLiteral("ZNAME"), TJetType::Text}, {QStringLiteral("ZUNITS"), TJetType::Text}},
                      {}};
        TJetTable fx{QStringLiteral("TB_DEFXK"),
                     {{QStringLiteral("ZDATAID"), TJetType::Long}, {QStringLiteral("ZSORT"), TJetType::Long},
                      {QStringLiteral("ZFXID"), TJetType::Long}, {QStringLiteral("ZLX"), TJetType::Long},
                      {QStringLiteral("ZAMOUNT"), TJetType::Double}},
                     {}};
        TJetTable clk{QStringLiteral("TB_CLK"),
                      {{QStringLiteral("ZDATAID"), TJetType::Long}, {QStringLiteral("ZLX"), TJetType::Long},
                       {QStringLiteral("ZCODE"), TJetType::Text}, {QStringLiteral("ZNAME"), TJetType::Text},
                       {QStringLiteral("ZUNITS"), TJetType::Text}, {QStringLiteral("ZPRICE"), TJetType::Double}},
                      {}};
        for (int k = 1; k <= 500; ++k)
            clk.rows.push_back({qint64(k), qint64(k % 3), QStringLiteral("R%1").arg(k),
                                QStringLiteral("工料机%1").arg(k), QStringLiteral("t"), double(k)});
        for (int r = 0; r < ARations; ++r) {
            const qint64 id = 1000 + r;
            dek.rows.push_back({id, qint64(1 + r % 20), qint64(r), qint64(0), true,
                                QStringLiteral("%1-%2").arg(1 + r % 20).arg(r), QStringLiteral("定额%1").arg(r),
                                QStringLiteral("m3")});
            for (int c = 0; c < 10; ++c)
                fx.rows.push_back({id, qint64(c), qint64(1 + (r * 7 + c * 13) % 500), qint64(2), 0.5 + c});
        }
        std::vector<TJetTable> tables{{QStringLiteral("TB_VER"), {{QStringLiteral("ZVER"), TJetType::Long}}, {{qint64(8)}}},
                                      ml, dek, fx, clk};
        libraries::CompleteIntermediateTables(tables);
        path = dir.filePath(QStringLiteral("bench.mdb"));
        QString error;
        if (!db::WriteJet4File(path, tables, &error))
            throw std::runtime_error(error.toStdString());
    }
};

TFixture& Fixture() {
    static TFixture fixture(20000);
    return fixture;
}

void BM_RationImport(benchmark::State& state) {
    TFixture& f = Fixture();
    using Clock = std::chrono::steady_clock;
    double import = 0, read = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        {
            db::TJetDatabase database;
            database.Open(f.path);
            for (const char* t : {"TB_VER", "TB_ML", "TB_DEK", "TB_DEFXK", "TB_DEHSK", "TB_DEGLK", "TB_CLK", "TB_CLFXK"}) {
                db::TDbTable table;
                database.ReadTable(QString::fromLatin1(t), table);
                benchmark::DoNotOptimize(table.rows.size());
            }
        }
        const auto t1 = Clock::now();
        {
            db::TJetDatabase database;
            database.Open(f.path);
            documents::TRationFile library;
            QString message;
            libraries::TRationImporter().Run(database, library, {}, message);
            benchmark::DoNotOptimize(library.StructRoot()->NodeCount());
        }
        const auto t2 = Clock::now();
        read += std::chrono::duration<double>(t1 - t0).count();
        import += std::chrono::duration<double>(t2 - t1).count();
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["rations"] = f.rations;
    state.counters["ratio_to_reading"] = read > 0 ? import / read : 0;
}
BENCHMARK(BM_RationImport)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
