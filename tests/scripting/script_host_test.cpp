// The host: context, host functions, cost-table scripts and the calculation thread.

#include "documents/cost_tables/cost_table.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/dataset/client_data_set.h"
#include "platform/pascal/script_engine.h"
#include "tests/scripting/script_test_util.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

namespace qv::scripting::test {
namespace {

TEST(ScriptHost, ContextIsClearedAfterARunAndTheRowKept) {
    TProjectHost h;
    h.Host->Context.CurrentStructNode = h.Project.Units[0];
    h.Host->Context.CurrentObjectNode = h.Project.FirstBill;
    h.Host->Context.CurCostTableRow = 5;
    EXPECT_EQ(h.Run(QStringLiteral("begin if CurCostTableRow <> 5 then raise Exception.Create('row');"
                                   " if CurrentObjectNode = nil then raise Exception.Create('node'); CurCostTableRow := 7; end.")),
              QString());
    EXPECT_EQ(h.Host->Context.CurCostTableRow, 7);
    EXPECT_EQ(h.Host->Context.CurrentStructNode, nullptr);
    EXPECT_EQ(h.Host->Context.CurrentObjectNode, nullptr);
}

TEST(ScriptHost, ScriptsFillTheWindowsDataSets) {
    TProjectHost h;
    // The first run builds the structure; a later run finds the same set with its records.
    EXPECT_EQ(h.Run(QStringLiteral("begin cdsData2.AddFieldDef('名称', ftString, 20); cdsData2.AddFieldDef('合价', ftFloat, 0);"
                                   " cdsData2.CreateDataSet; cdsData2.Append; cdsData2.FieldByName('名称').AsString := '土方';"
                                   " cdsData2.FieldByName('合价').AsFloat := 12.5; cdsData2.Post; end."))
                  .toStdString(),
              "");
    EXPECT_EQ(h.Run(QStringLiteral("begin if cdsData2.RecordCount <> 1 then raise Exception.Create('kept'); end.")).toStdString(), "");
    dataset::TClientDataSet* set = h.Host->DataSet(1);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->RecordCount(), 1);
    EXPECT_EQ(h.Host->DataSet(5), nullptr);
}

TEST(ScriptHost, WritelnWritesOnlyInAdministratorMode) {
    TProjectHost h;
    h.Run(QStringLiteral("begin writeln('hello'); end."));
    EXPECT_FALSE(h.Site.Log.contains(QStringLiteral("hello")));
    h.Site.Admin = true;
    h.Run(QStringLiteral("begin writeln('hello'); end."));
    EXPECT_TRUE(h.Site.Log.contains(QStringLiteral("hello")));
}

TEST(ScriptHost, CompileFailuresAndRunTimeErrorsAreLoggedInEveryMode) {
    TProjectHost h;
    EXPECT_FALSE(h.Host->RunScript({QStringLiteral("begin x := ; end.")}));
    EXPECT_TRUE(h.Site.Log.contains(QStringLiteral("编译失败")));
    EXPECT_TRUE(h.Host->RunScript({QStringLiteral("begin raise Exception.Create('boom'); end.")}));
    EXPECT_TRUE(std::any_of(h.Site.Log.begin(), h.Site.Log.end(),
                            [](const QString& l) { return l.startsWith(QLatin1String("boom at ")); }));
}

TEST(ScriptHost, ReadlnTakesTheAnswer) {
    TProjectHost h;
    h.Site.InputOk = true;
    h.Site.InputAnswer = QStringLiteral("答复");
    EXPECT_EQ(h.Run(QStringLiteral("var s: string; begin readln(s); if s <> '答复' then raise Exception.Create(s); end.")), QString());
}

TEST(ScriptHost, RunPluginByName) {
    TProjectHost h;
    h.Run(QStringLiteral("begin RunPlugin('价格助手'); end."));
    EXPECT_EQ(h.Site.Warnings, QStringList{QStringLiteral("运行插件|无插件-价格助手")});
    h.Site.Plugins = {QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("b")};
    h.Run(QStringLiteral("begin RunPlugin('b'); end."));
    EXPECT_EQ(h.Site.PluginsRun, (QList<int>{1, 2}));
}

TEST(ScriptHost, LookupWithoutDatabaseGivesNil) {
    TProjectHost h;
    EXPECT_EQ(h.Run(QStringLiteral("begin if GetObjectNodeInBudgetDataBaseByCode('010101001', '') <> nil then"
                                   " raise Exception.Create('found'); end.")),
              QString());
}

TEST(ScriptHost, WindowMembersReachTheSite) {
    TProjectHost h;
    EXPECT_EQ(h.Run(QStringLiteral("begin BaseChildWin.UpdateChildwin; BaseChildWin.SetModified(True);"
                                   " if Application.Title <> 'quantiva' then raise Exception.Create('t'); end.")),
              QString());
    EXPECT_EQ(h.Site.Updates, 1);
    EXPECT_TRUE(h.Site.Modified);
}

// The document's own road: a table marked to calculate by its script runs it through the
// document's event before its formulas.
struct TCostTableCase {
    const char* Name;
    const char* Script;
    bool Succeeded;
    const char* CellA1;
};

TEST(ScriptHost, CostTableScriptsRunBeforeTheFormulas) {
    const TCostTableCase cases[] = {
        {"cells", "begin CurrentCostTable.Cells[0, 0] := '42'; end.", true, "42"},
        {"syntax error", "begin CurrentCostTable.Cells[0, 0] := ; end.", false, "100+25.5"},
        {"run-time error", "begin CurrentCostTable.Cells[0, 0] := '7'; raise Exception.Create('x'); end.", true, "7"},
        {"endless loop", "begin CurrentCostTable.Cells[0, 0] := '8'; while True do ; end.", true, "8"},
        // The calculation goes on with the table afterwards: neither it nor its unit may go.
        {"frees its unit", "begin CurrentStructNode.DeleteSelf; end.", true, "100+25.5"},
        {"frees its table", "begin CurrentStructNode.CostTableList.Delete(0); end.", true, "100+25.5"},
        {"reloads the document", "begin BaseFile.StructRoot.NodeClear; end.", true, "100+25.5"},
    };
    for (const TCostTableCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProjectHost h;
        h.Host->SetStepLimit(20000);
        documents::TCostTable* table = h.Project.CostTable;
        table->UseScript = true;
        table->Script = QStringList{QString::fromUtf8(c.Script)};
        std::optional<bool> result;
        h.File.OnExecScript = [&](model::TBaseNode* node, bool& ok) {
            ok = h.Host->ExecCostTableScript(dynamic_cast<documents::TCostTable*>(node));
            result = ok;
        };
        QStringList documentLog;
        h.File.OnWriteLog = [&](void*, const QString& line) { documentLog << line; };
        h.Host->Context.CurrentStructNode = h.Project.Units[1];
        table->Calculate();
        // A script that failed says so in the document's log.
        EXPECT_EQ(!documentLog.filter(QStringLiteral("F1")).isEmpty(), !c.Succeeded || QByteArray(c.Name) != "cells");
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.Succeeded);
        EXPECT_EQ(table->Cells(0, 0), QString::fromUtf8(c.CellA1));
        // The structure node the caller had is back; the table stays.
        EXPECT_EQ(h.Host->Context.CurrentStructNode, h.Project.Units[1]);
        EXPECT_EQ(h.Host->Context.CurrentCostTable, table);
        EXPECT_EQ(h.File.StructRoot()->GetStructCount(), 2);
    }
}

TEST(ScriptHost, CalculationThreadUsesItsOwnEngineWithoutWidgets) {
    TProjectHost h;
    documents::TCostTable* table = h.Project.CostTable;
    table->Script = QStringList{QStringLiteral(
        "begin if BaseChildWin <> nil then raise Exception.Create('window');"
        " if CurrentTreeList <> nil then raise Exception.Create('grid');"
        " if BudgetDataBase <> nil then raise Exception.Create('db');"
        " CurrentCostTable.Cells[0, 0] := '9'; writeln('from the calculation'); end.")};
    h.Site.Admin = true;
    bool ok = false;
    std::unique_ptr<QThread> thread(QThread::create([&] { ok = h.Host->ExecCostTableScript(table); }));
    thread->start();
    thread->wait();
    EXPECT_TRUE(ok);
    EXPECT_EQ(table->Cells(0, 0), QStringLiteral("9"));
    EXPECT_TRUE(h.Host->LastMessages().isEmpty()) << h.Host->LastMessages().join(QLatin1Char(';')).toStdString();
    // The thread wrote nothing itself: its lines reach the log on the window's thread.
    EXPECT_FALSE(h.Site.Log.contains(QStringLiteral("from the calculation")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.Site.Log.contains(QStringLiteral("from the calculation")));
}

// The same text is compiled once: a second run of it keeps the compiled program.
TEST(ScriptHost, SameTextIsNotCompiledAgain) {
    TProjectHost h;
    EXPECT_EQ(h.Run(QStringLiteral("begin end.")), QString());
    h.Host->Engine().AddFunction("procedure Later", [](pascal::TCall&) {});
    // Compiling again would see the new name; the kept program does not need it.
    EXPECT_EQ(h.Run(QStringLiteral("begin end.")), QString());
}

// The window's engine is made by the first run or ask, and then holds what it would have held
// had it been made with the host: the folder constants of the host's creation, the window's
// procedures given before and after in their order, the step limit given before.
TEST(ScriptHost, TheWindowsEngineIsMadeByItsFirstUseWithWhatWasGivenBefore) {
    struct TCase {
        const char* Name;
        bool UseFirst;  // a run before the window's procedures and the limit are given
    };
    for (const TCase& c : {TCase{"made after they were given", false}, TCase{"made before", true}}) {
        SCOPED_TRACE(c.Name);
        TProjectHost h;
        const QString createdApp = h.Site.Dirs.AppDir;
        h.Site.Dirs.AppDir = QStringLiteral("/changed/later");
        // Ending a run before any engine exists ends nothing later.
        h.Host->Cancel();
        if (c.UseFirst) {
            EXPECT_EQ(h.Run(QStringLiteral("begin end.")), QString());
            EXPECT_TRUE(h.Host->EngineMade());
        } else {
            EXPECT_FALSE(h.Host->EngineMade());
        }
        QStringList calls;
        h.Host->SetWindowRegistration([&calls](pascal::TScriptEngine& e) {
            e.AddFunction("procedure First", [&calls](pascal::TCall&) { calls << QStringLiteral("first"); });
        });
        h.Host->SetWindowRegistration([&calls](pascal::TScriptEngine& e) {
            e.AddFunction("procedure Second", [&calls](pascal::TCall&) { calls << QStringLiteral("second"); });
        });
        h.Host->SetStepLimit(20000);
        EXPECT_EQ(h.Host->EngineMade(), c.UseFirst);
        EXPECT_EQ(h.Run(QStringLiteral("begin Second; First; if gAppDir <> '%1' then raise Exception.Create(gAppDir); end.")
                            .arg(createdApp)),
                  QString());
        EXPECT_EQ(calls, (QStringList{QStringLiteral("second"), QStringLiteral("first")}));
        // The limit ends a loop that runs through without it.
        EXPECT_NE(h.Run(QStringLiteral("var i: Integer; begin for i := 1 to 50000 do ; end.")), QString());
    }
}

}  // namespace
}  // namespace qv::scripting::test
