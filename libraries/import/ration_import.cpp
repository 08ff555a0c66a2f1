/*
 * Turns the catalogue and item tables of an intermediate database into pages, divisions, rations
 * and resources. Tables and columns are bound in the constructor; Run then walks the catalogue in
 * its sort order and loads the items listed under each row. CreateNodeByKey is the hub: it builds
 * one node from a key and a kind, and the loaders it calls come back to it for components, so
 * nesting follows the links as deep as they go. Two sets of keys on the current path stop links
 * that lead back to themselves.
 */
#include "libraries/import/ration_import.h"

#include "documents/files/base_file.h"
#include "libraries/import/resource_fields.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/part_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/content/un_data.h"

#include <QSet>

namespace qv::libraries {

namespace {

using model::TObjectNode;

class TRationRun {
public:
    // Columns are looked up once here and reused for each row. fResource is built from cl, so the
    // table references have to be declared, and thus initialised, before it.
    TRationRun(TIntermediateDatabase& db, const TImportControl& ctl)
        : ml(db.Table("TB_ML")), de(db.Table("TB_DEK")), fx(db.Table("TB_DEFXK")),
          hs(db.Table("TB_DEHSK")), gl(db.Table("TB_DEGLK")), cl(db.Table("TB_CLK")),
          clfx(db.Table("TB_CLFXK")), fControl(ctl), fResource(cl) {
        mlId = ml.Col("ZDATAID"); mlLx = ml.Col("ZLX"); mlSort = ml.Col("ZSORT");
        mlName = ml.Col("ZName"); mlCode = ml.Col("ZCODE"); mlMemo = ml.Col("ZMEMO");
        deMl = de.Col("ZMLID"); deBuild = de.Col("ZISBUILD"); deSort = de.Col("ZSORT");
        deKind = de.Col("ZDELX"); deId = de.Col("ZDATAID"); deFast = de.Col("ZFASTCODE");
        deInd = de.Col("ZINDSTR"); deCode = de.Col("ZCODE"); deName = de.Col("ZNAME");
        deSimple = de.Col("ZSIMPLENAME"); deRate = de.Col("ZUNITRATE"); deUnits = de.Col("ZUNITS");
        dePrice = de.Col("ZPRICE"); deRg = de.Col("ZRGF"); deCl = de.Col("ZCLF"); deJx = de.Col("ZJXF");
        deGlf = de.Col("ZGLF"); deLr = de.Col("ZLR"); deFxf = de.Col("ZFXF"); deXz = de.Col("ZA_XZ");
        deWork = de.Col("ZWORKCONTENT"); deRemark = de.Col("ZREMARK");
        deUser = TUserColumns::Of(de);
        fxId = fx.Col("ZDATAID"); fxSort = fx.Col("ZSORT"); fxKey = fx.Col("ZFXID");
        fxKind = fx.Col("ZLX"); fxAmount = fx.Col("ZAMOUNT"); fxHas = fx.Col("ZHASSCRIPT");
        fxScript = fx.Col("ZSCRIPT");
        hsId = hs.Col("ZDATAID"); hsName = hs.Col("ZName"); hsText = hs.Col("ZEXCHANGETEXT");
        glOwner = gl.Col("ZDEBH"); glCode = gl.Col("ZUNDEBH"); glNo = gl.Col("ZGLH");
        glExp = gl.Col("ZEXPSTR"); glXs = gl.Col("ZXS"); glName = gl.Col("ZNAME");
        glPost = gl.Col("ZPOSTCODE"); glSel = gl.Col("ZSELECTED"); glHigh = gl.Col("ZSHIGAH");
        glX = gl.Col("ZXParam"); glY = gl.Col("ZYParam"); glZ = gl.Col("ZZParam");
        glHasEx = gl.Col("ZHASEXCHNAGE"); glScript = gl.Col("ZEXCSCRIPT");
        glBill = gl.Col("ZBILLCODE"); glNote = gl.Col("ZNOTE");
        clId = cl.Col("ZDATAID"); clLx = cl.Col("ZLX");
        clfxId = clfx.Col("ZDATAID"); clfxSort = clfx.Col("ZSORT"); clfxKey = clfx.Col("ZFXID");
        clfxAmount = clfx.Col("ZAMOUNT");
    }

    void Run(model::TStructRoot* root) {
        TObjectNode* page = nullptr;
        for (int r : ml.SortedBy(ml.AllRows(), mlSort)) {
            qint64 lx = 0;
            // 4 is a page and 1 a division. A row with another kind or none is passed over, and
            // the items listed under it are not loaded from there.
            if (!ml.Int(r, mlLx, lx) || (lx != 4 && lx != 1))
                continue;
            qint64 key = 0;
            if (lx == 4) {
                auto sheet = std::make_unique<model::TSheetNode>();
                QString name, code, memo;
                if (ml.Text(r, mlName, name)) {
                    ml.Text(r, mlCode, code);
                    // Code A1 and name Walls give the title A1 Walls. Without a name the title is
                    // not set, even if there is a code.
                    sheet->SetTitleStr(code.isEmpty() ? name : code + u' ' + name);
                }
                if (ml.Text(r, mlMemo, memo))
                    sheet->PageNote.Assign(SplitLines(memo));
                log(sheet->GetTitle());
                ml.Int(r, mlId, key);
                // Items are loaded before the page joins the tree. If loading fails or is
                // cancelled, the half-filled page goes with the exception and the pages already
                // added remain.
                importCatalogueItems(sheet.get(), key);
                // Taken before the move, which leaves sheet empty. Divisions that follow go under
                // this page; those before the first page go under the root.
                page = sheet.get();
                root->AddNode(std::move(sheet));
            } else {
                auto part = std::make_unique<model::TPartNode>();
                ml.Text(r, mlName, part->OwnData()->Name);
                if (QString remark; ml.Text(r, mlMemo, remark))
                    part->Remark = remark;
                log(part->OwnData()->Name);
                ml.Int(r, mlId, key);
                importCatalogueItems(part.get(), key);
                (page ? page : static_cast<TObjectNode*>(root))->AddNode(std::move(part));
            }
        }
    }

    // Kind T is 0 for a ration and 1 for a part, both from TB_DEK, and 2 for a resource from
    // TB_CLK. If key D occurs twice, the first row found is used. The result is null for an
    // unknown kind, an unknown key or a key already being built; callers skip it, so one dead link
    // does not stop the import.
    std::unique_ptr<TObjectNode> CreateNodeByKey(qint64 D, qint64 T) {
        if (T == 0 || T == 1) {
            const std::vector<int>& rows = de.RowsWhere(deId, D);
            if (rows.empty())
                return nullptr;
            if (fRationPath.contains(D)) {
                log(QStringLiteral("跳过循环引用的定额(TB_DEK键%1)").arg(D));
                return nullptr;
            }
            // The key stays on the path while its components are built. If 5 lists 7 and 7 lists
            // 5, the inner 5 gives null and 7 is finished without it. Once removed, 5 can be built
            // again elsewhere.
            fRationPath.insert(D);
            std::unique_ptr<TObjectNode> node;
            if (T == 0)
                node = std::make_unique<model::TRationNode>();
            else
                node = std::make_unique<model::TPartNode>();
            loadRationFields(node.get(), rows.front(), T == 0);
            if (T == 0)
                loadConversions(node.get(), D);
            fRationPath.remove(D);
            return node;
        }
        if (T == 2) {
            const std::vector<int>& rows = cl.RowsWhere(clId, D);
            if (rows.empty())
                return nullptr;
            if (fResourcePath.contains(D)) {
                log(QStringLiteral("跳过循环引用的工料机(TB_CLK键%1)").arg(D));
                return nullptr;
            }
            fResourcePath.insert(D);
            auto node = std::make_unique<model::TBasicNode>();
            loadBasicAnalysis(node.get(), rows.front());
            fResourcePath.remove(D);
            return node;
        }
        return nullptr;
    }

private:
    void log(const QString& line) {
        if (fControl.Log)
            fControl.Log(line);
    }

    void importCatalogueItems(TObjectNode* P, qint64 K) {
        std::vector<int> listed;
        for (int r : de.RowsWhere(deMl, K)) {
            // Rows without a true ZISBUILD are not listed, yet a ration that names one as a
            // component still gets it, as CreateNodeByKey does not look at the flag.
            bool build = false;
            if (de.Bool(r, deBuild, build) && build)
                listed.push_back(r);
        }
        listed = de.SortedBy(std::move(listed), deSort);
        const int n = int(listed.size());
        if (fControl.Progress)
            fControl.Progress(0, n);
        // The last part met. Kinds 1, 0, 0, 1, 0 give two parts under P, the first with two
        // rations and the second with one; items before the first part go straight under P.
        TObjectNode* sub = nullptr;
        int position = 0;
        for (int r : listed) {
            qint64 kind = 0, key = 0;
            // A row lacking its kind or key makes no node but still moves the progress on, so the
            // count reaches n.
            if (de.Int(r, deKind, kind) && de.Int(r, deId, key)) {
                if (std::unique_ptr<TObjectNode> node = CreateNodeByKey(key, kind)) {
                    log(node->OwnData()->Code + node->OwnData()->Name);
                    if (kind == 1) {
                        sub = node.get();
                        P->AddNode(std::move(node));
                    } else {
                        (sub ? sub : P)->AddNode(std::move(node));
                    }
                }
            }
            if (fControl.Progress)
                fControl.Progress(++position, n);
            // Events are handled before the test below, so a cancel that arrives with them takes
            // effect after this item.
            if (fControl.ProcessEvents)
                fControl.ProcessEvents();
            // Cancelling uses the error path: the importer returns Failed with this text.
            if (fControl.Cancel && *fControl.Cancel)
                throw EImportError(QStringLiteral("导入已取消。"));
        }
    }

    // isRation may be true just for a TRationNode, since the cast below relies on it;
    // CreateNodeByKey passes T == 0.
    void loadRationFields(TObjectNode* N, int R, bool isRation) {
        model::TObjData& d = *N->OwnData();
        de.Text(R, deFast, d.FastCode);
        de.Text(R, deInd, d.IndStr);
        // Kept because the related rows of TB_DEGLK are tied to the item's code and not to its
        // numeric key.
        QString itemCode;
        if (de.Text(R, deCode, d.Code))
            itemCode = d.Code;
        de.Text(R, deName, d.Name);
        de.Text(R, deSimple, d.SimpleName);
        qint64 rate = 0;
        if (de.Int(R, deRate, rate))
            d.UnitsRate = int(rate);
        de.Text(R, deUnits, d.Units);
        de.Real(R, dePrice, d.Price);
        de.Real(R, deRg, d.Rgf);
        de.Real(R, deCl, d.Clf);
        de.Real(R, deJx, d.Jxf);
        de.Real(R, deGlf, d.Glf);
        de.Real(R, deLr, d.Lrf);
        de.Real(R, deFxf, d.Fxf);
        deUser.Load(de, R, *N->View);
        de.Bool(R, deXz, N->View->A_XZ);
        if (isRation) {
            auto* ration = static_cast<model::TRationNode*>(N);
            de.Text(R, deWork, ration->JobContent);
            de.Text(R, deRemark, ration->AnNote);
        }

        qint64 own = -1;
        de.Int(R, deId, own);
        for (int f : fx.SortedBy(fx.RowsWhere(fxId, own), fxSort)) {
            qint64 key = 0, kind = 0;
            fx.Int(f, fxKey, key);
            fx.Int(f, fxKind, kind);
            std::unique_ptr<TObjectNode> comp = CreateNodeByKey(key, kind);
            if (!comp)
                continue;
            // The amount belongs to the link and not to the component, so it is set once the node
            // is built; the same resource can have another amount in another ration.
            fx.Real(f, fxAmount, comp->OwnData()->Amount);
            bool script = false;
            // The flag decides: a script text without it is ignored.
            if (fx.Bool(f, fxHas, script) && script) {
                comp->CalcType = model::cat_Script;
                QString text;
                if (fx.Text(f, fxScript, text))
                    comp->ScriptCode.Assign(SplitLines(text));
            }
            // Components with saZC become ordinary children, the others analysis nodes.
            if (comp->Attrib == model::saZC)
                N->AddNode(std::move(comp));
            else
                N->AddfxNode(std::move(comp));
        }

        if (itemCode.isEmpty())
            return;
        const std::vector<int>& related = gl.RowsWhereText(glOwner, itemCode);
        if (related.empty())
            return;
        // Cleared just when there are rows to put in; a node without related rows has returned
        // above with its list untouched.
        N->UnData->ClearItems();
        for (int g : related) {
            auto item = std::make_unique<model::TUnDataItem>();
            gl.Text(g, glCode, item->Code);
            qint64 no = 0;
            if (gl.Int(g, glNo, no))
                item->UnId = int(no);
            gl.Text(g, glExp, item->AmountExp);
            // Read as a double and then narrowed, since the item keeps a float.
            double xs = 0;
            if (gl.Real(g, glXs, xs))
                item->Coefficient = float(xs);
            gl.Text(g, glName, item->Name);
            gl.Text(g, glPost, item->PostCode);
            gl.Bool(g, glSel, item->Selected);
            gl.Real(g, glHigh, item->SuperHigh);
            gl.Text(g, glX, item->XParam);
            gl.Text(g, glY, item->YParam);
            gl.Text(g, glZ, item->ZParam);
            gl.Bool(g, glHasEx, item->HasExchange);
            QString script;
            if (gl.Text(g, glScript, script))
                item->ExchangeScript.Add(script);
            gl.Text(g, glBill, item->BillCode);
            gl.Text(g, glNote, item->Note);
            N->UnData->AddItem(std::move(item));
        }
    }

    // Groups a ration's rows by runs of equal names, in the order RowsWhere gives them: A, A, B
    // makes two items and A, B, A three.
    void loadConversions(TObjectNode* N, qint64 D) {
        const std::vector<int>& rows = hs.RowsWhere(hsId, D);
        model::TExchangeItem* current = nullptr;
        QString currentName;
        for (int r : rows) {
            QString name;
            if (!hs.Text(r, hsName, name))
                continue;
            if (name != currentName) {
                currentName = name;
                current = N->ExData->AddExChangeItem();
            } else if (!current) {
                continue;  // an empty name before any conversion
            }
            current->Title = name;
            QString text;
            hs.Text(r, hsText, text);
            current->ExchangeContent.Assign(SplitLines(text));
        }
    }

    void loadBasicAnalysis(model::TBasicNode* N, int R) {
        fResource.LoadBasicFields(R, *N, true);
        qint64 lx = 1;
        cl.Int(R, clLx, lx);
        // For a resource measured in percent, ZLX picks the attribute: 0 labour, 1 or 3 material,
        // 2 machine. With another value, attribute and script stay as LoadBasicFields left them.
        if (N->OwnData()->Units == QLatin1String("%")) {
            const model::TAttrib kind = lx == 0 ? model::saRG
                                        : (lx == 1 || lx == 3) ? model::saCL
                                        : lx == 2 ? model::saJX : model::saNone;
            if (kind != model::saNone) {
                N->Attrib = kind;
                SetPercentScript(*N, kind);
            }
        }
        qint64 own = 0;
        cl.Int(R, clId, own);
        for (int f : clfx.SortedBy(clfx.RowsWhere(clfxId, own), clfxSort)) {
            qint64 key = 0;
            clfx.Int(f, clfxKey, key);
            // A resource is made up of resources, hence the fixed kind 2. The call can lead back
            // into this method, and fResourcePath ends a loop.
            std::unique_ptr<TObjectNode> comp = CreateNodeByKey(key, 2);
            if (!comp)
                continue;
            clfx.Real(f, clfxAmount, comp->OwnData()->Amount);
            N->AddfxNode(std::move(comp));
        }
    }

    // References into the TIntermediateDatabase given to the constructor, which must outlive this
    // object.
    TImportTable &ml, &de, &fx, &hs, &gl, &cl, &clfx;
    const TImportControl& fControl;
    TResourceFields fResource;
    TUserColumns deUser;
    TCol mlId, mlLx, mlSort, mlName, mlCode, mlMemo;
    TCol deMl, deBuild, deSort, deKind, deId, deFast, deInd, deCode, deName, deSimple, deRate,
        deUnits, dePrice, deRg, deCl, deJx, deGlf, deLr, deFxf, deXz, deWork, deRemark;
    TCol fxId, fxSort, fxKey, fxKind, fxAmount, fxHas, fxScript;
    TCol hsId, hsName, hsText;
    TCol glOwner, glCode, glNo, glExp, glXs, glName, glPost, glSel, glHigh, glX, glY, glZ,
        glHasEx, glScript, glBill, glNote;
    TCol clId, clLx;
    TCol clfxId, clfxSort, clfxKey, clfxAmount;
    // Kept apart because a TB_DEK key and a TB_CLK key may be equal and still mean different rows.
    // Rations and parts share one set, as they share a table.
    QSet<qint64> fRationPath, fResourcePath;
};

}  // namespace

TImportResult TRationImporter::Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                                   const TImportControl& AControl, QString& AMessage) {
    AMessage.clear();
    TIntermediateDatabase db(ADatabase, ikRation);
    // Tested before the library is touched, so a refused database leaves its contents as they
    // were.
    if (!db.CheckVersion()) {
        AMessage = IntermediateVersionMessage();
        return TImportResult::VersionRefused;
    }
    try {
        TRationRun run(db, AControl);
        // Comes after the constructor has bound the tables and columns, so an error there leaves
        // the old contents in place. From here on a failure leaves a partly filled library.
        ALibrary.StructRoot()->DeleteChildNodes();
        run.Run(ALibrary.StructRoot());
    } catch (const EImportError& e) {
        AMessage = e.Message;
        return TImportResult::Failed;
    }
    return TImportResult::Done;
}

}  // namespace qv::libraries
