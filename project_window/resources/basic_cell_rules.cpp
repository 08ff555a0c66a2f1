/*
 * Works on one resource line and one column id at a time, with the window's state handed in as
 * TBasicEditContext. AllowBasicCellEdit is a chain of refusals that ends in permission.
 * CommitBasicCell does not repeat those refusals, so a caller asks first and commits afterwards.
 * The commit changes the model in place and leaves everything that concerns the window (messages,
 * focus moves, rename dialogs, work-flow state) to the caller through TBasicCommitResult.
 * BasicCellStyle changes nothing and layers its rules, a later one overriding an earlier one.
 */
#include "project_window/resources/basic_cell_rules.h"

#include "app/system/client_system.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "model/core/model_types.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/resources/prices/basic_price_rules.h"

#include <functional>

namespace qv::project_window {

using model::FloatEquals;
using model::TBasicItem;

namespace {

// Null when there is no file or the file has no rule; the callers then treat every restriction of
// the rule as switched off.
documents::TFileRule* rule(const TBasicEditContext& c) { return c.File ? c.File->FileRule.get() : nullptr; }

bool autoCalc(const TBasicEditContext& c) { return c.File && c.File->HasAutoCalc(); }

bool inList(int id, std::initializer_list<int> ids) {
    for (int i : ids)
        if (i == id)
            return true;
    return false;
}

// The ids an analysed or script-priced line still edits (its texts, choices and unit prices).
bool textLikeId(int id) {
    return inList(id, {5, 7, 10, 17, 18, 19, 21, 22}) || (id >= 23 && id <= 32) || (id >= 36 && id <= 38);
}

QString numberText(double v) { return rtl::FloatToStr(v); }

double number(const QString& text, double old) {
    // An empty text counts as 0, while a text that is no number gives back the old value, which
    // callers then see as no change: "abc" over 12.5 yields 12.5.
    return rtl::StrToFloatDef(text.isEmpty() ? QStringLiteral("0") : text, old);
}

bool truth(const QString& text) { return text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0; }

}  // namespace

bool IsWholeProject(const model::TStructNode* AUnit) { return AUnit && AUnit->Attrib == model::saRoot; }

// Any single test can refuse; a cell that passes them all may open. A missing file or rule refuses
// nothing by itself.
bool AllowBasicCellEdit(const TBasicEditContext& c, const TBasicItem* I, int id) {
    if (!I || id < 0)
        return false;
    if (c.ReadOnly && !c.ReadOnlyException)
        return false;
    if (inList(id, {0, 1, 3, 6, 8, 9, 16, 41}))
        return false;
    const documents::TFileRule* r = rule(c);
    // An analysed line opens column 2 and the text-like ids. Column 11 is not among those, so the
    // rule's price switch needs testing only for lines that are not analysed.
    if (I->Split) {
        if (id != 2 && !textLikeId(id))
            return false;
    } else if (id == 11 && r && !r->AllowChangeRationPrice) {
        return false;
    }
    // Stricter than the test for analysed lines: column 2 is refused here as well.
    if (I->CalcType == model::cat_Script && !textLikeId(id))
        return false;
    // The exclusions are bits: 1 locks the float rate of hand-priced lines, 2 that of
    // tender-priced lines, 4 that of lines with HasZanguItem. The input type is looked at first,
    // so with a value of 4 a hand-priced line stays open even if HasZanguItem is set. With 5,
    // hand-priced lines and the remaining HasZanguItem lines are locked and tender-priced ones are
    // open.
    const int locks = r ? r->FloatRateExclusions : 0;
    if (id == 15) {
        if (I->InputType == model::int_Hand) {
            if (locks & 1)
                return false;
        } else if (I->InputType == model::int_Tender) {
            if (locks & 2)
                return false;
        } else if (I->HasZanguItem && (locks & 4)) {
            return false;
        }
    }
    // Bit 2 locks the market price of a tender-priced line together with its float rate.
    if (id == 14 && I->InputType == model::int_Tender && (locks & 2))
        return false;
    if ((id == 21 || id == 22) && !IsWholeProject(c.Unit))
        return false;
    if ((id == 5 || id == 7) && I->Origin == model::OtTender)
        return false;
    return true;
}

// Gives back the line itself whenever the one-price rule is off, no file or root is at hand, or
// the whole project is already selected. Otherwise the line is looked up by GLJGUID in the root's
// summary, so the result can be a different object from I, and callers must compare and store on
// the result.
TBasicItem* BasicPriceTarget(const TBasicEditContext& c, TBasicItem* I) {
    const documents::TFileRule* r = rule(c);
    if (!I || !r || !r->SameBasicSamePrice || IsWholeProject(c.Unit) || !c.File || !c.File->StructRoot())
        return I;
    model::TBasicList* root = model::SummaryOf(c.File->StructRoot());
    return root ? root->GetItemByGUID(I->GLJGUID) : nullptr;
}

TBasicCommitResult CommitBasicCell(const TBasicEditContext& c, TBasicItem* I, int id, const QString& AText) {
    TBasicCommitResult res;
    if (!I)
        return res;
    const QString text = AText.trimmed();
    model::TBasicList* list = I->Owner();
    // Called after a store, so that the list checks the line with its new value in place. A line
    // without an owner skips it.
    auto sync = [&] {
        if (list)
            list->UpdateCheckValue(I);
    };
    // Texts: stored only when they differ without regard to case.
    auto setText = [&](const QString& old, const std::function<void(const QString&)>& store, bool doSync) {
        if (text.compare(old, Qt::CaseInsensitive) == 0)
            return;
        store(text);
        res.Changed = true;
        if (doSync)
            sync();
    };
    // Numbers: an empty text is 0, a text that is no number keeps the old value.
    auto setNumber = [&](double old, const std::function<void(double)>& store, bool doSync) {
        // Compared with FloatEquals, so typing the number already there stores nothing and leaves
        // Changed false.
        const double v = number(text, old);
        if (FloatEquals(v, old))
            return;
        store(v);
        res.Changed = true;
        if (doSync)
            sync();
    };
    auto setChoice = [&](bool old, const std::function<void(bool)>& store) {
        const bool v = truth(text);
        if (v == old)
            return;
        store(v);
        res.Changed = true;
        sync();
    };
    // On null the error text is already set, and the cases that use this return at once without
    // touching a price.
    auto priceTarget = [&]() -> TBasicItem* {
        TBasicItem* t = BasicPriceTarget(c, I);
        if (!t)
            res.Error = QStringLiteral("整体工料机内无材料");
        return t;
    };
    // The input type is switched first, so SetNewPrice already runs on a hand-priced line. The
    // line passed in may be the whole project's, in which case Changed reports a change that is
    // not on I.
    auto handPrice = [&](TBasicItem* t, double v) {
        t->InputType = model::int_Hand;
        t->SetNewPrice(v);
        res.Changed = true;
    };

    // The five ids map to A to E by position: id 25 gives index 2, so C_dj is compared and SetC_dj
    // stores. Fields and setters must keep the same order in both arrays.
    if (id >= 23 && id <= 27) {
        double* dj[] = {&I->A_dj, &I->B_dj, &I->C_dj, &I->D_dj, &I->E_dj};
        void (TBasicItem::*set[])(double) = {&TBasicItem::SetA_dj, &TBasicItem::SetB_dj, &TBasicItem::SetC_dj,
                                             &TBasicItem::SetD_dj, &TBasicItem::SetE_dj};
        setNumber(*dj[id - 23], [&](double v) { (I->*set[id - 23])(v); }, false);
        return res;
    }
    // Same mapping for the texts, id 30 giving index 2 and thus C_wb, but here the list checks the
    // line after the store.
    if (id >= 28 && id <= 32) {
        QString* wb[] = {&I->A_wb, &I->B_wb, &I->C_wb, &I->D_wb, &I->E_wb};
        void (TBasicItem::*set[])(const QString&) = {&TBasicItem::SetA_wb, &TBasicItem::SetB_wb,
                                                     &TBasicItem::SetC_wb, &TBasicItem::SetD_wb,
                                                     &TBasicItem::SetE_wb};
        setText(*wb[id - 28], [&](const QString& v) { (I->*set[id - 28])(v); }, true);
        return res;
    }
    switch (id) {
    case 2:
        setText(I->SelfIndentity, [&](const QString& v) { I->SetSelfIndentity(v); }, true);
        // Asks for the editing state only if something was stored and the file calculates
        // automatically.
        res.BackToEdit = res.Changed && autoCalc(c);
        break;
    case 4:
    case 5:
    case 7: {
        // The resource is renamed everywhere through its source dialog.
        const QString& old = id == 4 ? I->Code : id == 5 ? I->Name : I->SpecName;
        if (text.compare(old, Qt::CaseInsensitive) != 0) {
            // Column 4 is reported as field 10, the number the result uses for the code; 5 and 7
            // serve as field numbers unchanged. Changed stays false, as the line itself is not
            // touched.
            res.SourceField = id == 4 ? 10 : id;
            res.SourceText = text;
        }
        break;
    }
    case 10:
        // Without Enter, or when the text differs at most in case, the code id goes through the
        // plain text store below instead of the dialog.
        if (c.EnterPressed && text.compare(I->Codeid, Qt::CaseInsensitive) != 0) {
            // After Enter the source dialog shows the typed text as the new code.
            res.SourceField = 10;
            res.SourceText = text;
            res.SourceModal = true;
            break;
        }
        setText(I->Codeid, [&](const QString& v) { I->SetCodeid(v); }, false);
        res.BackToEdit = res.Changed && autoCalc(c);
        break;
    case 11: setNumber(I->Price, [&](double v) { I->SetPrice(v); }, true); break;
    case 12: setNumber(I->OtherPrice, [&](double v) { I->SetOtherPrice(v); }, true); break;
    case 13: setNumber(I->BudgetPrice, [&](double v) { I->SetBudgetPrice(v); }, true); break;
    case 14: {
        TBasicItem* t = priceTarget();
        if (!t)
            return res;
        // Old value and comparison come from the target, not from I: under the one-price rule the
        // whole project's price decides whether anything changed.
        const double v = number(text, t->NewPrice);
        if (!FloatEquals(v, t->NewPrice))
            handPrice(t, v);
        break;
    }
    case 15: {
        TBasicItem* t = priceTarget();
        if (!t)
            return res;
        setNumber(t->FloatRate, [&](double v) { t->SetFloatRate(v); }, false);
        break;
    }
    case 17: setNumber(I->JGAmount, [&](double v) { I->SetJGAmount(v); }, false); break;
    case 18: setChoice(I->MainBasic, [&](bool v) { I->SetMainBasic(v); }); break;
    case 19: setChoice(I->Primary, [&](bool v) { I->SetPrimary(v); }); break;
    case 20:
        // The unit is calculated while the line still has its old flag; setChoice flips it
        // afterwards. The difference is tested here too, so that confirming an unchanged choice
        // costs no calculation.
        if (truth(text) != I->HasZanguItem && autoCalc(c) && c.Unit)
            c.Unit->Calc();
        setChoice(I->HasZanguItem, [&](bool v) { I->SetHasZanguItem(v); });
        break;
    case 21:
        // A new code restarts the bulk-material factor from the project's table.
        if (c.File && BulkMaterialCodeChange(*I, text, c.File->DcItems, app::ClientSystem()
                                                                           ? app::ClientSystem()->FUnitExchangeRates
                                                                           : QList<app::TUnitExchangeRate>{}))
            res.Changed = true;
        // The code is overwritten after the call above, which gets the line with its old code and
        // the typed text side by side.
        setText(I->dcCode, [&](const QString& v) { I->dcCode = v; }, true);
        break;
    case 22: setNumber(I->dcxs, [&](double v) { I->dcxs = v; }, true); break;
    case 33: setText(I->Makein, [&](const QString& v) { I->SetMakein(v); }, true); break;
    case 34: setText(I->Remark, [&](const QString& v) { I->SetRemark(v); }, true); break;
    case 35: setText(I->PriceSource, [&](const QString& v) { I->SetPriceSource(v); }, false); break;
    case 36: setChoice(I->A_XZ, [&](bool v) { I->SetA_XZ(v); }); break;
    case 37: setChoice(I->B_XZ, [&](bool v) { I->SetB_XZ(v); }); break;
    case 38: setChoice(I->C_XZ, [&](bool v) { I->SetC_XZ(v); }); break;
    case 39: setNumber(I->VsRealPrice, [&](double v) { I->SetVsRealPrice(v); }, false); break;
    case 40: setNumber(I->VsAmount, [&](double v) { I->SetVsAmount(v); }, false); break;
    // Switching on takes over the whole amount, so a line with Amount 12 gets JGAmount 12;
    // switching off sets it to 0.
    case 42: setChoice(I->AllJG, [&](bool v) {
        I->SetAllJG(v);
        I->SetJGAmount(v ? I->Amount : 0);
    }); break;
    case 43: {
        // The expression is kept on this line even when it cannot be calculated; the price then
        // stays as it was. A result goes to the price target and marks that line as hand-priced.
        // An empty expression is calculated as 0.
        if (text.compare(I->NewPriceExpression, Qt::CaseInsensitive) != 0) {
            I->NewPriceExpression = text;
            res.Changed = true;
        }
        double v = 0;
        if (c.File && c.File->CalcExpression(text.isEmpty() ? QStringLiteral("0") : text, v, nullptr)) {
            TBasicItem* t = priceTarget();
            if (!t)
                return res;
            if (!FloatEquals(v, t->NewPrice))
                handPrice(t, v);
        }
        break;
    }
    case 44: setText(I->Brand, [&](const QString& v) { I->SetBrand(v); }, true); break;
    case 45: setText(I->Supplier, [&](const QString& v) { I->SetSupplier(v); }, true); break;
    case 46: setNumber(I->ProTaxPrice, [&](double v) { I->SetProTaxPrice(v); }, true); break;
    case 47: {
        const double rate = number(text, I->TaxRate);
        if (FloatEquals(rate, I->TaxRate))
            break;
        I->SetTaxRate(rate);
        res.Changed = true;
        double inc = 0;
        // The rate is a percentage: a price of 100 at rate 13 builds "100*(1+0.13)" and gives 113.
        // The file's own calculator evaluates it, so without a file the new rate is stored and the
        // tax-inclusive price stays.
        const QString expr = numberText(I->NewPrice) + QStringLiteral("*(1+") + numberText(rate / 100) + u')';
        if (c.File && c.File->CalcExpression(expr, inc, nullptr) && !FloatEquals(inc, I->IncTaxPrice))
            I->SetIncTaxPrice(inc);
        sync();
        break;
    }
    case 48: setNumber(I->LossRate, [&](double v) { I->SetLossRate(v); }, true); break;
    case 49: setNumber(I->BusinessTaxRate, [&](double v) { I->BusinessTaxRate = v; }, true); break;
    case 50: {
        const double inc = number(text, I->IncTaxPrice);
        if (FloatEquals(inc, I->IncTaxPrice))
            break;
        I->SetIncTaxPrice(inc);
        res.Changed = true;
        // A line with no rate of its own takes the business tax rate before the price is worked
        // back, since a rate of 0 would make both prices equal.
        if (FloatEquals(I->TaxRate, 0))
            I->TaxRate = I->BusinessTaxRate;
        // A rate of -100 leaves nothing to divide by: the market price stays.
        if (!FloatEquals(1 + I->TaxRate / 100, 0)) {
            double price = 0;
            // The reverse of column 47: 113 typed at rate 13 builds "113/(1+0.13)" and gives a
            // market price of 100.
            const QString expr =
                numberText(inc) + QStringLiteral("/(1+") + numberText(I->TaxRate / 100) + u')';
            if (c.File && c.File->CalcExpression(expr, price, nullptr) && !FloatEquals(price, I->NewPrice))
                I->SetNewPrice(price);
        }
        sync();
        break;
    }
    default:
        // The other ids never open an editor.
        break;
    }
    // Enter moves on only after a real change in one of these four columns. From the expression
    // column 43 the move looks at column 14 of the following rows, from the others at the same
    // column.
    if (res.Changed && c.EnterPressed && (id == 11 || id == 14 || id == 15 || id == 43)) {
        res.MoveNext = true;
        res.NextId = id == 43 ? 14 : id;
    }
    return res;
}

// The order of the rules is what decides: input type, then selection or kind colours, then price
// signals, and for unselected rows the backgrounds and the red of empty lines. Moving a block
// changes which colour wins. Column 1 keeps the plain style.
TBasicCellStyle BasicCellStyle(const TBasicEditContext& c, const TBasicItem& I, int id, bool ASelected,
                               const TBasicPaintColours* AColours) {
    TBasicCellStyle s;
    if (id == 1)
        return s;
    if (I.InputType == model::int_Tender)
        s.Italic = true;
    if (AColours) {
        if (ASelected) {
            s.Font = AColours->SelectionFont;
            s.Background = AColours->SelectionBack;
        } else if (I.Attrib >= 0 && I.Attrib < int(AColours->KindFont.size())) {
            // The kind indexes an array of 15 colours, hence the range test; a kind outside 0 to
            // 14 keeps the grid's font colour.
            s.Font = AColours->KindFont[size_t(I.Attrib)];
        }
    }
    // Price signals show on every row; backgrounds and the empty line's red font give way
    // to the selection colours on a selected row.
    if (id == 14) {
        if (I.InputType == model::int_Hand)
            s.Bold = true;
        // With a price of 10, a market price of 12 shows red and bold, one of 8 green and bold.
        // This replaces the selection or kind font set above.
        if (!FloatEquals(I.NewPrice, I.Price)) {
            s.Font = I.NewPrice > I.Price ? QColor(Qt::red) : QColor(0, 128, 0);
            s.Bold = true;
        }
    }
    if (id == 15 && !FloatEquals(I.FloatRate, 0)) {
        s.Font = I.FloatRate > 0 ? QColor(Qt::red) : QColor(0, 128, 0);
        s.Bold = true;
    }
    if (ASelected)
        return s;
    // Set before the analysed and scripted backgrounds, which therefore replace it on a read-only
    // page.
    if (c.ReadOnly && !c.ReadOnlyException)
        s.Background = QColor(255, 255, 225);
    // The kind saJX is tested first, so a scripted line of that kind gets the green and not the
    // script's blue.
    if (I.Split || I.CalcType == model::cat_Script)
        s.Background = I.Attrib == model::saJX              ? QColor(192, 220, 192)
                       : I.CalcType == model::cat_Script ? QColor(215, 228, 242)
                                                          : QColor(166, 202, 240);
    // As the last rule for unselected rows it also overrides the price signals: a lowered price on
    // a line without any amount shows red, not green.
    if (FloatEquals(I.Amount, 0) && FloatEquals(I.VsAmount, 0))
        s.Font = QColor(Qt::red);
    return s;
}

}  // namespace qv::project_window
