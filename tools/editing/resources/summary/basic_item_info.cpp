/*
 * Turns one summary line into a fixed run of name=value texts by reading its fields, without
 * changing the line.
 */
#include "tools/editing/resources/summary/basic_item_info.h"

#include "model/summary/basic_item.h"

namespace qv::tools::editing {

QStringList BasicItemInfoLines(const model::TBasicItem& I) {
    // Both texts go in through one arg call, so a value that holds "%1" itself is printed as it
    // stands.
    const auto text = [](const char* AName, const QString& AValue) {
        return QStringLiteral("%1=%2").arg(QString::fromUtf8(AName), AValue);
    };
    // The number needs an arg call of its own; a flag given as 1 ends up as "name=1".
    const auto number = [](const char* AName, int AValue) {
        return QStringLiteral("%1=%2").arg(QString::fromUtf8(AName)).arg(AValue);
    };
    return {
        text("GUID", I.GLJGUID),
        QStringLiteral("Tender_State=%1 (0=无 1：指定单价 2：暂定单价 3：要求提供单价)").arg(I.TenderMaterialType),
        number("是否暂估", I.HasZanguItem ? 1 : 0),
        QStringLiteral("来源=%1 (=0文件, 1=临时 2=招投标)").arg(I.Origin),
        text("临时字符串", I.TempStr),
        text("TenderGuid", I.TenderGUID),
        number("是否分析[1=分析,0=不分析]", I.Split ? 1 : 0),
        text("对应分部分项的特符", I.Indentity),
        text("分类", I.MaterialCategory),
        number("计算类型", I.CalcType),
        number("类型", I.Attrib),
    };
}

}  // namespace qv::tools::editing
