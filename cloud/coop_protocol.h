#pragma once
// The collaboration server's line protocol: CR LF terminated lines in code page 936, fields
// joined by "@*@", counted byte blocks with an optional MD5 line, and the markers of
// multi-item exchanges. A request is one connection: the command word, the protocol version
// and the fields, an optional block, then the reply read strictly in order.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace qv::cloud {

class TBudgetTcpClient;

inline constexpr int CoopProtocolVersion = 36;
inline const QString CoopFieldSeparator = QStringLiteral("@*@");
inline const QString CoopLineSeparator = QStringLiteral("\r\n");

inline const QString CoopMarkBegin = QStringLiteral("[@*@begin]");
inline const QString CoopMarkEnd = QStringLiteral("[@*@end]");
inline const QString CoopMarkBreak = QStringLiteral("[@*@break]");
inline const QString CoopMarkContinue = QStringLiteral("[@*@continue]");

inline constexpr int CoopReplyTimeout = 10000;      // ms, the first reply line of most commands
inline constexpr int CoopLongReplyTimeout = 100000; // ms, commands the server works long on

// Every command word of the protocol, "[none]" first.
const QStringList& CoopCommandWords();
bool IsCoopCommandWord(const QString& word);

// Splits at every "@*@": a line without it is one item (even when empty); otherwise the piece
// after the last separator is an item only when it is not empty.
QStringList SplitCoopFields(const QString& line);
// The text before the first "@*@", removed with the separator from source; without a
// separator the whole text, and source stays as it was.
QString TakeCoopField(QString& source);

QString CoopBoolText(bool value);                        // "-1" / "0"
bool ReadCoopBool(const QString& text);                  // "0" false, other numbers true, true/false words
int ReadCoopInt(const QString& text, int fallback);
QString CoopFloatText(double value);                     // general format, 15 digits
QString CoopWorkGroupField(const QString& workGroupId);  // "" unless 36 characters long
QString CoopMD5(const QByteArray& bytes);                // 32 upper-case hexadecimal digits

// Status line rules: compared as text with "0", or as an integer (default -1) with 0.
inline bool CoopStatusOkText(const QString& line) { return line == QLatin1String("0"); }
inline bool CoopStatusOkInt(const QString& line) { return ReadCoopInt(line, -1) == 0; }

// A field value that would shift or inject fields: contains "@*@", CR or LF.
class ECoopFieldError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
bool IsSafeCoopField(const QString& value);

// A reply that ended before one of its lines was whole (the server closed the connection).
class ECoopReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One request connection. Connect raises the socket error of a refused or unreachable
// server; the destructor disconnects, also after a failure.
class TCoopConnection {
public:
    TCoopConnection();
    ~TCoopConnection();
    TCoopConnection(const TCoopConnection&) = delete;
    TCoopConnection& operator=(const TCoopConnection&) = delete;
    // The connections that exist now: above 0 while a request waits for its reply.
    static int OpenCount();

    void Connect(const QString& host, int port);
    // The port as text: a service name or a decimal number.
    void Connect(const QString& host, const QString& port);
    TBudgetTcpClient* client() const { return client_.get(); }

    // The command word as one line.
    void SendCommand(const QString& word);
    // Line form: "36", then one line per field.
    void SendFieldsLineForm(const QStringList& fields);
    // Joined form: one line of "36" and the fields joined by "@*@".
    void SendFieldsJoined(const QStringList& fields);
    // One line of joined fields (after a separate "36" line).
    void SendJoinedLine(const QStringList& fields);
    // One line as it is (it may hold joined fields); a line break in it is refused.
    void SendLine(const QString& line);
    // A block: the byte count line (an MD5 line first when md5First), then the bytes.
    // False when a send failed.
    bool SendBlock(const QByteArray& bytes, bool md5First = false);

    bool WaitReply(int timeoutMs = CoopReplyTimeout);
    // Whether the server has closed the connection (or it failed): nothing more can arrive.
    bool PeerEnded();
    QString ReadLine();
    // The next line, which must have arrived whole; raises ECoopReplyError when the connection
    // ended first.
    QString ReadWholeLine();
    // Exactly n bytes in receives of at most 512 bytes; shorter when the connection ends.
    QByteArray ReadBlock(qint64 n);
    // A count line, then the block.
    QByteArray ReadCountedBlock();

private:
    void checkField(const QString& value) const;
    std::unique_ptr<TBudgetTcpClient> client_;
};

}  // namespace qv::cloud
