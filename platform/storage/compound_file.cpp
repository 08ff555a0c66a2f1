/*
 * Keeps a compound file as an in-memory tree of storages and streams, and turns that tree back
 * into a file image on request. Opening parses an image into a Backing, from which buildTree()
 * makes the nodes; unchanged streams keep pointing into that Backing and are read only when asked
 * for. Storage methods edit the tree alone and set the modified flag, so nothing reaches the disk
 * before commit() or writeImage(). commit() writes a temporary file, renames it over the target
 * and then continues on the new image. Children stay sorted by upper-case key, which the name
 * lookups rely on. Failures of an opened file leave their text in one error string shared by its
 * storages.
 */
#include "platform/storage/compound_file.h"

#include "platform/storage/image_writer.h"
#include "platform/storage/storage_tree.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv::cfb {

using detail::Backing;
using detail::Element;

namespace detail {

// Maps one UTF-16 unit at a time, so the key has the same length as the name. "Data" and "DATA"
// give the same key and therefore name the same element. An upper-case form beyond 0xFFFF would
// not fit one unit, and such a character is left as it is.
QString upperKey(const QString& name) {
    QString key = name;
    for (QChar& c : key) {
        const char32_t u = QChar::toUpper(char32_t(c.unicode()));
        if (u <= 0xFFFF) c = QChar(char16_t(u));
    }
    return key;
}

}  // namespace detail

namespace {

QString quoted(const QString& text) { return QStringLiteral("“%1”").arg(text); }

QString readOnlyText() { return QStringLiteral("文件以只读方式打开,不能修改"); }
QString inUseText(const QString& path) {
    return QStringLiteral("文件%1正被其他程序使用").arg(quoted(path));
}

void report(QString* error, const QString& text) {
    if (error) *error = text;
}

// The limit counts UTF-16 units, not characters: 31 units pass and 32 fail, and a character
// outside the BMP uses two.
bool validName(const QString& name) {
    if (name.isEmpty() || name.size() > detail::kMaxNameUnits) return false;
    for (QChar c : name) {
        // A NUL would end the stored name early and leave an entry no reader can find.
        if (c == u'/' || c == u'\\' || c == u':' || c == u'!' || c == u'\0') return false;
    }
    return true;
}

// Binary search, so s->children must be sorted by compareKeys and key must come from upperKey().
// The result is the position of the first key not below key, or the number of children when all
// are below it.
size_t lowerBound(const StorageNode* s, const QString& key) {
    auto it = std::lower_bound(s->children.begin(), s->children.end(), key,
                               [](const std::unique_ptr<Element>& e, const QString& k) {
                                   return detail::compareKeys(e->key, k) < 0;
                               });
    return size_t(it - s->children.begin());
}

// Index of the element named name, or -1.
qsizetype indexOf(const StorageNode* s, const QString& name) {
    // A name that validName() refuses is treated as missing, without a search.
    if (!validName(name)) return -1;
    const QString key = detail::upperKey(name);
    const size_t i = lowerBound(s, key);
    if (i < s->children.size() && detail::compareKeys(s->children[i]->key, key) == 0)
        return qsizetype(i);
    return -1;
}

Element* findChild(const StorageNode* s, const QString& name) {
    const qsizetype i = indexOf(s, name);
    return i < 0 ? nullptr : s->children[size_t(i)].get();
}

std::unique_ptr<Element> makeElement(const QString& name, ElementKind kind) {
    auto e = std::make_unique<Element>();
    e->name = name;
    e->key = detail::upperKey(name);
    e->kind = kind;
    return e;
}

// Inserts e in order, replacing an element of the same name.
Element* put(StorageNode* s, std::unique_ptr<Element> e) {
    // The key decides the place, so "DATA" replaces an existing "Data" whether that is a stream or
    // a storage. The replaced element is destroyed with its subtree, and Storage pointers into it
    // must not be used afterwards.
    const size_t i = lowerBound(s, e->key);
    Element* raw = e.get();
    if (i < s->children.size() && detail::compareKeys(s->children[i]->key, e->key) == 0)
        s->children[i] = std::move(e);
    else
        s->children.insert(s->children.begin() + qsizetype(i), std::move(e));
    return raw;
}

// Counts the storage levels below s; streams add nothing. A storage with no inner storage gives 0,
// and one that holds A, which holds B, gives 2. copyStorageFrom() uses this to check the depth
// before it copies.
int height(const StorageNode& s) {
    int h = 0;
    for (const auto& c : s.children)
        if (c->storage) h = std::max(h, 1 + height(*c->storage));
    return h;
}

// Copies the nodes but shares the stream data, so copying a large storage reads nothing from disk.
// Children are appended in source order, which is already sorted, and depth is counted anew from
// the destination. Handles are not copied; handleFor() makes new ones bound to the right file.
std::unique_ptr<StorageNode> deepCopy(const StorageNode& from, int depth) {
    auto to = std::make_unique<StorageNode>();
    to->name = from.name;
    to->clsid = from.clsid;
    to->stateBits = from.stateBits;
    to->ctime = from.ctime;
    to->mtime = from.mtime;
    to->depth = depth;
    to->children.reserve(from.children.size());
    for (const auto& c : from.children) {
        auto e = makeElement(c->name, c->kind);
        e->stream = c->stream;
        if (c->storage) e->storage = deepCopy(*c->storage, depth + 1);
        to->children.push_back(std::move(e));
    }
    return to;
}

// Builds the tree from the directory of an image: every entry is visited at most once,
// so cycles and shared subtrees are found, and the work is bounded by the entry count.
bool buildTree(const std::shared_ptr<Backing>& backing, StorageNode& root, QString* error) {
    const auto& entries = backing->entries();
    const size_t n = entries.size();
    std::vector<char> visited(n, 0);
    // Entry 0 is the root and must exist. Marking it first makes any link back to it count as a
    // cycle.
    visited[0] = 1;
    root.clsid = entries[0].clsid;
    root.stateBits = entries[0].stateBits;
    root.ctime = entries[0].ctime;
    root.mtime = entries[0].mtime;
    struct Work {
        quint32 entry;
        StorageNode* node;
    };
    // Two explicit stacks replace recursion: one of storages still to be filled, one of the
    // sibling links of the current storage. A long chain of left or right links thus costs heap
    // memory, not call stack.
    std::vector<Work> storages{{0, &root}};
    std::vector<quint32> siblings;
    while (!storages.empty()) {
        // Taken by value, because the push_back below may reallocate the vector while w is still
        // in use.
        const Work w = storages.back();
        storages.pop_back();
        siblings.clear();
        if (entries[w.entry].child != detail::kNoStream) siblings.push_back(entries[w.entry].child);
        while (!siblings.empty()) {
            const quint32 id = siblings.back();
            siblings.pop_back();
            if (id >= n) {
                report(error, detail::msg::damaged("目录项编号越界"));
                return false;
            }
            if (visited[id]) {
                report(error, detail::msg::damaged("目录循环"));
                return false;
            }
            visited[id] = 1;
            const detail::DirEntry& e = entries[id];
            if (e.type != detail::etStorage && e.type != detail::etStream) {
                report(error, detail::msg::damaged("目录无效"));
                return false;
            }
            // The links only serve to collect the siblings. Their order in the file is not
            // trusted; the sort below sets the order the lookups need.
            if (e.left != detail::kNoStream) siblings.push_back(e.left);
            if (e.right != detail::kNoStream) siblings.push_back(e.right);
            auto el = makeElement(e.name, e.type == detail::etStorage ? ElementKind::Storage
                                                                      : ElementKind::Stream);
            if (e.type == detail::etStream) {
                // A stream cannot hold more bytes than the file around it. readStream() allocates
                // the full size before it reads, so this check also bounds that allocation.
                if (e.size > quint64(backing->fileSize())) {
                    report(error, detail::msg::damaged("流长度超出文件"));
                    return false;
                }
                el->stream.backing = backing;
                el->stream.start = e.start;
                el->stream.size = e.size;
                // The size alone decides where the bytes live: 4095 bytes are in the mini stream,
                // 4096 in regular sectors.
                el->stream.mini = e.size < detail::kMiniCutoff;
            } else {
                if (w.node->depth + 1 > detail::kMaxDepth) {
                    report(error, detail::msg::damaged("存储层次过深"));
                    return false;
                }
                auto s = std::make_unique<StorageNode>();
                s->name = e.name;
                s->clsid = e.clsid;
                s->stateBits = e.stateBits;
                s->ctime = e.ctime;
                s->mtime = e.mtime;
                s->depth = w.node->depth + 1;
                // The raw pointer stays valid after the move below, since the node itself remains
                // at its heap address.
                storages.push_back({id, s.get()});
                el->storage = std::move(s);
            }
            w.node->children.push_back(std::move(el));
        }
        auto& ch = w.node->children;
        std::sort(ch.begin(), ch.end(), [](const auto& a, const auto& b) {
            return detail::compareKeys(a->key, b->key) < 0;
        });
        // After sorting, equal keys are neighbours, so one pass finds names that differ only in
        // case. With two such elements a lookup could reach only one of them.
        for (size_t i = 1; i < ch.size(); ++i) {
            if (detail::compareKeys(ch[i - 1]->key, ch[i]->key) == 0) {
                report(error, detail::msg::damaged("名称重复"));
                return false;
            }
        }
    }
    return true;
}

// Resolving links makes commit() rename over the real file and leave a symbolic link in place. For
// a file that does not exist canonicalFilePath() is empty, hence the absolute path.
QString targetOf(const QString& path) {
    const QFileInfo fi(path);
    return fi.exists() ? fi.canonicalFilePath() : fi.absoluteFilePath();
}

}  // namespace

// The defaults describe a read-only file without a path, which is what fromBytes() yields. open()
// sets writable only for the exclusive mode; create() and createDetached() set it themselves.
struct CompoundFile::Impl {
    QString path;    // as the caller named it
    QString target;  // the file that commit() replaces, symbolic links resolved
    Mode mode = Mode::ReadOnlyShared;
    bool writable = false;
    bool modified = false;
    QString error;
    std::shared_ptr<Backing> backing;
    std::unique_ptr<StorageNode> root;

    Impl() : root(std::make_unique<StorageNode>()) { root->name = QStringLiteral("Root Entry"); }

    // The tree of a parsed image (null when there is none or its directory is damaged).
    static std::unique_ptr<Impl> load(std::shared_ptr<Backing> backing, QString* error) {
        if (!backing) return nullptr;
        auto impl = std::make_unique<Impl>();
        if (!buildTree(backing, *impl->root, error)) return nullptr;
        // The tree now holds what it needs from the directory, so the parsed entries can be freed.
        backing->dropEntries();
        impl->backing = std::move(backing);
        return impl;
    }

    // Returns false so that checks can be chained as "condition || fail(text)". The text stays
    // until the next failure; a later success does not clear it.
    bool fail(const QString& text) {
        error = text;
        return false;
    }
    bool canWrite() { return writable || fail(readOnlyText()); }
    bool checkName(const QString& name) {
        return validName(name) || fail(QStringLiteral("名称%1无效").arg(quoted(name)));
    }
    bool checkDepth(int depth) {
        return depth <= detail::kMaxDepth || fail(QStringLiteral("存储层次过深"));
    }
    QString notFound(const QString& name, ElementKind kind) {
        return kind == ElementKind::Stream ? QStringLiteral("找不到流%1").arg(quoted(name))
                                           : QStringLiteral("找不到存储%1").arg(quoted(name));
    }
    // The element a copy reads, once the copy is known to be allowed.
    const Element* copySource(const StorageNode* from, const QString& name, const QString& destName,
                              ElementKind kind) {
        // Errors are recorded in the destination file, even when the missing element belongs to
        // another file.
        if (!canWrite() || !checkName(destName)) return nullptr;
        const Element* e = findChild(from, name);
        if (!e || e->kind != kind) {
            fail(notFound(name, kind));
            return nullptr;
        }
        return e;
    }
    Element* putElement(StorageNode* s, std::unique_ptr<Element> e) {
        modified = true;
        return put(s, std::move(e));
    }
};

// ---- Storage ----

QList<ElementInfo> Storage::elements() const {
    // Elements come out in key order, not in the order they were added. Storages report size 0.
    QList<ElementInfo> out;
    out.reserve(qsizetype(node_->children.size()));
    for (const auto& c : node_->children)
        out.append({c->name, c->kind, c->kind == ElementKind::Stream ? c->stream.length() : 0});
    return out;
}

std::optional<ElementInfo> Storage::element(const QString& name) const {
    const Element* e = findChild(node_, name);
    if (!e) return std::nullopt;
    return ElementInfo{e->name, e->kind, e->kind == ElementKind::Stream ? e->stream.length() : 0};
}

bool Storage::hasStream(const QString& name) const {
    const Element* e = findChild(node_, name);
    return e && e->kind == ElementKind::Stream;
}

bool Storage::hasStorage(const QString& name) const {
    const Element* e = findChild(node_, name);
    return e && e->kind == ElementKind::Storage;
}

Storage* Storage::openStorage(const QString& name) {
    Element* e = findChild(node_, name);
    if (!e || e->kind != ElementKind::Storage) {
        file_->d->fail(file_->d->notFound(name, ElementKind::Storage));
        return nullptr;
    }
    // Opening the same storage twice returns the same pointer, owned by its node. It ends when the
    // element is removed or replaced, or the file is closed.
    return CompoundFile::handleFor(file_, e->storage.get());
}

Storage* Storage::createStorage(const QString& name) {
    CompoundFile::Impl* d = file_->d.get();
    // All checks run before the tree is touched, so a refused call changes nothing. An existing
    // element of this name is replaced by the empty storage.
    if (!d->canWrite() || !d->checkName(name) || !d->checkDepth(node_->depth + 1)) return nullptr;
    auto e = makeElement(name, ElementKind::Storage);
    e->storage = std::make_unique<StorageNode>();
    e->storage->name = name;
    e->storage->depth = node_->depth + 1;
    StorageNode* s = e->storage.get();
    d->putElement(node_, std::move(e));
    return CompoundFile::handleFor(file_, s);
}

Storage* Storage::openOrCreateStorage(const QString& name) {
    Element* e = findChild(node_, name);
    // An existing storage opens in a read-only file too; only creation needs write access. A
    // stream of the same name does not count as found and is replaced by createStorage().
    if (e && e->kind == ElementKind::Storage) return CompoundFile::handleFor(file_, e->storage.get());
    return createStorage(name);
}

std::optional<QByteArray> Storage::readStream(const QString& name) const {
    const Element* e = findChild(node_, name);
    if (!e || e->kind != ElementKind::Stream) {
        file_->d->fail(file_->d->notFound(name, ElementKind::Stream));
        return std::nullopt;
    }
    // Streams set by writeStream() have no backing and are returned from memory; the others are
    // read from their image on each call.
    if (!e->stream.backing) return e->stream.bytes;
    QByteArray out;
    out.resize(qsizetype(e->stream.size));
    QString err;
    if (!e->stream.read(out.data(), &err)) {
        file_->d->fail(err);
        return std::nullopt;
    }
    return out;
}

bool Storage::writeStream(const QString& name, const QByteArray& data) {
    CompoundFile::Impl* d = file_->d.get();
    if (!d->canWrite() || !d->checkName(name)) return false;
    // The new element takes the place of whatever had this name, even a storage with all its
    // contents.
    auto e = makeElement(name, ElementKind::Stream);
    e->stream.bytes = data;
    d->putElement(node_, std::move(e));
    return true;
}

bool Storage::copyStreamFrom(const Storage& source, const QString& sourceName,
                             const QString& destName) {
    CompoundFile::Impl* d = file_->d.get();
    const Element* from = d->copySource(source.node_, sourceName, destName, ElementKind::Stream);
    if (!from) return false;
    // The stream is taken over before putElement(), which may destroy the element that from points
    // to when a stream is copied onto its own name.
    auto e = makeElement(destName, ElementKind::Stream);
    e->stream = from->stream;  // the stored bytes, shared, read when this file is written
    d->putElement(node_, std::move(e));
    return true;
}

bool Storage::copyStorageFrom(const Storage& source, const QString& sourceName,
                              const QString& destName) {
    CompoundFile::Impl* d = file_->d.get();
    const Element* from = d->copySource(source.node_, sourceName, destName, ElementKind::Storage);
    // The new storage sits one level below this one and brings its own levels along. At depth 510,
    // a source of height 1 gives 510 + 1 + 1 = 512 and is allowed; height 2 gives 513 and is
    // refused.
    if (!from || !d->checkDepth(node_->depth + 1 + height(*from->storage))) return false;
    // Copied whole before it is put in place, so a storage may be copied into itself.
    auto e = makeElement(destName, ElementKind::Storage);
    e->storage = deepCopy(*from->storage, node_->depth + 1);
    // deepCopy() carried over the source's name, which must now match the element's.
    e->storage->name = destName;
    d->putElement(node_, std::move(e));
    return true;
}

bool Storage::removeElement(const QString& name) {
    CompoundFile::Impl* d = file_->d.get();
    if (!d->canWrite()) return false;
    const qsizetype i = indexOf(node_, name);
    if (i < 0) return d->fail(QStringLiteral("找不到%1").arg(quoted(name)));
    node_->children.erase(node_->children.begin() + i);
    d->modified = true;
    return true;
}

bool Storage::renameElement(const QString& oldName, const QString& newName) {
    CompoundFile::Impl* d = file_->d.get();
    if (!d->canWrite() || !d->checkName(newName)) return false;
    const qsizetype i = indexOf(node_, oldName);
    if (i < 0) return d->fail(QStringLiteral("找不到%1").arg(quoted(oldName)));
    const qsizetype j = indexOf(node_, newName);
    // Unlike writeStream(), renaming never replaces another element. j == i is let through so that
    // "data" can become "Data", where both names have the same key.
    if (j >= 0 && j != i) return d->fail(QStringLiteral("名称%1已存在").arg(quoted(newName)));
    // The element is taken out and inserted again because the new key may sort elsewhere. Its
    // storage node is moved, not copied, so Storage pointers to it stay valid.
    std::unique_ptr<Element> e = std::move(node_->children[size_t(i)]);
    node_->children.erase(node_->children.begin() + i);
    e->name = newName;
    e->key = detail::upperKey(newName);
    if (e->storage) e->storage->name = newName;
    d->putElement(node_, std::move(e));
    return true;
}

QString Storage::name() const { return node_->name; }

QString Storage::error() const { return file_->d->error; }

// ---- CompoundFile ----

CompoundFile::CompoundFile(std::unique_ptr<Impl> impl) : d(std::move(impl)) {
    // Made here so that root() never returns null. Handles keep the address of this object, so it
    // must not move; the factories hand it out by unique_ptr.
    handleFor(this, d->root.get());
}

// Writes pending changes, but nobody can see the result here. Call commit() first when its outcome
// matters, or discard() to drop the write.
CompoundFile::~CompoundFile() {
    // A detached file has no path to commit to.
    if (d->writable && d->modified && !d->path.isEmpty()) commit();
}

// Clears only the flag; the edits stay in the tree. A later edit sets it again, and the next
// commit() then writes the earlier edits too.
void CompoundFile::discard() { d->modified = false; }

Storage* CompoundFile::handleFor(CompoundFile* file, StorageNode* node) {
    if (!node->handle) node->handle.reset(new Storage(file, node));
    return node->handle.get();
}

// Looks at the header only, so true does not promise that open() will succeed. A file shorter than
// 512 bytes fails the full read and gives false.
bool CompoundFile::isCompoundFile(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    char head[detail::kHeaderSize];
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
              ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head);
    ::close(fd);
    detail::Header h;
    return ok && detail::parseHeader(head, st.st_size, h, nullptr);
}

std::unique_ptr<CompoundFile> CompoundFile::open(const QString& path, Mode mode, QString* error) {
    const bool rw = mode == Mode::ReadWriteExclusive;
    const int fd = ::open(QFile::encodeName(path).constData(), (rw ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        report(error, errno == ENOENT ? QStringLiteral("文件%1不存在").arg(quoted(path))
                                      : QStringLiteral("无法打开文件%1").arg(quoted(path)));
        return nullptr;
    }
    // Only the exclusive mode takes a lock, and it does not wait for one. The lock belongs to the
    // descriptor, so it lasts as long as the Backing that takes the descriptor over below.
    if (rw && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        report(error, inUseText(path));
        return nullptr;
    }
    QString err;
    // From here the Backing owns fd and closes it on failure too, so the error path must not close
    // it again.
    auto impl = Impl::load(Backing::openFd(fd, &err), &err);
    if (!impl) {
        report(error, err);
        return nullptr;
    }
    impl->path = path;
    impl->target = targetOf(path);
    impl->mode = mode;
    impl->writable = rw;
    return std::unique_ptr<CompoundFile>(new CompoundFile(std::move(impl)));
}

std::unique_ptr<CompoundFile> CompoundFile::create(const QString& path, QString* error) {
    // Never pull a file away from under another holder's lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        // This lock is only a probe and ends with the close below. The lasting one is taken by
        // commit() on the new file.
        const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        if (busy) {
            report(error, inUseText(path));
            return nullptr;
        }
    }
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    impl->target = targetOf(path);
    impl->mode = Mode::ReadWriteExclusive;
    impl->writable = true;
    impl->modified = true;
    std::unique_ptr<CompoundFile> file(new CompoundFile(std::move(impl)));
    // Writes the empty image at once, so a returned file already exists on disk and is locked. If
    // the path held a file, its contents are replaced.
    if (!file->commit()) {
        report(error, file->d->error);
        // Otherwise the destructor would see a modified file and try the failed commit again.
        file->d->modified = false;
        return nullptr;
    }
    return file;
}

// With an empty path the destructor does not commit, so the content must be fetched with toBytes()
// or writeImage() before the object goes.
std::unique_ptr<CompoundFile> CompoundFile::createDetached() {
    auto impl = std::make_unique<Impl>();
    impl->mode = Mode::ReadWriteExclusive;
    impl->writable = true;
    impl->modified = true;
    return std::unique_ptr<CompoundFile>(new CompoundFile(std::move(impl)));
}

// Writes into the caller's descriptor, which stays open and remains the caller's. It must not
// refer to the file this tree still reads streams from, as that is truncated before they are
// copied.
bool CompoundFile::writeImage(int fd) {
    detail::ImageWriter writer(*d->root);
    QString err;
    // The layout comes before the truncation, so a tree that cannot be laid out leaves the
    // target's contents alone.
    if (!writer.layout(&err)) return d->fail(err);
    // Cleared so that a code left by some earlier call is not reported as the cause of a failure
    // below.
    errno = 0;
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)
        return d->fail(QString::fromLocal8Bit(::strerror(errno)));
    detail::Sink sink(fd);
    if (!writer.write(sink, &err) || !sink.finish() || ::fsync(fd) != 0) {
        // Saved first, since later calls may change errno. The system's text is preferred, then
        // the writer's, then a general one.
        const int code = errno;
        return d->fail(code != 0 ? QString::fromLocal8Bit(::strerror(code))
                                 : (err.isEmpty() ? QStringLiteral("写入失败") : err));
    }
    d->modified = false;
    return true;
}

std::unique_ptr<CompoundFile> CompoundFile::fromBytes(const QByteArray& bytes, QString* error) {
    QString err;
    auto impl = Impl::load(Backing::fromBytes(bytes, &err), &err);
    if (!impl) {
        report(error, err);
        return nullptr;
    }
    return std::unique_ptr<CompoundFile>(new CompoundFile(std::move(impl)));
}

Storage* CompoundFile::root() { return d->root->handle.get(); }
QString CompoundFile::path() const { return d->path; }
CompoundFile::Mode CompoundFile::mode() const { return d->mode; }
bool CompoundFile::isModified() const { return d->modified; }
QString CompoundFile::error() const { return d->error; }

// Needs no write access and leaves the modified flag alone, so a file with a path still has to be
// committed.
std::optional<QByteArray> CompoundFile::toBytes() {
    detail::ImageWriter writer(*d->root);
    QString err;
    if (!writer.layout(&err)) {
        d->fail(err);
        return std::nullopt;
    }
    QByteArray out;
    detail::Sink sink(&out, writer.imageSize());
    if (!writer.write(sink, &err)) {
        d->fail(err);
        return std::nullopt;
    }
    return out;
}

// Does not look at the modified flag, so an explicit call writes even an unchanged tree. Until the
// rename, a failure leaves the old file as it was and the flag set.
bool CompoundFile::commit() {
    if (!d->canWrite()) return false;
    detail::ImageWriter writer(*d->root);
    QString err;
    if (!writer.layout(&err)) return d->fail(err);

    const QFileInfo target(d->target);
    const QString writeFailed = QStringLiteral("写入文件%1失败").arg(quoted(d->path));
    QByteArray tmpName;
    int fd = -1;
    // The temporary file lies in the target's own directory, because rename() cannot cross file
    // systems. O_EXCL refuses a name that exists; only then is another random name tried, at most
    // 100 times.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        tmpName = QFile::encodeName(
            target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
            QString::number(QRandomGenerator::global()->generate64(), 36) + QStringLiteral(".tmp"));
        // Opened for reading as well, since this descriptor becomes the new Backing after the
        // rename.
        fd = ::open(tmpName.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return d->fail(writeFailed);
    auto abandon = [&](const QString& text) {
        ::close(fd);
        ::unlink(tmpName.constData());
        return d->fail(text);
    };
    struct stat old {};
    // The new file takes over the old one's permission bits, so 0640 stays 0640. If there is no
    // old file, 0666 less the umask applies.
    if (::stat(QFile::encodeName(d->target).constData(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);

    detail::Sink sink(fd);
    if (!writer.write(sink, &err)) return abandon(err.isEmpty() ? writeFailed : err);
    // The data must be on disk before the rename; otherwise a crash could leave the target's name
    // on an incomplete file.
    if (::fsync(fd) != 0) return abandon(writeFailed);
    // The lock is taken on the new file before it replaces the old one, so that no other
    // holder can slip in between.
    if (d->mode == Mode::ReadWriteExclusive && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return abandon(inUseText(d->path));
    // The swap is atomic: others see either the old file or the new one. Programs that have the
    // old one open keep reading it.
    if (::rename(tmpName.constData(), QFile::encodeName(d->target).constData()) != 0)
        return abandon(writeFailed);
    // Syncing the directory makes the rename itself survive a crash. Failure is ignored, as the
    // new file is already in place.
    const int dirFd = ::open(QFile::encodeName(target.absolutePath()).constData(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        (void)::fsync(dirFd);
        ::close(dirFd);
    }

    // fd passes to the Backing here and the temporary name is gone, so abandon() must not be used
    // from this point on.
    std::shared_ptr<Backing> image = Backing::openFd(fd, &err);
    if (!image) return d->fail(err);
    image->dropEntries();
    writer.rebase(image);
    // Drops this file's hold on the old image. Streams copied from it into other files keep it
    // open until they are done with it.
    d->backing = std::move(image);
    d->modified = false;
    return true;
}

// Lets callers test a name beforehand by the same rule that creating, writing, copying and
// renaming apply.
bool IsValidElementName(const QString& name) { return validName(name); }

}  // namespace qv::cfb
