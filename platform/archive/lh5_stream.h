#pragma once
// A bare -lh5- bit stream (LZSS over an 8 KB window with static Huffman blocks, without any
// archive header around it) decoded in memory. libarchive reads LHA only through its archive
// headers, so this one table goes through liblhasa's raw decoder.

#include <QByteArray>

namespace qv::archive {

// Largest unpacked size a caller may ask for: an announced size is outside input.
constexpr qint64 kMaxLh5UnpackedSize = qint64(256) * 1024 * 1024;

// Decodes exactly `unpackedSize` bytes from `packed`. False (and `out` empty) when the size is
// outside 1..kMaxLh5UnpackedSize or the stream ends, or turns out damaged, before that many
// bytes came out. Decoding never reads past the end of `packed`.
bool DecodeLh5(const QByteArray& packed, qint64 unpackedSize, QByteArray& out);

}  // namespace qv::archive
