#pragma once
// Compound files (MS-CFB): a file system in a file, with storages (folders) and streams.
// Written as version 3 (512-byte sectors), read as version 3 or 4. Opening parses the
// header, FAT, DIFAT, mini FAT and directory; stream bytes are read only when asked for.
// Changes are kept in memory and written by commit(): the whole new image goes to a
// temporary file beside the target, is flushed and renamed over it, so a failed commit
// leaves the previous file as it was.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace qv::cfb {

enum class ElementKind : uint8_t { Storage = 1, Stream = 2 };

struct ElementInfo {
    QString name;
    ElementKind kind = ElementKind::Stream;
    quint64 size = 0;  // stream size in bytes; 0 for storages
};

class CompoundFile;
struct StorageNode;

// Whether name may name an element: 1 to 31 UTF-16 units, none of "/", "\\", ":", "!" or NUL.
bool IsValidElementName(const QString& name);

// A storage inside an open compound file. Handles belong to their CompoundFile and stay
// valid until it is destroyed or the storage itself is removed or replaced. Element names
// are at most 31 UTF-16 units and compare without regard to letter case, as the format
// says; a name that breaks the rules fails the operation.
class Storage {
public:
    // The elements in compound-file order: shorter names first, then by upper-cased name.
    QList<ElementInfo> elements() const;
    std::optional<ElementInfo> element(const QString& name) const;
    bool hasStream(const QString& name) const;
    bool hasStorage(const QString& name) const;

    Storage* openStorage(const QString& name);    // nullptr when there is no such storage
    Storage* createStorage(const QString& name);  // replaces any element of that name
    Storage* openOrCreateStorage(const QString& name);

    // The whole stream; nullopt (with error()) when it is missing or its chain is damaged.
    std::optional<QByteArray> readStream(const QString& name) const;
    // Creates the stream or replaces its content.
    bool writeStream(const QString& name, const QByteArray& data);
    // Copies the stored bytes of a stream of another (or the same) open file. The bytes are
    // read when this file is committed; the source may be closed or committed before that.
    bool copyStreamFrom(const Storage& source, const QString& sourceName, const QString& destName);
    // Copies a whole storage of another (or the same) open file, replacing destName.
    bool copyStorageFrom(const Storage& source, const QString& sourceName, const QString& destName);
    bool removeElement(const QString& name);
    bool renameElement(const QString& oldName, const QString& newName);

    QString name() const;
    CompoundFile* file() const { return file_; }
    QString error() const;  // the reason of the last failed call on this file

private:
    friend class CompoundFile;
    Storage(CompoundFile* file, StorageNode* node) : file_(file), node_(node) {}
    CompoundFile* file_;
    StorageNode* node_;
};

class CompoundFile {
public:
    enum class Mode {
        ReadOnlyShared,      // no lock, no writes: header reads and previews
        ReadWriteExclusive,  // an advisory exclusive lock (flock) held while open
    };

    // True when the file exists and begins with the compound-file signature and a
    // header that parses.
    static bool isCompoundFile(const QString& path);

    // nullptr and *error on failure (missing, locked by another holder, damaged).
    static std::unique_ptr<CompoundFile> open(const QString& path, Mode mode,
                                              QString* error = nullptr);
    // A new, empty compound file at path, replacing whatever is there (written at once).
    static std::unique_ptr<CompoundFile> create(const QString& path, QString* error = nullptr);
    // A new, empty compound file that lives in memory until writeImage() puts it into a file
    // the caller opened (and holds): the caller chooses the file's name and lock.
    static std::unique_ptr<CompoundFile> createDetached();
    // A compound file read from bytes in memory (read-only), and the image of a file.
    static std::unique_ptr<CompoundFile> fromBytes(const QByteArray& bytes,
                                                   QString* error = nullptr);

    ~CompoundFile();  // commits pending changes of a writable file, best effort
    CompoundFile(const CompoundFile&) = delete;
    CompoundFile& operator=(const CompoundFile&) = delete;

    Storage* root();
    QString path() const;
    Mode mode() const;
    bool isModified() const;

    // Writes the current tree to path() atomically; the file stays open (and locked) on the
    // new image. False, with error(), when anything fails; the old file is then unchanged.
    bool commit();
    // Forgets the pending changes so that closing writes nothing: for a file about to be
    // deleted (a work copy), where a last commit would only rewrite it. The file on disk stays
    // as the last commit left it; reads of the open tree still see the changes.
    void discard();
    // Writes the complete image from the start of the open descriptor and flushes it to disk;
    // false, with error() naming the cause in the system's words, when anything fails.
    bool writeImage(int fd);
    // The complete image that commit() would write.
    std::optional<QByteArray> toBytes();

    QString error() const;

    struct Impl;

private:
    explicit CompoundFile(std::unique_ptr<Impl> impl);
    static Storage* handleFor(CompoundFile* file, StorageNode* node);
    std::unique_ptr<Impl> d;
    friend class Storage;
};

}  // namespace qv::cfb
