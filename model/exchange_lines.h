#pragma once
// How the conversion language finds the lines its content lines name: the single-line
// locator of a node, the line conditions that select many lines, and the line descriptions
// from which new lines are built. They are operations of the node tree's line location;
// it registers its finder here once, so the conversion engine depends on no more than these
// three calls. Without a registration only the locator "!" (the owner itself) is found.

#include <QString>
#include <memory>
#include <vector>

namespace qv::model {

class TObjectNode;

class IExchangeLineFinder {
public:
    virtual ~IExchangeLineFinder() = default;
    // The first line below AOwner that the locator names (LocalNode2); "!" is AOwner itself.
    virtual TObjectNode* LocalNode(TObjectNode* AOwner, const QString& ALocator,
                                   bool ADeleteed) = 0;
    // Every descendant of AOwner that the condition selects, in pre-order (LocateNodes).
    virtual std::vector<TObjectNode*> LocateNodes(TObjectNode* AOwner, const QString& ACondition,
                                                  bool AIncludeDeleted) = 0;
    // A new unattached line built from a line description (BuildNodeFromText).
    virtual std::unique_ptr<TObjectNode> BuildNodeFromText(TObjectNode* AOwner,
                                                           const QString& AText) = 0;
};

// The finder in use; the registration stays for the process (nullptr removes it).
void RegisterExchangeLineFinder(IExchangeLineFinder* AFinder);
IExchangeLineFinder* ExchangeLineFinder();

// The three calls through the registered finder.
TObjectNode* ExchangeLocalNode(TObjectNode* AOwner, const QString& ALocator, bool ADeleteed);
std::vector<TObjectNode*> ExchangeLocateNodes(TObjectNode* AOwner, const QString& ACondition,
                                              bool AIncludeDeleted);
std::unique_ptr<TObjectNode> ExchangeBuildNode(TObjectNode* AOwner, const QString& AText);

}  // namespace qv::model
