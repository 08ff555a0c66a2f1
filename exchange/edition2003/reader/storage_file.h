#pragma once
// The .ys5 container: a 32-bit announced size, then the compound file packed with -lh5-.
// Unpacked in memory only: the reader writes no file anywhere.

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>

namespace qv::cfb {
class CompoundFile;
}

namespace qv::edition2003 {

// The unpacked data of a file: false when it is damaged. An announced size of 0 or less gives
// an empty result (the file is then its own compound file).
bool UnpackYs5(const QByteArray& file, QByteArray& unpacked);

// One opened compound file whose root streams are the objects of a project.
class TOrvikStorage {
public:
    ~TOrvikStorage();
    // The file read and unpacked; none when it cannot be read or is no compound file.
    static std::unique_ptr<TOrvikStorage> Open(const QString& path);
    static std::unique_ptr<TOrvikStorage> FromFileBytes(const QByteArray& fileBytes);
    std::optional<QByteArray> Stream(const QString& name) const;

private:
    TOrvikStorage() = default;
    std::unique_ptr<cfb::CompoundFile> file_;
};

}  // namespace qv::edition2003
