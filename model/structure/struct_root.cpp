#include "model/structure/struct_root.h"

#include "model/core/budget_exception.h"
#include "model/structure/file_info.h"
#include "model/core/model_document.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/sheet_node.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_document_site.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QCoreApplication>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace qv::model {

TStructRoot::TStructRoot() {
    Attrib = saRoot;
    SheetsLoaded = true;  // as for a new unit: a read resets it
    CreateFileInfoList();
    TFileInfo* page = OwnFileInfoList()->GetItems(0);
    // The root's page is a full table page, not the empty one of a new list.
    TFileInfo defaults;
    defaults.Title = QStringLiteral("工程概况");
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

QString TStructRoot::GetTempDir() {
    // Made with mkdtemp semantics (mode 0700), so no other user can reach the copies. The name
    // carries the process id and the folder stays locked while the run lives: a later start
    // removes the folders of runs that were killed (cfb::CleanEndedWorkFolders).
    static QTemporaryDir dir(QDir::tempPath() +
                             QStringLiteral("/quantiva-%1-XXXXXX").arg(QCoreApplication::applicationPid()));
    static const bool locked = [] {
        if (!dir.isValid())
            return false;
        const int fd = ::open(QFile::encodeName(dir.path()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        // Held until the process ends; closing it would drop the lock.
        return fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    }();
    (void)locked;
    return dir.isValid() ? dir.path() : QString();
}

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
    // Every name the file system allows must open: the copy's name is one byte longer than the
    // file's (and a counter may follow), so a long base is cut to leave room, at a character.
    constexpr qsizetype kNameMax = 255 - 8;
    QString cut = base;
    const auto bytes = [&] { return QFile::encodeName(cut + QStringLiteral(".~") + ext).size(); };
    while (!cut.isEmpty() && bytes() > kNameMax)
        cut.chop(cut.size() >= 2 && cut.at(cut.size() - 1).isLowSurrogate() ? 2 : 1);
    const QString stem = folder + u'/' + (cut.isEmpty() ? QStringLiteral("w") : cut) +
                         QStringLiteral(".~") + (bytes() > kNameMax ? QString() : ext);
    QString name = stem;
    for (int n = 1; QFileInfo::exists(name); ++n)
        name = stem + QStringLiteral("(%1)").arg(n);
    return name;
}

bool TStructRoot::Loadfromfile(const QString& AFileName) {
    CloseWorkFile();
    if (!WorkFileName.isEmpty() && QFile::exists(WorkFileName))
        QFile::remove(WorkFileName);
    WorkFileName = MakeWorkCopyName(AFileName, true);
    if (WorkFileName.isEmpty() || !MakeWorkCopy(AFileName, WorkFileName)) {
        WorkFileName.clear();
        return false;
    }
    QFile::setPermissions(WorkFileName, QFile::ReadOwner | QFile::WriteOwner);
    if (!OpenOrCreateStorage(WorkFileName, fWorkFile, false))
        return false;
    const TNodeFileHeaderIO& header = NodeFileHeaderIO();
    int version = 0;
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
    std::optional<TFlagGuard> guard;
    if (doc)
        guard.emplace(doc->SurchargeGuard, true);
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
        s->BasicList->Calculate();
    }
}

// ---- registration ------------------------------------------------------------------------------

void RegisterStructureClasses() {
    RegisterNodeClass(ntStruct, [] { return std::make_unique<TStructNode>(); });
    RegisterNodeClass(ntSheet, [] { return std::make_unique<TSheetNode>(); });
}

}  // namespace qv::model
