#pragma once
// What every harness shares: the Qt application object that some readers expect, the input
// as a QByteArray, and a scratch folder of the run's own.

#include <QByteArray>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>

namespace qv::fuzz {

inline void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

inline QByteArray Bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A file in a folder that lives for the run and goes with its files when the harness ends.
inline QString ScratchPath(const QString& name)
{
    static QTemporaryDir dir;
    return dir.filePath(name);
}

}  // namespace qv::fuzz
