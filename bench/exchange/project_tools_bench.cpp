// The two project tools that walk whole tenders, each against the plain work beside it, in
// one run: a template replacement of a 50 000-line project against a bare deep copy of its root
// (goal: at most 3 times), and the comparison of that project with its copy against a bare
// walk of both trees (goal: at most 2 times).

#include "bench/calc/synthetic_project.h"
#include "documents/files/project_file.h"
#include "exchange/project_tools/compare/project_compare.h"
#include "exchange/project_tools/template/template_change.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using qv::model::TObjectNode;

constexpr int kLines = 50000;

qv::bench::TSyntheticProject& project() {
    static qv::bench::TSyntheticProject p(kLines);
    return p;
}

// A template of the project's shape: its units with pages of the same codes, no lines.
const QString& templateFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        qv::documents::TProjectFile t;
        qv::model::TStructRoot* root = t.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        qv::model::TStructNode* unit = root->AddStructNode(qv::model::saUnit);
        qv::model::TStructNode* source = project().Unit;
        for (int i = 0; i < source->GetSheetCount(); ++i) {
            auto page = std::make_unique<qv::model::TSheetNode>();
            page->Codeid = source->GetSheetNodes(i)->Codeid;
            unit->AddNode(std::move(page));
        }
        const QString p = QDir(dir.path()).filePath(QStringLiteral("template.yss"));
        t.Savetofile(p);
        t.DropSavedFile();
        t.ReleaseFile();
        return p;
    }();
    return path;
}

void BM_TemplateReplacement(benchmark::State& state) {
    qv::documents::TProjectFile& old = project().File;
    const QString templ = templateFile();
    for (auto _ : state) {
        qv::documents::TProjectFile made;
        qv::exchange::TTemplateChange change(old, made);
        if (!change.Run(templ, {}))
            state.SkipWithError("the template did not load");
    }
}
BENCHMARK(BM_TemplateReplacement)->Unit(benchmark::kMillisecond);

void BM_BareRootCopy(benchmark::State& state) {
    qv::documents::TProjectFile& old = project().File;
    for (auto _ : state) {
        qv::documents::TProjectFile made;
        made.StructRoot()->Copyfrom(old.StructRoot(), false, false, true);
        benchmark::DoNotOptimize(made.StructRoot()->NodeCount());
    }
}
BENCHMARK(BM_BareRootCopy)->Unit(benchmark::kMillisecond);

qv::documents::TProjectFile& copyOfProject() {
    static qv::documents::TProjectFile copy;
    static const bool made = [] {
        copy.StructRoot()->Copyfrom(project().File.StructRoot(), false, false, true);
        return true;
    }();
    (void)made;
    return copy;
}

void BM_CompareWithCopy(benchmark::State& state) {
    qv::documents::TProjectFile& copy = copyOfProject();
    for (auto _ : state) {
        qv::exchange::TProjectCompare compare(project().File, copy);
        if (!compare.Compare())
            state.SkipWithError("the copy differs");
        benchmark::DoNotOptimize(compare.Document().Root.get());
    }
}
BENCHMARK(BM_CompareWithCopy)->Unit(benchmark::kMillisecond);

// Both trees walked in step, reading the texts and numbers the comparison compares.
void BM_BareWalkOfBoth(benchmark::State& state) {
    qv::documents::TProjectFile& copy = copyOfProject();
    for (auto _ : state) {
        qint64 seen = 0;
        TObjectNode* b = project().File.StructRoot();
        TObjectNode* c = copy.StructRoot();
        for (; b && c; b = b->GetNext2(), c = c->GetNext2())
            if (b->Attrib == qv::model::saBill || b->Attrib == qv::model::saPart)
                seen += (b->View->GetName() == c->View->GetName()) + (b->View->GetCode() == c->View->GetCode()) +
                        (b->View->GetAmount() == c->View->GetAmount()) + qint64(b->View->GetOsPrice());
        benchmark::DoNotOptimize(seen);
    }
}
BENCHMARK(BM_BareWalkOfBoth)->Unit(benchmark::kMillisecond);

}  // namespace
