/*
 * Carries changed resource items into saved documents. UpdateFile reads the version record to
 * choose the document class, loads the file, has UpdateFileNodes walk its tree, and saves it when
 * a line changed. The walk looks up candidates by matchKey and lets IsMatchNode decide, then
 * either swaps the line for a clone of the item or copies the tax fields. The changed items stay
 * with the caller; the tree receives clones. RationLibraryFiles supplies paths to work through,
 * and MarkedFileLine words the result for a list.
 */
#include "libraries/tools/update_files.h"

#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/files/project_file.h"
#include "documents/files/ration_file.h"
#include "documents/files/version.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/nodes/basic_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QFileInfo>
#include <QHash>
#include <memory>

namespace qv::libraries {

using model::TObjectNode;

// The rules that are on must all hold. With Code and Price on, a line of equal code but another
// price is no match; a node without data never matches.
bool IsMatchNode(const TObjectNode& candidate, const TObjectNode& changed, const TUpdateMatchRules& rules) {
    if (!(rules.Code || rules.Name || rules.Spec || rules.Units || rules.Price))
        return false;
    if (rules.Attrib && candidate.Attrib != changed.Attrib)
        return false;
    const model::TObjData* a = candidate.Data();
    const model::TObjData* b = changed.Data();
    if (!a || !b)
        return false;
    if (rules.Code && !rtl::SameText(a->Code, b->Code))
        return false;
    if (rules.Name && !rtl::SameText(a->Name, b->Name))
        return false;
    if (rules.Units && !rtl::SameText(a->Units, b->Units))
        return false;
    if (rules.Spec && !rtl::SameText(a->Specname, b->Specname))
        return false;
    if (rules.Price && !model::FloatEquals(a->Price, b->Price))
        return false;
    return true;
}

namespace {

// Does nothing unless both nodes are basic nodes. C_XZ lives in the view and is copied when both
// nodes have one.
void applyTax(TObjectNode& target, const TObjectNode& source) {
    auto* t = dynamic_cast<model::TBasicNode*>(&target);
    auto* s = dynamic_cast<const model::TBasicNode*>(&source);
    if (!t || !s)
        return;
    t->ProTaxPrice = s->ProTaxPrice;
    t->TaxRate = s->TaxRate;
    t->BusinessTaxRate = s->BusinessTaxRate;
    t->IncTaxPrice = s->IncTaxPrice;
    if (t->View && s->View)
        t->View->C_XZ = s->View->C_XZ;
}

}  // namespace

namespace {

// The checked texts of a line as IsMatchNode compares them (Latin letters without case), so
// that a line is compared with the changed items of its texts only.
QString matchKey(const model::TObjData& d, const TUpdateMatchRules& rules) {
    QString key;
    // Upper case is made by subtracting 32, so "a" (97) becomes "A" (65). The closing character 1
    // keeps fields apart: "ab", "c" and "a", "bc" would otherwise give the same key.
    auto add = [&key](const QString& text) {
        for (QChar c : text)
            key += c >= u'a' && c <= u'z' ? QChar(c.unicode() - 32) : c;
        key += QChar(1);
    };
    if (rules.Code)
        add(d.Code);
    if (rules.Name)
        add(d.Name);
    if (rules.Units)
        add(d.Units);
    if (rules.Spec)
        add(d.Specname);
    // Price and Attrib are not in the key, so lines with equal keys still have to pass
    // IsMatchNode.
    return key;
}

}  // namespace

bool UpdateFileNodes(TObjectNode& root, const std::vector<TObjectNode*>& changed, const TUpdateMatchRules& rules,
                     TUpdateFilesMode mode, const std::function<bool()>& step) {
    // Each key's items in list order: the first that matches is the first of the list.
    const bool keyed = rules.Code || rules.Name || rules.Units || rules.Spec;
    QHash<QString, std::vector<TObjectNode*>> byKey;
    // Without a text criterion there is no key, and each line is compared with the whole list
    // instead.
    if (keyed)
        for (TObjectNode* item : changed)
            if (item && item->Data())
                byKey[matchKey(*item->Data(), rules)].push_back(item);
    bool any = false;
    TObjectNode* node = root.GetTopitem2();
    while (node) {
        // Other nodes are passed over, but the walk still goes through them to the nodes below.
        if (dynamic_cast<model::TBasicNode*>(node) && node->Data()) {
            const std::vector<TObjectNode*>* candidates = &changed;
            if (keyed) {
                auto it = byKey.constFind(matchKey(*node->Data(), rules));
                // An empty list to point at when the key is unknown, so the loop below needs no
                // special case.
                static const std::vector<TObjectNode*> none;
                candidates = it == byKey.constEnd() ? &none : &*it;
            }
            // The first match ends the search. An item that is itself this very line is skipped,
            // so it is not replaced by its own clone.
            for (TObjectNode* item : *candidates) {
                if (!item || item == node || !IsMatchNode(*node, *item, rules))
                    continue;
                if (mode == TUpdateFilesMode::Tax) {
                    applyTax(*node, *item);
                } else if (TObjectNode* parent = node->ParentNode()) {
                    std::unique_ptr<TObjectNode> copy = item->Clone();
                    // The line keeps what its ration consumes; the rest comes from the item.
                    // Library lines hold it in their record, documents in their view.
                    if (copy->OwnData() && node->Data())
                        copy->OwnData()->Amount = node->Data()->Amount;
                    if (copy->View && node->View) {
                        copy->View->AmountExpression = node->View->AmountExpression;
                        copy->View->Amount = node->View->Amount;
                    }
                    // The address is taken before the move. After a replacement the walk must go
                    // on from the new line, because the old one has left the tree.
                    TObjectNode* placed = copy.get();
                    if (parent->ReplaceNode(node, std::move(copy)))
                        node = placed;
                }
                any = true;
                break;
            }
        }
        // Asked after the line is done, so a stop never leaves a line half updated.
        if (step && step())
            break;
        node = node->GetNext2();
    }
    return any;
}

TUpdateFileResult UpdateFile(const QString& path, const std::vector<TObjectNode*>& changed,
                             const TUpdateMatchRules& rules, TUpdateFilesMode mode, bool calc,
                             documents::TBudgetDataBase* dataBase, const std::function<void()>& progress,
                             const std::function<bool()>& step) {
    // Each return below comes after three calls in all: a missing file makes them at once, an
    // unreadable one makes one and then two more.
    auto tick = [&progress] {
        if (progress)
            progress();
    };
    if (!QFileInfo(path).isFile()) {
        tick(), tick(), tick();
        return TUpdateFileResult::Missing;
    }
    tick();
    documents::TVersion version;
    bool readable = false;
    try {
        readable = version.LoadfromStroageFile(path);
    } catch (...) {
        readable = false;
    }
    if (!readable) {
        tick(), tick();
        return TUpdateFileResult::Unreadable;
    }
    documents::RegisterDocumentClasses();
    std::unique_ptr<documents::TBaseFile> file;
    switch (version.FileType) {
    case model::ftPro: file = std::make_unique<documents::TProjectFile>(); break;
    case model::ftBill: file = std::make_unique<documents::TBillFile>(); break;
    case model::ftRation: file = std::make_unique<documents::TRationFile>(); break;
    case model::ftBasic: file = std::make_unique<documents::TBasicFile>(); break;
    default:
        tick(), tick();
        return TUpdateFileResult::Unknown;
    }
    file->DataBase = dataBase;
    bool loaded = false;
    try {
        loaded = file->Loadfromfile(path);
    } catch (...) {
        loaded = false;
    }
    if (!loaded || !file->StructRoot()) {
        tick(), tick();
        return TUpdateFileResult::Unreadable;
    }
    tick();
    model::TStructRoot* root = file->StructRoot();
    // The walk sees nodes that are in memory, so the sheets are loaded first.
    root->LoadAllSheetsByLazy();
    TUpdateFileResult result = TUpdateFileResult::Unchanged;
    // A walk stopped by step still saves what it changed up to then.
    if (UpdateFileNodes(*root, changed, rules, mode, step)) {
        if (calc)
            file->Calc();
        // A file that cannot be written keeps its old content and stays unmarked.
        if (file->Savetofile(path))
            result = TUpdateFileResult::Updated;
    }
    tick();
    return result;
}

// Missing and Unchanged fall to the default and get no mark.
QString MarkedFileLine(TUpdateFileResult result, const QString& path) {
    switch (result) {
    case TUpdateFileResult::Updated: return QStringLiteral("(更新)") + path;
    case TUpdateFileResult::Unreadable: return QStringLiteral("（文件无法打开）") + path;
    case TUpdateFileResult::Unknown: return QStringLiteral("（无法识别的文件）") + path;
    default: return path;
    }
}

QStringList RationLibraryFiles(const documents::TBudgetDataBase& dataBase) {
    QStringList out;
    for (int i = 0; i < dataBase.GetItemCount(); ++i) {
        const documents::TDataBaseItem* item = dataBase.GetItems(i);
        // Skips entries that are no library lines, have no index data or are of another kind than
        // ration files.
        if (!item || item->Style != documents::LibraryLineStyle || !item->DataIndex ||
            item->DataIndex->fileType != model::ftRation)
            continue;
        const QString path = item->GetFullFileName();
        if (QFileInfo(path).isFile())
            out << path;
    }
    return out;
}

}  // namespace qv::libraries
