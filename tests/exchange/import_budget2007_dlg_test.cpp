// The 2007 wizard end to end, offscreen with real widgets: a template written by our
// document classes in a temporary "工程模板" tree of the program folder, a 2007 project served
// by the in-memory reader (it stands for the outside reading component), the real project
// file calculated and its figures against hand figures; the main window's action and the
// reader plug-in library.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/dynamic_data.h"
#include "exchange/edition2007/edition2007_reader_library.h"
#include "exchange/edition2007/edition2007_source.h"
#include "exchange/edition2007/import_budget2007.h"
#include "exchange/edition2007/import_budget2007_dlg.h"
#include "exchange/older_editions/older_edition_actions.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/exchange/edition2007_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qv::exchange {
namespace {

using namespace testsupport::e2007;
using model::TObjectNode;
using model::TStructNode;

QStringList entries(const QString& ADir) {
    return QDir(ADir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

TObjectNode* byCode(TObjectNode* AFrom, const QString& ACode) {
    for (TObjectNode* n = AFrom ? AFrom->GetNext2() : nullptr; n; n = n->GetNext2())
        if (n->View->Code == ACode)
            return n;
    return nullptr;
}

TStructNode* structNamed(TObjectNode* ARoot, const QString& AName) {
    for (TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n); s && s->View->GetName() == AName)
            return s;
    return nullptr;
}

double valueOf(TObjectNode* ANode, const char* AName) {
    QVariant v;
    if (!ANode || !ANode->View->GetValueByName(QString::fromUtf8(AName), v))
        return -1;
    return v.toDouble();
}

QStringList listed(const QListWidget* AList) {
    QStringList out;
    for (int i = 0; i < AList->count(); ++i)
        out << AList->item(i)->text();
    return out;
}

class ImportBudget2007DlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        ASSERT_TRUE(dir.isValid());
        program = dir.filePath(QStringLiteral("程序"));
        work = dir.filePath(QStringLiteral("工程"));
        ASSERT_TRUE(QDir().mkpath(program + QStringLiteral("/工程模板/建筑")));
        ASSERT_TRUE(QDir().mkpath(work));
        ASSERT_NO_FATAL_FAILURE(e2007test::WriteTemplate(program + QStringLiteral("/工程模板/建筑/建筑模板.yss")));
        source = work + QStringLiteral("/老工程.yszj");
        target = work + QStringLiteral("/老工程.yss");
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the bytes of a 2007 project");
        f.close();
        project = e2007test::SampleProject();
        RegisterEdition2007Source([this] { return std::make_unique<MemorySource>(project); });
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& AText) {
            messages << AText;
            return true;
        });
    }
    void TearDown() override {
        RegisterEdition2007Source({});
        app::SetMessageAnswerer({});
        app::SetDialogAnswerer({});
    }
    std::unique_ptr<TImportBudget2007Dlg> wizard() {
        auto dlg = std::make_unique<TImportBudget2007Dlg>(CreateEdition2007Source());
        EXPECT_TRUE(dlg->InitWizard(source, program + QStringLiteral("/工程模板")));
        return dlg;
    }
    QTemporaryDir dir;
    QString program, work, source, target;
    std::shared_ptr<MemProject> project;
    QStringList messages;
};

// Per m3 of the ration: 1.5 工日 of labour at the summary's market price 90, 4 kg of cement
// at 3.5, 0.1 台班 of the mixer at its own 120: 135 + 14 + 12 = 161. The management fee is
// (人工费 + 机械费) × 10 % = 14.7, the all-in unit price 175.7; 10 m3 of each.
TEST_F(ImportBudget2007DlgTest, TheWizardImportsCalculatesAndSavesBesideTheSource) {
    std::unique_ptr<TImportBudget2007Dlg> dlg = wizard();
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入计价2007文件"));
    EXPECT_EQ(dlg->TargetPath, target);
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->currentIndex(), 1);
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->tabText(0), QStringLiteral("参数设置"));
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->tabText(2), QStringLiteral("导入文件"));
    // The parameter page: nineteen keys with their captions.
    const QList<QLineEdit*> edits = dlg->findChildren<QLineEdit*>();
    EXPECT_EQ(edits.size(), 19);
    EXPECT_EQ(dlg->edtJYSYF->text(), QStringLiteral("t19"));
    EXPECT_EQ(dlg->edtAQWM->text(), QStringLiteral("t14"));
    QString caption;
    for (QLabel* label : dlg->findChildren<QLabel*>())
        if (label->buddy() == dlg->edtAQWM)
            caption = label->text();
    EXPECT_EQ(caption, QStringLiteral("安全防护、文明施工费："));
    // The reader reads a copy beside the source.
    const QString copy = dlg->WorkCopyPath();
    EXPECT_EQ(QFileInfo(copy).absolutePath(), QFileInfo(source).absolutePath());
    EXPECT_TRUE(QFileInfo(copy).fileName().startsWith(QStringLiteral("Temp_KAVO")));
    ASSERT_EQ(listed(dlg->lvtemplates), QStringList{QStringLiteral("建筑模板")});
    EXPECT_FALSE(dlg->btnImport->isEnabled());
    dlg->edtLR->setText(QStringLiteral("t6"));  // 利润 goes where the page says

    QTest::mouseClick(dlg->btnBtnNext, Qt::LeftButton);
    ASSERT_EQ(dlg->sptbxtbcntrlsbxpgc1->currentIndex(), 2);
    EXPECT_FALSE(dlg->btnBtnNext->isEnabled());
    ASSERT_TRUE(dlg->btnImport->isEnabled());
    dlg->chkCancel->setChecked(true);  // cleared by the run
    QTest::mouseClick(dlg->btnImport, Qt::LeftButton);
    const QStringList lines = listed(dlg->lstMsg);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), QStringLiteral("正在打开计价2007文件"));
    EXPECT_EQ(lines.value(1), QStringLiteral("文件打开完成"));
    EXPECT_TRUE(lines.contains(QStringLiteral("正在导入分部分项....")));
    EXPECT_TRUE(lines.contains(QStringLiteral("工程计算")));
    EXPECT_EQ(lines.last(), QStringLiteral("文件载入成功")) << lines.join(u'|').toStdString();
    EXPECT_EQ(dlg->pb1->value(), 100);
    EXPECT_FALSE(dlg->chkCancel->isChecked());
    EXPECT_FALSE(dlg->btnImport->isEnabled());
    ASSERT_TRUE(dlg->btnOK->isEnabled());
    EXPECT_EQ(project->OpenedPath, copy);
    EXPECT_EQ(project->OpenedBytes, QByteArray("the bytes of a 2007 project"));

    documents::TProjectFile* file = dlg->ProjectFile();
    ASSERT_TRUE(file);
    TStructNode* civil = structNamed(file->StructRoot(), QStringLiteral("土建"));
    ASSERT_TRUE(civil);
    auto* data = dynamic_cast<documents::TDynamicData*>(civil->GetDynamicData());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->CellByKey(QStringLiteral("1"), QStringLiteral("t6")), QStringLiteral("4"));
    EXPECT_EQ(data->CellByKey(QStringLiteral("1"), QStringLiteral("t2")), QString());
    TObjectNode* bill = byCode(civil, QStringLiteral("010101002001"));
    TObjectNode* ration = byCode(bill, QStringLiteral("1-1"));
    ASSERT_TRUE(bill && ration);
    EXPECT_NEAR(ration->View->Rgf, 135, 1e-9);
    EXPECT_NEAR(ration->View->Clf, 14, 1e-9);
    EXPECT_NEAR(ration->View->Jxf, 12, 1e-9);
    EXPECT_NEAR(ration->View->Price, 161, 1e-9);
    EXPECT_NEAR(valueOf(ration, "合价"), 1610, 0.005);
    EXPECT_NEAR(bill->View->Price, 161, 1e-9);
    EXPECT_NEAR(valueOf(bill, "综合单价"), 175.7, 0.005);
    EXPECT_NEAR(valueOf(bill, "综合合价"), 1757, 0.005);

    QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    documents::TProjectFile saved;
    ASSERT_TRUE(saved.Loadfromfile(target));
    saved.StructRoot()->LoadAllSheetsByLazy();
    EXPECT_EQ(saved.StructRoot()->View->GetName(), QStringLiteral("示例工程"));
    TStructNode* savedCivil = structNamed(saved.StructRoot(), QStringLiteral("土建"));
    ASSERT_TRUE(savedCivil);
    EXPECT_NEAR(valueOf(byCode(savedCivil, QStringLiteral("010101002001")), "综合合价"), 1757, 0.005);
    saved.DropSavedFile();
    // The work copy goes with the wizard.
    dlg.reset();
    EXPECT_EQ(entries(work), (QStringList{QStringLiteral("老工程.yss"), QStringLiteral("老工程.yszj")}));
}

TEST_F(ImportBudget2007DlgTest, AFileThatCannotBeCopiedEndsBeforeTheWizard) {
    TImportBudget2007Dlg dlg(CreateEdition2007Source());
    EXPECT_FALSE(dlg.InitWizard(work + QStringLiteral("/没有的.yszj"), program + QStringLiteral("/工程模板")));
    EXPECT_TRUE(messages.contains(QStringLiteral("文件计价2007文件出错")));
    EXPECT_EQ(entries(work), QStringList{QStringLiteral("老工程.yszj")});
}

TEST_F(ImportBudget2007DlgTest, AFileTheReaderCannotOpenOrReadLeavesTheButtons) {
    for (bool openFails : {true, false}) {
        project->OpenFails = openFails;
        project->LoadFails = !openFails;
        std::unique_ptr<TImportBudget2007Dlg> dlg = wizard();
        QTest::mouseClick(dlg->btnBtnNext, Qt::LeftButton);
        QTest::mouseClick(dlg->btnImport, Qt::LeftButton);
        const QStringList lines = listed(dlg->lstMsg);
        EXPECT_EQ(lines, openFails ? QStringList{QStringLiteral("文件计价2007文件出错")}
                                   : (QStringList{QStringLiteral("正在打开计价2007文件"), QStringLiteral("文件计价2007文件出错")}));
        EXPECT_EQ(dlg->pb1->value(), 5);
        EXPECT_TRUE(dlg->btnImport->isEnabled());
        EXPECT_FALSE(dlg->btnOK->isEnabled());
        EXPECT_EQ(dlg->ProjectFile()->StructRoot()->GetStructCount(), 0);
    }
}

TEST_F(ImportBudget2007DlgTest, PagesMoveOnlyWithATemplateAndBackDisablesTheRun) {
    std::unique_ptr<TImportBudget2007Dlg> dlg = wizard();
    QTest::mouseClick(dlg->btnBtnPriv, Qt::LeftButton);
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->currentIndex(), 0);
    EXPECT_FALSE(dlg->btnBtnPriv->isEnabled());
    // "下一步" on the parameter page loads the selected template as well.
    QTest::mouseClick(dlg->btnBtnNext, Qt::LeftButton);
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->currentIndex(), 1);
    EXPECT_TRUE(dlg->btnImport->isEnabled());
    QTest::mouseClick(dlg->btnBtnNext, Qt::LeftButton);
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->currentIndex(), 2);
    QTest::mouseClick(dlg->btnBtnPriv, Qt::LeftButton);
    EXPECT_FALSE(dlg->btnImport->isEnabled());
    EXPECT_FALSE(dlg->btnOK->isEnabled());
    // Without a template: the warning, and the page stays.
    dlg->lvtemplates->clear();
    QTest::mouseClick(dlg->btnBtnNext, Qt::LeftButton);
    EXPECT_TRUE(messages.contains(QStringLiteral("请选择模板文件")));
    EXPECT_EQ(dlg->sptbxtbcntrlsbxpgc1->currentIndex(), 1);
    // A damaged template is refused with the format error.
    QFile bad(program + QStringLiteral("/工程模板/建筑/坏.yss"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("no compound file");
    bad.close();
    EXPECT_FALSE(dlg->LoadTemplate(bad.fileName()));
    EXPECT_TRUE(messages.contains(QStringLiteral("文件格式错误，无法打开。")));
    // A template of version 139 loads, one of 140 is refused.
    const QString versioned = program + QStringLiteral("/工程模板/建筑/版本.yss");
    ASSERT_NO_FATAL_FAILURE(e2007test::WriteTemplate(versioned));
    for (int version : {139, 140}) {
        documents::TVersion v;
        ASSERT_TRUE(v.LoadfromStroageFile(versioned));
        v.readfilever = version;
        ASSERT_TRUE(v.SavetoStroageFile(versioned));
        messages.clear();
        EXPECT_EQ(dlg->LoadTemplate(versioned), version == 139) << version;
        EXPECT_EQ(messages.contains(QStringLiteral("模板版本太高，无法打开, 请升级你的软件。")), version == 140);
    }
}

// Shows the wizard for a look under a real display (QV_SHOW_DIALOG set to the page to show:
// 0, 1 or 2; 2 after an import).
TEST_F(ImportBudget2007DlgTest, ShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    std::unique_ptr<TImportBudget2007Dlg> dlg = wizard();
    dlg->show();
    const int page = qEnvironmentVariableIntValue("QV_SHOW_DIALOG");
    if (page == 2) {
        QTest::mouseClick(dlg->btnBtnNext, Qt::LeftButton);
        QTest::mouseClick(dlg->btnImport, Qt::LeftButton);
    }
    dlg->sptbxtbcntrlsbxpgc1->setCurrentIndex(page);
    QTest::qWait(4000);
}

// The main window's "导入计价2007文件...": with a reader, the file dialog, the question and
// the wizard, and the new project opened.
class Edition2007ActionTest : public ImportBudget2007DlgTest {
protected:
    void SetUp() override {
        ImportBudget2007DlgTest::SetUp();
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
        app::SetDialogAnswerer([this](QDialog* d) -> int {
            if (auto* fd = qobject_cast<QFileDialog*>(d)) {
                fd->selectFile(source);
                static_cast<QDialog*>(fd)->accept();
                return fd->result();
            }
            if (auto* w = qobject_cast<TImportBudget2007Dlg*>(d)) {
                wizardSeen = true;
                QTest::mouseClick(w->btnBtnNext, Qt::LeftButton);
                QTest::mouseClick(w->btnImport, Qt::LeftButton);
                if (w->btnOK->isEnabled())
                    QTest::mouseClick(w->btnOK, Qt::LeftButton);
                return w->result();
            }
            return int(QDialog::Rejected);
        });
    }
    void TearDown() override {
        main.reset();
        app::MainDlgHooks() = savedHooks;
        delete app::ShareData();
        app::SetShareData(nullptr);
        app::SetClientSystem(nullptr);
        system.reset();
        ImportBudget2007DlgTest::TearDown();
    }
    std::unique_ptr<app::TClientSystem> system;
    app::TMainDlgHooks savedHooks;
    std::unique_ptr<app::TMainDlg> main;
    QStringList opened;
    bool wizardSeen = false;
};

TEST_F(Edition2007ActionTest, WithAReaderTheActionRunsTheWizardAndOpensTheProject) {
    QAction* a = main->ActionList().Action(QStringLiteral("actfile_Importbudget2007"));
    ASSERT_TRUE(a && a->isEnabled());
    a->trigger();
    EXPECT_TRUE(wizardSeen);
    EXPECT_FALSE(messages.contains(Edition2007ReaderMissingText()));
    ASSERT_EQ(opened, QStringList{target});
    EXPECT_TRUE(QFileInfo::exists(target));
    EXPECT_EQ(entries(work), (QStringList{QStringLiteral("老工程.yss"), QStringLiteral("老工程.yszj")}));
}

TEST_F(Edition2007ActionTest, WithoutAReaderTheActionSaysSo) {
    RegisterEdition2007Source({});
    // The program folder holds no reader library either.
    EXPECT_FALSE(HasEdition2007Source());
    main->ActionList().Action(QStringLiteral("actfile_Importbudget2007"))->trigger();
    EXPECT_TRUE(messages.contains(Edition2007ReaderMissingText()));
    EXPECT_FALSE(wizardSeen);
    EXPECT_TRUE(opened.isEmpty());
}

// The reader as a plug-in library in the program folder: found by its fixed name, loaded and
// asked for a source; not loaded from a folder without it, nor when others may write it.
TEST(Edition2007ReaderLibrary, TheLibraryInTheProgramFolderGivesTheSource) {
    QTemporaryDir exe;
    ASSERT_TRUE(exe.isValid());
    EXPECT_EQ(CreateEdition2007SourceFromLibrary(exe.path()), nullptr);
    const QString built = QStringLiteral(QV_BINARY_DIR "/test_plugins/edition2007/edition2007reader.so");
    ASSERT_TRUE(QFileInfo::exists(built)) << built.toStdString();
    const QString copy = exe.filePath(Edition2007ReaderFileName());
    ASSERT_TRUE(QFile::copy(built, copy));
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0755), 0);
    EXPECT_FALSE(Edition2007ReaderPath(exe.path()).isEmpty());
    std::unique_ptr<TEdition2007Source> s = CreateEdition2007SourceFromLibrary(exe.path());
    ASSERT_TRUE(s);
    EXPECT_EQ(s->PricingMethod(), QStringLiteral("GLDJF"));
    ASSERT_TRUE(s->FirstStructNode());
    EXPECT_EQ(s->StructValue(s->FirstStructNode(), QStringLiteral("名称")), QStringLiteral("插件工程"));
    s.reset();
    ASSERT_EQ(::chmod(QFile::encodeName(copy).constData(), 0777), 0);
    EXPECT_TRUE(Edition2007ReaderPath(exe.path()).isEmpty());
    EXPECT_EQ(CreateEdition2007SourceFromLibrary(exe.path()), nullptr);
}

}  // namespace
}  // namespace qv::exchange
