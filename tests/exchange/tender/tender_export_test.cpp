// "生成招标项目" and "生成组价文件" over a real project window and the real test library: the
// refusals, the proposed name, the regional file written, and the project saved again.

#include "tests/exchange/tender/tender_fixture.h"

#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "exchange/tender/tender_export.h"
#include "exchange/tender/tender_library.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qv::exchange::test {
namespace {

class TenderExport : public TenderTest {
protected:
    // A saved project "A楼.yss" in state AState with one bill priced 12.5; the window opens it.
    void openProject(int AState, bool ATender, const QString& AChoice = {}) {
        window.reset();
        documents::TProjectFile file;
        BuildTenderProject(file, {{QStringLiteral("tender_test.so"), QStringLiteral("测试")}});
        model::TStructNode* trade = file.StructRoot()->GetStructNodes(0)->GetStructNodes(0);
        auto bill = model::CreateObjectNode(model::ntBill);
        bill->Attrib = model::saBill;
        bill->View->Code = QStringLiteral("010101001001");
        bill->View->Name = QStringLiteral("平整场地");
        trade->GetSheetNodes(0)->AddNode(std::move(bill));
        file.StructRoot()->IsTender = ATender;
        file.Version->StatusMod = AState;
        projectPath = path(QStringLiteral("A楼.yss"));
        ASSERT_TRUE(file.Savetofile(projectPath)) << file.LastError.toStdString();
        if (!AChoice.isEmpty()) {
            file.AdoptSavedFile();
            ASSERT_TRUE(WriteTenderLibraryChoice(file, AChoice));
            ASSERT_TRUE(file.Savetofile(projectPath));
        }
        file.ReleaseFile();
        file.DropSavedFile();
        window = std::make_unique<app::TBaseChildwin>();
        window->DocumentKind = 1;
        window->AttachFile(app::CreateFileDocument(1));
        ASSERT_TRUE(window->OpenFile(projectPath, false, false));
        // The price as a calculation would have left it; the roads do not calculate.
        model::TStructNode* opened = project()->StructRoot()->GetStructNodes(0)->GetStructNodes(0);
        opened->LoadAllSheetsByLazy();
        ASSERT_EQ(opened->GetSheetNodes(0)->NodeCount(), 1);
        opened->GetSheetNodes(0)->Nodes(0)->View->Price = 12.5;
        window->SetModified(false);
    }
    documents::TProjectFile* project() const {
        return dynamic_cast<documents::TProjectFile*>(window->Document()->BaseFile());
    }
    TTenderRoadContext context() {
        TTenderRoadContext c;
        c.ExeDir = exeDir();
        c.AskSaveFile = [this](const QString& ext, const QString& filter, const QString& proposed, const QString&) {
            asked << ext + u'|' + filter + u'|' + proposed;
            return target;
        };
        c.SaveAs = [this](app::TBaseChildwin* w) { return w->SaveFile(path(QStringLiteral("new.yss")), 139, false); };
        return c;
    }
    QString read(const QString& APath) const {
        QFile f(APath);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QString projectPath;
    QString target;  // what the save dialog answers
    QStringList asked;
    std::unique_ptr<app::TBaseChildwin> window;
};

TEST_F(TenderExport, BuildingATenderFileRefusesBeforeTheLibrary) {
    struct Case {
        int state;
        int tenderType;
        QString library;
        const char* interfaceVersion;
        QString message;
    } cases[] = {
        {1, 3, QStringLiteral("tender_test.so"), "56", QStringLiteral("还不能生成招标文件,请先点击检查工程文件。")},
        {2, 2, QStringLiteral("tender_test.so"), "56", QStringLiteral("不是招标模板不能生成招标项目。")},
        {3, 1, QStringLiteral("  "), "56", QStringLiteral("模板异常，不存在招标扩展。")},
        {2, 3, QStringLiteral("gone.so"), "56", TenderLibraryNotFoundText()},
        {2, 3, QStringLiteral("tender_test.so"), "57", QStringLiteral("软件接口版本过低，请升级计价软件再进行此功能操作")},
    };
    for (const Case& c : cases) {
        openProject(c.state, false);
        project()->FileRule->TenderType = c.tenderType;
        project()->FileRule->TenderDlls = {{c.library, QString()}};
        qputenv("QV_TENDER_INTERFACE", c.interfaceVersion);
        messages.clear();
        target = path(QStringLiteral("t.zbs"));
        EXPECT_FALSE(BuildTenderFile(window.get(), context()));
        EXPECT_EQ(messages, QStringList{QStringLiteral("错误提示|") + c.message}) << c.state;
        EXPECT_FALSE(QFileInfo::exists(target));
        window.reset();
    }
}

TEST_F(TenderExport, ATenderFileIsWrittenUnderTheProposedNameAndTheProjectSavedAgain) {
    openProject(2, false);
    target = path(QStringLiteral("[zbs]A楼.zbs"));
    const QDateTime before = QFileInfo(projectPath).lastModified();
    EXPECT_TRUE(BuildTenderFile(window.get(), context()));
    EXPECT_EQ(asked, QStringList{QStringLiteral("zbs|zbs(*.zbs)|[zbs]A楼")});
    EXPECT_EQ(read(target), QStringLiteral("010101001001\t平整场地\t12.50\n"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_GE(QFileInfo(projectPath).lastModified(), before);
    // A failing library warns, and the project is still saved; a cancelled dialog too.
    qputenv("QV_TENDER_FAIL", "export");
    EXPECT_FALSE(BuildTenderFile(window.get(), context()));
    EXPECT_EQ(messages.last(), QStringLiteral("错误提示|招标文件、投标模板选择错误或接口插件错误，请确认及更新模板接口插件。"));
    // An existing file answered Cancel at the overwrite question stops.
    qunsetenv("QV_TENDER_FAIL");
    answers = {false};
    EXPECT_FALSE(BuildTenderFile(window.get(), context()));
    EXPECT_EQ(messages.last(), QStringLiteral("提示|文件已存在,是否覆盖？"));
    EXPECT_FALSE(window->IsModified());
}

TEST_F(TenderExport, ANeverSavedProjectIsSavedFirst) {
    openProject(2, false);
    window->FileName = path(QStringLiteral("无此文件.yss"));
    answers = {false};
    target = path(QStringLiteral("x.zbs"));
    EXPECT_FALSE(BuildTenderFile(window.get(), context()));
    EXPECT_EQ(messages.last(), QStringLiteral("询问|请先保存文件，再进行生成招标项目操作"));
    answers = {true};
    target.clear();  // the tender dialog cancelled: the project is saved all the same
    EXPECT_FALSE(BuildTenderFile(window.get(), context()));
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("new.yss"))));
    EXPECT_EQ(asked.last(), QStringLiteral("zbs|zbs(*.zbs)|[zbs]new"));
}

TEST_F(TenderExport, ABidFileUsesTheRememberedLibraryOrFallsBackToTheTemplatesList) {
    // Edit state shows its number; a modified project is asked to be saved first.
    openProject(0, true);
    EXPECT_FALSE(ExportBidFile(window.get(), context()));
    EXPECT_EQ(messages.last(), QStringLiteral("错误提示|还不能生成组价文件,请先点击检查工程文件。(0)"));
    openProject(2, true);
    window->SetModified(true);
    EXPECT_FALSE(ExportBidFile(window.get(), context()));
    EXPECT_EQ(messages.last(), QStringLiteral("信息提示|工程文件有修改，请先保存工程文件后再生成组价文件！"));
    // The remembered library is gone from the folder: the template's list is asked.
    openProject(3, true, QStringLiteral("gone.so"));
    target = path(QStringLiteral("bid.tbs"));
    messages.clear();
    EXPECT_TRUE(ExportBidFile(window.get(), context()));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(asked.last(), QStringLiteral("tbs|tbs(*.tbs)|[tbs]A楼"));
    EXPECT_EQ(read(target), QStringLiteral("010101001001\t平整场地\t12.50\n"));
    // An exception out of the library ends the road with a message.
    qputenv("QV_TENDER_THROW", "export");
    answers = {true};
    EXPECT_FALSE(ExportBidFile(window.get(), context()));
    EXPECT_TRUE(messages.join(u'\n').contains(QStringLiteral("test library failure")));
}

}  // namespace
}  // namespace qv::exchange::test
