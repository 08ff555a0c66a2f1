// The 2003 wizard and the main window's two import actions, offscreen with real widgets: a
// .ys5 made by our writer, a template written by our document classes in a temporary
// "工程模板" tree of the program folder, and every message and dialog answered.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "exchange/edition2003/import/import_budget2003_dlg.h"
#include "exchange/edition2007/edition2007_source.h"
#include "exchange/edition2007/import_budget2007.h"
#include "exchange/older_editions/older_edition_actions.h"
#include "model/content/obj_view.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/ys5_writer/ys5_writer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

namespace ys5 = testsupport::ys5;

void writeTemplate(const QString& APath) {
    documents::TProjectFile t;
    t.SetTemplateLoaded(true);
    model::TStructNode* trade = t.TemplateNodeRoot()->AddStructNode(model::saPro);
    ASSERT_TRUE(trade);
    trade->View->Name = QStringLiteral("建筑工程");
    trade->BidStr = QStringLiteral("t");
    ASSERT_TRUE(t.Savetofile(APath)) << t.LastError.toStdString();
    t.DropSavedFile();
}

QStringList entries(const QString& ADir) {
    return QDir(ADir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class ImportBudget2003DlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(QStringLiteral("程序"));
        work = dir.filePath(QStringLiteral("工程"));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/工程模板/建筑/子目录")));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/工程模板/.隐藏")));
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_NO_FATAL_FAILURE(writeTemplate(program + QStringLiteral("/工程模板/建筑/建筑模板.yss")));
        // A template in a sub-folder is listed with its folder's; a file that is no
        // compound file is not.
        ASSERT_NO_FATAL_FAILURE(writeTemplate(program + QStringLiteral("/工程模板/建筑/子目录/下层模板.yss")));
        QFile bad(program + QStringLiteral("/工程模板/建筑/坏模板.yss"));
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write("not a compound file");
        bad.close();
        source = work + QStringLiteral("/老工程.ys5");
        target = work + QStringLiteral("/老工程.yss");
        writeSource(ys5::SampleProject(3).Ys5());
        app::SetMessageAnswerer([this](app::TMessageKind AKind, const QString&, const QString& AText) {
            messages << AText;
            return AKind == app::TMessageKind::mkOkCancel ? overwrite : true;
        });
    }
    void TearDown() override {
        app::SetMessageAnswerer({});
        app::SetDialogAnswerer({});
    }
    void writeSource(const QByteArray& ABytes) {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ABytes);
    }
    void init(TImportBudget2003Dlg& ADlg) { ADlg.InitWizard(source, program + QStringLiteral("/工程模板")); }
    QTemporaryDir dir;
    QString program, work, source, target;
    QStringList messages;
    bool overwrite = true;
};

TEST_F(ImportBudget2003DlgTest, TheWizardListsTemplatesImportsAndSavesBesideTheSource) {
    TImportBudget2003Dlg dlg;
    init(dlg);
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("导入计价2003文件"));
    EXPECT_EQ(dlg.TargetPath, target);
    // The hidden folder is not offered; the visible one lists both good templates.
    ASSERT_EQ(dlg.tvstruct->topLevelItemCount(), 1);
    EXPECT_EQ(dlg.tvstruct->topLevelItem(0)->text(0), QStringLiteral("建筑"));
    ASSERT_EQ(dlg.lvtemplates->count(), 2);
    EXPECT_EQ(dlg.lvtemplates->item(0)->text(), QStringLiteral("建筑模板"));
    EXPECT_EQ(dlg.lvtemplates->item(1)->text(), QStringLiteral("下层模板"));
    EXPECT_EQ(dlg.sptbxtbcntrlsbxpgc1->currentIndex(), 1);
    EXPECT_FALSE(dlg.btnImport->isEnabled());
    EXPECT_FALSE(dlg.btnOK->isEnabled());

    QTest::mouseClick(dlg.btnBtnNext, Qt::LeftButton);
    EXPECT_EQ(dlg.sptbxtbcntrlsbxpgc1->currentIndex(), 2);
    ASSERT_TRUE(dlg.btnImport->isEnabled());
    EXPECT_FALSE(dlg.btnBtnNext->isEnabled());
    QTest::mouseClick(dlg.btnImport, Qt::LeftButton);
    ASSERT_TRUE(dlg.btnOK->isEnabled()) << messages.join(u'|').toStdString();
    EXPECT_FALSE(dlg.btnImport->isEnabled());
    EXPECT_EQ(dlg.lstMsg->item(dlg.lstMsg->count() - 1)->text(), QStringLiteral("完成03文件的导入"));
    EXPECT_EQ(dlg.pb1->value(), 100);
    ASSERT_TRUE(dlg.ProjectFile());
    ASSERT_EQ(dlg.ProjectFile()->StructRoot()->GetStructCount(), 1);
    EXPECT_EQ(dlg.ProjectFile()->StructRoot()->GetStructNodes(0)->View->GetName(), QStringLiteral("预算书"));

    // An existing target asks first; Cancel keeps it as it is.
    {
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    overwrite = false;
    QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    EXPECT_TRUE(messages.contains(QStringLiteral("文件已存在,是否覆盖？")));
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));
    kept.close();
    overwrite = true;
    QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    documents::TProjectFile saved;
    ASSERT_TRUE(saved.Loadfromfile(target));
    EXPECT_EQ(saved.StructRoot()->GetStructCount(), 1);
    saved.DropSavedFile();
    // Nothing else beside the source: no copy of it was made.
    EXPECT_EQ(entries(work), (QStringList{QStringLiteral("老工程.ys5"), QStringLiteral("老工程.yss")}));
}

TEST_F(ImportBudget2003DlgTest, ADamagedFileEndsTheRunWithItsErrorAndNothingImported) {
    writeSource(QByteArray("\x10\x00\x00\x00garbage that is no packed file", 34));
    TImportBudget2003Dlg dlg;
    init(dlg);
    QTest::mouseClick(dlg.btnBtnNext, Qt::LeftButton);
    QTest::mouseClick(dlg.btnImport, Qt::LeftButton);
    EXPECT_TRUE(messages.contains(QStringLiteral("文件格式错误，无法打开。")));
    EXPECT_FALSE(dlg.btnOK->isEnabled());
    EXPECT_EQ(dlg.ProjectFile()->StructRoot()->GetStructCount(), 0);
    EXPECT_EQ(entries(work), QStringList{QStringLiteral("老工程.ys5")});
}

TEST_F(ImportBudget2003DlgTest, APasswordProtectedFileImportsOnlyWithItsPassword) {
    ys5::WrittenProject p = ys5::SampleProject(1);
    p.pwdProtect = true;
    p.password = QStringLiteral("秘密");
    writeSource(p.Ys5());
    for (const QString& answer : {QStringLiteral("错"), QStringLiteral("秘密")}) {
        app::SetDialogAnswerer([&](QDialog* d) {
            for (QLineEdit* e : d->findChildren<QLineEdit*>())
                e->setText(answer);
            return int(QDialog::Accepted);
        });
        TImportBudget2003Dlg dlg;
        init(dlg);
        QTest::mouseClick(dlg.btnBtnNext, Qt::LeftButton);
        QTest::mouseClick(dlg.btnImport, Qt::LeftButton);
        EXPECT_EQ(dlg.btnOK->isEnabled(), answer == QStringLiteral("秘密")) << answer.toStdString();
        EXPECT_EQ(dlg.ProjectFile()->StructRoot()->GetStructCount(), answer == QStringLiteral("秘密") ? 1 : 0);
    }
}

TEST_F(ImportBudget2003DlgTest, WithoutATemplateNextWarnsAndPrivGoesBack) {
    TImportBudget2003Dlg dlg;
    dlg.InitWizard(source, dir.filePath(QStringLiteral("没有模板")));
    EXPECT_EQ(dlg.tvstruct->topLevelItemCount(), 0);
    EXPECT_EQ(dlg.lvtemplates->count(), 0);
    QTest::mouseClick(dlg.btnBtnNext, Qt::LeftButton);
    EXPECT_TRUE(messages.contains(QStringLiteral("请选择模板文件")));
    EXPECT_EQ(dlg.sptbxtbcntrlsbxpgc1->currentIndex(), 1);
    QTest::mouseClick(dlg.btnBtnPriv, Qt::LeftButton);
    EXPECT_EQ(dlg.sptbxtbcntrlsbxpgc1->currentIndex(), 0);
    EXPECT_FALSE(dlg.btnBtnPriv->isEnabled());
}

// Shows the wizard after an import for a look under a real display (QV_SHOW_DIALOG set to
// the page to show: 0, 1 or 2).
TEST_F(ImportBudget2003DlgTest, ShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    TImportBudget2003Dlg dlg;
    init(dlg);
    dlg.show();
    QTest::mouseClick(dlg.btnBtnNext, Qt::LeftButton);
    QTest::mouseClick(dlg.btnImport, Qt::LeftButton);
    dlg.sptbxtbcntrlsbxpgc1->setCurrentIndex(qEnvironmentVariableIntValue("QV_SHOW_DIALOG"));
    QTest::qWait(4000);
}

// The main window's actions with the program folder's templates: the file dialog answered
// with the file, the question "数据转化" with Yes, the wizard driven to OK.
class OlderEditionActionsTest : public ImportBudget2003DlgTest {
protected:
    void SetUp() override {
        ImportBudget2003DlgTest::SetUp();
        system = std::make_unique<app::TClientSystem>(program, program);
        app::SetClientSystem(system.get());
        app::SetShareData(new app::TShareData(*system));
        savedHooks = app::MainDlgHooks();
        app::MainDlgHooks().InstallActions = [](app::TMainDlg& m) { InstallOlderEditionActions(m); };
        app::MainDlgHooks().OpenDocumentFile = [this](const QString& p, bool, bool) {
            opened << p;
            return true;
        };
        main = std::make_unique<app::TMainDlg>();
    }
    void TearDown() override {
        main.reset();
        app::MainDlgHooks() = savedHooks;
        delete app::ShareData();
        app::SetShareData(nullptr);
        app::SetClientSystem(nullptr);
        system.reset();
        RegisterEdition2007Source({});
        ImportBudget2003DlgTest::TearDown();
    }
    // The file dialog gets AFile; the wizard is driven to its end.
    void answer(const QString& AFile) {
        app::SetDialogAnswerer([this, AFile](QDialog* d) -> int {
            if (auto* fd = qobject_cast<QFileDialog*>(d)) {
                filters << fd->nameFilters().join(u';');
                fd->selectFile(AFile);
                static_cast<QDialog*>(fd)->accept();
                return fd->result();
            }
            if (auto* w = qobject_cast<TImportBudget2003Dlg*>(d)) {
                QTest::mouseClick(w->btnBtnNext, Qt::LeftButton);
                QTest::mouseClick(w->btnImport, Qt::LeftButton);
                if (w->btnOK->isEnabled())
                    QTest::mouseClick(w->btnOK, Qt::LeftButton);
                return w->result();
            }
            return int(QDialog::Rejected);
        });
    }
    std::unique_ptr<app::TClientSystem> system;
    app::TMainDlgHooks savedHooks;
    std::unique_ptr<app::TMainDlg> main;
    QStringList opened, filters;
};

TEST_F(OlderEditionActionsTest, The2003ActionConvertsAndOpensTheNewProject) {
    QAction* a = main->ActionList().Action(QStringLiteral("actFile_importbudget2003"));
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->isEnabled());
    answer(source);
    a->trigger();
    EXPECT_TRUE(messages.contains(OlderEditionQuestionText()));
    EXPECT_EQ(filters.value(0), QStringLiteral("03计价工程文件(*.ys5)"));
    ASSERT_EQ(opened, QStringList{target});
    EXPECT_TRUE(QFileInfo::exists(target));
}

TEST_F(OlderEditionActionsTest, ADamagedFileOpensNothingAndLeavesNoStrayFile) {
    writeSource(QByteArray("\x10\x00\x00\x00garbage that is no packed file", 34));
    answer(source);
    main->ActionList().Action(QStringLiteral("actFile_importbudget2003"))->trigger();
    EXPECT_TRUE(messages.contains(QStringLiteral("文件格式错误，无法打开。")));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(entries(work), QStringList{QStringLiteral("老工程.ys5")});
}

TEST_F(OlderEditionActionsTest, The2007ActionWithoutAReaderSaysSoAndStops) {
    const QString file = work + QStringLiteral("/老工程.yszj");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("2007");
    f.close();
    QAction* a = main->ActionList().Action(QStringLiteral("actfile_Importbudget2007"));
    ASSERT_TRUE(a && a->isEnabled());
    answer(file);
    a->trigger();
    EXPECT_EQ(filters.value(0), QStringLiteral("07计价工程文件(*.yszj)"));
    EXPECT_TRUE(messages.contains(Edition2007ReaderMissingText()));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(entries(work), (QStringList{QStringLiteral("老工程.ys5"), QStringLiteral("老工程.yszj")}));
}

TEST_F(OlderEditionActionsTest, AQuestionAnsweredNoConvertsNothing) {
    app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& AText) {
        messages << AText;
        return false;
    });
    answer(source);
    main->ActionList().Action(QStringLiteral("actFile_importbudget2003"))->trigger();
    EXPECT_TRUE(messages.contains(OlderEditionQuestionText()));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(target));
}

}  // namespace
}  // namespace qv::exchange
