#pragma once
// What a save must do at least, for benchmarks to set a save against: the plain content of
// every compressed stream of a compound file, deflated again at the level the format writes
// on one core, and the file's bytes written whole beside a target, flushed and renamed over it.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv::cfb {
class Storage;
}

namespace qv::bench {

// The plain content of every stream below AStorage stored as one zlib stream.
void CollectCompressed(cfb::Storage* AStorage, QList<QByteArray>& APlain);
// The same for a compound file on disk; empty when it does not open.
QList<QByteArray> CompressedStreamsOf(const QString& APath);
// Every plain content deflated at the format's level, one after the other; the bytes written.
qint64 CompressAll(const QList<QByteArray>& APlain);
// ABytes written to a file beside ATarget, synced and renamed over it.
bool RawWrite(const QByteArray& ABytes, const QString& ATarget);
QByteArray ReadAll(const QString& APath);

}  // namespace qv::bench
