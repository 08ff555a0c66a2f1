// The grade replacement: candidate lines and their filters, the material rows, the
// replacement of the rations' materials with their new names, the dialogs and the script
// host's functions that open them.

#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "platform/text/codepage.h"
#include "scripting/script_host_hooks.h"
#include "tests/scripting/script_test_util.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/templates/grade_replace.h"
#include "tools/templates/grade_replace_dlg.h"
#include "tools/templates/template_wiring.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::templates {
namespace {

using model::TObjectNode;

// Takes the grade replacement from its text input up to a script call. ReadCandidates parses the
// candidate lines and FilterCandidates narrows them; LoadGradeRows turns material nodes into rows,
// a row's NewCode holds the choice, and ApplyGradeReplacements looks that code up, inserts the new
// material and renames the ration. The first fixture calls these functions directly with a small
// lookup table, the second saves a library file and presses the dialog's buttons. Rows run in the
// reverse order of the node list, so choices have to be given in row order.
QStringList codes(const QList<TGradeCandidate>& AList) {
    QStringList out;
    for (const TGradeCandidate& c : AList)
        out << c.Code;
    return out;
}

TEST(GradeCandidates, ReadFromCodePageLinesWithAnEqualsSign) {
    // Two of the four lines survive: one has no equals sign and one has nothing before it. The
    // literal is Unicode while the reader takes bytes, hence the conversion to code page 936.
    const QByteArray stream = text::toCp936(QStringLiteral("80210001=现浇混凝土 C20\r\n无等号的行\n=空编号\n80210003=现浇混凝土=C30\n"));
    const QList<TGradeCandidate> c = ReadCandidates(stream);
    ASSERT_EQ(c.size(), 2);
    EXPECT_EQ(c[0].Code, QStringLiteral("80210001"));
    EXPECT_EQ(c[0].Name, QStringLiteral("现浇混凝土 C20"));
    // Only the first "=" divides.
    EXPECT_EQ(c[1].Name, QStringLiteral("现浇混凝土=C30"));
    EXPECT_TRUE(ReadCandidates(QByteArray()).isEmpty());
}

TEST(GradeCandidates, FiltersKeepLinesThatHoldEveryFilter) {
    const QList<TGradeCandidate> all = ReadCandidates(text::toCp936(QStringLiteral(
        "1=现浇混凝土 C20（20）\n2=现浇混凝土 C30(20)\n3=预制混凝土 C30 20\n4=水下混凝土 C30（40）\n"
        "5=混合砂浆 M5.0\n6=水泥砂浆 M10.0\n7=水泥砂浆 M5.0")));
    struct TCase {
        TGradeKind Kind;
        TGradeFilter Filter;
        QStringList Kept;
    } cases[] = {
        {TGradeKind::Concrete, {}, {"1", "2", "3", "4", "5", "6", "7"}},
        {TGradeKind::Concrete, {QStringLiteral("所有"), {}, {}}, {"1", "2", "3", "4", "5", "6", "7"}},
        {TGradeKind::Concrete, {QStringLiteral("现浇"), {}, {}}, {"1", "2"}},
        // The grain size counts only between parentheses, full-width or ASCII.
        {TGradeKind::Concrete, {{}, QStringLiteral("20"), {}}, {"1", "2"}},
        {TGradeKind::Concrete, {{}, QStringLiteral("20"), QStringLiteral("C30")}, {"2"}},
        {TGradeKind::Concrete, {{}, {}, QStringLiteral("C30")}, {"2", "3", "4"}},
        // Compared exactly as written.
        {TGradeKind::Concrete, {{}, {}, QStringLiteral("c30")}, {}},
        // The mortar dialog has no grain filter: a grain text is no filter there.
        {TGradeKind::Mortar, {QStringLiteral("水泥砂浆"), QStringLiteral("99"), {}}, {"6", "7"}},
        {TGradeKind::Mortar, {QStringLiteral("所有"), {}, QStringLiteral("M5.0")}, {"5", "7"}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(codes(FilterCandidates(c.Kind, all, c.Filter)), c.Kept)
            << c.Filter.Class.toStdString() << "|" << c.Filter.Grain.toStdString() << "|" << c.Filter.Strength.toStdString();
}

// The grade is the first word of the new spec, so "C30 碎石40" gives C30. For concrete it takes the
// place of both C20s in the ration name, or goes in front when the name holds no grade. For mortar
// the material's name and spec are appended after a space, unless the name already ends with them;
// the name ending in "~换" comes back unchanged.
TEST(GradeRationNames, ConcreteReplacesTheGradeMortarAppendsTheMaterial) {
    struct TCase {
        TGradeKind Kind;
        const char* Ration;
        const char* NewName;
        const char* NewSpec;
        const char* Expected;
    } cases[] = {
        {TGradeKind::Concrete, "C20现浇混凝土 矩形柱 C20", "现浇混凝土", "C30 碎石40", "C30现浇混凝土 矩形柱 C30"},
        {TGradeKind::Concrete, "现浇混凝土 矩形柱", "现浇混凝土", "C30 碎石40", "C30现浇混凝土 矩形柱"},
        {TGradeKind::Mortar, "砖基础", "水泥砂浆", "M10.0", "砖基础 水泥砂浆M10.0"},
        {TGradeKind::Mortar, "砖基础 水泥砂浆M10.0", "水泥砂浆", "M10.0", "砖基础 水泥砂浆M10.0"},
        {TGradeKind::Mortar, "砖基础~换", "水泥砂浆", "M10.0", "砖基础~换"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(GradeRationName(c.Kind, QString::fromUtf8(c.Ration), QString::fromUtf8(c.NewName), QString::fromUtf8(c.NewSpec)),
                  QString::fromUtf8(c.Expected));
}

// Rations with concrete lines in a project built in code; the library is a table of codes.
class GradeReplaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        project = test_support::BuildSmallProject(file);
        bill = project.FirstBill;
    }
    // The amount also counts toward the collected amount of the materials below: of two lines that
    // both hold 1.01, the one under the ration with amount 5 is the heavier.
    TObjectNode* addRation(const QString& code, const QString& name, double amount) {
        TObjectNode* r = editing::test::addLine(bill, model::ntRation, model::saRation, code, name, QStringLiteral("10m3"));
        r->View->Amount = amount;
        return r;
    }
    TObjectNode* addConcrete(TObjectNode* ration, const QString& code, const QString& spec, double amount) {
        TObjectNode* m = editing::test::addLine(ration, model::ntBasic, model::saCL, code, QStringLiteral("现浇混凝土"),
                                                QStringLiteral("m3"));
        m->View->SpecName = spec;
        m->FData->Specname = spec;
        m->View->Amount = amount;
        return m;
    }
    // A known code yields a new node that the caller owns, another code yields null. 80210001 is
    // not in the table, so taking a replacement back by choosing the line's own code has to work
    // without a hit here.
    TFindLibraryMaterial library() {
        // The return type is spelled out because the body returns nullptr in one place and a
        // unique_ptr in another, from which it could not be deduced.
        return [](const QString& code) -> std::unique_ptr<TObjectNode> {
            const QHash<QString, QString> specs = {{"80210003", "C30 碎石40"}, {"80210004", "C35 碎石20"}};
            if (!specs.contains(code))
                return nullptr;
            std::unique_ptr<TObjectNode> n = model::CreateObjectNode(model::ntBasic);
            n->Attrib = model::saCL;
            n->FData->Code = code;
            n->FData->Name = QStringLiteral("现浇混凝土");
            n->FData->Specname = specs[code];
            n->FData->Units = QStringLiteral("m3");
            n->View->Code = code;
            n->View->Name = n->FData->Name;
            n->View->SpecName = specs[code];
            n->View->Units = n->FData->Units;
            return n;
        };
    }
    // Codes are paired with rows, not with the nodes passed in: rows({small, big}, {"80210004",
    // "80210003"}) gives big the first code. Rows beyond the list of codes keep the NewCode they
    // were loaded with, and surplus codes are ignored.
    QList<TGradeRow> rows(const QList<TObjectNode*>& nodes, const QStringList& newCodes) {
        QList<TGradeRow> r = LoadGradeRows(nodes);
        for (int i = 0; i < r.size() && i < newCodes.size(); ++i)
            r[i].NewCode = newCodes[i];
        return r;
    }
    // Declared before the project that is built in it, so that it is destroyed after it.
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TObjectNode* bill = nullptr;
};

TEST_F(GradeReplaceTest, RowsShowTheListBottomUp) {
    TObjectNode* r = addRation("A4-1", "C20混凝土 矩形柱", 1);
    TObjectNode* a = addConcrete(r, "80210001", "C20 碎石40", 1.01);
    TObjectNode* b = addConcrete(r, "80210002", "C25 碎石40", 0.5);
    TObjectNode* c = addConcrete(r, "80210005", "C15", 0.2);
    const QList<TGradeRow> g = LoadGradeRows({a, b, c});
    ASSERT_EQ(g.size(), 3);
    EXPECT_EQ(g[0].Code, QStringLiteral("80210005"));
    EXPECT_EQ(g[2].Code, QStringLiteral("80210001"));
    EXPECT_EQ(g[2].Name, QStringLiteral("现浇混凝土 C20 碎石40"));
    EXPECT_EQ(g[0].Live(), c);
}

TEST_F(GradeReplaceTest, ReplacesTheMaterialAndRenamesTheRationAfterTheNewGrade) {
    TObjectNode* r = addRation("A4-1", "C20混凝土 矩形柱 C20", 1);
    r->View->Name = QStringLiteral("改过的名称");  // step 1 starts from the library name
    TObjectNode* n = addConcrete(r, "80210001", "C20 碎石40", 1.01);
    const int before = r->NodeCount();
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, rows({n}, {"80210003"}), library()), 1);
    // The old line stays in the ration and the new one is inserted directly behind it, so the
    // count grows by one and the index after n finds the newcomer.
    ASSERT_EQ(r->NodeCount(), before + 1);
    EXPECT_EQ(n->ExchangeMode, model::emtByRepalce);
    TObjectNode* added = r->Nodes(r->IndexOf(n) + 1);
    EXPECT_EQ(added->ExchangeMode, model::emtRepalce);
    EXPECT_EQ(added->View->GetCode(), QStringLiteral("80210003"));
    // The edited name has no influence: the new one is built from the stored "C20混凝土 矩形柱 C20", in
    // which both grades turn into C30.
    EXPECT_EQ(r->View->GetName(), QStringLiteral("C30混凝土 矩形柱 C30"));

    // Choosing the line's own code afterwards only takes the earlier replacement back and
    // resets the name.
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, rows({n}, {"80210001"}), library()), 0);
    // The inserted line has left the ration again, so the pointer added must not be used from here
    // on.
    EXPECT_EQ(r->NodeCount(), before);
    EXPECT_EQ(n->ExchangeMode, model::emtNone);
    EXPECT_EQ(r->View->GetName(), QStringLiteral("C20混凝土 矩形柱 C20"));
}

// A code that the lookup answers with null and an empty NewCode, meaning no choice, both end
// without a replacement. Neither may mark the line or touch the ration's name.
TEST_F(GradeReplaceTest, UnknownCodesAndEmptyChoicesLeaveTheMaterial) {
    TObjectNode* r = addRation("A4-1", "混凝土 矩形柱", 1);
    TObjectNode* n = addConcrete(r, "80210001", "C20 碎石40", 1.01);
    const int before = r->NodeCount();
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, rows({n}, {"99999999"}), library()), 0);
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, rows({n}, {""}), library()), 0);
    EXPECT_EQ(r->NodeCount(), before);
    EXPECT_EQ(n->ExchangeMode, model::emtNone);
    EXPECT_EQ(r->View->GetName(), QStringLiteral("混凝土 矩形柱"));
}

// Each ration is named after its own heaviest replaced material, however much another
// ration's material weighs.
TEST_F(GradeReplaceTest, TwoRationsOfDifferentQuantitiesBothTakeTheirOwnNewGrade) {
    TObjectNode* light = addRation("A4-1", "C20混凝土 矩形柱", 1);
    TObjectNode* heavy = addRation("A4-2", "C20混凝土 圈梁", 5);
    TObjectNode* lightLine = addConcrete(light, "80210001", "C20 碎石40", 1.01);
    TObjectNode* heavyLine = addConcrete(heavy, "80210001", "C20 碎石40", 1.01);
    // The case proves something only while the weights differ. If the largest weight were carried
    // over from one ration to the next, the light ration, whose row comes second, would keep its
    // C20.
    ASSERT_GT(heavyLine->View->GetCollectAmount(), lightLine->View->GetCollectAmount());
    // The grid shows the list bottom-up: the heavy line's row comes first.
    const QList<TGradeRow> g = rows({lightLine, heavyLine}, {"80210003", "80210004"});
    ASSERT_EQ(g[0].Live(), heavyLine);
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, g, library()), 2);
    EXPECT_EQ(heavy->View->GetName(), QStringLiteral("C30混凝土 圈梁"));
    EXPECT_EQ(light->View->GetName(), QStringLiteral("C35混凝土 矩形柱"));
}

// Both lines start as C20, so the final name shows which one won: 1.0 for C35 against 0.2 for C30.
// The count is still 2, since a material that renames nothing is replaced all the same.
TEST_F(GradeReplaceTest, WithinOneRationTheHeavierMaterialNamesIt) {
    TObjectNode* r = addRation("A4-1", "C20混凝土 矩形柱", 1);
    TObjectNode* small = addConcrete(r, "80210001", "C20 碎石40", 0.2);
    TObjectNode* big = addConcrete(r, "80210002", "C20 碎石40", 1.0);
    // Rows: big first (C35), then small (C30) which weighs less and renames nothing.
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, rows({small, big}, {"80210004", "80210003"}), library()), 2);
    EXPECT_EQ(r->View->GetName(), QStringLiteral("C35混凝土 矩形柱"));
}

// A row whose line an earlier row's undo took away is passed by, never read.
TEST_F(GradeReplaceTest, ARowWhoseLineIsGoneIsPassedBy) {
    TObjectNode* r = addRation("A4-1", "C20混凝土 矩形柱", 1);
    TObjectNode* n = addConcrete(r, "80210001", "C20 碎石40", 1.01);
    ApplyGradeReplacements(TGradeKind::Concrete, rows({n}, {"80210003"}), library());
    TObjectNode* added = r->Nodes(r->IndexOf(n) + 1);
    // The list names the replacement after the replaced line: bottom-up, n's row comes first
    // and undoes the replacement whose row follows.
    const QList<TGradeRow> g = rows({added, n}, {"80210004", "80210004"});
    // Two rows go in but one replacement is counted. Row 0 takes the C30 line back and inserts a
    // C35 one; row 1 belonged to the C30 line and is skipped. Had it been handled too, the result
    // would be 2.
    EXPECT_EQ(ApplyGradeReplacements(TGradeKind::Concrete, g, library()), 1);
    EXPECT_EQ(r->View->GetName(), QStringLiteral("C35混凝土 矩形柱"));
}

// ---- the dialogs and the script host ---------------------------------------------------------

class GradeDialogTest : public editing::test::EditingTest {
protected:
    // The base fixture comes first because system and path() come from it. The library is then
    // written into the folder that FDataBaseSetting names and listed in the share data, so that a
    // lookup by code can reach it.
    void SetUp() override {
        EditingTest::SetUp();
        classes = std::make_unique<qv::test::TLibraryClasses>();
        project = test_support::BuildSmallProject(file);
        system->FDataBaseSetting = QStringLiteral("数据库");
        data = std::make_unique<app::TShareData>(*system);
        // Publishes a plain pointer while the fixture keeps ownership, so TearDown has to withdraw
        // it before data is destroyed.
        app::SetShareData(data.get());
        const QString dir = path(QStringLiteral("数据库"));
        QDir().mkpath(dir);
        qv::test::TLibraryBuilder basics(model::ftBasic);
        basics.Version().ProductNo = 1;
        model::TSheetNode* page = basics.AddPage(basics.Root(), QStringLiteral("混凝土"));
        basics.AddLine(page, model::saCL, QStringLiteral("80210001"), QStringLiteral("现浇混凝土"), QStringLiteral("m3"), 300,
                       QStringLiteral("C20 碎石40"));
        basics.AddLine(page, model::saCL, QStringLiteral("80210003"), QStringLiteral("现浇混凝土"), QStringLiteral("m3"), 340,
                       QStringLiteral("C30 碎石40"));
        ASSERT_TRUE(basics.Save(dir + QStringLiteral("/c.cls")));
        ASSERT_TRUE(qv::test::ListLibraries(*data, {{2, "人材机", "C1", "", ""}, {4, "材料库", "C1", "c.cls", "c"}}));
        ration = editing::test::addLine(project.FirstBill, model::ntRation, model::saRation, QStringLiteral("A4-1"),
                                        QStringLiteral("C20混凝土 矩形柱"), QStringLiteral("10m3"));
        line = editing::test::addLine(ration, model::ntBasic, model::saCL, QStringLiteral("80210001"),
                                      QStringLiteral("现浇混凝土"), QStringLiteral("m3"));
        line->View->SpecName = QStringLiteral("C20 碎石40");
    }
    // Hooks are cleared because the script test installs some. The shared pointer goes before the
    // object it points to, and data, built on system, goes before the base fixture is taken down.
    void TearDown() override {
        scripting::ScriptHostHooks() = {};
        app::SetShareData(nullptr);
        data.reset();
        classes.reset();
        EditingTest::TearDown();
    }
    std::unique_ptr<qv::test::TLibraryClasses> classes;
    documents::TProjectFile file;
    test_support::TSmallProject project;
    std::unique_ptr<app::TShareData> data;
    TObjectNode* ration = nullptr;
    TObjectNode* line = nullptr;
    const QByteArray candidates = text::toCp936(QStringLiteral("80210001=现浇混凝土 C20(40)\n80210003=现浇混凝土 C30(40)\n"));
};

TEST_F(GradeDialogTest, TheLibraryMaterialReplacesTheLineOnOk) {
    std::unique_ptr<TObjectNode> found = FindLibraryMaterial(QStringLiteral("80210003"), &file);
    ASSERT_TRUE(found);
    // 340 is the price of the saved C30 line; the C20 line costs 300, so a mix-up would show.
    EXPECT_DOUBLE_EQ(found->DataValues().Price, 340);
    EXPECT_FALSE(FindLibraryMaterial(QStringLiteral("77777777"), &file));

    // The answer is set up before the dialog opens, because the call below returns only once the
    // dialog has closed. The lambda plays the user's part.
    answerDialogs({[](QDialog* d) {
        auto* dlg = dynamic_cast<TGradeReplaceDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg) return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("其他混凝土换算"));
        // The candidate of the line's own code is focused when the dialog opens.
        EXPECT_EQ(dlg->lst2->currentItem()->text(0), QStringLiteral("80210001"));
        // Editing the strength text refilters the list at once: the C20 candidate drops out and
        // entry 0 is now 80210003.
        dlg->cbStrength->setEditText(QStringLiteral("C30"));
        EXPECT_EQ(dlg->lst2->topLevelItemCount(), 1);
        dlg->lst2->setCurrentItem(dlg->lst2->topLevelItem(0));
        dlg->btnReplace->click();
        // The button writes the choice into the row's third column. The material stays untouched
        // until OK, as the cancel case shows.
        EXPECT_EQ(dlg->lst1->topLevelItem(0)->text(2), QStringLiteral("80210003"));
        dlg->btnOK->click();
        return d->result();
    }});
    EXPECT_TRUE(ShowConcreteReplaceDlg({line}, candidates, &file));
    EXPECT_EQ(line->ExchangeMode, model::emtByRepalce);
    EXPECT_EQ(ration->View->GetName(), QStringLiteral("C30混凝土 矩形柱"));
}

// A replacement is chosen before cancelling, so the case shows that the replace button alone
// changes no node.
TEST_F(GradeDialogTest, CancelChangesNothing) {
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TGradeReplaceDlg*>(d);
        dlg->lst2->setCurrentItem(dlg->lst2->topLevelItem(1));
        dlg->btnReplace->click();
        dlg->btnCancel->click();
        return d->result();
    }});
    const int before = ration->NodeCount();
    EXPECT_FALSE(ShowConcreteReplaceDlg({line}, candidates, &file));
    EXPECT_EQ(ration->NodeCount(), before);
    EXPECT_EQ(ration->View->GetName(), QStringLiteral("C20混凝土 矩形柱"));
}

// A string list carries the nodes as its objects and a memory stream carries the candidate lines.
// The first run passes a material and succeeds, the second passes a ration and has to fail with a
// message.
TEST_F(GradeDialogTest, ScriptsOpenTheDialogsWithResourceLinesOfRationsOnly) {
    InstallTemplateTools();
    scripting::test::TTestSite site;
    site.Doc = &file;
    scripting::TScriptHost host(site);
    host.Context.CurrentObjectNode = line;
    QString shownTitle;
    answerDialogs({[&shownTitle](QDialog* d) {
        shownTitle = d->windowTitle();
        auto* dlg = static_cast<TGradeReplaceDlg*>(d);
        dlg->lst2->setCurrentItem(dlg->lst2->topLevelItem(1));
        dlg->btnReplace->click();
        dlg->btnOK->click();
        return d->result();
    }});
    // %1 takes the expression for the node and %2 the function's name, so one script serves both
    // runs. A false result raises an exception, which turns a silent refusal into an error message
    // that the checks can see.
    const QString script = QStringLiteral(
        "var l, c: TStringList; s: TMemoryStream;\n"
        "begin\n"
        "  l := TStringList.Create; l.AddObject('c', %1);\n"
        "  c := TStringList.Create; c.Text := '80210001=现浇混凝土 C20' + #13#10 + '80210003=现浇混凝土 C30';\n"
        "  s := TMemoryStream.Create; c.SaveToStream(s);\n"
        "  if not %2(l, s) then raise Exception.Create('false');\n"
        "end.");
    // Switched on first, since a flag that was off already could not show whether it is restored.
    file.FileRule->HasAutoCalc = true;
    host.Context.CurrentObjectNode = line;
    ASSERT_TRUE(host.RunScriptLines({script.arg("CurrentObjectNode", "ShowOtherConcreteReplacedialog")}));
    EXPECT_TRUE(host.LastMessages().filter(QStringLiteral("error"), Qt::CaseInsensitive).isEmpty()) << host.LastMessages().join('\n').toStdString();
    EXPECT_EQ(shownTitle, QStringLiteral("其他混凝土换算"));
    EXPECT_EQ(line->ExchangeMode, model::emtByRepalce);
    EXPECT_EQ(ration->View->GetName(), QStringLiteral("C30混凝土 矩形柱"));
    // Automatic calculation is back as it was.
    EXPECT_EQ(file.FileRule->HasAutoCalc, true);

    // A ration itself is no resource line: a script error, no dialog.
    shownTitle.clear();
    host.Context.CurrentObjectNode = ration;
    host.RunScriptLines({script.arg("CurrentObjectNode", "ShowOtherCementReplacedialog")});
    EXPECT_TRUE(shownTitle.isEmpty());
    // The wording matters: another error, such as an unknown function name, would also keep the
    // dialog away.
    EXPECT_FALSE(host.LastMessages().filter(QStringLiteral("not a resource line")).isEmpty()) << host.LastMessages().join('\n').toStdString();
}

}  // namespace
}  // namespace qv::tools::templates
