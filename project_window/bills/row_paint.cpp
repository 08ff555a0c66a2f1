/*
 * Works out how a grid cell looks without drawing it. TPaintSettings holds colours and picture
 * paths, RowFactsOf copies what matters from a node, and PaintCell joins both with the cell's
 * context into a TCellPaint. Since PaintCell takes facts and not nodes, anything new it should
 * show must first be gathered in RowFactsOf. Later steps in PaintCell overwrite earlier ones, so
 * their order is the order of priority.
 */
#include "project_window/bills/row_paint.h"

#include "model/nodes/bill_node.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/content/un_data.h"
#include "platform/rtl/rtl.h"

namespace qv::project_window {

using model::TObjectNode;

TPaintSettings::TPaintSettings() {
    LevelColours.fill(kNoColour);
    KindFont.fill(0);
    KindBack.fill(kNoColour);
}

namespace {
// Splits at the first "=", so "a=b=c" maps "a" to "b=c". Lines without "=" or with nothing before
// it are dropped, and a repeated key keeps its last value.
void readPictures(const QStringList& AList, QHash<QString, QString>& AInto) {
    for (const QString& line : AList) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            AInto.insert(line.left(eq), line.mid(eq + 1));
    }
}
}  // namespace

// The array is read by position: 0 to 10 are level colours, 11 to 25 fonts by kind, 26 to 40
// backgrounds by kind, and 41 chooses between level and kind. A shorter array is allowed; what it
// lacks gets the fallback.
TPaintSettings TPaintSettings::FromSystem(const qint32* c, int n, const QStringList& ind, const QStringList& a,
                                          const QStringList& b, const QStringList& cc) {
    TPaintSettings s;
    // Keeps the low 24 bits, so a stored -1 becomes 0xFFFFFF.
    auto at = [&](int i, quint32 fallback) { return i < n ? quint32(c[i]) & 0xFFFFFFu : fallback; };
    for (int i = 0; i < 11; ++i)
        s.LevelColours[i] = at(i, kNoColour);
    for (int k = 0; k < 15; ++k) {
        s.KindFont[k] = at(11 + k, 0);
        s.KindBack[k] = at(26 + k, kNoColour);
    }
    s.UserColorType = n > 41 && c[41] != 0;
    readPictures(ind, s.SpecialPictures);
    readPictures(a, s.APictures);
    readPictures(b, s.BPictures);
    readPictures(cc, s.CPictures);
    return s;
}

TRowFacts RowFactsOf(TObjectNode* n, const TRowFactsContext& ctx) {
    TRowFacts f;
    // Without a node or its view the default facts are returned, so callers need no check of their
    // own.
    if (!n || !n->View)
        return f;
    f.Kind = int(n->Attrib) % 128;
    // Counts the ancestors below the sheet: a row directly on the page adds nothing, its child
    // adds one.
    for (TObjectNode* p = n->ParentNode(); p && int(p->Attrib) % 128 != model::saSheet; p = p->ParentNode())
        ++f.Level;
    f.RowColor = n->NodeColor;
    f.HasExItems = n->ExData && n->ExData->ItemCount() > 0;
    f.ExApplied = n->GetHasExchange();
    f.Script = n->HasScriptCalc();
    f.HasUnItems = n->UnData && n->UnData->GetItemCount() > 0;
    f.UnSelected = n->UnData && n->UnData->GetHasSelected();
    f.Generated = n->Unid >= 0;
    f.Provisional = n->GetHasZanguNode();
    const model::TObjView* v = n->View.get();
    f.Special = v->GetIndStr();
    f.TextA = v->A_Wb;
    f.TextB = v->B_Wb;
    f.TextC = v->C_Wb;
    f.Code = v->GetCode();
    f.Amount = n->View->GetAmount();
    if (f.Kind == model::saZC || f.Kind == model::saSB)
        f.CollectAmount = n->View->GetCollectAmount();
    // The node must be a TBillNode and also have the bill kind; otherwise these facts keep their
    // defaults.
    if (auto* bill = dynamic_cast<model::TBillNode*>(n); bill && f.Kind == model::saBill) {
        f.Answer = !n->AnswerGuid.isEmpty();
        f.KeyBill = bill->IsKeyBill;
        f.CloudPriced = bill->HasGroupPrice;
        f.TenderChange = bill->TenderUpdateState;
        // In a bid project a bill counts as the bidder's own unless it has a tender GUID and also
        // originates from the tender.
        f.BidSelf = ctx.BidProject && (n->TenderGUID.isEmpty() || n->Origin != model::OtTender);
        f.CloudComment = ctx.CloudComment && ctx.CloudComment(n);
    }
    if (f.Kind == model::saRation)
        f.ExchangeMark = f.ExApplied && n->GetShowExchangeMark();
    f.CheckMarked = ctx.CheckMarked && ctx.CheckMarked(n);
    return f;
}

std::vector<TPaintIcon> PictureIcons(const TRowFacts& f, const TPaintSettings& s, const TCellContext& c) {
    std::vector<TPaintIcon> icons;
    auto image = [&](int i) { icons.push_back({i, {}, 0, 0}); };
    auto picture = [&](const QString& path) { icons.push_back({-1, path, 0, 0}); };
    if (f.HasExItems)
        image(f.ExApplied ? giExchangeApplied : giExchange);
    if (f.Script)
        image(giScript);
    if (f.HasUnItems)
        image(f.UnSelected ? giTemplateSelected : giTemplate);
    if (f.Generated)
        image(giGenerated);
    if (f.Provisional)
        image(giProvisional);
    if (f.Answer)
        image(giAnswer);
    if (f.KeyBill)
        image(giKeyBill);
    if (f.CloudPriced)
        image(giCloudPriced);
    if (f.CloudComment)
        image(giCloudComment);
    // Each character is looked up singly, so a two-character string can give two pictures. The A,
    // B and C texts below are looked up whole.
    for (const QChar ch : f.Special)
        if (auto it = s.SpecialPictures.find(QString(ch)); it != s.SpecialPictures.end())
            picture(it.value());
    if (auto it = s.APictures.find(f.TextA); !f.TextA.isEmpty() && it != s.APictures.end())
        picture(it.value());
    if (auto it = s.BPictures.find(f.TextB); !f.TextB.isEmpty() && it != s.BPictures.end())
        picture(it.value());
    if (auto it = s.CPictures.find(f.TextC); !f.TextC.isEmpty() && it != s.CPictures.end())
        picture(it.value());
    // Centred as a group, 16 pixels apart.
    const int count = int(icons.size());
    // Between Left 0 and Right 100, two icons start at (100 - 32) / 2 = 34 and 50. A group wider
    // than the cell begins left of it, as nothing is clipped here.
    for (int i = 0; i < count; ++i) {
        icons[i].X = (c.Left + c.Right - count * 16) / 2 + i * 16;
        icons[i].Y = (c.Top + c.Bottom - 16) / 2;
    }
    return icons;
}

TCellPaint PaintCell(const TRowFacts& f, const TPaintSettings& s, const TCellContext& c) {
    TCellPaint p;
    p.Background = kWindowColour;
    // The bounds protect the array lookups. They are tested together, so a row deeper than level
    // 10 gets the window colour even when colours go by kind.
    if (f.Level >= 0 && f.Level <= 10 && f.Kind >= 0 && f.Kind < 15) {
        const quint32 colour = s.UserColorType ? s.KindBack[f.Kind] : s.LevelColours[f.Level];
        if (colour != kNoColour)
            p.Background = colour;
    }
    if (c.ColumnColour != kNoColour)
        p.Background = c.ColumnColour;
    p.Font = f.Kind >= 0 && f.Kind < 15 ? s.KindFont[f.Kind] : 0;
    if (c.ReadOnly)
        p.Background = kInfoBkColour;
    // The row's own colour beats the column and read-only colours, except in column 0; the value
    // 0x1FFFFFFF leaves the background alone.
    if (f.RowColor != 0x1FFFFFFF && c.Column != 0)
        p.Background = quint32(f.RowColor) & 0xFFFFFFu;
    if (c.Selected) {
        p.Background = c.ThemeBack;
        p.Font = c.ThemeFont;
    }
    p.Text = c.Display;
    // A cell with icons shows them in place of its text and drops the colours chosen above unless
    // selected. It returns at once, so the later steps see only cells without icons.
    if (c.Column == 2) {
        p.Icons = PictureIcons(f, s, c);
        if (!p.Icons.empty()) {
            p.OwnerDrawn = true;
            if (!c.Selected)
                p.Background = kWindowColour;
            p.Text.clear();
            return p;
        }
    }
    // Blanks exactly "0"; "0.00" stays. Column 12 below sets its text afterwards and can therefore
    // still show a zero.
    if (p.Text == QStringLiteral("0"))
        p.Text.clear();
    // Comes after the selection step, so the red stays on selected rows too.
    if (c.Column == 5 && f.CheckMarked)
        p.Font = kRedColour;
    // At most one mark applies, and a tender change of 1 or 2 hides the own-bill picture.
    // ExchangeMark is set for saRation rows alone; code "1-2" then reads "1-2(换)".
    if (c.Column == 4) {
        if (f.Kind == model::saBill && (f.TenderChange == 1 || f.TenderChange == 2))
            p.CodePicture = f.TenderChange == 1 ? QStringLiteral("imgbillnew") : QStringLiteral("imgbillchange");
        else if (f.Kind == model::saBill && f.BidSelf)
            p.CodePicture = QStringLiteral("imgbillself");
        else if (f.ExchangeMark)
            p.Text = QStringLiteral("%1(%2)").arg(f.Code, QStringLiteral("换"));
        p.OwnerDrawn = !p.CodePicture.isEmpty() || f.ExchangeMark;
    }
    if (c.Column == 12 && c.ShowCollectAmount && (f.Kind == model::saZC || f.Kind == model::saSB)) {
        p.Text = rtl::FormatFloat(QStringLiteral("0.###"), f.Amount);
        p.CollectText = rtl::FormatFloat(QStringLiteral("0.###"), f.CollectAmount);
        p.OwnerDrawn = true;
    }
    if (c.Column >= 41 && c.Column <= 43 && c.CheckStyle >= 7 && c.CheckStyle <= 9) {
        // Styles 7, 8 and 9 belong to divisions, bills and norm items in turn. Rows of another
        // kind get an empty, owner-drawn cell.
        const int wanted = c.CheckStyle == 7 ? model::saPart : c.CheckStyle == 8 ? model::saBill : model::saRation;
        if (f.Kind != wanted) {
            p.Text.clear();
            p.OwnerDrawn = true;
        }
    }
    return p;
}

}  // namespace qv::project_window
