/*
 * Holds an XML tree in memory and converts it to and from bytes. FromBytes builds the elements
 * with a stack of open ones; ToBytes writes them recursively into a string and then encodes it.
 * Elements carry just tags, attributes and children: text between tags is not kept. Each element
 * is owned by its parent, and Root by the document, so pointers from Add, Child or ElementByNo die
 * with the tree.
 */
#include "exchange/project_tools/compare/compare_document.h"

#include "platform/text/codepage.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace qv::exchange {

namespace {

// Attributes must be written before the children, since the writer takes them only while the start
// tag is open.
void write(QXmlStreamWriter& w, const TCompareElement& e) {
    w.writeStartElement(e.Tag);
    for (const auto& a : e.Attributes)
        w.writeAttribute(a.first, a.second);
    for (const auto& c : e.Children)
        write(w, *c);
    w.writeEndElement();
}

// The GB2312 form; a character the code page lacks becomes a character reference, which XML
// allows anywhere the text may stand (only names and values carry such characters).
QByteArray toGb2312WithReferences(const QString& AText) {
    QByteArray out;
    out.reserve(AText.size() * 2);
    const qsizetype n = AText.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = AText.at(i);
        if (c.unicode() < 0x80) {
            out.append(char(c.unicode()));
            continue;
        }
        // A surrogate pair is handled as one character. U+20000, if the code page lacks it,
        // becomes one reference with the number 131072, and i then skips the second half.
        const qsizetype len = c.isHighSurrogate() && i + 1 < n ? 2 : 1;
        const QString piece = AText.mid(i, len);
        bool lossless = false;
        const QByteArray bytes = text::toCp936(piece, &lossless);
        if (lossless)
            out.append(bytes);
        else
            out.append("&#" + QByteArray::number(piece.toUcs4().value(0)) + ';');
        i += len - 1;
    }
    return out;
}

}  // namespace

// An absent attribute and an empty one both give an empty string; HasAttr tells them apart.
QString TCompareElement::Attr(const QString& AName) const {
    for (const auto& a : Attributes)
        if (a.first == AName)
            return a.second;
    return {};
}

bool TCompareElement::HasAttr(const QString& AName) const {
    for (const auto& a : Attributes)
        if (a.first == AName)
            return true;
    return false;
}

// A known name keeps its place in the order and gets the new value; a new one goes to the end, so
// no duplicate arises here.
void TCompareElement::SetAttr(const QString& AName, const QString& AValue) {
    for (auto& a : Attributes)
        if (a.first == AName) {
            a.second = AValue;
            return;
        }
    Attributes.emplace_back(AName, AValue);
}

// The element lives on the heap, so the returned pointer stays valid when Children grows.
TCompareElement* TCompareElement::Add(const QString& ATag) {
    auto e = std::make_unique<TCompareElement>();
    e->Tag = ATag;
    Children.push_back(std::move(e));
    return Children.back().get();
}

TCompareElement* TCompareElement::Child(const QString& ATag) const {
    for (const auto& c : Children)
        if (c->Tag == ATag)
            return c.get();
    return nullptr;
}

QByteArray TCompareDocument::ToBytes() const {
    // The declaration by hand: the writer's own would follow a line break, and a declaration
    // not at the very start makes the file unreadable.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>");
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    if (Root)
        write(w, *Root);
    w.writeEndDocument();
    return toGb2312WithReferences(text);
}

// QSaveFile replaces the target only at commit, so a failed save leaves the old file intact.
bool TCompareDocument::Save(const QString& APath, QString* AError) const {
    QSaveFile f(APath);
    if (!f.open(QIODevice::WriteOnly) || f.write(ToBytes()) < 0 || !f.commit()) {
        if (AError)
            *AError = f.errorString();
        return false;
    }
    return true;
}

// A file that cannot be opened leaves the earlier Root in place; one that opens but does not parse
// clears it.
bool TCompareDocument::Load(const QString& APath) {
    QFile f(APath);
    return f.open(QIODevice::ReadOnly) && FromBytes(f.readAll());
}

bool TCompareDocument::FromBytes(const QByteArray& ABytes) {
    Root.reset();
    QXmlStreamReader r(text::decodeXmlBytes(ABytes));
    std::vector<TCompareElement*> open;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            TCompareElement* e = nullptr;
            if (open.empty()) {
                Root = std::make_unique<TCompareElement>();
                Root->Tag = r.name().toString();
                e = Root.get();
            } else {
                e = open.back()->Add(r.name().toString());
            }
            for (const QXmlStreamAttribute& a : r.attributes())
                e->Attributes.emplace_back(a.name().toString(), a.value().toString());
            open.push_back(e);
        } else if (r.isEndElement() && !open.empty()) {
            open.pop_back();
        }
    }
    // A parse error discards the part already built, so callers do not get half a tree.
    if (r.hasError())
        Root.reset();
    return Root != nullptr;
}

TCompareElement* TCompareDocument::ElementByNo(int ANo) const {
    if (!Root)
        return nullptr;
    // Numbers are compared as text, so "2" matches 2 but "02" does not. A parent is tested before
    // its children, and the first match wins.
    const QString no = QString::number(ANo);
    if (Root->Attr(QStringLiteral("序号")) == no)
        return Root.get();
    for (const auto& c : Root->Children) {
        if (c->Attr(QStringLiteral("序号")) == no)
            return c.get();
        for (const auto& g : c->Children)
            if (g->Attr(QStringLiteral("序号")) == no)
                return g.get();
    }
    return nullptr;
}

}  // namespace qv::exchange
