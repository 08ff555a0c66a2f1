/*
 * Turns settings files into a tree of elements and back. Loading decodes the bytes, repairs
 * element names that start with a digit and feeds the parser, which tracks the open elements on a
 * stack; a file that cannot be opened or parsed gives null. Saving builds the whole text first and
 * then picks the encoding: code page 936 with character references when all names fit it,
 * otherwise UTF-8 under its own declaration. Elements own their children, so pointers from the
 * lookups die with the tree.
 */
#include "app/system/settings_xml.h"

#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qv::app {

const char16_t* const kSettingsWarning = u"非专业人员，不要随意更改。否则会引起软件无法启动。";

namespace {
// Settings files are a few kilobytes; a larger file is not ours.
constexpr qint64 kMaxSettingsFileBytes = 16 * 1024 * 1024;
// Limits the nesting of parsed trees, and with it the recursion of writeElement and namesFit over
// them.
constexpr int kMaxDepth = 64;
}  // namespace

// The base class gets the message as UTF-8 bytes, while FMessage keeps the QString for display.
ESettingsError::ESettingsError(const QString& message)
    : std::runtime_error(message.toStdString()), FMessage(message) {}

// The first match in document order wins; later children of the same name are reached only through
// Child.
TXmlElement* TXmlElement::Find(const QString& name) const {
    for (const auto& c : FChildren)
        if (c->FName.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    return nullptr;
}

// Empty parts are skipped, so "a//b" equals "a/b" and an empty path gives this element itself.
// That case is why the walk starts from a const pointer and casts at the end.
TXmlElement* TXmlElement::FindPath(const QString& path) const {
    const TXmlElement* e = this;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        e = e->Find(part);
        if (!e)
            return nullptr;
    }
    return const_cast<TXmlElement*>(e);
}

TXmlElement* TXmlElement::FindOrAdd(const QString& name) {
    if (TXmlElement* e = Find(name))
        return e;
    return Add(name);
}

// Adds without looking for an existing child of that name. The returned pointer stays valid while
// the vector grows, because only the owning pointers move.
TXmlElement* TXmlElement::Add(const QString& name) {
    FChildren.push_back(std::make_unique<TXmlElement>(name));
    return FChildren.back().get();
}

TXmlElement* TXmlElement::AddText(const QString& name, const QString& text) {
    TXmlElement* e = Add(name);
    e->FText = text;
    return e;
}

TXmlElement* TXmlElement::AddBool(const QString& name, bool value) {
    return AddText(name, BoolText(value));
}

TXmlElement* TXmlElement::AddInt(const QString& name, qint64 value) {
    return AddText(name, rtl::IntToStr(value));
}

QString TXmlElement::Attr(const QString& name, const QString& fallback) const {
    for (const auto& a : FAttrs)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return a.second;
    return fallback;
}

// Tells a missing attribute from one with an empty value, which Attr with its default fallback
// does not.
bool TXmlElement::HasAttr(const QString& name) const {
    for (const auto& a : FAttrs)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Replacing a value keeps the position and the spelling of the name already there, so names that
// differ only in case share one entry.
void TXmlElement::SetAttr(const QString& name, const QString& value) {
    for (auto& a : FAttrs)
        if (a.first.compare(name, Qt::CaseInsensitive) == 0) {
            a.second = value;
            return;
        }
    FAttrs.append({name, value});
}

// The fallback stands for a missing element only; an element that is present but empty gives an
// empty text.
QString TXmlElement::ReadText(const QString& path, const QString& fallback) const {
    const TXmlElement* e = FindPath(path);
    return e ? e->FText : fallback;
}

qint32 TXmlElement::ReadInt(const QString& path, qint32 fallback) const {
    const TXmlElement* e = FindPath(path);
    qint32 v = 0;
    return e && rtl::TryStrToInt(e->FText, v) ? v : fallback;
}

bool TXmlElement::ReadBool(const QString& path, bool fallback) const {
    const TXmlElement* e = FindPath(path);
    bool v = false;
    return e && TryReadBool(e->FText, v) ? v : fallback;
}

double TXmlElement::ReadFloat(const QString& path, double fallback) const {
    const TXmlElement* e = FindPath(path);
    double v = 0;
    return e && rtl::TryStrToFloat(e->FText, v) ? v : fallback;
}

QString BoolText(bool value) {
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Blanks around the word are ignored. Other texts, "1" and "0" included, are refused and leave
// value untouched.
bool TryReadBool(const QString& text, bool& value) {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return true;
    }
    return false;
}

std::unique_ptr<TXmlElement> ParseXml(const QString& text) {
    QXmlStreamReader reader(text);
    std::unique_ptr<TXmlElement> root;
    std::vector<TXmlElement*> stack;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The stack holds the ancestors of the new element, so level 64 is still read and
            // level 65 rejects the whole text.
            if (stack.size() >= static_cast<size_t>(kMaxDepth))
                return nullptr;
            TXmlElement* e;
            if (stack.empty()) {
                if (root)
                    return nullptr;
                // name() is the local part, so a namespace prefix is not kept.
                root = std::make_unique<TXmlElement>(reader.name().toString());
                e = root.get();
            } else {
                e = stack.back()->Add(reader.name().toString());
            }
            for (const auto& a : reader.attributes())
                e->SetAttr(a.name().toString(), a.value().toString());
            stack.push_back(e);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.empty())
                stack.pop_back();
        } else if (token == QXmlStreamReader::Characters && !stack.empty() &&
                   !reader.isWhitespace()) {
            // One element's text can arrive in several pieces, for instance around a child
            // element, so pieces are appended. Those holding only white space were skipped above.
            stack.back()->SetText(stack.back()->Text() + reader.text().toString());
        }
    }
    // The loop also ends at a syntax error, with a partly built tree that must not be returned.
    // Empty input counts as an error too.
    if (reader.hasError())
        return nullptr;
    return root;
}

std::unique_ptr<TXmlElement> LoadXmlFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxSettingsFileBytes)
        return nullptr;
    QString text = text::decodeXmlBytes(f.readAll());
    // Older files name the rows of some tables by their number ("<1>"), which is no XML
    // name; read them as "_1", the name they are written under now.
    static const QRegularExpression numbered(QStringLiteral("<(/?)([0-9])"));
    // Works on the raw text because the parser would stop at such a name: "<12>" becomes "<_12>"
    // and "</12>" becomes "</_12>".
    text.replace(numbered, QStringLiteral("<\\1_\\2"));
    return ParseXml(text);
}

namespace {
// Attributes must be written while the start tag is still open. Text goes ahead of all children,
// so text that stood between children moves to the front.
void writeElement(QXmlStreamWriter& w, const TXmlElement& e) {
    w.writeStartElement(e.Name());
    for (const auto& a : e.Attrs())
        w.writeAttribute(a.first, a.second);
    if (!e.Text().isEmpty())
        w.writeCharacters(e.Text());
    for (int i = 0; i < e.ChildCount(); ++i)
        writeElement(w, *e.Child(i));
    w.writeEndElement();
}
}  // namespace

QString SerializeXml(const TXmlElement& root, bool withWarning) {
    QString body;
    QXmlStreamWriter w(&body);
    w.setAutoFormatting(false);
    if (withWarning)
        w.writeComment(QString::fromUtf16(kSettingsWarning));
    writeElement(w, root);
    // The encoding named here is only a label on a QString; SaveXmlFile makes the bytes agree with
    // it.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>") + body;
}

namespace {

// Checks element and attribute names through the whole tree. Texts and values are left out because
// they can be written as references.
bool namesFit(const TXmlElement& e) {
    if (!text::cp936CanHold(e.Name()))
        return false;
    for (const auto& a : e.Attrs())
        if (!text::cp936CanHold(a.first))
            return false;
    for (int i = 0; i < e.ChildCount(); ++i)
        if (!namesFit(*e.Child(i)))
            return false;
    return true;
}

// The file in its code page, each character the code page lacks written as a character
// reference, which every reader turns back into that character (a folder "D:\Jörg" stays
// itself). Only for text and attribute values: names are checked to fit first.
QByteArray withReferences(const QString& xml) {
    if (text::cp936CanHold(xml))
        return text::toGb2312(xml);
    QByteArray out;
    for (qsizetype i = 0; i < xml.size();) {
        // A surrogate pair is taken as one piece, so U+1F600 gives the single reference
        // "&#128512;" and not two halves that are no characters in XML.
        const qsizetype n = xml.at(i).isHighSurrogate() && i + 1 < xml.size() ? 2 : 1;
        const QString piece = xml.mid(i, n);
        bool lossless = false;
        const QByteArray bytes = text::toCp936(piece, &lossless);
        out += lossless ? bytes
                        : "&#" + QByteArray::number(n == 2 ? QChar::surrogateToUcs4(piece.at(0), piece.at(1))
                                                           : uint(piece.at(0).unicode())) + ';';
        i += n;
    }
    return out;
}

}  // namespace

void SaveXmlFile(const QString& path, const TXmlElement& root, bool withWarning) {
    // The text arrives declaring GB2312. The UTF-8 branch below cuts it behind the first "?>", the
    // end of that declaration, and puts its own in front.
    const QString xml = SerializeXml(root, withWarning);
    // A name the code page cannot hold cannot be written as a reference: such a file is
    // written in UTF-8, which holds every name, rather than with names turned into "?".
    const QByteArray bytes =
        namesFit(root) ? withReferences(xml)
                       : (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
                          xml.mid(xml.indexOf(QStringLiteral("?>")) + 2))
                             .toUtf8();
    // QSaveFile does not create folders. The result needs no test here, since opening then fails
    // and raises the error.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    // Stops at the first step that fails; until commit succeeds, an existing file keeps its old
    // content.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw ESettingsError(QStringLiteral("无法保存设置文件“%1”：%2").arg(path, f.errorString()));
}

}  // namespace qv::app
