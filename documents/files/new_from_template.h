#pragma once
// A new project from a project template, without windows: what "新建" reads of a template
// before it makes anything, the temporary copies it works on (the template itself is never
// opened), and the load of such a copy as a new document. The main window's new-file road and
// the sample generator take this same road.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace qv::documents {

class TProjectFile;

enum class TTemplateKind {
    Unreadable,  // no version record: nothing is made
    NotProject,  // a document of another kind: "文件类型出错，不能新建"
    Single,      // a project template whose structure is taken as it stands
    Multi,       // a multi-project template: the structure is shaped before the load
};

// The kind of the template at APath: its version record and the multi-project flag of its
// file rule (a rule that does not read counts as single). Never throws.
TTemplateKind ReadTemplateKind(const QString& APath);

// Temporary copies of a template, removed when the object goes, on every road out.
class TTemplateCopies {
public:
    // ANewName gives the path of the next copy; without it copies go to the system's temp
    // folder.
    explicit TTemplateCopies(std::function<QString()> ANewName = {});
    ~TTemplateCopies();
    TTemplateCopies(const TTemplateCopies&) = delete;
    TTemplateCopies& operator=(const TTemplateCopies&) = delete;

    // A new copy of ASource; empty when it cannot be written.
    QString Make(const QString& ASource);

private:
    std::function<QString()> FNewName;
    QStringList FPaths;
};

// Loads the copy ACopy into AFile as the document a new project starts from, in the load
// mode AMode of the document's file load. False with AError "文件损坏，不能新建" when it does
// not load. Never throws.
bool LoadTemplateCopy(TProjectFile& AFile, const QString& ACopy, QString& AError, uint8_t AMode = 0);

// The whole road for a single-project template: its kind checked, a temporary copy loaded
// into AFile with all its pages, the copy removed. False with AError in the system's words: "文件类型出错，不能新建"
// for another kind of document, "文件损坏，不能新建" for one that does not read, and
// "多工程模板须先编辑工程结构" for a multi-project template, whose structure only the
// structure dialog shapes.
bool NewProjectFromTemplate(const QString& ATemplate, TProjectFile& AFile, QString& AError);

}  // namespace qv::documents
