#pragma once
// What the start page shows, worked out without a window: the recent-file rows, the news of
// the service's reply, the banner link of its announcement page, the version of its version
// reply, the tip of the tips file, and the one announcement of a newer version per run.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace qv::app {

struct TRecentFileRow {
    QString Name;      // the file name without folder and extension, trimmed
    QString FileName;  // the full path
};
// The first existing files of the list, at most eight.
QList<TRecentFileRow> RecentFileRows(const QStringList& recentFiles);

struct TNewsItem {
    QString Title;
    QString Url;
    QString Date;
};
// The first seven "news" children of the reply's root; titles are trimmed.
QList<TNewsItem> ParseNewsReply(const QByteArray& reply);

struct TBannerLink {
    QString Href;  // the last link's trimmed href
    QString Text;  // the first link's text
    bool Found = false;
};
// A tolerant scan of an HTML page for <a href=...>text</a>: attributes in any order and
// quoting, tags in any letter case, an unclosed link running to the end.
TBannerLink ParseBannerPage(const QByteArray& page);

struct TVersionReply {
    int Version = 0;
    QString Announcement;
};
// The root's seventh child element is the version and its sixth the announcement; when that
// gives no version (0, absent or not an integer), the appv_upgradever and appv_content tags.
TVersionReply ParseVersionReply(const QByteArray& reply);

// The index of the tip shown from a file of lineCount lines: drawn from 0 to lineCount - 2
// (0 for one line); -1 without lines. random(n) answers 0 .. n - 1.
int TipLineIndex(int lineCount, const std::function<int(int)>& random);

// A newer version is announced once per run: true the first time a version above the
// installed one is found.
class TVersionAnnouncer {
public:
    bool ShouldAnnounce(int installed, int found);
    bool Announced() const { return FAnnounced; }

private:
    bool FAnnounced = false;
};

}  // namespace qv::app
