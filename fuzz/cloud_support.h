#pragma once
// The run of the cloud harnesses: a program folder, system object and user profile of their
// own in a temporary folder, and messages answered at once (no window ever waits).

#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/system/user_class.h"
#include "fuzz/fuzz_support.h"

#include <QDir>
#include <QTemporaryDir>

namespace qv::fuzz {

inline app::TClientSystem& CloudSystem()
{
    static QTemporaryDir dir;
    static app::TClientSystem* system = [] {
        EnsureApplication();
        const QString program = dir.filePath(QStringLiteral("program"));
        const QString user = dir.filePath(QStringLiteral("user"));
        QDir().mkpath(program);
        QDir().mkpath(user);
        auto* s = new app::TClientSystem(program, program);
        app::SetClientSystem(s);
        app::CreateUserClass(QString(), user);
        app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
        return s;
    }();
    return *system;
}

}  // namespace qv::fuzz
