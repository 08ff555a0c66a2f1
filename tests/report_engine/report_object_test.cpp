// The report object end to end through its real classes: templates built in code, data
// packets, data scripts, the preparation step with the host's callback, PDF and prepared
// files read back by poppler, printing to a PDF file, the embedded preview.

#include "platform/dataset/client_data_set.h"
#include "platform/report/layout_xml.h"
#include "platform/report/prepared.h"
#include "platform/report/preview_widget.h"
#include "platform/report/writers.h"
#include "report_engine/export/printer_selection.h"
#include "report_engine/host/engine_host.h"
#include "report_engine/host/library_state.h"
#include "report_engine/host/prepare_context.h"
#include "report_engine/host/report_functions.h"
#include "report_engine/host/report_object.h"
#include "report_engine/model/page_builder.h"
#include "report_engine/model/report_item.h"
#include "report_engine/model/zp_report.h"
#include "report_engine/ui/excel_dialogs.h"
#include "report_engine/ui/library_dialogs.h"
#include "platform/report/export_filters.h"

#include <QFile>
#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qv::report;
using qv::dataset::TClientDataSet;

namespace {

// Runs a command-line tool and returns its standard output. If the program is missing or does not
// finish within a minute, the text is empty or partial, so the checks on it fail and the test does
// not hang.
QString tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdftotext separates neighbouring cells with blanks and line breaks. With these removed, 第1页 and
// 共5页 from two cells can be looked for as one text.
QString noBlanks(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

// A host callback on the test's stack, so Release only counts. useMargins and useFooter switch its
// margins and footer on, and progress and hidden record the display calls.
struct TCallback final : IBackCallIntf2 {
    int refs = 1;
    bool useMargins = false, useFooter = false;
    QStringList asked;
    int32_t QueryInterface(const TGuid&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    bool GetValueByCode(const char* code, double* value) override {
        asked << QString::fromUtf8(code);
        *value = 42;
        return true;
    }
    bool GetNodeValueByCode(int32_t id, const char*, double* value) override {
        *value = id * 10;
        return true;
    }
    QList<int> progress;
    int hidden = 0;
    void ShowProgress(int32_t position) override { progress << position; }
    void HideProgress() override { ++hidden; }
    int32_t GetCallBackVersion() override { return 2; }
    // The values are written even when use is false. They differ from the 10 of the test
    // templates, so a prepared page shows which side its margins came from.
    void GetPageMargins(bool* use, double* l, double* r, double* t, double* b) override {
        *use = useMargins;
        *l = 30;
        *r = 30;
        *t = 20;
        *b = 20;
    }
    void GetPageFooter(bool* use, IValueSink* text, int32_t*, int32_t* height, IValueSink*, int32_t*) override {
        *use = useFooter;
        *height = 36;
        const QByteArray t = QStringLiteral("项目页脚").toUtf8();
        // The sink takes bytes and a length, so the size is that of the UTF-8 text: 项目页脚 has 4
        // characters but 12 bytes.
        text->SetText(t.constData(), int32_t(t.size()));
    }
    void GetPageFooterEx(bool* use, IValueSink* text, int32_t* a, int32_t* h, IValueSink* f, int32_t* s,
                         int32_t* style) override {
        // Takes text and height from the plain footer and adds style 1, which the footer test
        // finds again as the bold bit of the font style.
        GetPageFooter(use, text, a, h, f, s);
        *style = 1;
    }
    void GetPageLogo(bool* use, int32_t*, int32_t*, int32_t*, int32_t*, IValueSink*, int32_t*) override { *use = false; }
};

// A one-page model: a page-header row with page numbers, a master data row over cdsMaster
// with two cells and a summary row.
void listTemplate(TReportItem& item, bool secondPath) {
    TzpReport& m = *item.Model;
    m.FastReportEngine = secondPath;
    m.LeftMargin = m.RightMargin = m.TopMargin = m.BottomMargin = 10;
    TzpReportPage& p = *m.Page(0);
    // Works on the page as it stands: a second call on the same template adds another column and
    // two more rows, then sets the same cells again.
    p.AddCol();
    p.SetColWidth(0, 100);
    p.SetColWidth(1, 300);
    // RowType 2 makes the page header, 5 the master data row and 1 the summary. Cells are
    // addressed by column first, then row.
    p.Row(0)->RowType = 2;
    p.Row(0)->BandName = "ac";
    p.Cell(0, 0)->Memo = QStringList("第[PAGE#]页");
    p.Cell(1, 0)->Memo = QStringList("共[TOTALPAGES]页");
    p.AddRow();
    p.Row(1)->RowType = 5;
    p.Row(1)->BandName = "af";
    p.Row(1)->DataSet = "fdsMaster";
    p.Cell(0, 1)->Memo = QStringList("[编号]");
    p.Cell(1, 1)->Memo = QStringList("[cdsMaster.\"名称\"]");
    p.Cell(1, 1)->FontName = "宋体";
    p.AddRow();
    p.Row(2)->RowType = 1;
    // Scripts reach the band by this name, as in ab.Visible or ShowBand(ab).
    p.Row(2)->BandName = "ab";
    p.Cell(0, 2)->Memo = QStringList("合计");
}

QByteArray rows(int n) {
    TClientDataSet ds;
    ds.AddFieldDef("编号", qv::dataset::ftInteger);
    ds.AddFieldDef("名称", qv::dataset::ftString, 40);
    ds.AddFieldDef("主键", qv::dataset::ftInteger);
    ds.CreateDataSet();
    // 编号 and 主键 both run from 1 to n and the name ends in the same number, so a printed record can
    // be traced back to its place: record 2 is 2 and 土方开挖2.
    for (int i = 1; i <= n; ++i) ds.AppendRecord({i, QStringLiteral("土方开挖%1").arg(i), i});
    return ds.Data();
}

class ReportObject : public ::testing::Test {
protected:
    // The error list and the dialog hooks are global, so they are reset before each test. Messages
    // are collected and not shown, since a modal box would block the run.
    void SetUp() override {
        Library().ErrorList.clear();
        report = new TReportOpr(0);
        // This is the reference that TearDown gives back with Release; the report is not deleted
        // directly.
        report->AddRef();
        LibraryDialogs() = TLibraryDialogs();
        LibraryDialogs().Message = [this](QWidget*, QMessageBox::Icon, const QString& caption, const QString& text,
                                          QMessageBox::StandardButtons) {
            messages << caption + QLatin1Char('|') + text;
            return QMessageBox::Ok;
        };
    }
    void TearDown() override {
        report->Release();
        LibraryDialogs() = TLibraryDialogs();
        // Keeps a test's callback from staying in the global slot for the test that follows.
        Library().Slot2 = nullptr;
    }
    void load(bool secondPath, int count) {
        listTemplate(report->Template(), secondPath);
        // The local copy keeps the packet's bytes alive during the call, with pointer and size
        // taken from the same packet.
        const QByteArray data = rows(count);
        report->SetDataSetData(0, data.constData(), data.size());
    }
    QString errors() const { return Library().ErrorList.join('\n'); }
    // Three records, the memos mvno, mvname and mvsum, and a script that changes memos
    // (n the record's number): a band script on the first path, the first memo's
    // before-print procedure on the second (the band's procedure there would see the band).
    void scripted(bool secondPath, const QStringList& body) {
        load(secondPath, 3);
        TzpReportPage& p = *report->Template().Model->Page(0);
        p.Cell(0, 1)->Name = "mvno";
        p.Cell(1, 1)->Name = "mvname";
        p.Cell(0, 2)->Name = "mvsum";
        // The body runs once per record with n as its 编号, so a test picks the second record with n
        // = 2.
        QStringList lines{"var n: Integer;", "begin", "  n := cdsMaster.FieldByName('编号').AsInteger;"};
        lines << body << "end;";
        // Both scripts are set each time, so a call for one path removes what an earlier call left
        // for the other.
        p.Cell(0, 1)->Script = secondPath ? lines : QStringList();
        p.Row(1)->Script = secondPath ? QStringList() : lines;
    }
    TReportOpr* report = nullptr;
    QStringList messages;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(ReportObject, ThousandRowsToPdfWithPagesTitleTextsAndFont) {
    load(true, 1000);
    ASSERT_TRUE(report->PrepareDataSets("分部分项工程量清单", "1", "", "", "", ""));
    const QString pdf = dir.filePath("list.pdf");
    ASSERT_EQ(report->ExportPdfFile(pdf.toUtf8().constData(), 0), 0) << errors().toStdString();
    // The PDF and the prepared report must agree on this count, and the page header must print it
    // as the total.
    const int pages = report->GetPageCount();
    EXPECT_GT(pages, 20);
    const QString info = tool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("分部分项工程量清单")));
    // A4 is 210 x 297 mm, that is 595.3 x 841.9 points; the pattern takes the height rounded
    // either way.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12]")));
    const QString text = noBlanks(tool("pdftotext", {pdf, "-"}));
    EXPECT_TRUE(text.contains(QStringLiteral("土方开挖1")));
    EXPECT_TRUE(text.contains(QStringLiteral("土方开挖1000")));
    // The total stands in the header of page 1 but is known only after the last page has been laid
    // out, so this shows that [TOTALPAGES] is filled in with the final count.
    EXPECT_TRUE(text.contains(QStringLiteral("第1页共%1页").arg(pages))) << text.left(200).toStdString();
    EXPECT_TRUE(tool("pdffonts", {pdf}).contains(QStringLiteral("UMing")));
    // Every record once, in order, over the pages.
    const auto& prepared = *report->Prepared();
    // Source keeps a memo's text before expansion, which is how the number cells are found. next
    // ends one past the last record, 1001, so a lost, repeated or misplaced record fails the test.
    int next = 1;
    for (const auto& page : prepared.Pages)
        for (const auto& o : page.Objects)
            if (o.Source == "[编号]") {
                EXPECT_EQ(o.Text.toInt(), next++);
            }
    EXPECT_EQ(next, 1001);
}

TEST_F(ReportObject, PdfCodesKeepThePreviousFile) {
    load(false, 3);
    const QString pdf = dir.filePath("a.pdf");
    // The codes in this test: 1 for a template of the first path, 0 for success, 99 when the file
    // cannot be written and 2 when the report cannot be prepared.
    EXPECT_EQ(report->ExportPdfFile(pdf.toUtf8().constData(), 0), 1);  // first path
    EXPECT_EQ(report->ExportPdfStream(nullptr, 0), 1);
    report->Template().Model->FastReportEngine = true;
    ASSERT_EQ(report->ExportPdfFile(pdf.toUtf8().constData(), 0), 0);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    // A target whose folder cannot take the temporary file: 99, the old file stays.
    ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
    EXPECT_EQ(report->ExportPdfFile(dir.filePath("sub/missing/a.pdf").toUtf8().constData(), 0), 99);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // The flag calls for a stored layout, and this template has none.
    report->Template().Model->AdvancedFormat = true;  // cannot be laid out
    EXPECT_EQ(report->ExportPdfFile(pdf.toUtf8().constData(), 0), 2);
    EXPECT_TRUE(errors().contains(QStringLiteral("高级格式")));
}

TEST_F(ReportObject, CallbackMarginsAndFooterServeOnePreparationOnly) {
    TCallback cb;
    Library().Slot2 = &cb;
    cb.useMargins = cb.useFooter = true;
    load(true, 5);
    // Back to the first path, where ExportPdfFile answers 1. The report is therefore prepared
    // directly and its pages are looked at in memory.
    report->Template().Model->FastReportEngine = false;
    ASSERT_EQ(report->ExportPdfFile(dir.filePath("x.pdf").toUtf8().constData(), 0), 1);
    ASSERT_TRUE(report->PrepareEngineReport());
    const auto& page = report->Prepared()->Pages[0];
    EXPECT_EQ(page.Margins[0], 30);
    bool footer = false;
    // The footer is recognised by its text together with the bold bit, which comes from style 1 of
    // GetPageFooterEx.
    for (const auto& o : page.Objects) footer |= o.Text == QStringLiteral("项目页脚") && (o.Style->FontStyle & 1);
    EXPECT_TRUE(footer);
    // The template keeps its own margins and no footer.
    EXPECT_EQ(report->Template().Model->LeftMargin, 10);
    EXPECT_FALSE(report->Template().Model->PageFooterFlag);
    // With the host's display the export shows its pages there.
    report->Template().Model->FastReportEngine = true;
    report->ResetDataDesigner();  // the host copy of the callback
    // The pointer comes from a temporary packet, which lives until the end of the statement and so
    // through the whole call. The second rows(5) holds the same records and supplies the size.
    report->SetDataSetData(0, rows(5).constData(), rows(5).size());
    cb.progress.clear();
    // The last argument 1 turns the progress display on; the exports before this one pass 0.
    ASSERT_EQ(report->ExportPdfFile(dir.filePath("p.pdf").toUtf8().constData(), 1), 0);
    EXPECT_TRUE(cb.progress.contains(1));
    EXPECT_GT(cb.hidden, 0);
    Library().Slot2 = nullptr;  // before the callback goes, from the slot and the host
    // The order matters: ResetDataDesigner copies the slot to the host, so the slot has to be
    // empty first, or the host would take the old pointer again.
    report->ResetDataDesigner();
}

TEST_F(ReportObject, ValueRequestsFollowThePathsRules) {
    // Answers 7 for a code and the id itself for a node, so the printed text shows which kind of
    // request was made. Its reference counts are fixed numbers, as the object lives on the stack.
    struct TFirst final : IBackCallIntf {
        QStringList asked;
        int32_t QueryInterface(const TGuid&, void**) override { return E_NOINTERFACE; }
        uint32_t AddRef() override { return 2; }
        uint32_t Release() override { return 1; }
        bool GetValueByCode(const char* code, double* v) override {
            asked << QString::fromUtf8(code);
            *v = 7;
            return true;
        }
        bool GetNodeValueByCode(int32_t id, const char*, double* v) override {
            *v = id;
            return true;
        }
    } first;
    report->Host().Callback1 = &first;
    TzpReport& m = *report->Template().Model;
    // Five values separated by bars. On the first path 金额 prints nothing, F1 gives the callback's
    // 7 and the node request its id 12; for the last two no code is asked.
    m.Page(0)->Cell(0, 0)->Memo = QStringList("[金额]|[F1]|[xmqz(12,'JE')]|[CUpperCase(1234.5)]|[R2(2.345)]");
    ASSERT_TRUE(report->PrepareEngineReport());
    EXPECT_EQ(first.asked, QStringList("F1"));  // 金额 is never asked on the first path
    EXPECT_EQ(report->Prepared()->Pages[0].Objects[0].Text, QStringLiteral("|7|12|壹仟贰佰叁拾肆元伍角整|2.35"));
    m.FastReportEngine = true;  // the second path asks every name
    first.asked.clear();
    ASSERT_TRUE(report->PrepareEngineReport());
    EXPECT_EQ(first.asked, QStringList({"金额", "F1"}));
    // The callback ends with this test while the report lives until TearDown, so the host has to
    // let go of it here.
    report->Host().Callback1 = nullptr;
}

TEST_F(ReportObject, DataScriptsLinkSumSortAndStaySafe) {
    TClientDataSet detail;
    detail.AddFieldDef("上级主键", qv::dataset::ftInteger);
    detail.AddFieldDef("A", qv::dataset::ftFloat);
    detail.AddFieldDef("B", qv::dataset::ftFloat);
    detail.CreateDataSet();
    // The sums of A*B expected per 上级主键: for 1 it is 2*3 + 1*4 = 10, for 2 it is 5*5 = 25. Master
    // record 3 has no details.
    detail.AppendRecord({1, 2.0, 3.0});
    detail.AppendRecord({1, 1.0, 4.0});
    detail.AppendRecord({2, 5.0, 5.0});
    TClientDataSet master;
    master.AddFieldDef("主键", qv::dataset::ftInteger);
    master.AddFieldDef("合价", qv::dataset::ftFloat);
    master.AddFieldDef("类型", qv::dataset::ftInteger);
    master.CreateDataSet();
    // 合价 starts at 0 and is filled by the script. The 类型 of 2 in the third record is what the
    // script deletes by.
    master.AppendRecord({1, 0.0, 1});
    master.AppendRecord({2, 0.0, 1});
    master.AppendRecord({3, 0.0, 2});
    report->SetDataSetData(0, master.Data().constData(), master.Data().size());
    report->SetDataSetData(1, detail.Data().constData(), detail.Data().size());
    TReportItem& t = report->Template();
    t.ExecuteDataScript = true;
    // The steps leave their outcome in report variables, which the test can read afterwards. u is
    // added only when the link fails, and u2 only when a master from outside the report is
    // accepted, so both must be missing at the end.
    t.DataScript = QStringList{"var n: Integer;", "begin",
                               "  if not U(cdsTable, '上级主键', cdsMaster, '主键') then AddVariable('u', 'no');",
                               "  V(cdsTable, '合价=A*B');",
                               "  S(cdsMaster, '^合价');",
                               "  cdsMaster.First;",
                               "  AddVariable('first', cdsMaster.FieldByName('主键').AsString);",
                               "  n := D(cdsMaster, '类型=2');",
                               "  AddVariable('deleted', IntToStr(n));",
                               "  SetRowPrint(0, False);",
                               "  AddVariable('row', BoolToStr(GetRowPrint(0), True));",
                               "  if U(cdsTable, 'A', TClientDataSet.Create(nil), 'B') then AddVariable('u2', 'yes');",
                               "end;"};
    ASSERT_TRUE(report->PrepareDataSets("t", "1", "", "1", "2", "3")) << errors().toStdString();
    QString v;
    TReportVariables& vars = report->Variables();
    EXPECT_FALSE(vars.Exists("u"));
    EXPECT_FALSE(vars.Exists("u2"));  // a master that is not one of the seven
    // Sorting by 合价 from high to low puts the record with 25, key 2, in front of key 1, so First
    // lands on key 2.
    EXPECT_TRUE(vars.Get("first", &v) && v == "2") << v.toStdString();  // 25 before 14
    EXPECT_TRUE(vars.Get("deleted", &v) && v == "1");
    EXPECT_TRUE(vars.Get("row", &v) && v == "False");
    EXPECT_TRUE(vars.Get("$Y", &v) && v == "2");
    TClientDataSet* m = report->Host().DataSet(0);
    // Three records went in, and the one with 类型 2 has been deleted.
    EXPECT_EQ(m->RecordCount(), 2);
    ASSERT_TRUE(m->Locate("主键", {1}));
    EXPECT_DOUBLE_EQ(m->AsFloat("合价"), 10.0);
    EXPECT_EQ(m->FilterText(), QString());  // D restored the filter

    // Scripts cannot reach files, processes or the registry, and never loop for ever.
    for (const char* bad : {"begin AssignFile(F, 'x'); end;", "begin TIniFile.Create('a.ini'); end;",
                            "begin WinExec('cmd', 0); end;", "begin TRegistry.Create; end;"}) {
        t.DataScript = QStringList(QString::fromLatin1(bad));
        Library().ErrorList.clear();
        EXPECT_FALSE(report->PrepareData("1", "", "", "")) << bad;
        EXPECT_TRUE(errors().contains(QStringLiteral(" 行:1 列:"))) << errors().toStdString();
    }
    // The limit turns a loop without end into an ordinary script error with a message of its own.
    report->Host().SetStepLimit(100000);
    t.DataScript = QStringList{"begin", "  while True do ;", "end;"};
    EXPECT_FALSE(report->PrepareData("1", "", "", ""));
    EXPECT_TRUE(errors().contains(QStringLiteral("step limit"))) << errors().toStdString();
    // With the flag off nothing runs, the variables are set.
    t.ExecuteDataScript = false;
    // DataScript still holds the endless loop, so a true result here also shows that the script
    // did not start.
    EXPECT_TRUE(report->PrepareDataEx("d", "i", "x", "y", "z"));
    EXPECT_TRUE(vars.Get("$X", &v) && v == "x");
}

TEST_F(ReportObject, PreparedFileShownWithoutWatermarkAndPrintedToPdf) {
    load(true, 40);
    report->Template().Model->Water.Print = true;
    report->Template().Model->Water.Lines = {"样本"};
    const QString file = dir.filePath("r.nrfr");
    ASSERT_EQ(report->SavePreparedToFile(file.toUtf8().constData()), 0);
    const int pages = report->GetPageCount();
    // A window handle in these tests is the address of a QWidget, which becomes the parent of the
    // embedded preview.
    QWidget parent;
    parent.resize(800, 600);
    // The false asks for no watermark. The template had one when the file was saved, so its
    // WaterView objects must be absent from the pages shown.
    const TWindowHandle h = report->ShowPreparedFile(file.toUtf8().constData(), false,
                                                     reinterpret_cast<TWindowHandle>(&parent));
    ASSERT_NE(h, TWindowHandle(0));
    ASSERT_TRUE(report->EmbeddedPreview());
    EXPECT_EQ(report->EmbeddedPreview()->parentWidget(), &parent);
    EXPECT_EQ(report->EmbeddedPreview()->PageCount(), pages);
    for (const auto& o : report->Prepared()->Pages[0].Objects) EXPECT_FALSE(o.Name.startsWith("WaterView"));
    report->PreviewPage(2);
    EXPECT_EQ(report->GetPreviewPage(), 2);
    // Shown with the watermark, then printed to a PDF file.
    const QString pdf = dir.filePath("printed.pdf");
    // Turns the printer into a PDF writer just before the job, so the result can be checked as a
    // file and no device is needed.
    LibraryDialogs().PrinterReady = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    EXPECT_TRUE(report->PrintPreparedFile(file.toUtf8().constData(), 0, true, 0));
    EXPECT_TRUE(tool("pdfinfo", {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages))));
    EXPECT_TRUE(noBlanks(tool("pdftotext", {pdf, "-"})).contains(QStringLiteral("样本")));
    // PDF from the shown file, on the first path too (prepared-file mode).
    report->Template().Model->FastReportEngine = false;
    // A prepared file that has been opened is exported from its own pages, so the first path gives
    // 0 here and not its usual 1.
    EXPECT_EQ(report->ExportPdfFile(dir.filePath("again.pdf").toUtf8().constData(), 0), 0);
    // A truncated file is refused with a message.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Half a file must give a null handle and a single message, not a preview of the pages that
    // are left.
    f.resize(f.size() / 2);
    f.close();
    messages.clear();
    EXPECT_EQ(report->ShowPreparedFile(file.toUtf8().constData(), false, reinterpret_cast<TWindowHandle>(&parent)),
              TWindowHandle(0));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("已损坏")));
}

TEST_F(ReportObject, BatchPrintDialogCapturesOrCancels) {
    // Enough rows for several pages, so that printing the odd ones gives another count than
    // printing them all.
    load(true, 200);
    const QString pdf = dir.filePath("batch.pdf");
    LibraryDialogs().PrinterReady = [&](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    report->BeginBatch();
    // The hook stands for the user: false is a cancelled dialog, true an accepted one with the
    // options it filled in.
    LibraryDialogs().PrintDialog = [](QWidget*, QPrinter&, qv::rpt::TPrintOptions&) { return false; };
    EXPECT_FALSE(report->PrintDialog());  // cancelled: nothing captured
    LibraryDialogs().PrintDialog = [](QWidget*, QPrinter&, qv::rpt::TPrintOptions& o) {
        // Parity 1 selects the odd pages.
        o.Parity = 1;
        o.Copies = 2;
        o.Collate = true;
        return true;
    };
    ASSERT_TRUE(report->PrintDialog());
    // Print must not ask again. If it did, this hook would cancel it and half of the pages counted
    // below would be missing.
    LibraryDialogs().PrintDialog = [](QWidget*, QPrinter&, qv::rpt::TPrintOptions&) { return false; };
    report->Print();  // the printer and settings chosen once, into the same job
    const int pages = report->GetPageCount();
    report->EndBatch();
    // Both prints, each its odd pages in two copies, in the one file.
    EXPECT_TRUE(tool("pdfinfo", {pdf}).contains(
        QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(2 * 2 * ((pages + 1) / 2)))));
    // No printer at all and no dialog: the message.
    LibraryDialogs().PrinterReady = nullptr;
    // The five functions give the printer names, the default's name, the current index, whether
    // the print service runs, and a way to start it. Here the service runs, so the message about
    // the missing printer comes without a question before it.
    SetPrinterSource({[] { return QStringList(); }, [] { return QString(); }, {}, [] { return true; }, {}});
    messages.clear();
    report->Print();
    EXPECT_EQ(messages, QStringList(QStringLiteral("报表|你没有设置默认打印机")));
    TPrinterList none = PrinterList();
    // The virtual printer is added behind the system's own names, so the list has an entry even
    // with no real printer; HasRealPrinter tells the two cases apart.
    EXPECT_EQ(none.Names, QStringList(QStringLiteral("虚拟打印机")));
    EXPECT_FALSE(none.HasRealPrinter());
    SetPrinterSource({[] { return QStringList({"HP", "Canon"}); }, [] { return QStringLiteral(" Canon "); }});
    TPrinterList two = PrinterList();
    EXPECT_EQ(two.Names, QStringList({"HP", "Canon", QStringLiteral("虚拟打印机")}));
    // The blanks around the default's name are ignored: it matches the second entry, index 1, and
    // the virtual printer follows at 2.
    EXPECT_EQ(two.Selected, 1);
    EXPECT_EQ(two.VirtualIndex, 2);
    // The printer source is global and outlives the test, so it is reset for the tests that
    // follow.
    SetPrinterSource({});
}

// The spooler is asked about only when no printer is found; No starts nothing, Yes asks the
// print system to start it and looks for the printers again.
TEST_F(ReportObject, AMissingSpoolerIsOfferedToBeStarted) {
    load(false, 3);
    int starts = 0;
    int listed = 0;
    bool running = false;
    // listed counts how often the names are asked for, starts how often the service is started.
    // The functions hold locals by reference, so the source has to be reset before the test
    // returns.
    SetPrinterSource({[&] { ++listed; return QStringList(); }, [] { return QString(); }, {},
                      [&] { return running; }, [&] { ++starts; return true; }});
    QMessageBox::StandardButton answer = QMessageBox::No;
    LibraryDialogs().Message = [&](QWidget*, QMessageBox::Icon, const QString& caption, const QString& text,
                                   QMessageBox::StandardButtons) {
        messages << caption + QLatin1Char('|') + text;
        // The caption tells the question from the plain message; the question gets the prepared
        // answer and other boxes get Ok.
        return caption == QStringLiteral("报表打印") ? answer : QMessageBox::Ok;
    };
    const QString question = QStringLiteral("报表打印|打印机服务未开启,无法打印;是否自动开启,你需要软件重启打印生效");
    report->Print();
    // After a No the print goes on to the usual message about the missing printer.
    EXPECT_EQ(messages, (QStringList{question, QStringLiteral("报表|你没有设置默认打印机")}));
    EXPECT_EQ(starts, 0);
    answer = QMessageBox::Yes;
    messages.clear();
    // Counted from here, the names are asked for once before the question and again after the
    // service was started.
    const int before = listed;
    report->Print();
    EXPECT_EQ(starts, 1);
    EXPECT_GE(listed - before, 2);  // the list built again after the start
    // value(0) gives an empty text when no message came, so the check fails cleanly where an index
    // would be out of range.
    EXPECT_EQ(messages.value(0), question);
    // A running spooler is never questioned.
    running = true;
    messages.clear();
    report->Print();
    EXPECT_EQ(messages, QStringList(QStringLiteral("报表|你没有设置默认打印机")));
    EXPECT_EQ(starts, 1);
    SetPrinterSource({});
}

TEST(PrinterSelection, TheDefaultIsTheCurrentPrinterOrAToshibaByItsName) {
    // current is the index the system reports, -1 for none. In the first two rows the default's
    // name is looked up in the list, with blanks trimmed but letter case kept; in the others
    // current decides. Where neither leads to a printer, index 0 is taken.
    const struct {
        QStringList names;
        QString def;
        int current;
        int selected;
    } cases[] = {
        {{"HP", "TOSHIBA e-STUDIO"}, " TOSHIBA e-STUDIO ", 0, 1},  // by its name, not the current one
        {{"HP", "Toshiba 2"}, "toshiba 2", 0, 0},                   // no such name: the first
        {{"HP", "Canon"}, "Canon", 0, 0},                           // the system's current one
        {{"HP", "Canon"}, "Canon", 1, 1},
        {{"HP", "Canon"}, "", -1, 0},                               // no default: the first
    };
    SetPrinterSource({[] { return QStringList({"HP"}); }, [] { return QString(); }, {}, {}, {}});
    EXPECT_TRUE(PrinterList().NoDefault);
    SetPrinterSource({[] { return QStringList({"HP"}); }, [] { return QStringLiteral("HP"); }, {}, {}, {}});
    EXPECT_FALSE(PrinterList().NoDefault);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def.toStdString());
        SetPrinterSource({[&] { return c.names; }, [&] { return c.def; }, [&] { return c.current; }, {}, {}});
        const TPrinterList list = PrinterList();
        EXPECT_EQ(list.Selected, c.selected);
        // The virtual printer stays last and is not what the selection falls back to in these
        // cases.
        EXPECT_EQ(list.Names.last(), QStringLiteral("虚拟打印机"));
    }
    SetPrinterSource({});
}

// A template in advanced format is laid out from its stored layout over the data, and the
// host's font choice reaches every object of that layout.
TEST_F(ReportObject, AStoredLayoutTakesTheFontAndIsLaidOutOverTheData) {
    load(true, 3);
    TzpReport& m = *report->Template().Model;
    qv::rpt::TLayoutReport own;
    // Makes a layout from the template's cells, which is then stored as XML. AdvancedFormat
    // without a stored layout makes the preparation fail, as PdfCodesKeepThePreviousFile shows.
    ASSERT_TRUE(BuildLayoutReport(m, own, {}, nullptr));
    m.AdvancedFormat = true;
    m.FastReportStream = qv::rpt::WriteLayoutXml(own);
    // This has to rewrite the stored XML and not just the cells, so the layout is read back from
    // the template and checked object by object.
    report->SetAllFontName("黑体");
    qv::rpt::TLayoutReport back;
    ASSERT_TRUE(qv::rpt::ReadLayoutXml(m.FastReportStream, back));
    int objects = 0;
    for (const auto& page : back.Pages)
        for (const auto& band : page.Bands)
            for (const auto& o : band.Objects) {
                ++objects;
                EXPECT_EQ(o.Style->FontName, QStringLiteral("黑体"));
            }
    // Without this the loops above would also pass on a layout that has no objects.
    EXPECT_GT(objects, 0);
    ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
    EXPECT_GT(report->Prepared()->PageCount(), 0);
}

TEST_F(ReportObject, EmbeddedPreviewFillsItsParentAndFailsWithTheMessage) {
    load(false, 100);
    QWidget parent;
    parent.resize(640, 480);
    // Qt holds back resize events for a hidden widget until it is shown, so the preview could not
    // follow the parent's new size below.
    parent.show();
    const TWindowHandle h = report->PrepareReport(0, reinterpret_cast<TWindowHandle>(&parent));
    ASSERT_NE(h, TWindowHandle(0));
    EXPECT_EQ(report->EmbeddedPreview()->geometry(), parent.rect());
    parent.resize(700, 500);
    // The preview follows its parent without a further call to the report.
    EXPECT_EQ(report->EmbeddedPreview()->size(), QSize(700, 500));
    // The argument is a step here, not a page number: 1 goes from page 1 to page 2, and -1 goes
    // back to page 1.
    report->PreviewPage(1);
    EXPECT_EQ(report->GetPreviewPage(), 2);
    report->PreviewPage(-1);
    EXPECT_EQ(report->GetPreviewPage(), 1);
    report->SetPreviewBounds(10, 10, 300, 200);
    EXPECT_EQ(report->EmbeddedPreview()->geometry(), QRect(10, 10, 300, 200));
    EXPECT_EQ(report->GetPageCount(), report->EmbeddedPreview()->PageCount());
    // The second path in advanced format without a stored layout cannot be prepared, which brings
    // up the error message.
    report->Template().Model->FastReportEngine = true;
    report->Template().Model->AdvancedFormat = true;
    EXPECT_EQ(report->PrepareReport(0, reinterpret_cast<TWindowHandle>(&parent)), TWindowHandle(0));
    EXPECT_EQ(messages.value(0), QStringLiteral("提示|生成报表出错(Prepare)"));
}

TEST_F(ReportObject, BandScriptsSeeDataSetsBandsAndMemos) {
    load(false, 3);
    TzpReportPage& p = *report->Template().Model->Page(0);
    p.Cell(0, 1)->Name = "mvno";
    // Runs for each record before its row prints. Record 2 gets another text, and as freespace is
    // not below 0 the summary band is made invisible.
    p.Row(1)->Script = QStringList{"begin", "  if cdsMaster.FieldByName('编号').AsInteger = 2 then",
                                   "    mvno.Text := '第二';", "  ab.Visible := freespace < 0;", "end;"};
    ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
    QStringList numbers, all;
    for (const auto& o : report->Prepared()->Pages[0].Objects) {
        if (o.Name == "mvno") numbers << o.Text;
        all << o.Text;
    }
    // The text set for record 2 does not carry over to record 3.
    EXPECT_EQ(numbers, QStringList({"1", QStringLiteral("第二"), "3"}));
    EXPECT_FALSE(all.contains(QStringLiteral("合计")));  // the summary band was hidden
    p.Row(1)->Script = QStringList{"begin", "  nosuch := 1;", "end;"};
    Library().ErrorList.clear();
    // An error in a band script does not stop the preparation. It goes to the error list with the
    // band's name af in front, and the two blanks before nosuch give column 3.
    ASSERT_TRUE(report->PrepareEngineReport());
    EXPECT_TRUE(errors().contains(QStringLiteral(" 行:2 列:3 错误信息:af: "))) << errors().toStdString();
    EXPECT_EQ(Library().ErrorList.size(), 1);  // once, not once per record
}

// The texts a memo prints on the first prepared page, in order.
QStringList memoTexts(const qv::rpt::TPreparedReport& prepared, const QString& name) {
    // Looks at the first page alone, so the report needs at least one page and the records under
    // test must fit on it. A hidden memo leaves no entry.
    QStringList out;
    for (const auto& o : prepared.Pages[0].Objects)
        if (o.Name == name) out << o.Text;
    return out;
}

TEST_F(ReportObject, BeforePrintProceduresOfCellsRunOnTheSecondPath) {
    load(true, 4);
    TzpReportPage& p = *report->Template().Model->Page(0);
    p.Cell(0, 1)->Name = "mvno";
    p.Cell(1, 1)->Name = "mvname";
    p.Cell(0, 2)->Name = "mvsum";
    // A memo's procedure changes a later memo of its band; the other one changes itself
    // through its sender and hides itself.
    p.Cell(0, 1)->Script = QStringList{"begin", "  if cdsMaster.FieldByName('编号').AsInteger = 4 then",
                                       "    mvname.Text := '末行';", "end;"};
    p.Cell(1, 1)->Script = QStringList{"var n: Integer;", "begin", "  n := cdsMaster.FieldByName('编号').AsInteger;",
                                       "  if n = 2 then TfrxMemoView(Sender).Text := '第二行';",
                                       "  if n = 3 then mvname.Visible := False;", "end;"};
    // Without its begin and end lines a cell script is no procedure and does not run.
    p.Cell(0, 2)->Script = QStringList{"mvsum.Text := '不运行';"};
    // A band's procedure gets its band as the sender.
    p.Cell(0, 0)->Name = "mvpage";
    // With 4 records the condition is false and the header row is hidden, so mvpage has no text
    // below.
    p.Row(0)->Script = QStringList{"begin", "  TfrBand(Sender).Visible := cdsMaster.RecordCount > 10;", "end;"};
    ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
    EXPECT_TRUE(Library().ErrorList.isEmpty()) << errors().toStdString();
    const qv::rpt::TPreparedReport& prepared = *report->Prepared();
    // mvno prints for all four records but mvname for three: the memo of record 3 hid itself, and
    // was visible again for record 4.
    EXPECT_EQ(memoTexts(prepared, "mvno"), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(memoTexts(prepared, "mvname"),
              QStringList({QStringLiteral("土方开挖1"), QStringLiteral("第二行"), QStringLiteral("末行")}));
    EXPECT_EQ(memoTexts(prepared, "mvsum"), QStringList(QStringLiteral("合计")));
    EXPECT_TRUE(memoTexts(prepared, "mvpage").isEmpty());

    // The first path keeps its cell scripts unrun.
    report->Template().Model->FastReportEngine = false;
    // The same scripts on the first path: four entries instead of three, as nothing hides the memo
    // of record 3 now.
    ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
    EXPECT_EQ(memoTexts(*report->Prepared(), "mvname").size(), 4);
}

TEST_F(ReportObject, BeforePrintProceduresStaySafeAndEndAtTheStepLimit) {
    load(true, 3);
    TzpReportPage& p = *report->Template().Model->Page(0);
    p.Cell(1, 1)->Name = "mvname";
    // The loop has to run into the step limit. The other scripts call names that the interpreter
    // does not provide and fail on their second line, with the memo's name in the message.
    struct { QStringList script; const char* error; } cases[] = {
        {{"begin", "  while True do ;", "end;"}, "step limit"},
        {{"begin", "  AssignFile(F, 'x');", "end;"}, " 行:2 列:1 错误信息:mvname: "},
        {{"begin", "  TRegistry.Create;", "end;"}, " 行:2 列:1 错误信息:mvname: "},
        {{"begin", "  WinExec('cmd', 0);", "end;"}, " 行:2 列:1 错误信息:mvname: "},
        {{"begin", "  TIniFile.Create('a.ini');", "end;"}, " 行:2 列:1 错误信息:mvname: "},
    };
    for (const auto& c : cases) {
        p.Cell(1, 1)->Script = c.script;
        Library().ErrorList.clear();
        // Procedure lines are trimmed, so columns count from the text. The memo still prints
        // its own text on every record; the error shows once.
        ASSERT_TRUE(report->PrepareEngineReport()) << c.error;
        EXPECT_TRUE(errors().contains(QString::fromUtf8(c.error))) << errors().toStdString();
        EXPECT_TRUE(errors().contains(QStringLiteral("mvname: "))) << errors().toStdString();
        EXPECT_EQ(Library().ErrorList.size(), 1) << errors().toStdString();
        EXPECT_EQ(memoTexts(*report->Prepared(), "mvname"),
                  QStringList({QStringLiteral("土方开挖1"), QStringLiteral("土方开挖2"), QStringLiteral("土方开挖3")}));
    }
}

TEST(ReportFunctions, CapitalsNumeralsPercentagesAndCuts) {
    // 100.05 needs a 零 for its empty 角 place, and a negative amount starts with 负. 1e13 is too
    // large and gives an empty text, while twelve digits before the point still work.
    struct { double v; const char* want; } capitals[] = {
        {1234.5, "壹仟贰佰叁拾肆元伍角整"}, {0, "零元整"}, {100.05, "壹佰元零伍分"},
        {-12, "负壹拾贰元整"}, {10000, "壹万元整"}, {123456789012.34, "壹仟贰佰叁拾肆亿伍仟陆佰柒拾捌万玖仟零壹拾贰元叁角肆分"},
        {1e13, ""},
    };
    for (const auto& c : capitals) EXPECT_EQ(CUpperCase(c.v), QString::fromUtf8(c.want)) << c.v;
    // 整 follows 元 or 角, never 分.
    struct { double v; const char* want; } ends[] = {
        {13858.39, "壹万叁仟捌佰伍拾捌元叁角玖分"}, {0.03, "叁分"},         {0.3, "叁角整"},
        {3, "叁元整"},                            {12.03, "壹拾贰元零叁分"}, {1000.1, "壹仟元壹角整"},
        {-0.05, "负伍分"},                        {639287.88, "陆拾叁万玖仟贰佰捌拾柒元捌角捌分"},
        {20000, "贰万元整"},
    };
    for (const auto& c : ends) EXPECT_EQ(CUpperCase(c.v), QString::fromUtf8(c.want)) << c.v;
    // Up to 99 the number is read with 十, and 10 and 15 have no leading 一. 105 is written digit by
    // digit, and 0 gives an empty text.
    struct { qint64 n; const char* want; } numerals[] = {
        {0, ""}, {1, "一"}, {10, "十"}, {15, "十五"}, {20, "二十"}, {99, "九十九"}, {-3, "负三"}, {105, "一零五"},
    };
    for (const auto& c : numerals) EXPECT_EQ(Hzsj(c.n), QString::fromUtf8(c.want)) << c.n;
    // The whole part is written in capitals, then 点 and the decimal digit: 12.5 gives 壹拾贰, 点, 伍.
    // In 10005 a single 零 stands for the three empty places, and a value that is too large gives
    // an empty text.
    EXPECT_EQ(Bfb(12.5), QStringLiteral("百分之壹拾贰点伍"));
    EXPECT_EQ(Bfb(0.5), QStringLiteral("百分之零点伍"));
    EXPECT_EQ(Bfb(10005), QStringLiteral("百分之壹万零伍"));
    EXPECT_EQ(Bfb(1e20), QString());
    // Both cut at the first separator, so the rest keeps the second one. Without a separator
    // LeftOf returns the whole text.
    EXPECT_EQ(RightOf("a-b-c", "-"), "b-c");
    EXPECT_EQ(LeftOf("a-b-c", "-"), "a");
    EXPECT_EQ(LeftOf("abc", "-"), "abc");
}

// ---- Excel exports through the report object -------------------------------------------------

namespace {

// LibreOffice (with its XML spreadsheet filter, under a private profile) to xlsx, then
// openpyxl's view as JSON.
QJsonObject readXmlWorkbook(const QString& path, const QString& dir) {
    // The profile under dir keeps this run apart from a LibreOffice the user may have open. If
    // either program fails, the parsed result is an empty object and the callers' checks on sheets
    // and cells fail.
    QProcess p;
    p.start("soffice", {"-env:UserInstallation=file://" + dir + "/profile", "--headless",
                        "--infilter=MS Excel 2003 XML", "--convert-to", "xlsx", "--outdir", dir + "/out", path});
    p.waitForFinished(300000);
    // completeBaseName drops only the last suffix, so the conversion of book.xls is looked for as
    // book.xlsx.
    const QString xlsx = dir + "/out/" + QFileInfo(path).completeBaseName() + ".xlsx";
    QProcess d;
    d.start("/usr/bin/python3", {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), "dump", xlsx});
    d.waitForFinished(120000);
    return QJsonDocument::fromJson(d.readAllStandardOutput()).object();
}

QStringList sheetNames(const QJsonObject& dump) {
    QStringList names;
    // The order of the array is kept, since the tests compare the order of the sheets too.
    for (const auto& s : dump["sheets"].toArray()) names << s.toObject()["name"].toString();
    return names;
}

}  // namespace

TEST_F(ReportObject, ExcelSheetsMakeOneWorkbookWithOneDialog) {
    load(false, 30);
    int dialogs = 0;
    QStringList captions;
    LibraryDialogs().ExcelDialog = [&](QDialog& d) {
        ++dialogs;
        captions << d.windowTitle();
        return true;
    };
    QStringList opened;
    // Takes the place of opening the finished file, which would start another program; the list
    // also shows that it happens once.
    LibraryDialogs().OpenUrl = [&](const QUrl& url) { opened << url.toLocalFile(); };
    ASSERT_TRUE(report->PrepareDataSets("清单", "1", "", "", "", ""));
    const QByteArray path = dir.filePath("book.xls").toUtf8();
    // The third argument works as bits: 1 begins a workbook and 2 ends and writes it. The calls
    // with 1, 0 and 2 are thus the first, middle and last sheet of one book, and the dialog comes
    // with the first.
    EXPECT_TRUE(report->ExportExcelSheet(path, "1.名称", 1, 1)) << errors().toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("book.xls")));  // written once, at the end
    EXPECT_TRUE(report->ExportExcelSheet(path, "名称", 0, 1));
    EXPECT_TRUE(report->ExportExcelSheet(path, "名称", 2, 1));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(captions, QStringList("输出到 Excel 文档"));
    EXPECT_EQ(opened, QStringList(dir.filePath("book.xls")));
    const QJsonObject dump = readXmlWorkbook(dir.filePath("book.xls"), dir.path());
    // A name used twice gets (2) added, as a workbook cannot hold two sheets of the same name.
    EXPECT_EQ(sheetNames(dump), QStringList({"1.名称", "名称", "名称(2)"}));
    const QJsonObject cells = dump["sheets"].toArray()[1].toObject()["cells"].toObject();
    bool found = false;
    for (const auto& c : cells) found = found || c.toObject()["value"].toString() == "土方开挖30";
    EXPECT_TRUE(found);

    // Flag 4: every call a file of its own, without a dialog.
    const QByteArray a = dir.filePath("a.xls").toUtf8(), b = dir.filePath("b.xls").toUtf8();
    // 6 is 4 + 2: no dialog, and the file is written by this very call.
    EXPECT_TRUE(report->ExportExcelSheet(a, "甲", 6, 1));
    EXPECT_TRUE(report->ExportExcelSheet(b, "乙", 6, 1));
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(sheetNames(readXmlWorkbook(dir.filePath("b.xls"), dir.path())), QStringList("乙"));

    // A file that cannot be made answers false with the message.
    messages.clear();
    // 7 is 4 + 2 + 1. The folder none does not exist, so the file cannot be made.
    EXPECT_FALSE(report->ExportExcelSheet(dir.filePath("none/c.xls").toUtf8(), "丙", 7, 1));
    EXPECT_EQ(messages, QStringList("提示|文件不能创建，检查是否正在使用。"));
    // A cancelled dialog answers false and leaves the previous file.
    LibraryDialogs().ExcelDialog = [](QDialog&) { return false; };
    // Reads the file written by the earlier call with flag 6, before the cancelled export is aimed
    // at the same path.
    const QByteArray before = [&] { QFile f(a); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    // 3 is 1 + 2, a whole workbook in one call; without bit 4 the dialog is asked, and it refuses.
    EXPECT_FALSE(report->ExportExcelSheet(a, "甲", 3, 1));
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST_F(ReportObject, ExcelFileOfTheSecondPathWithItsDialog) {
    load(true, 12);
    QStringList captions;
    LibraryDialogs().ExcelDialog = [&](QDialog& d) {
        captions << d.windowTitle();
        return true;
    };
    ASSERT_TRUE(report->PrepareDataSets("清单", "1", "", "", "", ""));
    const QString path = dir.filePath("fast.xls");
    report->ExportExcelFile(path.toUtf8(), 1);
    // The second path asks with a dialog of its own, whose caption differs from that of the first
    // path.
    EXPECT_EQ(captions, QStringList("导出到 Excel"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << errors().toStdString();
    // The name ends in .xls, but the content is an XML spreadsheet.
    EXPECT_TRUE(f.readAll().startsWith("<?xml version=\"1.0\"?>"));
    const QJsonObject dump = readXmlWorkbook(path, dir.path());
    ASSERT_EQ(sheetNames(dump), QStringList("sheet1"));
    bool found = false;
    for (const auto& c : dump["sheets"].toArray()[0].toObject()["cells"].toObject())
        found = found || c.toObject()["value"].toString() == "土方开挖12";
    EXPECT_TRUE(found);

    // The first path without quick export writes xlsx beside the name asked for.
    load(false, 5);
    LibraryDialogs().ExcelDialog = [](QDialog& d) {
        // The cast relies on the first path passing this dialog type to the hook. accept runs the
        // dialog's own checks, so the hook answers with the result that is really set.
        auto* set = static_cast<TfrOLEExcelSet*>(&d);
        set->Quick->setChecked(false);
        set->accept();
        return d.result() == QDialog::Accepted;
    };
    report->ExportExcelFileEx(dir.filePath("plain.xls").toUtf8(), true, 1);
    QProcess d;
    d.start("/usr/bin/python3", {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), "dump",
                                 dir.filePath("plain.xlsx")});
    d.waitForFinished(120000);
    const QJsonObject x = QJsonDocument::fromJson(d.readAllStandardOutput()).object();
    ASSERT_EQ(x["sheets"].toArray().size(), 1) << errors().toStdString();

    // The dialog refuses a page range it cannot read.
    QStringList msgs;
    LibraryDialogs().Message = [&](QWidget*, QMessageBox::Icon, const QString&, const QString& text,
                                   QMessageBox::StandardButtons) {
        msgs << text;
        return QMessageBox::Ok;
    };
    TfrOLEExcelSet set({});
    // The semicolon cannot be read as part of a page range, so accept shows one message and the
    // dialog does not become accepted.
    set.Pages->setText("1;2");
    set.accept();
    EXPECT_NE(set.result(), QDialog::Accepted);
    EXPECT_EQ(msgs.size(), 1);
}

TEST_F(ReportObject, PreviewsOfferTheExcelFilters) {
    QStringList names;
    for (const auto& f : report->ExportFilters().All()) names << f.Name;
    for (const char* n : {"导出Excel文件 (*.xls)", "Excel 表格 (OLE)", "Excel 表格 (XML)"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(n))) << n;
    EXPECT_EQ(report->ExportFilters().Find(qv::rpt::TExportKind::XmlSpreadsheet)->Name, "Excel 表格 (XML)");
}

TEST_F(ReportObject, ScriptsSetMemoStyleGeometryAndExpandedTextsOnBothPaths) {
    for (const bool secondPath : {false, true}) {
        SCOPED_TRACE(secondPath ? "second path" : "first path");
        // The script touches records 2 and 3 only, so record 1 serves as the measure for position,
        // width and style.
        scripted(secondPath,
                 {"  if n = 2 then begin", "    mvname.Text := '[编号]号:[cdsMaster.\"名称\"]';",
                  "    mvname.Font.Name := '黑体';", "    mvname.Font.Size := 14;",
                  "    mvname.Font.Style := [fsBold, fsUnderline];", "    mvname.Font.Color := clRed;",
                  "    mvname.Color := clYellow;", "    mvname.Frame.Typ := [ftLeft, ftBottom];",
                  "    mvname.FrameWidth := 2;", "    mvname.HAlign := haRight;", "    mvname.VAlign := vaBottom;",
                  "    mvname.Left := mvname.Left + 10;", "    mvname.Width := 50;", "    mvname.Height := 30;",
                  // What a script set reads back before the print.
                  "    mvno.Text := IntToStr(Round(mvname.Font.Size)) + '/' + IntToStr(Ord(mvname.HAlign)) + '/' +",
                  "      IntToStr(Round(mvname.Width));", "  end;",
                  // The first path's memo is a text, the second's a list of lines.
                   secondPath ? "  if n = 3 then mvname.Memo.Text := '[名称]';" : "  if n = 3 then mvname.Memo := '[名称]';"});
        ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
        EXPECT_TRUE(Library().ErrorList.isEmpty()) << errors().toStdString();
        const auto& objects = report->Prepared()->Pages[0].Objects;
        // Pointers into the prepared page; they hold until the report is prepared again, so each
        // pass of the loop collects its own.
        std::vector<const qv::rpt::TPreparedObject*> names, numbers;
        for (const auto& o : objects) {
            if (o.Name == "mvname") names.push_back(&o);
            if (o.Name == "mvno") numbers.push_back(&o);
        }
        ASSERT_EQ(names.size(), 3u);
        ASSERT_EQ(numbers.size(), 3u);
        // Font size 14, haRight as its ordinal 1 and width 50: the script can read its own
        // settings at once, before the memo has printed.
        EXPECT_EQ(numbers[1]->Text, "14/1/50");
        EXPECT_EQ(names[1]->Text, QStringLiteral("2号:土方开挖2"));
        // Source holds the text as the script set it, Text the result with the brackets filled in.
        EXPECT_EQ(names[1]->Source, QStringLiteral("[编号]号:[cdsMaster.\"名称\"]"));
        EXPECT_EQ(names[2]->Text, QStringLiteral("土方开挖3"));  // expanded, not the bracketed text
        const qv::rpt::TTextStyle& st = *names[1]->Style;
        EXPECT_EQ(st.FontName, QStringLiteral("黑体"));
        EXPECT_EQ(st.FontSize, 14);
        // Bold is 1 and underline 4 in the style bits.
        EXPECT_EQ(st.FontStyle, 1 | 4);
        // The low byte is red, so clRed is 0x0000FF, and clYellow, red plus green, is 0x00FFFF.
        EXPECT_EQ(st.FontColor, 0x0000FF);
        EXPECT_EQ(st.FillColor, 0x00FFFF);
        EXPECT_EQ(st.FrameBits, qv::rpt::frLeft | qv::rpt::frBottom);
        EXPECT_EQ(st.SideWidths[0], 2.0f);
        // The lowest two bits hold the horizontal alignment; the vertical one has bits of its own
        // and is masked separately.
        EXPECT_EQ(st.Alignment & 3, qv::rpt::alRight);
        EXPECT_EQ(st.Alignment & (qv::rpt::alMiddle | qv::rpt::alBottom), qv::rpt::alBottom);
        EXPECT_DOUBLE_EQ(names[1]->Rect.left(), names[0]->Rect.left() + 10);
        EXPECT_DOUBLE_EQ(names[1]->Rect.width(), 50);
        EXPECT_DOUBLE_EQ(names[1]->Rect.height(), 30);
        // The other records print as designed, with the design's shared style.
        EXPECT_EQ(names[0]->Style, names[2]->Style);
        EXPECT_EQ(names[0]->Style->FontName, QStringLiteral("宋体"));
        EXPECT_DOUBLE_EQ(names[2]->Rect.width(), names[0]->Rect.width());
    }
}

TEST_F(ReportObject, ShowBandFromAScriptKeepsTheChangesOfTheBandThatPrints) {
    for (const bool secondPath : {false, true}) {
        SCOPED_TRACE(secondPath ? "second path" : "first path");
        // The script of record 2 prints the summary band while its own row is still waiting to be
        // printed. The second path reaches ShowBand through engine, the first calls it directly.
        scripted(secondPath, {"  if n = 2 then begin", "    mvname.Text := '保留';", "    mvsum.Text := '插入的合计';",
                              secondPath ? "    engine.ShowBand(ab);" : "    ShowBand(ab);", "  end;"});
        ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
        EXPECT_TRUE(Library().ErrorList.isEmpty()) << errors().toStdString();
        const auto& prepared = *report->Prepared();
        // 保留 was set before the inserted band printed, and that nested print must not undo it.
        EXPECT_EQ(memoTexts(prepared, "mvname"),
                  QStringList({QStringLiteral("土方开挖1"), QStringLiteral("保留"), QStringLiteral("土方开挖3")}));
        // The band shown took its own memo's change; the summary at the end prints as designed.
        EXPECT_EQ(memoTexts(prepared, "mvsum"), QStringList({QStringLiteral("插入的合计"), QStringLiteral("合计")}));
    }
}

TEST_F(ReportObject, SecondPathScriptsReadReportValuesInAngleBrackets) {
    // The condition holds for record 2 only. Its text joins the page number 1, the name worked out
    // by Calc and, for the broken expression, an empty value, so the result ends in a slash.
    scripted(true, {"  if (<cdsMaster.\"编号\"> = 2) and (n < 3) then",
                    "    mvname.Text := VarToStr(<Page#>) + '/' + Calc('[名称]') + '/' + VarToStr(Calc('nosuch +'));"});
    ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
    EXPECT_EQ(memoTexts(*report->Prepared(), "mvname"),
              QStringList({QStringLiteral("土方开挖1"), QStringLiteral("1/土方开挖2/"), QStringLiteral("土方开挖3")}));
    // A memo's lines: cleared, added to and counted.
    scripted(true, {"  if n = 3 then begin", "    mvname.Lines.Clear;", "    mvname.Lines.Add('[编号]');",
                    "    mvname.Memo.Add('行' + IntToStr(mvname.Memo.Count + 1));", "  end;"});
    ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
    EXPECT_EQ(memoTexts(*report->Prepared(), "mvname").value(2), QStringLiteral("3\n行2"));
}

TEST_F(ReportObject, RunTimeProceduresOfScripts) {
    // StopReport ends the report before record 2 prints, so one text is left. NewPage starts a
    // second page and loses no record. The page size is (210 - 20) * 3.6 = 684 by (297 - 20) * 3.6
    // = 997.2, rounded to 997.
    struct TCase {
        QStringList body;
        QStringList numbers;  // mvno's texts over the pages
        int pages;
    } cases[] = {
        {{"  if n = 2 then StopReport;"}, {"1"}, 1},
        {{"  if n = 2 then NewPage;"}, {"1", "2", "3"}, 2},
        {{"  if n = 1 then mvno.Text := IntToStr(Round(PageWidth)) + '/' + IntToStr(Round(PageHeight));",
          "  if (n = 2) and (CurY > 0) then mvno.Text := 'Y';", "  if (n = 3) and FinalPass then mvno.Text := 'F';"},
         // A4 less 10 mm margins in 18/5 units a millimetre.
         {"684/997", "Y", "F"}, 1},
        {{"  if n = 1 then mvno.Text := CUpperCase(1234.5) + FloatToStr(R2(2.345)) + Hzsj(15) + LC('a-b', '-');"},
         {QStringLiteral("壹仟贰佰叁拾肆元伍角整2.35十五a"), "2", "3"}, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.body.join(' ').toStdString());
        scripted(false, c.body);
        ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
        EXPECT_TRUE(Library().ErrorList.isEmpty()) << errors().toStdString();
        const auto& prepared = *report->Prepared();
        EXPECT_EQ(prepared.PageCount(), c.pages);
        QStringList numbers;
        // Goes over all the pages, where memoTexts would see the first alone, because NewPage
        // spreads the records over two.
        for (const auto& page : prepared.Pages)
            for (const auto& o : page.Objects)
                if (o.Name == "mvno") numbers << o.Text;
        EXPECT_EQ(numbers, c.numbers);
    }
}

namespace {

// A stored cost report of the first path: a page header of captions, one data row per record
// (序号 from the record's number in a text cell, the name) and a summary row with the
// cost-table total, a report variable, in a number cell "#,##0.00".
void costTemplate(TReportItem& item, bool secondPath) {
    TzpReport& m = *item.Model;
    m.FastReportEngine = secondPath;
    m.LeftMargin = m.RightMargin = m.TopMargin = m.BottomMargin = 10;
    TzpReportPage& p = *m.Page(0);
    p.AddCol();
    p.SetColWidth(0, 100);
    p.SetColWidth(1, 300);
    p.Row(0)->RowType = 2;
    p.Row(0)->BandName = "ac";
    p.Cell(0, 0)->Memo = QStringList("序号");
    p.Cell(1, 0)->Memo = QStringList("项目名称");
    p.AddRow();
    p.Row(1)->RowType = 5;
    p.Row(1)->BandName = "af";
    p.Row(1)->DataSet = "fdsMaster";
    p.Cell(0, 1)->Memo = QStringList("[编号]");
    p.Cell(0, 1)->Format = 0;  // "文本": the figure as it is
    p.Cell(1, 1)->Memo = QStringList("[cdsMaster.\"名称\"]");
    p.AddRow();
    p.Row(2)->RowType = 1;
    p.Row(2)->BandName = "ab";
    p.Cell(0, 2)->Memo = QStringList("工程造价");
    // The data set has no field of this name; the value comes from the report variable that the
    // test adds.
    p.Cell(1, 2)->Memo = QStringList("[工程造价]");
    p.Cell(1, 2)->Format = 0x0104002E;  // "数字": a number in the format text
    p.Cell(1, 2)->FormatStr = "#,##0.00";
    p.Cell(1, 2)->SetFlag(0x200, true);
}

QString csvOf(const QString& source, const QString& dir) {
    // LibreOffice's own choice of filter, as a user opening the file gets it; the text as shown.
    QProcess p;
    // 44 and 34 are the character codes of the comma and the double quote. A figure shown with a
    // thousands comma therefore comes out in quotes.
    p.start("soffice", {"-env:UserInstallation=file://" + dir + "/profile", "--headless", "--convert-to",
                        "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true", "--outdir", dir + "/csv",
                        source});
    p.waitForFinished(300000);
    QFile f(dir + "/csv/" + QFileInfo(source).completeBaseName() + ".csv");
    f.open(QIODevice::ReadOnly);
    // Empty when the conversion made no file, so the callers' checks fail.
    return QString::fromUtf8(f.readAll());
}

}  // namespace

TEST_F(ReportObject, CostTotalAndSerialNumbersKeepTheirFiguresInPdfAndWorkbooks) {
    // Sets up the template, three records and the variables for the path asked for, and returns
    // whether the data could be prepared. The test calls it again later to switch back to the
    // first path.
    auto prepare = [&](bool secondPath) {
        costTemplate(report->Template(), secondPath);
        const QByteArray data = rows(3);
        report->SetDataSetData(0, data.constData(), data.size());
        // The host hands a cost-table total over as a number; the engine keeps it as text.
        TReportValue total;
        total.Kind = 3;
        total.Number = 123890.16;
        report->AddVariable("工程造价", &total);
        TReportValue code;
        code.Kind = 2;
        code.Text = "001";
        code.TextSize = 3;
        report->AddVariable("工程编号", &code);
        return report->PrepareDataSets("单位工程投标报价汇总表", "1", "", "", "", "");
    };
    // The formatted total in the PDF of both paths.
    for (const bool secondPath : {false, true}) {
        SCOPED_TRACE(secondPath ? "second path" : "first path");
        ASSERT_TRUE(prepare(secondPath));
        const QString pdf = dir.filePath(secondPath ? "cost2.pdf" : "cost1.pdf");
        // The first path has no PDF export through the report object, so its prepared pages are
        // handed to the PDF writer directly.
        if (secondPath) {
            ASSERT_EQ(report->ExportPdfFile(pdf.toUtf8().constData(), 0), 0) << errors().toStdString();
        } else {
            ASSERT_TRUE(report->PrepareEngineReport());
            ASSERT_TRUE(qv::rpt::WritePdfFile(*report->Prepared(), pdf, {}));
        }
        const QString text = tool("pdftotext", {pdf, "-"});
        EXPECT_TRUE(text.contains("123,890.16")) << text.toStdString();
        // The plain figure must not appear: it would mean that the cell's number format had been
        // ignored.
        EXPECT_FALSE(text.contains("123890.16"));
    }
    // A text that only looks like a number stays the text.
    EXPECT_EQ(ReportVariableValue("001"), QVariant(QStringLiteral("001")));
    EXPECT_EQ(ReportVariableValue("1.50"), QVariant(QStringLiteral("1.50")));
    EXPECT_EQ(ReportVariableValue("123890.16").typeId(), QMetaType::Double);

    // The first path's quick export (the dialog's default): Chinese captions, the serial
    // numbers and the total as figures, read by LibreOffice whatever filter it picks.
    ASSERT_TRUE(prepare(false));
    LibraryDialogs().ExcelDialog = [](QDialog&) { return true; };
    LibraryDialogs().OpenUrl = [](const QUrl&) {};
    const QString quick = dir.filePath("quick.xls");
    report->ExportExcelFile(quick.toUtf8(), 1);
    QFile raw(quick);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly)) << errors().toStdString();
    const QByteArray bytes = raw.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"gb2312\"?>"));
    // The cell stores the plain figure as a number; the thousands comma is added when it is shown.
    EXPECT_TRUE(bytes.contains("<Data ss:Type=\"Number\">123890.16</Data>"));
    const QString csv = csvOf(quick, dir.path());
    EXPECT_TRUE(csv.contains(QStringLiteral("序号,项目名称"))) << csv.toStdString();
    EXPECT_TRUE(csv.contains(QRegularExpression(QStringLiteral("\\n2 ?,土方开挖2")))) << csv.toStdString();
    // The figure appears as formatted, with a blank behind it, and stands in quotes because of its
    // comma.
    EXPECT_TRUE(csv.contains(QStringLiteral("工程造价,\"123,890.16 \""))) << csv.toStdString();

    // Without quick export: xlsx, read by openpyxl.
    LibraryDialogs().ExcelDialog = [](QDialog& d) {
        static_cast<TfrOLEExcelSet*>(&d)->Quick->setChecked(false);
        d.accept();
        return true;
    };
    report->ExportExcelFile(dir.filePath("cost.xls").toUtf8(), 1);
    QProcess d;
    d.start("/usr/bin/python3", {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), "dump",
                                 dir.filePath("cost.xlsx")});
    d.waitForFinished(120000);
    const QJsonObject x = QJsonDocument::fromJson(d.readAllStandardOutput()).object();
    ASSERT_EQ(x["sheets"].toArray().size(), 1) << errors().toStdString();
    QJsonObject totalCell;
    QList<double> serials;
    for (const auto& v : x["sheets"].toArray()[0].toObject()["cells"].toObject()) {
        const QJsonObject c = v.toObject();
        // Blank cells also come with type n, so the value itself has to be a number as well.
        if (c["type"] != "n" || !c["value"].isDouble()) continue;  // blank framed cells too
        // The total is the one figure above 1000; the serial numbers are 1 to 3.
        if (c["value"].toDouble() > 1000) {
            totalCell = c;
        } else {
            serials << c["value"].toDouble();
            EXPECT_EQ(c["format"].toString(), "General_ ");  // a figure shows; "_ " alone showed none
        }
    }
    // A JSON object is walked in key order, where A10 comes before A2, so the figures need not
    // arrive in row order.
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serials, QList<double>({1, 2, 3}));
    EXPECT_DOUBLE_EQ(totalCell["value"].toDouble(), 123890.16);
    EXPECT_EQ(totalCell["format"].toString(), "#,##0.00_ ");
}

// The view's named properties: a script reads the code text, tag, data field and band
// alignment the cell stores, sets them for one print (names in any letter case), and the
// memo prints as before.
TEST_F(ReportObject, ScriptsReadAndSetTheNamedPropertiesOnBothPaths) {
    for (const bool secondPath : {false, true}) {
        SCOPED_TRACE(secondPath ? "second path" : "first path");
        // Record 2 overwrites the four properties of mvno. mvname then prints them for every
        // record, so its text shows what the script read at that moment.
        scripted(secondPath, {"  if n = 2 then begin", "    mvno.MYCODE := 'C' + IntToStr(n);", "    mvno.tag := 'T2';",
                              "    mvno.DataField := 'F2';", "    mvno.bandalign := 5;", "  end;",
                              "  mvname.Text := mvno.MyCode + '|' + mvno.TAG + '|' + mvno.datafield + '|' +",
                              "    IntToStr(mvno.BANDALIGN);"});
        TzpReportMemoView& cell = *report->Template().Model->Page(0)->Cell(0, 1);
        cell.MyCode = QStringLiteral("编码A");
        cell.Tag = QStringLiteral("t1");
        cell.DataField = QStringLiteral("编号");
        cell.BandAlign = 2;
        ASSERT_TRUE(report->PrepareEngineReport()) << errors().toStdString();
        EXPECT_TRUE(Library().ErrorList.isEmpty()) << errors().toStdString();
        const auto& prepared = *report->Prepared();
        const QString stored = QStringLiteral("编码A|t1|编号|2");
        // Record 3 shows the stored values again: what the script set for record 2 held for one
        // print.
        EXPECT_EQ(memoTexts(prepared, "mvname"), QStringList({stored, QStringLiteral("C2|T2|F2|5"), stored}));
        // Another DataField does not change what mvno prints; its text still comes from its memo.
        EXPECT_EQ(memoTexts(prepared, "mvno"), QStringList({"1", "2", "3"}));
    }
}
