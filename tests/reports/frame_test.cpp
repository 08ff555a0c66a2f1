// The report data frame through the real report library.

#include "tests/reports/reports_fixture.h"

#include "documents/cost_tables/cost_table.h"
#include "model/structure/file_info.h"
#include "model/content/obj_view.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/report_interface.h"
#include "reports/report_data_builder.h"

#include <QBuffer>

namespace qv::reports::test {
namespace {

// Prepares reports with an engine taken from a report library loaded at run time and checks what
// the user would be told. Setup creates one engine and an empty template, and the builder gets
// plain pointers to five data sets that the fixture owns. The cases cover a successful
// preparation, the variables the engine holds afterwards, and failures, which return false and
// leave a text in the recording UI. That UI logs calls in order, so tests clear its lists between
// steps.
class TRecordingUi final : public TReportUi {
public:
    void Warning(const QString& AText) override { Warnings << AText; }
    void ShowStatus(const QString& AText) override { Status << AText; }
    // Hiding goes into the same list as the shown texts, so a test can tell that it came last.
    void HideStatus() override { Status << QStringLiteral("hidden"); }
    QStringList Warnings, Status;
};

class FrameTest : public ReportsTest {
protected:
    // The base setup must run first, since it provides the report that emptyTemplate() writes to.
    void SetUp() override {
        ReportsTest::SetUp();
        ASSERT_TRUE(library.Load(QString::fromUtf8(QV_NRVREPORT_PATH)));
        // The library returns a factory function, which stores the new engine through the pointer
        // passed to it.
        library.CreateReportEx2()(&engine, 0, nullptr);
        ASSERT_TRUE(engine);
        for (auto& s : owned)
            s = std::make_unique<dataset::TClientDataSet>();
        for (size_t i = 0; i < 5; ++i)
            sets[i] = owned[i].get();
        emptyTemplate();
    }
    void TearDown() override {
        // gtest runs TearDown even after a failed assertion in SetUp, so the engine may still be
        // null. It must be released before Unload, as its code lives in the library.
        if (engine)
            engine->Release();
        engine = nullptr;
        library.Unload();
    }
    void emptyTemplate() {
        QByteArray none;
        QBuffer b(&none);
        b.open(QIODevice::ReadOnly);
        report->SetReportStream(&b);
    }
    QString variable(const char* AName) {
        report::TValueHolder value;
        if (!engine->GetVariable(AName, &value))
            return QStringLiteral("<none>");
        return value.kind == report::TValueHolder::vkText ? value.text : QString::number(value.number);
    }

    report::TReportLibrary library;
    report::IReprotIntf* engine = nullptr;
    std::array<std::unique_ptr<dataset::TClientDataSet>, 5> owned;
    std::array<dataset::TClientDataSet*, 5> sets{};
    TRecordingUi ui;
};

TEST_F(FrameTest, AnEmptyTemplateStartsNewAndItsDataSetsAreBuilt) {
    choose(1, {QStringLiteral("7")});
    source->Code = QStringLiteral("P1");
    TReportDataBuilder builder(sets, ui);
    EXPECT_TRUE(builder.PrepareReportEx(engine, report, small.Units[0], 0, true)) << ui.Warnings.join(u';').toStdString();
    EXPECT_TRUE(ui.Warnings.isEmpty());
    EXPECT_EQ(ui.Status, (QStringList{QStringLiteral("读取数据..."), QStringLiteral("hidden")}));
    EXPECT_TRUE(sets[0]->Active());
    EXPECT_EQ(sets[0]->RecordCount(), 2);
    EXPECT_EQ(sets[0]->Tag, 0);
}

TEST_F(FrameTest, VariablesComeFromTheCodedNodeAndItsParents) {
    model::TStructNode* unit = small.Units[1];
    unit->CreateFileInfoList();
    model::TFileInfo* page = unit->OwnFileInfoList()->GetItems(0);
    page->AddItem(QStringLiteral("工程名称"), QStringLiteral("名称"), QStringLiteral("二号楼"), false);
    // The "*" entry and the next one, whose value is null, are there to show that neither becomes
    // a variable.
    page->AddItem(QStringLiteral("*"), QStringLiteral("星"), QStringLiteral("不要"), false);
    page->AddItem(QStringLiteral("空值"), QStringLiteral("空"), QString(), false);
    choose(7, {});
    // The U2 prefix leads to the second unit, although the calls below pass the first one.
    source->Code = QStringLiteral("U2.F1");
    TReportDataBuilder builder(sets, ui);
    builder.SetReportVariables(engine, small.Units[0], report);
    EXPECT_EQ(variable("单位名称"), QStringLiteral("单位工程2"));
    EXPECT_EQ(variable("子节点数"), QStringLiteral("0"));
    EXPECT_EQ(variable("节点主键"), QString::number(unit->ID));
    EXPECT_EQ(variable("建筑面积"), QString::number(unit->BuildArea));
    EXPECT_EQ(variable("工程名称"), QStringLiteral("二号楼"));  // the deeper value wins
    EXPECT_EQ(variable("*"), QStringLiteral("<none>"));
    EXPECT_EQ(variable("空值"), QStringLiteral("<none>"));
    // With a second data source in use the report's own node counts.
    report->DataSources()->GetItems(1)->Used = true;
    builder.SetReportVariables(engine, small.Units[0], report);
    EXPECT_EQ(variable("单位名称"), QStringLiteral("单位工程1"));
    // F1 now yields the first unit's cost table total, matching the switch of node seen in the
    // unit name.
    EXPECT_EQ(variable("F1"), QString::number(small.CostTable->Total));
}

TEST_F(FrameTest, FailuresAreWarningsAndFalse) {
    TReportDataBuilder builder(sets, ui);
    // All sources off.
    for (int i = 0; i < 5; ++i)
        report->DataSources()->GetItems(i)->Used = false;
    EXPECT_FALSE(builder.PrepareReport(engine, report, small.Units[0], false));
    // Comparing the whole list also proves that just one warning was given.
    EXPECT_EQ(ui.Warnings, QStringList{QString::fromUtf8(kNoDataSetMessage)});
    // A kind whose code is empty builds nothing either.
    ui.Warnings.clear();
    source->Used = true;
    choose(1, {});
    source->Code.clear();
    EXPECT_FALSE(builder.PrepareReport(engine, report, small.Units[0], false));
    EXPECT_EQ(ui.Warnings, QStringList{QString::fromUtf8(kNoDataSetMessage)});
    // A filter that does not parse names its text.
    ui.Warnings.clear();
    ui.Status.clear();
    // The code is set again so that preparation gets as far as the filter.
    source->Code = QStringLiteral("P1");
    source->HasFilter = true;
    source->FilterText = QStringLiteral("[类型] = = (");
    EXPECT_FALSE(builder.PrepareReportEx(engine, report, small.Units[0], 0, false));
    ASSERT_EQ(ui.Warnings.size(), 1);
    EXPECT_TRUE(ui.Warnings[0].contains(QStringLiteral("[类型] = = ("))) << ui.Warnings[0].toStdString();
    // The status is hidden on the failing path too, so no progress text stays on screen.
    EXPECT_EQ(ui.Status.last(), QStringLiteral("hidden"));
    // A template the engine cannot read.
    ui.Warnings.clear();
    QByteArray junk("not a report template at all");
    QBuffer b(&junk);
    b.open(QIODevice::ReadOnly);
    report->SetReportStream(&b);
    EXPECT_FALSE(builder.PrepareReport(engine, report, small.Units[0], false));
    // The unparsable filter is still set, yet the template is the sole complaint.
    EXPECT_EQ(ui.Warnings, QStringList{QString::fromUtf8(kBadTemplateMessage)});
}

}  // namespace
}  // namespace qv::reports::test
