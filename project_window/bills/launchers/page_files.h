#pragma once
// Page files (".页面"): a page node in its own stream form, nothing around it. A file is read
// into a fresh page, so that a file failing half way leaves the document untouched; a page is
// written to a temporary file that then takes the target's name.

#include <QString>

#include <memory>

namespace qv::model {
class TSheetNode;
}

namespace qv::project_window {

inline const QString kPageFileExt = QStringLiteral("页面");
inline const QString kPageFileFilter = QStringLiteral("工程页面文件|*.页面");

// The page of the file; null when the file cannot be read or is no page.
std::unique_ptr<model::TSheetNode> ReadPageFile(const QString& APath);
// False when the page could not be written (the target stays as it was).
bool WritePageFile(model::TSheetNode* APage, const QString& APath);

}  // namespace qv::project_window
