/*
 * Checks the log, message boxes, text and path helpers, a registry value, the file lock test and
 * the server probe by what they leave behind: files on disk, captions handed to an answerer, the
 * host and port held by a TClientSystem. Tests on the AppTest fixture work in the folders given by
 * programDir() and path(). The message answerer outlives a single call, so the test that sets one
 * also clears it. Text widths are counted in bytes of code page 936, where a Chinese character
 * takes two.
 */
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/client_utils.h"
#include "app/windows/message_boxes.h"
#include "platform/inet/inet.h"
#include "platform/text/codepage.h"

#include "app_fixture.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <atomic>

#include <sys/file.h>

namespace qv::app::test {
namespace {

using LogTest = AppTest;

TEST_F(LogTest, LinesCarryTimeAndTextInCodePage936) {
    TBudgetError log(programDir(), path(QStringLiteral("临时文件")));
    log.WriteDebugLog(QStringLiteral("A1-工程.yss"));
    log.WriteDebugLog(QStringLiteral("second"));
    const QList<QByteArray> lines = readAll(log.LogFileName()).split('\n');
    // Each entry ends with a newline, so two entries split into three parts, the last one empty.
    ASSERT_EQ(lines.size(), 3);
    const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}   A1-工程\\.yss$"));
    // The file holds code page 936 bytes, so the line is decoded before the pattern sees it. The
    // second entry is plain ASCII and can be compared as raw bytes.
    EXPECT_TRUE(form.match(text::fromCp936(lines[0])).hasMatch()) << lines[0].constData();
    EXPECT_TRUE(lines[1].endsWith("   second"));
}

TEST_F(LogTest, RotatesOnceTheFileHasGrownPast102400Bytes) {
    TBudgetError log(programDir(), path(QStringLiteral("临时文件")));
    const QString copy = path(QStringLiteral("临时文件/debug.log"));
    // Fills the file to exactly the limit without a newline. Rotation needs a size above the
    // limit, so the next entry still goes to this file.
    writeAll(log.LogFileName(), QByteArray(TBudgetError::kMaxLogBytes, 'x'));
    log.WriteDebugLog(QStringLiteral("appended"));  // exactly 102400 bytes: appended
    // The entry adds 19 characters of time, 3 blanks, 8 of text and a newline: 102400 + 31 =
    // 102431 bytes.
    const qint64 grown = QFileInfo(log.LogFileName()).size();
    EXPECT_GT(grown, TBudgetError::kMaxLogBytes);
    EXPECT_FALSE(QFileInfo::exists(copy));
    log.WriteDebugLog(QStringLiteral("fresh"));     // past the limit: moved and begun again
    // The copy has the full grown size, so the old file is moved before the new entry is written.
    // The single newline below shows that nothing old stayed in the new file.
    EXPECT_EQ(QFileInfo(copy).size(), grown);
    const QByteArray now = readAll(log.LogFileName());
    EXPECT_TRUE(now.endsWith("   fresh\n"));
    EXPECT_EQ(now.count('\n'), 1);
    // An older copy in the temp folder is replaced.
    writeAll(log.LogFileName(), QByteArray(TBudgetError::kMaxLogBytes + 1, 'y'));
    // The copy from the first rotation, which begins with "x", is still in place here. A start of
    // "yyy" afterwards means the move overwrote it.
    log.WriteDebugLog(QStringLiteral("again"));
    EXPECT_TRUE(readAll(copy).startsWith("yyy"));
}

TEST_F(LogTest, NeverRaisesAndThreadsDoNotInterleave) {
    TBudgetError broken(path(QStringLiteral("no/such/folder")), path(QStringLiteral("no/tmp")));
    broken.WriteDebugLog(QStringLiteral("lost"));  // no folder: swallowed
    TBudgetError log(programDir(), path(QStringLiteral("临时文件")));
    QList<QThread*> threads;
    // Each thread takes t by value, because the loop changes it while threads are still being
    // made. The log is taken by reference and has to outlive them all.
    for (int t = 0; t < 4; ++t)
        threads << QThread::create([&log, t] {
            for (int i = 0; i < 200; ++i)
                log.WriteDebugLog(QStringLiteral("thread %1 line %2 ").arg(t).arg(i) + QString(40, QLatin1Char('z')));
        });
    for (QThread* th : threads)
        th->start();
    for (QThread* th : threads) {
        // Waiting comes before the delete because Qt aborts the program when a running QThread is
        // destroyed.
        th->wait();
        delete th;
    }
    const QList<QByteArray> lines = readAll(log.LogFileName()).split('\n');
    // 4 threads times 200 entries make 800 lines, plus the empty part after the last newline. A
    // lost or merged entry changes this count; a torn one fails the check of the 40 closing "z".
    EXPECT_EQ(lines.size(), 801);
    for (int i = 0; i < 800; ++i)
        ASSERT_TRUE(lines[i].endsWith(QByteArray(40, 'z'))) << i;
}

TEST_F(LogTest, LogAndShowUseTheirCaptions) {
    TBudgetError log(programDir(), path(QStringLiteral("临时文件")));
    QStringList seen;
    // Records each message as kind|caption|text. The returned true is also the answer to the two
    // questions, which is why both confirmations below succeed.
    SetMessageAnswerer([&](TMessageKind kind, const QString& caption, const QString& text) {
        seen << QStringLiteral("%1|%2|%3").arg(int(kind)).arg(caption, text);
        return true;
    });
    log.LogAndShowError(QStringLiteral("e"));
    log.LogAndShowWarning(QStringLiteral("w"));
    ShowInfo(QStringLiteral("i"));
    ShowWarning(QStringLiteral("w2"));
    ShowError(QStringLiteral("e2"));
    EXPECT_TRUE(ConfirmOkCancel(QStringLiteral("q1")));
    EXPECT_TRUE(ConfirmYesNo(QStringLiteral("q2")));
    // The answerer holds a reference to the local list, so it is removed before the list goes
    // away. The last check of the test also needs it gone.
    SetMessageAnswerer({});
    EXPECT_EQ(seen, (QStringList{"2|错误|e", "1|警告|w", "0|信息提示|i", "1|错误提示|w2",
                                 "2|错误提示|e2", "3|确认提示|q1", "4|确认提示|q2"}));
    // Of the seven messages only the two sent through the log object reach the file.
    EXPECT_EQ(readAll(log.LogFileName()).count('\n'), 2);
    // Without an answerer under the test runner a question is refused, never shown.
    EXPECT_FALSE(ConfirmYesNo(QStringLiteral("nobody answers")));
}

TEST(QuickCode, FirstLettersOfText) {
    // Chinese characters give the first letter of their reading; ASCII letters, digits and
    // brackets stay. Blanks, control characters and signs without a letter, such as the one before
    // "10", drop out, so the fourth case gives "GJ(10)".
    const std::pair<const char*, const char*> cases[] = {
        {"ab 中国", "abZG"},  {"混凝土C20", "HNTC20"}, {"\t\x7f", ""},
        {"钢筋(Φ10)", "GJ(10)"}, {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(TextToFirstLetters(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
    // 0xD1A1 lies between the X and Y ranges (53641..53688 hold no first-level character).
    const QString gap = text::fromCp936(QByteArray("\xD1\xA1"));
    EXPECT_EQ(GbkFirstLetter(gap.at(0)), QString());
    EXPECT_EQ(GbkFirstLetter(QChar('q')), QStringLiteral("q"));
    // The code is cut at 255 characters: 300 go in, 255 come out.
    EXPECT_EQ(TextToFirstLetters(QString(300, QLatin1Char('a'))).size(), 255);
}

TEST(ClientUtils, FileNamesAndPaths) {
    EXPECT_FALSE(IsValidFileName(QString()));
    for (const char* bad : {"a*b", "a/b", "a:b", "a<b", "a>b", "a?b", "a\\b", "a|b", "a\"b"})
        EXPECT_FALSE(IsValidFileName(QString::fromUtf8(bad))) << bad;
    // 乗 is 0x815C in code page 936: its trail byte is "\"; 緗 is 0xBE7C with "|".
    EXPECT_EQ(text::toCp936(QStringLiteral("乗")).at(1), '\\');
    EXPECT_EQ(text::toCp936(QStringLiteral("緗")).at(1), '|');
    // Both characters carry a forbidden sign as their second byte, so the name passes only if
    // whole characters are checked and not single bytes.
    EXPECT_TRUE(IsValidFileName(QStringLiteral("工程乗緗.yss")));
    EXPECT_TRUE(HasMultiByteChar(QStringLiteral("a工")));
    EXPECT_FALSE(HasMultiByteChar(QStringLiteral("abc")));
    EXPECT_TRUE(IsLeadByteChar('\xB9'));
    EXPECT_FALSE(IsLeadByteChar('a'));
    // The backslash counts as a separator here, and only the last extension is removed, so the
    // inner ".v2" stays.
    EXPECT_EQ(FileBaseName(QStringLiteral("C:\\工程\\住宅.v2.yss")), QStringLiteral("住宅.v2"));
    // Two leading delimiters and one between server and share make three. A further one, as in the
    // last case below, means the path is no longer a root.
    EXPECT_EQ(CountPathDelimiters(QStringLiteral("\\\\srv\\share")), 3);
    EXPECT_TRUE(IsUncRoot(QStringLiteral("\\\\srv\\share")));
    EXPECT_FALSE(IsUncRoot(QStringLiteral("\\\\srv\\share\\x")));
}

TEST(ClientUtils, FixedWidthCountsCodePageBytes) {
    // 13 digits get 2 blanks to reach 15 bytes, and 17 digits lose their last 2. Three Chinese
    // characters are already 6 bytes wide and stay as they are.
    EXPECT_EQ(FixedWidthText(QStringLiteral("0101001001001"), 15), QStringLiteral("0101001001001  "));
    EXPECT_EQ(FixedWidthText(QStringLiteral("01010010010010099"), 15), QStringLiteral("010100100100100"));
    EXPECT_EQ(FixedWidthText(QStringLiteral("混凝土"), 6), QStringLiteral("混凝土"));
    // A character that would be cut in half leaves a blank in its place.
    EXPECT_EQ(FixedWidthText(QStringLiteral("混凝土"), 5), QStringLiteral("混凝 "));
}

TEST(ClientUtils, DatesAndSortOrders) {
    EXPECT_EQ(ParseDateTimeYmd(QStringLiteral("nonsense")), 0);
    EXPECT_EQ(ParseDateTimeYmd(QStringLiteral("2024-13-01 10:00")), 0);
    // Days count from 1899-12-30, so noon on the following day is 1.5. Text that is no valid date,
    // such as month 13, gives 0.
    EXPECT_DOUBLE_EQ(ParseDateTimeYmd(QStringLiteral("1899-12-31 12:00")), 1.5);
    const QStringList list{QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("x"), QStringLiteral("b"), QStringLiteral("A")};
    // The numbers are indexes into the list. 10 sorts after 9 as a number, though as text it would
    // come first. An entry that is no number compares as equal.
    EXPECT_EQ(CompareNumericText(list, 0, 1), 1);
    EXPECT_EQ(CompareNumericText(list, 1, 0), -1);
    EXPECT_EQ(CompareNumericText(list, 0, 2), 0);
    EXPECT_LT(CompareTextReverse(list, 3, 4), 0);  // "b" before "A" when descending
    EXPECT_EQ(Md5DigestToBase64(QByteArray(16, '\0')), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="));
}

TEST_F(AppTest, LongPathNamesAndTheSpreadsheetRegistryValue) {
    writeAll(path(QStringLiteral("子目录/文件.txt")), "x");
    EXPECT_EQ(ExpandLongPathName(path(QStringLiteral("子目录/文件.txt"))), path(QStringLiteral("子目录/文件.txt")));
    // When the last part does not exist, the result is the existing folder with its closing slash.
    EXPECT_EQ(ExpandLongPathName(path(QStringLiteral("子目录/none.txt"))), path(QStringLiteral("子目录/")));
    EXPECT_EQ(ExpandLongPathName(QString()), QString());
    EXPECT_EQ(ExpandLongPathName(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(ExpandLongPathName(QStringLiteral("\\\\srv\\share")), QStringLiteral("\\\\srv\\share"));

    const QString key = QStringLiteral("SOFTWARE\\Microsoft\\Jet\\4.0\\Engines\\Excel");
    EXPECT_FALSE(SetExcelTypeGuessRows(0));
    // The call returns false both here and after the key exists, so the registry itself is
    // checked: a missing key is not created.
    EXPECT_FALSE(registry::TRegistry(registry::TRootKey::HKEY_LOCAL_MACHINE).KeyExists(key));
    {
        registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
        // The second argument creates the key. The block ends before the next call, so the writing
        // handle is closed by then.
        ASSERT_TRUE(reg.OpenKey(key, true));
        reg.WriteInteger(QStringLiteral("TypeGuessRows"), 8);
    }
    EXPECT_FALSE(SetExcelTypeGuessRows(0));
    registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKeyReadOnly(key));
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("TypeGuessRows"), -1), 0);
}

TEST_F(AppTest, FileInUseWhileAnotherHolderLocksIt) {
    const QString f = path(QStringLiteral("x.yss"));
    EXPECT_FALSE(IsFileInUse(f));
    writeAll(f, "x");
    EXPECT_FALSE(IsFileInUse(f));
    QFile holder(f);
    ASSERT_TRUE(holder.open(QIODevice::ReadWrite));
    // A flock lock belongs to one opening of the file, so a second opening conflicts with it even
    // inside the same process. LOCK_NB makes a refused lock fail at once instead of waiting.
    ASSERT_EQ(::flock(holder.handle(), LOCK_EX | LOCK_NB), 0);
    EXPECT_TRUE(IsFileInUse(f));
}

TEST_F(AppTest, ServerProbeKeepsTheFirstAnsweringEndpoint) {
    // Any HTTP answer counts; a thread answers the probe with a bare status line.
    std::atomic<bool> stop{false};
    // Zero means the server is not listening yet. The test waits for the real port, which the
    // system picks, before it probes.
    std::atomic<quint16> port{0};
    QThread* answerer = QThread::create([&] {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        port = server.serverPort();
        while (!stop) {
            // The wait is limited to 50 ms so that the loop keeps coming back to look at the stop
            // flag.
            if (!server.waitForNewConnection(50))
                continue;
            std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
            s->waitForReadyRead(2000);
            s->write("HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n");
            s->waitForBytesWritten(2000);
            s->disconnectFromHost();
        }
    });
    answerer->start();
    while (port.load() == 0)
        QThread::msleep(5);
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost, 0);
    // Listening once and closing again yields a port number on which nobody answers.
    const quint16 deadPort = closed.serverPort();
    closed.close();

    TClientSystem s(programDir(), programDir());
    auto client = inet::CreateInet(0, s.GetServerAddress());
    const QString before = s.FServerHost;
    ProbeServerAddresses(s, *client, false, {{QStringLiteral("127.0.0.1"), deadPort}});
    EXPECT_EQ(s.FServerHost, before);  // nobody answered: unchanged
    EXPECT_EQ(s.FServerPort, 80);
    ProbeServerAddresses(s, *client, false,
                         {{QStringLiteral("127.0.0.1"), deadPort}, {QStringLiteral("127.0.0.1"), port.load()},
                          {QStringLiteral("localhost"), port.load()}});
    EXPECT_EQ(s.FServerHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(s.FServerPort, port.load());
    // The flag has to be set before the wait, or the answering loop would not end.
    stop = true;
    answerer->wait();
    delete answerer;
}

}  // namespace
}  // namespace qv::app::test
