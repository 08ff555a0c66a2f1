/*
 * Checks how columns and lists of named values are stored in each format version, and how they are
 * copied and edited in memory. A record is written to a memory stream, its raw values are counted
 * to see what that version holds, and the stream is rewound and read into a second object. The
 * version is passed to both sides by the caller, so writing and reading must use the same one.
 * Each writer's block ends before the stream is read. Targets start with other contents, which
 * shows what a load replaces and what it leaves alone.
 */
#include "model/structure/column.h"
#include "model/core/name_values.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"

#include <gtest/gtest.h>

using namespace qv::model;
using qv::filer::TReader;
using qv::filer::TWriter;

namespace {
TColumn sampleColumn() {
    TColumn c;
    c.fCode = QStringLiteral("dj");
    c.fCaption = QStringLiteral("单价");
    c.fColumnStyle = csFloat;
    c.fColumnSize = 80;
    c.fVisible = true;
    c.fPoint = 2;
    // The top bit is set, so this is the negative number -16777211, and all 32 bits must survive
    // storage.
    c.fColor = qint32(0xFF000005u);
    c.fValueCol = 'D';
    c.fColIndex = 7;
    c.fAlignment = taRightJustify;
    c.fOnlyRead = true;
    c.fTabStop = true;
    c.fBidNoShow = QStringLiteral("1,3");
    c.fTag = 42;
    c.fEnableAttrib = QStringLiteral("7,8");
    c.fHasTotal = true;
    return c;
}

// Rewinds the stream itself but leaves it at the end, so callers must seek to 0 before reading the
// record.
int countValues(TtheMemoryStream& s) {
    s.seek(0);
    TReader reader(&s);
    int n = 0;
    while (!reader.AtEnd()) {
        reader.SkipValue();
        ++n;
    }
    return n;
}
}  // namespace

// One value is added at each of versions 26, 68, 87 and 94, taking the count from 12 to 16.
TEST(TColumn, VersionGates) {
    struct Case {
        int version;
        int values;
    } cases[] = {{25, 12}, {26, 13}, {67, 13}, {68, 14}, {86, 14}, {87, 15}, {93, 15}, {94, 16},
                 {139, 16}};
    const TColumn column = sampleColumn();
    for (const Case& c : cases) {
        TtheMemoryStream s;
        {
            TWriter writer(&s);
            WriteColumn(column, writer, c.version);
        }
        EXPECT_EQ(countValues(s), c.values) << c.version;

        s.seek(0);
        TColumn back = sampleColumn();
        back.fBidNoShow = back.fEnableAttrib = QStringLiteral("untouched");
        TReader reader(&s);
        ASSERT_TRUE(ReadColumn(back, reader, c.version)) << c.version;
        // The target starts with true, so a version before 94 actively sets this flag to false.
        // fBidNoShow behaves differently: when it is not stored, the old text stays.
        EXPECT_EQ(back.fHasTotal, c.version >= 94) << c.version;
        EXPECT_EQ(back.fBidNoShow, c.version > 25 ? column.fBidNoShow : QStringLiteral("untouched"));
        EXPECT_EQ(back.fCaption, column.fCaption);
        EXPECT_EQ(back.fColor, column.fColor);
        EXPECT_EQ(back.fValueCol, 'D');
        if (c.version == 139) {
            EXPECT_EQ(back, column);
        }
    }
}

// The loader fills the target directly and does not roll back, so after a failure the column is
// partly overwritten and must not be taken as either old or new.
TEST(TColumn, ShortDataFailsAndKeepsWhatWasRead) {
    TtheMemoryStream s;
    {
        TWriter writer(&s);
        WriteColumn(sampleColumn(), writer, 139);
    }
    const QByteArray full = s.Bytes();
    TtheMemoryStream cut(full.left(full.size() - 3));
    TColumn back;
    TReader reader(&cut);
    EXPECT_FALSE(ReadColumn(back, reader, 139));
    EXPECT_EQ(back.fCaption, QStringLiteral("单价"));
    EXPECT_EQ(back.fTag, 42);

    TColumn copy;
    CopyColumn(copy, sampleColumn());
    EXPECT_EQ(copy, sampleColumn());
}

TEST(TNameValuesList, ListOperationsAndStreamForm) {
    TNameValuesList list;
    // The item is handed over as a unique_ptr, so the list owns it and Items gives out plain
    // pointers.
    auto make = [](const char* name, QStringList values, const char* result, bool selected) {
        auto item = std::make_unique<TNameValues>();
        item->name = QString::fromUtf8(name);
        item->Values.Assign(values);
        item->ResultValue = QString::fromUtf8(result);
        item->Selected = selected;
        return item;
    };
    EXPECT_EQ(list.AddNameValues(make("墙厚", {"240", "370"}, "240", true)), 0);
    // An index past the end appends. Reading past the end gives null, and deleting there does
    // nothing.
    list.InsertNameValues(99, make("b", {}, "", false));
    list.InsertNameValues(0, make("first", {"x"}, "x", true));
    EXPECT_EQ(list.ItemCount(), 3);
    EXPECT_EQ(list.Items(0)->name, QStringLiteral("first"));
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.IndexOf(list.Items(2)), 2);
    list.DeleteNameValues(7);
    EXPECT_EQ(list.ItemCount(), 3);

    TNameValuesList copy;
    copy.Assign(list);
    ASSERT_EQ(copy.ItemCount(), 3);
    EXPECT_EQ(copy.Items(1)->Values.ToStringList(), (QStringList{"240", "370"}));
    EXPECT_EQ(copy.Items(1)->ResultValue, QStringLiteral("240"));
    // Assign copies values and result but not the selection, which is true in the source.
    EXPECT_FALSE(copy.Items(1)->Selected);

    for (int version : {5, 6, 139}) {
        TtheMemoryStream s;
        {
            TWriter writer(&s);
            list.SavetoWriter(writer, version);
        }
        // count + per item: name, values count, values, and two more above version 5.
        const int expected = 1 + (1 + 1 + 1) + (1 + 1 + 2) + (1 + 1 + 0) + (version > 5 ? 6 : 0);
        // For the three items this is 1 + 3 + 4 + 2 = 10, and 16 above version 5.
        EXPECT_EQ(countValues(s), expected) << version;
        s.seek(0);
        TNameValuesList back;
        // Loading must replace the contents, so this entry has to be gone afterwards.
        back.AddNameValues(make("stale", {}, "", true));
        TReader reader(&s);
        ASSERT_TRUE(back.LoadfromReader(reader, version));
        ASSERT_EQ(back.ItemCount(), 3);
        EXPECT_EQ(back.Items(1)->name, QStringLiteral("墙厚"));
        EXPECT_EQ(back.Items(1)->Values.ToStringList(), (QStringList{"240", "370"}));
        EXPECT_EQ(back.Items(1)->Selected, version > 5);
        EXPECT_EQ(back.Items(1)->ResultValue, version > 5 ? QStringLiteral("240") : QString());
    }
}
