#pragma once
// Constant tables that give the model's codes their display names and their file-system
// and service counterparts. Accessors return an empty text (or an empty list) for an index
// outside a table.

#include <QList>
#include <QString>

namespace qv::model {

// Node-kind name of a TAttrib value (0 .. 14).
QString AttribName(int attrib);

// File-kind name and extension (without the dot) of a TFileType value (0 .. 5).
QString FileTypeName(int fileType);
QString FileTypeExt(int fileType);

// Captions of the resource-summary columns by which the summary can be sorted (0 .. 14).
inline constexpr int BasicSortColumnCount = 15;
QString BasicSortColumnCaption(int index);

// Report data-source kinds (0 .. 17).
inline constexpr int ReportDataKindCount = 18;
QString ReportDataKindName(int kind);
// The selectable node types of a kind in their stored form: one "code|name" line per type,
// CR LF between lines, single-digit node codes padded with a blank before the bar.
QString ReportDataKindLines(int kind);
struct TReportDataChoice {
    int Code = 0;  // a TAttrib value, or 0 all rows / 1 printed rows
    QString Name;
    bool operator==(const TReportDataChoice&) const = default;
};
// The stored lines split at the bar, both parts trimmed; lines without a number are skipped.
QList<TReportDataChoice> ParseReportDataLines(const QString& lines);
QList<TReportDataChoice> ReportDataKindChoices(int kind);

// Document-window kinds: captions 0 .. 4, setting keys 0 .. 5.
inline constexpr int WindowKindCaptionCount = 5;
inline constexpr int WindowKindKeyCount = 6;
QString WindowKindCaption(int kind);
QString WindowKindKey(int kind);

// Dialog font size for the font-size setting 0 .. 2; an unknown setting gives the first.
int DialogFontSize(int setting);

// Service endpoints. They are settings: the lists start with the program's defaults and the
// program replaces them from its settings at start.
struct TServerRecord {
    QString Host;  // base address: scheme and host
    int Port = 80;
    bool operator==(const TServerRecord&) const = default;
};
QList<TServerRecord> InternetServerList();
void SetInternetServerList(const QList<TServerRecord>& servers);
QList<TServerRecord> DefaultInternetServerList();

QStringList WebResourceBaseList();
void SetWebResourceBaseList(const QStringList& bases);
QStringList DefaultWebResourceBaseList();

}  // namespace qv::model
