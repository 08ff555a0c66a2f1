#pragma once
// What the structure tree needs of its document beyond TModelDocument: the open work copy
// that holds lazy pages, load and save modes, the log, new structure codes, the template
// tree and the events of template copies and project information. The document classes
// derive from TModelDocument and from this class; a tree whose document lacks it works as a
// tree without a document for these services.

#include "model/core/model_fwd.h"
#include "model/core/model_types.h"

#include <QString>
#include <functional>

namespace qv::model {

class TObjectNode;
class TStructNode;
class TFileInfo;
class TModelDocument;
class ICalcNode;

class TStructDocumentSite {
public:
    virtual ~TStructDocumentSite() = default;

    // The document's open work copy (lazy pages live at its top level); nullptr when none.
    virtual cfb::Storage* StgRoot() { return nullptr; }
    // A tolerant load goes on after a failed part and reports false at the end.
    bool LoadTolerant = false;
    // 0 a save the user asked for; other values are automatic saves.
    int SaveMode = 0;
    virtual void WriteLog(const QString& /*AText*/) {}
    // The file rule's library-file flag: pages are scrambled with the page key.
    virtual bool IsLibraryFile() const { return false; }
    // The format version the document was read at (written at after a save).
    virtual int FormatVersion() const { return CurrentFileVersion; }
    // The next free structure code of the kind ("U3", "Z1").
    virtual QString NewStructCodeid(TAttrib /*AAttrib*/) { return {}; }
    // Older projects: node id (decimal text) -> tender GUID; false when not listed.
    virtual bool TenderGuidOf(const QString& /*AId*/, QString& /*AGuid*/) const { return false; }
    // The document's structure root.
    virtual TStructNode* StructRoot() { return nullptr; }
    // The project's template tree (loaded on demand); nullptr for other documents.
    virtual TStructNode* TemplateNodeRoot() { return nullptr; }
    // Reads the project's stored template tree when it has not been read yet.
    virtual void LoadTemplateTree() {}
    // The project is edited as a template (its own tree is the template).
    virtual bool TemplateMode() const { return false; }
    // The document's calculation object, where climbs from a node to its parents end.
    virtual ICalcNode* DocumentCalcNode() { return nullptr; }
    int CurrentStructNodeid = -1;

    std::function<void(TStructNode* ANode, TStructNode* ATemplate, bool AAllow)>
        OnBeforeStructNodeCopyfromTemplate;
    std::function<void(TStructNode* ANode)> OnAfterStructNodeCopyfromTemplate;
    std::function<void(TFileInfo* AEditFileInfo)> OnEditedFileInfoAfter;
    // After a page replayed an undo or redo record (AAction as the record was).
    std::function<void(TObjectNode* AParent, TObjectNode* ANode, int AAction)> OnAfterUndo;
};

// The site of a node's document; nullptr without a document or when it has none.
TStructDocumentSite* StructSiteOf(TModelDocument* ADocument);

}  // namespace qv::model
