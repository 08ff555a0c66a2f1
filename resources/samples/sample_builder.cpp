/*
 * Runs the sample build as a chain of stages that hand results on partly in memory and partly as
 * files in the output folder. BuildSamples fills three library documents from the intermediate
 * database, extends them from two sheets and saves them, then writes the index, the template and
 * the reports. buildProject shares no document with those stages: it reopens the index, libraries
 * and template from disk, so they must be written first. The first failing stage ends the build
 * with its error text, and files already written stay in place.
 */
#include "resources/samples/sample_builder.h"

#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/file_rule.h"
#include "documents/library/library_database.h"
#include "documents/files/new_from_template.h"
#include "documents/files/project_file.h"
#include "documents/files/ration_file.h"
#include "libraries/import/basic_excel_import.h"
#include "libraries/import/basic_import.h"
#include "libraries/import/bill_import.h"
#include "libraries/import/guidance_excel_import.h"
#include "libraries/import/intermediate_tables.h"
#include "libraries/import/ration_import.h"
#include "libraries/import/recalculate.h"
#include "libraries/import/workbook_sheet.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/file_info.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"
#include "platform/workbook/workbook_reader.h"
#include "platform/db/jet_writer/jet_table_text.h"
#include "platform/rtl/rtl.h"
#include "resources/samples/report_set.h"
#include "resources/samples/sample_template.h"

#include <QDir>
#include <QSaveFile>

namespace qv::samples {

namespace {

using libraries::TImportResult;

// Each bid ties an index line to its users: writeIndex stores it, and the template keeps the
// ration and bill bids in its units' DataBaseIndexStr, which fillUnit passes to the search. Both
// sides must use the same strings.
const char* const BillBid = "SLQD2024";
const char* const RationBid = "SLDE2024";
const char* const BasicBid = "SLCL2024";

QString in(const QString& dir, const char* name) { return QDir(dir).filePath(QString::fromUtf8(name)); }

// Reads the first sheet, with kind choosing how cell text is taken. On failure rows keeps its
// former content, because it is cleared only once the grid has been read.
bool sheetRows(const QString& path, libraries::TCellText kind, std::vector<QStringList>& rows, QString& error) {
    workbook::TWorkbookReader reader;
    if (!reader.Open(path)) {
        error = reader.LastError();
        return false;
    }
    libraries::TSheetGrid grid;
    if (!libraries::ReadSheetGrid(reader, 0, kind, grid, error))
        return false;
    // The sample's own small sheets: their rows as dense lists, as the importers take them.
    rows.clear();
    // Each list is as long as its own row, so lengths may differ and later code should read cells
    // with value(), which gives an empty string past the end.
    for (const workbook::TTextRow& r : grid.rows) {
        QStringList cells;
        for (int c = 0; c < r.size(); ++c)
            cells << r.value(c);
        rows.push_back(cells);
    }
    return true;
}

// The ration library's items by code, as a lookup of the guidance import.
model::TObjectNode* findByCode(model::TObjectNode* node, const QString& code) {
    for (int i = 0; i < node->NodeCount(); ++i) {
        model::TObjectNode* c = node->Nodes(i);
        if (c->Attrib == model::saRation && c->OwnData()->Code == code)
            return c;
        // The search is depth-first and the first match wins, so a duplicate code resolves to the
        // earlier node. An analysis node is itself compared above, but its subtree is not entered.
        if (!c->IsAnalysis())
            if (model::TObjectNode* hit = findByCode(c, code))
                return hit;
    }
    return nullptr;
}

bool writeIndex(const QString& out, QString& error) {
    documents::TBudgetDataBase db;
    db.SetAppDir(out);
    db.SetDataBaseDir(out);
    // Lines are added in this order, each heading directly before its library. Headings have no
    // file, short cut or bid; openLibraries tells the two kinds apart by style.
    const struct {
        int style;
        const char* name;
        const char* file;
        const char* shortCut;
        const char* bid;
    } lines[] = {{0, "清单", "", "", ""},
                 {4, "示例清单库", BillLibraryName, "Q", BillBid},
                 {1, "定额", "", "", ""},
                 {4, "示例定额库", RationLibraryName, "D", RationBid},
                 {2, "工料机", "", "", ""},
                 {4, "示例工料机库", BasicLibraryName, "C", BasicBid}};
    for (const auto& l : lines) {
        auto item = std::make_unique<documents::TDataBaseItem>(&db);
        item->Style = documents::TDataBaseitemType(l.style);
        item->Name = QString::fromUtf8(l.name);
        item->SetLocalFileName(QString::fromUtf8(l.file));
        item->ShortCut = QString::fromUtf8(l.shortCut);
        item->Bid = QString::fromUtf8(l.bid);
        db.AddItem(std::move(item));
    }
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves an earlier index untouched. The || chain commits only after the index was written in
    // full.
    QSaveFile f(QDir(out).filePath(QStringLiteral("dbi")));
    if (!f.open(QIODevice::WriteOnly) || !db.WriteIndexFile(&f) || !f.commit()) {
        error = QStringLiteral("cannot write the library index");
        return false;
    }
    return true;
}

// One bill of the sample project: its code, quantity (or quantity expression) and norm items
// with an explicit quantity where their unit differs from the bill's (0: the bill's quantity
// in the norm's unit multiple).
struct TSampleBill {
    const char* Code;
    // Set as the amount even when an expression is given, so the two should agree:
    // 860+126.5+210-420 is 776.5.
    double Quantity;
    // nullptr means a plain quantity, whose own text then becomes the expression.
    const char* Expression;
    std::vector<std::pair<const char*, double>> Rations;
};

// Table order is the order on the page. buildProject takes the second bill by position and expects
// norm item 1-3 below it, so inserting or moving a line above 010101002 makes the build fail
// there.
const TSampleBill BuildingBills[] = {
    {"010101001", 620, nullptr, {{"1-1", 0}}},
    {"010101002", 860, nullptr, {{"1-3", 0}, {"1-7", 0}}},
    {"010101003", 126.5, nullptr, {{"1-5", 0}}},
    {"010101004", 210, nullptr, {{"1-6", 0}}},
    {"010103001", 420, nullptr, {{"1-8", 0}}},
    {"010103002", 776.5, "860+126.5+210-420", {{"1-10", 0}}},
    {"010501001", 36.5, nullptr, {{"5-1", 0}}},
    {"010501002", 42.8, nullptr, {{"5-3", 0}}},
    {"010501003", 58.6, nullptr, {{"5-2", 0}}},
    {"010502001", 48.2, nullptr, {{"5-5", 0}, {"5-10", 6.3}}},
    {"010502002", 12.4, nullptr, {{"5-6", 0}, {"5-9", 1.1}}},
    {"010503002", 66.3, nullptr, {{"5-11", 0}}},
    {"010505001", 152.4, nullptr, {{"5-12", 0}}},
    {"010401001", 38.6, nullptr, {{"4-1", 0}}},
    {"010401003", 126.8, nullptr, {{"4-2", 0}}},
    {"010402001", 285.4, nullptr, {{"4-3", 0}}},
};
const TSampleBill DecorationBills[] = {
    {"010801001", 86.4, nullptr, {{"8-1", 0}}},
    {"010807001", 142.6, nullptr, {{"8-2", 0}}},
    {"011101001", 420, nullptr, {{"11-1", 0}}},
    {"011102003", 1180, nullptr, {{"11-2", 0}}},
    {"011105001", 96.5, nullptr, {{"11-3", 0}}},
    {"011201001", 2360, nullptr, {{"12-1", 0}}},
    {"011204003", 310, nullptr, {{"12-2", 0}}},
    {"011301001", 980, nullptr, {{"13-1", 0}}},
    {"011302001", 620, nullptr, {{"13-2", 0}}},
    {"011406001", 180, nullptr, {{"14-1", 0}}},
    {"011407001", 2050, nullptr, {{"14-2", 0}}},
    {"011407002", 980, nullptr, {{"14-3", 0}}},
};

bool openLibraries(const QString& out, documents::TBudgetDataBase& db, QString& error) {
    db.SetAppDir(out);
    db.SetDataBaseDir(out);
    QFile index(QDir(out).filePath(QStringLiteral("dbi")));
    if (!index.open(QIODevice::ReadOnly) || !db.ReadIndexFile(&index)) {
        error = QStringLiteral("cannot read the library index");
        return false;
    }
    // Heading lines name no file, so data is loaded just for lines of library style or above.
    for (int i = 0; i < db.GetItemCount(); ++i)
        if (db.GetItems(i)->Style >= documents::LibraryLineStyle)
            db.GetItems(i)->LoadDataIndex();
    return true;
}

// Looks at direct children only. The template sets BidStr to the trade's code, which makes units
// findable whatever their display name; nullptr when none matches.
model::TStructNode* unitOf(model::TStructNode* AParent, const char* ACode) {
    for (int i = 0; i < AParent->GetStructCount(); ++i)
        if (AParent->GetStructNodes(i)->BidStr == QString::fromUtf8(ACode))
            return AParent->GetStructNodes(i);
    return nullptr;
}

// Unlike findByCode this stays on one level and compares the code in the node's view, since it
// looks for a norm item directly under a known bill.
model::TObjectNode* findRation(model::TObjectNode* AParent, const QString& ACode) {
    for (int i = 0; i < AParent->NodeCount(); ++i)
        if (AParent->Nodes(i)->Attrib == model::saRation && AParent->Nodes(i)->View->Code == ACode)
            return AParent->Nodes(i);
    return nullptr;
}

// Appends the bills of the half-open range [first, last) to the unit's first page, which must
// exist. A missing code stops midway with earlier bills already added; the caller then gives up
// without saving.
bool fillUnit(documents::TBudgetDataBase& db, documents::TProjectFile& file, model::TStructNode* unit,
              const TSampleBill* first, const TSampleBill* last, QString& error) {
    model::TSheetNode* page = unit->GetSheetNodes(0);
    // Finds a library item by code and kind within the libraries the unit names, and returns the
    // first hit, or null when there is none. SearchObject leaves its hits in db, so the node must
    // be fetched before another search.
    auto fetch = [&](const QString& code, model::TFileType kind) -> std::unique_ptr<model::TObjectNode> {
        if (!db.SearchObject(code, {kind}, QString(), QString(), unit->DataBaseIndexStr) ||
            db.GetSearchDataIndexCount() == 0)
            return nullptr;
        return db.SearchObjectNode(db.GetSearchDataIndexs(0), db.hasBeforeChar, file.FileRule.get());
    };
    for (const TSampleBill* l = first; l != last; ++l) {
        std::unique_ptr<model::TObjectNode> bill = fetch(QString::fromUtf8(l->Code), model::ftBill);
        if (!bill) {
            error = QStringLiteral("bill %1 not found in the sample library").arg(QString::fromUtf8(l->Code));
            return false;
        }
        // A tender describes every bill: the sample's 项目特征 name the part and point to the
        // drawings, so that the file check's empty-feature item finds nothing here.
        if (bill->View->IndContent.Text().trimmed().isEmpty())
            bill->View->SetIndContent(QStringLiteral("1.部位：%1\n2.做法：详见设计图纸").arg(unit->View->GetName()));
        bill->View->Amount = l->Quantity;
        bill->View->AmountExpression = l->Expression ? QString::fromUtf8(l->Expression) : rtl::FloatToStr(l->Quantity);
        // The page takes ownership in the next step, leaving bill empty; raw keeps the node
        // reachable for its expression and norm items.
        model::TObjectNode* raw = bill.get();
        page->AddNode(std::move(bill));
        if (l->Expression)
            file.ReevaluateAmount(raw);
        for (const auto& [code, quantity] : l->Rations) {
            std::unique_ptr<model::TObjectNode> ration = fetch(QString::fromUtf8(code), model::ftRation);
            if (!ration) {
                error = QStringLiteral("ration %1 not found in the sample library").arg(QString::fromUtf8(code));
                return false;
            }
            // Without a quantity of its own the norm item takes the bill's in its unit multiple.
            ration->View->Amount = quantity;
            // For example {"5-10", 6.3} gets the expression "6.3", while {"5-5", 0} gets an empty
            // one.
            ration->View->AmountExpression = quantity != 0 ? rtl::FloatToStr(quantity) : QString();
            raw->AddNode(std::move(ration));
        }
    }
    return true;
}

// Overwrites the "0" formulas the template puts in the first three rows of F2. The row constants
// count from 1 and cells from 0, hence the - 1. The fee and total rows keep their formulas: 20000,
// 0 and 3000 give a fee of 0 and a total of 23000, while 8000 in the second row also raises the
// fee. A unit without F2 stays unchanged, with no error.
void setOtherItems(model::TStructNode* unit, double provisionalSum, double specialtyEstimate, double dayWork) {
    auto& list = dynamic_cast<documents::TCostTableList&>(*unit->CostTableList);
    documents::TCostTable* others = list.GetCostTableByCodeid2(QStringLiteral("F2"));
    if (!others)
        return;
    const int column = FormulaColumn - 'A';
    others->SetCells(column, RowProvisionalSum - 1, rtl::FloatToStr(provisionalSum));
    others->SetCells(column, RowSpecialtyEstimate - 1, rtl::FloatToStr(specialtyEstimate));
    others->SetCells(column, RowDayWork - 1, rtl::FloatToStr(dayWork));
}

bool buildProject(const QString& out, const QString& templatePath, QString& error) {
    documents::TBudgetDataBase db;
    if (!openLibraries(out, db, error))
        return false;
    documents::TProjectFile file;
    if (!documents::NewProjectFromTemplate(templatePath, file, error))
        return false;
    model::TStructRoot* root = file.StructRoot();
    root->View->SetName(QStringLiteral("示例办公楼工程"));
    model::TStructNode* single = root->GetStructCount() > 0 ? root->GetStructNodes(0) : nullptr;
    model::TStructNode* building = single ? unitOf(single, BuildingRates.Code) : nullptr;
    model::TStructNode* decoration = single ? unitOf(single, DecorationRates.Code) : nullptr;
    if (!building || !decoration) {
        error = QStringLiteral("the sample template has no building and decoration units");
        return false;
    }
    single->View->SetName(QStringLiteral("办公楼"));
    if (!fillUnit(db, file, building, std::begin(BuildingBills), std::end(BuildingBills), error) ||
        !fillUnit(db, file, decoration, std::begin(DecorationBills), std::end(DecorationBills), error))
        return false;

    // One conversion: wet soil on the excavation's norm item (labour × 1.18).
    model::TObjectNode* excavation = building->GetSheetNodes(0)->Nodes(1);
    // The checks below cover a missing norm item, missing conversion data and an empty list, so
    // Items(0) exists when the conversion is applied. This has to happen before Calc for the
    // prices to include it.
    model::TObjectNode* wet = excavation ? findRation(excavation, QStringLiteral("1-3")) : nullptr;
    if (!wet || !wet->ExData || wet->ExData->ItemCount() == 0) {
        error = QStringLiteral("the norm item 1-3 has no conversion");
        return false;
    }
    wet->ExData->DoExchangeItem(wet->ExData->Items(0));

    setOtherItems(building, 20000, 0, 3000);
    setOtherItems(decoration, 10000, 8000, 0);

    // The information page is optional here: without one the project is still built, just without
    // these values.
    if (model::TFileInfoList* info = root->OwnFileInfoList(); info && info->GetItemCount() > 0) {
        model::TFileInfo* page = info->GetItems(0);
        page->SetValue(QStringLiteral("工程名称"), QStringLiteral("示例办公楼工程"));
        page->SetValue(QStringLiteral("建设单位"), QStringLiteral("示例建设有限公司"));
        page->SetValue(QStringLiteral("编制单位"), QStringLiteral("示例造价咨询有限公司"));
        page->SetValue(QStringLiteral("编制人"), QStringLiteral("张三"));
        page->SetValue(QStringLiteral("编制时间"), QStringLiteral("2024-06-01"));
    }

    // The first calculation runs before the resource summary is searched, the second after the
    // mark is set, so that the saved figures take it in. The loop does not stop at a match, so
    // each item with the code is marked.
    file.Calc();
    // One provisional material: the wall tiles of the decoration unit at their estimated price.
    if (model::TBasicList* summary = model::SummaryOf(decoration))
        for (int i = 0; i < summary->GetItemCount(); ++i)
            if (model::TBasicItem* item = summary->GetItems(i); item && item->Code == QStringLiteral("07010001"))
                item->SetHasZanguItem(true);
    file.Calc();
    if (!file.Savetofile(in(out, ProjectName))) {
        error = QStringLiteral("cannot save the sample project");
        return false;
    }
    return true;
}

}  // namespace

QString TemplatePath(const QString& AOutput) {
    return QDir(AOutput).filePath(QStringLiteral("%1/%2/%3/%4").arg(QString::fromUtf8(TemplateRootFolder),
        QString::fromUtf8(TemplateTabFolder), QString::fromUtf8(TemplateCatalogFolder), QString::fromUtf8(TemplateName)));
}

bool BuildSamples(const QString& ASources, const QString& AOutput, QString& AError) {
    documents::RegisterDocumentClasses();
    QDir().mkpath(AOutput);
    std::vector<db::TJetTable> tables;
    if (!db::ReadJetTableFolder(QDir(ASources).filePath(QStringLiteral("intermediate")), tables, &AError))
        return false;
    // Must run before the write below, since the importers read the tables back from that database
    // file and not from memory.
    libraries::CompleteIntermediateTables(tables);
    const QString mdb = in(AOutput, DatabaseName);
    if (!db::WriteJet4File(mdb, tables, &AError))
        return false;
    db::TJetDatabase database;
    if (!database.Open(mdb)) {
        AError = database.LastError();
        return false;
    }
    libraries::TImportControl control;
    QString message;
    documents::TBillFile bills;
    documents::TRationFile rations;
    documents::TBasicFile basics;
    libraries::TBasicImporter basicImporter;
    // The imports run in this order and stop at the first result other than Done, so message
    // belongs to the one that stopped.
    if (libraries::TBillImporter().Run(database, bills, control, message) != TImportResult::Done ||
        libraries::TRationImporter().Run(database, rations, control, message) != TImportResult::Done ||
        basicImporter.Run(database, basics, control, message) != TImportResult::Done) {
        AError = message;
        return false;
    }
    // Done before the guidance import, whose lookup clones ration items and so copies the
    // recalculated ones.
    libraries::RecalculateLibrary(rations);
    libraries::RecalculateLibrary(basics);

    std::vector<QStringList> rows;
    if (!sheetRows(in(AOutput, "示例主材设备.xlsx"), libraries::TCellText::Value, rows, AError))
        return false;
    std::vector<libraries::TExcelResourceRow> resources;
    // A sheet with no more than a heading adds nothing, and a row without cells passes an empty
    // string as its first value.
    for (size_t i = 1; i < rows.size(); ++i)  // the heading row stays out
        resources.push_back({false, rows[i].value(0), rows[i]});
    // The import takes a second resource file; this one is dropped at the end and never saved.
    documents::TBasicFile unused;
    if (!libraries::ImportExcelResources(resources, libraries::DefaultExcelMapping(), true, basics, unused, {}, AError))
        return false;

    if (!sheetRows(in(AOutput, "示例清单指引.xlsx"), libraries::TCellText::Display, rows, AError))
        return false;
    std::vector<libraries::TGuidanceRow> guidance;
    for (size_t i = 1; i < rows.size(); ++i)
        guidance.push_back({false, rows[i]});
    // Returns a clone so that the guidance owns its node and the ration library keeps the
    // original; null for an unknown code. It refers to rations, which must outlive the import.
    const libraries::TRationLookup lookup = [&](const QString& code) -> std::unique_ptr<model::TObjectNode> {
        model::TObjectNode* hit = findByCode(rations.StructRoot(), code);
        return hit ? hit->Clone() : nullptr;
    };
    if (!libraries::ImportGuidanceRows(guidance, {}, QStringLiteral("0105"), bills.StructRoot(), lookup, AError))
        return false;

    // Saving waits until all imports have succeeded, so a failure above leaves the library files
    // unwritten.
    const std::pair<documents::TBaseFile*, const char*> files[] = {
        {&bills, BillLibraryName}, {&rations, RationLibraryName}, {&basics, BasicLibraryName}};
    for (const auto& [file, name] : files)
        if (!file->Savetofile(in(AOutput, name))) {
            AError = QStringLiteral("cannot save %1").arg(QString::fromUtf8(name));
            return false;
        }
    if (!writeIndex(AOutput, AError))
        return false;
    const QString templatePath = TemplatePath(AOutput);
    // The ration bid comes before the bill bid, giving the units "SLDE2024;SLQD2024". Both
    // parameters are strings, so the compiler would not notice a swap.
    if (!WriteTemplate(templatePath, QString::fromUtf8(RationBid), QString::fromUtf8(BillBid), AError) ||
        !WriteStandardReportFiles(in(AOutput, ReportFolder), AError))
        return false;
    return buildProject(AOutput, templatePath, AError);
}

}  // namespace qv::samples
