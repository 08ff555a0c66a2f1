#pragma once
// The platform projects of the user's organisation without a window, 20 to a page
// ("[platform_countbyparam]", "[getplatformbyparam]"), for relating cloud projects to them.

#include <QList>
#include <QString>

namespace qv::cloud {

struct TPlatformProject {
    QString Guid;
    QString Code;
    QString Name;
    QString CreateTime;
    QString Status;
};

struct TPlatformListRow {
    int Number = 0;
    bool HasRecord = false;
    TPlatformProject Project;
};

class TCoopPlatformList {
public:
    int CurrentPage = 1;
    int PageCount = 0;
    QList<TPlatformListRow> Rows;

    // Resets the page to 1 and asks the page count; false (warned) on no connection, a
    // time-out or a reply that is not "#n".
    bool FetchPageCount();
    // Replaces the rows by the page's; false when no connection was made or nothing came.
    bool FetchPage(int page);

    bool CanGoBack() const { return PageCount > 0 && CurrentPage != 1; }
    bool CanGoOn() const { return PageCount > 0 && CurrentPage != PageCount; }
};

}  // namespace qv::cloud
