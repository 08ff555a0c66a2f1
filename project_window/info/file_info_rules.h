#pragma once
// The decisions of the project-information page without widgets: the tab captions, the cells
// of an information row, which cells may be edited and what an edit stores, the value lists
// of the option list and how a chosen value splits, and where an opened attachment is copied.

#include <QString>
#include <QStringList>

namespace qv::model {
class TFileInfo;
struct TFileInfoItem;
}  // namespace qv::model

namespace qv::project_window::info {

// "code\title", or the title alone without code.
QString FileInfoTabCaption(const QString& ACode, const QString& ATitle);
// 序号, *代码, 值, 备注, A文本, B文本, C文本.
QStringList FileInfoRowCells(const model::TFileInfoItem& AItem, int ARowNumber);

bool FileInfoCellEditable(bool AReadOnly, const model::TFileInfoItem* AItem, int ACol);
// Writes an edited cell; texts differing only in letter case are not stored. The value of
// "gcmc", "建筑面积" or "工程名称" (trimmed) also goes through the page's SetValue. True on a
// change.
bool CommitFileInfoCell(model::TFileInfo& APage, model::TFileInfoItem& AItem, int ACol, const QString& AText);

// Whether the option list offers values for a row code ("%code%" line).
bool OffersValues(const QStringList& AOptions, const QString& ACode);
// The choices of a code: the lines after "%code%" up to the next line beginning with "%".
QStringList ValueChoices(const QStringList& AOptions, const QString& ACode);
// A choice "value|remark" splits at its first "|"; AHasRemark tells whether it had one.
void SplitChoice(const QString& AChoice, QString& AValue, QString& ARemark, bool& AHasRemark);

// The temporary copy of an attachment: the folder, a separator, the attachment's bare name
// (no separators, no "..") and its extension.
QString AttachmentTempPath(const QString& ATempDir, const QString& AName, const QString& AExt);
// Whether a MIME type may be handed to the desktop to open: programs, scripts and desktop
// entries are not.
bool OpenableMimeType(const QString& AMimeName, const QStringList& AParents);

}  // namespace qv::project_window::info
