#include "platform/richtext/rtf_document.h"

#include "platform/text/codepage.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <vector>

namespace qv::richtext {

namespace {

// The stack starts with one entry, so 63 groups can be open at once and the 64th opening brace
// stops the reading.
constexpr int kMaxDepth = 64;

// One entry of the group stack: an opening brace copies it and the closing brace drops the copy,
// which undoes every change made inside. Skip and FontTable therefore also hold for nested groups.
struct TCharState {
    bool Bold = false, Italic = false, Underline = false, Strike = false;
    // Half points, so 24 is 12 pt.
    int HalfPoints = 24;
    int Font = 0;
    bool Skip = false;      // inside a destination that holds no text
    bool FontTable = false;
    int Uc = 1;             // bytes that stand in for a \uN character
};

// Not part of the group stack, so what a group sets here outlasts its closing brace. The bullet
// relies on that, since its control words sit in a group of their own.
struct TParaState {
    Qt::Alignment Align = Qt::AlignLeft;
    bool Bullet = false;
};

class TReader {
public:
    // Keeps references to the bytes and the document, so both must outlive the reader.
    TReader(const QByteArray& bytes, QTextDocument& doc) : fIn(bytes), fDoc(doc), fCursor(&doc) {}

    void Run() {
        fDoc.clear();
        fCursor = QTextCursor(&fDoc);
        // The base entry is never popped, so state() always has something to return.
        std::vector<TCharState> stack{TCharState{}};
        // True until the first text or break. The document already has one block, which takes the
        // paragraph format at that point.
        bool firstBlock = true;
        int skipBytes = 0;
        qsizetype i = 0;
        const qsizetype n = fIn.size();
        auto state = [&]() -> TCharState& { return stack.back(); };
        while (i < n) {
            const char c = fIn[i];
            if (c == '{') {
                flush(state());
                if (int(stack.size()) >= kMaxDepth)
                    return;  // damaged: what was read stays
                stack.push_back(state());
                ++i;
                continue;
            }
            if (c == '}') {
                // Text gathered inside the group goes in before its state is dropped.
                flush(state());
                if (state().FontTable && !stack.empty())
                    endFontName();
                // A closing brace without an open group ends the reading; the pending text and the
                // last block are still dealt with below.
                if (stack.size() <= 1)
                    break;
                stack.pop_back();
                ++i;
                continue;
            }
            // Line breaks in the source are only layout; paragraphs come from \par.
            if (c == '\r' || c == '\n') {
                ++i;
                continue;
            }
            if (c != '\\') {
                if (skipBytes > 0) {
                    --skipBytes;
                } else if (state().FontTable) {
                    if (c == ';')
                        endFontName();
                    else
                        fFontName.append(c);
                } else if (!state().Skip) {
                    // Bytes are stored undecoded, because a character in this code page can take
                    // two of them.
                    text(state(), firstBlock).append(c);
                }
                ++i;
                continue;
            }
            // A control: \x symbol, \'hh, or a word with an optional number.
            ++i;
            if (i >= n)
                break;
            const char s = fIn[i];
            if (s == '\\' || s == '{' || s == '}') {
                if (!state().Skip && !state().FontTable)
                    text(state(), firstBlock).append(s);
                else if (state().FontTable)
                    fFontName.append(s);
                ++i;
                continue;
            }
            if (s == '\'') {
                const int value = fIn.mid(i + 1, 2).toInt(nullptr, 16);
                // Passes the quote and its two hex digits: \'b7 adds the byte 183.
                i += 3;
                if (skipBytes > 0) {
                    --skipBytes;
                } else if (state().FontTable) {
                    fFontName.append(char(value));
                } else if (!state().Skip) {
                    text(state(), firstBlock).append(char(value));
                }
                continue;
            }
            if (s == '*') {
                // Marks the rest of the group as holding no text. Control words still reach
                // control, which looks for the bullet words before it checks Skip.
                state().Skip = true;
                ++i;
                continue;
            }
            if (s == '~') {
                if (!state().Skip)
                    text(state(), firstBlock).append(' ');
                ++i;
                continue;
            }
            // Other control symbols are dropped without effect.
            if (!QChar::isLetter(uchar(s))) {
                ++i;
                continue;
            }
            qsizetype start = i;
            while (i < n && QChar::isLetter(uchar(fIn[i])))
                ++i;
            const QByteArray word = fIn.mid(start, i - start);
            bool hasNumber = false;
            int number = 0;
            start = i;
            if (i < n && (fIn[i] == '-' || QChar::isDigit(uchar(fIn[i])))) {
                ++i;
                while (i < n && QChar::isDigit(uchar(fIn[i])))
                    ++i;
                number = fIn.mid(start, i - start).toInt();
                hasNumber = true;
            }
            // One space after a control word belongs to the word. In "\fs24  x" the first space is
            // consumed and the second is text.
            if (i < n && fIn[i] == ' ')
                ++i;
            control(word, hasNumber, number, stack, firstBlock, skipBytes);
        }
        flush(state());
        // The paragraph mark that ends the last paragraph opens no empty one.
        QTextBlock last = fDoc.lastBlock();
        if (fDoc.blockCount() > 1 && last.text().isEmpty()) {
            QTextCursor c(last);
            // Selecting backwards from the empty block covers just the paragraph break, and
            // removing it joins that block to the one before.
            c.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            c.removeSelectedText();
        }
    }

private:
    // Returns the buffer for the caller to append to. Bytes of another format are inserted first,
    // so the buffer holds a single format at any time.
    QByteArray& text(const TCharState& s, bool& firstBlock) {
        if (!fPending.isEmpty() && !sameFormat(s))
            flush(fPendingState);
        if (firstBlock) {
            applyBlock();
            firstBlock = false;
        }
        fPendingState = s;
        fHasPending = true;
        return fPending;
    }
    bool sameFormat(const TCharState& s) const {
        return fHasPending && s.Bold == fPendingState.Bold && s.Italic == fPendingState.Italic &&
               s.Underline == fPendingState.Underline && s.Strike == fPendingState.Strike &&
               s.HalfPoints == fPendingState.HalfPoints && s.Font == fPendingState.Font;
    }
    // Uses the format saved with the bytes and ignores its argument, so it is correct even when
    // the current state has already changed.
    void flush(const TCharState&) {
        if (fPending.isEmpty())
            return;
        fCursor.insertText(text::fromCp936(fPending), charFormat(fPendingState));
        fPending.clear();
        fHasPending = false;
    }
    void applyBlock() { applyParaNow(); }
    QTextCharFormat charFormat(const TCharState& s) const {
        QTextCharFormat f;
        f.setFontWeight(s.Bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(s.Italic);
        f.setFontUnderline(s.Underline);
        f.setFontStrikeOut(s.Strike);
        if (s.HalfPoints > 0)
            f.setFontPointSize(s.HalfPoints / 2.0);
        // A font number that the table does not define leaves the family unset, so the document's
        // default applies.
        if (fFonts.contains(s.Font))
            f.setFontFamilies({fFonts.value(s.Font)});
        return f;
    }
    // Called at both the semicolon and the closing brace. The second call finds no open entry and
    // stores nothing.
    void endFontName() {
        if (fFontIndex >= 0 && !fFontName.isEmpty())
            fFonts.insert(fFontIndex, text::fromCp936(fFontName).trimmed());
        fFontName.clear();
        fFontIndex = -1;
    }
    void control(const QByteArray& w, bool hasNumber, int v, std::vector<TCharState>& stack, bool& firstBlock,
                 int& skipBytes) {
        TCharState& s = stack.back();
        auto toggle = [&](bool& field) {
            // "\b" and "\b1" switch on, "\b0" switches off. Text gathered so far is inserted
            // before the field changes.
            if (!s.Skip)
                flushIfChanging();
            field = !hasNumber || v != 0;
        };
        if (w == "fonttbl") {
            s.FontTable = true;
            return;
        }
        // Must stay ahead of the Skip test: WriteRtf puts these words in a \* group, where
        // everything else is ignored.
        if (w == "pnlvlblt" || w == "pn") {
            fPara.Bullet = true;
            applyParaNow();
            return;
        }
        // In the font table only \f matters: it closes the entry before and opens a new one. The
        // characters that follow become the name.
        if (s.FontTable) {
            if (w == "f") {
                endFontName();
                fFontIndex = v;
            }
            return;
        }
        static const QByteArray skipped[] = {"colortbl", "stylesheet", "info", "pict", "object", "pntext",
                                             "themedata", "header", "footer", "listtable", "listoverridetable",
                                             "generator", "xmlnstbl", "latentstyles", "datastore", "fldinst"};
        for (const QByteArray& d : skipped)
            if (w == d) {
                // Lasts until the group closes. This drops the bullet character of \pntext, which
                // would otherwise appear next to the bullet the list draws itself.
                s.Skip = true;
                return;
            }
        if (s.Skip)
            return;
        if (w == "par") {
            flush(s);
            if (firstBlock) {
                applyBlock();
                firstBlock = false;
            }
            fCursor.insertBlock();
            // The new block starts from a format with nothing but the alignment. While the bullet
            // is on, it then joins the list of the block above, so a \par without \pard continues
            // that list.
            QTextBlockFormat b;
            b.setAlignment(fPara.Align);
            fCursor.setBlockFormat(b);
            if (fPara.Bullet) {
                if (QTextList* list = fCursor.block().previous().textList())
                    list->add(fCursor.block());
            } else if (QTextList* list = fCursor.currentList()) {
                list->remove(fCursor.block());
                fCursor.setBlockFormat(b);
            }
        } else if (w == "pard") {
            flush(s);
            fPara = TParaState{};
            applyParaNow();
        } else if (w == "qc" || w == "qr" || w == "ql" || w == "qj") {
            fPara.Align = w == "qc" ? Qt::AlignHCenter : w == "qr" ? Qt::AlignRight
                          : w == "qj"                 ? Qt::AlignJustify
                                                      : Qt::AlignLeft;
            applyParaNow();
        } else if (w == "line") {
            flush(s);
            if (firstBlock) {
                applyBlock();
                firstBlock = false;
            }
            // A line separator breaks the line but stays in the same paragraph.
            fCursor.insertText(QString(QChar::LineSeparator));
        } else if (w == "tab") {
            text(s, firstBlock).append('\t');
        } else if (w == "b") {
            toggle(s.Bold);
        } else if (w == "i") {
            toggle(s.Italic);
        } else if (w == "ul") {
            toggle(s.Underline);
        } else if (w == "ulnone") {
            flushIfChanging();
            s.Underline = false;
        } else if (w == "strike") {
            toggle(s.Strike);
        } else if (w == "fs") {
            flushIfChanging();
            s.HalfPoints = v;
        } else if (w == "f") {
            flushIfChanging();
            s.Font = v;
        } else if (w == "plain") {
            // Resets the styles and the size but leaves the font number as it is.
            flushIfChanging();
            s.Bold = s.Italic = s.Underline = s.Strike = false;
            s.HalfPoints = 24;
        } else if (w == "uc") {
            s.Uc = v;
        } else if (w == "u") {
            // The character is inserted directly, because the buffer holds code page bytes.
            // Pending text must go first to keep the order.
            flush(s);
            if (firstBlock) {
                applyBlock();
                firstBlock = false;
            }
            // The number is a signed 16-bit value: -3917 + 65536 gives 61619, which is U+F0B3.
            fCursor.insertText(QString(QChar(char16_t(v < 0 ? v + 65536 : v))), charFormat(s));
            skipBytes = s.Uc;
        }
    }
    void flushIfChanging() { flush(fPendingState); }
    void applyParaNow() {
        // Starts from the block's present format, so only the alignment changes.
        QTextBlockFormat b = fCursor.blockFormat();
        b.setAlignment(fPara.Align);
        fCursor.setBlockFormat(b);
        // "\pard" ends the bullet: the block a "\par" added to the list while the bullet was on
        // leaves it again, so that reading what was written gives what was written.
        if (!fPara.Bullet) {
            if (QTextList* list = fCursor.currentList()) {
                list->remove(fCursor.block());
                QTextBlockFormat plain;
                plain.setAlignment(fPara.Align);
                fCursor.setBlockFormat(plain);
            }
        }
        // \pn and \pnlvlblt both lead here for one paragraph; the check keeps the second from
        // creating another list.
        if (fPara.Bullet && !fCursor.currentList()) {
            QTextListFormat l;
            l.setStyle(QTextListFormat::ListDisc);
            fCursor.createList(l);
        }
    }

    const QByteArray& fIn;
    QTextDocument& fDoc;
    QTextCursor fCursor;
    QByteArray fPending;
    // The format of the bytes in fPending, which can differ from the top of the stack.
    TCharState fPendingState;
    bool fHasPending = false;
    TParaState fPara;
    QHash<int, QString> fFonts;
    QByteArray fFontName;
    // Number of the font entry being read, or -1 when none is open.
    int fFontIndex = -1;
};

// Gives plain ASCII whatever the text. The space after \tab and \line ends the word, and the
// reader consumes it.
QByteArray escape(const QString& text) {
    QByteArray out;
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator) {
            out += "\\line ";
        } else if (u < 0x80) {
            out += char(u);
        } else {
            bool lossless = false;
            const QByteArray bytes = text::toCp936(QString(ch), &lossless);
            if (lossless) {
                // A character that survives the code page is written as hex bytes: U+4E2D becomes
                // \'d6\'d0. The cast to uchar keeps bytes above 0x7F from turning negative.
                for (const char b : bytes)
                    out += "\\'" + QByteArray::number(uchar(b), 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(qint16(u)) + '?';
            }
        }
    }
    return out;
}

}  // namespace

// Input that does not begin with the RTF signature is taken as plain text in the same code page.
void ReadRtf(const QByteArray& rtf, QTextDocument& doc) {
    if (!rtf.startsWith("{\\rtf")) {
        doc.setPlainText(text::fromCp936(rtf));
        return;
    }
    TReader(rtf, doc).Run();
}

QByteArray WriteRtf(const QTextDocument& doc) {
    QStringList fonts;
    // Returns the font's place in the table and adds it if new. An empty family counts as the
    // default font.
    auto fontIndex = [&](const QString& family) {
        const QString name = family.isEmpty() ? QStringLiteral("宋体") : family;
        qsizetype at = fonts.indexOf(name);
        if (at < 0) {
            fonts << name;
            at = fonts.size() - 1;
        }
        return int(at);
    };
    // Registered first so that it gets number 0, which \deff0 in the header names as the default.
    fontIndex(QStringLiteral("宋体"));
    QByteArray body;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        // \pard starts every block, so alignment and bullet do not carry over from the one before.
        // Left needs no word, as it is what \pard resets to.
        body += "\\pard";
        const Qt::Alignment a = block.blockFormat().alignment();
        if (a & Qt::AlignHCenter)
            body += "\\qc";
        else if (a & Qt::AlignRight)
            body += "\\qr";
        else if (a & Qt::AlignJustify)
            body += "\\qj";
        // \pntext serves readers that do not know \pn. ReadRtf skips it and takes the bullet from
        // the second group.
        if (block.textList())
            body += "{\\pntext\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\'b7}}\\fi-200\\li200";
        body += ' ';
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid())
                continue;
            const QTextCharFormat c = f.charFormat();
            const QStringList families = c.fontFamilies().toStringList();
            // \plain clears what the previous fragment switched on, so below only the styles that
            // are on need a word.
            body += "\\plain\\f" + QByteArray::number(fontIndex(families.value(0)));
            // A fragment without a point size is written as 12 pt. Sizes are rounded to half
            // points: 10.5 becomes \fs21 and 10.3 does too.
            const double size = c.fontPointSize() > 0 ? c.fontPointSize() : 12;
            body += "\\fs" + QByteArray::number(qRound(size * 2));
            if (c.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (c.fontItalic())
                body += "\\i";
            if (c.fontUnderline())
                body += "\\ul";
            if (c.fontStrikeOut())
                body += "\\strike";
            // This space ends the last control word, so spaces at the start of the text itself
            // survive reading.
            body += ' ' + escape(f.text());
        }
        // The last block gets its \par too; on reading, the empty paragraph this opens is removed
        // again.
        body += "\\par\r\n";
    }
    // The table can be written only now, because the loop above was still adding fonts.
    QByteArray out = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl";
    for (int i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset134 " + escape(fonts[i]) + ";}";
    out += "}\r\n" + body + "}";
    return out;
}

}  // namespace qv::richtext
