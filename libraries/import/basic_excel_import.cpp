/*
 * Turns worksheet rows into resource nodes and files them on the five resource pages of a library.
 * A row's kind text is looked up in the title list, and that one index then picks the node
 * attribute and the page. The import runs in three stages: build every node, settle which page
 * serves each index, then hand the nodes over. RecognizeTypes is a separate step that overwrites
 * the kinds, so it has to run before the import to have any effect.
 */
#include "libraries/import/basic_excel_import.h"

#include "documents/files/base_file.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <exception>

namespace qv::libraries {

// The last two numbers are out of sequence because efOldPrice comes before efSCPrice in the enum:
// the old price reads column 8 (I) and the market price column 7 (H).
TExcelMapping DefaultExcelMapping() { return {1, 2, 3, 4, 5, 6, 8, 7}; }

// Overwrites whatever kind a row had, so 主材 and 设备 do not survive it. With a unit column of -1, or
// a row too short to reach it, the unit is empty and the row becomes 材料.
void RecognizeTypes(std::vector<TExcelResourceRow>& ARows, int AUnitColumn) {
    for (TExcelResourceRow& row : ARows) {
        const QString unit = AUnitColumn >= 0 && AUnitColumn < row.cells.size()
                                 ? row.cells[AUnitColumn].trimmed() : QString();
        row.kind = unit == QStringLiteral("工日") ? QStringLiteral("人工")
                   : unit == QStringLiteral("台班") ? QStringLiteral("机械")
                                                   : QStringLiteral("材料");
    }
}

const QStringList& ResourcePageTitles() {
    static const QStringList titles = {QStringLiteral("人工"), QStringLiteral("材料"), QStringLiteral("机械"),
                                       QStringLiteral("主材"), QStringLiteral("设备")};
    return titles;
}

namespace {

// Parallel to ResourcePageTitles: 机械 is index 2 there and saJX here. Both lists must keep the same
// order and length.
const model::TAttrib PageKinds[] = {model::saRG, model::saCL, model::saJX, model::saZC, model::saSB};

QString cell(const TExcelResourceRow& row, int column) {
    return column >= 0 && column < row.cells.size() ? row.cells[column] : QString();
}

double number(const TExcelResourceRow& row, int column) {
    return rtl::StrToFloatDef(cell(row, column).trimmed(), 0);
}

// A field mapped to -1 keeps the new node's default, while a mapped column the row does not reach
// stores an empty text or 0. The market price goes to the view, the other two prices to the data.
std::unique_ptr<model::TBasicNode> fillFromRow(const TExcelResourceRow& row, const TExcelMapping& m,
                                               model::TAttrib kind) {
    auto node = std::make_unique<model::TBasicNode>();
    node->Attrib = kind;
    model::TObjData& d = *node->OwnData();
    if (m[efCode] >= 0) d.Code = cell(row, m[efCode]);
    if (m[efName] >= 0) d.Name = cell(row, m[efName]);
    if (m[efSimpleName] >= 0) d.SimpleName = cell(row, m[efSimpleName]);
    if (m[efSpecName] >= 0) d.Specname = cell(row, m[efSpecName]);
    if (m[efUnits] >= 0) d.Units = cell(row, m[efUnits]);
    if (m[efBudgetPrice] >= 0) d.Price = number(row, m[efBudgetPrice]);
    if (m[efSCPrice] >= 0) node->View->Price = number(row, m[efSCPrice]);
    if (m[efOldPrice] >= 0) d.BudgetPrice = number(row, m[efOldPrice]);
    return node;
}

}  // namespace

bool ImportExcelResources(const std::vector<TExcelResourceRow>& ARows, const TExcelMapping& AMapping,
                          bool AAppend, documents::TBaseFile& ATarget, documents::TBaseFile& AOwn,
                          const std::function<void(int)>& AProgress, QString& AMessage) {
    AMessage.clear();
    try {
        std::vector<std::pair<int, std::unique_ptr<model::TBasicNode>>> built;
        for (size_t i = 0; i < ARows.size(); ++i) {
            const TExcelResourceRow& row = ARows[i];
            const int page = ResourcePageTitles().indexOf(row.kind);
            if (!row.excluded && page >= 0)
                built.emplace_back(page, fillFromRow(row, AMapping, PageKinds[page]));
            // Excluded rows and unknown kinds are counted too, so the last call reports
            // ARows.size().
            if (AProgress)
                AProgress(int(i) + 1);
        }
        model::TStructRoot* root = (AAppend ? ATarget : AOwn).StructRoot();
        model::TSheetNode* pages[5] = {};
        if (AAppend) {
            for (int i = 0; i < root->NodeCount(); ++i)
                if (auto* p = dynamic_cast<model::TSheetNode*>(root->Nodes(i))) {
                    const int k = ResourcePageTitles().indexOf(p->GetTitle());
                    if (k >= 0)
                        pages[k] = p;  // the last page of a title counts
                }
        } else {
            root->DeleteChildNodes();
        }
        for (int k = 0; k < 5; ++k) {
            // When replacing, all five slots are still null and every page is made; when
            // appending, only titles not found on the root are.
            if (pages[k])
                continue;
            auto page = std::make_unique<model::TSheetNode>();
            page->SetTitleStr(ResourcePageTitles()[k]);
            page->SetPageOption(PageKinds[k]);
            pages[k] = page.get();
            root->AddNode(std::move(page));
        }
        // Nodes are added in worksheet order, so rows of one kind keep their sequence on the page.
        for (auto& [k, node] : built)
            pages[k]->AddNode(std::move(node));
    } catch (const std::exception& e) {
        AMessage = QString::fromStdString(e.what());
        return false;
    }
    return true;
}

}  // namespace qv::libraries
