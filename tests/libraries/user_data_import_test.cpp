// The older editions' user data: 2003 (.dat) and 2007 (.mdb) rations and resources read from
// Access databases written here, and both imports reached through the real ration and resource
// library windows.

#include "app/system/client_system.h"
#include "app/windows/share_data.h"
#include "app/grid/budget_tree_list.h"
#include "documents/files/base_file.h"
#include "documents/files/version.h"
#include "libraries/import/dialogs/user_data_import_dlg.h"
#include "libraries/import/user_data_import.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/ration_data_childwin.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"
#include "platform/db/jet_writer/jet_writer.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using db::TJetColumn;
using db::TJetTable;
using db::TJetType;
using db::TJetValue;
using model::TObjectNode;

// Builds small Jet databases in a temporary folder, imports them and checks the resulting node
// trees, first by calling the import functions directly and then through actions of the library
// windows. The functions uDe, data07 and uGlj describe tables in memory, write turns them into a
// file, and codes reduces a node's children to a list that one assertion can compare. The window
// tests reuse uDe and data07, with a dialog answerer pressing the buttons in place of a user.
// Changing a row in either table can therefore shift the expected results of several tests.
const TJetValue null = std::monostate{};
TJetValue txt(const char* s) { return QString::fromUtf8(s); }
// The static type picks the alternative the value holds: qint64 here for Long columns, double in
// real() for Double columns.
TJetValue num(qint64 v) { return v; }
TJetValue real(double v) { return v; }

// OID, Parent, BH, MC, DW, GG, DJ, RGF, CLF, JXF, SL, LX.
TJetTable uDe() {
    // Parent holds the OID of the owning row, so this flat table describes a tree; -1 marks a row
    // of the top level.
    TJetTable t{QStringLiteral("U_DE"),
                {{"OID", TJetType::Long}, {"Parent", TJetType::Long}, {"BH", TJetType::Text}, {"MC", TJetType::Text},
                 {"DW", TJetType::Text}, {"GG", TJetType::Text}, {"DJ", TJetType::Double}, {"RGF", TJetType::Double},
                 {"CLF", TJetType::Double}, {"JXF", TJetType::Double}, {"SL", TJetType::Double}, {"LX", TJetType::Long}},
                {}};
    // Values are matched to the columns by position, so their order must follow the column list
    // above. Unit, specification and the four prices are the same in each row; what varies is the
    // tree position, the texts, SL and LX.
    auto row = [&t](qint64 oid, qint64 parent, const char* bh, const char* mc, TJetValue sl, TJetValue lx) {
        t.rows.push_back({num(oid), num(parent), txt(bh), txt(mc), txt("t"), txt("规格"), real(10), real(1), real(2),
                          real(3), sl, lx});
    };
    // The rows are stored out of OID order, 20 before 1 and 3 before 2. The expected results
    // follow the OIDs instead: 1-1 (1) before 2-1 (20), then R1 (2), Z1 (3), H1 (4) and X1 (6)
    // inside the first ration.
    row(20, -1, "2-1", "第二条", null, null);
    row(1, -1, "1-1", "垫层", null, null);
    // LX decides the kind of a part. The first test expects 6 to become saZC, 4 saRG, 5 saCL, and
    // 12 a nested ration with parts of its own.
    row(3, 1, "Z1", "主材", real(2), num(6));
    row(2, 1, "R1", "人工", real(1.5), num(4));
    row(4, 1, "H1", "混合料", real(1), num(12));
    row(5, 4, "C1", "碎石", real(0.8), num(5));
    // A damaged record: the composite item 4 names itself as its parent.
    row(4, 4, "H1", "混合料", real(1), num(12));
    // Neither the empty SL nor this LX makes the import drop the row: X1 is still expected as the
    // last part of ration 1-1.
    row(6, 1, "X1", "其他", null, num(3));
    return t;
}

// Rations and resources share S_Data and are told apart by DataType, 3 for the ration and 2 for
// the resources. S_DataFx links them: DataId is the ration, DataFxId the resource it uses.
std::vector<TJetTable> data07() {
    TJetTable data{QStringLiteral("S_Data"),
                   {{"DataID", TJetType::Long}, {"DataType", TJetType::Long}, {"Code", TJetType::Text},
                    {"Name", TJetType::Text}, {"Units", TJetType::Text}, {"Rgf", TJetType::Double},
                    {"Clf", TJetType::Double}, {"Jxf", TJetType::Double}, {"Price", TJetType::Double},
                    {"Attrib", TJetType::Long}},
                   {}};
    // Attrib sorts the resources: 5 lands on the material page, 7 on the machine page, and 9 is
    // left out of a resource import. No row here is labour, yet the import is still expected to
    // create that page.
    data.rows = {{num(1), num(3), txt("1-1"), txt("垫层"), txt("10m3"), real(1), real(2), real(3), real(6), null},
                 {num(10), num(2), txt("C1"), txt("水泥 P.O42.5"), txt("t"), null, null, null, real(500), num(5)},
                 {num(11), num(2), txt("J1"), txt("搅拌机"), txt("台班"), null, null, null, real(90), num(7)},
                 {num(12), num(2), txt("Q1"), txt("其他"), txt("项"), null, null, null, real(1), num(9)}};
    TJetTable fx{QStringLiteral("S_DataFx"),
                 {{"DataId", TJetType::Long}, {"DataFxId", TJetType::Long}, {"Amount", TJetType::Double},
                  {"RelativeIdx", TJetType::Long}},
                 {}};
    // RelativeIdx gives the order of the parts, so C1 (1) must come before J1 (2) although it is
    // stored after it. DataFxId 99 has no record in S_Data, which tests a broken link.
    fx.rows = {{num(1), num(11), real(0.3), num(2)}, {num(1), num(10), real(5), num(1)}, {num(1), num(99), null, num(3)}};
    return {data, fx};
}

// The LX codes differ in meaning from Attrib in data07: here 8 is a machine and 7 is left out,
// while 9 is equipment that goes to the material page as saSB. The two mappings can't be shared.
TJetTable uGlj() {
    TJetTable t{QStringLiteral("U_GLJ"),
                {{"OID", TJetType::Long}, {"BH", TJetType::Text}, {"MC", TJetType::Text}, {"GG", TJetType::Text},
                 {"DW", TJetType::Text}, {"DJ", TJetType::Double}, {"LX", TJetType::Long}},
                {}};
    t.rows = {{num(2), txt("S1"), txt("设备"), txt("大"), txt("台"), real(1000), num(9)},
              {num(1), txt("R1"), txt("综合工日"), null, txt("工日"), real(80), num(4)},
              {num(3), txt("X1"), txt("不要"), null, txt("项"), real(1), num(7)},
              {num(4), txt("J1"), txt("挖掘机"), null, txt("台班"), real(900), num(8)}};
    return t;
}

// A failed write is reported with EXPECT because ASSERT needs a function returning void. The path
// is returned even then, and the test goes on to use it.
QString write(const QTemporaryDir& tmp, const char* name, const std::vector<TJetTable>& tables) {
    const QString path = tmp.filePath(QString::fromUtf8(name));
    QString error;
    EXPECT_TRUE(db::WriteJet4File(path, tables, &error)) << error.toStdString();
    return path;
}

// Lists direct children alone, in node order, so nested parts need a call of their own.
QStringList codes(const TObjectNode& n) {
    QStringList out;
    for (int i = 0; i < n.NodeCount(); ++i)
        out << n.Nodes(i)->Data()->Code;
    return out;
}

// GoogleTest makes a new fixture for each test, so each has its own folder, and names such as
// user.dat can be used again without meeting another test's file. The folder is removed with the
// fixture.
class UserDataImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        documents::RegisterDocumentClasses();
        ASSERT_TRUE(tmp.isValid());
    }
    QTemporaryDir tmp;
};

TEST_F(UserDataImportTest, Rations2003KeepMainMaterialsAsRowsAndReadCompositeParts) {
    db::TJetDatabase jet;
    ASSERT_TRUE(jet.Open(write(tmp, "user.dat", {uDe()})));
    model::TSheetNode holder;
    std::vector<std::pair<int, int>> steps;
    ImportRationsFrom03(jet, holder, [&](int p, int m) { steps.emplace_back(p, m); });
    ASSERT_EQ(codes(holder), (QStringList{"1-1", "2-1"}));
    // Progress is counted in top-level rations: the last call reports 2 of 2, although the table
    // has eight rows.
    EXPECT_EQ(steps.back(), std::make_pair(2, 2));
    TObjectNode* ration = holder.Nodes(0);
    EXPECT_EQ(ration->Attrib, model::saRation);
    EXPECT_EQ(ration->Data()->Price, 10);
    // The total price comes from DJ and is kept in Data(), whereas the labour share from RGF is
    // kept in View.
    EXPECT_EQ(ration->View->Rgf, 1);
    ASSERT_EQ(codes(*ration), (QStringList{"R1", "Z1", "H1", "X1"}));
    TObjectNode* labour = ration->Nodes(0);
    EXPECT_EQ(labour->Attrib, model::saRG);
    EXPECT_TRUE(labour->IsAnalysis());
    EXPECT_EQ(labour->Data()->Amount, 1.5);
    // The amount is kept twice, as the number 1.5 and as the text of its expression, and both must
    // be filled from SL.
    EXPECT_EQ(labour->View->AmountExpression, QStringLiteral("1.5"));
    EXPECT_EQ(labour->Data()->Specname, QStringLiteral("规格"));
    TObjectNode* main = ration->Nodes(1);
    EXPECT_EQ(main->Attrib, model::saZC);
    // A main material stays a plain row of the ration, not an analysis part like the labour and
    // the composite item.
    EXPECT_FALSE(main->IsAnalysis());
    TObjectNode* mix = ration->Nodes(2);
    EXPECT_EQ(mix->Attrib, model::saRation);
    EXPECT_TRUE(mix->IsAnalysis());
    // Its own parts: the stone, and the damaged self-parent record read without its parts.
    ASSERT_EQ(codes(*mix), (QStringList{"H1", "C1"}));
    // Row 4 is its own parent, so reading parts without a stop would never end. The repeated H1 is
    // kept as a child of H1, but its own parts are not read again.
    EXPECT_EQ(mix->Nodes(0)->NodeCount(), 0);
    EXPECT_EQ(mix->Nodes(1)->Attrib, model::saCL);
}

TEST_F(UserDataImportTest, Rations2007SplitResourceNamesAndFollowTheLineOrder) {
    db::TJetDatabase jet;
    ASSERT_TRUE(jet.Open(write(tmp, "user.mdb", data07())));
    model::TSheetNode holder;
    // The progress callback is optional; this call leaves it out.
    ImportRationsFrom07(jet, holder);
    ASSERT_EQ(codes(holder), QStringList{"1-1"});
    TObjectNode* ration = holder.Nodes(0);
    EXPECT_EQ(ration->Data()->Units, QStringLiteral("10m3"));
    ASSERT_EQ(codes(*ration), (QStringList{"C1", "J1", ""}));
    // In a ration the 2007 name is split at the space, "水泥 P.O42.5" giving the name 水泥 and the
    // specification P.O42.5. The resource import further down keeps the same text whole as the
    // name.
    EXPECT_EQ(ration->Nodes(0)->Data()->Name, QStringLiteral("水泥"));
    EXPECT_EQ(ration->Nodes(0)->Data()->Specname, QStringLiteral("P.O42.5"));
    EXPECT_EQ(ration->Nodes(0)->Data()->Amount, 5);
    EXPECT_EQ(ration->Nodes(0)->Attrib, model::saCL);
    EXPECT_EQ(ration->Nodes(1)->Attrib, model::saJX);
    // The link to the absent resource 99 still yields a row, with empty code and name, so the
    // ration keeps its number of parts.
    EXPECT_EQ(ration->Nodes(2)->Data()->Name, QString());
}

TEST_F(UserDataImportTest, ResourcesLandOnTheirPagesAndOtherKindsAreLeftOut) {
    documents::TVersion unused;
    test::TLibraryBuilder lib03(model::ftBasic), lib07(model::ftBasic);
    db::TJetDatabase jet03, jet07;
    ASSERT_TRUE(jet03.Open(write(tmp, "user.dat", {uGlj()})));
    ASSERT_TRUE(jet07.Open(write(tmp, "user.mdb", data07())));
    // This page must be gone afterwards: called directly, the import replaces what the root holds,
    // which is why both roots end with the same three pages.
    lib03.AddPage(lib03.Root(), QStringLiteral("旧页"));
    ImportBasicsFrom03(jet03, *lib03.Root());
    ImportBasicsFrom07(jet07, *lib07.Root());
    for (model::TStructRoot* root : {lib03.Root(), lib07.Root()}) {
        ASSERT_EQ(root->NodeCount(), 3);
        EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(0))->GetTitle(), QStringLiteral("人工"));
        EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(1))->GetTitle(), QStringLiteral("材料"));
        EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(2))->GetTitle(), QStringLiteral("机械"));
    }
    model::TStructRoot& r03 = *lib03.Root();
    EXPECT_EQ(codes(*r03.Nodes(0)), QStringList{"R1"});
    EXPECT_EQ(codes(*r03.Nodes(1)), QStringList{"S1"});
    EXPECT_EQ(r03.Nodes(1)->Nodes(0)->Attrib, model::saSB);
    EXPECT_EQ(r03.Nodes(1)->Nodes(0)->Data()->Specname, QStringLiteral("大"));
    EXPECT_EQ(codes(*r03.Nodes(2)), QStringList{"J1"});
    model::TStructRoot& r07 = *lib07.Root();
    EXPECT_EQ(codes(*r07.Nodes(1)), QStringList{"C1"});
    EXPECT_EQ(r07.Nodes(1)->Nodes(0)->Data()->Name, QStringLiteral("水泥 P.O42.5"));
    EXPECT_EQ(codes(*r07.Nodes(2)), QStringList{"J1"});
    EXPECT_EQ(r07.Nodes(2)->Nodes(0)->Data()->Price, 90);
}

// The file opens without trouble but holds S_Data and S_DataFx, not the 2003 tables. Both 2003
// imports must throw instead of returning an empty result.
TEST_F(UserDataImportTest, AMissingTableIsAnError) {
    db::TJetDatabase jet;
    ASSERT_TRUE(jet.Open(write(tmp, "user.mdb", data07())));
    model::TSheetNode holder;
    EXPECT_THROW(ImportRationsFrom03(jet, holder), EImportError);
    test::TLibraryBuilder lib(model::ftBasic);
    EXPECT_THROW(ImportBasicsFrom03(jet, *lib.Root()), EImportError);
}

// Runs the imports from menu action to finished library. The answerer is called in place of
// showing a dialog and leaves what it saw in filters, title and importEnabled, which the tests
// read after the action returns.
class UserDataWindowTest : public test::LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        const QString program = tmp.filePath(QStringLiteral("程序"));
        QDir().mkpath(program);
        // The share data is built on a reference to the system, so the system is created first and
        // destroyed last.
        system = std::make_unique<app::TClientSystem>(program, program);
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
        app::SetDialogAnswerer([this](QDialog* shown) -> int {
            // A file dialog gets the path in chosen; while that is empty the answer is a cancel.
            // Tests must therefore set chosen before they trigger an import.
            if (auto* other = qobject_cast<QFileDialog*>(shown)) {
                filters = other->nameFilters();
                other->selectFile(chosen);
                return chosen.isEmpty() ? QDialog::Rejected : QDialog::Accepted;
            }
            if (auto* rations = qobject_cast<TImportRationDataFrom03FileDlg*>(shown)) {
                title = rations->windowTitle();
                rations->btnImport->click();
                return QDialog::Accepted;
            }
            if (auto* basics = qobject_cast<TImportBasicFrom03FileDlg*>(shown)) {
                title = basics->windowTitle();
                // The state is recorded before btnOpen is pressed, as a file must be opened first.
                // The order of the two clicks matters too, because click() does nothing on a
                // disabled button.
                importEnabled = basics->btnImport->isEnabled();
                basics->btnOpen->click();
                basics->btnImport->click();
                return QDialog::Accepted;
            }
            return QDialog::Rejected;
        });
    }
    void TearDown() override {
        LibraryWindowFixture::TearDown();
        // The global pointer is cleared before the object behind it is destroyed, so nothing can
        // reach freed share data through it.
        app::SetShareData(nullptr);
        data.reset();
        system.reset();
    }
    // The action as the owner's menu or one of its submenus offers it.
    static QAction* menuAction(QWidget* owner, const char* name) {
        // Looks through the menus that are direct children of the owner and one level of submenus;
        // deeper entries are not found. The result is nullptr if no action has the name, so
        // callers check it.
        for (QMenu* m : owner->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* a : m->actions()) {
                if (a->objectName() == QLatin1String(name))
                    return a;
                if (a->menu())
                    for (QAction* s : a->menu()->actions())
                        if (s->objectName() == QLatin1String(name))
                            return s;
            }
        return nullptr;
    }
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> data;
    QString chosen, title;
    QStringList filters;
    // Starts as true, so the later check for false also proves that the resource dialog was
    // reached.
    bool importEnabled = true;
};

TEST_F(UserDataWindowTest, Rations2003AreAddedAfterTheChaptersOwn) {
    test::TLibraryBuilder lib(model::ftRation);
    model::TSheetNode* c = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
    lib.AddLine(c, model::saRation, QStringLiteral("0-1"), QStringLiteral("原有"));
    const QString path = tmp.filePath(QStringLiteral("定额库.deks"));
    ASSERT_TRUE(lib.SaveDocument(path));
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    auto* w = dynamic_cast<TRationDataChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    QAction* import = menuAction(w->tvSheetList, "actSheet_ImportFrom03");
    ASSERT_TRUE(import);
    // With no chapter selected, the action must ask for one instead of importing.
    w->tvSheetList->setCurrentItem(nullptr);
    w->UpdateActions();
    import->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("请选择一册导入.")));

    chosen = write(tmp, "user.dat", {uDe()});
    // Takes the first chapter below the top item, or the top item itself if it has no children.
    w->tvSheetList->setCurrentItem(w->tvSheetList->topLevelItem(0)->childCount()
                                       ? w->tvSheetList->topLevelItem(0)->child(0)
                                       : w->tvSheetList->topLevelItem(0));
    ASSERT_TRUE(w->SelectedChapter());
    w->UpdateActions();
    import->trigger();
    EXPECT_EQ(filters, QStringList{QStringLiteral("dat文件(*.dat)")});
    EXPECT_EQ(title, QStringLiteral("导入03用户数据"));
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完毕.")));
    // Unlike the direct call on a resource root, the window appends: the chapter's own 0-1 stays
    // first and the two imported rations follow.
    EXPECT_EQ(codes(*w->SelectedChapter()), (QStringList{"0-1", "1-1", "2-1"}));
    EXPECT_EQ(w->SelectedChapter()->GetTitle(), QStringLiteral("第一章"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(UserDataWindowTest, Resources2007BecomePagesAfterTheLibrarysOwn) {
    test::TLibraryBuilder lib(model::ftBasic);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("原页"));
    lib.AddLine(page, model::saCL, QStringLiteral("A1"), QStringLiteral("水泥"));
    const QString path = tmp.filePath(QStringLiteral("材料库.cls"));
    ASSERT_TRUE(lib.SaveDocument(path));
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    auto* w = dynamic_cast<TBasicDataChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    QAction* import = menuAction(w->lstBasicList, "actBasic_ImportDataFrom07File");
    ASSERT_TRUE(import);
    chosen = write(tmp, "user.mdb", data07());
    w->UpdateActions();
    import->trigger();
    EXPECT_EQ(title, QStringLiteral("导入07用户数据"));
    EXPECT_FALSE(importEnabled);
    EXPECT_EQ(filters, QStringList{QStringLiteral("Access文件(*.mdb)")});
    EXPECT_TRUE(messages.contains(QStringLiteral("导入结束.")));
    model::TStructRoot* root = w->Root();
    // One page of the library plus the three imported ones. The library's page keeps index 0,
    // which moves 材料 from index 1 to index 2.
    ASSERT_EQ(root->NodeCount(), 4);
    EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(0))->GetTitle(), QStringLiteral("原页"));
    EXPECT_EQ(static_cast<model::TSheetNode*>(root->Nodes(2))->GetTitle(), QStringLiteral("材料"));
    EXPECT_EQ(codes(*root->Nodes(2)), QStringList{"C1"});
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::libraries
