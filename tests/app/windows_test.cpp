/*
 * Drives the wait window, input dialogs, base dialog and frame, edit button and pickers as a user
 * or a worker thread would, then checks the widgets and the values handed back. Modal dialogs do
 * not wait for a user: an Answer installs a function that receives the dialog, works its controls
 * and returns its result code. The wait window is a single shared form, created by the first show
 * and freed after each of its tests. Other shared settings, such as the active window hook and the
 * client system, are put back by the tests that change them.
 */
#include "app/windows/animate.h"
#include "app/windows/base_dlg.h"
#include "app/frame/base_frame.h"
#include "app/system/client_system.h"
#include "app/windows/edit_button.h"
#include "app/system/hooks.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/windows/select_dialogs.h"
#include "tests/support/paint_count.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

namespace qv::app {
namespace {

// Installs a dialog answerer for one test and removes it afterwards.
struct Answer {
    // Setting an answerer replaces the one before, so of several Answer objects alive in one test
    // the latest takes effect.
    explicit Answer(std::function<int(QDialog*)> f) { SetDialogAnswerer(std::move(f)); }
    // Leaves no answerer at all instead of bringing back an earlier one. A function that holds
    // references to a test's locals is thus gone when the test ends.
    ~Answer() { SetDialogAnswerer({}); }
};

// Frees the shared form after each test, so the next one starts without a window and without state
// left from an earlier wait.
class WaitWindowTest : public ::testing::Test {
protected:
    void TearDown() override { FreeProgressForm(); }
};

TEST_F(WaitWindowTest, CallsBeforeTheFirstShowDoNothing) {
    FreeProgressForm();
    HideProgress();
    UpdateProgress(3);
    SetProgressTitle(QStringLiteral("x"));
    PostProgressTitle(QStringLiteral("x"));
    PostHideProgress();
    // None of the calls above creates the form; only a show does.
    EXPECT_EQ(ProgressForm(), nullptr);
}

TEST_F(WaitWindowTest, AnimationOrBarByMaximum) {
    // A maximum of 0 means the length is unknown: the picture and its label show. A maximum above
    // 0 shows the bar and the title instead, as the second show below does.
    ShowWaitForm(QStringLiteral("加载数据库..."), 0);
    TProgressForm* f = ProgressForm();
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("请稍候..."));
    EXPECT_TRUE(f->ani1->isVisible());
    EXPECT_TRUE(f->lbl1->isVisible());
    EXPECT_FALSE(f->lblTitle->isVisible());
    EXPECT_FALSE(f->ProgressBar->isVisible());
    EXPECT_EQ(f->lbl1->text(), QStringLiteral("加载数据库..."));

    ShowWaitForm(QStringLiteral("导入"), 10);
    EXPECT_EQ(ProgressForm(), f);  // one window for the run
    EXPECT_FALSE(f->ani1->isVisible());
    EXPECT_FALSE(f->lbl1->isVisible());
    EXPECT_TRUE(f->ProgressBar->isVisible());
    EXPECT_EQ(f->ProgressBar->maximum(), 10);
    EXPECT_EQ(f->ProgressBar->value(), 0);
    for (int i = 1; i <= 10; ++i)
        SetWaitFormPosition(i);
    EXPECT_EQ(f->ProgressBar->value(), 10);
    // Titles within a frame of the last one shown wait for the loop, which shows the last.
    SetWaitFormTitle(QStringLiteral("第一步"));
    SetWaitFormTitle(QStringLiteral("第二步"));
    // Serves the loop so that the held-back title appears; the first of the two is dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(f->lblTitle->text(), QStringLiteral("第二步"));
    // A frame later, a title shows at once.
    QTest::qWait(50);
    SetWaitFormTitle(QStringLiteral("第三步"));
    EXPECT_EQ(f->lblTitle->text(), QStringLiteral("第三步"));
    // A title goes into both labels, also the one hidden in the current mode, so the text is right
    // whichever mode shows next.
    EXPECT_EQ(f->lbl1->text(), QStringLiteral("第三步"));
    HideWaitForm();
    EXPECT_FALSE(f->isVisible());
}

// The wait window shows painted, and only once: the loop served after the show finds its
// running picture painted already.
TEST_F(WaitWindowTest, ShowsPaintedOnce) {
    test_support::TEventCount paints(QEvent::Paint);
    // The first show and hide only create the form, because the picture has to exist before the
    // counter can be attached. Their paints are not counted.
    ShowProgress(QStringLiteral("准备"), 0);
    HideProgress();
    ProgressForm()->ani1->installEventFilter(&paints);
    ShowProgress(QStringLiteral("打开"), 0);
    // The loop is not served by the test before this check, so the one paint took place inside the
    // show itself.
    EXPECT_EQ(paints.Count, 1);
    EXPECT_EQ(ProgressForm()->lbl1->text(), QStringLiteral("打开"));
    HideProgress();
}

// The running picture steps from the first frame to the stop frame and round again while the
// wait window shows; hidden, it stands, and the next show plays it from the start.
TEST_F(WaitWindowTest, TheRunningPictureStepsOnlyWhileItShows) {
    ShowProgress(QStringLiteral("导入"), 0);
    TAnimate* ani = ProgressForm()->ani1;
    EXPECT_TRUE(ani->Active());
    EXPECT_EQ(ani->StopFrame(), 12);
    EXPECT_EQ(ani->Frame(), 1);
    QList<int> frames{ani->Frame()};
    // Polled far more often than a frame lasts, so no frame is missed.
    QTest::qWaitFor([&] {
        if (frames.last() != ani->Frame())
            frames << ani->Frame();
        // Fourteen entries cover frames 1 to 12 and then 1 and 2, enough to see the picture start
        // again.
        return frames.size() >= 14;
    }, 5000);
    ASSERT_GE(frames.size(), 14);
    const int twelve = int(frames.indexOf(12));
    // Without this stop a missing 12 would give index -1, and the next check would look at entry
    // 0, which is 1, and pass.
    ASSERT_GE(twelve, 0) << "the picture reaches its stop frame";
    EXPECT_EQ(frames.value(twelve + 1), 1) << "and starts round again";
    for (int i = 1; i < frames.size(); ++i)
        if (frames[i - 1] != 12)
            EXPECT_EQ(frames[i], frames[i - 1] + 1);

    HideProgress();
    const int stood = ani->Frame();
    QTest::qWait(350);
    EXPECT_EQ(ani->Frame(), stood);
    // With a maximum the bar takes the picture's place, and the hidden picture does not run. The
    // show after it, with 0, begins at frame 1 and not at the frame where it stood.
    ShowProgress(QStringLiteral("导入"), 10);
    EXPECT_FALSE(ani->isVisible());
    EXPECT_FALSE(ani->Active());
    ShowProgress(QStringLiteral("导入"), 0);
    EXPECT_EQ(ani->Frame(), 1);
    EXPECT_TRUE(ani->Active());
    HideProgress();
}

// A window the wait window disables is not painted greyed for a wait that ends before the loop
// runs again: it is painted once, as it comes back. A longer wait paints it greyed.
TEST_F(WaitWindowTest, AWindowIsPaintedGreyOnlyForAWaitThatLasts) {
    // Notes for each paint whether the widget was enabled at that moment. Returning false lets the
    // paint go on as usual.
    struct TPaintsByState : QObject {
        QList<bool> EnabledAtPaint;
        bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
            if (AEvent->type() == QEvent::Paint)
                EnabledAtPaint << static_cast<QWidget*>(AWatched)->isEnabled();
            return false;
        }
    };
    QWidget main;
    auto* button = new QPushButton(QStringLiteral("计算"), &main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Lets the first paints of the new window finish before the filter is attached, so that only
    // paints caused by the wait are noted.
    QTest::qWait(20);
    TPaintsByState paints;
    button->installEventFilter(&paints);

    ShowProgress(QStringLiteral("打开"), 0);
    EXPECT_FALSE(button->isEnabled());
    HideProgress();
    // No loop ran between show and hide, so the grey state was not painted. The single paint took
    // place within the hide, with the button enabled again.
    EXPECT_EQ(paints.EnabledAtPaint, QList<bool>{true});

    paints.EnabledAtPaint.clear();
    ShowProgress(QStringLiteral("计算"), 0);
    // Serving the loop during the wait makes it one that lasts, so the grey paint appears and the
    // hide adds the normal one.
    QTest::qWait(20);
    EXPECT_EQ(paints.EnabledAtPaint, QList<bool>{false});
    HideProgress();
    EXPECT_EQ(paints.EnabledAtPaint, (QList<bool>{false, true}));
    button->removeEventFilter(&paints);
}

TEST_F(WaitWindowTest, DisablesOtherWindowsAndRestoresOnlyThose) {
    QWidget main;
    main.show();
    // Although it has a parent, a dialog is a window of its own and is disabled and restored
    // separately from that parent.
    QDialog child(&main);  // a window owned by another window
    child.show();
    QWidget alreadyOff;
    // Disabled before the wait begins. The hide gives back only what the show took, so this window
    // has to stay disabled.
    alreadyOff.setEnabled(false);
    alreadyOff.show();
    // Made on the heap so that it can be deleted in the middle of the wait, while it is among the
    // disabled windows.
    auto* freed = new QWidget;
    freed->show();

    ShowProgress(QStringLiteral("计算"), 0);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_FALSE(child.isEnabled());
    EXPECT_FALSE(freed->isEnabled());
    // The wait window leaves itself out, or it would be disabled along with the rest.
    EXPECT_TRUE(ProgressForm()->isEnabled());
    // A window opened meanwhile is taken by a second show; one hide restores all.
    QWidget later;
    later.show();
    ShowProgress(QStringLiteral("计算"), 0);
    EXPECT_FALSE(later.isEnabled());
    delete freed;  // freed while disabled: skipped on restore
    HideProgress();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(child.isEnabled());
    EXPECT_TRUE(later.isEnabled());
    EXPECT_FALSE(alreadyOff.isEnabled());
    EXPECT_TRUE(ProgressForm()->isEnabled());
}

// A window still being built (not shown) is left as it is unless it shows during the wait;
// one shown during the wait is disabled then and restored with the others.
TEST_F(WaitWindowTest, HiddenWindowsAreDisabledOnlyWhenTheyShow) {
    QWidget main;
    main.show();
    QWidget staysHidden;
    auto* inside = new QWidget(&staysHidden);
    // Qt keeps a widget's own disabled state apart from the one it gets from its parent. Enabling
    // the outer window again must not clear this one.
    inside->setEnabled(false);  // disabled of its own: stays so
    QWidget showsLater;
    QWidget ownedLater;  // made a child before it shows: not a window of its own any more

    ShowProgress(QStringLiteral("打开"), 0);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(staysHidden.isEnabled());
    EXPECT_TRUE(showsLater.isEnabled());
    showsLater.show();
    // Disabled at once by showing, without the loop being served in between.
    EXPECT_FALSE(showsLater.isEnabled());
    // As a child of the main window it gets its disabled state from there. After the hide it has
    // to be enabled again and must not be left disabled on its own account.
    ownedLater.setParent(&main);
    ownedLater.show();
    HideProgress();
    EXPECT_TRUE(main.isEnabled());
    EXPECT_TRUE(showsLater.isEnabled());
    EXPECT_TRUE(ownedLater.isEnabled());
    EXPECT_TRUE(staysHidden.isEnabled());
    EXPECT_FALSE(inside->isEnabled());
    // After the wait a window shows as it is.
    staysHidden.show();
    EXPECT_TRUE(staysHidden.isEnabled());
}

TEST_F(WaitWindowTest, ThreadsDriveItOnlyThroughTheirMessages) {
    QWidget main;
    main.show();
    ShowProgress(QStringLiteral("开始"), 0);
    TProgressForm* f = ProgressForm();
    Qt::HANDLE handledOn = nullptr;
    QObject::connect(f->lbl1, &QObject::objectNameChanged, [] {});
    QThread* worker = QThread::create([&] {
        PostProgressTitle(QStringLiteral("重算第3个单位工程"));
        handledOn = QThread::currentThreadId();
        PostHideProgress();
    });
    worker->start();
    // wait(5) returns false until the worker has ended. Between the waits the main thread serves
    // its events, so the worker's messages can reach the form, which belongs to this thread.
    while (!worker->wait(5))
        QCoreApplication::processEvents();
    delete worker;
    EXPECT_NE(handledOn, QThread::currentThreadId());
    EXPECT_EQ(f->lbl1->text(), QStringLiteral("重算第3个单位工程"));
    EXPECT_EQ(f->lblTitle->text(), QStringLiteral("重算第3个单位工程"));
    // The posted hide does the same as a direct one: the form disappears and the disabled windows
    // come back.
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(main.isEnabled());
}

// ---- input dialogs ------------------------------------------------------------------------

TEST(InputQuery, TextIntegerPasswordAndCode) {
    QString text = QStringLiteral("旧值");
    {
        Answer a([](QDialog* d) {
            // The cast is unchecked and relies on the call under test opening a TInputQuery.
            auto* q = static_cast<TInputQuery*>(d);
            EXPECT_EQ(q->windowTitle(), QStringLiteral("重命名"));
            EXPECT_EQ(q->lblPrompt->text(), QStringLiteral("名称"));
            // The old value is fully selected, so typing replaces it.
            EXPECT_EQ(q->edValue->selectedText(), QStringLiteral("旧值"));
            EXPECT_FALSE(q->edtCode->isVisible());
            q->edValue->setText(QStringLiteral("新值"));
            QTest::mouseClick(q->btnOK, Qt::LeftButton);
            // The click has already closed the dialog; its result is handed on as the answer, from
            // which the caller sees OK or Cancel.
            return q->result();
        });
        EXPECT_TRUE(ShowInputQuery(QStringLiteral("重命名"), QStringLiteral("名称"), text));
    }
    EXPECT_EQ(text, QStringLiteral("新值"));

    qint32 value = 5;
    {
        Answer a([](QDialog* d) {
            auto* q = static_cast<TInputQuery*>(d);
            q->edValue->clear();
            // "a" is refused and "-" gets through, which leaves a text that is no number.
            // Accepting it stores 0, and the old 5 is not kept.
            QTest::keyClicks(q->edValue, QStringLiteral("a-"));  // only digits and "-" pass
            EXPECT_EQ(q->edValue->text(), QStringLiteral("-"));
            QTest::keyClick(q->edValue, Qt::Key_Return);
            return q->result();
        });
        EXPECT_TRUE(ShowInputQueryInt(QStringLiteral("数量"), QStringLiteral("n"), value));
    }
    EXPECT_EQ(value, 0);

    {
        Answer a([](QDialog* d) {
            auto* q = static_cast<TInputQuery*>(d);
            EXPECT_EQ(q->edValue->echoMode(), QLineEdit::Password);
            q->edValue->setText(QStringLiteral("pw"));
            QTest::mouseClick(q->btnClose, Qt::LeftButton);
            return q->result();
        });
        QString pw = QStringLiteral("keep");
        EXPECT_FALSE(ShowInputQueryPassword(QStringLiteral("密码"), QStringLiteral("p"), pw));
        EXPECT_EQ(pw, QStringLiteral("keep"));  // Cancel leaves the variable
    }

    {
        Answer a([](QDialog* d) {
            auto* q = static_cast<TInputQuery*>(d);
            // The code field appears only in this form of the dialog; the plain query above keeps
            // it hidden. Name and code are both handed back on acceptance.
            EXPECT_TRUE(q->edtCode->isVisible());
            EXPECT_EQ(q->lblCode->text(), QStringLiteral("代码"));
            EXPECT_EQ(q->edtCode->text(), QStringLiteral("C1"));
            q->edtCode->setText(QStringLiteral("C2"));
            q->accept();
            return q->result();
        });
        QString name = QStringLiteral("n"), code = QStringLiteral("C1");
        EXPECT_TRUE(ShowInputQueryCode(QStringLiteral("c"), QStringLiteral("p"), name, code));
        EXPECT_EQ(code, QStringLiteral("C2"));
    }
}

// ---- base dialog and frame ----------------------------------------------------------------

class FakeChildwin : public QWidget, public IChildwinState {
public:
    // Answers straight from the public flags, so a test can set the state it needs.
    bool IsReadOnly() const override { return readOnly; }
    bool IsAdminMode() const override { return admin; }
    bool readOnly = false, admin = false;
};

TEST(BaseDlg, StateOfTheActiveDocumentWindow) {
    TBaseDlg dlg;
    EXPECT_FALSE(dlg.IsReadOnly());  // no active document window
    EXPECT_EQ(dlg.GetActiveChildwin(), nullptr);
    FakeChildwin win;
    win.readOnly = true;
    win.admin = true;
    // The dialog asks this hook at each query, so the same dialog sees a new active window at
    // once. The hook refers to locals and is therefore cleared below.
    hooks::ActiveChildwin = [&win]() -> QWidget* { return &win; };
    EXPECT_TRUE(dlg.IsReadOnly());
    EXPECT_TRUE(dlg.IsAdminMode());
    // A window without a document (the start page) answers false.
    QWidget startPage;
    // A plain widget does not offer IChildwinState, so there is no state to ask for and the answer
    // is false.
    hooks::ActiveChildwin = [&startPage]() -> QWidget* { return &startPage; };
    EXPECT_FALSE(dlg.IsReadOnly());
    hooks::ActiveChildwin = nullptr;
    EXPECT_EQ(dlg.font().family(), QStringLiteral("宋体"));

    TBaseFrame frame;
    EXPECT_FALSE(frame.IsReadOnly());
    // The hook is empty by now, so this true can only come from the frame's owner window. A frame
    // asks its owner, a dialog the active window.
    frame.FOwnerWindow = &win;
    EXPECT_TRUE(frame.IsReadOnly());
}

TEST(BaseDlg, ScaleColumnsByTheWidthOfOneCharacter) {
    QTreeWidget grid;
    grid.setColumnCount(2);
    // Otherwise the last column would stretch to fill the view, and its width would say nothing
    // about the scaling.
    grid.header()->setStretchLastSection(false);
    grid.header()->resizeSection(0, 100);
    grid.header()->resizeSection(1, 41);
    QFont f = grid.font();
    f.setPointSize(18);
    grid.setFont(f);
    QFont small = f;
    small.setPointSize(9);
    const int a = QFontMetrics(small).horizontalAdvance(QStringLiteral("测"));
    const int b = QFontMetrics(f).horizontalAdvance(QStringLiteral("测"));
    ScaleColumns(&grid, 9);
    EXPECT_EQ(grid.header()->sectionSize(0), 100 * b / a);
    // The product is taken before the division, which rounds down. With a = 12 and b = 25, 41 * 25
    // / 12 gives 85, while dividing first would give 82.
    EXPECT_EQ(grid.header()->sectionSize(1), 41 * b / a);
}

TEST(BaseDlg, ConfiguredFontSizeReachesTheTreeViews) {
    QTemporaryDir dir;
    TClientSystem system(dir.path(), dir.path());
    system.FFontSizeIndex = 1;
    // Only a pointer to the local object is set, so it is taken back below before the object goes
    // away.
    SetClientSystem(&system);
    TBaseDlg dlg;
    auto* tree = new QTreeWidget(&dlg);
    tree->setColumnCount(1);
    tree->header()->setStretchLastSection(false);
    tree->header()->resizeSection(0, 80);
    dlg.ApplyFontSize(true);
    SetClientSystem(nullptr);
    // Index 1 stands for 15 points, and the dialog passes that size on to the tree views inside
    // it.
    EXPECT_EQ(tree->font().pointSize(), 15);
    EXPECT_EQ(tree->header()->sectionSize(0), 80);  // only the program's grids rescale
}

// ---- pickers -------------------------------------------------------------------------------

TEST(EditButton, EnterRunsTheButtonOnlyWhenSomeoneListens) {
    TBudgetEditButton edit;
    edit.resize(120, 24);
    edit.show();
    EXPECT_EQ(edit.ButtonWidth(), 16);
    edit.SetButtonCaption(QStringLiteral("..."));
    EXPECT_EQ(edit.EditButton()->Button()->text(), QStringLiteral("..."));
    QSignalSpy returns(&edit, &QLineEdit::returnPressed);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1);  // handled normally

    int clicks = 0;
    // From here on someone listens, so Enter goes to the button and the edit's own returnPressed
    // stays at 1.
    QObject::connect(&edit, &TBudgetEditButton::OnButtonClick, [&] { ++clicks; });
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(returns.count(), 1);  // swallowed
    QTest::mouseClick(edit.EditButton()->Button(), Qt::LeftButton);
    EXPECT_EQ(clicks, 2);
    // The button sits inside the right end; the text stops before it.
    const QRect r = edit.EditButton()->geometry();
    EXPECT_LE(r.right(), edit.width());
    EXPECT_EQ(r.width(), 16);
    // 16 for the button and 1 more keep the text clear of it. Hiding the button gives the whole
    // width back to the text.
    EXPECT_EQ(edit.textMargins().right(), 17);
    edit.SetButtonVisible(false);
    EXPECT_EQ(edit.textMargins().right(), 0);
    auto* focus = new QWidget;
    edit.EditButton()->SetFocusControl(focus);
    // The button has to notice that its focus control is gone, or it would keep a pointer to a
    // deleted widget.
    delete focus;
    EXPECT_EQ(edit.EditButton()->FocusControl(), nullptr);
}

TEST(Pickers, SectionedValuesAndPreselection) {
    // A line in percent signs opens a section, which runs to the next such line. Empty lines are
    // skipped, and a value keeps its part after the bar. Section names match without regard to
    // case.
    const QStringList list{QStringLiteral("%结构类型%"), QStringLiteral("框架|K"), QString(),
                           QStringLiteral("砖混|Z"),    QStringLiteral("%其他%"),
                           QStringLiteral("无"),        QStringLiteral("%地区%"),
                           QStringLiteral("广州")};
    EXPECT_EQ(SectionValues(list, QStringLiteral("结构类型")),
              (QStringList{QStringLiteral("框架|K"), QStringLiteral("砖混|Z")}));
    EXPECT_EQ(SectionValues(list, QStringLiteral("地区")), QStringList{QStringLiteral("广州")});
    EXPECT_TRUE(SectionValues(list, QStringLiteral("none")).isEmpty());
    const QStringList mixed{QStringLiteral("%Abc%"), QStringLiteral("v")};
    EXPECT_EQ(SectionValues(mixed, QStringLiteral("aBC")), QStringList{QStringLiteral("v")});
    const QStringList values{QStringLiteral("Ab"), QStringLiteral("x|1"), QStringLiteral("ab|2")};
    // An exact match of the text before the bar goes first: "ab" finds row 2, though row 0 differs
    // only in case. "AB" has no exact match, so the first one that ignores case, row 0, is taken.
    EXPECT_EQ(PreselectValue(values, QStringLiteral("ab")), 2);
    EXPECT_EQ(PreselectValue(values, QStringLiteral("AB")), 0);
    EXPECT_EQ(PreselectValue(values, QStringLiteral("q")), -1);
}

TEST(Pickers, SelectedValueDialogWithEditing) {
    QStringList list{QStringLiteral("%类型%"), QStringLiteral("甲"), QStringLiteral("乙")};
    QString value = QStringLiteral("乙");
    bool edited = true;
    // The editor opens from within the first dialog, so the same function is called a second time
    // before the first call has returned. The counter tells the two apart.
    int depth = 0;
    Answer a([&](QDialog* d) {
        if (depth++ == 0) {
            auto* dlg = static_cast<TSelectedValueDlg*>(d);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("选择内容"));
            // The section line is not listed, so the second value stands in row 1.
            EXPECT_EQ(dlg->lstValues->currentRow(), 1);
            QTest::mouseClick(dlg->btnEdit, Qt::LeftButton);  // nested editor below
            // The click returns only after the nested editor has closed, so the list already shows
            // the new value.
            EXPECT_EQ(dlg->lstValues->count(), 3);
            dlg->lstValues->setCurrentRow(2);
            QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
            return dlg->result();
        }
        auto* editor = static_cast<TEditDlg*>(d);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("编辑"));
        editor->mmoEdit->setPlainText(QStringLiteral("%类型%\n甲\n乙\n丙"));
        QTest::mouseClick(editor->btnOK, Qt::LeftButton);
        return editor->result();
    });
    EXPECT_TRUE(ShowSelectedValue(list, QStringLiteral("类型"), value, edited));
    EXPECT_EQ(value, QStringLiteral("丙"));
    EXPECT_TRUE(edited);
    // The edited lines go back into the caller's list: the section line and three values.
    EXPECT_EQ(list.size(), 4);
}

TEST(Pickers, EditDialogCancelKeepsTheList) {
    QStringList list{QStringLiteral("a")};
    Answer a([](QDialog* d) {
        auto* editor = static_cast<TEditDlg*>(d);
        EXPECT_EQ(editor->windowTitle(), QStringLiteral("特殊字符"));
        editor->mmoEdit->setPlainText(QStringLiteral("b"));
        QTest::keyClick(editor, Qt::Key_Escape);
        // The text was changed before Escape, so an unchanged list shows that the editor works on
        // its own copy until OK.
        return editor->result();
    });
    EXPECT_FALSE(ShowEditDlg(list, QStringLiteral("特殊字符")));
    EXPECT_EQ(list, QStringList{QStringLiteral("a")});
}

TEST(Pickers, DataIndexLinesAndChoice) {
    // The first row sits on the limits: a code of 16 characters, one too many, and a name of 25
    // Chinese characters, which is exactly 50 bytes.
    const QList<TDataIndexRow> rows{
        {QStringLiteral("010101001001001X"), QString(25, QChar(0x571F)), QStringLiteral("m3"),
         QStringLiteral("/opt/q/数据库/房建.qds")},
        {QStringLiteral("A1-1"), QStringLiteral("平整场地"), QStringLiteral("100m2"),
         QStringLiteral("/opt/q/数据库/土建.deks")}};
    // Code cut to 15 bytes; a name of exactly 50 bytes stands; the unit padded to 8.
    EXPECT_EQ(DataIndexLine(rows[0]),
              QStringLiteral("010101001001001 ") + QString(25, QChar(0x571F)) + QStringLiteral(" m3      "));
    Answer a([](QDialog* d) {
        auto* dlg = static_cast<TSelectDataIndexByDBSearchDlg*>(d);
        EXPECT_EQ(dlg->lstData->currentRow(), 0);
        // The program folder given to the call is cut off the front of the path, and the label
        // follows the current row.
        EXPECT_EQ(dlg->lblFileName->text(), QStringLiteral("/数据库/房建.qds"));
        dlg->lstData->setCurrentRow(1);
        EXPECT_EQ(dlg->lblFileName->text(), QStringLiteral("/数据库/土建.deks"));
        QTest::keyClick(dlg->lstData, Qt::Key_Return);
        return dlg->result();
    });
    EXPECT_EQ(ShowSelectDataIndex(rows, QStringLiteral("/opt/q")), 1);
    Answer b([](QDialog* d) {
        auto* dlg = static_cast<TSelectDataIndexByDBSearchDlg*>(d);
        // Emits the list's own signal in place of a real double click. The first row gives index
        // 0, so cancelling needs the separate value -1 below.
        emit dlg->lstData->itemDoubleClicked(dlg->lstData->item(0));
        return dlg->result();
    });
    EXPECT_EQ(ShowSelectDataIndex(rows, QStringLiteral("/opt/q")), 0);
    Answer c([](QDialog* d) {
        QTest::keyClick(d, Qt::Key_Escape);
        return d->result();
    });
    EXPECT_EQ(ShowSelectDataIndex(rows, QStringLiteral("/opt/q")), -1);
}

TEST(Pickers, PopupValueListClosesOnEnter) {
    TPopupSelectValueDlg dlg;
    dlg.lstValues->addItems({QStringLiteral("a"), QStringLiteral("b")});
    Answer a([](QDialog* d) {
        // This list accepts on Enter alone; no button is pressed.
        QTest::keyClick(d, Qt::Key_Return);
        return d->result();
    });
    EXPECT_EQ(ExecDialog(&dlg), QDialog::Accepted);
}

TEST(Pickers, ChapterNotesViewerIsKeptAndHidden) {
    ShowDataBaseIntro(QStringLiteral("<p>第一章 土石方工程</p>"));
    TShowDataBaseIntroDlg* dlg = DataBaseIntroDlg();
    EXPECT_TRUE(dlg->isVisible());
    EXPECT_TRUE(dlg->wb1->toPlainText().contains(QStringLiteral("土石方")));
    QTest::mouseClick(dlg->btnClose, Qt::LeftButton);
    EXPECT_FALSE(dlg->isVisible());
    ShowDataBaseIntro(QStringLiteral("<p>第二章</p>"));
    // Closing only hides the viewer. The second show fills the same window again, so the pointer
    // is unchanged, and the window lives until it is freed below.
    EXPECT_EQ(DataBaseIntroDlg(), dlg);
    FreeDataBaseIntroDlg();
}

}  // namespace
}  // namespace qv::app
