// Replies of the GridFS store through the real driver over a connection on 127.0.0.1: a
// server that answers the handshake itself and every other command from the input: the finds
// of files and chunks (and getMore, listIndexes) with a cursor over the input's next documents
// (a count byte, then each as BSON with its own length), the writes and index commands with a
// byte for success and count. The first byte chooses a download, a removal or an upload. The
// replies are well-formed at the wire and cursor level: the system's driver aborts or reads
// past replies that are not, before anything of ours sees them; what the stored files say
// (lengths, chunk numbers and sizes, revisions) is the input. A download that fails leaves
// the caller's stream as it was.

#include "cloud/cloud_file_store.h"
#include "fuzz/fuzz_support.h"

#include <QBuffer>

#include <bson/bson.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint32 kOpReply = 1;
constexpr qint32 kOpQuery = 2004;
constexpr qint32 kOpMsg = 2013;

qint32 Int32At(const char* p)
{
    qint32 v;
    std::memcpy(&v, p, 4);
    return v;  // little-endian, as the protocol
}

void AppendInt32(QByteArray& out, qint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); }

QByteArray BsonBytes(const bson_t* doc)
{
    return QByteArray(reinterpret_cast<const char*>(bson_get_data(doc)), int(doc->len));
}

// The name of a command document: its first key, lower-case.
QByteArray CommandName(const QByteArray& doc)
{
    bson_t b;
    bson_iter_t it;
    if (!bson_init_static(&b, reinterpret_cast<const uint8_t*>(doc.constData()), size_t(doc.size())) ||
        !bson_iter_init(&it, &b) || !bson_iter_next(&it))
        return {};
    return QByteArray(bson_iter_key(&it)).toLower();
}

class TGridFsReplies {
public:
    TGridFsReplies()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(fd_, 8);
        socklen_t len = sizeof a;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        std::thread([this] {
            for (;;) {
                const int c = ::accept(fd_, nullptr, nullptr);
                if (c >= 0) std::thread([this, c] { Serve(c); }).detach();
            }
        }).detach();
    }
    int Port() const { return port_; }
    void SetReplies(const QByteArray& input)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        input_ = input;
    }

private:
    // The next reply document of the input: its own length when that fits, else the rest.
    static QByteArray Refusal(const char* AMessage)
    {
        bson_t r = BSON_INITIALIZER;
        BSON_APPEND_DOUBLE(&r, "ok", 0.0);
        BSON_APPEND_UTF8(&r, "errmsg", AMessage);
        BSON_APPEND_INT32(&r, "code", 59);
        const QByteArray out = BsonBytes(&r);
        bson_destroy(&r);
        return out;
    }

    // The next byte of the input; 0 when it has run out.
    quint8 TakeByte()
    {
        if (input_.isEmpty()) return 0;
        const quint8 b = quint8(input_.at(0));
        input_.remove(0, 1);
        return b;
    }

    // The next document of the input (its own length; the last one takes the rest), or
    // nothing when it is no well-formed BSON.
    QByteArray TakeDocument()
    {
        qint32 n = input_.size() >= 4 ? Int32At(input_.constData()) : 0;
        if (n < 5 || n > input_.size()) n = qint32(input_.size());
        const QByteArray out = input_.left(n);
        input_.remove(0, n);
        bson_t doc;
        size_t offset = 0;
        if (!bson_init_static(&doc, reinterpret_cast<const uint8_t*>(out.constData()), size_t(out.size())) ||
            !bson_validate(&doc, BSON_VALIDATE_NONE, &offset))
            return {};
        return out;
    }

    // A find, getMore or listIndexes is answered with a cursor over the next documents of
    // the input (a count byte, then the documents); any other command with the next byte: a
    // success counting its upper bits, or a refusal.
    QByteArray NextReply(const QByteArray& ACommand)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (input_.isEmpty()) return Refusal("no more replies");
        const QByteArray name = CommandName(ACommand);
        bson_t r = BSON_INITIALIZER;
        if (name == "find" || name == "getmore" || name == "listindexes") {
            const int count = TakeByte() % 4;
            bson_t cursor, batch;
            BSON_APPEND_DOCUMENT_BEGIN(&r, "cursor", &cursor);
            BSON_APPEND_ARRAY_BEGIN(&cursor, name == "getmore" ? "nextBatch" : "firstBatch", &batch);
            for (int i = 0, k = 0; i < count; ++i) {
                const QByteArray d = TakeDocument();
                bson_t doc;
                if (d.isEmpty() ||
                    !bson_init_static(&doc, reinterpret_cast<const uint8_t*>(d.constData()), size_t(d.size())))
                    continue;
                bson_append_document(&batch, QByteArray::number(k++).constData(), -1, &doc);
            }
            bson_append_array_end(&cursor, &batch);
            BSON_APPEND_INT64(&cursor, "id", 0);
            BSON_APPEND_UTF8(&cursor, "ns", "nrvyun.yolv.files");
            bson_append_document_end(&r, &cursor);
            BSON_APPEND_DOUBLE(&r, "ok", 1.0);
        } else {
            const quint8 b = TakeByte();
            if ((b & 1) == 0) {
                bson_destroy(&r);
                return Refusal("refused");
            }
            BSON_APPEND_INT32(&r, "n", b >> 1);
            BSON_APPEND_DOUBLE(&r, "ok", 1.0);
        }
        const QByteArray out = BsonBytes(&r);
        bson_destroy(&r);
        return out;
    }

    static QByteArray Handshake(const QByteArray& name)
    {
        bson_t r = BSON_INITIALIZER;
        if (name == "hello" || name == "ismaster") {
            BSON_APPEND_BOOL(&r, "helloOk", true);
            BSON_APPEND_BOOL(&r, "ismaster", true);
            BSON_APPEND_BOOL(&r, "isWritablePrimary", true);
            BSON_APPEND_INT32(&r, "maxBsonObjectSize", 16 * 1024 * 1024);
            BSON_APPEND_INT32(&r, "maxMessageSizeBytes", 48 * 1000 * 1000);
            BSON_APPEND_INT32(&r, "maxWriteBatchSize", 100000);
            BSON_APPEND_INT32(&r, "minWireVersion", 0);
            BSON_APPEND_INT32(&r, "maxWireVersion", 13);
        } else if (name == "buildinfo") {
            BSON_APPEND_UTF8(&r, "version", "5.0.0");
        }
        BSON_APPEND_DOUBLE(&r, "ok", 1.0);
        const QByteArray out = BsonBytes(&r);
        bson_destroy(&r);
        return out;
    }

    void Serve(int c)
    {
        auto readExactly = [c](char* dst, qint64 n) {
            for (qint64 done = 0; done < n;) {
                const ssize_t got = ::recv(c, dst + done, size_t(n - done), 0);
                if (got <= 0) return false;
                done += got;
            }
            return true;
        };
        for (;;) {
            char header[16];
            if (!readExactly(header, 16)) break;
            const qint32 length = Int32At(header);
            if (length < 21 || length > 48 * 1000 * 1000) break;
            QByteArray message(header, 16);
            message.resize(length);
            if (!readExactly(message.data() + 16, length - 16)) break;
            const qint32 requestId = Int32At(message.constData() + 4);
            const qint32 opCode = Int32At(message.constData() + 12);
            const char* p = message.constData() + 16;
            const char* end = message.constData() + message.size();
            QByteArray command;
            if (opCode == kOpQuery) {
                p += 4;
                while (p < end && *p) ++p;
                p += 9;
            } else if (opCode == kOpMsg) {
                p += 5;  // flags, section kind 0 first
            } else {
                break;
            }
            if (end - p >= 5) {
                const qint32 n = Int32At(p);
                if (n >= 5 && n <= end - p) command = QByteArray(p, n);
            }
            const QByteArray name = CommandName(command);
            if (name.isEmpty()) break;
            const bool own = name == "hello" || name == "ismaster" || name == "ping" || name == "buildinfo" ||
                             name == "endsessions" || name == "killcursors";
            const QByteArray doc = own ? Handshake(name) : NextReply(command);
            QByteArray out;
            AppendInt32(out, 0);
            AppendInt32(out, 1);
            AppendInt32(out, requestId);
            if (opCode == kOpQuery) {
                AppendInt32(out, kOpReply);
                AppendInt32(out, 8);
                out.append(QByteArray(8, '\0'));
                AppendInt32(out, 0);
                AppendInt32(out, 1);
            } else {
                AppendInt32(out, kOpMsg);
                AppendInt32(out, 0);
                out.append('\0');
            }
            out.append(doc);
            const qint32 total = qint32(out.size());
            std::memcpy(out.data(), &total, 4);
            for (qsizetype done = 0; done < out.size();) {
                const ssize_t put = ::send(c, out.constData() + done, size_t(out.size() - done), MSG_NOSIGNAL);
                if (put <= 0) break;
                done += put;
            }
        }
        ::close(c);
    }

    int fd_ = -1;
    int port_ = 0;
    std::mutex mutex_;
    QByteArray input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 65536) return 0;
    qv::fuzz::EnsureApplication();
    static TGridFsReplies server;
    server.SetReplies(qv::fuzz::Bytes(data + 1, size - 1));
    qv::cloud::TMongodbOss store(0, server.Port(), QStringLiteral("127.0.0.1"));
    const QString key = QStringLiteral("0d6a1c3e-1111-2222-3333-444455556666");
    switch (data[0] % 3) {
    case 0: {
        const QByteArray before("前");
        QByteArray target = before;
        QBuffer sink(&target);
        sink.open(QIODevice::ReadWrite);
        sink.seek(sink.size());
        // Only a whole file reaches the caller's stream.
        if (store.GetObject(key, &sink) != 200 && target != before) std::abort();
        if (!target.startsWith(before)) std::abort();
        break;
    }
    case 1:
        (void)store.DeleteObject(key);
        break;
    default: {
        QByteArray bytes("工程数据");
        QBuffer source(&bytes);
        source.open(QIODevice::ReadOnly);
        QString md5;
        (void)store.PutObject(key, &source, md5);
        break;
    }
    }
    return 0;
}
