#include "model/core/model_types.h"
#include "model/core/shared_tables.h"

#include <gtest/gtest.h>

using namespace qv::model;

TEST(SharedTables, AttribNamesCoverEveryKind) {
    for (int a = 0; a < AttribCount; ++a)
        EXPECT_FALSE(AttribName(a).isEmpty()) << a;
    EXPECT_EQ(AttribName(saBlank), QStringLiteral(" "));
    EXPECT_EQ(AttribName(saBasic), AttribName(saCL));
    EXPECT_EQ(AttribName(saRation), QStringLiteral("定额"));
    EXPECT_TRUE(AttribName(-1).isEmpty());
    EXPECT_TRUE(AttribName(AttribCount).isEmpty());
}

TEST(SharedTables, FileKinds) {
    struct Case {
        int type;
        const char* name;
        const char* ext;
    } cases[] = {{ftNone, "无", ""},       {ftPro, "工程项目", "yss"}, {ftBill, "清单库", "qds"},
                 {ftRation, "定额库", "deks"}, {ftBasic, "材料库", "cls"}, {ftOther, "其他文件", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(FileTypeName(c.type), QString::fromUtf8(c.name));
        EXPECT_EQ(FileTypeExt(c.type), QString::fromUtf8(c.ext));
    }
    EXPECT_TRUE(FileTypeName(FileTypeCount).isEmpty());
}

TEST(SharedTables, ReportDataKindChoices) {
    EXPECT_TRUE(ReportDataKindChoices(0).isEmpty());
    const QList<TReportDataChoice> kind1 = ReportDataKindChoices(1);
    ASSERT_EQ(kind1.size(), 8);
    EXPECT_EQ(kind1.first(), (TReportDataChoice{6, QStringLiteral("分部")}));
    EXPECT_EQ(kind1.last(), (TReportDataChoice{14, QStringLiteral("设备")}));
    // Stored form: single-digit node codes are padded before the bar, the all/printed
    // lines are not.
    EXPECT_TRUE(ReportDataKindLines(3) == QStringLiteral("7 |清单\r\n8 |定额"));
    EXPECT_TRUE(ReportDataKindLines(7) == QStringLiteral("0|全部\r\n1|打印行"));
    EXPECT_EQ(ReportDataKindChoices(17),
              (QList<TReportDataChoice>{{11, QStringLiteral("材料")}, {12, QStringLiteral("机械")}}));
    EXPECT_EQ(ReportDataKindChoices(2).last().Code, 8);
    for (int k = 0; k < ReportDataKindCount; ++k)
        EXPECT_TRUE(ReportDataKindName(k).startsWith(QString::number(k))) << k;
}

TEST(SharedTables, WindowKindsFontsAndEndpoints) {
    EXPECT_EQ(WindowKindCaption(0), QStringLiteral("起始页"));
    EXPECT_EQ(WindowKindKey(5), QStringLiteral("mainwin"));
    EXPECT_TRUE(WindowKindCaption(5).isEmpty());
    EXPECT_EQ(DialogFontSize(0), 9);
    EXPECT_EQ(DialogFontSize(2), 21);
    EXPECT_EQ(DialogFontSize(7), 9);

    // A new installation names no server and no resource address: it stays offline.
    const QList<TServerRecord> servers = DefaultInternetServerList();
    EXPECT_TRUE(servers.isEmpty());
    EXPECT_TRUE(DefaultWebResourceBaseList().isEmpty());

    EXPECT_EQ(InternetServerList(), servers);
    SetInternetServerList({{QStringLiteral("http://127.0.0.1"), 8080}});
    EXPECT_EQ(InternetServerList().first().Port, 8080);
    SetInternetServerList(servers);
}
