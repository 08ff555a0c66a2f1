/*
 * Turns trees of storages and streams into sorted text lines, so that an expected tree, the reader
 * under test and a separate Python checker can be compared as plain string lists. A stream is
 * represented by its size and SHA-1, so changed content shows as a differing line. Expected trees
 * are filled with reproducible bytes and written through the storage interface. Image works below
 * that interface, on raw header, FAT and directory offsets, and lets tests inspect or damage a
 * file.
 */
#pragma once
// Helpers of the compound-file tests: an expected tree, dumps of it in the independent
// checker's line format, and byte access to images.

#include "platform/storage/compound_file.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMap>
#include <QProcess>
#include <QStringList>
#include <QtEndian>
#include <optional>

namespace qv::cfb::testing {

// Path ("a/b/c") -> bytes of a stream, or nullopt for a storage.
using Expected = QMap<QString, std::optional<QByteArray>>;

inline QString lineFor(const QString& path, const std::optional<QByteArray>& data) {
    if (!data) return QStringLiteral("storage\t") + path;
    return QStringLiteral("stream\t%1\t%2\t%3")
        .arg(path)
        .arg(data->size())
        .arg(QString::fromLatin1(
            QCryptographicHash::hash(*data, QCryptographicHash::Sha1).toHex()));
}

inline QStringList dumpExpected(const Expected& e) {
    QStringList out;
    // The map is ordered by path, but the lines begin with their kind, so they need a sort of
    // their own.
    for (auto it = e.begin(); it != e.end(); ++it) out << lineFor(it.key(), it.value());
    out.sort();
    return out;
}

// Our reader's view of a storage in the same format; a failed read shows as "failed".
inline void dumpInto(Storage* s, const QString& prefix, QStringList& out) {
    for (const ElementInfo& info : s->elements()) {
        const QString path = prefix.isEmpty() ? info.name : prefix + u'/' + info.name;
        if (info.kind == ElementKind::Storage) {
            out << lineFor(path, std::nullopt);
            dumpInto(s->openStorage(info.name), path, out);
        } else {
            const auto data = s->readStream(info.name);
            out << (data ? lineFor(path, data) : QStringLiteral("failed\t") + path);
        }
    }
}

inline QStringList dumpOurs(Storage* s) {
    QStringList out;
    dumpInto(s, QString(), out);
    out.sort();
    return out;
}

// The independent reader's view; on failure the list holds "error: ..." only.
inline QStringList dumpOlefile(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QV_SOURCE_DIR "/tests/platform/storage/olefile_dump.py"), path});
    if (!p.waitForFinished(120000)) return {QStringLiteral("error: checker did not finish")};
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {QStringLiteral("error: ") + QString::fromUtf8(p.readAllStandardError())};
    QStringList out = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    out.sort();
    return out;
}

// Writes the expected tree into a storage.
inline void writeExpected(Storage* root, const Expected& e) {
    // A key sorts before the longer keys it prefixes, so "u" comes before "u/z". Parents are
    // opened or created on the way, so a missing parent key does no harm here.
    for (auto it = e.begin(); it != e.end(); ++it) {
        QStringList parts = it.key().split(u'/');
        const QString leaf = parts.takeLast();
        Storage* s = root;
        for (const QString& p : parts) s = s->openOrCreateStorage(p);
        if (it.value())
            s->writeStream(leaf, *it.value());
        else
            s->openOrCreateStorage(leaf);
    }
}

// A linear congruential generator: equal size and seed give equal bytes, so tests rebuild the
// content instead of keeping it. The top byte is taken because the low bits of such a generator
// repeat quickly.
inline QByteArray pattern(qsizetype size, quint32 seed) {
    QByteArray b(size, Qt::Uninitialized);
    quint32 x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        b[i] = char(x >> 24);
    }
    return b;
}

// Little-endian access to an image of ours (512-byte sectors).
struct Image {
    QByteArray bytes;

    quint32 u32(qsizetype off) const { return qFromLittleEndian<quint32>(bytes.constData() + off); }
    void set32(qsizetype off, quint32 v) { qToLittleEndian(v, bytes.data() + off); }
    void set16(qsizetype off, quint16 v) { qToLittleEndian(v, bytes.data() + off); }
    // The header fills the first 512 bytes, so sector 0 starts at 512 and sector 3 at 2048.
    static qsizetype sectorOffset(quint32 id) { return qsizetype(id + 1) * 512; }
    quint32 fatSector(quint32 index) const { return u32(0x4C + 4 * qsizetype(index)); }
    // A FAT sector holds 128 entries of 4 bytes: id 300 is entry 44 of FAT sector 2. The sector is
    // looked up in the header, which lists only the first 109.
    qsizetype fatEntry(quint32 id) const { return sectorOffset(fatSector(id / 128)) + (id % 128) * 4; }
    quint32 fat(quint32 id) const { return u32(fatEntry(id)); }
    qsizetype miniFatEntry(quint32 id) const { return sectorOffset(u32(0x3C)) + qsizetype(id) * 4; }
    // Our writer keeps the directory contiguous.
    qsizetype dirEntry(int index) const { return sectorOffset(u32(0x30)) + qsizetype(index) * 128; }
    int entryCount() const {
        int n = 0;
        // Four 128-byte entries fit a sector. Values from 0xFFFFFFFA up end the walk; a looping
        // chain would not, so call this only while the directory chain is intact.
        for (quint32 s = u32(0x30); s < 0xFFFFFFFA; s = fat(s)) n += 4;
        return n;
    }
    int findEntry(const QString& name) const {
        for (int i = 0; i < entryCount(); ++i) {
            const qsizetype p = dirEntry(i);
            // The stored length is in bytes and counts the terminator: "big" has 8, which gives 3
            // units. An unused entry with length 0 gives -1 and is skipped.
            const int units = qFromLittleEndian<quint16>(bytes.constData() + p + 0x40) / 2 - 1;
            if (units <= 0) continue;
            QString n;
            for (int k = 0; k < units; ++k)
                n += QChar(qFromLittleEndian<quint16>(bytes.constData() + p + 2 * k));
            if (n == name) return i;
        }
        return -1;
    }
};

}  // namespace qv::cfb::testing
