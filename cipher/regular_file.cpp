#include "cipher/regular_file.h"

#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::sealbox {

namespace {

struct TFd {
    int fd = -1;
    ~TFd() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize) {
    if (path.isEmpty()) return std::nullopt;
    const QByteArray name = QFile::encodeName(path);
    // O_NONBLOCK so that opening a pipe returns at once; the type is checked on the open file
    // itself, so nothing can be swapped in between.
    TFd file;
    file.fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (file.fd < 0) return std::nullopt;
    struct stat st {};
    if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (st.st_size < 0 || st.st_size > maxSize) return std::nullopt;

    // The size seen at open bounds the read; a file that shrinks meanwhile gives what is left.
    QByteArray data(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::read(file.fd, data.data() + done, static_cast<size_t>(data.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return std::nullopt;
        }
        if (n == 0) break;
        done += n;
    }
    data.truncate(done);
    return data;
}

}  // namespace qv::sealbox
