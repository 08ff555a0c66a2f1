#pragma once
// Rich text as a rich edit writes it (RTF) over QTextDocument, which Qt neither reads nor
// writes as RTF: paragraphs, font name and size, bold, italic, underline, strike-out,
// alignment and bullets; \'hh bytes are code page 936, \uN a character. Pictures, objects and
// other destinations are skipped, group nesting is bounded, and content that does not begin
// with "{\rtf" is plain code-page text.

#include <QByteArray>

class QTextDocument;

namespace qv::richtext {

// Replaces the document's content.
void ReadRtf(const QByteArray& ARtf, QTextDocument& ADocument);
// The document as RTF (code page 936).
QByteArray WriteRtf(const QTextDocument& ADocument);

}  // namespace qv::richtext
