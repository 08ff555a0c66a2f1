// "特符与品牌产地": the character grid's rows, the brand list kept in its file, and a
// double-click that types the character into the focused grid cell of the document window.

#include "app/system/hooks.h"
#include "app/tools/calc_and_char_dlg.h"
#include "tests/app/test_childwin.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

// Builds ACount one-character strings from consecutive code points starting at U+2460, so the
// entry at index i can be worked out again as 0x2460 + i. A count of 0 gives an empty list.
QStringList entries(int ACount) {
    QStringList out;
    for (int i = 0; i < ACount; ++i)
        out << QString(QChar(0x2460 + i));  // ①, ②, ...
    return out;
}

TEST(CalcAndChar, RowsOfTenThenTheRest) {
    const struct {
        int count;
        // Expected length of each row. A full last row is still followed by an empty one: 20
        // entries give 10, 10 and 0, and no entries at all give a single empty row.
        std::vector<int> cells;
    } cases[] = {{23, {10, 10, 3}}, {20, {10, 10, 0}}, {0, {0}}};
    for (const auto& c : cases) {
        const std::vector<QStringList> rows = CharacterRows(entries(c.count));
        std::vector<int> cells;
        for (const QStringList& r : rows)
            cells.push_back(int(r.size()));
        EXPECT_EQ(cells, c.cells) << c.count;
        // Row lengths alone would not show a wrong order. The last of 23 entries has index 22 and
        // must close the third row.
        if (c.count == 23)
            EXPECT_EQ(rows[2].constLast(), QString(QChar(0x2460 + 22)));
    }
}

TEST(CalcAndChar, LinesInCodePage936) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("品牌产地.txt"));
    ASSERT_TRUE(WriteCodePageLines(name, {QStringLiteral("海螺 安徽"), QStringLiteral("华新")}));
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Each Chinese character takes two bytes and the space one; the last line ends in CR LF too.
    EXPECT_EQ(f.readAll(), QByteArray("\xba\xa3\xc2\xdd \xb0\xb2\xbb\xd5\r\n\xbb\xaa\xd0\xc2\r\n"));
    // The closing line end does not come back as a third, empty line.
    EXPECT_EQ(ReadCodePageLines(name), (QStringList{"海螺 安徽", "华新"}));
    EXPECT_TRUE(ReadCodePageLines(dir.filePath(QStringLiteral("none.txt"))).isEmpty());
}

TEST(CalcAndChar, DoubleClickTypesIntoTheFocusedCell) {
    TTestChildwin window(1, QStringLiteral("project"));
    auto* grid = new QTreeView(window.lblDocument->parentWidget());
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("m")));
    grid->setModel(&model);
    grid->resize(200, 100);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    grid->setFocus();
    grid->setCurrentIndex(model.index(0, 0));
    // The lambda refers to the local window, so the hook is usable only while that window lives.
    hooks::ActiveChildwin = [&window] { return static_cast<QWidget*>(&window); };

    TCalcAndCharDlg dlg;
    const std::vector<QStringList> rows = CharacterRows({QStringLiteral("³"), QStringLiteral("²")});
    dlg.lstChar->setRowCount(1);
    dlg.lstChar->setItem(0, 0, new QTableWidgetItem(rows[0][0]));
    // An empty cell types nothing.
    dlg.lstChar->setCurrentCell(0, 5);
    dlg.lstCharDblClick();
    // The focus is still on the tree itself, so no cell editor was opened.
    EXPECT_EQ(QApplication::focusWidget(), grid);
    dlg.lstChar->setCurrentCell(0, 0);
    dlg.lstCharDblClick();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the cell's editor is open";
    // The character follows the text already in the cell instead of replacing it.
    EXPECT_EQ(editor->text(), QStringLiteral("m³"));
    hooks::ActiveChildwin = nullptr;
    // With no hook there is no target window, and the call reports that with false.
    EXPECT_FALSE(InsertTextIntoActiveWindow(QStringLiteral("x")));
}

}  // namespace
}  // namespace qv::app::test
