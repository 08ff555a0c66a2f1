// The document windows and routines over the real document classes.
#include "app/windows/auto_save_thread.h"
#include "app/windows/child_document.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "documents/files/base_file.h"
#include "documents/files/bill_file.h"
#include "documents/library/library_database.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_root.h"
#include "libraries/library_windows.h"
#include "tests/app/childwin_fixture.h"
#include "tests/app/document_area.h"

#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

// Opens, saves, backs up and restores documents through the same routines the commands use, then
// judges the outcome mostly by loading the written files into fresh objects. Each test works on
// the window the host reports as active and edits its model directly. The save dialog is replaced
// by a hook that returns saveAnswer, so a test sets that before a command that asks for a name.
// SetUp and TearDown mirror each other around the base fixture and the document area.
class FileDocumentTest : public test::ChildwinTest, protected test::TDocumentArea {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        // Cleared after the base SetUp, so nothing left in the factory can take the place of the
        // real classes.
        ChildDocumentFactory() = {};  // the document classes themselves
        documents::RegisterDocumentClasses();
        OpenDocumentArea();
        // The hook reads saveAnswer when it is called, so one test can change the answer between
        // commands.
        OpenSaveHooks().AskSaveFileName = [this](const QString&, const QString&, const QString&,
                                                 const QString&) { return saveAnswer; };
        QDir().mkpath(docPath(QString()));
    }
    void TearDown() override {
        // The installed hook holds this fixture's pointer and must not outlive it.
        OpenSaveHooks() = TOpenSaveHooks();
        CloseDocumentArea();
        ChildwinTest::TearDown();
    }
    // A project of two units saved by the project document itself.
    QString makeProject(const QString& name) {
        documents::TProjectFile file;
        model::TStructRoot* root = file.StructRoot();
        root->View->Name = QStringLiteral("示例工程");
        for (int u = 1; u <= 2; ++u)
            root->AddStructNode(model::saUnit)->View->Name = QStringLiteral("单位工程%1").arg(u);
        const QString path = docPath(name);
        // An ASSERT cannot be used in a function that returns a value, so a failed save is
        // recorded and the path is returned anyway.
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
        return path;
    }
    static documents::TBaseFile* fileOf(TBaseChildwin* w) {
        // Unchecked cast: valid only for windows whose document is a TFileDocument.
        return static_cast<TFileDocument*>(w->Document())->File();
    }
    static QStringList unitNames(model::TStructRoot* root) {
        QStringList names;
        for (int i = 0; i < root->GetStructCount(); ++i)
            names << root->GetStructNodes(i)->View->GetName();
        return names;
    }
    // Reads the file from disk independently of any open window. A failed load comes back as one
    // entry with the error in angle brackets, so a failed comparison prints the reason.
    static QStringList unitNamesIn(const QString& path) {
        documents::TProjectFile file;
        if (!file.Loadfromfile(path))
            return {QStringLiteral("<") + file.LastError + QLatin1Char('>')};
        return unitNames(file.StructRoot());
    }

    QString saveAnswer;
};

TEST_F(FileDocumentTest, DocumentsReachTheProgramsLibraryDatabase) {
    SetShareData(new TShareData(*system));
    for (int kind : {1, 2, 3, 4}) {
        std::unique_ptr<IChildDocument> doc = CreateFileDocument(kind);
        auto* file = dynamic_cast<TFileDocument*>(doc.get());
        ASSERT_TRUE(file) << kind;
        EXPECT_EQ(file->File()->DataBase, ShareData()->BudgetDataBase.get()) << kind;
    }
    // Deleting the object must also clear the global pointer; the next line creates a document
    // afterwards and expects a null database, not a dangling one.
    delete ShareData();
    EXPECT_EQ(dynamic_cast<TFileDocument*>(CreateFileDocument(1).get())->File()->DataBase, nullptr);
}

TEST_F(FileDocumentTest, OpenEditSaveAndSaveAsAProject) {
    const QString path = makeProject(QStringLiteral("教学楼.yss"));
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DocumentKind, 1);
    EXPECT_EQ(fileOf(w)->StructRoot()->View->GetName(), QStringLiteral("示例工程"));
    ASSERT_EQ(fileOf(w)->StructRoot()->GetStructCount(), 2);
    EXPECT_EQ(fileOf(w)->StructRoot()->GetStructNodes(1)->View->GetName(), QStringLiteral("单位工程2"));
    EXPECT_FALSE(w->IsModified());

    model::TStructRoot* root = fileOf(w)->StructRoot();
    root->GetStructNodes(0)->View->Name = QStringLiteral("改名的单位");
    // The name was written straight into the model, so the test raises the flag itself.
    w->SetModified(true);
    EXPECT_TRUE(w->IsModified());
    ASSERT_TRUE(routines->actfile_saveExecute()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(unitNamesIn(path), (QStringList{QStringLiteral("改名的单位"), QStringLiteral("单位工程2")}));
    documents::TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(path));
    EXPECT_EQ(v.InstallDirName, QStringLiteral("计价软件"));
    EXPECT_EQ(v.SavedByVersion, system->GetVersionText());
    // Saving over an existing file also leaves a backup, in a folder named after the installation
    // and then the file without its extension.
    EXPECT_FALSE(QDir(backupDir() + QStringLiteral("/计价软件/教学楼")).entryList(QDir::Files).isEmpty());

    saveAnswer = docPath(QStringLiteral("教学楼二期.yss"));
    // The root pointer taken before the first save is still used here, so saving must not replace
    // the window's document.
    root->GetStructNodes(1)->View->Name = QStringLiteral("新增部分");
    w->SetModified(true);
    ASSERT_TRUE(routines->actfile_savetoExecute());
    // Save-as moves the window to the new file.
    EXPECT_EQ(w->FileName, saveAnswer);
    EXPECT_EQ(unitNamesIn(saveAnswer).value(1), QStringLiteral("新增部分"));
    EXPECT_EQ(unitNamesIn(path).value(1), QStringLiteral("单位工程2"));  // the old file stays
}

TEST_F(FileDocumentTest, BackupOfARealDocumentHoldsTheStateWhenItBegan) {
    const QString path = makeProject(QStringLiteral("备份.yss"));
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    model::TStructRoot* root = fileOf(w)->StructRoot();
    root->GetStructNodes(0)->View->Name = QStringLiteral("备份时的名字");
    w->SetModified(true);
    // Created before the backup starts, so the signal cannot be missed.
    QSignalSpy finished(w, &TBaseChildwin::BackupFinished);
    // Calls the timer's handler directly, sparing the test the real interval.
    w->tmrautosaveTimer();
    ASSERT_TRUE(w->BackupThread());
    // Editing goes on while the backup is written.
    root->GetStructNodes(0)->View->Name = QStringLiteral("之后的名字");
    // After this the signal must already have been delivered, with success as its first argument
    // and the backup's path as its second.
    w->WaitForBackup();
    ASSERT_EQ(finished.count(), 1);
    ASSERT_TRUE(finished[0][0].toBool());
    const QString backup = finished[0][1].toString();
    EXPECT_EQ(QFileInfo(backup).fileName(), QStringLiteral("备份(1).yss_bak"));
    EXPECT_EQ(unitNamesIn(backup).value(0), QStringLiteral("备份时的名字"));
    // A backup is not a save: the window stays modified and keeps its file name.
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(w->FileName, path);
    EXPECT_EQ(unitNamesIn(path).value(0), QStringLiteral("单位工程1"));  // the file is untouched

    // Offered again after a crash, and opened as a new unsaved document.
    delete w;
    QStringList offered;
    SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TResumeFilesDlg*>(d);
        // The null test sits in the loop condition, so a dialog of another type adds nothing to
        // the list.
        for (int i = 0; dlg && i < dlg->lstFiles->count(); ++i)
            offered << dlg->lstFiles->item(i)->text();
        return int(QDialog::Accepted);
    });
    routines->OfferUnsavedBackups();
    SetDialogAnswerer({});
    // The list shows the original base name: "备份(1).yss_bak" is offered as "备份".
    EXPECT_EQ(offered, QStringList{QStringLiteral("备份")});
    TBaseChildwin* restored = host->ActiveDocumentWindow();
    ASSERT_TRUE(restored);
    // The restored document gets a placeholder name, so it is not tied to the original file.
    EXPECT_EQ(restored->FileName, QStringLiteral("未命名.yss"));
    EXPECT_TRUE(restored->IsModified());
    EXPECT_EQ(unitNames(fileOf(restored)->StructRoot()).value(0), QStringLiteral("备份时的名字"));
}

TEST_F(FileDocumentTest, ALibraryOpensInItsWindowAndSavesAnOlderVersionCopy) {
    libraries::InstallLibraryWindows();  // the program's own library windows
    documents::TBillFile lib;
    const QString path = docPath(QStringLiteral("清单库.qds"));
    ASSERT_TRUE(lib.SavetofileEx(path, documents::gcfileVersion, false, 0)) << lib.LastError.toStdString();
    ASSERT_TRUE(routines->OpenDocumentFile(path, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    ASSERT_TRUE(w);
    EXPECT_STREQ(w->metaObject()->className(), "qv::libraries::TBillDataChildwin");
    // Answers the version question with 100; returning true means the choice was confirmed.
    OpenSaveHooks().ChooseSaveVersion = [](const documents::TVersion&, int& version) {
        version = 100;
        return true;
    };
    saveAnswer = docPath(QStringLiteral("清单库-V100.qds"));
    w->SetModified(true);
    ASSERT_TRUE(routines->actfile_savetobyversionExecute()) << messages.join(QLatin1Char('|')).toStdString();
    documents::TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(saveAnswer));
    // The copy carries the chosen version, although the library itself was written with
    // gcfileVersion.
    EXPECT_EQ(v.readfilever, 100);
    // Unlike save-as, writing an older-version copy leaves the window modified and attached to its
    // own file.
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(w->FileName, path);
}

}  // namespace
}  // namespace qv::app
