#pragma once
// The project's big-material table and index-item list in their small files: ".dcb" (version,
// count, then code, unit and, above version 1, the across flag) and ".zbx" (version, count,
// then name, bill quantity and bill total). Files travel between users, so a file is read into
// a scratch list, every count is bounded by the bytes left, and the list is replaced only when
// the file was read whole.

#include "documents/files/project_file.h"

#include <QByteArray>
#include <QString>
#include <vector>

namespace qv::tools::pricing {

inline constexpr const char* kDcFilter = "大材表(*.dcb)|*.dcb";
inline constexpr const char* kZbxFilter = "指标项(*.zbx)|*.zbx";
inline constexpr const char* kImportFailed = "导入文件失败。";

QByteArray DcItemsToBytes(const std::vector<documents::TdcItem>& AItems);
QByteArray IndexItemsToBytes(const std::vector<documents::TBudgetIndexItem>& AItems);

enum class TListFileRead {
    Loaded,   // the list was replaced
    Ignored,  // a big-material table of version 3 or above: nothing happens
    Failed,   // unreadable, damaged or cut short: the list is unchanged
};
TListFileRead DcItemsFromBytes(const QByteArray& ABytes, std::vector<documents::TdcItem>& AItems);
TListFileRead IndexItemsFromBytes(const QByteArray& ABytes, std::vector<documents::TBudgetIndexItem>& AItems);

// The files themselves; writing goes through a temporary file renamed over the target.
bool WriteDcFile(const QString& APath, const std::vector<documents::TdcItem>& AItems);
bool WriteIndexItemFile(const QString& APath, const std::vector<documents::TBudgetIndexItem>& AItems);
TListFileRead ReadDcFile(const QString& APath, std::vector<documents::TdcItem>& AItems);
TListFileRead ReadIndexItemFile(const QString& APath, std::vector<documents::TBudgetIndexItem>& AItems);

}  // namespace qv::tools::pricing
