/*
 * Builds library files for tests and reads or replaces single streams in saved ones. The builder
 * grows a tree of units, pages and lines under one root. Save writes that tree, a version and a
 * data index straight into a compound file, while SaveDocument copies the tree into a document of
 * the matching class, adds the stored reports and lets the document save itself. A guard object
 * swaps the process-wide node class registrations for the library ones and puts the earlier ones
 * back when it goes.
 */
#include "tests/support/library_fixture/library_fixture.h"

#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/files/ration_file.h"
#include "documents/records/data_source_list.h"
#include "documents/records/report_list.h"

#include "model/nodes/node_factory.h"
#include "model/nodes/node_kinds.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "platform/storage/compound_file.h"
#include "reports/build_context.h"

#include <QBuffer>

#include <QStringList>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace qv::test {

using namespace qv::model;

namespace {

// The kinds whose creators are saved and put back; a kind missing here would keep its library
// class after the guard has gone.
constexpr std::array<int, 8> RegisteredKinds = {ntStruct, ntSheet, ntObject, ntPart,
                                                ntBill,   ntRation, ntBasic, ntPrice};
// Shared by the whole process, so only one TLibraryClasses may be alive at a time.
std::vector<std::pair<int, TNodeCreator>> gPrevious;
TNodeCreator gPreviousFallback;

TNodeType ClassOfKind(TAttrib AKind) {
    switch (AKind) {
    case saPart: return ntPart;
    case saBill: return ntBill;
    case saRation: return ntRation;
    // Relies on the order of the enumeration: whatever lies from saBasic to saSB is basic, and
    // kinds outside that range which have no case above become plain objects.
    default: return AKind >= saBasic && AKind <= saSB ? ntBasic : ntObject;
    }
}

// The storage at the folders of APath and the name of its last part.
cfb::Storage* StorageOf(cfb::CompoundFile& AFile, const QString& APath, QString& AName) {
    // Empty parts are dropped, so "/a//b" means the same as "a/b": AName becomes "b" and folder
    // "a" is opened from the root. A single part gives the root itself, an empty path null.
    QStringList parts = APath.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return nullptr;
    AName = parts.takeLast();
    cfb::Storage* storage = AFile.root();
    for (const QString& part : parts)
        if (!(storage = storage->openStorage(part)))
            return nullptr;
    return storage;
}

}  // namespace

TLibraryClasses::TLibraryClasses() {
    for (int kind : RegisteredKinds)
        gPrevious.emplace_back(kind, RegisterNodeClass(kind, nullptr));
    gPreviousFallback = RegisterFallbackNodeClass(nullptr);
    RegisterObjectNodeClass();
    RegisterStructureClasses();
    RegisterNodeKindClasses();
}

TLibraryClasses::~TLibraryClasses() {
    for (auto& [kind, creator] : gPrevious)
        RegisterNodeClass(kind, creator);
    RegisterFallbackNodeClass(gPreviousFallback);
    // Emptied so that a later guard starts its own list.
    gPrevious.clear();
}

TLibraryBuilder::TLibraryBuilder(TFileType AType) : fVersion(AType) {
    FileType = AType;
    // Library documents never record undo steps.
    Undoing = true;
    // Set before the root asks for its ID below.
    NextId = 1;
    fRoot = std::make_unique<TStructRoot>();
    fRoot->SetBaseFile(this);
    fRoot->ID = NewNodeId();
    fRoot->Level = 0;
    fRoot->View->Name = QStringLiteral("整体项目");
    // A library's tree holds the pages it is given only.
    fRoot->ClearChildNodes();
    fIndex.fileType = AType;
}

TLibraryBuilder::~TLibraryBuilder() = default;

TStructNode* TLibraryBuilder::AddUnit(TStructNode* AParent, const QString& AName) {
    TStructNode* unit = AParent->AddStructNode(saUnit);
    // A parent that yields no unit gives null, which is passed on to the caller. A new unit loses
    // the children it came with and holds only what the test adds.
    if (unit) {
        unit->ClearChildNodes();
        unit->View->Name = AName;
    }
    return unit;
}

TSheetNode* TLibraryBuilder::AddPage(TStructNode* AParent, const QString& ATitle) {
    auto page = std::make_unique<TSheetNode>();
    TSheetNode* raw = page.get();
    // The tree owns the page from here on; the raw pointer is good only as long as the page stays
    // in it.
    AParent->AddNode(std::move(page));
    raw->SetTitle(ATitle);
    return raw;
}

TObjectNode* TLibraryBuilder::AddLine(TObjectNode* AParent, TAttrib AKind, const QString& ACode,
                                      const QString& AName, const QString& AUnits,
                                      double APrice, const QString& ASpec) {
    std::unique_ptr<TObjectNode> node = CreateObjectNode(ClassOfKind(AKind));
    // Set apart from the class, because several kinds share one: the whole basic range is created
    // as ntBasic, and only Attrib tells them apart.
    node->Attrib = AKind;
    TObjData& data = *node->OwnData();
    data.Code = ACode;
    data.Name = AName;
    data.Units = AUnits;
    data.Specname = ASpec;
    data.Price = APrice;
    TObjectNode* raw = node.get();
    AParent->AddNode(std::move(node));
    return raw;
}

void TLibraryBuilder::AddReport(const QString& AName, int ADataKind, const QByteArray& ATemplate,
                                const QStringList& AChecked) {
    // Only kept here; SaveDocument writes the reports, Save does not.
    fReports.push_back({AName, ADataKind, ATemplate, AChecked});
}

bool TLibraryBuilder::Save(const QString& APath, int AVersion) {
    fVersionWritten = AVersion;
    // Built at saving time from the tree as it stands, so it covers the lines added so far.
    fIndex.CreateDataIndexFrom(fRoot.get(), true, &fVersion);
    std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(APath);
    if (!file || !fVersion.SavetoStroage(file->root(), AVersion))
        return false;
    cfb::Storage* root = file->root()->createStorage(QStringLiteral("root"));
    // The steps stop at the first failure, so the commit is reached only when the tree and the
    // index have both been written.
    return root && fRoot->SavetoStroage(root, QString(), AVersion) &&
           fIndex.SavetoStroage(file->root(), documents::DataIndexStreamName, AVersion) &&
           file->commit();
}

bool TLibraryBuilder::SaveDocument(const QString& APath) {
    std::unique_ptr<documents::TBaseFile> document;
    switch (FileType) {
    case ftBill: document = std::make_unique<documents::TBillFile>(); break;
    case ftRation: document = std::make_unique<documents::TRationFile>(); break;
    case ftBasic: document = std::make_unique<documents::TBasicFile>(); break;
    // A type without a document class fails before anything is created.
    default: return false;
    }
    TStructRoot* root = document->StructRoot();
    // The new document's own children and, further down, its own reports are removed, so the file
    // holds just what the builder was given.
    root->ClearChildNodes();
    root->Copyfrom(fRoot.get(), false, false, false);
    document->ReportList->ClearItems();
    for (const TStoredReport& r : fReports) {
        documents::TReportItem* item = document->ReportList->AddItem();
        item->Name = r.Name;
        item->Level = root->Attrib;
        if (!r.Template.isEmpty()) {
            // QBuffer needs an array it may change, and r is const; the copy also has to outlive
            // the buffer reading from it.
            QByteArray bytes = r.Template;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            item->SetReportStream(&buffer);
        }
        // A kind of 0 or less leaves the report's data sources as they were created.
        if (r.DataKind > 0) {
            documents::TDataSourceItem* source = item->DataSources()->GetItems(0);
            source->Used = true;
            source->Kind = r.DataKind;
            // The first list holds the choices offered for the kind, the second those the test
            // ticked.
            source->IndStrChoices.Assign(TtheStringList(reports::DefaultTypeChoices(r.DataKind)));
            source->IndStrs.Assign(TtheStringList(r.Checked));
        }
    }
    // Written in the current version, whereas Save lets the caller choose one.
    return document->SavetofileEx(APath, CurrentFileVersion, false, 0);
}

QByteArray StoredStream(const QString& AFile, const QString& APath) {
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(AFile, cfb::CompoundFile::Mode::ReadOnlyShared);
    QString name;
    cfb::Storage* storage = file ? StorageOf(*file, APath, name) : nullptr;
    const std::optional<QByteArray> bytes = storage ? storage->readStream(name) : std::nullopt;
    // A missing file, folder or stream gives an empty array, just as an empty stream does; a test
    // that must tell them apart needs another check.
    return bytes.value_or(QByteArray());
}

bool ReplaceStoredStream(const QString& AFile, const QString& APath, const QByteArray& ABytes) {
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(AFile, cfb::CompoundFile::Mode::ReadWriteExclusive);
    QString name;
    cfb::Storage* storage = file ? StorageOf(*file, APath, name) : nullptr;
    // Folders on the path are opened, not created, so a missing one gives false and the file is
    // not committed.
    return storage && storage->writeStream(name, ABytes) && file->commit();
}

}  // namespace qv::test
