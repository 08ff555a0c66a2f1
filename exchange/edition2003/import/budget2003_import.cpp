/*
 * Turns an opened 2003 budget into a project file's tree of units, pages, divisions, bills, norm
 * items and resource lines. Run drives the phases in order: project information, jobs, cost
 * tables, then resource prices matched against basic lists rebuilt from the finished tree. Within
 * a job, control descends from divisions to bills or straight to norm items, and from there
 * recursively into resource lines. FSpecialtyCode and FBillCounter carry state between these
 * levels, so ImportJobs has to set them before it descends. Fee rates go a separate way, cut out
 * of expression texts by ExtractRate and stored as cells of the unit's dynamic data.
 */
#include "exchange/edition2003/import/budget2003_import.h"

#include "documents/files/project_file.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/file_rule.h"
#include "exchange/edition2003/reader/budget.h"
#include "exchange/excel/excel_page_import.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QHash>

namespace qv::exchange {

using edition2003::TOrvikObject;
using edition2003::TOrvikTasks;
using model::TObjectNode;
using model::TSheetNode;
using model::TStructNode;

namespace {

// The two fFactoryType values ImportJobs acts on; a job of any other type is skipped.
constexpr int kBudgetJob = 4;
constexpr int kMeasuresJob = 10;

// Narrows to double before formatting, so the expression text and the double stored beside it come
// from the same value.
QString numberText(long double x) { return rtl::FloatToStr(double(x)); }

// Null when there is no measures job or no child of that exact name; the caller's loop then does
// nothing.
TOrvikObject* measuresGroup(TOrvikObject* AMeasures) {
    for (int i = 0; AMeasures && i < AMeasures->GetChildCount(); ++i)
        if (AMeasures->GetChild(i)->View->GetNameText() == QStringLiteral("技术措施"))
            return AMeasures->GetChild(i);
    return nullptr;
}

// The caller owns the page until it is moved into the tree, so it takes the raw pointer first if
// it still has to fill the page.
std::unique_ptr<TSheetNode> newPage(const QString& ACode, const QString& ATitle) {
    auto page = std::make_unique<TSheetNode>();
    page->Codeid = ACode;
    page->SetTitle(ATitle);
    return page;
}

// Norm item prices from the item's computed values (value kinds 0-4 the parts, 7-12 the
// norm prices).
void setRationPrices(TObjectNode* ANode, const TOrvikObject* AItem) {
    const edition2003::TOrvikView& v = *AItem->View;
    model::TObjData* d = ANode->FData.get();
    model::TObjView* w = ANode->View.get();
    // Values 7 to 12 are written twice, to the node's own data and to the De fields of its view,
    // while GetPrice and values 0 to 4 go to the view's current prices alone.
    d->Price = double(v.GetValue(7));
    w->DePrice = d->Price;
    d->Rgf = double(v.GetValue(8));
    w->DeRgf = d->Rgf;
    d->Clf = double(v.GetValue(9));
    w->DeClf = d->Clf;
    d->Jxf = double(v.GetValue(10));
    w->DeJxf = d->Jxf;
    d->Sbf = double(v.GetValue(11));
    w->DeSbf = d->Sbf;
    d->Zcf = double(v.GetValue(12));
    w->DeZcf = d->Zcf;
    w->Price = double(v.GetPrice());
    w->SetRgf(double(v.GetValue(0)));
    w->SetClf(double(v.GetValue(1)));
    w->SetJxf(double(v.GetValue(2)));
    w->SetSbf(double(v.GetValue(3)));
    w->SetZcf(double(v.GetValue(4)));
}

}  // namespace

// Reads the percentage out of a fee expression as text, "0" when there is no "%". Only the first
// "%" counts. "(A+B)*3.5%" gives "3.5"; "A*(5%*0.8)" gives "4", the rate times the factor behind
// it.
QString ExtractRate(const QString& AExpression) {
    const qsizetype p = AExpression.indexOf(u'%');
    if (p < 0)
        return QStringLiteral("0");
    QString rate = QStringLiteral("0");
    // Walking back from the "%", the nearest of these characters marks where the number starts. In
    // "(A+B)*3.5%" that is the "*", not the "+". If none is found the rate stays "0".
    static const QString kEnds = QStringLiteral("%(*+-/^");
    for (qsizetype i = p - 1; i >= 0; --i)
        if (kEnds.contains(AExpression.at(i))) {
            rate = AExpression.mid(i + 1, p - i - 1);
            break;
        }
    // The factor that follows the "%": between the first "*" and the first ")".
    if (rtl::Trim(AExpression).size() > p + 1) {
        const QString rest = AExpression.mid(p + 1);
        const qsizetype star = rest.indexOf(u'*');
        if (star >= 0) {
            // A factor is taken only when the first ")" lies behind the first "*". Otherwise the
            // text is empty and the default factor 1 leaves the rate as it is: in "(A*5%)*0.8" the
            // ")" comes first, so the result is "5".
            const qsizetype close = rest.indexOf(u')');
            const QString factorText = close > star ? rest.mid(star + 1, close - star - 1) : QString();
            const double factor = rtl::StrToFloatDef(factorText, 1);
            return rtl::FloatToStr(rtl::StrToFloatDef(rate, 0) * factor);
        }
    }
    return rate;
}

// Drops the exchange mark from the end of a norm code. The mark's first occurrence has to be the
// last character, so a code that also has it further in is kept whole, as is a code of three bytes
// or fewer.
QString ImportedRationCode(const QString& ACode) {
    // Counted in code-page bytes, as the 2003 edition stores its codes.
    if (text::toCp936(ACode).size() > 3 && ACode.indexOf(model::ExchangeMarkText) == ACode.size() - 1)
        return ACode.left(ACode.size() - 1);
    return ACode;
}

// True for codes containing "-说明" and for "18-" codes numbered below 37: "18-36" is one, "18-37"
// is not. importRation takes such items from the budget without a library lookup.
bool IsExplanationCode(const QString& ACode) {
    if (ACode.contains(QStringLiteral("-说明")))
        return true;
    if (!ACode.startsWith(QStringLiteral("18-")))
        return false;
    double n = 0;
    // A tail that is no number is set to the limit itself, so the comparison below gives false.
    if (!rtl::TryStrToFloat(ACode.mid(3), n))
        n = 37;
    return n < 37;
}

// Maps a job's ProjectStyle to the code used both to pick the unit's template and to search the
// norm library. Unlisted styles fall to "t", the one code for which ImportUnitRates also fills the
// land-area cells.
QString SpecialtyBidStr(int ASpecialty) {
    switch (ASpecialty) {
    case 0: return QStringLiteral("a");
    case 2: return QStringLiteral("zs");
    case 5: return QStringLiteral("y");
    case 6: return QStringLiteral("s");
    default: return QStringLiteral("t");
    }
}

TBudget2003Import::TBudget2003Import(documents::TProjectFile& AFile, edition2003::TOrvikBudget& ABudget)
    : FFile(AFile), FBudget(ABudget) {}

void TBudget2003Import::progress(const QString& AText, int APosition) {
    if (OnProgress)
        OnProgress(AText, APosition);
}

int TBudget2003Import::jobCount() const { return FBudget.GetTaskCount(); }

// Null for a null node and for a node whose data is of another type; callers test the result
// before writing cells.
documents::TDynamicData* TBudget2003Import::dynamicData(TStructNode* ANode) const {
    return ANode ? dynamic_cast<documents::TDynamicData*>(ANode->GetDynamicData()) : nullptr;
}

// Runs the whole import. Automatic calculation is off while the tree is incomplete, and one full
// calculation follows at the end.
void TBudget2003Import::Run() {
    documents::TFileRule* rule = FFile.FileRule.get();
    const bool saved = rule ? rule->HasAutoCalc : false;
    // Puts the caller's setting back on every way out, including an exception from one of the
    // phases. At a normal end this happens after the final Calc, because the destructor runs when
    // the function returns.
    struct TRestore {
        documents::TFileRule* Rule;
        bool Value;
        ~TRestore() {
            if (Rule)
                Rule->HasAutoCalc = Value;
        }
    } restore{rule, saved};
    if (rule)
        rule->HasAutoCalc = false;
    model::TStructRoot* root = FFile.StructRoot();
    progress(QStringLiteral("正在导入工程信息"), 5);
    root->View->SetName(QStringLiteral("整体工程"));
    root->ClonefromInTemplate = -1;
    root->CopyfromTemplateByAttrib(model::saRoot);
    ImportProjectInfo();
    progress(QStringLiteral("完成导入工程信息"), 10);
    progress(QStringLiteral("正在导入清单信息"), 20);
    ImportJobs();
    progress(QStringLiteral("完成导入清单信息"), 70);
    progress(QStringLiteral("正在导入计算表信息"), 70);
    ImportCostTables();
    progress(QStringLiteral("完成导入计算表信息"), 80);
    // Has to follow the jobs and precede MatchResources, which looks up prices for the entries of
    // these lists.
    root->RebuildBasicLists();
    progress(QStringLiteral("正在匹配工料机信息"), 80);
    MatchResources();
    progress(QStringLiteral("完成03文件的导入"), 100);
    // Switched on for Calc whatever the saved setting was; the guard above restores that setting
    // afterwards.
    if (rule)
        rule->HasAutoCalc = true;
    FFile.Calc();
}

// Copies the brief's documents and value lists to the project's information pages, found by their
// code. A page the project does not have is passed over, and without a brief the pages stay
// untouched.
void TBudget2003Import::ImportProjectInfo() {
    model::TFileInfoList* infos = FFile.StructRoot()->GetFileInfoList();
    if (!infos || !FBudget.Brief)
        return;
    // Replaces the page's items instead of adding to them. The value's name serves as both the
    // first and the second argument of AddItem.
    auto fill = [](model::TFileInfo* APage, const edition2003::TBriefValues& AValues) {
        APage->ClearItems();
        for (int i = 0; i < AValues.GetCount(); ++i) {
            const edition2003::TBriefValueRec* v = AValues.GetValue(i);
            APage->AddItem(v->Name, v->Name, v->Value, false);
        }
    };
    for (int i = 0; i < FBudget.Brief->GetItemCount(); ++i) {
        edition2003::TBriefObject* item = FBudget.Brief->GetItem(i);
        if (auto* doc = dynamic_cast<edition2003::TBriefDoc*>(item)) {
            if (doc->fBriefName != QStringLiteral("编制说明"))
                continue;
            // The document is stored as code-page 936 bytes and has to be decoded before it
            // becomes page content.
            if (model::TFileInfo* page = infos->GetFileInfoByCodeid2(QStringLiteral("w3")))
                page->SetContentText(text::fromCp936(doc->Document));
        } else if (auto* values = dynamic_cast<edition2003::TBriefValues*>(item)) {
            if (values->fBriefName != QStringLiteral("工程概况")) {
                model::TFileInfo* w = infos->GetFileInfoByCodeid2(QStringLiteral("w"));
                if (!w)
                    continue;
                fill(w, *values);
            }
            if (values->fBriefName != QStringLiteral("工程特征"))
                if (model::TFileInfo* w2 = infos->GetFileInfoByCodeid2(QStringLiteral("w2")))
                    fill(w2, *values);
        }
    }
}

// Makes one unit per budget job, in file order, and imports the measures job last, wherever it
// stands in the file. The measures need the units first: they may go into the first unit, and
// their bill numbers continue those of the last one.
void TBudget2003Import::ImportJobs() {
    FSpecialtyCode.clear();
    const int n = jobCount();
    if (n == 0)
        return;
    // Integer share of the 60 progress points per job, the measures job included. With four jobs
    // the step is 15, and the second unit starts at 15 * 1 + 10 = 25. The early return above keeps
    // n from being zero.
    const int step = 60 / n;
    int k = 0;
    model::TStructRoot* root = FFile.StructRoot();
    QString firstCode;
    bool haveFirst = false;
    TOrvikTasks* measures = nullptr;
    for (int j = 0; j < n; ++j) {
        TOrvikTasks* job = FBudget.GetTask(j);
        if (job->fFactoryType == kMeasuresJob) {
            // Only remembered here; if there are several measures jobs, the last one is used.
            measures = job;
            continue;
        }
        if (job->fFactoryType != kBudgetJob)
            continue;
        const QString name = job->View->GetNameText().isEmpty() ? job->fFactoryName : job->View->GetNameText();
        progress(QStringLiteral("正在导入") + name + QStringLiteral("...."), step * k + 10);
        TStructNode* unit = root->AddStructNode(model::saPro);
        // A refused unit ends the job import altogether, so the measures are not imported either.
        if (!unit)
            return;
        const QString code = SpecialtyBidStr(job->ProjectStyle);
        if (!haveFirst) {
            firstCode = code;
            haveFirst = true;
        }
        // Set before anything below is imported: ImportUnitRates compares it and libraryNorm
        // passes it to the lookup.
        FSpecialtyCode = code;
        unit->ClonefromInTemplate = -1;
        unit->CopyfromTemplateBidStr(code);
        // Removes the children that came with the template, so the unit's content starts with the
        // page built below.
        unit->DeleteChildNodes();
        unit->View->SetName(name);
        ImportUnitRates(job, unit);
        std::unique_ptr<TSheetNode> page = newPage(QStringLiteral("P1"), QStringLiteral("分部分项"));
        // Bill numbers start again at 1 in each unit. The counter is not reset before the
        // measures, which makes their numbers run on.
        FBillCounter = 1;
        // Taken before the move, since the unique_ptr is empty once the unit owns the page.
        TSheetNode* rawPage = page.get();
        unit->AddNode(std::move(page));
        importDivisions(job, rawPage, unit);
        progress(QStringLiteral("完成导入") + name + QStringLiteral("...."), step * (k + 1) + 10);
        ++k;
    }
    if (root->GetStructCount() == 0 || !measures)
        return;
    progress(QStringLiteral("正在导入措施项目...."), step * k + 20);
    // The loop left the last unit's code here; norm items among the measures are looked up under
    // the first unit's code instead.
    FSpecialtyCode = firstCode;
    // n counts all jobs, the measures job too. One unit plus measures is 2, and the measures
    // become page P2 of that unit; two units plus measures is 3, and they become a page of the
    // whole project.
    if (n < 3) {
        TStructNode* first = root->GetStructNodes(0);
        std::unique_ptr<TSheetNode> page = newPage(QStringLiteral("P2"), QStringLiteral("措施项目"));
        if (measures->HasChildren())
            ImportMeasureRates(measures->FirstChild(), first);
        TSheetNode* raw = page.get();
        first->AddNode(std::move(page));
        importTechnicalMeasures(measures, raw);
    } else {
        // The project's first sheet is removed before the measures page is added, so that the new
        // page cannot be the one deleted.
        if (root->GetSheetCount() > 0)
            root->DeleteChild(root->GetSheetNodes(0));
        std::unique_ptr<TSheetNode> page = newPage(QStringLiteral("P2"), QStringLiteral("整体措施项目"));
        if (measures->HasChildren())
            ImportMeasureRates(measures->FirstChild(), root);
        TSheetNode* raw = page.get();
        root->AddNode(std::move(page));
        importTechnicalMeasures(measures, raw);
    }
    progress(QStringLiteral("完成导入措施项目...."), step * (k + 1) + 20);
}

// Writes the job's rates to the row of the unit's fee code. It runs before the divisions so that
// DivisionFeeCode can find this row and reuse it when the rates agree.
void TBudget2003Import::ImportUnitRates(TOrvikTasks* AJob, TStructNode* AUnit) {
    documents::TDynamicData* data = dynamicData(AUnit);
    if (!data)
        return;
    const QString row = AUnit->GetFeeCode();
    // Needs all 18 entries, because the loop below reads items 0 to 17 without a further check.
    if (FSpecialtyCode == QStringLiteral("t") && FBudget.LandAreaList &&
        FBudget.LandAreaList->ItemCount() >= 18) {
        long double sum = 0;
        for (int i = 0; i < 18; ++i) {
            const long double v = FBudget.LandAreaList->Item(i)->GetTotal();
            // Columns run in steps of ten: item 0 goes to "t30", item 1 to "t40" and item 17 to
            // "t200". The sum of all 18 goes to "t99".
            data->SetCellByKey(row, QStringLiteral("t%1").arg(30 + 10 * i), numberText(v));
            sum += v;
        }
        data->SetCellByKey(row, QStringLiteral("t99"), numberText(sum));
    }
    data->SetCellByKey(row, Keys.GLF, ExtractRate(AJob->View->GetFeeExpression(3)));
    data->SetCellByKey(row, Keys.LR, ExtractRate(AJob->View->GetFeeExpression(4)));
    data->SetCellByKey(row, Keys.FXF, ExtractRate(AJob->View->GetFeeExpression(5)));
    // The fee rate of "规费" from the first project fee list.
    for (int i = 0; i < FBudget.GetFeeListCount(); ++i) {
        edition2003::TOrvikCustomFeeList* list = FBudget.GetFeeList(i);
        // Lists of another style are passed over; the break at the end of the body stops after the
        // first list of style 1, even if it has no matching row.
        if (list->ffeestyle != 1)
            continue;
        const int nameCol = list->IndexOfColumn(QStringLiteral("Name"));
        const int exprCol = list->IndexOfColumn(QStringLiteral("Expression"));
        for (int r = 0; r < list->ItemCount(); ++r) {
            const edition2003::TOrvikFeeItem* item = list->Item(r);
            // The scan goes on after a match, so with several such rows the last one sets the
            // rate.
            if (item->GetValue(nameCol).toText().contains(QStringLiteral("规费")))
                data->SetCellByKey(row, Keys.GF, ExtractRate(item->GetValue(exprCol).toText()));
        }
        break;
    }
}

// Finds or creates the row of fee rates for a division and returns its letter. Rows "a" onwards
// are filled without gaps. With "a" and "b" filled, a division whose three rates equal those of
// "b" gets "b"; one with new rates is written to "c".
QString TBudget2003Import::DivisionFeeCode(TOrvikObject* ADivision, TStructNode* AUnit) {
    documents::TDynamicData* data = dynamicData(AUnit);
    const QString rates[3] = {ExtractRate(ADivision->View->GetFeeExpression(3)),
                              ExtractRate(ADivision->View->GetFeeExpression(4)),
                              ExtractRate(ADivision->View->GetFeeExpression(5))};
    const QString keys[3] = {Keys.GLF, Keys.LR, Keys.FXF};
    auto cell = [&](int ARow, int AKey) {
        return data ? data->CellByKey(QString(QChar(97 + ARow)), keys[AKey]) : QString();
    };
    int used = 0;
    // The first row with all three cells empty ends the used range. A division without any "%"
    // still fills its row, as ExtractRate gives "0" and not an empty text.
    while (used < 26 && (!cell(used, 0).isEmpty() || !cell(used, 1).isEmpty() || !cell(used, 2).isEmpty()))
        ++used;
    for (int r = 0; r < used; ++r)
        if (cell(r, 0) == rates[0] && cell(r, 1) == rates[1] && cell(r, 2) == rates[2])
            return QString(QChar(97 + r));
    const QString code(QChar(97 + used));
    if (data)
        for (int k = 0; k < 3; ++k)
            data->SetCellByKey(code, keys[k], rates[k]);
    return code;
}

// Children of a kind other than 2 are left out, together with everything below them.
void TBudget2003Import::importDivisions(TOrvikObject* AJob, TSheetNode* APage, TStructNode* AUnit) {
    for (int i = 0; i < AJob->GetChildCount(); ++i) {
        TOrvikObject* division = AJob->GetChild(i);
        if (division->GetKind() != 2)
            continue;
        std::unique_ptr<TObjectNode> node = NewImportNode(model::saPart);
        node->Origin = model::OtFile;
        node->View->SetName(division->View->GetNameText());
        FDivisionFeeCodeText = DivisionFeeCode(division, AUnit);
        // A division's own fee code is set only where it differs from the unit's; otherwise the
        // node's FeeCode is left as created.
        if (FDivisionFeeCodeText != AUnit->GetFeeCode())
            node->FeeCode = FDivisionFeeCodeText;
        TObjectNode* raw = node.get();
        APage->AddNode(std::move(node));
        // File style 0 has a level of bills between division and norm items. In other styles, or
        // without a rule, the division's children are the norm items themselves.
        if (FBudget.Rule && FBudget.Rule->ffilestyle == 0)
            importBills(division, raw);
        else
            importRations(division, raw);
    }
}

// Imports one bill and the norm items below it, for divisions and technical measures alike.
// ADataCode also copies the code from the item's data; ANumbered moves the counter on, so without
// it the next bill would get the same number.
void TBudget2003Import::importBill(TOrvikObject* c, TObjectNode* ANode, bool ADataCode, bool ANumbered) {
    // Kind 3 becomes a blank line and returns before the counter is touched, so it uses up no bill
    // number.
    if (c->GetKind() == 3) {
        ANode->AddNode(NewImportNode(model::saBlank));
        return;
    }
    std::unique_ptr<TObjectNode> bill = NewImportNode(model::saBill);
    bill->Origin = model::OtFile;
    bill->View->SetName(c->View->GetNameText());
    bill->SetLineNoStr(QString::number(FBillCounter));
    if (ANumbered)
        ++FBillCounter;
    bill->View->SetCode(c->View->GetCodeText());
    if (ADataCode)
        bill->FData->SetCode(c->Data->fCode);
    bill->View->SetUnits(c->View->GetUnitsText());
    // The amount is kept both as expression text and as a number, and both have to be set from the
    // same source.
    bill->View->AmountExpression = numberText(c->View->GetAmount());
    bill->View->Amount = double(c->View->GetAmount());
    bill->View->SetIndContent(c->View->GetJobIdentity());
    bill->Remark.clear();
    if (auto* b = dynamic_cast<model::TBillNode*>(bill.get()))
        if (!c->View->GetJobContent().isEmpty())
            b->Content.Add(c->View->GetJobContent());
    TObjectNode* raw = bill.get();
    ANode->AddNode(std::move(bill));
    importRations(c, raw);
}

void TBudget2003Import::importBills(TOrvikObject* ADivision, TObjectNode* ANode) {
    for (int i = 0; i < ADivision->GetChildCount(); ++i)
        importBill(ADivision->GetChild(i), ANode, true, true);
}

void TBudget2003Import::importTechnicalMeasures(TOrvikObject* AMeasures, TSheetNode* APage) {
    // Every technical-measure bill is numbered on from the last unit's bills.
    TOrvikObject* group = measuresGroup(AMeasures);
    for (int i = 0; group && i < group->GetChildCount(); ++i)
        importBill(group->GetChild(i), APage, false, true);
}

// Null means the caller has to build the node itself: the code is blank, no lookup is set, or
// nothing was found. A hit that is not a norm item throws, which ends in the handler of
// importRations.
std::unique_ptr<TObjectNode> TBudget2003Import::libraryNorm(const QString& ACode) {
    if (rtl::Trim(ACode).isEmpty() || !FindLibraryNode)
        return nullptr;
    std::unique_ptr<TObjectNode> found = FindLibraryNode(ACode, FSpecialtyCode);
    if (found && found->Attrib != model::saRation)
        throw std::runtime_error("not a norm item");
    return found;
}

// Imports the norm items of a bill or division and is where failures are caught. An error gives up
// the remaining children of this parent only; the next bill or division goes on. Nodes added
// before the error stay in the tree.
void TBudget2003Import::importRations(TOrvikObject* AParent, TObjectNode* ANode) {
    for (int i = 0; i < AParent->GetChildCount(); ++i) {
        TOrvikObject* c = AParent->GetChild(i);
        try {
            importRation(c, ANode);
        } catch (const std::exception&) {
            if (OnChildFailed)
                OnChildFailed(AParent->View->GetNameText() + u':' + c->View->GetNameText());
            return;
        }
    }
}

// Imports one child in one of three ways: a resource standing directly under the parent, an
// explanation item taken as it is, or a norm item based on the library where possible.
void TBudget2003Import::importRation(TOrvikObject* c, TObjectNode* ANode) {
    const int kind = c->GetKind();
    const edition2003::TOrvikView& v = *c->View;
    // Such a line gets a single price, entered both as the part its kind belongs to and as the
    // whole price. Kinds other than 4, 5 and 8 count as saZC.
    if (edition2003::IsResourceKind(kind)) {
        std::unique_ptr<TObjectNode> r = NewImportNode(model::saZC);
        r->Origin = model::OtFile;
        switch (kind) {
        case 4: r->Attrib = model::saRG; break;
        case 5: r->Attrib = model::saCL; break;
        case 8: r->Attrib = model::saJX; break;
        default: r->Attrib = model::saZC; break;
        }
        r->View->SetName(v.GetNameText());
        r->View->SetCode(v.GetCodeText());
        r->View->SetUnits(v.GetUnitsText());
        r->View->AmountExpression = numberText(v.GetAmount());
        r->View->Amount = double(v.GetAmount());
        const double p = double(v.GetPrice());
        switch (kind) {
        case 4: r->View->SetRgf(p); break;
        case 5: r->View->SetClf(p); break;
        case 8: r->View->SetJxf(p); break;
        default: r->View->SetZcf(p); break;
        }
        r->View->Price = p;
        ANode->AddNode(std::move(r));
        return;
    }
    const QString code = v.GetCodeText();
    // Tested before the library lookup. The item keeps the budget's own prices and has no resource
    // lines imported.
    if (IsExplanationCode(code)) {
        std::unique_ptr<TObjectNode> n = NewImportNode(model::saRation);
        n->Origin = model::OtTemp;
        n->View->SetName(v.GetNameText());
        n->View->SetCode(code);
        n->View->SetUnits(v.GetUnitsText());
        n->View->AmountExpression = numberText(v.GetAmount());
        n->View->Amount = double(v.GetAmount());
        setRationPrices(n.get(), c);
        ANode->AddNode(std::move(n));
        return;
    }
    std::unique_ptr<TObjectNode> n = libraryNorm(code);
    if (!n) {
        n = NewImportNode(model::saRation);
        n->Origin = model::OtFile;
    }
    // The library's resource lines are discarded, since those of the budget are imported below;
    // keeping both would list resources twice.
    n->DeleteChildNodes();
    TObjectNode* raw = n.get();
    ANode->AddNode(std::move(n));
    if (edition2003::IsRationKind(kind) && c->GetIdentity().contains(u'A'))
        raw->View->SetIndStr(QStringLiteral("4"));
    raw->View->SetName(v.GetNameText());
    raw->Remark.clear();
    // The node becomes a blank line that carries only a name, so code, amount and prices are not
    // set.
    if (kind == 3) {
        raw->Attrib = model::saBlank;
        return;
    }
    raw->View->SetCode(ImportedRationCode(code));
    raw->View->SetUnits(v.GetUnitsText());
    raw->View->AmountExpression = numberText(v.GetAmount());
    raw->View->Amount = double(v.GetAmount());
    raw->View->A_XZ = c->Flag3;
    // Fee expressions 0 to 2 hold the three factors of the norm item; text that is not a number
    // counts as 1 and changes nothing.
    if (edition2003::IsRationKind(kind))
        raw->ExData->SetRCJRate(rtl::StrToFloatDef(v.GetFeeExpression(0), 1),
                                rtl::StrToFloatDef(v.GetFeeExpression(1), 1),
                                rtl::StrToFloatDef(v.GetFeeExpression(2), 1));
    // Resource lines are imported where the item has them. An item without any has nothing below
    // it to carry prices, so it takes the values stored in the budget.
    if (c->HasChildren())
        importResources(c, raw);
    else
        setRationPrices(raw, c);
}

// Imports the lines below a norm item or composite resource. It calls itself for nested norm items
// and composites, so any depth is handled; an exception from a nested lookup passes up to
// importRations.
void TBudget2003Import::importResources(TOrvikObject* ARation, TObjectNode* ANode) {
    for (int i = 0; i < ARation->GetChildCount(); ++i) {
        TOrvikObject* c = ARation->GetChild(i);
        const edition2003::TOrvikView& v = *c->View;
        // A line is dropped only when both code and name are blank; either one is enough to keep
        // it.
        if (rtl::Trim(v.GetCodeText()).isEmpty() && rtl::Trim(v.GetNameText()).isEmpty())
            continue;
        const int kind = c->GetKind();
        if (edition2003::IsRationKind(kind)) {
            std::unique_ptr<TObjectNode> n = libraryNorm(v.GetCodeText());
            if (!n)
                n = NewImportNode(model::saRation);
            n->DeleteChildNodes();
            TObjectNode* raw = n.get();
            ANode->AddNode(std::move(n));
            raw->View->SetName(v.GetNameText());
            raw->Remark.clear();
            raw->View->SetCode(v.GetCodeText());
            raw->View->SetUnits(v.GetUnitsText());
            raw->View->AmountExpression = numberText(v.GetAmount());
            raw->View->Amount = double(v.GetAmount());
            // A nested norm item has its factors as numbers in coefficients 1 to 3, unlike the
            // top-level item, which reads them from fee expressions.
            raw->ExData->SetRCJRate(double(c->GetCoefficient(1)), double(c->GetCoefficient(2)),
                                    double(c->GetCoefficient(3)));
            importResources(c, raw);
            // A line with state 3 is still imported in full and then handed to ExDelete on its
            // parent, so it has to be added before this call.
            if (c->ChangeState == 3)
                ANode->ExDelete(raw, model::emtDelete);
            continue;
        }
        std::unique_ptr<TObjectNode> r = NewImportNode(model::saBasic);
        r->Origin = model::OtFile;
        switch (kind) {
        case 4: r->Attrib = model::saRG; break;
        case 5:
        case 10: r->Attrib = model::saCL; break;
        case 6: r->Attrib = model::saZC; break;
        case 8: r->Attrib = model::saJX; break;
        case 9: r->Attrib = model::saSB; break;
        default: break;
        }
        model::TObjView* w = r->View.get();
        // A line without children is a plain resource. Its own data takes the values of the item's
        // Data, while the view takes name, code, units and current price from the item's View.
        if (!c->HasChildren()) {
            const edition2003::TOrvikData& d = *c->Data;
            model::TObjData* own = r->FData.get();
            own->SetCode(d.fCode);
            own->SetName(d.fName);
            own->Price = double(d.fprice);
            own->Rgf = double(d.frgf);
            own->Jxf = double(d.fjxf);
            own->Clf = double(d.fclf);
            own->Sbf = double(d.fValue9);
            own->Zcf = double(d.fclf);
            double de = double(d.fprice);
            double pr = double(v.GetPrice());
            w->SetName(v.GetNameText());
            w->SetCode(v.GetCodeText());
            w->SetUnits(v.GetUnitsText());
            // A line in "%" is priced by script as a hundredth of the referenced cost: with a
            // labour cost of 500, a kind 4 line comes to 5 per unit. The stored prices do not
            // apply to it, so 1 is entered in the view instead.
            if (rtl::Trim(v.GetUnitsText()) == QStringLiteral("%")) {
                r->CalcType = model::cat_Script;
                switch (kind) {
                case 4:
                    r->ScriptCode.Add(QStringLiteral("人工费=[^人工费]/100"));
                    r->ScriptCode.Add(QStringLiteral("定额人工费=[^定额人工费]/100"));
                    break;
                case 5:
                    r->ScriptCode.Add(QStringLiteral("材料费=[^材料费]/100"));
                    r->ScriptCode.Add(QStringLiteral("定额材料费=[^定额材料费]/100"));
                    break;
                case 8:
                    r->ScriptCode.Add(QStringLiteral("机械费=[^机械费]/100"));
                    r->ScriptCode.Add(QStringLiteral("定额机械费=[^定额机械费]/100"));
                    break;
                default: break;
                }
                r->ScriptCode.Add(QStringLiteral("单价=[!人工费]+[!材料费]+[!机械费]"));
                de = pr = 1;
            }
            // de is the norm price and pr the current one; each goes into the part for the line's
            // kind here and into the total price below.
            switch (kind) {
            case 4: w->DeRgf = de; w->SetRgf(pr); break;
            case 5: w->DeClf = de; w->SetClf(pr); break;
            case 6: w->DeZcf = de; w->SetZcf(pr); break;
            case 8: w->DeJxf = de; w->SetJxf(pr); break;
            case 9: w->DeSbf = de; w->SetSbf(pr); break;
            default: break;
            }
            w->DePrice = de;
            w->Price = pr;
            own->Amount = double(v.GetAmount());
            r->ExData->SetAmountRate(double(c->GetCoefficient(4)));
            // Kept for the ExDelete call below, because r is empty after either of the moves.
            TObjectNode* raw = r.get();
            if (r->Attrib == model::saZC)
                ANode->AddNode(std::move(r));
            else
                ANode->AddfxNode(std::move(r));
            if (c->ChangeState == 3)
                ANode->ExDelete(raw, model::emtDelete);
            continue;
        }
        // A composite resource with its own lines.
        w->SetName(v.GetNameText());
        r->Remark.clear();
        w->SetCode(v.GetCodeText());
        w->SetUnits(v.GetUnitsText());
        r->FData->Amount = double(v.GetAmount());
        r->ExData->SetAmountRate(double(c->GetCoefficient(4)));
        r->ExData->SetRCJRate(double(c->GetCoefficient(1)), double(c->GetCoefficient(2)),
                              double(c->GetCoefficient(3)));
        // Called while r still owns the node, so its lines are complete before it joins the tree.
        importResources(c, r.get());
        w->DePrice = double(v.GetValue(7));
        w->Price = double(v.GetPrice());
        TObjectNode* raw = r.get();
        ANode->AddfxNode(std::move(r));
        if (c->ChangeState == 3)
            ANode->ExDelete(raw, model::emtDelete);
    }
}

// Fills the measure rates of a unit or of the whole project from the names and amount expressions
// of the group's children. ImportJobs passes the first child of the measures job as the group.
void TBudget2003Import::ImportMeasureRates(TOrvikObject* AGroup, TStructNode* ATarget) {
    documents::TDynamicData* data = dynamicData(ATarget);
    if (!data || !AGroup)
        return;
    // The first word found in the name decides, so order matters: a name with both "文明施工" and
    // "安全施工" sets WMSG, which stands earlier. The table points at members of Keys and copies
    // nothing.
    const std::pair<const char*, const QString*> words[] = {
        {"夜间施工", &Keys.YJSG}, {"缩短工期", &Keys.SDGQ}, {"二次搬运", &Keys.ECBY},
        {"已完工程", &Keys.YWCGC}, {"检验试验", &Keys.JYSYF}, {"环境保护", &Keys.HJBH},
        {"文明施工", &Keys.WMSG}, {"安全施工", &Keys.AQSG}, {"临时设施", &Keys.LSSS}};
    for (int i = 0; i < AGroup->GetChildCount(); ++i) {
        TOrvikObject* c = AGroup->GetChild(i);
        const QString name = c->View->GetNameText();
        const QString* key = nullptr;
        for (const auto& [word, k] : words)
            if (name.contains(QString::fromUtf8(word))) {
                key = k;
                break;
            }
        if (!key)
            continue;
        const QString rate = ExtractRate(c->View->famountexpression);
        // "0" also stands for an expression without a rate, so it is not written and the cell
        // keeps what it had.
        if (rate != QStringLiteral("0"))
            data->SetCellByKey(ATarget->GetFeeCode(), *key, rate);
    }
}

// Carries prices, owner-supplied quantities and rates from the budget's resource list to the basic
// list of every structure node. Name, code and units must agree exactly; entries without a
// counterpart stay as they are.
void TBudget2003Import::MatchResources() {
    const edition2003::TOrvikBasicList* lines = FBudget.BasicList.get();
    if (!lines || lines->GetItemCount() == 0)
        return;
    // The first 2003 line of each name, code and units.
    QHash<QString, const edition2003::TOrvikBasicItem*> byKey;
    // The separator keeps the fields apart: without it, name "AB" with code "C" would give the
    // same key as name "A" with code "BC".
    auto key = [](const QString& n, const QString& c, const QString& u) {
        return n + QChar(1) + c + QChar(1) + u;
    };
    for (int i = 0; i < lines->GetItemCount(); ++i) {
        const edition2003::TOrvikBasicItem* b = lines->GetItem(i);
        const QString k = key(b->fname, b->fcode, b->funits);
        // insert would overwrite an existing entry, so this test is what keeps the first of
        // several equal lines.
        if (!byKey.contains(k))
            byKey.insert(k, b);
    }
    // Starts at the root itself, so the project's own list is matched as well as those of the
    // units. Nodes without a basic list are stepped over.
    for (TObjectNode* n = FFile.StructRoot(); n; n = n->GetStructNext2()) {
        auto* s = dynamic_cast<TStructNode*>(n);
        auto* list = s ? dynamic_cast<model::TBasicList*>(s->BasicList.get()) : nullptr;
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            model::TBasicItem* item = list->GetItems(i);
            const edition2003::TOrvikBasicItem* b = byKey.value(key(item->Name, item->Code, item->Units));
            if (!b)
                continue;
            // A price already present is kept; only a zero is filled. The quantity below is
            // overwritten in either case.
            if (item->NewPrice == 0)
                item->SetNewPrice(double(b->Market.Values[0]));
            item->SetJGAmount(double(b->Value5));  // the owner-supplied quantity (column "k")
            // The budget holds the rate as a fraction: 0.05 becomes 5. Zero means there is nothing
            // to set and leaves the entry's rate and split setting alone.
            const double r = double(b->Market.Values[4]) * 100;
            if (r != 0) {
                if (item->Attrib == model::saJX)
                    item->SetSplit(false);
                item->SetFloatRate(r);
            }
        }
    }
}

}  // namespace qv::exchange
