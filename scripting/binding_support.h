#pragma once
// Helpers of the model binding: how model objects cross into scripts and back.
//
// Every object goes to a script under the pointer of its family's root (the model's
// TCustomNode for nodes and records, TBaseFile for documents, the class itself for the
// classes without a common root), so that the freed-object hook (model::NotifyFreed) and
// the values agree on the address; members reach their class by dynamic_cast, never by
// casting a void pointer to a subclass.

#include "model/core/custom_node.h"
#include "platform/pascal/script_engine.h"
#include "platform/pascal/script_stdlib.h"

#include <QString>

namespace qv::documents {
class TBaseFile;
}
namespace qv::model {
class TtheStringList;
class TtheMemoryStream;
}

namespace qv::scripting {

using pascal::EScriptError;
using pascal::TCall;
using pascal::TPropertyAccess;
using pascal::TScriptClass;
using pascal::TScriptEngine;
using pascal::TValue;

inline constexpr TPropertyAccess RW = TPropertyAccess::ReadWrite;
inline constexpr TPropertyAccess RO = TPropertyAccess::ReadOnly;
inline constexpr TPropertyAccess WO = TPropertyAccess::WriteOnly;

inline TValue Obj(model::TCustomNode* ANode) { return TValue::Object(ANode); }
// A node handed out as one of its interfaces: opaque to scripts (compared with nil only).
inline TValue Intf(model::TCustomNode* ANode) {
    TValue v = TValue::Object(ANode);
    if (ANode)
        v.k = pascal::TValueKind::Interface;
    return v;
}
TValue Doc(documents::TBaseFile* AFile);
inline TValue Str(const QString& AText) { return TValue::Wide(AText); }
inline TValue Int(qint64 AValue) { return TValue::Int(AValue); }
inline TValue Dbl(double AValue) { return TValue::Float(AValue); }
inline TValue Bool(bool AValue) { return TValue::Bool(AValue); }
TValue List(model::TtheStringList* AList);
TValue Stream(model::TtheMemoryStream* AStream);

// The object a member runs on, as its class; a script error when it is of another class
// (a value cast by the script to a class it is not).
template <class T>
T* Self(TCall& c) {
    auto* node = static_cast<model::TCustomNode*>(c.Self);
    T* t = dynamic_cast<T*>(node);
    if (!t)
        throw EScriptError(QStringLiteral("Invalid object of class %1").arg(c.Class ? c.Class->Name() : QString()));
    return t;
}
// An argument of a node class: nullptr for nil; a script error for an object of another class.
template <class T>
T* Arg(TCall& c, int AIndex) {
    if (!c[AIndex].p)
        return nullptr;
    T* t = dynamic_cast<T*>(static_cast<model::TCustomNode*>(c[AIndex].p));
    if (!t)
        throw EScriptError(QStringLiteral("Invalid argument %1").arg(AIndex + 1));
    return t;
}
// An argument the model takes over (AddNode, AddFee, ...): only an object the script made
// and still owns; the engine lets go of it.
template <class T>
std::unique_ptr<T> TakeArg(TCall& c, int AIndex) {
    T* t = Arg<T>(c, AIndex);
    if (!t)
        throw EScriptError(QStringLiteral("Nil object reference"));
    if (!c.Engine->OwnsObject(c[AIndex].p))
        throw EScriptError(QStringLiteral("The object belongs to the document and cannot be handed over again"));
    c.Engine->Disown(c[AIndex].p);
    return std::unique_ptr<T>(t);
}

// The document a node belongs to; nullptr for a free node or a library builder's tree.
documents::TBaseFile* FileOfNode(model::TCustomNode* ANode);
// A member the interface declares that the model does not offer: calling it is a script
// error naming it.
void Unbound(TScriptClass* AClass, const char* ADeclaration);

// A new model object for the script: it owns it until it hands it to an owner, else the
// engine frees it at the end of the run.
TValue GiveNode(TCall& c, model::TCustomNode* ANode);

// While a cost table's script runs inside the table's calculation, the calculation goes on
// with the table and its structure node afterwards: a script may not free them (nor an
// ancestor). The host sets what is kept around such a run.
class TKeptWhileRunning {
public:
    TKeptWhileRunning(model::TCustomNode* ATable, model::TCustomNode* AStructNode);
    ~TKeptWhileRunning();
    TKeptWhileRunning(const TKeptWhileRunning&) = delete;
    TKeptWhileRunning& operator=(const TKeptWhileRunning&) = delete;
private:
    model::TCustomNode* fOuterTable;
    model::TCustomNode* fOuterNode;
};
// A script error when removing or replacing ANode (with its subtree) would free what the
// running calculation keeps; AChildrenOnly: only ANode's children go.
void CheckMayFree(model::TCustomNode* ANode, bool AChildrenOnly = false);

// A list argument: a model list or a standard string list; the lines as texts.
QStringList LinesOf(TCall& c, int AIndex);
// Assigning a class-typed list property: only a list the script made; its lines go into
// the model's own list, and the script's list is freed with the run's other objects.
void AssignList(TCall& c, int AIndex, model::TtheStringList& ATarget);
void AssignLines(TCall& c, int AIndex, QStringList& ATarget);
// A stream argument: a model stream is used as it is; a standard stream is read from its
// position (and written back) through a temporary model stream.
class TStreamArgument {
public:
    TStreamArgument(TCall& c, int AIndex);
    ~TStreamArgument();
    QIODevice* Device() const;
private:
    pascal::TStreamObject* fStd = nullptr;
    std::unique_ptr<model::TtheMemoryStream> fTemp;
    model::TtheMemoryStream* fModel = nullptr;
};

// The script class of a name; registration of the classes goes through these so a member
// may name a class registered later.
TScriptClass* Class(TScriptEngine& e, const char* AName);

void RegisterBindingTypes(TScriptEngine& e);
void RegisterBindingClasses(TScriptEngine& e);  // every class name, with its parent
void RegisterBaseMembers(TScriptEngine& e);
void RegisterNodeMembers(TScriptEngine& e);
void RegisterNodeKindMembers(TScriptEngine& e);
void RegisterContentMembers(TScriptEngine& e);
void RegisterSummaryMembers(TScriptEngine& e);
void RegisterCostMembers(TScriptEngine& e);
void RegisterFileMembers(TScriptEngine& e);
void RegisterLibraryMembers(TScriptEngine& e);
void RegisterUtilityMembers(TScriptEngine& e);

}  // namespace qv::scripting
