/*
 * Speaks enough of the MongoDB wire protocol on a loopback socket to serve a GridFS client from
 * memory. run accepts connections and starts a thread for each; serve cuts the byte stream into
 * messages, handle unpacks one and frames the answer, and runCommand carries it out under mutex_.
 * Collections are lists of raw BSON documents under the key "database.collection". Many bson_t
 * values here are only views of such bytes, which must outlive them. A test can have a chosen
 * command's reply break off halfway.
 */
#include "tests/support/gridfs_server/gridfs_test_server.h"
#include "tests/support/loopback_listener.h"

#include <bson/bson.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace qv::testing {

namespace {

constexpr int kOpReply = 1;
constexpr int kOpQuery = 2004;
constexpr int kOpMsg = 2013;
// Bounds the length accepted from a client, and is also the limit announced in the handshake
// reply.
constexpr qint32 kMaxMessage = 48 * 1000 * 1000;

qint32 readInt32(const char* p) {
    qint32 v;
    // Copied rather than read through a cast pointer, since a field may lie at any address in the
    // message.
    std::memcpy(&v, p, 4);
    return v;  // the protocol is little-endian, as is every machine the tests run on
}
void appendInt32(QByteArray& out, qint32 v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void appendInt64(QByteArray& out, qint64 v) { out.append(reinterpret_cast<const char*>(&v), 8); }

// A deep copy, which stays valid after doc is destroyed or its source bytes go away.
QByteArray bsonBytes(const bson_t* doc) {
    return QByteArray(reinterpret_cast<const char*>(bson_get_data(doc)), int(doc->len));
}

// Copies nothing: doc points into bytes, needs no bson_destroy, and must not be used after bytes
// changes or dies. False when the length stored in the bytes does not match their size.
bool initDoc(bson_t* doc, const QByteArray& bytes) {
    return bson_init_static(doc, reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
}

bool isNumber(bson_type_t t) { return t == BSON_TYPE_INT32 || t == BSON_TYPE_INT64 || t == BSON_TYPE_DOUBLE; }

double numberOf(const bson_iter_t* it) { return bson_iter_as_double(it); }

// -1, 0, 1 for two values of the kinds GridFS filters and sorts on; other kinds compare by
// type number, then as raw bytes.
int compareValues(const bson_iter_t* a, const bson_iter_t* b) {
    const bson_type_t ta = bson_iter_type(a), tb = bson_iter_type(b);
    // Number types mix freely, so a filter with an int32 0 finds a stored int64 0 or double 0.0.
    if (isNumber(ta) && isNumber(tb)) {
        const double x = numberOf(a), y = numberOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ta != tb) return ta < tb ? -1 : 1;
    switch (ta) {
    case BSON_TYPE_DATE_TIME: {
        const int64_t x = bson_iter_date_time(a), y = bson_iter_date_time(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    case BSON_TYPE_OID: return std::clamp(bson_oid_compare(bson_iter_oid(a), bson_iter_oid(b)), -1, 1);
    case BSON_TYPE_UTF8: {
        uint32_t la = 0, lb = 0;
        const char* sa = bson_iter_utf8(a, &la);
        const char* sb = bson_iter_utf8(b, &lb);
        // The common length decides first, then the shorter text is the smaller one: "ab" comes
        // before "abc".
        const int c = std::memcmp(sa, sb, std::min(la, lb));
        if (c != 0) return c < 0 ? -1 : 1;
        return la < lb ? -1 : la > lb ? 1 : 0;
    }
    default: {
        // bson_compare works on whole documents, so each value is wrapped as the single field "v";
        // with equal keys only the values can differ. bson_value_copy allocates, hence the four
        // destroy calls.
        bson_value_t va, vb;
        bson_value_copy(bson_iter_value(const_cast<bson_iter_t*>(a)), &va);
        bson_value_copy(bson_iter_value(const_cast<bson_iter_t*>(b)), &vb);
        bson_t da = BSON_INITIALIZER, db = BSON_INITIALIZER;
        BSON_APPEND_VALUE(&da, "v", &va);
        BSON_APPEND_VALUE(&db, "v", &vb);
        const int c = bson_compare(&da, &db);
        bson_destroy(&da);
        bson_destroy(&db);
        bson_value_destroy(&va);
        bson_value_destroy(&vb);
        return std::clamp(c, -1, 1);
    }
    }
}

// Equality on every top-level field of the filter.
bool matches(const QByteArray& docBytes, const bson_t* filter) {
    bson_t doc;
    if (!initDoc(&doc, docBytes)) return false;
    bson_iter_t f;
    // No filter, or an empty one, matches every document. Otherwise a document that lacks a filter
    // field does not match. Field values are compared as they stand, so an operator document would
    // be taken as a literal value.
    if (!filter || !bson_iter_init(&f, filter)) return true;
    while (bson_iter_next(&f)) {
        bson_iter_t d;
        if (!bson_iter_init_find(&d, &doc, bson_iter_key(&f))) return false;
        if (compareValues(&d, &f) != 0) return false;
    }
    return true;
}

// A sub-document of doc by key (an empty one when missing).
bool subDocument(const bson_t* doc, const char* key, bson_t* out) {
    // out is a view into doc's bytes. On false it is not filled, so callers test the result before
    // they use it.
    bson_iter_t it;
    if (!bson_iter_init_find(&it, doc, key) || !BSON_ITER_HOLDS_DOCUMENT(&it)) return false;
    uint32_t len = 0;
    const uint8_t* data = nullptr;
    bson_iter_document(&it, &len, &data);
    return bson_init_static(out, data, len);
}

// The documents of an array field, as raw bytes.
QList<QByteArray> arrayDocuments(const bson_t* doc, const char* key) {
    QList<QByteArray> out;
    bson_iter_t it, child;
    if (!bson_iter_init_find(&it, doc, key) || !BSON_ITER_HOLDS_ARRAY(&it) || !bson_iter_recurse(&it, &child))
        return out;
    while (bson_iter_next(&child)) {
        // Elements of other types are passed over, so the result can be shorter than the array.
        if (!BSON_ITER_HOLDS_DOCUMENT(&child)) continue;
        uint32_t len = 0;
        const uint8_t* data = nullptr;
        bson_iter_document(&child, &len, &data);
        out.append(QByteArray(reinterpret_cast<const char*>(data), int(len)));
    }
    return out;
}

// The fallback also serves a field that is present but holds no number.
qint64 intField(const bson_t* doc, const char* key, qint64 fallback) {
    bson_iter_t it;
    if (!bson_iter_init_find(&it, doc, key) || !isNumber(bson_iter_type(&it))) return fallback;
    return bson_iter_as_int64(&it);
}

QString stringField(const bson_t* doc, const char* key) {
    bson_iter_t it;
    if (!bson_iter_init_find(&it, doc, key) || !BSON_ITER_HOLDS_UTF8(&it)) return {};
    return QString::fromUtf8(bson_iter_utf8(&it, nullptr));
}

void sortDocuments(QList<QByteArray>& docs, const bson_t* sort) {
    // Without sort keys the documents stay in insertion order; the stable sort keeps that order
    // for equal ones too.
    if (!sort || bson_count_keys(sort) == 0) return;
    std::stable_sort(docs.begin(), docs.end(), [sort](const QByteArray& x, const QByteArray& y) {
        bson_t a, b;
        initDoc(&a, x);
        initDoc(&b, y);
        bson_iter_t s;
        bson_iter_init(&s, sort);
        // Keys are tried in the order given, and a later one counts only when the earlier ones
        // tie. With {filename: 1, uploadDate: -1} and equal names, the newer date compares as 1,
        // times -1 gives -1, so the newer file comes first.
        while (bson_iter_next(&s)) {
            const int direction = bson_iter_as_int64(&s) < 0 ? -1 : 1;
            bson_iter_t ia, ib;
            const bool ha = bson_iter_init_find(&ia, &a, bson_iter_key(&s));
            const bool hb = bson_iter_init_find(&ib, &b, bson_iter_key(&s));
            int c = 0;
            // A document without the key comes before those that have it, or after them when the
            // direction is descending; when both lack it, the next key decides.
            if (ha && hb) c = compareValues(&ia, &ib);
            else if (ha != hb) c = ha ? 1 : -1;
            if (c != 0) return c * direction < 0;
        }
        return false;
    });
}

// Puts all documents into one batch. The cursor id 0 tells the client that nothing is left to
// fetch, so it has no reason to send getMore.
void appendCursor(bson_t* reply, const char* batchName, const QList<QByteArray>& docs, const QString& ns) {
    bson_t cursor, batch;
    BSON_APPEND_DOCUMENT_BEGIN(reply, "cursor", &cursor);
    BSON_APPEND_ARRAY_BEGIN(&cursor, batchName, &batch);
    for (int i = 0; i < docs.size(); ++i) {
        bson_t d;
        initDoc(&d, docs[i]);
        // A BSON array is a document whose keys are the indexes as text: "0", "1" and so on.
        const QByteArray key = QByteArray::number(i);
        bson_append_document(&batch, key.constData(), -1, &d);
    }
    bson_append_array_end(&cursor, &batch);
    BSON_APPEND_INT64(&cursor, "id", 0);
    const QByteArray nsBytes = ns.toUtf8();
    BSON_APPEND_UTF8(&cursor, "ns", nsBytes.constData());
    bson_append_document_end(reply, &cursor);
}

}  // namespace

GridFsTestServer::GridFsTestServer() {
    listenFd_ = test_support::ListenOnLoopback(port_);
    // Started last, because run uses listenFd_ at once.
    thread_ = std::thread([this] { run(); });
}

GridFsTestServer::~GridFsTestServer() {
    // The accepting thread is joined first, since it alone adds to workers_; otherwise the list
    // could grow while it is being walked. Waiting workers notice stop_ after at most one poll of
    // 50 ms, and the listening socket is closed when nobody uses it.
    stop_ = true;
    thread_.join();
    for (std::thread& t : workers_) t.join();
    ::close(listenFd_);
}

// An empty collection stands for any collection, and an empty command switches the dropping off.
// The command's spelling has to match exactly, case included.
void GridFsTestServer::setDropReply(const QString& command, const QString& collection) {
    std::lock_guard lock(mutex_);
    dropCommand_ = command;
    dropCollection_ = collection;
}

QList<QByteArray> GridFsTestServer::documents(const QString& collection) const {
    std::lock_guard lock(mutex_);
    // An unknown collection gives an empty list. The caller gets its own list, which later
    // commands do not change.
    return collections_.value(collection);
}

// Takes no lock here, as documents locks and returns a copy. Database "db" and bucket "fs" lead to
// the collection "db.fs.files". A file without a name yields an empty entry.
QStringList GridFsTestServer::fileNames(const QString& database, const QString& bucket) const {
    QStringList out;
    for (const QByteArray& bytes : documents(database + u'.' + bucket + QStringLiteral(".files"))) {
        bson_t doc;
        if (initDoc(&doc, bytes)) out << stringField(&doc, "filename");
    }
    return out;
}

QStringList GridFsTestServer::commands() const {
    std::lock_guard lock(mutex_);
    return commands_;
}

void GridFsTestServer::run() {
    while (!stop_) {
        pollfd p{listenFd_, POLLIN, 0};
        // The timeout brings the loop back to the stop_ test even when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // The connection is accepted and closed at once, so the client's connect succeeds and its
        // first exchange fails.
        if (refuse_) {
            ::close(fd);
            continue;
        }
        // Threads of finished connections stay in the list until the destructor joins them.
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void GridFsTestServer::serve(int fd) {
    // Reads exactly n bytes; false when the peer closed or the server stops.
    auto readExactly = [&](char* dst, qint64 n) {
        qint64 done = 0;
        while (done < n) {
            if (stop_) return false;
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            // recv may deliver less than asked for, so the loop goes on from done until all n
            // bytes are there.
            const ssize_t got = ::recv(fd, dst + done, size_t(n - done), 0);
            if (got <= 0) return false;
            done += got;
        }
        return true;
    };
    auto sendAll = [&](const char* src, qint64 n) {
        qint64 done = 0;
        while (done < n) {
            // MSG_NOSIGNAL turns a write to a closed connection into an error result; otherwise
            // SIGPIPE could end the test process.
            const ssize_t put = ::send(fd, src + done, size_t(n - done), MSG_NOSIGNAL);
            if (put <= 0) return false;
            done += put;
        }
        return true;
    };
    for (;;) {
        char header[16];
        if (!readExactly(header, 16)) break;
        const qint32 length = readInt32(header);
        // The length counts the 16 header bytes themselves, so a smaller one is invalid. The check
        // comes before the resize, which would otherwise allocate whatever the client claims.
        if (length < 16 || length > kMaxMessage) break;
        // The header stays in front, so handle can read the request id at offset 4 and the
        // operation code at 12.
        QByteArray message(header, 16);
        message.resize(length);
        if (!readExactly(message.data() + 16, length - 16)) break;
        bool drop = false;
        const QByteArray reply = handle(message, drop);
        // handle gives nothing for a message it cannot read; the connection is then closed without
        // a reply.
        if (reply.isEmpty()) break;
        if (drop) {
            // The length field still announces the full size: of a 100-byte reply 50 bytes arrive,
            // then the connection ends and the client is left with a torn message.
            sendAll(reply.constData(), reply.size() / 2);
            break;
        }
        if (!sendAll(reply.constData(), reply.size())) break;
    }
    ::close(fd);
}

QByteArray GridFsTestServer::handle(const QByteArray& message, bool& drop) {
    const qint32 requestId = readInt32(message.constData() + 4);
    const qint32 opCode = readInt32(message.constData() + 12);
    const char* p = message.constData() + 16;
    const char* end = message.constData() + message.size();
    QByteArray command;
    QString database;
    QHash<QString, QList<QByteArray>> sequences;
    auto docAt = [&](const char* q) -> QByteArray {
        // The smallest BSON document has 5 bytes, a 4-byte length and a closing zero. The stored
        // length is also held against the bytes left, so nothing behind the message is read.
        if (end - q < 5) return {};
        const qint32 len = readInt32(q);
        if (len < 5 || len > end - q) return {};
        return QByteArray(q, len);
    };
    if (opCode == kOpQuery) {
        p += 4;  // flags
        const char* name = p;
        while (p < end && *p) ++p;
        if (p >= end) return {};
        const QString ns = QString::fromUtf8(name, int(p - name));
        ++p;
        p += 8;  // skip, number to return
        command = docAt(p);
        // Legacy commands name a pseudo collection: "admin.$cmd" gives the database "admin".
        database = ns.section(u'.', 0, 0);
        bson_t doc;
        // A legacy command may come wrapped as {$query: {...}, $readPreference: ...}.
        if (!command.isEmpty() && initDoc(&doc, command)) {
            bson_t inner;
            // inner points into command's own bytes, so the copy has to be complete before command
            // is replaced.
            if (subDocument(&doc, "$query", &inner)) command = bsonBytes(&inner);
        }
    } else if (opCode == kOpMsg) {
        const quint32 flags = quint32(readInt32(p));
        p += 4;
        // The checksum is cut off so that the section loop does not take it for a section; it is
        // not verified.
        if (flags & 1u) end -= 4;  // checksum
        // A section of kind 0 is the command itself. Kind 1 is a named run of documents, such as
        // "documents" of an insert, which the client sends beside the command instead of as an
        // array inside it.
        while (p < end) {
            const char kind = *p++;
            if (kind == 0) {
                command = docAt(p);
                if (command.isEmpty()) return {};
                p += command.size();
            } else if (kind == 1) {
                if (end - p < 4) return {};
                const qint32 size = readInt32(p);
                // The size counts its own four bytes, and the name needs at least its closing
                // zero, hence 5.
                if (size < 5 || size > end - p) return {};
                const char* sectionEnd = p + size;
                const char* q = p + 4;
                const char* id = q;
                while (q < sectionEnd && *q) ++q;
                const QString identifier = QString::fromUtf8(id, int(q - id));
                ++q;
                while (q < sectionEnd) {
                    const QByteArray d = docAt(q);
                    if (d.isEmpty()) return {};
                    sequences[identifier].append(d);
                    q += d.size();
                }
                p = sectionEnd;
            } else {
                return {};
            }
        }
        bson_t doc;
        // This message form has no namespace field, so the database comes from the command's
        // "$db".
        if (!command.isEmpty() && initDoc(&doc, command)) database = stringField(&doc, "$db");
    } else {
        return {};
    }
    if (command.isEmpty()) return {};
    const QByteArray replyDoc = runCommand(command, database, sequences, drop);

    QByteArray out;
    // Holds the place of the total length, which is written over it once the reply is complete.
    appendInt32(out, 0);
    appendInt32(out, nextRequestId_++);
    // The client matches a reply to its request by this number.
    appendInt32(out, requestId);
    if (opCode == kOpQuery) {
        appendInt32(out, kOpReply);
        appendInt32(out, 8);  // await capable
        // The rest of the legacy reply header: cursor id 0, starting position 0, one document.
        appendInt64(out, 0);
        appendInt32(out, 0);
        appendInt32(out, 1);
    } else {
        appendInt32(out, kOpMsg);
        // No flags, then the kind byte 0 for a single body section.
        appendInt32(out, 0);
        out.append('\0');
    }
    out.append(replyDoc);
    const qint32 total = qint32(out.size());
    std::memcpy(out.data(), &total, 4);
    return out;
}

QByteArray GridFsTestServer::runCommand(const QByteArray& commandBytes, const QString& database,
                                        const QHash<QString, QList<QByteArray>>& sequences, bool& drop) {
    bson_t cmd;
    if (!initDoc(&cmd, commandBytes)) return {};
    bson_iter_t first;
    // The first key is the command's name, and its value, when it is a text, the collection.
    // {find: "fs.files", $db: "db"} gives the namespace "db.fs.files".
    if (!bson_iter_init(&first, &cmd) || !bson_iter_next(&first)) return {};
    const QString name = QString::fromUtf8(bson_iter_key(&first));
    const QString lower = name.toLower();
    const QString collection = BSON_ITER_HOLDS_UTF8(&first) ? QString::fromUtf8(bson_iter_utf8(&first, nullptr)) : QString();
    const QString ns = database + u'.' + collection;

    // Held until the reply is built, so commands from several connections run one after another.
    std::lock_guard lock(mutex_);
    // Logged before it is carried out, as "find:fs.files" or plain "ping"; unknown commands and
    // those whose reply is dropped are listed too.
    commands_ << (collection.isEmpty() ? name : name + u':' + collection);
    if (!dropCommand_.isEmpty() && name == dropCommand_ &&
        (dropCollection_.isEmpty() || collection == dropCollection_))
        drop = true;

    bson_t reply = BSON_INITIALIZER;
    // Compared in lower case, because clients spell the handshake both isMaster and ismaster.
    if (lower == QLatin1String("ismaster") || lower == QLatin1String("hello")) {
        BSON_APPEND_BOOL(&reply, "helloOk", true);
        BSON_APPEND_BOOL(&reply, "ismaster", true);
        BSON_APPEND_BOOL(&reply, "isWritablePrimary", true);
        BSON_APPEND_INT32(&reply, "maxBsonObjectSize", 16 * 1024 * 1024);
        BSON_APPEND_INT32(&reply, "maxMessageSizeBytes", kMaxMessage);
        BSON_APPEND_INT32(&reply, "maxWriteBatchSize", 100000);
        BSON_APPEND_DATE_TIME(&reply, "localTime", bson_get_monotonic_time() / 1000);
        BSON_APPEND_INT32(&reply, "minWireVersion", 0);
        BSON_APPEND_INT32(&reply, "maxWireVersion", 13);
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (lower == QLatin1String("ping") || lower == QLatin1String("endsessions") ||
               lower == QLatin1String("killcursors")) {
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (lower == QLatin1String("buildinfo")) {
        BSON_APPEND_UTF8(&reply, "version", "5.0.0");
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (name == QLatin1String("find")) {
        bson_t filter, sort;
        const bool hasFilter = subDocument(&cmd, "filter", &filter);
        const bool hasSort = subDocument(&cmd, "sort", &sort);
        QList<QByteArray> found;
        // value, unlike the index operator, does not create an entry for an unknown collection.
        for (const QByteArray& d : collections_.value(ns))
            if (matches(d, hasFilter ? &filter : nullptr)) found << d;
        sortDocuments(found, hasSort ? &sort : nullptr);
        const qint64 skip = intField(&cmd, "skip", 0);
        // Skip works on the sorted matches, and limit on what skip leaves: of 5 matches, skip 2
        // and limit 2 give the third and fourth. Capping skip at the list's size keeps the cast to
        // int in range.
        if (skip > 0) found = found.mid(int(std::min<qint64>(skip, found.size())));
        // A negative limit counts by its size, and 0 means no limit.
        const qint64 limit = std::abs(intField(&cmd, "limit", 0));
        if (limit > 0 && found.size() > limit) found = found.mid(0, int(limit));
        appendCursor(&reply, "firstBatch", found, ns);
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (name == QLatin1String("getMore")) {
        // find has already delivered everything in its first batch, so there is never more to
        // give.
        appendCursor(&reply, "nextBatch", {}, database + u'.' + stringField(&cmd, "collection"));
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (name == QLatin1String("insert")) {
        // The documents may come inside the command or as a separate section; both are taken.
        QList<QByteArray> docs = arrayDocuments(&cmd, "documents") + sequences.value(QStringLiteral("documents"));
        // A write whose reply is cut is lost with the connection.
        if (!drop) collections_[ns] += docs;
        BSON_APPEND_INT32(&reply, "n", int(docs.size()));
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (name == QLatin1String("delete")) {
        const QList<QByteArray> deletes = arrayDocuments(&cmd, "deletes") + sequences.value(QStringLiteral("deletes"));
        int removed = 0;
        QList<QByteArray> kept = collections_.value(ns);
        // With a dropped reply the deletes run on the copy, so the reply still counts the matches
        // while the stored collection keeps its documents.
        QList<QByteArray>& docs = drop ? kept : collections_[ns];
        for (const QByteArray& del : deletes) {
            bson_t spec, q;
            initDoc(&spec, del);
            const bool hasQ = subDocument(&spec, "q", &q);
            // 0 removes all matches, 1 only the first. The count starts anew for each delete
            // entry, while the reply gives the sum.
            const qint64 limit = intField(&spec, "limit", 0);
            int here = 0;
            for (int i = 0; i < docs.size();) {
                if (matches(docs[i], hasQ ? &q : nullptr) && (limit == 0 || here < limit)) {
                    // i stays where it is, because the next document has moved into this place.
                    docs.removeAt(i);
                    ++here;
                } else {
                    ++i;
                }
            }
            removed += here;
        }
        BSON_APPEND_INT32(&reply, "n", removed);
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (name == QLatin1String("createIndexes")) {
        // Nothing is stored: the answer is the same for every request, as if one index had joined
        // the one on _id.
        BSON_APPEND_INT32(&reply, "numIndexesBefore", 1);
        BSON_APPEND_INT32(&reply, "numIndexesAfter", 2);
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else if (name == QLatin1String("listIndexes")) {
        // Every collection, even an unknown one, reports just the index on _id.
        bson_t index = BSON_INITIALIZER, key;
        BSON_APPEND_INT32(&index, "v", 2);
        BSON_APPEND_DOCUMENT_BEGIN(&index, "key", &key);
        BSON_APPEND_INT32(&key, "_id", 1);
        bson_append_document_end(&index, &key);
        BSON_APPEND_UTF8(&index, "name", "_id_");
        appendCursor(&reply, "firstBatch", {bsonBytes(&index)}, ns);
        bson_destroy(&index);
        BSON_APPEND_DOUBLE(&reply, "ok", 1.0);
    } else {
        // An unknown command gets an error document and the connection stays open, unlike a
        // message that cannot be read.
        BSON_APPEND_DOUBLE(&reply, "ok", 0.0);
        const QByteArray message = QStringLiteral("no such command: %1").arg(name).toUtf8();
        BSON_APPEND_UTF8(&reply, "errmsg", message.constData());
        BSON_APPEND_INT32(&reply, "code", 59);
    }
    // Copied out before the destroy releases the reply's buffer.
    const QByteArray out = bsonBytes(&reply);
    bson_destroy(&reply);
    return out;
}

}  // namespace qv::testing
