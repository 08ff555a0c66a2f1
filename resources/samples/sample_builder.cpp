#include "resources/samples/sample_builder.h"

#include "documents/basic_file.h"
#include "documents/bill_file.h"
#include "documents/file_rule.h"
#include "documents/library_database.h"
#include "documents/project_file.h"
#include "documents/ration_file.h"
#include "libraries/import/basic_excel_import.h"
#include "libraries/import/basic_import.h"
#include "libraries/import/bill_import.h"
#include "libraries/import/guidance_excel_import.h"
#include "libraries/import/ration_import.h"
#include "libraries/import/recalculate.h"
#include "libraries/import/workbook_sheet.h"
#include "model/file_info.h"
#include "model/obj_data.h"
#include "model/obj_view.h"
#include "model/object_node.h"
#include "model/sheet_node.h"
#include "model/struct_root.h"
#include "platform/db/jet_database.h"
#include "platform/workbook/workbook_reader.h"
#include "tests/support/jet_writer/intermediate_tables.h"
#include "tests/support/jet_writer/jet_table_text.h"

#include <QDir>
#include <QSaveFile>

namespace qv::samples {

namespace {

using libraries::TImportResult;

const char* const BillBid = "SLQD2024";
const char* const RationBid = "SLDE2024";
const char* const BasicBid = "SLCL2024";

QString in(const QString& dir, const char* name) { return QDir(dir).filePath(QString::fromUtf8(name)); }

bool sheetRows(const QString& path, libraries::TCellText kind, std::vector<QStringList>& rows, QString& error) {
    workbook::TWorkbookReader reader;
    if (!reader.Open(path)) {
        error = reader.LastError();
        return false;
    }
    libraries::TSheetGrid grid;
    if (!libraries::ReadSheetGrid(reader, 0, kind, grid, error))
        return false;
    rows = grid.rows;
    return true;
}

// The ration library's items by code, as a lookup of the guidance import.
model::TObjectNode* findByCode(model::TObjectNode* node, const QString& code) {
    for (int i = 0; i < node->NodeCount(); ++i) {
        model::TObjectNode* c = node->Nodes(i);
        if (c->Attrib == model::saRation && c->OwnData()->Code == code)
            return c;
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
    QSaveFile f(QDir(out).filePath(QStringLiteral("dbi")));
    if (!f.open(QIODevice::WriteOnly) || !db.WriteIndexFile(&f) || !f.commit()) {
        error = QStringLiteral("cannot write the library index");
        return false;
    }
    return true;
}

bool buildProject(const QString& out, QString& error) {
    documents::TBudgetDataBase db;
    db.SetAppDir(out);
    db.SetDataBaseDir(out);
    {
        QFile index(QDir(out).filePath(QStringLiteral("dbi")));
        if (!index.open(QIODevice::ReadOnly) || !db.ReadIndexFile(&index)) {
            error = QStringLiteral("cannot read the library index");
            return false;
        }
    }
    for (int i = 0; i < db.GetItemCount(); ++i)
        if (db.GetItems(i)->Style >= documents::LibraryLineStyle)
            db.GetItems(i)->LoadDataIndex();

    documents::TProjectFile file;
    model::TStructRoot* root = file.StructRoot();
    while (root->NodeCount() > 0)
        root->DeleteNode(0);
    root->View->Name = QStringLiteral("示例工程");
    model::TStructNode* unit = root->AddStructNode(model::saUnit);
    unit->View->Name = QStringLiteral("示例单位工程");
    model::TStructNode* trade = unit->AddStructNode(model::saPro);
    trade->View->Name = QStringLiteral("建筑工程");
    trade->DataBaseIndexStr = QString::fromUtf8(RationBid) + u';' + QString::fromUtf8(BillBid);
    model::TSheetNode* page = trade->GetSheetCount() > 0 ? trade->GetSheetNodes(0) : nullptr;
    if (!page) {
        auto p = std::make_unique<model::TSheetNode>();
        page = p.get();
        trade->AddNode(std::move(p));
    }
    page->SetTitle(QStringLiteral("分部分项工程"));

    auto fetch = [&](const QString& code, model::TFileType kind) -> std::unique_ptr<model::TObjectNode> {
        if (!db.SearchObject(code, {kind}, QString(), QString(), trade->DataBaseIndexStr) ||
            db.GetSearchDataIndexCount() == 0)
            return nullptr;
        return db.SearchObjectNode(db.GetSearchDataIndexs(0), db.hasBeforeChar, file.FileRule.get());
    };
    const struct {
        const char* bill;
        double quantity;
        std::vector<std::pair<const char*, double>> rations;
    } lines[] = {{"010101002", 860, {{"1-2", 8.6}, {"1-7", 0.86}}},
                 {"010103001", 420, {{"1-8", 4.2}}},
                 {"010501001", 36.5, {{"5-1", 3.65}}},
                 {"010502001", 48.2, {{"5-5", 4.82}, {"5-10", 6.3}}}};
    for (const auto& l : lines) {
        std::unique_ptr<model::TObjectNode> bill = fetch(QString::fromUtf8(l.bill), model::ftBill);
        if (!bill) {
            error = QStringLiteral("bill %1 not found in the sample library").arg(QString::fromUtf8(l.bill));
            return false;
        }
        bill->View->Amount = l.quantity;
        bill->View->AmountExpression = QString::number(l.quantity);
        model::TObjectNode* raw = bill.get();
        page->AddNode(std::move(bill));
        for (const auto& [code, quantity] : l.rations) {
            std::unique_ptr<model::TObjectNode> ration = fetch(QString::fromUtf8(code), model::ftRation);
            if (!ration) {
                error = QStringLiteral("ration %1 not found in the sample library").arg(QString::fromUtf8(code));
                return false;
            }
            ration->View->Amount = quantity;
            ration->View->AmountExpression = QString::number(quantity);
            raw->AddNode(std::move(ration));
        }
    }
    file.Calc();
    if (!file.Savetofile(in(out, ProjectName))) {
        error = QStringLiteral("cannot save the sample project");
        return false;
    }
    return true;
}

}  // namespace

bool BuildSamples(const QString& ASources, const QString& AOutput, QString& AError) {
    documents::RegisterDocumentClasses();
    QDir().mkpath(AOutput);
    std::vector<test::TJetTable> tables;
    if (!test::ReadJetTableFolder(QDir(ASources).filePath(QStringLiteral("intermediate")), tables, &AError))
        return false;
    test::CompleteIntermediateTables(tables);
    const QString mdb = in(AOutput, DatabaseName);
    if (!test::WriteJet4File(mdb, tables, &AError))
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
    if (libraries::TBillImporter().Run(database, bills, control, message) != TImportResult::Done ||
        libraries::TRationImporter().Run(database, rations, control, message) != TImportResult::Done ||
        basicImporter.Run(database, basics, control, message) != TImportResult::Done) {
        AError = message;
        return false;
    }
    libraries::RecalculateLibrary(rations);
    libraries::RecalculateLibrary(basics);

    std::vector<QStringList> rows;
    if (!sheetRows(in(AOutput, "示例主材设备.xlsx"), libraries::TCellText::Value, rows, AError))
        return false;
    std::vector<libraries::TExcelResourceRow> resources;
    for (size_t i = 1; i < rows.size(); ++i)  // the heading row stays out
        resources.push_back({false, rows[i].value(0), rows[i]});
    documents::TBasicFile unused;
    if (!libraries::ImportExcelResources(resources, libraries::DefaultExcelMapping(), true, basics, unused, {}, AError))
        return false;

    if (!sheetRows(in(AOutput, "示例清单指引.xlsx"), libraries::TCellText::Display, rows, AError))
        return false;
    std::vector<libraries::TGuidanceRow> guidance;
    for (size_t i = 1; i < rows.size(); ++i)
        guidance.push_back({false, rows[i]});
    const libraries::TRationLookup lookup = [&](const QString& code) -> std::unique_ptr<model::TObjectNode> {
        model::TObjectNode* hit = findByCode(rations.StructRoot(), code);
        return hit ? hit->Clone() : nullptr;
    };
    if (!libraries::ImportGuidanceRows(guidance, {}, QStringLiteral("0105"), bills.StructRoot(), lookup, AError))
        return false;

    const std::pair<documents::TBaseFile*, const char*> files[] = {
        {&bills, BillLibraryName}, {&rations, RationLibraryName}, {&basics, BasicLibraryName}};
    for (const auto& [file, name] : files)
        if (!file->Savetofile(in(AOutput, name))) {
            AError = QStringLiteral("cannot save %1").arg(QString::fromUtf8(name));
            return false;
        }
    return writeIndex(AOutput, AError) && buildProject(AOutput, AError);
}

}  // namespace qv::samples
