#pragma once
// Quick code entry: a norm code typed with its conversions in one go, "code*coeffs+code+...",
// for example 1-1*1.2 or 1-1*R1.1J0.9+1-5. The first code is fetched from the open norm
// libraries as the main norm item and takes the coefficients written after its "*"; every
// further code is fetched the same way and added to it as a conversion line of quantity 1.
//
// A window uses it as: HasOperators(text) to decide; FilterBids := the unit's library keys;
// Parse(text, page short cut, file rule's library text); insert the node it returns (the
// caller owns it), or fall back on the plain code search when it returns nullptr.

#include <QString>
#include <memory>

namespace qv::model {
class TObjectNode;
}

namespace qv::documents {

class TBudgetDataBase;
class TFileRule;

class TCodeParser {
public:
    explicit TCodeParser(TBudgetDataBase* ADataBase) : DataBase(ADataBase) {}

    TBudgetDataBase* DataBase;  // not owned
    QString FilterIndStr;    // the file rule's library text (the search's load class); set by Parse
    QString FilterShortCut;  // the page's library short cut ("全部": all libraries); set by Parse
    QString FilterBids;      // the unit's library keys ("\12;\301"); set by the caller
    // The receiving document's rule (its tax method picks the prices of fetched resources);
    // may stay nullptr.
    const TFileRule* Rule = nullptr;

    // True when the text holds "*" or "+".
    static bool HasOperators(const QString& AText);
    // The new main norm item with its coefficients and conversion lines; nullptr when the
    // text is empty or its first code is not found.
    std::unique_ptr<model::TObjectNode> Parse(const QString& ACode, const QString& AShortCut,
                                              const QString& AIndStr);
    // One "code*coefficients" term: the fetched norm item with its coefficients set.
    std::unique_ptr<model::TObjectNode> ParseTerm(const QString& APart);
    // The first norm item of the libraries with that code, as a new node; nullptr when none.
    std::unique_ptr<model::TObjectNode> Fetch(const QString& ACode);
    // The number written from APos (0-based) up to the next coefficient letter; 1 when the
    // characters do not read as a number.
    static double ReadNumber(int APos, const QString& AText);
};

}  // namespace qv::documents
