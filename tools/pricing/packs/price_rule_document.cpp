/*
 * Keeps the user's price rules in memory between reading and writing one XML file: a load turns
 * each child of the root element into a tag with its attributes, and a save writes that list back
 * under the same root tag. A rule's name, calcstr and count have no fields of their own; they are
 * attributes reached by index through attribute and setAttribute, where an index out of range
 * reads as empty and writes nothing. Terms and SetTerms translate between the calcstr text and the
 * editor's rows. Edits reach the disk only through Save.
 */
#include "tools/pricing/packs/price_rule_document.h"

#include "platform/rtl/delimited_text.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamReader>

namespace qv::tools::pricing {

namespace {

constexpr qint64 MaxRuleFileBytes = 4 * 1024 * 1024;
// ASCII only, so these bytes already match the declared encoding and can be written without the
// encoder.
const QByteArray EmptyDocument = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<data>\r\n</data>\r\n");

// The program's GB2312 files are written through the code page 936 encoder, so what that
// code page holds is written as it is.
bool gb2312Holds(QChar c) { return c.unicode() < 0x80 || text::cp936CanHold(QString(c)); }

// An attribute value escaped for XML; what GB2312 cannot hold becomes a character reference.
QString escaped(const QString& AText) {
    QString out;
    // Goes by whole code points, so a character that takes two units in a QString becomes one
    // reference: U+1F600 is written with the number 128512. Tabs and line breaks become references
    // too, because an XML reader turns bare ones in an attribute into blanks.
    const QList<uint> codes = AText.toUcs4();
    for (uint u : codes) {
        if (u == '&')
            out += QStringLiteral("&amp;");
        else if (u == '<')
            out += QStringLiteral("&lt;");
        else if (u == '>')
            out += QStringLiteral("&gt;");
        else if (u == '"')
            out += QStringLiteral("&quot;");
        else if (u < 0x20 || u > 0xFFFF || !gb2312Holds(QChar(char16_t(u))))
            out += QStringLiteral("&#%1;").arg(u);
        else
            out += QChar(char16_t(u));
    }
    return out;
}

}  // namespace

// The old rules are dropped before anything can fail, so after false the document holds none and a
// Save would write a file without rules; check the result before saving.
bool TPriceRuleDocument::Load(const QString& APath, QString* AError) {
    FRules.clear();
    const QString shown = QDir::toNativeSeparators(APath);
    if (!QFileInfo::exists(APath)) {
        // The folder may be missing as well. The result of this call is not needed: without the
        // folder the open below fails and reports the file. The end of the block closes the new
        // file before it is opened again for reading.
        QDir().mkpath(QFileInfo(APath).absolutePath());
        QFile make(APath);
        if (!make.open(QIODevice::WriteOnly) || make.write(EmptyDocument) != EmptyDocument.size()) {
            if (AError)
                *AError = QStringLiteral("自定义价格规则文件无法写入：") + shown;
            return false;
        }
    }
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxRuleFileBytes) {
        if (AError)
            *AError = QStringLiteral("自定义价格规则文件无法读取：") + shown;
        return false;
    }
    QXmlStreamReader xml(text::decodeXmlBytes(file.readAll()));
    // Names are kept as they are written: a prefix is part of the name, not a namespace that
    // a save would have to declare again.
    xml.setNamespaceProcessing(false);
    // The root has depth 1 and the rules depth 2; deeper elements only move the counter. A
    // self-closed element also reports a start and an end, so the counter returns to 1 after each
    // rule.
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 1)
                FRootTag = xml.name().toString();
            else if (depth == 2)
                FRules.push_back({xml.name().toString(), xml.attributes()});
        } else if (t == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // A syntax error also ends the loop above, so it shows only here, when some rules may already
    // be in the list; they are dropped rather than kept as a partial set.
    if (xml.hasError()) {
        FRules.clear();
        if (AError)
            *AError = QStringLiteral("自定义价格规则文件格式出错：") + shown;
        return false;
    }
    return true;
}

bool TPriceRuleDocument::Save(const QString& APath, QString* AError) const {
    // A tag or attribute name cannot be written as a character reference: when the code page
    // cannot hold one, the file is written in UTF-8, which holds every name, rather than with
    // names turned into "?" (a file the next load would refuse, losing every rule).
    auto fits = [](const QString& AName) {
        for (QChar c : AName)
            if (!gb2312Holds(c))
                return false;
        return true;
    };
    bool namesFit = fits(FRootTag);
    for (const TRule& r : FRules) {
        namesFit = namesFit && fits(r.Tag);
        for (const QXmlStreamAttribute& a : r.Attributes)
            namesFit = namesFit && fits(a.qualifiedName().toString());
    }
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\r\n<")
                       .arg(namesFit ? QStringLiteral("GB2312") : QStringLiteral("UTF-8")) +
                   FRootTag + QStringLiteral(">\r\n");
    // Values go through escaped in either encoding, names never do, which is why the encoding was
    // settled from the names beforehand.
    for (const TRule& r : FRules) {
        text += QStringLiteral("  <") + r.Tag;
        for (const QXmlStreamAttribute& a : r.Attributes)
            text += u' ' + a.qualifiedName().toString() + QStringLiteral("=\"") + escaped(a.value().toString()) + u'"';
        text += QStringLiteral("/>\r\n");
    }
    text += QStringLiteral("</") + FRootTag + QStringLiteral(">\r\n");
    QSaveFile out(APath);
    // The steps run in this order and stop at the first failure. Without commit the temporary file
    // is discarded and the existing target stays as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(namesFit ? text::toGb2312(text) : text.toUtf8()) < 0 || !out.commit()) {
        if (AError)
            *AError = QStringLiteral("自定义价格规则文件无法写入：") + QDir::toNativeSeparators(APath);
        return false;
    }
    return true;
}

QString TPriceRuleDocument::attribute(int AIndex, const QString& AName) const {
    if (AIndex < 0 || AIndex >= Count())
        return {};
    return FRules[size_t(AIndex)].Attributes.value(AName).toString();
}

void TPriceRuleDocument::setAttribute(int AIndex, const QString& AName, const QString& AValue) {
    if (AIndex < 0 || AIndex >= Count())
        return;
    QXmlStreamAttributes& attrs = FRules[size_t(AIndex)].Attributes;
    // An attribute that exists is replaced in its place, so a save keeps the order the file had; a
    // new one goes to the end.
    for (QXmlStreamAttribute& a : attrs)
        if (a.qualifiedName() == AName) {
            a = QXmlStreamAttribute(AName, AValue);
            return;
        }
    attrs.append(AName, AValue);
}

QString TPriceRuleDocument::Name(int AIndex) const { return attribute(AIndex, QStringLiteral("calcname")); }
void TPriceRuleDocument::SetName(int AIndex, const QString& AName) { setAttribute(AIndex, QStringLiteral("calcname"), AName); }
QString TPriceRuleDocument::CalcStr(int AIndex) const { return attribute(AIndex, QStringLiteral("calcstr")); }
QString TPriceRuleDocument::CountText(int AIndex) const { return attribute(AIndex, QStringLiteral("count")); }

// Splits calcstr at "+" and each term at its first "*": "m1*2" gives kind 1 and weight "2", while
// "m3" without a star gives kind 3 and an empty weight. A kind that is no number becomes 0, a
// blank row, and still counts towards the limit.
std::vector<TRuleTerm> TPriceRuleDocument::Terms(int AIndex) const {
    std::vector<TRuleTerm> out;
    const QString calc = CalcStr(AIndex);
    // Splitting an empty text would give one empty part and so one blank row.
    if (calc.isEmpty())
        return out;
    for (const QString& term : calc.split(u'+')) {
        if (int(out.size()) >= MaxRuleTerms)
            break;
        const qsizetype star = term.indexOf(u'*');
        TRuleTerm t;
        t.Kind = rtl::StrToIntDef(term.mid(1, star < 0 ? -1 : star - 1), 0);
        t.Weight = star < 0 ? QString() : term.mid(star + 1);
        out.push_back(t);
    }
    return out;
}

// Rows {1, "2"}, {0, ""}, {3, "x"} give calcstr "m1*2+m3*1" and count "2". With no usable row
// calcstr is empty and count is "0", which GetPeriodPrice takes as a rule switched off.
void TPriceRuleDocument::SetTerms(int AIndex, const std::vector<TRuleTerm>& ARows) {
    QStringList terms;
    for (const TRuleTerm& r : ARows) {
        if (r.Kind <= 0 || int(terms.size()) >= MaxRuleTerms)
            continue;
        const double weight = rtl::StrToFloatDef(r.Weight.trimmed(), 1);
        terms << QStringLiteral("m%1*%2").arg(r.Kind).arg(rtl::FloatToStr(weight));
    }
    setAttribute(AIndex, QStringLiteral("calcstr"), terms.join(u'+'));
    setAttribute(AIndex, QStringLiteral("count"), QString::number(terms.size()));
}

// The new rule has a name but neither calcstr nor count until SetTerms is called, so Terms returns
// no rows for it.
int TPriceRuleDocument::Add() {
    QXmlStreamAttributes a;
    a.append(QStringLiteral("calcname"), QStringLiteral("新建自定义价"));
    FRules.push_back({QStringLiteral("rule"), a});
    return Count() - 1;
}

// Later rules move down by one, so an index kept from before the call may now mean another rule or
// none.
void TPriceRuleDocument::Remove(int AIndex) {
    if (AIndex >= 0 && AIndex < Count())
        FRules.erase(FRules.begin() + AIndex);
}

}  // namespace qv::tools::pricing
