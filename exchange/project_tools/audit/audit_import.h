#pragma once
// The audit import without its window: the audit template found in the template folder and
// loaded, and a submitted project turned into an audit project (column sets, tender type,
// checks and reports of the template; every working value copied into its submitted field;
// fee rates and cost-table columns kept beside the working ones), saved under a new name.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qv::documents {
class TCostTable;
class TProjectFile;
}  // namespace qv::documents

namespace qv::exchange {

class TAuditImport {
public:
    TAuditImport();
    ~TAuditImport();

    // A project file whose file rule's tender type has the bit value 4.
    static bool IsAuditTemplate(const QString& APath);
    // The last (by name) sub-folder of ATemplatesRoot holding an audit template among its own
    // files; empty when none.
    static QString FindAuditTemplateFolder(const QString& ATemplatesRoot);
    // The audit template found last: the folder's files, then each sub-folder the same way.
    static QString FindAuditTemplateFile(const QString& AFolder);

    // Loads the template; false with AError in the system's words.
    bool LoadAuditTemplate(const QString& AFolder, const QString& AFile, QString& AError);
    documents::TProjectFile* Template() const { return FTemplate.get(); }

    // Progress and error lines (" " + text, "错误" + text).
    std::function<void(const QString& AText, bool AIsError)> OnMessage;
    // Loads the submitted file, makes it an audit project and saves it in ATempFolder as
    // "<name>(审定).yss"; false (nothing saved) when it does not load or the model refuses.
    bool ImportVsFile(const QString& ASubmitted, const QString& ATempFolder, QString& AResult);
    // The two audit columns of a total cost table: the first two hidden columns from index 4
    // on whose cells are empty in every row; how many were made visible.
    static int AddAuditColumns(documents::TCostTable& ATable);
    // Index of a column-map target in the table's columns; -1 for anything but a letter A to Z.
    static int TargetColumn(const QString& ATarget);

private:
    void message(const QString& AText, bool AIsError = false);
    std::unique_ptr<documents::TProjectFile> FTemplate;
    int FTemplateVersion = 0;
};

}  // namespace qv::exchange
