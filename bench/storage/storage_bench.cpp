// Writing and reading back a 50 MB compound file of 2 000 streams, against a plain write
// and read of the same bytes to one file. Both sides flush to disk before they count as
// written; the ratio counter is compound time over plain time.

#include "platform/storage/compound_file.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using qv::cfb::CompoundFile;

constexpr int kStreams = 2000;

// One stream in ten is small enough for the mini stream; the rest make up the 50 MB.
const QList<QByteArray>& streams() {
    static const QList<QByteArray> data = [] {
        QList<QByteArray> out;
        quint32 x = 12345;
        for (int i = 0; i < kStreams; ++i) {
            QByteArray b(i % 10 == 0 ? 1000 : 27700, Qt::Uninitialized);
            for (char& c : b) {
                x = x * 1664525u + 1013904223u;
                c = char(x >> 24);
            }
            out << b;
        }
        return out;
    }();
    return data;
}

qint64 totalBytes() {
    qint64 n = 0;
    for (const QByteArray& b : streams()) n += b.size();
    return n;
}

QString nameOf(int i) { return QStringLiteral("s%1").arg(i + 1); }

double compoundWrite(const QString& path) {
    QElapsedTimer t;
    t.start();
    auto f = CompoundFile::create(path);
    for (int i = 0; i < kStreams; ++i) f->root()->writeStream(nameOf(i), streams()[i]);
    if (!f->commit()) throw std::runtime_error("commit failed");
    f.reset();
    return double(t.nsecsElapsed()) / 1e9;
}

double compoundRead(const QString& path) {
    QElapsedTimer t;
    t.start();
    auto f = CompoundFile::open(path, CompoundFile::Mode::ReadOnlyShared);
    qint64 n = 0;
    for (int i = 0; i < kStreams; ++i) n += f->root()->readStream(nameOf(i))->size();
    if (n != totalBytes()) throw std::runtime_error("short read");
    return double(t.nsecsElapsed()) / 1e9;
}

double plainWrite(const QString& path) {
    QElapsedTimer t;
    t.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (const QByteArray& b : streams())
        if (::write(fd, b.constData(), size_t(b.size())) != b.size()) throw std::runtime_error("write");
    ::fsync(fd);
    ::close(fd);
    return double(t.nsecsElapsed()) / 1e9;
}

// The buffer is allocated and touched once, outside the timing: the compound reads reuse
// freed heap memory too, and first-touch page faults would otherwise dominate.
double plainRead(const QString& path, QByteArray& all) {
    QElapsedTimer t;
    t.start();
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    qint64 done = 0;
    while (done < all.size()) {
        const ssize_t n = ::read(fd, all.data() + done, size_t(all.size() - done));
        if (n <= 0) throw std::runtime_error("short read");
        done += n;
    }
    ::close(fd);
    return double(t.nsecsElapsed()) / 1e9;
}

void BM_CompoundFileAgainstPlainFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString cfb = dir.filePath(QStringLiteral("bench.cfb"));
    const QString plain = dir.filePath(QStringLiteral("bench.bin"));
    streams();
    QByteArray buffer(totalBytes(), '\0');
    double cw = 0, cr = 0, pw = 0, pr = 0;
    for (auto _ : state) {
        const double w = compoundWrite(cfb), r = compoundRead(cfb);
        const double pW = plainWrite(plain), pR = plainRead(plain, buffer);
        state.SetIterationTime(w + r);
        cw += w;
        cr += r;
        pw += pW;
        pr += pR;
    }
    const double n = double(state.iterations());
    state.SetBytesProcessed(qint64(state.iterations()) * totalBytes() * 2);
    state.counters["compound_write_ms"] = cw / n * 1e3;
    state.counters["compound_read_ms"] = cr / n * 1e3;
    state.counters["plain_write_ms"] = pw / n * 1e3;
    state.counters["plain_read_ms"] = pr / n * 1e3;
    state.counters["ratio"] = (cw + cr) / (pw + pr);
}
BENCHMARK(BM_CompoundFileAgainstPlainFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
