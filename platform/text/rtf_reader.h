#pragma once
// A small bounded reader of rich text (RTF): the text with its runs of bold, italic,
// underline, colour and size. Destination groups (font and colour tables, pictures,
// stylesheets) are skipped; \'hh bytes are code page 936; \uN is a character. Nesting and
// length are bounded, so a damaged text gives a short result, never a long walk.

#include <QList>
#include <QString>

namespace qv::text {

struct TRichRun {
    QString Text;
    bool Bold = false, Italic = false, Underline = false;
    int Color = 0;        // 0x00BBGGRR as the colour table gives it; 0 black
    double Size = 0;      // points; 0 when the text gives none
};

// Runs in order; a text that is not RTF is one plain run.
QList<TRichRun> ReadRichText(const QString& rtf);
QString RichPlainText(const QString& rtf);

}  // namespace qv::text
