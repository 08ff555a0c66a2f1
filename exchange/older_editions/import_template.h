#pragma once
// The project template an older edition's import wizard fills: checked and read from a copy,
// so that the template stays free for others while the wizard holds the new project.

#include <QString>

#include <memory>

namespace qv::documents {
class TProjectFile;
class TTemplateCopies;
}  // namespace qv::documents

namespace qv::exchange {

// Whether the file's rule record reads (what makes a file a template the wizards list).
bool HasReadableTemplateRule(const QString& APath);

// Reads the template at APath into AFile, AFile's copy held by ACopies; both are reset first.
// False after the reason has been shown in a message box.
bool LoadImportTemplate(const QString& APath, std::unique_ptr<documents::TProjectFile>& AFile,
                        std::unique_ptr<documents::TTemplateCopies>& ACopies);

}  // namespace qv::exchange
