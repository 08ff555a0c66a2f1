/*
 * Converts an opened 2007 project into the node tree of a project file. Run clears the old tree,
 * switches automatic calculation off and calls ImportStructure, which creates a node per project
 * level, fills its tables from the template and hands the sheets to the other import methods.
 * Resource prices follow once the tree stands, and one calculation at the end covers the whole
 * file. Errors travel as exceptions up to Run, which turns them into a false result. Position and
 * ProgressStep carry the progress through the messages.
 */
#include "exchange/edition2007/budget2007_import.h"

#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"

#include <stdexcept>

namespace qv::exchange {

using model::TSheetNode;
using model::TStructNode;

TBudget2007Import::TBudget2007Import(documents::TProjectFile& AFile, TEdition2007Source& ASource)
    : FFile(AFile), S(ASource) {}

TBudget2007Import::~TBudget2007Import() = default;

void TBudget2007Import::message(const QString& AText, int APosition) {
    if (OnMessage)
        OnMessage(AText, APosition);
}

// Once the callback has answered yes the answer is kept and the callback is not asked again; Run
// resets it at its start.
bool TBudget2007Import::cancelled() {
    if (!FStopped && Cancelled && Cancelled())
        FStopped = true;
    return FStopped;
}

documents::TDynamicData* TBudget2007Import::dynamicData(TStructNode* ANode) const {
    return ANode ? dynamic_cast<documents::TDynamicData*>(ANode->GetDynamicData()) : nullptr;
}

void TBudget2007Import::setCell(TStructNode* ANode, const QString& ARow, const QString& ACol, const QString& AValue) {
    // Keys the template does not have drop the value (the data checks both keys).
    if (documents::TDynamicData* data = dynamicData(ANode))
        data->SetCellByKey(ARow, ACol, AValue);
}

QString TBudget2007Import::rootFeeCode() const { return FFile.StructRoot()->GetFeeCode(); }

bool TBudget2007Import::Run() {
    documents::TFileRule* rule = FFile.FileRule.get();
    const bool savedAuto = rule ? rule->HasAutoCalc : false;
    // Puts the automatic calculation setting back on each way out of Run, since the code below
    // changes it twice and may be left by an exception.
    struct TRestore {
        documents::TFileRule* Rule;
        bool Value;
        ~TRestore() {
            if (Rule)
                Rule->HasAutoCalc = Value;
        }
    } restore{rule, savedAuto};
    model::TFlagGuard undoing(FFile.Undoing, true);
    model::TFlagGuard pasteing(FFile.Pasteing, true);
    FStopped = false;
    bool ok = true;
    try {
        message(QStringLiteral("文件打开完成"), 5);
        if (rule)
            rule->HasAutoCalc = false;
        FFile.StructRoot()->DeleteChildNodes();
        ImportStructure();
        // Prices come after the structure because they are matched against the resources of the
        // imported nodes. A cancelled import returns normally, so this step and the calculation
        // still run on what was imported so far.
        ImportResourcePrices();
        message(QStringLiteral("工程计算"), Position);
        if (rule)
            rule->HasAutoCalc = true;
        FFile.StructRoot()->LoadAllSheetsByLazy();
        FFile.Calc();
    } catch (...) {
        // Any error of the reader or of the conversion ends the run.
        ok = false;
    }
    message(ok ? QStringLiteral("文件载入成功") : QStringLiteral("文件载入失败"), 100);
    return ok;
}

void TBudget2007Import::ImportStructure() {
    FPricing = S.PricingMethod();
    int units = 0;
    for (H n = S.FirstStructNode(); n; n = S.NextStructNode(n))
        if (S.StructKind(n) == e07UnitProject)
            ++units;
    // A project without units has no progress step: the run fails as the older import did.
    if (units == 0)
        throw std::runtime_error("no unit project");
    // Whole-number division: four units give steps of 23, so Position runs 5, 28, 51, 74 and ends
    // at 97, below the 100 of the final message.
    ProgressStep = 95 / units;
    Position = 5;
    model::TStructRoot* root = FFile.StructRoot();
    // The single project met last. Units are attached to it, so a single project has to come
    // before its units in the walk.
    TStructNode* single = nullptr;
    for (H n = S.FirstStructNode(); n; n = S.NextStructNode(n)) {
        if (cancelled())
            return;
        const QString name = S.StructValue(n, QStringLiteral("名称"));
        switch (S.StructKind(n)) {
        case e07WholeProject: {
            root->View->SetName(name);
            root->ClonefromInTemplate = -1;
            root->CopyfromTemplateByAttrib(model::saRoot);
            ImportMeasureTables(n, root);
            ImportOtherItems(n, root);
            ImportProjectInfo();
            const double index = model::RoundFloat(2, S.MachinePriceIndex());
            setCell(root, root->GetFeeCode(), QStringLiteral("t9"), NumberText(index));
            break;
        }
        case e07SingleProject: {
            single = root->AddStructNode(model::saUnit);
            if (!single)
                throw std::runtime_error("no single project");
            single->ClonefromInTemplate = -1;
            single->CopyfromTemplateByAttrib(model::saUnit);
            single->View->SetName(name);
            ImportOtherItems(n, single);
            break;
        }
        case e07UnitProject: {
            const H parent = S.StructParent(n);
            // A unit goes under the current single project only if its own parent is of that kind;
            // otherwise it hangs directly below the root.
            TStructNode* owner = parent && S.StructKind(parent) == e07SingleProject && single ? single : root;
            TStructNode* unit = owner->AddStructNode(model::saPro);
            if (!unit)
                throw std::runtime_error("no unit project");
            message(QStringLiteral("正在进行工程《") + name + QStringLiteral("》的导入..."), Position);
            const int specialty = S.Specialty(n);
            SpecialtyCode = SpecialtyCodeOf(specialty);
            unit->ClonefromInTemplate = -1;
            unit->CopyfromTemplateBidStr(SpecialtyCode);
            // Rates and other items are written after the template copy, because that copy
            // supplies the cells and tables they go into.
            ImportFeeRates(unit, n);
            ImportOtherItems(n, unit);
            if (specialty == 8) {
                CoefficientSheet = S.SheetByKind(n, e07SheetCoefficients);
                CoefficientBillSheet = S.SheetByKind(n, e07SheetBills);
            }
            unit->View->SetName(name);
            if (specialty == 1)
                if (const H areas = S.SheetByKind(n, e07SheetAreas))
                    ImportAreas(areas, unit);
            // The child nodes that came with the template are removed, and the pages built here
            // take their place.
            unit->DeleteChildNodes();
            auto page = std::make_unique<TSheetNode>();
            page->Codeid = QStringLiteral("P1");
            page->SetTitle(QStringLiteral("分部分项"));
            // The plain pointer is taken before the page is moved into the unit, as the smart
            // pointer is empty afterwards. The page exists even when there is no bills sheet,
            // whereas P2 is created only for a measures sheet.
            TSheetNode* bills = page.get();
            unit->AddNode(std::move(page));
            if (const H sheet = S.SheetByKind(n, e07SheetBills)) {
                message(QStringLiteral("正在导入分部分项...."), Position);
                // Line counting starts again at 1 for each sheet.
                LineCounter = 1;
                ImportBillSheet(sheet, bills);
                message(QStringLiteral("分部分项导入完成"), Position + ProgressStep / 2);
            }
            if (const H sheet = S.SheetByKind(n, e07SheetMeasures)) {
                message(QStringLiteral("正在导入技术措施...."), Position + ProgressStep / 2);
                auto measures = std::make_unique<TSheetNode>();
                measures->Codeid = QStringLiteral("P2");
                measures->SetTitle(QStringLiteral("技术措施"));
                TSheetNode* raw = measures.get();
                unit->AddNode(std::move(measures));
                LineCounter = 1;
                ImportMeasureSheet(sheet, raw);
                message(QStringLiteral("技术措施导入完成"), Position + ProgressStep / 2);
                message(QStringLiteral("完成工程《") + name + QStringLiteral("》的导入。"), Position + ProgressStep / 2);
            }
            // Moves on only after the whole unit; the messages in between add half a step, which
            // is 11 for a step of 23.
            Position += ProgressStep;
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace qv::exchange
