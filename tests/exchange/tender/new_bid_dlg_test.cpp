// The tender wizard over real templates, a real new project and the real test library: the
// templates offered, the targets, the refusals, completion, and a cancelled wizard leaving an
// existing target as it was.

#include "tests/exchange/tender/tender_fixture.h"

#include "documents/files/project_file.h"
#include "exchange/tender/new_bid_dlg.h"
#include "exchange/tender/tender_catalog.h"
#include "exchange/tender/tender_library.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

namespace qv::exchange::test {
namespace {

// One library entry as the templates store it: the file name, then the name shown to the user.
// ReadTenderLibraryChoice later has to return the first of the two.
const QList<QPair<QString, QString>> kLibrary = {{QStringLiteral("tender_test.so"), QStringLiteral("测试")}};

// Strips the folders, so that expected lists do not depend on where the temporary folder lies.
QStringList names(const QStringList& APaths) {
    QStringList out;
    for (const QString& p : APaths)
        out << QFileInfo(p).fileName();
    return out;
}

QStringList billCodes(model::TStructNode* ARoot) {
    QStringList out;
    // A project read from disk may not have its pages filled yet; they are loaded before the rows
    // are counted. The bills are then taken from the first page of the first trade in the first
    // unit.
    ARoot->LoadAllSheetsByLazy();
    model::TStructNode* trade = ARoot->GetStructNodes(0)->GetStructNodes(0);
    model::TSheetNode* page = trade->GetSheetNodes(0);
    for (int i = 0; i < page->NodeCount(); ++i)
        out << page->Nodes(i)->View->GetCode();
    return out;
}

using Catalog = TenderTest;

TEST_F(Catalog, OnlyTemplatesWithBitTwoAndANamedLibraryAreOffered) {
    const QString folder = QDir(templatesDir()).filePath(QStringLiteral("地区"));
    // The last argument is a set of bits: 3 and 2 contain the bit of value 2 and pass, 1 does not.
    // A template also drops out with no library entry or with one whose file name is blank.
    SaveTemplate(QDir(folder).filePath(QStringLiteral("甲.yss")), kLibrary, 3);
    SaveTemplate(QDir(folder).filePath(QStringLiteral("乙.yss")), kLibrary, 1);  // no bit 2
    SaveTemplate(QDir(folder).filePath(QStringLiteral("丙.yss")), {}, 3);
    SaveTemplate(QDir(folder).filePath(QStringLiteral("丁.yss")), {{QStringLiteral(" "), QStringLiteral("空")}}, 3);
    SaveTemplate(QDir(folder).filePath(QStringLiteral("深/戊.yss")), kLibrary, 2);
    // The helper writes plain text lines, used here to make a file with the right ending that
    // cannot be opened as a project. The listing has to pass over it without failing.
    WriteBills(QDir(folder).filePath(QStringLiteral("坏.yss")), {QStringLiteral("not a compound file")});
    EXPECT_EQ(names(ListTenderTemplates(folder)), (QStringList{QStringLiteral("甲.yss"), QStringLiteral("戊.yss")}));
}

TEST_F(Catalog, TabsFoldersAndTargets) {
    // Without catalogue entries one tab over the whole folder.
    const QList<TCatalogTab> plain = BuildCatalogTabs({});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].Caption, QStringLiteral("模板文件"));
    EXPECT_EQ(InitialCatalogTab(plain, QString()), 0);
    // A catalogue folder is hidden from the type-1 tab and shown by its own tab.
    const QList<TCatalogTab> tabs =
        BuildCatalogTabs({{QStringLiteral("全部"), 1, QString()}, {QStringLiteral("市政"), 2, QStringLiteral("SZ")}});
    QDir(templatesDir()).mkpath(QStringLiteral("sz/道路"));
    QDir(templatesDir()).mkpath(QStringLiteral("b建筑"));
    QDir(templatesDir()).mkpath(QStringLiteral("A安装"));
    // The folder on disk is "sz" and the catalogue says "SZ", yet it is hidden, so the comparison
    // ignores case. The sorting does too: by plain character codes the pair would stand in this
    // order anyway, but the folder match would fail.
    EXPECT_EQ(TemplateFolders(templatesDir(), tabs), (QStringList{QStringLiteral("A安装"), QStringLiteral("b建筑")}));
    EXPECT_EQ(InitialCatalogTab(tabs, templatesDir() + QStringLiteral("/SZ/道路")), 1);
    EXPECT_EQ(InitialCatalogTab(tabs, QStringLiteral("elsewhere")), 0);
    // With no type-1 tab to fall back on and no folder that fits, the result is -1, which a caller
    // must handle before using it as an index.
    EXPECT_EQ(InitialCatalogTab(BuildCatalogTabs({{QStringLiteral("市政"), 2, QStringLiteral("SZ")}}), QString()), -1);
    // a.zbs beside a.yss: kept, or the first free numbered name.
    const QString tender = WriteBills(path(QStringLiteral("a.zbs")), {});
    EXPECT_EQ(TenderTargetName(tender, false), path(QStringLiteral("a.yss")));
    WriteBills(path(QStringLiteral("a.yss")), {});
    // The flag says whether an existing file may keep its name. With false the number counts up
    // from 1 until a name is free, so a.yss and a(1).yss lead to a(2).yss.
    EXPECT_EQ(TenderTargetName(tender, true), path(QStringLiteral("a.yss")));
    EXPECT_EQ(TenderTargetName(tender, false), path(QStringLiteral("a(1).yss")));
    WriteBills(path(QStringLiteral("a(1).yss")), {});
    EXPECT_EQ(TenderTargetName(tender, false), path(QStringLiteral("a(2).yss")));
}

class Wizard : public TenderTest {
protected:
    void SetUp() override {
        // The base set-up goes first, since the lines after it write into the folders it provides.
        TenderTest::SetUp();
        SaveTemplate(QDir(templatesDir()).filePath(QStringLiteral("地区/招标.yss")), kLibrary);
        // One bill per line with tabs between code, name, unit and quantity.
        tender = WriteBills(path(QStringLiteral("a.zbs")),
                            {QStringLiteral("010101001001\t平整场地\tm2\t100"), QStringLiteral("010101002001\t挖土方\tm3\t20")});
    }
    std::unique_ptr<TNewBidDlg> open(bool AUpdate) {
        auto dlg = std::make_unique<TNewBidDlg>(AUpdate);
        // The dialog is shown but not executed, so the test keeps control and calls the steps
        // itself. Showing it is needed: isVisible is false for any child of a hidden window, and
        // the check on the next button would prove nothing.
        dlg->show();
        return dlg;
    }
    std::vector<QString> workFiles() const {
        std::vector<QString> out;
        // Work files have names beginning with a dot. Such files are left out of a listing unless
        // Hidden is asked for, and the checks for an empty result would then pass without looking.
        for (const QString& n : QDir(dir.path()).entryList(QDir::Files | QDir::Hidden))
            if (n.startsWith(u'.'))
                out.push_back(n);
        return out;
    }
    QString tender;
};

TEST_F(Wizard, ImportsATenderFileAndFinishesTheProjectAtTheTarget) {
    auto dlg = open(false);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入招标文件"));
    ASSERT_EQ(dlg->lvtemplates->count(), 1);
    EXPECT_EQ(dlg->lvtemplates->item(0)->text(), QStringLiteral("招标"));
    ASSERT_TRUE(dlg->actNextExecute()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(dlg->sbxpgc1->currentIndex(), 1);
    EXPECT_FALSE(dlg->BtnNext->isVisible());
    // The library's own panel is inside the wizard's.
    EXPECT_TRUE(dlg->pnlTenderArea->findChild<QLabel*>(QStringLiteral("tenderTestPanel")));
    EXPECT_FALSE(dlg->btnSave1->isEnabled());
    dlg->ChooseTenderFile(tender);
    EXPECT_EQ(dlg->edtSavefile->text(), path(QStringLiteral("a.yss")));
    // The target is not written before the library has completed; a work file stands in.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("a.yss"))));
    dlg->actSaveUpdate();
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    // Accepting the dialog does not finish the project; this second step does, and it has to
    // succeed before the target is read.
    ASSERT_TRUE(dlg->FinishProject());
    // The dialog is destroyed before the folder is searched, so a work file it still held would
    // show up as left behind.
    dlg.reset();
    EXPECT_TRUE(workFiles().empty());
    documents::TProjectFile made;
    ASSERT_TRUE(made.Loadfromfile(path(QStringLiteral("a.yss"))));
    EXPECT_TRUE(made.StructRoot()->IsTender);
    EXPECT_EQ(billCodes(made.StructRoot()), (QStringList{QStringLiteral("010101001001"), QStringLiteral("010101002001")}));
    EXPECT_EQ(ReadTenderLibraryChoice(made, exeDir()), QStringLiteral("tender_test.so"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

TEST_F(Wizard, RefusalsOfTheLibraryAndOfTheFiles) {
    {
        // The variable steers the test library and applies to the whole process, so it is cleared
        // before the next refusal is set up. The same dialog is used for all three attempts, which
        // shows that a refusal leaves the wizard able to go on.
        qputenv("QV_TENDER_VERSION", "1");
        auto dlg = open(false);
        EXPECT_FALSE(dlg->actNextExecute());
        EXPECT_TRUE(messages.last().endsWith(QStringLiteral("，版本过低，请升级。"))) << messages.last().toStdString();
        qunsetenv("QV_TENDER_VERSION");
        qputenv("QV_TENDER_INTERFACE", "57");
        EXPECT_FALSE(dlg->actNextExecute());
        EXPECT_EQ(messages.last(), QStringLiteral("错误提示|软件接口版本过低，请升级计价软件再进行此功能操作"));
        qunsetenv("QV_TENDER_INTERFACE");
        ASSERT_TRUE(dlg->actNextExecute());
        struct Case {
            QString file;
            QString message;
        } cases[] = {
            {QString(), QStringLiteral("请选择招标文件！")},
            {path(QStringLiteral("none.txt")), QStringLiteral("招标文件路径过长！")},
            {path(QStringLiteral("none.zbs")), QStringLiteral("招标文件不存在。")},
        };
        for (const Case& c : cases) {
            dlg->edtTenderFile->setText(c.file);
            dlg->edtSavefile->setText(path(QStringLiteral("t.yss")));
            EXPECT_FALSE(dlg->StartImport());
            EXPECT_EQ(messages.last(), QStringLiteral("错误提示|") + c.message);
        }
        // The tender file is now a valid one, so the missing target is the sole reason left for a
        // refusal.
        dlg->edtTenderFile->setText(tender);
        dlg->edtSavefile->clear();
        EXPECT_FALSE(dlg->StartImport());
        EXPECT_EQ(messages.last(), QStringLiteral("错误提示|组价文件不能为空"));
    }
    // The update: the old project equal to the target, and one not made by a tender import.
    const QString plain = SaveTemplate(path(QStringLiteral("plain.yss")), kLibrary);
    auto dlg = open(true);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("更新招标文件"));
    ASSERT_TRUE(dlg->actNextExecute());
    EXPECT_EQ(dlg->sbxpgc1->currentIndex(), 2);
    dlg->ChooseAnswerFile(tender);
    // The same file spelled with a detour. Comparing the two texts would call them different, so
    // the paths have to be normalised first.
    dlg->edtSaveUpdateFile->setText(QDir(dir.path()).filePath(QStringLiteral("sub/../plain.yss")));
    dlg->ChooseOldProject(plain);
    EXPECT_EQ(messages.last(), QStringLiteral("错误提示|更新的招标工程文件与生产的工程文件不能相同。"));
    // With a different target the first refusal no longer applies and the next check is reached:
    // plain.yss is a saved template, not the result of a tender import.
    dlg->edtSaveUpdateFile->setText(path(QStringLiteral("new.yss")));
    dlg->ChooseOldProject(plain);
    EXPECT_EQ(messages.last(), QStringLiteral("错误提示|更新的工程文件不是导入后的招标文件,不可以更新。"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new.yss"))));
}

TEST_F(Wizard, AnUpdateTakesTheOldProjectAndTheAnswerFile) {
    // First an import, then an update of its result from an answer file.
    {
        // The inner block ends the first dialog before the second one opens, so the update starts
        // from the finished a.yss on disk.
        auto dlg = open(false);
        ASSERT_TRUE(dlg->actNextExecute());
        dlg->ChooseTenderFile(tender);
        dlg->actSaveUpdate();
        ASSERT_TRUE(dlg->FinishProject());
    }
    const QString answer = WriteBills(path(QStringLiteral("答疑.zbs")), {QStringLiteral("010101003001\t回填\tm3\t5")});
    qputenv("QV_TENDER_HASERROR", "1");
    auto dlg = open(true);
    ASSERT_TRUE(dlg->actNextExecute());
    dlg->ChooseAnswerFile(answer);
    // The suggested target is named after the answer file and not after the old project, so a.yss
    // is not overwritten by default.
    EXPECT_EQ(dlg->edtSaveUpdateFile->text(), path(QStringLiteral("答疑.yss")));
    dlg->ChooseOldProject(path(QStringLiteral("a.yss")));
    dlg->actSaveUpdate();
    // The library's error is told, and the wizard finishes all the same.
    EXPECT_EQ(messages.last(), QStringLiteral("错误提示|导入招标出错错误。"));
    EXPECT_EQ(dlg->result(), int(QDialog::Accepted));
    ASSERT_TRUE(dlg->FinishProject());
    dlg.reset();
    documents::TProjectFile made;
    ASSERT_TRUE(made.Loadfromfile(path(QStringLiteral("答疑.yss"))));
    // The two bills of the first import are still there and the one from the answer file follows
    // them.
    EXPECT_EQ(billCodes(made.StructRoot()), (QStringList{QStringLiteral("010101001001"), QStringLiteral("010101002001"),
                                                         QStringLiteral("010101003001")}));
}

TEST_F(Wizard, ACancelledWizardLeavesAnExistingTargetByteEqual) {
    // The content is deliberately not a project: the test compares bytes, so even a harmless
    // rewrite of the file would be noticed.
    WriteBills(path(QStringLiteral("a.yss")), {QStringLiteral("an earlier project")});
    QFile before(path(QStringLiteral("a.yss")));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    qputenv("QV_TENDER_NOFLAG", "1");  // the library never completes
    {
        auto dlg = open(false);
        ASSERT_TRUE(dlg->actNextExecute());
        answers = {true};  // "工程已经存在，是否覆盖？" OK: the target stays a.yss
        dlg->ChooseTenderFile(tender);
        EXPECT_EQ(dlg->edtSavefile->text(), path(QStringLiteral("a.yss")));
        // The library does not report completion, so the save button stays disabled and cancelling
        // is the way out that is tested.
        dlg->actSaveUpdate();
        EXPECT_FALSE(dlg->btnSave1->isEnabled());
        dlg->BtnCancel->click();
        EXPECT_EQ(dlg->result(), int(QDialog::Rejected));
    }
    QFile after(path(QStringLiteral("a.yss")));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
    // Nothing of the abandoned import may remain: neither a changed target nor the work file that
    // stood in for it.
    EXPECT_TRUE(workFiles().empty());
}

}  // namespace
}  // namespace qv::exchange::test
