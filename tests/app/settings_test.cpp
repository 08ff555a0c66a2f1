/*
 * Checks how the client system and the user profile turn their XML files into members and back,
 * over a temporary program folder. Most tests write a file or set members, load or save, and then
 * look at the raw bytes, the parsed tree and a second object that reads the result. The second
 * object matters because it shares nothing with the first but the files. The rest covers what
 * surrounds the files: where folders and backups go, shortcut numbers, recent files, temporary
 * files, program-relative paths and the reporting of failed writes.
 */
#include "app/system/client_system.h"
#include "app/system/backup_folder.h"
#include "app/windows/message_boxes.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "platform/text/codepage.h"

#include "app_fixture.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QKeySequence>

namespace qv::app::test {
namespace {

// Adds one helper to the common fixture. A test makes its own TClientSystem, because several need
// two or more of them one after the other on the same folder.
class SettingsTest : public AppTest {
protected:
    // The hand-written setting.xml, with its recent files a.yss and b.yss present.
    void loadFixtureSetting(TClientSystem& s) {
        // Both files are made before the load: an entry whose file is gone does not survive a
        // save, so the list is worth comparing only while they exist.
        writeAll(path(QStringLiteral("a.yss")), "x");
        writeAll(path(QStringLiteral("b.yss")), "x");
        // The fixture names the temporary folder by a placeholder. The path is put in as GB2312
        // bytes, since the text around it is already in that encoding and the folder name may hold
        // Chinese characters.
        writeAll(path(QStringLiteral("setting.xml")),
                 fixture("setting.xml").replace("@DIR@", text::toGb2312(programDir())));
        s.LoadSetting();
    }
};

// Compared byte for byte at the start of the saved files. What follows is appended directly,
// because the files are written without line breaks.
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";

// The warning is kept as UTF-16 and goes through the same code page as the rest of the file before
// the comparison.
QByteArray warningBytes() {
    return "<!--" + text::toGb2312(QString::fromUtf16(kSettingsWarning)) + "-->";
}

// The child element names of a group in file order.
QStringList childNames(const TXmlElement* e) {
    // A null element gives an empty list, so a missing group shows up as a failed comparison and
    // not as a crash.
    QStringList names;
    for (int i = 0; e && i < e->ChildCount(); ++i)
        names << e->Child(i)->Name();
    return names;
}

TEST_F(SettingsTest, ReadsHandWrittenSettingFile) {
    TClientSystem s(programDir(), programDir());
    loadFixtureSetting(s);
    EXPECT_TRUE(s.FCloseNet);
    EXPECT_TRUE(s.FAutoLogin);
    EXPECT_EQ(s.FAutoSaveTime, 25);
    EXPECT_EQ(s.FPricePackAreaName, QStringLiteral("广东省"));
    EXPECT_EQ(s.FUpgradeVer, 17);
    EXPECT_EQ(s.FOfferedUpgradeVer, 17);
    EXPECT_EQ(s.FImeName, QStringLiteral("五笔"));
    EXPECT_EQ(s.GetFontSize(), 21);
    EXPECT_EQ(s.FDataBaseViewWidth, 260);  // "abc" reads as its default
    // Group names are found without regard to case; folders expand against the program folder.
    EXPECT_EQ(s.GetDataBaseDir(), path(QStringLiteral("库")));
    EXPECT_EQ(s.GetProjectDir(), QStringLiteral("/abs/工程"));
    // This folder is given below the database folder, so its expected place contains the database
    // folder's own name from the same file.
    EXPECT_EQ(s.GetEnterpriseQuotaDir(), path(QStringLiteral("库/企业定额")));
    EXPECT_EQ(s.GetMyPricePackDir(), path(QStringLiteral("库/企业定额/我的价格包")));
    // Loading also creates folders: nobody has made these two before LoadSetting ran.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("库/企业定额/我的价格包"))).isDir());
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("临时文件/home"))).isDir());
    EXPECT_EQ(s.FRecentFiles, (QStringList{path(QStringLiteral("a.yss")), path(QStringLiteral("b.yss"))}));
    EXPECT_EQ(s.FSoftBackAdminId, 9);
    EXPECT_TRUE(s.FUseProxy);
    EXPECT_EQ(s.FProxy.host, QStringLiteral("proxy.local"));
    EXPECT_EQ(s.FProxy.port, 3128);
    EXPECT_EQ(s.FProxy.username, QStringLiteral("张三"));
    // An older file holds the password as plain text, and it is still read. The save test below
    // shows that it is not written back that way.
    EXPECT_EQ(s.FProxy.password, QStringLiteral("old-clear-pw"));
    EXPECT_EQ(s.FJointPort, 6000);
    EXPECT_EQ(s.FColors[0], 255);
    EXPECT_EQ(s.FColors[1], 0x00FFFFFF);
    // Colours are signed 32-bit numbers. -16777208 is 0xFF000008, and such values with a high byte
    // of FF are kept as they are, not cut to 24 bits.
    EXPECT_EQ(s.FColors[17], -16777208);
    EXPECT_EQ(s.FColors[18], 0);
    EXPECT_EQ(s.FColors[40], 123);
    EXPECT_EQ(s.FColors[vcOnlyRead], -16777192);
    EXPECT_EQ(s.FColors[vcUserColorType], 1);
    EXPECT_FALSE(s.FSkinAction);
    EXPECT_EQ(s.FSkinFileName, QStringLiteral("蓝色.nrvface"));
    EXPECT_EQ(s.FConstVarList, (QStringList{QStringLiteral("A=1.5"), QStringLiteral("B=x")}));
    // "c0" elements read by the "C%d" names; a bad width reads 0.
    EXPECT_EQ(s.FRationPriceColWidth, (QList<qint32>{80, 0, 120}));
    // The list has three entries. An index past its end gives 0, so callers need no check of their
    // own.
    EXPECT_EQ(s.GetRationPriceColWidth(7), 0);
}

TEST_F(SettingsTest, MissingSettingFileKeepsDefaults) {
    TClientSystem s(programDir(), programDir());
    s.LoadSetting();
    s.LoadSystemXml();
    EXPECT_FALSE(s.FCloseNet);
    EXPECT_EQ(s.FAutoSaveTime, 10);
    EXPECT_EQ(s.FDataBaseViewWidth, 260);
    EXPECT_EQ(s.GetDataBaseDir(), path(QStringLiteral("数据库")));
    // Unlike the database folder, this one has no default without a setting file, so code that
    // uses it must be ready for an empty path.
    EXPECT_TRUE(s.GetEnterpriseQuotaDir().isEmpty());
    EXPECT_EQ(s.FSkinFileName, QStringLiteral("默认皮肤.nrvface"));
    EXPECT_EQ(s.FColors[vcOnlyRead], 0);
    // The backups live in the program's data folder unless an earlier run left its folder in
    // the home.
    if (QFileInfo(LegacyBackupDir()).isDir())
        EXPECT_EQ(s.GetBackupDir(), LegacyBackupDir());
    else
        EXPECT_EQ(s.GetBackupDir(), path(QStringLiteral("工程备份")));
}

// Nothing is made in the home folder: the backup folder and every other folder of a first
// start go under the program folder; a home folder of earlier runs is read where it holds
// backups, and a stored setting that names it is dropped where it is gone.
TEST_F(SettingsTest, BackupsLiveInTheProgramFolderNotTheHome) {
    const QByteArray savedHome = qgetenv("HOME");
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The folder of earlier runs is looked up under HOME, so the variable has to point at the
    // empty temporary home before the first TClientSystem is made.
    qputenv("HOME", home.path().toLocal8Bit());
    {
        TClientSystem s(programDir(), programDir());
        s.LoadSetting();
        EXPECT_EQ(s.GetBackupDir(), path(QStringLiteral("工程备份")));
        s.CreateFolders();
        // Hidden entries are included because programs usually put their folders in the home under
        // names that begin with a dot.
        EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("工程备份"))).isDir());
        // A setting file that stored the old default of a home without that folder.
        s.FBackupSetting = LegacyBackupDir();
        // The stored path leads to a folder that does not exist. The next object therefore ignores
        // it and falls back to the program folder.
        s.SaveSetting();
        TClientSystem again(programDir(), programDir());
        again.LoadSetting();
        EXPECT_EQ(again.GetBackupDir(), path(QStringLiteral("工程备份")));
    }
    {
        // The old folder with a user's backups in it stays in use.
        ASSERT_TRUE(QDir().mkpath(LegacyBackupDir()));
        TClientSystem s(programDir(), programDir());
        s.FBackupSetting = LegacyBackupDir();
        s.SaveSetting();
        TClientSystem again(programDir(), programDir());
        again.LoadSetting();
        EXPECT_EQ(again.GetBackupDir(), LegacyBackupDir());
        // This object has another first folder and loads no settings, yet it finds the old folder
        // too: the choice does not depend on a stored path.
        TClientSystem fresh(programDir() + QStringLiteral("/其他"), programDir());
        EXPECT_EQ(fresh.GetBackupDir(), LegacyBackupDir());
    }
    // The environment belongs to the whole process, so later tests would otherwise keep looking in
    // the temporary home.
    qputenv("HOME", savedHome);
}

TEST_F(SettingsTest, SavedSettingFileIsGb2312InTheGivenOrderWithProtectedPassword) {
    TClientSystem s(programDir(), programDir());
    loadFixtureSetting(s);
    QFile::remove(path(QStringLiteral("a.yss")));  // deleted meanwhile: dropped, rest renumbered
    // Set directly, because the save must write the table and also bring the decimals up to date:
    // the last two numbers belong to kg and t, so asking for t further down gives 3.
    s.FUnitExchangeRates = {{QStringLiteral("kg"), QStringLiteral("t"), 0.001, 2, 3}};
    s.SaveSetting();

    const QByteArray bytes = readAll(s.SettingFileName());
    // The exact start fixes four things at once: declaration, warning, group order and the
    // spelling of a true value.
    EXPECT_TRUE(bytes.startsWith(kDeclaration + warningBytes() + "<setting><option><closenet>True</closenet>"));
    EXPECT_FALSE(bytes.contains('\n'));
    EXPECT_FALSE(bytes.contains("old-clear-pw"));
    EXPECT_TRUE(bytes.contains(text::toGb2312(QStringLiteral("<username>张三</username>"))));
    // b.yss was the second entry and is now f0: the numbering is made anew at each save, without a
    // gap for the deleted file.
    EXPECT_TRUE(bytes.contains("<recentfiles><f0>" + text::toGb2312(path(QStringLiteral("b.yss"))) + "</f0></recentfiles>"));
    // The version number was read from this file, but it is not written back here; the system.xml
    // test covers where it is kept.
    EXPECT_FALSE(bytes.contains("upgreadver"));
    // Colours are written in decimal: 0x00FFFFFF becomes 16777215.
    EXPECT_TRUE(bytes.contains("<viewcolor ext=\"1\"><levle1>255</levle1><levle2>16777215</levle2>"));
    EXPECT_TRUE(bytes.contains("<rate>0.001</rate>"));
    // The width that could not be read is saved as a plain 0, so the damaged text is gone after
    // one round.
    EXPECT_TRUE(bytes.contains("<c0>80</c0><c1>0</c1><c2>120</c2>"));

    std::unique_ptr<TXmlElement> root = ParseXml(text::fromGb2312(bytes));
    ASSERT_TRUE(root);
    // Readers find groups by name, but the order is checked as well, so a new group has to be
    // added here in its place.
    EXPECT_EQ(childNames(root.get()),
              (QStringList{"option", "directory", "recentfiles", "internet", "viewcolor", "skindata",
                           "unitexchangerate", "constvarlist", "RationPriceColWidth"}));
    EXPECT_EQ(childNames(root->Find(QStringLiteral("option"))),
              (QStringList{"closenet", "autologin", "autosavetime", "pricepackareaname",
                           "pricepackareaguid", "appvind", "imename", "fontsize", "DataBaseViewWidth",
                           "historycount"}));
    // The service addresses: none on a new installation, so the program stays offline.
    EXPECT_EQ(childNames(root->Find(QStringLiteral("internet"))),
              (QStringList{"softbackadminid", "proxy", "servers", "webaddress"}));
    EXPECT_TRUE(root->ReadText(QStringLiteral("internet/servers")).isEmpty());
    EXPECT_TRUE(root->ReadText(QStringLiteral("internet/webaddress")).isEmpty());
    // "prot" is the element name in the file. Readers and writers must keep this spelling, or
    // stored proxy ports are lost.
    EXPECT_EQ(childNames(root->FindPath(QStringLiteral("internet/proxy"))),
              (QStringList{"useproxy", "host", "prot", "username", "passwd", "jointhost", "jointport"}));
    EXPECT_EQ(childNames(root->Find(QStringLiteral("viewcolor"))).size(), 22);
    EXPECT_EQ(s.GetUnitDecimals(QStringLiteral("t")), 3);

    // Read back: the protected password opens to the same text.
    TClientSystem again(programDir(), programDir());
    again.LoadSetting();
    EXPECT_EQ(again.FProxy.password, QStringLiteral("old-clear-pw"));
    EXPECT_EQ(again.FRecentFiles, QStringList{path(QStringLiteral("b.yss"))});
    // Compares the whole colour table, including entries such as number 40 that lie beyond the 22
    // elements counted above.
    EXPECT_EQ(again.FColors, s.FColors);
    EXPECT_EQ(again.FConstVarList, s.FConstVarList);
    EXPECT_EQ(again.FSkinFileName, s.FSkinFileName);
}

// A first start finds no system.xml: bill quantities keep the national standard's decimals by
// their units from the first project on; a system.xml without a unit table gets the same, and
// one whose table the user emptied keeps it empty.
TEST_F(SettingsTest, UnitDecimalsOfAFirstStart) {
    TClientSystem s(programDir(), programDir());
    // Makes sure that no file is there, so that what follows comes from the built-in table.
    QFile::remove(s.SystemFileName());
    s.LoadSystemXml();
    for (const char* line : {"m3=2", "m2=2", "m=2", "kg=2", "t=3", "个=0", "项=0", "台=0", "套=0", "樘=0"})
        EXPECT_TRUE(s.FUnitDecimals.contains(QString::fromUtf8(line))) << line;
    EXPECT_EQ(s.GetUnitDecimals(QStringLiteral("t")), 3);
    // Each row converts a unit to itself: no conversion of one unit into another is implied.
    for (const TUnitExchangeRate& r : s.FUnitExchangeRates) {
        EXPECT_EQ(r.unita, r.unitb);
        EXPECT_EQ(r.rate, 1);
    }
    // Once saved, the built-in table is an ordinary stored one, and the second object must read
    // the same decimals from it.
    s.SaveSystemXml(false);
    TClientSystem again(programDir(), programDir());
    again.LoadSystemXml();
    EXPECT_EQ(again.FUnitDecimals, s.FUnitDecimals);

    // This file has no unit element at all, which counts as a table never written and brings in
    // the defaults.
    writeAll(path(QStringLiteral("system.xml")), "<?xml version=\"1.0\" encoding=\"GB2312\"?><system><option/></system>");
    TClientSystem older(programDir(), programDir());
    older.LoadSystemXml();
    EXPECT_EQ(older.FUnitDecimals, s.FUnitDecimals);

    // Here the element is present but empty. That is a user's choice, so the defaults must stay
    // out; presence of the element and not its number of rows makes the difference.
    writeAll(path(QStringLiteral("system.xml")),
             "<?xml version=\"1.0\" encoding=\"GB2312\"?><system><unitexchangerate/></system>");
    TClientSystem emptied(programDir(), programDir());
    emptied.LoadSystemXml();
    EXPECT_TRUE(emptied.FUnitDecimals.isEmpty());
}

TEST_F(SettingsTest, SystemXmlReadAndWrittenBack) {
    writeAll(path(QStringLiteral("icons/a.png")), "png");
    writeAll(path(QStringLiteral("system.xml")), fixture("system.xml"));
    TClientSystem s(programDir(), programDir());
    // A value is set beforehand to show that the file's 21 replaces it.
    s.FUpgradeVer = 5;
    s.LoadSystemXml();
    EXPECT_EQ(s.FAppCInd, QStringLiteral("ABC"));
    EXPECT_EQ(s.FUpgradeVer, 21);
    ASSERT_EQ(s.FTaxRates.size(), 2);
    EXPECT_EQ(s.FTaxRates[1].msg, QStringLiteral("简易计税"));
    ASSERT_EQ(s.FUnitExchangeRates.size(), 3);
    EXPECT_DOUBLE_EQ(s.FUnitExchangeRates[0].rate, 0.001);  // decimals kept
    EXPECT_DOUBLE_EQ(s.FUnitExchangeRates[2].rate, 1);      // default
    EXPECT_EQ(s.FUnitExchangeRates[2].posb, 2);
    // A unit seen in several rows keeps the decimals of its first row.
    EXPECT_EQ(s.FUnitDecimals, (QStringList{"kg=2", "t=3", "m3=1", "个=0", "百个=2"}));
    // The names follow the order of first appearance and are joined by line breaks, with none at
    // the end.
    EXPECT_EQ(s.GetExchangeUnitNames(), QStringLiteral("kg\nt\nm3\n个\n百个"));
    // In memory the icon path is absolute; the save below turns it back into the relative form, so
    // the program folder can be moved.
    EXPECT_EQ(s.FIndIcons, QStringList{QStringLiteral("A=") + path(QStringLiteral("icons/a.png"))});
    EXPECT_EQ(s.FPubCloudHost, QStringLiteral("cloud.local"));
    EXPECT_EQ(s.FPubCloudPort, QStringLiteral("5940"));
    EXPECT_FALSE(s.FUsePersonalCloud);
    ASSERT_EQ(s.FTemplateDirs.size(), 2);
    EXPECT_EQ(s.FTemplateDirs[0].type, 2);
    // The types come back as 2 and then 1: the list keeps the order of the file and is not sorted
    // by type.
    EXPECT_EQ(s.FTemplateDirs[1].type, 1);
    EXPECT_EQ(s.FTemplateDirs[1].dir, QStringLiteral("模板/市政"));
    EXPECT_EQ(s.FQQServiceUrl, QStringLiteral("http://service.local"));

    // The offered version is kept apart from the installed one. Saving with false still writes 21;
    // saving with true takes the offered 30 over into FUpgradeVer and the file. A caller must
    // therefore pass true only when the offer is to count as taken.
    s.FOfferedUpgradeVer = 30;
    s.SaveSystemXml(false);
    QByteArray bytes = readAll(s.SystemFileName());
    EXPECT_TRUE(bytes.startsWith(kDeclaration + warningBytes() +
                                 "<system><option><appcind>ABC</appcind><upgreadver>21</upgreadver></option>"));
    EXPECT_TRUE(bytes.contains("<item ind=\"A\" icon=\"icons/a.png\"/>"));
    EXPECT_TRUE(bytes.contains("unita=\"kg\" unitb=\"t\" rate=\"0.001\" posa=\"2\" posb=\"3\""));
    std::unique_ptr<TXmlElement> root = ParseXml(text::fromGb2312(bytes));
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root.get()),
              (QStringList{"option", "TaxRate", "brevik", "unitexchangerate", "indicon", "atxticon",
                           "btxticon", "ctxticon", "PubCloud", "templateDir", "qqserviceurl"}));
    // Elements and attributes that the checks above do not map to a member must still survive a
    // save.
    EXPECT_EQ(root->FindPath(QStringLiteral("brevik/ZuvkDownLoadUrl2"))->Attr(QStringLiteral("msg")),
              QStringLiteral("下载地址二"));
    EXPECT_EQ(s.FUpgradeVer, 21);
    s.SaveSystemXml(true);
    EXPECT_EQ(s.FUpgradeVer, 30);
    TClientSystem again(programDir(), programDir());
    again.LoadSystemXml();
    EXPECT_EQ(again.FUpgradeVer, 30);
    EXPECT_DOUBLE_EQ(again.FUnitExchangeRates[0].rate, 0.001);
    EXPECT_EQ(again.FTemplateDirs[0].dirName, QStringLiteral("房建"));
}

TEST_F(SettingsTest, HotkeysRoundTripPerWindowKind) {
    QAction open(QStringLiteral("打开"));
    open.setObjectName(QStringLiteral("actFile_Open"));
    open.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    open.setToolTip(QStringLiteral("打开文件"));
    QAction calc(QStringLiteral("计算"));
    calc.setObjectName(QStringLiteral("actFlow_Calc"));
    calc.setShortcut(QKeySequence(Qt::Key_F9));
    calc.setVisible(false);
    QAction separator;
    separator.setSeparator(true);
    TClientSystem s(programDir(), programDir());
    s.SaveHotkeys(hkMainWin, {&open, &calc, &separator});
    s.SaveHotkeys(hkProjectFile, {&open});
    const QByteArray bytes = readAll(s.HotkeyFileName());
    EXPECT_TRUE(bytes.startsWith(kDeclaration + "<shortcut><mainwin>"));  // no warning comment
    // Object names are stored in lower case. The number joins modifier and key: Ctrl+O is 0x4000 +
    // 0x4F = 0x404F = 16463.
    EXPECT_TRUE(bytes.contains("<actfile_open caption=\"" + text::toGb2312(QStringLiteral("打开")) +
                               "\" hotkey=\"16463\""));
    // F9 has no modifier and is 0x78 = 120. No tool tip was set, and the stored hint is empty
    // although QAction::toolTip() would then answer with the action's text.
    EXPECT_TRUE(bytes.contains("<actflow_calc caption=\"" + text::toGb2312(QStringLiteral("计算")) +
                               "\" hotkey=\"120\" hint=\"\" visible=\"0\"/>"));
    // Saving a kind again replaces its entries only.
    s.SaveHotkeys(hkMainWin, {&calc});
    std::unique_ptr<TXmlElement> root = LoadXmlFile(s.HotkeyFileName());
    ASSERT_TRUE(root);
    // The second window kind is still there, so a save reads the existing file and swaps one
    // group.
    EXPECT_EQ(childNames(root.get()), (QStringList{"mainwin", "projectfile"}));
    // The open action is gone from this kind, because the new list replaces the old one and is not
    // merged into it.
    EXPECT_EQ(root->Find(QStringLiteral("mainwin"))->ChildCount(), 1);

    QAction open2(QStringLiteral("x"));
    // Upper case on purpose: stored names are lower case, so the lookup has to ignore case.
    open2.setObjectName(QStringLiteral("ACTFILE_OPEN"));
    QAction other(QStringLiteral("其他"));
    other.setObjectName(QStringLiteral("actOther"));
    other.setShortcut(QKeySequence(Qt::Key_F2));
    // A match overwrites the caption as well as the shortcut, tool tip and visibility, so the "x"
    // given above is replaced.
    s.LoadHotkeys(hkProjectFile, {&open2, &other});
    EXPECT_EQ(open2.text(), QStringLiteral("打开"));
    EXPECT_EQ(open2.shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(open2.toolTip(), QStringLiteral("打开文件"));
    EXPECT_TRUE(open2.isVisible());
    EXPECT_EQ(other.shortcut(), QKeySequence(Qt::Key_F2));  // no entry: untouched
    s.LoadHotkeys(hkStart, {&other});                      // no such kind: nothing
    EXPECT_EQ(other.text(), QStringLiteral("其他"));
}

TEST_F(SettingsTest, ShortcutValuesMatchTheStoredForm) {
    // The low byte names the key and the high bits the modifiers: Ctrl+S is 0x4000 + 0x53, while
    // Shift and Alt together add 0xA000 to the 0x7B of F12. No shortcut is 0. Both directions are
    // checked for each pair, since stored files depend on these numbers.
    const std::pair<QKeySequence, qint32> cases[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_S), 0x4053},
        {QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_F12), 0xA07B},
        {QKeySequence(Qt::Key_Delete), 0x2E},
        {QKeySequence(Qt::CTRL | Qt::Key_5), 0x4035},
        {QKeySequence(), 0},
    };
    for (const auto& [keys, value] : cases) {
        EXPECT_EQ(KeySequenceToShortCut(keys), value) << keys.toString().toStdString();
        EXPECT_EQ(ShortCutToKeySequence(value), keys);
    }
}

TEST_F(SettingsTest, RecentFilesNewestFirstAtMostTen) {
    TClientSystem s(programDir(), programDir());
    QStringList files;
    for (int i = 0; i < 11; ++i) {
        files << path(QStringLiteral("p%1.yss").arg(i));
        // The files must exist, because a path without a file is not taken into the list, as the
        // last step shows.
        writeAll(files.last(), "x");
    }
    for (int i = 0; i < 10; ++i)
        s.AddRecentFile(files[i]);
    EXPECT_EQ(s.FRecentFiles.size(), 10);
    EXPECT_EQ(s.FRecentFiles.first(), files[9]);
    const QDateTime written = QFileInfo(s.SettingFileName()).lastModified();
    // Deleting the setting file makes a write visible: had the next call saved anything, the file
    // would be back.
    QFile::remove(s.SettingFileName());
    s.AddRecentFile(files[9]);  // already first: the file is not written
    EXPECT_FALSE(QFileInfo::exists(s.SettingFileName()));
    Q_UNUSED(written);
    // The eleventh file goes to the front and pushes out files[0], the oldest of the ten.
    s.AddRecentFile(files[10]);
    EXPECT_EQ(s.FRecentFiles.size(), 10);
    EXPECT_EQ(s.FRecentFiles.first(), files[10]);
    EXPECT_FALSE(s.FRecentFiles.contains(files[0]));
    // Moving an entry up matches without regard to case.
    s.AddRecentFile(files[5]);
    EXPECT_EQ(s.FRecentFiles.count(files[5]), 1);
    EXPECT_EQ(s.FRecentFiles.first(), files[5]);
    s.AddRecentFile(path(QStringLiteral("none.yss")));
    EXPECT_EQ(s.FRecentFiles.first(), files[5]);
}

TEST_F(SettingsTest, SettingFileThatCannotBeWrittenRaises) {
    TClientSystem s(programDir(), programDir());
    // A folder under the file's name makes the write fail whatever rights the user running the
    // test has.
    QDir().mkpath(s.SettingFileName());  // a folder where the file should be
    EXPECT_THROW(s.SaveSetting(), ESettingsError);
    // The reporting form tells the user instead of losing the change silently.
    QStringList shown;
    SetMessageAnswerer([&](TMessageKind kind, const QString& caption, const QString& text) {
        // Two strings are stored for each message, the kind with the caption and then the text, so
        // the four entries below stand for two messages.
        shown << QStringLiteral("%1|%2").arg(int(kind)).arg(caption) << text;
        return false;
    });
    EXPECT_FALSE(s.SaveSettingOrReport());
    writeAll(path(QStringLiteral("a.yss")), "x");
    // Adding a recent file saves the settings through the reporting form. It brings the second
    // message and does not throw.
    s.AddRecentFile(path(QStringLiteral("a.yss")));
    // The callback refers to the local list by reference, so it is removed before that list goes
    // out of scope.
    SetMessageAnswerer({});
    ASSERT_EQ(shown.size(), 4);
    EXPECT_EQ(shown[0], QStringLiteral("2|错误提示"));
    EXPECT_TRUE(shown[1].contains(QStringLiteral("setting.xml")));
    EXPECT_EQ(s.FRecentFiles.first(), path(QStringLiteral("a.yss")));  // kept in memory
    try {
        s.SaveSystemXml(false);
        // The first save has just created the file; it must go before a folder can take its name.
        // The second save is the one that raises.
        QFile::remove(s.SystemFileName());
        QDir().mkpath(s.SystemFileName());
        s.SaveSystemXml(false);
        FAIL() << "no error";
    } catch (const ESettingsError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("system.xml")));
    }
}

TEST_F(SettingsTest, TemporaryFilesAreHandedOutAndDeletedAtTheEnd) {
    QString first, second;
    {
        // The inner scope is what ends the object: its destructor deletes the files, and the
        // checks after the brace look at what is left.
        TClientSystem s(programDir(), programDir());
        QDir().mkpath(s.GetTempDir());
        writeAll(path(QStringLiteral("baks")), "list");
        // This name is already taken, so the first one handed out is temp1.
        writeAll(path(QStringLiteral("临时文件/temp")), "old");
        first = s.NewTempFileName();
        EXPECT_EQ(first, path(QStringLiteral("临时文件/temp1")));
        writeAll(first, "1");
        second = s.NewTempFileName();
        EXPECT_EQ(second, path(QStringLiteral("临时文件/temp2")));
        EXPECT_EQ(s.NewHtmlFileName().size(), 41);
        EXPECT_TRUE(s.GetServerAddress().isEmpty());  // a new installation names no server
        // A port alone gives no address: the host decides whether there is a server at all. With a
        // host, 8080 is appended, while 80 is left out as the usual HTTP port.
        s.FServerPort = 8080;
        EXPECT_TRUE(s.GetServerAddress().isEmpty());
        s.FServerHost = QStringLiteral("127.0.0.1");
        EXPECT_EQ(s.GetServerAddress(), QStringLiteral("127.0.0.1:8080"));
        s.FServerPort = 80;
        EXPECT_EQ(s.GetServerAddress(), QStringLiteral("127.0.0.1"));
        EXPECT_EQ(s.GetProgramFolderName(), QStringLiteral("计价软件"));
    }
    // The object deletes what it handed out and the list file "baks", but leaves a temporary file
    // it did not name itself.
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("baks"))));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("临时文件/temp"))));  // not handed out by us
}

TEST_F(SettingsTest, ProgramRelativePaths) {
    TClientSystem s(programDir(), programDir());
    // Backslashes from stored Windows paths become slashes before the path is joined to the
    // program folder.
    EXPECT_EQ(s.ExpandProgramPath(QStringLiteral("工具\\子")), path(QStringLiteral("工具/子")));
    EXPECT_EQ(s.ExpandProgramPath(QStringLiteral("/x/y")), QStringLiteral("/x/y"));
    EXPECT_EQ(s.ExpandProgramPath(QStringLiteral("a"), QStringLiteral("/base")), QStringLiteral("/base/a"));
    // The inverse of the expansion. A path below the program folder loses that part; one elsewhere
    // comes back unchanged, so it can still be opened.
    EXPECT_EQ(s.MakeProgramRelativePath(path(QStringLiteral("价格包/2024"))), QStringLiteral("价格包/2024"));
    EXPECT_EQ(s.MakeProgramRelativePath(QStringLiteral("/elsewhere/x")), QStringLiteral("/elsewhere/x"));
}

// ---- user profile ---------------------------------------------------------------------------

using UserConfigTest = AppTest;

TEST_F(UserConfigTest, EmptyUserNameUsesTheBaseFolderAndReadsOldClearPassword) {
    const QString base = path(QStringLiteral("数据库/企业定额"));
    // Written before the object is made, because the constructor is what reads the configuration.
    writeAll(base + QStringLiteral("/userconfig.xml"), fixture("userconfig.xml"));
    TUserClass u(QString(), base);
    EXPECT_EQ(u.GetUserDir(), base);
    EXPECT_EQ(u.newfilecatalog, QStringLiteral("/home/u/新建"));
    EXPECT_EQ(u.newfileviewStyle, 3);
    EXPECT_EQ(u.ImportTenderFileViewStyle, 0);
    EXPECT_EQ(u.JointLoginName, QStringLiteral("李四"));
    EXPECT_TRUE(u.IsJointLoginPsd);
    EXPECT_TRUE(u.IsJointAutoLogin);
    EXPECT_EQ(u.JointLoginPsd, QStringLiteral("clear-cloud-pw"));

    u.SaveConfig();
    const QByteArray bytes = readAll(u.ConfigFileName());
    // The password was read as plain text; the first save already replaces it with a protected
    // form, which the second object below can open again.
    EXPECT_FALSE(bytes.contains("clear-cloud-pw"));
    EXPECT_TRUE(bytes.startsWith(kDeclaration + warningBytes() + "<userconfig><option><newfilecatalog>"));
    std::unique_ptr<TXmlElement> root = ParseXml(text::fromGb2312(bytes));
    ASSERT_TRUE(root);
    EXPECT_EQ(childNames(root->Find(QStringLiteral("option"))),
              (QStringList{"newfilecatalog", "newfileviewStyle", "ImportTenderFileCatalog",
                           "ImportTenderFileViewStyle", "UpdateTenderFileCatalog",
                           "UpdateTenderFileViewStyle", "JointLoginName", "IsJointLoginPsd",
                           "JointLoginPsd", "IsJointAutoLogin"}));
    TUserClass again(QString(), base);
    EXPECT_EQ(again.JointLoginPsd, QStringLiteral("clear-cloud-pw"));
    EXPECT_TRUE(again.IsJointAutoLogin);
}

TEST_F(UserConfigTest, NamedUserHasAFolderOfItsOwn) {
    const QString base = path(QStringLiteral("企业定额"));
    // Sets the one profile that UserClass() hands out. A pointer kept from an earlier call must
    // not be used after another CreateUserClass or FreeUserClass.
    CreateUserClass(QStringLiteral("王五"), base);
    ASSERT_TRUE(UserClass());
    UserClass()->newfilecatalog = QStringLiteral("x");
    UserClass()->SaveConfig();
    EXPECT_TRUE(QFileInfo::exists(base + QStringLiteral("/王五/userconfig.xml")));
    // Made again for the same user, so the "x" can only have come from the file saved above.
    CreateUserClass(QStringLiteral("王五"), base);
    EXPECT_EQ(UserClass()->newfilecatalog, QStringLiteral("x"));
    FreeUserClass();
    EXPECT_EQ(UserClass(), nullptr);
}

TEST_F(UserConfigTest, LoggedInNeedsANonBlankAccountId) {
    TUserClass u(QString(), path(QStringLiteral("q")));
    EXPECT_FALSE(u.IsJointLoggedIn());
    // Blanks alone do not count as an account, while an id with blanks around it does.
    u.FAccountId = QStringLiteral("   ");
    EXPECT_FALSE(u.IsJointLoggedIn());
    u.FAccountId = QStringLiteral(" 12 ");
    EXPECT_TRUE(u.IsJointLoggedIn());
}

}  // namespace
}  // namespace qv::app::test

namespace qv::app::test {
namespace {

// Settings files are written in code page 936; characters it lacks came back as "?" (a folder
// "D:\Jörg" became "D:\J?rg", and a name outside it made the file unloadable).
TEST_F(SettingsTest, CharactersOutsideTheCodePageSurviveASave) {
    for (const char* name : {"settings-values-outside-gbk.xml", "settings-name-outside-gbk.xml"}) {
        const QString source = QStringLiteral(QV_SOURCE_DIR "/tests/app/fixtures/") + QLatin1String(name);
        std::unique_ptr<TXmlElement> read = LoadXmlFile(source);
        ASSERT_TRUE(read) << name;
        const QString copy = path(QStringLiteral("copy.xml"));
        SaveXmlFile(copy, *read, true);
        std::unique_ptr<TXmlElement> back = LoadXmlFile(copy);
        ASSERT_TRUE(back) << name;
        // Both trees are compared in their serialized form, which covers names, attributes and
        // texts in one step.
        EXPECT_EQ(SerializeXml(*back, false), SerializeXml(*read, false)) << name;
    }
    std::unique_ptr<TXmlElement> values = LoadXmlFile(path(QStringLiteral("copy.xml")));
    ASSERT_TRUE(values);
    // Where every name fits, the file stays in its code page, the rest as references.
    SaveXmlFile(path(QStringLiteral("values.xml")),
                *LoadXmlFile(QStringLiteral(QV_SOURCE_DIR "/tests/app/fixtures/settings-values-outside-gbk.xml")),
                false);
    const QByteArray bytes = readAll(path(QStringLiteral("values.xml")));
    // Characters the code page lacks do not change the declaration; they are written as numeric
    // references, as the "&#" below shows, while the Chinese text stays in plain code page 936
    // bytes.
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"GB2312\"?>"));
    EXPECT_TRUE(bytes.contains(text::toCp936(QStringLiteral("工程"))));
    EXPECT_TRUE(bytes.contains("&#"));
    std::unique_ptr<TXmlElement> again = LoadXmlFile(path(QStringLiteral("values.xml")));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ReadText(QStringLiteral("lastdir")), QStringLiteral("D:\\Jörg\\工程 €"));
    // Attribute values are covered as well as element texts: the Korean name must come back whole
    // from its references.
    EXPECT_EQ(again->Find(QStringLiteral("user"))->Attr(QStringLiteral("name")), QStringLiteral("김철수"));
}

}  // namespace
}  // namespace qv::app::test
