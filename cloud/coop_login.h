#pragma once
// The "[login]" exchange that both sign-ins run (the automatic one at start-up and the login
// dialog), kept apart from any window: it reads the whole reply into an account record and
// changes nothing outside itself, so a sign-in that fails half-way leaves the profile and the
// settings as they were.

#include "cloud/coop_account.h"

#include <QString>
#include <functional>

namespace qv::cloud {

class TCoopConnection;

// The first line of the reply: account id, level and organisation text.
struct TCoopLoginLine {
    QString AccountId;
    int Level = 1;
    QString OrgId;
};
TCoopLoginLine ParseCoopLoginLine(const QString& line);

// True when the text reads as a decimal number (sign, fraction and exponent allowed).
bool IsNumberText(const QString& text);
// The collaboration port a login copies from the public-cloud port text (5930 when it is
// not a number).
int CoopPortOf(const QString& portText);
// A file-store address sent by the server is taken only as a host name or address and a port
// in range; empty is "no store".
bool IsCoopStoreHost(const QString& host);
bool IsCoopStorePort(int port);

// The document format version this program writes, sent to the server at sign-in.
inline constexpr int CoopDataVersion = 139;

enum class TCoopLoginOutcome {
    loSignedIn,
    loTimedOut,             // no reply line within the wait
    loRefused,              // the first line is a number: wrong login name or password
    loCoreLibraryRequested, // the server wants quantivacore.dll, whose file cannot be read
    loIncomplete,           // the server ended the reply early
};

// The file that stands for quantivacore.dll when the server asks for the core library: the
// program's own executable, into which the core libraries are linked. Another path may be set
// (an empty one restores the executable).
QString CoopCoreFilePath();
void SetCoopCoreFilePath(const QString& path);

struct TCoopLoginOptions {
    // The login dialog reads the six account lines for every user kind; the automatic login
    // only for personal-cloud users and takes object storage for the others.
    bool AccountLinesForEveryKind = false;
    int DefaultStorePort = 6379;
    // Around the upload of the core file (the wait window of the callers).
    std::function<void()> OnUploadBegin;
    std::function<void()> OnUploadEnd;
};

struct TCoopLoginResult {
    TCoopLoginOutcome Outcome = TCoopLoginOutcome::loIncomplete;
    TCoopAccount Account;
    // A personal-cloud user's server asked for the core library: the user is told, nothing
    // is sent.
    bool CoreLibraryNotice = false;
    // The file-store address of the reply was not taken.
    bool StoreAddressRefused = false;
};

// Runs the exchange on a connected connection. The login name and password must be safe
// field values (IsSafeCoopField); socket failures raise ESocketError.
TCoopLoginResult RunCoopLogin(TCoopConnection& connection, const QString& loginName,
                              const QString& password, const TCoopLoginOptions& options);

}  // namespace qv::cloud
