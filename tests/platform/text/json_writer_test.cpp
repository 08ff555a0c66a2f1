/*
 * Drives TJsonWriter through a fixed series of calls, compares its text to the character, and then
 * reads the result back with Qt's JSON parser as an independent judge. Each Begin call is closed
 * by its End call, and inside an object a value takes its key as an argument or from a Key call
 * just before it. Quote is tested alone for both charsets.
 */
#include "platform/text/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using qv::text::TJsonWriter;

TEST(JsonWriterTest, KeysStayInTheOrderTheyWereWrittenAndNestingReadsBack)
{
    TJsonWriter w;
    w.BeginObject();
    w.Add(u"zeta", u"名称");
    w.AddNumber(u"alpha", u"12.5");
    w.BeginArray(u"rows");
    w.BeginObject();
    w.AddBool(u"b", true);
    w.Key(u"n");
    w.Null();
    w.EndObject();
    w.Number(u"-1E20");
    w.String(u"x");
    w.BeginArray();
    w.EndArray();
    w.EndArray();
    w.BeginObject(u"empty");
    w.EndObject();
    w.EndObject();

    // Key order can be checked only on the text: QJsonObject sorts its keys, so after parsing
    // alpha would come before zeta.
    EXPECT_EQ(w.Text(), QStringLiteral(
        "{\"zeta\":\"名称\",\"alpha\":12.5,\"rows\":[{\"b\":true,\"n\":null},-1E20,\"x\",[]],\"empty\":{}}"));

    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(w.Bytes(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject root = doc.object();
    EXPECT_EQ(root.value("zeta").toString(), QStringLiteral("名称"));
    EXPECT_DOUBLE_EQ(root.value("alpha").toDouble(), 12.5);
    const QJsonArray rows = root.value("rows").toArray();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_TRUE(rows.at(0).toObject().value("b").toBool());
    // A missing key would give an undefined value, for which isNull is false, so this also proves
    // that n was written.
    EXPECT_TRUE(rows.at(0).toObject().value("n").isNull());
    EXPECT_DOUBLE_EQ(rows.at(1).toDouble(), -1e20);
}

TEST(JsonWriterTest, EscapesKeepEveryStringOneLineAndAsciiSpellsTheRestAsUnicodeEscapes)
{
    struct TCase {
        QString In;
        TJsonWriter::TCharset Charset;
        QString Out;
    };
    // U+1F600 takes a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits 0x3D give
    // D83D and lower ten bits 0x200 give DE00.
    const TCase cases[] = {
        {QStringLiteral("a\"b\\c"), TJsonWriter::TCharset::Utf8, QStringLiteral("\"a\\\"b\\\\c\"")},
        {QStringLiteral("第一行\r\n第二行\t"), TJsonWriter::TCharset::Utf8,
         QStringLiteral("\"第一行\\r\\n第二行\\t\"")},
        {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x08) + QChar(0x0C), TJsonWriter::TCharset::Utf8,
         QStringLiteral("\"\\u0001\\u001f\\b\\f\"")},
        {QStringLiteral("/ ~"), TJsonWriter::TCharset::Ascii, QStringLiteral("\"/ ~\"")},
        {QStringLiteral("水泥 é"), TJsonWriter::TCharset::Ascii,
         QStringLiteral("\"\\u6c34\\u6ce5 \\u00e9\"")},
        {QString::fromUcs4(U"\U0001F600"), TJsonWriter::TCharset::Ascii,
         QStringLiteral("\"\\ud83d\\ude00\"")},
        {QString(QChar(0x7F)), TJsonWriter::TCharset::Ascii, QStringLiteral("\"\\u007f\"")},
    };
    for (const TCase& c : cases) {
        const QString quoted = TJsonWriter::Quote(c.In, c.Charset);
        EXPECT_EQ(quoted, c.Out) << c.In.toStdString();
        EXPECT_FALSE(quoted.contains(QLatin1Char('\n')));
        // What is written reads back as what went in.
        const QByteArray doc = "[" + quoted.toUtf8() + "]";
        // The brackets are needed because a QJsonDocument holds an array or an object at its root,
        // not a bare string.
        EXPECT_EQ(QJsonDocument::fromJson(doc).array().at(0).toString(), c.In) << c.In.toStdString();
    }

    TJsonWriter ascii(TJsonWriter::TCharset::Ascii);
    ascii.BeginObject();
    ascii.Add(u"名", u"值");
    ascii.EndObject();
    EXPECT_EQ(ascii.Text(), QStringLiteral("{\"\\u540d\":\"\\u503c\"}"));
}
