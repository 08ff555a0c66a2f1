// The GridFS file store over the MongoDB C driver's bucket API: one client per connection,
// a file found by its filename (the key), the newest revision read and every revision
// removed. Downloads are read whole into memory before the caller's stream sees a byte.

#include "cloud/cloud_file_store.h"

#include "cloud/coop_protocol.h"

#include <QCryptographicHash>
#include <QIODevice>
#include <QRegularExpression>

#include <mongoc/mongoc.h>

#include <mutex>

namespace qv::cloud {

namespace {

// Bounds of one store connection (milliseconds): a dead or silent server ends the operation
// instead of freezing the program.
constexpr int kConnectTimeoutMs = 10000;
constexpr int kServerSelectionTimeoutMs = 10000;
constexpr int kSocketTimeoutMs = 60000;
// A stored file larger than this is no file of this program's; reading it would only
// exhaust memory.
constexpr qint64 kMaxFileBytes = qint64(1) << 31;
// The driver's default chunk size, which the bucket is made with.
constexpr qint64 kChunkSize = 255 * 1024;

void initDriver() {
    static std::once_flag once;
    std::call_once(once, [] {
        mongoc_init();
        // The driver writes its warnings to the terminal; the results tell the callers.
        mongoc_log_set_handler([](mongoc_log_level_t, const char*, const char*, void*) {}, nullptr);
    });
}

// A host name or an IPv4 address as the sign-in gave it: nothing else may reach the URI.
bool isPlainHost(const QString& host) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z0-9](?:[A-Za-z0-9.-]{0,252})$"));
    return re.match(host).hasMatch() && !host.contains(QStringLiteral(".."));
}

}  // namespace

// A stored file's id; wrapped because the library's value type carries an alignment attribute
// that a container's template argument drops.
struct TFileId {
    bson_value_t Value;
};

struct TMongoFS::TImpl {
    mongoc_client_t* client = nullptr;
    mongoc_database_t* database = nullptr;
    mongoc_gridfs_bucket_t* bucket = nullptr;

    ~TImpl() { close(); }
    void close() {
        if (bucket) mongoc_gridfs_bucket_destroy(bucket);
        if (database) mongoc_database_destroy(database);
        if (client) mongoc_client_destroy(client);
        bucket = nullptr;
        database = nullptr;
        client = nullptr;
    }
    bool open(const QString& host, int port, const QString& db, const QString& bucketName) {
        close();
        if (!isPlainHost(host) || port <= 0 || port > 65535 || db.isEmpty() || bucketName.isEmpty())
            return false;
        initDriver();
        const QByteArray text = QStringLiteral("mongodb://%1:%2/?connectTimeoutMS=%3&serverSelectionTimeoutMS=%4"
                                               "&socketTimeoutMS=%5&appname=quantiva")
                                    .arg(host)
                                    .arg(port)
                                    .arg(kConnectTimeoutMs)
                                    .arg(kServerSelectionTimeoutMs)
                                    .arg(kSocketTimeoutMs)
                                    .toUtf8();
        bson_error_t error;
        mongoc_uri_t* uri = mongoc_uri_new_with_error(text.constData(), &error);
        if (!uri) return false;
        client = mongoc_client_new_from_uri(uri);
        mongoc_uri_destroy(uri);
        if (!client) return false;
        mongoc_client_set_error_api(client, MONGOC_ERROR_API_VERSION_2);
        // The driver connects on first use: a ping makes the connect real, so that a refused
        // or silent server is seen here.
        bson_t* ping = BCON_NEW("ping", BCON_INT32(1));
        const bool pinged = mongoc_client_command_simple(client, "admin", ping, nullptr, nullptr, &error);
        bson_destroy(ping);
        if (!pinged) {
            close();
            return false;
        }
        const QByteArray dbName = db.toUtf8();
        database = mongoc_client_get_database(client, dbName.constData());
        const QByteArray name = bucketName.toUtf8();
        bson_t* opts = BCON_NEW("bucketName", BCON_UTF8(name.constData()));
        bucket = mongoc_gridfs_bucket_new(database, opts, nullptr, &error);
        bson_destroy(opts);
        if (!bucket) {
            close();
            return false;
        }
        return true;
    }

    // The number of chunks stored for the file id; -1 on failure.
    qint64 chunkCount(const QByteArray& bucketName, const bson_value_t& id) {
        const QByteArray name = bucketName + ".chunks";
        mongoc_collection_t* chunks = mongoc_database_get_collection(database, name.constData());
        bson_t filter = BSON_INITIALIZER;
        BSON_APPEND_VALUE(&filter, "files_id", &id);
        bson_t* opts = BCON_NEW("projection", "{", "n", BCON_INT32(1), "}");
        mongoc_cursor_t* cursor = mongoc_collection_find_with_opts(chunks, &filter, opts, nullptr);
        qint64 count = 0;
        const bson_t* doc = nullptr;
        while (mongoc_cursor_next(cursor, &doc)) ++count;
        bson_error_t error;
        if (mongoc_cursor_error(cursor, &error)) count = -1;
        mongoc_cursor_destroy(cursor);
        bson_destroy(opts);
        bson_destroy(&filter);
        mongoc_collection_destroy(chunks);
        return count;
    }

    // The ids of the files named name, newest first (upload date, then id).
    bool findIds(const QByteArray& name, bool newestOnly, std::vector<TFileId>& ids) {
        bson_t* filter = BCON_NEW("filename", BCON_UTF8(name.constData()));
        bson_t* opts = newestOnly ? BCON_NEW("sort", "{", "uploadDate", BCON_INT32(-1), "_id", BCON_INT32(-1), "}",
                                             "limit", BCON_INT64(1))
                                  : BCON_NEW("sort", "{", "uploadDate", BCON_INT32(-1), "_id", BCON_INT32(-1), "}");
        mongoc_cursor_t* cursor = mongoc_gridfs_bucket_find(bucket, filter, opts);
        bson_destroy(filter);
        bson_destroy(opts);
        const bson_t* doc = nullptr;
        // A name has few revisions; a reply with very many is not ours to walk.
        while (ids.size() < 10000 && mongoc_cursor_next(cursor, &doc)) {
            bson_iter_t it;
            if (bson_iter_init_find(&it, doc, "_id")) {
                bson_value_t value;
                bson_value_copy(bson_iter_value(&it), &value);
                ids.push_back({value});
            }
        }
        bson_error_t error;
        const bool ok = !mongoc_cursor_error(cursor, &error);
        mongoc_cursor_destroy(cursor);
        return ok;
    }
};

namespace {
void freeIds(std::vector<TFileId>& ids) {
    for (TFileId& v : ids) bson_value_destroy(&v.Value);
    ids.clear();
}
}  // namespace

TMongoFS::TMongoFS(int bucketKind) : d(std::make_unique<TImpl>()) {
    if (bucketKind >= 0 && bucketKind <= 3) Bucket = BucketOfKind(bucketKind);
}

TMongoFS::~TMongoFS() { SetConnected(false); }

void TMongoFS::SetConnected(bool value) {
    if (value == fConnected) return;
    if (value) {
        if (!d->open(Host, Port, Database, Bucket)) return;
        fConnected = true;
    } else {
        d->close();
        fConnected = false;
    }
    if (OnConnectedChange) OnConnectedChange(this);
}

bool TMongoFS::ReadToStream(QIODevice* stream, const QString& name) {
    if (!fConnected || !stream || !IsPlainStoreKey(name)) return false;
    std::vector<TFileId> ids;
    const QByteArray key = name.toUtf8();
    if (!d->findIds(key, true, ids) || ids.empty()) {
        freeIds(ids);
        return false;
    }
    bson_error_t error;
    mongoc_stream_t* download = mongoc_gridfs_bucket_open_download_stream(d->bucket, &ids.front().Value, &error);
    freeIds(ids);
    if (!download) return false;
    QByteArray bytes;
    bool ok = true;
    char buf[64 * 1024];
    for (;;) {
        const ssize_t got = mongoc_stream_read(download, buf, sizeof buf, 0, kSocketTimeoutMs);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (bytes.size() + got > kMaxFileBytes) {
            ok = false;
            break;
        }
        bytes.append(buf, int(got));
    }
    if (mongoc_gridfs_bucket_stream_error(download, &error)) ok = false;
    mongoc_stream_destroy(download);
    if (!ok) return false;
    // Only a whole file reaches the caller's stream.
    if (stream->write(bytes) != bytes.size()) return false;
    stream->seek(0);
    return true;
}

bool TMongoFS::WriteFromStream(QIODevice* stream, const QString& name, QString& md5) {
    if (!fConnected || !stream || !IsPlainStoreKey(name)) return false;
    if (!stream->seek(0)) return false;
    const QByteArray bytes = stream->readAll();
    md5 = CoopMD5(bytes);
    const QByteArray key = name.toUtf8();
    bson_error_t error;
    bson_value_t id;
    mongoc_stream_t* upload = mongoc_gridfs_bucket_open_upload_stream(d->bucket, key.constData(), nullptr, &id, &error);
    if (!upload) return false;
    bool ok = true;
    qsizetype done = 0;
    while (ok && done < bytes.size()) {
        const size_t piece = size_t(std::min<qsizetype>(bytes.size() - done, 1 << 20));
        const ssize_t put = mongoc_stream_write(upload, const_cast<char*>(bytes.constData() + done), piece, 0);
        if (put <= 0) ok = false;
        else done += put;
    }
    if (!ok) {
        mongoc_gridfs_bucket_abort_upload(upload);
    } else {
        // The last chunk and the file record are written by the close.
        if (mongoc_stream_close(upload) != 0) ok = false;
        if (mongoc_gridfs_bucket_stream_error(upload, &error)) ok = false;
    }
    mongoc_stream_destroy(upload);
    // The driver may report a write whose chunk insert was cut off as done: the file counts
    // as stored only when every chunk it needs is there.
    if (ok) ok = d->chunkCount(Bucket.toUtf8(), id) == (bytes.size() + kChunkSize - 1) / kChunkSize;
    bson_value_destroy(&id);
    return ok;
}

bool TMongoFS::Remove(const QString& name) {
    if (!fConnected || !IsPlainStoreKey(name)) return false;
    std::vector<TFileId> ids;
    const QByteArray key = name.toUtf8();
    bool ok = d->findIds(key, false, ids) && !ids.empty();
    for (TFileId& id : ids) {
        bson_error_t error;
        if (!mongoc_gridfs_bucket_delete_by_id(d->bucket, &id.Value, &error)) ok = false;
    }
    freeIds(ids);
    return ok;
}

TMongodbOss::TMongodbOss(int bucketKind, int port, const QString& host) : fFs(bucketKind) {
    fFs.Port = port;
    fFs.Host = host;
}

// Every operation runs on a fresh connection: nothing is kept between calls.
int TMongodbOss::PutObject(const QString& key, QIODevice* stream, QString& md5) {
    fFs.SetConnected(false);
    fFs.SetConnected(true);
    return fFs.WriteFromStream(stream, key, md5) ? 200 : -1;
}

int TMongodbOss::GetObject(const QString& key, QIODevice* stream) {
    fFs.SetConnected(false);
    fFs.SetConnected(true);
    return fFs.ReadToStream(stream, key) ? 200 : -1;
}

int TMongodbOss::DeleteObject(const QString& key) {
    fFs.SetConnected(false);
    fFs.SetConnected(true);
    return fFs.Remove(key) ? 200 : -1;
}

}  // namespace qv::cloud
