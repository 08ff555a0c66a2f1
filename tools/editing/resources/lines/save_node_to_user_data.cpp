/*
 * Opens the enterprise libraries that can take a given kind of row and copies project rows into
 * one of their pages. Build maps the row kind to a library type, loads the matching files and
 * keeps them in Libraries, whose files own the pages that callers point to. A save copies the row,
 * rewrites the copy's stored data (FData) from its View or from the typed fields, appends it to
 * the page and then writes the library file. The source rows are taken as const and the work is
 * done on the copies.
 */
#include "tools/editing/resources/lines/save_node_to_user_data.h"

#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/files/ration_file.h"
#include "documents/files/version.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

// Works as a range test, so the resource kinds must stay contiguous in the enum from saBasic to
// saSB.
bool isResourceKind(int AAttrib) { return AAttrib >= model::saBasic && AAttrib <= model::saSB; }

// The library kind that takes a node of the kind.
model::TFileType libraryTypeFor(int AAttrib) {
    if (AAttrib == model::saBill)
        return model::ftBill;
    if (AAttrib == model::saRation)
        return model::ftRation;
    // ftNone here says that no library takes the kind; Build and fitsLibrary both depend on that
    // answer.
    return isResourceKind(AAttrib) ? model::ftBasic : model::ftNone;
}

std::unique_ptr<documents::TBaseFile> fileOfType(model::TFileType AType) {
    switch (AType) {
    case model::ftBill: return std::make_unique<documents::TBillFile>();
    case model::ftRation: return std::make_unique<documents::TRationFile>();
    case model::ftBasic: return std::make_unique<documents::TBasicFile>();
    default: return nullptr;
    }
}

bool fitsLibrary(model::TFileType AType, const TObjectNode* ANode) {
    return ANode && ANode->Attrib != model::saBlank && libraryTypeFor(ANode->Attrib) == AType;
}

// Visits a parent before its children and leaves out ANode itself, which the callers treat
// separately.
void forDescendants(TObjectNode* ANode, const std::function<void(TObjectNode*)>& AVisit) {
    for (int i = 0; i < ANode->NodeCount(); ++i) {
        AVisit(ANode->Nodes(i));
        forDescendants(ANode->Nodes(i), AVisit);
    }
}

// A copy of the row alone, of origin temporary, with clones of its children unless asked not.
std::unique_ptr<TObjectNode> copyRow(const TObjectNode* S, bool ANotSaveDE) {
    std::unique_ptr<TObjectNode> N = model::CreateObjectNode(S->NodeType);
    N->Copyfrom(S, true, false, false);
    // The copy starts as a row of its own: whatever origin and exchange mode the source had in the
    // project do not follow it into the library.
    N->Origin = model::OtTemp;
    N->ExchangeMode = model::emtNone;
    if (!ANotSaveDE) {
        for (int i = 0; i < S->NodeCount(); ++i)
            N->AddNode(S->Nodes(i)->Clone());
        if (auto* bill = dynamic_cast<model::TBillNode*>(N.get()))
            bill->ClearZy();
    }
    return N;
}

void dataTextsFromView(TObjectNode* n) {
    n->FData->Code = n->View->Code;
    n->FData->Name = n->View->Name;
    n->FData->SimpleName = n->View->SimpleName;
    n->FData->Specname = n->View->SpecName;
    n->FData->Units = n->View->Units;
}

void dataValuesFromView(TObjectNode* n) {
    n->FData->Amount = n->View->Amount;
    n->FData->Price = n->View->Price;
    n->FData->Rgf = n->View->Rgf;
    n->FData->Clf = n->View->Clf;
    n->FData->Jxf = n->View->Jxf;
    n->FData->Zcf = n->View->Zcf;
    n->FData->Sbf = n->View->Sbf;
    n->FData->Qtf = n->View->Qtf;
}

bool saveLibrary(TUserLibrary& L, QString* AError) {
    if (L.File->SavetofileEx(L.Path, documents::gcfileVersion, false, 0))
        return true;
    // AError may be null; the failure is then visible in the return value alone.
    if (AError)
        *AError = QStringLiteral("保存企业定额文件%1失败：%2").arg(L.Path, L.File->LastError);
    return false;
}

void appendToPage(model::TSheetNode* APage, std::unique_ptr<TObjectNode> N) {
    // The raw pointer is taken before the move because N is empty afterwards, while the sort code
    // can be set only once the page's count includes the row. A row added to a page of 3 gets
    // SortCode 3.
    TObjectNode* raw = N.get();
    APage->AddNode(std::move(N));
    raw->SortCode = APage->NodeCount() - 1;
}

}  // namespace

// Constructor and destructor are defined here, where TBaseFile is a complete type; the header only
// forward-declares it, and the unique_ptr in TUserLibrary needs the full type to delete the file.
TUserLibraryTree::TUserLibraryTree() = default;
TUserLibraryTree::~TUserLibraryTree() = default;

QString UserLibraryPath(const documents::TBudgetDataBase* ADataBase, const QString& AFileName) {
    QString name = AFileName;
    name.replace(u'\\', u'/');
    // Backslashes were turned into slashes first, so a stored name such as sub\a is split into
    // folders on any platform. Without a database there is no base folder, and a relative name
    // stays relative.
    if (QFileInfo(name).isAbsolute() || !ADataBase)
        return QDir::cleanPath(name);
    return QDir::cleanPath(QDir(ADataBase->GetDataBaseDir()).filePath(name));
}

void TUserLibraryTree::Build(documents::TBudgetDataBase* ADataBase, int AAttrib) {
    Libraries.clear();
    Errors.clear();
    if (!ADataBase)
        return;
    const model::TFileType wanted = AAttrib < 0 ? model::ftNone : libraryTypeFor(AAttrib);
    // This return must come before the loop: there ftNone means "every kind", so a kind that no
    // library takes would otherwise open all of them.
    if (AAttrib >= 0 && wanted == model::ftNone)
        return;
    for (int i = 0; i < ADataBase->GetItemCount(); ++i) {
        documents::TDataBaseItem* item = ADataBase->GetItems(i);
        if (!item || item->ShortCut.compare(QStringLiteral("u"), Qt::CaseInsensitive) != 0 ||
            item->Style < documents::LibraryLineStyle)
            continue;
        // The index is loaded on demand when its type is still unknown, and the type is read again
        // below because loading may have filled it in.
        if (item->DataIndex && item->DataIndex->fileType == model::ftNone)
            item->LoadDataIndex();
        const model::TFileType type = item->DataIndex ? item->DataIndex->fileType : model::ftNone;
        if (type == model::ftNone || (wanted != model::ftNone && type != wanted))
            continue;
        TUserLibrary lib;
        lib.Caption = item->Name;
        lib.Path = UserLibraryPath(ADataBase, item->LocalFileName);
        lib.File = fileOfType(type);
        // Reached when every kind is wanted and the item's type is not bill, ration or resource;
        // such an item is passed over without an error.
        if (!lib.File)
            continue;
        lib.File->DataBase = ADataBase;
        // A library joins the list only after its file has loaded. On failure the local lib is
        // destroyed with its file, so positions in Libraries count loaded libraries, not database
        // items.
        if (!lib.File->Loadfromfile(lib.Path)) {
            Errors << QStringLiteral("无法打开企业定额文件%1").arg(lib.Path);
            continue;
        }
        Libraries.push_back(std::move(lib));
    }
}

model::TSheetNode* TUserLibraryTree::AddPage(int ALibrary, const QString& ATitle) {
    if (ALibrary < 0 || ALibrary >= int(Libraries.size()))
        return nullptr;
    auto page = std::make_unique<model::TSheetNode>();
    page->SetTitle(ATitle);
    // The page moves into the file's struct root, which owns it from then on. The returned pointer
    // ends with the library, so a new Build, which clears Libraries, invalidates it.
    model::TSheetNode* raw = page.get();
    Libraries[size_t(ALibrary)].File->StructRoot()->AddNode(std::move(page));
    return raw;
}

int TUserLibraryTree::LibraryOfPage(const model::TSheetNode* APage) const {
    // The null test sits in the loop condition, so a null page falls straight through to -1.
    for (size_t i = 0; APage && i < Libraries.size(); ++i) {
        model::TStructRoot* root = Libraries[i].File->StructRoot();
        for (int p = 0; p < root->GetSheetCount(); ++p)
            if (root->GetSheetNodes(p) == APage)
                return int(i);
    }
    return -1;
}

bool SaveOneNode(TUserLibrary& L, model::TSheetNode* APage, const TObjectNode* S, const TUserDataFields& F,
                 QString* AError) {
    if (!L.File || !APage || !S)
        return false;
    const int kind = S->Attrib;
    if (kind != model::saPart && kind != model::saBill && kind != model::saRation && !isResourceKind(kind))
        return false;
    std::unique_ptr<TObjectNode> N = copyRow(S, F.NotSaveDE);
    const int rate = model::ParseUnitsRate(F.Units);
    N->FData->Name = F.Name;
    // A bill's stored code is cut to its first 9 characters, while its View keeps the full text:
    // 010101001002 is stored as 010101001 but still shown in full.
    N->FData->Code = kind == model::saBill ? F.Code.left(9) : F.Code;
    N->FData->Units = F.Units;
    // For a norm item the price and its parts are taken from the View as well; for other kinds the
    // row's stored values stay as copyRow left them.
    if (kind == model::saRation) {
        N->FData->Price = N->View->Price;
        N->FData->Rgf = N->View->Rgf;
        N->FData->Clf = N->View->Clf;
        N->FData->Jxf = N->View->Jxf;
        N->FData->Zcf = N->View->Zcf;
        N->FData->Sbf = N->View->Sbf;
        N->FData->Qtf = N->View->Qtf;
    }
    N->FData->UnitsRate = rate;
    N->View->Code = F.Code;
    N->View->Name = F.Name;
    N->View->Units = F.Units;
    N->View->UnitsRate = rate;
    // Children get texts, amounts and prices from their View, whereas SaveNodeList carries over
    // texts alone. With NotSaveDE set, copyRow added no clones here.
    forDescendants(N.get(), [](TObjectNode* d) {
        d->Origin = model::OtTemp;
        dataTextsFromView(d);
        dataValuesFromView(d);
    });
    appendToPage(APage, std::move(N));
    return saveLibrary(L, AError);
}

int SaveNodeList(TUserLibrary& L, model::TSheetNode* APage, const std::vector<TObjectNode*>& ANodes, bool ANotSaveDE,
                 QString* AError) {
    if (!L.File || !APage)
        return 0;
    const auto type = model::TFileType(L.File->FileType);
    int added = 0;
    for (const TObjectNode* S : ANodes) {
        // Null, blank and unfitting rows are skipped without a message; the caller sees them only
        // as a lower count.
        if (!fitsLibrary(type, S))
            continue;
        std::unique_ptr<TObjectNode> N = copyRow(S, ANotSaveDE);
        dataTextsFromView(N.get());
        N->FData->UnitsRate = model::ParseUnitsRate(N->View->Units);
        forDescendants(N.get(), [](TObjectNode* d) {
            d->Origin = model::OtTemp;
            dataTextsFromView(d);
        });
        appendToPage(APage, std::move(N));
        ++added;
    }
    if (added == 0)
        return 0;
    // The file is written once after the loop. With 5 rows of which 3 fit, the result is 3, or -1
    // if the write fails.
    return saveLibrary(L, AError) ? added : -1;
}

}  // namespace qv::tools::editing
