// "系统选项" over a real system object and its files, and the shortcut dialog over a real
// action list: what OK takes over and writes, what Cancel leaves, and the entries that keep
// their old value.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/settings/app_setting_dlg.h"
#include "app/settings/color_box.h"
#include "app/settings/set_shortcut_dlg.h"
#include "app/settings/setting_actions.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/skin.h"
#include "app/windows/edit_button.h"
#include "app/windows/message_boxes.h"

#include "app_fixture.h"
#include "connect_watch.h"
#include "model/core/shared_tables.h"
#include "tests/support/http_server/http_test_server.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace qv::app::test {
namespace {

// Puts a real TClientSystem and TBudgetError on the temporary program folder and registers them,
// with a message answerer, in the places the dialogs look them up. Tests set fields on system
// directly, work a dialog, and then compare system, the files and messages.
class AppSettingTest : public AppTest {
protected:
    void SetUp() override {
        // The base comes first because it creates the folder that programDir() names, which the
        // system and the log are built on.
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        SetClientSystem(system.get());
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        // Stands in for the user at message boxes: the text is recorded and the answer is yes. A
        // test that needs a no installs its own answerer, as the one on deleting unit rows does.
        SetMessageAnswerer([this](TMessageKind, const QString&, const QString& text) {
            messages << text;
            return true;
        });
    }
    // The registered pointers and answerers are withdrawn while system and log still exist; both
    // objects die later with the fixture. The base goes last because it resets the paths that its
    // own SetUp set.
    void TearDown() override {
        SetDialogAnswerer({});
        SetMessageAnswerer({});
        // The picker is shared by all dialogs and outlives the test, and a test may have left one
        // that refers to its own locals. It is replaced by one that picks nothing.
        TAppSettingDlg::FolderPicker() = [](QWidget*, const QString&, const QString&) { return QString(); };
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    // Runs the settings road; the answerer works the dialog and names the button to press.
    bool runSettings(const std::function<QPushButton*(TAppSettingDlg&)>& work) {
        SetDialogAnswerer([&](QDialog* d) {
            // Any other dialog that opens on the way is rejected, so it can't block the run.
            auto* dlg = qobject_cast<TAppSettingDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            work(*dlg)->click();
            // A refused OK leaves the dialog open: the user cancels then.
            if (dlg->isVisible())
                dlg->btnCancel->click();
            // The result comes from the button that was really pressed, so a refused OK followed
            // by Cancel counts as Cancel and runSettings returns false.
            return dlg->result();
        });
        return RunAppSettings();
    }
    // Writes a skin with a small red JPEG as its preview into the system's skins folder. The
    // version is free to choose, so a test can make a skin newer than TzpSkin::kMaxVersion and see
    // it turned down.
    void writeSkin(const QString& name, int version, const QString& note) {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
        TzpSkin skin;
        skin.SetNote(note);
        skin.SetPreview(jpeg);
        QDir().mkpath(system->GetSkinsDir());
        skin.SaveToFile(system->GetSkinsDir() + QLatin1Char('/') + name + QStringLiteral(".nrvface"), version);
    }

    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    QStringList messages;
};

// Mixes good entries with ones that can't be read, in a single OK. An unreadable number falls back
// field by field and does not stop the rest: "1a" leaves the interval at 10 and "x" leaves the id
// at 44, while the port changes from 8080 to 3128.
TEST_F(AppSettingTest, OkTakesTheEntriesOverAndWritesBothFiles) {
    system->FAutoSaveTime = 10;
    system->FImeName = QStringLiteral("五笔");
    system->FSoftBackAdminId = 44;
    system->FProxy.port = 8080;
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 3, 2}};
    const bool ok = runSettings([](TAppSettingDlg& d) {
        d.edtAutoSaveTime->setText(QStringLiteral("1a"));  // letters keep the interval
        d.cbbIme->setCurrentIndex(d.cbbIme->count() - 1);  // the empty entry
        d.cbbFontSizeSet->setCurrentIndex(1);
        d.edtSoftbackAdminid->setText(QStringLiteral("x"));
        d.edtProxyPort->setText(QStringLiteral("3128"));
        d.chkCloseNet->setChecked(true);
        d.rbType->setChecked(true);
        // The colour box at index 1 is stored in FColors[18], as the check after OK shows; the two
        // arrays do not share their indexes. The value has red in its lowest byte, so 0x0000FF is
        // pure red.
        d.FColorBoxes[1]->SetColor(0x0000FF);  // 清单 font colour
        d.lstUnitChangeRate->setCurrentCell(0, 0);
        d.btnAddUnit->click();  // after the focused last row: appended
        EXPECT_EQ(d.lstUnitChangeRate->rowCount(), 2);
        // A new row starts with the coefficient 1. The same value stands in for a cleared cell,
        // which is why the rate read back below is 1.0 and not 0.
        EXPECT_EQ(d.lstUnitChangeRate->item(1, 2)->text(), QStringLiteral("1"));
        d.lstUnitChangeRate->item(1, 0)->setText(QStringLiteral("m"));
        d.lstUnitChangeRate->item(1, 1)->setText(QStringLiteral("cm"));
        d.lstUnitChangeRate->item(1, 2)->setText(QString());  // a cleared coefficient
        d.lstUnitChangeRate->item(1, 3)->setText(QStringLiteral("两"));
        return d.btnOK;
    });
    ASSERT_TRUE(ok);
    EXPECT_EQ(system->FAutoSaveTime, 10);
    EXPECT_EQ(system->FImeName, QString());
    EXPECT_EQ(system->FFontSizeIndex, 1);
    EXPECT_EQ(system->FSoftBackAdminId, 44);
    EXPECT_EQ(system->FProxy.port, 3128);
    EXPECT_TRUE(system->FCloseNet);
    EXPECT_EQ(system->FColors[vcUserColorType], 1);
    EXPECT_EQ(system->FColors[18], 0x0000FF);
    // An ASSERT, because the lines below index the second entry and would run past the end of a
    // shorter list.
    ASSERT_EQ(system->FUnitExchangeRates.size(), 2);
    EXPECT_EQ(system->FUnitExchangeRates[1].rate, 1.0);
    EXPECT_EQ(system->FUnitExchangeRates[1].posa, 0);  // no integer: 0

    // A later run reads what was written: the settings from setting.xml, the rates from
    // system.xml.
    TClientSystem again(programDir(), programDir());
    again.LoadSetting();
    again.LoadSystemXml();
    EXPECT_EQ(again.FFontSizeIndex, 1);
    EXPECT_EQ(again.FProxy.port, 3128);
    EXPECT_TRUE(again.FImeName.isEmpty());
    ASSERT_EQ(again.FUnitExchangeRates.size(), 2);
    EXPECT_EQ(again.FUnitExchangeRates[0].rate, 1000.0);
    EXPECT_EQ(again.FUnitExchangeRates[1].unitb, QStringLiteral("cm"));
    EXPECT_EQ(again.FUnitExchangeRates[1].rate, 1.0);
}

// Checks that OK is all or nothing when a coefficient is no number. The interval of 30 is a good
// entry, yet it must not reach system, because the bad cell refuses the whole dialog.
TEST_F(AppSettingTest, ABadCoefficientIsNamedAndNothingIsTakenOver) {
    system->FAutoSaveTime = 10;
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 3, 2}};
    int shownAfterRefusal = -1;
    const bool ok = runSettings([&](TAppSettingDlg& d) {
        d.edtAutoSaveTime->setText(QStringLiteral("30"));
        d.lstUnitChangeRate->item(0, 2)->setText(QStringLiteral("abc"));
        // OK is pressed inside the callback, not returned from it, so that the open dialog can be
        // looked at before runSettings cancels it. The -1 stands for a dialog that closed, which
        // no page index can equal.
        d.btnOK->click();
        shownAfterRefusal = d.isVisible() ? d.pcSetting->currentIndex() : -1;
        return d.btnCancel;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(shownAfterRefusal, int(TAppSettingDlg::pgUnits));  // the dialog stayed, on the grid
    // One message, and it counts rows from 1: the bad cell is in row 0 of the grid and is reported
    // as 第1行.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("第1行")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("abc")));
    EXPECT_EQ(system->FAutoSaveTime, 10);
    EXPECT_EQ(system->FUnitExchangeRates[0].rate, 1000.0);
    // Nothing in this test has saved before, so either file could exist only if the refused OK had
    // written it.
    EXPECT_FALSE(QFileInfo::exists(system->SettingFileName()));
    EXPECT_FALSE(QFileInfo::exists(system->SystemFileName()));
}

TEST_F(AppSettingTest, DeletingUnitRowsAsksFirst) {
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 3, 2},
                                  {QStringLiteral("m"), QStringLiteral("cm"), 100, 2, 0}};
    TAppSettingDlg d(*system);
    d.lstUnitChangeRate->selectRow(0);
    // The first answer is no and must leave both rows; the second answerer says yes to the same
    // question. The selection of row 0 has to survive the refusal, since the second click relies
    // on it.
    SetMessageAnswerer([this](TMessageKind, const QString&, const QString& text) {
        messages << text;
        return false;
    });
    d.btnDeleteUnit->click();
    EXPECT_EQ(d.lstUnitChangeRate->rowCount(), 2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("确认删除所选中的数据？")});
    SetMessageAnswerer([](TMessageKind, const QString&, const QString&) { return true; });
    d.btnDeleteUnit->click();
    ASSERT_EQ(d.lstUnitChangeRate->rowCount(), 1);
    EXPECT_EQ(d.lstUnitChangeRate->item(0, 0)->text(), QStringLiteral("m"));
}

TEST_F(AppSettingTest, CancelAfterASkinWritesNothingAndReadsTheFileAgain) {
    writeSkin(QStringLiteral("蓝色"), TzpSkin::kMaxVersion, QStringLiteral("蓝色的皮肤"));
    writeSkin(QStringLiteral("绿色"), TzpSkin::kMaxVersion, QStringLiteral("绿色的皮肤"));
    // Version 6 is above the highest one supported, which the label below shows as ver=5. Its
    // preview must give the upgrade notice instead of a picture.
    writeSkin(QStringLiteral("新版"), 6, QStringLiteral("新"));
    system->FSkinFileName = system->GetSkinsDir() + QStringLiteral("/蓝色.nrvface");
    // Saves the interval that a new system starts with, which is the 10 expected at the end. The
    // 99 set afterwards never reaches the file, so getting 10 back proves that Cancel read the
    // file again.
    system->SaveSetting();
    const QByteArray before = readAll(system->SettingFileName());
    system->FAutoSaveTime = 99;  // only in memory: the reread puts the file's value back

    QString note, version, newer;
    bool pictureShown = false;
    const bool ok = runSettings([&](TAppSettingDlg& d) {
        EXPECT_EQ(d.lstSkinList->currentItem()->text(), QStringLiteral("蓝色"));
        d.ShowSkinPreview(QStringLiteral("绿色"));
        note = d.lblNote->text();
        version = d.lblVersion->text();
        // isHidden() asks whether the label itself was hidden. isVisible() would also be false
        // when the skin page is not the current tab, whatever the preview did.
        pictureShown = !d.imgSkinPerview->isHidden() && !d.imgSkinPerview->pixmap().isNull();
        d.ShowSkinPreview(QStringLiteral("新版"));
        newer = d.pnlPngPrive->text();
        return d.btnCancel;
    });
    EXPECT_FALSE(ok);
    EXPECT_EQ(note, QStringLiteral("绿色的皮肤"));
    EXPECT_EQ(version, QStringLiteral("ver=5"));
    EXPECT_TRUE(pictureShown);
    EXPECT_EQ(newer, QStringLiteral("你的系统不支持换肤文件，请升级你的系统。"));
    // Compared byte by byte, so even a rewrite with other contents than the 99 would be noticed.
    // Previewing two skins must not have moved the chosen one either.
    EXPECT_EQ(readAll(system->SettingFileName()), before);
    EXPECT_EQ(system->FSkinFileName, system->GetSkinsDir() + QStringLiteral("/蓝色.nrvface"));
    EXPECT_EQ(system->FAutoSaveTime, 10);
}

TEST_F(AppSettingTest, APickedSkinIsTakenOnOk) {
    writeSkin(QStringLiteral("绿色"), TzpSkin::kMaxVersion, QStringLiteral("绿"));
    ASSERT_TRUE(runSettings([](TAppSettingDlg& d) {
        // One skin was written, so the first item is 绿色.
        QListWidgetItem* item = d.lstSkinList->item(0);
        const QRect r = d.lstSkinList->visualItemRect(item);
        d.pcSetting->setCurrentIndex(TAppSettingDlg::pgSkin);
        // The click goes to the viewport because visualItemRect gives its coordinates. The page is
        // brought to the front first, so that the list is on show when it is clicked.
        QTest::mouseClick(d.lstSkinList->viewport(), Qt::LeftButton, {}, r.center());
        return d.btnOK;
    }));
    EXPECT_EQ(system->FSkinFileName, system->GetSkinsDir() + QStringLiteral("/绿色.nrvface"));
}

TEST_F(AppSettingTest, FoldersArePickedRelativeToTheProgramFolder) {
    system->FBackupSetting = QStringLiteral("备份");
    QStringList starts;
    // Replaces the folder dialog: it records the title and the start folder and returns a folder
    // inside the program folder.
    TAppSettingDlg::FolderPicker() = [&](QWidget*, const QString& title, const QString& start) {
        starts << title + QLatin1Char('|') + start;
        return programDir() + QStringLiteral("/新备份");
    };
    TAppSettingDlg d(*system);
    d.btnBackupDir->ButtonClick();
    // The stored 备份 is relative, so the picker starts at programDir()/备份. The absolute folder that
    // it returns is cut back to 新备份, which lets the setting stay valid when the program folder
    // moves.
    EXPECT_EQ(starts, QStringList{QStringLiteral("选择目录|") + programDir() + QStringLiteral("/备份")});
    EXPECT_EQ(d.btnBackupDir->text(), QStringLiteral("新备份"));
    // An empty box starts in the program folder; a folder outside it stays absolute.
    d.btnFormula->clear();
    TAppSettingDlg::FolderPicker() = [&](QWidget*, const QString&, const QString& start) {
        starts << start;
        return QStringLiteral("/elsewhere/方案");
    };
    d.btnFormula->ButtonClick();
    EXPECT_EQ(starts.last(), programDir());
    EXPECT_EQ(d.btnFormula->text(), QStringLiteral("/elsewhere/方案"));
}

TEST_F(AppSettingTest, ColourBoxesChooseThroughTheColourDialog) {
    TColorBox box(QStringLiteral("clrbxPart"));
    box.SetColor(0x000000);
    SetDialogAnswerer([](QDialog* d) {
        auto* c = qobject_cast<QColorDialog*>(d);
        if (!c)
            return int(QDialog::Rejected);
        EXPECT_EQ(c->currentColor(), QColor(0, 0, 0));
        // Red 0x10 goes to the lowest byte, green 0x20 to the middle and blue 0x30 to the top,
        // which gives 0x302010: the reverse of the order in QColor's arguments.
        c->setCurrentColor(QColor(0x10, 0x20, 0x30));
        return int(QDialog::Accepted);
    });
    box.click();
    EXPECT_EQ(box.Color(), 0x302010);  // 0x00BBGGRR
}

// ---- shortcuts -----------------------------------------------------------------------------

class ShortCutTest : public AppSettingTest {
protected:
    // The six actions differ in what the shortcut dialog must do with them: two share a category,
    // one has none, one is in a "--" category, one has tag -1 and one stands alone. Adding to this
    // list changes the texts that the tree test expects.
    void SetUp() override {
        AppSettingTest::SetUp();
        open = list.Add(QStringLiteral("actOpen"), QStringLiteral("打开"), QStringLiteral("1、文件"),
                        QKeySequence(QStringLiteral("Ctrl+O")));
        list.Add(QStringLiteral("actSave"), QStringLiteral("保存"), QStringLiteral("1、文件"));
        list.Add(QStringLiteral("actPlain"), QStringLiteral("无类"), QString());
        list.Add(QStringLiteral("actHidden"), QStringLiteral("内部"), QStringLiteral("--其他"));
        QAction* f5 = list.Add(QStringLiteral("actF5"), QStringLiteral("F5计算"), QStringLiteral("8、工具栏"));
        list.SetTag(f5, -1);
        list.Add(QStringLiteral("actHelp"), QStringLiteral("帮助"), QStringLiteral("6、帮助"));
    }
    static QStringList childTexts(const QTreeWidgetItem* node) {
        QStringList out;
        for (int i = 0; i < node->childCount(); ++i)
            out << node->child(i)->text(0);
        return out;
    }
    // Asks for the category as well as the caption, because an action with a category appears
    // twice in the tree, under 所有 and under its own node. Gives nullptr when no child matches.
    static QTreeWidgetItem* find(QTreeWidget* tree, const QString& top, const QString& text) {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == top)
                for (int k = 0; k < tree->topLevelItem(i)->childCount(); ++k)
                    if (tree->topLevelItem(i)->child(k)->text(0) == text)
                        return tree->topLevelItem(i)->child(k);
        return nullptr;
    }

    TActionList list;
    QAction* open = nullptr;
};

TEST_F(ShortCutTest, TheTreeListsTheOfferedActionsByCategory) {
    TSetActionListShortCutDlg d(list);
    QStringList tops;
    for (int i = 0; i < d.tvAction->topLevelItemCount(); ++i)
        tops << d.tvAction->topLevelItem(i)->text(0);
    // "--" categories stay out; an action of tag -1 is listed nowhere (its category node
    // stays, empty); an action without category is under "所有" only.
    EXPECT_EQ(tops, (QStringList{"所有", "1、文件", "6、帮助", "8、工具栏"}));
    // Of the six actions 内部 and F5计算 drop out, which leaves four under 所有, in the order they were
    // added.
    EXPECT_EQ(childTexts(d.tvAction->topLevelItem(0)), (QStringList{"打开", "保存", "无类", "帮助"}));
    EXPECT_EQ(childTexts(d.tvAction->topLevelItem(1)), (QStringList{"打开", "保存"}));
    EXPECT_EQ(d.tvAction->topLevelItem(3)->childCount(), 0);
    EXPECT_FALSE(d.tvAction->topLevelItem(0)->isExpanded());

    // A category node clears and disables the editors.
    d.tvAction->setCurrentItem(d.tvAction->topLevelItem(1));
    EXPECT_FALSE(d.hk1->isEnabled());
    EXPECT_TRUE(d.hk1->keySequence().isEmpty());
    EXPECT_TRUE(d.edtCapton->text().isEmpty());
    d.tvAction->setCurrentItem(find(d.tvAction, QStringLiteral("1、文件"), QStringLiteral("打开")));
    EXPECT_TRUE(d.hk1->isEnabled());
    EXPECT_EQ(d.hk1->keySequence(), QKeySequence(QStringLiteral("Ctrl+O")));
    EXPECT_EQ(d.edtCapton->text(), QStringLiteral("打开"));
    EXPECT_TRUE(d.chkVisible->isChecked());
    // Showing a node changed nothing on the action.
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
}

TEST_F(ShortCutTest, CancelPutsTheCaptionBackAndOkKeepsItInHotkeyXml) {
    QString shownWhileOpen;
    // The same edits serve the Cancel and the OK round. The caption is read from the action while
    // the dialog is still open, because edits act on the action at once and Cancel has to undo
    // them, not merely drop them.
    auto edit = [&](QDialog* dlg) {
        auto* d = qobject_cast<TSetActionListShortCutDlg*>(dlg);
        d->tvAction->setCurrentItem(find(d->tvAction, QStringLiteral("所有"), QStringLiteral("打开")));
        d->edtCapton->setText(QStringLiteral("开启"));
        d->hk1->setKeySequence(QKeySequence(QStringLiteral("Ctrl+Shift+K")));
        d->mmo1->setPlainText(QStringLiteral("打开一个工程"));
        shownWhileOpen = open->text();
        return d;
    };
    SetDialogAnswerer([&](QDialog* dlg) {
        edit(dlg)->btnCancel->click();
        return dlg->result();
    });
    EXPECT_FALSE(RunShortCutSettings(list, hkMainWin));
    EXPECT_EQ(shownWhileOpen, QStringLiteral("开启"));
    EXPECT_EQ(open->text(), QStringLiteral("打开"));
    EXPECT_EQ(open->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
    // No hotkey file exists yet, so the Cancel above had to restore the action without one, and it
    // must not create one.
    EXPECT_FALSE(QFileInfo::exists(system->HotkeyFileName()));

    SetDialogAnswerer([&](QDialog* dlg) {
        edit(dlg)->btnOK->click();
        return dlg->result();
    });
    EXPECT_TRUE(RunShortCutSettings(list, hkMainWin));
    // The fresh action has the old caption, no shortcut and no hint, so the three values checked
    // below can come only from the file.
    TActionList fresh;
    QAction* again = fresh.Add(QStringLiteral("actOpen"), QStringLiteral("打开"), QStringLiteral("1、文件"));
    fresh.LoadHotkeys(*system, hkMainWin);
    EXPECT_EQ(again->text(), QStringLiteral("开启"));
    EXPECT_EQ(again->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    EXPECT_EQ(fresh.Hint(again), QStringLiteral("打开一个工程"));

    // A later Cancel goes back to what hotkey.xml keeps.
    SetDialogAnswerer([&](QDialog* dlg) {
        auto* d = qobject_cast<TSetActionListShortCutDlg*>(dlg);
        // The action is looked up as 开启, the caption that the OK above kept.
        d->tvAction->setCurrentItem(find(d->tvAction, QStringLiteral("所有"), QStringLiteral("开启")));
        d->chkVisible->click();
        EXPECT_FALSE(open->isVisible());
        d->btnCancel->click();
        return dlg->result();
    });
    EXPECT_FALSE(RunShortCutSettings(list, hkMainWin));
    // Cancel undoes the hiding but keeps 开启, not the built-in 打开: it returns to the last saved
    // state and not to the one the action was created with.
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->text(), QStringLiteral("开启"));
}

// ---- through the main window ---------------------------------------------------------------

TEST_F(AppSettingTest, TheToolMenuOpensTheDialogs) {
    // The hooks are shared by all main windows, so they are emptied before and after; otherwise
    // InstallSettingActions would stay in force for later tests. The hook is set before main is
    // constructed, so that it is in place when the window is built.
    MainDlgHooks() = {};
    MainDlgHooks().InstallActions = [](TMainDlg& m) { InstallSettingActions(m); };
    TMainDlg main;
    QStringList seen;
    // Rejecting at once is enough here, since the window title already tells which dialog each
    // action opened.
    SetDialogAnswerer([&](QDialog* d) {
        seen << d->windowTitle();
        return int(QDialog::Rejected);
    });
    for (const char* name : {"actTool_AppSetting", "actTool_MainShortCut"}) {
        QAction* a = main.ActionList().Action(QLatin1String(name));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled()) << name;
        a->trigger();
    }
    EXPECT_EQ(seen, (QStringList{"系统选项", "设置快捷键"}));
    // Without a project window the project list's dialog is not offered.
    main.ActionList().UpdateActions();
    EXPECT_FALSE(main.ActionList().Action(QStringLiteral("actTool_ProjectShortCut"))->isEnabled());
    MainDlgHooks() = {};
}

}  // namespace
}  // namespace qv::app::test

namespace qv::app::test {
namespace {

// Pictures of the settings pages, the shortcut dialog and the column switch for looking at
// them (QV_SHOTS_DIR names the folder).
TEST_F(AppSettingTest, PicturesTakenOnRequest) {
    const QString dir = QString::fromLocal8Bit(qgetenv("QV_SHOTS_DIR"));
    // Skipped in a normal run, because the pictures are for the eye and nothing here checks them.
    if (dir.isEmpty())
        GTEST_SKIP();
    writeSkin(QStringLiteral("绿色"), TzpSkin::kMaxVersion, QStringLiteral("绿色的皮肤"));
    system->FSkinFileName = system->GetSkinsDir() + QStringLiteral("/绿色.nrvface");
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 3, 2}};
    TAppSettingDlg d(*system);
    d.show();
    for (int page = 0; page < d.pcSetting->count(); ++page) {
        d.pcSetting->setCurrentIndex(page);
        // Gives the event loop time to lay out and paint the page before it is grabbed.
        QTest::qWait(50);
        d.grab().save(dir + QStringLiteral("/settings_%1.png").arg(page));
    }
    TActionList list;
    list.Add(QStringLiteral("actOpen"), QStringLiteral("打开"), QStringLiteral("1、文件"), QKeySequence(QStringLiteral("Ctrl+O")));
    list.Add(QStringLiteral("actSave"), QStringLiteral("保存"), QStringLiteral("1、文件"));
    TSetActionListShortCutDlg s(list);
    s.show();
    s.tvAction->expandAll();
    // Selects the first action under 所有, so that the editors are filled in the picture; a category
    // node would leave them empty and disabled.
    s.tvAction->setCurrentItem(s.tvAction->topLevelItem(0)->child(0));
    QTest::qWait(50);
    s.grab().save(dir + QStringLiteral("/shortcuts.png"));
}

// 网络设置: a new installation names no server, and 测试连接 and 更换 then connect nowhere;
// a server typed into 登录服务器 is tested, taken over on OK and read at the next start.
TEST_F(AppSettingTest, TheLoginServerIsTheUsersToNameAndNothingConnectsWithoutOne) {
    // The server list is kept outside system, so clearing both is needed to get the state of a new
    // installation. It is cleared again at the end for the tests that follow.
    model::SetInternetServerList({});
    system->SetServerSetting({});
    testing::HttpServer server([](const testing::HttpRequest&) { return testing::HttpReply{200, "ok", {}}; });
    {
        // The watch covers the run without a server alone. Its scope ends before the second run,
        // which does connect to the local test server.
        TConnectWatch watch;
        runSettings([&](TAppSettingDlg& d) {
            EXPECT_TRUE(d.edtWebHost->text().isEmpty());
            EXPECT_FALSE(d.edtWebHost->isReadOnly());
            d.BtnTestConnection->click();
            d.btnChangeWebHost->click();
            return d.btnCancel;
        });
        EXPECT_EQ(watch.Attempts(), QStringList());
    }
    // Two messages, one for each button: both 测试连接 and 更换 must stop at the missing address and say
    // so.
    EXPECT_EQ(messages, (QStringList{QStringLiteral("未设置登录服务器地址，请先在“登录服务器”中填写。"),
                                     QStringLiteral("未设置登录服务器地址，请先在“登录服务器”中填写。")}));
    messages.clear();

    ASSERT_TRUE(runSettings([&](TAppSettingDlg& d) {
        d.edtWebHost->setText(server.address());
        // Tested before OK, when system has no address yet, so the button has to use the text in
        // the box. The request that reaches the server confirms it.
        d.BtnTestConnection->click();
        return d.btnOK;
    }));
    EXPECT_EQ(messages, QStringList{QStringLiteral("服务器连接成功！")});
    EXPECT_FALSE(server.requests().isEmpty());
    EXPECT_EQ(system->GetServerAddress(), server.address());

    // A typed address that is no address is refused by OK and named.
    messages.clear();
    EXPECT_FALSE(runSettings([&](TAppSettingDlg& d) {
        d.edtWebHost->setText(QStringLiteral("127.0.0.1:端口"));
        return d.btnOK;
    }));
    // value(0) gives an empty string when no message came, so the check fails cleanly where an
    // index would run past the end.
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("127.0.0.1:端口"))) << messages.value(0).toStdString();
    EXPECT_EQ(system->GetServerAddress(), server.address());

    // Emptied first, so that the address found by the new system must come from the saved settings
    // and not from what the earlier OK left in memory.
    model::SetInternetServerList({});
    TClientSystem again(programDir(), programDir());
    again.LoadSetting();
    EXPECT_EQ(again.GetServerAddress(), server.address());
    model::SetInternetServerList({});
}

}  // namespace
}  // namespace qv::app::test
