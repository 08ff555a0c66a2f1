// The bill page's import and export actions in the real project window: "从Excel导入项目..."
// runs the workbook import and leaves the column set alone without submitted values, and
// "导出JSON文件", shown to administrators only, writes the focused line with its subtree.

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "exchange/excel/import_data_from_excel_dlg.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "platform/text/codepage.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

// Drives the bill page's import and export actions through a real project window, with the dialogs
// answered by code instead of a user. The fixture adds application-wide share data and a message
// answerer to the base fixture, and each test installs its own dialog answerer before triggering
// an action. One test exports a bill as JSON and loads it back for comparison; another fills the
// Excel import dialog with typed rows and checks the page and its columns. Messages are collected
// so that a failed check can print what the program said.
class ImportActionsTest : public ProjectWindowTest {
protected:
    void SetUp() override {
        // The base part runs first, since the share data is built from *system on the next line.
        ProjectWindowTest::SetUp();
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& AText) {
            messages << AText;
            return true;
        });
    }
    void TearDown() override {
        // The dialog answerers capture locals of a test body that has already returned, so they go
        // first; a dialog raised while the documents close can then no longer reach them.
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        // The documents close while the share data is still installed; after that the global
        // pointer is cleared before the object behind it is destroyed, so it does not dangle.
        CloseDocumentArea();
        app::SetShareData(nullptr);
        data.reset();
        ProjectWindowTest::TearDown();
    }
    QAction* action(TProjectChildwin* w, const char* AName) {
        // The visible and enabled states are worked out by this update, so a test calls action()
        // again after changing something they depend on, such as HasAdminAccount.
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    // The fixture owns the share data; SetShareData gets only the raw pointer.
    std::unique_ptr<app::TShareData> data;
    QStringList messages;
};

TEST_F(ImportActionsTest, JsonExportIsForAdministratorsAndWritesTheLineWithItsSubtree) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("导出.yss")));
    ASSERT_TRUE(w);
    TObjectNode* bill = nullptr;
    // Walks the page's lines in order to the first bill that has children, so the export has a
    // subtree to prove itself on.
    for (TObjectNode* n = w->ActiveSheetNode()->GetNext2(); n && !bill; n = n->GetNext2())
        if (n->Attrib == model::saBill && n->NodeCount() > 0)
            bill = n;
    ASSERT_TRUE(bill);
    w->FocusNode(bill);
    w->HasAdminAccount = false;
    EXPECT_FALSE(action(w, "actBudget_ExportJSON")->isVisible());
    w->HasAdminAccount = true;
    QAction* json = action(w, "actBudget_ExportJSON");
    ASSERT_TRUE(json->isVisible());
    ASSERT_TRUE(json->isEnabled());
    const QString path = docPath(QStringLiteral("清单.json"));
    // Only a file dialog is accepted, with the path already chosen; another kind of dialog is
    // refused, so an unexpected question does not count as a yes.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* files = qobject_cast<QFileDialog*>(d);
        if (!files)
            return int(QDialog::Rejected);
        files->selectFile(path);
        return int(QDialog::Accepted);
    });
    json->trigger();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << messages.join(u'|').toStdString();
    // The file is in code page 936, so it is decoded here; withoutStamp encodes it as UTF-8 again
    // because QJsonDocument parses that.
    const QString text = text::fromCp936(f.readAll());
    ASSERT_TRUE(text.endsWith(u'\n'));
    // Read back, the JSON is the bill with every line under it.
    std::unique_ptr<TObjectNode> back = model::CreateObjectNode(bill->NodeType);
    // The closing line break belongs to the file, not to the JSON, and is trimmed before loading.
    ASSERT_TRUE(back->LoadfromJSON(text.trimmed()));
    EXPECT_EQ(back->View->GetCode(), bill->View->GetCode());
    ASSERT_EQ(back->NodeCount(), bill->NodeCount());
    for (int i = 0; i < bill->NodeCount(); ++i)
        EXPECT_EQ(back->Nodes(i)->View->GetCode(), bill->Nodes(i)->View->GetCode()) << i;
    // The whole text agrees but for the moment it was written and each line's depth in its
    // tree (the copy read back stands alone).
    std::function<QJsonValue(const QJsonValue&)> strip = [&](const QJsonValue& AValue) -> QJsonValue {
        if (AValue.isArray()) {
            QJsonArray a;
            for (const QJsonValue& v : AValue.toArray())
                a.append(strip(v));
            return a;
        }
        if (!AValue.isObject())
            return AValue;
        QJsonObject o = AValue.toObject();
        o.remove(QStringLiteral("builddate"));
        o.remove(QStringLiteral("level"));
        for (auto it = o.begin(); it != o.end(); ++it)
            it.value() = strip(it.value());
        return o;
    };
    auto withoutStamp = [&](const QString& AText) { return strip(QJsonDocument::fromJson(AText.toUtf8()).object()); };
    EXPECT_EQ(withoutStamp(back->SavetoJSON()), withoutStamp(text.trimmed()));
}

TEST_F(ImportActionsTest, ExcelImportWithoutSubmittedValuesLeavesTheColumnsAsTheyWere) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("导入.yss")));
    ASSERT_TRUE(w);
    w->FocusNode(w->ActiveSheetNode()->GetNext2());
    // Writes the column set as one character per column, 1 for shown and 0 for hidden or absent:
    // three columns with the middle one hidden give 101. Without a column set the text is empty.
    auto shownColumns = [&] {
        QString s;
        if (model::TBudgetColumn* set = w->ProFile()->Columns.get())
            for (int i = 0; i < set->GetColumnCount(); ++i)
                s += set->GetColumns(i) && set->GetColumns(i)->fVisible ? u'1' : u'0';
        return s;
    };
    const QString before = shownColumns();
    bool ran = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* excel = qobject_cast<exchange::TImportDataFromExcelDlg*>(d);
        if (!excel)
            return int(QDialog::Rejected);
        ran = true;
        // Rows typed in: one division and one bill, then "数据导入".
        excel->Rows().Rows.push_back({{QString(), QString(), QStringLiteral("分部一")}, QStringLiteral("分部"), false});
        // The cells stand in sheet column order: the code at index 1, the name at 2, the unit at 4
        // and the quantity at 5. The division above fills only the name.
        excel->Rows().Rows.push_back({{QString(), QStringLiteral("010101001001"), QStringLiteral("平整场地"), QString(),
                                       QStringLiteral("m2"), QStringLiteral("12")},
                                      QStringLiteral("清单"),
                                      false});
        // Six matches the longer row, the bill's; the division row has just three cells.
        excel->Rows().ColumnCount = 6;
        excel->ImportPage();
        return int(QDialog::Accepted);
    });
    QAction* import = action(w, "actBudget_ImportExcel");
    ASSERT_TRUE(import->isEnabled());
    import->trigger();
    // Shows that the import dialog really opened; otherwise the unchanged columns below would
    // prove nothing.
    ASSERT_TRUE(ran);
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完成"))) << messages.join(u'|').toStdString();
    model::TSheetNode* page = w->ActiveSheetNode();
    // One top line is left on the page, the division, and the bill is found beneath it.
    ASSERT_EQ(page->NodeCount(), 1);
    EXPECT_EQ(page->Nodes(0)->View->GetName(), QStringLiteral("分部一"));
    EXPECT_EQ(page->Nodes(0)->Nodes(0)->View->AmountExpression, QStringLiteral("12"));
    EXPECT_EQ(shownColumns(), before);
    EXPECT_TRUE(w->IsModified());
}

// The grid's "功能菜单" opened with its import and export entries, for a look under a real
// display (QV_SHOW_DIALOG set).
TEST_F(ImportActionsTest, FunctionMenuShownForALook) {
    // Without the variable the test is skipped, so an ordinary run does not spend the seconds
    // waited below.
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    TProjectChildwin* w = open(makeProject(QStringLiteral("菜单.yss")));
    ASSERT_TRUE(w);
    w->HasAdminAccount = true;
    w->FocusNode(w->ActiveSheetNode()->GetNext2());
    w->actlst1->UpdateActions();
    auto* tools = w->findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions"));
    ASSERT_TRUE(tools);
    main->show();
    QTest::qWait(500);
    // popup() returns at once, unlike exec(), so the wait after it keeps events running and the
    // menu on screen for four seconds.
    tools->popup(w->mapToGlobal(QPoint(300, 120)));
    QTest::qWait(4000);
}

}  // namespace
}  // namespace qv::project_window::test
