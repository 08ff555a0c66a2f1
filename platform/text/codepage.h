#pragma once
// Code page 936 (GBK, a superset of GB2312) for text on disk. Text in memory is QString;
// these helpers are the only place where it becomes bytes and back. Where the design counts
// or cuts text by bytes, callers use the *Bytes helpers here.

#include <QByteArray>
#include <QString>

namespace qv::text {

QByteArray toCp936(const QString& text);              // unmappable characters become '?'
QByteArray toCp936(const QString& text, bool* lossless);
QString fromCp936(const QByteArray& bytes);
QString fromCp936(const char* data, qsizetype size);
bool cp936CanHold(const QString& text);

// GB2312 files: read and written through the same GBK codec (its superset).
QByteArray toGb2312(const QString& text);
QString fromGb2312(const QByteArray& bytes);

// Byte length of the code page 936 form.
qsizetype cp936Length(const QString& text);
// The longest prefix whose code page 936 form has at most maxBytes bytes; a double-byte
// character is never cut in half.
QString cp936LeftBytes(const QString& text, qsizetype maxBytes);

// Byte-indexed operations of the script language's ANSI string (1-based positions, as its
// Copy/Pos/Delete/Insert count them) work on QByteArray in code page 936 directly.

// Decodes an XML file's bytes by its declared encoding (GB2312/GBK/UTF-8, UTF-8 when none).
QString decodeXmlBytes(const QByteArray& bytes);

}  // namespace qv::text
