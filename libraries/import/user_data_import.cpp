/*
 * Turns the rations and resources of two older database layouts into model nodes. Each import
 * reads its tables whole through TSource and finds its columns before it touches the target, so a
 * missing table or column leaves the target as it was. TRations03 follows parent keys down one
 * table, while TRations07 joins a link table to the data table one level deep; both carry row
 * values in TFields to fill and attach parts through addPart. Resources of both layouts share
 * importBasics, which is steered by a column set and a map of kinds.
 */
#include "libraries/import/user_data_import.h"

#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"
#include "platform/rtl/rtl.h"

#include <QSet>
#include <algorithm>
#include <map>
#include <memory>

namespace qv::libraries {

using model::TObjectNode;

namespace {

// A table read whole, its columns looked up by name; a missing column is an error.
class TSource {
public:
    TSource(db::TJetDatabase& ADatabase, const QString& AName) {
        // A failed read with no error text is reported as a missing table; otherwise the
        // database's own message is passed on.
        if (!ADatabase.ReadTable(AName, fTable))
            throw EImportError(ADatabase.LastError().isEmpty()
                                   ? QStringLiteral("找不到表%1。").arg(AName)
                                   : ADatabase.LastError());
    }
    int Col(const char* AName) const {
        const int at = fTable.ColumnIndex(QLatin1String(AName));
        if (at < 0)
            throw EImportError(QStringLiteral("表%1中找不到列%2。").arg(fTable.name, QLatin1String(AName)));
        return at;
    }
    int RowCount() const { return int(fTable.rows.size()); }
    // Neither index is checked here: rows must lie below RowCount, and columns must come from Col,
    // which throws rather than return a negative position.
    const db::TDbValue& At(int ARow, int ACol) const { return fTable.rows[size_t(ARow)][size_t(ACol)]; }
    // Null fields leave the value as it was.
    bool Text(int R, int C, QString& out) const { return At(R, C).toText(out); }
    bool Real(int R, int C, double& out) const { return At(R, C).toReal(out); }
    bool Int(int R, int C, qint64& out) const { return At(R, C).toInteger(out); }
    // The rows whose integer column holds AKey, ordered by the integer column AOrder (rows
    // without one last, each group in stored order).
    std::vector<int> RowsWhere(int ACol, qint64 AKey, int AOrder) const {
        std::vector<int> out;
        // A row whose key field yields no integer never matches, not even when AKey is 0, because
        // Int has to succeed first.
        for (int r = 0; r < RowCount(); ++r)
            if (qint64 v = 0; Int(r, ACol, v) && v == AKey)
                out.push_back(r);
        return OrderedBy(std::move(out), AOrder);
    }
    std::vector<int> OrderedBy(std::vector<int> ARows, int AOrder) const {
        std::stable_sort(ARows.begin(), ARows.end(), [this, AOrder](int a, int b) {
            qint64 x = 0, y = 0;
            const bool hx = Int(a, AOrder, x), hy = Int(b, AOrder, y);
            // Presence is compared before value, which keeps the ordering consistent for the sort.
            // Order values 7, Null, 3 come out as 3, 7, Null, and two rows without a value count
            // as equal, so the stable sort keeps their stored order.
            if (hx != hy)
                return hx;
            return hx && x < y;
        });
        return ARows;
    }
    std::vector<int> AllRows() const {
        std::vector<int> out(static_cast<size_t>(RowCount()));
        for (int r = 0; r < RowCount(); ++r)
            out[size_t(r)] = r;
        return out;
    }

private:
    db::TDbTable fTable;
};

struct TFields {
    QString Code, Name, Units, Spec;
    double Rgf = 0, Clf = 0, Jxf = 0, Price = 0;
    // These flags tell a stored 0 from a field without a value; the texts have no such flag and
    // simply stay empty.
    bool HasRgf = false, HasClf = false, HasJxf = false, HasPrice = false;
};

// Every value goes to the data record and to the view.
void fill(TObjectNode& N, const TFields& F) {
    model::TObjData& d = *N.OwnData();
    model::TObjView& v = *N.View;
    // The four texts are written even when empty, replacing what the node held, whereas the
    // amounts below are written only if the row had them.
    d.Code = F.Code;
    d.Name = F.Name;
    d.Units = F.Units;
    d.Specname = F.Spec;
    v.SetCode(F.Code);
    v.SetName(F.Name);
    v.SetUnits(F.Units);
    v.SetSpecName(F.Spec);
    if (F.HasRgf) {
        d.Rgf = F.Rgf;
        v.SetRgf(F.Rgf);
    }
    if (F.HasClf) {
        d.Clf = F.Clf;
        v.SetClf(F.Clf);
    }
    if (F.HasJxf) {
        d.Jxf = F.Jxf;
        v.SetJxf(F.Jxf);
    }
    if (F.HasPrice) {
        d.Price = F.Price;
        v.Price = F.Price;
    }
}

// The expression is set along with the number so that the view's text and value agree.
void setAmount(TObjectNode& N, double AAmount) {
    N.OwnData()->Amount = AAmount;
    N.View->Amount = AAmount;
    N.View->AmountExpression = rtl::FloatToStr(AAmount);
}

// Takes ownership of the part. The place depends on Attrib, so the kind must be set before the
// call.
void addPart(TObjectNode& AOwner, std::unique_ptr<TObjectNode> APart) {
    // A main material shows as a row below its ration; the rest make up its composition.
    if (APart->Attrib == model::saZC)
        AOwner.AddNode(std::move(APart));
    else
        AOwner.AddfxNode(std::move(APart));
}

// ---- 2003 rations ---------------------------------------------------------------------------

class TRations03 {
public:
    explicit TRations03(db::TJetDatabase& ADatabase)
        : de(ADatabase, QStringLiteral("U_DE")), bh(de.Col("BH")), mc(de.Col("MC")), dw(de.Col("DW")),
          rgf(de.Col("RGF")), clf(de.Col("CLF")), jxf(de.Col("JXF")), dj(de.Col("DJ")), gg(de.Col("GG")),
          sl(de.Col("SL")), lx(de.Col("LX")), oid(de.Col("OID")), parent(de.Col("Parent")) {}

    void Run(TObjectNode& AHolder, const TUserDataProgress& AProgress) {
        // Parent -1 marks a top-level ration; records with another parent are reached only through
        // readParts.
        const std::vector<int> rations = de.RowsWhere(parent, -1, oid);
        const int n = int(rations.size());
        if (AProgress)
            AProgress(0, n);
        int position = 0;
        for (int r : rations) {
            // The position is announced before the ration is read, so n is already reported while
            // the last one is being built.
            if (AProgress)
                AProgress(++position, n);
            auto ration = std::make_unique<model::TRationNode>();
            fill(*ration, fields(r, false));
            // A ration without a key is still added, just without parts. The path starts with the
            // ration's own key, so a part carrying that key again is not opened.
            if (qint64 key = 0; de.Int(r, oid, key)) {
                QSet<qint64> path{key};
                readParts(*ration, key, path);
            }
            // The ration joins the holder only once its parts are complete; if reading them
            // throws, the unfinished node is freed and the earlier rations stay.
            AHolder.AddNode(std::move(ration));
        }
    }

private:
    TFields fields(int r, bool part) const {
        TFields f;
        de.Text(r, bh, f.Code);
        de.Text(r, mc, f.Name);
        de.Text(r, dw, f.Units);
        // The specification is read for parts only, so a top-level ration gets an empty one.
        if (part)
            de.Text(r, gg, f.Spec);
        f.HasRgf = de.Real(r, rgf, f.Rgf);
        f.HasClf = de.Real(r, clf, f.Clf);
        f.HasJxf = de.Real(r, jxf, f.Jxf);
        f.HasPrice = de.Real(r, dj, f.Price);
        return f;
    }
    // APath holds the keys of the records above: a damaged file that makes a part its own
    // ancestor stops there instead of reading forever.
    void readParts(TObjectNode& AOwner, qint64 AKey, QSet<qint64>& APath) {
        // Recurses through parts that are rations themselves, taking siblings in OID order.
        for (int r : de.RowsWhere(parent, AKey, oid)) {
            auto part = std::make_unique<model::TBasicNode>();
            qint64 kind = 0;
            if (de.Int(r, lx, kind)) {
                switch (kind) {
                case 4: part->Attrib = model::saRG; break;
                case 5: part->Attrib = model::saCL; break;
                case 6: part->Attrib = model::saZC; break;
                case 8: part->Attrib = model::saJX; break;
                // Codes above 10 are nested rations, so 12 gives saRation, while 7, 9 and 10 give
                // saNone.
                default: part->Attrib = kind > 10 ? model::saRation : model::saNone; break;
                }
            } else {
                part->Attrib = model::saNone;
            }
            fill(*part, fields(r, true));
            // Without an amount in the row the node keeps its initial amount and expression.
            if (double amount = 0; de.Real(r, sl, amount))
                setAmount(*part, amount);
            if (part->Attrib == model::saRation) {
                // With rows (OID 1, Parent -1), (OID 5, Parent 1) and (OID 1, Parent 5), all of
                // nested kinds below the top, the path is {1, 5} when the last row is met. Key 1
                // is already in it, so that part is added but not opened.
                if (qint64 own = 0; de.Int(r, oid, own) && !APath.contains(own)) {
                    APath.insert(own);
                    readParts(*part, own, APath);
                    // Taking the key out again keeps the path to ancestors only, so the same key
                    // may be opened again in a neighbouring branch.
                    APath.remove(own);
                }
            }
            addPart(AOwner, std::move(part));
        }
    }

    // The table must stay declared before the column positions: members are initialised in
    // declaration order, and the positions are looked up in it.
    TSource de;
    int bh, mc, dw, rgf, clf, jxf, dj, gg, sl, lx, oid, parent;
};

// ---- 2007 rations ---------------------------------------------------------------------------

class TRations07 {
public:
    explicit TRations07(db::TJetDatabase& ADatabase)
        : data(ADatabase, QStringLiteral("S_Data")), fx(ADatabase, QStringLiteral("S_DataFx")),
          type(data.Col("DataType")), id(data.Col("DataID")), code(data.Col("Code")), name(data.Col("Name")),
          units(data.Col("Units")), rgf(data.Col("Rgf")), clf(data.Col("Clf")), jxf(data.Col("Jxf")),
          price(data.Col("Price")), attrib(data.Col("Attrib")), fxOwner(fx.Col("DataId")),
          fxItem(fx.Col("DataFxId")), fxAmount(fx.Col("Amount")), fxOrder(fx.Col("RelativeIdx")) {}

    void Run(TObjectNode& AHolder, const TUserDataProgress& AProgress) {
        // DataType 3 selects the rations; ImportBasicsFrom07 takes its resources from the same
        // table with 2.
        const std::vector<int> rations = data.RowsWhere(type, 3, id);
        const int n = int(rations.size());
        if (AProgress)
            AProgress(0, n);
        int position = 0;
        for (int r : rations) {
            if (AProgress)
                AProgress(++position, n);
            auto ration = std::make_unique<model::TRationNode>();
            fill(*ration, fields(r, false));
            if (qint64 key = 0; data.Int(r, id, key))
                readComposition(*ration, key);
            AHolder.AddNode(std::move(ration));
        }
    }

private:
    TFields fields(int r, bool resource) const {
        TFields f;
        data.Text(r, code, f.Code);
        data.Text(r, name, f.Name);
        if (resource) {
            // A resource's name and specification share one field, split at the first blank: "A B
            // C" becomes name "A" and specification "B C". Without a blank the whole text is the
            // name and the specification stays empty.
            const int blank = f.Name.indexOf(QLatin1Char(' '));
            if (blank >= 0) {
                f.Spec = f.Name.mid(blank + 1);
                f.Name = f.Name.left(blank);
            }
        }
        data.Text(r, units, f.Units);
        f.HasRgf = data.Real(r, rgf, f.Rgf);
        f.HasClf = data.Real(r, clf, f.Clf);
        f.HasJxf = data.Real(r, jxf, f.Jxf);
        f.HasPrice = data.Real(r, price, f.Price);
        return f;
    }
    void readComposition(TObjectNode& ARation, qint64 AKey) {
        // Link rows name their owner and their item, and RelativeIdx sets the order. An item's own
        // links are not followed, so no guard against cycles is needed here.
        for (int f : fx.RowsWhere(fxOwner, AKey, fxOrder)) {
            qint64 item = 0;
            // A link that names no item produces no part.
            if (!fx.Int(f, fxItem, item))
                continue;
            auto resource = std::make_unique<model::TBasicNode>();
            resource->Attrib = model::saNone;
            const std::vector<int> found = data.RowsWhere(id, item, id);
            // An item absent from the data table still yields a part, with kind saNone and only
            // the link's amount. If several rows share the id, the first stored one is used,
            // because the stable sort leaves equal ids in place.
            if (!found.empty()) {
                const int r = found.front();
                qint64 kind = 0;
                if (data.Int(r, attrib, kind)) {
                    switch (kind) {
                    case 4: resource->Attrib = model::saRG; break;
                    case 5: resource->Attrib = model::saCL; break;
                    case 6: resource->Attrib = model::saZC; break;
                    // Machines have code 7 in this layout, but 8 in the 2003 one. Codes not listed
                    // keep the saNone set above.
                    case 7: resource->Attrib = model::saJX; break;
                    default: break;
                    }
                }
                fill(*resource, fields(r, true));
            }
            if (double amount = 0; fx.Real(f, fxAmount, amount))
                setAmount(*resource, amount);
            addPart(ARation, std::move(resource));
        }
    }

    // Both tables must stay declared before the column positions, whose initialisers read from
    // them.
    TSource data, fx;
    int type, id, code, name, units, rgf, clf, jxf, price, attrib, fxOwner, fxItem, fxAmount, fxOrder;
};

// ---- resources -------------------------------------------------------------------------------

struct TBasicColumns {
    // The value -1 means the source has no such column. Only spec may keep it, since importBasics
    // reads the other columns without testing them.
    int code = -1, name = -1, spec = -1, units = -1, price = -1, kind = -1;
};

// AKinds: the source kind value to the node kind and the page (0 人工, 1 材料, 2 机械).
void importBasics(const TSource& ASource, const std::vector<int>& ARows, const TBasicColumns& C,
                  const std::map<qint64, std::pair<model::TAttrib, int>>& AKinds, model::TStructRoot& ARoot,
                  const TUserDataProgress& AProgress) {
    const int n = int(ARows.size());
    if (AProgress)
        AProgress(0, n);
    // The old content goes only now, after the callers have read the table and found their
    // columns.
    ARoot.DeleteChildNodes();
    model::TSheetNode* pages[3] = {};
    const char* titles[] = {"人工", "材料", "机械"};
    const model::TAttrib options[] = {model::saRG, model::saCL, model::saJX};
    // All three pages are made, even if one stays empty, and their order must match the page
    // numbers in AKinds.
    for (int i = 0; i < 3; ++i) {
        auto page = std::make_unique<model::TSheetNode>();
        page->SetTitleStr(QString::fromUtf8(titles[i]));
        page->SetPageOption(options[i]);
        // The plain pointer is taken before the move; the root owns the page from then on.
        pages[i] = page.get();
        ARoot.AddNode(std::move(page));
    }
    int position = 0;
    for (int r : ARows) {
        qint64 kind = 0;
        // Rows without a kind, or with one not in AKinds, are left out but still advance the
        // progress below, so it ends at n.
        if (ASource.Int(r, C.kind, kind)) {
            const auto hit = AKinds.find(kind);
            if (hit != AKinds.end()) {
                auto node = std::make_unique<model::TBasicNode>();
                node->Attrib = hit->second.first;
                // The node is handed to its page before it is filled, so this pointer is what
                // reaches it after the move.
                TObjectNode* placed = node.get();
                pages[hit->second.second]->AddNode(std::move(node));
                TFields f;
                ASource.Text(r, C.code, f.Code);
                ASource.Text(r, C.name, f.Name);
                if (C.spec >= 0)
                    ASource.Text(r, C.spec, f.Spec);
                ASource.Text(r, C.units, f.Units);
                f.HasPrice = ASource.Real(r, C.price, f.Price);
                fill(*placed, f);
            }
        }
        if (AProgress)
            AProgress(++position, n);
    }
}

}  // namespace

void ImportRationsFrom03(db::TJetDatabase& ADatabase, TObjectNode& AHolder, const TUserDataProgress& AProgress) {
    TRations03(ADatabase).Run(AHolder, AProgress);
}

void ImportRationsFrom07(db::TJetDatabase& ADatabase, TObjectNode& AHolder, const TUserDataProgress& AProgress) {
    TRations07(ADatabase).Run(AHolder, AProgress);
}

void ImportBasicsFrom03(db::TJetDatabase& ADatabase, model::TStructRoot& ARoot, const TUserDataProgress& AProgress) {
    const TSource glj(ADatabase, QStringLiteral("U_GLJ"));
    TBasicColumns c;
    c.code = glj.Col("BH");
    c.name = glj.Col("MC");
    c.spec = glj.Col("GG");
    c.units = glj.Col("DW");
    c.price = glj.Col("DJ");
    c.kind = glj.Col("LX");
    const int oid = glj.Col("OID");
    // Main materials (6) and kind 9 share page 1 with ordinary materials (5), yet keep their own
    // Attrib. Rows are filed in OID order.
    importBasics(glj, glj.OrderedBy(glj.AllRows(), oid), c,
                 {{4, {model::saRG, 0}}, {5, {model::saCL, 1}}, {6, {model::saZC, 1}}, {8, {model::saJX, 2}},
                  {9, {model::saSB, 1}}},
                 ARoot, AProgress);
}

void ImportBasicsFrom07(db::TJetDatabase& ADatabase, model::TStructRoot& ARoot, const TUserDataProgress& AProgress) {
    const TSource data(ADatabase, QStringLiteral("S_Data"));
    TBasicColumns c;
    c.code = data.Col("Code");
    c.name = data.Col("Name");
    c.units = data.Col("Units");
    c.price = data.Col("Price");
    c.kind = data.Col("Attrib");
    const int id = data.Col("DataId");
    // No specification column is set for this layout, so a name containing a blank stays whole
    // here, unlike in a ration's composition.
    importBasics(data, data.RowsWhere(data.Col("DataType"), 2, id), c,
                 {{4, {model::saRG, 0}}, {5, {model::saCL, 1}}, {6, {model::saZC, 1}}, {7, {model::saJX, 2}}},
                 ARoot, AProgress);
}

}  // namespace qv::libraries
