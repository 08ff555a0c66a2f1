// The two imports that meet large inputs, each against the plain work beside it, in one run:
// "数据导入" of a sheet of 20 000 rows (divisions, bills, norm items without a library) against
// building the same nodes directly (goal: at most 2 times); "标段匹配导入" of 5 000 empty target
// bills against 5 000 source bills against one walk over both trees (goal: at most 3 times).

#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "exchange/excel/excel_columns.h"
#include "exchange/excel/excel_page_import.h"
#include "exchange/excel/excel_rows.h"
#include "exchange/project_file/bill_match_import.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <benchmark/benchmark.h>

namespace {

using qv::model::TObjectNode;

void registerOnce() {
    static const bool done = [] {
        qv::documents::RegisterDocumentClasses();
        return true;
    }();
    (void)done;
}

// ---- "数据导入" ------------------------------------------------------------------------------

constexpr int kSheetRows = 20000;

// Every 20th row a division, then a bill and its norm items in turn.
const qv::exchange::TExcelRowTable& sheet() {
    static const qv::exchange::TExcelRowTable table = [] {
        qv::exchange::TExcelRowTable t;
        for (int r = 0; r < kSheetRows; ++r) {
            const QString n = QString::number(r);
            if (r % 20 == 0)
                t.Rows.push_back({{QString(), QString(), QStringLiteral("分部") + n}, qv::exchange::RowTypePart, false});
            else if (r % 5 == 1)
                t.Rows.push_back({{n, QStringLiteral("0101010%1").arg(r % 99, 2, 10, QChar(u'0')) + n.right(3),
                                   QStringLiteral("清单") + n, QStringLiteral("m2"), QStringLiteral("12.5")},
                                  qv::exchange::RowTypeBill,
                                  false});
            else
                t.Rows.push_back({{QString(), QStringLiteral("X-%1").arg(r % 50), QStringLiteral("定额") + n,
                                   QStringLiteral("m2"), QStringLiteral("3")},
                                  qv::exchange::RowTypeRation,
                                  false});
        }
        t.ColumnCount = 5;
        return t;
    }();
    return table;
}

qv::exchange::TExcelColumnMap columns() {
    qv::exchange::TExcelColumnMap map;
    map.SetColumn(qv::exchange::TExcelContent::Code, 2);
    map.SetColumn(qv::exchange::TExcelContent::Name, 3);
    map.SetColumn(qv::exchange::TExcelContent::Features, 0);
    map.SetColumn(qv::exchange::TExcelContent::Unit, 4);
    map.SetColumn(qv::exchange::TExcelContent::Quantity, 5);
    map.SetColumn(qv::exchange::TExcelContent::ZhPrice, 0);
    map.SetColumn(qv::exchange::TExcelContent::ZhTotal, 0);
    return map;
}

void BM_ExcelDataImport(benchmark::State& state) {
    registerOnce();
    const qv::exchange::TExcelColumnMap map = columns();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<qv::documents::TProjectFile>();
        qv::model::TStructNode* unit = file->StructRoot()->AddStructNode(qv::model::saUnit);
        qv::model::TSheetNode* page = unit->GetSheetNodes(0);
        state.ResumeTiming();
        qv::exchange::TExcelPageImport import(*file, nullptr, sheet(), map, {});
        const bool ok = import.Run(page, unit);
        if (!ok)
            state.SkipWithError("the import failed");
        benchmark::DoNotOptimize(page->NodeCount());
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ExcelDataImport)->Unit(benchmark::kMillisecond);

// The same divisions, bills, norm items and blank lines made and filled from the rows, each in
// its parent.
void BM_BuildSameNodesDirectly(benchmark::State& state) {
    registerOnce();
    const qv::exchange::TExcelColumnMap map = columns();
    const qv::exchange::TExcelRowTable& table = sheet();
    for (auto _ : state) {
        state.PauseTiming();
        auto file = std::make_unique<qv::documents::TProjectFile>();
        qv::model::TStructNode* unit = file->StructRoot()->AddStructNode(qv::model::saUnit);
        qv::model::TSheetNode* page = unit->GetSheetNodes(0);
        state.ResumeTiming();
        TObjectNode* part = nullptr;
        TObjectNode* bill = nullptr;
        for (int r = 0; r < table.RowCount(); ++r) {
            const int kind = qv::exchange::KindOfRowType(table.Rows[size_t(r)].RowType);
            std::unique_ptr<TObjectNode> n = qv::exchange::NewImportNode(kind);
            qv::exchange::FillNodeFromRow(n.get(), table, r, map);
            TObjectNode* raw = n.get();
            // Divisions and bills end with a blank line, the rows under them go before it.
            auto under = [](TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
                TObjectNode* last = AParent->GetLastChild2();
                if (last && last->Attrib == qv::model::saBlank)
                    AParent->InsertNodeBefore(last, std::move(ANode));
                else
                    AParent->AddNode(std::move(ANode));
            };
            if (kind == qv::model::saPart) {
                under(page, std::move(n));
                part = raw;
            } else if (kind == qv::model::saBill) {
                under(part ? part : static_cast<TObjectNode*>(page), std::move(n));
                bill = raw;
            } else if (bill) {
                under(bill, std::move(n));
            }
            if (kind == qv::model::saPart || kind == qv::model::saBill)
                raw->AddNode(qv::exchange::NewImportNode(qv::model::saBlank));
        }
        benchmark::DoNotOptimize(page->NodeCount());
        state.PauseTiming();
        file.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildSameNodesDirectly)->Unit(benchmark::kMillisecond);

// ---- "标段匹配导入" -------------------------------------------------------------------------

constexpr int kBills = 5000;

// A project of one unit whose page holds the bills, each with a norm item under it when
// AWithContent; names repeat every 1 000 bills, so several source bills share a key.
std::unique_ptr<qv::documents::TProjectFile> billProject(bool AWithContent) {
    auto file = std::make_unique<qv::documents::TProjectFile>();
    qv::model::TStructNode* unit = file->StructRoot()->AddStructNode(qv::model::saUnit);
    unit->View->Name = QStringLiteral("单位工程");
    qv::model::TSheetNode* page = unit->GetSheetNodes(0);
    for (int i = 0; i < kBills; ++i) {
        std::unique_ptr<TObjectNode> bill = qv::model::CreateObjectNode(qv::model::ntBill);
        bill->Attrib = qv::model::saBill;
        bill->View->Name = QStringLiteral("清单 %1").arg(i % 1000);
        bill->View->Units = QStringLiteral("m2");
        bill->View->Amount = i;
        if (AWithContent) {
            std::unique_ptr<TObjectNode> ration = qv::model::CreateObjectNode(qv::model::ntRation);
            ration->Attrib = qv::model::saRation;
            ration->View->Code = QStringLiteral("A-%1").arg(i);
            bill->AddNode(std::move(ration));
        }
        page->AddNode(std::move(bill));
    }
    return file;
}

void BM_MatchImportWholeProject(benchmark::State& state) {
    registerOnce();
    auto source = billProject(true);
    qv::exchange::TMatchImportOptions options;
    options.Criteria.Name = true;
    options.Criteria.Features = true;
    options.Criteria.Unit = true;
    options.Criteria.Amount = true;
    for (auto _ : state) {
        state.PauseTiming();
        auto target = billProject(false);
        state.ResumeTiming();
        qv::exchange::TBillMatchImport run(*target, options);
        const int taken = run.ImportByBillTotalProject(target->StructRoot(), source->StructRoot());
        if (taken != kBills)
            state.SkipWithError("not every bill found its match");
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MatchImportWholeProject)->Unit(benchmark::kMillisecond);

// One walk over both trees reading what the match reads, and a copy of each norm item.
void BM_OneWalkOverBoth(benchmark::State& state) {
    registerOnce();
    auto source = billProject(true);
    for (auto _ : state) {
        state.PauseTiming();
        auto target = billProject(false);
        state.ResumeTiming();
        qint64 seen = 0;
        std::vector<TObjectNode*> targets;
        for (TObjectNode* n = target->StructRoot(); n; n = n->GetNext2())
            if (n->Attrib == qv::model::saBill)
                targets.push_back(n);
        size_t i = 0;
        for (TObjectNode* n = source->StructRoot(); n; n = n->GetNext2())
            if (n->Attrib == qv::model::saBill) {
                seen += n->View->GetName().size() + n->View->GetUnits().size();
                if (i < targets.size() && n->NodeCount() > 0)
                    targets[i++]->AddNode(n->Nodes(0)->Clone());
            }
        benchmark::DoNotOptimize(seen);
        state.PauseTiming();
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OneWalkOverBoth)->Unit(benchmark::kMillisecond);

}  // namespace
