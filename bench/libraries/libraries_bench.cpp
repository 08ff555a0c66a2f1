// "定额查询" of the library browser over a synthetic index of 200 000 ration entries against a
// plain contains-scan of the same upper-case texts in the same iteration. The query keeps
// each entry's upper-case text with the loaded index, so it should stay within a small
// factor of the plain scan.

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "libraries/browser/library_queries.h"

#include <QRandomGenerator>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

using namespace qv;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

struct TFixture {
    documents::TBudgetDataBase Db;
    QStringList Texts;  // the same data texts in upper case
    QStringList Codes;
    TFixture() {
        auto item = std::make_unique<documents::TDataBaseItem>(&Db);
        item->Name = QStringLiteral("定额库");
        item->Bid = QStringLiteral("R1");
        documents::TDataBaseItem* library = Db.AddItem(std::move(item));
        documents::TDataIndex& index = *library->DataIndex;
        index.fileType = model::ftRation;
        QRandomGenerator random(33);
        const QStringList words{QStringLiteral("人工"), QStringLiteral("挖土方"), QStringLiteral("混凝土"),
                                QStringLiteral("C20"), QStringLiteral("砌砖墙"), QStringLiteral("钢筋"),
                                QStringLiteral("模板"), QStringLiteral("运输"), QStringLiteral("抹灰")};
        for (int i = 0; i < 200000; ++i) {
            auto e = std::make_unique<documents::TDataIndexItem>(&index);
            e->Code = QStringLiteral("%1-%2").arg(i / 1000 + 1).arg(i % 1000 + 1);
            e->Attrib = model::saRation;
            e->Level = 2;
            QString name;
            for (int w = 0; w < 3; ++w)
                name += words[int(random.bounded(words.size()))];
            e->Text = name + QStringLiteral("\\\\10m3\\") + QString::number(random.bounded(1000)) + QStringLiteral("\\0");
            Texts << e->Text.toUpper();
            Codes << e->Code.toUpper();
            index.AddItem(std::move(e));
        }
    }
};

TFixture& Fixture() {
    static TFixture fixture;
    return fixture;
}

void BM_RationQuery(benchmark::State& state) {
    TFixture& f = Fixture();
    libraries::TLibraryQueries queries(f.Db);
    const QString q = QStringLiteral("混凝土C20");
    queries.UpperTexts(0);  // the index load makes the upper-case texts once
    double query = 0, plain = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const QList<libraries::TQueryGroup> groups = queries.QueryLibraries(model::ftRation, q, QString());
        benchmark::DoNotOptimize(groups);
        const auto t1 = Clock::now();
        int hits = 0;
        for (int i = 0; i < f.Texts.size(); ++i)
            if (f.Texts[i].contains(q) || f.Codes[i].contains(q))
                ++hits;
        benchmark::DoNotOptimize(hits);
        const auto t2 = Clock::now();
        query += Seconds(t0, t1);
        plain += Seconds(t1, t2);
        state.SetIterationTime(Seconds(t0, t1));
    }
    state.counters["ratio_to_plain_scan"] = plain > 0 ? query / plain : 0;
}

BENCHMARK(BM_RationQuery)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();

}  // namespace
