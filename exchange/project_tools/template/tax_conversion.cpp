/*
 * Moves the resource summaries of a new project to tax-excluded prices, and separately carries
 * cost tables over from the old one. Run indexes the library file by code, then passes the items
 * of the structure nodes' resource lists to item(), which looks up a rate and picks a rule by the
 * node's attribute. If the file yields no index, lookUp asks the database code by code instead;
 * the two sources are never mixed within a run. KeepOtherItemTables shares only the tree walk with
 * this.
 */
#include "exchange/project_tools/template/tax_conversion.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/files/basic_file.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/core/budget_utils.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <QFileInfo>
#include <cmath>
#include <functional>
#include <vector>

namespace qv::exchange {

namespace {

bool differs(double A, double B) { return !model::FloatEquals(A, B); }

double rateOf(model::TObjectNode* ANode) {
    auto* b = dynamic_cast<model::TBasicNode*>(ANode);
    return b ? b->BusinessTaxRate : 0;
}

// Lists the nodes in GetStructNext2 order, root first; a null root gives an empty list.
// KeepOtherItemTables pairs two such lists by position, so the order matters.
std::vector<model::TStructNode*> structNodes(model::TStructNode* ARoot) {
    std::vector<model::TStructNode*> out;
    for (model::TObjectNode* n = ARoot; n; n = n->GetStructNext2())
        if (auto* s = dynamic_cast<model::TStructNode*>(n))
            out.push_back(s);
    return out;
}

}  // namespace

TTaxRateStep::TTaxRateStep(documents::TProjectFile& ANew, const QString& ALibraryFile,
                           documents::TBudgetDataBase* ADataBase)
    : FNew(ANew), FLibraryFile(ALibraryFile), FDataBase(ADataBase) {}
TTaxRateStep::~TTaxRateStep() = default;

// Fills FIndex with pointers into FLibrary, so the library must stay alive as long as the index is
// used. A missing or unloadable file leaves the index empty, which lookUp takes as the signal to
// try the database.
void TTaxRateStep::buildIndex() {
    FIndex.clear();
    if (FLibraryFile.isEmpty() || !QFileInfo(FLibraryFile).isFile())
        return;
    FLibrary = std::make_unique<documents::TBasicFile>();
    if (!FLibrary->Loadfromfile(FLibraryFile) || !FLibrary->StructRoot()) {
        FLibrary.reset();
        return;
    }
    model::TStructNode* root = FLibrary->StructRoot();
    // The loops below read the pages' nodes directly, so lazily loaded sheets have to be in memory
    // first.
    root->LoadAllSheetsByLazy();
    auto add = [this](model::TObjectNode* n) { FIndex.insert(n->DataValues().Code.toUpper(), n); };
    // Descends through saPart nodes without indexing them. Of codes that differ only in case the
    // first one met wins: after "a1", "A1" is passed over.
    std::function<void(model::TObjectNode*)> collectLibraryItems = [&](model::TObjectNode* n) {
        for (int i = 0; i < n->NodeCount(); ++i) {
            model::TObjectNode* c = n->Nodes(i);
            if (c->Attrib == model::saPart)
                collectLibraryItems(c);
            else if (!FIndex.contains(c->DataValues().Code.toUpper()))
                add(c);
        }
    };
    for (int p = 0; p < root->GetSheetCount(); ++p) {
        model::TSheetNode* page = root->GetSheetNodes(p);
        for (int i = 0; i < page->NodeCount(); ++i) {
            model::TObjectNode* n = page->Nodes(i);
            if (n->Attrib == model::saPart)
                collectLibraryItems(n);
            else if (!FIndex.contains(n->DataValues().Code.toUpper()))
                add(n);
        }
    }
}

// With a file index ASearched is true even for an unknown code, while the database path sets it
// only on a hit. A database node is owned by FFetched and is destroyed by the next fetch, so it
// must be used before another call.
model::TObjectNode* TTaxRateStep::lookUp(const QString& ACode, bool& ASearched) {
    ASearched = false;
    if (!FIndex.isEmpty()) {
        ASearched = true;
        return FIndex.value(ACode.toUpper(), nullptr);
    }
    if (!FDataBase)
        return nullptr;
    const QString bids;
    if (!FDataBase->SearchObject(ACode, documents::TFileTypeSet{model::ftBasic}, QString(), QString(), bids) ||
        FDataBase->GetSearchDataIndexCount() == 0)
        return nullptr;
    ASearched = true;
    FFetched = FDataBase->SearchObjectNode(FDataBase->GetSearchDataIndexs(0), false, FNew.FileRule.get());
    return FFetched.get();
}

// A is the attribute of the structure node that owns the list, not of the item. The library rate
// is applied first, then the fixed prices of saPro nodes may replace the computed price, and last
// the root's list is notified of items that were found.
void TTaxRateStep::item(model::TBasicItem* I, int A) {
    bool searched = false;
    model::TObjectNode* N = lookUp(I->Code, searched);
    bool found = false;
    const bool fromFile = !FIndex.isEmpty();
    double r = 0;
    double p = 0;
    auto priceChanged = [I] { return I->NewPrice != 0 && differs(I->NewPrice, I->Price) && !I->Split; };
    // Takes the tax out of the price: p = 113 and r = 13 give the text "113/(1+0.13)", which is
    // 100. When the calculation fails, callers leave NewPrice alone.
    auto exclusive = [&](double& AValue) {
        const QString text = rtl::FloatToStr(p) + QStringLiteral("/(1+") + rtl::FloatToStr(r / 100) + u')';
        return FNew.CalcExpression(text, AValue, nullptr);
    };
    auto rateUpdate = [&] {
        if (differs(I->NewPrice, I->Price))
            I->SetTaxRate(r);
        I->BusinessTaxRate = r;
        I->SetIncTaxPrice(p);
    };
    if (N) {
        found = true;
        r = rateOf(N);
        p = I->RealPrice;
        if (!I->C_XZ)
            I->SetC_XZ(true);
        // A root node with a database rate and a saPro node with a file rate get a recalculated
        // NewPrice, but only if the price was edited and the item is not split. In the other
        // combinations the rate and tax-included price are stored without that calculation.
        if (!fromFile && A == model::saRoot) {
            I->BusinessTaxRate = r;
            if (priceChanged()) {
                I->SetTaxRate(r);
                double v = 0;
                if (exclusive(v))
                    I->SetNewPrice(v);
            }
        } else if (fromFile && A == model::saPro) {
            I->SetIncTaxPrice(p);
            if (priceChanged()) {
                double v = 0;
                if (exclusive(v)) {
                    I->SetFloatRate(0);
                    I->SetTaxRate(r);
                    I->SetNewPrice(v);
                }
            }
            I->BusinessTaxRate = r;
        } else {
            rateUpdate();
        }
    }
    // A TaxRate of 1 stays only beside a BusinessTaxRate of 1; beside 13 it becomes 0. Items the
    // database did not find are left alone.
    if (searched || fromFile)
        if (I->TaxRate == 1 && I->BusinessTaxRate != 1)
            I->SetTaxRate(0);
    if (A == model::saPro) {
        static const QStringList fixedCodes{QStringLiteral("9999991"), QStringLiteral("9999992"),
                                            QStringLiteral("9999993"), QStringLiteral("9999994"),
                                            QStringLiteral("9999995")};
        // The code is tested before the unit, so a listed code gets 0.95 even when its unit is 元.
        // Neither price needs a library hit.
        if (fixedCodes.contains(I->Code)) {
            I->SetNewPrice(0.95);
            found = true;
        } else if ((I->Attrib == model::saCL || I->Attrib == model::saJX) && I->Units == QStringLiteral("元")) {
            I->SetNewPrice(0.93);
            found = true;
        }
    }
    if (A == model::saRoot && found)
        I->Owner()->UpdateCheckValue(I);
}

void TTaxRateStep::Run() {
    buildIndex();
    documents::TAutoCalcGuard guard(&FNew);
    for (model::TStructNode* s : structNodes(FNew.StructRoot())) {
        auto* list = dynamic_cast<model::TBasicList*>(s->BasicList.get());
        if (!list)
            continue;
        for (int i = 0; i < list->GetItemCount(); ++i)
            item(list->GetItems(i), s->Attrib);
    }
}

void KeepOtherItemTables(documents::TProjectFile& AOld, documents::TProjectFile& ANew) {
    static const char* const codes[] = {"FZLJ", "FZGJ", "FJRG", "FZCB", "FQT"};
    const std::vector<model::TStructNode*> olds = structNodes(AOld.StructRoot());
    const std::vector<model::TStructNode*> news = structNodes(ANew.StructRoot());
    // Pairs nodes by position and stops at the shorter list: with 5 old and 4 new nodes the fifth
    // old one is ignored.
    for (std::size_t k = 0; k < olds.size() && k < news.size(); ++k) {
        auto* from = dynamic_cast<documents::TCostTableList*>(olds[k]->CostTableList.get());
        auto* to = dynamic_cast<documents::TCostTableList*>(news[k]->CostTableList.get());
        if (!from || !to)
            continue;
        for (const char* code : codes) {
            documents::TCostTable* a = from->GetCostTableByCodeid2(QString::fromLatin1(code));
            documents::TCostTable* b = to->GetCostTableByCodeid2(QString::fromLatin1(code));
            if (!a || !b)
                continue;
            QBuffer buffer;
            buffer.open(QIODevice::ReadWrite);
            if (!a->SaveToStream(&buffer, 139))
                continue;
            // Saving left the position at the end of the buffer; without the rewind the load would
            // start there and find no data.
            buffer.seek(0);
            b->LoadfromStream(&buffer);
        }
    }
}

}  // namespace qv::exchange
