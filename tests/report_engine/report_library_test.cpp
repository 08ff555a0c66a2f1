// The report library as the program meets it: loaded from its full path, driven only
// through its exports and the report interface.

#include "report_engine/loader/report_library.h"
#include "report_engine/model/report_item.h"
#include "stream_bytes.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::report;

namespace {

// Lives on the test's stack, so Release only counts and never deletes. With the test's own
// reference counted as 1, refs tells how many places in the library hold the callback.
class TTestCallback final : public IBackCallIntf2 {
public:
    int refs = 1;  // the test's own reference
    int shown = 0, hidden = 0;
    int32_t QueryInterface(const TGuid&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    bool GetValueByCode(const char*, double*) override { return false; }
    bool GetNodeValueByCode(int32_t, const char*, double*) override { return false; }
    void ShowProgress(int32_t) override { ++shown; }
    void HideProgress() override { ++hidden; }
    int32_t GetCallBackVersion() override { return 2; }
    void GetPageMargins(bool* use, double*, double*, double*, double*) override { *use = false; }
    void GetPageFooter(bool* use, IValueSink*, int32_t*, int32_t*, IValueSink*, int32_t*) override {
        *use = false;
    }
    void GetPageFooterEx(bool* use, IValueSink*, int32_t*, int32_t*, IValueSink*, int32_t*,
                         int32_t*) override {
        *use = false;
    }
    void GetPageLogo(bool* use, int32_t*, int32_t*, int32_t*, int32_t*, IValueSink*,
                     int32_t*) override {
        *use = false;
    }
};

class TTestCallback3 final : public IBackCallIntf3 {
public:
    int refs = 1;
    int32_t QueryInterface(const TGuid&, void**) override { return E_NOINTERFACE; }
    uint32_t AddRef() override { return ++refs; }
    uint32_t Release() override { return --refs; }
    bool GetVariantByCode(const char*, IValueSink*) override { return false; }
};

class ReportLibrary : public ::testing::Test {
protected:
    // A failed load here skips the test body, but TearDown still runs, which is why it asks
    // whether a report and a loaded library exist.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(lib.Load(QStringLiteral(QV_NRVREPORT_PATH), &error)) << error.toStdString();
    }
    void TearDown() override {
        // The report goes first, while the library that holds its code is still loaded.
        if (report) report->Release();
        if (lib.IsLoaded()) {
            lib.SetCallBackObject()(nullptr);
            lib.SetCallBackObject2()(nullptr);
        }
    }
    // The reference lands in the fixture's member and TearDown gives it back. A test that releases
    // the report itself must also set the member to null.
    IReprotIntf* create() {
        lib.CreateReport()(&report, 0);
        return report;
    }
    QString errors() {
        TValueHolder text;
        report->GetErrorText(&text);
        return text.text;
    }
    QByteArray save(int version = kTemplateVersion) {
        QByteArray bytes;
        QBuffer b(&bytes);
        b.open(QIODevice::WriteOnly);
        TDeviceStream stream(&b);
        EXPECT_TRUE(report->SaveReportToStreamVer(&stream, version));
        return bytes;
    }
    bool load(const QByteArray& bytes) {
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        b.seek(bytes.size());  // the library reads from the start
        TDeviceStream stream(&b);
        return report->LoadReportFromStream(&stream);
    }

    TReportLibrary lib;
    IReprotIntf* report = nullptr;
};

// Written by the test's own build of the writer, so the library's output can be compared with it
// byte for byte.
QByteArray templateBytes(const QStringList& script, bool execute) {
    TReportItem item;
    item.DataScript = script;
    item.ExecuteDataScript = execute;
    item.Model->Page(0)->Cell(0, 0)->Memo = {"标记"};
    return streamBytes([&](QIODevice* d) { WriteTemplateStream(item, d, kTemplateVersion); });
}

}  // namespace

TEST(ReportLibraryLoader, RefusesBareNamesAndIncompleteLibraries) {
    TReportLibrary lib;
    QString error;
    // A bare name, a relative path, a full path to nothing and a file that is not a report library
    // are refused one after the other; the error text is checked for the first and the last.
    EXPECT_FALSE(lib.Load(QStringLiteral("libnrvReport.so"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("完整路径")));
    EXPECT_FALSE(lib.Load(QStringLiteral("./libnrvReport.so"), &error));
    QTemporaryDir dir;
    EXPECT_FALSE(lib.Load(dir.filePath(QStringLiteral("libnrvReport.so")), &error));
    EXPECT_FALSE(lib.Load(QStringLiteral(QV_FAKE_REPORT_PATH), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("不是有效的报表库")));
    EXPECT_FALSE(lib.IsLoaded());
    EXPECT_TRUE(TReportLibrary::DefaultPath().endsWith(QStringLiteral("/libnrvReport.so")));
}

TEST_F(ReportLibrary, ExportsAndTheReportObject) {
    EXPECT_EQ(lib.WebCreateReport()(7), 99);
    ASSERT_NE(create(), nullptr);
    EXPECT_EQ(report->Reserved1(), 0);
    EXPECT_EQ(report->GetReportVersion(), 29);
    void* same = nullptr;
    ASSERT_EQ(report->QueryInterface(IID_IReprotIntf, &same), S_OK);
    EXPECT_EQ(same, report);
    // QueryInterface handed out a further reference, which has to be given back, or the Release in
    // TearDown would not be the last.
    static_cast<IReprotIntf*>(same)->Release();
    void* other = nullptr;
    EXPECT_EQ(report->QueryInterface(IID_IBackCallIntf, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
}

TEST_F(ReportLibrary, TemplatesThroughStreamsAndFiles) {
    create();
    ASSERT_TRUE(load(templateBytes({"begin", "end;"}, true)));
    const QByteArray saved = save();
    EXPECT_EQ(saved, templateBytes({"begin", "end;"}, true));
    EXPECT_EQ(save(17).at(1), char(8));
    QByteArray none;
    QBuffer b(&none);
    b.open(QIODevice::WriteOnly);
    TDeviceStream stream(&b);
    EXPECT_FALSE(report->SaveReportToStreamVer(&stream, 30));  // no reader could read it back
    EXPECT_TRUE(none.isEmpty());

    QByteArray newer = saved;
    newer[1] = char(30);
    // A refused load differs here from ReadTemplateStream used directly, which keeps the old
    // template: the report object ends up with a new one.
    EXPECT_FALSE(load(newer));
    EXPECT_TRUE(errors().contains(QStringLiteral("版本过高")));
    EXPECT_NE(save(), saved);  // a refused load leaves a new empty template
    EXPECT_FALSE(load(saved.left(saved.size() / 2)));
    EXPECT_TRUE(errors().contains(QStringLiteral("已损坏")));

    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("报表.rep")).toUtf8();
    ASSERT_TRUE(load(saved));
    ASSERT_TRUE(report->SaveReportToFile(path.constData()));
    // Empties the template first, so that the equal bytes below can come only from the file.
    report->NewReport();
    EXPECT_NE(save(), saved);
    ASSERT_TRUE(report->LoadReportFromFile(path.constData()));
    EXPECT_EQ(save(), saved);
    EXPECT_FALSE(report->LoadReportFromFile(dir.filePath("无.rep").toUtf8().constData()));
    EXPECT_FALSE(report->SaveReportToFile(dir.filePath("无/x.rep").toUtf8().constData()));
}

TEST_F(ReportLibrary, Variables) {
    create();
    // Names ignore letter case: this one is stored as Abc, read as ABC and later replaced as abc.
    report->AddVariable("Abc", TTextValue("工程名").get());
    TReportValue number;
    // Kind 3 takes its value from Number, and GetVariable hands it back as the text 2.5.
    number.Kind = 3;
    number.Number = 2.5;
    report->AddVariable("n", &number);
    report->AddVariable(nullptr, &number);
    TValueHolder value;
    EXPECT_TRUE(report->GetVariable("ABC", &value));
    EXPECT_EQ(value.text, QStringLiteral("工程名"));
    EXPECT_TRUE(report->GetVariable("n", &value));
    EXPECT_EQ(value.text, "2.5");
    report->AddVariable("abc", TTextValue("新").get());  // replaces
    report->GetVariable("Abc", &value);
    EXPECT_EQ(value.text, QStringLiteral("新"));
    // A fresh holder, since value still has the last text in it; after the miss its kind must be
    // vkUnassigned.
    TValueHolder none;
    EXPECT_FALSE(report->GetVariable("missing", &none));
    EXPECT_EQ(none.kind, TValueHolder::vkUnassigned);
    EXPECT_TRUE(report->ExistsVariable("N"));
    report->DeleteVariable("n");
    EXPECT_FALSE(report->ExistsVariable("n"));

    EXPECT_TRUE(report->PrepareDataSetsEx("标题", "1", "", "x1", "y1", "z1", 5));
    // The fourth argument of the call above has become $X. ClearVariable removes it together with
    // the host's own variables.
    EXPECT_TRUE(report->GetVariable("$X", &value));
    EXPECT_EQ(value.text, "x1");
    report->ClearVariable();
    EXPECT_FALSE(report->ExistsVariable("$X"));
    EXPECT_FALSE(report->ExistsVariable("Abc"));
}

TEST_F(ReportLibrary, DataScriptsAndPackets) {
    create();
    EXPECT_TRUE(report->PrepareData("1", "", "", ""));  // the new template's empty frame
    ASSERT_TRUE(load(templateBytes({"begin", "  AddVariable('a', '1');", "end;"}, false)));
    EXPECT_TRUE(report->PrepareDataEx("1", "", "", "", ""));  // the flag is off
    EXPECT_TRUE(report->PrepareData("1", "", "", ""));        // always runs
    ASSERT_TRUE(load(templateBytes({"begin", "  NoSuchThing;", "end;"}, false)));
    EXPECT_FALSE(report->PrepareData("1", "", "", ""));
    EXPECT_TRUE(errors().contains(QStringLiteral(" 行:2 列:3 错误信息:"))) << errors().toStdString();
    ASSERT_TRUE(load(templateBytes({"begin", "  NoSuchThing;", "end;"}, true)));
    EXPECT_FALSE(report->PrepareDataSets("t", "1", "", "", "", ""));

    const QByteArray bad("not a packet");
    // Valid indexes end at 6. Index 7 is passed over without an error, while 6 reports the bad
    // packet under the name cdsTable6.
    report->SetDataSetData(7, bad.constData(), bad.size());  // no such data set: nothing
    EXPECT_FALSE(errors().contains(QStringLiteral("cdsTable6")));
    report->SetDataSetData(6, bad.constData(), bad.size());
    EXPECT_TRUE(errors().contains(QStringLiteral("数据集cdsTable6的数据包不能识别")));
    report->ResetDataSet(7);
    report->ResetDataSet(6);
}

TEST_F(ReportLibrary, CallbackSlotsAndHostCopies) {
    TTestCallback callback;
    lib.CreateReportEx2()(&report, 0, nullptr);
    lib.SetCallBackObject2()(&callback);
    // The count is 1 for the test, 2 with the library slot and 3 once ResetDataDesigner copies the
    // slot to the host. Emptying the slot later brings it back to 2, and releasing the report to
    // 1.
    EXPECT_EQ(callback.refs, 2);  // the library slot
    EXPECT_TRUE(report->PrepareDataSets("t", "1", "", "", "", ""));
    EXPECT_EQ(callback.shown, 0);  // the engine host's copy is still empty
    report->ResetDataDesigner();
    EXPECT_EQ(callback.refs, 3);  // slot and host copy
    EXPECT_TRUE(report->PrepareDataSets("t", "1", "", "", "", ""));
    EXPECT_EQ(callback.shown, 1);
    EXPECT_EQ(callback.hidden, 1);

    TTestCallback3 third;
    IReprotIntf* second = nullptr;
    lib.CreateReportEx3()(&second, 0, &third);  // empties slots 1 and 2
    EXPECT_EQ(callback.refs, 2);
    // One for the test, one for the third slot and one for the host of the second report;
    // releasing that report drops the last of them.
    EXPECT_EQ(third.refs, 3);
    second->Release();
    EXPECT_EQ(third.refs, 2);
    report->Release();
    // TearDown would otherwise release the report a second time.
    report = nullptr;
    EXPECT_EQ(callback.refs, 1);
    // Creating a report without a callback empties the third slot, so no counted reference is left
    // when the local object goes out of scope.
    lib.CreateReportEx()(&second, 0, nullptr);
    EXPECT_EQ(third.refs, 1);
    second->Release();
}

TEST_F(ReportLibrary, OutputEntriesOfTheLoadedLibrary) {
    create();
    report->AddFieldLable("HJ", "合计", "0.00", 1, 7);  // stored with an empty data-set name
    report->ClearFieldLables();
    report->SetAllFontName("黑体");
    // The style designer opens; nobody answers it here, so it is refused and the template stays.
    EXPECT_FALSE(report->DesignReport());
    // A first-generation template: no PDF, no prepared file.
    QTemporaryDir dir;
    const QByteArray pdf = dir.filePath("x.pdf").toUtf8();
    // A new template is of the first path, which answers 1 here. The same calls give 0 once a
    // template with FastReportEngine set is loaded.
    EXPECT_EQ(report->ExportPdfFile(pdf.constData(), 0), 1);
    EXPECT_EQ(report->SavePreparedToFile(dir.filePath("x.nrfr").toUtf8().constData()), 1);
    EXPECT_EQ(report->PrepareReport(0, 0), TWindowHandle(0));  // no parent window
    EXPECT_EQ(report->GetPreviewPage(), 0);
    // The second path's template prepares and writes a PDF of its one page.
    TReportItem item;
    item.Model->FastReportEngine = true;
    item.Model->Page(0)->Cell(0, 0)->Memo = QStringList("第[PAGE#]页");
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    WriteTemplateStream(item, &buffer, kTemplateVersion);
    ASSERT_TRUE(load(buffer.data()));
    EXPECT_EQ(report->ExportPdfFile(pdf.constData(), 0), 0);
    EXPECT_EQ(report->GetPageCount(), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("x.pdf")));
    EXPECT_EQ(report->SavePreparedToFile(dir.filePath("x.nrfr").toUtf8().constData()), 0);
    // The call answers true although the file does not exist; the failure shows in the error text
    // alone.
    EXPECT_TRUE(report->PrintPreparedFile(dir.filePath("none.nrfr").toUtf8().constData(), 0, false, 0));
    EXPECT_TRUE(errors().contains(QStringLiteral("不能打开")));
}
