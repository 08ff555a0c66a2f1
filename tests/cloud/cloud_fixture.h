/*
 * Gives the cloud tests a closed environment: SetUp creates the objects in a temporary folder and
 * installs them as the process-wide ones, and TearDown uninstalls them before the members are
 * destroyed. A test queues scripts on the server, runs the code under test, and calls
 * expectServerDone to see that the exchange went as written. Messages are collected in order, so a
 * test can compare them or require that there were none. A derived fixture calls this SetUp first
 * and this TearDown last.
 */
#pragma once
// A program folder, system object, user profile and debug log of their own for each cloud
// test, the messages the code shows (answered, never waiting), and the scripts of the
// "[login]" exchange that the test server plays.

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/system/user_class.h"
#include "cloud/coop_session.h"
#include "platform/secret/secret.h"
#include "tests/support/coop_server/coop_test_server.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace qv::cloud::test {

using qv::testing::CoopStep;
using qv::testing::CoopTestServer;

struct TShownMessage {
    app::TMessageKind kind;
    QString caption;
    QString text;
};

// An unreadable file and an empty one both give an empty array, so an empty result does not prove
// that the file exists.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The reply of a full sign-in: line 1 and the kind, then (after "-1" and "139") the core
// library flag and, when given, the six account lines.
inline QList<CoopStep> loginScript(const QString& login, const QString& line1, const QString& kind,
                                   const QString& wantsCore = QStringLiteral("0"),
                                   const QStringList& accountLines = {}) {
    // The expect steps are the lines the client must send, the send steps the server's answers.
    // With kAccountLines the last answer has seven lines, the flag and the six; by default it is
    // the single line "0".
    return {CoopStep::expect("[login]"), CoopStep::expect("36"), CoopStep::expect(login),
            CoopStep::send({line1, kind}),  CoopStep::expect("-1"),   CoopStep::expect("139"),
            CoopStep::send(QStringList{wantsCore} + accountLines)};
}

// The second line has blanks at both ends, so a test can tell whether they survive the sign-in.
inline const QStringList kAccountLines = {"3", "  账户文本  ", "张三", "1", "store.example.com", "27018"};

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        QDir().mkpath(programDir());
        QDir().mkpath(userDir());
        // Must point into the temporary folder before a test stores a password, so that the key
        // file is not made elsewhere. The empty path in TearDown ends this.
        secret::setKeyFilePath(tmp.filePath(QStringLiteral("config/secret.key")));
        system = std::make_unique<app::TClientSystem>(programDir(), programDir());
        system->FPubCloudHost = server.host();
        system->FPubCloudPort = QString::number(server.port());
        // The joint address differs from the test server's. A fixture whose code uses it has to
        // set host and port itself.
        system->FJointHost = QStringLiteral("old.example.com");
        system->FJointPort = 5940;
        // The test keeps ownership and hands out a bare pointer, which is why TearDown installs
        // nullptr before the members go.
        app::SetClientSystem(system.get());
        log = std::make_unique<app::TBudgetError>(programDir(), programDir());
        app::SetBudgetError(log.get());
        app::CreateUserClass(QString(), userDir());
        // Answers every question with yes. A test that needs a no installs its own answerer, which
        // must then record the messages itself.
        app::SetMessageAnswerer([this](app::TMessageKind kind, const QString& caption, const QString& text) {
            messages.push_back({kind, caption, text});
            return true;
        });
        // The list of work groups is global. It is emptied here and in TearDown, so groups do not
        // pass from one test to another.
        CoopWorkGroups().clear();
    }
    void TearDown() override {
        // The answerers may hold references to the fixture or to locals of a test that has already
        // ended, so both are dropped before anything else.
        app::SetMessageAnswerer({});
        app::SetDialogAnswerer({});
        app::FreeUserClass();
        app::SetBudgetError(nullptr);
        app::SetClientSystem(nullptr);
        secret::setKeyFilePath(QString());
        CoopWorkGroups().clear();
    }
    void expectServerDone() {
        // The wait comes first, since the list of failures is complete only when the scripts have
        // been played.
        EXPECT_TRUE(server.waitFinished());
        EXPECT_TRUE(server.failures().isEmpty()) << server.failures().join('\n').toStdString();
    }
    // Valid between CreateUserClass in SetUp and FreeUserClass in TearDown, as the pointer is not
    // checked.
    app::TUserClass& user() { return *app::UserClass(); }
    void remember(const QString& login, const QString& password, bool autoLogin) {
        user().JointLoginName = login;
        user().JointLoginPsd = password;
        user().IsJointLoginPsd = !password.isEmpty();
        user().IsJointAutoLogin = autoLogin;
    }
    QStringList messageTexts() const {
        QStringList out;
        for (const auto& m : messages)
            out << m.text;
        return out;
    }
    QString programDir() const { return tmp.filePath(QStringLiteral("计价软件")); }
    QString userDir() const { return tmp.filePath(QStringLiteral("用户")); }

    // Members are destroyed in reverse order, so the folder outlives the log, the system object
    // and the server.
    QTemporaryDir tmp;
    CoopTestServer server;
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TBudgetError> log;
    std::vector<TShownMessage> messages;
};

}  // namespace qv::cloud::test
