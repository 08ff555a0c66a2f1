#pragma once
// One step of a document's calculation schedule: a short ordered list of objects (nodes,
// cost tables, the fee tracking) calculated in the context of a structure node. While the
// step calculates an object, the object's calc-item index holds the step's id, and the step
// is the evaluation context of every expression evaluated for it: its code lookup
// (calc_item_lookup.cpp) reaches pages, lines, units, cost tables, the resource summary, the
// dynamic fee data and the project information by their codes.

#include "model/calc/calc_node.h"
#include "model/calc/calc_step.h"

#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace qv::model {
struct TViewCode;
class TBasicItem;
class TBasicList;
class TModelDocument;
class TObjectNode;
class TStructRecord;
}  // namespace qv::model

namespace qv::documents {

class TCalcList;

// What an object code names (ResolveObject): a node, a cost table, the resource summary,
// another calculation object (a summary item, a project-information entry) or a structure
// record that answers codes (the dynamic fee data).
struct TCalcObjectRef {
    model::TCalcNode* Object = nullptr;
    model::TObjectNode* Node = nullptr;         // set for nodes
    model::TBasicList* Summary = nullptr;       // set for the resource summary
    bool IsTable = false;                       // a cost table, with its stored total
    double TableTotal = 0;
    model::TStructRecord* Record = nullptr;     // set for the dynamic fee data
    bool Found() const { return Object || Record; }
    bool GetStrByCode(const QString& ACode, QString& AValue) const;
};

class TCalcItem : public model::TCalcNode, public model::ICalcStep {
public:
    // Kind: 0 plain, 1 script step (values carried between script steps), 2 collecting (a
    // node computing its fee values or a cost table calculating).
    enum : int { ckPlain = 0, ckScript = 1, ckCollect = 2 };

    TCalcItem();
    // A step without list, for its code lookup only.
    TCalcItem(model::TCalcNode* ACurrent, model::TObjectNode* AStructNode);
    ~TCalcItem() override;

    TCalcList* Owner = nullptr;                // set when the step is registered
    model::TCalcNode* Current = nullptr;       // the object being calculated; nil between
    model::TObjectNode* StructNode = nullptr;  // the context structure node
    int Kind = ckPlain;

    // The step's own id (its calc-item index).
    int Id() const { return CalcItemIndex; }

    int ObjectCount() const { return int(fObjects.size()); }
    // nullptr out of range and for an object that left the document after the build.
    model::TCalcNode* Objects(int AIndex) const;
    // Appends unless already present.
    void AddObject(model::TCalcNode* AObject);

    // The owner list's document, else the document of the structure node.
    model::TModelDocument* Document() const;
    // The structure node, else the owner list's CurrentNode.
    model::TObjectNode* ContextUnit() const;

    void Calculate() override {}
    // Calculates the objects in order; a split norm item with script lines below it is
    // calculated around their script calculation.
    void Run();
    void CalcObject(model::TCalcNode* AObject);
    void RecalcObject(model::TCalcNode* AObject);

    // ---- value store --------------------------------------------------------------------
    // A new code is appended; a known one is overwritten only while collecting. "!" codes
    // are not kept (the lookup never reads them from the store).
    void StoreValue(const QString& ACode, const QString& AValue) override;
    void ClearValues() override;
    void CopyValuesFrom(const TCalcItem& AStep);
    int ValueCount() const { return int(fValues.size()); }
    // False when the code is not in the store.
    bool StoredValue(const QString& ACode, QString& AValue) const;

    // ---- code lookup ----------------------------------------------------------------------
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    // GetValueByCode(ACode.Code, AValue) where the answer is a number of the current node's
    // view (a dynamic line or a number field), or a number stored for it, read with what
    // was worked out from the code's text; false, with nothing done, where the answer is
    // anything else (the caller then takes GetValueByCode).
    bool CurrentViewCode(const model::TViewCode& ACode, double& AValue);
    ICalcNode* GetParentCalcObject() override;
    TCalcObjectRef ResolveObject(const QString& ACode) const;
    bool GetObjectValue(model::TObjectNode* AUnit, const QString& AObjectCode,
                        const QString& AField, const QString& ACondition, QString& AValue) const;
    static bool NodeMatches(model::TObjectNode* ANode, const QString& ACondition);
    static bool ItemMatches(model::TBasicItem* AItem, const QString& ACondition);

    // ---- the step as node calculations see it -------------------------------------------
    model::ICalcNode* StepCalcNode() override { return this; }
    int GetKind() const override { return Kind; }
    void SetKind(int AKind) override { Kind = AKind; }
    std::unique_ptr<model::ICalcStep> CopyOfValues() override;
    void CopyValuesFrom(model::ICalcStep* ASource) override;
    bool SetValuesAside() override;
    void RestoreValuesAside() override;
    void NoteOutsideRead() override { fOutsideRead = true; }

private:
    friend class TCalcList;
    struct TEntry {
        model::TCalcNode* Object;
        model::TObjectNode* Node;  // the object as a node; nullptr for other objects
    };

    // Appends without the presence test (the builds never repeat an object).
    void Append(model::TCalcNode* AObject);
    struct TCurrentScope;
    void CalcOne(model::TCalcNode* AObject, bool ARecalc);
    // What CalcOne shows of a calculation (the calculation log) for an object whose repeat
    // calculation is left out.
    void KeepObject(model::TCalcNode* AObject);
    // Whether AChild, the next child of the norm item whose lines this step calculated, was
    // one of them and a repeat calculation of it now gives what it holds (ACursor walks the
    // step's objects along the item's children).
    bool KeepsLine(model::TObjectNode* AChild, size_t& ACursor) const;
    // The lines of a split norm item (nested items first): script lines go to fLines, the
    // others are calculated when the item's lines are marked.
    template <class F>
    void CollectLines(model::TObjectNode* AItem, F& AAlive);
    // Forgets every object inside ARemoved's subtree (and everything of a step whose
    // structure node is inside it); true when something was forgotten.
    void Forget(model::TObjectNode* ARemoved);
    void ForgetObject(model::TCalcNode* AObject);

    bool ParentRoute(const QString& ACode, QString& AValue) const;
    bool ChildUnits(const QString& ACode, model::TObjectNode* AUnit, QString& AValue) const;
    bool ObjectRoute(model::TObjectNode* AUnit, const QString& ACode, QString& AValue) const;

    std::vector<TEntry> fObjects;
    // A stored value: a text, or a number of a node's view kept until its text is asked for
    // (the text is then FloatToStr of it, as the node would have written it).
    struct TStored {
        QString Text;
        double Number = 0;
        bool IsNumber = false;
    };
    // Stores a number under the rules of StoreValue.
    void StoreNumber(const QString& ACode, double ANumber);
    // The stored value as a number, as GetValueByCode reads it; false when not stored.
    bool StoredNumber(const QString& ACode, double& AValue) const;
    // A view number of the current node for a code that the lookup would send straight to
    // it (no step route, unit or table code before it); false otherwise.
    bool CurrentViewNumber(const QString& ACode, double& ARaw);

    // Code -> index into fValues. A step holds a few values as a rule, stored and read
    // back at once for every fee column: a short list is searched before a hash is worth
    // making. Codes match exactly, as hash keys do.
    class TValueIndex {
    public:
        int Find(const QString& ACode) const;  // -1 when absent
        void Insert(const QString& ACode, int AIndex);  // ACode is not in the index
        // The index of ACode; when absent, ACode goes in with ANew and -1 is returned.
        int FindOrInsert(const QString& ACode, int ANew);
        void clear();  // keeps the room of the short list
        void release();  // clear, the room given back
    private:
        static constexpr size_t ShortCount = 24;
        // A few of a code's characters folded into a word, which tells most codes of a step
        // apart before their texts are compared.
        static uint32_t Key(const QString& ACode);
        struct TShortEntry {
            uint32_t Key;
            int Index;
            QString Code;
        };
        std::vector<TShortEntry> fShort;
        QHash<QString, int> fHash;  // every entry once there are more than ShortCount
    };
    TValueIndex fValueIndex;
    std::vector<TStored> fValues;
    // The object CalcOne is calculating, as a node of a class whose view numbers may be read
    // directly (nullptr otherwise); it counts only while it is still Current.
    model::TObjectNode* fCurrentNode = nullptr;
    // Stores set aside, innermost last; slots beyond fAsideDepth are empty and kept for reuse.
    struct TValueStore {
        TValueIndex Index;
        std::vector<TStored> Values;
    };
    std::vector<TValueStore> fAside;
    size_t fAsideDepth = 0;
    std::vector<model::TObjectNode*> fLines;  // script lines of the norm item being run
    bool fCurrentGone = false;  // the current object left the document while calculating
    // Set by the whole-file build on the step of a split norm item's lines: that item.
    model::TObjectNode* fLinesOf = nullptr;
    // The list's change count when this step of fLinesOf's lines had calculated every one
    // of them from its own values alone; 0 when it did not (the count starts at 1).
    quint64 fFreshAt = 0;
    // The object being calculated read a value beyond its own view and the step's store.
    bool fOutsideRead = false;
};

}  // namespace qv::documents
