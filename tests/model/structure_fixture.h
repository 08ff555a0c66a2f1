/*
 * Takes a project through its whole life: built in memory, written to a compound file, then read
 * back through a work copy or looked at stream by stream. BuildProject and OpenProject give the
 * caller ownership of the tree and leave a plain pointer to it in the document, which answers for
 * storage, format version and new codes. SaveProject and OpenProject share nothing but the file,
 * and the version used for loading comes from the caller. A TStructureClasses object is meant to
 * stay in scope around this work.
 */
#pragma once
// A document with the structure services, and a small project built in code: a root with
// two units of two pages each, lines made of plain nodes, project information and a
// collaboration record.

#include "node_fixture.h"

#include "model/structure/file_info.h"
#include "model/structure/joint_class.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_document_site.h"
#include "model/structure/struct_root.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

namespace qv::model::test {

class TStructTestDocument : public TTestDocument, public TStructDocumentSite {
public:
    using TTestDocument::TTestDocument;
    std::unique_ptr<cfb::CompoundFile> Work;  // the work copy
    QStringList Logs;
    bool Library = false;
    int Version = CurrentFileVersion;
    // Not owned: it points into the tree held by the caller, so that tree has to outlive any use
    // of StructRoot().
    TStructNode* Root = nullptr;
    int Units = 0;

    // Null until OpenProject has filled Work, so a project from BuildProject has no storage behind
    // it.
    cfb::Storage* StgRoot() override { return Work ? Work->root() : nullptr; }
    void WriteLog(const QString& AText) override { Logs << AText; }
    bool IsLibraryFile() const override { return Library; }
    int FormatVersion() const override { return Version; }
    QString NewStructCodeid(TAttrib AAttrib) override {
        // One counter serves both prefixes, so numbers never repeat across kinds: a unit followed
        // by a trade gives U1, then Z2.
        return (AAttrib == saUnit ? QStringLiteral("U") : QStringLiteral("Z")) +
               QString::number(++Units);
    }
    TStructNode* StructRoot() override { return Root; }
};

// Registers the structure classes and the test version record for a test's duration.
struct TStructureClasses {
    TNodeCreator OldStruct, OldSheet;
    TStructureClasses() {
        // Registering null hands back the creator in force. This has to come before
        // RegisterStructureClasses, or the destructor would put back the test's own creators.
        OldStruct = RegisterNodeClass(ntStruct, nullptr);
        OldSheet = RegisterNodeClass(ntSheet, nullptr);
        RegisterStructureClasses();
        RegisterNodeFileHeaderIO(TestHeaderIO());
    }
    ~TStructureClasses() {
        RegisterNodeClass(ntStruct, OldStruct);
        RegisterNodeClass(ntSheet, OldSheet);
        RegisterNodeFileHeaderIO({});
    }
};

inline TObjectNode* AddLine(TObjectNode* AParent, TAttrib AAttrib, const QString& ACode) {
    auto node = MakeNode(AAttrib, ACode);
    // Taken before the move, which empties the unique_ptr; the parent owns the node from then on.
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

// Codes of the lines of a page, pre-order, "/" between levels.
inline QStringList LineCodes(const TObjectNode* ANode, const QString& APrefix = {}) {
    // The starting node's own code is left out. The first page of BuildProject gives 010101-1.1,
    // 010101-1.1/A1-1.1, 010101-1.1/A1-1.1/C1.1 and 010102-1.1; a node without children gives an
    // empty list.
    QStringList codes;
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        const TObjectNode* child = ANode->Nodes(i);
        codes << APrefix + child->View->Code;
        codes << LineCodes(child, APrefix + child->View->Code + u'/');
    }
    return codes;
}

inline std::unique_ptr<TStructRoot> BuildProject(TStructTestDocument& ADoc) {
    auto root = std::make_unique<TStructRoot>();
    root->SetBaseFile(&ADoc);
    root->ID = ADoc.NewNodeId();
    root->View->Name = QStringLiteral("整体项目");
    ADoc.Root = root.get();
    root->DeleteNode(0);  // the whole project holds units only
    root->OwnFileInfoList()->GetItems(0)->SetValue(QStringLiteral("工程名称"),
                                                   QStringLiteral("示例工程"));
    for (int u = 1; u <= 2; ++u) {
        TStructNode* unit = root->AddStructNode(saUnit);
        unit->View->Name = QStringLiteral("单位%1").arg(u);
        unit->BidStr = QStringLiteral("TJ%1").arg(u);
        unit->BuildArea = 100.5 * u;
        // A new unit already comes with one page, so adding this one makes two.
        auto second = std::make_unique<TSheetNode>();
        second->Codeid = QStringLiteral("P2");
        second->SetTitle(QStringLiteral("措施项目"));
        unit->AddNode(std::move(second));
        for (int p = 0; p < unit->GetSheetCount(); ++p) {
            TSheetNode* page = unit->GetSheetNodes(p);
            // Unit and page number make each code unique in the project: the second page of unit 2
            // has tag 2.2 and holds 010101-2.2, A1-2.2, C2.2 and 010102-2.2.
            const QString tag = QStringLiteral("%1.%2").arg(u).arg(p + 1);
            TObjectNode* bill = AddLine(page, saBill, QStringLiteral("010101-") + tag);
            TObjectNode* ration = AddLine(bill, saRation, QStringLiteral("A1-") + tag);
            AddLine(ration, saCL, QStringLiteral("C") + tag);
            AddLine(page, saBill, QStringLiteral("010102-") + tag);
        }
    }
    TStructNode* first = root->GetStructNodes(0);
    // Only the first unit gets its own information list here, and only the second a collaboration
    // record, so the two differ in their optional records.
    first->CreateFileInfoList();
    first->OwnFileInfoList()->GetItems(0)->AddItem(QStringLiteral("gcmc"), QStringLiteral("名称"),
                                                   QStringLiteral("一号楼"), false);
    TJointClass* joint = root->GetStructNodes(1)->CreateJointClass();
    joint->NodeGUID = QStringLiteral("{node}");
    joint->SetPowers(3);
    return root;
}

// Saves a root as a project file: the version record, then the tree under "root".
inline bool SaveProject(TStructNode* ARoot, const QString& APath, int AVer = CurrentFileVersion) {
    std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(APath);
    if (!file || !TestHeaderIO().Write(file->root(), AVer, ntStruct, saRoot))
        return false;
    cfb::Storage* root = file->root()->createStorage(QStringLiteral("root"));
    // Commit comes last and is skipped when the tree fails to save; the result is true only if
    // every step succeeded.
    return root && ARoot->SavetoStroage(root, QString(), AVer) && file->commit();
}

// Opens a project file as a document does: a work copy is made and held open, and the tree
// is read from it with its pages left in the copy.
inline std::unique_ptr<TStructRoot> OpenProject(TStructTestDocument& ADoc, const QString& APath,
                                                const QString& AWorkPath, bool* AResult = nullptr,
                                                int AVer = CurrentFileVersion) {
    // QFile::copy does not overwrite, so a work file left from an earlier call would make it fail.
    QFile::remove(AWorkPath);
    if (!QFile::copy(APath, AWorkPath))
        return nullptr;
    ADoc.Work = cfb::CompoundFile::open(AWorkPath, cfb::CompoundFile::Mode::ReadWriteExclusive);
    if (!ADoc.Work)
        return nullptr;
    auto root = std::make_unique<TStructRoot>();
    // The document and tree are linked, and the version set, before loading, so the document can
    // already answer while nodes are read.
    root->SetBaseFile(&ADoc);
    ADoc.Root = root.get();
    ADoc.Version = AVer;
    const bool ok = root->LoadfromStroage(ADoc.Work->root()->openStorage(QStringLiteral("root")),
                                          QString(), AVer);
    // Set only once a load was tried; the early null returns leave it untouched. A failed load
    // still returns the tree, so callers need this flag to tell.
    if (AResult)
        *AResult = ok;
    return root;
}

// Stream and storage paths of a compound file as an independent reader lists them.
inline QString OleListing(const QString& APath) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); "
                                 "print(' '.join(sorted('/'.join(e) for e in "
                                 "f.listdir(streams=True, storages=True))))"),
                  APath});
    // Waits up to 20 seconds; a program that cannot start also ends here. The exit code is not
    // looked at, so a script error shows up as an empty or short listing.
    if (!python.waitForFinished(20000))
        return QStringLiteral("(no answer)");
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

inline std::optional<QByteArray> StreamAt(const QString& APath, const QStringList& APathParts) {
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(APath, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (!file)
        return std::nullopt;
    cfb::Storage* storage = file->root();
    // Opens every part but the last, which names the stream: {"root", "X"} opens root and reads X,
    // while a single part is read from the file's top level. A missing storage ends the walk and
    // gives nullopt. The list must not be empty, because last() needs an element.
    for (int i = 0; i + 1 < APathParts.size() && storage; ++i)
        storage = storage->openStorage(APathParts[i]);
    return storage ? storage->readStream(APathParts.last()) : std::nullopt;
}

}  // namespace qv::model::test
