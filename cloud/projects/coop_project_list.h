#pragma once
// The list side of the cloud project dialog without a window: the filters, the page count and
// page requests ("[project_countbyparam]", "[openprojectbyparam]"), the row numbering of 20
// rows a page, and the delete and restore of a listed project ("[setdelprojectfile]").

#include <QList>
#include <QString>
#include <QStringList>

namespace qv::cloud {

// One listed project.
struct TJoinProject {
    QString ProjectId;
    QString Name;
    QString Manager;
    QString ModifyTime;
    QString ModifyVersion;
    qint32 Size = 0;
    QString Remark;
    QString Software;
    QString PlatformId;
};

// A row of the list: its number and, when its lines arrived, its record.
struct TProjectListRow {
    int Number = 0;
    bool HasRecord = false;
    TJoinProject Project;
};

inline constexpr int CoopProjectPageSize = 20;
// The number of row i (from 0) of page p (from 1).
inline int ProjectRowNumber(int page, int i) { return (page - 1) * CoopProjectPageSize + i + 1; }

class TCoopProjectList {
public:
    // Filters.
    QString OwnerLogin;
    QString SearchText;
    QString PlatformFilter;
    bool DeletedMode = false;
    bool AllProjects = true;
    bool Archived = false;

    int CurrentPage = 1;
    int PageCount = 0;
    QList<TProjectListRow> Rows;

    // Resets the page to 1 and asks the page count; false (warned) when the reply is not "#n"
    // or no connection was made, false silently on a time-out.
    bool FetchPageCount();
    // Replaces the rows by the page's; false when no connection was made or on a time-out.
    bool FetchProjectPage(int page);
    // "-1" deletes, "0" restores; true exactly when the server answered "0".
    bool SetDeletedFlag(const QString& projectId, bool deleted);

    // "[relateplatproject]": relates the project to a platform project ("1") or undoes it ("0");
    // true when the server answered "0", warned otherwise.
    bool RelatePlatform(const QString& projectId, const QString& platformId, bool relate);
    // "[getsimilarproject]": the platform's projects like the key, numbered from 1, in place
    // of the rows; the page count and page stay.
    bool FetchSimilarProjects(const QString& key);

    // The paging rules.
    bool CanGoBack() const { return CurrentPage != 1; }
    bool CanGoOn() const { return CurrentPage != PageCount; }

private:
    QStringList kindTwoLines() const;
};

// The refusal of a delete of another user's project, or empty when the user manages it.
QString DeleteRefusal(const TJoinProject& project, const QString& userId);
// The same for relating it to a platform project or undoing that.
QString RelateRefusal(const TJoinProject& project, const QString& userId, bool relate);

}  // namespace qv::cloud
