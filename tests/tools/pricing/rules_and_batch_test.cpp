// The rule document and its editor, batch import over a real project's summary, and the
// download format of a pack.

#include "documents/files/project_file.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"
#include "tests/tools/pricing/pricing_fixture.h"
#include "tools/pricing/packs/add_self_price_rule_dlg.h"
#include "tools/pricing/packs/batch_import_price.h"
#include "tools/pricing/packs/batch_import_price_dlg.h"
#include "tools/pricing/packs/pack_rows.h"
#include "tools/pricing/packs/parse_pack_xml.h"
#include "tools/pricing/packs/price_rule_document.h"
#include "tools/pricing/packs/price_rules.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace qv::tools::pricing::test {
namespace {

using model::TBasicItem;

// ---- rules ---------------------------------------------------------------------------------

TEST_F(PricingTest, RuleDocumentTermsAndFile) {
    const QString path = PriceRulePath(areaDir());
    TPriceRuleDocument doc;
    QString error;
    // A missing file is made as the empty document.
    ASSERT_TRUE(doc.Load(path, &error)) << error.toStdString();
    // Loading a missing path succeeds and also writes the file, which is why the bytes can be
    // checked before any Save.
    EXPECT_EQ(doc.Count(), 0);
    EXPECT_TRUE(fileBytes(path).startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    EXPECT_TRUE(fileBytes(path).contains("<data>"));

    // Add returns the position of the new rule, and the later calls address the rule by it.
    const int a = doc.Add();
    EXPECT_EQ(doc.Name(a), QStringLiteral("新建自定义价"));
    EXPECT_EQ(doc.CountText(a), QString());  // missing until first changed
    // 信息价 x 1 and 3月份价 x 2; a blank row is skipped, a weight "x" is written 1.
    doc.SetTerms(a, {{2, QStringLiteral("1")}, {0, QStringLiteral("9")}, {5, QStringLiteral("2")}});
    // Each kept row becomes m, its position, * and its weight, joined by +. The row at position 0
    // is dropped although it carries the weight 9. The count is the number of kept terms, 2, and
    // not the weight sum 3.
    EXPECT_EQ(doc.CalcStr(a), QStringLiteral("m2*1+m5*2"));
    EXPECT_EQ(doc.CountText(a), QStringLiteral("2"));
    const int b = doc.Add();
    doc.SetTerms(b, {{1, QStringLiteral("x")}, {14, QStringLiteral("0.25")}});
    EXPECT_EQ(doc.CalcStr(b), QStringLiteral("m1*1+m14*0.25"));
    const int c = doc.Add();
    // Setting no terms counts as a change: the formula is empty and the count is "0", whereas an
    // untouched rule has an empty count.
    doc.SetTerms(c, {});
    EXPECT_EQ(doc.CalcStr(c), QString());
    EXPECT_EQ(doc.CountText(c), QStringLiteral("0"));
    // A name GB2312 cannot hold goes out as a character reference and comes back whole.
    const QString odd = QStringLiteral("均价\u0E01") + QString::fromUcs4(U"\U0001F600") + QChar(u'"') + QStringLiteral("<&>");
    doc.SetName(b, odd);
    ASSERT_TRUE(doc.Save(path, &error)) << error.toStdString();
    const QByteArray bytes = fileBytes(path);
    // Two references are due: one for U+0E01 and one for U+1F600. The second is a surrogate pair
    // in the QString but a single character in XML, so two references for it would be wrong.
    EXPECT_EQ(text::fromGb2312(bytes).count(QStringLiteral("&#")), 2);

    // The file is read back by LoadPriceRules and not by the document that wrote it, so the check
    // rests on the saved bytes alone.
    const TNewPriceRuleArray rules = LoadPriceRules(path, &error);
    ASSERT_EQ(rules.size(), 3u) << error.toStdString();
    EXPECT_EQ(rules[1].calcname, odd);
    EXPECT_EQ(rules[0].calcstr, QStringLiteral("m2*1+m5*2"));
    EXPECT_EQ(rules[0].count, 2);
    EXPECT_EQ(rules[2].count, 0);
    // Kind 15 is the first rule: (1 x info + 2 x March) / 3; a rule with count 0 gives 0.
    TPriceNode e;
    e.InfoPrice = 30;
    e.SetMonthPrice(3, 60);
    // Position 2 is the information price and position 5 is month 3, so a month sits two above its
    // number. 1 x 30 + 2 x 60 = 150 is divided by the weight sum 3 and not by the count 2, which
    // gives 50.
    EXPECT_DOUBLE_EQ(GetPeriodPrice(e, 15, rules), (30.0 + 2 * 60) / 3);
    // Kinds from 15 up index the rules, so 17 is rules[2], the one with no terms.
    EXPECT_DOUBLE_EQ(GetPeriodPrice(e, 17, rules), 0);
}

TEST_F(PricingTest, RuleDocumentKeepsNamesTheCodePageCannotHold) {
    // A tag and an attribute name outside code page 936 were saved as "?": the next load
    // refused the file and every rule of the folder was gone.
    const QString path = PriceRulePath(areaDir());
    // The odd tag and attribute names enter as valid UTF-8. XML allows character references in
    // values but not in names, so the way used for rule names above cannot carry them through a
    // narrower code page.
    app::test::writeAll(path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<data>\r\n"
                                   "  <rule calcname=\"甲\" calcstr=\"m2*1\" count=\"1\"/>\r\n"
                                   "  <\u0E01\u0E0E calcname=\"乙\" calcstr=\"m1*1\" count=\"1\" \u0E02=\"x\"/>\r\n"
                                   "</data>\r\n").toUtf8());
    TPriceRuleDocument doc;
    QString error;
    ASSERT_TRUE(doc.Load(path, &error)) << error.toStdString();
    ASSERT_EQ(doc.Count(), 2);
    doc.SetName(0, QStringLiteral("甲价"));
    ASSERT_TRUE(doc.Save(path, &error)) << error.toStdString();
    const QByteArray saved = fileBytes(path);
    // The search starts behind the declaration, whose own closing mark contains a "?"; any later
    // one would be a replaced character.
    EXPECT_FALSE(saved.mid(saved.indexOf("?>") + 2).contains('?')) << saved.toStdString();

    TPriceRuleDocument again;
    ASSERT_TRUE(again.Load(path, &error)) << error.toStdString();
    ASSERT_EQ(again.Count(), 2);
    EXPECT_EQ(again.Name(0), QStringLiteral("甲价"));
    // The rule is found although its tag is not "rule", and its position is unchanged.
    EXPECT_EQ(again.Name(1), QStringLiteral("乙"));
    EXPECT_EQ(again.CalcStr(1), QStringLiteral("m1*1"));
    const TNewPriceRuleArray rules = LoadPriceRules(path, &error);
    EXPECT_EQ(rules.size(), 2u) << error.toStdString();

    // A file whose names all fit stays in GB2312.
    again.Remove(1);
    // The removed rule held both names that do not fit, so nothing is left that needs a wider
    // encoding.
    ASSERT_TRUE(again.Save(path, &error));
    EXPECT_TRUE(fileBytes(path).startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
}

TEST_F(PricingTest, RuleEditorSavesOnOkOnlyAndRefusesABrokenFile) {
    const QString path = PriceRulePath(areaDir());
    app::test::writeAll(path, text::toGb2312(QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<data>"
                                                            "<rule calcname=\"一季度\" calcstr=\"m3*1+m4*1+m5*1\" count=\"3\"/>"
                                                            "</data>\n")));
    // The bytes are kept for an exact comparison: a file saved again with the same rules but
    // another layout would also count as changed.
    const QByteArray before = fileBytes(path);
    // Cancel after adding a rule: the file stays byte for byte.
    dialogs.push_back([](QDialog* d) {
        auto* r = qobject_cast<TAddSelfPriceRuleDlg*>(d);
        if (!r)
            return int(QDialog::Rejected);
        EXPECT_EQ(r->lstRule->topLevelItemCount(), 1);
        // The third box shows the third term of the formula, m5, so the index in the box equals
        // the number behind the m.
        EXPECT_EQ(r->cbbPrices[2]->currentIndex(), 5);
        // The new rule exists only in the open editor; the rejection that follows has to drop it.
        r->actRule_new->trigger();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(EditPriceRules(areaDir()), 0);
    EXPECT_EQ(fileBytes(path), before);

    // OK: a new rule picked and renamed; the result names its kind.
    dialogs.push_back([](QDialog* d) {
        auto* r = qobject_cast<TAddSelfPriceRuleDlg*>(d);
        if (!r)
            return int(QDialog::Rejected);
        r->actRule_new->trigger();
        // Only the second weight is typed. The first is left alone and comes out as 1 in the saved
        // formula m2*1+m5*2.
        r->cbbPrices[0]->setCurrentIndex(2);
        r->cbbPrices[1]->setCurrentIndex(5);
        r->edts[1]->setText(QStringLiteral("2"));
        r->lstRule->currentItem()->setText(0, QStringLiteral("加权价"));
        holdForPicture(r);
        return int(QDialog::Accepted);
    });
    // The file already holds one rule, kind 15, so the new one selected at OK is kind 16. A
    // cancelled editor returned 0 above.
    EXPECT_EQ(EditPriceRules(areaDir()), 16);
    const TNewPriceRuleArray rules = LoadPriceRules(path);
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].calcname, QStringLiteral("加权价"));
    EXPECT_EQ(rules[1].calcstr, QStringLiteral("m2*1+m5*2"));
    EXPECT_EQ(rules[1].count, 2);
    EXPECT_EQ(rules[0].calcstr, QStringLiteral("m3*1+m4*1+m5*1"));

    // No XML: a warning names the file, the editor does not open, the file stays.
    app::test::writeAll(path, "<data><rule calcname=");
    // Cleared so that the count below covers this call alone.
    messages.clear();
    EXPECT_EQ(EditPriceRules(areaDir()), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(fileBytes(path), QByteArray("<data><rule calcname="));
    EXPECT_TRUE(dialogs.empty());
}

// ---- batch import --------------------------------------------------------------------------

struct BatchImportTest : PricingTest {
    void SetUp() override {
        PricingTest::SetUp();
        small = test_support::BuildSmallProject(file);
        unit = small.Units[0];
        // The project is calculated before its summary lines are looked up. A fatal failure here
        // ends SetUp, and GoogleTest then skips the test body, so no test runs with null lines.
        ASSERT_TRUE(file.StructRoot()->Calc());
        list = model::SummaryOf(unit);
        labour = test_support::SummaryLineOf(list, QStringLiteral("R00001"));
        cement = test_support::SummaryLineOf(list, QStringLiteral("C0111"));
        ASSERT_TRUE(labour && cement);
        // The order matters: the tests read row 0 as labour and row 1 as cement when both are
        // found.
        items = {labour, cement};
    }
    // The project is built into this object; the raw pointers below refer to its parts and own
    // nothing.
    documents::TProjectFile file;
    test_support::TSmallProject small;
    model::TStructNode* unit = nullptr;
    model::TBasicList* list = nullptr;
    TBasicItem* labour = nullptr;
    TBasicItem* cement = nullptr;
    std::vector<TBasicItem*> items;
    TPriceNode root;
};

TEST_F(BatchImportTest, FirstMatchingEntryDecides) {
    // Cement's first match is priced 0 in month 1: no row, although a later one has a price.
    addEntry(&root, {"X", "水泥 32.5", "", "t", 400, 0, {0}});
    addEntry(&root, {"Y", "水泥 32.5", "", "t", 410, 0, {405}});
    addEntry(&root, {"Z", "综合工日", "", "工日", 130, 0, {128}});
    addCategory(&root, QStringLiteral("综合工日"));
    // By default the code is not compared, so entry "X" can price the line C0111; units are
    // compared.
    TBatchConditions on;
    // Kind 3 is the price of month 1, kind 2 the information price. Cement stops at entry X with 0
    // and never reaches the 405 of entry Y, so only labour yields a row.
    auto rows = SearchBatchPrices(items, &root, 3, {}, on);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Item, labour);
    EXPECT_DOUBLE_EQ(rows[0].Price, 128);
    // The information price of the first match.
    rows = SearchBatchPrices(items, &root, 2, {}, on);
    ASSERT_EQ(rows.size(), 2u);
    // Row 1 is cement: 400 comes from entry X, the first match, and not 410 from Y.
    EXPECT_DOUBLE_EQ(rows[1].Price, 400);
    // Letter case is ignored, blanks are not trimmed.
    cement->Units = QStringLiteral("T");
    EXPECT_EQ(SearchBatchPrices({cement}, &root, 2, {}, on).size(), 1u);
    cement->Units = QStringLiteral("t ");
    EXPECT_EQ(SearchBatchPrices({cement}, &root, 2, {}, on).size(), 0u);
    cement->Units = QStringLiteral("t");
    // With the code as a condition nothing matches these codes.
    on.Code = true;
    EXPECT_EQ(SearchBatchPrices(items, &root, 2, {}, on).size(), 0u);
    // No condition: the first entry prices every item.
    const TBatchConditions none{false, false, false, false};
    rows = SearchBatchPrices(items, &root, 2, {}, none);
    ASSERT_EQ(rows.size(), 2u);
    // Labour gets the cement price here, since without conditions entry X matches it too.
    EXPECT_DOUBLE_EQ(rows[0].Price, 400);
    EXPECT_DOUBLE_EQ(rows[1].Price, 400);
    // Rules: kind 15 the first one; a rule switched off gives 0 and no row.
    const TNewPriceRuleArray rules = {{QStringLiteral("均"), QStringLiteral("m2*1+m3*1"), 2},
                                      {QStringLiteral("关"), QStringLiteral("m2*1"), 0}};
    rows = SearchBatchPrices({labour}, &root, 15, rules, TBatchConditions{});
    ASSERT_EQ(rows.size(), 1u);
    // Position 2 gives 130 and position 3, month 1, gives 128; with weights 1 and 1 that is 258 /
    // 2 = 129.
    EXPECT_DOUBLE_EQ(rows[0].Price, (130.0 + 128) / 2);
    // The formula alone would give 130; the count 0 is what switches the rule off.
    EXPECT_TRUE(SearchBatchPrices({labour}, &root, 16, rules, TBatchConditions{}).empty());
}

TEST_F(BatchImportTest, WriteKeepsWhatTheOptionsProtect) {
    // Taken before any write, so the total checked below is the new price times the original
    // quantity.
    const double amount = cement->Amount;
    std::vector<TBatchPriceRow> rows = {{labour, 140, true}, {cement, 425, true}};
    labour->InputType = model::int_Hand;
    cement->InputType = model::int_MarkPack;
    // Defaults: typed prices kept, earlier pack prices overwritten.
    EXPECT_EQ(WriteBatchPrices(rows, TBatchKeep{}, QStringLiteral("2023年05月"), QStringLiteral("5月份价")), 1);
    // The single write counted above was cement; labour is protected because its price was typed
    // by hand.
    EXPECT_NE(labour->NewPrice, 140);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 425);
    // The source text is the pack name, a hyphen and the price column's label.
    EXPECT_EQ(cement->PriceSource, QStringLiteral("2023年05月-5月份价"));
    EXPECT_DOUBLE_EQ(cement->C_dj, 425 * amount);
    // "已有市场价" keeps the pack price; an unchecked row changes nothing.
    TBatchKeep keep;
    keep.Hand = false;
    keep.Marked = true;
    rows[1].Price = 430;
    rows[0].Checked = false;
    // Both rows are held back for different reasons: labour is unchecked although typed prices may
    // now be overwritten, and cement is checked but already carries a pack price. The 430 must not
    // arrive.
    EXPECT_EQ(WriteBatchPrices(rows, keep, QStringLiteral("包"), QStringLiteral("信息价")), 0);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 425);
    rows[0].Checked = true;
    EXPECT_EQ(WriteBatchPrices(rows, keep, QStringLiteral("包"), QStringLiteral("信息价")), 1);
    EXPECT_DOUBLE_EQ(labour->NewPrice, 140);
    // A written line is marked as priced from a pack, so the next import judges it by the Marked
    // option and no longer by Hand.
    EXPECT_EQ(labour->InputType, model::int_MarkPack);
    // The tender's prices stay while "招标要求材料" is on.
    labour->InputType = model::int_Tender;
    rows[0].Price = 150;
    // The default options protect tender prices as well: the row is checked, yet nothing is
    // written and 150 is refused.
    EXPECT_EQ(WriteBatchPrices({rows[0]}, TBatchKeep{}, QStringLiteral("包"), QStringLiteral("信息价")), 0);
    EXPECT_DOUBLE_EQ(labour->NewPrice, 140);
}

TEST_F(BatchImportTest, DialogOverARealPack) {
    // An empty pack in the own folder makes the pack box list two entries, so the selection tested
    // below is a real choice.
    writePack(own(QStringLiteral("自己的")), false, QString());
    writePack(area(QStringLiteral("2023年05月")), true, QStringLiteral("杭州"), [](TPriceNode* r) {
        addEntry(r, {"Z", "综合工日", "", "工日", 130, 0, {128, 0, 0, 0, 126}});
        addEntry(r, {"X", "水泥 32.5", "", "t", 400, 0, {0, 0, 0, 0, 390}});
    });
    TPricePack chosen;
    chosen.FileName = area(QStringLiteral("2023年05月")).toUpper();  // letter case ignored
    QString label;
    // The callback writes to the local label by reference; it runs inside RunBatchImportPrice,
    // while this scope is still alive.
    dialogs.push_back([&](QDialog* d) {
        auto* b = qobject_cast<TBatchImportPriceDlg*>(d);
        if (!b)
            return int(QDialog::Rejected);
        EXPECT_EQ(b->windowTitle(), QStringLiteral("批量导价"));
        EXPECT_EQ(b->cbbPack->count(), 2);
        EXPECT_EQ(b->cbbPack->currentText(), QStringLiteral("2023年05月"));
        EXPECT_EQ(b->cbbMonth->currentText(), QStringLiteral("5月份价"));
        // This button searches and fills the list without closing the dialog; btn1 below confirms.
        // The message is copied while the dialog is open, since the test cannot reach it
        // afterwards.
        b->btnImport->click();
        label = b->lblMsg->text();
        EXPECT_EQ(b->lstPriceList->topLevelItemCount(), 2);
        // The user leaves labour out.
        b->lstPriceList->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        holdForPicture(b);
        b->btn1->click();
        // The dialog's own result is passed on, so a refused confirmation would show up as a
        // failure and not be covered by a fixed Accepted.
        return b->result();
    });
    const double labourBefore = labour->NewPrice;
    // Kind 7 is month 5, which both entries price: 126 for labour and 390 for cement.
    EXPECT_TRUE(RunBatchImportPrice(items, &chosen, 7, {}));
    EXPECT_EQ(label, QStringLiteral("共搜索到 2 条价格"));
    // Labour was found but unchecked, so its price stays as it was before the import.
    EXPECT_DOUBLE_EQ(labour->NewPrice, labourBefore);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 390);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("2023年05月-5月份价"));

    // Nothing chosen: the warning, no search.
    dialogs.push_back([&](QDialog* d) {
        auto* b = qobject_cast<TBatchImportPriceDlg*>(d);
        if (!b)
            return int(QDialog::Rejected);
        // With no pack passed in, the search button finds no selection and only warns.
        b->btnImport->click();
        return int(QDialog::Rejected);
    });
    messages.clear();
    EXPECT_FALSE(RunBatchImportPrice(items, nullptr, 3, {}));
    EXPECT_EQ(messages, QStringList({QStringLiteral("请选择价格包与载几月份的价格")}));
}

// ---- the download format -------------------------------------------------------------------

TEST(ParsePackXml, KeepsWhatTheFormatSays) {
    TPricePack pack;
    // This entry shows that a refused text leaves the old content alone and that an accepted one
    // replaces it.
    addEntry(pack.RootNode(), {"OLD", "旧", "", "t", 1});
    // Refused: no "pack", no XML, a DTD (no entities are ever expanded).
    for (const char* refused : {"<data><other/></data>", "<data><pack>", "not xml",
                                "<!DOCTYPE d [<!ENTITY x \"y\">]><d><pack name=\"&x;\"/></d>"}) {
        SCOPED_TRACE(refused);
        EXPECT_FALSE(ParsePackXml(pack, QString::fromUtf8(refused)));
        EXPECT_EQ(pack.GetRoot2()->NodeCount(), 1);
        EXPECT_FALSE(pack.Published);
    }
    // The tag "PACK" tests that letter case is ignored, and the second pack tests that only the
    // first is read. Child tags may have any name; type="1" makes a category.
    const QString xml = QStringLiteral(
        "<?xml version=\"1.0\"?><data><PACK name=\"2024年04月\" guid=\"{G}\" date=\"2024-04-01T08:00:00\" "
        "version=\"3\" areaguid=\"{A}\" areaname=\"杭州\">"
        "<c type=\"1\" code=\"01\" name=\"黑色金属\" spec=\"s\" sname=\"黑\" units=\"\" remark=\"r\"/>"
        "<p code=\"G1\" name=\"钢筋\" spec=\"HRB400\" sname=\"筋\" units=\"t\" makein=\"杭钢\" sprice=\"1,5\" "
        "price=\"abc\" p1=\"4000\" p12=\"4100.5\" remark=\"注\"/>"
        "<anything type=\"x\" name=\"水泥\"/></PACK><pack name=\"second\"/></data>");
    ASSERT_TRUE(ParsePackXml(pack, xml));
    EXPECT_TRUE(pack.Published);
    EXPECT_EQ(pack.Name, QStringLiteral("2024年04月"));
    EXPECT_EQ(pack.Guid, QStringLiteral("{G}"));
    EXPECT_EQ(pack.Version, 3);
    EXPECT_EQ(pack.AreaGuid, QStringLiteral("{A}"));
    EXPECT_EQ(pack.GroupName, QStringLiteral("杭州"));
    EXPECT_EQ(pack.Date.date(), QDate(2024, 4, 1));
    model::TPriceNode* root = pack.GetRoot2();
    // Three children come from the first pack; the entry OLD is gone.
    ASSERT_EQ(root->NodeCount(), 3);
    EXPECT_TRUE(IsPackCategory(root->Nodes(0)));
    EXPECT_EQ(PackCellText(*root->Nodes(0), pcSimpleName, 0), QStringLiteral("黑"));
    EXPECT_EQ(root->Nodes(0)->Remark, QStringLiteral("r"));
    auto* rebar = dynamic_cast<TPriceNode*>(root->Nodes(1));
    ASSERT_TRUE(rebar && !IsPackCategory(rebar));
    // The comma in "1,5" is read as a decimal point, not as a grouping mark, which would give 15.
    EXPECT_DOUBLE_EQ(rebar->SupplyPrice, 1.5);
    // "abc" is no number and becomes 0 without the pack being refused.
    EXPECT_DOUBLE_EQ(rebar->InfoPrice, 0);
    EXPECT_DOUBLE_EQ(rebar->GetMonthPrice(1), 4000);
    EXPECT_DOUBLE_EQ(rebar->GetMonthPrice(12), 4100.5);
    EXPECT_EQ(QString(rebar->MakeIn), QStringLiteral("杭钢"));
    EXPECT_EQ(PackCellText(*rebar, pcSpecName, 0), QStringLiteral("HRB400"));
    EXPECT_FALSE(IsPackCategory(root->Nodes(2)));  // a type that is no number is a price

    // A bad date and a missing version give 0.
    ASSERT_TRUE(ParsePackXml(pack, QStringLiteral("<d><pack date=\"gestern\"/></d>")));
    EXPECT_DOUBLE_EQ(rtl::DateTimeToDouble(pack.Date), 0);
    // The version was 3 after the previous text, so an absent attribute resets the field and does
    // not keep the old value.
    EXPECT_EQ(pack.Version, 0);
    EXPECT_EQ(pack.GetRoot2()->NodeCount(), 0);
}

// Each unwanted character becomes one underscore, so "../x" turns into three underscores and x:
// two for the dots, one for the slash. A name that is empty or only blanks gets the default name,
// so a file name always results.
TEST(ParsePackXml, NamesBecomeBareFileNames) {
    const struct {
        const char* name;
        const char* file;
    } cases[] = {
        {"../x", "___x"}, {"a/b\\c", "a_b_c"}, {"", "信息价格包"}, {"  ", "信息价格包"},
        {"2024年04月", "2024年04月"}, {"a\tb:c", "a_b_c"}, {"..", "__"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafePackFileName(QString::fromUtf8(c.name)), QString::fromUtf8(c.file)) << c.name;
}

}  // namespace
}  // namespace qv::tools::pricing::test
