#pragma once
// Our own -lh5- encoder (LZSS over an 8 KB window, static Huffman blocks), writing the bare
// bit stream without archive headers, so that tests make packed files of their own.

#include <QByteArray>

namespace qv::testsupport::ys5 {

// maxBlockSymbols bounds the symbols of one block, so that small inputs can span several
// blocks; useMatches false writes literals only.
QByteArray PackLh5(const QByteArray& data, int maxBlockSymbols = 65535, bool useMatches = true);

}  // namespace qv::testsupport::ys5
