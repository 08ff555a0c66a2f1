/*
 * Turns small integer codes into display names, file extensions, setting keys and font sizes by
 * table position, and holds two endpoint lists that can be replaced at run time. The text tables
 * share one bounds-checked look-up that gives an empty text for a code outside the table, while
 * font sizes fall back to the first entry. Report choices take a further step, from a stored text
 * block to parsed pairs of code and name. The endpoint lists are copied in and out under one
 * mutex, so outside callers get no reference to the shared state.
 */
#include "model/core/shared_tables.h"

#include "platform/rtl/rtl.h"

#include <QMutex>
#include <QStringList>
#include <iterator>

namespace qv::model {
namespace {

// N is deduced from the array, so the bound follows the table: with the 15 attribute names, 14
// gives the last one, and 15 or -1 gives an empty text.
template <size_t N>
QString pick(const char* const (&table)[N], int index) {
    if (index < 0 || index >= int(N))
        return {};
    return QString::fromUtf8(table[index]);
}

// The position is the code, so entries must not be reordered. 材料 stands at both 9 and 11, so a
// name cannot be turned back into one code.
const char* const kAttribNames[] = {"无",   " ",    "整体", "单位", "专业",
                                    "页面", "分部", "清单", "定额", "材料",
                                    "人工", "材料", "机械", "主材", "设备"};

const char* const kFileTypeNames[] = {"无", "工程项目", "清单库", "定额库", "材料库", "其他文件"};
const char* const kFileTypeExts[] = {"", "yss", "qds", "deks", "cls", ""};

const char* const kBasicSortCaptions[] = {"类型",  "编号",  "名称",  "规格型号", "单位",
                                          "消耗量", "单价",  "市场价", "实际价",  "A单价",
                                          "B单价", "C单价", "D单价", "E单价",   "备注"};

// The leading number is part of the text and repeats the entry's position, so both must change
// together.
const char* const kReportDataKindNames[] = {
    "0 无",
    "1 分部分项内容",
    "2 分部分项清单的工料机(用于打印综合单价工料机分析表)",
    "3 分部分项统筹法工程量计算式",
    "4 分部分项定额的工料机(用于打印定额工料机分析表)",
    "5 工程项目结构",
    "6 工料机汇总表",
    "7 费用表",
    "8 检查结果",
    "9 取费定额",
    "10材料库",
    "11定额库",
    "12清单库",
    "13工程信息",
    "14单位工程汇总表",
    "15工料机的分析组成，用于打印材料或机械的组成分析。",
    "16经济指标统计表",
    "17机械(级配)分析表",
};

// Adjacent literals join at compile time, which lets these lines stand before or after others in
// an entry. Codes 10 to 14 are positions in kAttribNames.
#define QV_RESOURCE_LINES "10|人工\r\n11|材料\r\n12|机械\r\n13|主材\r\n14|设备"
#define QV_ALL_PRINTED_LINES "0|全部\r\n1|打印行"
// Runs parallel to kReportDataKindNames by position. An empty entry, as for kind 5, yields no
// choices.
const char* const kReportDataKindLines[] = {
    "",
    "6 |分部\r\n7 |清单\r\n8 |定额\r\n" QV_RESOURCE_LINES,
    QV_RESOURCE_LINES "\r\n8 |定额",
    "7 |清单\r\n8 |定额",
    QV_RESOURCE_LINES "\r\n8 |定额",
    "",
    QV_RESOURCE_LINES,
    QV_ALL_PRINTED_LINES,
    "",
    "",
    "6 |分部\r\n" QV_RESOURCE_LINES,
    "",
    "7 |清单",
    "",
    QV_ALL_PRINTED_LINES,
    QV_RESOURCE_LINES,
    QV_ALL_PRINTED_LINES,
    "11|材料\r\n12|机械",
};
#undef QV_RESOURCE_LINES
#undef QV_ALL_PRINTED_LINES

const char* const kWindowKindCaptions[] = {"起始页", "工程项目", "清单库", "定额库", "材料库"};
// One entry longer than the captions: kind 5 has the key mainwin but an empty caption.
const char* const kWindowKindKeys[] = {"start",      "projectfile", "billfile",
                                       "rationfile", "basicfile",   "mainwin"};

const int kDialogFontSizes[] = {9, 15, 21};

// A dropped or added entry stops the build here; two swapped entries do not.
static_assert(std::size(kAttribNames) == 15);
static_assert(std::size(kFileTypeNames) == 6 && std::size(kFileTypeExts) == 6);
static_assert(std::size(kBasicSortCaptions) == BasicSortColumnCount);
static_assert(std::size(kReportDataKindNames) == ReportDataKindCount);
static_assert(std::size(kReportDataKindLines) == ReportDataKindCount);
static_assert(std::size(kWindowKindCaptions) == WindowKindCaptionCount);
static_assert(std::size(kWindowKindKeys) == WindowKindKeyCount);

// The endpoint settings are read by the start-up probe and written once from the settings
// file; a mutex keeps a late change from tearing a list that another thread copies.
QMutex gEndpointLock;

// Hands out the shared list itself, so the caller must hold gEndpointLock for as long as it uses
// the reference.
QList<TServerRecord>& internetServers() {
    static QList<TServerRecord> servers = DefaultInternetServerList();
    return servers;
}

QStringList& webResourceBases() {
    static QStringList bases = DefaultWebResourceBaseList();
    return bases;
}

}  // namespace

QString AttribName(int attrib) { return pick(kAttribNames, attrib); }

QString FileTypeName(int fileType) { return pick(kFileTypeNames, fileType); }
QString FileTypeExt(int fileType) { return pick(kFileTypeExts, fileType); }
QString BasicSortColumnCaption(int index) { return pick(kBasicSortCaptions, index); }
QString ReportDataKindName(int kind) { return pick(kReportDataKindNames, kind); }
QString ReportDataKindLines(int kind) { return pick(kReportDataKindLines, kind); }

QList<TReportDataChoice> ParseReportDataLines(const QString& lines) {
    QList<TReportDataChoice> result;
    // Splitting at LF leaves the CR at the end of the name for Trim to remove: the line "6 |分部"
    // gives code 6 and name 分部.
    const QStringList parts = lines.split(QLatin1Char('\n'));
    for (const QString& line : parts) {
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        // An empty text still splits into one empty part, which has no bar and is dropped here.
        if (bar < 0)
            continue;
        qint32 code = 0;
        if (!rtl::TryStrToInt(rtl::Trim(line.left(bar)), code))
            continue;
        result.append({code, rtl::Trim(line.mid(bar + 1))});
    }
    return result;
}

QList<TReportDataChoice> ReportDataKindChoices(int kind) {
    return ParseReportDataLines(ReportDataKindLines(kind));
}

QString WindowKindCaption(int kind) { return pick(kWindowKindCaptions, kind); }
QString WindowKindKey(int kind) { return pick(kWindowKindKeys, kind); }

int DialogFontSize(int setting) {
    if (setting < 0 || setting >= int(std::size(kDialogFontSizes)))
        return kDialogFontSizes[0];
    return kDialogFontSizes[setting];
}

QList<TServerRecord> DefaultInternetServerList() {
    // A new installation knows no server: the program stays offline until the user names
    // one in the settings ("internet/servers") or signs in to a server of their own.
    return {};
}

QStringList DefaultWebResourceBaseList() {
    return {};
}

QList<TServerRecord> InternetServerList() {
    QMutexLocker lock(&gEndpointLock);
    // The copy is made before the lock is released, and a later replacement leaves it unchanged.
    return internetServers();
}

void SetInternetServerList(const QList<TServerRecord>& servers) {
    QMutexLocker lock(&gEndpointLock);
    internetServers() = servers;
}

QStringList WebResourceBaseList() {
    QMutexLocker lock(&gEndpointLock);
    return webResourceBases();
}

void SetWebResourceBaseList(const QStringList& bases) {
    QMutexLocker lock(&gEndpointLock);
    webResourceBases() = bases;
}

}  // namespace qv::model
