// Pushing changed resource items into files: through real saved ration libraries and through
// the real resource library window's "更新定额库..." and its dialog.

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/share_data.h"
#include "documents/files/ration_file.h"
#include "libraries/tools/update_files.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/tools/update_files_dlg.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;

model::TBasicNode* asBasic(TObjectNode* n) { return dynamic_cast<model::TBasicNode*>(n); }

// A ration library whose ration "1-1" uses 2.5 t of 水泥 (A1, 500) and 3 m3 of 砂; a second ration
// carries the code "A1" itself.
void saveRations(const QString& path) {
    test::TLibraryBuilder lib(model::ftRation);
    model::TSheetNode* c = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
    TObjectNode* r = lib.AddLine(c, model::saRation, QStringLiteral("1-1"), QStringLiteral("垫层"));
    TObjectNode* cement = lib.AddLine(r, model::saCL, QStringLiteral("A1"), QStringLiteral("水泥"),
                                      QStringLiteral("t"), 500, QStringLiteral("P.O42.5"));
    cement->Data()->Amount = 2.5;
    asBasic(cement)->TaxRate = 3;
    lib.AddLine(r, model::saCL, QStringLiteral("a3"), QStringLiteral("砂"), QStringLiteral("m3"), 80)->Data()->Amount = 3;
    lib.AddLine(c, model::saRation, QStringLiteral("A1"), QStringLiteral("水泥"), QStringLiteral("t"), 500,
                QStringLiteral("P.O42.5"));
    ASSERT_TRUE(lib.SaveDocument(path));
}

// The resource lines and rations of a saved ration library by code, in tree order.
struct TLoaded {
    std::unique_ptr<documents::TRationFile> file = std::make_unique<documents::TRationFile>();
    std::vector<TObjectNode*> nodes;
    TObjectNode* find(const QString& code, model::TAttrib kind) const {
        for (TObjectNode* n : nodes)
            if (n->Data() && n->Data()->Code == code && n->Attrib == kind)
                return n;
        return nullptr;
    }
};
std::unique_ptr<TLoaded> load(const QString& path) {
    auto out = std::make_unique<TLoaded>();
    documents::RegisterDocumentClasses();
    if (!out->file->Loadfromfile(path))
        return nullptr;
    model::TStructRoot* root = out->file->StructRoot();
    root->LoadAllSheetsByLazy();
    for (TObjectNode* n = root->GetTopitem2(); n; n = n->GetNext2())
        out->nodes.push_back(n);
    return out;
}

class UpdateFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The document classes are registered for the whole process, as the program does.
        documents::RegisterDocumentClasses();
        ASSERT_TRUE(tmp.isValid());
        path = tmp.filePath(QStringLiteral("定额库.deks"));
        saveRations(path);
        model::TSheetNode* page = items.AddPage(items.Root(), QStringLiteral("材料"));
        changed = items.AddLine(page, model::saCL, QStringLiteral("a1"), QStringLiteral("水泥"), QStringLiteral("T"),
                                500, QStringLiteral("P.O42.5"));
        changed->Data()->BudgetPrice = 520;
        changed->View->C_XZ = true;
        asBasic(changed)->TaxRate = 13;
        asBasic(changed)->IncTaxPrice = 565;
        asBasic(changed)->MakeIn = QStringLiteral("本地");
    }
    QByteArray bytes() const {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir tmp;
    QString path;
    test::TLibraryBuilder items{model::ftBasic};  // filled in SetUp
    TObjectNode* changed = nullptr;
};

TEST_F(UpdateFilesTest, AMatchingLineTakesTheItemAndKeepsItsAmount) {
    int ticks = 0;
    EXPECT_EQ(UpdateFile(path, {changed}, {}, TUpdateFilesMode::Replace, false, nullptr, [&] { ++ticks; }, {}),
              TUpdateFileResult::Updated);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(MarkedFileLine(TUpdateFileResult::Updated, path), QStringLiteral("(更新)") + path);
    auto back = load(path);
    ASSERT_TRUE(back);
    auto* cement = asBasic(back->find(QStringLiteral("a1"), model::saCL));
    ASSERT_TRUE(cement);
    EXPECT_EQ(cement->Data()->BudgetPrice, 520);
    EXPECT_EQ(cement->TaxRate, 13);
    EXPECT_EQ(QString(cement->MakeIn), QStringLiteral("本地"));
    EXPECT_DOUBLE_EQ(cement->Data()->Amount, 2.5);
    EXPECT_DOUBLE_EQ(back->find(QStringLiteral("a3"), model::saCL)->Data()->Amount, 3);
    // The ration that carries the same code is no resource line and stays.
    EXPECT_TRUE(back->find(QStringLiteral("A1"), model::saRation));
}

TEST_F(UpdateFilesTest, ADifferentPriceOrOnlyTheKindLeavesTheFileAlone) {
    const QByteArray before = bytes();
    changed->Data()->Price = 501;
    EXPECT_EQ(UpdateFile(path, {changed}, {}, TUpdateFilesMode::Replace, false, nullptr, {}, {}),
              TUpdateFileResult::Unchanged);
    TUpdateMatchRules kindOnly;
    kindOnly.Code = kindOnly.Name = kindOnly.Spec = kindOnly.Units = kindOnly.Price = false;
    EXPECT_EQ(UpdateFile(path, {changed}, kindOnly, TUpdateFilesMode::Replace, false, nullptr, {}, {}),
              TUpdateFileResult::Unchanged);
    EXPECT_EQ(bytes(), before);
    // By code alone, with the kind off, the ration "A1" is still never replaced.
    TUpdateMatchRules codeOnly = kindOnly;
    codeOnly.Code = true;
    EXPECT_EQ(UpdateFile(path, {changed}, codeOnly, TUpdateFilesMode::Replace, false, nullptr, {}, {}),
              TUpdateFileResult::Updated);
    auto back = load(path);
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->find(QStringLiteral("A1"), model::saRation));
    EXPECT_TRUE(back->find(QStringLiteral("a1"), model::saCL));
}

TEST_F(UpdateFilesTest, TaxModeCopiesOnlyTheTaxFieldsAndTheThirdChoice) {
    EXPECT_EQ(UpdateFile(path, {changed}, {}, TUpdateFilesMode::Tax, false, nullptr, {}, {}),
              TUpdateFileResult::Updated);
    auto back = load(path);
    ASSERT_TRUE(back);
    auto* cement = asBasic(back->find(QStringLiteral("A1"), model::saCL));
    ASSERT_TRUE(cement);
    EXPECT_EQ(cement->TaxRate, 13);
    EXPECT_EQ(cement->IncTaxPrice, 565);
    EXPECT_TRUE(cement->View->C_XZ);
    EXPECT_EQ(cement->Data()->BudgetPrice, 0);
    EXPECT_EQ(QString(cement->MakeIn), QString());
    EXPECT_EQ(cement->Data()->Code, QStringLiteral("A1"));
}

TEST_F(UpdateFilesTest, MissingUnreadableFilesAndAStoppedWalk) {
    int ticks = 0;
    const QString missing = tmp.filePath(QStringLiteral("无.deks"));
    EXPECT_EQ(UpdateFile(missing, {changed}, {}, TUpdateFilesMode::Replace, false, nullptr, [&] { ++ticks; }, {}),
              TUpdateFileResult::Missing);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(MarkedFileLine(TUpdateFileResult::Missing, missing), missing);
    const QString text = tmp.filePath(QStringLiteral("文本.deks"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a document");
    f.close();
    EXPECT_EQ(UpdateFile(text, {changed}, {}, TUpdateFilesMode::Replace, false, nullptr, {}, {}),
              TUpdateFileResult::Unreadable);
    EXPECT_EQ(MarkedFileLine(TUpdateFileResult::Unreadable, text), QStringLiteral("（文件无法打开）") + text);
    EXPECT_EQ(MarkedFileLine(TUpdateFileResult::Unknown, text), QStringLiteral("（无法识别的文件）") + text);

    // Stopped at once: the first node is the chapter, nothing changed, nothing saved.
    const QByteArray before = bytes();
    EXPECT_EQ(UpdateFile(path, {changed}, {}, TUpdateFilesMode::Replace, false, nullptr, {}, [] { return true; }),
              TUpdateFileResult::Unchanged);
    EXPECT_EQ(bytes(), before);
}

class UpdateFilesWindowTest : public test::LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        const QString program = tmp.filePath(QStringLiteral("程序"));
        QDir().mkpath(program);
        system = std::make_unique<app::TClientSystem>(program, program);
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
        rations = tmp.filePath(QStringLiteral("定额库.deks"));
        saveRations(rations);
        test::TLibraryBuilder lib(model::ftBasic);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
        lib.AddLine(page, model::saPart, QStringLiteral(""), QStringLiteral("分部"));
        TObjectNode* cement = lib.AddLine(page, model::saCL, QStringLiteral("A1"), QStringLiteral("水泥"),
                                          QStringLiteral("t"), 500, QStringLiteral("P.O42.5"));
        asBasic(cement)->TaxRate = 9;
        ASSERT_TRUE(lib.SaveDocument(tmp.filePath(QStringLiteral("材料库.cls"))));
        ASSERT_TRUE(routines->OpenDocumentFile(tmp.filePath(QStringLiteral("材料库.cls")), false, false));
        w = dynamic_cast<TBasicDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        app::SetDialogAnswerer([this](QDialog* shown) -> int {
            if (auto* dlg = qobject_cast<TUpdateRationFileByBasicNodeDlg*>(shown)) {
                shownTitle = dlg->windowTitle();
                allChecked = dlg->chkCode->isChecked() && dlg->chkName->isChecked() && dlg->chkSpec->isChecked() &&
                             dlg->chkUnits->isChecked() && dlg->chkPrice->isChecked() &&
                             dlg->chkAttrib->isChecked() && !dlg->chkCalc->isChecked();
                dlg->lstFiles->setPlainText(rations + QStringLiteral("\n") + tmp.filePath(QStringLiteral("无.deks")));
                dlg->BtnRun->click();
                idleCaption = dlg->BtnRun->text();
                listed = dlg->lstFiles->toPlainText();
                dlg->BtnRun->click();
                second = dlg->lstFiles->toPlainText();
                dlg->btnClose->click();
                return QDialog::Rejected;
            }
            return QDialog::Rejected;
        });
    }
    void TearDown() override {
        LibraryWindowFixture::TearDown();
        app::SetShareData(nullptr);
        data.reset();
        system.reset();
    }
    QAction* menuAction(const char* name) const {
        for (QMenu* m : w->lstBasicList->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* a : m->actions())
                if (a->objectName() == QLatin1String(name))
                    return a;
        return nullptr;
    }
    void select(TObjectNode* n) {
        w->lstBasicList->clearSelection();
        w->lstBasicList->SetFocusedNode(w->Rows().FindRow(n));
        w->lstBasicList->selectionModel()->select(
            w->lstBasicList->IndexOf(w->Rows().FindRow(n), w->lstBasicList->Column(0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w->UpdateActions();
    }
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> data;
    TBasicDataChildwin* w = nullptr;
    QString rations, shownTitle, idleCaption, listed, second;
    bool allChecked = false;
};

TEST_F(UpdateFilesWindowTest, TheSelectedItemIsPushedIntoTheListedRationLibrary) {
    QAction* update = menuAction("actBaic_UpdateRationFile");
    ASSERT_TRUE(update);
    select(w->CurrentPage()->Nodes(0));
    ASSERT_TRUE(update->isEnabled());
    update->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("请选择变化的工料机。")));
    EXPECT_TRUE(shownTitle.isEmpty());

    // Read-only libraries push too: only the files in the list change.
    w->Document()->Version().StatusMod = 1;
    select(w->CurrentPage()->Nodes(1));
    ASSERT_TRUE(update->isEnabled());
    update->trigger();
    EXPECT_EQ(shownTitle, QStringLiteral("更新文件"));
    EXPECT_TRUE(allChecked);
    EXPECT_EQ(idleCaption, QStringLiteral("开始更新"));
    EXPECT_EQ(listed, QStringLiteral("(更新)") + rations + QStringLiteral("\n") + tmp.filePath(QStringLiteral("无.deks")));
    EXPECT_EQ(second, listed);
    EXPECT_EQ(messages.count(QStringLiteral("更新完成")), 2);
    auto back = load(rations);
    ASSERT_TRUE(back);
    auto* cement = asBasic(back->find(QStringLiteral("A1"), model::saCL));
    ASSERT_TRUE(cement);
    EXPECT_EQ(cement->TaxRate, 9);
    EXPECT_DOUBLE_EQ(cement->Data()->Amount, 2.5);
}

}  // namespace
}  // namespace qv::libraries
