/*
 * Builds a bill library by walking the catalogue table and giving each entry a page, then turning
 * the chapter's item rows into bill nodes. Items are found by chapter, but their guidance and
 * features are joined by the item key alone. An item listed in two chapters therefore carries the
 * same guidance and features in both. A page joins the root before its items are built, so an
 * interrupted run keeps the finished part.
 */
#include "libraries/import/bill_import.h"

#include "documents/files/base_file.h"
#include "model/nodes/bill_node.h"
#include "model/core/name_values.h"
#include "model/content/obj_data.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

namespace qv::libraries {

namespace {

// The tables with their columns resolved once. The table references must stay declared before the
// columns, because each column is initialised through its table.
struct TBillTables {
    TImportTable& ml;
    TImportTable& qd;
    TImportTable& zy;
    TImportTable& tz;
    TCol mlId, mlName, mlCode, mlUnits;
    TCol qdMl, qdId, qdSort, qdFast, qdInd, qdCode, qdName, qdUnits, qdWork, qdRule;
    TCol zyId, zySort, zyCode, zyName, zyUnits;
    TCol tzId, tzSort, tzName, tzValue;

    explicit TBillTables(TIntermediateDatabase& db)
        : ml(db.Table("TB_ML")), qd(db.Table("TB_QDK")), zy(db.Table("TB_QDZYK")),
          tz(db.Table("TB_QDTZK")), mlId(ml.Col("ZDATAID")), mlName(ml.Col("ZName")),
          mlCode(ml.Col("ZCODE")), mlUnits(ml.Col("ZUnits")), qdMl(qd.Col("ZMLID")),
          qdId(qd.Col("ZDATAID")), qdSort(qd.Col("ZSORT")), qdFast(qd.Col("ZFASTCODE")),
          qdInd(qd.Col("ZINDSTR")), qdCode(qd.Col("ZCODE")), qdName(qd.Col("ZNAME")),
          qdUnits(qd.Col("ZUNITS")), qdWork(qd.Col("ZWorkContent")), qdRule(qd.Col("ZCALCRULE")),
          zyId(zy.Col("ZDATAID")), zySort(zy.Col("ZSORT")), zyCode(zy.Col("ZCODE")),
          zyName(zy.Col("ZName")), zyUnits(zy.Col("ZUnits")), tzId(tz.Col("ZDATAID")),
          tzSort(tz.Col("ZSORT")), tzName(tz.Col("ZName")), tzValue(tz.Col("ZValue")) {}
};

// Builds the item with key D as chapter M lists it, or returns none when no row has both. The row
// matching both supplies the codes, name and units. If key 7 stands in chapters 1 and 2, the item
// for chapter 2 takes its name from the second row but the work content of both.
std::unique_ptr<model::TBillNode> buildBill(TBillTables& t, qint64 D, qint64 M) {
    int first = -1;
    for (int r : t.qd.RowsWhere(t.qdId, D)) {
        qint64 m = 0;
        if (t.qd.Int(r, t.qdMl, m) && m == M) {
            first = r;
            break;
        }
    }
    if (first < 0)
        return nullptr;
    auto bill = std::make_unique<model::TBillNode>();
    model::TObjData& d = *bill->OwnData();
    t.qd.Text(first, t.qdFast, d.FastCode);
    t.qd.Text(first, t.qdInd, d.IndStr);
    t.qd.Text(first, t.qdCode, d.Code);
    t.qd.Text(first, t.qdName, d.Name);
    t.qd.Text(first, t.qdUnits, d.Units);

    for (int r : t.zy.SortedBy(t.zy.RowsWhere(t.zyId, D), t.zySort)) {
        auto rec = std::make_unique<model::TBillZYItemRec>();
        t.zy.Text(r, t.zyCode, rec->fCode);
        t.zy.Text(r, t.zyName, rec->fName);
        t.zy.Text(r, t.zyUnits, rec->fUnits);
        rec->fSelected = false;
        bill->AddZY(std::move(rec));
    }
    // Every row of the key, whatever its chapter, adds its work content; the last rule wins.
    for (int r : t.qd.RowsWhere(t.qdId, D)) {
        QString s;
        if (t.qd.Text(r, t.qdWork, s) && !s.isEmpty())
            bill->Content.Add(s);
        // An empty rule does not erase one found earlier.
        if (t.qd.Text(r, t.qdRule, s) && !s.isEmpty())
            bill->CalcRate = s;
    }
    for (int r : t.tz.SortedBy(t.tz.RowsWhere(t.tzId, D), t.tzSort)) {
        QString name;
        // A feature without a name is dropped, while one without values is kept with an empty
        // list.
        if (!t.tz.Text(r, t.tzName, name))
            continue;
        auto nv = std::make_unique<model::TNameValues>();
        nv->name = name;
        QString values;
        if (t.tz.Text(r, t.tzValue, values) && !values.isEmpty())
            nv->Values.Assign(SplitLines(values));
        // The value text holds one choice per line, so each line becomes its own entry.
        bill->Inds.AddNameValues(std::move(nv));
    }
    return bill;
}

}  // namespace

TImportResult TBillImporter::Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                                 const TImportControl& AControl, QString& AMessage) {
    AMessage.clear();
    TIntermediateDatabase db(ADatabase, ikBill);
    if (!db.CheckVersion()) {
        AMessage = IntermediateVersionMessage();
        return TImportResult::VersionRefused;
    }
    model::TStructRoot* root = ALibrary.StructRoot();
    int position = 0, maximum = 0;
    try {
        // Resolving the tables comes before emptying the root, so an import error raised here
        // leaves the old content in place.
        TBillTables t(db);
        root->DeleteChildNodes();
        // The total is not known yet; it grows with each chapter below.
        if (AControl.Progress)
            AControl.Progress(0, 0);
        for (int r = 0; r < t.ml.RowCount(); ++r) {
            auto page = std::make_unique<model::TSheetNode>();
            QString title;
            t.ml.Text(r, t.mlName, title);
            page->SetTitleStr(title);
            // The title is stored twice, as the page's caption and as the name in its data.
            page->OwnData()->Name = title;
            t.ml.Text(r, t.mlCode, page->OwnData()->Code);
            t.ml.Text(r, t.mlUnits, page->OwnData()->Units);
            qint64 key = 0;
            t.ml.Int(r, t.mlId, key);
            model::TSheetNode* raw = page.get();
            root->AddNode(std::move(page));

            const std::vector<int> rows = t.qd.SortedBy(t.qd.RowsWhere(t.qdMl, key), t.qdSort);
            // The maximum is what is done plus this chapter's rows: after 10 items, a chapter of 5
            // raises it to 15, so the bar can fall back when a new chapter starts.
            maximum = position + int(rows.size());
            for (int q : rows) {
                qint64 m = 0, d = 0;
                if (!t.qd.Int(q, t.qdMl, m) || !t.qd.Int(q, t.qdId, d))
                    continue;
                if (std::unique_ptr<model::TBillNode> bill = buildBill(t, d, m))
                    raw->AddNode(std::move(bill));
                ++position;
                if (AControl.Progress)
                    AControl.Progress(position, maximum);
                if (AControl.ProcessEvents)
                    AControl.ProcessEvents();
                // Checked after the item was added, so the current item stays. The exception
                // leaves both loops at once and ends as Failed with this text.
                if (AControl.Cancel && *AControl.Cancel)
                    throw EImportError(QStringLiteral("导入已取消。"));
            }
        }
    } catch (const EImportError& e) {
        AMessage = e.Message;
        return TImportResult::Failed;
    }
    return TImportResult::Done;
}

}  // namespace qv::libraries
