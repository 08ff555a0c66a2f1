// "报表设计" on the report page of the real project window over a saved copy of the sample
// project, with the real report library and its style editor driven through its widgets:
// when the entry is offered, every stored report of the sample kept byte for byte by OK
// without a change, by 取消 after edits and by the close box, 表-08 changed in caption,
// width and number format and printed to PDF, and a new report laid out from its empty page.

#include "app/frame/action_list.h"
#include "app/system/user_class.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "project_window/project_childwin.h"
#include "project_window/reports/report_panel.h"
#include "report_engine/loader/report_library.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/report_interface.h"
#include "report_engine/ui/library_dialogs.h"
#include "tests/project_window/side_pages_fixture.h"

#include <cmath>
#include <QDir>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <functional>

namespace qv::project_window {
namespace {

// The design grid shows a page after four header columns and two header rows.
constexpr int kHeadCols = 4;
constexpr int kHeadRows = 2;

QString pdfText(const QString& APath) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), APath, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The model stream of a template as the report item stores it.
QByteArray modelOfItem(const documents::TReportItem& AItem) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadWrite);
    AItem.GetReportStream(&b);
    b.seek(0);
    report::TReportItem t;
    if (bytes.isEmpty() || !report::ReadTemplateStream(t, &b))
        return {};
    return t.Model->SaveModelStream();
}

// The model stream of the template the engine holds.
QByteArray modelOfEngine(report::IReprotIntf* AReport) {
    QBuffer b;
    b.open(QIODevice::ReadWrite);
    report::TDeviceStream s(&b);
    AReport->SaveReportToStream(&s);
    b.seek(0);
    report::TReportItem t;
    if (!report::ReadTemplateStream(t, &b))
        return {};
    return t.Model->SaveModelStream();
}

// The template of a report item, read back.
std::unique_ptr<report::TReportItem> templateOf(const documents::TReportItem& AItem) {
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::ReadWrite);
    AItem.GetReportStream(&b);
    b.seek(0);
    auto t = std::make_unique<report::TReportItem>();
    EXPECT_TRUE(report::ReadTemplateStream(*t, &b));
    return t;
}

// The page and the data cell of a page that holds AText; (-1, -1) when none does.
QPoint cellWith(report::TzpReportPage& APage, const QString& AText) {
    for (int r = 0; r < APage.RowCount(); ++r)
        for (int c = 0; c < APage.ColCount(); ++c)
            if (APage.Cell(c, r) && APage.Cell(c, r)->Memo.join(QString()).trimmed() == AText)
                return {c, r};
    return {-1, -1};
}

// Keys that carry their text, as an input method delivers Chinese characters.
void typeText(QWidget* AInto, const QString& AText) {
    for (const QChar ch : AText) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AInto, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(AInto, &release);
    }
}

// The editor's pieces found through the widgets it is made of.
struct TEditor {
    QDialog& Dialog;
    QTableView* Grid() const { return Dialog.findChild<QTableView*>(); }
    QAction* Action(const char* AName) const { return Dialog.findChild<QAction*>(QString::fromLatin1(AName)); }
    QWidget* ByTip(const QString& ATip) const {
        for (QWidget* c : Dialog.findChildren<QWidget*>())
            if (c->toolTip() == ATip)
                return c;
        return nullptr;
    }
    // A click on a model cell, as the user selects it.
    void Click(int ACol, int ARow) const {
        QTableView* g = Grid();
        const QModelIndex at = g->model()->index(ARow + kHeadRows, ACol + kHeadCols);
        g->scrollTo(at);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(at).center());
    }
    // The text box of the formatting bar takes the text and Enter stores it into the cell.
    void Type(int ACol, int ARow, const QString& AText) const {
        Click(ACol, ARow);
        auto* box = qobject_cast<QLineEdit*>(ByTip(QStringLiteral("按回车确定修改值")));
        ASSERT_TRUE(box);
        box->selectAll();
        typeText(box, AText);
        QTest::keyClick(box, Qt::Key_Return);
    }
    // The boundary of a model column dragged in the letters' row by ADelta pixels.
    void Widen(int ACol, int ADelta) const {
        QTableView* g = Grid();
        QWidget* vp = g->viewport();
        const int gc = ACol + kHeadCols;
        g->scrollTo(g->model()->index(0, gc));
        const int edge = g->columnViewportPosition(gc) + g->columnWidth(gc);
        const int y = g->rowViewportPosition(0) + 3;
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(edge, y));
        QMouseEvent move(QEvent::MouseMove, QPointF(edge + ADelta, y), vp->mapToGlobal(QPointF(edge + ADelta, y)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(vp, &move);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(edge + ADelta, y));
    }
};

class ReportDesignTest : public test::SidePagesTest {
protected:
    void SetUp() override {
        SidePagesTest::SetUp();
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
    }
    void TearDown() override {
        if (library && library->LibraryDialogHooks())
            *library->LibraryDialogHooks()() = report::TLibraryDialogs();
        library.reset();
        app::FreeUserClass();
        SidePagesTest::TearDown();
        app::SetShareData(nullptr);
        share.reset();
    }
    // A copy of the sample project the build makes, opened on its decoration unit's report page.
    TProjectChildwin* openSample() {
        const QString copy = docPath(QStringLiteral("示例副本.yss"));
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/示例工程.yss"), copy));
        TProjectChildwin* w = openByFileMenu(copy);
        if (!w)
            return nullptr;
        w->SetModified(false);
        model::TStructNode* unit = structNamed(w->ProFile()->StructRoot(), QStringLiteral("装饰工程"));
        EXPECT_TRUE(unit);
        if (!unit)
            return nullptr;
        w->tvStructTree->setCurrentItem(w->StructItemOf(unit));
        if (!showTabOfKind(w, 32, QStringLiteral("Report")))
            return nullptr;
        return w;
    }
    static model::TStructNode* structNamed(model::TStructNode* ANode, const QString& AName) {
        if (ANode->View && ANode->View->Name == AName)
            return ANode;
        for (int i = 0; i < ANode->GetStructCount(); ++i)
            if (model::TStructNode* hit = structNamed(ANode->GetStructNodes(i), AName))
                return hit;
        return nullptr;
    }
    QTreeWidgetItem* row(TProjectChildwin* w, const QString& AName) {
        TReportPanel& p = *w->ReportPanel;
        for (int k = 0; k < p.ClassBox()->count(); ++k) {
            if (p.ClassBox()->currentIndex() != k)
                for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
                    if ((*it)->text(1) == AName)
                        return *it;
            p.ClassBox()->setCurrentIndex(k);
            for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
                if ((*it)->text(1) == AName)
                    return *it;
        }
        return nullptr;
    }
    void preview(TProjectChildwin* w, const QString& AName) {
        QTreeWidgetItem* r = row(w, AName);
        ASSERT_TRUE(r) << AName.toStdString();
        w->ReportPanel->List()->setCurrentItem(r);
        emit w->ReportPanel->List()->itemDoubleClicked(r, 1);
    }
    QAction* act(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    report::TLibraryDialogs& libraryDialogs() {
        if (!library)
            library = TReportPanel::SharedLibrary();
        EXPECT_TRUE(library && library->LibraryDialogHooks());
        static report::TLibraryDialogs none;
        return library && library->LibraryDialogHooks() ? *library->LibraryDialogHooks()() : none;
    }
    // The prepared report the embedded preview shows.
    static std::shared_ptr<const rpt::TPreparedReport> shownReport(TProjectChildwin* w) {
        for (QWidget* c : w->ReportPanel->pnlReport->findChildren<QWidget*>())
            if (c->inherits("qv::rpt::TPreviewWidget"))
                return static_cast<rpt::TPreviewWidget*>(c)->Report();
        return nullptr;
    }
    static QStringList shownTexts(TProjectChildwin* w) {
        QStringList out;
        if (auto r = shownReport(w))
            for (const rpt::TPreparedPage& page : r->Pages)
                for (const rpt::TPreparedObject& o : page.Objects)
                    out << o.Text.trimmed();
        return out;
    }
    void printTo(const QString& APdf) {
        libraryDialogs().PrintDialog = [APdf](QWidget*, QPrinter& printer, rpt::TPrintOptions&) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(APdf);
            return true;
        };
    }

    std::shared_ptr<report::TReportLibrary> library;
    std::unique_ptr<app::TShareData> share;
};

const char* const kTable08 = "分部分项工程和单价措施项目清单与计价表";

TEST_F(ReportDesignTest, OfferedOnlyForACurrentReportThatMayBeEdited) {
    TProjectChildwin* w = openSample();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->ReportPanel->FReportIntf) << "the report library loads from the program folder";
    EXPECT_FALSE(act(w, "actRep_Design")->isEnabled()) << "no report is current yet";
    preview(w, QString::fromUtf8(kTable08));
    ASSERT_TRUE(w->ReportPanel->FCurrentReport);
    EXPECT_TRUE(act(w, "actRep_Design")->isEnabled());
    // A collaboration project of a signed-in user whose work group is not known.
    app::CreateUserClass(QStringLiteral("u"), docPath(QStringLiteral("user")));
    app::UserClass()->FAccountId = QStringLiteral("account");
    w->ProFile()->Version->IsCloudProject = true;
    w->ProFile()->StructRoot()->CreateJointClass()->ProjectKey = QString(36, u'k');
    EXPECT_FALSE(act(w, "actRep_Design")->isEnabled()) << "reports may not be edited";
    w->ProFile()->StructRoot()->DeleteJointClass();
    w->ProFile()->Version->IsCloudProject = false;
    EXPECT_TRUE(act(w, "actRep_Design")->isEnabled());
    w->SetModified(false);
}

// Every stored report of the sample: OK without a change, 取消 after edits and the close box
// each leave the template as it was, in the engine and in the project.
TEST_F(ReportDesignTest, EveryStoredReportOfTheSampleKeepsItsBytesUnlessChanged) {
    TProjectChildwin* w = openSample();
    ASSERT_TRUE(w && w->ReportPanel->FReportIntf);
    TReportPanel& p = *w->ReportPanel;
    report::TLibraryDialogs& dialogs = libraryDialogs();
    dialogs.Message = [](auto...) { return QMessageBox::Yes; };
    // The unit's reports, then the root's.
    QStringList names;
    model::TStructNode* unit = w->SelectedStructNode();
    for (model::TStructNode* node : {unit, static_cast<model::TStructNode*>(w->ProFile()->StructRoot())}) {
        w->tvStructTree->setCurrentItem(w->StructItemOf(node));
        ASSERT_TRUE(showTabOfKind(w, 32, QStringLiteral("Report")));
        for (int k = 0; k < p.ClassBox()->count(); ++k) {
            p.ClassBox()->setCurrentIndex(k);
            for (QTreeWidgetItemIterator it(p.List()); *it; ++it)
                if (!(*it)->text(1).isEmpty() && !(*it)->text(1).startsWith(u'*') && !names.contains((*it)->text(1)))
                    names << (*it)->text(1);
        }
    }
    for (const char* standard : {"封面", "总说明", "单位工程投标报价汇总表", kTable08, "综合单价分析表",
                                 "总价措施项目清单与计价表", "其他项目清单与计价汇总表", "规费、税金项目计价表",
                                 "人材机汇总表"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(standard))) << standard;
    for (const QString& name : names) {
        // The root's reports are designed on the root.
        w->tvStructTree->setCurrentItem(w->StructItemOf(unit));
        ASSERT_TRUE(showTabOfKind(w, 32, QStringLiteral("Report")));
        if (!row(w, name)) {
            w->tvStructTree->setCurrentItem(w->StructItemOf(w->ProFile()->StructRoot()));
            ASSERT_TRUE(showTabOfKind(w, 32, QStringLiteral("Report"))) << name.toStdString();
        }
        preview(w, name);
        ASSERT_TRUE(p.FCurrentReport && p.FPreparedReport) << name.toStdString() << messages.join(u'|').toStdString();
        const QByteArray stored = modelOfItem(*p.FCurrentReport);
        const QByteArray engine = modelOfEngine(p.FReportIntf);
        ASSERT_FALSE(stored.isEmpty()) << name.toStdString();
        for (const char* close : {"actFile_Ok", "actFile_Cancel", "close box"}) {
            const bool ok = QString::fromLatin1(close) == u"actFile_Ok";
            int shown = 0;
            dialogs.DesignDialog = [&](QDialog& d) {
                if (d.windowTitle() != QStringLiteral("报表编辑器"))
                    return false;
                ++shown;
                TEditor e{d};
                if (!ok) {
                    // A typed cell, a new row and page, the two-pass flag turned over.
                    e.Type(0, 0, QStringLiteral("改过的"));
                    e.Action("actGrid_AddRow")->trigger();
                    e.Action("actPage_Add")->trigger();
                    for (QAbstractButton* b : d.findChildren<QAbstractButton*>())
                        if (b->text() == QStringLiteral("两遍读取(主要用于取页总数)"))
                            b->toggle();
                }
                if (QString::fromLatin1(close) == u"close box")
                    d.close();
                else
                    e.Action(close)->trigger();
                return d.result() == QDialog::Accepted;
            };
            w->SetModified(false);
            act(w, "actRep_Design")->trigger();
            EXPECT_EQ(shown, 1) << name.toStdString() << ' ' << close;
            EXPECT_EQ(modelOfItem(*p.FCurrentReport), stored) << name.toStdString() << ' ' << close;
            EXPECT_EQ(modelOfEngine(p.FReportIntf), engine) << name.toStdString() << ' ' << close;
            EXPECT_EQ(w->IsModified(), ok) << name.toStdString() << ' ' << close;
            EXPECT_TRUE(p.FPreparedReport) << name.toStdString() << ' ' << close;
        }
    }
    dialogs.DesignDialog = {};
    w->SetModified(false);
}

// 表-08: the caption 合价 changed, its column widened and the quantities given three places;
// the preview and the printed PDF show them, the total stays.
TEST_F(ReportDesignTest, Table08CaptionWidthAndFormatReachThePreviewAndThePdf) {
    TProjectChildwin* w = openSample();
    ASSERT_TRUE(w && w->ReportPanel->FReportIntf);
    TReportPanel& p = *w->ReportPanel;
    w->ProFile()->Version->StatusMod = documents::fstCheck;
    preview(w, QString::fromUtf8(kTable08));
    ASSERT_TRUE(p.FPreparedReport);
    const QString before = docPath(QStringLiteral("表08前.pdf"));
    printTo(before);
    act(w, "actRep_Print")->trigger();
    ASSERT_TRUE(QFile::exists(before)) << messages.join(u'|').toStdString();
    const QString textBefore = pdfText(before);
    // The total row: 合计 and its figures.
    auto totalLine = [](const QString& AText) {
        for (const QString& line : AText.split(u'\n'))
            if (line.trimmed().startsWith(QStringLiteral("合计")))
                return line.simplified();
        return QString();
    };
    ASSERT_FALSE(totalLine(textBefore).isEmpty()) << textBefore.toStdString();
    EXPECT_TRUE(textBefore.contains(QStringLiteral("86.40"))) << "010801001 has 86.4";

    auto tmpl = templateOf(*p.FCurrentReport);
    const QPoint caption = cellWith(*tmpl->Model->Page(0), QStringLiteral("合价"));
    ASSERT_GE(caption.x(), 0);
    const int widthBefore = tmpl->Model->Page(0)->ColWidth(caption.x());
    const QPoint quantity = cellWith(*tmpl->Model->Page(0), QStringLiteral("[iif(cdsMaster.\"类型\"=7, cdsMaster.\"工程量\", '')]"));
    ASSERT_GE(quantity.x(), 0);

    report::TLibraryDialogs& dialogs = libraryDialogs();
    dialogs.DesignDialog = [&](QDialog& d) {
        TEditor e{d};
        d.show();
        e.Type(caption.x(), caption.y(), QStringLiteral("合价金额"));
        e.Widen(caption.x(), 40);
        e.Click(quantity.x(), quantity.y());
        auto* places = qobject_cast<QComboBox*>(e.ByTip(QStringLiteral("如填写格式内容，以格式内容为准。")));
        EXPECT_TRUE(places);
        if (places) {
            places->setFocus();
            while (places->currentIndex() < 3)
                QTest::keyClick(places, Qt::Key_Down);
        }
        e.Action("actFile_Ok")->trigger();
        return d.result() == QDialog::Accepted;
    };
    w->SetModified(false);
    act(w, "actRep_Design")->trigger();
    dialogs.DesignDialog = {};
    EXPECT_TRUE(w->IsModified());
    auto after = templateOf(*p.FCurrentReport);
    report::TzpReportPage& page = *after->Model->Page(0);
    EXPECT_EQ(page.Cell(caption.x(), caption.y())->Memo.join(QString()), QStringLiteral("合价金额"));
    EXPECT_EQ(page.ColWidth(caption.x()), widthBefore + 40);
    EXPECT_EQ(page.Cell(quantity.x(), quantity.y())->FormatStr, QStringLiteral("0.000"));
    EXPECT_TRUE(shownTexts(w).contains(QStringLiteral("合价金额"))) << shownTexts(w).join(u'|').toStdString();

    const QString pdf = docPath(QStringLiteral("表08后.pdf"));
    printTo(pdf);
    act(w, "actRep_Print")->trigger();
    ASSERT_TRUE(QFile::exists(pdf)) << messages.join(u'|').toStdString();
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("合价金额"))) << text.toStdString();
    // The cell keeps the places the user chose, but the sample's 工程量 follows the bill
    // quantity rule ("按工程量清单计价规范执行保留小数位"), which prints an m2 quantity with two.
    EXPECT_TRUE(text.contains(QStringLiteral("86.40"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("86.400"))) << text.toStdString();
    EXPECT_EQ(totalLine(text), totalLine(textBefore));
    w->SetModified(false);
}

// "新建报表": an empty page laid out with a title row and a data row of bill fields picked by
// "选择变量" previews one line per bill.
TEST_F(ReportDesignTest, ANewReportLaidOutFromItsEmptyPageListsEveryBill) {
    TProjectChildwin* w = openSample();
    ASSERT_TRUE(w && w->ReportPanel->FReportIntf);
    TReportPanel& p = *w->ReportPanel;
    QTreeWidgetItem* table08 = row(w, QString::fromUtf8(kTable08));
    ASSERT_TRUE(table08);
    p.List()->setCurrentItem(table08);
    documents::TReportItem* source = p.FocusedReport();
    ASSERT_TRUE(source);
    const int before = w->ProFile()->ReportList->GetItemCount();
    act(w, "actRep_Add")->trigger();
    ASSERT_EQ(w->ProFile()->ReportList->GetItemCount(), before + 1);
    documents::TReportItem* fresh = p.FocusedReport();
    ASSERT_TRUE(fresh && fresh != source);
    // The data source of the bills, their rows only (the data-source dialog comes later).
    documents::TDataSourceItem& s = *fresh->DataSources()->GetItems(0);
    s.Assign(*source->DataSources()->GetItems(0));
    QStringList bills;
    for (int i = 0; i < s.IndStrChoices.Count(); ++i)
        if (s.IndStrChoices.Strings(i).section(u'|', 0, 0).trimmed() == QStringLiteral("7"))
            bills << s.IndStrChoices.Strings(i);
    s.IndStrs.Assign(model::TtheStringList(bills));
    emit p.List()->itemDoubleClicked(p.List()->currentItem(), 1);
    ASSERT_EQ(p.FCurrentReport, fresh) << messages.join(u'|').toStdString();

    report::TLibraryDialogs& dialogs = libraryDialogs();
    dialogs.Message = [](auto...) { return QMessageBox::Yes; };
    QString pick;  // the field the picker chooses next
    dialogs.DesignDialog = [&](QDialog& d) {
        if (d.windowTitle() == QStringLiteral("选择变量")) {
            auto* tables = d.findChild<QComboBox*>();
            tables->setCurrentText(QStringLiteral("cdsMaster"));
            auto* fields = d.findChild<QTreeWidget*>();
            for (int i = 0; i < fields->topLevelItemCount(); ++i)
                if (fields->topLevelItem(i)->text(0) == pick)
                    fields->setCurrentItem(fields->topLevelItem(i));
            EXPECT_EQ(d.findChild<QLineEdit*>()->text(), pick);
            d.findChild<QDialogButtonBox*>()->buttons().first()->click();
            return d.result() == QDialog::Accepted;
        }
        if (d.windowTitle() == QStringLiteral("行设置")) {
            for (QComboBox* box : d.findChildren<QComboBox*>()) {
                if (box->findText(QStringLiteral("5=主表数据 ")) >= 0)
                    box->setCurrentIndex(box->findText(QStringLiteral("5=主表数据 ")));
            }
            for (QComboBox* box : d.findChildren<QComboBox*>())
                if (box->findText(QStringLiteral("cdsMaster (0) ")) >= 0)
                    box->setCurrentIndex(box->findText(QStringLiteral("cdsMaster (0) ")));
            d.findChild<QDialogButtonBox*>()->buttons().first()->click();
            return d.result() == QDialog::Accepted;
        }
        TEditor e{d};
        d.show();
        QAbstractItemModel* grid = e.Grid()->model();
        EXPECT_EQ(grid->rowCount(), kHeadRows + 1) << "an empty page of one row";
        e.Action("actGrid_AddColumn")->trigger();
        e.Action("actGrid_AddRow")->trigger();
        e.Type(0, 0, QStringLiteral("清单一览"));
        // Row 0 a title: its type typed into the header cell.
        grid->setData(grid->index(kHeadRows, 2), QStringLiteral("0"));
        e.Click(0, 1);
        e.Action("act_RowProperty")->trigger();
        for (const auto& [col, field] : {std::pair{0, "编号"}, std::pair{1, "名称"}}) {
            e.Click(col, 1);
            pick = QString::fromUtf8(field);
            e.Action("actGrid_SelRepfields")->trigger();
        }
        e.Action("actFile_Ok")->trigger();
        return d.result() == QDialog::Accepted;
    };
    act(w, "actRep_Design")->trigger();
    dialogs.DesignDialog = {};
    auto t = templateOf(*fresh);
    report::TzpReportPage& page = *t->Model->Page(0);
    ASSERT_EQ(page.RowCount(), 2);
    EXPECT_EQ(page.Row(1)->RowType, 5);
    EXPECT_EQ(page.Row(1)->DataSet, QStringLiteral("fdsMaster"));
    EXPECT_EQ(page.Cell(0, 1)->Memo.join(QString()), QStringLiteral("[cdsMaster.\"编号\"]"));
    EXPECT_EQ(page.Cell(1, 1)->Memo.join(QString()), QStringLiteral("[cdsMaster.\"名称\"]"));
    const QStringList texts = shownTexts(w);
    EXPECT_EQ(texts.count(QStringLiteral("清单一览")), 1) << texts.join(u'|').toStdString();
    // The twelve bills of the decoration unit, each once: nine digits of the library's code and
    // three of the project's sequence.
    const char* const codes[] = {"010801001", "010807001", "011101001", "011102003", "011105001", "011201001",
                                 "011204003", "011301001", "011302001", "011406001", "011407001", "011407002"};
    const QRegularExpression billCode(QStringLiteral("^\\d{12}$"));
    int lines = 0;
    for (const QString& text : texts)
        if (billCode.match(text).hasMatch())
            ++lines;
    EXPECT_EQ(lines, 12) << texts.join(u'|').toStdString();
    for (const char* code : codes) {
        int seen = 0;
        for (const QString& text : texts)
            if (text.startsWith(QLatin1String(code)) && billCode.match(text).hasMatch())
                ++seen;
        EXPECT_EQ(seen, 1) << code;
    }
    w->SetModified(false);
}

// A wheel turned over the report list or the structure tree also scrolls a many-page preview
// by one step; one over the preview scrolls it exactly one step; none reaches it while the
// window updates.
TEST_F(ReportDesignTest, WheelsElsewhereInTheWindowReachThePreviewOnce) {
    TProjectChildwin* w = openSample();
    ASSERT_TRUE(w && w->ReportPanel->FReportIntf);
    TReportPanel& p = *w->ReportPanel;
    w->resize(1200, 800);
    preview(w, QStringLiteral("综合单价分析表"));
    ASSERT_GE(p.FReportIntf->GetPageCount(), 2) << "one analysis per bill";
    QAbstractScrollArea* area = nullptr;
    for (QWidget* c : p.pnlReport->findChildren<QWidget*>())
        if (c->inherits("qv::rpt::TPreviewWidget"))
            area = static_cast<QAbstractScrollArea*>(c);
    ASSERT_TRUE(area);
    QScrollBar* bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(0);
    // One notch: the scroll area moves by the wheel's lines of single steps.
    const int step = QApplication::wheelScrollLines() * bar->singleStep();
    ASSERT_LT(step, bar->maximum());
    auto turn = [](QWidget* AOver) {
        const QPointF at(AOver->width() / 2.0, AOver->height() / 2.0);
        QWheelEvent e(at, AOver->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(AOver, &e);
    };
    turn(p.List()->viewport());
    EXPECT_EQ(bar->value(), step) << "a turn over the report list";
    turn(w->tvStructTree->viewport());
    EXPECT_EQ(bar->value(), 2 * step) << "a turn over the structure tree";
    turn(area->viewport());
    EXPECT_EQ(bar->value(), 3 * step) << "a turn over the preview: one step, not two";
    w->updating = true;
    turn(p.List()->viewport());
    w->updating = false;
    EXPECT_EQ(bar->value(), 3 * step) << "none while the window updates";
    p.pnlReport->setEnabled(false);
    turn(p.List()->viewport());
    p.pnlReport->setEnabled(true);
    EXPECT_EQ(bar->value(), 3 * step) << "none while the panel is disabled";
    w->SetModified(false);
}

// 报表设计 shows the sample's forms readable: the design grid's columns are the stored widths,
// wide enough for their captions, and they fill the printable width of the page the form
// prints on, so that what the designer shows is what prints.
TEST_F(ReportDesignTest, TheSampleFormsOpenInTheDesignerWithTheWidthsTheyPrintWith) {
    TProjectChildwin* w = openSample();
    ASSERT_TRUE(w && w->ReportPanel->FReportIntf);
    w->ProFile()->Version->StatusMod = documents::fstCheck;
    const QString shots = qEnvironmentVariable("QV_SHOTS_DIR");
    for (const char* name : {kTable08, "综合单价分析表", "单位工程投标报价汇总表", "人材机汇总表"}) {
        SCOPED_TRACE(name);
        preview(w, QString::fromUtf8(name));
        TReportPanel& p = *w->ReportPanel;
        ASSERT_TRUE(p.FPreparedReport);
        auto tmpl = templateOf(*p.FCurrentReport);
        const report::TzpReport& m = *tmpl->Model;
        report::TzpReportPage& page = *tmpl->Model->Page(0);
        // The printable width in layout units (18/5 a millimetre).
        const double paper = m.Orientation == 1 ? m.PaperHeight : m.PaperWidth;
        const int printable = int(std::lround((paper - m.LeftMargin - m.RightMargin) * 18.0 / 5.0));
        int sum = 0;
        for (int c = 0; c < page.ColCount(); ++c)
            sum += page.ColWidth(c);
        EXPECT_EQ(sum, printable);
        bool opened = false;
        libraryDialogs().DesignDialog = [&](QDialog& d) {
            TEditor e{d};
            d.resize(1400, 900);
            d.show();
            QTest::qWait(20);
            QTableView* g = e.Grid();
            EXPECT_TRUE(g);
            opened = g != nullptr;
            for (int c = 0; g && c < page.ColCount(); ++c) {
                EXPECT_EQ(g->columnWidth(c + kHeadCols), page.ColWidth(c)) << c;
                EXPECT_GE(g->columnWidth(c + kHeadCols), 30) << "column " << c << " too narrow to read";
            }
            if (!shots.isEmpty())
                d.grab().save(QDir(shots).filePath(QStringLiteral("design-%1.png").arg(QString::fromUtf8(name))));
            d.reject();
            return false;
        };
        act(w, "actRep_Design")->trigger();
        libraryDialogs().DesignDialog = {};
        EXPECT_TRUE(opened);
    }
    w->SetModified(false);
}

}  // namespace
}  // namespace qv::project_window
