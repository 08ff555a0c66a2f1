// INI text in code page 936: what nobody changed is written back byte for byte.

#include "platform/text/codepage.h"
#include "platform/text/ini_text.h"

#include <QFile>
#include <gtest/gtest.h>

namespace qv::text {
namespace {

QByteArray fixture(const char* AName) {
    QFile f(QStringLiteral(QV_SOURCE_DIR "/tests/platform/text/fixtures/") + QLatin1String(AName));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(IniText, LinesNobodyChangedKeepTheirBytes) {
    // A key whose bytes are no text of the code page used to come back as "?", a second
    // key of that name.
    const QByteArray damaged = fixture("ini-key-not-cp936.ini");
    ASSERT_FALSE(damaged.isEmpty());
    TIniText ini;
    ini.Parse(damaged);
    EXPECT_EQ(ini.Bytes(), damaged);
    ini.WriteString(QString(), QStringLiteral("?"), QStringLiteral("1"));
    EXPECT_EQ(ini.Bytes(), QByteArray("[]\n?=1\r\n\xfe=v"));
    EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("?")), QStringLiteral("1"));

    // Comments, blank lines, line ends and other sections stay; a new key goes after the
    // section's last key.
    const QByteArray text = toCp936(QStringLiteral("; 说明\n[甲]\nA=1\n\n[乙]\r\nB=二\r\n"));
    TIniText other;
    other.Parse(text);
    EXPECT_EQ(other.Bytes(), text);
    other.WriteString(QStringLiteral("甲"), QStringLiteral("C"), QStringLiteral("三"));
    other.WriteString(QStringLiteral("乙"), QStringLiteral("B"), QStringLiteral("二"));  // unchanged
    EXPECT_EQ(other.Bytes(), toCp936(QStringLiteral("; 说明\n[甲]\nA=1\nC=三\r\n\n[乙]\r\nB=二\r\n")));
    other.ClearSection(QStringLiteral("甲"));
    EXPECT_EQ(other.ReadString(QStringLiteral("甲"), QStringLiteral("A")), QString());
    other.WriteString(QStringLiteral("新"), QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_TRUE(other.Bytes().endsWith(toCp936(QStringLiteral("[新]\r\nk=v\r\n"))));
}

TEST(IniText, SectionsInOrderAndTheirLinesWithRepeatedKeys) {
    // Rule text as a project carries it: code page 936, a key repeated, a comment.
    const QByteArray bytes = toCp936(QStringLiteral("头=1\r\n[干混砌筑砂浆 DM M5]\r\nT=%被替换材料编号%\\1\r\n"
                                                    ";说明\r\nT=H 0001001\\-0.382*$X\r\n[湿拌砂浆]\r\nA=x=y\r\n"));
    TIniText ini;
    ini.Parse(bytes);
    EXPECT_EQ(ini.SectionNames(), (QStringList{QStringLiteral("干混砌筑砂浆 DM M5"), QStringLiteral("湿拌砂浆")}));
    EXPECT_EQ(ini.SectionLines(QStringLiteral("干混砌筑砂浆 dm m5")),
              (QStringList{QStringLiteral("T=%被替换材料编号%\\1"), QStringLiteral("T=H 0001001\\-0.382*$X")}));
    EXPECT_EQ(ini.SectionLines(QStringLiteral("湿拌砂浆")), QStringList{QStringLiteral("A=x=y")});
    EXPECT_TRUE(ini.SectionLines(QStringLiteral("无")).isEmpty());
    EXPECT_EQ(ini.Bytes(), bytes);
}

}  // namespace
}  // namespace qv::text
