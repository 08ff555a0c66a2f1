// The library contract from the program's side over the real test library: which names may
// load, the choice among a template's libraries, and the remembered choice in a real project.

#include "tests/exchange/tender/tender_fixture.h"

#include "documents/files/project_file.h"
#include "exchange/tender/select_tender_dll_dlg.h"
#include "exchange/tender/tender_library.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QRadioButton>

namespace qv::exchange::test {
namespace {

using Names = TenderTest;

TEST_F(Names, OnlyBareTrustedFilesInTheExecutableFolderLoad) {
    // A link that leads out of the folder, a copy anyone may write, a folder and other names.
    const QString outside = path(QStringLiteral("outside.so"));
    ASSERT_TRUE(QFile::copy(BuiltTenderLibrary(), outside));
    ASSERT_TRUE(QFile::link(outside, QDir(exeDir()).filePath(QStringLiteral("link.so"))));
    const QString open = QDir(exeDir()).filePath(QStringLiteral("open.so"));
    ASSERT_TRUE(QFile::copy(BuiltTenderLibrary(), open));
    QFile(open).setPermissions(QFile(open).permissions() | QFileDevice::WriteOther);
    QDir(exeDir()).mkdir(QStringLiteral("dir.so"));
    struct Case {
        const char* name;
        bool loads;
    } cases[] = {
        {"tender_test.so", true},   {"../outside.so", false}, {"sub/tender_test.so", false},
        {"..\\outside.so", false},  {"..", false},            {".", false},
        {"tender_test.dll", false}, {"link.so", false},       {"open.so", false},
        {"dir.so", false},          {"missing.so", false},    {"", false},
        {".so", false},             {"a\x01.so", false},
    };
    for (const Case& c : cases) {
        const QString got = TrustedTenderLibraryPath(exeDir(), QString::fromUtf8(c.name));
        EXPECT_EQ(!got.isEmpty(), c.loads) << c.name;
    }
    TTenderLibrary lib;
    QString error;
    ASSERT_TRUE(lib.Load(TrustedTenderLibraryPath(exeDir(), QStringLiteral("tender_test.so")), BidFileExports(), &error))
        << error.toStdString();
    EXPECT_EQ(lib.Export<TGetQuantivaInterfaceVersion>("GetQuantivaInterfaceVersion")(), 56);
    // An export the library lacks refuses the load before anything is called.
    EXPECT_FALSE(lib.Load(lib.Path().isEmpty() ? QString() : TrustedTenderLibraryPath(exeDir(), QStringLiteral("tender_test.so")),
                          {QStringLiteral("GetVersion"), QStringLiteral("NoSuchExport")}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("NoSuchExport"))) << error.toStdString();
    EXPECT_FALSE(lib.IsLoaded());
}

TEST_F(Names, AnExceptionOutOfALibraryBecomesAMessage) {
    EXPECT_FALSE(GuardTenderCall([]() -> bool { throw std::runtime_error("boom"); }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("boom")));
}

using Choice = TenderTest;

TEST_F(Choice, OneEntryNeedsNoDialogAndSeveralAsk) {
    int shown = 0;
    int pick = -1;  // the radio button a test checks, -1 none
    bool accept = true;
    app::SetDialogAnswerer([&](QDialog* d) {
        ++shown;
        auto* dlg = qobject_cast<TSelectTenderDllDlg*>(d);
        EXPECT_TRUE(dlg);
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("选择适合的招投标工具文件"));
        EXPECT_EQ(dlg->group->checkedId(), -1);  // none selected at first
        if (pick >= 0)
            dlg->group->button(pick)->click();
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
    const QList<documents::TTenderDllPlugin> one = {{QStringLiteral("a.so"), QStringLiteral("甲")}};
    const QList<documents::TTenderDllPlugin> two = {{QStringLiteral("a.so"), QStringLiteral("甲")},
                                                    {QStringLiteral("b.so"), QStringLiteral("乙")}};
    int index = -1;
    EXPECT_FALSE(SelectTenderLibrary({}, index));
    EXPECT_TRUE(SelectTenderLibrary(one, index));
    EXPECT_EQ(index, 0);
    EXPECT_EQ(shown, 0);
    pick = 1;
    EXPECT_TRUE(SelectTenderLibrary(two, index));
    EXPECT_EQ(index, 1);
    pick = -1;  // OK without a choice
    EXPECT_FALSE(SelectTenderLibrary(two, index));
    pick = 0;
    accept = false;
    EXPECT_FALSE(SelectTenderLibrary(two, index));
    EXPECT_EQ(shown, 3);
}

TEST_F(Choice, TheRememberedChoiceIsWrittenOnceAndReadOnlyWhileTheLibraryIsThere) {
    const QString file = SaveTemplate(path(QStringLiteral("p.yss")), {{QStringLiteral("tender_test.so"), QString()}});
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(file));
    EXPECT_TRUE(ReadTenderLibraryChoice(project, exeDir()).isEmpty());
    EXPECT_TRUE(WriteTenderLibraryChoice(project, QStringLiteral("tender_test.so")));
    EXPECT_FALSE(WriteTenderLibraryChoice(project, QStringLiteral("other.so")));  // the first is kept
    EXPECT_EQ(ReadTenderLibraryChoice(project, exeDir()), QStringLiteral("tender_test.so"));
    // Saved and read again it is still there; a library gone from the folder reads as none.
    ASSERT_TRUE(project.Savetofile(file));
    documents::TProjectFile again;
    project.ReleaseFile();
    ASSERT_TRUE(again.Loadfromfile(file));
    EXPECT_EQ(ReadTenderLibraryChoice(again, exeDir()), QStringLiteral("tender_test.so"));
    QFile::remove(QDir(exeDir()).filePath(QStringLiteral("tender_test.so")));
    EXPECT_TRUE(ReadTenderLibraryChoice(again, exeDir()).isEmpty());
}

}  // namespace
}  // namespace qv::exchange::test
