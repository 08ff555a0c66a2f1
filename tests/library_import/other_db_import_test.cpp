// The import of another product's library database into bill and ration libraries: the
// importer over databases of our own Jet writer into real library documents, and the two
// dialogs reached through their library-window actions. With QV_IMPORT_SHOTS set to a folder
// the dialogs are also saved there as pictures.

#include "documents/files/bill_file.h"
#include "documents/files/ration_file.h"
#include "libraries/import/dialogs/intermediate_import_dlg.h"
#include "libraries/import/other_db_import.h"
#include "libraries/windows/bill_data_childwin.h"
#include "libraries/windows/ration_data_childwin.h"
#include "model/content/obj_data.h"
#include "model/core/name_values.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"
#include "tests/library_import/other_db_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;
using test::TOtherDbFixture;
using test::TOtherRow;
using V = db::TJetValue;

// The literals hold UTF-8 Chinese text; U makes a QString of them and S a database value.
QString U(const char* s) { return QString::fromUtf8(s); }
V S(const char* s) { return V(QString::fromUtf8(s)); }

// A resource name is an optional kind letter A to F or Z, an optional code in braces, then the
// name. For "B{P001}砂浆M5" that gives a material with code P001 and name 砂浆M5. In "F{a}b}c" the
// first closing brace ends the code, and the second stays in the name.
TEST(OtherDbNames, ParseResourceName) {
    struct Case { const char* text; model::TAttrib kind; const char* code; const char* name; };
    const Case cases[] = {
        {"B{P001}砂浆M5", model::saCL, "P001", "砂浆M5"},
        {"A{R1}综合工日", model::saRG, "R1", "综合工日"},
        {"C挖掘机", model::saJX, "", "挖掘机"},
        {"Z{}钢筋", model::saZC, "", "钢筋"},
        {"D水泥", model::saCL, "", "水泥"},
        {"E{x}", model::saCL, "x", ""},
        {"F{a}b}c", model::saCL, "a", "b}c"},
        // A "}" before the "{", or a brace missing: no code, the name after the letter.
        {"B}x{y", model::saCL, "", "}x{y"},
        {"B{P1砂浆", model::saCL, "", "{P1砂浆"},
        // No kind letter: labour named by the whole text (lower case is no kind letter).
        {"综合工日", model::saRG, "", "综合工日"},
        {"b{P1}砂浆", model::saRG, "", "b{P1}砂浆"},
        {"G{1}x", model::saRG, "", "G{1}x"},
        {"", model::saRG, "", ""},
    };
    for (const Case& c : cases) {
        const TResourceName r = ParseResourceName(U(c.text));
        EXPECT_EQ(r.Attrib, c.kind) << c.text;
        EXPECT_EQ(r.Code, U(c.code)) << c.text;
        EXPECT_EQ(r.Name, U(c.name)) << c.text;
    }
}

// The rate is the whole number at the start of the units, 1 where there is none. "0.5t" also gives
// 1, neither 0 nor 0.5, and leading zeros are dropped, so "007m" gives 7. A number above
// 2147483647, the largest 32-bit int, gives no value, which the ration import reports as a
// failure.
TEST(OtherDbNames, LeadingNumber) {
    struct Case { const char* units; std::optional<int> rate; };
    const Case cases[] = {
        {"100m3", 100}, {"10", 10}, {"m3", 1}, {"0.5t", 1}, {"", 1}, {"007m", 7},
        {"１０m", 1},  // full-width digits are no ASCII digits
        {"2147483647m", 2147483647}, {"2147483648m", std::nullopt}, {"99999999999999999999", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LeadingNumber(U(c.units)), c.rate) << c.units;
}

// Runs the importer without any window: open writes a fixture to a file and opens it in db, run
// imports it into the library of the kind asked for, and the log, progress and message are left in
// the members for the test to check.
class OtherDbImportTest : public ::testing::Test {
protected:
    // Also called by hand for each case of the failure test, so it has to stand being run
    // repeatedly on the same fixture; each call adds one more old page to both libraries.
    void SetUp() override {
        documents::RegisterDocumentClasses();
        // Something the import must replace.
        for (documents::TBaseFile* f : {static_cast<documents::TBaseFile*>(&bills), static_cast<documents::TBaseFile*>(&rations)}) {
            auto old = std::make_unique<model::TSheetNode>();
            old->SetTitleStr(QStringLiteral("旧章"));
            f->StructRoot()->AddNode(std::move(old));
        }
    }
    bool open(const TOtherDbFixture& f) {
        // Closed before the next file is opened, as one test may open several databases in turn.
        // The counter in the name gives each a file of its own.
        db.Close();
        const QString path = tmp.filePath(QStringLiteral("o%1.mdb").arg(++files));
        QString error;
        EXPECT_TRUE(f.Write(path, &error)) << error.toStdString();
        const bool ok = db.Open(path);
        EXPECT_TRUE(ok) << db.LastError().toStdString();
        return ok;
    }
    // The callbacks hold this, so the control must not outlive the fixture. The log is appended to
    // and not cleared between runs; position and maximum keep the last report.
    TImportControl control() {
        TImportControl c;
        c.Log = [this](const QString& l) { log << l; };
        c.Progress = [this](int p, int m) { position = p; maximum = m; };
        return c;
    }
    TImportResult run(TOtherImportKind kind) {
        documents::TBaseFile& lib = kind == TOtherImportKind::Bill ? static_cast<documents::TBaseFile&>(bills)
                                                                  : static_cast<documents::TBaseFile&>(rations);
        return TOtherDbImporter(kind).Run(db, lib, control(), message);
    }
    // The cast yields null for a null node as well as for one that is no page, and both give the
    // marker text, so a wrong tree shows up as a failed comparison and not as a crash.
    static QString title(TObjectNode* n) {
        auto* s = dynamic_cast<model::TSheetNode*>(n);
        return s ? s->GetTitle() : QStringLiteral("<no page>");
    }
    // Returns the names of the direct children, not their codes, either the analysis lines or the
    // ordinary ones. A null node gives an empty list.
    static QStringList codes(TObjectNode* n, bool analysis) {
        QStringList out;
        for (int i = 0; n && i < n->NodeCount(); ++i)
            if (n->Nodes(i)->IsAnalysis() == analysis)
                out << n->Nodes(i)->OwnData()->Name;
        return out;
    }

    QTemporaryDir tmp;
    int files = 0;
    db::TJetDatabase db;
    documents::TBillFile bills;
    documents::TRationFile rations;
    QStringList log;
    // -1 cannot be mistaken for a progress report of 0.
    int position = -1, maximum = -1;
    QString message;
};

// Rows are placed by their stored order alone: a chapter opens a page, a section goes under the
// latest chapter, and a bill goes under the latest section. So b2, stored after chapter Y, still
// lands in S1 of X, and Y holds S2 alone.
TEST_F(OtherDbImportTest, BillRowsFollowTheStoredOrderAndFillTheBillFields) {
    TOtherDbFixture f;
    f.Item(4, "010101009", "无章的清单");  // before any chapter or section: dropped
    f.Item(0, "1-1", "定额行");            // rations are not read by the bill import
    f.Item(2, nullptr, "X", {{U("备注"), S("说明一\r\n说明二")}});
    f.Item(3, nullptr, "S1", {{U("备注"), S("分部备注")}});
    f.Item(4, "010101001001", "平整场地",
           {{U("单位"), S("m2")}, {U("工作内容"), S("1.土方挖填\r\n2.场地找平")},
            {U("附注说明"), S("按设计图示尺寸以面积计算")}, {U("项目特征"), S("1.土壤类别\r\n\r\n3.取土运距")}});
    f.Item(2, nullptr, "Y");
    f.Item(4, nullptr, "b2");  // a chapter row does not end the current section
    f.Add("03_清单定额", {{U("项目名称"), S("节点为空")}});
    f.Item(7, nullptr, "其他节点");
    f.Item(3, nullptr, "S2");
    f.Item(4, "010101003", "b3");
    ASSERT_TRUE(open(f));

    ASSERT_EQ(run(TOtherImportKind::Bill), TImportResult::Done) << message.toStdString();
    model::TStructRoot* root = bills.StructRoot();
    ASSERT_EQ(root->NodeCount(), 2);
    TObjectNode *x = root->Nodes(0), *y = root->Nodes(1);
    EXPECT_EQ(title(x), QStringLiteral("X"));
    EXPECT_EQ(title(y), QStringLiteral("Y"));
    // The text ends in a line break that the field did not have, because the note is kept as a
    // list of lines.
    EXPECT_EQ(static_cast<model::TSheetNode*>(x)->PageNote.Text(), QStringLiteral("说明一\r\n说明二\r\n"));
    ASSERT_EQ(x->NodeCount(), 1);
    TObjectNode* s1 = x->Nodes(0);
    EXPECT_EQ(s1->OwnData()->Name, QStringLiteral("S1"));
    EXPECT_EQ(s1->Remark, QStringLiteral("分部备注"));
    EXPECT_EQ(codes(s1, false), (QStringList{U("平整场地"), U("b2")}));
    ASSERT_EQ(y->NodeCount(), 1);
    EXPECT_EQ(y->Nodes(0)->OwnData()->Name, QStringLiteral("S2"));
    EXPECT_EQ(codes(y->Nodes(0), false), QStringList{U("b3")});

    auto* b1 = dynamic_cast<model::TBillNode*>(s1->Nodes(0));
    ASSERT_TRUE(b1);
    EXPECT_EQ(b1->OwnData()->Code, QStringLiteral("010101001"));  // the first nine of twelve
    EXPECT_EQ(b1->OwnData()->Units, QStringLiteral("m2"));
    ASSERT_EQ(b1->Content.Count(), 1);  // the whole work content is one entry
    EXPECT_EQ(b1->Content.Strings(0), QStringLiteral("1.土方挖填\r\n2.场地找平"));
    EXPECT_EQ(b1->CalcRate, QStringLiteral("按设计图示尺寸以面积计算"));
    // The features are split at line breaks and the blank line between them is kept as an entry
    // with an empty name, so "1.土壤类别", "" and "3.取土运距" make three.
    ASSERT_EQ(b1->Inds.ItemCount(), 3);
    const char* names[] = {"1.土壤类别", "", "3.取土运距"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(b1->Inds.Items(i)->name, U(names[i]));
        EXPECT_EQ(b1->Inds.Items(i)->Values.Count(), 0);
    }
    EXPECT_EQ(s1->Nodes(1)->OwnData()->Code, QString());  // a Null code
    // The rows counted are those whose kind is neither Null nor 0.
    EXPECT_EQ(maximum, 9);
    EXPECT_EQ(position, 9);
}

// The ration database of the tests below: a section before any chapter, rations with every
// field, materials with nested mixes, a machine with its shift contents, a cycle.
TOtherDbFixture rationDatabase() {
    // The numeric keys tie the tables together: a ration's 关键字 selects its rows in 04_03_含量表, and
    // the key of a mix or machine row selects its rows in 27_26_含量表 or 29_28_含量表. Keys 1, 3 and 4
    // belong to rations, 10 to 40 to mixes and 50 to the machine.
    TOtherDbFixture f;
    f.Item(3, nullptr, "土方");  // no chapter yet: the page "默认章节"
    f.Item(0, "1-1", "人工挖土方",
           {{U("单位"), S("100m3")}, {U("定单_基价"), V(1234.5)}, {U("定单_人工"), V(1000.0)},
            {U("定单_材料"), V(200.0)}, {U("定单_机械"), V(34.5)}, {U("工作内容"), S("挖土、装土")},
            {U("附注说明"), S("附注")}, {U("项目特征"), S("特征1\r\n特征2")}, {U("备注"), S("备注1")},
            {U("关键字"), V(qint64(1))}});
    f.Item(4, "010101001", "清单行", {{U("关键字"), V(qint64(9))}});  // bills are not read
    f.Item(0, nullptr, "无编号定额", {{U("关键字"), V()}});              // skipped before its key is read
    f.Item(2, nullptr, "第二章");
    f.Item(0, "2-1", "跟随分部", {{U("单位"), S("m3")}, {U("关键字"), V(qint64(3))}});
    f.Item(3, nullptr, "砌筑");
    f.Item(0, "2-2", "循环", {{U("单位"), S("0.5t")}, {U("关键字"), V(qint64(4))}});

    const char* ration = "04_03_含量表";
    f.Part(ration, 1, "A综合工日", "00001", 2,
           {{U("单位"), S("工日")}, {U("定额单价"), V(50.0)}, {U("市场单价"), V(60.0)}});
    // Two codes are in play: P1 in the braces leads to the mix row and from there to key 10, while
    // 80010 is the code the material itself gets.
    f.Part(ration, 1, "B{P1}砂浆M5", "80010", 0.3);
    f.Part(ration, 1, "C{J1}挖掘机", "99001", 0.1);
    f.Part(ration, 1, "C推土机", "99002", 0.2);
    f.Part(ration, 1, "B}x{y", "80011", 1);
    f.Part(ration, 1, "水", "34110", 5);
    f.Part(ration, 3, "B{P2}混凝土", "80020", 1);  // two mixes of that code: no contents
    f.Part(ration, 4, "B{P3}循环料", "80030", 1);
    f.Owner("26_配合比", "P1", V(qint64(10)));
    f.Owner("26_配合比", "P2", V(qint64(20)));
    f.Owner("26_配合比", "p2", V(qint64(21)));  // the same code to Jet, which ignores case
    f.Owner("26_配合比", "P3", V(qint64(30)));
    f.Owner("26_配合比", "P4", V(qint64(40)));
    // The second level of nesting: this content of mix P1 names mix P4, whose key 40 brings in the
    // cement below.
    f.Part("27_26_含量表", 10, "B{P4}水泥浆", "80040", 0.5);
    f.Part("27_26_含量表", 10, "A人工", "00002", 1);
    f.Part("27_26_含量表", 40, "D水泥", "04001", 1.5);
    f.Part("27_26_含量表", 20, "D不应出现", "04002", 1);
    // Mix P3 lists itself, so following its contents without a check would never end.
    f.Part("27_26_含量表", 30, "B{P3}循环料", "80030", 1);
    f.Owner("28_机械台班", "J1", V(qint64(50)));
    f.Part("29_28_含量表", 50, "A机上人工", "00003", 2);
    f.Part("29_28_含量表", 50, "Z柴油", "14001", 5);
    return f;
}

// Checks the tree first, then the fields of ration 1-1, and last the contents. The ration without
// a code and the bill row must leave no trace in the name lists.
TEST_F(OtherDbImportTest, RationsWithTheirContentsMixesAndMachineShifts) {
    ASSERT_TRUE(open(rationDatabase()));
    ASSERT_EQ(run(TOtherImportKind::Ration), TImportResult::Done) << message.toStdString();
    model::TStructRoot* root = rations.StructRoot();
    ASSERT_EQ(root->NodeCount(), 2);
    EXPECT_EQ(title(root->Nodes(0)), QStringLiteral("默认章节"));
    EXPECT_EQ(title(root->Nodes(1)), QStringLiteral("第二章"));
    TObjectNode* earth = root->Nodes(0)->Nodes(0);
    EXPECT_EQ(earth->OwnData()->Name, QStringLiteral("土方"));
    // 2-1 follows the chapter row into the section that is still current.
    EXPECT_EQ(codes(earth, false), (QStringList{U("人工挖土方"), U("跟随分部")}));
    ASSERT_EQ(root->Nodes(1)->NodeCount(), 1);
    TObjectNode* masonry = root->Nodes(1)->Nodes(0);
    EXPECT_EQ(masonry->OwnData()->Name, QStringLiteral("砌筑"));
    EXPECT_EQ(codes(masonry, false), QStringList{U("循环")});

    auto* r = dynamic_cast<model::TRationNode*>(earth->Nodes(0));
    ASSERT_TRUE(r);
    const model::TObjData& d = *r->OwnData();
    EXPECT_EQ(d.Code, QStringLiteral("1-1"));
    EXPECT_EQ(d.Units, QStringLiteral("100m3"));
    EXPECT_EQ(d.UnitsRate, 100);
    EXPECT_EQ(d.Price, 1234.5);
    EXPECT_EQ(d.Rgf, 1000.0);
    EXPECT_EQ(d.Clf, 200.0);
    EXPECT_EQ(d.Jxf, 34.5);
    EXPECT_EQ(d.IndStr, QStringLiteral("特征1\r\n特征2"));
    EXPECT_EQ(r->JobContent, QStringLiteral("挖土、装土"));
    EXPECT_EQ(r->AnNote, QStringLiteral("附注"));
    EXPECT_EQ(r->Remark, QStringLiteral("备注1"));
    EXPECT_EQ(earth->Nodes(1)->OwnData()->UnitsRate, 1);
    EXPECT_EQ(masonry->Nodes(0)->OwnData()->UnitsRate, 1);  // "0.5t"

    ASSERT_EQ(codes(r, true), (QStringList{U("综合工日"), U("砂浆M5"), U("挖掘机"), U("推土机"), U("}x{y"), U("水")}));
    // The two counts are the children a content line must have, as analysis lines and as ordinary
    // ones.
    struct Kind { int at; model::TAttrib kind; const char* code; int analysis, ordinary; };
    const Kind kinds[] = {{0, model::saRG, "00001", 0, 0}, {1, model::saCL, "80010", 2, 0},
                          {2, model::saJX, "99001", 0, 2}, {3, model::saJX, "99002", 0, 0},
                          {4, model::saCL, "80011", 0, 0}, {5, model::saRG, "34110", 0, 0}};
    for (const Kind& k : kinds) {
        TObjectNode* n = r->Nodes(k.at);
        EXPECT_EQ(n->Attrib, k.kind) << k.at;
        EXPECT_EQ(n->OwnData()->Code, U(k.code)) << k.at;
        EXPECT_EQ(codes(n, true).size(), k.analysis) << k.at;
        EXPECT_EQ(codes(n, false).size(), k.ordinary) << k.at;
    }
    const model::TObjData& labour = *r->Nodes(0)->OwnData();
    EXPECT_EQ(labour.Units, QStringLiteral("工日"));
    // The two prices are kept apart: 定额单价 goes to Price and 市场单价 to BudgetPrice.
    EXPECT_EQ(labour.Price, 50.0);
    EXPECT_EQ(labour.BudgetPrice, 60.0);
    EXPECT_EQ(labour.Amount, 2.0);
    // The mix nests two levels deep, each as analysis lines; the machine's shift contents
    // are ordinary children.
    TObjectNode* mortar = r->Nodes(1);
    EXPECT_EQ(codes(mortar, true), (QStringList{U("水泥浆"), U("人工")}));
    EXPECT_EQ(mortar->Nodes(0)->OwnData()->Amount, 0.5);
    EXPECT_EQ(codes(mortar->Nodes(0), true), QStringList{U("水泥")});
    EXPECT_EQ(mortar->Nodes(0)->Nodes(0)->OwnData()->Amount, 1.5);
    EXPECT_EQ(codes(r->Nodes(2), false), (QStringList{U("机上人工"), U("柴油")}));
    EXPECT_EQ(r->Nodes(2)->Nodes(1)->Attrib, model::saZC);

    // 2-1: a code that two mixes carry leaves the material without contents.
    EXPECT_EQ(earth->Nodes(1)->Nodes(0)->NodeCount(), 0);
    // 2-2: the mix that contains itself is followed once, and the log names it.
    TObjectNode* cyclic = masonry->Nodes(0)->Nodes(0);
    // Traced: the ration's 循环料 names P3, whose key 30 gives one content row, again 循环料 with P3.
    // That row becomes a child, but P3 is already being followed, so the child gets no contents.
    ASSERT_EQ(codes(cyclic, true), QStringList{U("循环料")});
    EXPECT_EQ(cyclic->Nodes(0)->NodeCount(), 0);
    // Chapters and sections are logged by name in stored order. The default page and the ambiguous
    // code P2 add no entry, so only the cycle leaves a message of its own.
    EXPECT_EQ(log, (QStringList{U("土方"), U("第二章"), U("砌筑"), U("跳过循环引用的配合比(编号P3)")}));
}

// Each case breaks one thing and checks the message and the number of pages left. A failure before
// the first item is read leaves 0 pages, the old ones being gone already; a failure at the ration
// leaves the page of the chapter before it.
TEST_F(OtherDbImportTest, AFailureEndsTheImportKeepingWhatWasBuilt) {
    struct Case {
        const char* what;
        std::function<void(TOtherDbFixture&)> change;
        const char* message;  // a part of the message
        int pages;            // the pages built before the failure
    };
    // The chapter makes the one page that must survive; the ration after it carries the faulty
    // values or leads to the faulty table.
    auto chapterThenRation = [](TOtherDbFixture& f, TOtherRow more) {
        f.Item(2, nullptr, "第一章");
        f.Item(0, "1-1", "定额", more);
    };
    const std::vector<Case> cases = {
        {"no item table", [](TOtherDbFixture& f) { f.OmitTables << U("03_清单定额"); }, "数据库中没有表03_清单定额", 0},
        {"no kind column", [](TOtherDbFixture& f) { f.OmitColumns[U("03_清单定额")] << U("节点"); }, "中没有列节点", 0},
        {"a Null ration key",
         [&](TOtherDbFixture& f) { chapterThenRation(f, {{U("关键字"), V()}}); }, "列关键字时出错", 1},
        {"units number too large",
         [&](TOtherDbFixture& f) { chapterThenRation(f, {{U("单位"), S("99999999999m")}, {U("关键字"), V(qint64(1))}}); },
         "数字太大", 1},
        {"no content table",
         [&](TOtherDbFixture& f) {
             chapterThenRation(f, {{U("关键字"), V(qint64(1))}});
             // The table is looked for when a ration needs its contents, so the chapter has been
             // built by then.
             f.OmitTables << U("04_03_含量表");
         },
         "数据库中没有表04_03_含量表", 1},
        {"a Null key on the one matching mix",
         [&](TOtherDbFixture& f) {
             chapterThenRation(f, {{U("关键字"), V(qint64(1))}});
             f.Part("04_03_含量表", 1, "B{P1}砂浆", "1", 1);
             // The ration's material names P1, exactly one mix row carries that code, and its key
             // is Null. The import fails here instead of treating the mix as having no contents,
             // and the message names the table, the row counted from 1, and the column.
             f.Owner("26_配合比", "P1", V());
         },
         "读取表26_配合比第1行的列关键字时出错", 1},
    };
    for (const Case& c : cases) {
        // Puts an old page back into the libraries, so that the page count below also shows that
        // the import cleared them first.
        SetUp();
        TOtherDbFixture f;
        c.change(f);
        ASSERT_TRUE(open(f)) << c.what;
        EXPECT_EQ(run(TOtherImportKind::Ration), TImportResult::Failed) << c.what;
        // A part of the message is enough, so the cases need not repeat its full wording.
        EXPECT_TRUE(message.contains(U(c.message))) << c.what << ": " << message.toStdString();
        EXPECT_EQ(rations.StructRoot()->NodeCount(), c.pages) << c.what;
    }
    // Before a file is chosen: the library is emptied all the same.
    db.Close();
    EXPECT_EQ(run(TOtherImportKind::Bill), TImportResult::Failed);
    EXPECT_EQ(message, QStringLiteral("没有打开的数据库。"));
    // The bill library had not been imported into so far and still held the old pages of the SetUp
    // calls, so 0 shows that it is emptied even without an open database.
    EXPECT_EQ(bills.StructRoot()->NodeCount(), 0);
    // The bill import asks for no content table: a database of the item table alone imports.
    TOtherDbFixture items;
    items.Item(2, nullptr, "章");
    items.Item(4, "010101001", "清单");
    for (const char* t : {"04_03_含量表", "26_配合比", "27_26_含量表", "28_机械台班", "29_28_含量表"})
        items.OmitTables << U(t);
    ASSERT_TRUE(open(items));
    EXPECT_EQ(run(TOtherImportKind::Bill), TImportResult::Done) << message.toStdString();
    ASSERT_EQ(bills.StructRoot()->NodeCount(), 1);
    // The bill has a chapter but no section before it and is kept, directly on the chapter's page.
    EXPECT_EQ(bills.StructRoot()->Nodes(0)->NodeCount(), 1);
}

// ---- the dialogs through the library windows ---------------------------------------------------

void shoot(QWidget* w, const QString& name) {
    // Without the variable the dialogs are not drawn, and a normal run does not spend the waiting
    // time.
    const QString dir = qEnvironmentVariable("QV_IMPORT_SHOTS");
    if (dir.isEmpty())
        return;
    w->show();
    // Runs the event loop for a moment so that the dialog is laid out and painted before it is
    // grabbed. The folder has to exist, as saving a pixmap does not create it.
    QTest::qWait(300);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Drives the import as a user would: the window's action opens the dialog, a dialog answerer works
// its controls and returns the result, and the test then looks at the window's own tree.
class OtherDbDialogsTest : public qv::test::LibraryWindowFixture {
protected:
    QString database(const TOtherDbFixture& f) {
        const QString path = tmp.filePath(QStringLiteral("other%1.mdb").arg(++files));
        QString error;
        EXPECT_TRUE(f.Write(path, &error)) << error.toStdString();
        return path;
    }
    // True when the chapter tree's menu offers the action.
    static bool inMenu(QWidget* owner, const QAction* action) {
        // Looks at the menus directly below the owner and not at submenus. The const_cast is there
        // because the menu's list holds non-const pointers; the action is not changed.
        for (QMenu* m : owner->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            if (m->actions().contains(const_cast<QAction*>(action)))
                return true;
        return false;
    }
    int files = 0;
};

// Runs the same action twice, first with a database that fails and then with a good one. OK in the
// dialog must change the window only in the second run.
TEST_F(OtherDbDialogsTest, BillWindowTakesOverOnlyASuccessfulImport) {
    auto* w = dynamic_cast<TBillDataChildwin*>(routines->NewBlankDocument(2));
    ASSERT_TRUE(w);
    TOtherDbFixture good;
    good.Item(2, nullptr, "土石方工程");
    good.Item(4, "010101001001", "平整场地");
    // A copy of the good fixture with one bill more and without a column the bill import reads, so
    // the two files share their other contents and the failure comes from that column.
    TOtherDbFixture broken = good;
    broken.Item(4, "010101002", "挖一般土方");
    broken.OmitColumns[U("03_清单定额")] << U("附注说明");
    const QString goodPath = database(good), badPath = database(broken);
    // Taken before the first import, as a blank document may already have pages of its own.
    const int before = w->Root()->NodeCount();
    w->UpdateActions();
    QAction* act = w->Action(QStringLiteral("actimportsjbill"));
    ASSERT_TRUE(act && act->isEnabled());
    EXPECT_EQ(act->text(), QStringLiteral("其他软件库导入"));
    EXPECT_TRUE(inMenu(w->tvSheetList, act));

    // The answerer receives the dialog opened by the trigger below, and its return value stands
    // for the button pressed. It is called while trigger runs, so the local paths it refers to are
    // still alive.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("TimportSJBilldlg"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入其他软件数据"));
        // The bill dialog has no button for recalculating; the ration dialog, used in the next
        // test, has one.
        EXPECT_FALSE(dlg->BtnCalc);
        EXPECT_TRUE(dlg->btnImport->isEnabled());
        EXPECT_TRUE(dlg->OpenFile(badPath));
        EXPECT_FALSE(dlg->RunImport());
        return int(QDialog::Accepted);  // OK after a failed import
    });
    act->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("表03_清单定额中没有列附注说明。"))) << messages.join(u'|').toStdString();
    // The answer was OK, yet the tree and the modified flag stay as they were, because a failed
    // import gives the window nothing to take over.
    EXPECT_EQ(w->Root()->NodeCount(), before);
    EXPECT_FALSE(w->IsModified());

    // Replaces the first answerer. This time the import is started by a click on the button, so
    // the button's connection is tested too.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = static_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg->OpenFile(goodPath));
        EXPECT_EQ(dlg->lblName->text(), QFileInfo(goodPath).fileName());
        QTest::mouseClick(dlg->btnImport, Qt::LeftButton);
        EXPECT_TRUE(dlg->HasResult());
        EXPECT_EQ(dlg->pb1->value(), 0);  // back to 0 after "导入完成"
        shoot(dlg, QStringLiteral("other_bill_import"));
        return int(QDialog::Accepted);
    });
    act->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完成")));
    // The one imported chapter has replaced the pages of the blank document and was not added to
    // them.
    ASSERT_EQ(w->Root()->NodeCount(), 1);
    EXPECT_EQ(w->Root()->Nodes(0)->Nodes(0)->OwnData()->Code, QStringLiteral("010101001"));
    EXPECT_EQ(w->tvSheetList->topLevelItemCount(), 1);
    EXPECT_TRUE(w->IsModified());
}

// The imported price and the price worked out from the contents differ on purpose, 999 against
// 130, so the test can tell whether the recalculation took place and reached the window.
TEST_F(OtherDbDialogsTest, RationWindowImportsLogsAndRecalculates) {
    auto* w = dynamic_cast<TRationDataChildwin*>(routines->NewBlankDocument(3));
    ASSERT_TRUE(w);
    TOtherDbFixture f;
    f.Item(2, nullptr, "土石方工程");
    f.Item(3, nullptr, "人工土方");
    // Key 1 ties the ration to the two content rows below; without them there would be nothing to
    // calculate from.
    f.Item(0, "1-1", "人工挖土方", {{U("单位"), S("m3")}, {U("定单_基价"), V(999.0)}, {U("关键字"), V(qint64(1))}});
    f.Part("04_03_含量表", 1, "A综合工日", "00001", 2, {{U("定额单价"), V(50.0)}});
    f.Part("04_03_含量表", 1, "D水泥", "04001", 0.1, {{U("定额单价"), V(300.0)}});
    const QString path = database(f);
    w->UpdateActions();
    QAction* act = w->Action(QStringLiteral("actSheet_ImportSJData"));
    ASSERT_TRUE(act && act->isEnabled());
    EXPECT_EQ(act->text(), QStringLiteral("从其他软件数据库导入..."));
    EXPECT_TRUE(inMenu(w->tvSheetList, act));
    // Starts at 0 and is set inside the answerer, so the check for 999 further down also shows
    // that the dialog was opened.
    double imported = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = dynamic_cast<TIntermediateImportDlg*>(d);
        EXPECT_TRUE(dlg);
        EXPECT_EQ(dlg->objectName(), QStringLiteral("TImportSJDataToRationFileDlg"));
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入其他软件数据"));
        EXPECT_TRUE(dlg->OpenFile(path));
        EXPECT_EQ(dlg->lblName->text(), QStringLiteral("文件名: ") + path);
        QTest::mouseClick(dlg->btnImport, Qt::LeftButton);
        EXPECT_EQ(dlg->mmo1->toPlainText(), QStringLiteral("土石方工程\n人工土方"));
        // Read between the import and the recalculation, as the stored price is replaced by the
        // next click. The path runs through chapter, section and ration.
        imported = dlg->Library()->StructRoot()->Nodes(0)->Nodes(0)->Nodes(0)->OwnData()->Price;
        QTest::mouseClick(dlg->BtnCalc, Qt::LeftButton);
        shoot(dlg, QStringLiteral("other_ration_import"));
        return int(QDialog::Accepted);
    });
    act->trigger();
    EXPECT_EQ(imported, 999.0);
    ASSERT_EQ(w->Root()->NodeCount(), 1);
    TObjectNode* r = w->Root()->Nodes(0)->Nodes(0)->Nodes(0);
    EXPECT_EQ(r->OwnData()->Code, QStringLiteral("1-1"));
    // Recalculated from the contents: 2 × 50 + 0.1 × 300.
    EXPECT_NEAR(r->Data()->Price, 2 * 50 + 0.1 * 300, 1e-9);
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::libraries
