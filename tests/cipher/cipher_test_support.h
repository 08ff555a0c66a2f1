#pragma once

#include "cipher/settings.h"
#include "reference_cipher.h"
#include "sealbox_loader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <string>

namespace qv::sealbox::test {

inline const std::string kDefaultKey = kDefaultStringCipherKey;

// The library of this build tree, loaded once for the whole test program.
inline TSealboxLibrary& Built() {
    static TSealboxLibrary library;
    return library;
}

#define QV_REQUIRE_SEALBOX(lib) \
    ASSERT_TRUE((lib).loaded()) << (lib).error().toStdString()

inline QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline std::string Bytes(const QByteArray& b) { return b.toStdString(); }

}  // namespace qv::sealbox::test
