/*
 * Checks that a report template survives the trip to bytes and back at the current stream version
 * and at older ones, and that a failed read leaves its target alone. The tests build an item,
 * mostly with busyTemplate, turn it into bytes with write and load them into a second item with
 * read. Damage is made by cutting or changing those bytes, so the tests depend on the version
 * standing in the second byte and the flag in the last.
 */
#include "platform/dataset/client_data_set.h"
#include "platform/filer/filer.h"
#include "report_engine/model/report_item.h"
#include "stream_bytes.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace qv::report;
using qv::dataset::TClientDataSet;

namespace {

// Left at false, exact lets the writer pick the layout: a request for 17 comes out marked 8. The
// tests for 3 and 6 pass true to get the old layout they ask for.
QByteArray write(const TReportItem& item, int version, bool exact = false) {
    TStreamLayout layout;
    layout.Version = version;
    layout.Exact = exact;
    return streamBytes([&](QIODevice* d) { WriteTemplateStream(item, d, layout); });
}

// Fails in two ways: false for a version that is too new, EReadError for bytes that cannot be
// parsed.
bool read(TReportItem& item, const QByteArray& bytes) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return ReadTemplateStream(item, &b);
}

QByteArray design(bool withDataSet) {
    TClientDataSet ds;
    ds.AddFieldDef("ZCODE", qv::dataset::ftString, 20);
    ds.AddFieldDef("ZNAME", qv::dataset::ftString, 50);
    ds.AddFieldDef("ZTYPE", qv::dataset::ftInteger);
    if (withDataSet) ds.AddFieldDef("ZDATASET", qv::dataset::ftString, 50);
    ds.CreateDataSet();
    ds.AppendRecord({"HJ", "合计", 1, "cdsTable"});
    ds.AppendRecord({"MC", "名称", 0, "cdsTable"});
    return ds.Data();
}

std::unique_ptr<TReportItem> busyTemplate() {
    auto item = std::make_unique<TReportItem>();
    item->Model->Page(0)->AddCol();
    item->Model->Page(0)->Cell(1, 0)->Memo = {"[合计]"};
    item->Model->LeftMargin = 25;
    // The empty lines make the round trip show that blank script lines are not dropped.
    item->DataScript = {"begin", "", "  cdsMaster.First;", "", "end;"};
    item->DataDesign = design(true);
    item->ExecuteDataScript = true;
    return item;
}

}  // namespace

TEST(ReportTemplate, NewTemplate) {
    TReportItem item;
    const QStringList script = item.DataScript;
    ASSERT_EQ(script.size(), 13);
    EXPECT_EQ(script[0], QString(60, '/'));
    EXPECT_TRUE(script[3].startsWith("// 作者：         创建时间:"));
    EXPECT_EQ(script[6], "//   编号    作者     修改时间    修改内容 ");
    EXPECT_EQ(script[9], "begin");
    EXPECT_EQ(script[11], "");
    EXPECT_EQ(script[12], "end;");
    EXPECT_TRUE(item.DataDesign.isEmpty());
    EXPECT_FALSE(item.ExecuteDataScript);

    // An empty design is the integer 0 and no bytes, just before the flag.
    const QByteArray bytes = write(item, kTemplateVersion);
    // The flag is the last byte, and as it is false here that byte is 8; the two before it are the
    // integer tag 2 and the value 0.
    EXPECT_EQ(bytes.right(3), QByteArray("\x02\x00\x08", 3));
    TReportItem back;
    back.DataDesign = "x";
    ASSERT_TRUE(read(back, bytes));
    EXPECT_TRUE(back.DataDesign.isEmpty());
    EXPECT_EQ(back.DataScript, script);
}

TEST(ReportTemplate, CurrentVersionRoundTrip) {
    auto item = busyTemplate();
    TReportItem back;
    ASSERT_TRUE(read(back, write(*item, kTemplateVersion)));
    EXPECT_EQ(back.DataScript, item->DataScript);  // empty lines included
    EXPECT_EQ(back.DataDesign, item->DataDesign);
    EXPECT_TRUE(back.ExecuteDataScript);
    EXPECT_EQ(back.Model->Page(0)->Cell(1, 0)->Memo, QStringList({"[合计]"}));
    EXPECT_EQ(back.Model->LeftMargin, 25);
}

TEST(ReportTemplate, Version17IsWrittenAs8) {
    auto item = busyTemplate();
    const QByteArray bytes = write(*item, 17);
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    {
        qv::filer::TReader r(&b);
        // The outer stream carries 8, while the model inside keeps the version asked for: its
        // first bytes are the integer tag 2 and 0x11, which is 17.
        EXPECT_EQ(r.ReadInteger(), 8);
        const QByteArray model = r.ReadBlock();
        EXPECT_EQ(model.left(2), QByteArray("\x02\x11", 2));  // the model stream at 17
    }
    TReportItem back;
    ASSERT_TRUE(read(back, bytes));
    EXPECT_EQ(back.DataScript, item->DataScript);
    EXPECT_EQ(back.DataDesign, item->DataDesign);
    EXPECT_TRUE(back.ExecuteDataScript);
    EXPECT_EQ(back.Model->Page(0)->Cell(1, 0)->Memo, QStringList({"[合计]"}));
}

TEST(ReportTemplate, Version5IsABareModel) {
    TzpReport model;
    model.Page(0)->Cell(0, 0)->Memo = {"旧"};
    TStreamLayout layout;
    layout.Version = 5;
    layout.Exact = true;
    // The model is saved alone, without the script, design and flag around it. The reader has to
    // tell this from the version and leave the rest at its defaults.
    const QByteArray bytes = streamBytes([&](QIODevice* d) { model.SaveModelStream(d, layout); });

    TReportItem item;
    ASSERT_TRUE(read(item, bytes));
    EXPECT_EQ(item.Model->Page(0)->Cell(0, 0)->Memo, QStringList({"旧"}));
    EXPECT_EQ(item.DataScript, TReportItem::DefaultDataScript());
    EXPECT_FALSE(item.ExecuteDataScript);
}

TEST(ReportTemplate, Version3ConvertsTheOldDesign) {
    auto item = busyTemplate();
    item->DataDesign = design(false);
    TReportItem back;
    ASSERT_TRUE(read(back, write(*item, 3, true)));
    EXPECT_TRUE(back.ExecuteDataScript);  // not stored before 7
    TClientDataSet ds;
    ds.SetData(back.DataDesign);
    // The design went in with three fields. The reader adds ZDATASET as the fourth, and the old
    // record holds cdsMaster there.
    ASSERT_EQ(ds.FieldCount(), 4);
    EXPECT_EQ(ds.FieldDefs()[3].Name, "ZDATASET");
    ASSERT_EQ(ds.RecordCount(), 2);
    ds.First();
    EXPECT_EQ(ds.AsString("ZCODE"), "HJ");
    EXPECT_EQ(ds.AsString("ZNAME"), "合计");
    EXPECT_EQ(ds.AsInteger("ZTYPE"), 1);
    EXPECT_EQ(ds.AsString("ZDATASET"), "cdsMaster");

    // A packet of a form this engine does not know stays as it is.
    const QByteArray foreign("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8);
    item->DataDesign = foreign;
    ASSERT_TRUE(read(back, write(*item, 6, true)));
    EXPECT_EQ(back.DataDesign, foreign);
}

TEST(ReportTemplate, RefusedAndDamagedStreams) {
    auto item = busyTemplate();
    QByteArray bytes = write(*item, kTemplateVersion);
    TReportItem target;
    target.DataScript = {"keep"};
    QByteArray newer = bytes;
    // Byte 0 is the integer tag and byte 1 the version, so this stream claims version 30. It is
    // refused with false, not with an exception.
    newer[1] = char(30);
    EXPECT_FALSE(read(target, newer));
    for (qsizetype cut = 1; cut < bytes.size(); cut += 11)
        EXPECT_THROW(read(target, bytes.left(cut)), qv::filer::EReadError) << cut;
    EXPECT_EQ(target.DataScript, QStringList({"keep"}));
    // busyTemplate has two columns; a single one here shows that no part of a cut model got into
    // the target.
    EXPECT_EQ(target.Model->Page(0)->ColCount(), 1);

    // A wrong tag where a value is expected fails the read.
    QByteArray wrongTag = bytes;
    // The last byte holds the flag, and a 6 there is neither of the values a flag may have.
    wrongTag[bytes.size() - 1] = char(6);
    EXPECT_THROW(read(target, wrongTag), qv::filer::EReadError);
}

TEST(ReportTemplate, CorruptedBytesNeverCrashTheReaderAndAFailedReadChangesNothing) {
    auto item = busyTemplate();
    item->Model->Page(0)->Cell(0, 0)->Highlights = {TfrHighlightAttr{}};
    const QByteArray bytes = write(*item, kTemplateVersion);
    // The target holds a template of its own, which a failed read must leave as it was.
    TReportItem target;
    target.DataScript = {"keep"};
    target.DataDesign = design(false);
    target.Model->Page(0)->AddCol();
    target.Model->Page(0)->Cell(1, 0)->Memo = {"原来"};
    // The whole target as bytes: comparing with this after a failure covers model, script, design
    // and flag in one step.
    const QByteArray before = write(target, kTemplateVersion);
    int failed = 0;
    // Every byte in turn set to values that make lengths, counts and tags wrong.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        for (char value : {char(0), char(0x7F), char(0xFF), char(0x13)}) {
            QByteArray damaged = bytes;
            damaged[i] = value;
            // Stays false both when read returns false and when it throws EReadError. An exception
            // of another type is not caught and fails the test.
            bool ok = false;
            try {
                ok = read(target, damaged);
            } catch (const qv::filer::EReadError&) {
            }
            if (ok) {
                // A damage the reader takes (a text byte, a flag): start again from the target.
                ASSERT_TRUE(read(target, before));
                continue;
            }
            ++failed;
            ASSERT_EQ(write(target, kTemplateVersion), before) << "byte " << i << " set to " << int(value);
        }
    EXPECT_GT(failed, 0);
}
