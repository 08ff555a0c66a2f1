#pragma once
// Internal: lays out a storage tree as a version-3 image and writes it in large blocks.

#include "platform/storage/storage_tree.h"

namespace qv::cfb::detail {

// Where the image goes: a file descriptor (buffered, written in large blocks) or memory.
class Sink {
public:
    explicit Sink(int fd);
    explicit Sink(QByteArray* out, quint64 expectedSize);
    // n writable bytes at the end of the image; valid until the next call.
    char* space(size_t n);
    bool write(const char* p, size_t n);
    bool finish();
    bool failed() const { return failed_; }

    static constexpr size_t kChunk = size_t(4) << 20;

private:
    bool flush();
    int fd_ = -1;
    QByteArray* out_ = nullptr;
    QByteArray buffer_;
    bool failed_ = false;
};

class ImageWriter {
public:
    explicit ImageWriter(StorageNode& root);
    ~ImageWriter();
    bool layout(QString* error);
    quint64 imageSize() const;
    bool write(Sink& sink, QString* error);

    // After the image is in place: turns every stream into a reference to it.
    void rebase(const std::shared_ptr<const Backing>& image);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace qv::cfb::detail
