// The parts of the bill grid's bottom tabs that a project may never show are made on their
// first show or first ask, in the real window on the fixture project: until then their tab
// holds an empty stand-in; a part made late shows what one made at open shows (rows, texts,
// fonts, states), the commands exist from the start with the same states, and a command run
// makes its page. A browse frame of the library dock makes no query edit and loads no icon.

#include "app/frame/action_list.h"
#include "app/windows/base_dlg.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "model/content/ammount_expression.h"
#include "model/content/obj_view.h"
#include "model/core/name_values.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "project_window/details/amount_detail_page.h"
#include "project_window/details/detail_pages.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/resources/lines/resource_line_actions.h"
#include "project_window/resources/lines/script_panel.h"
#include "tests/project_window/side_pages_fixture.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace qv::project_window::test {
namespace {

using details::TDetailPages;
using model::TObjectNode;

// What a user sees of a list: its rows' texts and checks, the shown columns, the font size,
// how cells open for typing and the popup's commands.
QStringList listLook(QTreeWidget* AList) {
    QStringList out;
    out << QStringLiteral("font %1").arg(AList->font().pointSize())
        << QStringLiteral("triggers %1").arg(int(AList->editTriggers()));
    QStringList hidden;
    for (int c = 0; c < AList->columnCount(); ++c)
        if (AList->isColumnHidden(c))
            hidden << QString::number(c);
    out << QStringLiteral("hidden ") + hidden.join(u',');
    for (QAction* a : AList->actions())
        out << QStringLiteral("action ") + (a->menu() ? a->menu()->title() : a->objectName());
    for (int i = 0; i < AList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = AList->topLevelItem(i);
        QStringList cells;
        for (int c = 0; c < AList->columnCount(); ++c)
            cells << row->text(c) + (row->data(c, Qt::CheckStateRole).isValid()
                                         ? QStringLiteral("[%1]").arg(row->checkState(c))
                                         : QString());
        out << cells.join(u'|');
    }
    return out;
}

QStringList memoLook(QPlainTextEdit* AMemo) {
    return {AMemo->toPlainText(), AMemo->isReadOnly() ? QStringLiteral("read-only") : QStringLiteral("editable")};
}

class LazyBottomPagesTest : public SidePagesTest {
protected:
    // A window of its own for each road: a file open already would only come forward.
    TProjectChildwin* openCopy(int ARoad) {
        TProjectChildwin* w = openByFileMenu(saveSmallProject(QStringLiteral("侧页%1.yss").arg(ARoad), true));
        if (w)
            w->SetModified(false);
        openAnswer.clear();
        return w;
    }
    TObjectNode* ration(TProjectChildwin* w) { return w->ActiveSheetNode()->Nodes(0)->Nodes(0); }
    TObjectNode* bill(TProjectChildwin* w) { return w->ActiveSheetNode()->Nodes(0); }
    // The ration gets two quantity lines and its texts.
    void giveDetails(TProjectChildwin* w) {
        TObjectNode* r = ration(w);
        model::TAmmountExpression* e = r->GetAmmountExpression();
        ASSERT_TRUE(e);
        for (const char* expression : {"1.5*2", "4"}) {
            model::TAmmountExpressionItem* item = e->AddItem();
            item->Content = QStringLiteral("垫层");
            item->Expression = QString::fromLatin1(expression);
        }
        e->Calculate();
        auto* rn = dynamic_cast<model::TRationNode*>(r);
        ASSERT_TRUE(rn);
        rn->JobContent = QStringLiteral("挖土、装车");
        rn->AnNote = QStringLiteral("按天然密实体积计算");
        // The bill above it gets two features and their text.
        auto* b = dynamic_cast<model::TBillNode*>(bill(w));
        ASSERT_TRUE(b);
        for (const char* name : {"土壤类别", "挖土深度"}) {
            auto pair = std::make_unique<model::TNameValues>();
            pair->name = QString::fromUtf8(name);
            pair->ResultValue = QStringLiteral("三类土");
            pair->Selected = true;
            b->Inds.AddNameValues(std::move(pair));
        }
        b->View->IndContent = QStringLiteral("土壤类别:三类土");
    }
    // Every late part of the window as it looks.
    QStringList look(TProjectChildwin* w) {
        fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
        TDetailPages* d = pages->Details;
        QStringList out = listLook(pages->lstFee());
        out << listLook(d->pgAmountExp()->lstAmountExp) << d->pgAmountExp()->LabelAmountexptotal->text()
            << d->pgAmountExp()->tbxdtmAmountExpPos->text() << memoLook(d->mmoWorkCentext())
            << memoLook(d->mmoCalcRule()) << listLook(pages->lstBillNameValues())
            << memoLook(pages->mmoBillIndStrValue())
            << QStringLiteral("option %1").arg(pages->chkBillIndOnlyValue()->isChecked());
        auto* names = pages->findChild<QPushButton*>(QStringLiteral("BtnBillInd_GetRationName"));
        out << QStringLiteral("names %1").arg(names && names->isEnabled());
        // The debug sheet lists the focused row's fields (with addresses and the time).
        TObjectNode* focused = w->FocusedNode();
        out << QStringLiteral("debug %1").arg(focused && pages->mmoDebug()->toPlainText().contains(focused->View->GetCode()));
        for (int i = 0; i < pages->count(); ++i)
            out << QStringLiteral("%1 %2").arg(pages->tabText(i)).arg(pages->isTabVisible(i));
        return out;
    }
    QStringList states(TProjectChildwin* w, const QStringList& ANames) {
        w->actlst1->UpdateActions();
        QStringList out;
        for (const QString& name : ANames) {
            QAction* a = w->actlst1->Action(name);
            out << name + (a ? (a->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off")) : QStringLiteral(" missing"));
        }
        return out;
    }
};

TEST_F(LazyBottomPagesTest, HiddenTabsHoldStandInsUntilChosenAndAreMadeOnce) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    const QStringList captions{QStringLiteral("人材机明细"), QStringLiteral("查看单价构成"), QStringLiteral("统筹工程量"),
                               QStringLiteral("项目特征"), QStringLiteral("工作内容、附注"), QStringLiteral("调试窗口")};
    for (int i = 0; i < captions.size(); ++i)
        EXPECT_EQ(pages->tabText(i), captions[i]) << i;
    EXPECT_FALSE(pages->isTabVisible(5));
    const struct {
        int Tab;
        const char* Inner;  // a widget only the made page has
    } lazy[] = {{1, "lstFee"}, {2, "lstAmountExp"}, {3, "lstBillNameValues"}, {4, "mmoWorkCentext"}, {5, "mmoDebug"}};
    const int tabs = pages->count();
    // Nothing but an empty stand-in (which may carry the page's name).
    for (const auto& p : lazy) {
        QWidget* found = pages->findChild<QWidget*>(QString::fromLatin1(p.Inner));
        EXPECT_TRUE(!found || (found->metaObject() == &QWidget::staticMetaObject && found->children().isEmpty()))
            << p.Inner;
        EXPECT_TRUE(pages->widget(p.Tab)->children().isEmpty()) << p.Inner;
    }
    for (const auto& p : lazy) {
        SCOPED_TRACE(p.Inner);
        pages->setTabVisible(p.Tab, true);
        pages->setCurrentIndex(p.Tab);
        QWidget* made = pages->widget(p.Tab);
        EXPECT_EQ(pages->currentIndex(), p.Tab);
        EXPECT_EQ(pages->tabText(p.Tab), captions[p.Tab]);
        EXPECT_EQ(pages->count(), tabs);
        ASSERT_TRUE(made->objectName() == QString::fromLatin1(p.Inner) || made->findChild<QWidget*>(QString::fromLatin1(p.Inner)));
        pages->setCurrentIndex(0);
        pages->setCurrentIndex(p.Tab);
        EXPECT_EQ(pages->widget(p.Tab), made);
    }
}

TEST_F(LazyBottomPagesTest, APartMadeLateShowsWhatOneMadeAtOpenShows) {
    // One window makes every part at open and then focuses the rows; the other makes them
    // after the rows were focused, by asking and by choosing their tabs.
    QStringList early, asked, chosen;
    for (int road = 0; road < 3; ++road) {
        TProjectChildwin* w = openCopy(road);
        ASSERT_TRUE(w);
        giveDetails(w);
        w->HasAdminAccount = true;
        w->ShowAdminTools();
        // The lists take 15 points from the window's pass at open, which a part made later
        // has missed.
        system->FFontSizeIndex = 1;
        if (road == 0)
            look(w);
        w->UpdateFonts(true);
        w->FocusNode(bill(w));
        w->FocusNode(ration(w));
        if (road == 2)
            for (int i = 0; i < w->pgcBudgetBottom->count(); ++i)
                w->pgcBudgetBottom->setCurrentIndex(i);
        w->pgcBudgetBottom->setCurrentIndex(0);
        (road == 0 ? early : road == 1 ? asked : chosen) = look(w);
        w->SetModified(false);
        w->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(early.contains(QStringLiteral("挖土、装车")));
    EXPECT_TRUE(early.contains(QStringLiteral("debug 1")));
    EXPECT_TRUE(early.contains(QStringLiteral("土壤类别:三类土")));
    EXPECT_EQ(early.first(), QStringLiteral("font 15"));
    EXPECT_TRUE(early.contains(QStringLiteral("action actBudget_fee_Clear")));
    EXPECT_EQ(asked.join(u'\n').toStdString(), early.join(u'\n').toStdString());
    EXPECT_EQ(chosen.join(u'\n').toStdString(), early.join(u'\n').toStdString());
}

TEST_F(LazyBottomPagesTest, AMadeListThatIsHiddenTakesTheFocusedRowsFillWhenItsTabShows) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    giveDetails(w);
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    QTreeWidget* fee = pages->lstFee();
    QTreeWidget* features = pages->lstBillNameValues();
    // Read as the user sees them, without asking the pages.
    auto rows = [](QTreeWidget* list) { return listLook(list).join(u'\n').toStdString(); };
    auto showTab = [pages](QWidget* page) {
        pages->setCurrentIndex(0);
        pages->setCurrentIndex(pages->indexOf(page));
    };
    w->FocusNode(ration(w));
    w->FocusNode(bill(w));
    showTab(features->parentWidget());
    const std::string before = rows(features);
    pages->setCurrentIndex(0);
    // The bill gains a feature and is focused again while both lists are hidden: they show
    // the new fill once chosen.
    auto* b = dynamic_cast<model::TBillNode*>(bill(w));
    ASSERT_TRUE(b);
    auto pair = std::make_unique<model::TNameValues>();
    pair->name = QStringLiteral("运距");
    b->Inds.AddNameValues(std::move(pair));
    w->FocusNode(ration(w));
    w->FocusNode(bill(w));
    showTab(features->parentWidget());
    const std::string after = rows(features);
    showTab(fee);
    const std::string fees = rows(fee);
    EXPECT_NE(after, before);
    EXPECT_NE(after.find("运距"), std::string::npos);
    EXPECT_EQ(after, rows(pages->lstBillNameValues()));
    EXPECT_EQ(fees, rows(pages->lstFee()));
}

TEST_F(LazyBottomPagesTest, CommandsExistFromTheStartWithTheSameStatesAndMakeTheirPage) {
    const QStringList names{QStringLiteral("actBudget_ManpowerAdd"),    QStringLiteral("actBudget_ManpowerDelete"),
                            QStringLiteral("actBudget_ManpowerCopy"),   QStringLiteral("actBudget_ManpowerClear"),
                            QStringLiteral("actBudget_ManpowerRecalc"), QStringLiteral("actBudget_ManpowerWrite"),
                            QStringLiteral("actBudget_fee_Clear"),      QStringLiteral("actBudget_CalcNode"),
                            QStringLiteral("actBudgetScript_XParam"),   QStringLiteral("actBudgetScript_SaveScript"),
                            QStringLiteral("actBillInd_Add"),           QStringLiteral("actBillInd_Del"),
                            QStringLiteral("actBillInd_GetRationName")};
    QStringList made, late;
    for (int road = 0; road < 2; ++road) {
        TProjectChildwin* w = openCopy(road);
        ASSERT_TRUE(w);
        giveDetails(w);
        if (road == 0) {
            w->pgcBudgetBottom->lstFee();
            w->pgcBudgetBottom->Details->pgAmountExp();
            w->pgcBudgetBottom->LineActions->pnlScript();
            w->pgcBudgetBottom->lstBillNameValues();
        }
        w->FocusNode(ration(w));
        (road == 0 ? made : late) = states(w, names);
        if (road == 1) {
            // The page's rows are there once a command runs.
            EXPECT_EQ(w->pgcBudgetBottom->findChild<QWidget*>(QStringLiteral("lstAmountExp")), nullptr);
            w->actlst1->Action(QStringLiteral("actBudget_ManpowerAdd"))->trigger();
            EXPECT_EQ(w->pgcBudgetBottom->Details->pgAmountExp()->lstAmountExp->topLevelItemCount(), 3);
        }
        w->SetModified(false);
        w->close();
        QApplication::processEvents();
    }
    EXPECT_TRUE(made.contains(QStringLiteral("actBudget_ManpowerRecalc on")));
    EXPECT_EQ(late.join(u'\n').toStdString(), made.join(u'\n').toStdString());
}

TEST_F(LazyBottomPagesTest, TheScriptPanelAndTheSubmittedListWaitForTheirFirstUse) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    fees::TBudgetBottomPages* pages = w->pgcBudgetBottom;
    w->FocusNode(ration(w));
    EXPECT_EQ(pages->findChild<QWidget*>(QStringLiteral("pnlScript")), nullptr);
    EXPECT_EQ(pages->findChild<QWidget*>(QStringLiteral("lstVsBudgetExChange")), nullptr);
    lines::TResourceLineActions* lines = pages->LineActions;
    lines::TScriptPanel* panel = lines->pnlScript();
    ASSERT_EQ(lines->pnlScript(), panel);
    EXPECT_TRUE(panel->isHidden());
    auto* bar = panel->findChild<QToolBar*>(QStringLiteral("tbxtlbrNodeScript"));
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->actions().size(), 5);  // the caption and four commands
    EXPECT_TRUE(panel->actions().contains(w->actlst1->Action(QStringLiteral("actBudgetScript_SaveScript"))));
    // In the page's splitter: the line column, then the panel.
    auto* area = qobject_cast<QSplitter*>(panel->parentWidget());
    ASSERT_TRUE(area);
    EXPECT_EQ(area->widget(area->indexOf(panel) - 1)->objectName(), QStringLiteral("splVsExChange"));
    QTreeWidget* audit = lines->lstVsBudgetExChange();
    EXPECT_TRUE(audit->isHidden());
    EXPECT_EQ(audit->parentWidget()->objectName(), QStringLiteral("splVsExChange"));
    EXPECT_EQ(audit->font().pointSize(), pages->lstBudgetExChange->font().pointSize());
}

TEST_F(LazyBottomPagesTest, OnlyTheSearchFrameMakesItsQueryEditAndIcon) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TLibraryDock* dock = w->LibraryDock;
    libraries::TDataBaseViewDlg* browse = dock->Frame(dock->sbxpgcDB->currentIndex());
    EXPECT_TRUE(browse->BtnOfQuery->icon().isNull());
    EXPECT_FALSE(browse->cbbOfQuery->isEditable());
    // Set up for searching, the frame takes typed text before it ever shows.
    libraries::TDataBaseViewDlg* search = dock->Frame(4);
    EXPECT_TRUE(search->cbbOfQuery->isEditable());
    search->cbbOfQuery->setEditText(QStringLiteral("挖土"));
    EXPECT_EQ(search->cbbOfQuery->currentText(), QStringLiteral("挖土"));
    dock->sbxpgcDB->setCurrentIndex(4);
    if (!w->isVisible() || !dock->tbxdckblpnlDB->isVisible())
        GTEST_SKIP() << "the dock does not show";
    EXPECT_TRUE(search->pnlOfQuery->isVisible());
    EXPECT_FALSE(search->BtnOfQuery->icon().isNull());
}

}  // namespace
}  // namespace qv::project_window::test
