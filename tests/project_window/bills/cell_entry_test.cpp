// Typing into the bill grid of the real project window through the cell editors: a bill code
// typed on the first row of a new project is found in the bill library and numbered at once,
// and no cell edit ends through a view that did not open its editor.

#include "app/grid/budget_tree_list.h"
#include "app/windows/edit_button.h"
#include "app/windows/share_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "app/grid/row_kind.h"
#include "tests/project_window/project_window_fixture.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

QStringList& loggedMessages() {
    static QStringList messages;
    return messages;
}

QtMessageHandler& previousHandler() {
    static QtMessageHandler previous = nullptr;
    return previous;
}

void keepMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    loggedMessages() << text;
    if (QtMessageHandler previous = previousHandler())
        previous(type, context, text);
}

// The sample libraries as the program's library folder, the window shown.
class CellEntryTest : public test::ProjectWindowTest {
protected:
    void SetUp() override {
        ProjectWindowTest::SetUp();
        const QString dir = docPath(QStringLiteral("数据库"));
        QDir().mkpath(dir);
        for (const char* name : {"dbi", "示例清单库.qds", "示例定额库.deks", "示例工料机库.cls"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/") + QString::fromUtf8(name),
                                    dir + u'/' + QString::fromUtf8(name)));
        system->FDataBaseSetting = dir;
        data = std::make_unique<app::TShareData>(*system);
        data->LoadLibraryIndex(false);
        app::SetShareData(data.get());
        loggedMessages().clear();
        previousHandler() = qInstallMessageHandler(keepMessage);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler());
        previousHandler() = nullptr;
        CloseDocumentArea();
        app::SetShareData(nullptr);
        data.reset();
        ProjectWindowTest::TearDown();
    }
    void showWindow() {
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->activateWindow();
        QTest::qWaitForWindowActive(main.get());
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    // Types a text into a cell through the editor the grid opens there and ends the edit with
    // a key, as the user does.
    static void typeInto(TProjectChildwin* w, TObjectNode* n, int id, const QString& text, int key) {
        app::TBudgetTreeListColumn* column = w->ColumnById(id);
        ASSERT_TRUE(column);
        QTreeView* view = w->lstBudgetNode->ViewOf(column);
        const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(n), column);
        ASSERT_TRUE(at.isValid());
        view->setFocus();
        view->setCurrentIndex(at);
        settle();
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor->objectName() != QStringLiteral("InplaceEditor")) {
            view->edit(at);
            settle();
            editor = QApplication::focusWidget();
        }
        ASSERT_TRUE(editor);
        ASSERT_EQ(editor->objectName(), QStringLiteral("InplaceEditor"));
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(text);
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->setPlainText(text);
        QTest::keyClick(editor, Qt::Key(key));
        settle();
    }
    static QStringList foreignEditorWarnings() {
        return loggedMessages().filter(QStringLiteral("does not belong to this view"));
    }
    static TObjectNode* lastChild(TObjectNode* n) { return n->NodeCount() ? n->GetLastChild2() : nullptr; }

    std::unique_ptr<app::TShareData> data;
};

TEST_F(CellEntryTest, ANewProjectTakesABillCodeTypedOnItsFirstRowAndNumbersItAtOnce) {
    auto* w = qobject_cast<TProjectChildwin*>(routines->NewBlankDocument(1));
    ASSERT_TRUE(w);
    w->ProcessQueued();
    showWindow();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->NodeCount(), 0);

    // The first row of an empty page is a division; the cursor waits on the input row under it.
    w->actBudget_AddNodeExecute();
    settle();
    ASSERT_EQ(sheet->NodeCount(), 1);
    TObjectNode* division = sheet->Nodes(0);
    EXPECT_EQ(app::RowKind(division), model::saPart);
    TObjectNode* input = w->FocusedNode();
    ASSERT_TRUE(input);
    EXPECT_EQ(input->ParentNode(), division);
    EXPECT_EQ(app::RowKind(input), model::saBlank);

    typeInto(w, input, 4, QStringLiteral("010101001"), Qt::Key_Return);
    TObjectNode* first = nodeWithCode(sheet, QStringLiteral("010101001001"));
    ASSERT_TRUE(first) << "the typed code was not looked up in the bill library";
    EXPECT_EQ(app::RowKind(first), model::saBill);
    EXPECT_EQ(first->ParentNode(), division);
    EXPECT_EQ(first->View->GetName(), QStringLiteral("平整场地"));
    EXPECT_EQ(first->View->GetUnits(), QStringLiteral("m2"));
    // Numbered without the grid being filled again.
    EXPECT_EQ(first->LineNo, QStringLiteral("1"));
    EXPECT_EQ(cell(w, first, 0), QStringLiteral("1"));
    EXPECT_EQ(app::RowKind(division->GetLastChild2()), model::saBlank);

    // The next bill on the division's input row: numbered 2 at once.
    typeInto(w, lastChild(division), 4, QStringLiteral("010101002"), Qt::Key_Return);
    TObjectNode* second = nodeWithCode(sheet, QStringLiteral("010101002001"));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->LineNo, QStringLiteral("2"));
    EXPECT_EQ(cell(w, second, 0), QStringLiteral("2"));

    // A code typed over the first bill puts another bill in its place, with its number.
    typeInto(w, first, 4, QStringLiteral("010101003"), Qt::Key_Return);
    TObjectNode* replaced = nodeWithCode(sheet, QStringLiteral("010101003001"));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->ParentNode(), division);
    EXPECT_EQ(replaced->LineNo, QStringLiteral("1"));
    EXPECT_EQ(cell(w, replaced, 0), QStringLiteral("1"));
    EXPECT_EQ(cell(w, second, 0), QStringLiteral("2"));
    EXPECT_TRUE(foreignEditorWarnings().isEmpty()) << foreignEditorWarnings().join(u'\n').toStdString();
}

TEST_F(CellEntryTest, CellEditsEndThroughTheViewThatOpenedThem) {
    const QString path = docPath(QStringLiteral("示例工程.yss"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/示例工程.yss"), path));
    TProjectChildwin* w = open(path);
    ASSERT_TRUE(w);
    showWindow();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    TObjectNode* bill = sheet->Nodes(1);
    ASSERT_EQ(app::RowKind(bill), model::saBill);
    ASSERT_GT(bill->NodeCount(), 0);
    TObjectNode* ration = bill->Nodes(0);
    loggedMessages().clear();

    typeInto(w, bill, 5, QStringLiteral("回填方甲"), Qt::Key_Return);
    EXPECT_EQ(bill->View->GetName(), QStringLiteral("回填方甲"));
    // Enter in a cell with a button ends the edit: it keeps the text typed.
    typeInto(w, bill, 11, QStringLiteral("430"), Qt::Key_Return);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("430"));
    typeInto(w, bill, 11, QStringLiteral("440"), Qt::Key_Tab);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("440"));
    // The sample's norm items take a typed quantity in the bill's unit (its template sets
    // UnitExchange): the figure is divided by the norm's unit multiple.
    ASSERT_TRUE(w->ProFile()->FileCalcOption->UnitExchange);
    ASSERT_EQ(ration->View->UnitsRate, 100);
    typeInto(w, ration, 11, QStringLiteral("4.4"), Qt::Key_Return);
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("(4.4)/100"));
    // A code typed over a bill replaces the row the editor stood on.
    typeInto(w, bill, 4, QStringLiteral("010101001"), Qt::Key_Return);
    EXPECT_TRUE(nodeWithCode(sheet, QStringLiteral("010101001001")) ||
                nodeWithCode(sheet, QStringLiteral("010101001002")));

    EXPECT_TRUE(foreignEditorWarnings().isEmpty()) << foreignEditorWarnings().join(u'\n').toStdString();

    // The button of such a cell still reports its press.
    app::TBudgetTreeListColumn* expression = w->ColumnById(11);
    QTreeView* view = w->lstBudgetNode->ViewOf(expression);
    TObjectNode* row = sheet->Nodes(1);
    const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(row), expression);
    view->setCurrentIndex(at);
    view->edit(at);
    settle();
    auto* editor = qobject_cast<app::TBudgetEditButton*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    QSignalSpy clicks(w->lstBudgetNode, &app::TBudgetTreeList::ButtonClick);
    editor->EditButton()->Button()->click();
    settle();
    EXPECT_EQ(clicks.count(), 1);
    EXPECT_TRUE(foreignEditorWarnings().isEmpty()) << foreignEditorWarnings().join(u'\n').toStdString();
}

}  // namespace
}  // namespace qv::project_window
