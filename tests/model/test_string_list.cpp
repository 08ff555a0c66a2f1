/*
 * Checks the string list, its stored form and the plain pointer list. Lines are texts that may
 * read as name=value, and a line may carry an object pointer. Name lookups go through tables or a
 * line-by-line scan that must agree, and MayHaveName is a quick test that may wrongly say yes but
 * must not wrongly say no. The tests change a list step by step and compare its answers with the
 * lines then present. Inside a TSharedTextsScope, lists read with equal lines share storage until
 * one is changed.
 */
#include "model/core/shared_texts.h"
#include "model/core/the_list.h"
#include "model/storage/the_memory_stream.h"
#include "model/core/the_string_list.h"
#include "platform/filer/filer.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <vector>

using namespace qv::model;

TEST(TtheStringList, HashedLookupsFollowEveryChange) {
    TtheStringList list;
    list.Add(QStringLiteral("单价=12.5"));
    list.Add(QStringLiteral("Code=A1"));
    list.Add(QStringLiteral("plain"));
    list.Add(QStringLiteral("code=second"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("PLAIN")), 2);
    EXPECT_EQ(list.IndexOfName(QStringLiteral("CODE")), 1);  // the first match
    EXPECT_EQ(list.Values(QStringLiteral("单价")), QStringLiteral("12.5"));
    // A line without an equals sign has no name, so the text plain is found by IndexOf but not by
    // IndexOfName.
    EXPECT_EQ(list.IndexOfName(QStringLiteral("plain")), -1);

    // Every kind of change has to reach the hashes.
    list.Delete(1);
    EXPECT_EQ(list.Values(QStringLiteral("code")), QStringLiteral("second"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("plain")), 1);
    list.Insert(0, QStringLiteral("code=first"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("code")), 0);
    list.Put(0, QStringLiteral("other=1"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("code")), 3);
    list.Add(QStringLiteral("plain"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("plain")), 2);
    list.Exchange(2, 4);
    EXPECT_EQ(list.IndexOf(QStringLiteral("plain")), 2);
    list.Delete(2);
    EXPECT_EQ(list.IndexOf(QStringLiteral("plain")), 3);
    list.Clear();
    EXPECT_EQ(list.IndexOf(QStringLiteral("plain")), -1);

    // Set after lookups that ignored case; from here on abc must no longer find Abc.
    list.SetCaseSensitive(true);
    list.Add(QStringLiteral("Abc"));
    EXPECT_EQ(list.IndexOf(QStringLiteral("abc")), -1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("Abc")), 0);
}

TEST(TtheStringList, NameReadThroughAnswersAsTheTables) {
    // The read-through lookup decides ASCII and ideograph names unit by unit; every other
    // character (long s, sharp s, Kelvin sign, full-width letters) must fold as the tables do.
    const QStringList lines = {QStringLiteral("plain"), QStringLiteral("A金额=1"), QStringLiteral("a金额=2"),
                               QStringLiteral("综合单价=3.5"), QStringLiteral("=empty"), QStringLiteral("x=y=z"),
                               QStringLiteral("ſ=long s"), QStringLiteral("ß=sharp"), QStringLiteral("\u212A=kelvin"),
                               QStringLiteral("Ａｂ=wide"), QStringLiteral("综合单价X=4")};
    const QStringList names = {QStringLiteral("a金额"), QStringLiteral("A金额"), QStringLiteral("综合单价"),
                               QStringLiteral("综合单"), QStringLiteral("综合单价x"), QStringLiteral(""),
                               QStringLiteral("x"), QStringLiteral("x=y"), QStringLiteral("S"), QStringLiteral("s"),
                               QStringLiteral("SS"), QStringLiteral("ss"), QStringLiteral("k"), QStringLiteral("K"),
                               QStringLiteral("ａＢ"), QStringLiteral("AB"), QStringLiteral("plain"), QStringLiteral("金额")};
    for (bool caseSensitive : {false, true}) {
        // Every start line, so that each line is once the first candidate.
        for (int from = 0; from < lines.size(); ++from) {
            // Both lists hold the same lines. scanned is only asked through IndexOfNameOnce, so no
            // other lookup has prepared it, while tabled gets its tables from the IndexOf call
            // below; each serves as the check on the other.
            TtheStringList scanned, tabled;
            scanned.SetCaseSensitive(caseSensitive);
            tabled.SetCaseSensitive(caseSensitive);
            for (int i = from; i < lines.size(); ++i) {
                scanned.Add(lines[i]);
                tabled.Add(lines[i]);
            }
            tabled.IndexOf(QString());  // builds the tables
            for (const QString& name : names) {
                EXPECT_EQ(scanned.IndexOfNameOnce(name), tabled.IndexOfName(name))
                    << name.toStdString() << " from " << from << " case " << caseSensitive;
                EXPECT_EQ(tabled.IndexOfNameOnce(name), tabled.IndexOfName(name)) << name.toStdString();
            }
        }
    }
}

TEST(TtheStringList, ValuesAndText) {
    TtheStringList list;
    list.SetValues(QStringLiteral("a"), QStringLiteral("1"));
    list.SetValues(QStringLiteral("b"), QStringLiteral("2"));
    // A matches the name a with case ignored, so the line is replaced in place and takes the new
    // spelling; no third line is added.
    list.SetValues(QStringLiteral("A"), QStringLiteral("3"));
    EXPECT_EQ(list.ToStringList(), (QStringList{"A=3", "b=2"}));
    list.SetValues(QStringLiteral("b"), QString());
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Names(0), QStringLiteral("A"));
    EXPECT_EQ(list.ValueFromIndex(0), QStringLiteral("3"));
    EXPECT_TRUE(list.Strings(5).isEmpty());

    // CR LF, a lone LF and a lone CR each end a line, so the two CRs after z enclose an empty one.
    // Text writes CR LF for all of them, also after the last line, so it need not return the
    // input.
    list.SetText(QStringLiteral("x\r\ny\nz\r\rlast"));
    EXPECT_EQ(list.ToStringList(), (QStringList{"x", "y", "z", "", "last"}));
    EXPECT_EQ(list.Text(), QStringLiteral("x\r\ny\r\nz\r\n\r\nlast\r\n"));
}

TEST(TtheStringList, SortIsAStrictWeakOrderOnAnyTexts) {
    std::mt19937 random(7);
    // The pool mixes the two kinds Sort has to tell apart: 5 with a leading blank and $10, which
    // is hexadecimal 16, count as integers, while 1.5 and 99999999999, too large for an int, count
    // as text.
    const QStringList pool{"x", "", "abc", " 5", "1.5", "$10", "-3", "中", "99999999999"};
    for (int round = 0; round < 200; ++round) {
        TtheStringList list;
        const int n = int(random() % 40);
        for (int i = 0; i < n; ++i) {
            const QString text = random() % 3 == 0 ? pool[random() % pool.size()]
                                                   : QString::number(int(random() % 21) - 10);
            // The object link remembers the original position.
            list.AddObject(text, reinterpret_cast<void*>(quintptr(i + 1)));
        }
        list.Sort();
        ASSERT_EQ(list.Count(), n);
        // Works out the sort key apart from Sort itself. On text toInt fails and v is 0, so isInt
        // has to be looked at before values are compared.
        auto key = [&](int i, bool& isInt) {
            bool ok = false;
            QString t = list.Strings(i).trimmed();
            int v = t.startsWith(u'$') ? t.mid(1).toInt(&ok, 16) : t.toInt(&ok);
            isInt = ok;
            return v;
        };
        for (int i = 1; i < n; ++i) {
            bool prevInt = false, curInt = false;
            const int prev = key(i - 1, prevInt);
            const int cur = key(i, curInt);
            const auto prevPos = quintptr(list.Objects(i - 1));
            const auto curPos = quintptr(list.Objects(i));
            ASSERT_FALSE(prevInt && !curInt) << "non-integers come first";
            if (prevInt && curInt) {
                ASSERT_LE(prev, cur);
            }
            // Two texts, or two equal integers, rank the same, and then the original positions
            // must rise: a 5 added second and a blank-led 5 added seventh stay in that order.
            if (prevInt == curInt && (!curInt || prev == cur)) {
                ASSERT_LT(prevPos, curPos) << "equal keys keep their order";
            }
        }
    }
}

// Objects are kept beside the lines only once a line has one; every change keeps each
// object with its line, and copies are independent.
TEST(TtheStringList, ObjectsStayWithTheirLinesThroughEveryChange) {
    // Turns small numbers into pointer values that are compared and printed but not followed, so
    // no real objects are needed.
    auto obj = [](int i) { return reinterpret_cast<void*>(quintptr(i)); };
    TtheStringList list(QStringList{"a", "b", "c"});
    EXPECT_EQ(list.Objects(1), nullptr);
    // Without objects every line counts as having a null one, so the first line is the match.
    EXPECT_EQ(list.IndexOfObject(nullptr), 0);
    EXPECT_EQ(list.IndexOfObject(obj(1)), -1);
    list.PutObject(1, obj(2));
    list.AddObject(QStringLiteral("d"), obj(4));
    list.InsertObject(0, QStringLiteral("z"), obj(9));
    list.Insert(2, QStringLiteral("plain"));
    auto pairs = [](const TtheStringList& l) {
        QStringList out;
        for (int i = 0; i < l.Count(); ++i)
            out << l.Strings(i) + QLatin1Char(':') + QString::number(quintptr(l.Objects(i)));
        return out;
    };
    EXPECT_EQ(pairs(list), (QStringList{"z:9", "a:0", "plain:0", "b:2", "c:0", "d:4"}));
    const TtheStringList copy = list;
    // Traced: the swap gives d a plain b c z, the move takes b to index 1, and the deletion drops
    // a, which is then at index 2.
    list.Exchange(0, 5);
    list.Move(3, 1);
    list.Delete(2);
    EXPECT_EQ(pairs(list), (QStringList{"d:4", "b:2", "plain:0", "c:0", "z:9"}));
    EXPECT_EQ(list.IndexOfObject(obj(9)), 4);
    EXPECT_EQ(pairs(copy), (QStringList{"z:9", "a:0", "plain:0", "b:2", "c:0", "d:4"}));
    list.Put(1, QStringLiteral("B"));
    EXPECT_EQ(list.Objects(1), obj(2));
    list.Sort();
    EXPECT_EQ(pairs(list), (QStringList{"d:4", "B:2", "plain:0", "c:0", "z:9"}));
    // Lines replaced as a whole lose their objects.
    list.SetText(QStringLiteral("x\r\ny"));
    EXPECT_EQ(pairs(list), (QStringList{"x:0", "y:0"}));
    list.PutObject(0, obj(5));
    list.Assign(QStringList{"p"});
    EXPECT_EQ(pairs(list), (QStringList{"p:0"}));
    list.PutObject(0, obj(6));
    list.Clear();
    list.Add(QStringLiteral("q"));
    EXPECT_EQ(pairs(list), (QStringList{"q:0"}));
}

TEST(TtheStringList, StreamForm) {
    TtheStringList list(QStringList{"单价", "", "a=b"});
    TtheMemoryStream stream;
    {
        qv::filer::TWriter writer(&stream);
        TtheStringList::SavetoWriter(list, writer, 139);
    }
    stream.seek(0);
    TtheStringList back;
    // Would remain in front if the read added to the list instead of replacing it.
    back.Add(QStringLiteral("stale"));
    qv::filer::TReader reader(&stream);
    ASSERT_TRUE(back.LoadfromReader(reader, 139));
    EXPECT_EQ(back, list);

    // A count far beyond the data ends at the data's end with a read error.
    TtheMemoryStream damaged;
    {
        qv::filer::TWriter writer(&damaged);
        // The count promises 2147483647 lines and one follows. Unlike the hash table's load, which
        // returns false on such data, this read ends in an exception.
        writer.WriteInteger(0x7fffffff);
        writer.WriteString(QStringLiteral("one"));
    }
    damaged.seek(0);
    qv::filer::TReader damagedReader(&damaged);
    EXPECT_THROW(back.LoadfromReader(damagedReader, 139), qv::filer::EReadError);
}

// Lists read inside a read's scope with equal lines share one store of lines (and equal
// lines one text); each still reads and changes as a list of its own. Outside a scope every
// list reads into its own store.
TEST(TtheStringList, ListsReadWithEqualLinesShareOneStoreWhileAReadLasts) {
    const QStringList fees{QStringLiteral("综合单价=12.5"), QStringLiteral("综合合价=25")};
    const QStringList other{QStringLiteral("综合单价=12.5"), QStringLiteral("综合合价=26")};
    TtheMemoryStream stream;
    {
        qv::filer::TWriter writer(&stream);
        // Lists 0, 1 and 4 are equal, list 2 differs in its second line only, and list 3 is empty.
        for (const QStringList& lines : {fees, fees, other, QStringList{}, fees})
            TtheStringList::SavetoWriter(lines, writer, 139);
    }
    auto readAll = [&](bool AScoped) {
        std::vector<TtheStringList> lists(5);
        stream.seek(0);
        qv::filer::TReader reader(&stream);
        // The scope ends when the lambda returns, while the lists live on, so what they share must
        // not belong to the scope alone.
        std::optional<TSharedTextsScope> scope;
        if (AScoped)
            scope.emplace();
        for (TtheStringList& list : lists)
            EXPECT_TRUE(list.LoadfromReader(reader, 139));
        return lists;
    };
    // The address of the first line identifies the store. It needs a line to point at, so the
    // empty list 3 is left out of these comparisons.
    auto store = [](const TtheStringList& AList) { return &AList.StringAt(0); };

    std::vector<TtheStringList> lists = readAll(true);
    EXPECT_EQ(lists[0].ToStringList(), fees);
    EXPECT_EQ(lists[2].ToStringList(), other);
    EXPECT_EQ(lists[3].Count(), 0);
    EXPECT_EQ(store(lists[0]), store(lists[1]));
    EXPECT_EQ(store(lists[0]), store(lists[4]));
    EXPECT_NE(store(lists[0]), store(lists[2]));
    EXPECT_EQ(lists[0].StringAt(0).constData(), lists[2].StringAt(0).constData());
    // A change of one list leaves the lists it shared with as they were read.
    lists[1].SetValues(QStringLiteral("综合合价"), QStringLiteral("30"));
    lists[4].Add(QStringLiteral("A金额=1"));
    EXPECT_EQ(lists[0].ToStringList(), fees);
    EXPECT_EQ(lists[1].Values(QStringLiteral("综合合价")), QStringLiteral("30"));
    EXPECT_EQ(lists[4].Count(), 3);
    EXPECT_EQ(lists[0].IndexOfName(QStringLiteral("综合合价")), 1);

    const std::vector<TtheStringList> apart = readAll(false);
    EXPECT_EQ(apart[0], apart[1]);
    EXPECT_NE(store(apart[0]), store(apart[1]));
}

// The quick name test never says no for a name a line has (letter case ignored), after every
// kind of change, and says no for the names no line has had since the list was cleared.
TEST(TtheStringList, NameTestFollowsEveryChange) {
    // The last name starts with a letter outside the 16-bit range: two UTF-16 units that change
    // case only as a pair.
    const QStringList names = {"单价", "A金额", "b金额", "人工费", "X", "综合合价", "𐐀长"};
    // Checks one direction only: a name that is present must not be denied, in its own, upper or
    // lower case. A yes for an absent name is no failure here.
    auto expectFound = [](const TtheStringList& list, const char* step) {
        for (int i = 0; i < list.Count(); ++i) {
            const QString name = list.Names(i);
            if (!list.StringAt(i).contains(u'=') || name.isEmpty())
                continue;
            EXPECT_TRUE(list.MayHaveName(name)) << step << " " << name.toStdString();
            EXPECT_TRUE(list.MayHaveName(name.toUpper())) << step << " " << name.toStdString();
            EXPECT_TRUE(list.MayHaveName(name.toLower())) << step << " " << name.toStdString();
        }
    };
    TtheStringList list;
    for (const QString& n : names)
        EXPECT_FALSE(list.MayHaveName(n)) << n.toStdString();
    EXPECT_FALSE(list.MayHaveName(QString()));
    list.Add(QStringLiteral("a金额=1"));
    list.Add(QStringLiteral("plain"));
    list.Add(QStringLiteral("=no name"));
    expectFound(list, "add");
    EXPECT_FALSE(list.MayHaveName(QString()));
    list.Insert(0, QStringLiteral("人工费=2=3"));
    expectFound(list, "insert");
    list.Put(1, QStringLiteral("综合合价=4"));
    expectFound(list, "put");
    list.SetValues(QStringLiteral("X"), QStringLiteral("5"));
    list.SetValues(QStringLiteral("单价"), QStringLiteral("6"));
    expectFound(list, "set values");
    list.Exchange(0, 2);
    list.Move(1, 3);
    list.Sort();
    // The deleted line's name is not tested: MayHaveName may go on saying yes for it until the
    // list is cleared.
    list.Delete(0);
    expectFound(list, "reorder and delete");
    list.SetText(QStringLiteral("𐐀长=1\r\nB金额=2\nplain"));
    expectFound(list, "set text");
    list.Assign(QStringList{"X=1", "单价=2"});
    expectFound(list, "assign");
    TtheStringList copy = list;
    expectFound(copy, "copy");
    // A read list is looked through line by line: every name may be there.
    TtheMemoryStream stream;
    {
        qv::filer::TWriter writer(&stream);
        TtheStringList::SavetoWriter(QStringList{"人工费=1"}, writer, 139);
    }
    stream.seek(0);
    qv::filer::TReader reader(&stream);
    ASSERT_TRUE(list.LoadfromReader(reader, 139));
    expectFound(list, "read");
    EXPECT_TRUE(list.MayHaveName(QStringLiteral("材料费")));
    // Cleared: no name is there, and the names added since are.
    list.Clear();
    for (const QString& n : names)
        EXPECT_FALSE(list.MayHaveName(n)) << n.toStdString();
    list.Add(QStringLiteral("B金额=1"));
    EXPECT_TRUE(list.MayHaveName(QStringLiteral("b金额")));
    // Most other names are told apart (their bits differ; none is required to).
    int told = 0;
    // None of the eight is in the list, which holds only B金额 since Clear; up to three may be
    // mistaken for present.
    for (const char* other : {"人工费", "材料费", "机械费", "单价", "主材费", "设备费", "工程量", "C金额"})
        told += !list.MayHaveName(QString::fromUtf8(other));
    EXPECT_GE(told, 5);
}

// The items are addresses of local variables, so a list that freed them on removal or destruction
// would break the test.
TEST(TtheList, NeverOwnsAndIgnoresBadIndexes) {
    int a = 1, b = 2, c = 3;
    TtheList<int> list;
    list.Add(&a);
    list.Add(&b);
    list.Insert(99, &c);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Items(2), &c);
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.Remove(&b), 1);
    EXPECT_EQ(list.IndexOf(&b), -1);
    // An index below 0 leaves the list alone, so Move still finds a and c and swaps them.
    list.Delete(-1);
    list.Move(0, 1);
    EXPECT_EQ(list.Items(0), &c);
}
