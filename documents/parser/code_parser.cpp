#include "documents/parser/code_parser.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "platform/rtl/rtl.h"

namespace qv::documents {

using model::TObjectNode;

namespace {

// The letters that end a coefficient's number.
const QString StopLetters = QStringLiteral("ABCDEFJRSZ");

bool OnlyDigitsAndDots(const QString& AText) {
    for (QChar c : AText)
        if (!(c.isDigit() && c.unicode() < 128) && c != u'.')
            return false;
    return true;
}

double NumberOrOne(const QString& AText) {
    double value = 0;
    return rtl::TryStrToFloat(AText, value) ? value : 1.0;
}

// The conversion-data coefficients of a fetched norm item: labour, material, machine, main
// material, equipment, set through its conversion data so the name marks and the lines'
// summary shares follow as for any other conversion.
void SetRate(TObjectNode* ANode, QChar ALetter, double AValue) {
    model::TObjExData* ex = ANode->ExData.get();
    if (!ex)
        return;
    switch (ALetter.toUpper().unicode()) {
    case u'D': ex->SetRCJRate(AValue, AValue, AValue); break;
    case u'R': ex->SetrgRate(AValue); break;
    case u'C': ex->SetclRate(AValue); break;
    case u'J': ex->SetjxRate(AValue); break;
    case u'Z': ex->SetzcRate(AValue); break;
    case u'S': ex->SetsbRate(AValue); break;
    default: break;
    }
}

// A further code joins the main item as a line added by conversion.
void AddConversionLine(TObjectNode* AMain, std::unique_ptr<TObjectNode> ALine) {
    AMain->ExAdd(std::move(ALine), model::emtNew);
}

// Whether the library key is one of the norm-library keys of the unit ("\12;\301": the part
// before ";", each key after a "\"), the test the library search makes. A fetched item of
// any other library carries its library's prefix character.
bool IsOwnLibrary(const QString& ABid, const QString& ABids) {
    const QString norms = ABids.section(u';', 0, 0);
    if (ABid.isEmpty() || norms.isEmpty())
        return model::SameLatinText(ABid, norms);
    return (u'\\' + norms).contains(u'\\' + ABid, Qt::CaseInsensitive);
}

}  // namespace

bool TCodeParser::HasOperators(const QString& AText) {
    return AText.contains(u'*') || AText.contains(u'+');
}

double TCodeParser::ReadNumber(int APos, const QString& AText) {
    int end = APos;
    while (end < AText.size() && !StopLetters.contains(AText[end].toUpper()))
        ++end;
    return NumberOrOne(AText.mid(APos, end - APos));
}

std::unique_ptr<TObjectNode> TCodeParser::Fetch(const QString& ACode) {
    if (!DataBase ||
        !DataBase->SearchObject(ACode, {model::ftRation}, FilterIndStr, FilterShortCut, FilterBids))
        return nullptr;
    const TDataIndexItem* found = DataBase->GetSearchDataIndexs(0);
    if (!found || !found->Owner)
        return nullptr;
    const bool prefix = !IsOwnLibrary(found->Owner->Bid, FilterBids);
    return DataBase->SearchObjectNode(found, prefix, Rule);
}

std::unique_ptr<TObjectNode> TCodeParser::ParseTerm(const QString& APart) {
    const qsizetype star = APart.indexOf(u'*');
    if (star < 0)
        return Fetch(APart);
    std::unique_ptr<TObjectNode> node = Fetch(APart.left(star));
    if (!node)
        return nullptr;
    const QString rest = APart.mid(star + 1);
    if (OnlyDigitsAndDots(rest)) {
        SetRate(node.get(), u'D', NumberOrOne(rest));
        return node;
    }
    // Letters in the order written; a later letter of a kind overwrites an earlier one.
    for (int i = 0; i < rest.size(); ++i) {
        const QChar letter = rest[i].toUpper();
        if (QStringLiteral("DRCJZS").contains(letter))
            SetRate(node.get(), letter, ReadNumber(i + 1, rest));
    }
    return node;
}

std::unique_ptr<TObjectNode> TCodeParser::Parse(const QString& ACode, const QString& AShortCut,
                                                const QString& AIndStr) {
    if (ACode.isEmpty())
        return nullptr;
    FilterShortCut = AShortCut;
    FilterIndStr = AIndStr;
    const QStringList parts = ACode.split(u'+');
    // The first part names the main item; "+1-5" (an empty first part) names none.
    if (parts.first().trimmed().isEmpty())
        return nullptr;
    std::unique_ptr<TObjectNode> main = ParseTerm(parts.first());
    if (!main)
        return nullptr;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts[i].trimmed().isEmpty())
            continue;
        std::unique_ptr<TObjectNode> line = ParseTerm(parts[i]);
        if (!line)
            continue;
        line->View->AmountExpression = QStringLiteral("1");
        line->View->Amount = 1;
        AddConversionLine(main.get(), std::move(line));
    }
    main->View->Code = ACode;
    return main;
}

}  // namespace qv::documents
