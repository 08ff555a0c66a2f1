#pragma once

#include <QByteArray>
#include <optional>

class QString;

namespace qv::sealbox {

// The whole content of a regular file, at most maxSize bytes; nothing for a missing or
// unreadable file, a directory, a device or a pipe (which could block or never end), or a
// file larger than maxSize.
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxSize);

}  // namespace qv::sealbox
