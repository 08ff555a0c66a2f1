// What the library imports read from files that others send. The first byte chooses:
//   0-2  an intermediate database, imported into a bill, ration or resource library;
//   3    a workbook, every sheet read whole as the import dialogs read it;
//   4    sheet rows as text (a line per row, cells split at tabs), taken by the resource
//        import (appending and replacing) and the bill-guidance import.
// A refused database (its version) and a refused sheet import leave the libraries as they
// were.

#include "app/system/model_classes.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "documents/files/ration_file.h"
#include "fuzz/fuzz_support.h"
#include "libraries/import/basic_excel_import.h"
#include "libraries/import/basic_import.h"
#include "libraries/import/bill_import.h"
#include "libraries/import/guidance_excel_import.h"
#include "libraries/import/ration_import.h"
#include "libraries/import/workbook_sheet.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"
#include "platform/workbook/sheet_texts.h"
#include "platform/workbook/workbook_reader.h"

#include <QDir>
#include <QFile>

#include <cstdlib>

using namespace qv;
using namespace qv::libraries;

namespace {

// The extension keeps the two kinds of input apart in the shared scratch folder: import.mdb for
// databases, import.xlsx for workbooks.
QString ScratchPath(const char* AExtension)
{
    return qv::fuzz::ScratchPath(QStringLiteral("import.") + QLatin1String(AExtension));
}

bool WriteScratch(const QString& APath, const QByteArray& ABytes)
{
    QFile f(APath);
    // A short write counts as a failure. The file is closed on return, so the caller can open the
    // path at once.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(ABytes) == ABytes.size();
}

// A library with one page of one line, so that an emptied or filled root shows.
template <class F> void AddPage(F& ALibrary, const QString& ATitle)
{
    auto page = std::make_unique<model::TSheetNode>();
    page->SetTitle(ATitle);
    ALibrary.StructRoot()->AddNode(std::move(page));
}

int LineCount(model::TObjectNode* ANode)
{
    // The node itself counts as one, so a root holding a single childless page gives 2.
    int n = 1;
    for (int i = 0; i < ANode->NodeCount(); ++i) n += LineCount(ANode->Nodes(i));
    return n;
}

void ImportDatabase(int AKind, const QByteArray& ABytes)
{
    static const QString path = ScratchPath("mdb");
    if (!WriteScratch(path, ABytes)) return;
    db::TJetDatabase database;
    if (!database.Open(path)) return;
    TImportControl control;
    control.Log = [](const QString&) {};
    control.Progress = [](int, int) {};
    QString message;
    // The lambda is generic because the three libraries and their importers are different types;
    // the checks after the run are the same for all.
    auto run = [&](auto& ALibrary, auto&& AImporter) {
        AddPage(ALibrary, QStringLiteral("原有"));
        const int before = LineCount(ALibrary.StructRoot());
        const TImportResult result = AImporter.Run(database, ALibrary, control, message);
        // Only a version refusal must leave the line count unchanged; other failures are not held
        // to that here. The comparison sees added or removed nodes, not edited ones.
        if (result == TImportResult::VersionRefused && LineCount(ALibrary.StructRoot()) != before) std::abort();
        // Any result but Done has to come with a message.
        if (result != TImportResult::Done && message.isEmpty()) std::abort();
    };
    if (AKind == 0) {
        documents::TBillFile library;
        run(library, TBillImporter());
    } else if (AKind == 1) {
        documents::TRationFile library;
        run(library, TRationImporter());
    } else {
        documents::TBasicFile library;
        run(library, TBasicImporter());
    }
}

// The rows the resource import and the guidance import take, from the cells of a sheet.
void ImportRows(const std::vector<QStringList>& ARows, bool AAppend)
{
    std::vector<TExcelResourceRow> resources;
    std::vector<TGuidanceRow> guidance;
    for (const QStringList& cells : ARows) {
        TExcelResourceRow row;
        row.cells = cells;
        resources.push_back(row);
        guidance.push_back({false, cells});
    }
    // The resource rows are typed from their units column before the import receives them; the
    // guidance rows go in untyped.
    RecognizeTypes(resources, DefaultExcelMapping()[efUnits]);
    documents::TBasicFile target, own;
    AddPage(target, QStringLiteral("材料"));
    AddPage(own, QStringLiteral("原有"));
    const int targetLines = LineCount(target.StructRoot()), ownLines = LineCount(own.StructRoot());
    QString message;
    // A refusal must leave both the target and the own library with their line counts. An accepted
    // import is free to change either, so nothing is checked then.
    if (!ImportExcelResources(resources, DefaultExcelMapping(), AAppend, target, own, {}, message) &&
        (LineCount(target.StructRoot()) != targetLines || LineCount(own.StructRoot()) != ownLines))
        std::abort();

    documents::TBillFile bills;
    auto page = std::make_unique<model::TSheetNode>();
    page->SetTitle(QStringLiteral("010101 土方"));
    auto bill = std::make_unique<model::TBillNode>();
    bill->OwnData()->Code = QStringLiteral("010101001");
    auto kept = std::make_unique<model::TBillZYItemRec>();
    kept->fName = QStringLiteral("kept");
    bill->AddZY(std::move(kept));
    // The plain pointer is taken before the move, because the page owns the bill afterwards. It is
    // read again only when the import was refused.
    model::TBillNode* first = bill.get();
    page->AddNode(std::move(bill));
    bills.StructRoot()->AddNode(std::move(page));
    // A single code, 1-1, is found, so rows can meet both outcomes of the lookup. Each hit is a
    // new node that belongs to the receiver.
    const TRationLookup lookup = [](const QString& ACode) -> std::unique_ptr<model::TObjectNode> {
        if (ACode != QStringLiteral("1-1")) return nullptr;
        auto ration = std::make_unique<model::TRationNode>();
        ration->OwnData()->Code = ACode;
        return ration;
    };
    QString warning;
    // After a refusal the bill must still hold its one item, named kept, and the warning must have
    // text.
    if (!ImportGuidanceRows(guidance, {}, QStringLiteral("0101"), bills.StructRoot(), lookup, warning) &&
        (first->ZyItemCount() != 1 || first->ZyItems(0)->fName != QStringLiteral("kept") || warning.isEmpty()))
        std::abort();
}

void ImportWorkbook(const QByteArray& ABytes)
{
    static const QString path = ScratchPath("xlsx");
    if (!WriteScratch(path, ABytes)) return;
    workbook::TReaderLimits limits;
    // The limits are 16 MiB for a part, 64 MiB in total and 65,536 shared strings, which bounds
    // what a small compressed input can unfold to.
    limits.maxPartBytes = 16 << 20;
    limits.maxTotalBytes = 64 << 20;
    limits.maxSharedStrings = 1 << 16;
    workbook::TWorkbookReader reader;
    if (!reader.Open(path, limits)) return;
    (void)SheetNames(reader, true);
    // At most eight sheets are read, each twice: once for the stored values and once for the
    // displayed texts.
    for (int i = 0; i < reader.SheetCount() && i < 8; ++i)
        for (const TCellText text : {TCellText::Value, TCellText::Display}) {
            TSheetGrid grid;
            QString error;
            if (!ReadSheetGrid(reader, i, text, grid, error)) continue;
            // Rows and row numbers are parallel lists, one number for each row.
            if (grid.rows.size() != grid.rowNumbers.size()) std::abort();
            // The import windows lay the rows out whole, up to the cells a sheet may span.
            std::vector<QStringList> dense;
            qint64 spanned = 0;
            for (const workbook::TTextRow& row : grid.rows) {
                if (row.size() > grid.ColumnCount()) std::abort();
                // The width is added before the row is laid out, so the row that crosses the limit
                // is never expanded. With rows 16,384 cells wide, 244 rows make 3,997,696 and
                // pass; the 245th makes 4,014,080 and ends the loop.
                spanned += row.size();
                if (spanned > 4'000'000) break;
                QStringList cells;
                for (int c = 0; c < row.size(); ++c) cells << row.value(c);
                dense.push_back(cells);
            }
            // A sheet cut off at the limit is not imported, since its rows are incomplete. Sheets
            // with an even index are appended and those with an odd one replace.
            if (text == TCellText::Display && spanned <= 4'000'000) ImportRows(dense, i % 2 == 0);
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is the selector, so an empty input has nothing to choose with and size - 1
    // would wrap around.
    if (size < 1 || size > (4 << 20)) return 0;
    qv::fuzz::EnsureApplication();
    app::RegisterModelClasses();
    const QByteArray bytes = qv::fuzz::Bytes(data + 1, size - 1);
    const int kind = data[0] % 5;
    if (kind <= 2) {
        ImportDatabase(kind, bytes);
    } else if (kind == 3) {
        ImportWorkbook(bytes);
    } else {
        std::vector<QStringList> rows;
        // Empty parts are kept: an empty text still gives one row with one empty cell, and two
        // tabs in a row give an empty cell between them.
        for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) rows.push_back(line.split(u'\t'));
        // The top bit of the selector chooses appending, independently of the remainder: 4 and 129
        // both give kind 4, but only 129 appends.
        ImportRows(rows, (data[0] & 0x80) != 0);
    }
    return 0;
}
