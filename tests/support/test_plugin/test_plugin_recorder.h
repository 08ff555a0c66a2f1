#pragma once
// The tests' side of the test plug-in: copies the built library into a tools folder with
// the permissions a trusted plug-in has, and keeps a handle on the copy so that its record
// stays while the program loads and unloads it around each call.

#include "model/interfaces/model_interfaces.h"
#include "tests/support/test_plugin/test_plugin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

#include <unistd.h>

namespace qv::test_support {

class TTestPluginRecorder {
public:
    // Puts the library into AFolder/AName (folder made 0755, file 0644) as a hard link to one
    // copy that the process loads once and keeps: every test's tools folder then holds the
    // same library, whose record the test reads.
    bool Install(const QString& AFolder, const QString& AName = QStringLiteral("qv_test_plugin.so")) {
        QDir().mkpath(AFolder);
        QFile::setPermissions(AFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                           QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                           QFileDevice::ReadOther | QFileDevice::ExeOther);
        const QString path = AFolder + QLatin1Char('/') + AName;
        QFile::remove(path);
        const QString master = masterCopy();
        if (master.isEmpty() || ::link(QFile::encodeName(master).constData(), QFile::encodeName(path).constData()) != 0)
            return false;
        static QLibrary* library = [&master] {
            auto* l = new QLibrary(master);  // kept for the whole run, never unloaded
            l->setLoadHints(QLibrary::PreventUnloadHint);
            return l->load() ? l : nullptr;
        }();
        if (!library)
            return false;
        FLog = reinterpret_cast<TTestPluginLog>(library->resolve(kTestPluginLog));
        FReset = reinterpret_cast<TTestPluginReset>(library->resolve(kTestPluginReset));
        FAnswer = reinterpret_cast<TTestPluginAnswer>(library->resolve(kTestPluginAnswer));
        if (!FLog || !FReset || !FAnswer)
            return false;
        FReset();
        return true;
    }
    // The calls recorded since the last Reset, one entry each.
    QStringList Calls() const { return FLog ? FLog()->split(QLatin1Char('\n'), Qt::SkipEmptyParts) : QStringList(); }
    void Reset() { FReset(); }
    void Answer(int32_t AResult, int32_t AModified = 0, bool ATemplate = false, const QString& AFileName = {}) {
        FAnswer(AResult, AModified, ATemplate, &AFileName);
    }
    // The text a plug-in logs for an interface pointer.
    template <class I>
    static QString Ptr(I* AObject) {
        return QString::number(reinterpret_cast<quintptr>(static_cast<model::IInterface*>(AObject)), 16);
    }

private:
    // One copy for the run in a folder of its own under the system's temporary folder (the
    // tests' folders are there too, so the hard links stay on one file system).
    static QString masterCopy() {
        static QTemporaryDir dir;  // removed when the run ends
        static const QString path = [] {
            if (!dir.isValid())
                return QString();
            const QString file = dir.filePath(QStringLiteral("qv_test_plugin.so"));
            if (!QFile::copy(QStringLiteral(QV_TEST_PLUGIN), file))
                return QString();
            QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                            QFileDevice::ReadOther);
            return file;
        }();
        return path;
    }

    TTestPluginLog FLog = nullptr;
    TTestPluginReset FReset = nullptr;
    TTestPluginAnswer FAnswer = nullptr;
};

}  // namespace qv::test_support
