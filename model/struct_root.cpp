/*
 * Loads a project file through a private work copy and keeps the copy's storage open afterwards in
 * fWorkFile. A load runs in a fixed order: close the old storage, delete the old copy, make and
 * open a new one, check the version in the header, then read the nested storage. The root's own
 * fields are appended to the structure node's record, gated by version. Once the tree is there,
 * RebuildBasicLists can recompute the summaries of its structure nodes from their sheets.
 */
#include "model/struct_root.h"

#include "model/budget_exception.h"
#include "model/file_info.h"
#include "model/model_document.h"
#include "model/node_factory.h"
#include "model/sheet_node.h"
#include "model/storage_utils.h"
#include "model/struct_document_site.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace qv::model {

TStructRoot::TStructRoot() {
    Attrib = saRoot;
    SheetsLoaded = true;  // as for a new unit: a read resets it
    CreateFileInfoList();
    TFileInfo* page = OwnFileInfoList()->GetItems(0);
    // The root's page is a full table page, not the empty one of a new list.
    TFileInfo defaults;
    defaults.Title = QStringLiteral("工程概况");
    // Taken over before Assign, so that the defaults carry the page's own Codeid and not that of a
    // fresh object.
    defaults.Codeid = page->Codeid;
    page->Assign(defaults);
    CreateDynamicData();
}

TStructRoot::~TStructRoot() { CloseWorkFile(); }

void TStructRoot::CloseWorkFile() {
    // Closed before the structure node's destructor deletes the file.
    fWorkFile.reset();
}

ICalcNode* TStructRoot::GetParentCalcObject() {
    TStructDocumentSite* site = StructSiteOf(BaseFile());
    return site ? site->DocumentCalcNode() : nullptr;
}

// The fields follow the base record without markers, so their order and version tests must match
// LoadSelfFromReader exactly. Version 33 stores only TemplateInt, version 50 adds the two stamps,
// and version 79 is the first with TabPosition.
bool TStructRoot::SaveSelfToWriter(filer::TWriter& w, int v) {
    if (!TStructNode::SaveSelfToWriter(w, v))
        return false;
    if (v >= 32)
        w.WriteInteger(TemplateInt);
    if (v > 33) {
        w.WriteInteger(DataIndexStamp1);
        w.WriteInteger(DataIndexStamp2);
    }
    if (v > 78)
        w.WriteInteger(TabPosition);
    return true;
}

// A field that the version does not store keeps its present value. When the record ends early the
// result is false, but the fields read up to then are already set.
bool TStructRoot::LoadSelfFromReader(filer::TReader& r, int v) {
    if (!TStructNode::LoadSelfFromReader(r, v))
        return false;
    try {
        if (v >= 32)
            TemplateInt = r.ReadInteger();
        if (v > 33) {
            DataIndexStamp1 = r.ReadInteger();
            DataIndexStamp2 = r.ReadInteger();
        }
        if (v > 78)
            TabPosition = r.ReadInteger();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

// The static directory is made on the first call and shared by later ones. QTemporaryDir deletes
// it with its content when the program ends, so paths inside it do not outlive the process. Empty
// when it could not be created.
QString TStructRoot::GetTempDir() {
    // Made with mkdtemp semantics (mode 0700), so no other user can reach the copies.
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/quantiva-XXXXXX"));
    return dir.isValid() ? dir.path() : QString();
}

// Only the last suffix is split off: "job.abc" becomes "job.~abc", then "job.~abc(1)" if that
// exists, and "job" becomes "job.~". The name is merely free at this moment; nothing is created
// here.
QString TStructRoot::MakeWorkCopyName(const QString& AFileName, bool AInTempFolder) {
    const QFileInfo info(AFileName);
    const QString ext = info.suffix();
    const QString base = info.fileName().left(info.fileName().size() -
                                              (ext.isEmpty() ? 0 : ext.size() + 1));
    QString folder = info.path();
    if (AInTempFolder) {
        folder = GetTempDir();
        if (folder.isEmpty())
            return {};
    }
    const QString stem = folder + u'/' + base + QStringLiteral(".~") + ext;
    QString name = stem;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("(%1)").arg(n);
    return name;
}

bool TStructRoot::Loadfromfile(const QString& AFileName) {
    // The storage holds an exclusive lock on the old copy, so it is closed before that file is
    // removed.
    CloseWorkFile();
    if (!WorkFileName.isEmpty() && QFile::exists(WorkFileName))
        QFile::remove(WorkFileName);
    WorkFileName = MakeWorkCopyName(AFileName, true);
    if (WorkFileName.isEmpty() || !MakeWorkCopy(AFileName, WorkFileName)) {
        // Cleared because no copy exists under this name; later failures keep the name, and the
        // next load deletes the file by it.
        WorkFileName.clear();
        return false;
    }
    QFile::setPermissions(WorkFileName, QFile::ReadOwner | QFile::WriteOwner);
    if (!OpenOrCreateStorage(WorkFileName, fWorkFile, false))
        return false;
    const TNodeFileHeaderIO& header = NodeFileHeaderIO();
    int version = 0;
    // Read is a callable that may be unset; without it the header counts as unreadable.
    if (!header.Read || !header.Read(fWorkFile->root(), version))
        return false;
    CheckStreamVersion(version);
    cfb::Storage* root = fWorkFile->root()->openStorage(QStringLiteral("root"));
    if (!root)
        return false;
    return LoadfromStroage(root, QString(), version);
}

void TStructRoot::RebuildBasicLists() {
    TModelDocument* doc = BaseFile();
    // The optional lets the guard be taken only when there is a document, yet hold until the end
    // of the method, across both passes.
    std::optional<TFlagGuard> guard;
    if (doc)
        guard.emplace(doc->SurchargeGuard, true);
    // Sheets are loaded first, because the second pass registers lines by walking the sheets of
    // each node.
    LoadAllSheetsByLazy();
    // Every summary starts from nothing, trades included: the registration below adds each
    // line's consumption again, so a summary left at its old figures would count it twice.
    for (TObjectNode* n = this; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<TStructNode*>(n))
            s->BasicList->ClearKeys(true);
    for (TObjectNode* n = this; n; n = n->GetStructNext2()) {
        auto* s = dynamic_cast<TStructNode*>(n);
        if (!s)
            continue;
        s->ClearGLJGUIDs();
        for (int i = 0; i < s->GetSheetCount(); ++i)
            s->GetSheetNodes(i)->AddToBasicList();
        // Calculated only after all sheets of this node have registered their lines.
        s->BasicList->Calculate();
    }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterStructureClasses() {
    // Each factory makes an empty node of its type. The root class is not among them, so it is not
    // created through these registrations.
    RegisterNodeClass(ntStruct, [] { return std::make_unique<TStructNode>(); });
    RegisterNodeClass(ntSheet, [] { return std::make_unique<TSheetNode>(); });
}

}  // namespace qv::model
