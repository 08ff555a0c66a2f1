// A cost engineer's day through the real main window and project window: the sample that a
// first start installs and opens, edited by actions, keys and typed cells, calculated by "计算"
// and "F5计算" again and again, priced on "工料机汇总", its fee and cost-table pages looked at,
// its reports previewed, printed to PDF and exported to Excel, saved, closed and opened again.
// Every figure is worked out here by hand from the sample library's own tables (consumptions,
// prices) and the sample template's rates, never taken from a run of the program.

#include "app/check/check_file_data_dlg.h"
#include "app/settings/app_setting_dlg.h"
#include "app/settings/set_column_dlg.h"
#include "app/settings/setting_actions.h"
#include "app/frame/action_list.h"
#include "app/frame/adjust_actions.h"
#include "app/system/budget_error.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/child_document.h"
#include "app/system/client_system.h"
#include "app/frame/first_start.h"
#include "app/frame/main_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/frame/project_options.h"
#include "app/windows/share_data.h"
#include "app/system/system_clipboard.h"
#include "app/system/user_class.h"
#include "app/windows/base_dlg.h"
#include "documents/calc/fee_track.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/check_list.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/import_data_from_excel_dlg.h"
#include "app/grid/struct_tree_fill.h"
#include "exchange/project_file/import_project_file_dlg.h"
#include "exchange/edition2003/import/import_budget2003_dlg.h"
#include "exchange/edition2007/edition2007_source.h"
#include "exchange/edition2007/import_budget2007_dlg.h"
#include "tests/support/edition2007_source/memory_source.h"
#include "exchange/older_editions/older_edition_actions.h"
#include "exchange/exchange_actions.h"
#include "exchange/project_tools/audit/import_vs_file_dlg.h"
#include "exchange/project_tools/compare/comparing_results_dlg.h"
#include "exchange/project_tools/compare/project_open_file_dlg.h"
#include "exchange/project_tools/template/change_project_template_dlg.h"
#include "exchange/project_tools/template/template_actions.h"
#include "exchange/project_tools/template/template_change.h"
#include "tools/editing/structure/new_file_dlg.h"
#include "documents/records/dynamic_data.h"
#include "tests/support/ys5_writer/ys5_writer.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "documents/library/data_index.h"
#include "platform/dataset/client_data_set.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/model_document.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/calc/calc_thread.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/index_tables/index_table_actions.h"
#include "project_window/index_tables/index_table_page.h"
#include "documents/records/index_table.h"
#include "model/structure/file_info.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "model/nodes/bill_node.h"
#include "resources/samples/sample_template.h"
#include "tools/pricing/index/select_budget_index_item_dlg.h"
#include "project_window/fees/fee_page.h"
#include "project_window/library_dock.h"
#include "platform/rtl/half_up.h"
#include "platform/rtl/rtl.h"
#include "project_window/project_childwin.h"
#include "project_window/reports/report_panel.h"
#include "project_window/structure/struct_tree_presenter.h"
#include "reports/dialogs/custom_print_dlg.h"
#include "documents/records/report_list.h"
#include <QButtonGroup>
#include <QListWidget>
#include <QRegularExpression>
#include "project_window/resources/basic_list_page.h"
#include "documents/records/price_pack.h"
#include "model/nodes/price_node.h"
#include "model/storage/attach_file_list.h"
#include "project_window/info/file_info_page.h"
#include "project_window/resources/packs/basic_price_panel.h"
#include "app/windows/progress_form.h"
#include "project_window/resources/packs/price_panel_slot.h"
#include "project_window/resources/prices/basic_price_actions.h"
#include "tools/pricing/adjust/dream_project_dlg.h"
#include "documents/records/dynamic_data.h"
#include "tools/pricing/fees/selected_fee_value_dlg.h"
#include "tools/pricing/fees/set_fee_track_dlg.h"
#include "tools/pricing/packs/batch_import_price_dlg.h"
#include "tools/pricing/packs/load_price_by_excel_dlg.h"
#include "tools/editing/sort_merge/order_unite_dlg.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/ui/library_dialogs.h"
#include "tests/app/childwin_fixture.h"
#include "app/plugins/plugin_list.h"
#include "app/plugins/plugin_runner.h"
#include "platform/text/codepage.h"
#include "project_window/plugins/plugin_window_runner.h"
#include "tests/support/test_plugin/test_plugin_recorder.h"
#include "tests/project_window/sample_hand_prices.h"
#include "tests/project_window/shown_document.h"
#include "tools/editing/pricing/bill_adjust_os_price_dlg.h"
#include "tools/editing/pricing/group_bill_price_dlg.h"
#include "tools/editing/guidance/bill_point_to_ration_dlg.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QKeyEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "scripting/script_host.h"
#include "scripting/script_host_hooks.h"
#include "tools/templates/grade_replace_dlg.h"
#include "tools/templates/template_editor_dlg.h"
#include "tools/templates/template_scripts_page.h"
#include "tools/templates/template_wiring.h"
#include <Qsci/qsciscintilla.h>
#include <QComboBox>
#include <QListWidget>

#include <QLabel>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>
#include "exchange/tender/new_bid_dlg.h"
#include "cloud/coop_account.h"
#include "cloud/extras/coop_dir_file_dlg.h"
#include "cloud/extras/coop_save_to_share_dlg.h"
#include "documents/cost_tables/cost_table.h"
#include "tests/support/coop_server/coop_test_server.h"
#include "tests/support/coop_server/share_disk_service.h"
#include "exchange/tender/tender_actions.h"
#include "tests/app/close_main_window.h"
#include <QDirIterator>
#include "app/wiring/program_wiring.h"
#include "app/frame/program.h"
#include "cloud/coop_user_login_dlg.h"
#include <QMessageBox>

namespace qv::project_window {
namespace {

using model::TObjectNode;

using namespace test_support::sample;

// ---- the fixture: a first start with the samples beside the program ------------------------

class DayOfWorkTest : public app::test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        // Backups are not what this test looks at: none starts while a slow machine runs it.
        system->FAutoSaveTime = 600;
        app::ChildDocumentFactory() = {};
        log = std::make_unique<app::TBudgetError>(programDir(), system->GetTempDir());
        app::SetBudgetError(log.get());
        savedClipboard = model::TModelDocument::DefaultClipboardBackend();
        app::InstallSystemClipboard();
        // The first start: the sample libraries and project made at build time go to the
        // program's folders and the recent-file list.
        sample = app::InstallSamples(*system, QStringLiteral(QV_BINARY_DIR "/bin/samples"));
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
        share->LoadLibraryIndex(false);
        app::MainDlgHooks() = {};
        InstallProjectWindow();
        app::OpenSaveHooks().AskOpenFileName = [this](const QString&, const QString&, const QString&) {
            return openAnswer;
        };
        QDir().mkpath(docPath(QString()));
        main = std::make_unique<app::TMainDlg>();
        main->resize(1600, 1000);
    }
    void TearDown() override {
        app::test::CloseMainWindow(main);
        TMyCalcThread::SetWork({});
        app::OpenSaveHooks() = app::TOpenSaveHooks();
        app::MainDlgHooks() = {};
        app::ProjectWindowFactory() = {};
        app::SetShareData(nullptr);
        share.reset();
        model::TModelDocument::SetDefaultClipboardBackend(savedClipboard);
        app::FreeUserClass();
        app::SetBudgetError(nullptr);
        ChildwinTest::TearDown();
    }

    // Lets queued and posted work run, and the window's model events reach the grid.
    void settle() {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        if (TProjectChildwin* w = window())
            w->ProcessQueued();
    }
    TProjectChildwin* window() const { return qobject_cast<TProjectChildwin*>(main->ActiveDocWidget()); }
    QAction* mainAction(const char* AName) {
        main->ActionList().UpdateActions();
        return main->ActionList().Action(QString::fromLatin1(AName));
    }
    static QAction* windowAction(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    // Waits for the calculation thread to finish; false when it does not within a minute.
    bool waitForCalculation() {
        QElapsedTimer clock;
        clock.start();
        while (CalculationRunning() && clock.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        settle();
        return !CalculationRunning();
    }
    // Clicks the structure tree's item of ANode.
    static bool clickStructNode(TProjectChildwin* w, model::TStructNode* ANode) {
        QTreeWidgetItem* item = w->StructItemOf(ANode);
        if (!item)
            return false;
        w->tvStructTree->setCurrentItem(item);
        return w->SelectedStructNode() == ANode;
    }
    // Clicks the page tab of the selected node whose entry is of AKind.
    static bool clickPageTab(TProjectChildwin* w, int AKind) {
        model::TStructNode* n = w->SelectedStructNode();
        for (int t = 0; n && t < w->sptbxtbstBudgetPage->count(); ++t) {
            const int tag = w->sptbxtbstBudgetPage->tabData(t).toList().value(0).toInt();
            if (n->TabSets.GetItems(tag) && n->TabSets.GetItems(tag)->Kind == AKind) {
                w->sptbxtbstBudgetPage->setCurrentIndex(t);
                return true;
            }
        }
        return false;
    }
    static model::TStructNode* structNamed(model::TStructNode* ANode, const QString& AName) {
        if (ANode->View && ANode->View->Name == AName)
            return ANode;
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            if (model::TStructNode* hit = structNamed(ANode->GetStructNodes(i), AName))
                return hit;
        return nullptr;
    }
    static TObjectNode* rowWithCode(model::TSheetNode* ASheet, const QString& ACode) {
        for (TObjectNode* n = ASheet->GetNext2(); n; n = n->GetNext2())
            // A bill's code carries the project's three-digit sequence after the library's nine.
            if (n->View && (n->View->GetCode() == ACode ||
                            (ACode.size() == 9 && n->Attrib == model::saBill && n->View->GetCode().startsWith(ACode))))
                return n;
        return nullptr;
    }
    // The in-place editor a view opened: a line for numbers and short texts, a memo for
    // texts; it takes AText as typed keys and Enter ends the edit.
    static bool typeIntoEditor(QTreeView* AView, const QString& AText) {
        QWidget* editor = nullptr;
        for (QWidget* e : AView->findChildren<QWidget*>(QStringLiteral("InplaceEditor")))
            if (e->isVisible())
                editor = e;
        if (!editor)
            return false;
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
            memo->selectAll();
        QTest::keyClicks(editor, AText);
        QTest::keyClick(editor, Qt::Key_Return);
        return true;
    }
    // Types AText into the cell of column AId of ANode's row with the grid's own editor.
    void typeIntoCell(TProjectChildwin* w, TObjectNode* ANode, int AId, const QString& AText) {
        app::TBudgetTreeListColumn* column = w->ColumnById(AId);
        ASSERT_TRUE(column) << "no column " << AId;
        const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(ANode), column);
        ASSERT_TRUE(at.isValid());
        QTreeView* view = w->lstBudgetNode->ViewOf(column);
        view->scrollTo(at);
        view->setCurrentIndex(at);
        view->edit(at);
        ASSERT_TRUE(typeIntoEditor(view, AText)) << "the cell " << AId << " does not open for typing";
        settle();
    }
    // The same on the resource summary page.
    void typeIntoSummary(TBasicListPage* APage, int ARow, int AId, const QString& AText) {
        app::TBudgetTreeList* grid = APage->lstBasicList;
        app::TBudgetTreeListColumn* column = nullptr;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            if (grid->Column(i)->AbsoluteIndex == AId)
                column = grid->Column(i);
        ASSERT_TRUE(column) << "no summary column " << AId;
        const QModelIndex at = grid->IndexOf(grid->Source()->Row(0, ARow), column);
        QTreeView* view = grid->ViewOf(column);
        view->scrollTo(at);
        view->setCurrentIndex(at);
        view->edit(at);
        ASSERT_TRUE(typeIntoEditor(view, AText)) << "the summary cell " << AId << " does not open for typing";
        settle();
    }
    // Clicks the name cell of ANode's row in the bill grid.
    static void clickRow(TProjectChildwin* w, TObjectNode* ANode) {
        app::TBudgetTreeListColumn* name = w->ColumnById(5);
        ASSERT_TRUE(name && name->Visible());
        const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(ANode), name);
        ASSERT_TRUE(at.isValid());
        QTreeView* view = w->lstBudgetNode->ViewOf(name);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QApplication::processEvents();
        ASSERT_EQ(w->FocusedNode(), ANode);
    }
    // The rows the bill grid shows, depth and 编号 of each, in order.
    static QStringList shownRows(TProjectChildwin* w) {
        QAbstractItemModel* model = w->lstBudgetNode->model();
        int code = -1;
        for (int i = 0; i < w->lstBudgetNode->ColumnCount(); ++i)
            if (w->lstBudgetNode->Column(i)->AbsoluteIndex == 4)
                code = i;
        QStringList out;
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& AParent, int ADepth) {
            for (int r = 0; r < model->rowCount(AParent); ++r) {
                const QModelIndex at = model->index(r, std::max(code, 0), AParent);
                out << QString::number(ADepth) + u':' + at.data().toString();
                walk(model->index(r, 0, AParent), ADepth + 1);
            }
        };
        walk(QModelIndex(), 0);
        return out;
    }
    // A key pressed where the user's focus is: the grid of the bill page.
    void pressInGrid(TProjectChildwin* w, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
        w->lstBudgetNode->setFocus();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->lstBudgetNode, AKey,
                        AModifiers);
        settle();
    }
    // 计算, 编辑 when the calculation left the project read-only, 计算 again, then F5 twice (the
    // key on the main window when it is active, else its action): every figure of the project
    // stays as the first calculation left it.
    void calculateAgainAndAgain(bool AActive) {
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
        mainAction("actFlow_Calc")->trigger();
        ASSERT_TRUE(waitForCalculation());
        const QString first = figures(w->ProFile()->StructRoot()).join(u'\n');
        if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
        mainAction("actFlow_Calc")->trigger();
        ASSERT_TRUE(waitForCalculation());
        EXPECT_EQ(figures(w->ProFile()->StructRoot()).join(u'\n').toStdString(), first.toStdString())
            << "a second 计算";
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        for (int i = 0; i < 2; ++i) {
            if (AActive)
                QTest::keyClick(main.get(), Qt::Key_F5);
            else
                mainAction("actFlow_F5")->trigger();
            ASSERT_TRUE(waitForCalculation());
            EXPECT_EQ(figures(w->ProFile()->StructRoot()).join(u'\n').toStdString(), first.toStdString())
                << "F5 " << i + 1;
        }
        EXPECT_FALSE(w->IsReadOnly());
    }
    // F5 (the key on the main window when it is active, else its action), waited for.
    void pressF5(bool AActive) {
        if (AActive)
            QTest::keyClick(main.get(), Qt::Key_F5);
        else
            mainAction("actFlow_F5")->trigger();
        ASSERT_TRUE(waitForCalculation());
    }
    // The amount (column "G金额") of a cost table's row named ARow, as the page "费用列表" of
    // the selected node shows it once its table is clicked in the list; -1 when not shown.
    double costTableAmount(const QString& ATable, const QString& ARow) {
        TProjectChildwin* w = window();
        if (!w || !clickPageTab(w, 16))
            return -1;
        settle();
        cost_tables::TCostTablePage* page = w->pgCostTable();
        const QList<QTreeWidgetItem*> tables = page->lstCostTableList->findItems(ATable, Qt::MatchExactly, 2);
        if (tables.isEmpty())
            return -1;
        page->lstCostTableList->setCurrentItem(tables.first());
        settle();
        int name = -1, amount = -1;
        for (int c = 0; c < page->lstCostTable->columnCount(); ++c) {
            if (page->lstCostTable->headerItem()->text(c) == QStringLiteral("B名称"))
                name = c;
            if (page->lstCostTable->headerItem()->text(c) == QStringLiteral("G金额"))
                amount = c;
        }
        if (name < 0 || amount < 0)
            return -1;
        for (QTreeWidgetItemIterator it(page->lstCostTable); *it; ++it)
            if ((*it)->text(name) == ARow)
                return (*it)->text(amount).toDouble();
        return -1;
    }
    // The unit's cost tables show the hand's figures down to 工程造价.
    void expectCostTable(const TUnitPrice& AHand, const char* AWhen) {
        const struct {
            const char* table;
            const char* row;
            double value;
        } rows[] = {{"F1", "安全文明施工费", AHand.Safety},
                    {"FF", "分部分项工程费", AHand.PartItems},
                    {"FF", "措施项目费", AHand.Measures},
                    {"FF", "其他项目费", AHand.Others},
                    {"FF", "规费", AHand.Fees},
                    {"FF", "税金", AHand.Tax},
                    {"FF", "工程造价", AHand.Total}};
        for (const auto& r : rows)
            EXPECT_NEAR(costTableAmount(QString::fromLatin1(r.table), QString::fromUtf8(r.row)), r.value, 0.001)
                << AWhen << ' ' << r.table << ' ' << r.row;
    }
    // "#,##0.00": two places with thousands separators.
    static QString thousands(double AValue) {
        QString digits = QString::number(AValue, 'f', 2);
        for (int at = digits.indexOf(u'.') - 3; at > (digits.startsWith(u'-') ? 1 : 0); at -= 3)
            digits.insert(at, u',');
        return digits;
    }
    static QString pdfText(const QString& APath) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APath, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // The cells of a workbook as openpyxl reads them: coordinate -> {value, type, ...}.
    static QJsonObject workbookCells(const QString& APath) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"),
                                                     QStringLiteral("dump"), APath});
        p.waitForFinished(120000);
        const QJsonObject dump = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        return dump[QStringLiteral("sheets")].toArray().first().toObject()[QStringLiteral("cells")].toObject();
    }
    // Every report of the report panel, class by class: a double-click previews it, 打印 goes
    // to a PDF file through the print dialog and 导出Excel to a workbook through the save and
    // options dialogs. The unit's cost summary shows its captions and AHand's 工程造价 in the PDF
    // and as a number in the workbook.
    void checkReports(const TUnitPrice& AHand) {
        TProjectChildwin* w = window();
        TReportPanel& p = *w->ReportPanel;
        ASSERT_TRUE(p.FReportIntf) << "the report library loads from the program folder";
        std::shared_ptr<report::TReportLibrary> library = TReportPanel::SharedLibrary();
        ASSERT_TRUE(library && library->LibraryDialogHooks());
        report::TLibraryDialogs& dialogs = *library->LibraryDialogHooks()();
        QString pdf;
        dialogs.PrintDialog = [&pdf](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        dialogs.ExcelDialog = [](QDialog& d) {
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("快速导出(推荐)"))
                    box->setChecked(false);
            d.accept();
            return true;
        };
        QString book;
        app::SetDialogAnswerer([&book](QDialog* dialog) {
            auto* files = qobject_cast<QFileDialog*>(dialog);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(book);
            return int(QDialog::Accepted);
        });
        // Printing asks for a calculated and checked project: 计算, then 检查.
        if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
        mainAction("actFlow_Calc")->trigger();
        ASSERT_TRUE(waitForCalculation());
        ASSERT_TRUE(mainAction("actFlow_Check")->isEnabled());
        mainAction("actFlow_Check")->trigger();
        ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstCheck);
        // The check window, left open, would keep the project window from closing later.
        app::CheckFileDataDlg()->close();
        QStringList seen;
        for (int k = 0; k < p.ClassBox()->count(); ++k) {
            p.ClassBox()->setCurrentIndex(k);
            settle();
            QList<QTreeWidgetItem*> rows;
            for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
                if (!(*it)->text(1).isEmpty())
                    rows << *it;
            for (QTreeWidgetItem* row : rows) {
                const QString name = row->text(1);
                seen << name;
                p.List()->setCurrentItem(row);
                emit p.List()->itemDoubleClicked(row, 1);
                settle();
                ASSERT_TRUE(p.FPreparedReport) << name.toStdString() << messages.join(u'|').toStdString();
                EXPECT_GE(p.FReportIntf->GetPageCount(), 1) << name.toStdString();
                pdf = docPath(name + QStringLiteral(".pdf"));
                messages.clear();
                windowAction(w, "actRep_Print")->trigger();
                ASSERT_TRUE(QFile::exists(pdf)) << name.toStdString() << messages.join(u'|').toStdString();
                const QString text = pdfText(pdf);
                book = docPath(name + QStringLiteral(".xlsx"));
                windowAction(w, "actRep_Excel")->trigger();
                ASSERT_TRUE(QFile::exists(book)) << name.toStdString() << messages.join(u'|').toStdString();
                const QJsonObject cells = workbookCells(book);
                EXPECT_FALSE(cells.isEmpty()) << name.toStdString();
                EXPECT_TRUE(text.contains(name)) << "the caption of " << name.toStdString() << '\n' << text.toStdString();
                // The totals each form shows, by hand: formatted in the PDF, numbers in the workbook.
                std::vector<double> totals;
                if (name == QStringLiteral("单位工程投标报价汇总表"))
                    totals = {AHand.PartItems, AHand.Measures, AHand.Others, AHand.Fees, AHand.Tax, AHand.Total};
                else if (name == QStringLiteral("分部分项工程和单价措施项目清单与计价表"))
                    totals = {AHand.PartItems};
                else if (name == QStringLiteral("总价措施项目清单与计价表"))
                    totals = {AHand.Safety};
                else if (name == QStringLiteral("其他项目清单与计价汇总表"))
                    totals = {AHand.Others};
                else if (name == QStringLiteral("规费、税金项目计价表"))
                    totals = {AHand.Fees, AHand.Tax};
                for (double total : totals) {
                    EXPECT_TRUE(text.contains(thousands(total)))
                        << name.toStdString() << ": " << thousands(total).toStdString() << '\n' << text.toStdString();
                    bool number = false;
                    for (const QJsonValue& c : cells)
                        if (c.toObject()[QStringLiteral("type")].toString() == QStringLiteral("n") &&
                            std::abs(c.toObject()[QStringLiteral("value")].toDouble() - total) < 0.001)
                            number = true;
                    EXPECT_TRUE(number) << name.toStdString() << ": " << thousands(total).toStdString()
                                        << " as a number in the workbook";
                }
                if (name != QStringLiteral("单位工程投标报价汇总表"))
                    continue;
                for (const char* caption : {"分部分项工程费", "措施项目费", "其他项目费", "规费", "税金"})
                    EXPECT_TRUE(text.contains(QString::fromUtf8(caption))) << caption << '\n' << text.toStdString();
            }
        }
        app::SetDialogAnswerer({});
        dialogs.PrintDialog = {};
        dialogs.ExcelDialog = {};
        for (const char* report : {"单位工程投标报价汇总表", "分部分项工程和单价措施项目清单与计价表", "综合单价分析表",
                                   "总价措施项目清单与计价表", "其他项目清单与计价汇总表", "规费、税金项目计价表", "人材机汇总表"})
            EXPECT_TRUE(seen.contains(QString::fromUtf8(report))) << report << ": " << seen.join(u',').toStdString();
    }
    // The resource summary of a structure node by code: the quantities it shows.
    static std::map<QString, double> summaryOf(model::TStructNode* ANode) {
        std::map<QString, double> out;
        model::TBasicList* list = model::SummaryOf(ANode);
        for (int i = 0; list && i < list->GetItemCount(); ++i)
            out[list->GetItems(i)->Code] += list->GetItems(i)->Amount;
        return out;
    }
    // Every figure of the project: the quantities and prices of every row of every page and
    // the summaries of every structure node, as text that compares exactly.
    static QStringList figures(model::TStructNode* ANode) {
        QStringList out;
        auto num = [](double v) { return QString::number(v, 'g', 15); };
        out << QStringLiteral("[%1]").arg(ANode->View ? ANode->View->Name : QString());
        if (model::TBasicList* list = model::SummaryOf(ANode))
            for (int i = 0; i < list->GetItemCount(); ++i) {
                const model::TBasicItem* b = list->GetItems(i);
                out << b->Code + u' ' + num(b->Amount) + u' ' + num(b->Price) + u' ' + num(b->NewPrice);
            }
        for (int s = 0; s < ANode->GetSheetCount(); ++s)
            for (TObjectNode* n = ANode->GetSheetNodes(s)->GetNext2(); n; n = n->GetNext2())
                if (n->View)
                    out << n->View->GetCode() + u' ' + num(n->View->Amount) + u' ' + num(n->View->Price) + u' ' +
                               num(n->View->Rgf) + u' ' + num(n->View->Clf) + u' ' + num(n->View->Jxf) + u' ' +
                               num(n->View->Zcf) + u' ' + num(n->View->Glf) + u' ' + num(n->View->Lrf);
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            out << figures(ANode->GetStructNodes(i));
        return out;
    }

    std::unique_ptr<app::TBudgetError> log;
    std::unique_ptr<app::TShareData> share;
    std::unique_ptr<app::TMainDlg> main;
    model::IClipboardBackend* savedClipboard = nullptr;
    QString sample;
    QString openAnswer;
};

TEST_F(DayOfWorkTest, FromTheSampleToATenderPriceAndBack) {
    const TLibrary lib = TLibrary::Read();
    ASSERT_FALSE(lib.Lines.empty());
    ASSERT_FALSE(sample.isEmpty()) << "the samples are made at build time into bin/samples";
    const TRates rates;
    auto plan = [&lib](const char* ACode, double AQuantity, std::initializer_list<const char*> ANorms) {
        return planOf(lib, ACode, AQuantity, ANorms);
    };
    std::vector<TBillPlan> bills = sampleBillPlans(lib);
    auto billPlan = [&bills](const char* ACode) -> TBillPlan& {
        for (TBillPlan& b : bills)
            if (b.Code == QLatin1String(ACode))
                return b;
        ADD_FAILURE() << ACode;
        return bills.front();
    };

    // ---- open: the main window shown for the first time opens the sample project
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    const bool active = QTest::qWaitForWindowActive(main.get());
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w) << "the first start opens the sample";
    EXPECT_EQ(QFileInfo(w->GetFileName()).fileName(), QStringLiteral("示例工程.yss"));
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit);
    ASSERT_TRUE(clickStructNode(w, unit));
    settle();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(w->CurrentNotebookPage(), QStringLiteral("BudgetNode"));
    // The grid's 综合单价 and 综合合价 of a bill as numbers.
    auto shown = [&](const QString& ACaption, const char* ABill) {
        TObjectNode* n = rowWithCode(w->ActiveSheetNode(), QString::fromLatin1(ABill));
        for (int i = 0; n && i < w->lstBudgetNode->ColumnCount(); ++i)
            if (w->lstBudgetNode->Column(i)->Caption() == ACaption && w->lstBudgetNode->Column(i)->Visible())
                return w->Source().Text(TBudgetNodeSource::RowOf(n), w->lstBudgetNode->Column(i)->AbsoluteIndex).toDouble();
        ADD_FAILURE() << "no " << ACaption.toStdString() << " of " << ABill;
        return -1.0;
    };
    auto expectBills = [&](const TUnitPrice& AHand, const char* AWhen) {
        for (const TBillPlan& b : bills) {
            const QByteArray code = b.Code.toLatin1();
            EXPECT_NEAR(shown(QStringLiteral("综合单价"), code.constData()), AHand.Bills.at(b.Code).UnitPrice, 0.001)
                << AWhen << ' ' << code.constData();
            EXPECT_NEAR(shown(QStringLiteral("综合合价"), code.constData()), AHand.Bills.at(b.Code).Total, 0.001)
                << AWhen << ' ' << code.constData();
        }
    };
    // The sample opens priced as the template's rates price it; the hand computation agrees
    // with the one written down for the template (装饰工程 工程造价 731308.54).
    const TUnitPrice opened = priceByHand(lib, bills, rates);
    EXPECT_NEAR(opened.Total, 731308.54, 0.001);
    expectBills(opened, "as opened");

    // ---- edit a quantity: typed into the expression cell; its norm item follows
    TObjectNode* paint = rowWithCode(sheet, QStringLiteral("011407001"));
    ASSERT_TRUE(paint);
    typeIntoCell(w, paint, 11, QStringLiteral("2100"));
    EXPECT_EQ(paint->View->AmountExpression, QStringLiteral("2100"));
    EXPECT_EQ(w->Source().Text(TBudgetNodeSource::RowOf(paint), 12), QStringLiteral("2100"));
    EXPECT_TRUE(w->IsModified());
    billPlan("011407001") = plan("011407001", 2100, {"14-2"});

    // ---- a norm item by its code: "插入子行" on the ceiling bill, the code typed; it takes the
    // bill's quantity in its unit multiple
    TObjectNode* ceiling = rowWithCode(sheet, QStringLiteral("011302001"));
    ASSERT_TRUE(ceiling);
    clickRow(w, ceiling);
    const int ceilingRows = ceiling->NodeCount();
    ASSERT_TRUE(windowAction(w, "actBudget_AddSubNode")->isEnabled());
    windowAction(w, "actBudget_AddSubNode")->trigger();
    settle();
    ASSERT_EQ(ceiling->NodeCount(), ceilingRows + 1);
    TObjectNode* blank = ceiling->GetLastChild2();
    ASSERT_EQ(blank->Attrib, model::saBlank);
    typeIntoCell(w, blank, 4, QStringLiteral("14-3"));
    TObjectNode* ceilingPaint = nullptr;
    for (int i = 0; i < ceiling->NodeCount(); ++i)
        if (ceiling->Nodes(i)->View && ceiling->Nodes(i)->View->GetCode() == QStringLiteral("14-3"))
            ceilingPaint = ceiling->Nodes(i);
    ASSERT_TRUE(ceilingPaint) << "the code is looked up in the unit's norm library";
    EXPECT_EQ(ceilingPaint->Attrib, model::saRation);
    EXPECT_EQ(ceilingPaint->View->GetName(), QStringLiteral("天棚乳胶漆"));
    EXPECT_EQ(ceilingPaint->View->AmountExpression.remove(u' '), QStringLiteral("(Q)/100"));
    EXPECT_NEAR(ceilingPaint->View->GetAmount(), 6.2, 1e-9);
    billPlan("011302001").Norms.push_back({QStringLiteral("14-3"), 620 / 100.0});

    // ---- a norm item from the library dock: 13-1 double-clicked onto the ceiling-paint bill
    TObjectNode* ceilingCoat = rowWithCode(sheet, QStringLiteral("011407002"));
    ASSERT_TRUE(ceilingCoat);
    clickRow(w, ceilingCoat);
    ASSERT_TRUE(w->LibraryDock);
    libraries::TDataBaseViewDlg* normFrame = nullptr;
    for (libraries::TDataBaseViewDlg* f : w->LibraryDock->Frames)
        if (f && f->LibraryKind == model::saRation && !normFrame)
            normFrame = f;
    ASSERT_TRUE(normFrame) << "a frame of the norm library";
    // The dock shown by its own toggle when the project keeps it closed, its norm tab clicked.
    if (!w->LibraryDock->tbxdckblpnlDB->isVisible())
        w->LibraryDock->tbxdckblpnlDB->toggleViewAction()->trigger();
    ASSERT_TRUE(w->LibraryDock->tbxdckblpnlDB->isVisible());
    w->LibraryDock->sbxpgcDB->tabBar()->setCurrentIndex(w->LibraryDock->sbxpgcDB->indexOf(normFrame));
    settle();
    ASSERT_GE(normFrame->tvDBRation->topLevelItemCount(), 1);
    // The chapter that lists 13-1, opened in the dock's tree as the user clicks down.
    quintptr plasterRow = 0;
    std::vector<QTreeWidgetItem*> toOpen{normFrame->tvDBRation->topLevelItem(0)};
    while (!toOpen.empty() && !plasterRow) {
        QTreeWidgetItem* item = toOpen.back();
        toOpen.pop_back();
        normFrame->OpenTreeNode(item);
        for (int i = 0; i < item->childCount(); ++i)
            toOpen.push_back(item->child(i));
        normFrame->tvDBRation->setCurrentItem(item);
        for (quintptr r : normFrame->ListRows())
            if (normFrame->RowText(r, 1) == QStringLiteral("13-1"))
                plasterRow = r;
    }
    ASSERT_TRUE(plasterRow) << "no chapter lists 13-1";
    {
        // A double-click on the row's code cell, in the band view that shows it.
        app::TBudgetTreeList* list = normFrame->lstDBBasicList;
        app::TBudgetTreeListColumn* codeColumn = nullptr;
        for (int i = 0; i < list->ColumnCount(); ++i)
            if (list->Column(i)->AbsoluteIndex == 1 && list->Column(i)->Visible())
                codeColumn = list->Column(i);
        ASSERT_TRUE(codeColumn);
        QTreeView* view = list->ViewOf(codeColumn);
        const QModelIndex at = list->IndexOf(plasterRow, codeColumn);
        ASSERT_TRUE(at.isValid());
        view->scrollTo(at);
        ASSERT_EQ(view->indexAt(view->visualRect(at).center()), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    }
    settle();
    TObjectNode* plaster = nullptr;
    for (int i = 0; i < ceilingCoat->NodeCount(); ++i)
        if (ceilingCoat->Nodes(i)->View && ceilingCoat->Nodes(i)->View->GetCode() == QStringLiteral("13-1"))
            plaster = ceilingCoat->Nodes(i);
    ASSERT_TRUE(plaster) << "the double-click places the norm item under the focused bill";
    EXPECT_NEAR(plaster->View->GetAmount(), 9.8, 1e-9) << plaster->View->AmountExpression.toStdString();
    billPlan("011407002").Norms.push_back({QStringLiteral("13-1"), 980 / 100.0});

    // ---- delete a norm row, delete a bill and take that back
    TObjectNode* varnish = rowWithCode(sheet, QStringLiteral("14-1"));
    ASSERT_TRUE(varnish);
    clickRow(w, varnish);
    answers = {true};
    pressInGrid(w, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_FALSE(rowWithCode(sheet, QStringLiteral("14-1")));
    billPlan("011406001").Norms.clear();
    TObjectNode* door = rowWithCode(sheet, QStringLiteral("010801001"));
    ASSERT_TRUE(door);
    const int billCount = sheet->NodeCount();
    const QStringList rowsShown = shownRows(w);
    clickRow(w, door);
    answers = {true};
    windowAction(w, "actBudget_DelNode")->trigger();
    settle();
    EXPECT_FALSE(rowWithCode(sheet, QStringLiteral("010801001")));
    EXPECT_EQ(sheet->NodeCount(), billCount - 1);
    pressInGrid(w, Qt::Key_Z, Qt::ControlModifier);
    ASSERT_TRUE(rowWithCode(sheet, QStringLiteral("010801001"))) << "撤消 brings the bill back";
    EXPECT_EQ(sheet->NodeCount(), billCount);
    EXPECT_EQ(shownRows(w).join(u' ').toStdString(), rowsShown.join(u' ').toStdString())
        << "the grid shows the rows it showed, no extra row with the bill that came back";

    // ---- calculate: 计算 twice and F5 twice; every figure stays, and is the hand's
    calculateAgainAndAgain(active);
    const TUnitPrice day = priceByHand(lib, bills, rates);
    expectBills(day, "calculated");
    expectCostTable(day, "calculated");
    for (const auto& [code, quantity] : day.Quantities)
        EXPECT_NEAR(summaryOf(unit)[code], quantity, 1e-6) << code.toStdString();

    // ---- a material price on 工料机汇总: 乳胶漆 from 25 to 30; F5; the totals move by the
    // difference the hand works out
    ASSERT_TRUE(clickPageTab(w, 8));
    settle();
    ASSERT_EQ(w->CurrentNotebookPage(), QStringLiteral("BasicList"));
    TBasicListPage* summary = w->BasicListPage();
    int latexRow = -1;
    for (int i = 0; i < summary->RowCount(); ++i)
        if (summary->ItemOfRow(i)->Code == QStringLiteral("13050001"))
            latexRow = i;
    ASSERT_GE(latexRow, 0) << "乳胶漆 is on the summary";
    typeIntoSummary(summary, latexRow, 14, QStringLiteral("30"));
    EXPECT_DOUBLE_EQ(summary->ItemOfRow(latexRow)->NewPrice, 30);
    pressF5(active);
    const TUnitPrice priced = priceByHand(lib, bills, rates, {{QStringLiteral("13050001"), 30}});
    ASSERT_TRUE(clickPageTab(w, 4));
    settle();
    expectBills(priced, "乳胶漆 at 30");
    const QString latexBill = QStringLiteral("011407001");
    EXPECT_NEAR(shown(QStringLiteral("综合合价"), "011407001") - day.Bills.at(latexBill).Total,
                priced.Bills.at(latexBill).Total - day.Bills.at(latexBill).Total, 0.001);
    expectCostTable(priced, "乳胶漆 at 30");
    EXPECT_NEAR(costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价")) - day.Total, priced.Total - day.Total,
                0.001);

    // ---- the fee page: the rates of each fee code, the decoration unit's among them
    ASSERT_TRUE(clickPageTab(w, 2));
    settle();
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("Fee"));
    QTableWidget* feeGrid = w->pgFee()->lstfeede;
    ASSERT_TRUE(feeGrid->isVisible());
    int decorationRow = -1;
    for (int r = 0; r < feeGrid->rowCount(); ++r)
        if (feeGrid->item(r, 1) && feeGrid->item(r, 1)->text() == QStringLiteral("ZS"))
            decorationRow = r;
    ASSERT_GE(decorationRow, 0) << "the fee code of 装饰工程 is on the fee page";
    auto feeRate = [&](const QString& AHeader) {
        for (int c = 0; c < feeGrid->columnCount(); ++c)
            if (feeGrid->horizontalHeaderItem(c) && feeGrid->horizontalHeaderItem(c)->text() == AHeader &&
                !feeGrid->isColumnHidden(c) && feeGrid->item(decorationRow, c))
                return feeGrid->item(decorationRow, c)->text().toDouble();
        ADD_FAILURE() << "no column " << AHeader.toStdString();
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(feeRate(QStringLiteral("管理费率")), rates.Management);
    EXPECT_DOUBLE_EQ(feeRate(QStringLiteral("利润率")), rates.Profit);
    EXPECT_DOUBLE_EQ(feeRate(QStringLiteral("安全文明施工费率(%)")), rates.Safety);
    EXPECT_DOUBLE_EQ(feeRate(QStringLiteral("总承包服务费率(%)")), rates.Contracting);
    EXPECT_DOUBLE_EQ(feeRate(QStringLiteral("规费费率(%)")), rates.Fees);
    EXPECT_DOUBLE_EQ(feeRate(QStringLiteral("税率(%)")), rates.Tax);

    // ---- reports: each stored report previews, prints to PDF and goes to Excel
    ASSERT_TRUE(clickPageTab(w, 32));
    settle();
    ASSERT_EQ(w->CurrentNotebookPage(), QStringLiteral("Report"));
    checkReports(priced);

    // ---- save, close, open again: everything as it was
    const QString before = figures(w->ProFile()->StructRoot()).join(u'\n');
    const QString path = w->GetFileName();
    mainAction("actfile_save")->trigger();
    settle();
    EXPECT_FALSE(w->IsModified()) << messages.join(u'|').toStdString();
    main->MdiArea()->closeActiveSubWindow();
    settle();
    ASSERT_FALSE(window()) << messages.join(u'|').toStdString();
    // With no project open a window waits built; the open loads the file into it.
    const app::TBaseChildwin* spare = main->Routines().SpareProjectWindow();
    EXPECT_TRUE(spare);
    openAnswer = path;
    mainAction("actfile_open")->trigger();
    settle();
    w = window();
    ASSERT_TRUE(w);
    EXPECT_EQ(w, spare);
    // A page's rows are read when its node is first shown: each node of the tree clicked.
    for (QTreeWidgetItemIterator it(w->tvStructTree); *it; ++it) {
        w->tvStructTree->setCurrentItem(*it);
        settle();
    }
    EXPECT_EQ(figures(w->ProFile()->StructRoot()).join(u'\n').toStdString(), before.toStdString());
    unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    expectBills(priced, "opened again");
    expectCostTable(priced, "opened again");
    // The single project and the whole project sum their units' 工程造价.
    model::TStructNode* building = structNamed(w->ProFile()->StructRoot(), QStringLiteral("建筑工程"));
    ASSERT_TRUE(building && clickStructNode(w, building));
    settle();
    const double buildingTotal = costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价"));
    EXPECT_GT(buildingTotal, 0);
    for (model::TStructNode* whole : {unit->ParentNode() ? static_cast<model::TStructNode*>(unit->ParentNode()) : nullptr,
                                      static_cast<model::TStructNode*>(w->ProFile()->StructRoot())}) {
        ASSERT_TRUE(whole && clickStructNode(w, whole));
        settle();
        EXPECT_NEAR(costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价")), round2(buildingTotal + priced.Total),
                    0.001)
            << whole->View->Name.toStdString();
    }

    // ---- prices from a pack and a sheet on 工料机汇总: 面砖 by double-click from a pack the
    // test made (the unit lists its mortars, not cement itself), the listed resources by
    // "批量载价", 腻子粉 (kg) from a sheet priced per t by "从Excel载价"; calculated twice,
    // every total moves by the difference the hand works out
    ASSERT_TRUE(clickStructNode(w, unit));
    settle();
    // The project was saved calculated: 编辑 first.
    if (mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    settle();
    ASSERT_FALSE(w->IsReadOnly());
    {
        documents::TPricePack pack;
        const struct {
            const char* name;
            const char* spec;
            const char* units;
            double info;
        } entries[] = {{"面砖", "200×300", "m2", 48}, {"轻钢龙骨", "不上人型", "m2", 30}, {"地砖", "600×600", "m2", 0}};
        for (const auto& e : entries) {
            model::TPriceNode* n = pack.RootNode()->AddPriceNode();
            n->View->Name = QString::fromUtf8(e.name);
            n->View->SpecName = QString::fromUtf8(e.spec);
            n->View->Units = QString::fromUtf8(e.units);
            n->InfoPrice = e.info;
        }
        system->FMyPricePackDir = tmp.filePath(QStringLiteral("我的价格包"));
        QDir().mkpath(system->GetMyPricePackDir());
        ASSERT_TRUE(pack.Savetofile(QDir(system->GetMyPricePackDir()).filePath(QStringLiteral("当月价.nrvj")), 139));
    }
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 2, 2}};
    const QString priceSheet = docPath(QStringLiteral("材料价.xlsx"));
    {
        QProcess py;
        py.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import openpyxl,sys\nwb=openpyxl.Workbook(); ws=wb.active\n"
                                 "ws.append(['序号','编码','名称','规格','单位','单价'])\n"
                                 "ws.append([1,'N1','腻子粉',None,'t',2800])\nwb.save(sys.argv[1])\n"),
                  priceSheet});
        ASSERT_TRUE(py.waitForFinished(60000));
        ASSERT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    }
    ASSERT_TRUE(clickPageTab(w, 8));
    settle();
    TBasicListPage* prices = w->BasicListPage();
    auto rowOf = [prices](const char* ACode) {
        for (int i = 0; i < prices->RowCount(); ++i)
            if (prices->ItemOfRow(i) && prices->ItemOfRow(i)->Code == QLatin1String(ACode))
                return i;
        return -1;
    };
    const int tileRow = rowOf("07010001");
    ASSERT_GE(tileRow, 0) << "面砖 is on the summary";
    ASSERT_GE(rowOf("08010001"), 0) << "轻钢龙骨 is on the summary";
    ASSERT_GE(rowOf("13330001"), 0) << "腻子粉 is on the summary";
    ASSERT_GE(rowOf("07050001"), 0) << "地砖 is on the summary";
    const double floorTilePrice = prices->ItemOfRow(rowOf("07050001"))->NewPrice;
    prices->lstBasicList->SetFocusedNode(prices->lstBasicList->Source()->Row(0, tileRow));
    TBasicPricePanel* pricePanel = prices->PricePanel();
    ASSERT_TRUE(pricePanel);
    if (pricePanel->isHidden())
        pricePanel->tbxvsbltytgltm4->trigger();
    pricePanel->actBasicList_LoadPricePackExecute();
    ASSERT_TRUE(pricePanel->FocusPack(QStringLiteral("当月价")));
    pricePanel->tvpriceselect->setCurrentItem(pricePanel->tvpriceselect->topLevelItem(1));  // 信息价
    ASSERT_GE(pricePanel->PriceNodeCount(), 1);
    pricePanel->FocusPriceNode(0);
    pricePanel->lstPriceNodeDblClick();
    settle();
    EXPECT_DOUBLE_EQ(prices->ItemOfRow(rowOf("07010001"))->NewPrice, 48);
    EXPECT_EQ(prices->ItemOfRow(rowOf("07010001"))->PriceSource, QStringLiteral("当月价-信息价"));

    QString batchFound;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* b = qobject_cast<tools::pricing::TBatchImportPriceDlg*>(d);
        if (!b)
            return int(QDialog::Rejected);
        b->btnImport->click();
        batchFound = b->lblMsg->text();
        b->btn1->click();
        return b->result();
    });
    pricePanel->UpdateActions();
    ASSERT_TRUE(pricePanel->actPricePack_batchImportPrice->isEnabled());
    pricePanel->actPricePack_batchImportPrice->trigger();
    app::SetDialogAnswerer({});
    settle();
    // 面砖 and 轻钢龙骨 found; 地砖 is priced 0 in the pack and keeps its price.
    EXPECT_EQ(batchFound, QStringLiteral("共搜索到 2 条价格"));
    EXPECT_DOUBLE_EQ(prices->ItemOfRow(rowOf("08010001"))->NewPrice, 30);
    EXPECT_DOUBLE_EQ(prices->ItemOfRow(rowOf("07050001"))->NewPrice, floorTilePrice);

    prices->lstBasicList->SetFocusedNode(prices->lstBasicList->Source()->Row(0, rowOf("13330001")));
    prices->PriceActions->UpdateActions();
    ASSERT_TRUE(prices->PriceActions->actBasicList_LoadfromExcel->isEnabled());
    prices->PriceActions->actBasicList_LoadfromExcel->trigger();
    tools::pricing::TLoadPriceByExcelDlg* loader = tools::pricing::PriceLoadDialog();
    ASSERT_TRUE(loader->OpenSource(priceSheet));
    loader->rball->setChecked(true);
    loader->chkUnit->setChecked(false);  // per t in the sheet, per kg in the project
    messages.clear();
    EXPECT_EQ(loader->LoadPrices(), 1);
    EXPECT_EQ(messages.value(0), QStringLiteral("载价结束!共载价1个."));
    loader->close();
    settle();
    EXPECT_DOUBLE_EQ(prices->ItemOfRow(rowOf("13330001"))->NewPrice, 2800.0 / 1000);

    calculateAgainAndAgain(active);
    const TUnitPrice loaded = priceByHand(lib, bills, rates,
                                          {{QStringLiteral("13050001"), 30},
                                           {QStringLiteral("07010001"), 48},
                                           {QStringLiteral("08010001"), 30},
                                           {QStringLiteral("13330001"), 2.8}});
    ASSERT_TRUE(clickPageTab(w, 4));
    settle();
    expectBills(loaded, "prices from a pack and a sheet");
    for (const auto& [code, bill] : loaded.Bills)
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), code.toLatin1().constData()) - priced.Bills.at(code).Total,
                    bill.Total - priced.Bills.at(code).Total, 0.001)
            << code.toStdString();
    expectCostTable(loaded, "prices from a pack and a sheet");
    EXPECT_NEAR(costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价")) - priced.Total,
                loaded.Total - priced.Total, 0.001);

    // ---- 报表设计 on 表-08: its caption 合价 changed in the style editor, OK; the preview shows
    // it, the project is modified; saved, closed and opened again the caption stays and the
    // report's total is the hand-computed one
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    ASSERT_TRUE(clickPageTab(w, 32));
    settle();
    TReportPanel* panel = w->ReportPanel;
    const QString table08 = QStringLiteral("分部分项工程和单价措施项目清单与计价表");
    auto previewReport = [&](TReportPanel& p, const QString& AName) {
        for (int k = 0; k < p.ClassBox()->count(); ++k) {
            p.ClassBox()->setCurrentIndex(k);
            settle();
            for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
                if ((*it)->text(1) == AName) {
                    p.List()->setCurrentItem(*it);
                    emit p.List()->itemDoubleClicked(*it, 1);
                    settle();
                    return true;
                }
        }
        return false;
    };
    // What the embedded preview shows, object by object.
    auto previewTexts = [](TReportPanel& p) {
        QStringList out;
        for (QWidget* c : p.pnlReport->findChildren<QWidget*>())
            if (c->inherits("qv::rpt::TPreviewWidget"))
                if (auto shownReport = static_cast<rpt::TPreviewWidget*>(c)->Report())
                    for (const rpt::TPreparedPage& page : shownReport->Pages)
                        for (const rpt::TPreparedObject& o : page.Objects)
                            out << o.Text.trimmed();
        return out;
    };
    ASSERT_TRUE(previewReport(*panel, table08));
    ASSERT_TRUE(panel->FPreparedReport) << messages.join(u'|').toStdString();
    EXPECT_TRUE(previewTexts(*panel).contains(QStringLiteral("合价")));
    report::TLibraryDialogs& designHooks = *TReportPanel::SharedLibrary()->LibraryDialogHooks()();
    int designed = 0;
    designHooks.DesignDialog = [&](QDialog& d) {
        if (d.windowTitle() != QStringLiteral("报表编辑器"))
            return false;
        ++designed;
        d.show();
        // The caption's cell clicked on the design grid, the text box of the bar typed into.
        auto* grid = d.findChild<QTableView*>();
        QModelIndex at;
        for (int r = 0; r < grid->model()->rowCount() && !at.isValid(); ++r)
            for (int c = 4; c < grid->model()->columnCount(); ++c)
                if (grid->model()->index(r, c).data().toString().trimmed() == QStringLiteral("合价")) {
                    at = grid->model()->index(r, c);
                    break;
                }
        EXPECT_TRUE(at.isValid()) << "the design grid shows the caption 合价";
        if (at.isValid()) {
            grid->scrollTo(at);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(at).center());
            QLineEdit* box = nullptr;
            for (QLineEdit* e : d.findChildren<QLineEdit*>())
                if (e->toolTip() == QStringLiteral("按回车确定修改值"))
                    box = e;
            EXPECT_TRUE(box);
            if (box) {
                box->selectAll();
                // Keys that carry their text, as an input method delivers Chinese characters.
                for (const QChar ch : QStringLiteral("合价金额")) {
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                    QApplication::sendEvent(box, &press);
                }
                QTest::keyClick(box, Qt::Key_Return);
            }
        }
        d.findChild<QAction*>(QStringLiteral("actFile_Ok"))->trigger();
        return d.result() == QDialog::Accepted;
    };
    w->SetModified(false);
    windowAction(w, "actRep_Design")->trigger();
    settle();
    designHooks.DesignDialog = {};
    EXPECT_EQ(designed, 1);
    EXPECT_TRUE(w->IsModified()) << "a designed report marks the project modified";
    QStringList texts = previewTexts(*panel);
    EXPECT_TRUE(texts.contains(QStringLiteral("合价金额"))) << texts.join(u'|').toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("合价")));
    // The editor was a window of its own: the project window is made active again.
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
        if (sub->widget() == w)
            main->MdiArea()->setActiveSubWindow(sub);
    main->activateWindow();
    settle();
    ASSERT_EQ(window(), w);
    mainAction("actfile_save")->trigger();
    settle();
    EXPECT_FALSE(w->IsModified()) << messages.join(u'|').toStdString();
    main->MdiArea()->closeActiveSubWindow();
    settle();
    ASSERT_FALSE(window()) << messages.join(u'|').toStdString();
    mainAction("actfile_open")->trigger();
    settle();
    w = window();
    ASSERT_TRUE(w);
    unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    ASSERT_TRUE(clickPageTab(w, 32));
    settle();
    ASSERT_TRUE(previewReport(*w->ReportPanel, table08));
    texts = previewTexts(*w->ReportPanel);
    EXPECT_TRUE(texts.contains(QStringLiteral("合价金额"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(thousands(loaded.PartItems)))
        << thousands(loaded.PartItems).toStdString() << '\n' << texts.join(u'|').toStdString();

    // ---- "量小数" and "刷新序号" from the options menu: a bill quantity typed with three
    // places keeps its unit's decimals, 工程造价 moves by the hand's difference, the bills are
    // numbered 1, 2, ... and a second calculation keeps every figure
    app::InstallProjectOptionActions(*main);
    // Square metres keep two places: the settings' unit decimals, which a window reads when it
    // opens its file.
    system->FUnitDecimals << QStringLiteral("m2=2");
    if (w->IsModified()) {
        mainAction("actfile_save")->trigger();
        settle();
    }
    main->MdiArea()->closeActiveSubWindow();
    settle();
    openAnswer = path;
    mainAction("actfile_open")->trigger();
    settle();
    w = window();
    ASSERT_TRUE(w);
    unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    model::TSheetNode* billPage = nullptr;
    TObjectNode* floor = nullptr;
    for (int i = 0; i < unit->GetSheetCount() && !floor; ++i)
        if ((floor = rowWithCode(unit->GetSheetNodes(i), QStringLiteral("011101001"))))
            billPage = unit->GetSheetNodes(i);
    ASSERT_TRUE(floor && billPage);
    ASSERT_EQ(floor->View->GetUnits(), QStringLiteral("m2"));
    w->ProFile()->FileCalcOption->BillAmountPos = false;
    floor->View->AmountExpression = QStringLiteral("420.126");
    answers = {true};
    ASSERT_TRUE(mainAction("actProject_BillAmountPos")->isEnabled());
    mainAction("actProject_BillAmountPos")->trigger();
    settle();
    EXPECT_TRUE(w->ProFile()->FileCalcOption->BillAmountPos);
    const double rounded = 420.13;
    EXPECT_NEAR(floor->View->GetAmount(), rounded, 1e-9);
    pressF5(active);
    billPlan("011101001") = plan("011101001", rounded, {"11-1"});
    const TUnitPrice decimals = priceByHand(lib, bills, rates,
                                            {{QStringLiteral("13050001"), 30},
                                             {QStringLiteral("07010001"), 48},
                                             {QStringLiteral("08010001"), 30},
                                             {QStringLiteral("13330001"), 2.8}});
    ASSERT_TRUE(clickStructNode(w, unit));
    settle();
    EXPECT_NEAR(costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价")) - priced.Total,
                decimals.Total - priced.Total, 0.001);
    expectCostTable(decimals, "量小数");

    for (TObjectNode* n = billPage->GetNext2(); n; n = n->GetNext2())
        if (n->Attrib == model::saBill)
            n->SetLineNoStr(QStringLiteral("99"));
    answers = {true};
    mainAction("actProject_UpdateLineNo")->trigger();
    settle();
    int expected = 0;
    for (TObjectNode* n = billPage->GetNext2(); n; n = n->GetNext2())
        if (n->Attrib == model::saBill)
            EXPECT_EQ(n->LineNo, QString::number(++expected)) << n->View->GetCode().toStdString();
    EXPECT_EQ(expected, 12);
    const QString numbered = figures(w->ProFile()->StructRoot()).join(u'\n');
    pressF5(active);
    EXPECT_EQ(figures(w->ProFile()->StructRoot()).join(u'\n').toStdString(), numbered.toStdString());
    expectCostTable(decimals, "刷新序号, F5");

    // ---- a bill of quantities from a workbook: three bills with norm codes and quantities,
    // made by openpyxl, brought into a new empty page of the decoration unit by "数据导入";
    // calculated twice, each bill is priced as the hand prices it and the page sums them
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    ASSERT_TRUE(clickPageTab(w, 4));
    settle();
    const TTableText norms = readTable("TB_DEK");
    auto normUnit = [&](const char* ACode) {
        for (const QStringList& r : norms.Rows)
            if (r.value(norms.Col("ZCODE")) == QLatin1String(ACode))
                return r.value(norms.Col("ZUNITS"));
        ADD_FAILURE() << ACode;
        return QString();
    };
    const std::vector<TBillPlan> imported = {plan("011407001", 200, {"14-2"}), plan("011301001", 50, {"13-1"}),
                                             plan("011102003", 30, {"11-2"})};
    QString rows;
    for (const TBillPlan& b : imported) {
        rows += QStringLiteral("ws.append([None, '") + b.Code + QStringLiteral("001', '清单%1', None, 'm2', %2])\n")
                                                              .arg(b.Code, rtl::FloatToStr(b.Quantity));
        for (const auto& [code, amount] : b.Norms)
            rows += QStringLiteral("ws.append([None, '%1', '定额%1', None, '%2', %3])\n")
                        .arg(code, normUnit(code.toLatin1().constData()), rtl::FloatToStr(amount));
    }
    const QString workbook = QDir(system->GetTempDir()).filePath(QStringLiteral("导入清单.xlsx"));
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import openpyxl\nwb = openpyxl.Workbook()\nws = wb.active\n"
                                                       "ws.append(['序号', '项目编码', '项目名称', '项目特征', '计量单位', '工程量'])\n"
                                                       "ws.append([None, None, '导入的分部'])\n") +
                                           rows + QStringLiteral("wb.save(r'%1')\n").arg(workbook)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const int pagesBefore = unit->GetSheetCount();
    bool importRan = false;
    app::SetDialogAnswerer([&](QDialog* dialog) {
        if (auto* query = qobject_cast<app::TInputQuery*>(dialog)) {
            query->edValue->setText(QStringLiteral("导入页"));
            return int(QDialog::Accepted);
        }
        auto* excel = qobject_cast<exchange::TImportDataFromExcelDlg*>(dialog);
        if (!excel)
            return int(QDialog::Rejected);
        EXPECT_TRUE(excel->OpenWorkbook(workbook)) << messages.join(u'|').toStdString();
        auto* button = excel->findChild<QPushButton*>(QStringLiteral("btnImport"));
        EXPECT_TRUE(button && button->isEnabled());
        if (button)
            QTest::mouseClick(button, Qt::LeftButton);
        importRan = true;
        return int(QDialog::Accepted);
    });
    // The project opened again may be read-only after the calculations: 编辑 first.
    if (mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    settle();
    w->actlst1->UpdateActions();
    ASSERT_FALSE(w->IsReadOnly());
    ASSERT_TRUE(windowAction(w, "actSheet_Add")->isEnabled());
    windowAction(w, "actSheet_Add")->trigger();
    settle();
    ASSERT_EQ(unit->GetSheetCount(), pagesBefore + 1);
    model::TSheetNode* fresh = w->ActiveSheetNode();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->GetTitle(), QStringLiteral("导入页"));
    ASSERT_TRUE(windowAction(w, "actBudget_ImportExcel")->isEnabled());
    windowAction(w, "actBudget_ImportExcel")->trigger();
    settle();
    app::SetDialogAnswerer({});
    ASSERT_TRUE(importRan);
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完成"))) << messages.join(u'|').toStdString();
    ASSERT_EQ(w->ActiveSheetNode(), fresh);
    ASSERT_EQ(fresh->NodeCount(), 1);
    EXPECT_EQ(fresh->Nodes(0)->View->GetName(), QStringLiteral("导入的分部"));
    calculateAgainAndAgain(active);
    // The unit's market prices typed and loaded on 工料机汇总 above stay.
    const TUnitPrice hand = priceByHand(lib, imported, rates,
                                        {{QStringLiteral("13050001"), 30},
                                         {QStringLiteral("07010001"), 48},
                                         {QStringLiteral("08010001"), 30},
                                         {QStringLiteral("13330001"), 2.8}});
    double sum = 0;
    for (const TBillPlan& b : imported) {
        const QByteArray code = (b.Code + QStringLiteral("001")).toLatin1();
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), code.constData()), hand.Bills.at(b.Code).UnitPrice, 0.001)
            << code.constData();
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), code.constData()), hand.Bills.at(b.Code).Total, 0.001)
            << code.constData();
        sum += hand.Bills.at(b.Code).Total;
    }
    double pageTotal = 0;
    ASSERT_TRUE(w->ActiveSheetNode()->GetValueByCode(QStringLiteral("综合合价"), pageTotal));
    EXPECT_NEAR(pageTotal, sum, 0.001);

    // ---- 检查: after 计算 the file check runs the project's scheme to its score
    {
        documents::TCheckList& scheme = *w->ProFile()->CheckList;
        auto ensure = [&](int AKind, const QString& AName, bool ABlocking) {
            for (int i = 0; i < scheme.ItemCount(); ++i)
                if (scheme.Items(i)->CheckType == AKind)
                    return scheme.Items(i);
            auto item = std::make_unique<documents::TCheckItem>();
            item->CheckType = uint8_t(AKind);
            item->Name = AName;
            item->BidBlocking = ABlocking;
            documents::TCheckItem* raw = item.get();
            scheme.AddItem(std::move(item));
            return raw;
        };
        documents::TCheckItem* zeroQuantity = ensure(3, QStringLiteral("清单工程量为零"), true);
        documents::TCheckItem* prices = ensure(13, QStringLiteral("材料报价检查"), false);
        zeroQuantity->Selected = true;
        prices->Selected = true;
        // The score by hand covers these two; the sample's own items have steps of their own.
        for (int i = 0; i < scheme.ItemCount(); ++i)
            if (scheme.Items(i) != zeroQuantity && scheme.Items(i) != prices)
                scheme.Items(i)->Selected = false;
        // One bill without a quantity, so that the blocking item has something to find.
        model::TStructNode* decoration = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        ASSERT_TRUE(decoration && clickStructNode(w, decoration));
        settle();
        TObjectNode* zeroBill = nullptr;
        for (TObjectNode* n = decoration->GetTopitem2(); n && !zeroBill; n = n->GetNofxNext2())
            if (n->Attrib == model::saBill)
                zeroBill = n;
        ASSERT_TRUE(zeroBill);
        zeroBill->View->Amount = 0;
        zeroBill->View->AmountExpression.clear();
        if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
        mainAction("actFlow_Calc")->trigger();
        ASSERT_TRUE(waitForCalculation());
        ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstCalc);
        // By hand: the bills without a quantity, and the summary lines priced at 0 or off
        // their norm price by more than nine times.
        int zeroBills = 0;
        for (TObjectNode* n = w->ProFile()->StructRoot()->GetTopitem2(); n; n = n->GetNofxNext2())
            if (n->Attrib == model::saBill && std::abs(n->View->GetAmount()) < 1e-8)
                ++zeroBills;
        EXPECT_GE(zeroBills, 1);
        int oddPrices = 0;
        if (auto* summary = dynamic_cast<model::TBasicList*>(w->ProFile()->StructRoot()->BasicList.get()))
            for (int i = 0; i < summary->GetItemCount(); ++i) {
                auto* b = static_cast<model::IBasicItem*>(summary->GetItems(i));
                if (b->GetAmount() == 0)
                    continue;
                if (b->GetNewPrice() == 0 ||
                    (b->GetPrice() > 0 && (b->GetRealPrice() > 9 * b->GetPrice() || b->GetPrice() > 9 * b->GetRealPrice())))
                    ++oddPrices;
            }
        int selected = 0;
        for (int i = 0; i < scheme.ItemCount(); ++i)
            selected += scheme.Items(i)->Selected ? 1 : 0;
        const int share = 100 / selected;
        const int expected = 100 - (zeroBills > 0 ? share : 0) - (oddPrices > 0 ? share / 2 : 0);

        ASSERT_TRUE(mainAction("actFlow_Check")->isEnabled());
        mainAction("actFlow_Check")->trigger();
        settle();
        app::TCheckFileDataDlg* check = app::CheckFileDataDlg();
        ASSERT_TRUE(app::IsCheckFileDataShowing());
        EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstCheck);
        EXPECT_EQ(check->windowTitle(), QStringLiteral("文件检查"));
        check->btnRun->click();
        settle();
        EXPECT_EQ(scheme.Score, expected) << zeroBills << " bills without quantity, " << oddPrices << " odd prices";
        EXPECT_EQ(zeroQuantity->ResultCount(), zeroBills);
        EXPECT_EQ(prices->ResultCount(), oddPrices);
        EXPECT_EQ(check->lblScore->text(), QString::number(expected) + QStringLiteral("分"));
        // The finding locates its bill in the grid.
        check->lstCheckProgressDblClick(check->lstCheckProgress->topLevelItem(1));
        ASSERT_GE(check->lstResultData->topLevelItemCount(), 1);
        check->lstResultData->setCurrentItem(check->lstResultData->topLevelItem(0));
        EXPECT_TRUE(check->lstResultDataDblClick());
        // The checked project prints without asking.
        messages.clear();
        EXPECT_TRUE(w->ReportPanel->CheckPrintState());
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        check->close();
        EXPECT_FALSE(app::IsCheckFileDataShowing());
    }

    // ---- 排序合并: the first imported bill copied beside itself by 行复制 and 行粘贴; "合并清单"
    // leaves one bill of the summed quantity, priced as the hand prices it
    {
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        model::TStructNode* decoration = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        ASSERT_TRUE(decoration && clickStructNode(w, decoration));
        settle();
        ASSERT_TRUE(clickPageTab(w, 4));
        settle();
        model::TSheetNode* page = nullptr;
        for (int t = 0; t < w->tsSheetPage->count() && !(page && page->GetTitle() == QStringLiteral("导入页")); ++t) {
            w->tsSheetPage->setCurrentIndex(t);
            settle();
            page = w->ActiveSheetNode();
        }
        ASSERT_TRUE(page && page->GetTitle() == QStringLiteral("导入页"));
        auto billsOfStem = [&] {
            std::vector<TObjectNode*> out;
            for (TObjectNode* n = page->GetTopitem2(); n; n = n->GetNofxNext2())
                if (n->Attrib == model::saBill && n->View->GetCode().startsWith(QStringLiteral("011407001")))
                    out.push_back(n);
            return out;
        };
        ASSERT_EQ(billsOfStem().size(), 1u);
        w->FocusNode(billsOfStem().front());
        windowAction(w, "actBudget_Copy")->trigger();
        w->FocusNode(billsOfStem().front());
        ASSERT_TRUE(windowAction(w, "actBudget_Paste")->isEnabled());
        windowAction(w, "actBudget_Paste")->trigger();
        settle();
        ASSERT_EQ(billsOfStem().size(), 2u);
        calculateAgainAndAgain(active);
        settle();
        double totalBefore = 0;
        ASSERT_TRUE(page->GetValueByCode(QStringLiteral("综合合价"), totalBefore));
        w->FocusNode(billsOfStem().front());
        bool merged = false;
        app::SetDialogAnswerer([&](QDialog* dialog) {
            auto* dlg = qobject_cast<tools::editing::TOrderUniteDlg*>(dialog);
            if (!dlg)
                return int(QDialog::Rejected);
            EXPECT_TRUE(dlg->chkInnerPart->isChecked());
            dlg->act_BillUite->trigger();
            merged = true;
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(windowAction(w, "actBudget_OrderUnite")->isEnabled());
        windowAction(w, "actBudget_OrderUnite")->trigger();
        settle();
        app::SetDialogAnswerer({});
        ASSERT_TRUE(merged);
        ASSERT_EQ(billsOfStem().size(), 1u);
        TObjectNode* bill = billsOfStem().front();
        EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("200+200"));
        EXPECT_DOUBLE_EQ(bill->View->GetAmount(), 400);
        // The merged bill's norm item stays its own line: a quantity that follows the bill ("Q")
        // doubles with it, a fixed one stays.
        ASSERT_GE(bill->NodeCount(), 1);
        TObjectNode* norm = bill->Nodes(0);
        const bool followsBill = norm->View->AmountExpression.contains(QLatin1Char('Q'), Qt::CaseInsensitive);
        const double normAmount = (followsBill ? 400 : 200) / lib.UnitRate.at(QStringLiteral("14-2"));
        EXPECT_NEAR(norm->View->GetAmount(), normAmount, 1e-9);
        calculateAgainAndAgain(active);
        const std::vector<TBillPlan> after = {TBillPlan{QStringLiteral("011407001"), 400, {{QStringLiteral("14-2"), normAmount}}},
                                              plan("011301001", 50, {"13-1"}), plan("011102003", 30, {"11-2"})};
        const TUnitPrice byHand = priceByHand(lib, after, rates,
                                              {{QStringLiteral("13050001"), 30},
                                               {QStringLiteral("07010001"), 48},
                                               {QStringLiteral("08010001"), 30},
                                               {QStringLiteral("13330001"), 2.8}});
        const QByteArray code = bill->View->GetCode().toLatin1();
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), code.constData()), byHand.Bills.at(QStringLiteral("011407001")).UnitPrice,
                    0.001);
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), code.constData()), byHand.Bills.at(QStringLiteral("011407001")).Total,
                    0.001);
        double pageTotal = 0, sum = 0;
        for (const TBillPlan& b : after)
            sum += byHand.Bills.at(b.Code).Total;
        ASSERT_TRUE(page->GetValueByCode(QStringLiteral("综合合价"), pageTotal));
        EXPECT_NEAR(pageTotal, sum, 0.001);
        // The norm item follows its bill's quantity, so the page sums to what it did before.
        if (followsBill)
            EXPECT_NEAR(pageTotal, totalBefore, 0.001);
        EXPECT_TRUE(w->IsModified());
    }

    // ---- a priced bill of another project: the project saved as it stands is the source; a
    // new empty bill of the imported page, named as the imported 011407001 bill, takes that
    // bill's norm items by "清单匹配导入" of the tool window "工程文件导入"; after 计算 its
    // 综合单价 and 综合合价 are the hand's, the norm item following the new bill's quantity
    {
        ASSERT_TRUE(unit && clickStructNode(w, unit));
        settle();
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        mainAction("actfile_save")->trigger();
        settle();
        const QString sourceCopy = QDir(system->GetTempDir()).filePath(QStringLiteral("来源工程.yss"));
        QFile::remove(sourceCopy);
        ASSERT_TRUE(QFile::copy(w->GetFileName(), sourceCopy));
        model::TSheetNode* importPage = nullptr;
        for (int i = 0; i < unit->GetSheetCount(); ++i)
            if (unit->GetSheetNodes(i)->GetTitle() == QStringLiteral("导入页"))
                importPage = unit->GetSheetNodes(i);
        ASSERT_TRUE(importPage && clickPageTab(w, 4));
        settle();
        for (int t = 0; t < w->tsSheetPage->count(); ++t)
            if (w->tsSheetPage->tabData(t).value<void*>() == static_cast<void*>(importPage))
                w->tsSheetPage->setCurrentIndex(t);
        settle();
        ASSERT_EQ(w->ActiveSheetNode(), importPage);
        ASSERT_TRUE(importPage->NodeCount() > 0);
        TObjectNode* division = importPage->Nodes(0);
        // The paint bill left by 排序合并 above; the new one takes the next running number.
        TObjectNode* priced = rowWithCode(importPage, QStringLiteral("011407001"));
        ASSERT_TRUE(priced && priced->NodeCount() > 0);
        int lastNumber = 0;
        for (TObjectNode* n = importPage->GetNext2(); n; n = n->GetNext2())
            if (n->View && n->Attrib == model::saBill && n->View->GetCode().startsWith(QStringLiteral("011407001")))
                lastNumber = std::max(lastNumber, n->View->GetCode().mid(9, 3).toInt());
        const QByteArray freshCode = QStringLiteral("011407001%1").arg(lastNumber + 1, 3, 10, QLatin1Char('0')).toLatin1();
        // The priced bill copied without its rows, as a user copies a bill line.
        std::unique_ptr<TObjectNode> fresh = priced->Clone();
        fresh->ClearChildNodes();
        fresh->View->Code = QString::fromLatin1(freshCode);
        const double freshQuantity = 75;
        fresh->View->SetAmountExpression(rtl::FloatToStr(freshQuantity));
        TObjectNode* empty = fresh.get();
        if (TObjectNode* last = division->GetLastChild2(); last && last->Attrib == model::saBlank)
            division->InsertNodeBefore(last, std::move(fresh));
        else
            division->AddNode(std::move(fresh));
        // A new bill gets its input row, a blank line: it counts as empty.
        for (int i = 0; i < empty->NodeCount(); ++i)
            ASSERT_EQ(empty->Nodes(i)->Attrib, model::saBlank);
        w->LoadSheetNodeToTreeList(importPage);
        settle();
        w->FocusNode(empty);
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(sourceCopy);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(windowAction(w, "actBudget_ImportFromProject")->isEnabled());
        windowAction(w, "actBudget_ImportFromProject")->trigger();
        settle();
        app::SetDialogAnswerer({});
        ASSERT_TRUE(exchange::IsImportProjectFileShowing()) << messages.join(u'|').toStdString();
        exchange::TImportProjectFileDlg* tool = exchange::ImportProjectFileDlg();
        // The target page and the source's page of the same title are selected.
        for (QTreeWidgetItemIterator it(tool->tvStruct); *it; ++it)
            if (app::TreeItemNode(*it) == importPage)
                tool->tvStruct->setCurrentItem(*it);
        ASSERT_EQ(tool->SelectedTarget(), importPage);
        for (QTreeWidgetItemIterator it(tool->tvLoadProject); *it; ++it)
            if (auto* p = dynamic_cast<model::TSheetNode*>(app::TreeItemNode(*it));
                p && p->GetTitle() == QStringLiteral("导入页") &&
                p->ParentNode()->View->GetName() == QStringLiteral("装饰工程"))
                tool->tvLoadProject->setCurrentItem(*it);
        ASSERT_TRUE(tool->SelectedSource() && tool->SelectedSource()->NodeType == model::ntSheet);
        tool->UpdateActions();
        auto* byBill = tool->findChild<QPushButton*>(QStringLiteral("btn_act_importByBill"));
        ASSERT_TRUE(byBill && byBill->isEnabled());
        QTest::mouseClick(byBill, Qt::LeftButton);
        settle();
        EXPECT_EQ(tool->lblMsg->text(), QStringLiteral("导入完成。"));
        tool->close();
        settle();
        EXPECT_FALSE(exchange::IsImportProjectFileShowing());
        ASSERT_EQ(empty->NodeCount(), priced->NodeCount());
        // The norm item's quantity came in as the bill's quantity in its unit ("(Q)/100"): the
        // copy follows its new bill.
        ASSERT_EQ(empty->Nodes(0)->View->AmountExpression, priced->Nodes(0)->View->AmountExpression);
        ASSERT_TRUE(empty->Nodes(0)->View->AmountExpression.contains(u'Q'));
        calculateAgainAndAgain(active);
        // By hand: the norm item takes the new bill's 75 m2 in its own unit multiple.
        const TBillPlan taken = plan("011407001", freshQuantity, {"14-2"});
        const TUnitPrice hand = priceByHand(lib, {taken}, rates,
                                            {{QStringLiteral("13050001"), 30},
                                             {QStringLiteral("07010001"), 48},
                                             {QStringLiteral("08010001"), 30},
                                             {QStringLiteral("13330001"), 2.8}});
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), freshCode.constData()), hand.Bills.at(taken.Code).UnitPrice, 0.001);
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), freshCode.constData()), hand.Bills.at(taken.Code).Total, 0.001);
    }

    // ==== Report data II ==================================================================
    // ---- 成套打印: the report list's group for every node of the project, printed into one
    // PDF whose pages add up to the pages of each report prepared on its own, then exported
    // into one workbook with a sheet per report
    {
        TReportPanel& p = *w->ReportPanel;
        const QString group = p.ClassBox()->currentText();
        ASSERT_FALSE(group.isEmpty());
        report::TLibraryDialogs& hooks = *TReportPanel::SharedLibrary()->LibraryDialogHooks()();
        const QString pdf = docPath(QStringLiteral("成套打印.pdf"));
        const QString folder = docPath(QStringLiteral("成套导出"));
        QDir().mkpath(folder);
        hooks.PrintDialog = [&pdf](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        hooks.ExcelDialog = [](QDialog& d) {
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("快速导出(推荐)"))
                    box->setChecked(false);
            d.accept();
            return true;
        };
        int pages = 0;
        int reportsChecked = 0;
        QString book;
        app::SetDialogAnswerer([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                book = folder + u'/' + QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(book);
                return int(QDialog::Accepted);
            }
            auto* d = qobject_cast<reports::TCustomPrintDlg*>(dialog);
            if (!d)
                return int(QDialog::Rejected);
            EXPECT_EQ(d->cbbReportClass->currentText(), group);
            d->SetAllChecks(true);
            model::TStructNode* node = nullptr;
            for (QTreeWidgetItemIterator it(d->lstReportList); *it; ++it) {
                if (model::TStructNode* n = reports::TCustomPrintDlg::NodeOfRow(*it))
                    node = n;
                else if (documents::TReportItem* r = reports::TCustomPrintDlg::ReportOfRow(*it)) {
                    ++reportsChecked;
                    EXPECT_TRUE(app::ShareData()->PrepareReport(d->Engine(), r, node, true)) << r->Name.toStdString();
                    QWidget host;  // laid out into pages in a preview of its own
                    EXPECT_NE(d->Engine()->PrepareReport(0, reinterpret_cast<report::TWindowHandle>(&host)), 0u);
                    pages += d->Engine()->GetPageCount();
                }
            }
            d->lstReportList->setCurrentItem(d->lstReportList->topLevelItem(0));
            d->PrintSelected();
            d->RgExcelSet->button(reports::beOneFile)->setChecked(true);
            d->BatchExport();
            return int(QDialog::Rejected);
        });
        // The bills imported above left the project changed since its check: 计算 and 检查
        // again, as printing asks.
        if (w->Document()->Version().StatusMod != documents::fstCheck) {
            if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
                mainAction("actFlow_Edit")->trigger();
            ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
            mainAction("actFlow_Calc")->trigger();
            ASSERT_TRUE(waitForCalculation());
            mainAction("actFlow_Check")->trigger();
            ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstCheck);
            app::CheckFileDataDlg()->close();
        }
        messages.clear();
        windowAction(w, "actRep_CustomPrint")->trigger();
        app::SetDialogAnswerer({});
        ASSERT_GE(reportsChecked, 2) << "the group has reports at more than one node";
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        info.waitForFinished(60000);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages)))) << pages << " pages of " << reportsChecked << " reports\n" << out.toStdString();
        QProcess dump;
        dump.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"),
                                                        QStringLiteral("dump"), book + u'x'});
        dump.waitForFinished(120000);
        const QJsonArray sheets = QJsonDocument::fromJson(dump.readAllStandardOutput()).object()[QStringLiteral("sheets")].toArray();
        ASSERT_EQ(sheets.size(), reportsChecked) << book.toStdString() << messages.join(u'|').toStdString();
        EXPECT_TRUE(sheets.first().toObject()[QStringLiteral("name")].toString().startsWith(QStringLiteral("1.")));
    }

    // ---- 系统选项 and 列开关: the medium font chosen in the settings reaches the bill grid; a
    //      bill column switched off in the column switch leaves the grid, kept in the document
    {
        app::SetDialogAnswerer([](QDialog* d) {
            auto* s = qobject_cast<app::TAppSettingDlg*>(d);
            if (!s)
                return int(QDialog::Rejected);
            s->cbbFontSizeSet->setCurrentIndex(1);
            s->btnOK->click();
            return s->result();
        });
        // The program wires the settings actions at start; this fixture wires them here.
        app::InstallSettingActions(*main);
        messages.clear();
        ASSERT_TRUE(mainAction("actTool_AppSetting")->isEnabled());
        mainAction("actTool_AppSetting")->trigger();
        settle();
        EXPECT_EQ(app::ClientSystem()->FFontSizeIndex, 1) << messages.join(u'|').toStdString();
        EXPECT_EQ(w->lstBudgetNode->font().pointSize(), 15);

        // Back to editing: a checked document is read-only and its column switch offers no OK.
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        ASSERT_FALSE(w->IsReadOnly());
        model::TBudgetColumn& set = *w->ProFile()->Columns;
        int position = -1;
        for (int i = 0; i < w->lstBudgetNode->ColumnCount() && position < 0; ++i) {
            const app::TBudgetTreeListColumn* c = w->lstBudgetNode->Column(i);
            if (c->Visible() && c->AbsoluteIndex > 0 && c->AbsoluteIndex < set.GetColumnCount())
                position = c->AbsoluteIndex;
        }
        ASSERT_GE(position, 0);
        // The switch edits a working copy; its row is found by code and caption.
        const model::TColumn target = *set.GetColumns(position);
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* c = qobject_cast<app::TSetColumn*>(d);
            if (!c)
                return int(QDialog::Rejected);
            for (int r = 0; r < c->lstColumns->rowCount(); ++r)
                if (c->RecordOf(r)->fCode == target.fCode && c->RecordOf(r)->fCaption == target.fCaption)
                    c->lstColumns->item(r, app::ecVisible)->setCheckState(Qt::Unchecked);
            c->btnOK->click();
            return c->result();
        });
        QAction* columns = windowAction(w, "actBudget_Column");
        ASSERT_TRUE(columns && columns->isEnabled());
        columns->trigger();
        settle();
        app::SetDialogAnswerer({});
        EXPECT_FALSE(set.GetColumns(position)->fVisible);
        bool shown = false;
        for (int i = 0; i < w->lstBudgetNode->ColumnCount(); ++i)
            if (w->lstBudgetNode->Column(i)->AbsoluteIndex == position && w->lstBudgetNode->Column(i)->Visible())
                shown = true;
        EXPECT_FALSE(shown);
    }

    // ---- 工料机汇总 after that calculation, which collected the summaries again: every row is
    // a line of the shown summary, and a price typed into a row is on its line and in its cell
    {
        ASSERT_TRUE(clickPageTab(w, 8));
        settle();
        ASSERT_EQ(w->CurrentNotebookPage(), QStringLiteral("BasicList"));
        TBasicListPage* page = w->BasicListPage();
        model::TBasicList* list = model::SummaryOf(w->SelectedStructNode());
        ASSERT_TRUE(list);
        ASSERT_GT(page->RowCount(), 0);
        auto rowOfLatex = [&] {
            for (int i = 0; i < page->RowCount(); ++i)
                if (page->ItemOfRow(i)->Code == QStringLiteral("13050001"))
                    return i;
            return -1;
        };
        for (int i = 0; i < page->RowCount(); ++i)
            EXPECT_GE(list->IndexOf(page->ItemOfRow(i)), 0) << i;
        ASSERT_GE(rowOfLatex(), 0) << "乳胶漆 is on the summary";
        // Prices are typed in the editing state, not the checked one.
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        typeIntoSummary(page, rowOfLatex(), 14, QStringLiteral("31.5"));
        const int latex = rowOfLatex();
        ASSERT_GE(latex, 0);
        EXPECT_DOUBLE_EQ(page->ItemOfRow(latex)->NewPrice, 31.5);
        app::TBudgetTreeList* grid = page->lstBasicList;
        EXPECT_EQ(grid->Source()->Text(grid->Source()->Row(0, latex), 14), QStringLiteral("31.5"));
    }

    // ---- 清单匹配组价 (F10) and 强制修改清单综合单价: a second bill of the paint code, entered by
    // its code on a new row, takes the paint bill's pricing; 计算 twice shows the price the
    // hand works out for its own quantity; then its composite unit price is forced to 88.88 by
    // one "补" item, and 计算 keeps exactly that
    {
        ASSERT_TRUE(clickStructNode(w, unit));
        settle();
        model::TSheetNode* paintPage = nullptr;
        TObjectNode* paintBill = nullptr;
        for (int p = 0; p < unit->GetSheetCount() && !paintBill; ++p)
            if ((paintBill = rowWithCode(unit->GetSheetNodes(p), QStringLiteral("011407001"))))
                paintPage = unit->GetSheetNodes(p);
        ASSERT_TRUE(paintBill);
        ASSERT_TRUE(w->LocateBudgetNode(paintBill));
        settle();
        ASSERT_EQ(w->ActiveSheetNode(), paintPage);
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        ASSERT_FALSE(w->IsReadOnly());
        clickRow(w, paintBill);
        TObjectNode* holder = paintBill->ParentNode();
        const int rowsBefore = holder->NodeCount();
        ASSERT_TRUE(windowAction(w, "actBudget_InsNode")->isEnabled());
        windowAction(w, "actBudget_InsNode")->trigger();
        settle();
        ASSERT_EQ(holder->NodeCount(), rowsBefore + 1);
        TObjectNode* blank = nullptr;
        for (int i = 0; i < holder->NodeCount(); ++i)
            if (holder->Nodes(i)->Attrib == model::saBlank)
                blank = holder->Nodes(i);
        ASSERT_TRUE(blank);
        typeIntoCell(w, blank, 4, QStringLiteral("011407001"));
        TObjectNode* second = nullptr;
        for (int i = 0; i < holder->NodeCount(); ++i) {
            TObjectNode* n = holder->Nodes(i);
            if (n != paintBill && n->Attrib == model::saBill && n->View->GetCode().startsWith(QStringLiteral("011407001")))
                second = n;
        }
        ASSERT_TRUE(second) << "the bill code is looked up in the unit's bill library";
        const QString secondCode = second->View->GetCode();
        typeIntoCell(w, second, 11, QStringLiteral("150"));
        EXPECT_DOUBLE_EQ(second->View->GetAmount(), 150);
        clickRow(w, paintBill);
        bool listed = false;
        bool reached = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            reached = true;
            auto* dlg = qobject_cast<tools::editing::TGroupBillPriceDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->chkSelectAll->click();
            QTreeWidgetItem* row = dlg->ItemOf(second);
            listed = row != nullptr;
            if (row)
                row->setCheckState(0, Qt::Checked);
            return int(QDialog::Accepted);
        });
        // F10 where the grid has the focus when the main window is active, else its action.
        ASSERT_TRUE(windowAction(w, "actBudget_BillGroupPrice")->isEnabled());
        main->activateWindow();
        if (active && QTest::qWaitForWindowActive(main.get()))
            pressInGrid(w, Qt::Key_F10);
        else
            windowAction(w, "actBudget_BillGroupPrice")->trigger();
        app::SetDialogAnswerer({});
        ASSERT_TRUE(reached) << "F10 opens 清单匹配组价";
        ASSERT_TRUE(listed) << "F10 lists the bill of the same library code";
        ASSERT_GE(second->NodeCount(), 1);
        EXPECT_EQ(second->Nodes(0)->View->GetCode(), QStringLiteral("14-2"));
        EXPECT_NEAR(second->Nodes(0)->View->GetAmount(), 150 / lib.UnitRate.at(QStringLiteral("14-2")), 1e-9);
        EXPECT_TRUE(w->IsModified());
        calculateAgainAndAgain(active);
        // 乳胶漆 at the 31.5 typed on 工料机汇总 above.
        const std::map<QString, double> typed = {{QStringLiteral("13050001"), 31.5},
                                                 {QStringLiteral("07010001"), 48},
                                                 {QStringLiteral("08010001"), 30},
                                                 {QStringLiteral("13330001"), 2.8}};
        const TUnitPrice matched = priceByHand(lib, {plan("011407001", 150, {"14-2"})}, rates, typed);
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), secondCode.toLatin1().constData()),
                    matched.Bills.at(QStringLiteral("011407001")).UnitPrice, 0.001);
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), secondCode.toLatin1().constData()),
                    matched.Bills.at(QStringLiteral("011407001")).Total, 0.001);

        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        clickRow(w, second);
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<tools::editing::TBillAdjustOSPriceDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->chkKeepCurRationList->click();
            dlg->edtAfterOSPrice->setText(QStringLiteral("88.88"));
            dlg->btnOK->click();
            return d->result();
        });
        ASSERT_TRUE(windowAction(w, "actBudget_BillAdjustOSPrice")->isEnabled());
        windowAction(w, "actBudget_BillAdjustOSPrice")->trigger();
        settle();
        app::SetDialogAnswerer({});
        TObjectNode* forced = rowWithCode(paintPage, secondCode);
        ASSERT_TRUE(forced);
        QStringList kept;
        for (int i = 0; i < forced->NodeCount(); ++i)
            kept << (forced->Nodes(i)->Attrib == model::saBlank ? QStringLiteral("<空>") : forced->Nodes(i)->View->GetCode());
        EXPECT_EQ(kept.join(u' ').toStdString(), "补 <空>") << "one supplementary item before the grid's blank row";
        EXPECT_DOUBLE_EQ(forced->View->GetAmount(), 150);
        calculateAgainAndAgain(active);
        EXPECT_DOUBLE_EQ(shown(QStringLiteral("综合单价"), secondCode.toLatin1().constData()), 88.88);
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), secondCode.toLatin1().constData()), 13332, 0.001);
    }
    // ---- plug-ins of the tools folder: "工具"'s entry works on the open project and asks for
    // a save; a row plug-in takes "行复制" over with the page and the selected bill ------------
    {
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        test_support::TTestPluginRecorder recorder;
        ASSERT_TRUE(recorder.Install(system->GetToolDir()));
        QFile descriptor(system->GetToolDir() + QStringLiteral("/plugins.xml"));
        ASSERT_TRUE(descriptor.open(QIODevice::WriteOnly));
        descriptor.write("<?xml version=\"1.0\" encoding=\"GB2312\"?>" +
                         text::toGb2312(QStringLiteral(
                             "<pluginlist><plugin><name>工程插件</name><dll>qv_test_plugin.so</dll><enable>2</enable></plugin>"
                             "<plugin><name>行插件</name><dll>qv_test_plugin.so</dll><style>2</style>"
                             "<actionname>actBudget_Copy</actionname><funcname style=\"1\">RunNodes</funcname></plugin>"
                             "</pluginlist>")));
        descriptor.close();
        app::CreatePluginList(system->GetToolDir());
        app::PluginList()->Load();
        app::InstallPluginRunner(*main);
        app::BuildPluginMenus(*main, *app::PluginList());
        QAction* entry = nullptr;
        for (QAction* a : main->Menus().tbxsbmntmTool->actions())
            if (a->text() == QStringLiteral("工程插件"))
                entry = a;
        ASSERT_TRUE(entry);
        w->SetModified(true);
        recorder.Answer(0, 1);
        entry->trigger();
        settle();
        EXPECT_EQ(recorder.Calls(), QStringList{QStringLiteral("open file=%1 modified=0")
                                                    .arg(test_support::TTestPluginRecorder::Ptr(
                                                        static_cast<documents::IProjectFile*>(w->ProFile())))});
        EXPECT_FALSE(w->IsModified());  // Modified 1: the project was saved

        model::TSheetNode* page = w->ActiveSheetNode();
        ASSERT_TRUE(page);
        TObjectNode* bill = nullptr;
        for (int i = 0; i < page->NodeCount() && !bill; ++i)
            if (page->Nodes(i)->Attrib == model::saBill)
                bill = page->Nodes(i);
        ASSERT_TRUE(bill);
        w->FocusNode(bill);
        recorder.Reset();
        recorder.Answer(2);  // handled: the row command's own copy does not run
        QAction* copy = windowAction(w, "actBudget_Copy");
        ASSERT_TRUE(copy->isEnabled());
        copy->trigger();
        EXPECT_EQ(recorder.Calls(),
                  QStringList{QStringLiteral("nodes file=%1 sheet=%2 [%3]")
                                  .arg(test_support::TTestPluginRecorder::Ptr(static_cast<documents::IProjectFile*>(w->ProFile())),
                                       test_support::TTestPluginRecorder::Ptr(static_cast<model::ISheetNode*>(page)),
                                       test_support::TTestPluginRecorder::Ptr(static_cast<model::ICustomNode*>(bill)))});
        app::FreePluginList();
    }

    // ---- 编辑模板: a template script hands a concrete norm item's lines to 其他混凝土换算, C30
    // chosen for its C15; after 计算 the bill's 综合单价 follows the two library prices
    {
        tools::templates::InstallTemplateActions(*main);
        tools::templates::InstallReplaceDialogs();
        tools::templates::TemplateEditorHooks().WindowObjects = [](app::TBaseChildwin& AWindow, scripting::TScriptContext& c) {
            if (auto* pw = qobject_cast<TProjectChildwin*>(&AWindow))
                c.CurrentObjectNode = pw->FocusedNode();
        };
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        ASSERT_TRUE(clickStructNode(w, unit));
        settle();
        model::TSheetNode* page = w->ActiveSheetNode();
        ASSERT_TRUE(page);
        // A concrete norm item under the floor bill, typed by its code.
        TObjectNode* floorBill = rowWithCode(page, QStringLiteral("011101001"));
        ASSERT_TRUE(floorBill);
        clickRow(w, floorBill);
        ASSERT_TRUE(windowAction(w, "actBudget_AddSubNode")->isEnabled());
        windowAction(w, "actBudget_AddSubNode")->trigger();
        settle();
        TObjectNode* blankRow = floorBill->GetLastChild2();
        ASSERT_TRUE(blankRow && blankRow->Attrib == model::saBlank);
        typeIntoCell(w, blankRow, 4, QStringLiteral("5-1"));
        TObjectNode* concrete = nullptr;
        for (int i = 0; i < floorBill->NodeCount(); ++i)
            if (floorBill->Nodes(i)->View && floorBill->Nodes(i)->View->GetCode() == QStringLiteral("5-1"))
                concrete = floorBill->Nodes(i);
        ASSERT_TRUE(concrete) << "5-1 from the norm library";
        TObjectNode* c15 = nullptr;
        for (int i = 0; i < concrete->NodeCount(); ++i)
            if (concrete->Nodes(i)->View->GetCode() == QStringLiteral("80210001"))
                c15 = concrete->Nodes(i);
        ASSERT_TRUE(c15) << "5-1 uses the C15 concrete";
        calculateAgainAndAgain(active);
        const double before = shown(QStringLiteral("综合单价"), "011101001");
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        clickRow(w, concrete);
        ASSERT_EQ(w->FocusedNode(), concrete);

        // "编辑模板": the script typed into "脚本编辑" on the check items' tab and run there.
        QString output;
        bool chose = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            if (auto* e = dynamic_cast<tools::templates::TTemplateEditorDlg*>(d)) {
                tools::templates::TTemplateScriptsPage& s = *e->Scripts;
                e->Pages->setCurrentIndex(1);
                s.ContentTabs->setCurrentIndex(1);
                s.lstCheck->setCurrentRow(-1);
                s.Editor->setText(QStringLiteral(
                    "var l, c: TStringList; s: TMemoryStream; i: Integer;\n"
                    "begin\n"
                    "  l := TStringList.Create;\n"
                    "  for i := 0 to CurrentObjectNode.NodeCount - 1 do\n"
                    "    l.AddObject('n', CurrentObjectNode.Nodes[i]);\n"
                    "  c := TStringList.Create;\n"
                    "  c.Add('80210001=现浇混凝土 C15');\n"
                    "  c.Add('80210002=现浇混凝土 C30');\n"
                    "  s := TMemoryStream.Create;\n"
                    "  c.SaveToStream(s);\n"
                    "  if ShowOtherConcreteReplacedialog(l, s) then writeln('换算完成');\n"
                    "end."));
                s.actExecute->trigger();
                for (int i = 0; i < s.lstOutput->count(); ++i)
                    output += s.lstOutput->item(i)->text();
                d->close();
                return int(QDialog::Rejected);
            }
            auto* g = dynamic_cast<tools::templates::TGradeReplaceDlg*>(d);
            if (!g)
                return int(QDialog::Rejected);
            for (int i = 0; i < g->lst1->topLevelItemCount(); ++i)
                if (g->lst1->topLevelItem(i)->text(0) == QStringLiteral("80210001"))
                    g->lst1->setCurrentItem(g->lst1->topLevelItem(i));
            g->cbStrength->setEditText(QStringLiteral("C30"));
            if (g->lst2->topLevelItemCount() != 1)
                return int(QDialog::Rejected);
            g->lst2->setCurrentItem(g->lst2->topLevelItem(0));
            g->btnReplace->click();
            chose = true;
            g->btnOK->click();
            return g->result();
        });
        main->ActionList().UpdateActions();
        ASSERT_TRUE(mainAction("actTool_TemplateEditor")->isEnabled());
        mainAction("actTool_TemplateEditor")->trigger();
        settle();
        app::SetDialogAnswerer({});
        EXPECT_TRUE(chose);
        EXPECT_EQ(output, QStringLiteral("换算完成"));
        EXPECT_EQ(c15->ExchangeMode, model::emtByRepalce);
        const int at = concrete->IndexOf(c15);
        ASSERT_LT(at + 1, concrete->NodeCount());
        EXPECT_EQ(concrete->Nodes(at + 1)->View->GetCode(), QStringLiteral("80210002"));
        EXPECT_TRUE(w->IsModified());

        // By hand: the mix's price is its parts' library prices by their shares; 5-1 takes
        // 10.1 of it per unit, the bill's 综合单价 the difference per unit of the bill (fees are
        // on labour and machines only).
        auto mixPrice = [&lib](int AId) {
            double p = 0;
            for (const auto& [part, share] : lib.Mixes.at(AId))
                p += share * lib.Resources.at(part).Price;
            return p;
        };
        double usage = 0;
        for (const auto& [id, consumption] : lib.Lines.at(QStringLiteral("5-1")))
            if (id == 17)
                usage = consumption;
        ASSERT_GT(usage, 0);
        const double delta = concrete->View->GetAmount() * usage * (mixPrice(18) - mixPrice(17)) / floorBill->View->GetAmount();
        calculateAgainAndAgain(active);
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), "011101001") - before, delta, 0.011);
        scripting::ScriptHostHooks() = {};
        tools::templates::TemplateEditorHooks() = {};
    }

    // ---- 导入计价2003文件...: a 2003 project becomes a new project beside it and opens ----
    {
        // The program installs the older editions' imports with its wiring; this main window
        // was made without it.
        exchange::InstallOlderEditionActions(*main);
        const QString old = docPath(QStringLiteral("二〇〇三工程.ys5"));
        {
            QFile f(old);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(testsupport::ys5::SampleProject(2).Ys5());
        }
        const QString converted = docPath(QStringLiteral("二〇〇三工程.yss"));
        QFile::remove(converted);
        bool wizardShown = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            if (auto* files = qobject_cast<QFileDialog*>(d)) {
                files->selectFile(old);
                return int(QDialog::Accepted);
            }
            auto* wizard = qobject_cast<exchange::TImportBudget2003Dlg*>(d);
            if (!wizard)
                return int(QDialog::Rejected);
            wizardShown = true;
            // The sample template of the program's template folder is listed and taken.
            if (wizard->lvtemplates->count() == 0)
                return int(QDialog::Rejected);
            wizard->btnBtnNext->click();
            wizard->btnImport->click();
            if (!wizard->btnOK->isEnabled())
                return int(QDialog::Rejected);
            wizard->btnOK->click();
            return wizard->result();
        });
        answers = {true};  // "数据转化": Yes
        ASSERT_TRUE(mainAction("actFile_importbudget2003")->isEnabled());
        mainAction("actFile_importbudget2003")->trigger();
        settle();
        app::SetDialogAnswerer({});
        ASSERT_TRUE(wizardShown) << messages.join(u'|').toStdString();
        ASSERT_TRUE(QFileInfo::exists(converted)) << messages.join(u'|').toStdString();
        TProjectChildwin* imported = window();
        ASSERT_TRUE(imported);
        EXPECT_EQ(QFileInfo(imported->FileName).canonicalFilePath(), QFileInfo(converted).canonicalFilePath());
        model::TStructRoot* root = imported->ProFile()->StructRoot();
        // The trade project of the 2003 budget job, after what the template holds.
        model::TStructNode* unit = root->GetStructNodes(root->GetStructCount() - 1);
        ASSERT_TRUE(unit);
        EXPECT_EQ(unit->View->GetName(), QStringLiteral("预算书"));
        EXPECT_EQ(unit->Attrib, model::saPro);
        ASSERT_GE(unit->GetSheetCount(), 1);
        unit->LoadAllSheetsByLazy();
        QStringList bills;
        for (TObjectNode* n = unit->GetSheetNodes(0); n; n = n->GetNext2())
            if (n->Attrib == model::saBill)
                bills << n->View->GetCode().left(9);
        EXPECT_EQ(bills, (QStringList{QStringLiteral("010101000"), QStringLiteral("010101001")}));
        // Each norm item: 1.2 工日 of labour at 30 and 3 kg of material at 4.5.
        for (TObjectNode* n = unit->GetSheetNodes(0); n; n = n->GetNext2())
            if (n->Attrib == model::saRation)
                EXPECT_NEAR(n->View->Price, 1.2 * 30 + 3 * 4.5, 1e-6) << n->View->GetCode().toStdString();
        EXPECT_EQ(QDir(docPath(QString())).entryList({QStringLiteral("Temp_KAVO*")}, QDir::Files | QDir::Hidden),
                  QStringList());
        // Back to the sample: the new project's window closes.
        imported->SetModified(false);
        main->MdiArea()->closeActiveSubWindow();
        settle();
        ASSERT_EQ(window(), w);
    }

    // ---- 清单指引 when a bill is entered: with "录入清单时弹出清单指引窗口" on, the site-levelling
    // bill typed on a new row of the decoration page opens "清单指引"; it is named, given 100 as
    // its quantity and the guidance's 1-1 ticked; after 计算 (twice the same) it shows the
    // composite unit price the hand works out for 1-1 at that quantity
    {
        ASSERT_TRUE(clickStructNode(w, unit));
        settle();
        if (mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        ASSERT_FALSE(w->IsReadOnly());
        model::TSheetNode* page = w->ActiveSheetNode();
        ASSERT_TRUE(page);
        TObjectNode* anchorBill = nullptr;
        for (TObjectNode* n = page->GetNofxNext2(); n && !anchorBill; n = n->GetNofxNext2())
            if (n->Attrib == model::saBill)
                anchorBill = n;
        ASSERT_TRUE(anchorBill);
        QAction* option = mainAction("actProject_BillZyDlg");
        ASSERT_TRUE(option && option->isEnabled());
        if (!option->isChecked())
            option->trigger();
        ASSERT_TRUE(w->ProFile()->FileCalcOption->BillZyDlg);
        clickRow(w, anchorBill);
        TObjectNode* holder = anchorBill->ParentNode();
        const int rowsBefore = holder->NodeCount();
        windowAction(w, "actBudget_InsNode")->trigger();
        settle();
        ASSERT_EQ(holder->NodeCount(), rowsBefore + 1);
        TObjectNode* blank = nullptr;
        for (int i = 0; i < holder->NodeCount() && !blank; ++i)
            if (holder->Nodes(i)->Attrib == model::saBlank)
                blank = holder->Nodes(i);
        ASSERT_TRUE(blank);
        bool guided = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<tools::editing::TBillPointToRationDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            guided = true;
            dlg->edtName->setText(QStringLiteral("场地平整(指引)"));
            dlg->edtExpression->setText(QStringLiteral("100"));
            for (QTreeWidgetItemIterator it(dlg->lstZY); *it; ++it)
                if ((*it)->text(1) == QStringLiteral("1-1"))
                    (*it)->setCheckState(0, Qt::Checked);
            dlg->btn1->click();
            return d->result();
        });
        typeIntoCell(w, blank, 4, QStringLiteral("010101001"));
        settle();
        app::SetDialogAnswerer({});
        if (option->isChecked())
            option->trigger();
        ASSERT_TRUE(guided) << "the entered bill opens 清单指引";
        TObjectNode* guidedBill = nullptr;
        for (int i = 0; i < holder->NodeCount() && !guidedBill; ++i)
            if (holder->Nodes(i)->View->GetName() == QStringLiteral("场地平整(指引)"))
                guidedBill = holder->Nodes(i);
        ASSERT_TRUE(guidedBill);
        const QString guidedCode = guidedBill->View->GetCode();
        QStringList rations;
        for (int i = 0; i < guidedBill->NodeCount(); ++i)
            if (guidedBill->Nodes(i)->Attrib == model::saRation)
                rations << guidedBill->Nodes(i)->View->GetCode();
        ASSERT_EQ(rations, QStringList{QStringLiteral("1-1")});
        EXPECT_TRUE(w->IsModified());
        calculateAgainAndAgain(active);
        const std::map<QString, double> typed = {{QStringLiteral("13050001"), 31.5},
                                                 {QStringLiteral("07010001"), 48},
                                                 {QStringLiteral("08010001"), 30},
                                                 {QStringLiteral("13330001"), 2.8}};
        const TUnitPrice hand = priceByHand(lib, {plan("010101001", 100, {"1-1"})}, rates, typed);
        EXPECT_NEAR(shown(QStringLiteral("综合单价"), guidedCode.toLatin1().constData()),
                    hand.Bills.at(QStringLiteral("010101001")).UnitPrice, 0.001);
        EXPECT_NEAR(shown(QStringLiteral("综合合价"), guidedCode.toLatin1().constData()),
                    hand.Bills.at(QStringLiteral("010101001")).Total, 0.001);
    }

    // ==== Report check mode ================================================================
    // ---- 快速显示报表: checked, 表-08 of the decoration unit previews what it previews
    //      unchecked, its 综合合价 total among the texts; unchecked again the project keeps no
    //      "ReportCheck" attachment
    {
        ASSERT_TRUE(unit && clickStructNode(w, unit));
        settle();
        ASSERT_TRUE(clickPageTab(w, 32));
        settle();
        TReportPanel& p = *w->ReportPanel;
        model::TAttachFileList& attachments = *w->ProFile()->AttachFileList;
        auto marks = [&attachments] {
            int n = 0;
            for (int i = 0; i < attachments.GetCount(); ++i)
                n += attachments.Items(i)->Name == QStringLiteral("ReportCheck");
            return n;
        };
        if (p.TBXCheckBox1->isChecked())
            p.TBXCheckBox1->click();
        ASSERT_EQ(marks(), 0);
        messages.clear();
        ASSERT_TRUE(previewReport(p, table08));
        ASSERT_TRUE(p.FPreparedReport) << messages.join(u'|').toStdString();
        const QStringList plain = previewTexts(p);
        ASSERT_TRUE(p.TBXCheckBox1->isEnabled());
        p.TBXCheckBox1->click();
        EXPECT_EQ(marks(), 1);
        ASSERT_TRUE(previewReport(p, table08));
        ASSERT_TRUE(p.FPreparedReport) << messages.join(u'|').toStdString();
        const QStringList quick = previewTexts(p);
        // The rows' own numbers restart on each page in this mode; the total is the same.
        auto totalOf = [](const QStringList& ATexts) {
            const qsizetype at = ATexts.indexOf(QStringLiteral("合计"));
            return at >= 0 && at + 1 < ATexts.size() ? ATexts.at(at + 1) : QString();
        };
        EXPECT_FALSE(totalOf(plain).isEmpty()) << plain.join(u'|').toStdString();
        EXPECT_EQ(totalOf(quick).toStdString(), totalOf(plain).toStdString());
        // The bills' total as the model holds it, summed over the unit's pages.
        double total = 0;
        for (int i = 0; i < unit->GetSheetCount(); ++i) {
            double pageTotal = 0;
            if (unit->GetSheetNodes(i)->GetValueByCode(QStringLiteral("综合合价"), pageTotal))
                total += pageTotal;
        }
        EXPECT_NEAR(rtl::StrToFloatDef(totalOf(quick).remove(u','), -1), total, 0.006);
        p.TBXCheckBox1->click();
        EXPECT_EQ(marks(), 0) << "unchecked leaves no ReportCheck attachment";
    }

    // ---- 成套打印 into "一个Excel文件": openpyxl reads each unit's 表-04 sheet of the one
    //      workbook, and its 投标报价合计 is that unit's 工程造价 (the cost table the blocks above
    //      hold to the hand's figures), not another unit's
    {
        model::TStructNode* root = w->ProFile()->StructRoot();
        ASSERT_TRUE(clickStructNode(w, root));
        settle();
        ASSERT_TRUE(clickPageTab(w, 32));
        settle();
        if (w->Document()->Version().StatusMod != documents::fstCheck) {
            if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
                mainAction("actFlow_Edit")->trigger();
            ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
            mainAction("actFlow_Calc")->trigger();
            ASSERT_TRUE(waitForCalculation());
            mainAction("actFlow_Check")->trigger();
            ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstCheck);
            app::CheckFileDataDlg()->close();
        }
        TReportPanel& p = *w->ReportPanel;
        const QString group = p.ClassBox()->currentText();
        report::TLibraryDialogs& hooks = *TReportPanel::SharedLibrary()->LibraryDialogHooks()();
        hooks.ExcelDialog = [](QDialog& d) {
            for (QCheckBox* box : d.findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("快速导出(推荐)"))
                    box->setChecked(false);
            d.accept();
            return true;
        };
        const QString folder = docPath(QStringLiteral("表-04导出"));
        QDir().mkpath(folder);
        QString book;
        app::SetDialogAnswerer([&](QDialog* dialog) {
            if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
                book = folder + u'/' + QFileInfo(files->selectedFiles().value(0)).fileName();
                files->selectFile(book);
                return int(QDialog::Accepted);
            }
            auto* d = qobject_cast<reports::TCustomPrintDlg*>(dialog);
            if (!d)
                return int(QDialog::Rejected);
            EXPECT_EQ(d->cbbReportClass->currentText(), group);
            d->SetAllChecks(true);
            d->lstReportList->setCurrentItem(d->lstReportList->topLevelItem(0));
            d->RgExcelSet->button(reports::beOneFile)->setChecked(true);
            d->BatchExport();
            return int(QDialog::Rejected);
        });
        messages.clear();
        windowAction(w, "actRep_CustomPrint")->trigger();
        app::SetDialogAnswerer({});
        hooks.ExcelDialog = {};
        ASSERT_FALSE(book.isEmpty());
        QProcess dump;
        dump.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"),
                                                        QStringLiteral("dump"), book + u'x'});
        dump.waitForFinished(120000);
        const QJsonArray sheets = QJsonDocument::fromJson(dump.readAllStandardOutput()).object()[QStringLiteral("sheets")].toArray();
        ASSERT_FALSE(sheets.isEmpty()) << book.toStdString() << messages.join(u'|').toStdString();
        // Per 表-04 sheet: the node its heading names and the figure beside 投标报价合计.
        std::map<QString, double> totals;
        for (const QJsonValue& sheet : sheets) {
            const QJsonObject cells = sheet.toObject()[QStringLiteral("cells")].toObject();
            QString node, totalRow;
            bool isSummary = false;
            for (auto c = cells.begin(); c != cells.end(); ++c) {
                const QString text = c.value().toObject()[QStringLiteral("value")].toVariant().toString();
                isSummary = isSummary || text == QStringLiteral("表-04");
                if (text.startsWith(QStringLiteral("工程名称：")))
                    node = text.mid(5).trimmed();
                if (text.startsWith(QStringLiteral("投标报价合计")))
                    totalRow = c.key().mid(c.key().indexOf(QRegularExpression(QStringLiteral("[0-9]"))));
            }
            if (!isSummary || totalRow.isEmpty())
                continue;
            for (auto c = cells.begin(); c != cells.end(); ++c) {
                const QJsonValue v = c.value().toObject()[QStringLiteral("value")];
                if (c.key().mid(c.key().indexOf(QRegularExpression(QStringLiteral("[0-9]")))) == totalRow) {
                    double figure = -1;
                    if (v.isDouble())
                        figure = v.toDouble();
                    else if (rtl::TryStrToFloat(v.toString().remove(u','), figure) == false)
                        continue;
                    totals.emplace(node, figure);  // 金额, before the row's 其中：暂估价
                }
            }
        }
        ASSERT_GE(totals.size(), 2u) << "a 表-04 sheet for each unit";
        std::set<double> distinct;
        for (const auto& [name, figure] : totals) {
            model::TStructNode* n = structNamed(root, name);
            ASSERT_TRUE(n && clickStructNode(w, n)) << name.toStdString();
            settle();
            EXPECT_NEAR(figure, costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价")), 0.006)
                << name.toStdString();
            distinct.insert(figure);
        }
        EXPECT_EQ(distinct.size(), totals.size()) << "each sheet its own unit's figure";
    }
    // ==== Tender exchange =================================================================
    // ---- 导入招标文件: a copy of the sample template naming the test tender library; the wizard
    // imports the tender file's two bills into the decoration trade of a new project, which
    // opens; norm items typed under them by code; 计算 twice prices them as the template's rates
    // do by hand; after 检查 and a save, 生成组价文件 writes those same prices.
    {
        exchange::InstallTenderActions(*main);
        const QString exe = system->GetExeDir();
        QFile::remove(QDir(exe).filePath(QStringLiteral("tender_test.so")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/tender_test.so"),
                                QDir(exe).filePath(QStringLiteral("tender_test.so"))));
        QString sampleTemplate;
        for (QDirIterator it(system->GetTemplatesDir(), {QStringLiteral("*.yss")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext() && sampleTemplate.isEmpty();)
            sampleTemplate = it.next();
        ASSERT_FALSE(sampleTemplate.isEmpty());
        // Beside the sample template's folder, under the catalogue tab the first start made.
        const QString tenderTemplate =
            QDir::cleanPath(QFileInfo(sampleTemplate).absolutePath() + QStringLiteral("/../招标/招标模板.yss"));
        QDir().mkpath(QFileInfo(tenderTemplate).absolutePath());
        {
            documents::TProjectFile t;
            ASSERT_TRUE(t.Loadfromfile(sampleTemplate));
            t.FileRule->TenderDlls = {{QStringLiteral("tender_test.so"), QStringLiteral("测试招标接口")}};
            t.FileRule->TenderType = 3;
            ASSERT_TRUE(t.Savetofile(tenderTemplate)) << t.LastError.toStdString();
            t.DropSavedFile();
            t.ReleaseFile();
        }
        const QString tenderFile = docPath(QStringLiteral("招标文件.zbs"));
        {
            QFile f(tenderFile);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral("#trade\t装饰工程\n011407001\t墙面乳胶漆\tm2\t150\n011301001\t天棚抹灰\tm2\t200\n").toUtf8());
        }
        bool wizard = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<exchange::TNewBidDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            wizard = true;
            // The catalogue's tab, then the folder of the tender template.
            emit dlg->sptbxtbstTemplate->tabBarClicked(dlg->sptbxtbstTemplate->currentIndex());
            for (int i = 0; i < dlg->tvfilestruct->topLevelItemCount(); ++i)
                if (dlg->tvfilestruct->topLevelItem(i)->text(0) == QStringLiteral("招标"))
                    dlg->tvfilestruct->setCurrentItem(dlg->tvfilestruct->topLevelItem(i));
            QStringList folders;
            for (int i = 0; i < dlg->tvfilestruct->topLevelItemCount(); ++i)
                folders << dlg->tvfilestruct->topLevelItem(i)->text(0);
            EXPECT_EQ(dlg->lvtemplates->count(), 1) << folders.join(u',').toStdString();
            if (dlg->lvtemplates->count() != 1 || !dlg->actNextExecute())
                return int(QDialog::Rejected);
            dlg->ChooseTenderFile(tenderFile);
            dlg->actSaveUpdate();
            return dlg->result();
        });
        ASSERT_TRUE(mainAction("actTender_ImportTenderFile")->isEnabled());
        mainAction("actTender_ImportTenderFile")->trigger();
        app::SetDialogAnswerer({});
        settle();
        ASSERT_TRUE(wizard);
        TProjectChildwin* t = window();
        ASSERT_TRUE(t);
        ASSERT_EQ(QFileInfo(t->GetFileName()).fileName(), QStringLiteral("招标文件.yss")) << messages.join(u'|').toStdString();
        EXPECT_TRUE(t->ProFile()->StructRoot()->IsTender);
        EXPECT_TRUE(mainAction("actTender_ExportBidFile")->isEnabled());
        EXPECT_FALSE(mainAction("actTender_BuildTender")->isEnabled());
        model::TStructNode* trade = structNamed(t->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        ASSERT_TRUE(trade);
        ASSERT_TRUE(clickStructNode(t, trade));
        settle();
        w = t;  // the grid figures below are this window's
        const std::pair<const char*, const char*> norms[] = {{"011407001", "14-2"}, {"011301001", "13-1"}};
        for (const auto& [billCode, norm] : norms) {
            TObjectNode* bill = rowWithCode(t->ActiveSheetNode(), QString::fromLatin1(billCode));
            ASSERT_TRUE(bill) << billCode;
            clickRow(t, bill);
            ASSERT_TRUE(windowAction(t, "actBudget_AddSubNode")->isEnabled());
            windowAction(t, "actBudget_AddSubNode")->trigger();
            settle();
            TObjectNode* blank = bill->GetLastChild2();
            ASSERT_TRUE(blank);
            ASSERT_EQ(blank->Attrib, model::saBlank);
            typeIntoCell(t, blank, 4, QString::fromLatin1(norm));
            settle();
        }
        calculateAgainAndAgain(active);
        const std::vector<TBillPlan> tenderPlan = {plan("011407001", 150, {"14-2"}), plan("011301001", 200, {"13-1"})};
        const TUnitPrice tenderHand = priceByHand(lib, tenderPlan, rates);
        for (const TBillPlan& b : tenderPlan)
            EXPECT_NEAR(shown(QStringLiteral("综合单价"), b.Code.toLatin1().constData()),
                        tenderHand.Bills.at(b.Code).UnitPrice, 0.001)
                << "imported " << b.Code.toStdString();
        // 检查, then saved: the bid file may be written.
        if (!mainAction("actFlow_Check")->isEnabled() && mainAction("actFlow_Calc")->isEnabled()) {
            mainAction("actFlow_Calc")->trigger();
            ASSERT_TRUE(waitForCalculation());
        }
        ASSERT_TRUE(mainAction("actFlow_Check")->isEnabled());
        mainAction("actFlow_Check")->trigger();
        settle();
        if (app::TCheckFileDataDlg* check = app::CheckFileDataDlg())
            check->close();
        settle();
        ASSERT_EQ(t->Document()->Version().StatusMod & 0x7F, int(documents::fstCheck));
        mainAction("actfile_save")->trigger();
        settle();
        EXPECT_FALSE(t->IsModified());
        const QString bid = docPath(QStringLiteral("[tbs]招标文件.tbs"));
        QString proposed;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            if (!files)
                return int(QDialog::Rejected);
            proposed = files->selectedFiles().value(0);
            files->selectFile(bid);
            return int(QDialog::Accepted);
        });
        messages.clear();
        ASSERT_TRUE(mainAction("actTender_ExportBidFile")->isEnabled());
        mainAction("actTender_ExportBidFile")->trigger();
        app::SetDialogAnswerer({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("[tbs]招标文件"));
        QFile written(bid);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << "the bid file";
        const QStringList rows = QString::fromUtf8(written.readAll()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), 2);
        for (const QString& row : rows) {
            const QStringList cells = row.split(u'\t');
            ASSERT_EQ(cells.size(), 3);
            EXPECT_NEAR(cells[2].toDouble(), tenderHand.Bills.at(cells[0]).UnitPrice, 0.005) << row.toStdString();
        }
    }

    // ---- 费用跟踪 by a click on the status lamp, then 调整理想造价 previewed and cancelled: the
    // saved file is read again and the whole project stands where it stood
    {
        // The sample's window (a project that has a total) in front again.
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* pw = qobject_cast<TProjectChildwin*>(sub->widget());
                pw && pw->ProFile() && pw->ProFile()->StructRoot()->GetTotalCost() > 0) {
                main->MdiArea()->setActiveSubWindow(sub);
                break;
            }
        settle();
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        ASSERT_GT(w->ProFile()->StructRoot()->GetTotalCost(), 0);
        app::InstallAdjustmentActions(*main);
        app::AdjustmentHooks().ShowDreamProjectDlg = [](documents::TProjectFile& f) {
            return tools::pricing::ShowDreamProjectDlg(f);
        };
        documents::TFeeTrack* track = w->ProFile()->FeeTrack.get();
        ASSERT_TRUE(track);
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<tools::pricing::TSetFeeTrackDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->btnAdd->click();
            const int row = dlg->grdItems->rowCount() - 1;
            dlg->grdItems->item(row, tools::pricing::TSetFeeTrackDlg::colName)->setText(QStringLiteral("核对"));
            dlg->grdItems->item(row, tools::pricing::TSetFeeTrackDlg::colExpression)->setText(QStringLiteral("6*7"));
            return int(QDialog::Accepted);
        });
        QTest::mouseClick(w->lblStatusLamp, Qt::LeftButton);
        app::SetDialogAnswerer({});
        EXPECT_TRUE(w->lblStatusText->text().contains(QStringLiteral(" 核对=42")));
        mainAction("actfile_save")->trigger();
        settle();
        ASSERT_FALSE(w->IsModified());

        const double saved = w->ProFile()->StructRoot()->GetTotalCost();
        const QString path = w->GetFileName();
        double previewed = 0;
        bool reached = false;
        answers.clear();  // the calculation question answered Cancel: the dialog at once
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<tools::pricing::TDreamProjectDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            reached = true;
            dlg->edtDreamPrice->setText(rtl::FormatFloat(QStringLiteral("0.##"), saved * 1.1));
            dlg->btnPreview->click();
            previewed = dlg->tvPreview->topLevelItem(0)->text(5).toDouble();
            return int(QDialog::Rejected);
        });
        ASSERT_TRUE(mainAction("actfile_DremProject")->isEnabled());
        mainAction("actfile_DremProject")->trigger();
        settle();
        app::SetDialogAnswerer({});
        ASSERT_TRUE(reached) << "调整理想造价 opens 合理期望造价调整";
        EXPECT_GT(previewed, saved * 1.05) << "the preview moved the total towards the target";
        w = window();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->GetFileName(), path);
        EXPECT_NEAR(w->ProFile()->StructRoot()->GetTotalCost(), saved, 0.005) << "the cancel reads the file again";
        EXPECT_FALSE(w->IsModified());
        app::AdjustmentHooks() = {};
    }

    // ---- 经济指标: "生成经济指标" gives every node the sample template's index table and runs
    // the analysis; building areas typed on the page, then "统计分析": 单方造价 of each node is
    // its 工程造价 (the sum of the rows 1 to 5 of its summary table "FF") over its 建筑面积, to two
    // places; an index item set by "设置指标项" on two bills sums their quantities times their
    // coefficients, in the trade and in the whole project
    {
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        if (w->IsReadOnly() && mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        ASSERT_FALSE(w->IsReadOnly());
        index_tables::InstallIndexTableActions(*main);
        model::TStructRoot* root = w->ProFile()->StructRoot();
        messages.clear();
        ASSERT_TRUE(mainAction("actfile_CreateIndxTable")->isEnabled());
        mainAction("actfile_CreateIndxTable")->trigger();
        settle();
        EXPECT_EQ(messages.value(0), QStringLiteral("生成指标成功"));
        std::vector<model::TStructNode*> nodes;
        std::function<void(model::TStructNode*)> collect = [&](model::TStructNode* n) {
            nodes.push_back(n);
            for (int i = 0; i < n->GetStructCount(); ++i)
                collect(n->GetStructNodes(i));
        };
        collect(root);
        auto indexOf = [](model::TStructNode* n) { return dynamic_cast<documents::TIndexTable*>(n->GetIndexTable()); };
        auto showIndexPage = [&](model::TStructNode* n) {
            if (!clickStructNode(w, n))
                return false;
            settle();
            clickPageTab(w, 64);
            settle();
            return w->CurrentNotebookPage() == QStringLiteral("IndexTable");
        };
        // Areas typed into "建筑面积：" on each node's page.
        std::map<model::TStructNode*, double> areas;
        double area = 800;
        for (model::TStructNode* n : nodes) {
            ASSERT_TRUE(indexOf(n)) << n->View->GetName().toStdString();
            ASSERT_TRUE(showIndexPage(n)) << n->View->GetName().toStdString();
            area += 450.5;
            areas[n] = area;
            w->pgIndexTable()->edtBuildArea->selectAll();
            QTest::keyClicks(w->pgIndexTable()->edtBuildArea, rtl::FloatToStr(area));
            EXPECT_DOUBLE_EQ(n->BuildArea, area);
        }

        // "设置指标项" on the first two bills of the building unit's first page.
        model::TStructNode* trade = nullptr;
        for (model::TStructNode* n : nodes)
            if (n->Attrib == model::saPro && !trade)
                trade = n;
        ASSERT_TRUE(trade);
        ASSERT_TRUE(clickStructNode(w, trade));
        settle();
        ASSERT_TRUE(clickPageTab(w, 4));
        settle();
        std::vector<model::TBillNode*> bills;
        for (int i = 0; w->ActiveSheetNode() && i < w->ActiveSheetNode()->NodeCount() && bills.size() < 2; ++i)
            if (auto* b = dynamic_cast<model::TBillNode*>(w->ActiveSheetNode()->Nodes(i)); b && b->Attrib == model::saBill)
                bills.push_back(b);
        ASSERT_EQ(bills.size(), 2u);
        const QString item = QStringLiteral("砌体工程");
        for (model::TBillNode* b : bills) {
            w->FocusNode(b);
            app::SetDialogAnswerer([&](QDialog* d) {
                auto* dlg = qobject_cast<tools::pricing::TSelectBudgetIndexItemDlg*>(d);
                if (!dlg)
                    return int(QDialog::Rejected);
                QTreeWidgetItem* row = nullptr;
                for (int i = 0; i < dlg->lstItems->topLevelItemCount() && !row; ++i)
                    if (dlg->lstItems->topLevelItem(i)->text(0) == item)
                        row = dlg->lstItems->topLevelItem(i);
                if (!row) {
                    dlg->AddItem();
                    row = dlg->lstItems->topLevelItem(dlg->lstItems->topLevelItemCount() - 1);
                    row->setText(0, item);
                }
                dlg->lstItems->setCurrentItem(row);
                return int(QDialog::Accepted);
            });
            ASSERT_TRUE(windowAction(w, "actBasic_SelectBudgetIndexItem")->isEnabled());
            windowAction(w, "actBasic_SelectBudgetIndexItem")->trigger();
            app::SetDialogAnswerer({});
            settle();
            EXPECT_EQ(b->IndexItem, item);
        }
        double itemAmount = 0;
        for (model::TBillNode* b : bills)
            itemAmount += b->View->Amount * b->View->UnitsRate * b->BillFactor;

        // "统计分析" on the whole project's page.
        ASSERT_TRUE(showIndexPage(root));
        ASSERT_TRUE(windowAction(w, "actIndexTable_Calc")->isEnabled());
        windowAction(w, "actIndexTable_Calc")->trigger();
        settle();
        for (model::TStructNode* n : nodes) {
            auto* costs = dynamic_cast<documents::TCostTableList*>(n->CostTableList.get());
            documents::TCostTable* summary = costs ? costs->GetCostTableByCodeid2(QStringLiteral("FF")) : nullptr;
            ASSERT_TRUE(summary) << n->View->GetName().toStdString();
            // 工程造价 = 分部分项 + 措施项目 + 其他项目 + 规费 + 税金 (the rows 1, 2, 3, 4, 5;
            // "其中：安全文明施工费" is part of 措施项目).
            double total = 0;
            for (int row : {samples::RowPartItems, samples::RowMeasures, samples::RowOthers, samples::RowFees,
                            samples::RowTax})
                total += rtl::StrToFloatDef(summary->Cells(samples::AmountColumn - 'A', row - 1), 0);
            ASSERT_GT(total, 0) << n->View->GetName().toStdString();
            const QString perArea = indexOf(n)->Info()->GetValue(QStringLiteral("单方造价"));
            EXPECT_NEAR(rtl::StrToFloatDef(perArea, 0), total / areas[n], 0.0051)
                << n->View->GetName().toStdString() << " " << perArea.toStdString();
        }
        auto amountOf = [&](model::TStructNode* n) {
            for (const auto& i : indexOf(n)->IndexItems)
                if (i.name == item)
                    return i.BillAmount;
            return -1.0;
        };
        EXPECT_NEAR(amountOf(trade), itemAmount, 1e-9);
        EXPECT_NEAR(amountOf(root), itemAmount, 1e-9) << "the whole project sums its units' items";
        // The page shows the whole project's figure.
        EXPECT_EQ(w->pgIndexTable()->edtBuildArea->text(), rtl::FloatToStr(areas[root]));
        mainAction("actfile_save")->trigger();
        settle();
        EXPECT_FALSE(w->IsModified());
    }

    // ---- 费率选择 on the fee page: the building unit's rates switch to the sample's second
    // scheme (管理费 0.25 -> 0.20, 利润 0.15 -> 0.12 of 人工费 + 机械费); the 管理费 and 利润 of
    // the unit's lines on that fee code, the unit's 工程造价 and the whole project's move as the
    // hand works out from their 人工费 + 机械费 and the unit's cost-table rates; calculating
    // again keeps them
    {
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        model::TStructNode* root = w->ProFile()->StructRoot();
        model::TStructNode* building = structNamed(root, QStringLiteral("建筑工程"));
        ASSERT_TRUE(building && clickStructNode(w, building));
        settle();
        calculateAgainAndAgain(active);
        auto* data = dynamic_cast<documents::TDynamicData*>(building->GetDynamicData());
        ASSERT_TRUE(data);
        const QString code = QStringLiteral("JZ");
        auto rate = [&](const char* ACol) { return data->CellByKey(code, QString::fromLatin1(ACol)).toDouble(); };
        ASSERT_DOUBLE_EQ(rate("TGLF"), 0.25);
        ASSERT_DOUBLE_EQ(rate("TLR"), 0.15);
        // The norm items of the unit's bills that read the building row: a line's fee code is its
        // own or its nearest parent's (pages copied in from the decoration unit keep "ZS").
        auto feeCodeOf = [](TObjectNode* ANode) {
            for (TObjectNode* p = ANode; p; p = p->ParentNode())
                if (!p->FeeCode.trimmed().isEmpty())
                    return p->FeeCode.trimmed();
            return QString();
        };
        struct TNorm {
            TObjectNode* Node;
            double Quantity, Base;  // its quantity, 人工费 + 机械费 of its unit price
        };
        std::vector<TNorm> norms;
        double bills = 0;  // the quantities of the bills they sit in, for the rounding
        for (int s = 0; s < building->GetSheetCount(); ++s)
            for (TObjectNode* n = building->GetSheetNodes(s)->GetNext2(); n; n = n->GetNext2()) {
                if (n->Attrib != model::saBill)
                    continue;
                bool counted = false;
                for (int i = 0; i < n->NodeCount(); ++i) {
                    TObjectNode* k = n->Nodes(i);
                    double labour = 0, machine = 0;
                    if (k->Attrib == model::saBill || feeCodeOf(k) != code ||
                        !k->GetValueByCode(QStringLiteral("人工费"), labour) ||
                        !k->GetValueByCode(QStringLiteral("机械费"), machine))
                        continue;
                    norms.push_back({k, k->View->GetAmount(), labour + machine});
                    if (!counted)
                        bills += std::fabs(n->View->GetAmount());
                    counted = true;
                }
            }
        ASSERT_FALSE(norms.empty());
        ASSERT_TRUE(clickPageTab(w, 16));
        settle();
        const double unitBefore = costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价"));
        const double rootBefore = root->GetTotalCost();

        ASSERT_TRUE(clickPageTab(w, 2));
        settle();
        bool chosen = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<tools::pricing::TSelectedFeeValue*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            const QList<QListWidgetItem*> hit =
                dlg->lstScheme->findItems(QStringLiteral("建筑工程二类"), Qt::MatchExactly);
            if (hit.isEmpty())
                return int(QDialog::Rejected);
            dlg->lstScheme->setCurrentItem(hit.front());
            chosen = true;
            return int(QDialog::Accepted);
        });
        QAction* choose = windowAction(w, "actDymanic_Selfee");
        ASSERT_TRUE(choose && choose->isEnabled());
        choose->trigger();
        app::SetDialogAnswerer({});
        ASSERT_TRUE(chosen) << "费率选择 offers the second scheme";
        EXPECT_DOUBLE_EQ(rate("TGLF"), 0.20);
        EXPECT_DOUBLE_EQ(rate("TLR"), 0.12);
        calculateAgainAndAgain(active);

        // Each of those norm items: 管理费 and 利润 at the second scheme's rates of its 人工费 +
        // 机械费, which the rates do not touch.
        double partDelta = 0, roundings = 0;
        for (const TNorm& n : norms) {
            double labour = 0, machine = 0, management = 0, profit = 0;
            ASSERT_TRUE(n.Node->GetValueByCode(QStringLiteral("人工费"), labour));
            ASSERT_TRUE(n.Node->GetValueByCode(QStringLiteral("机械费"), machine));
            ASSERT_TRUE(n.Node->GetValueByCode(QStringLiteral("管理费"), management));
            ASSERT_TRUE(n.Node->GetValueByCode(QStringLiteral("利润"), profit));
            const std::string what = n.Node->View->GetCode().toStdString();
            EXPECT_NEAR(labour + machine, n.Base, 1e-9) << what;
            EXPECT_NEAR(management, n.Base * 0.20, 0.006) << what;
            EXPECT_NEAR(profit, n.Base * 0.12, 0.006) << what;
            partDelta += n.Quantity * n.Base * ((0.20 - 0.25) + (0.12 - 0.15));
            roundings += std::fabs(n.Quantity) * 0.02;
        }
        // 工程造价 = (分部分项 × (1 + the measures' rates) + 其他项目) × (1 + 规费) × (1 + 税金):
        // it moves by the change of 分部分项 times those factors.
        const double measures = rate("TAQWM") + rate("TYJSG") + rate("TECBY");
        const double factor = (1 + measures / 100) * (1 + rate("TGF") / 100) * (1 + rate("TSJ") / 100);
        const double unitAfter = costTableAmount(QStringLiteral("FF"), QStringLiteral("工程造价"));
        EXPECT_LT(partDelta, 0);
        EXPECT_NEAR(unitAfter - unitBefore, partDelta * factor, (0.05 + roundings + bills * 0.01) * factor);
        EXPECT_NEAR(root->GetTotalCost() - rootBefore, unitAfter - unitBefore, 0.01)
            << "the whole project moves with its building unit";
    }

    // ==== The enterprise shared disk ======================================================
    // ---- the decoration unit's cost table FF goes to the shared disk with "另存到企业盘...";
    //      a row deleted afterwards comes back with "从企业盘内打开..."; a report saved with
    //      "另存到企业共享盘..." is added once more by "从企业共享盘内打开..."; the downloaded
    //      copies do not stay in the temporary folder
    {
        qv::testing::CoopTestServer server;
        qv::testing::ShareDiskService disk;
        disk.addFolder({7, QStringLiteral("造价资料"), QString()});
        server.setDefaultHandler(disk.handler());
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        system->FUsePersonalCloud = false;
        QDir().mkpath(system->GetTempDir());
        if (!app::UserClass())
            app::CreateUserClass(QString(), docPath(QStringLiteral("用户")));
        app::TUserClass* user = app::UserClass();
        ASSERT_TRUE(user);
        user->JointLoginName = QStringLiteral("zhang");
        cloud::TCoopAccount account = cloud::ReadCoopAccount(*user);
        account.JointUserId = QStringLiteral("ID-1");
        account.JointUserKind = 0;
        cloud::WriteCoopAccount(*user, account);
        cloud::LastShareSaveFolder().clear();
        const auto leftInTemp = [&](const QString& AName) {
            QDirIterator it(system->GetTempDir(), {AName}, QDir::Files, QDirIterator::Subdirectories);
            return it.hasNext();
        };
        const auto saveToFolder = [](QDialog* d) {
            auto* dlg = qobject_cast<cloud::TCoopFileSavetoEnrShareDirDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->cbbfiletype->setCurrentIndex(dlg->cbbfiletype->findText(QStringLiteral("造价资料")));
            dlg->btnOk->click();
            return dlg->result();
        };
        const auto openListed = [](const QString& AName) {
            return [AName](QDialog* d) {
                auto* dlg = qobject_cast<cloud::TCoopdirfileDlg*>(d);
                if (!dlg)
                    return int(QDialog::Rejected);
                for (int i = 0; i < dlg->lvfilelist->topLevelItemCount(); ++i)
                    if (dlg->lvfilelist->topLevelItem(i)->text(0) == AName)
                        dlg->lvfilelist->setCurrentItem(dlg->lvfilelist->topLevelItem(i));
                dlg->btnOpenfile->click();
                return dlg->result();
            };
        };

        TProjectChildwin* win = window();
        ASSERT_TRUE(win);
        if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        settle();
        model::TStructNode* decoration = structNamed(win->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        ASSERT_TRUE(decoration && clickStructNode(win, decoration));
        settle();
        ASSERT_TRUE(clickPageTab(win, 16));
        settle();
        cost_tables::TCostTablePage* page = win->pgCostTable();
        const QList<QTreeWidgetItem*> tables = page->lstCostTableList->findItems(QStringLiteral("FF"), Qt::MatchExactly, 2);
        ASSERT_FALSE(tables.isEmpty());
        page->lstCostTableList->setCurrentItem(tables.first());
        settle();
        documents::TCostTable* table = page->FocusedTable();
        ASSERT_TRUE(table);
        const int rows = table->RowCount();
        const QString title = table->Title;
        ASSERT_GT(rows, 1);

        messages.clear();
        answerDialogs({saveToFolder});
        ASSERT_TRUE(windowAction(win, "actCostTable_SavetoEnrShareDir")->isEnabled());
        windowAction(win, "actCostTable_SavetoEnrShareDir")->trigger();
        settle();
        EXPECT_TRUE(messages.contains(QStringLiteral("保存成功"))) << messages.join(u'|').toStdString();
        ASSERT_EQ(disk.files().size(), 1);
        EXPECT_EQ(disk.files()[0].name, QStringLiteral("费用表.jsb4"));
        EXPECT_EQ(disk.files()[0].folder, 7);

        page->lstCostTable->setCurrentItem(page->lstCostTable->topLevelItem(0));
        answers = {true};  // "确定删除选中行数据?"
        ASSERT_TRUE(windowAction(win, "actCostTable_Del")->isEnabled());
        windowAction(win, "actCostTable_Del")->trigger();
        settle();
        ASSERT_LT(page->FocusedTable()->RowCount(), rows);

        messages.clear();
        answers = {true};  // "打开文件会清空当前信息，是否要打开?"
        answerDialogs({openListed(QStringLiteral("费用表.jsb4"))});
        ASSERT_TRUE(windowAction(win, "actCostTable_LoadfromEnrShareDir")->isEnabled());
        windowAction(win, "actCostTable_LoadfromEnrShareDir")->trigger();
        settle();
        EXPECT_TRUE(messages.contains(QStringLiteral("打开文件会清空当前信息，是否要打开?")));
        EXPECT_EQ(page->FocusedTable()->RowCount(), rows) << "the stored table replaced the shortened one";
        EXPECT_EQ(page->FocusedTable()->Title, title);
        EXPECT_EQ(page->FocusedTable()->Codeid, QStringLiteral("FF"));
        EXPECT_TRUE(win->IsModified());
        EXPECT_FALSE(leftInTemp(QStringLiteral("费用表.jsb4")));

        ASSERT_TRUE(clickPageTab(win, 32));
        settle();
        TReportPanel& p = *win->ReportPanel;
        const QString reportName = QStringLiteral("分部分项工程和单价措施项目清单与计价表");
        bool focused = false;
        for (int k = 0; k < p.ClassBox()->count() && !focused; ++k) {
            p.ClassBox()->setCurrentIndex(k);
            settle();
            for (QTreeWidgetItemIterator it(p.List()); *it && !focused; ++it)
                if ((*it)->text(1) == reportName) {
                    p.List()->setCurrentItem(*it);
                    focused = true;
                }
        }
        ASSERT_TRUE(focused && p.FocusedReport());
        messages.clear();
        answerDialogs({saveToFolder});
        windowAction(win, "actRep_SavetoEnrShareDir")->trigger();
        settle();
        EXPECT_TRUE(messages.contains(QStringLiteral("保存成功"))) << messages.join(u'|').toStdString();
        ASSERT_EQ(disk.files().size(), 2);
        EXPECT_EQ(disk.files()[1].name, reportName + QStringLiteral(".bb4"));

        const int listed = p.List()->topLevelItemCount();
        QStringList offered;
        answerDialogs({[&](QDialog* d) {
            if (auto* dlg = qobject_cast<cloud::TCoopdirfileDlg*>(d))
                for (int i = 0; i < dlg->lvfilelist->topLevelItemCount(); ++i)
                    offered << dlg->lvfilelist->topLevelItem(i)->text(0);
            return openListed(reportName + QStringLiteral(".bb4"))(d);
        }});
        windowAction(win, "actRep_LoadfromEnrShareDir")->trigger();
        settle();
        EXPECT_EQ(offered, QStringList{reportName + QStringLiteral(".bb4")}) << "only report files are offered";
        EXPECT_EQ(p.List()->topLevelItemCount(), listed + 1);
        ASSERT_TRUE(p.FocusedReport());
        EXPECT_EQ(p.FocusedReport()->Name, reportName);
        EXPECT_FALSE(leftInTemp(reportName + QStringLiteral(".bb4")));

        app::SetDialogAnswerer({});
        user->FAccountId.clear();
    }

    // ==== Project tools ====================================================================
    // ---- 替换工程模板: a copy of the sample template whose decoration rates are raised (管理费
    // 0.4, 利润 0.25 of 人工费 + 机械费) chosen through "选择其他模板"; the replaced project is saved,
    // opens in a window of its own and prices every decoration bill at the new rates, calculated
    // once more; the open project is left as it was
    {
        // The sample's window in front.
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* pw = qobject_cast<TProjectChildwin*>(sub->widget());
                pw && pw->ProFile() && QFileInfo(pw->GetFileName()).fileName() == QStringLiteral("示例工程.yss")) {
                main->MdiArea()->setActiveSubWindow(sub);
                break;
            }
        settle();
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        ASSERT_EQ(QFileInfo(w->GetFileName()).fileName(), QStringLiteral("示例工程.yss"));
        // The steps before (fee schemes, the shared disk) leave changes: they are saved first.
        if (w->IsModified()) {
            mainAction("actfile_save")->trigger();
            settle();
        }
        ASSERT_FALSE(w->IsModified()) << "the project as saved";
        documents::TProjectFile* old = w->ProFile();
        const QString oldPath = w->GetFileName();
        const double oldTotal = old->StructRoot()->GetTotalCost();
        const double management = 0.4, profit = 0.25;
        // The sample template, and a copy of it with the decoration row's two rates raised.
        const QString sameRates = docPath(QStringLiteral("模板副本.yss"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/工程模板/清单计价/房屋建筑与装饰工程/"
                                               "示例清单计价模板.yss"),
                                sameRates));
        const QString templ = docPath(QStringLiteral("提高费率模板.yss"));
        {
            documents::TProjectFile t;
            ASSERT_TRUE(t.Loadfromfile(sameRates)) << t.LastError.toStdString();
            t.SetTemplateLoaded(true);
            int changed = 0;
            for (model::TStructNode* root : {static_cast<model::TStructNode*>(t.StructRoot()),
                                             static_cast<model::TStructNode*>(t.TemplateNodeRoot())})
                if (root && root->HasDynamicData()) {
                    auto& d = dynamic_cast<documents::TDynamicData&>(*root->GetDynamicData());
                    const int row = d.RowOfKey(QStringLiteral("ZS"));
                    if (row < 0)
                        continue;
                    d.SetCell(row, d.ColumnOfKey(QStringLiteral("TGLF")), QStringLiteral("0.4"));
                    d.SetCell(row, d.ColumnOfKey(QStringLiteral("TLR")), QStringLiteral("0.25"));
                    ++changed;
                }
            ASSERT_GT(changed, 0);
            ASSERT_TRUE(t.Savetofile(templ)) << t.LastError.toStdString();
            t.DropSavedFile();
            t.ReleaseFile();
        }
        // A bill follows the decoration scheme when its 综合单价 is its parts plus 管理费 and 利润
        // at the rates given; bills priced otherwise by earlier steps, and bills without labour
        // or machines (whose price no rate moves), are not looked at.
        auto byScheme = [](const model::TObjView& v, double AManagement, double AProfit) {
            const double base = v.Rgf + v.Jxf;
            return round2(v.Rgf + v.Clf + v.Jxf + v.Zcf + v.Sbf + round2(base * AManagement) + round2(base * AProfit));
        };
        // The decoration bills page by page, each named by its library code, name and place
        // among the bills of that code and name: running codes are numbered again when the
        // replacement moves the rows of a page the template lacks to the end of its last page.
        auto decorationBills = [](documents::TProjectFile& AFile) {
            std::map<QString, TObjectNode*> out;
            std::map<QString, int> seen;
            model::TStructNode* unit = structNamed(AFile.StructRoot(), QStringLiteral("装饰工程"));
            if (!unit)
                return out;
            unit->LoadAllSheetsByLazy();
            std::function<void(TObjectNode*)> walk = [&](TObjectNode* ANode) {
                for (int i = 0; i < ANode->NodeCount(); ++i) {
                    TObjectNode* n = ANode->Nodes(i);
                    if (n->Attrib == model::saBill) {
                        const QString key = n->View->GetCode().left(9) + u'|' + n->View->GetName();
                        out[key + u'#' + QString::number(seen[key]++)] = n;
                    } else if (n->Attrib == model::saPart) {
                        walk(n);
                    }
                }
            };
            for (int pg = 0; pg < unit->GetSheetCount(); ++pg)
                walk(unit->GetSheetNodes(pg));
            return out;
        };
        std::map<QString, double> followed;  // bill -> 综合单价 at the sample's rates
        for (const auto& [key, n] : decorationBills(*old))
            if (n->View->GetAmount() != 0 && n->View->Rgf + n->View->Jxf > 0 &&
                std::abs(n->View->GetOsPrice() - byScheme(*n->View, 0.30, 0.20)) < 0.001)
                followed[key] = n->View->GetOsPrice();
        ASSERT_GE(followed.size(), 10u) << "the sample's decoration bills";

        exchange::InstallTemplateActions(*main);
        const QString target = docPath(QStringLiteral("替换模板后.yss"));
        bool updated = false;
        openAnswer = templ;
        app::SetDialogAnswerer([&](QDialog* d) {
            if (auto* files = qobject_cast<tools::editing::TNewFile*>(d)) {
                files->btnSelectTemp->click();  // "选择其他模板": the open-file answer
                return files->result();
            }
            if (auto* dlg = qobject_cast<exchange::TChangeProjectTemplateDlg*>(d)) {
                EXPECT_EQ(dlg->windowTitle(), QStringLiteral("替换工程的模板"));
                dlg->chkCostTable->setChecked(false);  // the unit's typed other items stay
                dlg->btnUpdate->click();
                updated = dlg->btnOK->isEnabled();
                dlg->AskSavePath = [&] { return target; };
                return int(QDialog::Accepted);
            }
            return int(QDialog::Rejected);
        });
        messages.clear();
        ASSERT_TRUE(mainAction("actFile_ChangeProjectTemplate")->isEnabled());
        mainAction("actFile_ChangeProjectTemplate")->trigger();
        settle();
        app::SetDialogAnswerer({});
        openAnswer.clear();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        ASSERT_TRUE(updated) << "开始更新 ran and enabled 确定";
        ASSERT_TRUE(QFile::exists(target));
        TProjectChildwin* made = window();
        ASSERT_TRUE(made && made != w) << "替换后打开工程 opens the new project";
        EXPECT_EQ(QFileInfo(made->GetFileName()), QFileInfo(target));
        auto expectNewRates = [&](const char* AWhen) {
            const std::map<QString, TObjectNode*> now = decorationBills(*made->ProFile());
            for (const auto& [key, price] : followed) {
                auto hit = now.find(key);
                ASSERT_NE(hit, now.end()) << AWhen << ' ' << key.toStdString();
                const model::TObjView& v = *hit->second->View;
                EXPECT_NEAR(v.GetOsPrice(), byScheme(v, management, profit), 0.001) << AWhen << ' ' << key.toStdString();
                EXPECT_GT(v.GetOsPrice(), price) << AWhen << ' ' << key.toStdString();
            }
        };
        expectNewRates("replaced");
        if (mainAction("actFlow_Calc")->isEnabled()) {
            mainAction("actFlow_Calc")->trigger();
            ASSERT_TRUE(waitForCalculation());
        }
        expectNewRates("calculated again");
        EXPECT_GT(made->ProFile()->StructRoot()->GetTotalCost(), oldTotal);
        // The open project is only read.
        EXPECT_EQ(w->GetFileName(), oldPath);
        EXPECT_FALSE(w->IsModified());
        EXPECT_NEAR(old->StructRoot()->GetTotalCost(), oldTotal, 0.005);

        // ---- 工程对比分析: the sample against its replacement differs in structure (the
        // template's decoration trade has no page of measures); the same replacement at the
        // sample's own rates as the base, the replaced project compared: the result window's
        // decoration trade shows each bill's two composite unit prices and their difference
        exchange::InstallCompareAndAuditActions(*main);
        const QString base = docPath(QStringLiteral("原费率替换.yss"));
        {
            documents::TProjectFile f;
            exchange::TTemplateChange change(*old, f);
            exchange::TTemplateChangeOptions o;
            o.CostTable = false;
            ASSERT_TRUE(change.Run(sameRates, o));
            ASSERT_TRUE(f.Savetofile(base)) << f.LastError.toStdString();
            f.DropSavedFile();
            f.ReleaseFile();
        }
        // Bill code -> the base's and the compared project's 综合单价.
        std::map<QString, std::pair<double, double>> prices;
        {
            documents::TProjectFile b;
            ASSERT_TRUE(b.Loadfromfile(base));
            const std::map<QString, TObjectNode*> inBase = decorationBills(b);
            const std::map<QString, TObjectNode*> inMade = decorationBills(*made->ProFile());
            for (const auto& [key, price] : followed) {
                ASSERT_TRUE(inBase.count(key) && inMade.count(key)) << key.toStdString();
                EXPECT_NEAR(inBase.at(key)->View->GetOsPrice(), price, 0.001) << "the sample's rates";
                prices[inMade.at(key)->View->GetCode()] = {price, inMade.at(key)->View->GetOsPrice()};
            }
            b.ReleaseFile();
        }
        int round = 0, checkedRows = 0;
        bool shownTrade = false;
        app::SetDialogAnswerer([&](QDialog* d) {
            if (auto* files = qobject_cast<exchange::TProjectOpenFileDlg*>(d)) {
                // First the sample itself: the mismatch is named and the dialog stays.
                files->LoadSide(true, oldPath);
                files->LoadSide(false, target);
                files->Button3->click();  // "对比"
                EXPECT_EQ(messages, QStringList{QStringLiteral("对比失败，工程结构不一致，请核对！")});
                EXPECT_NE(files->result(), int(QDialog::Accepted));
                files->LoadSide(true, base);
                files->Button3->click();
                ++round;
                return files->result();
            }
            auto* result = qobject_cast<exchange::TComparingTheResultsDlg*>(d);
            if (!result)
                return int(QDialog::Rejected);
            EXPECT_EQ(result->windowTitle(), QStringLiteral("对比结果"));
            QTreeWidgetItem* trade = nullptr;
            for (QTreeWidgetItemIterator it(result->tv1); *it; ++it)
                if ((*it)->text(0) == QStringLiteral("装饰工程"))
                    trade = *it;
            EXPECT_TRUE(trade);
            if (!trade)
                return int(QDialog::Rejected);
            result->tv1->setCurrentItem(trade);
            result->tv1Click();
            shownTrade = result->Shown() == QStringLiteral("分部分项");
            for (QTreeWidgetItemIterator it(result->TreeList); *it; ++it)
                if (auto hit = prices.find((*it)->text(0)); hit != prices.end()) {
                    ++checkedRows;
                    const auto [was, now] = hit->second;
                    EXPECT_NEAR((*it)->text(5).toDouble(), was, 0.005) << hit->first.toStdString();
                    EXPECT_NEAR((*it)->text(6).toDouble(), now, 0.005) << hit->first.toStdString();
                    const QString rate = (*it)->text(7);
                    EXPECT_TRUE(rate.endsWith(u'%')) << rate.toStdString();
                    EXPECT_NEAR(rate.chopped(1).toDouble(), (now - was) / was * 100, 0.006) << hit->first.toStdString();
                }
            return int(QDialog::Accepted);
        });
        messages.clear();
        ASSERT_TRUE(mainAction("actfile_ProjectComparisonAndAnalysis")->isEnabled());
        mainAction("actfile_ProjectComparisonAndAnalysis")->trigger();
        settle();
        app::SetDialogAnswerer({});
        EXPECT_EQ(round, 1);
        EXPECT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
        EXPECT_TRUE(shownTrade);
        EXPECT_EQ(checkedRows, int(prices.size())) << "every compared bill has its row";
        made->SetModified(false);
    }

    // ---- 导入送审文件: the saved sample as a contractor's submitted file and, in a folder of its
    // own in the template folder, a copy of the sample template with the audit tender type; the
    // audit project opens, the import's temporary file is gone, every summary line's submitted
    // price and consumption are its working ones, and the first save asks where, proposing the
    // import's name
    {
        const QString templates = system->GetTemplatesDir();
        ASSERT_FALSE(templates.isEmpty());
        ASSERT_TRUE(QDir().mkpath(QDir(templates).filePath(QStringLiteral("审计"))));
        const QString auditDir = QDir(templates).filePath(QStringLiteral("审计"));
        {
            const QString copy = docPath(QStringLiteral("审计模板副本.yss"));
            ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/工程模板/清单计价/房屋建筑与装饰工程/"
                                                   "示例清单计价模板.yss"),
                                    copy));
            documents::TProjectFile t;
            ASSERT_TRUE(t.Loadfromfile(copy)) << t.LastError.toStdString();
            t.FileRule->TenderType = 4;
            ASSERT_TRUE(t.Savetofile(QDir(auditDir).filePath(QStringLiteral("审计模板.yss")))) << t.LastError.toStdString();
            t.DropSavedFile();
            t.ReleaseFile();
        }
        QString samplePath;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* pw = qobject_cast<TProjectChildwin*>(sub->widget());
                pw && QFileInfo(pw->GetFileName()).fileName() == QStringLiteral("示例工程.yss"))
                samplePath = pw->GetFileName();
        ASSERT_FALSE(samplePath.isEmpty());
        const QString submitted = docPath(QStringLiteral("送审工程.yss"));
        ASSERT_TRUE(QFile::copy(samplePath, submitted));
        exchange::InstallCompareAndAuditActions(*main);
        QStringList lines;
        app::SetDialogAnswerer([&](QDialog* d) {
            auto* dlg = qobject_cast<exchange::TImportVsFileDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("导入送审文件"));
            dlg->Edit1->setText(submitted);
            dlg->Button2->click();  // "导入"
            for (int i = 0; i < dlg->lstMsg->count(); ++i)
                lines << dlg->lstMsg->item(i)->text();
            return dlg->result();
        });
        messages.clear();
        TProjectChildwin* before = window();
        ASSERT_TRUE(mainAction("actFile_ImportVsBudgetfir")->isEnabled());
        mainAction("actFile_ImportVsBudgetfir")->trigger();
        settle();
        app::SetDialogAnswerer({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), QStringLiteral(" 导入完成")) << lines.join(u'|').toStdString();
        TProjectChildwin* audit = window();
        ASSERT_TRUE(audit && audit != before) << "the audit project opens";
        EXPECT_EQ(audit->GetFileName(), QStringLiteral("送审工程(审定).yss"));
        EXPECT_FALSE(QFile::exists(QDir(system->GetTempDir()).filePath(QStringLiteral("送审工程(审定).yss"))))
            << "no temporary project file is left";
        EXPECT_TRUE(audit->IsModified()) << "a project that is nowhere on disk yet";
        EXPECT_EQ(audit->ProFile()->FileRule->TenderType, 4);
        model::TStructNode* unit = structNamed(audit->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        ASSERT_TRUE(unit);
        model::TBasicList* list = model::SummaryOf(unit);
        ASSERT_TRUE(list && list->GetItemCount() > 0);
        for (int i = 0; i < list->GetItemCount(); ++i) {
            EXPECT_DOUBLE_EQ(list->GetItems(i)->VsRealPrice, list->GetItems(i)->RealPrice) << i;
            EXPECT_DOUBLE_EQ(list->GetItems(i)->VsAmount, list->GetItems(i)->Amount) << i;
        }
        QString proposed;
        const QString saved = docPath(QStringLiteral("审定工程.yss"));
        app::OpenSaveHooks().AskSaveFileName = [&](const QString&, const QString&, const QString& AName,
                                                   const QString&) {
            proposed = AName;
            return saved;
        };
        mainAction("actfile_save")->trigger();
        settle();
        app::OpenSaveHooks().AskSaveFileName = {};
        EXPECT_EQ(proposed, QStringLiteral("送审工程(审定).yss"));
        EXPECT_TRUE(QFile::exists(saved));
        EXPECT_EQ(QFileInfo(audit->GetFileName()), QFileInfo(saved));
        EXPECT_FALSE(audit->IsModified());
        // The audit template goes again: later steps see the template folder as it was.
        ASSERT_TRUE(auditDir.startsWith(templates) && auditDir.endsWith(QStringLiteral("/审计")));
        EXPECT_TRUE(QDir(auditDir).removeRecursively());
    }

    // ---- pages made on first use: in the window now in front, the page 工程信息 is built when
    // its tab is clicked and shows the unit's information; on 工料机汇总, "价" on the page's
    // toolbar shows the price panel, one panel however often it is toggled, searching for the
    // focused line.
    {
        TProjectChildwin* w = window();
        ASSERT_TRUE(w);
        model::TStructNode* unit = nullptr;
        for (int i = 0; i < w->ProFile()->StructRoot()->GetStructCount() && !unit; ++i)
            if (model::TStructNode* n = w->ProFile()->StructRoot()->GetStructNodes(i); n->Attrib != model::saRoot)
                unit = n;
        ASSERT_TRUE(unit);
        ASSERT_TRUE(clickStructNode(w, unit));
        ASSERT_TRUE(clickPageTab(w, 1));
        settle();
        info::TFileInfoPage* infoPage = w->MadeFileInfoPage();
        ASSERT_TRUE(infoPage);
        EXPECT_EQ(w->nbBudgetPage->currentWidget(), infoPage);
        ASSERT_TRUE(infoPage->CurrentFileInfo());
        EXPECT_EQ(infoPage->lstProInfos->topLevelItemCount(), infoPage->CurrentFileInfo()->GetItemCount());

        ASSERT_TRUE(clickPageTab(w, 8));
        settle();
        TBasicListPage* summary = w->BasicListPage();
        ASSERT_TRUE(summary && summary->RowCount() > 0);
        summary->lstBasicList->SetFocusedNode(summary->lstBasicList->Source()->Row(0, 0));
        const model::TBasicItem* focused = summary->FocusedItem();
        ASSERT_TRUE(focused);
        auto* bar = summary->findChild<QToolBar*>(QStringLiteral("tbBasicList"));
        ASSERT_TRUE(bar);
        QAction* toggle = summary->PriceSlot->Toggle();
        QWidget* button = bar->widgetForAction(toggle);
        ASSERT_TRUE(button);
        if (toggle->isChecked()) {  // an earlier step left the panel shown
            QTest::mouseClick(button, Qt::LeftButton);
            settle();
        }
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        TBasicPricePanel* panel = summary->MadePricePanel();
        ASSERT_TRUE(panel);
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->tbxdtmPricesearchkey->text(),
                  focused->SimpleName.isEmpty() ? focused->Name : focused->SimpleName);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_FALSE(panel->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
        EXPECT_TRUE(panel->isVisible());
        EXPECT_EQ(summary->findChildren<TBasicPricePanel*>().size(), 1);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    // ---- the next start: the sample as the day left it, given on the command line, opens
    // while the splash waits in a window built ahead, hidden; once the main window shows, the
    // user sees what the main window's own open of it shows, and nothing asks or tells
    // anything on either road
    {
        QString samplePath;
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* pw = qobject_cast<TProjectChildwin*>(sub->widget()))
                if (QFileInfo(pw->GetFileName()).fileName() == QStringLiteral("示例工程.yss"))
                    samplePath = pw->GetFileName();
        ASSERT_FALSE(samplePath.isEmpty());
        auto restart = [&](bool prepared) {
            app::test::CloseMainWindow(main);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            main = std::make_unique<app::TMainDlg>(samplePath);
            main->resize(1600, 1000);
            if (prepared)
                main->PrepareStartDocument();
            EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty()) << "nothing shows before the main window";
            main->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
            settle();
        };
        messages.clear();
        restart(false);
        const QStringList usual = test::ShownDocument(*main);
        ASSERT_TRUE(window()) << "the sample opens";
        EXPECT_GT(usual.size(), 10) << "captions, structure and grid rows";
        EXPECT_EQ(QFileInfo(window()->GetFileName()), QFileInfo(samplePath));
        restart(true);
        EXPECT_EQ(test::ShownDocument(*main), usual);
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
}

// ---- 导入计价2007文件...: with a reader installed (here the in-memory one that stands for the
// outside component), a 2007 project becomes a new project beside it from the sample
// template, calculated, and opens in its own window
TEST_F(DayOfWorkTest, A2007ProjectThroughTheInstalledReaderOpensCalculated) {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    exchange::InstallOlderEditionActions(*main);
    namespace e07 = testsupport::e2007;
    auto project = std::make_shared<e07::MemProject>();
    e07::MemStruct& whole = project->AddNode(exchange::e07WholeProject, QStringLiteral("二〇〇七工程"));
    e07::MemStruct& civil = project->AddNode(exchange::e07UnitProject, QStringLiteral("土建"), &whole, 1);
    e07::MemRow& division = civil.AddSheet(exchange::e07SheetBills).Root.Add(exchange::e07RowDivision, QStringLiteral("土石方"));
    e07::MemRow& bill = division.Add(53, QStringLiteral("挖一般土方"), QStringLiteral("010101002001"));
    bill.Set(QStringLiteral("编号"), QStringLiteral("010101002001")).Set(QStringLiteral("单位"), QStringLiteral("m3"))
        .Set(QStringLiteral("调整量"), QStringLiteral("10"));
    e07::MemRow& ration = bill.Add(exchange::e07RowRation, QStringLiteral("挖土方"), QStringLiteral("07-1"));
    ration.Set(QStringLiteral("单位"), QStringLiteral("m3")).Set(QStringLiteral("数量表达式"), QStringLiteral("10"));
    for (const char* rate : {"人工系数", "材料系数", "机械系数"})
        ration.Set(QString::fromUtf8(rate), 1);
    // Per m3: 1.5 工日 at the summary's 90, 4 kg at 3.5, 0.1 台班 at its own 120.
    auto line = [&ration](const char* ACode, const char* AName, int AKind, double AAmount, double APrice) {
        e07::MemRow& r = ration.Add(0, QString::fromUtf8(AName), QString::fromLatin1(ACode));
        r.ResourceKind = AKind;
        r.Set(QStringLiteral("编号"), QString::fromLatin1(ACode)).Set(QStringLiteral("原始量"), AAmount)
            .Set(QStringLiteral("预算单价"), APrice).Set(QStringLiteral("直接费"), APrice)
            .Set(QStringLiteral("消耗量系数"), 1);
    };
    line("R07", "人工", exchange::e07ResLabour, 1.5, 50);
    line("C07", "水泥", exchange::e07ResMaterial, 4, 3);
    line("J07", "搅拌机", exchange::e07ResMachine, 0.1, 120);
    project->AddSummaryLine(QStringLiteral("人工"), QStringLiteral("R07"), {}, {}).Set(QStringLiteral("市场价"), 90);
    project->AddSummaryLine(QStringLiteral("水泥"), QStringLiteral("C07"), {}, {}).Set(QStringLiteral("市场价"), 3.5);
    exchange::RegisterEdition2007Source([project] { return std::make_unique<e07::MemorySource>(project); });

    const QString old = docPath(QStringLiteral("二〇〇七工程.yszj"));
    {
        QFile f(old);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("2007");
    }
    const QString converted = docPath(QStringLiteral("二〇〇七工程.yss"));
    QFile::remove(converted);
    bool wizardShown = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* files = qobject_cast<QFileDialog*>(d)) {
            files->selectFile(old);
            return int(QDialog::Accepted);
        }
        auto* wizard = qobject_cast<exchange::TImportBudget2007Dlg*>(d);
        if (!wizard)
            return int(QDialog::Rejected);
        wizardShown = true;
        if (wizard->lvtemplates->count() == 0)
            return int(QDialog::Rejected);
        wizard->btnBtnNext->click();
        wizard->btnImport->click();
        if (!wizard->btnOK->isEnabled())
            return int(QDialog::Rejected);
        wizard->btnOK->click();
        return wizard->result();
    });
    answers = {true};  // "数据转化": Yes
    ASSERT_TRUE(mainAction("actfile_Importbudget2007")->isEnabled());
    mainAction("actfile_Importbudget2007")->trigger();
    settle();
    app::SetDialogAnswerer({});
    exchange::RegisterEdition2007Source({});
    ASSERT_TRUE(wizardShown) << messages.join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo::exists(converted)) << messages.join(u'|').toStdString();
    TProjectChildwin* imported = window();
    ASSERT_TRUE(imported);
    EXPECT_EQ(QFileInfo(imported->FileName).canonicalFilePath(), QFileInfo(converted).canonicalFilePath());
    model::TStructRoot* root = imported->ProFile()->StructRoot();
    EXPECT_EQ(root->View->GetName(), QStringLiteral("二〇〇七工程"));
    ASSERT_EQ(root->GetStructCount(), 1);
    model::TStructNode* unit = root->GetStructNodes(0);
    EXPECT_EQ(unit->View->GetName(), QStringLiteral("土建"));
    unit->LoadAllSheetsByLazy();
    ASSERT_GE(unit->GetSheetCount(), 1);
    TObjectNode* importedBill = nullptr;
    TObjectNode* importedRation = nullptr;
    for (TObjectNode* n = unit->GetSheetNodes(0); n; n = n->GetNext2()) {
        if (n->Attrib == model::saBill)
            importedBill = n;
        if (n->Attrib == model::saRation)
            importedRation = n;
    }
    ASSERT_TRUE(importedBill && importedRation);
    EXPECT_EQ(importedBill->View->GetCode(), QStringLiteral("010101002001"));
    EXPECT_NEAR(importedRation->View->Price, 1.5 * 90 + 4 * 3.5 + 0.1 * 120, 1e-6);
    EXPECT_NEAR(importedBill->View->Price, 161, 1e-6);
    EXPECT_EQ(QDir(docPath(QString())).entryList({QStringLiteral("Temp_KAVO*")}, QDir::Files | QDir::Hidden),
              QStringList());
}

// ---- 保存 and 关闭 of a user who never used the cloud: no sign-in window. A cloud project
// of a user who signed in before asks, and x on that window neither cancels the close nor
// loses the save.
TEST_F(DayOfWorkTest, SavingAndClosingAskNoCloudSignInOfAUserWhoNeverUsedIt) {
    const app::TProgramHooks savedProgram = app::ProgramHooks();
    const app::TChildwinHooks savedChildwin = app::ChildwinHooks();
    InstallProgramHooks();  // the cloud steps of a save, as the program ships them
    QString saveAnswer;
    app::OpenSaveHooks().AskSaveFileName = [&](const QString&, const QString&, const QString&, const QString&) {
        return saveAnswer;
    };
    int signIns = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (qobject_cast<cloud::TCoopUserLoginDlg*>(d)) {
            ++signIns;
            return int(QDialog::Rejected);  // the window's x
        }
        if (qobject_cast<QMessageBox*>(d))
            return int(QMessageBox::Yes);  // "文件 … 已修改,是否要保存修改内容"
        return int(QDialog::Rejected);
    });
    if (!app::UserClass())
        app::CreateUserClass(QString(), docPath(QStringLiteral("用户")));
    app::UserClass()->JointLoginName.clear();
    QString sampleTemplate;
    for (QDirIterator it(system->GetTemplatesDir(), {QStringLiteral("*.yss")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext() && sampleTemplate.isEmpty();)
        sampleTemplate = it.next();
    ASSERT_FALSE(sampleTemplate.isEmpty());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    const int before = int(main->MdiArea()->subWindowList().size());

    // A new project saved: no sign-in window.
    ASSERT_TRUE(main->Routines().NewFromTemplate(sampleTemplate));
    settle();
    ASSERT_TRUE(window());
    saveAnswer = docPath(QStringLiteral("新工程.yss"));
    mainAction("actfile_save")->trigger();
    settle();
    EXPECT_TRUE(QFileInfo(saveAnswer).isFile());
    EXPECT_EQ(signIns, 0);
    // Changed and closed: Yes saves and the window goes, again without the sign-in.
    window()->SetModified(true);
    const QDateTime first = QFileInfo(saveAnswer).lastModified();
    QTest::qWait(20);
    main->MdiArea()->closeActiveSubWindow();
    settle();
    EXPECT_EQ(int(main->MdiArea()->subWindowList().size()), before);
    EXPECT_EQ(signIns, 0);
    documents::TProjectFile saved;
    EXPECT_TRUE(saved.Loadfromfile(saveAnswer)) << saved.LastError.toStdString();

    // A never-saved project closed: Yes, the save dialog's file, and the window goes.
    ASSERT_TRUE(main->Routines().NewFromTemplate(sampleTemplate));
    settle();
    saveAnswer = docPath(QStringLiteral("关闭时保存.yss"));
    main->MdiArea()->closeActiveSubWindow();
    settle();
    EXPECT_TRUE(QFileInfo(saveAnswer).isFile());
    EXPECT_EQ(int(main->MdiArea()->subWindowList().size()), before);
    EXPECT_EQ(signIns, 0);

    // A cloud project of a user who has signed in before: the sign-in is offered, and its x
    // leaves the project saved and the close done.
    app::UserClass()->JointLoginName = QStringLiteral("张三");
    ASSERT_TRUE(main->Routines().NewFromTemplate(sampleTemplate));
    settle();
    window()->ProFile()->Version->IsCloudProject = true;
    saveAnswer = docPath(QStringLiteral("云工程.yss"));
    main->MdiArea()->closeActiveSubWindow();
    settle();
    EXPECT_EQ(signIns, 1);
    EXPECT_TRUE(QFileInfo(saveAnswer).isFile());
    EXPECT_EQ(int(main->MdiArea()->subWindowList().size()), before) << "x on the sign-in cancelled the close";
    // The same at the program's exit: the main window closes, the project saved.
    ASSERT_TRUE(main->Routines().NewFromTemplate(sampleTemplate));
    settle();
    window()->ProFile()->Version->IsCloudProject = true;
    saveAnswer = docPath(QStringLiteral("退出时保存.yss"));
    EXPECT_TRUE(main->close()) << "x on the sign-in cancelled the exit";
    settle();
    EXPECT_EQ(signIns, 2);
    EXPECT_TRUE(QFileInfo(saveAnswer).isFile());
    app::SetDialogAnswerer({});
    app::ProgramHooks() = savedProgram;
    app::ChildwinHooks() = savedChildwin;
}

// ---- 打印 on a project not yet calculated: one Yes calculates, checks and reaches the print
// dialog; the check window shows the check's score, and no score before any check.
TEST_F(DayOfWorkTest, OneYesCalculatesChecksAndPrints) {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w) << "the first start opens the sample";
    // The sample template's check items came with the project.
    const documents::TCheckList& scheme = *w->ProFile()->CheckList;
    QStringList names;
    for (int i = 0; i < scheme.ItemCount(); ++i)
        names << scheme.Items(i)->Name;
    for (const char* name : {"清单编码重复", "清单工程量为零", "清单综合单价为零", "清单计量单位不规范", "清单项目特征为空"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(name))) << name << ": " << names.join(u',').toStdString();
    // Before any check the window shows no score (and no verdict about the tender).
    mainAction("actFlow_Check_view")->trigger();
    settle();
    app::TCheckFileDataDlg* check = app::CheckFileDataDlg();
    ASSERT_TRUE(app::IsCheckFileDataShowing());
    EXPECT_TRUE(check->lblScore->text().isEmpty()) << check->lblScore->text().toStdString();
    EXPECT_FALSE(check->lblErrorMsg->text().contains(QStringLiteral("废标")));
    check->close();

    if (mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstEdit);
    TReportPanel& p = *w->ReportPanel;
    ASSERT_TRUE(p.FReportIntf);
    std::shared_ptr<report::TReportLibrary> library = TReportPanel::SharedLibrary();
    report::TLibraryDialogs& dialogs = *library->LibraryDialogHooks()();
    const QString pdf = docPath(QStringLiteral("一次打印.pdf"));
    int printDialogs = 0;
    dialogs.PrintDialog = [&](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
        ++printDialogs;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    // The unit's summary form, previewed.
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    QTreeWidgetItem* form = nullptr;
    for (int k = 0; k < p.ClassBox()->count() && !form; ++k) {
        p.ClassBox()->setCurrentIndex(k);
        settle();
        for (QTreeWidgetItemIterator it(p.List()); *it && !form; ++it)
            if ((*it)->text(1) == QStringLiteral("单位工程投标报价汇总表"))
                form = *it;
    }
    ASSERT_TRUE(form);
    p.List()->setCurrentItem(form);
    emit p.List()->itemDoubleClicked(form, 1);
    settle();
    ASSERT_TRUE(p.FPreparedReport);
    messages.clear();
    answers = {true};
    windowAction(w, "actRep_Print")->trigger();
    settle();
    EXPECT_EQ(messages, QStringList{QStringLiteral("工程点击[计算]，并[检查]后才能打印。是否要直接计算并检查？")})
        << messages.join(u'|').toStdString();
    for (int i = 0; i < scheme.ItemCount(); ++i)
        EXPECT_FALSE(scheme.Items(i)->IsError() && scheme.Items(i)->BidBlocking)
            << scheme.Items(i)->Name.toStdString() << ' ' << scheme.Items(i)->ResultCount() << ' '
            << (scheme.Items(i)->ResultCount() ? scheme.Items(i)->Results(0)->fCode.toStdString() : std::string());
    EXPECT_FALSE(CalculationRunning());
    EXPECT_EQ(w->Document()->Version().StatusMod, documents::fstCheck);
    EXPECT_EQ(printDialogs, 1) << "one Yes reaches the print dialog";
    EXPECT_TRUE(QFileInfo(pdf).isFile());
    ASSERT_TRUE(app::IsCheckFileDataShowing());
    EXPECT_TRUE(check->lblScore->text().endsWith(QStringLiteral("分"))) << check->lblScore->text().toStdString();
    check->close();

    // A bill without quantity fails a 拦标 item: the same Yes calculates and checks, and the
    // print stops with the findings in the check window.
    mainAction("actFlow_Edit")->trigger();
    ASSERT_EQ(w->Document()->Version().StatusMod, documents::fstEdit);
    TObjectNode* bill = nullptr;
    for (TObjectNode* n = unit->GetTopitem2(); n && !bill; n = n->GetNofxNext2())
        if (n->Attrib == model::saBill)
            bill = n;
    ASSERT_TRUE(bill);
    bill->View->Amount = 0;
    bill->View->AmountExpression.clear();
    messages.clear();
    answers = {true};
    windowAction(w, "actRep_Print")->trigger();
    settle();
    EXPECT_EQ(messages, (QStringList{QStringLiteral("工程点击[计算]，并[检查]后才能打印。是否要直接计算并检查？"),
                                     QStringLiteral("文件检查发现拦标错误，请修改后再打印。")}))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(printDialogs, 1) << "no print dialog after a 拦标 finding";
    ASSERT_TRUE(app::IsCheckFileDataShowing());
    EXPECT_FALSE(check->lblScore->text().isEmpty());
    EXPECT_GE(check->cbbErrorCheckItem->findText(QStringLiteral("清单工程量为零")), 0);
    check->close();
    dialogs.PrintDialog = {};
}

// ---- 检查 finds what the sample's check items look for: a bill list whose 项目特征 are all
// empty, with a price of 0 and a unit missing, no longer gets 100分.
TEST_F(DayOfWorkTest, TheSampleChecksFindEmptyFeaturesZeroPricesAndMissingUnits) {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w);
    if (mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    std::function<void(model::TStructNode*)> loadAll = [&](model::TStructNode* ANode) {
        ANode->LoadAllSheetsByLazy();
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            loadAll(ANode->GetStructNodes(i));
    };
    loadAll(w->ProFile()->StructRoot());
    int bills = 0;
    TObjectNode* noUnit = nullptr;
    for (TObjectNode* n = w->ProFile()->StructRoot()->GetTopitem2(); n; n = n->GetNofxNext2())
        if (n->Attrib == model::saBill) {
            n->View->IndContent.clear();
            ++bills;
            if (!noUnit && n->StructNode() == unit)
                noUnit = n;
        }
    ASSERT_GT(bills, 0);
    ASSERT_TRUE(noUnit);
    // A unit with a note in it ("/"), which the unit item reports.
    noUnit->View->Units = QStringLiteral("m2/处");
    // A bill without its norm items: nothing prices it.
    TObjectNode* unpriced = nullptr;
    for (TObjectNode* n = unit->GetTopitem2(); n && !unpriced; n = n->GetNofxNext2())
        if (n->Attrib == model::saBill && n != noUnit && n->NodeCount() > 0)
            unpriced = n;
    ASSERT_TRUE(unpriced);
    while (unpriced->NodeCount() > 0)
        unpriced->DeleteNode(0);
    mainAction("actFlow_Calc")->trigger();
    ASSERT_TRUE(waitForCalculation());
    mainAction("actFlow_Check")->trigger();
    settle();
    app::TCheckFileDataDlg* check = app::CheckFileDataDlg();
    ASSERT_TRUE(app::IsCheckFileDataShowing());
    check->btnRun->click();
    settle();
    const documents::TCheckList& scheme = *w->ProFile()->CheckList;
    auto item = [&](const char* AName) -> const documents::TCheckItem* {
        for (int i = 0; i < scheme.ItemCount(); ++i)
            if (scheme.Items(i)->Name == QString::fromUtf8(AName))
                return scheme.Items(i);
        return nullptr;
    };
    const documents::TCheckItem* features = item("清单项目特征为空");
    const documents::TCheckItem* units = item("清单计量单位不规范");
    ASSERT_TRUE(features && units);
    EXPECT_EQ(features->ResultCount(), bills) << "every bill without 项目特征";
    ASSERT_GE(units->ResultCount(), 1);
    bool found = false;
    for (int i = 0; i < units->ResultCount(); ++i)
        found = found || units->Results(i)->fID == noUnit->GetID();
    EXPECT_TRUE(found);
    const documents::TCheckItem* prices = item("清单综合单价为零");
    ASSERT_TRUE(prices);
    ASSERT_EQ(prices->ResultCount(), 1);
    EXPECT_EQ(prices->Results(0)->fID, unpriced->GetID());
    // By hand: five selected items of 20 each; three warnings (not 拦标) cost 10 each.
    EXPECT_EQ(scheme.Score, 70);
    EXPECT_EQ(check->lblScore->text(), QString::number(scheme.Score) + QStringLiteral("分"));
    check->close();
}

// ---- 数据浏览 closed by its own x comes back through the main window's "数据浏览" beside
// "结构", and the project keeps the state.
TEST_F(DayOfWorkTest, TheClosedLibraryDockComesBackFromTheMainWindow) {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w && w->LibraryDock);
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    QDockWidget* dock = w->LibraryDock->tbxdckblpnlDB;
    QAction* show = mainAction("actPro_ShowDataBrowser");
    ASSERT_TRUE(show);
    EXPECT_EQ(show->text(), QStringLiteral("数据浏览"));
    QToolBar* structureBar = nullptr;
    for (QToolBar* bar : main->findChildren<QToolBar*>())
        if (bar->actions().contains(show) && bar->actions().contains(mainAction("actPro_ShowStructTree")))
            structureBar = bar;
    EXPECT_TRUE(structureBar) << "on the structure toolbar beside 结构";
    dock->show();
    settle();
    dock->close();
    settle();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(w->ProFile()->ShowDataBrowser);
    ASSERT_TRUE(mainAction("actPro_ShowDataBrowser")->isEnabled());
    EXPECT_FALSE(show->isChecked());
    show->trigger();
    settle();
    EXPECT_FALSE(dock->isHidden());
    EXPECT_TRUE(w->ProFile()->ShowDataBrowser);
    EXPECT_TRUE(mainAction("actPro_ShowDataBrowser")->isChecked());
    show->trigger();
    settle();
    EXPECT_TRUE(dock->isHidden());
    EXPECT_FALSE(w->ProFile()->ShowDataBrowser);
}



// ---- the editing road: every edit prices the bill, the page and the tree at once ------------

class DayOfWorkEditingTest : public DayOfWorkTest {
protected:
    // The main window shown, the sample opened on 装饰工程's bill page.
    TProjectChildwin* openDecoration() {
        main->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(main.get()));
        main->activateWindow();
        QTest::qWaitForWindowActive(main.get());
        settle();
        TProjectChildwin* w = window();
        if (!w)
            return nullptr;
        unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        if (!unit || !clickStructNode(w, unit))
            return nullptr;
        settle();
        return w->ActiveSheetNode() ? w : nullptr;
    }
    // The grid's text of the column captioned ACaption on ANode's row.
    static QString shownText(TProjectChildwin* w, TObjectNode* ANode, const QString& ACaption) {
        for (int i = 0; i < w->lstBudgetNode->ColumnCount(); ++i)
            if (w->lstBudgetNode->Column(i)->Caption() == ACaption && w->lstBudgetNode->Column(i)->Visible())
                return w->Source().Text(TBudgetNodeSource::RowOf(ANode), w->lstBudgetNode->Column(i)->AbsoluteIndex);
        ADD_FAILURE() << "no column " << ACaption.toStdString();
        return {};
    }
    // The footer cell of the column captioned ACaption.
    static QString footerText(TProjectChildwin* w, const QString& ACaption) {
        for (int i = 0; i < w->lstBudgetNode->ColumnCount(); ++i)
            if (w->lstBudgetNode->Column(i)->Caption() == ACaption && w->lstBudgetNode->Column(i)->Visible())
                return w->lstBudgetNode->FooterText(w->lstBudgetNode->Column(i));
        ADD_FAILURE() << "no column " << ACaption.toStdString();
        return {};
    }
    // The total the structure tree paints beside a node.
    static QString treeTotal(TProjectChildwin* w, model::TStructNode* ANode) {
        QTreeWidgetItem* item = w->StructItemOf(ANode);
        if (!item)
            return {};
        return w->StructTree().Describe(w->tvStructTree->indexFromItem(item)).Total.trimmed();
    }
    // Bill, page footer and tree as the hand prices them.
    void expectPricedAtOnce(TProjectChildwin* w, const TUnitPrice& AHand, const char* AWhen) {
        for (const auto& [code, price] : AHand.Bills) {
            TObjectNode* bill = rowWithCode(w->ActiveSheetNode(), code);
            ASSERT_TRUE(bill) << code.toStdString();
            EXPECT_NEAR(shownText(w, bill, QStringLiteral("综合合价")).toDouble(), price.Total, 0.001)
                << AWhen << ' ' << code.toStdString();
        }
        EXPECT_NEAR(footerText(w, QStringLiteral("综合合价")).toDouble(), AHand.PartItems, 0.001) << AWhen;
        EXPECT_EQ(treeTotal(w, unit).toStdString(), QString::number(AHand.Total, 'f', 2).toStdString()) << AWhen;
    }
    model::TStructNode* unit = nullptr;
};

TEST_F(DayOfWorkEditingTest, ANormItemPricesItsBillThePageAndTheTreeAtOnce) {
    const TLibrary lib = TLibrary::Read();
    const TRates rates;
    std::vector<TBillPlan> bills = sampleBillPlans(lib);
    auto billPlan = [&bills](const char* ACode) -> TBillPlan& {
        for (TBillPlan& b : bills)
            if (b.Code == QLatin1String(ACode))
                return b;
        ADD_FAILURE() << ACode;
        return bills.front();
    };
    TProjectChildwin* w = openDecoration();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    expectPricedAtOnce(w, priceByHand(lib, bills, rates), "as opened");

    // A code typed into the input row that "插入子行" gives the ceiling bill.
    TObjectNode* ceiling = rowWithCode(sheet, QStringLiteral("011302001"));
    ASSERT_TRUE(ceiling);
    clickRow(w, ceiling);
    windowAction(w, "actBudget_AddSubNode")->trigger();
    settle();
    TObjectNode* blank = ceiling->GetLastChild2();
    ASSERT_EQ(blank->Attrib, model::saBlank);
    typeIntoCell(w, blank, 4, QStringLiteral("14-3"));
    billPlan("011302001").Norms.push_back({QStringLiteral("14-3"), 620 / 100.0});
    expectPricedAtOnce(w, priceByHand(lib, bills, rates), "14-3 typed");

    // 13-1 double-clicked in the 定额 dock onto the ceiling-coat bill.
    TObjectNode* ceilingCoat = rowWithCode(sheet, QStringLiteral("011407002"));
    ASSERT_TRUE(ceilingCoat);
    clickRow(w, ceilingCoat);
    libraries::TDataBaseViewDlg* normFrame = nullptr;
    for (libraries::TDataBaseViewDlg* f : w->LibraryDock->Frames)
        if (f && f->LibraryKind == model::saRation && !normFrame)
            normFrame = f;
    ASSERT_TRUE(normFrame);
    if (!w->LibraryDock->tbxdckblpnlDB->isVisible())
        w->LibraryDock->tbxdckblpnlDB->toggleViewAction()->trigger();
    w->LibraryDock->sbxpgcDB->tabBar()->setCurrentIndex(w->LibraryDock->sbxpgcDB->indexOf(normFrame));
    settle();
    quintptr plasterRow = 0;
    std::vector<QTreeWidgetItem*> toOpen{normFrame->tvDBRation->topLevelItem(0)};
    while (!toOpen.empty() && !plasterRow) {
        QTreeWidgetItem* item = toOpen.back();
        toOpen.pop_back();
        normFrame->OpenTreeNode(item);
        for (int i = 0; i < item->childCount(); ++i)
            toOpen.push_back(item->child(i));
        normFrame->tvDBRation->setCurrentItem(item);
        for (quintptr r : normFrame->ListRows())
            if (normFrame->RowText(r, 1) == QStringLiteral("13-1"))
                plasterRow = r;
    }
    ASSERT_TRUE(plasterRow);
    {
        app::TBudgetTreeList* list = normFrame->lstDBBasicList;
        app::TBudgetTreeListColumn* codeColumn = nullptr;
        for (int i = 0; i < list->ColumnCount(); ++i)
            if (list->Column(i)->AbsoluteIndex == 1 && list->Column(i)->Visible())
                codeColumn = list->Column(i);
        ASSERT_TRUE(codeColumn);
        QTreeView* view = list->ViewOf(codeColumn);
        const QModelIndex at = list->IndexOf(plasterRow, codeColumn);
        view->scrollTo(at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
    }
    settle();
    billPlan("011407002").Norms.push_back({QStringLiteral("13-1"), 980 / 100.0});
    expectPricedAtOnce(w, priceByHand(lib, bills, rates), "13-1 from the dock");

    // Without auto-calculation an edit leaves the figures as they were and the status lamp
    // asks for 计算; 计算 prices them and the lamp goes back.
    w->ProFile()->FileRule->HasAutoCalc = false;
    w->RefreshStatusBar();
    EXPECT_FALSE(w->FiguresStale());
    const TUnitPrice before = priceByHand(lib, bills, rates);
    TObjectNode* paint = rowWithCode(sheet, QStringLiteral("011407001"));
    ASSERT_TRUE(paint);
    clickRow(w, paint);
    windowAction(w, "actBudget_AddSubNode")->trigger();
    settle();
    typeIntoCell(w, paint->GetLastChild2(), 4, QStringLiteral("14-3"));
    EXPECT_TRUE(w->FiguresStale());
    EXPECT_TRUE(w->lblStatusLamp->toolTip().contains(QStringLiteral("计算"))) << w->lblStatusLamp->toolTip().toStdString();
    expectPricedAtOnce(w, before, "not calculated");
    mainAction("actFlow_Calc")->trigger();
    ASSERT_TRUE(waitForCalculation());
    EXPECT_FALSE(w->FiguresStale());
    billPlan("011407001").Norms.push_back({QStringLiteral("14-3"), 2050 / 100.0});
    expectPricedAtOnce(w, priceByHand(lib, bills, rates), "calculated");
}


// The open cell editor of the bill grid takes AText as typed keys and Enter; false when none is
// open. AColumnId: the column it must be open in.
static bool typeIntoOpenEditor(TProjectChildwin* w, int AColumnId, const QString& AText) {
    QTreeView* view = nullptr;
    for (QTreeView* v : w->lstBudgetNode->findChildren<QTreeView*>())
        for (QWidget* e : v->findChildren<QWidget*>(QStringLiteral("InplaceEditor")))
            if (e->isVisible())
                view = v;
    if (!view)
        view = w->lstBudgetNode;
    app::TBudgetTreeListColumn* c = w->lstBudgetNode->Column(w->lstBudgetNode->currentIndex().column());
    EXPECT_TRUE(c && c->AbsoluteIndex == AColumnId) << "the editor is open in column " << (c ? c->AbsoluteIndex : -1);
    QWidget* editor = nullptr;
    for (QWidget* e : w->lstBudgetNode->findChildren<QWidget*>(QStringLiteral("InplaceEditor")))
        if (e->isVisible())
            editor = e;
    if (!editor)
        return false;
    QTest::keyClicks(editor, AText);
    QTest::keyClick(editor, Qt::Key_Return);
    return true;
}

TEST_F(DayOfWorkEditingTest, ACodeTypedAfterInsertIsLookedUpAtOnce) {
    const TLibrary lib = TLibrary::Read();
    const TRates rates;
    std::vector<TBillPlan> bills = sampleBillPlans(lib);
    TProjectChildwin* w = openDecoration();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* ceiling = rowWithCode(sheet, QStringLiteral("011302001"));
    ASSERT_TRUE(ceiling);
    TObjectNode* board = ceiling->GetfirstChild2();
    ASSERT_EQ(board->View->GetCode(), QStringLiteral("13-2"));
    const int children = ceiling->NodeCount();
    // Insert on the norm row, whose name cell was clicked: the new row opens in its code cell.
    clickRow(w, board);
    pressInGrid(w, Qt::Key_Insert);
    ASSERT_EQ(ceiling->NodeCount(), children + 1);
    TObjectNode* input = ceiling->Nodes(0);
    ASSERT_EQ(input->Attrib, model::saBlank);
    EXPECT_EQ(w->FocusedNode(), input);
    ASSERT_TRUE(typeIntoOpenEditor(w, 4, QStringLiteral("14-3")));
    settle();
    // The code was looked up the first time: the norm item stands where the input row stood,
    // before 13-2, with the bill's quantity in its unit.
    ASSERT_EQ(ceiling->NodeCount(), children + 1) << shownRows(w).join(u' ').toStdString();
    TObjectNode* paint = ceiling->Nodes(0);
    EXPECT_EQ(paint->Attrib, model::saRation);
    EXPECT_EQ(paint->View->GetCode(), QStringLiteral("14-3"));
    EXPECT_EQ(paint->View->AmountExpression.remove(u' '), QStringLiteral("(Q)/100"));
    EXPECT_NEAR(paint->View->GetAmount(), 6.2, 1e-9);
    EXPECT_EQ(ceiling->Nodes(1), board);
    for (TBillPlan& b : bills)
        if (b.Code == QStringLiteral("011302001"))
            b.Norms.insert(b.Norms.begin(), {QStringLiteral("14-3"), 6.2});
    expectPricedAtOnce(w, priceByHand(lib, bills, rates), "14-3 after Insert");

    // Insert on a bill row: the new row stands before that bill, at its level, not in the
    // bill above; a bill code typed into it makes a bill there.
    TObjectNode* varnish = rowWithCode(sheet, QStringLiteral("011406001"));
    ASSERT_TRUE(varnish);
    const int index = varnish->IndexInParent();
    clickRow(w, varnish);
    pressInGrid(w, Qt::Key_Insert);
    TObjectNode* row = w->FocusedNode();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Attrib, model::saBlank);
    EXPECT_EQ(row->ParentNode(), varnish->ParentNode());
    EXPECT_EQ(row->IndexInParent(), index);
    EXPECT_EQ(ceiling->NodeCount(), children + 1) << "the bill above keeps its rows";
    ASSERT_TRUE(typeIntoOpenEditor(w, 4, QStringLiteral("010101001")));
    settle();
    TObjectNode* site = varnish->ParentNode()->Nodes(index);
    ASSERT_TRUE(site);
    EXPECT_EQ(site->Attrib, model::saBill);
    EXPECT_TRUE(site->View->GetCode().startsWith(QStringLiteral("010101001")));
    EXPECT_EQ(varnish->IndexInParent(), index + 1);
    EXPECT_EQ(ceiling->NodeCount(), children + 1);

    // A code typed into the name cell of an input row makes a self-made norm item of that
    // name; the code typed into its code cell then puts the library item in its
    // place with the bill's quantity in its unit.
    clickRow(w, board);
    pressInGrid(w, Qt::Key_Insert);
    TObjectNode* named = w->FocusedNode();
    ASSERT_TRUE(named && named->Attrib == model::saBlank);
    typeIntoCell(w, named, 5, QStringLiteral("14-1"));
    TObjectNode* own = nullptr;
    for (int i = 0; i < ceiling->NodeCount(); ++i)
        if (ceiling->Nodes(i)->Attrib == model::saRation && ceiling->Nodes(i)->View->GetName() == QStringLiteral("14-1"))
            own = ceiling->Nodes(i);
    ASSERT_TRUE(own) << shownRows(w).join(u' ').toStdString();
    typeIntoCell(w, own, 4, QStringLiteral("14-1"));
    TObjectNode* looked = nullptr;
    for (int i = 0; i < ceiling->NodeCount(); ++i)
        if (ceiling->Nodes(i)->View->GetCode() == QStringLiteral("14-1"))
            looked = ceiling->Nodes(i);
    ASSERT_TRUE(looked) << shownRows(w).join(u' ').toStdString();
    EXPECT_EQ(looked->Attrib, model::saRation);
    EXPECT_EQ(looked->View->AmountExpression.remove(u' '), QStringLiteral("(Q)/100"));
    EXPECT_NEAR(looked->View->GetAmount(), 6.2, 1e-9);
}

TEST_F(DayOfWorkEditingTest, BillsFromTheLibraryDockComeInTheOrderChosen) {
    TProjectChildwin* w = openDecoration();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* ceiling = rowWithCode(sheet, QStringLiteral("011302001"));
    ASSERT_TRUE(ceiling);
    clickRow(w, ceiling);
    libraries::TDataBaseViewDlg* billFrame = nullptr;
    for (libraries::TDataBaseViewDlg* f : w->LibraryDock->Frames)
        if (f && f->LibraryKind == model::saBill && !billFrame)
            billFrame = f;
    ASSERT_TRUE(billFrame) << "a frame of the bill library";
    if (!w->LibraryDock->tbxdckblpnlDB->isVisible())
        w->LibraryDock->tbxdckblpnlDB->toggleViewAction()->trigger();
    w->LibraryDock->sbxpgcDB->tabBar()->setCurrentIndex(w->LibraryDock->sbxpgcDB->indexOf(billFrame));
    settle();
    // The bills of the library's tree, opened chapter by chapter as the user clicks down.
    std::vector<QTreeWidgetItem*> billItems;
    std::vector<QTreeWidgetItem*> toOpen;
    for (int i = 0; i < billFrame->tvDBRation->topLevelItemCount(); ++i)
        toOpen.push_back(billFrame->tvDBRation->topLevelItem(i));
    while (!toOpen.empty() && billItems.size() < 5) {
        QTreeWidgetItem* item = toOpen.front();
        toOpen.erase(toOpen.begin());
        billFrame->OpenTreeNode(item);
        if (documents::TDataIndexItem* e = billFrame->TreeEntry(item); e && e->NodeType == model::ntBill)
            billItems.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            toOpen.push_back(item->child(i));
    }
    ASSERT_EQ(billItems.size(), 5u);
    QStringList chosen;
    for (QTreeWidgetItem* item : billItems) {
        billFrame->tvDBRation->setCurrentItem(item);
        // The tree's double-click on the bill's item.
        emit billFrame->tvDBRation->itemDoubleClicked(item, 0);
        settle();
        chosen << item->text(0).section(u' ', 0, 0);
    }
    // The five bills stand in the order chosen, before the bill that was focused first.
    QStringList placed;
    for (int i = 0; i < sheet->NodeCount(); ++i)
        if (TObjectNode* n = sheet->Nodes(i); n->Attrib == model::saBill && chosen.contains(n->View->GetCode().left(9)))
            placed << n->View->GetCode().left(9);
    EXPECT_EQ(placed.join(u' ').toStdString(), chosen.join(u' ').toStdString());
    EXPECT_EQ(sheet->IndexOf(ceiling), sheet->IndexOf(rowWithCode(sheet, chosen.last())) + 1);
}


// The pop-up menu of AView's viewport at AAt, as a right-click opens it: its captions (enabled
// entries marked "+"), and the entry captioned AChoose chosen (none: the menu closes). With
// ASnapshot the open menu and its window are written there (a look under Xvfb).
static QStringList popUpAndChoose(QAbstractScrollArea* AView, const QPoint& AAt, const QString& AChoose,
                                  const QString& ASnapshot = QString()) {
    QStringList captions;
    bool seen = false;
    QTimer::singleShot(50, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        seen = true;
        QAction* pick = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible())
                continue;
            const QString text = a->text().remove(u'&');
            captions << (a->isEnabled() ? QStringLiteral("+") : QString()) + text;
            if (text == AChoose && a->isEnabled())
                pick = a;
        }
        if (!ASnapshot.isEmpty()) {
            menu->grab().save(ASnapshot + QStringLiteral("-menu.png"));
            AView->window()->grab().save(ASnapshot + QStringLiteral("-window.png"));
        }
        if (pick)
            menu->setActiveAction(pick);
        menu->close();
        if (pick)
            pick->trigger();
    });
    QContextMenuEvent e(QContextMenuEvent::Mouse, AAt, AView->viewport()->mapToGlobal(AAt));
    QApplication::sendEvent(AView->viewport(), &e);
    QApplication::processEvents();
    EXPECT_TRUE(seen) << "no pop-up menu";
    return captions;
}

TEST_F(DayOfWorkEditingTest, TheGridsAndTheTreesPopUpsCarryTheirCommands) {
    TProjectChildwin* w = openDecoration();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    const QString look = qEnvironmentVariable("QV_POPUP_SNAPSHOTS");
    TObjectNode* ceiling = rowWithCode(sheet, QStringLiteral("011302001"));
    ASSERT_TRUE(ceiling);
    TObjectNode* board = ceiling->GetfirstChild2();
    // The point of ANode's name cell in the grid's view.
    auto pointOf = [&](TObjectNode* ANode) {
        app::TBudgetTreeListColumn* name = w->ColumnById(5);
        const QModelIndex at = w->lstBudgetNode->IndexOf(TBudgetNodeSource::RowOf(ANode), name);
        QTreeView* view = w->lstBudgetNode->ViewOf(name);
        view->scrollTo(at);
        return std::make_pair(view, view->visualRect(at).center());
    };
    clickRow(w, board);
    auto [view, at] = pointOf(board);
    const QStringList grid = popUpAndChoose(view, at, QStringLiteral("插入行"), look.isEmpty() ? QString() : look + QStringLiteral("/grid"));
    settle();
    // Enabled on a norm row ("+"), and the entries whose state depends on more.
    for (const char* entry : {"+插入行", "+添加行", "+删除行", "+行剪切", "+行复制", "+定额换算", "+修改取费号",
                              "+扩展功能(P)", "+全选", "+删除相同编号项"})
        EXPECT_TRUE(grid.contains(QString::fromUtf8(entry))) << entry << ": " << grid.join(u',').toStdString();
    for (const char* entry : {"插入子行", "添加分部行", "插入分部", "行粘贴", "撤消", "重做"})
        EXPECT_TRUE(grid.contains(QString::fromUtf8(entry)) || grid.contains(u'+' + QString::fromUtf8(entry)))
            << entry << ": " << grid.join(u',').toStdString();
    EXPECT_FALSE(grid.contains(QStringLiteral("+插入子行"))) << "a norm row takes no sub-row";
    EXPECT_LT(grid.indexOf(QStringLiteral("+插入行")), grid.indexOf(QStringLiteral("+定额换算")))
        << "the row commands come first";
    // 插入行 from the pop-up: the input row before the norm item, its code cell open.
    ASSERT_EQ(ceiling->Nodes(0)->Attrib, model::saBlank);
    TObjectNode* input = ceiling->Nodes(0);
    EXPECT_EQ(w->FocusedNode(), input);
    // 删除行 from the pop-up takes it away again.
    std::tie(view, at) = pointOf(input);
    answers = {true};
    popUpAndChoose(view, at, QStringLiteral("删除行"));
    settle();
    EXPECT_EQ(ceiling->GetfirstChild2(), board);
    // 行复制 on the ceiling bill, 行粘贴 on the varnish bill: a copy stands before it.
    clickRow(w, ceiling);
    std::tie(view, at) = pointOf(ceiling);
    popUpAndChoose(view, at, QStringLiteral("行复制"));
    settle();
    TObjectNode* varnish = rowWithCode(sheet, QStringLiteral("011406001"));
    clickRow(w, varnish);
    const int index = varnish->IndexInParent();
    std::tie(view, at) = pointOf(varnish);
    const QStringList again = popUpAndChoose(view, at, QStringLiteral("行粘贴"));
    settle();
    EXPECT_TRUE(again.contains(QStringLiteral("+行粘贴"))) << again.join(u',').toStdString();
    TObjectNode* copy = sheet->Nodes(index);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->View->GetCode().startsWith(QStringLiteral("011302001"))) << copy->View->GetCode().toStdString();
    EXPECT_EQ(varnish->IndexInParent(), index + 1);

    // The structure tree: the structure commands of the selected trade.
    QTreeWidgetItem* item = w->StructItemOf(unit);
    ASSERT_TRUE(item);
    const QPoint treeAt = w->tvStructTree->visualItemRect(item).center();
    QString typed = QStringLiteral("装饰工程（二次）");
    app::SetDialogAnswerer([&typed](QDialog* d) {
        for (QLineEdit* e : d->findChildren<QLineEdit*>())
            e->setText(typed);
        return int(QDialog::Accepted);
    });
    const QStringList tree = popUpAndChoose(w->tvStructTree, treeAt, QStringLiteral("重命名"),
                                            look.isEmpty() ? QString() : look + QStringLiteral("/tree"));
    app::SetDialogAnswerer({});
    settle();
    for (const char* entry : {"+项目结构设置", "+复制并粘贴", "+重命名", "+保存...", "+打开..."})
        EXPECT_TRUE(tree.contains(QString::fromUtf8(entry))) << entry << ": " << tree.join(u',').toStdString();
    EXPECT_EQ(unit->View->GetName(), typed) << "重命名 from the pop-up";
}


// A new project from the sample template, its decoration trade's bill page shown.
TEST_F(DayOfWorkEditingTest, ANewProjectsBillsPrintWithoutBlankLines) {
    TProjectChildwin* sampleWindow = openDecoration();
    ASSERT_TRUE(sampleWindow);
    QString templ;
    for (QDirIterator it(system->GetTemplatesDir(), {QStringLiteral("*.yss")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();)
        templ = it.next();
    ASSERT_FALSE(templ.isEmpty()) << "the first start installs the sample template";
    // "新建" with the template chosen in the new-file dialog.
    app::OpenSaveHooks().ChooseNewDocument = [templ](QString& APath) {
        APath = templ;
        return 0;
    };
    mainAction("actfile_new")->trigger();
    settle();
    app::OpenSaveHooks().ChooseNewDocument = {};
    TProjectChildwin* w = window();
    ASSERT_TRUE(w && w != sampleWindow);
    model::TStructNode* trade = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(trade && clickStructNode(w, trade));
    settle();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->NodeCount(), 0) << "a new project's page starts empty";
    // Three bills double-clicked in the 清单 dock.
    libraries::TDataBaseViewDlg* billFrame = nullptr;
    for (libraries::TDataBaseViewDlg* f : w->LibraryDock->Frames)
        if (f && f->LibraryKind == model::saBill && !billFrame)
            billFrame = f;
    ASSERT_TRUE(billFrame);
    if (!w->LibraryDock->tbxdckblpnlDB->isVisible())
        w->LibraryDock->tbxdckblpnlDB->toggleViewAction()->trigger();
    w->LibraryDock->sbxpgcDB->tabBar()->setCurrentIndex(w->LibraryDock->sbxpgcDB->indexOf(billFrame));
    settle();
    std::vector<QTreeWidgetItem*> billItems, toOpen;
    for (int i = 0; i < billFrame->tvDBRation->topLevelItemCount(); ++i)
        toOpen.push_back(billFrame->tvDBRation->topLevelItem(i));
    while (!toOpen.empty() && billItems.size() < 3) {
        QTreeWidgetItem* item = toOpen.front();
        toOpen.erase(toOpen.begin());
        billFrame->OpenTreeNode(item);
        if (documents::TDataIndexItem* e = billFrame->TreeEntry(item); e && e->NodeType == model::ntBill)
            billItems.push_back(item);
        for (int i = 0; i < item->childCount(); ++i)
            toOpen.push_back(item->child(i));
    }
    ASSERT_EQ(billItems.size(), 3u);
    QStringList chosen;
    for (QTreeWidgetItem* item : billItems) {
        billFrame->tvDBRation->setCurrentItem(item);
        emit billFrame->tvDBRation->itemDoubleClicked(item, 0);
        settle();
        chosen << item->text(0).section(u' ', 0, 0);
    }
    // The grid keeps one input row per bill and division, no more.
    int blanks = 0, bills = 0, parts = 0;
    for (TObjectNode* n = sheet->GetNext2(); n; n = n->GetNext2())
        (n->Attrib == model::saBlank ? blanks : n->Attrib == model::saBill ? bills : n->Attrib == model::saPart ? parts : blanks) += 1;
    EXPECT_EQ(bills, 3);
    EXPECT_EQ(blanks, bills + parts) << shownRows(w).join(u' ').toStdString();
    // 表-08 previewed: its rows are the three bills in the order chosen, no empty line first.
    ASSERT_TRUE(clickPageTab(w, 32));
    settle();
    TReportPanel& p = *w->ReportPanel;
    ASSERT_TRUE(p.FReportIntf);
    QTreeWidgetItem* form = nullptr;
    for (int k = 0; k < p.ClassBox()->count() && !form; ++k) {
        p.ClassBox()->setCurrentIndex(k);
        settle();
        for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
            if ((*it)->text(1) == QStringLiteral("分部分项工程和单价措施项目清单与计价表"))
                form = *it;
    }
    ASSERT_TRUE(form) << "表-08 is among the reports of the trade";
    p.List()->setCurrentItem(form);
    emit p.List()->itemDoubleClicked(form, 1);
    settle();
    QStringList printed;
    for (const auto& set : share->cdsTable) {
        if (!set || !set->HasField(QStringLiteral("名称")) || !set->HasField(QStringLiteral("编号")) || !printed.isEmpty())
            continue;
        for (set->First(); !set->Eof(); set->Next())
            printed << set->Value(QStringLiteral("编号")).toString().left(9) + u'|' + set->Value(QStringLiteral("名称")).toString();
    }
    ASSERT_FALSE(printed.isEmpty()) << "the form's rows";
    QStringList codes;
    for (const QString& line : printed) {
        EXPECT_NE(line, QStringLiteral("|")) << "a blank line: " << printed.join(u',').toStdString();
        codes << line.section(u'|', 0, 0);
    }
    EXPECT_EQ(codes.join(u' ').toStdString(), chosen.join(u' ').toStdString());
}


// The standard forms of the sample, printed through the report panel's 打印 at the whole
// project, the single project and the decoration unit, read back from the PDF: titles, head
// lines, columns, rows and notes; on every bill row 工程量 x 综合单价 = 合价 to the cent; the
// figures the hand computes from the sample's library and rates.
TEST_F(DayOfWorkTest, TheStandardFormsOfTheSamplePrintAsTheStandardLaysThemOut) {
    const TLibrary lib = TLibrary::Read();
    ASSERT_FALSE(sample.isEmpty());
    const TRates rates;
    const std::vector<TBillPlan> bills = sampleBillPlans(lib);
    const TUnitPrice hand = priceByHand(lib, bills, rates);
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w);
    model::TStructRoot* root = w->ProFile()->StructRoot();
    model::TStructNode* single = structNamed(root, QStringLiteral("办公楼"));
    model::TStructNode* building = structNamed(root, QStringLiteral("建筑工程"));
    model::TStructNode* decoration = structNamed(root, QStringLiteral("装饰工程"));
    ASSERT_TRUE(single && building && decoration);

    std::shared_ptr<report::TReportLibrary> library = TReportPanel::SharedLibrary();
    ASSERT_TRUE(library && library->LibraryDialogHooks());
    report::TLibraryDialogs& dialogs = *library->LibraryDialogHooks()();
    QString pdf;
    dialogs.PrintDialog = [&pdf](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    };
    // Printing asks for a calculated and checked project: 计算, then 检查.
    ASSERT_TRUE(clickStructNode(w, decoration));
    settle();
    if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    ASSERT_TRUE(mainAction("actFlow_Calc")->isEnabled());
    mainAction("actFlow_Calc")->trigger();
    ASSERT_TRUE(waitForCalculation());
    ASSERT_TRUE(mainAction("actFlow_Check")->isEnabled());
    mainAction("actFlow_Check")->trigger();
    app::CheckFileDataDlg()->close();

    const QString shots = qEnvironmentVariable("QV_SHOTS_DIR");  // the PDFs to look at, when asked
    // The report of that name at ANode, printed by 打印 to a PDF; its text, laid out.
    auto printed = [&](model::TStructNode* ANode, const char* AName) -> QString {
        if (!clickStructNode(w, ANode) || (settle(), !clickPageTab(w, 32))) {
            ADD_FAILURE() << "no report page at " << ANode->View->GetName().toStdString();
            return {};
        }
        settle();
        TReportPanel& p = *w->ReportPanel;
        const QString name = QString::fromUtf8(AName);
        for (int k = 0; k < p.ClassBox()->count(); ++k) {
            p.ClassBox()->setCurrentIndex(k);
            settle();
            for (QTreeWidgetItemIterator it(p.List()); *it; ++it) {
                if ((*it)->text(1) != name)
                    continue;
                p.List()->setCurrentItem(*it);
                emit p.List()->itemDoubleClicked(*it, 1);
                settle();
                pdf = docPath(QStringLiteral("%1-%2.pdf").arg(ANode->View->GetName(), name));
                messages.clear();
                windowAction(w, "actRep_Print")->trigger();
                settle();
                if (!QFile::exists(pdf)) {
                    ADD_FAILURE() << AName << ": " << messages.join(u'|').toStdString();
                    return {};
                }
                if (!shots.isEmpty())
                    QFile::copy(pdf, QDir(shots).filePath(QFileInfo(pdf).fileName()));
                return pdfText(pdf);
            }
        }
        ADD_FAILURE() << "the report panel lists no " << AName;
        return {};
    };
    auto expectTexts = [](const QString& AText, std::initializer_list<const char*> ATexts, const char* AForm) {
        const QString flat = QString(AText).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const char* t : ATexts)
            EXPECT_TRUE(flat.contains(QString(QString::fromUtf8(t)).remove(QRegularExpression(QStringLiteral("\\s")))))
                << AForm << ": " << t << '\n' << AText.toStdString();
    };
    // The figures of a text ("1,234.56", "1180.00"), in reading order.
    auto numbers = [](const QString& AText) {
        std::vector<double> out;
        static const QRegularExpression figure(QStringLiteral("(?<![\\d.,])-?(?:\\d{1,3}(?:,\\d{3})+|\\d+)\\.\\d{2,4}(?![\\d])"));
        for (auto it = figure.globalMatch(AText); it.hasNext();)
            out.push_back(it.next().captured().remove(u',').toDouble());
        return out;
    };
    auto cents = [](double AValue) { return std::llround(AValue * 100); };
    // A unit's 工程造价 as its total table holds it (the building unit's figures are not the
    // hand's here: only the sum of the two is read beside the decoration unit's).
    auto costTotal = [](model::TStructNode* AUnit) {
        auto& list = dynamic_cast<documents::TCostTableList&>(*AUnit->CostTableList);
        documents::TCostTable* t = list.GetCostTableByCodeid2(QStringLiteral("FF"));
        return t ? t->Total : -1.0;
    };
    const double totalBuilding = costTotal(building), totalDecoration = costTotal(decoration);
    EXPECT_NEAR(totalDecoration, hand.Total, 0.001);

    // The provisional amount of the decoration unit's bills: the wall tiles at their price; the
    // building unit has none, nor a specialty estimate.
    double tiles = 0;
    for (const TBillPlan& b : bills)
        for (const auto& [code, amount] : b.Norms)
            for (const auto& [id, consumption] : lib.Lines.at(code))
                if (lib.Resources.at(id).Code == QStringLiteral("07010001"))
                    tiles += amount * consumption * lib.Resources.at(id).Price;
    ASSERT_GT(tiles, 0);
    // 表-02 at the whole project: its one single project with the sum of its units; 暂估价 the
    // tiles and the specialty estimate.
    {
        const QString text = printed(root, "建设项目投标报价汇总表");
        expectTexts(text,
                    {"建设项目投标报价汇总表", "工程名称：示例办公楼工程", "序号", "单项工程名称", "金额（元）", "其中：（元）",
                     "暂估价", "安全文明施工费", "规费", "办公楼", "合计", "注：本表适用于建设项目招标控制价或投标报价的汇总。",
                     "表-02"},
                    "表-02");
        EXPECT_TRUE(text.contains(thousands(totalBuilding + totalDecoration))) << text.toStdString();
        EXPECT_TRUE(text.contains(thousands(round2(tiles) + rates.Specialty))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("建筑工程"))) << "units are 表-03's rows";
    }
    // 表-03 at the single project: its two units, the decoration one as the hand prices it.
    {
        const QString text = printed(single, "单项工程投标报价汇总表");
        expectTexts(text,
                    {"单项工程投标报价汇总表", "工程名称：办公楼", "单位工程名称", "其中：（元）", "暂估价", "安全文明施工费", "规费",
                     "建筑工程", "装饰工程", "注：本表适用于单项工程招标控制价或投标报价的汇总。", "表-03"},
                    "表-03");
        for (double v : {hand.Total, hand.Safety, hand.Fees, totalBuilding + totalDecoration, round2(tiles) + rates.Specialty})
            EXPECT_TRUE(text.contains(thousands(v))) << thousands(v).toStdString() << '\n' << text.toStdString();
    }
    // 表-04 at the decoration unit: the other items under 3, the provisional amounts in 其中：暂估价.
    {
        const QString text = printed(decoration, "单位工程投标报价汇总表");
        expectTexts(text,
                    {"单位工程投标报价汇总表", "工程名称：装饰工程", "标段：", "序号", "汇总内容", "金额（元）", "其中：暂估价（元）",
                     "分部分项工程费", "措施项目费", "其中：安全文明施工费", "其他项目费", "3.1", "其中：暂列金额", "10,000.00",
                     "3.2", "其中：专业工程暂估价", "8,000.00", "3.3", "其中：计日工", "3.4", "其中：总承包服务费", "120.00",
                     "规费", "税金", "投标报价合计=1+2+3+4+5",
                     "注：本表适用于单位工程招标控制价或投标报价的汇总，如无单位工程划分，单项工程也使用本表汇总。", "表-04"},
                    "表-04");
        const QStringList lines = text.split(u'\n');
        auto lineOf = [&lines](const QString& AStart) {
            for (const QString& l : lines)
                if (l.trimmed().startsWith(AStart))
                    return l;
            return QString();
        };
        // Row 1 holds the bills' provisional amount beside its amount; the total both parts.
        const std::vector<double> one = numbers(lineOf(QStringLiteral("1 ")));
        ASSERT_EQ(one.size(), 2u) << lineOf(QStringLiteral("1 ")).toStdString() << '\n' << text.toStdString();
        EXPECT_EQ(cents(one[0]), cents(hand.PartItems));
        EXPECT_EQ(cents(one[1]), cents(round2(tiles)));
        const std::vector<double> estimate = numbers(lineOf(QStringLiteral("3.2")));
        EXPECT_EQ(estimate, (std::vector<double>{8000, 8000}));
        const std::vector<double> total = numbers(lineOf(QStringLiteral("投标报价合计")));
        ASSERT_EQ(total.size(), 2u) << text.toStdString();
        EXPECT_EQ(cents(total[0]), cents(hand.Total));
        EXPECT_EQ(cents(total[1]), cents(round2(tiles) + 8000));
        // The rows in the standard's order.
        QStringList order;
        for (const QString& l : lines)
            if (const QString no = l.trimmed().section(u' ', 0, 0);
                QRegularExpression(QStringLiteral("^\\d(\\.\\d)?$")).match(no).hasMatch())
                order << no;
        EXPECT_EQ(order, (QStringList{"1", "2", "2.1", "3", "3.1", "3.2", "3.3", "3.4", "4", "5"}));
    }
    // 表-08: every bill row's 工程量 x 综合单价 = 合价 to the cent, the hand's prices, the page
    // subtotal before the grand total, the note.
    {
        const QString text = printed(decoration, "分部分项工程和单价措施项目清单与计价表");
        expectTexts(text, {"分部分项工程和单价措施项目清单与计价表", "标段：", "计量单位", "注：为计取规费等的使用，可在表中增设其中：“定额人工费”。", "表-08"},
                    "表-08");
        const QStringList lines = text.split(u'\n');
        static const QRegularExpression code(QStringLiteral("\\b(0\\d{11})\\b"));
        QList<int> at;
        for (int i = 0; i < lines.size(); ++i)
            if (code.match(lines[i]).hasMatch())
                at << i;
        EXPECT_EQ(at.size(), int(bills.size()));
        for (int k = 0; k < at.size(); ++k) {
            const QString bill = code.match(lines[at[k]]).captured(1);
            QStringList block;
            for (int i = at[k]; i < (k + 1 < at.size() ? at[k + 1] : lines.size()) && !lines[i].contains(QStringLiteral("本页小计")); ++i)
                block << lines[i];
            const std::vector<double> v = numbers(block.join(u' '));
            bool agrees = false;
            for (size_t i = 0; i + 2 < v.size() && !agrees; ++i)
                agrees = cents(round2(v[i] * v[i + 1])) == cents(v[i + 2]);
            EXPECT_TRUE(agrees) << bill.toStdString() << ": " << block.join(u'\n').toStdString();
            for (const TBillPlan& b : bills)
                if (bill.startsWith(b.Code)) {
                    EXPECT_TRUE(block.join(u' ').contains(thousands(hand.Bills.at(b.Code).UnitPrice))) << bill.toStdString();
                    EXPECT_TRUE(block.join(u' ').contains(thousands(hand.Bills.at(b.Code).Total))) << bill.toStdString();
                }
        }
        const qsizetype page = text.lastIndexOf(QStringLiteral("本页小计"));
        const qsizetype all = text.lastIndexOf(QStringLiteral("合计"));
        EXPECT_GT(all, page) << "合计 after the last page's 本页小计";
        EXPECT_TRUE(text.mid(all).contains(thousands(hand.PartItems)));
        EXPECT_LT(all, text.lastIndexOf(QStringLiteral("注：")));
    }
    // 表-09: each bill's norm item with its parts, the all-in unit price, the materials.
    {
        const QString text = printed(decoration, "综合单价分析表");
        expectTexts(text,
                    {"综合单价分析表", "标段：", "项目编码", "项目名称", "计量单位", "工程量", "清单综合单价组成明细", "定额编号", "定额名称",
                     "定额单位", "数量", "单价", "合价", "人工费", "材料费", "机械费", "管理费和利润", "小计", "未计价材料费",
                     "清单项目综合单价", "材料费明细", "主要材料名称、规格、型号", "暂估单价（元）", "暂估合价（元）", "材料费小计",
                     "14-2", "表-09"},
                    "表-09");
        for (const TBillPlan& b : bills)
            EXPECT_TRUE(text.contains(thousands(hand.Bills.at(b.Code).UnitPrice))) << b.Code.toStdString();
    }
    // 规费、税金项目计价表: its rows numbered 1 and 2.
    {
        const QString text = printed(decoration, "规费、税金项目计价表");
        QStringList rows;
        for (const QString& l : text.split(u'\n'))
            if (l.contains(QStringLiteral("规费")) || l.contains(QStringLiteral("税金")))
                if (const QString no = l.trimmed().section(u' ', 0, 0); no == u"1" || no == u"2" || no == u"4" || no == u"5")
                    rows << no + u' ' + l.trimmed().section(u' ', 1, 1, QString::SectionSkipEmpty);
        EXPECT_EQ(rows, (QStringList{QStringLiteral("1 规费"), QStringLiteral("2 税金")})) << text.toStdString();
        for (double v : {hand.Fees, hand.Tax, hand.Fees + hand.Tax})
            EXPECT_TRUE(text.contains(thousands(v))) << thousands(v).toStdString();
    }
    // 人材机汇总表: the mixes' parts with their quantities, not the mixes themselves.
    {
        const QString text = printed(decoration, "人材机汇总表");
        const QString flat = QString(text).remove(QRegularExpression(QStringLiteral("\\s")));
        for (const auto& [id, parts] : lib.Mixes) {
            const QString mix = lib.Resources.count(id) ? lib.Resources.at(id).Code : QString();
            if (!mix.isEmpty() && hand.Quantities.count(mix) == 0)
                EXPECT_FALSE(text.contains(mix)) << "the mix " << mix.toStdString() << " listed beside its parts";
        }
        for (const auto& [resource, quantity] : hand.Quantities)
            EXPECT_TRUE(flat.contains(resource)) << resource.toStdString();
    }
    // The building unit's concretes are analysed into cement, sand and stone: the summary form
    // lists those parts and not the concretes beside them.
    {
        const QString text = printed(building, "人材机汇总表");
        std::map<QString, std::vector<QString>> partsOf;  // mix code -> its parts' codes
        for (const auto& [id, parts] : lib.Mixes)
            if (lib.Resources.count(id))
                for (const auto& [part, share] : parts)
                    if (lib.Resources.count(part))
                        partsOf[lib.Resources.at(id).Code].push_back(lib.Resources.at(part).Code);
        int analysed = 0;
        model::TBasicList* summary = model::SummaryOf(building);
        for (int i = 0; summary && i < summary->GetItemCount(); ++i) {
            const model::TBasicItem* item = summary->GetItems(i);
            if (!item->Split || item->Amount == 0 || !partsOf.count(item->Code))
                continue;
            ++analysed;
            EXPECT_FALSE(text.contains(item->Code)) << item->Code.toStdString() << " listed beside its parts";
            for (const QString& part : partsOf.at(item->Code))
                EXPECT_TRUE(text.contains(part)) << part.toStdString() << " of " << item->Code.toStdString();
        }
        EXPECT_GE(analysed, 1) << "the sample's building unit has analysed concretes";
    }
    // The covers: the amount in words ends in 分 or 整 after 元 or 角.
    for (const char* cover : {"封面", "扉页"}) {
        const QString text = printed(root, cover);
        EXPECT_TRUE(text.contains(QStringLiteral("（大写）"))) << cover;
        EXPECT_FALSE(text.contains(QStringLiteral("分整"))) << cover << '\n' << text.toStdString();
    }
    dialogs.PrintDialog = {};
}


// ---- figures that agree on paper ------------------------------------------------------------

// The fixture's helpers for the steps below: the unit table a first start writes, 表-08 printed
// to PDF through the report panel, and the rows of its text.
class DayOfWorkFiguresTest : public DayOfWorkTest {
protected:
    // A first start reads no system.xml: the program's own unit table, before any window opens.
    void firstStartUnitTable() {
        QFile::remove(system->SystemFileName());
        system->FUnitExchangeRates.clear();
        system->LoadSystemXml();
    }
    // 计算 (after 编辑 when the project is read-only) and 检查, which printing asks for; then
    // 表-08 of the selected node previewed by a double-click and printed to APdf; its text.
    QString printTable08(TProjectChildwin* w, const QString& APdf) {
        return printForm(w, QStringLiteral("分部分项工程和单价措施项目清单与计价表"), APdf);
    }
    // The same for the selected node's report of that title.
    QString printForm(TProjectChildwin* w, const QString& ATitle, const QString& APdf) {
        TReportPanel& p = *w->ReportPanel;
        std::shared_ptr<report::TReportLibrary> library = TReportPanel::SharedLibrary();
        if (!p.FReportIntf || !library || !library->LibraryDialogHooks())
            return {};
        report::TLibraryDialogs& dialogs = *library->LibraryDialogHooks()();
        dialogs.PrintDialog = [APdf](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(APdf);
            return true;
        };
        if (!mainAction("actFlow_Calc")->isEnabled() && mainAction("actFlow_Edit")->isEnabled())
            mainAction("actFlow_Edit")->trigger();
        mainAction("actFlow_Calc")->trigger();
        if (!waitForCalculation())
            return {};
        if (mainAction("actFlow_Check")->isEnabled()) {
            mainAction("actFlow_Check")->trigger();
            app::CheckFileDataDlg()->close();
        }
        if (!clickPageTab(w, 32))
            return {};
        settle();
        bool found = false;
        for (int k = 0; k < p.ClassBox()->count() && !found; ++k) {
            p.ClassBox()->setCurrentIndex(k);
            settle();
            for (QTreeWidgetItemIterator it(p.List()); *it && !found; ++it)
                if ((*it)->text(1) == ATitle) {
                    p.List()->setCurrentItem(*it);
                    emit p.List()->itemDoubleClicked(*it, 1);
                    settle();
                    found = true;
                }
        }
        if (!found || !p.FPreparedReport)
            return {};
        QFile::remove(APdf);
        windowAction(w, "actRep_Print")->trigger();
        settle();
        dialogs.PrintDialog = {};
        return QFile::exists(APdf) ? pdfText(APdf) : QString();
    }
    // A printed bill row: its code and the three figures that follow its unit.
    struct TPrintedRow {
        QString Code, Units;
        QString Quantity, UnitPrice, Total;
    };
    // The rows of 表-08's text whose line holds a twelve-digit bill code, a unit and then
    // 工程量, 综合单价 and 合价 (thousands separated or not).
    static std::vector<TPrintedRow> printedRows(const QString& AText) {
        static const QRegularExpression row(
            QStringLiteral(R"((\d{12})\s.*?\s(m3|m2|m|kg|t|个|项|台|套|樘)\s+([\d,]+(?:\.\d+)?)\s+([\d,]+(?:\.\d+)?)\s+([\d,]+(?:\.\d+)?))"));
        std::vector<TPrintedRow> out;
        for (const QString& line : AText.split(u'\n')) {
            const QRegularExpressionMatch m = row.match(line);
            if (m.hasMatch())
                out.push_back({m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5)});
        }
        return out;
    }
    static double printed(const QString& AText) { return QString(AText).remove(u',').toDouble(); }
    // Cents of a printed figure, exactly.
    static qint64 cents(const QString& AText) { return std::llround(printed(AText) * 100); }
};

// 量小数 on the sample: a quantity typed with more places than its unit keeps is rounded as
// GB 50854-2013 says (m, m2, m3, kg two places, t three, counted units none, half up on the
// written figure), the bill is priced from the rounded quantity, and the printed 表-08 gives on
// every row 工程量 × 综合单价 = 合价 to the cent; calculating again by 计算, F5 and the automatic
// calculation changes no figure.
TEST_F(DayOfWorkFiguresTest, PrintedBillRowsMultiplyOutToTheCent) {
    const TLibrary lib = TLibrary::Read();
    const TRates rates;
    firstStartUnitTable();
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    const bool active = QTest::qWaitForWindowActive(main.get());
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w) << "the first start opens the sample";
    EXPECT_TRUE(w->ProFile()->FileCalcOption->BillAmountPos) << "the template's 量小数";
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    ASSERT_TRUE(clickPageTab(w, 4));
    settle();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(sheet);

    // Quantities typed into 工程量计算式, by hand: the unit's decimals, half up on the figure as
    // written (1.005 lies below the half in binary, 1.2345 t as well).
    const struct {
        const char* Bill;
        const char* Units;  // null: the bill's own
        const char* Typed;
        double Rounded;
    } cases[] = {
        {"011101001", nullptr, "512.775", 512.78},  // m2
        {"011102003", nullptr, "1.005", 1.01},      // m2
        {"010801001", "樘", "3.5", 4},
        {"010807001", "t", "1.2345", 1.235},
        {"011105001", "个", "2.4", 2},
        {"011406001", nullptr, "96066.675", 96066.68},  // m2
    };
    for (const auto& c : cases) {
        TObjectNode* bill = rowWithCode(sheet, QString::fromLatin1(c.Bill));
        ASSERT_TRUE(bill) << c.Bill;
        if (c.Units) {
            bill->View->SetUnits(QString::fromUtf8(c.Units));
            settle();
        }
        messages.clear();
        typeIntoCell(w, bill, 11, QString::fromLatin1(c.Typed));
        EXPECT_EQ(bill->View->AmountExpression, QString::fromLatin1(c.Typed)) << c.Bill;
        EXPECT_DOUBLE_EQ(bill->View->GetAmount(), c.Rounded) << c.Bill << ' ' << c.Typed;
    }

    // Every road of calculation gives the same figures: 计算 twice, F5 twice, and the automatic
    // calculation, which "工程自动计算" runs at once when it is switched on.
    calculateAgainAndAgain(active);
    const QString calculated = figures(w->ProFile()->StructRoot()).join(u'\n');
    app::InstallProjectOptionActions(*main);
    for (int i = 0; i < 2; ++i) {
        mainAction("actProject_AutoCalc")->trigger();
        settle();
    }
    ASSERT_TRUE(w->ProFile()->FileRule->HasAutoCalc);
    EXPECT_EQ(figures(w->ProFile()->StructRoot()).join(u'\n').toStdString(), calculated.toStdString())
        << "the automatic calculation";

    // The floor bill by hand from its rounded quantity: 综合单价 and 合价 as the grid shows them.
    std::vector<TBillPlan> plans = sampleBillPlans(lib);
    for (TBillPlan& b : plans)
        if (b.Code == QStringLiteral("011101001"))
            b = planOf(lib, "011101001", 512.78, {"11-1"});
    const TUnitPrice hand = priceByHand(lib, plans, rates);
    const TBillPrice& floor = hand.Bills.at(QStringLiteral("011101001"));
    TObjectNode* floorBill = rowWithCode(sheet, QStringLiteral("011101001"));
    double price = 0, total = 0;
    ASSERT_TRUE(floorBill->GetValueByCode(QStringLiteral("综合单价"), price));
    ASSERT_TRUE(floorBill->GetValueByCode(QStringLiteral("综合合价"), total));
    EXPECT_NEAR(price, floor.UnitPrice, 0.001);
    EXPECT_NEAR(total, round2(512.78 * floor.UnitPrice), 0.001);

    // On paper: every bill row of 表-08 multiplies out to the cent, the floor's with the hand's
    // figures, the quantities with their units' places.
    const QString text = printTable08(w, docPath(QStringLiteral("表-08 量小数.pdf")));
    ASSERT_FALSE(text.isEmpty()) << messages.join(u'|').toStdString();
    const std::vector<TPrintedRow> rows = printedRows(text);
    ASSERT_GE(rows.size(), 12u) << text.toStdString();
    bool floorSeen = false;
    for (const TPrintedRow& r : rows) {
        const qint64 product = std::llround(printed(r.Quantity) * printed(r.UnitPrice) * 100);
        EXPECT_EQ(product, cents(r.Total)) << r.Code.toStdString() << ": " << r.Quantity.toStdString() << " x "
                                           << r.UnitPrice.toStdString() << " = " << r.Total.toStdString();
        // The printed quantity is one its unit keeps (a layout may add zeros: 4.00 樘).
        const bool twoPlaces = QStringList{QStringLiteral("m3"), QStringLiteral("m2"), QStringLiteral("m"), QStringLiteral("kg")}.contains(r.Units);
        const int kept = r.Units == QStringLiteral("t") ? 3 : twoPlaces ? 2 : 0;
        EXPECT_DOUBLE_EQ(printed(r.Quantity), rtl::RoundHalfUp(kept, printed(r.Quantity)))
            << r.Code.toStdString() << ' ' << r.Quantity.toStdString() << ' ' << r.Units.toStdString();
        if (r.Code.startsWith(QStringLiteral("011101001"))) {
            floorSeen = true;
            EXPECT_EQ(r.Quantity, QStringLiteral("512.78"));
            EXPECT_EQ(cents(r.UnitPrice), std::llround(floor.UnitPrice * 100));
            EXPECT_EQ(cents(r.Total), std::llround(round2(512.78 * floor.UnitPrice) * 100));
        }
    }
    EXPECT_TRUE(floorSeen) << text.toStdString();
}

// The totals under the grids: the bill grid's footer sums 综合合价 and leaves the unit price
// column 综合单价 blank; the resource summary's 合价 total is the sum of its rows as they are
// shown, in full. With QV_SCREENSHOTS set (a folder) the main window is saved there for a look.
TEST_F(DayOfWorkFiguresTest, TotalsUnderTheGridsAreTheSumsShown) {
    const TLibrary lib = TLibrary::Read();
    const TUnitPrice hand = priceByHand(lib, sampleBillPlans(lib), TRates());
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w);
    auto shot = [&](const char* AName) {
        const QString folder = qEnvironmentVariable("QV_SCREENSHOTS");
        if (!folder.isEmpty())
            main->grab().save(QDir(folder).filePath(QString::fromLatin1(AName)));
    };
    model::TStructNode* decoration = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(decoration && clickStructNode(w, decoration));
    settle();
    ASSERT_TRUE(clickPageTab(w, 4));
    settle();
    app::TBudgetTreeList* bills = w->lstBudgetNode;
    ASSERT_TRUE(bills->ShowFooter());
    const app::TBudgetTreeListColumn* unitPrice = nullptr;
    const app::TBudgetTreeListColumn* total = nullptr;
    for (int i = 0; i < bills->ColumnCount(); ++i) {
        if (bills->Column(i)->Caption() == QStringLiteral("综合单价"))
            unitPrice = bills->Column(i);
        if (bills->Column(i)->Caption() == QStringLiteral("综合合价"))
            total = bills->Column(i);
    }
    ASSERT_TRUE(unitPrice && total);
    EXPECT_EQ(bills->FooterText(unitPrice), QString()) << "a unit price has no total";
    // The page's 综合合价: the twelve bills priced by hand, 731308.54's 分部分项工程费.
    EXPECT_NEAR(bills->FooterText(total).toDouble(), hand.PartItems, 0.001) << bills->FooterText(total).toStdString();
    EXPECT_GE(total->Width(), bills->fontMetrics().horizontalAdvance(bills->FooterText(total)));
    QTreeView* billView = bills->ViewOf(total);
    billView->scrollTo(bills->IndexOf(bills->Source()->Row(0, 0), total));
    settle();
    shot("bill-footer.png");

    // The building unit's summary holds analysed mixes and 其他材料费: its 合价 total adds the
    // figures its rows show (two places), and its cell is wide enough for the whole figure.
    model::TStructNode* building = structNamed(w->ProFile()->StructRoot(), QStringLiteral("建筑工程"));
    ASSERT_TRUE(building && clickStructNode(w, building));
    settle();
    ASSERT_TRUE(clickPageTab(w, 8));
    settle();
    TBasicListPage* summary = w->BasicListPage();
    app::TBudgetTreeList* grid = summary->lstBasicList;
    const app::TBudgetTreeListColumn* amount = nullptr;
    int column = -1;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i)->AbsoluteIndex == 25 && grid->Column(i)->Visible()) {
            amount = grid->Column(i);
            column = i;
        }
    ASSERT_TRUE(amount && grid->ShowFooter());
    ASSERT_EQ(summary->SelectedRows().size(), 1u);
    qint64 cents = 0;
    int analysed = 0;
    for (int r = 0; r < summary->RowCount(); ++r) {
        if (summary->ItemOfRow(r)->Split) {
            ++analysed;
            continue;  // its parts are rows of their own
        }
        const QString shown = grid->model()->index(r, column).data().toString();
        cents += std::llround(shown.toDouble() * 100);
    }
    EXPECT_GT(analysed, 0) << "the sample's concrete is analysed into its parts";
    const QString footer = grid->FooterText(amount);
    EXPECT_EQ(std::llround(footer.toDouble() * 100), cents) << footer.toStdString();
    EXPECT_GT(cents, 50000000);  // six figures before the point: the cut cell showed five
    EXPECT_GE(amount->Width(), grid->fontMetrics().horizontalAdvance(footer) + 6) << footer.toStdString();
    QTreeView* view = grid->ViewOf(amount);
    view->scrollTo(grid->IndexOf(grid->Source()->Row(0, 0), amount));
    settle();
    shot("summary-footer.png");
}



// 其他材料费 on the building unit's summary page: 1.5 (%) of the materials of norm item 5-1
// (混凝土垫层, 3.65 x 10m3 under the 36.5 m3 of 010501001) is summed in money. By hand from the
// sample library: C15 = 0.265 x 450 + 0.52 x 80 + 0.86 x 90 + 0.18 x 5 = 239.15; the norm's
// materials 10.1 x 239.15 + 3.9 x 5 = 2434.915 a unit, 1% of them 24.34915; collected 1.5 x
// 3.65 = 5.475; money 5.475 x 24.34915 = 133.31 (two places). The line shows 元, that money as
// its consumption, price 1 and 合价 133.31, by every road of calculation, and the page's 合价
// total counts it.
TEST_F(DayOfWorkFiguresTest, OtherMaterialsAreSummedInMoneyOnTheSummaryPage) {
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w);
    model::TStructNode* building = structNamed(w->ProFile()->StructRoot(), QStringLiteral("建筑工程"));
    ASSERT_TRUE(building && clickStructNode(w, building));
    settle();
    const double money = 5.475 * 24.34915;
    auto check = [&](const char* AWhen) {
        SCOPED_TRACE(AWhen);
        ASSERT_TRUE(clickPageTab(w, 8));
        settle();
        TBasicListPage* summary = w->BasicListPage();
        ASSERT_TRUE(summary);
        app::TBudgetTreeList* grid = summary->lstBasicList;
        int column = -1;
        const app::TBudgetTreeListColumn* amount = nullptr;
        for (int i = 0; i < grid->ColumnCount(); ++i)
            if (grid->Column(i)->AbsoluteIndex == 25 && grid->Column(i)->Visible()) {
                amount = grid->Column(i);
                column = i;
            }
        ASSERT_TRUE(amount);
        int row = -1;
        qint64 cents = 0;
        for (int r = 0; r < summary->RowCount(); ++r) {
            const model::TBasicItem* item = summary->ItemOfRow(r);
            if (item->Name == QStringLiteral("其他材料费"))
                row = r;
            if (!item->Split)
                cents += std::llround(grid->model()->index(r, column).data().toString().toDouble() * 100);
        }
        ASSERT_GE(row, 0) << "其他材料费 is on the page";
        const model::TBasicItem* other = summary->ItemOfRow(row);
        EXPECT_EQ(other->Units, QStringLiteral("元"));
        EXPECT_NEAR(other->Amount, money, 0.005);
        EXPECT_EQ(other->RealPrice, 1);
        EXPECT_EQ(grid->model()->index(row, column).data().toString().toDouble(), 133.31);
        // The total of the page's 合价 is the sum of what its rows show, 133.31 among them.
        EXPECT_EQ(std::llround(grid->FooterText(amount).toDouble() * 100), cents);
        // The whole project's summary holds the same money once (one building).
        model::TBasicList* whole = model::SummaryOf(w->ProFile()->StructRoot());
        ASSERT_TRUE(whole);
        double up = 0;
        for (model::TBasicItem* i : whole->ItemsOfKey(other->GLJGUID))
            up += i->Amount;
        EXPECT_NEAR(up, money, 0.005);
    };
    check("as the sample opens");
    calculateAgainAndAgain(true);
    check("after 计算 twice and F5 twice");
    ASSERT_TRUE(clickStructNode(w, building));
    settle();
    pressF5(false);
    check("after F5 on the building unit");
}

// A day's asked calculation and the price tools on the sample: F5 on the decoration unit runs
// behind the wait window "计算分析数据..." and leaves the document modified; the resource
// summary's "价" shows the pack sheet (no row of tabs without the cloud search), whose
// "信息价格包..." and "自定义价格" open the pack and rule editors.
TEST_F(DayOfWorkTest, AnAskedCalculationAndThePackSheetsTools) {
    ASSERT_FALSE(sample.isEmpty()) << "the samples are made at build time into bin/samples";
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w) << "the first start opens the sample";
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();

    documents::TProjectFile* f = w->ProFile();
    QString title;
    bool seen = false;
    auto window = std::move(f->OnBeforeCalc);
    f->OnBeforeCalc = [&](void* ASender, bool AAutoCalc) {
        window(ASender, AAutoCalc);
        if (seen)
            return;
        seen = true;
        const app::TProgressForm* form = app::ProgressForm();
        title = form && form->isVisible() ? form->lbl1->text() : QString();
    };
    w->SetModified(false);
    QAction* f5 = mainAction("actFlow_F5");
    ASSERT_TRUE(f5 && f5->isEnabled());
    f5->trigger();
    settle();
    EXPECT_TRUE(seen);
    EXPECT_EQ(title, QStringLiteral("计算分析数据..."));
    EXPECT_FALSE(app::ProgressForm() && app::ProgressForm()->isVisible());
    EXPECT_TRUE(w->IsModified());

    ASSERT_TRUE(clickPageTab(w, 8));
    settle();
    TBasicListPage* summary = w->BasicListPage();
    ASSERT_TRUE(summary);
    QAction* toggle = summary->PriceSlot->Toggle();
    QWidget* button = summary->tbBasicList->widgetForAction(toggle);
    ASSERT_TRUE(button);
    if (!toggle->isChecked())
        QTest::mouseClick(button, Qt::LeftButton);
    settle();
    TBasicPricePanel* panel = summary->MadePricePanel();
    ASSERT_TRUE(panel && panel->isVisible());
    EXPECT_EQ(panel->pgc1->currentWidget(), panel->tsPricePack);
    EXPECT_FALSE(panel->pgc1->tabBar()->isVisible());
    ASSERT_TRUE(panel->btnBtnPricePack->isVisible());
    QStringList opened;
    app::SetDialogAnswerer([&](QDialog* d) {
        opened << d->metaObject()->className();
        return int(QDialog::Rejected);
    });
    QTest::mouseClick(panel->btnBtnPricePack, Qt::LeftButton);
    QTest::mouseClick(panel->btnEditPriceRule, Qt::LeftButton);
    settle();
    app::SetDialogAnswerer({});
    EXPECT_EQ(opened, (QStringList{QStringLiteral("qv::tools::pricing::TEditPricePackDlg"),
                                   QStringLiteral("qv::tools::pricing::TAddSelfPriceRuleDlg")}));
}


// ---- a bill list from a workbook laid out as a real 表-08: a merged title and head, division
// rows, sub-total rows, the page head repeated on the second page, each bill's features one
// per row under it, quantities that are numbers shown under "#,##0.00" and "#,##0" and one that
// is a text with group separators. Brought in through the real import window into a new page
// of the decoration unit, priced from the sample library, calculated; every quantity and price
// is the hand's. The window keeps its boxes above itself and brings the workbook back.
TEST_F(DayOfWorkFiguresTest, ABillListFromARealWorkbookComesInAsItStands) {
    const TLibrary lib = TLibrary::Read();
    ASSERT_FALSE(sample.isEmpty());
    const TRates rates;
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    main->activateWindow();
    const bool active = QTest::qWaitForWindowActive(main.get());
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w);
    model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
    ASSERT_TRUE(unit && clickStructNode(w, unit));
    settle();
    ASSERT_TRUE(clickPageTab(w, 4));
    settle();

    // By hand: the quantities the cells hold (not the texts they show), the norm items' in
    // their unit multiple.
    const std::vector<TBillPlan> imported = {planOf(lib, "011102003", 1245.6, {"11-2"}),
                                             planOf(lib, "011407001", 388.05, {"14-2"}),
                                             planOf(lib, "011301001", 1234.5, {"13-1"})};
    const TTableText norms = readTable("TB_DEK");
    auto normUnit = [&](const QString& ACode) {
        for (const QStringList& r : norms.Rows)
            if (r.value(norms.Col("ZCODE")) == ACode)
                return r.value(norms.Col("ZUNITS"));
        ADD_FAILURE() << ACode.toStdString();
        return QString();
    };
    const QString workbook = QDir(system->GetTempDir()).filePath(QStringLiteral("表-08.xlsx"));
    const QString damaged = QDir(system->GetTempDir()).filePath(QStringLiteral("损坏.xls"));
    {
        QFile bad(damaged);
        ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(1000, '\x07'));
    }
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '表-08'
def head(r):
    ws.merge_cells(start_row=r, start_column=1, end_row=r, end_column=9)
    ws.cell(r, 1, '分部分项工程和单价措施项目清单与计价表')
    ws.merge_cells(start_row=r + 1, start_column=1, end_row=r + 1, end_column=5)
    ws.cell(r + 1, 1, '工程名称：示例工程　标段：')
    ws.merge_cells(start_row=r + 1, start_column=6, end_row=r + 1, end_column=9)
    ws.cell(r + 1, 6, '第 %d 页 共 2 页' % (1 if r == 1 else 2))
    for c, text in enumerate(['序号', '项目编码', '项目名称', '项目特征描述', '计量单位', '工程量'], 1):
        ws.merge_cells(start_row=r + 2, start_column=c, end_row=r + 3, end_column=c)
        ws.cell(r + 2, c, text)
    ws.merge_cells(start_row=r + 2, start_column=7, end_row=r + 2, end_column=9)
    ws.cell(r + 2, 7, '金额（元）')
    ws.cell(r + 3, 7, '综合单价'); ws.cell(r + 3, 8, '合价'); ws.cell(r + 3, 9, '其中：暂估价')
def number(r, c, value, fmt):
    ws.cell(r, c, value).number_format = fmt
head(1)
ws.append([None, None, '楼地面装饰工程']); number(5, 8, 98765.43, '#,##0.00')
ws.append([1, '011102003001', '块料楼地面', None, 'm2']); number(6, 6, 1245.6, '#,##0.00')
ws.append([None, None, '1.找平层厚度、砂浆配合比：20厚1:3水泥砂浆'])
ws.append([None, None, '2.面层材料品种：600×600地砖'])
ws.append([None, '11-2', '块料楼地面', None, '%1']); number(9, 6, %2, '#,##0.00')
ws.append([None, None, '分部小计']); number(10, 8, 98765.43, '#,##0.00')
head(11)
ws.append([None, None, '油漆、涂料、裱糊工程'])
ws.append([2, '011407001001', '墙面喷刷涂料', None, 'm2']); number(16, 6, 388.05, '#,##0')
ws.append([None, None, '1.喷刷涂料部位：内墙面'])
ws.append([None, '14-2', '墙面喷刷涂料', None, '%3']); number(18, 6, %4, '#,##0.00')
ws.append([3, '011301001001', '天棚抹灰', None, 'm2', '1,234.50'])
ws.append([None, None, '1.基层类型：混凝土'])
ws.append([None, '13-1', '天棚抹灰', None, '%5']); number(21, 6, %6, '#,##0.00')
ws.append([None, None, '分部小计'])
ws.append([None, None, '本页小计'])
ws.append([None, None, '合  计'])
wb.save(r'%7')
)")
                                                           .arg(normUnit(QStringLiteral("11-2")))
                                                           .arg(rtl::FloatToStr(imported[0].Norms[0].second))
                                                           .arg(normUnit(QStringLiteral("14-2")))
                                                           .arg(rtl::FloatToStr(imported[1].Norms[0].second))
                                                           .arg(normUnit(QStringLiteral("13-1")))
                                                           .arg(rtl::FloatToStr(imported[2].Norms[0].second))
                                                           .arg(workbook)});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();

    if (mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    settle();
    w->actlst1->UpdateActions();
    ASSERT_FALSE(w->IsReadOnly());
    int runs = 0;
    bool boxOnDialog = false;
    QStringList pagesListed;
    QString reopened;
    app::SetDialogAnswerer([&](QDialog* dialog) {
        if (auto* query = qobject_cast<app::TInputQuery*>(dialog)) {
            query->edValue->setText(QStringLiteral("表-08导入"));
            return int(QDialog::Accepted);
        }
        auto* excel = qobject_cast<exchange::TImportDataFromExcelDlg*>(dialog);
        if (!excel)
            return int(QDialog::Rejected);
        ++runs;
        if (runs == 1) {
            // Every unit lists its pages, those of units never opened too.
            auto* tree = excel->findChild<QTreeWidget*>(QStringLiteral("tvStruct"));
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                if (auto* p = dynamic_cast<model::TSheetNode*>(app::TreeItemNode(*it)))
                    if (auto* owner = dynamic_cast<model::TStructNode*>(p->StructNode()))
                        pagesListed << owner->View->GetName();
            // A damaged file is refused in a box that opens on the import window.
            app::SetMessageAnswerer([&, excel](app::TMessageKind, const QString&, const QString& AText) {
                messages << AText;
                if (AText.startsWith(QStringLiteral("打开Excel报错")))
                    boxOnDialog = app::MessageBoxOwner() == excel;
                return answers.isEmpty() ? false : answers.takeFirst();
            });
            EXPECT_FALSE(excel->OpenWorkbook(damaged));
            EXPECT_TRUE(excel->OpenWorkbook(workbook)) << messages.join(u'|').toStdString();
            excel->chkBilldownBlank->setChecked(true);
            excel->chkBillDownLineIntoInd->setChecked(true);
            auto* button = excel->findChild<QPushButton*>(QStringLiteral("btnImport"));
            EXPECT_TRUE(button && button->isEnabled());
            if (button)
                QTest::mouseClick(button, Qt::LeftButton);
        } else {
            reopened = excel->WorkbookPath();
            EXPECT_GT(excel->Rows().RowCount(), 20) << "the sheet is shown again";
        }
        return int(QDialog::Accepted);
    });
    windowAction(w, "actSheet_Add")->trigger();
    settle();
    model::TSheetNode* fresh = w->ActiveSheetNode();
    ASSERT_TRUE(fresh);
    ASSERT_EQ(fresh->GetTitle(), QStringLiteral("表-08导入"));
    messages.clear();
    ASSERT_TRUE(windowAction(w, "actBudget_ImportExcel")->isEnabled());
    windowAction(w, "actBudget_ImportExcel")->trigger();
    settle();
    ASSERT_EQ(runs, 1);
    EXPECT_TRUE(boxOnDialog) << "the refusal's box opens on the import window";
    EXPECT_TRUE(messages.value(0).contains(damaged)) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.contains(QStringLiteral("导入完成"))) << messages.join(u'|').toStdString();
    std::function<void(model::TStructNode*)> everyUnit = [&](model::TStructNode* AUnit) {
        if (AUnit->Attrib == model::saUnit && AUnit->GetSheetCount() > 0)
            EXPECT_TRUE(pagesListed.contains(AUnit->View->GetName())) << AUnit->View->GetName().toStdString();
        for (int i = 0; i < AUnit->GetStructCount(); ++i)
            everyUnit(AUnit->GetStructNodes(i));
    };
    everyUnit(w->ProFile()->StructRoot());

    // The page: two divisions (no sub-total or head row became one), each bill with its
    // features and its norm item; the quantities are the cells' values.
    ASSERT_EQ(w->ActiveSheetNode(), fresh);
    QStringList divisions;
    for (int i = 0; i < fresh->NodeCount(); ++i)
        if (fresh->Nodes(i)->Attrib == model::saPart)
            divisions << fresh->Nodes(i)->View->GetName();
    EXPECT_EQ(divisions, QStringList({QStringLiteral("楼地面装饰工程"), QStringLiteral("油漆、涂料、裱糊工程")}));
    const char* features[] = {"1.找平层厚度、砂浆配合比：20厚1:3水泥砂浆\r\n2.面层材料品种：600×600地砖",
                              "1.喷刷涂料部位：内墙面", "1.基层类型：混凝土"};
    for (size_t i = 0; i < imported.size(); ++i) {
        const QString code = imported[i].Code + QStringLiteral("001");
        TObjectNode* bill = rowWithCode(fresh, code);
        ASSERT_TRUE(bill) << code.toStdString();
        EXPECT_NEAR(bill->View->Amount, imported[i].Quantity, 1e-9) << code.toStdString();
        EXPECT_EQ(bill->View->IndContent.Text(), QString::fromUtf8(features[i])) << code.toStdString();
        EXPECT_EQ(bill->View->GetName().contains(u'\n'), false) << code.toStdString();
        TObjectNode* norm = bill->NodeCount() > 0 ? bill->Nodes(0) : nullptr;
        ASSERT_TRUE(norm && norm->Attrib == model::saRation) << code.toStdString();
        EXPECT_EQ(norm->View->GetCode(), imported[i].Norms[0].first);
    }

    // Priced and calculated: each bill as the hand prices it.
    calculateAgainAndAgain(active);
    const TUnitPrice hand = priceByHand(lib, imported, rates);
    double sum = 0;
    for (const TBillPlan& b : imported) {
        TObjectNode* bill = rowWithCode(w->ActiveSheetNode(), b.Code + QStringLiteral("001"));
        ASSERT_TRUE(bill);
        double unitPrice = 0, total = 0;
        ASSERT_TRUE(bill->GetValueByCode(QStringLiteral("综合单价"), unitPrice));
        ASSERT_TRUE(bill->GetValueByCode(QStringLiteral("综合合价"), total));
        EXPECT_NEAR(unitPrice, hand.Bills.at(b.Code).UnitPrice, 0.001) << b.Code.toStdString();
        EXPECT_NEAR(total, hand.Bills.at(b.Code).Total, 0.001) << b.Code.toStdString();
        sum += hand.Bills.at(b.Code).Total;
    }
    double pageTotal = 0;
    ASSERT_TRUE(w->ActiveSheetNode()->GetValueByCode(QStringLiteral("综合合价"), pageTotal));
    EXPECT_NEAR(pageTotal, sum, 0.001);

    // Opened again, the window shows the workbook of its last run.
    if (mainAction("actFlow_Edit")->isEnabled())
        mainAction("actFlow_Edit")->trigger();
    settle();
    windowAction(w, "actBudget_ImportExcel")->trigger();
    settle();
    app::SetDialogAnswerer({});
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(reopened, workbook);

    // Printed for the unit: on every bill row of 表-08 工程量 x 综合单价 = 合价 to the cent, the
    // imported bills among them with the cells' quantities; 表-04 gives each division of the
    // imported page its 1.x row.
    ASSERT_TRUE(clickStructNode(w, unit));
    settle();
    const QString t08 = printTable08(w, docPath(QStringLiteral("表-08 导入.pdf")));
    ASSERT_FALSE(t08.isEmpty()) << messages.join(u'|').toStdString();
    const std::vector<TPrintedRow> printedBills = printedRows(t08);
    QStringList seen;
    for (const TPrintedRow& r : printedBills) {
        EXPECT_EQ(std::llround(printed(r.Quantity) * printed(r.UnitPrice) * 100), cents(r.Total))
            << r.Code.toStdString() << ": " << r.Quantity.toStdString() << " x " << r.UnitPrice.toStdString()
            << " = " << r.Total.toStdString();
        // The sample's own page has bills of the same codes: the imported ones have the
        // workbook's quantities.
        for (const TBillPlan& b : imported)
            if (r.Code == b.Code + QStringLiteral("001") && printed(r.Quantity) == b.Quantity) {
                seen << r.Code;
                EXPECT_EQ(cents(r.UnitPrice), std::llround(hand.Bills.at(b.Code).UnitPrice * 100)) << r.Code.toStdString();
                EXPECT_EQ(cents(r.Total), std::llround(hand.Bills.at(b.Code).Total * 100)) << r.Code.toStdString();
            }
    }
    EXPECT_EQ(seen.size(), qsizetype(imported.size())) << t08.toStdString();
    const QString t04 = printForm(w, QStringLiteral("单位工程投标报价汇总表"), docPath(QStringLiteral("表-04 导入.pdf")));
    ASSERT_FALSE(t04.isEmpty()) << messages.join(u'|').toStdString();
    for (const QString& division : divisions)
        EXPECT_TRUE(t04.contains(division)) << division.toStdString() << '\n' << t04.toStdString();
    EXPECT_TRUE(t04.contains(QStringLiteral("1.1"))) << t04.toStdString();
    EXPECT_TRUE(t04.contains(QStringLiteral("1.2"))) << t04.toStdString();
}


// ---- 保存 (Ctrl+S) of a project on a drive that has gone: the user is told which folder is
// missing before the save dialog, the project is saved where the user says, and the next save
// keeps its history copy in the backup folder.
TEST_F(DayOfWorkTest, SavingAProjectWhoseFolderVanishedSaysSoAndSavesWhereTheUserSays) {
    ASSERT_FALSE(sample.isEmpty());
    const QString drive = docPath(QStringLiteral("U盘"));
    ASSERT_TRUE(QDir().mkpath(drive));
    const QString onDrive = drive + QStringLiteral("/工程.yss");
    ASSERT_TRUE(QFile::copy(sample, onDrive));
    main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main.get()));
    settle();
    openAnswer = onDrive;
    mainAction("actfile_open")->trigger();
    settle();
    TProjectChildwin* w = window();
    ASSERT_TRUE(w);
    ASSERT_EQ(QFileInfo(w->GetFileName()), QFileInfo(onDrive));
    w->SetModified(true);
    ASSERT_TRUE(QDir(drive).removeRecursively());  // the drive is pulled out

    QStringList proposed;
    const QString elsewhere = docPath(QStringLiteral("另存的工程.yss"));
    app::OpenSaveHooks().AskSaveFileName = [&](const QString&, const QString&, const QString& AName, const QString&) {
        proposed << AName;
        return elsewhere;
    };
    messages.clear();
    mainAction("actfile_save")->trigger();
    settle();
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.at(0).contains(QDir::toNativeSeparators(drive))) << messages.at(0).toStdString();
    EXPECT_EQ(proposed, QStringList{QStringLiteral("工程.yss")});
    ASSERT_TRUE(QFile::exists(elsewhere));
    EXPECT_EQ(QFileInfo(w->GetFileName()), QFileInfo(elsewhere));
    EXPECT_FALSE(w->IsModified());

    // The next save of the file in its new place: no question, and a history copy.
    w->SetModified(true);
    messages.clear();
    mainAction("actfile_save")->trigger();
    settle();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(proposed.size(), 1);
    const QString history = system->GetBackupDir() + QStringLiteral("/计价软件/另存的工程");
    const QStringList copies = QDir(history).entryList({QStringLiteral("另存的工程(*).yss")}, QDir::Files);
    ASSERT_EQ(copies.size(), 1);
    documents::TProjectFile copy;
    EXPECT_TRUE(copy.Loadfromfile(history + QLatin1Char('/') + copies.at(0))) << copy.LastError.toStdString();
    app::OpenSaveHooks().AskSaveFileName = {};
}

}  // namespace
}  // namespace qv::project_window
