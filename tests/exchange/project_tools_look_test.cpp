// The template, comparison and audit dialogs over the sample shown one after another for a
// look under a real display (QV_SHOW_DIALOG set), each for a few seconds.

#include "documents/files/project_file.h"
#include "exchange/project_tools/audit/import_vs_file_dlg.h"
#include "exchange/project_tools/compare/comparing_results_dlg.h"
#include "exchange/project_tools/compare/project_compare.h"
#include "exchange/project_tools/compare/project_open_file_dlg.h"
#include "exchange/project_tools/template/change_project_template_dlg.h"
#include "model/structure/struct_root.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

// qWait keeps the event loop running, so the widget paints and reacts while it is up; a plain
// sleep would freeze it. Hiding leaves the object alive, so the same dialog can be shown again.
void showFor(QWidget& AWidget, int AMs) {
    AWidget.show();
    AWidget.raise();
    QTest::qWait(AMs);
    AWidget.hide();
}

TEST(ProjectToolsLook, ShownForALook) {
    // True for a variable that is unset as well as for an empty one, so a normal run skips the
    // test.
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    // The variable is both the switch and the time in milliseconds. A value above 100 is used as
    // it is, 500 giving half a second; 1, 100 or a word that is not a number gives 3000.
    const int ms = qEnvironmentVariableIntValue("QV_SHOW_DIALOG") > 100 ? qEnvironmentVariableIntValue("QV_SHOW_DIALOG") : 3000;
    test_support::RegisterClassesOnce();
    QTemporaryDir dir;
    const QString samples = QStringLiteral(QV_BINARY_DIR "/bin/samples/");
    const QString sample = dir.filePath(QStringLiteral("示例工程.yss"));
    const QString templ = dir.filePath(QStringLiteral("模板.yss"));
    // Works on copies in the temporary folder, so the built samples stay as they are whatever the
    // dialogs do.
    ASSERT_TRUE(QFile::copy(samples + QStringLiteral("示例工程.yss"), sample));
    ASSERT_TRUE(QFile::copy(samples + QStringLiteral("工程模板/清单计价/房屋建筑与装饰工程/示例清单计价模板.yss"), templ));
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(sample));
    project.StructRoot()->LoadAllSheetsByLazy();
    {
        TChangeProjectTemplateDlg replace(templ, project);
        showFor(replace, ms);
        // The dialog is shown twice, before and after the update, so both states can be looked at.
        replace.btnUpdate->click();
        showFor(replace, ms);
    }
    {
        TChangeTaxProTemplateDlg convert(templ, project);
        convert.btnUpdate->click();
        showFor(convert, ms);
    }
    {
        TProjectOpenFileDlg open;
        // The same file goes on both sides; the flag tells the two sides apart.
        open.LoadSide(true, sample);
        open.LoadSide(false, sample);
        showFor(open, ms);
    }
    {
        documents::TProjectFile copy;
        ASSERT_TRUE(copy.Loadfromfile(sample));
        // The project is compared with a second load of its own file. The results dialog does not
        // see the comparison object: it reads the XML saved here, so saving has to come first.
        TProjectCompare compare(project, copy);
        ASSERT_TRUE(compare.Compare());
        const QString xml = dir.filePath(QStringLiteral("对比分析.xml"));
        ASSERT_TRUE(compare.Document().Save(xml));
        TComparingTheResultsDlg results;
        ASSERT_TRUE(results.LoadDocument(xml));
        results.InitResultView();
        showFor(results, ms);
        // The decoration trade's bill page.
        QTreeWidgetItem* top = results.tv1->topLevelItem(0);
        // The page wanted is the second child of the first child, so both levels are checked
        // before they are dereferenced.
        ASSERT_TRUE(top && top->childCount() > 0 && top->child(0)->childCount() > 1);
        results.tv1->setCurrentItem(top->child(0)->child(1));
        // Setting the current item sends no mouse click, so the handler is called directly to
        // bring up the page.
        results.tv1Click();
        showFor(results, ms);
        copy.ReleaseFile();
    }
    {
        TImportVsFileDlg audit;
        audit.Edit1->setText(sample);
        // The audit is not run here; the line is put in by hand so that the list has something to
        // show.
        audit.lstMsg->addItem(QStringLiteral(" 打开送审文件"));
        showFor(audit, ms);
    }
    project.ReleaseFile();
}

}  // namespace
}  // namespace qv::exchange
