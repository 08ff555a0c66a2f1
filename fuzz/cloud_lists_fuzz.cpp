// Line replies of the collaboration server over a real connection on 127.0.0.1: the cloud
// project list (its page count, a page, the similar projects, delete and relate), the
// platform project list, the shared disk (folders, page count, a page and its listing block),
// the project's history, users, rights, comments and version, and the work groups. The first
// byte chooses the request; the rest is the server's whole reply. A count the server names
// never makes more rows than arrived.

#include "cloud/coop_project_requests.h"
#include "cloud/coop_session.h"
#include "cloud/coop_share.h"
#include "cloud/extras/share_dir_requests.h"
#include "cloud/extras/user_power.h"
#include "cloud/projects/coop_history.h"
#include "cloud/projects/coop_platform_list.h"
#include "cloud/projects/coop_project_list.h"
#include "fuzz/cloud_support.h"
#include "fuzz/reply_server.h"

#include <cstdlib>

using namespace qv::cloud;

// Points the shared system object at the local reply server, sets the reply, then runs one group
// of requests. A broken rule ends in abort(), which libFuzzer records together with the input;
// most request results are dropped, because a refused reply is a normal outcome here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Byte 0 is read below, so an empty input has to leave here. The upper bound keeps the reply
    // at 65535 bytes or fewer.
    if (size < 1 || size > 65536) return 0;
    // The server and the system object live on across inputs, so the reply has to be set anew
    // before the requests of each input.
    static qv::fuzz::TReplyServer server;
    qv::app::TClientSystem& system = qv::fuzz::CloudSystem();
    system.FJointHost = QStringLiteral("127.0.0.1");
    system.FJointPort = server.Port();
    const QByteArray reply = qv::fuzz::Bytes(data + 1, size - 1);
    server.SetReply(reply);
    // Rows can only come from lines that arrived.
    const int lines = int(reply.count('\n')) + 1;
    const QString project = QStringLiteral("P-1");
    // The dialogs call these without a guard: no exception may leave them.
    {
        // The remainder picks the request, while the high bits of the same byte vary its
        // arguments: 37 % 18 = 1 selects the project page, and 37 >> 5 = 1 makes it page 2.
        switch (data[0] % 18) {
        case 0: {
            TCoopProjectList list;
            list.FetchPageCount();
            // The count comes out of the server's reply, so whatever text stands there must not
            // leave it below zero.
            if (list.PageCount < 0) std::abort();
            break;
        }
        case 1: {
            TCoopProjectList list;
            list.FetchProjectPage(1 + (data[0] >> 5));
            // A reply of "a\nb" gives lines = 1 + 1 = 2, since the last line may lack its newline.
            // A third row could not have come from received data.
            if (list.Rows.size() > lines) std::abort();
            break;
        }
        case 2: {
            TCoopProjectList list;
            list.FetchSimilarProjects(QStringLiteral("教学楼"));
            if (list.Rows.size() > lines) std::abort();
            break;
        }
        case 3: {
            // Two separate bits supply the flags: byte 201 (0xC9) lands here with both set, byte 3
            // with neither.
            TCoopProjectList list;
            (void)list.SetDeletedFlag(project, (data[0] & 0x80) != 0);
            (void)list.RelatePlatform(project, QStringLiteral("G-1"), (data[0] & 0x40) != 0);
            break;
        }
        case 4: {
            TCoopPlatformList list;
            list.FetchPageCount();
            if (list.PageCount < 0) std::abort();
            break;
        }
        case 5: {
            TCoopPlatformList list;
            // The shift leaves 0 to 7, so pages 1 to 8 are asked for; byte 239 gives case 5 and
            // page 8.
            list.FetchPage(1 + (data[0] >> 5));
            if (list.Rows.size() > lines) std::abort();
            break;
        }
        case 6: {
            // The list is also searched by name after the request, so the preselection meets
            // whatever folders the reply produced, including none.
            QList<TShareFolder> folders;
            (void)CoopGetShareFolders(MakeShareContext(ssOwnFiles, QString(), QStringLiteral("me")), folders);
            if (folders.size() > lines) std::abort();
            (void)PreselectShareFolder(folders, QStringLiteral("图纸"));
            break;
        }
        case 7: {
            int pages = 0;
            (void)CoopGetSharePageCount(MakeShareContext(ssProjectFiles, project, QString()),
                                        ShareQueryLine(ShareAllFolderId, QString(), QString()), pages);
            break;
        }
        case 8: {
            QList<TFileData> files;
            (void)CoopGetSharePage(MakeShareContext(ssProjectAttach, project, QString()), 1,
                                   ShareQueryLine(ShareDefaultFolderId, QStringLiteral("yss"), QString()), files);
            break;
        }
        case 9: {
            // The parser gets the bytes directly, with no connection between, so a listing reaches
            // it even where a request would have stopped earlier.
            QList<TFileData> files;
            (void)ParseShareFileListing(reply, files);
            break;
        }
        // The same bytes go through the request and then straight into the parser, which therefore
        // runs even when the request gives up.
        case 10:
            (void)FetchCoopHistory(project);
            (void)ParseCoopHistory(reply);
            break;
        case 11: {
            QList<TJointUser> users;
            (void)CoopGetBudgetUsers(users, project, QStringLiteral("S-1"));
            // The request's result is ignored, so the limit also holds for users a failed request
            // left in the list.
            if (users.size() > lines) std::abort();
            break;
        }
        case 12: {
            (void)CoopGetUserProjectPower(project, QStringLiteral("me"));
            // The three requests run against the same reply, and none takes a result of the one
            // before.
            bool manager = false;
            (void)CoopCheckProjectManager(project, QStringLiteral("me"), manager);
            (void)CoopIsProjectManager(project, QStringLiteral("me"));
            break;
        }
        case 13:
            (void)CoopGetProjectComments(project);
            break;
        case 14: {
            int number = 0, value = 0, structVersion = 0;
            bool archived = false;
            (void)CoopGetProjectVersionData(project, number);
            (void)CoopProjectExists(project, value, structVersion, archived);
            (void)CoopGetProjectVer(project);
            break;
        }
        case 15: {
            QList<TWorkGroupInfo> groups;
            CoopGetWorkGroupInfo(QStringLiteral("me"), groups);
            if (groups.size() > lines) std::abort();
            break;
        }
        case 16: {
            QString address;
            (void)CoopGetPlatformAddress();
            (void)CoopGetFeedbackAddress(address);
            (void)CoopGetFeedbackMessageCount();
            break;
        }
        // Only remainder 17 comes here, for instance bytes 17 and 35. Rename and delete use the
        // fixed folder 3 and not the id filled by the add, so they run the same way whatever the
        // add received.
        default: {
            int id = 0;
            (void)CoopAddShareFolder(QStringLiteral("图纸"), id);
            (void)CoopRenameShareFolder(3, QStringLiteral("新"));
            (void)CoopDeleteShareFolder(3);
            (void)CoopDeleteShareFile(QStringLiteral("F-1"));
            break;
        }
        }
    }
    return 0;
}
