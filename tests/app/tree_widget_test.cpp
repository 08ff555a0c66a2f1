#include "app/grid/tree_widget.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>

namespace qv::app {
namespace {

void flush() {
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// What a tree shows once placed: where its header, rows and scroll bars stand.
struct TPlaced {
    QRect Header, Viewport, FirstRow, LastRow;
    QSize HeaderHint;
    int VerticalMaximum = 0, HorizontalMaximum = 0;
    bool VerticalShown = false, HorizontalShown = false;
};

TPlaced placed(QTreeWidget& ATree) {
    TPlaced p;
    p.Header = ATree.header()->geometry();
    p.Viewport = ATree.viewport()->geometry();
    p.HeaderHint = ATree.header()->isHidden() ? QSize() : ATree.header()->sizeHint();
    if (ATree.topLevelItemCount() > 0) {
        p.FirstRow = ATree.visualItemRect(ATree.topLevelItem(0));
        p.LastRow = ATree.visualItemRect(ATree.topLevelItem(ATree.topLevelItemCount() - 1));
    }
    p.VerticalMaximum = ATree.verticalScrollBar()->maximum();
    p.HorizontalMaximum = ATree.horizontalScrollBar()->maximum();
    p.VerticalShown = ATree.verticalScrollBar()->isVisible();
    p.HorizontalShown = ATree.horizontalScrollBar()->isVisible();
    return p;
}

void expectSame(const TPlaced& AOld, const TPlaced& ANew) {
    EXPECT_EQ(ANew.Header, AOld.Header);
    EXPECT_EQ(ANew.Viewport, AOld.Viewport);
    EXPECT_EQ(ANew.HeaderHint, AOld.HeaderHint);
    EXPECT_EQ(ANew.FirstRow, AOld.FirstRow);
    EXPECT_EQ(ANew.LastRow, AOld.LastRow);
    EXPECT_EQ(ANew.VerticalMaximum, AOld.VerticalMaximum);
    EXPECT_EQ(ANew.HorizontalMaximum, AOld.HorizontalMaximum);
    EXPECT_EQ(ANew.VerticalShown, AOld.VerticalShown);
    EXPECT_EQ(ANew.HorizontalShown, AOld.HorizontalShown);
}

// Columns with captions and widths, rows, and the header shown or not, set while the tree
// does not show; then it shows.
struct TCase {
    const char* Name;
    QStringList Captions;
    QList<int> Widths;
    int Rows;
    bool HeaderHidden;
};

void build(QTreeWidget& ATree, const TCase& ACase) {
    ATree.setColumnCount(int(ACase.Captions.size()));
    ATree.setHeaderLabels(ACase.Captions);
    ATree.setHeaderHidden(ACase.HeaderHidden);
    for (int i = 0; i < ACase.Widths.size(); ++i)
        ATree.setColumnWidth(i, ACase.Widths[i]);
    for (int r = 0; r < ACase.Rows; ++r) {
        QStringList cells;
        for (int c = 0; c < ACase.Captions.size(); ++c)
            cells << QStringLiteral("行%1列%2").arg(r).arg(c);
        ATree.addTopLevelItem(new QTreeWidgetItem(cells));
    }
}

const TCase kCases[] = {
    {"wide columns, many rows", {QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("单位"), QStringLiteral("单价")},
     {120, 260, 80, 200}, 60, false},
    {"narrow columns, few rows", {QStringLiteral("费用名称"), QStringLiteral("费用"), QStringLiteral("调整后费用")}, {60, 50, 70}, 3, false},
    {"no header, one column", {QStringLiteral("1")}, {}, 40, true},
    {"captions of two lines", {QStringLiteral("审批\n说明"), QStringLiteral("批注时间"), QStringLiteral("X参数")}, {90, 90, 90}, 10, false},
    {"no rows", {QStringLiteral("序号"), QStringLiteral("相似度")}, {400, 400}, 0, false},
};

// How a tree comes not to show while it is built, and how it comes to show.
struct THiding {
    const char* Name;
    // Puts the tree into the shown window so that it does not show; returns the step that
    // shows it.
    std::function<std::function<void()>(QWidget& AWindow, QTreeWidget& ATree)> Place;
};

const THiding kHidings[] = {
    {"a page hidden beside it",
     [](QWidget& AWindow, QTreeWidget& ATree) -> std::function<void()> {
         auto* page = new QWidget(&AWindow);
         AWindow.layout()->addWidget(page);
         (new QVBoxLayout(page))->addWidget(&ATree);
         page->hide();
         return [page] { page->show(); };
     }},
    {"a stack's page not chosen",
     [](QWidget& AWindow, QTreeWidget& ATree) -> std::function<void()> {
         auto* stack = new QStackedWidget(&AWindow);
         AWindow.layout()->addWidget(stack);
         stack->addWidget(new QWidget);
         stack->addWidget(&ATree);
         return [stack] { stack->setCurrentIndex(1); };
     }},
    {"the tree hidden itself",
     [](QWidget& AWindow, QTreeWidget& ATree) -> std::function<void()> {
         AWindow.layout()->addWidget(&ATree);
         ATree.hide();
         return [&ATree] { ATree.show(); };
     }},
};

// The same columns and rows set on a hidden tree, shown, against a plain tree built and shown
// the same way: both stand at the same places.
TEST(TreeWidget, ATreeBuiltWhileHiddenShowsAsAPlainTreeBuiltTheSameWay) {
    for (const THiding& hiding : kHidings)
        for (const TCase& c : kCases) {
            SCOPED_TRACE(std::string(hiding.Name) + ": " + c.Name);
            auto run = [&](QTreeWidget* ATree) {
                QWidget window;
                new QVBoxLayout(&window);
                window.resize(500, 300);
                const std::function<void()> reveal = hiding.Place(window, *ATree);
                window.show();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
                build(*ATree, c);
                flush();
                EXPECT_FALSE(ATree->isVisible());
                reveal();
                flush();
                EXPECT_TRUE(ATree->isVisible());
                return placed(*ATree);
            };
            const TPlaced old = run(new QTreeWidget);
            const TPlaced now = run(new TTreeWidget);
            expectSame(old, now);
        }
}

// A shown tree changed while it shows is placed at once, as a plain one is; hidden and
// changed again, it shows the change when it shows again.
TEST(TreeWidget, AShownTreeIsPlacedAtOnceAndAgainAfterAChangeWhileHidden) {
    auto run = [](QTreeWidget* ATree) {
        std::vector<TPlaced> steps;
        QWidget window;
        (new QVBoxLayout(&window))->addWidget(ATree);
        window.resize(500, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        build(*ATree, kCases[0]);
        flush();
        steps.push_back(placed(*ATree));
        ATree->hide();
        ATree->setHeaderLabels({QStringLiteral("编码\n第二行"), QStringLiteral("名称")});
        ATree->setColumnWidth(1, 900);
        flush();
        ATree->show();
        flush();
        steps.push_back(placed(*ATree));
        return steps;
    };
    const std::vector<TPlaced> old = run(new QTreeWidget);
    const std::vector<TPlaced> now = run(new TTreeWidget);
    ASSERT_EQ(old.size(), now.size());
    for (size_t i = 0; i < old.size(); ++i) {
        SCOPED_TRACE(i);
        expectSame(old[i], now[i]);
    }
    EXPECT_NE(old[0].HeaderHint, old[1].HeaderHint);
}

}  // namespace
}  // namespace qv::app
