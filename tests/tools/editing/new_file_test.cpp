// "新建文件" over a template folder made by our own document classes, and File > New through
// the program's wiring for blank documents, a single and a multi-project template.

#include "app/system/client_system.h"
#include "app/system/hooks.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "app/wiring/program_wiring.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "documents/records/report_list.h"
#include "documents/files/version.h"
#include "model/structure/budget_column.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_root.h"
#include "resources/samples/report_set.h"
#include "model/core/model_document.h"
#include "project_window/project_childwin.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tests/tools/editing/program_road_fixture.h"
#include "tools/editing/structure/new_file_catalog.h"
#include "tools/editing/structure/new_file_dlg.h"
#include "tools/editing/structure/pro_struct_edit.h"
#include "tools/editing/structure/pro_struct_edit_dlg.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QMainWindow>
#include <QMdiArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

QString writeTemplate(const QString& path, bool multi, int tenderType = 3, int style = 0) {
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    file.FileRule->MultiProject = multi;
    file.FileRule->TenderType = tenderType;
    file.FileRule->BudgetCalcRuleStyle = documents::TBudgetCalcRuleStyle(style);
    file.FileRule->TemplateRemark.Assign(QStringList{QStringLiteral("住宅工程模板"), QStringLiteral("2024版")});
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0)) << file.LastError.toStdString();
    return path;
}

void writeGarbage(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no compound file at all");
}

class NewFileTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        root = system->GetTemplatesDir();
        writeTemplate(root + QStringLiteral("/房建/住宅/多层住宅.yss"), false);
        writeTemplate(root + QStringLiteral("/房建/住宅/高层住宅.yss"), true, 3, 1);
        writeTemplate(root + QStringLiteral("/房建/审计/审计模板.yss"), false, 4);
        writeGarbage(root + QStringLiteral("/坏文件/损坏.yss"));
        QDir().mkpath(root + QStringLiteral("/空目录"));
        writeTemplate(root + QStringLiteral("/市政/道路/城市道路.yss"), false);
    }
    QString root;
};

TEST_F(NewFileTest, TabsFromTemplateEntries) {
    struct TCase {
        QList<app::TTemplateDir> entries;
        bool type2Only;
        QStringList captions;
    } cases[] = {
        {{}, false, {QStringLiteral("模板文件"), QStringLiteral("空白文件")}},
        {{{QStringLiteral("建筑"), 1, QString()}, {QStringLiteral("市政"), 2, QStringLiteral("市政")}},
         false,
         {QStringLiteral("建筑"), QStringLiteral("市政"), QStringLiteral("空白文件")}},
        {{{QStringLiteral("建筑"), 1, QString()}}, true, {QStringLiteral("空白文件")}},
    };
    for (const TCase& c : cases) {
        QStringList captions;
        for (const TTemplateTab& t : TemplateTabs(c.entries, c.type2Only))
            captions << t.Caption;
        EXPECT_EQ(captions, c.captions);
    }
    EXPECT_EQ(TemplateTabs({}, false).first().Tag, 1);
}

TEST_F(NewFileTest, StartTabFromTheRememberedCatalog) {
    const QList<TTemplateTab> tabs = {{QStringLiteral("建筑"), 1, QString()},
                                      {QStringLiteral("市政"), 2, QStringLiteral("市政")},
                                      {QStringLiteral("空白文件"), 0, QString()}};
    EXPECT_EQ(GetStartTabIndex({}, QString(), 0), -1);
    EXPECT_EQ(GetStartTabIndex(tabs, QString(), 2), 0);
    EXPECT_EQ(GetStartTabIndex(tabs, root + QStringLiteral("/市政/道路"), 0), 1);
    // No tab's folder holds it: the last tab of type 1 seen.
    EXPECT_EQ(GetStartTabIndex(tabs, root + QStringLiteral("/房建"), 0), 0);
    const QList<TTemplateTab> onlyNamed = {{QStringLiteral("市政"), 2, QStringLiteral("市政")},
                                           {QStringLiteral("空白文件"), 0, QString()}};
    EXPECT_EQ(GetStartTabIndex(onlyNamed, QStringLiteral("/别处"), 1), -1);
    EXPECT_EQ(GetStartTabIndex(onlyNamed, QStringLiteral("/别处"), 0), 0);
}

TEST_F(NewFileTest, CatalogLeavesOutOtherTabsAuditTemplatesAndUnreadableFiles) {
    const QList<TCatalogFolder> catalog = TemplateCatalog(root, {QStringLiteral("市政")});
    ASSERT_EQ(catalog.size(), 1);
    EXPECT_EQ(catalog[0].Caption, QStringLiteral("房建"));
    ASSERT_EQ(catalog[0].Children.size(), 1);
    EXPECT_EQ(catalog[0].Children[0].Caption, QStringLiteral("住宅"));
    EXPECT_TRUE(HasNoTemplate(root + QStringLiteral("/坏文件")));
    EXPECT_TRUE(HasNoTemplate(root + QStringLiteral("/房建/审计")));
    const QList<TTemplateEntry> list = TemplateList(root + QStringLiteral("/房建/住宅"));
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Caption, QStringLiteral("多层住宅"));
    EXPECT_EQ(list[1].Image, 1);
    EXPECT_EQ(TemplateDescription(root + QStringLiteral("/房建/住宅/多层住宅.yss")),
              QStringLiteral("住宅工程模板\n2024版"));
    EXPECT_EQ(TemplateDescription(root + QStringLiteral("/坏文件/损坏.yss")), QStringLiteral("文件格式损坏"));
}

TEST_F(NewFileTest, OkResults) {
    int tab = 7;
    QString file = QStringLiteral("unchanged");
    TNewFileChoice blank{QString(), 1, 0, 0, QString(), QString()};
    EXPECT_FALSE(NewFileResult(blank, tab, file));  // the blank tab without a kind
    blank.BlankKind = 3;
    EXPECT_TRUE(NewFileResult(blank, tab, file));
    EXPECT_EQ(tab, 3);
    TNewFileChoice other{QStringLiteral("/x/其它.yss"), 1, 0, 0, QString(), QString()};
    EXPECT_TRUE(NewFileResult(other, tab, file));
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(file, QStringLiteral("/x/其它.yss"));
    TNewFileChoice missing{QString(), 0, 1, 0, root + QStringLiteral("/房建/住宅"), QStringLiteral("不存在")};
    EXPECT_FALSE(NewFileResult(missing, tab, file));
    TNewFileChoice none{QString(), 0, 1, 0, QString(), QString()};
    EXPECT_FALSE(NewFileResult(none, tab, file));
}

TEST_F(NewFileTest, DialogOpensOnTheRememberedFolderAndReturnsItsTemplate) {
    app::UserClass()->newfilecatalog = root + QStringLiteral("/房建/住宅");
    int tab = 0;
    QString file;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TNewFile*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("新建文件"));
        EXPECT_EQ(dlg->sptbxtbsttemplate->tabText(0), QStringLiteral("模板文件"));
        EXPECT_EQ(dlg->lvTemplate->count(), 2);
        EXPECT_EQ(dlg->tvCatalog->currentItem()->text(0), QStringLiteral("住宅"));
        EXPECT_EQ(dlg->redt1->toPlainText(), QStringLiteral("住宅工程模板\n2024版"));
        dlg->lvTemplate->setCurrentRow(1);
        dlg->btnOK->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowNewFile(tab, file, false));
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("高层住宅.yss"));
}

TEST_F(NewFileTest, BlankTabAnswersOnlyWithAKind) {
    int tab = 0;
    QString file;
    answerDialogs({[&](QDialog* d) {
        auto* dlg = static_cast<TNewFile*>(d);
        dlg->sptbxtbsttemplate->setCurrentIndex(1);
        EXPECT_EQ(dlg->nb1->currentIndex(), 1);
        dlg->btnOK->click();
        EXPECT_NE(d->result(), int(QDialog::Accepted));  // nothing chosen: it stays open
        dlg->lvBlank->setCurrentRow(2);
        dlg->btnOK->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowNewFile(tab, file, false));
    EXPECT_EQ(tab, 3);
    // The first folder (in name order) became the remembered one when the dialog filled.
    EXPECT_EQ(app::UserClass()->newfilecatalog, root + QStringLiteral("/市政"));
}

TEST_F(NewFileTest, AnotherTemplateIsKindZeroEvenFromTheBlankTab) {
    const QString other = writeTemplate(tmp.filePath(QStringLiteral("别处/其它.yss")), false);
    app::OpenSaveHooks().AskOpenFileName = [&](const QString& ext, const QString& filter, const QString&) {
        EXPECT_EQ(ext, QStringLiteral("yss"));
        EXPECT_EQ(filter, QStringLiteral("模板文件|*.yss"));
        return other;
    };
    int tab = 2;
    QString file;
    answerDialogs({[](QDialog* d) {
        auto* dlg = static_cast<TNewFile*>(d);
        dlg->sptbxtbsttemplate->setCurrentIndex(dlg->sptbxtbsttemplate->count() - 1);
        dlg->btnSelectTemp->click();
        return d->result();
    }});
    ASSERT_TRUE(ShowNewFile(tab, file, false));
    app::OpenSaveHooks().AskOpenFileName = {};
    EXPECT_EQ(tab, 0);
    EXPECT_EQ(file, other);
}

// File > New as the program wires it.
class NewFileRoadTest : public NewFileTest {
protected:
    void SetUp() override {
        NewFileTest::SetUp();
        road = std::make_unique<TProgramRoad>();
        host = road->host.get();
        routines = road->routines.get();
    }
    void TearDown() override {
        road.reset();
        NewFileTest::TearDown();
    }
    // Chooses in "新建文件": a blank kind, or a template by its folder and caption.
    std::function<int(QDialog*)> choose(int kind, const QString& folder = QString(), const QString& caption = QString()) {
        return [=](QDialog* d) {
            auto* dlg = static_cast<TNewFile*>(d);
            if (kind > 0) {
                dlg->sptbxtbsttemplate->setCurrentIndex(dlg->sptbxtbsttemplate->count() - 1);
                dlg->lvBlank->setCurrentRow(kind - 1);
            } else {
                for (QTreeWidgetItemIterator it(dlg->tvCatalog); *it; ++it)
                    if ((*it)->text(0) == folder)
                        dlg->tvCatalog->setCurrentItem(*it);
                for (int i = 0; i < dlg->lvTemplate->count(); ++i)
                    if (dlg->lvTemplate->item(i)->text() == caption)
                        dlg->lvTemplate->setCurrentRow(i);
            }
            dlg->btnOK->click();
            return d->result();
        };
    }
    // The temporary copies of a template ("temp", "temp1", ...).
    QStringList tempYssFiles() const {
        return QDir(system->GetTempDir()).entryList({QStringLiteral("temp*")}, QDir::Files);
    }

    std::unique_ptr<TProgramRoad> road;
    app::TMdiDocumentHost* host = nullptr;
    app::TDocumentRoutines* routines = nullptr;
};

TEST_F(NewFileRoadTest, EachBlankKindOpensItsWindow) {
    for (int kind = 1; kind <= 4; ++kind) {
        answerDialogs({choose(kind)});
        routines->actfile_newExecute();
        ASSERT_EQ(host->DocumentWindows().size(), kind) << kind;
        EXPECT_EQ(host->ActiveDocumentWindow()->Document()->FileType(), kind);
    }
    EXPECT_TRUE(qobject_cast<project_window::TProjectChildwin*>(host->DocumentWindows().first()));
    // Cancel opens nothing.
    answerDialogs({[](QDialog*) { return int(QDialog::Rejected); }});
    routines->actfile_newExecute();
    EXPECT_EQ(host->DocumentWindows().size(), 4);
}

TEST_F(NewFileRoadTest, SingleProjectTemplateOpensAsItStands) {
    app::UserClass()->newfilecatalog = root + QStringLiteral("/房建/住宅");
    answerDialogs({choose(0, QStringLiteral("住宅"), QStringLiteral("多层住宅"))});
    routines->actfile_newExecute();
    auto* w = qobject_cast<project_window::TProjectChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    EXPECT_EQ(structNames(w->ProFile()->StructRoot()),
              (QStringList{QStringLiteral("单位工程1"), QStringLiteral("单位工程2")}));
    EXPECT_TRUE(tempYssFiles().isEmpty());
}

TEST_F(NewFileRoadTest, MultiProjectTemplateIsShapedFirst) {
    app::UserClass()->newfilecatalog = root + QStringLiteral("/房建/住宅");
    answerDialogs({choose(0, QStringLiteral("住宅"), QStringLiteral("高层住宅")), [](QDialog* d) {
                       auto* dlg = qobject_cast<TProStructEditDlg*>(d);
                       EXPECT_TRUE(dlg);
                       if (!dlg)
                           return int(QDialog::Rejected);
                       EXPECT_TRUE(dlg->Edit().NewProject());
                       EXPECT_EQ(dlg->Edit().Root()->ClonefromInTemplate, -1);
                       dlg->FocusNode(static_cast<TStructNode*>(dlg->Edit().Root()->Nodes(0)));
                       dlg->actNewZY->trigger();
                       dlg->EditCell(dlg->FocusedNode(), scName, QStringLiteral("土建工程"));
                       dlg->accept();
                       return d->result();
                   }});
    routines->actfile_newExecute();
    auto* w = qobject_cast<project_window::TProjectChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    TStructNode* unit = w->ProFile()->StructRoot()->GetStructNodes(0);
    ASSERT_TRUE(unit);
    EXPECT_EQ(structNames(unit), QStringList{QStringLiteral("土建工程")});
    // The window's pages came along with the structure, and the new trade is the current node.
    EXPECT_EQ(unit->GetSheetCount(), 2);
    ASSERT_TRUE(w->ProFile()->CurrentStructNode());
    EXPECT_EQ(w->ProFile()->CurrentStructNode()->View->GetName(), QStringLiteral("土建工程"));
    EXPECT_TRUE(tempYssFiles().isEmpty());
}

TEST_F(NewFileRoadTest, CancelledStructureOpensNothingAndLeavesNoCopies) {
    app::UserClass()->newfilecatalog = root + QStringLiteral("/房建/住宅");
    answerDialogs({choose(0, QStringLiteral("住宅"), QStringLiteral("高层住宅")),
                   [](QDialog*) { return int(QDialog::Rejected); }});
    routines->actfile_newExecute();
    EXPECT_TRUE(host->DocumentWindows().isEmpty());
    EXPECT_TRUE(tempYssFiles().isEmpty());
}


// The sample template made at build time, put where a first start puts it, is listed under
// its own tab and makes, through File > New, a project that carries the template's fee
// schemes, cost tables, column sets, options and stored reports.
TEST_F(NewFileRoadTest, TheSampleTemplateIsListedAndCarriesItsContent) {
    const QString relative = QStringLiteral("清单计价/房屋建筑与装饰工程/示例清单计价模板.yss");
    const QString target = QDir(root).filePath(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/工程模板/") + relative, target));
    system->FTemplateDirs = {{QStringLiteral("清单计价"), 2, QStringLiteral("清单计价")}};
    const QList<TCatalogFolder> catalog = TemplateCatalog(root + QStringLiteral("/清单计价"), {});
    ASSERT_EQ(catalog.size(), 1);
    EXPECT_EQ(catalog[0].Caption, QStringLiteral("房屋建筑与装饰工程"));
    const QList<TTemplateEntry> listed = TemplateList(catalog[0].Path);
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0].Caption, QStringLiteral("示例清单计价模板"));
    EXPECT_TRUE(TemplateDescription(target).contains(QStringLiteral("GB 50500-2013")));

    app::UserClass()->newfilecatalog = catalog[0].Path;
    answerDialogs({choose(0, QStringLiteral("房屋建筑与装饰工程"), QStringLiteral("示例清单计价模板"))});
    routines->actfile_newExecute();
    auto* w = qobject_cast<project_window::TProjectChildwin*>(host->ActiveDocumentWindow());
    ASSERT_TRUE(w);
    documents::TProjectFile* f = w->ProFile();
    EXPECT_TRUE(tempYssFiles().isEmpty());
    // Fee schemes by trade, chosen by the units' codes.
    ASSERT_TRUE(f->FeeList->GetItemsByCode(QStringLiteral("JZ")));
    ASSERT_TRUE(f->FeeList->GetItemsByCode(QStringLiteral("ZS")));
    documents::TFee* building = f->FeeList->GetItemsByCode(QStringLiteral("JZ"));
    ASSERT_TRUE(building->ItemByCode(QStringLiteral("管理费")));
    EXPECT_EQ(building->ItemByCode(QStringLiteral("管理费"))->GetRate(), QStringLiteral("TGLF"));
    // The rates by fee code in the whole project's fee data.
    auto* rates = dynamic_cast<documents::TDynamicData*>(f->StructRoot()->GetDynamicData());
    ASSERT_TRUE(rates);
    QString rate;
    ASSERT_TRUE(rates->GetStrByCode(QStringLiteral("TGLF_JZ"), rate));
    EXPECT_EQ(rate, QStringLiteral("0.25"));
    ASSERT_TRUE(rates->GetStrByCode(QStringLiteral("TLR_ZS"), rate));
    EXPECT_EQ(rate, QStringLiteral("0.2"));
    ASSERT_TRUE(rates->GetStrByCode(QStringLiteral("TGLF_@"), rate));  // a unit without fee code
    EXPECT_EQ(rate, QStringLiteral("0.25"));
    TStructNode* single = f->StructRoot()->GetStructNodes(0);
    ASSERT_TRUE(single);
    EXPECT_EQ(structNames(single), (QStringList{QStringLiteral("建筑工程"), QStringLiteral("装饰工程")}));
    for (int i = 0; i < single->GetStructCount(); ++i) {
        TStructNode* unit = single->GetStructNodes(i);
        EXPECT_EQ(unit->GetFee2(), f->FeeList->GetItemsByCode(unit->BidStr));
        auto* tables = dynamic_cast<documents::TCostTableList*>(unit->CostTableList.get());
        ASSERT_TRUE(tables);
        EXPECT_EQ(tables->ItemCount(), 3);
        ASSERT_TRUE(tables->TotalCostTable());
        EXPECT_EQ(tables->TotalCostTable()->Items(6) ? tables->TotalCostTable()->Cells(1, 6) : QString(),
                  QStringLiteral("工程造价"));
    }
    // Column sets, options, information and reports.
    EXPECT_EQ(f->Columns->ColumnVersion, 15);
    EXPECT_EQ(f->SummaryColumns->GetColumns(25)->fCaption, QStringLiteral("合价"));
    EXPECT_TRUE(f->FileCalcOption->UnitExchange);
    EXPECT_TRUE(f->FileCalcOption->AddRationAmountQ);
    EXPECT_FALSE(f->FileRule->HideStructTotal);
    ASSERT_TRUE(f->StructRoot()->OwnFileInfoList());
    EXPECT_EQ(f->StructRoot()->OwnFileInfoList()->GetItemCount(), 2);
    documents::TReportList expected;
    QString error;
    ASSERT_TRUE(samples::AddStandardReports(expected, error)) << error.toStdString();
    EXPECT_EQ(f->ReportList->GetItemCount(), expected.GetItemCount());
}

}  // namespace
}  // namespace qv::tools::editing::test
