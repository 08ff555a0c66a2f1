// The in-memory reader as a plug-in library: its source serves a whole project "插件工程" with
// one unit project, so that a test sees the road through the library end to end.

#include "tests/support/edition2007_source/memory_source.h"

extern "C" __attribute__((visibility("default"))) qv::exchange::TEdition2007Source* Edition2007CreateSource() {
    using namespace qv::testsupport::e2007;
    auto project = std::make_shared<MemProject>();
    project->Pricing = QStringLiteral("GLDJF");
    MemStruct& whole = project->AddNode(qv::exchange::e07WholeProject, QStringLiteral("插件工程"));
    project->AddNode(qv::exchange::e07UnitProject, QStringLiteral("插件单位"), &whole);
    return new MemorySource(project);
}
