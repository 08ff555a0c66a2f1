/*
 * Drives TClientDataSet through editing, cursor moves, indexes, filters, Locate, master links and
 * its binary packet, and compares the records a caller would see. Fields are defined first and
 * CreateDataSet then opens the set; after that, records are added and changed between Append,
 * Insert or Edit and Post. The helper column reads one field through the current view, so index
 * order, filter and master link all show in its result. It moves the cursor, so a test that
 * depends on the position sets it again afterwards.
 */
#include "platform/dataset/client_data_set.h"

#include <gtest/gtest.h>

using namespace qv::dataset;

namespace {

// code, name, amount: a small bill list.
void makeBills(TClientDataSet& ds) {
    ds.AddFieldDef("code", ftString, 20);
    ds.AddFieldDef("name", ftString, 50);
    ds.AddFieldDef("amount", ftFloat);
    // The field list is closed from here on: a later AddFieldDef throws, as
    // StringSizeAndMisuseErrors checks.
    ds.CreateDataSet();
}

QStringList column(TClientDataSet& ds, const QString& field) {
    QStringList out;
    // Walks the records in view order and leaves the cursor at the end of the set.
    for (ds.First(); !ds.Eof(); ds.Next()) out << ds.AsString(field);
    return out;
}

}  // namespace

TEST(ClientDataSet, EditingAndNavigation) {
    TClientDataSet ds("cdsMaster");
    makeBills(ds);
    // An empty set is at both ends at once and has record number 0; real records count from 1.
    EXPECT_TRUE(ds.Eof());
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 0);
    ds.AppendRecord({"010101", "土方开挖", 12.5});
    ds.AppendRecord({"010102", "回填", 3});
    ds.First();
    // The cursor is on 010101, so the new 010100 goes in front of it and becomes record 1.
    ds.Insert();  // before the current record
    ds.SetValue("code", "010100");
    ds.Post();
    EXPECT_EQ(column(ds, "code"), QStringList({"010100", "010101", "010102"}));

    // Record 2 is now 010101 with amount 12.5. Cancel must bring that amount back, while the
    // second edit is stored without a call to Post because Next moves off the record.
    ds.SetRecNo(2);
    ds.Edit();
    ds.SetValue("amount", "7.25");  // text becomes the field's number
    ds.Cancel();
    EXPECT_DOUBLE_EQ(ds.AsFloat("amount"), 12.5);
    ds.Edit();
    ds.SetValue("amount", "7.25");
    ds.Next();  // leaving the record keeps what was typed
    ds.SetRecNo(2);
    EXPECT_DOUBLE_EQ(ds.AsFloat("amount"), 7.25);

    // Removes 010101. The cursor keeps its number 2, which now belongs to 010102.
    ds.Delete();
    EXPECT_EQ(ds.RecordCount(), 2);
    EXPECT_EQ(ds.AsString("code"), "010102");  // the next record moves up
    // Last already reports Eof while still standing on record 2, so another Next changes nothing.
    // Prior on the first record behaves the same way with Bof and record 1.
    ds.Last();
    EXPECT_TRUE(ds.Eof());
    ds.Next();
    EXPECT_EQ(ds.RecNo(), 2);
    ds.First();
    ds.Prior();
    EXPECT_TRUE(ds.Bof());
    EXPECT_EQ(ds.RecNo(), 1);
}

TEST(ClientDataSet, StringSizeAndMisuseErrors) {
    TClientDataSet ds;
    EXPECT_THROW(ds.CreateDataSet(), EDatabaseError);  // no fields
    ds.AddFieldDef("code", ftString, 3);
    // Field names are compared ignoring case, so "CODE" is a duplicate of "code".
    EXPECT_THROW(ds.AddFieldDef("CODE", ftInteger), EDatabaseError);
    ds.CreateDataSet();
    EXPECT_THROW(ds.AddFieldDef("other", ftInteger), EDatabaseError);
    // A value can be set only after Edit, Insert or Append; straight after CreateDataSet the set
    // is just browsing.
    EXPECT_THROW(ds.SetValue("code", "x"), EDatabaseError);  // browse state
    EXPECT_THROW(ds.Delete(), EDatabaseError);               // empty
    ds.AppendRecord({"ABCDEF"});
    // A text longer than the field is cut, not refused: size 3 keeps "ABC" of "ABCDEF". The lookup
    // by "Code" ignores case too.
    EXPECT_EQ(ds.AsString("Code"), "ABC");
    EXPECT_THROW(ds.Value("missing"), EDatabaseError);
}

TEST(ClientDataSet, IndexesOnSeveralFieldsAndDescending) {
    TClientDataSet ds;
    makeBills(ds);
    ds.AppendRecord({"b", "x", 1});
    ds.AppendRecord({"a", "y", 2});
    ds.AppendRecord({"b", "z", 3});
    ds.AppendRecord({"a", "w", 4});
    // The third argument names the fields that sort downwards. Code rises and amount falls within
    // it: a/4 (w), a/2 (y), b/3 (z), b/1 (x).
    ds.AddIndex("byCodeAmountDesc", "code;amount", "amount");
    ds.SetIndexName("byCodeAmountDesc");
    EXPECT_EQ(column(ds, "name"), QStringList({"w", "y", "z", "x"}));
    // A posted change takes its place in the order and the cursor stays on it.
    ds.First();
    // The first record is w. With code "c" it sorts behind both "b" records and so moves from
    // place 1 to place 4.
    ds.Edit();
    ds.SetValue("code", "c");
    ds.Post();
    EXPECT_EQ(ds.AsString("name"), "w");
    EXPECT_EQ(ds.RecNo(), 4);
    ds.SetIndexFieldNames("amount");
    EXPECT_EQ(column(ds, "name"), QStringList({"x", "y", "z", "w"}));
    ds.SetIndexFieldNames("");
    EXPECT_EQ(column(ds, "name"), QStringList({"x", "y", "z", "w"}));  // record order
    EXPECT_THROW(ds.SetIndexName("nope"), EDatabaseError);
    // An index over an unknown field is refused when it is defined, not when it is first used.
    EXPECT_THROW(ds.AddIndex("bad", "nofield"), EDatabaseError);
}

TEST(ClientDataSet, FiltersAndLocate) {
    TClientDataSet ds;
    makeBills(ds);
    ds.AppendRecord({"010101", "Earth", 1});
    ds.AppendRecord({"010102", "earthwork", 5});
    ds.AppendRecord({"020101", "Concrete", 9});
    // Setting the predicate alone hides nothing; it takes effect with SetFiltered(true). Locate
    // then searches only the records that pass.
    ds.SetFilter([](const TRecordRef& r) { return r.Value("amount").toDouble() > 2; });
    EXPECT_EQ(ds.RecordCount(), 3);  // not yet filtered
    ds.SetFiltered(true);
    EXPECT_EQ(column(ds, "code"), QStringList({"010102", "020101"}));
    EXPECT_FALSE(ds.Locate("code", {"010101"}));  // filtered out
    ds.SetFiltered(false);

    // The first option ignores case and the second accepts the beginning of a value: "EARTHW"
    // finds "earthwork" only with both. Key values are converted to the field's type, so the text
    // "5" matches the amount 5. Fewer values than fields gives false, not an exception.
    struct Case {
        QString fields;
        QVariantList values;
        TLocateOptions options;
        int recNo;  // 0: not found
    } cases[] = {
        {"name", {"earth"}, {}, 0},
        {"name", {"earth"}, {true, false}, 1},
        {"name", {"earth"}, {true, true}, 1},
        {"name", {"EARTHW"}, {true, true}, 2},
        {"code;amount", {"010102", "5"}, {}, 2},
        {"amount", {9}, {}, 3},
        {"code;amount", {"010102"}, {}, 0},  // count mismatch
    };
    for (const Case& c : cases) {
        // Puts the cursor back so that no case depends on where the previous one stopped.
        ds.First();
        const bool found = ds.Locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, c.recNo != 0) << c.fields.toStdString();
        if (found) {
            EXPECT_EQ(ds.RecNo(), c.recNo) << c.fields.toStdString();
        }
    }
}

TEST(ClientDataSet, MasterDetailFollowsTheMasterCursor) {
    // Held by pointer so that the test can destroy the master while the detail set lives on.
    auto master = std::make_unique<TClientDataSet>("cdsMaster");
    master->AddFieldDef("主键", ftInteger);
    master->AddFieldDef("名称", ftString, 20);
    master->CreateDataSet();
    master->AppendRecord({1, "一"});
    master->AppendRecord({2, "二"});

    TClientDataSet detail("cdsTable");
    detail.AddFieldDef("上级主键", ftInteger);
    detail.AddFieldDef("名称", ftString, 20);
    detail.CreateDataSet();
    detail.AppendRecord({1, "a"});
    detail.AppendRecord({2, "b"});
    detail.AppendRecord({1, "c"});
    detail.AddIndex("上级主键", "上级主键");
    // The link pairs the detail's active index field with the master field named in
    // SetMasterSource, so the index is chosen first.
    detail.SetIndexFieldNames("上级主键");
    detail.SetMasterSource(master.get(), "主键");

    master->First();
    // Only records whose link field equals the master's current key are visible: a and c for key
    // 1, then b for key 2.
    EXPECT_EQ(column(detail, "名称"), QStringList({"a", "c"}));
    master->Next();
    EXPECT_EQ(column(detail, "名称"), QStringList({"b"}));
    detail.Append();  // a new detail record belongs to the current master record
    detail.SetValue("名称", "d");
    detail.Post();
    EXPECT_EQ(detail.AsInteger("上级主键"), 2);
    EXPECT_EQ(column(detail, "名称"), QStringList({"b", "d"}));
    // The detail already follows the master, so a link the other way would make each wait on the
    // other.
    EXPECT_THROW(master->SetMasterSource(&detail, "上级主键"), EDatabaseError);  // a cycle

    master.reset();  // the link goes with the master
    EXPECT_EQ(detail.MasterSource(), nullptr);
    // With the link cleared the whole set shows again: a, b, c and d.
    detail.SetMasterSource(nullptr, {});
    EXPECT_EQ(detail.RecordCount(), 4);
}

TEST(ClientDataSet, PacketRoundTripAndCopy) {
    TClientDataSet ds("cdsTable");
    ds.AddFieldDef("s", ftString, 10);
    ds.AddFieldDef("memo", ftMemo);
    ds.AddFieldDef("i", ftInteger);
    ds.AddFieldDef("big", ftLargeint);
    ds.AddFieldDef("f", ftFloat);
    ds.AddFieldDef("b", ftBoolean);
    ds.AddFieldDef("d", ftDateTime);
    ds.AddFieldDef("blob", ftBlob);
    ds.CreateDataSet();
    // 3.6 goes into an integer field and comes back as 4. The value 2^40 does not fit in 32 bits,
    // and the blob starts with a zero byte, so its length is given explicitly.
    ds.AppendRecord({"工程", "多行\r\n文本", 3.6, qint64(1) << 40, 0.1, true, 45000.5,
                     QByteArray("\0\1\2", 3)});
    ds.AppendRecord({});  // all null

    TClientDataSet back;
    // The packet brings its own field list, so the receiving set needs no AddFieldDef or
    // CreateDataSet.
    back.SetData(ds.Data());
    ASSERT_EQ(back.FieldCount(), 8);
    EXPECT_EQ(back.FieldDefs()[0].Size, 10);
    EXPECT_EQ(back.FieldDefs()[6].DataType, ftDateTime);
    ASSERT_EQ(back.RecordCount(), 2);
    back.First();
    EXPECT_EQ(back.AsString("s"), "工程");
    EXPECT_EQ(back.AsString("memo"), "多行\r\n文本");
    EXPECT_EQ(back.AsInteger("i"), 4);  // a fraction is rounded
    EXPECT_EQ(back.AsInteger("big"), qint64(1) << 40);
    EXPECT_EQ(back.AsFloat("f"), 0.1);
    EXPECT_TRUE(back.AsBoolean("b"));
    EXPECT_EQ(back.Value("blob").toByteArray(), QByteArray("\0\1\2", 3));
    back.Next();
    for (int i = 0; i < 8; ++i) EXPECT_TRUE(back.Value(i).isNull()) << i;

    TClientDataSet copy;
    ds.SetFilter([](const TRecordRef&) { return false; });
    ds.SetFiltered(true);
    copy.CopyFrom(ds);  // the whole set, not the filtered view
    EXPECT_EQ(copy.RecordCount(), 2);
    // Equal bytes show that the field list and the records came through both routes alike.
    EXPECT_EQ(copy.Data(), back.Data());
}

TEST(ClientDataSet, DamagedPacketsLeaveTheSetAsItWas) {
    TClientDataSet ds;
    makeBills(ds);
    ds.AppendRecord({"1", "a", 1});
    ds.AppendRecord({"2", "b", 2});
    const QByteArray good = ds.Data();

    TClientDataSet target;
    target.AddFieldDef("keep", ftInteger);
    target.CreateDataSet();
    target.AppendRecord({42});
    // Tries each proper prefix of the packet, the empty one included. The old field and its value
    // 42 must survive each failure, so a packet has to be checked in full before the set is
    // replaced.
    for (int cut = 0; cut < good.size(); ++cut) {
        EXPECT_THROW(target.SetData(good.left(cut)), EDatabaseError) << cut;
        ASSERT_EQ(target.FieldCount(), 1);
        EXPECT_EQ(target.AsInteger("keep"), 42);
    }
    // A record count far beyond the bytes is refused before anything is allocated.
    QByteArray huge = good;
    // Counts back from the end. A record takes 21 bytes: 1+4+1 for each one-letter text and 1+8
    // for the amount. Two records make 42, and the four-byte record count sits right before them.
    // Setting its last byte, the highest in little-endian order, turns 2 into 0x7F000002, about
    // 2.1 billion. A change to the packet layout or to the two records above makes this offset
    // wrong.
    const int countAt = good.size() - 2 * (1 + 4 + 1 + 1 + 4 + 1 + 1 + 8) - 4;
    huge[countAt + 3] = char(0x7F);
    EXPECT_THROW(target.SetData(huge), EDatabaseError);
    // The length is passed explicitly because the bytes contain zeros, which would end a plain C
    // string early.
    QByteArray foreign("\x96\x19\xE0\xBD\x01\x00\x00\x00", 8);
    EXPECT_FALSE(TClientDataSet::IsPacket(foreign));
    EXPECT_THROW(target.SetData(foreign), EDatabaseError);
    EXPECT_EQ(target.AsInteger("keep"), 42);
}
