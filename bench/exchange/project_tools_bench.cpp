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

qv::bench::TSyntheticProject& synthetic() {
    static qv::bench::TSyntheticProject p(kLines);
    return p;
}

// A tender's shape: the whole project, one unit, one trade whose bill page "P1" holds every
// bill of the synthetic project (the comparison looks at the trades' pages "P1" and "P2").
struct TTenderShaped {
    qv::documents::TProjectFile File;
    TTenderShaped() {
        qv::model::TStructRoot* root = File.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        qv::model::TStructNode* trade = root->AddStructNode(qv::model::saUnit)->AddStructNode(qv::model::saPro);
        trade->BidStr = QStringLiteral("JZ");
        qv::model::TSheetNode* bills = trade->GetSheetNodes(0);
        bills->Codeid = QStringLiteral("P1");
        qv::model::TStructNode* source = synthetic().Unit;
        for (int i = 0; i < source->GetSheetCount(); ++i)
            for (int k = 0; k < source->GetSheetNodes(i)->NodeCount(); ++k)
                bills->AddNode(source->GetSheetNodes(i)->Nodes(k)->Clone());
        File.Calc();
    }
};

TTenderShaped& tender() {
    static TTenderShaped t;
    return t;
}

qv::documents::TProjectFile& project() { return tender().File; }

// A template of the project's shape: the unit and its trade with the page "P1", no lines.
const QString& templateFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        qv::documents::TProjectFile t;
        qv::model::TStructRoot* root = t.StructRoot();
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        qv::model::TStructNode* trade = root->AddStructNode(qv::model::saUnit)->AddStructNode(qv::model::saPro);
        trade->BidStr = QStringLiteral("JZ");
        trade->GetSheetNodes(0)->Codeid = QStringLiteral("P1");
        const QString p = QDir(dir.path()).filePath(QStringLiteral("template.yss"));
        t.Savetofile(p);
        t.DropSavedFile();
        t.ReleaseFile();
        return p;
    }();
    return path;
}

void BM_TemplateReplacement(benchmark::State& state) {
    qv::documents::TProjectFile& old = project();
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
    qv::documents::TProjectFile& old = project();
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
        copy.StructRoot()->Copyfrom(project().StructRoot(), false, false, true);
        return true;
    }();
    (void)made;
    return copy;
}

void BM_CompareWithCopy(benchmark::State& state) {
    qv::documents::TProjectFile& copy = copyOfProject();
    for (auto _ : state) {
        qv::exchange::TProjectCompare compare(project(), copy);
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
        TObjectNode* b = project().StructRoot();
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
