#pragma once
// The document's two searches: the library lookup by a locator text ("{编号=A1-1;类型=2}"),
// with which scripts and plug-ins fetch library entries as nodes, and the find-and-replace
// commands (查找并替换) that collect matching lines of a subtree or of a resource summary
// and replace text in them.
//
// The document owns the result lists and hands them in: library lookups fill its
// LocalResults with new nodes that the list owns; the find commands fill FindResults with
// references to the document's own nodes and summary items.

#include "model/core/model_types.h"

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <memory>

namespace qv::model {
class TModelDocument;
class TObjectNode;
class IObjectNode;
class TBasicList;
class TSearchCustomNodeList;
class ISearchCustomNodeList;
}  // namespace qv::model

namespace qv::documents {

class TBudgetDataBase;
class TFileRule;
class TFileCalcOption;

// A set of node kinds.
class TAttribSet {
public:
    TAttribSet() = default;
    TAttribSet(std::initializer_list<model::TAttrib> AKinds) {
        for (model::TAttrib kind : AKinds)
            Include(kind);
    }
    void Include(model::TAttrib AKind) { fBits |= uint32_t(1) << AKind; }
    bool Contains(int AKind) const { return AKind >= 0 && AKind < 32 && ((fBits >> AKind) & 1u); }
    // What the find dialog's "全部" gives: divisions, bills, norm items and the resources.
    static TAttribSet AllLines();

private:
    uint32_t fBits = 0;
};

class TSearchAndReplace {
public:
    // ALocalResults and AFindResults are the document's lists; they must outlive this object.
    TSearchAndReplace(model::TModelDocument* ADocument, model::TSearchCustomNodeList* ALocalResults,
                      model::TSearchCustomNodeList* AFindResults);

    // What the document has at the moment of the call; each may be nullptr.
    TBudgetDataBase* DataBase = nullptr;
    const TFileRule* FileRule = nullptr;
    const TFileCalcOption* CalcOption = nullptr;  // projects only

    // ---- library lookup -------------------------------------------------------------------
    // The entries the locator names, fetched as new nodes into LocalResults (which owns
    // them); nullptr without a library database or without a locator between braces.
    // ADeleteed asks for the library's code prefix on fetched codes.
    model::ISearchCustomNodeList* LocalDataBase(const QString& ALocalStr, const QString& ABid,
                                                bool ADeleteed);
    // The first node of the lookup, nullptr when there is none. It stays owned by
    // LocalResults and is valid until the next lookup.
    model::TObjectNode* LocalDataBaseResultObjectNode2(const QString& ALocalStr,
                                                       const QString& ABid, bool ADeleteed);
    // The first node of the lookup, taken out of LocalResults and handed to the caller: the
    // model keeps it as an unattached node until an attaching interface entry (AddNode,
    // InsertNode) puts it into a tree, so it is freed exactly once. The other results stay
    // in LocalResults.
    model::IObjectNode* LocalDataBaseResultObjectNode(const QString& ALocalStr,
                                                      const QString& ABid, bool ADeleteed);

    // ---- find and replace -----------------------------------------------------------------
    // Lines of AStart's subtree (analysis lines skipped, unread pages loaded first) whose
    // kind is in AKinds and one of whose texts contains AText (letter case counts); with
    // AChangedBills also bills changed by a tender update, with ATagColour also lines with a
    // tag colour. Each line is listed once.
    model::TSearchCustomNodeList* FindInTree(const QString& AText, model::TObjectNode* AStart,
                                             TAttribSet AKinds, bool AChangedBills,
                                             bool ATagColour);
    // Summary items with a consumption whose texts contain AText.
    model::TSearchCustomNodeList* FindInSummary(const QString& AText, model::TBasicList* AList);
    // Replaces AFind by AReplace in every found line, or in ANode only when it was found.
    // Nothing happens for an empty AFind or when both texts are equal; locked bills stay.
    void ReplaceAll(const QString& AFind, const QString& AReplace);
    void ReplaceOne(const QString& AFind, const QString& AReplace, model::TObjectNode* ANode);

private:
    bool IsLibrary() const;
    bool IsLockedBill(const model::TObjectNode* ANode) const;
    bool Matches(model::TObjectNode* ANode, const QString& AText) const;
    void ReplaceIn(model::TObjectNode* ANode, const QString& AFind, const QString& AReplace,
                   bool AClearKey);

    model::TModelDocument* fDocument;
    model::TSearchCustomNodeList* fLocalResults;
    model::TSearchCustomNodeList* fFindResults;
};

}  // namespace qv::documents
