// The 2003-edition import as its wizard runs it: the file loaded, its password asked when it
// has one, then converted into a template with two trade projects, down to the one
// calculation at the end. The readers' own harnesses load the file only; this one follows
// the loaded objects into the project.

#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "exchange/edition2003/import/budget2003_import.h"
#include "exchange/edition2003/reader/budget.h"
#include "exchange/edition2003/reader/rule.h"
#include "fuzz/fuzz_support.h"
#include "model/content/obj_view.h"
#include "model/core/model_types.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <exception>

namespace {

using qv::model::TStructNode;

// A trade project of the template with the fee-data rows the conversion fills: the unit row
// "1" and the division rows "a" to "c" under the rate keys.
void AddTrade(qv::documents::TProjectFile& ATemplate, const QString& AName, const QString& ABid)
{
    TStructNode* trade = ATemplate.TemplateNodeRoot()->AddStructNode(qv::model::saPro);
    if (!trade) return;
    trade->View->Name = AName;
    trade->BidStr = ABid;
    trade->FeeCode = QStringLiteral("1");
    trade->CreateDynamicData();
    auto* data = dynamic_cast<qv::documents::TDynamicData*>(trade->GetDynamicData());
    if (!data) return;
    const QStringList cols = {QStringLiteral("名称"), QStringLiteral("代码"), QStringLiteral("t1"),  QStringLiteral("t2"),
                              QStringLiteral("t3"),   QStringLiteral("t4"),   QStringLiteral("t15"), QStringLiteral("t17")};
    data->SetRowCount(8);
    data->SetColumnCount(int(cols.size()));
    for (int c = 0; c < cols.size(); ++c) data->SetCell(3, c, cols[c]);
    const QStringList rows = {QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    for (int r = 0; r < rows.size(); ++r) data->SetCell(4 + r, 1, rows[r]);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qv::fuzz::EnsureApplication();
    qv::test_support::RegisterClassesOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qv::edition2003::TOrvikBudget budget;
    try {
        if (!budget.LoadFromBytes(qv::fuzz::Bytes(data, size))) return 0;
    } catch (const std::exception&) {
        return 0;  // the wizard reports a load that throws as a format error
    }
    // The wizard asks the password of a protected file and goes on only on the right one.
    if (budget.Rule && budget.Rule->fPwdProtect && !budget.Rule->PasswordMatches(QStringLiteral("secret"))) return 0;
    qv::documents::TProjectFile project;
    project.SetTemplateLoaded(true);
    AddTrade(project, QStringLiteral("建筑工程"), QStringLiteral("t"));
    AddTrade(project, QStringLiteral("装饰工程"), QStringLiteral("zs"));
    qv::exchange::TBudget2003Import import(project, budget);
    import.OnProgress = [](const QString&, int) {};
    import.OnMessage = [](const QString&) {};
    import.OnChildFailed = [](const QString&) {};
    import.FindLibraryNode = [](const QString&, const QString&) { return std::unique_ptr<qv::model::TObjectNode>(); };
    try {
        import.Run();
    } catch (const std::exception&) {
        // The wizard shows the conversion's exception as its message.
    }
    return 0;
}
