// The 2003 import of a written budget of 20 000 objects (5 000 bills, each with a norm item of
// two resource lines) into a template, against building the same nodes directly and
// calculating once: the ratio of the two is the measure (goal: at most 3). The 2003 file is
// read outside the timed part; its reader has a benchmark of its own.

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "exchange/edition2003/import/budget2003_import.h"
#include "exchange/edition2003/reader/budget.h"
#include "exchange/excel/excel_page_import.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kBills = 5000;

const QByteArray& compoundFile() {
    static const QByteArray bytes = qv::testsupport::ys5::SampleProject(kBills).CompoundFile();
    return bytes;
}

void registerOnce() {
    static const bool done = [] {
        qv::documents::RegisterDocumentClasses();
        return true;
    }();
    (void)done;
}

// A template with the trade project the 2003 specialty asks for.
std::unique_ptr<qv::documents::TProjectFile> newTemplate() {
    auto file = std::make_unique<qv::documents::TProjectFile>();
    file->SetTemplateLoaded(true);
    qv::model::TStructNode* trade = file->TemplateNodeRoot()->AddStructNode(qv::model::saPro);
    trade->BidStr = QStringLiteral("t");
    return file;
}

void BM_Import2003(benchmark::State& state) {
    registerOnce();
    for (auto _ : state) {
        state.PauseTiming();
        qv::edition2003::TOrvikBudget budget;
        if (!budget.LoadFromBytes(compoundFile()))
            state.SkipWithError("the written budget did not load");
        auto file = newTemplate();
        state.ResumeTiming();
        qv::exchange::TBudget2003Import import(*file, budget);
        import.Run();
        benchmark::DoNotOptimize(file->StructRoot()->GetStructCount());
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Import2003)->Unit(benchmark::kMillisecond);

void BM_BuildSameNodesDirectly(benchmark::State& state) {
    registerOnce();
    using qv::exchange::NewImportNode;
    for (auto _ : state) {
        state.PauseTiming();
        auto file = newTemplate();
        state.ResumeTiming();
        {
            const bool was = file->FileRule->HasAutoCalc;
            file->FileRule->HasAutoCalc = false;
            qv::model::TStructNode* unit = file->StructRoot()->AddStructNode(qv::model::saPro);
            auto page = std::make_unique<qv::model::TSheetNode>();
            page->Codeid = QStringLiteral("P1");
            qv::model::TSheetNode* rawPage = page.get();
            unit->AddNode(std::move(page));
            std::unique_ptr<qv::model::TObjectNode> division = NewImportNode(qv::model::saPart);
            qv::model::TObjectNode* rawDivision = division.get();
            rawPage->AddNode(std::move(division));
            for (int i = 0; i < kBills; ++i) {
                auto bill = NewImportNode(qv::model::saBill);
                bill->View->SetCode(QStringLiteral("010101%1").arg(i % 1000, 3, 10, QLatin1Char('0')));
                bill->View->Amount = i % 7 + 3.5;
                auto ration = NewImportNode(qv::model::saRation);
                ration->View->SetCode(QStringLiteral("1-%1").arg(i % 50));
                ration->View->Amount = 2;
                auto labour = NewImportNode(qv::model::saRG);
                labour->View->Price = 30;
                labour->View->Amount = 1.2;
                auto material = NewImportNode(qv::model::saCL);
                material->View->Price = 4.5;
                material->View->Amount = 3;
                ration->AddfxNode(std::move(labour));
                ration->AddfxNode(std::move(material));
                bill->AddNode(std::move(ration));
                rawDivision->AddNode(std::move(bill));
            }
            file->StructRoot()->RebuildBasicLists();
            file->FileRule->HasAutoCalc = true;
            file->Calc();
            file->FileRule->HasAutoCalc = was;
        }
        benchmark::DoNotOptimize(file->StructRoot()->GetStructCount());
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSameNodesDirectly)->Unit(benchmark::kMillisecond);

}  // namespace
