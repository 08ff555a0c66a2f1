#pragma once
// Internal: the in-memory tree of an open compound file.

#include "platform/storage/cfb_format.h"
#include "platform/storage/compound_file.h"

#include <cstring>
#include <memory>
#include <vector>

namespace qv::cfb {

namespace detail {

// The content of a stream: bytes in memory, or a reference to stored bytes of an open
// image (its own, or another file's for a raw copy), read when asked for.
struct StreamData {
    std::shared_ptr<const Backing> backing;
    quint32 start = kEndOfChain;
    quint64 size = 0;
    bool mini = false;
    QByteArray bytes;  // used when backing is null

    quint64 length() const { return backing ? size : quint64(bytes.size()); }
    bool read(char* dst, QString* error) const {
        if (!backing) {
            if (!bytes.isEmpty()) std::memcpy(dst, bytes.constData(), size_t(bytes.size()));
            return true;
        }
        return backing->readStream(start, size, mini, dst, error);
    }
};

struct Element;

}  // namespace detail

struct StorageNode {
    QString name;
    QByteArray clsid = QByteArray(16, '\0');
    quint32 stateBits = 0;
    quint64 ctime = 0;
    quint64 mtime = 0;
    int depth = 0;  // 0 for the root
    std::vector<std::unique_ptr<detail::Element>> children;  // in compound-file order
    std::unique_ptr<Storage> handle;
};

namespace detail {

struct Element {
    QString name;
    QString key;  // upper-cased name, the sort and lookup key
    ElementKind kind = ElementKind::Stream;
    StreamData stream;
    std::unique_ptr<StorageNode> storage;
};

// The format's sibling order: shorter names first, then the upper-cased names unit by unit.
inline int compareKeys(const QString& a, const QString& b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

QString upperKey(const QString& name);

}  // namespace detail
}  // namespace qv::cfb
