#pragma once
// Names from the server or the profile (login names, project names, list-file lines) that
// become one component of a path under the program's temporary folder, and the files kept
// there per login.

#include <QString>
#include <QStringList>

namespace qv::cloud {

// One path component: separators, ":", control characters replaced by "_"; "." and ".."
// (and an empty name) become "_", so that a joined path never leaves its folder.
QString CoopPathComponent(const QString& name);

// The folder "<temporary folder>/<login>", made when missing; the temporary folder itself
// when it cannot be made.
QString CoopLoginFolder(const QString& tempDir, const QString& loginName);
// The folder of one project's local copies, "<login folder>/<project id>", made when missing;
// the temporary folder itself when it cannot be made.
QString CoopProjectFolder(const QString& tempDir, const QString& loginName, const QString& projectId);
// A name not yet taken in folder: name, then name + "(1)", "(2)" ...
QString CoopFreeName(const QString& folder, const QString& name);

// The paths whose upload after a save the user declined: "<login folder>/<login>.txt", one
// path a line, created empty when missing; it only grows.
class TUploadDeclinedList {
public:
    TUploadDeclinedList(const QString& tempDir, const QString& loginName);
    bool Contains(const QString& path) const;
    void Add(const QString& path);
    QString FileName() const { return fFileName; }

private:
    QStringList read() const;
    QString fFileName;
};

}  // namespace qv::cloud
