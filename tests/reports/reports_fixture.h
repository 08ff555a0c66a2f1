/*
 * Builds a small project before each test and takes its first report and that report's first data
 * source as the ones under test. A test sets the source up with choose(), hands context() to the
 * code it exercises, and then reads the shared set back through column(), fieldNames() and
 * field(). The context holds plain pointers into the fixture, so it must not outlive the test.
 */
#pragma once
// A built project and one data source at a time: what the builder tests start from.

#include "documents/records/data_source_list.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/dataset/client_data_set.h"
#include "reports/build_context.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::reports::test {

class ReportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        small = test_support::BuildSmallProject(file);
        report = file.ReportList->GetItems(0);
        source = report->DataSources()->GetItems(0);
        source->Used = true;
        // Fixed ids let tests name the nodes: both units get a first sheet called P1, so a sheet
        // is told apart only together with its unit, U1 or U2.
        file.StructRoot()->Codeid = QStringLiteral("ROOT");
        small.Units[0]->Codeid = QStringLiteral("U1");
        small.Units[1]->Codeid = QStringLiteral("U2");
        for (model::TStructNode* u : small.Units)
            u->GetSheetNodes(0)->Codeid = QStringLiteral("P1");
    }
    // A context over set for the data source and node.
    TBuildContext context(model::TStructNode* ANode) {
        TBuildContext c;
        c.Set = &set;
        c.Source = source;
        c.Node = ANode;
        c.Report = report;
        return c;
    }
    void choose(int AKind, const QStringList& AChecked) {
        source->Kind = AKind;
        // The offered entries are reset to the defaults of the new kind, so none from an earlier
        // choose() stay behind.
        source->IndStrChoices.Assign(model::TtheStringList(DefaultTypeChoices(AKind)));
        source->IndStrs.Assign(model::TtheStringList(AChecked));
    }
    QStringList column(const QString& AName) {
        QStringList values;
        // Moves the set's cursor and leaves it at the end; an empty set gives an empty list.
        for (set.First(); !set.Eof(); set.Next())
            values << set.AsString(AName);
        return values;
    }
    QStringList fieldNames() const {
        QStringList names;
        for (const dataset::TFieldDef& d : set.FieldDefs())
            names << d.Name;
        return names;
    }
    const dataset::TFieldDef* field(const QString& AName) const {
        for (const dataset::TFieldDef& d : set.FieldDefs())
            if (d.Name == AName)
                return &d;
        return nullptr;
    }

    documents::TProjectFile file;
    test_support::TSmallProject small;
    documents::TReportItem* report = nullptr;
    documents::TDataSourceItem* source = nullptr;
    dataset::TClientDataSet set;
};

}  // namespace qv::reports::test
