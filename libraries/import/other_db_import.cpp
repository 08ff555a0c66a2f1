/*
 * Rebuilds a library tree from the rows of one item table in a foreign database. Run empties the
 * root and walks the rows in stored order, remembering the current page and section, since a row's
 * parent follows from what came before it. Each ration pulls in its resources by key, and a
 * material or machine whose name holds a braced code pulls in its own contents the same way,
 * recursively. Tables are fetched and bound on first need and shared for the whole run. Errors
 * travel as EImportError up to Run, which turns them into a message.
 */
#include "libraries/import/other_db_import.h"

#include "documents/files/base_file.h"
#include "model/content/obj_data.h"
#include "model/core/name_values.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/part_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/db/jet_database.h"

#include <QHash>
#include <QSet>
#include <limits>
#include <map>

namespace qv::libraries {

using model::TObjectNode;

// B{123}Sand gives a material with code 123 and name Sand; BSand gives the same kind and name
// without a code. The letter has to be a capital, so b{123}Sand is taken whole as a labour name.
TResourceName ParseResourceName(const QString& AText) {
    TResourceName r;
    model::TAttrib kind = model::saNone;
    if (!AText.isEmpty()) {
        switch (AText.at(0).unicode()) {
        case u'A': kind = model::saRG; break;
        case u'B': case u'D': case u'E': case u'F': kind = model::saCL; break;
        case u'C': kind = model::saJX; break;
        case u'Z': kind = model::saZC; break;
        default: break;
        }
    }
    if (kind == model::saNone) {
        r.Name = AText;
        return r;  // labour, the whole text its name
    }
    r.Attrib = kind;
    // Both braces must be there in the right order, otherwise just the letter is cut off. Text
    // between the letter and the opening brace is dropped: Bx{12}y gives code 12 and name y.
    const qsizetype open = AText.indexOf(u'{'), close = AText.indexOf(u'}');
    if (open >= 0 && close >= 0 && open < close) {
        r.Code = AText.mid(open + 1, close - open - 1);
        r.Name = AText.mid(close + 1);
    } else {
        r.Name = AText.mid(1);
    }
    return r;
}

// 100m3 gives 100 and m3 gives 1. Reading stops at the first other character, so 0.5t reads 0 and
// also gives 1.
std::optional<int> LeadingNumber(const QString& AUnits) {
    qint64 n = 0;
    qsizetype i = 0;
    for (; i < AUnits.size() && AUnits.at(i) >= u'0' && AUnits.at(i) <= u'9'; ++i) {
        n = n * 10 + (AUnits.at(i).unicode() - u'0');
        // Testing after each digit keeps n far below the limit of qint64 however long the text is,
        // and makes the final cast exact: 2147483647 passes, 2147483648 does not.
        if (n > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return n == 0 ? 1 : int(n);
}

namespace {

const QString kItems = QStringLiteral("03_清单定额");
const QString kRationParts = QStringLiteral("04_03_含量表");
const QString kMixes = QStringLiteral("26_配合比");
const QString kMixParts = QStringLiteral("27_26_含量表");
const QString kMachines = QStringLiteral("28_机械台班");
const QString kMachineParts = QStringLiteral("29_28_含量表");

// The tables of one import, each read when it is first needed: a database that lacks a table
// the rows never ask for still imports.
class TOtherTables {
public:
    explicit TOtherTables(db::TJetDatabase& ADatabase) : fDatabase(ADatabase) {}

    // Returns the cached table or reads it now. Three failures have texts of their own: no open
    // database, no such table, and the database's own error from reading.
    TImportTable& Table(const QString& AName) {
        auto it = fTables.find(AName);
        if (it != fTables.end())
            return *it->second;
        if (!fDatabase.IsOpen())
            throw EImportError(QStringLiteral("没有打开的数据库。"));
        if (!fDatabase.HasTable(AName))
            throw EImportError(QStringLiteral("数据库中没有表%1。").arg(AName));
        db::TDbTable t;
        if (!fDatabase.ReadTable(AName, t))
            throw EImportError(fDatabase.LastError());
        t.name = AName;
        auto table = std::make_unique<TImportTable>(std::move(t), 0u);
        TImportTable& ref = *table;
        // Moving the pointer into the map does not move the table, so ref and the addresses kept
        // by TPartTable and TOwnerTable hold while this object lives.
        fTables.emplace(AName, std::move(table));
        return ref;
    }

private:
    db::TJetDatabase& fDatabase;
    std::map<QString, std::unique_ptr<TImportTable>> fTables;
};

// A content table with the columns a resource is built from.
struct TPartTable {
    // Null until Bind has run, which is how partTable knows to bind once.
    TImportTable* t = nullptr;
    TCol key, name, code, units, price, budget, amount;
    void Bind(TImportTable& ATable) {
        t = &ATable;
        key = t->Col(QStringLiteral("关键字"));
        name = t->Col(QStringLiteral("名称"));
        code = t->Col(QStringLiteral("编号"));
        units = t->Col(QStringLiteral("单位"));
        price = t->Col(QStringLiteral("定额单价"));
        budget = t->Col(QStringLiteral("市场单价"));
        amount = t->Col(QStringLiteral("含量"));
    }
};

// A mix or machine-shift table: its rows looked up by code (Jet compares texts without
// regard to case) and the key that leads to its contents.
struct TOwnerTable {
    TImportTable* t = nullptr;
    TCol code, key;
    // Case-folded code to row numbers. A code can have several rows; expand acts just on a code
    // with exactly one.
    QHash<QString, std::vector<int>> byCode;
    void Bind(TImportTable& ATable) {
        t = &ATable;
        code = t->Col(QStringLiteral("编号"));
        key = t->Col(QStringLiteral("关键字"));
        key.required = true;
        for (int r = 0; r < t->RowCount(); ++r)
            if (QString c; t->Text(r, code, c))
                byCode[c.toCaseFolded()].push_back(r);
    }
    // Folds the code as Bind does. An unknown code gives a shared empty vector, so the returned
    // reference is good in both cases.
    const std::vector<int>& Rows(const QString& ACode) const {
        static const std::vector<int> none;
        auto it = byCode.constFind(ACode.toCaseFolded());
        return it == byCode.constEnd() ? none : *it;
    }
};

class TOtherRun {
public:
    TOtherRun(TOtherTables& ATables, TOtherImportKind AKind, const TImportControl& AControl)
        : fTables(ATables), fKind(AKind), fControl(AControl) {}

    void Run(model::TStructRoot& ARoot) {
        TImportTable& items = fTables.Table(kItems);
        const TCol node = items.Col(QStringLiteral("节点"));
        bind(items);
        // Bills and rations share one table: 4 marks a bill item and 0 a ration. Rows of the other
        // kind are dropped beforehand, so that the progress maximum leaves them out. Rows 2, 3, 0,
        // 4 give a count of 3 in either import.
        const qint64 excluded = fKind == TOtherImportKind::Bill ? 0 : 4;
        std::vector<int> rows;
        for (int r = 0; r < items.RowCount(); ++r)
            if (qint64 n = 0; items.Int(r, node, n) && n != excluded)
                rows.push_back(r);
        const int count = int(rows.size());
        int position = 0;
        progress(0, count);
        const qint64 itemKind = fKind == TOtherImportKind::Bill ? 4 : 0;
        // Page and section are borrowed pointers to nodes the tree owns. They are taken before the
        // unique_ptr is moved away, as it is empty afterwards.
        model::TSheetNode* page = nullptr;
        TObjectNode* section = nullptr;
        for (int r : rows) {
            progress(++position, count);
            qint64 n = 0;
            items.Int(r, node, n);
            if (n == 2) {
                auto sheet = std::make_unique<model::TSheetNode>();
                QString text;
                if (items.Text(r, fName, text))
                    sheet->SetTitleStr(text);
                if (items.Text(r, fRemark, text))
                    sheet->PageNote.Assign(SplitLines(text));
                log(sheet->GetTitle());
                page = sheet.get();
                ARoot.AddNode(std::move(sheet));
                // A chapter row does not end the current section.
            } else if (n == 3) {
                // A section needs a page, so one with a default title is made when none has come
                // yet. It stays current, and further sections join it until a chapter row arrives.
                if (!page) {
                    auto sheet = std::make_unique<model::TSheetNode>();
                    sheet->SetTitleStr(QStringLiteral("默认章节"));
                    page = sheet.get();
                    ARoot.AddNode(std::move(sheet));
                }
                auto part = std::make_unique<model::TPartNode>();
                items.Text(r, fName, part->OwnData()->Name);
                if (QString remark; items.Text(r, fRemark, remark))
                    part->Remark = remark;
                log(part->OwnData()->Name);
                section = part.get();
                page->AddNode(std::move(part));
            } else if (n == itemKind) {
                // The section has precedence over the page: rows 2, 3, 2, item put the item under
                // the section of the first page.
                TObjectNode* owner = section ? section : page;
                if (!owner)
                    continue;  // an item before any chapter or section
                if (fKind == TOtherImportKind::Bill) {
                    // A bill item is kept even without a code, while a ration whose code is Null
                    // is left out below.
                    owner->AddNode(bill(r));
                } else if (!items.IsNull(r, fCode)) {
                    owner->AddNode(ration(r));
                }
            }
        }
    }

private:
    void progress(int APosition, int AMaximum) {
        if (fControl.Progress)
            fControl.Progress(APosition, AMaximum);
    }
    // A bill import writes no log lines, even when a callback is given.
    void log(const QString& ALine) {
        if (fKind == TOtherImportKind::Ration && fControl.Log)
            fControl.Log(ALine);
    }

    void bind(TImportTable& items) {
        fItems = &items;
        fCode = items.Col(QStringLiteral("项目编号"));
        fName = items.Col(QStringLiteral("项目名称"));
        fUnits = items.Col(QStringLiteral("单位"));
        fWork = items.Col(QStringLiteral("工作内容"));
        fNotes = items.Col(QStringLiteral("附注说明"));
        fFeatures = items.Col(QStringLiteral("项目特征"));
        fRemark = items.Col(QStringLiteral("备注"));
        if (fKind == TOtherImportKind::Ration) {
            fPrice = items.Col(QStringLiteral("定单_基价"));
            fRg = items.Col(QStringLiteral("定单_人工"));
            fCl = items.Col(QStringLiteral("定单_材料"));
            fJx = items.Col(QStringLiteral("定单_机械"));
            fKey = items.Col(QStringLiteral("关键字"));
            fKey.required = true;
        }
    }

    std::unique_ptr<TObjectNode> bill(int r) {
        TImportTable& t = *fItems;
        auto b = std::make_unique<model::TBillNode>();
        model::TObjData& d = *b->OwnData();
        // Keeps the first nine characters: 010101001002 becomes 010101001, and a shorter code
        // stays whole.
        if (QString code; t.Text(r, fCode, code))
            d.Code = code.left(9);
        t.Text(r, fName, d.Name);
        t.Text(r, fUnits, d.Units);
        if (QString work; t.Text(r, fWork, work))
            b->Content.Add(work);
        t.Text(r, fNotes, b->CalcRate);
        // Each line of the features becomes an entry of its own, with the line as its name and no
        // value set.
        if (QString features; t.Text(r, fFeatures, features)) {
            for (const QString& line : SplitLines(features)) {
                auto nv = std::make_unique<model::TNameValues>();
                nv->name = line;
                b->Inds.AddNameValues(std::move(nv));
            }
        }
        return b;
    }

    std::unique_ptr<TObjectNode> ration(int r) {
        TImportTable& t = *fItems;
        auto ration = std::make_unique<model::TRationNode>();
        model::TObjData& d = *ration->OwnData();
        t.Text(r, fFeatures, d.IndStr);
        t.Text(r, fCode, d.Code);
        t.Text(r, fName, d.Name);
        if (QString units; t.Text(r, fUnits, units)) {
            // The number becomes the multiple while the text is kept whole: 100m3 gives UnitsRate
            // 100 and Units 100m3.
            const std::optional<int> rate = LeadingNumber(units);
            // Rows count from 0 in code and from 1 in the message. The ration is not in the tree
            // yet and is dropped with the exception.
            if (!rate)
                throw EImportError(QStringLiteral("表%1第%2行的单位“%3”中的数字太大。")
                                       .arg(kItems).arg(r + 1).arg(units));
            d.UnitsRate = *rate;
            d.Units = units;
        }
        t.Real(r, fPrice, d.Price);
        t.Real(r, fRg, d.Rgf);
        t.Real(r, fCl, d.Clf);
        t.Real(r, fJx, d.Jxf);
        t.Text(r, fWork, ration->JobContent);
        t.Text(r, fNotes, ration->AnNote);
        if (QString remark; t.Text(r, fRemark, remark))
            ration->Remark = remark;
        qint64 key = 0;
        t.Int(r, fKey, key);
        TPartTable& parts = partTable(fRationParts, kRationParts);
        for (int p : parts.t->RowsWhere(parts.key, key))
            ration->AddfxNode(resource(parts, p));
        return ration;
    }

    TPartTable& partTable(TPartTable& AParts, const QString& AName) {
        if (!AParts.t)
            AParts.Bind(fTables.Table(AName));
        return AParts;
    }
    TOwnerTable& ownerTable(TOwnerTable& AOwners, const QString& AName) {
        if (!AOwners.t)
            AOwners.Bind(fTables.Table(AName));
        return AOwners;
    }

    std::unique_ptr<TObjectNode> resource(const TPartTable& P, int r) {
        const TImportTable& t = *P.t;
        auto node = std::make_unique<model::TBasicNode>();
        model::TObjData& d = *node->OwnData();
        QString text;
        t.Text(r, P.name, text);
        // The braced code serves the lookup below and is not stored; the node's Code is the row's
        // own.
        const TResourceName parsed = ParseResourceName(text);
        t.Text(r, P.code, d.Code);
        d.Name = parsed.Name;
        t.Text(r, P.units, d.Units);
        t.Real(r, P.price, d.Price);
        t.Real(r, P.budget, d.BudgetPrice);
        t.Real(r, P.amount, d.Amount);
        node->Attrib = parsed.Attrib;
        if (parsed.Code.isEmpty())
            return node;
        // Both tables are bound before expand runs, so a missing one stops the import as soon as a
        // material or machine with a braced code turns up, even if that code matches nothing.
        if (parsed.Attrib == model::saCL)
            expand(*node, parsed.Code, ownerTable(fMixes, kMixes), partTable(fMixParts, kMixParts),
                   fMixPath, QStringLiteral("配合比"), true);
        else if (parsed.Attrib == model::saJX)
            expand(*node, parsed.Code, ownerTable(fMachines, kMachines),
                   partTable(fMachineParts, kMachineParts), fMachinePath, QStringLiteral("机械台班"), false);
        return node;
    }

    // APath holds the keys being expanded above: a mix that leads back to itself is not
    // followed again.
    void expand(TObjectNode& AOwner, const QString& ACode, TOwnerTable& AOwners, TPartTable& AParts,
                QSet<qint64>& APath, const QString& AWhat, bool AAnalysis) {
        // A code with no row, or with several, leaves the resource without contents and without a
        // message.
        const std::vector<int>& rows = AOwners.Rows(ACode);
        if (rows.size() != 1)
            return;
        qint64 key = 0;
        AOwners.t->Int(rows.front(), AOwners.key, key);
        if (APath.contains(key)) {
            log(QStringLiteral("跳过循环引用的%1(编号%2)").arg(AWhat, ACode));
            return;
        }
        // The key stays on the path while its parts are built, since resource may come back here.
        // If 5 contains 7 and 7 contains 5, the inner 5 becomes a resource without contents.
        // Removing the key afterwards lets the same mix be expanded again in another place.
        APath.insert(key);
        for (int p : AParts.t->RowsWhere(AParts.key, key)) {
            std::unique_ptr<TObjectNode> part = resource(AParts, p);
            // A mix becomes analysis nodes, the contents of a machine shift ordinary children.
            if (AAnalysis)
                AOwner.AddfxNode(std::move(part));
            else
                AOwner.AddNode(std::move(part));
        }
        APath.remove(key);
    }

    TOtherTables& fTables;
    TOtherImportKind fKind;
    const TImportControl& fControl;
    TImportTable* fItems = nullptr;
    TCol fCode, fName, fUnits, fWork, fNotes, fFeatures, fRemark, fPrice, fRg, fCl, fJx, fKey;
    TPartTable fRationParts, fMixParts, fMachineParts;
    TOwnerTable fMixes, fMachines;
    // Two sets, because equal keys in the mix and machine tables mean different rows.
    QSet<qint64> fMixPath, fMachinePath;
};

}  // namespace

TImportResult TOtherDbImporter::Run(db::TJetDatabase& ADatabase, documents::TBaseFile& ALibrary,
                                    const TImportControl& AControl, QString& AMessage) {
    AMessage.clear();
    // The root is emptied before a table is read, so a missing item table leaves an empty library.
    ALibrary.StructRoot()->DeleteChildNodes();
    TOtherTables tables(ADatabase);
    try {
        TOtherRun(tables, fKind, AControl).Run(*ALibrary.StructRoot());
    } catch (const EImportError& e) {
        AMessage = e.Message;
        return TImportResult::Failed;
    }
    return TImportResult::Done;
}

}  // namespace qv::libraries
