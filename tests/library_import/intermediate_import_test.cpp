// The intermediate-database importers over databases written by the fixture writer, into the
// real library documents.

#include "app/system/model_classes.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/records/file_rule.h"
#include "documents/files/ration_file.h"
#include "libraries/import/basic_import.h"
#include "libraries/import/bill_import.h"
#include "libraries/import/ration_import.h"
#include "libraries/import/recalculate.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/jx_detail_item.h"
#include "model/core/name_values.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"
#include "tests/library_import/intermediate_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;
using test::TFixtureRow;
using test::TIntermediateFixture;
using V = db::TJetValue;

// Taking qint64 turns a plain literal such as I(7) into a 64-bit integer before the cell is built,
// so the choice of value type does not depend on the literal.
V I(qint64 v) { return V(v); }
// The Chinese literals are decoded as UTF-8. S("") gives an empty text, which the tests keep apart
// from V{}, the Null cell.
V S(const char* s) { return V(QString::fromUtf8(s)); }
V D(double v) { return V(v); }
V B(bool v) { return V(v); }

class IntermediateImportTest : public ::testing::Test {
protected:
    // Runs before each test, so the registration is repeated within one process and has to bear
    // that. The library documents built in the tests come after it.
    void SetUp() override { app::RegisterModelClasses(); }

    // Writes the fixture to disk and opens it in db. A failed write is recorded as a test failure
    // but does not stop the helper; the return value tells just whether opening worked, so callers
    // wrap it in ASSERT_TRUE before they import.
    bool open(const TIntermediateFixture& f) {
        db.Close();
        // The counter gives each call its own file (f1.mdb, f2.mdb and so on), because several
        // tests open more than one fixture in the same directory.
        const QString path = tmp.filePath(QStringLiteral("f%1.mdb").arg(++files));
        QString error;
        EXPECT_TRUE(f.Write(path, &error)) << error.toStdString();
        const bool ok = db.Open(path);
        EXPECT_TRUE(ok) << db.LastError().toStdString();
        return ok;
    }
    // Builds the callbacks that record what an importer reports. They capture this, so a control
    // must not outlive the test object. The log grows over successive runs until a test clears it,
    // while position and maximum keep the last report alone.
    TImportControl control() {
        TImportControl c;
        c.Log = [this](const QString& l) { log << l; };
        c.Progress = [this](int p, int m) { position = p; maximum = m; };
        return c;
    }
    // Passes a null parent through as null, so a lookup can be nested without a check at each
    // level.
    static TObjectNode* child(TObjectNode* n, int i) { return n ? n->Nodes(i) : nullptr; }
    // A null node yields a marker text, so a missing node shows up as a failed comparison instead
    // of a crash.
    static QString code(TObjectNode* n) { return n ? n->OwnData()->Code : QStringLiteral("<none>"); }

    // Declared before db on purpose or not, the order matters: members are destroyed in reverse,
    // so the database object goes before the directory that holds its file.
    QTemporaryDir tmp;
    int files = 0;
    db::TJetDatabase db;
    QStringList log;
    // The value -1 means that no progress has been reported yet.
    int position = -1, maximum = -1;
    // Handed to Run by the tests, which then read the refusal or error text from it.
    QString message;
};

// Version 7 is refused and 8 accepted, which fixes the lower limit. A Null, an empty table and a
// missing table all count as a refused version, not as a read failure.
TEST_F(IntermediateImportTest, VersionCheck) {
    // The change works on a default fixture, whose TB_VER already holds 8. The cases therefore
    // assign the rows anew; adding one would leave 8 in the first row and the import would pass.
    struct Case { const char* what; std::function<void(TIntermediateFixture&)> change; TImportResult expected; };
    const std::vector<Case> cases = {
        {"7 refused", [](auto& f) { f.Rows["TB_VER"] = {{{"ZVER", I(7)}}}; }, TImportResult::VersionRefused},
        {"8 accepted", [](auto& f) { f.Rows["TB_VER"] = {{{"ZVER", I(8)}}}; }, TImportResult::Done},
        {"Null refused", [](auto& f) { f.Rows["TB_VER"] = {{{"ZVER", V{}}}}; }, TImportResult::VersionRefused},
        {"empty refused", [](auto& f) { f.Rows["TB_VER"] = {}; }, TImportResult::VersionRefused},
        {"missing refused", [](auto& f) { f.OmitTables << "TB_VER"; }, TImportResult::VersionRefused},
        {"first row counts", [](auto& f) { f.Rows["TB_VER"] = {{{"ZVER", I(3)}}, {{"ZVER", I(9)}}}; }, TImportResult::VersionRefused},
    };
    for (const Case& c : cases) {
        TIntermediateFixture f;
        c.change(f);
        ASSERT_TRUE(open(f));
        documents::TBillFile lib;
        // Counted before the import, so the check holds whether or not a new library starts with
        // pages of its own.
        const int before = lib.StructRoot()->NodeCount();
        const TImportResult r = TBillImporter().Run(db, lib, control(), message);
        EXPECT_EQ(r, c.expected) << c.what;
        // Besides the message, a refusal must leave the library's pages as they were, so the
        // version has to be checked before the old content is replaced.
        if (r == TImportResult::VersionRefused) {
            EXPECT_EQ(message, QStringLiteral("库的格式错误,或库的版本不对,请检查库.")) << c.what;
            EXPECT_EQ(lib.StructRoot()->NodeCount(), before) << c.what;
        }
    }
}

// Three chapters, the last without bills. TB_QDK.ZMLID points to a chapter's ZDATAID, and the
// guidance and feature tables point to a bill by its own ZDATAID. Tests change rows by their
// position here, so new rows belong at the end of their table.
TIntermediateFixture billFixture() {
    TIntermediateFixture f;
    f.Add("TB_ML", {{"ZDATAID", I(10)}, {"ZName", S("土石方工程")}, {"ZCODE", S("0101")}, {"ZUnits", S("项")}});
    f.Add("TB_ML", {{"ZDATAID", I(20)}, {"ZName", S("砌筑工程")}});
    f.Add("TB_ML", {{"ZDATAID", I(30)}, {"ZName", S("空章")}});
    // Listed by ZSORT: 2 before 1; key 5 is listed in two chapters.
    f.Add("TB_QDK", {{"ZMLID", I(10)}, {"ZDATAID", I(2)}, {"ZSORT", I(2)}, {"ZCODE", S("010101002")},
                     {"ZNAME", S("挖一般土方")}, {"ZUNITS", S("m3")}});
    f.Add("TB_QDK", {{"ZMLID", I(10)}, {"ZDATAID", I(1)}, {"ZSORT", I(1)}, {"ZCODE", S("010101001")},
                     {"ZNAME", S("平整场地")}, {"ZUNITS", S("m2")}, {"ZFASTCODE", S("PZCD")},
                     {"ZWorkContent", S("1.土方挖填\n2.场地找平")}, {"ZCALCRULE", S("按面积")}});
    // Together with the next row this checks how repeated keys merge: the work contents 甲 and 乙
    // are gathered, whereas the calculation rule is overwritten by 规则二.
    f.Add("TB_QDK", {{"ZMLID", I(10)}, {"ZDATAID", I(5)}, {"ZSORT", I(3)}, {"ZCODE", S("010101005")},
                     {"ZWorkContent", S("甲")}, {"ZCALCRULE", S("规则一")}});
    f.Add("TB_QDK", {{"ZMLID", I(20)}, {"ZDATAID", I(5)}, {"ZSORT", I(1)}, {"ZCODE", S("010401005")},
                     {"ZWorkContent", S("乙")}, {"ZCALCRULE", S("规则二")}});
    f.Add("TB_QDK", {{"ZMLID", I(20)}, {"ZDATAID", V{}}, {"ZSORT", I(2)}, {"ZCODE", S("skipped")}});
    // Stored with ZSORT 2 ahead of the row with ZSORT 1, so an importer that kept the stored order
    // would put "*" second.
    f.Add("TB_QDZYK", {{"ZDATAID", I(1)}, {"ZSORT", I(2)}, {"ZCODE", S("1-2")}, {"ZName", S("人工平整")}, {"ZUnits", S("100m2")}});
    f.Add("TB_QDZYK", {{"ZDATAID", I(1)}, {"ZSORT", I(1)}, {"ZCODE", S("*")}, {"ZName", S("场地平整")}});
    f.Add("TB_QDTZK", {{"ZDATAID", I(1)}, {"ZSORT", I(1)}, {"ZName", S("土壤类别")}, {"ZValue", S("一类土\n二类土")}});
    // An empty value still makes a feature, one with no values to choose from. The next row has a
    // value but a Null name, and yields no feature at all.
    f.Add("TB_QDTZK", {{"ZDATAID", I(1)}, {"ZSORT", I(2)}, {"ZName", S("弃土运距")}, {"ZValue", S("")}});
    f.Add("TB_QDTZK", {{"ZDATAID", I(1)}, {"ZSORT", I(3)}, {"ZName", V{}}, {"ZValue", S("dropped")}});
    return f;
}

// Follows one import through the four tables: chapters become pages, TB_QDK rows become bills on
// them, and guidance and features are attached to the bills by key.
TEST_F(IntermediateImportTest, BillImportBuildsPagesBillsGuidanceAndFeatures) {
    ASSERT_TRUE(open(billFixture()));
    documents::TBillFile lib;
    ASSERT_EQ(TBillImporter().Run(db, lib, control(), message), TImportResult::Done) << message.toStdString();
    model::TStructRoot* root = lib.StructRoot();
    ASSERT_EQ(root->NodeCount(), 3);
    auto* p1 = static_cast<model::TSheetNode*>(root->Nodes(0));
    // The bill page's title is the name alone, although the chapter has the code 0101. The ration
    // importer puts the code in front.
    EXPECT_EQ(p1->GetTitle(), QStringLiteral("土石方工程"));
    EXPECT_EQ(p1->OwnData()->Name, QStringLiteral("土石方工程"));
    EXPECT_EQ(p1->OwnData()->Code, QStringLiteral("0101"));
    EXPECT_EQ(p1->OwnData()->Units, QStringLiteral("项"));
    EXPECT_TRUE(root->Nodes(1)->OwnData()->Code.isEmpty());  // a Null code keeps the new page's
    EXPECT_EQ(root->Nodes(2)->NodeCount(), 0);
    // In ZSORT order these are keys 1, 2 and 5, so index 0 is the bill with all the texts and
    // index 2 the one whose key is repeated.
    ASSERT_EQ(p1->NodeCount(), 3);
    EXPECT_EQ(code(child(p1, 0)), QStringLiteral("010101001"));
    EXPECT_EQ(code(child(p1, 1)), QStringLiteral("010101002"));
    auto* bill = static_cast<model::TBillNode*>(p1->Nodes(0));
    EXPECT_EQ(bill->OwnData()->FastCode, QStringLiteral("PZCD"));
    ASSERT_EQ(bill->Content.Count(), 1);  // several lines are one entry
    EXPECT_EQ(bill->Content.StringAt(0), QStringLiteral("1.土方挖填\n2.场地找平"));
    EXPECT_EQ(bill->CalcRate, QStringLiteral("按面积"));
    ASSERT_EQ(bill->ZyItemCount(), 2);
    EXPECT_EQ(bill->ZyItems(0)->fCode, QStringLiteral("*"));
    EXPECT_EQ(bill->ZyItems(1)->fName, QStringLiteral("人工平整"));
    EXPECT_EQ(bill->ZyItems(1)->fUnits, QStringLiteral("100m2"));
    EXPECT_FALSE(bill->ZyItems(1)->fSelected);
    // Three feature rows give two features. The text "一类土\n二类土" is split at the line break into
    // two values, unlike the work content above, which stays whole.
    ASSERT_EQ(bill->Inds.ItemCount(), 2);
    EXPECT_EQ(bill->Inds.Items(0)->Values.Count(), 2);
    EXPECT_EQ(bill->Inds.Items(1)->Values.Count(), 0);
    // One key in two chapters: an item in each, both with both contents and the later rule.
    auto* a = static_cast<model::TBillNode*>(p1->Nodes(2));
    auto* b = static_cast<model::TBillNode*>(root->Nodes(1)->Nodes(0));
    ASSERT_EQ(root->Nodes(1)->NodeCount(), 1);  // the row with a Null key is skipped
    EXPECT_EQ(code(a), QStringLiteral("010101005"));
    EXPECT_EQ(code(b), QStringLiteral("010401005"));
    // Both nodes are checked because the merged data must reach each place where the key is
    // listed, not just the first or the last.
    for (auto* x : {a, b}) {
        EXPECT_EQ(x->Content.Count(), 2);
        EXPECT_EQ(x->CalcRate, QStringLiteral("规则二"));
    }
    EXPECT_EQ(position, 4);
    EXPECT_EQ(maximum, 5);  // the Null-key row is counted but does not advance

    // A second import replaces the first.
    ASSERT_EQ(TBillImporter().Run(db, lib, control(), message), TImportResult::Done);
    // The count stays at 3; an import that appended would give 6.
    EXPECT_EQ(lib.StructRoot()->NodeCount(), 3);
}

// Error texts count rows from 1, so changing Rows[...][1] is reported as row 2. A Null ZDATAID
// stops the import in TB_ML, while the same Null in TB_QDK just skips the row.
TEST_F(IntermediateImportTest, ReadErrorsNameTableColumnAndRow) {
    struct Case { const char* what; std::function<void(TIntermediateFixture&)> change; const char* text; };
    const std::vector<Case> cases = {
        {"Null ZName", [](auto& f) { f.Rows["TB_ML"][1]["ZName"] = V{}; }, "读取表TB_ML第2行的列ZName时出错：值为空(Null)。"},
        {"missing column", [](auto& f) { f.OmitColumns["TB_QDK"] << "ZCALCRULE"; }, "表TB_QDK中没有列ZCALCRULE。"},
        {"missing table", [](auto& f) { f.OmitTables << "TB_QDTZK"; }, "数据库中没有表TB_QDTZK。"},
        {"no number", [](auto& f) { f.Rows["TB_ML"][0]["ZDATAID"] = V{}; }, "读取表TB_ML第1行的列ZDATAID时出错：值为空(Null)。"},
    };
    for (const Case& c : cases) {
        // Built afresh for each case, since a change left over from the case before would decide
        // which error comes first.
        TIntermediateFixture f = billFixture();
        c.change(f);
        ASSERT_TRUE(open(f));
        documents::TBillFile lib;
        // The version row is still valid here, so these faults must end as Failed and not as
        // VersionRefused.
        EXPECT_EQ(TBillImporter().Run(db, lib, control(), message), TImportResult::Failed) << c.what;
        EXPECT_EQ(message, QString::fromUtf8(c.text)) << c.what;
    }
}

// Rename alters the stored column name but not the lookup of the row's values, so the data is the
// same as in the plain fixture. The two renames swap the case in opposite directions, so folding
// just one side would not pass.
TEST_F(IntermediateImportTest, ColumnNamesMatchWithoutCase) {
    TIntermediateFixture f = billFixture();
    f.Rename["TB_ML"]["ZName"] = "ZNAME";
    f.Rename["TB_QDK"]["ZNAME"] = "ZName";
    ASSERT_TRUE(open(f));
    documents::TBillFile lib;
    ASSERT_EQ(TBillImporter().Run(db, lib, control(), message), TImportResult::Done) << message.toStdString();
    EXPECT_EQ(static_cast<model::TSheetNode*>(lib.StructRoot()->Nodes(0))->GetTitle(), QStringLiteral("土石方工程"));
    EXPECT_EQ(lib.StructRoot()->Nodes(0)->Nodes(0)->OwnData()->Name, QStringLiteral("平整场地"));
}

// TB_DEFXK links a ration to its components: with ZLX 2 the ZFXID is a key in TB_CLK, with ZLX 0
// it is a key in TB_DEK. TB_CLFXK does the same for materials made of other materials. Conversions
// are tied to a ration by key, but related rations by code.
TIntermediateFixture rationFixture() {
    TIntermediateFixture f;
    // A division before the first chapter goes under the root; kinds 2 and Null are skipped.
    f.Add("TB_ML", {{"ZDATAID", I(1)}, {"ZLX", I(1)}, {"ZSORT", I(1)}, {"ZName", S("总说明")}, {"ZMEMO", S("备注")}});
    f.Add("TB_ML", {{"ZDATAID", I(2)}, {"ZLX", I(4)}, {"ZSORT", I(2)}, {"ZName", S("土石方工程")},
                    {"ZCODE", S("A1")}, {"ZMEMO", S("第一行\n第二行")}});
    f.Add("TB_ML", {{"ZDATAID", I(3)}, {"ZLX", I(2)}, {"ZSORT", I(3)}, {"ZName", S("ignored")}});
    f.Add("TB_ML", {{"ZDATAID", I(4)}, {"ZLX", V{}}, {"ZSORT", I(4)}, {"ZName", S("ignored")}});
    f.Add("TB_ML", {{"ZDATAID", I(5)}, {"ZLX", I(4)}, {"ZSORT", I(5)}, {"ZName", S("混凝土工程")}, {"ZCODE", S("")}});
    // Listed under chapter 2 in ZSORT order: ration, division, ration, ration.
    auto ration = [&](qint64 id, const char* c, const char* name, qint64 ml, qint64 sort, bool build, qint64 kind = 0) {
        // The cells not taken from the arguments are the same for all rations, so the checks on
        // view, texts and rates can use whichever ration is handy.
        f.Add("TB_DEK", {{"ZMLID", I(ml)}, {"ZDATAID", I(id)}, {"ZSORT", I(sort)}, {"ZISBUILD", B(build)},
                         {"ZDELX", I(kind)}, {"ZCODE", S(c)}, {"ZNAME", S(name)}, {"ZUNITS", S("m3")},
                         {"ZUNITRATE", I(10)}, {"ZPRICE", D(99)}, {"ZGLF", D(1.5)}, {"ZA_DJ", D(3)},
                         {"ZA_WB", S("甲")}, {"ZA_XZ", B(true)}, {"ZWORKCONTENT", S("挖土")}, {"ZREMARK", S("注")}});
    };
    ration(100, "1-1", "人工挖土方", 2, 1, true);
    // Kind 1 makes this a division, which takes in the rations listed after it in the chapter. Its
    // empty code matters again for the TB_DEGLK row with an empty ZDEBH.
    ration(101, "", "分部一", 2, 2, true, 1);
    ration(102, "1-2", "机械挖土方", 2, 3, true);
    ration(103, "1-3", "回填土", 2, 4, true);
    ration(104, "1-4", "not listed", 2, 5, false);  // only found by key
    ration(105, "5-1", "混凝土垫层", 5, 1, true);
    // ZLX decides the node's kind: 0 becomes labour and 3 a main material.
    f.Add("TB_CLK", {{"ZDATAID", I(1)}, {"ZLX", I(0)}, {"ZCODE", S("RG001")}, {"ZNAME", S("综合工日")}, {"ZUNITS", S("工日")}, {"ZPRICE", D(100)}});
    f.Add("TB_CLK", {{"ZDATAID", I(2)}, {"ZLX", I(3)}, {"ZCODE", S("ZC01")}, {"ZNAME", S("商品混凝土")}, {"ZUNITS", S("m3")}, {"ZPRICE", D(300)}});
    // A main material measured in %. The unit, not the code, is what it shares with the other %
    // rows that receive generated script lines.
    f.Add("TB_CLK", {{"ZDATAID", I(3)}, {"ZLX", I(3)}, {"ZCODE", S("QT%")}, {"ZNAME", S("其他材料费")}, {"ZUNITS", S("%")}});
    f.Add("TB_CLK", {{"ZDATAID", I(4)}, {"ZLX", I(1)}, {"ZCODE", S("SJ01")}, {"ZNAME", S("砂浆")}, {"ZUNITS", S("m3")}, {"ZPRICE", D(200)}});
    f.Add("TB_CLK", {{"ZDATAID", I(5)}, {"ZLX", I(1)}, {"ZCODE", S("SN")}, {"ZNAME", S("水泥")}, {"ZUNITS", S("t")}, {"ZPRICE", D(400)}});
    // One unit of mix 4 takes 0.3 of cement 5, which gives a second level of analysis below ration
    // 5-1.
    f.Add("TB_CLFXK", {{"ZDATAID", I(4)}, {"ZSORT", I(1)}, {"ZFXID", I(5)}, {"ZAMOUNT", D(0.3)}});
    // 1-1: labour 0.5, a main material, a % material, and the not-listed ration 1-4 by key.
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(2)}, {"ZFXID", I(2)}, {"ZLX", I(2)}, {"ZAMOUNT", D(1.01)}});
    // Second in the table but first by ZSORT. The test for a Null amount relies on this position,
    // as the row number in an error text and the order in the tree then differ. The script's two
    // lines become two entries.
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(1)}, {"ZFXID", I(1)}, {"ZLX", I(2)}, {"ZAMOUNT", D(0.5)},
                       {"ZHASSCRIPT", B(true)}, {"ZSCRIPT", S("单价=1\n定额单价=2")}});
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(3)}, {"ZFXID", I(3)}, {"ZLX", I(2)}, {"ZAMOUNT", D(2)}});
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(4)}, {"ZFXID", I(104)}, {"ZLX", I(0)}, {"ZAMOUNT", D(1)}});
    // Key 999 exists in no table, so the row must drop out without failing the import.
    f.Add("TB_DEFXK", {{"ZDATAID", I(100)}, {"ZSORT", I(5)}, {"ZFXID", I(999)}, {"ZLX", I(0)}, {"ZAMOUNT", D(1)}});
    f.Add("TB_DEFXK", {{"ZDATAID", I(105)}, {"ZSORT", I(1)}, {"ZFXID", I(4)}, {"ZLX", I(2)}, {"ZAMOUNT", D(1.02)}});
    // Conversions A, A, B, A.
    f.Add("TB_DEHSK", {{"ZDATAID", I(100)}, {"ZName", S("A")}, {"ZEXCHANGETEXT", S("first")}});
    // A row with the same name as the one just before it replaces that item's text; a name that
    // returns after another one starts a new item. That is why the order of these rows counts.
    f.Add("TB_DEHSK", {{"ZDATAID", I(100)}, {"ZName", S("A")}, {"ZEXCHANGETEXT", S("second\nline")}});
    f.Add("TB_DEHSK", {{"ZDATAID", I(100)}, {"ZName", S("B")}, {"ZEXCHANGETEXT", V{}}});
    f.Add("TB_DEHSK", {{"ZDATAID", I(100)}, {"ZName", S("A")}, {"ZEXCHANGETEXT", S("third")}});
    f.Add("TB_DEGLK", {{"ZDEBH", S("1-1")}, {"ZUNDEBH", S("1-9")}, {"ZGLH", I(2)}, {"ZXS", D(0.1)},
                       {"ZSELECTED", B(true)}, {"ZEXCSCRIPT", S("R*1.1")}, {"ZNAME", S("运土")}});
    // An empty ZDEBH equals the empty code of division 分部一. Matching by code without leaving out
    // empty ones would attach this row there.
    f.Add("TB_DEGLK", {{"ZDEBH", S("")}, {"ZUNDEBH", S("x")}});
    return f;
}

// Checks placement first, then the contents of ration 1-1, and last the nested analysis of the mix
// and the log.
TEST_F(IntermediateImportTest, RationImportBuildsTheTreeAsListed) {
    ASSERT_TRUE(open(rationFixture()));
    documents::TRationFile lib;
    ASSERT_EQ(TRationImporter().Run(db, lib, control(), message), TImportResult::Done) << message.toStdString();
    model::TStructRoot* root = lib.StructRoot();
    // Five TB_ML rows leave three nodes: the division 总说明 and two chapters.
    ASSERT_EQ(root->NodeCount(), 3);
    EXPECT_EQ(root->Nodes(0)->Attrib, model::saPart);
    EXPECT_EQ(root->Nodes(0)->Remark, QStringLiteral("备注"));
    auto* c1 = static_cast<model::TSheetNode*>(root->Nodes(1));
    // Code and name are joined by a space. The chapter with an empty code, checked below, has its
    // name alone, without a leading space.
    EXPECT_EQ(c1->GetTitle(), QStringLiteral("A1 土石方工程"));
    EXPECT_EQ(c1->PageNote.Count(), 2);
    EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(2))->GetTitle(), QStringLiteral("混凝土工程"));
    // ration, division, ration, ration: the first under the page, the last two in the division.
    ASSERT_EQ(c1->NodeCount(), 2);
    EXPECT_EQ(code(child(c1, 0)), QStringLiteral("1-1"));
    TObjectNode* div = c1->Nodes(1);
    EXPECT_EQ(div->Attrib, model::saPart);
    // Ration 1-4 follows 1-3 in ZSORT order but has ZISBUILD false, so it is absent here and
    // appears just as a component of 1-1.
    ASSERT_EQ(div->NodeCount(), 2);
    EXPECT_EQ(code(child(div, 0)), QStringLiteral("1-2"));
    EXPECT_EQ(code(child(div, 1)), QStringLiteral("1-3"));

    auto* r = static_cast<model::TRationNode*>(c1->Nodes(0));
    EXPECT_EQ(r->OwnData()->UnitsRate, 10);
    EXPECT_DOUBLE_EQ(r->OwnData()->Glf, 1.5);
    EXPECT_DOUBLE_EQ(r->View->A_dj, 3);
    EXPECT_EQ(r->View->A_Wb, QStringLiteral("甲"));
    EXPECT_TRUE(r->View->A_XZ);
    EXPECT_EQ(r->JobContent, QStringLiteral("挖土"));
    EXPECT_EQ(r->AnNote, QStringLiteral("注"));
    // Analysis by ZSORT: labour (scripted), % material, not-listed ration; the main material
    // is an ordinary child; the unknown key adds nothing.
    ASSERT_EQ(r->NodefxCount(), 3);
    TObjectNode* labour = r->Nodefxs(0);
    EXPECT_EQ(labour->Attrib, model::saRG);
    EXPECT_DOUBLE_EQ(labour->OwnData()->Amount, 0.5);
    EXPECT_EQ(labour->CalcType, model::cat_Script);
    EXPECT_EQ(labour->ScriptCode.Count(), 2);
    TObjectNode* percent = r->Nodefxs(1);
    EXPECT_EQ(percent->Attrib, model::saCL);  // a % main material becomes a material
    // The four lines are generated by the import, since this row of TB_DEFXK brings no script of
    // its own.
    EXPECT_EQ(percent->ScriptCode.Count(), 4);
    EXPECT_EQ(percent->ScriptCode.StringAt(0), QStringLiteral("材料费=[^材料费]/100"));
    EXPECT_EQ(code(r->Nodefxs(2)), QStringLiteral("1-4"));
    int ordinary = 0;
    // Nodes can hold analysis entries as well, so they are filtered out before counting.
    for (int i = 0; i < r->NodeCount(); ++i)
        if (!r->Nodes(i)->IsAnalysis()) {
            ++ordinary;
            EXPECT_EQ(r->Nodes(i)->Attrib, model::saZC);
            EXPECT_DOUBLE_EQ(r->Nodes(i)->OwnData()->Amount, 1.01);
        }
    EXPECT_EQ(ordinary, 1);
    // Conversions A, A, B, A give A (second text), B, A.
    ASSERT_EQ(r->ExData->ItemCount(), 3);
    EXPECT_EQ(r->ExData->Items(0)->Title, QStringLiteral("A"));
    EXPECT_EQ(r->ExData->Items(0)->ExchangeContent.Count(), 2);
    EXPECT_EQ(r->ExData->Items(0)->ExchangeContent.StringAt(0), QStringLiteral("second"));
    EXPECT_EQ(r->ExData->Items(1)->Title, QStringLiteral("B"));
    EXPECT_EQ(r->ExData->Items(1)->ExchangeContent.Count(), 0);
    EXPECT_EQ(r->ExData->Items(2)->ExchangeContent.StringAt(0), QStringLiteral("third"));
    ASSERT_EQ(r->UnData->GetItemCount(), 1);
    model::TUnDataItem* rel = r->UnData->GetItem(0);
    EXPECT_EQ(rel->Code, QStringLiteral("1-9"));
    EXPECT_EQ(rel->UnId, 2);
    // The factor 0.1 has no exact binary form, so it is compared at single precision.
    EXPECT_FLOAT_EQ(rel->Coefficient, 0.1f);
    EXPECT_TRUE(rel->Selected);
    EXPECT_EQ(rel->ExchangeScript.Count(), 1);
    // A division with an empty code gets no related items from rows with an empty code.
    EXPECT_EQ(div->UnData->GetItemCount(), 0);
    // A mix with its own analysis under the concrete chapter.
    TObjectNode* mix = root->Nodes(2)->Nodes(0)->Nodefxs(0);
    ASSERT_NE(mix, nullptr);
    EXPECT_EQ(code(mix), QStringLiteral("SJ01"));
    // The mix brings its own composition along wherever it is used, not just the row that names
    // it.
    ASSERT_EQ(mix->NodefxCount(), 1);
    // The amount is per unit of the mix. It is not multiplied by the 1.02 that the ration takes,
    // which would give 0.306.
    EXPECT_DOUBLE_EQ(mix->Nodefxs(0)->OwnData()->Amount, 0.3);

    EXPECT_TRUE(log.contains(QStringLiteral("A1 土石方工程")));
    EXPECT_TRUE(log.contains(QStringLiteral("分部一")));
    // Rations are logged as code and name with nothing between them, unlike the chapter titles.
    EXPECT_TRUE(log.contains(QStringLiteral("1-1人工挖土方")));
}

// Two faults with different outcomes: a Null amount ends the import, while a reference that leads
// back to its own start is logged and left out.
TEST_F(IntermediateImportTest, RationImportStopsAtANullAmountAndEndsCycles) {
    TIntermediateFixture f = rationFixture();
    // Index 1 is the labour row, first by ZSORT. The message still says row 2, so rows are
    // numbered as stored and not as sorted.
    f.Rows["TB_DEFXK"][1]["ZAMOUNT"] = V{};
    ASSERT_TRUE(open(f));
    documents::TRationFile lib;
    EXPECT_EQ(TRationImporter().Run(db, lib, control(), message), TImportResult::Failed);
    EXPECT_EQ(message, QStringLiteral("读取表TB_DEFXK第2行的列ZAMOUNT时出错：值为空(Null)。"));

    // 1-1 -> 1-4 -> 1-1 and the mix 4 -> 5 -> 4.
    TIntermediateFixture c = rationFixture();
    c.Add("TB_DEFXK", {{"ZDATAID", I(104)}, {"ZSORT", I(1)}, {"ZFXID", I(100)}, {"ZLX", I(0)}, {"ZAMOUNT", D(1)}});
    c.Add("TB_CLFXK", {{"ZDATAID", I(5)}, {"ZSORT", I(1)}, {"ZFXID", I(4)}, {"ZAMOUNT", D(1)}});
    ASSERT_TRUE(open(c));
    // The log still holds lines of the failed run; clearing it makes sure that the messages below
    // come from this one.
    log.clear();
    // Uses the same library as the failed run, so a new import must also succeed on whatever that
    // run left behind.
    ASSERT_EQ(TRationImporter().Run(db, lib, control(), message), TImportResult::Done) << message.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("跳过循环引用的定额(TB_DEK键100)"))) << log.join(u'|').toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("跳过循环引用的工料机(TB_CLK键4)"))) << log.join(u'|').toStdString();
    // Ration 1-4 itself stays in the analysis of 1-1. What is cut is its link back to key 100,
    // which leaves it without entries of its own.
    TObjectNode* inner = lib.StructRoot()->Nodes(1)->Nodes(0)->Nodefxs(2);
    EXPECT_EQ(code(inner), QStringLiteral("1-4"));
    EXPECT_EQ(inner->NodefxCount(), 0);
}

// The price must come from the components: labour 0.5 × 100 = 50 plus material 2.5 × 4 = 10 makes
// 60. The ration row has no ZPRICE, so the result cannot be a stored price.
TEST_F(IntermediateImportTest, RationLibraryPricesFromItsCompositions) {
    TIntermediateFixture f;
    f.Add("TB_ML", {{"ZDATAID", I(1)}, {"ZLX", I(4)}, {"ZSORT", I(1)}, {"ZName", S("章")}});
    f.Add("TB_DEK", {{"ZMLID", I(1)}, {"ZDATAID", I(10)}, {"ZSORT", I(1)}, {"ZISBUILD", B(true)},
                     {"ZDELX", I(0)}, {"ZCODE", S("1-1")}, {"ZNAME", S("挖土")}, {"ZUNITS", S("m3")}});
    f.Add("TB_CLK", {{"ZDATAID", I(1)}, {"ZLX", I(0)}, {"ZCODE", S("RG")}, {"ZNAME", S("工日")}, {"ZUNITS", S("工日")}, {"ZPRICE", D(100)}});
    f.Add("TB_CLK", {{"ZDATAID", I(2)}, {"ZLX", I(1)}, {"ZCODE", S("CL")}, {"ZNAME", S("材料")}, {"ZUNITS", S("kg")}, {"ZPRICE", D(4)}});
    f.Add("TB_DEFXK", {{"ZDATAID", I(10)}, {"ZSORT", I(1)}, {"ZFXID", I(1)}, {"ZLX", I(2)}, {"ZAMOUNT", D(0.5)}});
    f.Add("TB_DEFXK", {{"ZDATAID", I(10)}, {"ZSORT", I(2)}, {"ZFXID", I(2)}, {"ZLX", I(2)}, {"ZAMOUNT", D(2.5)}});
    ASSERT_TRUE(open(f));
    documents::TRationFile lib;
    ASSERT_EQ(TRationImporter().Run(db, lib, control(), message), TImportResult::Done) << message.toStdString();
    // Import and pricing are separate steps; the figures below are read after this call.
    RecalculateLibrary(lib);
    TObjectNode* r = lib.StructRoot()->Nodes(0)->Nodes(0);
    EXPECT_NEAR(r->Data()->Price, 60, 1e-9);
    EXPECT_NEAR(r->Data()->Rgf, 50, 1e-9);
    EXPECT_NEAR(r->Data()->Clf, 10, 1e-9);
}

// A single table feeds all three pages: ZLX 0 goes to labour, 1 and 3 to materials, 2 to machines.
// The rows with 4, 5 or Null are on no page, but they count in the progress total of eleven rows.
TIntermediateFixture basicFixture() {
    TIntermediateFixture f;
    auto row = [&](qint64 id, qint64 lx, qint64 sort, const char* c, const char* units, double price) {
        // The code doubles as the name, which keeps the rows short, and D1 and 0.9 are the same
        // for each row made here.
        f.Add("TB_CLK", {{"ZDATAID", I(id)}, {"ZLX", I(lx)}, {"ZSORT", I(sort)}, {"ZCODE", S(c)},
                         {"ZNAME", S(c)}, {"ZUNITS", S(units)}, {"ZPRICE", D(price)}, {"ZDCH", S("D1")}, {"ZDCXS", D(0.9)}});
    };
    // ZISPART makes this row a division, and ZSORT 0 puts it before the labour rows that it is to
    // collect.
    f.Add("TB_CLK", {{"ZDATAID", I(50)}, {"ZLX", I(0)}, {"ZSORT", I(0)}, {"ZISPART", B(true)}, {"ZNAME", S("人工分部")}});
    row(1, 0, 1, "RG1", "工日", 100);
    row(2, 0, 2, "RG%", "%", 0);
    row(3, 3, 1, "ZC1", "m3", 300);   // a main material after every material by ZLX
    row(4, 1, 9, "CL1", "t", 400);
    row(5, 1, 3, "SJ", "m3", 200);
    row(6, 3, 2, "ZC%", "%", 0);
    row(7, 2, 1, "JX1", "台班", 800);
    row(8, 4, 1, "odd", "x", 1);
    f.Add("TB_CLK", {{"ZDATAID", I(9)}, {"ZLX", V{}}, {"ZSORT", I(1)}, {"ZCODE", S("nullkind")}});
    // Listed on no page because of its kind, yet reachable by key as a component of SJ.
    row(10, 5, 99, "K5", "x", 1);
    // The mix SJ: cement (CL1) and, through it, a component of kind 5.
    f.Add("TB_CLFXK", {{"ZDATAID", I(5)}, {"ZSORT", I(2)}, {"ZFXID", I(10)}, {"ZAMOUNT", D(0.2)}});
    f.Add("TB_CLFXK", {{"ZDATAID", I(5)}, {"ZSORT", I(1)}, {"ZFXID", I(4)}, {"ZAMOUNT", D(0.3)}});
    // Component RG% is measured in %, to show that the generated lines belong to listed rows and
    // not to components.
    f.Add("TB_CLFXK", {{"ZDATAID", I(5)}, {"ZSORT", I(3)}, {"ZFXID", I(2)}, {"ZAMOUNT", D(1)}});
    f.Add("TB_CLFXK", {{"ZDATAID", I(4)}, {"ZSORT", I(1)}, {"ZFXID", I(5)}, {"ZAMOUNT", D(1)}});  // a cycle
    // The machine's cost details are tied to JX1 by key 7. The next row has the same key and is
    // ignored.
    f.Add("TB_JXGDF", {{"ZDATAID", I(7)}, {"ZINDSTR", S("折旧")}, {"ZA", D(10)}, {"ZJ", D(99)}, {"ZM", I(3)}, {"ZN", I(0)}, {"ZS", I(2)}});
    f.Add("TB_JXGDF", {{"ZDATAID", I(7)}, {"ZINDSTR", S("second")}, {"ZA", D(20)}});
    return f;
}

// Covers the split into pages, the order within them, the analysis of mixes and the machine
// details in one run.
TEST_F(IntermediateImportTest, ResourceImportFillsThreePagesWithAnalysesAndMachineData) {
    ASSERT_TRUE(open(basicFixture()));
    documents::TBasicFile lib;
    // Kept in a variable because its list of skipped references is read after the run.
    TBasicImporter importer;
    ASSERT_EQ(importer.Run(db, lib, control(), message), TImportResult::Done) << message.toStdString();
    model::TStructRoot* root = lib.StructRoot();
    ASSERT_EQ(root->NodeCount(), 3);
    EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(0))->GetTitle(), QStringLiteral("人工"));
    EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(2))->GetTitle(), QStringLiteral("机械"));
    TObjectNode* labour = root->Nodes(0);
    ASSERT_EQ(labour->NodeCount(), 1);  // the division collects the labour rows
    TObjectNode* part = labour->Nodes(0);
    EXPECT_EQ(part->Attrib, model::saPart);
    ASSERT_EQ(part->NodeCount(), 2);
    // The labour row in % gets lines written for labour cost, while the material one below gets
    // the same formula for material cost.
    EXPECT_EQ(part->Nodes(1)->ScriptCode.Count(), 4);
    EXPECT_EQ(part->Nodes(1)->ScriptCode.StringAt(0), QStringLiteral("人工费=[^人工费]/100"));
    TObjectNode* materials = root->Nodes(1);
    QStringList codes;
    for (int i = 0; i < materials->NodeCount(); ++i)
        codes << materials->Nodes(i)->OwnData()->Code;
    // Sorted by ZLX first and ZSORT second: SJ (1, 3), CL1 (1, 9), ZC1 (3, 1), ZC% (3, 2). By
    // ZSORT alone ZC1 would come first.
    EXPECT_EQ(codes, QStringList({"SJ", "CL1", "ZC1", "ZC%"}));
    EXPECT_EQ(materials->Nodes(2)->Attrib, model::saZC);
    // This differs from the ration importer, which turns a % main material into a material.
    EXPECT_EQ(materials->Nodes(3)->Attrib, model::saZC);  // keeps its kind, gets the lines
    EXPECT_EQ(materials->Nodes(3)->ScriptCode.StringAt(0), QStringLiteral("材料费=[^材料费]/100"));
    auto* mix = static_cast<model::TBasicNode*>(materials->Nodes(0));
    EXPECT_EQ(mix->dcCode, QStringLiteral("D1"));
    EXPECT_DOUBLE_EQ(mix->dcxs, 0.9);
    // The components follow ZSORT, so CL1 comes before K5 although its row was stored later.
    ASSERT_EQ(mix->NodefxCount(), 3);
    EXPECT_EQ(mix->Nodefxs(0)->OwnData()->Code, QStringLiteral("CL1"));
    // Kind 5 leaves a new node's kind, which the material page gives it when it is attached.
    EXPECT_EQ(mix->Nodefxs(1)->Attrib, model::saCL);
    EXPECT_EQ(mix->Nodefxs(1)->OwnData()->Code, QStringLiteral("K5"));
    EXPECT_EQ(mix->Nodefxs(2)->ScriptCode.Count(), 0);  // a component gets no % script
    EXPECT_EQ(mix->Nodefxs(0)->NodefxCount(), 0);        // the cycle back to SJ ends
    EXPECT_TRUE(importer.Skipped().contains(QStringLiteral("跳过循环引用的工料机(TB_CLK键5)")));
    TObjectNode* machines = root->Nodes(2);
    ASSERT_EQ(machines->NodeCount(), 1);
    auto* m = static_cast<model::TBasicNode*>(machines->Nodes(0));
    ASSERT_TRUE(m->HasJxDetail());
    EXPECT_EQ(m->JxDetail->Text1, QStringLiteral("折旧"));
    EXPECT_DOUBLE_EQ(m->JxDetail->A, 10);  // the first row wins
    EXPECT_EQ(m->JxDetail->M, 3);
    EXPECT_EQ(m->JxDetail->S, 2);
    // Each of the three pages counts all eleven rows, those it does not take included, so the
    // position ends at the maximum.
    EXPECT_EQ(maximum, 3 * 11);
    EXPECT_EQ(position, 3 * 11);
}

// The default fixture has rows in TB_VER alone; the other tables exist but are empty. The pages
// are therefore made without regard to the rows, and an empty table is no error.
TEST_F(IntermediateImportTest, EmptyResourceTableGivesThreeEmptyPages) {
    ASSERT_TRUE(open(TIntermediateFixture()));
    documents::TBasicFile lib;
    ASSERT_EQ(TBasicImporter().Run(db, lib, control(), message), TImportResult::Done);
    ASSERT_EQ(lib.StructRoot()->NodeCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(lib.StructRoot()->Nodes(i)->NodeCount(), 0);
}

}  // namespace
}  // namespace qv::libraries
