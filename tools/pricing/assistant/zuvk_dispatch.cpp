/*
 * Answers the JSON messages of the price assistant for one site, which bundles the project, its
 * grid, the window and the undo copies. HandleZuvkMessage picks the reply by identifier and by
 * whether the message names this project; incoming prices go on to ApplyZuvkPrices. A batch leaves
 * a copy of each line it touches in the site, and UndoZuvkBatchPrice plays these copies back. Both
 * hold automatic calculation off while they write and recalculate the file afterwards.
 */
#include "tools/pricing/assistant/zuvk_dispatch.h"

#include "documents/files/auto_calc_guard.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/core/model_types.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/struct_node.h"
#include "platform/messages/messages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QObject>

#include <optional>

namespace qv::tools::pricing {

using model::TBasicItem;

namespace {

// Accepts JSON numbers only: the string "7" and the fraction 7.5 both give the default.
int IntOf(const QJsonObject& AObject, const QString& AKey, int ADefault) {
    const QJsonValue v = AObject.value(AKey);
    return v.isDouble() ? v.toInt(ADefault) : ADefault;
}

bool SameText(const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) == 0; }

bool IsWholeProject(const model::TStructNode* ANode) { return ANode && ANode->Attrib == model::saRoot; }

// The window hears of the outcome either way. A missing callback, a false result and an exception
// all end in the same message with handle 0.
void Embed(TZuvkSite& S, const QJsonObject& AMessage) {
    const qint64 hwnd = qint64(AMessage.value(QStringLiteral("Hwnd")).toDouble());
    bool ok = false;
    try {
        ok = S.Embed && S.Embed(hwnd);
    } catch (...) {
        ok = false;
    }
    if (ok)
        messages::SendMessage(S.Window, messages::WM_PRICE_ASSISTANT_HANDLE, quintptr(hwnd), 1);
    else
        messages::SendMessage(S.Window, messages::WM_PRICE_ASSISTANT_HANDLE, 0, 0);
}

}  // namespace

QString ZuvkIndexText(const documents::TProjectFile& AProject) {
    return AProject.Version ? AProject.Version->ReservedText : QString();
}

QString ZuvkProjectName(const documents::TProjectFile& AProject) {
    const model::TStructRoot* root = AProject.StructRoot();
    return root && root->View ? root->View->GetName() : QString();
}

// Each entry's MaterialID is a zero-based grid row; entries without a usable row or line are
// skipped and the rest still applied. One entry is finished by the window, while several are
// treated as a batch with undo copies and a recalculation here.
void ApplyZuvkPrices(const QJsonObject& AMessage, TZuvkSite& S) {
    documents::TProjectFile* f = S.Project;
    if (!f || !S.Grid || !f->Version)
        return;
    const int state = f->Version->StatusMod;
    // Prices are taken only while the file is in the edit or calculation state; in other states
    // the message changes nothing.
    if (state != documents::fstEdit && state != documents::fstCalc)
        return;
    const QJsonArray materials = AMessage.value(QStringLiteral("Materials")).toArray();
    const qsizetype n = materials.size();
    std::optional<documents::TAutoCalcGuard> guard;
    std::vector<TBasicItem*> snapshot;
    if (n > 1) {
        guard.emplace(f);
        // The batch resolves its ids against this list, so a change of the grid's rows while
        // prices are written cannot redirect an id to another line.
        for (int r = 0; r < S.Grid->RowCount(); ++r)
            snapshot.push_back(S.Grid->RowItem(r));
        // Only the latest batch can be undone. A single price does not come here and leaves the
        // earlier copies standing.
        if (S.Copies)
            S.Copies->clear();
    }
    // When equal resources must share one price and a part of the project is current, the price
    // goes to the line with the same GLJGUID in the root's summary. If the root has none, the
    // grid's own line is used.
    const bool onePrice = f->FileRule && f->FileRule->SameBasicSamePrice && !IsWholeProject(f->CurrentStructNode());
    model::TBasicList* rootList = onePrice && f->StructRoot() ? model::SummaryOf(f->StructRoot()) : nullptr;
    const int tax = ZuvkTaxMethod();
    int lastRow = -1;
    TBasicItem* lastItem = nullptr;
    for (const QJsonValue& v : materials) {
        const QJsonObject e = v.toObject();
        const int id = IntOf(e, QStringLiteral("MaterialID"), -1);
        // A negative id would index before the first row.
        if (id < 0 || id >= S.Grid->RowCount())
            continue;
        TBasicItem* item = n > 1 ? snapshot[size_t(id)] : S.Grid->RowItem(id);
        if (!item)
            continue;
        if (rootList)
            if (TBasicItem* same = rootList->GetItemByGUID(item->GLJGUID))
                item = same;
        if (n > 1 && S.Copies) {
            auto copy = std::make_unique<TBasicItem>(nullptr);
            // Must come before the first setter, else the undo would restore the new values.
            copy->Assign(*item);
            S.Copies->push_back(std::move(copy));
        }
        item->SetPriceSource(e.value(QStringLiteral("PriceSource")).toString());
        item->SetBrand(e.value(QStringLiteral("Brand")).toString());
        item->SetSupplier(e.value(QStringLiteral("Company")).toString());
        std::optional<double> price;
        // With tax method 1 the rate and the pre-tax price are each taken only if the entry has
        // them; without a price the optional stays empty and the line keeps its own.
        if (tax == 1) {
            if (e.contains(QStringLiteral("TaxRatio")))
                item->SetTaxRate(e.value(QStringLiteral("TaxRatio")).toDouble());
            if (e.contains(QStringLiteral("PricePreTaxRate")))
                price = e.value(QStringLiteral("PricePreTaxRate")).toDouble();
        } else {
            price = e.value(QStringLiteral("Price")).toDouble();
        }
        if (price && item->NewPrice != *price)
            item->SetNewPrice(*price);
        if (item->Owner())
            item->Owner()->UpdateCheckValue(item);
        lastRow = id;
        lastItem = item;
    }
    if (n == 1 && lastItem)
        messages::SendMessage(S.Window, messages::WM_PRICE_ASSISTANT_APPLY, quintptr(lastRow), qintptr(lastItem));
    if (n > 1) {
        // The guard is released first, so the recalculation runs with the earlier setting
        // restored. It runs for each batch, even one whose entries were all skipped.
        guard.reset();
        f->Calc();
    }
}

void UndoZuvkBatchPrice(TZuvkSite& S) {
    documents::TProjectFile* f = S.Project;
    if (!f || !S.Grid || !S.Copies || S.Copies->empty())
        return;
    bool wasOn = false;
    {
        const documents::TAutoCalcGuard guard(f);
        wasOn = guard.WasOn();
        model::TBasicList* rootList = f->StructRoot() ? model::SummaryOf(f->StructRoot()) : nullptr;
        // Latest first: a row the batch named twice has two copies, and the earlier one holds
        // the row as it was before the batch.
        for (auto it = S.Copies->rbegin(); it != S.Copies->rend(); ++it) {
            // If a line at 10 was set to 12 and then to 15, the copies hold 10 and 12; played
            // backwards they set 12 and then 10.
            const auto& copy = *it;
            TBasicItem* item = nullptr;
            // Found by GLJGUID and not by row number, as the grid may show other rows by now. A
            // copy without a match in the grid is skipped.
            for (int r = 0; r < S.Grid->RowCount() && !item; ++r)
                if (TBasicItem* i = S.Grid->RowItem(r); i && i->GLJGUID == copy->GLJGUID)
                    item = i;
            if (!item)
                continue;
            item->SetPriceSource(copy->PriceSource);
            item->SetBrand(copy->Brand);
            item->SetSupplier(copy->Supplier);
            item->SetTaxRate(copy->TaxRate);
            item->SetNewPrice(copy->NewPrice);
            if (rootList)
                rootList->UpdateCheckValue(item);
        }
    }
    // Two or more copies always recalculate; one restored copy does as well when automatic
    // calculation is on, else its price stayed out of the totals.
    if (S.Copies->size() >= 2 || wasOn)
        f->Calc();
}

// Text that is no JSON object, or has no identifier, is dropped without a reply. A missing action
// becomes -1, which matches no case below.
void HandleZuvkMessage(TZuvkSite& S, const QString& AText) {
    const QJsonDocument doc = QJsonDocument::fromJson(AText.toUtf8());
    if (!doc.isObject())
        return;
    const QJsonObject m = doc.object();
    const QString id = m.value(QStringLiteral("Identifier")).toString();
    if (id.isEmpty())
        return;
    const int action = IntOf(m, QStringLiteral("Action"), -1);
    const int subAction = IntOf(m, QStringLiteral("SubAction"), -1);
    const QString project = m.value(QStringLiteral("ProjectName")).toString();
    const QString region = GetZuvkRegion(S.Project ? ZuvkIndexText(*S.Project) : QString(), true);
    auto is = [&id](const char16_t* AName) { return SameText(id, QString::fromUtf16(AName)); };
    auto selection = [&S] {
        if (S.Grid)
            SendZuvkSelection(S.Handle, S.ProjectName, *S.Grid);
    };
    // The test for an empty name keeps two missing names from counting as a match. Prices are
    // applied in this branch alone, so a message naming another project cannot change this one.
    if (SameText(project, S.ProjectName) && !S.ProjectName.isEmpty()) {
        if (is(u"GetAllResource") || is(u"GetCurrentResource") || is(u"GetResource"))
            selection();
        else if (is(u"HeartBeat"))
            SendZuvkHeartBeat(S.Handle, S.ProjectName);
        else if (is(u"InputAllResRate")) {
            ApplyZuvkPrices(m, S);
            SendZuvkCloseForm(S.Handle);
        } else if (is(u"GetCurProjectRegion"))
            SendZuvkRegion(S.Handle, S.ProjectName, region);
        else if (is(u"UnlockProject"))
            SendZuvkCloseForm(S.Handle);
        return;
    }
    if (is(u"UnlockProject"))
        SendZuvkCloseForm(S.Handle);
    else if (is(u"GetCurProjectRegion"))
        SendZuvkRegion(S.Handle, S.ProjectName, region);
    else if (is(u"GetAllResource") || is(u"GetCurrentResource"))
        selection();
    else if (is(u"GetResource")) {
        // Action 7 without a grid falls through to the selection, which then sends nothing.
        if (action == 7 && S.Grid)
            SendZuvkAllRows(S.Handle, S.ProjectName, *S.Grid, region, subAction);
        else if (action == 10)
            SendZuvkInset(S.Handle, 2);
        else
            selection();
    } else if (is(u"Inset"))
        Embed(S, m);
}

}  // namespace qv::tools::pricing
