// The document dialogs driven as real widgets: filters, proposed names, the file-property
// panel following the selection and the folder shortcuts.

#include "app/windows/budget_file_dialogs.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/version.h"

#include "tests/app/app_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

// Runs the open, save and export dialogs without a user. An Answer installs a handler that
// receives each dialog as it is shown, works its widgets and returns the dialog's result code.
// FileDialogTest builds the client system and the TShareData that owns the dialogs, and its tests
// reach them either directly or through the Ask methods. Handlers write what they saw into locals
// captured by reference, and the assertions on those follow once the call has returned.
struct Answer {
    explicit Answer(std::function<int(QDialog*)> f) { SetDialogAnswerer(std::move(f)); }
    // Clears the handler before the locals it captured go out of scope, which holds as long as an
    // Answer is declared after them. Otherwise a dialog in a later test would call into a dead
    // frame.
    ~Answer() { SetDialogAnswerer({}); }
};

// A command filter alternates descriptions and patterns, split by bars. Semicolons between
// patterns become single spaces, so "*.yss;*.qds; *.deks" ends as "(*.yss *.qds *.deks)", and a
// description whose pattern is empty or absent yields no entry.
TEST(FileFilterTest, CommandFiltersBecomeDialogFilters) {
    struct Case {
        QString filter;
        QStringList expected;
    } cases[] = {
        {QStringLiteral("工程项目(*.yss)|*.yss"), {"工程项目(*.yss)"}},
        // The description's own patterns give way to the filter's.
        {QStringLiteral("备份文件(*._bak)|*.*_bak"), {"备份文件(*.*_bak)"}},
        {QStringLiteral("TesmorPelvan云计价软件|*.yss;*.qds; *.deks|所有文件(*.*)|*.*"),
         {"TesmorPelvan云计价软件(*.yss *.qds *.deks)", "所有文件(*.*)"}},
        {QStringLiteral("Marquel软件|*.xomq"), {"Marquel软件(*.xomq)"}},
        {QStringLiteral("无模式|"), {}},
        {QStringLiteral("单独"), {}},
        // Already in the dialog's form.
        {QStringLiteral("所有支持的文件(*.yss *.qds);;工程项目(*.yss)"), {"所有支持的文件(*.yss *.qds)", "工程项目(*.yss)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.toStdString());
        EXPECT_EQ(FilterToNameFilters(c.filter), c.expected);
    }
    // Separators, a colon, quotes, angle brackets, a bar and the empty name are each refused on
    // their own.
    for (const char* bad : {"a\\b", "a/b", "c:", "a;b", "\"q\"", "<x>", "a|b", ""})
        EXPECT_FALSE(IsAcceptableFileName(QString::fromUtf8(bad))) << bad;
    // Spaces, parentheses and Chinese text remain acceptable.
    EXPECT_TRUE(IsAcceptableFileName(QStringLiteral("综合楼 (一期).yss")));
}

class FileDialogTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        // The setting is in place before CreateFolders runs. The assertion then ends the test
        // early if the project folder the dialogs start from is not there.
        system->FProjectSetting = QStringLiteral("工程文件");
        system->CreateFolders();
        ASSERT_TRUE(QFileInfo(system->GetProjectDir()).isDir());
        data = std::make_unique<TShareData>(*system);
    }
    void TearDown() override {
        // The share data was constructed from *system, so it is released first.
        data.reset();
        system.reset();
        AppTest::TearDown();
    }
    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TShareData> data;
};

TEST_F(FileDialogTest, ProposedNamesWithAFolderOpenThatFolder) {
    TBudgetSaveDialog& d = *data->dlgSave;
    const QString projects = system->GetProjectDir();
    d.SetFileName(projects + QStringLiteral("/办公楼.yss"));
    // Canonical paths are compared, so a symbolic link in the folder's path cannot make equal
    // folders look different.
    EXPECT_EQ(QDir(d.directory()).canonicalPath(), QDir(projects).canonicalPath());
    EXPECT_EQ(d.GetFileName(), QStringLiteral("办公楼.yss"));
    d.SetFileName(QStringLiteral("a<b.yss"));  // refused: the proposal stays
    EXPECT_EQ(d.GetFileName(), QStringLiteral("办公楼.yss"));
    // An empty name, unlike a refused one, does replace the proposal.
    d.SetFileName(QString());
    EXPECT_EQ(d.GetFileName(), QString());
}

TEST_F(FileDialogTest, OpenDialogPreviewsTheSelectionAndJumpsToShortcutFolders) {
    const QString file = system->GetProjectDir() + QStringLiteral("/住宅.yss");
    documents::TVersion v(model::ftPro);
    // The password gives the preview something to announce; the checks below want the need for it
    // mentioned but the word itself left out.
    v.OpenPassword = QStringLiteral("pw");
    ASSERT_TRUE(v.SavetoStroageFile(file));
    const QString junk = system->GetProjectDir() + QStringLiteral("/坏.yss");
    // A single byte is no valid project, so previewing this file must give an error text and not
    // stale details of the file before it.
    test::writeAll(junk, "x");

    TBudgetOpenDialog& d = *data->dlgOpen;
    d.SetFilter(TShareData::GetFileFilter());
    d.SetDefaultExt(QStringLiteral("yss"));
    d.SetInitialDir(system->GetProjectDir());
    QStringList memo, typedAfterJump, folders;
    Answer answer([&](QDialog* shown) -> int {
        auto* dlg = static_cast<TBudgetOpenDialog*>(shown);
        EXPECT_TRUE(dlg->TextPanel->isVisible());
        EXPECT_TRUE(dlg->PanelBottom->isVisible());
        EXPECT_EQ(dlg->cmbFolder->count(), 9);
        EXPECT_EQ(dlg->cmbFolder->itemText(2), QStringLiteral("安装目录"));
        // Called directly in place of a click in the file list; each call is followed by a copy of
        // the panel's text, giving three entries in memo.
        dlg->SelectionChanged(file);
        memo << dlg->MemoText->toPlainText();
        dlg->SelectionChanged(junk);
        memo << dlg->MemoText->toPlainText();
        dlg->SelectionChanged(system->GetProjectDir());  // a folder clears the panel
        memo << dlg->MemoText->toPlainText();

        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // An ASSERT cannot be used in a lambda that returns int, so a missing edit is recorded
        // here and the dialog is rejected below.
        EXPECT_TRUE(edit);
        if (!edit)
            return QDialog::Rejected;
        // With the flag false the typed name survives the jump; with it true the field ends up
        // empty. The expected list at the end follows this order.
        for (bool keep : {false, true}) {
            dlg->FKeepName = keep;
            // Each pass starts from the project folder again, or the second one would already be
            // in the program folder and prove no jump.
            dlg->setDirectory(system->GetProjectDir());
            edit->setText(QStringLiteral("我的.yss"));
            dlg->cmbFolder->setCurrentIndex(2);
            // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
            // signal is sent by hand.
            emit dlg->cmbFolder->activated(2);
            folders << QDir(dlg->directory()).canonicalPath();
            typedAfterJump << edit->text();
        }
        // The dialog object outlives the loop, so the flag and folder are put back before the real
        // selection is made.
        dlg->FKeepName = false;
        dlg->setDirectory(system->GetProjectDir());
        dlg->selectFile(file);
        shown->accept();  // the dialog checks the file as its OK button does
        // The result is read back and not assumed, because accept() may turn the file down and
        // leave the dialog unaccepted.
        return dlg->result();
    });
    ASSERT_TRUE(d.Execute());
    EXPECT_FALSE(d.FIsSave);
    EXPECT_EQ(QFileInfo(d.GetFileName()).canonicalFilePath(), QFileInfo(file).canonicalFilePath());
    ASSERT_EQ(memo.size(), 3);
    EXPECT_TRUE(memo.at(0).contains(QStringLiteral("文件打开需要密码。")));
    EXPECT_FALSE(memo.at(0).contains(QStringLiteral("pw")));
    EXPECT_TRUE(memo.at(1).startsWith(QStringLiteral("错误:")));
    EXPECT_EQ(memo.at(2), QString());
    const QString program = QDir(system->GetProgramDir()).canonicalPath();
    EXPECT_EQ(folders, (QStringList{program, program}));
    EXPECT_EQ(typedAfterJump, (QStringList{"我的.yss", ""}));  // a skin keeps the name out
}

TEST_F(FileDialogTest, WithoutPreviewThePanelStaysHiddenAndCancelGivesFalse) {
    TBudgetSaveDialog& d = *data->dlgSave;
    d.FPreview = false;
    // Both start as true, so the checks for false also fail if the handler never ran.
    bool panelShown = true, shortcutsShown = true;
    Answer answer([&](QDialog* shown) {
        panelShown = static_cast<TBudgetOpenDialog*>(shown)->TextPanel->isVisible();
        shortcutsShown = static_cast<TBudgetOpenDialog*>(shown)->PanelBottom->isVisible();
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(d.Execute());
    EXPECT_TRUE(d.FIsSave);
    EXPECT_FALSE(panelShown);
    EXPECT_FALSE(shortcutsShown);
    EXPECT_EQ(d.acceptMode(), QFileDialog::AcceptSave);
}

TEST_F(FileDialogTest, OpenAndSaveCommandsGetTheChosenFileOrNothing) {
    const QString projects = system->GetProjectDir();
    const QString existing = projects + QStringLiteral("/旧.yss");
    test::writeAll(existing, "x");
    QString shownFilter, proposed;
    bool accept = true;
    Answer answer([&](QDialog* shown) -> int {
        auto* dlg = static_cast<TBudgetOpenDialog*>(shown);
        // Overwritten by each dialog, so the test checks these values between one command and the
        // next.
        shownFilter = dlg->nameFilters().join(QLatin1Char('|'));
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        proposed = edit ? edit->text() : QString();
        if (!accept)
            return QDialog::Rejected;
        // When saving, a bare name is typed to see the extension come from the command; when
        // opening, an existing file is selected.
        if (dlg->FIsSave && edit)
            edit->setText(QStringLiteral("新工程"));  // the default extension is added
        else
            dlg->selectFile(existing);
        shown->accept();
        return dlg->result();
    });
    EXPECT_EQ(QFileInfo(data->AskOpenFileName(QStringLiteral("yss"), TShareData::GetFileFilter(), projects))
                  .canonicalFilePath(),
              QFileInfo(existing).canonicalFilePath());
    EXPECT_TRUE(shownFilter.startsWith(QStringLiteral("TesmorPelvan云计价软件(*.yss *.qds *.deks *.cls)|")));

    const QString saved = data->AskSaveFileName(QStringLiteral("yss"), FileKindFilter(1),
                                                QStringLiteral("综合楼"), projects);
    EXPECT_EQ(proposed, QStringLiteral("综合楼"));
    EXPECT_EQ(shownFilter, QStringLiteral("工程项目(*.yss)"));
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("新工程.yss"));
    EXPECT_EQ(QFileInfo(saved).absoluteDir().canonicalPath(), QDir(projects).canonicalPath());

    // From here the handler rejects, and both commands must answer with an empty string even
    // though a folder was given.
    accept = false;
    EXPECT_EQ(data->AskOpenFileName(QStringLiteral("yss"), TShareData::GetFileFilter(), projects), QString());
    EXPECT_EQ(data->AskSaveFileName(QStringLiteral("yss"), FileKindFilter(1), QString(), projects), QString());
}

TEST_F(FileDialogTest, ExportDialogStartsInTheProjectFolderThenInTheLastExportFolder) {
    const QString projects = system->GetProjectDir();
    const QString projectFolder = programDir() + QStringLiteral("/某工程");
    const QString elsewhere = programDir() + QStringLiteral("/导出");
    ASSERT_TRUE(QDir().mkpath(projectFolder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    QString shownDir, shownName, choose;
    Answer answer([&](QDialog* shown) -> int {
        auto* dlg = static_cast<QFileDialog*>(shown);
        // Read before the choice is made, since selecting a full path moves the dialog to that
        // path's folder.
        shownDir = QDir(dlg->directory()).canonicalPath();
        auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        shownName = edit ? edit->text() : QString();
        // An empty choice means cancel, which still records the folder and name shown.
        if (choose.isEmpty())
            return QDialog::Rejected;
        dlg->selectFile(choose);
        shown->accept();
        return dlg->result();
    });
    const QString xlsx = QStringLiteral("xlsx"), filter = QStringLiteral("Excel文件(*.xlsx)");
    // Never the process's working folder: the project's folder, else the system's.
    EXPECT_EQ(data->AskSaveOtherFileName(xlsx, filter, QStringLiteral("工料机汇总表"), projectFolder), QString());
    EXPECT_EQ(shownDir, QDir(projectFolder).canonicalPath());
    EXPECT_EQ(shownName, QStringLiteral("工料机汇总表"));
    // With no project folder given, the dialog falls back to the system's project folder.
    data->AskSaveOtherFileName(xlsx, filter, QStringLiteral("a"), QString());
    EXPECT_EQ(shownDir, QDir(projects).canonicalPath());
    EXPECT_TRUE(data->LastExportDir.isEmpty());  // a cancel remembers nothing

    choose = elsewhere + QStringLiteral("/汇总.xlsx");
    EXPECT_EQ(data->AskSaveOtherFileName(xlsx, filter, QStringLiteral("汇总"), projectFolder), choose);
    // The next export starts where the last one was saved.
    choose.clear();
    // The project folder is passed again, yet the remembered export folder takes precedence over
    // it.
    data->AskSaveOtherFileName(xlsx, filter, QStringLiteral("b"), projectFolder);
    EXPECT_EQ(shownDir, QDir(elsewhere).canonicalPath());
}

}  // namespace
}  // namespace qv::app
