/*
 * Turns the rows of a sheet, from top to bottom, into divisions, bills, norm items and materials
 * of one page. For each row Run gets a node from the library, from the cache of codes already read
 * or as a new one, hangs it under the parent findParent chooses and fills it from the cells. The
 * latest division and bill are remembered between rows, so the order of the rows makes the
 * nesting. An unknown code yields a new node, while a code that the library finds but does not
 * deliver ends the run. The bill match import uses the same functions to create and fill nodes.
 */
#include "exchange/excel/excel_page_import.h"

#include "documents/files/project_file.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/excel_text.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QVariant>

namespace qv::exchange {

using model::TObjectNode;

namespace {

// Accepts null, so the last child of an empty parent can be passed directly.
bool isBlank(const TObjectNode* n) { return n && n->Attrib == model::saBlank; }

// A blank line at the end of the parent stays last, and the nodes in front of it keep the order of
// the rows.
void placeBeforeBlank(TObjectNode* AParent, std::unique_ptr<TObjectNode> ANode) {
    TObjectNode* last = AParent->GetLastChild2();
    if (isBlank(last))
        AParent->InsertNodeBefore(last, std::move(ANode));
    else
        AParent->AddNode(std::move(ANode));
}

// A number cell: its value, also when the text groups its digits ("1,234.50").
double numberOf(const QString& AText) { return rtl::StrToFloatDef(NumberCellText(rtl::Trim(AText)), 0); }

// "%g" of the runtime library: the shortest form with 15 significant digits.
QString numberText(double AValue) { return rtl::FloatToStrG(AValue, 15); }

}  // namespace

// Kinds without a case of their own, such as saZC and saCL, share ntBasic and differ only in
// Attrib. OtTemp marks the node as not taken from the library; FillNodeFromRow and makeRation rely
// on that mark.
std::unique_ptr<TObjectNode> NewImportNode(int AKind) {
    model::TNodeType type = model::ntObject;
    switch (AKind) {
    case model::saPart: type = model::ntPart; break;
    case model::saBill: type = model::ntBill; break;
    case model::saRation: type = model::ntRation; break;
    case model::saBlank: type = model::ntObject; break;
    default: type = model::ntBasic; break;
    }
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    n->Attrib = model::TAttrib(AKind);
    n->Origin = model::OtTemp;
    return n;
}

// Reads the suffix as pairs of a letter and a number and multiplies the rates the norm item
// already has, so a repeated letter compounds. "r1.2c0.9" multiplies rgRate by 1.2 and clRate by
// 0.9. A node that is not a norm item is left alone.
void ApplyCodeCoefficients(TObjectNode* ARation, const QString& ASuffix, bool AAllowSJ) {
    auto* ration = dynamic_cast<model::TRationNode*>(ARation);
    if (!ration)
        return;
    QString s = ASuffix.toLower();
    auto isLetter = [](QChar c) { return c >= u'a' && c <= u'z'; };
    // Reading ends at the first character that is not a letter and at a lone last letter:
    // "1.2r1.1" changes nothing.
    while (s.size() > 1 && isLetter(s[0])) {
        const QChar letter = s[0];
        // Finds the letter that starts the next pair: in "r1.2c0.9" it stops at index 4, the
        // number is the three characters "1.2", and "c0.9" remains for the next round.
        qsizetype next = 1;
        while (next < s.size() && !isLetter(s[next]))
            ++next;
        double factor = 1;
        // A letter whose number cannot be read multiplies by 1, and the pairs after it still
        // count.
        if (!rtl::TryStrToFloat(s.mid(1, next - 1), factor))
            factor = 1;
        s = s.mid(next);
        model::TObjExData* ex = ration->GetExData();
        const char16_t l = letter.unicode();
        // The option changes the meaning of letters: "c" is clRate without it and jxRate with it,
        // "j" is jxRate without it and all three rates with it. The letter for all three leaves
        // zcRate and sbRate alone, and letters outside the chosen set have no effect.
        const char16_t rg = AAllowSJ ? u'a' : u'r', cl = AAllowSJ ? u'b' : u'c', jx = AAllowSJ ? u'c' : u'j',
                       all = AAllowSJ ? u'j' : u'd', zc = AAllowSJ ? u'e' : u'z', sb = AAllowSJ ? u'f' : u's';
        if (l == rg)
            ex->SetrgRate(ex->GetrgRate() * factor);
        else if (l == cl)
            ex->SetclRate(ex->GetclRate() * factor);
        else if (l == jx)
            ex->SetjxRate(ex->GetjxRate() * factor);
        else if (l == all)
            ex->SetRCJRate(ex->GetrgRate() * factor, ex->GetclRate() * factor, ex->GetjxRate() * factor);
        else if (l == zc)
            ex->SetzcRate(ex->GetzcRate() * factor);
        else if (l == sb)
            ex->SetsbRate(ex->GetsbRate() * factor);
    }
}

// Gives one running number over the entire page, starting at 1 and not restarting in each
// division. Only one kind of node is numbered; the others keep what they have.
void RenumberLines(model::TSheetNode* APage, const documents::TProjectFile* AFile) {
    if (!APage || !AFile || !AFile->FileCalcOption)
        return;
    const documents::TFileCalcOption& o = *AFile->FileCalcOption;
    if (o.LockLineNo)
        return;
    // Divisions win when their numbers are shown. Norm items are numbered only when bill numbers
    // are hidden and their own are shown; with all three options off it is the bills.
    int kind = model::saBill;
    if (o.ShowPartLineNo)
        kind = model::saPart;
    else if (!o.ShowBillLineNo && o.ShowRationLineNo)
        kind = model::saRation;
    int n = 0;
    std::function<void(TObjectNode*)> walk = [&](TObjectNode* AParent) {
        for (int i = 0; i < AParent->NodeCount(); ++i) {
            TObjectNode* c = AParent->Nodes(i);
            if (c->IsAnalysis())
                continue;
            if (c->Attrib == kind)
                c->SetLineNoStr(QString::number(++n));
            walk(c);
        }
    };
    walk(APage);
}

// Writes the mapped columns into the node and leaves the fields of unmapped ones as the library or
// NewImportNode set them. A mapped but empty name cell does replace the name. The unit is handled
// before the quantity, because the quantity of a material depends on how the unit changed.
void FillNodeFromRow(TObjectNode* ANode, const TExcelRowTable& ATable, int ARow, const TExcelColumnMap& AMap) {
    auto cell = [&](int AColumn) { return ATable.Cell(ARow, AColumn); };
    // Numbers are taken from the cell's value, not from the text its format shows (which
    // rounds 388.055 to "388.06" and groups 1245.6 as "1,245.60").
    auto value = [&](int AColumn) { return ATable.Value(ARow, AColumn); };
    model::TObjView* v = ANode->View.get();
    if (const int c = AMap.Column(TExcelContent::Code); c > 0) {
        const QString code = rtl::Trim(cell(c));
        if (ANode->Attrib == model::saBill) {
            // The view shows the code as it stands in the sheet, while the data keeps the
            // normalized one; the quantity match in nine-digit mode compares with the latter.
            v->SetCode(code);
            ANode->FData->SetCode(NormalizeBillCode(code));
        } else if (ANode->Origin == model::OtTemp) {
            // A norm item or material from the library keeps the library's code; only a new node
            // takes the cell's.
            v->SetCode(code);
        }
    }
    if (const int c = AMap.Column(TExcelContent::Name); c > 0) {
        QString name = rtl::Trim(cell(c));
        // A division's title may stand outside the name column, so the first suitable cell from
        // "A" to "Z" is used. Empty cells and numbers other than -1 are passed over: with "3" in
        // "A" and a title in "C", the title becomes the name.
        if (ANode->Attrib == model::saPart && name.isEmpty())
            for (int col = 1; col <= SelectorLastColumn; ++col) {
                const QString t = cell(col);
                double x = 0;
                const bool isNumber = rtl::TryStrToFloat(t, x) && x != -1;
                if (!t.isEmpty() && !isNumber) {
                    name = t;
                    break;
                }
            }
        v->SetName(name);
    }
    // Read before the unit is overwritten, since the quantity step below needs the unit the node
    // came with.
    const QString oldUnit = v->GetUnits();
    const int unitColumn = AMap.Column(TExcelContent::Unit);
    if (unitColumn > 0) {
        const QString unit = rtl::Trim(cell(unitColumn));
        if (ANode->Attrib != model::saRation) {
            v->SetUnits(unit);
            ANode->FData->SetUnits(unit);
        } else if (unit != oldUnit) {
            // A norm item's unit is not simply replaced. A cell starting with a digit, like
            // "100m2", is taken as it is; otherwise a UnitsRate other than 1 is resolved by
            // BranchOneUnit, and only an empty unit is filled from the cell. A library unit "m3"
            // with UnitsRate 1 thus stays when the cell says "t".
            auto* ration = dynamic_cast<model::TRationNode*>(ANode);
            if (!unit.isEmpty() && unit[0] >= u'0' && unit[0] <= u'9')
                v->SetUnits(unit);
            else if (v->UnitsRate != 1 && ration)
                ration->BranchOneUnit();
            else if (oldUnit.isEmpty())
                v->SetUnits(unit);
        }
    }
    if (const int c = AMap.Column(TExcelContent::Quantity); c > 0) {
        QString quantity = NumberCellText(CleanText(rtl::Trim(value(c))));
        if (ANode->Attrib != model::saRation && ANode->Attrib != model::saBill) {
            // When the number in a material's unit changes, the quantity gets a factor: if
            // UnitNumber gives 1 for the old unit and 10 for the new one, "5" becomes "5*10".
            // Without a unit column the old number counts as 1.
            const int before = unitColumn > 0 ? UnitNumber(oldUnit) : 1;
            const int now = UnitNumber(v->GetUnits());
            if (before != now)
                quantity = quantity + u'*' + numberText(double(now) / before);
        }
        v->SetAmountExpression(quantity);
    }
    if (const int c = AMap.Column(TExcelContent::ZhPrice); c > 0)
        v->SetValueByName(QStringLiteral("综合单价"), numberOf(value(c)));
    if (const int c = AMap.Column(TExcelContent::ZhTotal); c > 0)
        v->SetValueByName(QStringLiteral("综合合价"), numberOf(value(c)));
    if (const int c = AMap.Column(TExcelContent::Features); c > 0)
        v->SetIndContent(rtl::Trim(cell(c)));

    for (const QString& line : AMap.MoreColumns) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString content = line.left(eq);
        // An empty or foreign letter gives 0, and the node then keeps its value for this content.
        const int c = ColumnOfLetters(line.mid(eq + 1));
        if (c <= 0)
            continue;
        const QString text = value(c);
        const QString trimmed = rtl::Trim(text);
        if (content == QStringLiteral("单价")) {
            v->Price = numberOf(text);
        } else if (content == QStringLiteral("备注")) {
            ANode->Remark = trimmed;
        } else if (content == QStringLiteral("规格型号")) {
            v->SetSpecName(trimmed);
        } else if (content == QStringLiteral("市场人工费")) {
            v->SetRgf(numberOf(text));
        } else if (content == QStringLiteral("市场材料费")) {
            v->SetClf(numberOf(text));
        } else if (content == QStringLiteral("市场机械费")) {
            v->SetJxf(numberOf(text));
        } else if (content == QStringLiteral("市场主材费")) {
            v->SetZcf(numberOf(text));
        } else if (content == QStringLiteral("市场设备费")) {
            v->SetSbf(numberOf(text));
        } else if (content == QStringLiteral("市场其他费")) {
            v->SetQtf(numberOf(text));
        } else if (content == QStringLiteral("序号")) {
            ANode->SetLineNoStr(trimmed);
        } else if (content.size() == 3 && content.mid(1) == QStringLiteral("金额")) {
            // The content itself is the value's name, as in "A金额". Any caption of three characters
            // that ends this way is handled here and does not reach the user columns below.
            v->SetValueByName(content, numberOf(text));
        } else {
            // A user column, found by the caption its code stands under.
            double* prices[] = {&v->A_dj, &v->B_dj, &v->C_dj, &v->D_dj, &v->E_dj};
            model::TNodeText* texts[] = {&v->A_Wb, &v->B_Wb, &v->C_Wb, &v->D_Wb, &v->E_Wb};
            // The index ties the code to its field: the caption of "B单价" is looked up at i = 1 and
            // fills B_dj, that of "B文本" fills B_Wb. A content that matches no caption is ignored.
            for (int i = 0; i < 5; ++i) {
                const QString letter(QChar(u'A' + i));
                if (content == AMap.CaptionOfCode(letter + QStringLiteral("单价"))) {
                    *prices[i] = rtl::StrToFloatDef(text, 0);
                    break;
                }
                if (content == AMap.CaptionOfCode(letter + QStringLiteral("文本"))) {
                    *texts[i] = trimmed;
                    break;
                }
            }
        }
    }
}

// ---- the run ----------------------------------------------------------------------------

TExcelPageImport::TExcelPageImport(documents::TProjectFile& AFile, documents::TBudgetDataBase* ADataBase,
                                   const TExcelRowTable& ATable, const TExcelColumnMap& AMap,
                                   const TPageImportOptions& AOptions)
    : fFile(AFile), fDb(ADataBase), fTable(ATable), fMap(AMap), fOptions(AOptions) {}

TExcelPageImport::~TExcelPageImport() = default;

// Null has two meanings that callers must tell apart. With ARefused false there is no library or
// no entry, and a new node will do; with ARefused true an entry was found but no node came back,
// which ends the import.
std::unique_ptr<TObjectNode> TExcelPageImport::fetch(const QString& ACode, int AFileType, const QString& ABids,
                                                     bool APrefix, bool* ARefused) {
    *ARefused = false;
    if (!fDb)
        return nullptr;
    documents::TFileTypeSet kinds{model::TFileType(AFileType)};
    if (!fDb->SearchObject(ACode, kinds, fIndStr, QString(), ABids) || fDb->GetSearchDataIndexCount() == 0)
        return nullptr;
    // When the search finds several entries, the first one is taken.
    std::unique_ptr<TObjectNode> node =
        fDb->SearchObjectNode(fDb->GetSearchDataIndexs(0), APrefix, fFile.FileRule.get());
    if (!node)
        *ARefused = true;
    return node;
}

// Each code is looked up in the library once per run. Later rows with the same code get a clone of
// the cached node, or a new empty bill when the cache holds null.
std::unique_ptr<TObjectNode> TExcelPageImport::makeBill(const QString& ACode) {
    const QString code = NormalizeBillCode(ACode);
    auto hit = fCache.find(code);
    if (hit == fCache.end()) {
        bool refused = false;
        std::unique_ptr<TObjectNode> node =
            fetch(NormalizeRationCode(code), model::ftBill, fUnit ? fUnit->DataBaseIndexStr : QString(), true, &refused);
        if (refused) {
            fLibraryFailed = true;
            return nullptr;
        }
        // A code without a library entry keeps no copy: its lines are new ones each time.
        if (!node) {
            // The null entry remembers the miss, so the next row with this code skips the search.
            fCache.insert(code, nullptr);
            return NewImportNode(model::saBill);
        }
        // The cache keeps its own clone because the returned node is about to be filled with this
        // row's values, which must not show up in later rows.
        hit = fCache.insert(code, std::shared_ptr<TObjectNode>(node->Clone().release()));
        return node;
    }
    return hit.value() ? hit.value()->Clone() : NewImportNode(model::saBill);
}

// Works like makeBill for norm items and also reports whether the node came from the library,
// since Run applies the coefficients of the code only then.
std::unique_ptr<TObjectNode> TExcelPageImport::makeRation(const QString& ACode, bool* AFromLibrary) {
    *AFromLibrary = false;
    QString code = ACode;
    if (fDb)
        code = fDb->ApplyShortCutMap(code);
    const QString bids = fUnit ? fUnit->DataBaseIndexStr : QString();
    // Looked up after the shortcut map has been applied, so codes that map to the same library
    // code share one entry.
    auto hit = fCache.find(code);
    if (hit != fCache.end()) {
        if (!hit.value())
            return NewImportNode(model::saRation);
        *AFromLibrary = hit.value()->Origin != model::OtTemp;
        return hit.value()->Clone();
    }
    QString shortCut = fUnit ? fUnit->BidStr : QString();
    // The first character of the code takes the place of the unit's BidStr when the library knows
    // it as a shortcut.
    if (fDb && !code.isEmpty() && fDb->ShortCutChars.contains(code.left(1)))
        shortCut = code.left(1);
    bool refused = false;
    // The prefix is asked for when the shortcut is not among the unit's libraries: with bids "AB",
    // a code whose shortcut is "C" gets it and one with "A" does not.
    std::unique_ptr<TObjectNode> node = fetch(code, model::ftRation, bids, !bids.contains(shortCut), &refused);
    if (refused) {
        fLibraryFailed = true;
        return nullptr;
    }
    if (!node) {
        fCache.insert(code, nullptr);
        return NewImportNode(model::saRation);
    }
    *AFromLibrary = true;
    fCache.insert(code, std::shared_ptr<TObjectNode>(node->Clone().release()));
    return node;
}

// Serves rows that need a division before the sheet has named one. It becomes the current
// division, so the rows after it share it instead of creating another.
TObjectNode* TExcelPageImport::defaultDivision() {
    std::unique_ptr<TObjectNode> d = NewImportNode(model::saPart);
    d->View->SetName(QStringLiteral("默认分部"));
    d->AddNode(NewImportNode(model::saBlank));
    TObjectNode* raw = d.get();
    placeBeforeBlank(fPage, std::move(d));
    fDivision = raw;
    return raw;
}

// Picks the parent from the latest division and bill and from the nestings the project allows. It
// may create the default division on the way, so it is more than a lookup. Null is possible only
// for rows that are not divisions, bills or norm items.
TObjectNode* TExcelPageImport::findParent(TObjectNode* ANode) {
    switch (ANode->Attrib) {
    case model::saPart:
        return fPage;
    case model::saBill:
        if (fDivision)
            return fDivision;
        return fFile.CanAddChild(model::saSheet, model::saBill) ? static_cast<TObjectNode*>(fPage) : defaultDivision();
    case model::saRation:
        // A norm item goes under the latest bill, else under the division; as the first row of a
        // sheet it gets the default division.
        if (fBill)
            return fBill;
        return fDivision ? fDivision : defaultDivision();
    default:
        // A material goes under the bill even when a norm item stands directly above it, unlike in
        // ImportRowsIntoBill. The permission asked for is that of saZC, whatever the row's exact
        // kind.
        if (fBill && fFile.CanAddChild(model::saBill, model::saZC))
            return fBill;
        if (fDivision && fFile.CanAddChild(model::saPart, model::saZC))
            return fDivision;
        if (fFile.CanAddChild(model::saSheet, model::saZC))
            return fPage;
        return nullptr;
    }
}

// Sets up all state anew, so one object can run several times. False means that the page could not
// be emptied or that a code could not be read; in the second case the rows before it stay on the
// page.
bool TExcelPageImport::Run(model::TSheetNode* APage, model::TStructNode* AUnit) {
    fPage = APage;
    fUnit = AUnit;
    fDivision = fBill = nullptr;
    fCache.clear();
    fError.clear();
    fLibraryFailed = false;
    fIndStr = fFile.FileRule ? fFile.FileRule->BudgetDataBaseIndstr : QString();
    // The shortcut map has to exist before makeRation applies it to the first code.
    if (fDb)
        fDb->BuildShortCutMap();
    // Appending keeps the page's nodes, and new top-level ones go in front of a trailing blank
    // line. The latest division and bill start out empty even then, so the rows do not continue
    // the page's last division.
    if (!fOptions.Append)
        while (APage->NodeCount() > 0)
            if (!APage->DeleteNode(APage->NodeCount() - 1)) {
                fError = QStringLiteral("发现错误，请关闭窗口，重新导入");
                return false;
            }
    const int codeColumn = fMap.Column(TExcelContent::Code);
    const int nameColumn = fMap.Column(TExcelContent::Name);
    const int unitColumn = fMap.Column(TExcelContent::Unit);
    const int quantityColumn = fMap.Column(TExcelContent::Quantity);
    const int priceColumn = fMap.Column(TExcelContent::ZhPrice);
    const int totalColumn = fMap.Column(TExcelContent::ZhTotal);
    const int last = fTable.RowCount() - 1;
    fQuantityWarnings.clear();
    // Set while the rows read follow a bill directly (its feature lines included).
    bool underBill = false;
    bool ok = true;
    for (int r = std::max(fOptions.StartRow, 1) - 1; r <= last; ++r) {
        // Called for skipped rows as well, so the progress reaches the last row. Both numbers
        // count from 0.
        if (OnRow)
            OnRow(r, last);
        const TExcelRow& row = fTable.Rows[size_t(r)];
        if (row.Excluded)
            continue;
        const QString code = codeColumn > 0 ? WithoutLineFeeds(rtl::Trim(fTable.Cell(r, codeColumn))) : QString();
        const QString name = nameColumn > 0 ? fTable.Cell(r, nameColumn) : QString();
        // A division may lack a name here because FillNodeFromRow looks for one in the other
        // cells. Without a name column this check drops nothing.
        if (row.RowType != RowTypePart && name.isEmpty() && nameColumn > 0)
            continue;
        QString shortName;
        if (!name.isEmpty()) {
            shortName = name;
            shortName.remove(u' ');
            shortName.remove(u'\n');
            if (IsSubtotalName(shortName))
                continue;
        }
        const QString unit = unitColumn > 0 ? WithoutLineFeeds(fTable.Cell(r, unitColumn)) : QString();
        const QString quantity = quantityColumn > 0 ? WithoutLineFeeds(fTable.Cell(r, quantityColumn)) : QString();
        // A table heading repeated further down the sheet shows itself by these words in its unit
        // or quantity cell and must not become a node.
        if (unit.contains(QStringLiteral("单位")) || quantity.contains(QStringLiteral("数量")))
            continue;
        const int kind = KindOfRowType(row.RowType);
        // Real bill lists write a bill's features one per row under it, in the name column:
        // with "清单名称下的行是项目特征" such a row (no code, unit, quantity or prices, and
        // worded as a feature) belongs to the bill above instead of becoming a division.
        if (fOptions.BillDownBlank && underBill && fBill && kind == model::saPart && code.isEmpty() &&
            rtl::Trim(unit).isEmpty() && rtl::Trim(quantity).isEmpty() &&
            (priceColumn <= 0 || rtl::Trim(fTable.Cell(r, priceColumn)).isEmpty()) &&
            (totalColumn <= 0 || rtl::Trim(fTable.Cell(r, totalColumn)).isEmpty()) &&
            LooksLikeFeatureLine(name)) {
            // The flag underBill is not touched on this path, so several feature rows in a row all
            // join the same bill, each on a line of its own.
            const QString line = rtl::Trim(name);
            model::TObjView* v = fBill->View.get();
            if (fOptions.BillDownLineIntoInd) {
                const QString features = v->IndContent.Text();
                v->SetIndContent(features.isEmpty() ? line : features + QStringLiteral("\r\n") + line);
            } else {
                v->SetName(v->GetName() + QStringLiteral("\r\n") + line);
            }
            continue;
        }
        // Any row that becomes a node other than a bill ends the feature lines; a similar row
        // after a norm item is a division again.
        underBill = kind == model::saBill;
        std::unique_ptr<TObjectNode> node;
        if (kind == model::saBill) {
            node = makeBill(code);
        } else if (kind == model::saRation) {
            QString base = NormalizeRationCode(code), suffix;
            // The mark is taken out before the code is cut at the multiplication sign: "1-1换*r1.2"
            // is searched as "1-1" and leaves the suffix "r1.2".
            base.remove(QStringLiteral("换"));
            for (QChar mark : {QChar(u'*'), QChar(u'×')})
                if (const qsizetype at = base.indexOf(mark); at >= 0) {
                    suffix = base.mid(at + 1);
                    base = base.left(at);
                    break;
                }
            bool fromLibrary = false;
            node = makeRation(base, &fromLibrary);
            // Changes only this row's node. The cached clone keeps the library's rates, so a later
            // row with the bare code gets them unmultiplied.
            if (node && fromLibrary && !suffix.isEmpty())
                ApplyCodeCoefficients(node.get(), suffix, fOptions.AllowSJ);
        } else {
            node = NewImportNode(kind);
        }
        if (!node) {
            // The message counts rows from 1, as the sheet does. Leaving the loop instead of
            // returning lets the closing steps below run for the part already imported.
            fError = QStringLiteral("第%1行的编号\"%2\"无法从库中读取，导入到此为止").arg(r + 1).arg(code);
            ok = false;
            break;
        }
        TObjectNode* parent = findParent(node.get());
        // A material that the project allows neither under the bill nor the division nor the page
        // is left out without a message.
        if (!parent)
            continue;
        TObjectNode* raw = node.get();
        placeBeforeBlank(parent, std::move(node));
        // A new division forgets the bill, or the norm items after it would land in the division
        // before. A new bill keeps its division.
        if (kind == model::saPart)
            fDivision = raw, fBill = nullptr;
        else if (kind == model::saBill)
            fBill = raw;
        // Divisions and bills end in a blank line, in front of which placeBeforeBlank puts the
        // rows that follow. One that already ends in a blank line gets no second.
        if ((kind == model::saPart || kind == model::saBill) && !isBlank(raw->GetLastChild2()))
            raw->AddNode(NewImportNode(model::saBlank));
        if (kind == model::saBill && fOptions.BillDownBlank) {
            if (fOptions.BillDownLineIntoInd) {
                const QString ind = raw->View->GetIndStr();
                raw->View->SetIndStr(ind.isEmpty() ? shortName : ind + QStringLiteral("\r\n") + shortName);
            } else {
                raw->View->SetName(raw->View->GetName() + QStringLiteral("\r\n") + shortName);
            }
        }
        // Comes after the library node and its coefficients, so mapped cells override the
        // library's values, within the rules for code and unit.
        FillNodeFromRow(raw, fTable, r, fMap);
        if (quantityColumn > 0 && kind != model::saPart) {
            // A quantity that is neither a number nor an expression the project computes
            // leaves the node without a quantity: the user is told which rows.
            const QString expression = raw->View->AmountExpression;
            // Plain numbers pass without the calculator, and an empty quantity is not reported. An
            // expression such as "5*10" is accepted when the project can compute it.
            bool number = false;
            NumberCellText(expression, &number);
            double computed = 0;
            if (!expression.isEmpty() && !number && !fFile.CalcExpression(expression, computed, nullptr))
                fQuantityWarnings << QStringLiteral("第%1行“%2”").arg(r + 1).arg(expression);
        }
        // Made after the cells are filled in, so the second view starts with the row's values. A
        // node that already has one keeps it.
        if (fOptions.VsView && !raw->VsView) {
            raw->VsView = std::make_unique<model::TObjVsView>(raw);
            raw->VsView->AssignFromView(*raw->View);
        }
        double price = 0;
        if (kind == model::saBill && fOptions.AutoPriceBill && raw->GetValueByCode(QStringLiteral("综合单价"), price) &&
            price != 0) {
            // Gives a priced bill an estimated norm item that carries its price. For a price of
            // 35.5 and a quantity of 10, the item has quantity 10 at 35.5, and its one material
            // has quantity 35.5 at price 1, which again makes 35.5 per unit. A bill whose price is
            // missing or 0 gets none.
            std::unique_ptr<TObjectNode> est = NewImportNode(model::saRation);
            est->View->SetCode(QStringLiteral("暂估"));
            est->View->SetName(raw->View->GetName());
            est->View->SetUnits(raw->View->GetUnits());
            est->View->SetAmountExpression(numberText(raw->View->Amount));
            est->View->DeClf = price;
            est->View->SetClf(price);
            std::unique_ptr<TObjectNode> m = NewImportNode(model::saCL);
            m->PostionMode = model::pmtExchagnePage;
            m->View->SetCode(QStringLiteral("材料"));
            m->View->SetName(raw->View->GetName());
            m->View->SetUnits(raw->View->GetUnits());
            m->View->SetClf(1);
            m->View->Price = 1;
            m->View->DeClf = 1;
            m->View->DePrice = 1;
            m->View->SetAmountExpression(numberText(price));
            // The data object gets the same code, name, unit, price and quantity as the view, so
            // that both describe the same material.
            m->FData->SetCode(QStringLiteral("材料"));
            m->FData->SetName(raw->View->GetName());
            m->FData->SetUnits(raw->View->GetUnits());
            m->FData->Clf = 1;
            m->FData->Price = 1;
            m->FData->Amount = price;
            // Taken before the item is moved into the bill, because est is empty afterwards and
            // the material still has to be attached.
            TObjectNode* estRaw = est.get();
            placeBeforeBlank(raw, std::move(est));
            estRaw->AddfxNode(std::move(m));
        }
    }
    // When no row produced a node, the page still gets one blank line.
    if (APage->NodeCount() == 0)
        APage->AddNode(NewImportNode(model::saBlank));
    // Has to wait until all rows are in. For the numbered kind it replaces the numbers taken from
    // a "序号" column, unless the line numbers are locked.
    RenumberLines(APage, &fFile);
    fCache.clear();
    return ok;
}

}  // namespace qv::exchange
