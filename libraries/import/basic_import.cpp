/*
 * Rebuilds a resource library from three database tables: the resources, the links to their
 * components, and the machine cost rows. The resource rows are sorted once and walked three times,
 * one pass for each page. Each accepted row becomes either a division heading, which collects the
 * resources after it, or a resource node. A resource is placed in the tree first and then gets its
 * components recursively, and a machine also gets its cost detail. Cancelling or a failed read
 * travels as EImportError up to the importer's Run, which turns it into a result and a message.
 */
#include "libraries/import/basic_import.h"

#include "documents/files/base_file.h"
#include "libraries/import/resource_fields.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/jx_detail_item.h"
#include "model/content/obj_data.h"
#include "model/nodes/part_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"

#include <QSet>

namespace qv::libraries {

namespace {

using model::TObjectNode;

class TBasicRun {
public:
    // Resolves all column handles once, before Run empties the library. The machine columns are
    // kept with their names because machineShift reads them in another order than they are listed
    // here.
    TBasicRun(TIntermediateDatabase& db, QStringList& skipped)
        : cl(db.Table("TB_CLK")), fx(db.Table("TB_CLFXK")), jx(db.Table("TB_JXGDF")),
          fSkipped(skipped), fFields(cl) {
        clId = cl.Col("ZDATAID"); clLx = cl.Col("ZLX"); clSort = cl.Col("ZSORT");
        clPart = cl.Col("ZISPART"); clUnits = cl.Col("ZUNITS");
        fxId = fx.Col("ZDATAID"); fxSort = fx.Col("ZSORT"); fxKey = fx.Col("ZFXID");
        fxAmount = fx.Col("ZAMOUNT");
        jxId = jx.Col("ZDATAID"); jxInd = jx.Col("ZINDSTR");
        static const char* const reals[] = {"ZA", "ZB", "ZC", "ZD", "ZJ", "ZK", "ZL", "ZP", "ZQ", "ZR", "ZV"};
        for (const char* c : reals)
            jxCols.emplace_back(c, jx.Col(c));
        for (const char* c : {"ZH", "ZI", "ZM", "ZN", "ZO", "ZS"})
            jxCols.emplace_back(c, jx.Col(c));
    }

    // Progress counts every row in every pass, taken or not: 100 rows give 300 steps. A cancel is
    // noticed at the next row, after the root was emptied, so the pages keep what was filled up to
    // then.
    void Run(model::TStructRoot* root, const TImportControl& ctl) {
        // Sorted by kind, then order: a stable sort by ZSORT followed by one by ZLX.
        const std::vector<int> rows = cl.SortedBy(cl.SortedBy(cl.AllRows(), clSort), clLx);
        const int n = int(rows.size());
        if (ctl.Progress)
            ctl.Progress(0, 3 * n);
        root->DeleteChildNodes();
        struct TPass {
            const char* title;
            model::TAttrib kind;
        } const passes[] = {{"人工", model::saRG}, {"材料", model::saCL}, {"机械", model::saJX}};
        std::vector<model::TSheetNode*> pages;
        for (const TPass& p : passes) {
            auto page = std::make_unique<model::TSheetNode>();
            page->SetTitleStr(QString::fromUtf8(p.title));
            page->SetPageOption(p.kind);
            pages.push_back(page.get());
            root->AddNode(std::move(page));
        }
        int position = 0;
        for (int pass = 0; pass < 3; ++pass) {
            // Reset for each pass, so a heading of one page never collects resources of the next.
            // Rows before the first heading go directly on the page.
            TObjectNode* division = nullptr;
            for (int r : rows) {
                if (ctl.ProcessEvents)
                    ctl.ProcessEvents();
                if (ctl.Cancel && *ctl.Cancel)
                    throw EImportError(QStringLiteral("导入已取消。"));
                qint64 lx = -1;
                const bool hasLx = cl.Int(r, clLx, lx);
                // Kind 0 goes to the first page, 1 and 3 to the second, 2 to the third; a row with
                // a Null or other kind is taken by no pass. As the rows are sorted by kind, the 3s
                // follow all the 1s and continue under the last heading unless they bring their
                // own.
                const bool taken = hasLx && ((pass == 0 && lx == 0) || (pass == 1 && (lx == 1 || lx == 3)) ||
                                             (pass == 2 && lx == 2));
                if (taken)
                    takeRow(r, pass, lx, pages[size_t(pass)], division);
                if (ctl.Progress)
                    ctl.Progress(++position, 3 * n);
            }
        }
    }

private:
    // The division is passed by reference because a heading row replaces it for the rows that
    // follow.
    void takeRow(int r, int pass, qint64 lx, model::TSheetNode* page, TObjectNode*& division) {
        bool isPart = false;
        if (cl.Bool(r, clPart, isPart) && isPart) {
            auto part = std::make_unique<model::TPartNode>();
            fFields.LoadCommon(r, *part);
            division = part.get();
            // Headings are added to the page itself, not to the open division, so they do not
            // nest.
            page->AddNode(std::move(part));
            return;
        }
        auto node = std::make_unique<model::TBasicNode>();
        const model::TAttrib kind = pass == 0 ? model::saRG
                                    : pass == 2 ? model::saJX
                                    : lx == 3 ? model::saZC : model::saCL;
        node->Attrib = kind;
        QString units;
        // The script kind follows the page, not the node: a row of kind 3 is saZC but passes saCL
        // here.
        if (cl.Text(r, clUnits, units) && units == QLatin1String("%"))
            SetPercentScript(*node, pass == 0 ? model::saRG : pass == 1 ? model::saCL : model::saJX);
        fFields.LoadBasicFields(r, *node, false);
        // The plain pointer is taken before the move, since the analysis is attached after the
        // tree owns the node.
        model::TBasicNode* raw = node.get();
        (division ? division : static_cast<TObjectNode*>(page))->AddNode(std::move(node));
        qint64 key = 0;
        // A resource without a key stays in the library, but nothing can be joined to it.
        if (cl.Int(r, clId, key)) {
            // The path starts with the resource's own key, so a resource listing itself as a
            // component is caught at the first level.
            QSet<qint64> path{key};
            analysis(raw, key, path);
            if (pass == 2)
                machineShift(raw, key);
        }
    }

    // Adds the components of key K below N, in link order, and descends into each. The path holds
    // only the keys from the top resource down to N, not all keys seen. With 1 made of 2 and 3,
    // and 2 made of 3, the 3 is built twice; with 1 made of 2, and 2 made of 1, the inner 1 is
    // skipped and reported. Without the check the second case would recurse without end.
    void analysis(TObjectNode* N, qint64 K, QSet<qint64>& path) {
        for (int f : fx.SortedBy(fx.RowsWhere(fxId, K), fxSort)) {
            qint64 key = 0;
            if (!fx.Int(f, fxKey, key))
                continue;  // a Null key joins no component row
            for (int c : cl.RowsWhere(clId, key)) {
                if (path.contains(key)) {
                    fSkipped << QStringLiteral("跳过循环引用的工料机(TB_CLK键%1)").arg(key);
                    continue;
                }
                auto comp = std::make_unique<model::TBasicNode>();
                fFields.LoadBasicFields(c, *comp, false);
                // The amount belongs to the link row, not to the component, so the same resource
                // can have a different amount under each parent.
                fx.Real(f, fxAmount, comp->OwnData()->Amount);
                TObjectNode* raw = comp.get();
                N->AddfxNode(std::move(comp));
                path.insert(key);
                analysis(raw, key, path);
                // Taken off again so that a sibling branch may use the same key.
                path.remove(key);
            }
        }
    }

    // Called only for resources placed directly by the third pass, so a machine that appears as a
    // component gets no detail here. Only the first cost row of the key counts.
    void machineShift(model::TBasicNode* M, qint64 K) {
        const std::vector<int>& rows = jx.RowsWhere(jxId, K);
        if (rows.empty())
            return;
        const int r = rows.front();
        // Must come before the dereference below; a machine without a cost row never reaches it
        // and gets no detail created.
        M->CreateJxDetail();
        model::TJXDetailItem& d = *M->JxDetail;
        jx.Text(r, jxInd, d.Text1);
        // In the stored order A, B, C, D, H, I, J, K, L, M, N, O, P, Q, R, S, V: M and N
        // recompute J, so a J read before them stays only while they keep their values.
        for (const char* name : {"ZA", "ZB", "ZC", "ZD", "ZH", "ZI", "ZJ", "ZK", "ZL", "ZM", "ZN",
                                 "ZO", "ZP", "ZQ", "ZR", "ZS", "ZV"}) {
            // Stays null only if a name is absent from the constructor's two lists. The reads
            // below dereference it unchecked, so a name added here must be added there as well.
            const TCol* col = nullptr;
            for (const auto& [n, c] : jxCols)
                if (qstrcmp(n, name) == 0)
                    col = &c;
            double real = 0;
            qint64 integer = 0;
            // The second letter of the column name selects the field. A failed read, such as a
            // Null, leaves the field as it was, and for M and N it also skips the setter and so
            // the recomputing of J.
            switch (name[1]) {
            case 'A': if (jx.Real(r, *col, real)) d.A = real; break;
            case 'B': if (jx.Real(r, *col, real)) d.B = real; break;
            case 'C': if (jx.Real(r, *col, real)) d.C = real; break;
            case 'D': if (jx.Real(r, *col, real)) d.D = real; break;
            case 'H': if (jx.Int(r, *col, integer)) d.H = int(integer); break;
            case 'I': if (jx.Int(r, *col, integer)) d.I = int(integer); break;
            case 'J': if (jx.Real(r, *col, real)) d.J = real; break;
            case 'K': if (jx.Real(r, *col, real)) d.K = real; break;
            case 'L': if (jx.Real(r, *col, real)) d.L = real; break;
            case 'M': if (jx.Int(r, *col, integer)) d.SetM(int(integer)); break;
            case 'N': if (jx.Int(r, *col, integer)) d.SetN(int(integer)); break;
            case 'O': if (jx.Int(r, *col, integer)) d.O = int(integer); break;
            case 'P': if (jx.Real(r, *col, real)) d.P = real; break;
            case 'Q': if (jx.Real(r, *col, real)) d.Q = real; break;
            case 'R': if (jx.Real(r, *col, real)) d.R = real; break;
            case 'S': if (jx.Int(r, *col, integer)) d.S = int(integer); break;
            case 'V': if (jx.Real(r, *col, real)) d.V = real; break;
            default: break;
            }
        }
    }

    TImportTable &cl, &fx, &jx;
    QStringList& fSkipped;
    // Built from cl in the constructor, so it must stay declared after the table references:
    // members are initialised in declaration order.
    TResourceFields fFields;
    TCol clId, clLx, clSort, clPart, clUnits, fxId, fxSort, fxKey, fxAmount, jxId, jxInd;
    std::vector<std::pair<const char*, TCol>> jxCols;
};

}  // namespace

// A refused version returns before the library is touched. The skipped list is cleared first, so a
// reused importer reports only its latest run.
TImportResult TBasicImporter::Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                                  const TImportControl& AControl, QString& AMessage) {
    AMessage.clear();
    fSkipped.clear();
    TIntermediateDatabase db(ADatabase, ikResource);
    if (!db.CheckVersion()) {
        AMessage = IntermediateVersionMessage();
        return TImportResult::VersionRefused;
    }
    try {
        TBasicRun run(db, fSkipped);
        run.Run(ALibrary.StructRoot(), AControl);
    } catch (const EImportError& e) {
        AMessage = e.Message;
        return TImportResult::Failed;
    }
    return TImportResult::Done;
}

}  // namespace qv::libraries
