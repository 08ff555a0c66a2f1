#pragma once
// What every harness shares: the Qt application object that some readers expect, and the
// input as a QByteArray.

#include <QByteArray>
#include <QCoreApplication>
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

}  // namespace qv::fuzz
