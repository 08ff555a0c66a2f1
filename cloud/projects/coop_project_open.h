#pragma once
// Opening a listed cloud project without a window: where its local copy lives, whether that
// copy is used as it is, updated per node or downloaded whole, and the two downloads
// ("[openproject]" for the whole project, "[loadstructnodesfromsvr]" per node).

#include <QString>
#include <functional>

namespace qv::cloud {

struct TJoinProject;

// "<temporary folder>/<login>/<project id>/<project name>", keeping one copy per project: a
// copy listed last in "<project id>.txt" is renamed to a new server name; another file of the
// name makes "<name>(1)", "<name>(2)" ... Every name from the server or the list file is one
// path component, so the path never leaves the project's folder.
QString GetCoopLocalFileName(const QString& tempDir, const QString& loginName, const QString& projectName,
                             const QString& projectId);

enum class TOpenRoad { UseLocalCopy, DownloadWhole, UpdatePerNode };
// rowVersion: the list's modification version; localVersion: the copy's cloud version; floor:
// the server's version floor.
TOpenRoad DecideOpenRoad(int rowVersion, int localVersion, int floor);

// The whole project into path through a file built beside it; an earlier file stays as it
// was on any failure (each told). onEntry runs once per tree entry.
// space: the space line's value; empty: the current work group, or the login name.
bool DownloadWholeProject(const QString& projectId, const QString& path, bool openFlag,
                          const std::function<void()>& onEntry = {}, const QString& space = {});

// Brings the copy at path up to date node by node and stamps it with rowVersion (kept when it
// is no number). True when every fetched package applied (or nothing carried rights).
bool UpdateLocalCopyByNodes(const QString& path, const QString& rowVersion,
                            const std::function<void(int done, int total)>& progress = {});

// The open action on a listed project: true when resultFile is then a usable local copy;
// resultVersion the row's modification version (1 when it is no number).
bool CoopOpenProject(const TJoinProject& row, bool deletedMode, bool openFlag, QString& resultFile,
                     int& resultVersion, const std::function<void()>& onEntry = {});

}  // namespace qv::cloud
