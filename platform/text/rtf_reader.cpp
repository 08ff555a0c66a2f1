/*
 * Turns RTF into runs of text with uniform formatting in a single pass over the characters.
 * Characters collect in a text buffer and \'hh bytes in a second one; both are flushed into a run
 * before a group boundary or a formatting word changes the state. Control words not listed here
 * are dropped, while their group's text is kept.
 */
#include "platform/text/rtf_reader.h"

#include "platform/text/codepage.h"

#include <QVector>

namespace qv::text {

namespace {

constexpr int kMaxDepth = 64;

// The formatting in force within one group: '{' saves a copy and '}' restores it, so a change made
// inside a group, Skip and UcSkip included, ends with it.
struct TState {
    bool Bold = false, Italic = false, Underline = false;
    int ColorIndex = 0;
    double Size = 0;
    bool Skip = false;
    int UcSkip = 1;
};

}  // namespace

QList<TRichRun> ReadRichText(const QString& rtf) {
    QList<TRichRun> runs;
    if (!rtf.trimmed().startsWith(QLatin1String("{\\rtf"))) {
        // Text that is not RTF comes back whole as one unformatted run; an empty string gives no
        // runs.
        if (!rtf.isEmpty()) runs.append(TRichRun{rtf});
        return runs;
    }
    QVector<TState> stack;
    TState st;
    QList<int> colors;  // the colour table
    bool inColorTable = false;
    int r = 0, g = 0, b = 0;
    // A double-byte character arrives as two escapes, such as \'d6\'d0, and decodes only when both
    // bytes are handed over together.
    QByteArray pendingBytes;  // \'hh bytes gathered into one code page 936 text
    QString text;
    int skipChars = 0;
    auto flushBytes = [&] {
        if (!pendingBytes.isEmpty()) {
            text += fromCp936(pendingBytes);
            pendingBytes.clear();
        }
    };
    auto emitText = [&](const QString& t) {
        if (st.Skip || t.isEmpty()) return;
        // Index 0 and indexes outside the table give colour 0.
        const int color = st.ColorIndex > 0 && st.ColorIndex < colors.size() ? colors[st.ColorIndex] : 0;
        // A new run starts only when the formatting differs from the last one, so \b followed by
        // \b0 with no text between splits nothing.
        if (runs.isEmpty() || runs.back().Bold != st.Bold || runs.back().Italic != st.Italic ||
            runs.back().Underline != st.Underline || runs.back().Color != color || runs.back().Size != st.Size)
            runs.append(TRichRun{QString(), st.Bold, st.Italic, st.Underline, color, st.Size});
        runs.back().Text += t;
    };
    auto flush = [&] {
        flushBytes();
        emitText(text);
        text.clear();
    };
    const int n = int(rtf.size());
    for (int i = 0; i < n;) {
        const QChar c = rtf[i];
        if (c == u'{') {
            flush();
            // Input nested deeper than the limit ends the reading here; the runs gathered so far
            // are still returned.
            if (stack.size() >= kMaxDepth) break;
            stack.push_back(st);
            ++i;
            continue;
        }
        if (c == u'}') {
            flush();
            if (inColorTable && stack.size() > 0) inColorTable = false;
            if (stack.isEmpty()) break;
            st = stack.back();
            stack.pop_back();
            ++i;
            continue;
        }
        if (c == u'\\') {
            ++i;
            if (i >= n) break;
            const QChar k = rtf[i];
            if (k == u'\'') {
                bool ok = false;
                const int v = rtf.mid(i + 1, 2).toInt(&ok, 16);
                i += 3;
                if (skipChars > 0) { --skipChars; continue; }
                if (ok && !st.Skip) pendingBytes.append(char(v));
                continue;
            }
            if (!k.isLetter()) {
                // Control symbols: \\ \{ \} stand for themselves; \* marks a destination.
                if (k == u'*') st.Skip = true;
                else if (k == u'~') { flushBytes(); text += QChar(0xA0); }
                else if (k == u'\\' || k == u'{' || k == u'}') { flushBytes(); text += k; }
                ++i;
                continue;
            }
            int j = i;
            while (j < n && rtf[j].isLetter() && j - i < 32) ++j;
            const QString word = rtf.mid(i, j - i);
            int sign = 1;
            if (j < n && rtf[j] == u'-') { sign = -1; ++j; }
            int k2 = j;
            while (k2 < n && rtf[k2].isDigit() && k2 - j < 10) ++k2;
            const bool hasArg = k2 > j;
            // A word without a number gets 1; hasArg tells \b (on) from \b0 (off).
            const int arg = hasArg ? sign * rtf.mid(j, k2 - j).toInt() : 1;
            i = k2;
            // One space after a control word is its delimiter and no text; a second one would be
            // kept.
            if (i < n && rtf[i] == u' ') ++i;
            if (word == u"par" || word == u"line") { flushBytes(); text += QLatin1Char('\n'); }
            else if (word == u"tab") { flushBytes(); text += QLatin1Char('\t'); }
            else if (word == u"b") { flush(); st.Bold = !hasArg || arg != 0; }
            else if (word == u"i") { flush(); st.Italic = !hasArg || arg != 0; }
            else if (word == u"ul") { flush(); st.Underline = !hasArg || arg != 0; }
            else if (word == u"ulnone") { flush(); st.Underline = false; }
            else if (word == u"plain") { flush(); st.Bold = st.Italic = st.Underline = false; st.ColorIndex = 0; }
            else if (word == u"cf") { flush(); st.ColorIndex = arg; }
            else if (word == u"fs") { flush(); st.Size = arg / 2.0; }
            else if (word == u"uc") st.UcSkip = std::max(0, arg);
            else if (word == u"u") {
                flushBytes();
                if (!st.Skip) text += QChar(char16_t(arg < 0 ? arg + 65536 : arg));
                skipChars = st.UcSkip;
            } else if (word == u"colortbl") { inColorTable = true; st.Skip = true; r = g = b = 0; }
            else if (word == u"red") r = arg;
            else if (word == u"green") g = arg;
            else if (word == u"blue") b = arg;
            else if (word == u"fonttbl" || word == u"stylesheet" || word == u"info" || word == u"pict" ||
                     word == u"header" || word == u"footer" || word == u"object")
                st.Skip = true;
            continue;
        }
        if (inColorTable && c == u';') {
            // Red sits in the low byte: \red255\green128\blue0 gives 0x0080FF. A table that opens
            // with ';' fills index 0 with 0, so its first real colour is \cf1.
            if (colors.size() < 1024) colors.append(r | (g << 8) | (b << 16));
            r = g = b = 0;
            ++i;
            continue;
        }
        // Raw line ends only wrap the source; they are no text and do not use up a fallback
        // character.
        if (c == u'\r' || c == u'\n') { ++i; continue; }
        if (skipChars > 0) { --skipChars; ++i; continue; }
        flushBytes();
        if (!st.Skip) text += c;
        ++i;
    }
    flush();
    return runs;
}

QString RichPlainText(const QString& rtf) {
    QString out;
    for (const TRichRun& r : ReadRichText(rtf)) out += r.Text;
    while (out.endsWith(QLatin1Char('\n'))) out.chop(1);
    return out;
}

}  // namespace qv::text
