// Kinds 10 and 12: the data sets printed from a resource library and a bill library window,
// over real library documents built in code.

#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/files/project_file.h"
#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/name_values.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/dataset/client_data_set.h"
#include "reports/build_context.h"
#include "reports/builders/builders.h"
#include "reports/report_data_builder.h"

#include <gtest/gtest.h>
#include <array>

namespace qv::reports::test {
namespace {

using model::TObjectNode;

// Builds a resource library and a bill library line by line, runs the data step without an engine
// and checks the sets it fills. Helpers create a node of the class that suits its kind and hang it
// in the tree, while a report wrapper adds a report to the file, switches on its first source and
// keeps five result sets for reading. Kind 10 puts three entries on each master row in the first
// set and their component lines in the fifth. Kind 12 lists the first-level lines of the pages in
// the first set.
model::TNodeType classOf(model::TAttrib AKind) {
    switch (AKind) {
    case model::saPart: return model::ntPart;
    case model::saBill: return model::ntBill;
    // The kinds from saRG to saSB are tested as one unbroken range, so the order of the
    // enumerators decides which node class is made.
    default: return AKind >= model::saRG && AKind <= model::saSB ? model::ntBasic : model::ntObject;
    }
}

// Adds a line whose texts all derive from its code: "R1" gets the fast code "FR1" and the name
// "名R1". The parent takes ownership and the caller gets a plain pointer. Analysis lines are
// attached through a separate call, and it is these that end up as detail rows.
TObjectNode* addLine(TObjectNode* AParent, model::TAttrib AKind, const QString& ACode, double AAmount = 0,
                     bool AAnalysis = false) {
    std::unique_ptr<TObjectNode> node = model::CreateObjectNode(classOf(AKind));
    node->Attrib = AKind;
    model::TObjData& d = *node->OwnData();
    d.Code = ACode;
    d.FastCode = QStringLiteral("F") + ACode;
    d.Name = QStringLiteral("名") + ACode;
    d.Units = QStringLiteral("kg");
    d.Amount = AAmount;
    // The pointer must be taken before the move, which leaves node empty.
    TObjectNode* raw = node.get();
    if (AAnalysis)
        AParent->AddfxNode(std::move(node));
    else
        AParent->AddNode(std::move(node));
    return raw;
}

model::TSheetNode* addPage(model::TStructNode* ARoot, const QString& ATitle) {
    auto page = std::make_unique<model::TSheetNode>();
    model::TSheetNode* raw = page.get();
    ARoot->AddNode(std::move(page));
    raw->SetTitle(ATitle);
    return raw;
}

// Overrides just the warning; status calls fall through to the base class.
class SilentUi : public TReportUi {
public:
    void Warning(const QString& AText) override { warnings << AText; }
    QStringList warnings;
};

// Wraps one new report of a file. The report sits in the file's own list and is held here by plain
// pointers, so the file has to outlive the wrapper. Each wrapper adds another report to the same
// file.
struct LibraryReport {
    explicit LibraryReport(documents::TBaseFile& AFile, int AKind) {
        report = AFile.ReportList->AddItem();
        sources = report->DataSources();
        source = sources->GetItems(0);
        source->Used = true;
        source->Kind = AKind;
        // The choices offered are the defaults for the kind; check() then sets which of them are
        // ticked.
        source->IndStrChoices.Assign(model::TtheStringList(DefaultTypeChoices(AKind)));
    }
    void check(const QStringList& ACodes) { source->IndStrs.Assign(model::TtheStringList(ACodes)); }
    // Runs the frame's data step without an engine; the five sets afterwards.
    bool build(model::TStructNode* ANode) {
        SilentUi ui;
        // The position in this list matters: the tests read master rows from set 0 and detail rows
        // from set 4.
        TReportDataBuilder builder({&sets[0], &sets[1], &sets[2], &sets[3], &sets[4]}, ui);
        // With a null engine the data sets are still built, and the result tells whether there was
        // anything to report.
        return builder.BuildReportDataSets(nullptr, sources, report, ANode);
    }
    documents::TReportItem* report = nullptr;
    documents::TDataSourceList* sources = nullptr;
    documents::TDataSourceItem* source = nullptr;
    std::array<dataset::TClientDataSet, 5> sets;
};

// Returns the names in definition order, so comparing the list checks the column order as well.
QStringList names(const dataset::TClientDataSet& ASet) {
    QStringList list;
    for (const dataset::TFieldDef& d : ASet.FieldDefs())
        list << d.Name;
    return list;
}

// A resource library page: a division and six resources; resources 1 and 2 share line A1,
// resource 2 also uses A12 (a code that begins like A1), resource 4 on the next row uses A1.
class ResourceLibraryPages : public ::testing::Test {
protected:
    void SetUp() override {
        root = file.StructRoot();
        // Removes whatever a new file starts with, so the entry counts in the tests depend on the
        // lines added here alone.
        root->ClearChildNodes();
        model::TSheetNode* page = addPage(root, QStringLiteral("材料"));
        division = addLine(page, model::saPart, QStringLiteral("D"));
        // Resources use indexes 1 to 6 and leave r[0] null, so r[i] matches code Ri; the amounts
        // run from 10 to 60.
        for (int i = 1; i <= 6; ++i)
            r[i] = addLine(page, model::saCL, QStringLiteral("R%1").arg(i), i * 10);
        auto* basic = dynamic_cast<model::TBasicNode*>(r[1]);
        // The big-material fields exist on the basic node class, so the cast also confirms that a
        // material line was created as one.
        ASSERT_NE(basic, nullptr);
        basic->dcCode = QStringLiteral("DC1");
        basic->dcxs = 0.5;
        addLine(r[1], model::saCL, QStringLiteral("A1"), 2, true);
        addLine(r[2], model::saCL, QStringLiteral("A1"), 3, true);
        addLine(r[2], model::saCL, QStringLiteral("A12"), 4, true);
        addLine(r[4], model::saCL, QStringLiteral("A1"), 5, true);
    }
    // Owns the whole tree; the pointers below are valid as long as it lives.
    documents::TBasicFile file;
    model::TStructNode* root = nullptr;
    TObjectNode* division = nullptr;
    std::array<TObjectNode*, 7> r{};
};

TEST_F(ResourceLibraryPages, ThreeEntriesARowWithTheirLinesMergedExactly) {
    LibraryReport rep(file, 10);
    rep.check({QStringLiteral("6 |分部"), QStringLiteral("11|材料")});
    ASSERT_TRUE(rep.build(root));
    dataset::TClientDataSet& m = rep.sets[0];
    ASSERT_EQ(m.RecordCount(), 3);  // seven entries: 3 + 3 + 1
    m.First();
    EXPECT_EQ(m.AsInteger(QStringLiteral("页面")), 1);
    EXPECT_EQ(m.AsString(QStringLiteral("编号1")), QStringLiteral("D"));
    // A division takes a slot; its big-material columns stay empty.
    EXPECT_TRUE(m.Value(QStringLiteral("大材号1")).isNull());
    EXPECT_TRUE(m.Value(QStringLiteral("系数1")).isNull());
    EXPECT_EQ(m.AsString(QStringLiteral("编号2")), QStringLiteral("R1"));
    EXPECT_EQ(m.AsString(QStringLiteral("代码2")), QStringLiteral("FR1"));
    EXPECT_EQ(m.AsString(QStringLiteral("大材号2")), QStringLiteral("DC1"));
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("系数2")), 0.5);
    // R2 is the third entry and has amount 2 × 10 = 20.
    EXPECT_DOUBLE_EQ(m.AsFloat(QStringLiteral("工程量3")), 20);
    m.Last();
    // The key counts master rows from 1, and detail rows refer to it through 上级主键.
    EXPECT_EQ(m.AsInteger(QStringLiteral("主键")), 3);
    EXPECT_EQ(m.AsString(QStringLiteral("编号1")), QStringLiteral("R6"));
    // Slots left over on the last row are null, not empty text.
    EXPECT_TRUE(m.Value(QStringLiteral("编号2")).isNull());

    // Detail rows: (page, code) -> amounts in slots 1..3.
    dataset::TClientDataSet& d = rep.sets[4];
    struct TRowCase {
        int Page;
        QString Code;
        QVariant Q1, Q2, Q3;
    };
    // Slots follow from the entry order. D, R1 and R2 fill row 1, so lines of R1 go to slot 2 and
    // those of R2 to slot 3. R3, R4 and R5 fill row 2, which puts R4's amount 5 in slot 2.
    const std::vector<TRowCase> expected = {
        {1, QStringLiteral("A1"), QVariant(), 2.0, 3.0},  // shared by R1 (slot 2) and R2 (slot 3)
        {1, QStringLiteral("A12"), QVariant(), QVariant(), 4.0},
        {2, QStringLiteral("A1"), QVariant(), 5.0, QVariant()},  // R4 on the second row: a row of its own
    };
    ASSERT_EQ(d.RecordCount(), int(expected.size()));
    d.First();
    for (const TRowCase& e : expected) {
        SCOPED_TRACE(e.Code.toStdString());
        EXPECT_EQ(d.AsInteger(QStringLiteral("上级主键")), e.Page);
        EXPECT_EQ(d.AsString(QStringLiteral("编号")), e.Code);
        EXPECT_EQ(d.AsString(QStringLiteral("名称")), QStringLiteral("名") + e.Code);
        EXPECT_EQ(d.AsInteger(QStringLiteral("类型")), 11);
        // The lines were given no price, and the column stays null instead of reading 0.
        EXPECT_TRUE(d.Value(QStringLiteral("单价")).isNull());
        const QVariant got[3] = {d.Value(QStringLiteral("工程量1")), d.Value(QStringLiteral("工程量2")),
                                 d.Value(QStringLiteral("工程量3"))};
        const QVariant want[3] = {e.Q1, e.Q2, e.Q3};
        for (int i = 0; i < 3; ++i) {
            // Null is compared first, because a null QVariant converts to 0 and would pass for a
            // real zero.
            EXPECT_EQ(got[i].isNull(), want[i].isNull()) << i;
            if (!want[i].isNull())
                EXPECT_DOUBLE_EQ(got[i].toDouble(), want[i].toDouble()) << i;
        }
        d.Next();
    }
}

TEST_F(ResourceLibraryPages, TheRowKindFilterDecidesWhoTakesASlot) {
    // Rows are the entries divided by three, rounded up: 6 materials give 2 rows, the single
    // division gives 1.
    struct TCase {
        QStringList Checked;
        int Rows;
        QString First;
    };
    const std::vector<TCase> cases = {
        {{QStringLiteral("11|材料")}, 2, QStringLiteral("R1")},   // the division left out: 6 entries
        {{QStringLiteral("6 |分部")}, 1, QStringLiteral("D")},
        {{}, 0, QString()},                                      // nothing checked takes nothing
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Checked.join(u',').toStdString());
        LibraryReport rep(file, 10);
        rep.check(c.Checked);
        rep.build(root);
        // Even with nothing checked the set is open, with zero records.
        ASSERT_TRUE(rep.sets[0].Active());
        EXPECT_EQ(rep.sets[0].RecordCount(), c.Rows);
        if (c.Rows) {
            rep.sets[0].First();
            EXPECT_EQ(rep.sets[0].AsString(QStringLiteral("编号1")), c.First);
        }
    }
}

TEST_F(ResourceLibraryPages, ColumnsInTheirOrderWithTypesAndSizes) {
    LibraryReport rep(file, 10);
    rep.check({QStringLiteral("11|材料")});
    rep.build(root);
    // These 29 columns repeat for each slot, so the master has 2 + 3 × 29 columns before the ten
    // spare ones.
    const QStringList slot = {"代码", "编号", "名称", "简称", "规格型号", "单位", "工程量", "大材号", "系数",
                              "人工费", "材料费", "机械费", "主材费", "设备费", "其他费", "单价", "A单价",
                              "B单价", "C单价", "D单价", "E单价", "A文本", "B文本", "C文本", "D文本", "E文本",
                              "A选择", "B选择", "C选择"};
    QStringList master = {QStringLiteral("页面"), QStringLiteral("主键")};
    // The slot is the outer loop: every column of slot 1 comes before the first one of slot 2.
    for (int n = 1; n <= 3; ++n)
        for (const QString& s : slot)
            master << s + QString::number(n);
    QStringList spare;
    for (int i = 1; i <= 5; ++i)
        spare << QStringLiteral("备用文本%1").arg(i);
    for (int i = 1; i <= 5; ++i)
        spare << QStringLiteral("备用数据%1").arg(i);
    EXPECT_EQ(names(rep.sets[0]), master + spare);
    const QStringList detail = {"上级主键", "代码", "编号", "名称", "简称", "规格型号", "单位", "单价", "类型",
                                "工程量1", "工程量2", "工程量3"};
    EXPECT_EQ(names(rep.sets[4]), detail + spare);

    struct TTypeCase {
        const dataset::TClientDataSet* Set;
        QString Name;
        dataset::TFieldType Type;
        int Size;
    };
    // The same column name can differ in size between the sets: 规格型号 holds 800 in the master and
    // 200 in the detail.
    const std::vector<TTypeCase> types = {
        {&rep.sets[0], QStringLiteral("页面"), dataset::ftInteger, 0},
        {&rep.sets[0], QStringLiteral("名称2"), dataset::ftString, 800},
        {&rep.sets[0], QStringLiteral("规格型号3"), dataset::ftString, 800},
        {&rep.sets[0], QStringLiteral("A文本1"), dataset::ftString, 2000},
        {&rep.sets[0], QStringLiteral("C选择3"), dataset::ftBoolean, 0},
        {&rep.sets[0], QStringLiteral("系数1"), dataset::ftFloat, 0},
        {&rep.sets[4], QStringLiteral("规格型号"), dataset::ftString, 200},
        {&rep.sets[4], QStringLiteral("类型"), dataset::ftInteger, 0},
    };
    for (const TTypeCase& t : types) {
        SCOPED_TRACE(t.Name.toStdString());
        const int i = t.Set->FieldIndex(t.Name);
        // FieldIndex is negative for an unknown name, so this must stop the test before the index
        // is used.
        ASSERT_GE(i, 0);
        EXPECT_EQ(t.Set->FieldDefs()[i].DataType, t.Type);
        // A size of 0 in the table means that the size is not checked.
        if (t.Size)
            EXPECT_EQ(t.Set->FieldDefs()[i].Size, t.Size);
    }
}

TEST_F(ResourceLibraryPages, AFifthStructureSourceReplacesTheDetail) {
    LibraryReport rep(file, 10);
    rep.check({QStringLiteral("11|材料")});
    // The fifth source and the kind 10 detail both write to set 4, so the two cannot be had
    // together.
    documents::TDataSourceItem* fifth = rep.sources->GetItems(4);
    ASSERT_NE(fifth, nullptr);
    fifth->Used = true;
    fifth->Kind = 5;
    rep.build(root);
    // The master is unaffected: six materials still make two rows.
    EXPECT_EQ(rep.sets[0].RecordCount(), 2);
    // 工程量3 belongs to the detail layout, so a negative index shows that the detail was not built
    // there.
    EXPECT_LT(rep.sets[4].FieldIndex(QStringLiteral("工程量3")), 0);
}

TEST(LibraryDataSets, KindsTenAndTwelveStayEmptyOutsideTheirLibraryRoot) {
    documents::TProjectFile project;
    LibraryReport inProject(project, 10);
    // A kind is checked, so the false result comes from the project root and not from an empty
    // selection.
    inProject.check({QStringLiteral("11|材料")});
    EXPECT_FALSE(inProject.build(project.StructRoot()));
    documents::TBasicFile basic;
    LibraryReport bill(basic, 12);  // a bill-library kind in a resource library
    EXPECT_FALSE(bill.build(basic.StructRoot()));
}

TEST(LibraryDataSets, BillLibraryListsTheFirstLevelRowsOfEveryPage) {
    documents::TBillFile file;
    model::TStructNode* root = file.StructRoot();
    root->ClearChildNodes();
    model::TSheetNode* p1 = addPage(root, QStringLiteral("土方"));
    TObjectNode* division = addLine(p1, model::saPart, QStringLiteral("0101"));
    // A sort code on the division alone, read back below from the first row.
    division->SortCode = 3;
    addLine(division, model::saBill, QStringLiteral("010101001"));  // nested: not listed
    auto* bill = dynamic_cast<model::TBillNode*>(addLine(p1, model::saBill, QStringLiteral("010102001"), 1));
    ASSERT_NE(bill, nullptr);
    // The features get just a name; the numbering in the expected text is added by the builder.
    for (const char* f : {"a", "b", "c"}) {
        auto nv = std::make_unique<model::TNameValues>();
        nv->name = QString::fromUtf8(f);
        bill->Inds.AddNameValues(std::move(nv));
    }
    bill->Content.Add(QStringLiteral("挖土"));
    bill->Content.Add(QStringLiteral("运输"));
    bill->CalcRate = QStringLiteral("按体积");
    bill->IndexItem = QStringLiteral("土方量");
    bill->BillFactor = 2.5;
    model::TSheetNode* p2 = addPage(root, QStringLiteral("砌筑"));
    addLine(p2, model::saBill, QStringLiteral("010401001"));

    LibraryReport rep(file, 12);
    ASSERT_TRUE(rep.build(root));
    dataset::TClientDataSet& s = rep.sets[0];
    QStringList codes;
    for (s.First(); !s.Eof(); s.Next())
        codes << s.AsString(QStringLiteral("编号"));
    // Pages are taken in order and each contributes its direct children, so the second page's bill
    // follows the last one of the first page.
    EXPECT_EQ(codes, (QStringList{"0101", "010102001", "010401001"}));

    s.First();  // the division: common columns only
    EXPECT_EQ(s.AsInteger(QStringLiteral("类型")), 6);
    EXPECT_EQ(s.AsString(QStringLiteral("代号")), QStringLiteral("F0101"));
    EXPECT_EQ(s.AsInteger(QStringLiteral("排序号")), 3);
    // These columns describe bills, so on a division they are null and not zero or empty.
    for (const char* c : {"指标项", "指标系数", "项目特征", "工作内容", "计算规则"})
        EXPECT_TRUE(s.Value(QString::fromUtf8(c)).isNull()) << c;
    s.Next();
    EXPECT_EQ(s.AsInteger(QStringLiteral("类型")), 7);
    // Features are separated by line breaks with none at the end.
    EXPECT_EQ(s.AsString(QStringLiteral("项目特征")), QStringLiteral("1. a\r\n2. b\r\n3. c"));
    // Work content ends every line with a break, the last one too, unlike the features above.
    EXPECT_EQ(s.AsString(QStringLiteral("工作内容")), QStringLiteral("挖土\r\n运输\r\n"));
    EXPECT_EQ(s.AsString(QStringLiteral("计算规则")), QStringLiteral("按体积"));
    EXPECT_EQ(s.AsString(QStringLiteral("指标项")), QStringLiteral("土方量"));
    EXPECT_DOUBLE_EQ(s.AsFloat(QStringLiteral("指标系数")), 2.5);
    s.Next();
    EXPECT_EQ(s.AsString(QStringLiteral("项目特征")), QString());  // a bill without features

    QStringList expected = {"类型", "代号", "编号", "名称", "单位", "排序号", "工程量", "指标项", "指标系数",
                            "项目特征", "工作内容", "计算规则"};
    EXPECT_EQ(names(s).mid(0, 12), expected);
    // Twelve named columns and ten more after them.
    EXPECT_EQ(s.FieldCount(), 22);
    struct TSize {
        const char* Name;
        int Size;
    };
    for (const TSize& t : {TSize{"代号", 50}, TSize{"名称", 1000}, TSize{"单位", 40}, TSize{"项目特征", 8000}})
        EXPECT_EQ(s.FieldDefs()[s.FieldIndex(QString::fromUtf8(t.Name))].Size, t.Size) << t.Name;
}

}  // namespace
}  // namespace qv::reports::test
