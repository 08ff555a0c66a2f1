// A window shown with its layouts and its views' rows still to be placed is placed before its
// first paint: it ends where the event loop alone would place it, and is painted once.

#include "tests/support/paint_count.h"
#include "app/windows/pending_layout.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QLabel>
#include <QMap>
#include <QScrollBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace qv::app {
namespace {

using test_support::TPaintCount;

// A window filled while hidden: a tab page with a tree of ARows rows (enough of them need a
// scroll bar) and a caption beside it. With other than 2 columns the tree's last column
// stretches over what the others leave (a single one under a hidden header), as the tree's
// width comes from the layout; a caption in rich text lays its text out at its own size.
struct TFilledWindow {
    std::unique_ptr<QWidget> Window = std::make_unique<QWidget>();
    QTreeWidget* Tree = nullptr;
    QLabel* Caption = nullptr;

    explicit TFilledWindow(int ARows, int AColumns = 2, bool ARichCaption = false) {
        auto* layout = new QVBoxLayout(Window.get());
        auto* tabs = new QTabWidget(Window.get());
        layout->addWidget(tabs);
        Tree = new QTreeWidget;
        tabs->addTab(Tree, QStringLiteral("清单"));
        Caption = new QLabel(Window.get());
        layout->addWidget(Caption);
        Window->resize(420, 300);
        // An activated window is painted again in its active colours: these stay inactive,
        // as a window inside the document area does.
        Window->setAttribute(Qt::WA_ShowWithoutActivating);
        Window->show();
        Tree->setColumnCount(AColumns);
        if (AColumns != 2) {
            Tree->header()->setStretchLastSection(true);
            Tree->setHeaderHidden(AColumns == 1);
        }
        for (int i = 0; i < ARows; ++i)
            new QTreeWidgetItem(Tree, {QStringLiteral("分部%1").arg(i), QStringLiteral("说明")});
        Caption->setText(ARichCaption ? QStringLiteral("<span style=\"background:lime\">&nbsp;&nbsp;</span> 共%1项").arg(ARows)
                                      : QStringLiteral("共%1项").arg(ARows));
    }
    // Every widget's place, in the order the widgets were made.
    QList<QRect> Places() const {
        QList<QRect> places;
        for (QWidget* w : Window->findChildren<QWidget*>())
            places << QRect(w->mapTo(Window.get(), QPoint(0, 0)), w->size());
        return places;
    }
};

void serve() {
    for (int i = 0; i < 4; ++i)
        QApplication::processEvents();
}

TEST(PendingLayoutTest, AWindowLaidOutAheadEndsAsTheLoopPlacesItAndIsPaintedOnce) {
    const struct {
        const char* name;
        int rows;
        int columns;
        bool richCaption;
    } cases[] = {{"no rows", 0, 2, false},
                 {"rows that fit", 3, 2, false},
                 {"rows that need a scroll bar", 200, 2, false},
                 // Headers place stretched sections on a timer once their tree has its
                 // width, and the tree answers with one more of its own: both run ahead too.
                 {"a stretched last column and a scroll bar", 200, 4, false},
                 {"no rows in one stretched column under a hidden header", 0, 1, false},
                 {"a caption in rich text", 3, 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFilledWindow byLoop(c.rows, c.columns, c.richCaption);
        serve();

        TFilledWindow ahead(c.rows, c.columns, c.richCaption);
        LayOutShownWindow(ahead.Window.get());
        // The rows are placed now, before any paint.
        if (c.rows > 0)
            EXPECT_TRUE(ahead.Tree->visualItemRect(ahead.Tree->topLevelItem(0)).isValid());
        TPaintCount count;
        for (QWidget* w : ahead.Window->findChildren<QWidget*>())
            w->installEventFilter(&count);
        ahead.Window->installEventFilter(&count);
        serve();

        EXPECT_EQ(ahead.Places(), byLoop.Places());
        for (int column = 0; column < c.columns; ++column)
            EXPECT_EQ(ahead.Tree->columnWidth(column), byLoop.Tree->columnWidth(column)) << column;
        EXPECT_EQ(ahead.Tree->verticalScrollBar()->isVisible(), byLoop.Tree->verticalScrollBar()->isVisible());
        EXPECT_EQ(ahead.Tree->verticalScrollBar()->isVisible(), c.rows == 200);
        EXPECT_EQ(count.Paints.value(ahead.Tree->viewport()), 1);
        EXPECT_EQ(count.Paints.value(ahead.Caption), 1);
        for (auto it = count.Paints.cbegin(); it != count.Paints.cend(); ++it)
            EXPECT_LE(it.value(), 1) << it.key()->metaObject()->className();
        // Rendered again here (which paints once more): what the window shows is the same.
        for (QWidget* w : ahead.Window->findChildren<QWidget*>())
            w->removeEventFilter(&count);
        EXPECT_EQ(ahead.Window->grab().toImage(), byLoop.Window->grab().toImage());
    }
}

TEST(PendingLayoutTest, AHiddenWindowIsLeftAlone) {
    QWidget hidden;
    auto* tree = new QTreeWidget(&hidden);
    new QTreeWidgetItem(tree, {QStringLiteral("行")});
    LayOutShownWindow(&hidden);
    LayOutShownWindow(nullptr);
    EXPECT_FALSE(hidden.isVisible());
}

}  // namespace
}  // namespace qv::app
