// Related items (关联子目): the cell rules, the ".glzm" file read back and its version gate over
// real nodes, and the tab of the real ration library window with its file commands.

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/share_data.h"
#include "documents/files/version.h"
#include "libraries/tools/related_items.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/ration_data_childwin.h"
#include "libraries/windows/tools/related_items_pane.h"
#include "model/content/un_data.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/filer/filer.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TUnData;
using model::TUnDataItem;

TUnDataItem* addItem(TUnData& data, const char* code) {
    const int at = InsertRelatedItem(data, -1);
    TUnDataItem* item = data.GetItem(at);
    item->Code = QString::fromUtf8(code);
    return item;
}

TEST(RelatedItemsTest, CellsFollowTheirColumnsRules) {
    TUnData data;
    TUnDataItem* item = addItem(data, "1-1");
    EXPECT_EQ(item->UnId, -1);
    const struct {
        int column;
        const char* typed;
        bool stored;
    } cases[] = {{ucCode, "1-1", false},      {ucName, "挖土", true},     {ucName, "挖土", false},
                 {ucExpression, "Q*2", true}, {ucExpression, "q*2", true}, {ucUnId, "x", false},
                 {ucUnId, "7", true},         {ucCoefficient, "0.5", true}, {ucCoefficient, "abc", false},
                 {ucSuperHigh, "20", true},   {ucSelected, "True", true},  {ucHasExchange, "False", false},
                 {ucNote, "备注", true},       {ucBillCode, "010101001", true}};
    for (const auto& c : cases)
        EXPECT_EQ(ApplyRelatedItemCell(*item, c.column, QString::fromUtf8(c.typed)), c.stored)
            << c.column << " " << c.typed;
    EXPECT_EQ(item->UnId, 7);
    EXPECT_EQ(item->Coefficient, 0.5f);
    EXPECT_EQ(item->AmountExp, QStringLiteral("q*2"));
    const QStringList row = RelatedItemRowTexts(*item);
    EXPECT_EQ(row[ucCoefficient], QStringLiteral(".5"));
    EXPECT_EQ(row[ucSelected], QStringLiteral("True"));
    EXPECT_EQ(row[ucSuperHigh], QStringLiteral("20"));
}

TEST(RelatedItemsTest, AFileReadsBackWholeAndANewerOneIsRefusedKeepingTheItems) {
    TUnData data;
    TUnDataItem* a = addItem(data, "1-1");
    a->Name = QStringLiteral("挖土");
    a->AmountExp = QStringLiteral("Q*2");
    a->Coefficient = 1.25f;
    a->Selected = true;
    a->SuperHigh = 30;
    a->PostCode = QStringLiteral("P1");
    a->XParam = QStringLiteral("x");
    a->HasExchange = true;
    a->ExchangeScript.Assign(QStringList{"r=1.2", "c=1.1"});
    a->BillCode = QStringLiteral("010101001");
    addItem(data, "1-2");
    InsertRelatedItem(data, 1);  // between the two
    const QByteArray bytes = WriteRelatedItems(data);

    TUnData back;
    addItem(back, "旧");
    QString error;
    ASSERT_TRUE(ReadRelatedItems(back, bytes, error)) << error.toStdString();
    ASSERT_EQ(back.GetItemCount(), 3);
    const TUnDataItem* r = back.GetItem(0);
    EXPECT_EQ(r->Name, QStringLiteral("挖土"));
    EXPECT_EQ(r->Coefficient, 1.25f);
    EXPECT_TRUE(r->Selected);
    EXPECT_EQ(r->SuperHigh, 30);
    EXPECT_EQ(r->PostCode, QStringLiteral("P1"));
    EXPECT_TRUE(r->HasExchange);
    EXPECT_EQ(r->ExchangeScript.ToStringList(), (QStringList{"r=1.2", "c=1.1"}));
    EXPECT_EQ(r->BillCode, QStringLiteral("010101001"));
    EXPECT_EQ(back.GetItem(1)->Code, QString());
    EXPECT_EQ(back.GetItem(2)->Code, QStringLiteral("1-2"));
    DeleteRelatedItem(back, 1);
    EXPECT_EQ(back.GetItem(1)->Code, QStringLiteral("1-2"));

    // The version gates: older files lack the fields added later.
    for (int version : {6, 30, 50}) {
        QBuffer old;
        old.open(QIODevice::WriteOnly);
        data.SaveToStream(&old, version);
        TUnData read;
        ASSERT_TRUE(ReadRelatedItems(read, old.data(), error)) << version;
        EXPECT_EQ(read.GetItem(0)->PostCode, version > 6 ? QStringLiteral("P1") : QString()) << version;
        EXPECT_EQ(read.GetItem(0)->HasExchange, version > 30) << version;
        EXPECT_EQ(read.GetItem(0)->BillCode, version > 50 ? QStringLiteral("010101001") : QString()) << version;
    }
    QBuffer newer;
    newer.open(QIODevice::WriteOnly);
    data.SaveToStream(&newer, 140);
    EXPECT_FALSE(ReadRelatedItems(back, newer.data(), error));
    EXPECT_EQ(error, QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    EXPECT_EQ(back.GetItemCount(), 2);
    EXPECT_FALSE(ReadRelatedItems(back, bytes.left(bytes.size() / 2), error));
    EXPECT_EQ(back.GetItemCount(), 2);
}

class RelatedItemsWindowTest : public test::LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        const QString program = tmp.filePath(QStringLiteral("程序"));
        QDir().mkpath(program);
        system = std::make_unique<app::TClientSystem>(program, program);
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
        test::TLibraryBuilder lib(model::ftRation);
        model::TSheetNode* c = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
        lib.AddLine(c, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"));
        lib.AddLine(c, model::saRation, QStringLiteral("1-2"), QStringLiteral("机械挖土方"));
        const QString path = tmp.filePath(QStringLiteral("定额库.deks"));
        ASSERT_TRUE(lib.SaveDocument(path));
        ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
        w = dynamic_cast<TRationDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        app::SetDialogAnswerer([this](QDialog* shown) -> int {
            if (auto* open = qobject_cast<app::TBudgetOpenDialog*>(shown)) {
                open->selectFile(filePath);
                return QDialog::Accepted;
            }
            if (auto* save = qobject_cast<QFileDialog*>(shown)) {
                save->selectFile(filePath);
                return QDialog::Accepted;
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
    void focus(int index) {
        w->lstRationList->SetFocusedNode(w->Rows().FindRow(w->SelectedChapter()->Nodes(index)));
        w->UpdateActions();
    }
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> data;
    TRationDataChildwin* w = nullptr;
    QString filePath;
};

TEST_F(RelatedItemsWindowTest, ItemsAreEditedSavedAndOpenedOnAnotherRation) {
    TRelatedItemsPane* pane = w->RelatedPane;
    focus(0);
    EXPECT_TRUE(w->pgcDetail->isTabEnabled(w->pgcDetail->indexOf(pane)));
    pane->actUn_Add->trigger();
    ASSERT_EQ(pane->lstUnDataList->topLevelItemCount(), 1);
    EXPECT_EQ(pane->lstUnDataList->topLevelItem(0)->text(ucUnId), QStringLiteral("-1"));
    pane->EditCell(0, ucCode, QStringLiteral("1-2"));
    pane->EditCell(0, ucCoefficient, QStringLiteral("0.5"));
    pane->EditCell(0, ucSelected, QStringLiteral("True"));
    pane->mmoUnExScript->setPlainText(QStringLiteral("r=1.1"));
    model::TObjectNode* first = w->SelectedChapter()->Nodes(0);
    ASSERT_EQ(first->UnData->GetItemCount(), 1);
    EXPECT_EQ(first->UnData->GetItem(0)->Code, QStringLiteral("1-2"));
    EXPECT_TRUE(first->UnData->GetItem(0)->Selected);
    EXPECT_EQ(first->UnData->GetItem(0)->ExchangeScript.ToStringList(), QStringList{"r=1.1"});
    w->UpdateActions();
    filePath = tmp.filePath(QStringLiteral("关联.glzm"));
    pane->actUn_Saveto->trigger();
    ASSERT_TRUE(QFile::exists(filePath));

    focus(1);
    EXPECT_EQ(pane->lstUnDataList->topLevelItemCount(), 0);
    EXPECT_FALSE(pane->actUn_Saveto->isEnabled());
    pane->actUn_Open->trigger();
    model::TObjectNode* second = w->SelectedChapter()->Nodes(1);
    ASSERT_EQ(second->UnData->GetItemCount(), 1);
    EXPECT_EQ(second->UnData->GetItem(0)->Coefficient, 0.5f);
    EXPECT_EQ(pane->lstUnDataList->topLevelItem(0)->text(ucCode), QStringLiteral("1-2"));
    EXPECT_EQ(pane->mmoUnExScript->toPlainText(), QStringLiteral("r=1.1"));

    answer = true;
    w->UpdateActions();
    pane->actUn_del->trigger();
    EXPECT_EQ(second->UnData->GetItemCount(), 0);
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (QAction* a : {pane->actUn_Add, pane->actUn_Open})
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
}

}  // namespace
}  // namespace qv::libraries
