// Conversions applied and undone on two norm items that share resources in the summary: every
// figure, name, expression, item parameter, summary total, undo record and event the run
// leaves is compared, bit for bit, with the figures the engine gave before it was made faster.

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/undo_list.h"
#include "platform/rtl/rtl.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QCryptographicHash>
#include <cstdio>
#include <functional>
#include <utility>
#include <gtest/gtest.h>

namespace qv::documents::testing {
namespace {

using namespace model;

struct TClassesRegistered {
    TClassesRegistered() { test_support::RegisterClassesOnce(); }
};

// The library lookup stands in for the open library database: one material line.
class TLibraryProject : public TProjectFile {
public:
    std::unique_ptr<TObjectNode> SearchLibraryNode(const QString& AText, const QString&) override {
        if (AText != QStringLiteral("{L1}"))
            return nullptr;
        std::unique_ptr<TObjectNode> node = CreateObjectNode(ntBasic);
        node->Attrib = saCL;
        node->View->Code = node->FData->Code = QStringLiteral("L1");
        node->View->Name = node->FData->Name = QStringLiteral("中砂");
        node->View->Amount = node->FData->Amount = 1;
        node->View->Price = node->View->DePrice = 7;
        return node;
    }
};

// Every bit of a figure.
QString Hex(double AValue) {
    char text[40];
    std::snprintf(text, sizeof text, "%a", AValue);
    return QString::fromLatin1(text);
}

// A bill of quantity 10 over two norm items: A1-1 (2) with labour R1, materials C1 and M7,
// machine J1, equipment S1 and main material Z1; A1-2 (3) with R1, M7 and J1 again, so that
// both feed the same summary lines.
struct TFigureProject : TClassesRegistered {
    TLibraryProject File;
    test_support::TSmallProject Small;
    TStructNode* Unit = nullptr;
    TObjectNode* Page = nullptr;
    TObjectNode* Bill = nullptr;
    TObjectNode* First = nullptr;
    TObjectNode* Second = nullptr;
    QStringList Events;

    TObjectNode* Line(TObjectNode* AParent, TAttrib AKind, const QString& ACode, double AAmount,
                      double APrice = 0, const QString& AName = {}) {
        std::unique_ptr<TObjectNode> node = CreateObjectNode(AKind == saRation ? ntRation : ntBasic);
        node->Attrib = AKind;
        node->View->Code = node->FData->Code = ACode;
        node->View->Name = node->FData->Name = AName.isEmpty() ? ACode : AName;
        node->View->Amount = node->FData->Amount = AAmount;
        node->View->AmountExpression = rtl::FloatToStr(AAmount);
        node->View->Price = node->View->DePrice = APrice;
        TObjectNode* raw = node.get();
        AParent->AddfxNode(std::move(node));
        return raw;
    }

    TFigureProject() {
        Small = test_support::BuildSmallProject(File);
        Unit = Small.Units[0];
        Page = Small.FirstBill->ParentNode();
        auto bill = CreateObjectNode(ntBill);
        bill->Attrib = saBill;
        bill->View->Code = bill->FData->Code = QStringLiteral("010101002001");
        bill->View->SetAmountExpression(QStringLiteral("10"));
        Bill = bill.get();
        Page->AddNode(std::move(bill));
        First = Line(Bill, saRation, QStringLiteral("A1-1"), 2, 0, QStringLiteral("人工挖土方"));
        Line(First, saRG, QStringLiteral("R1"), 2, 83.5);
        Line(First, saCL, QStringLiteral("C1"), 3, 0.7);
        Line(First, saCL, QStringLiteral("M7"), 0.35, 12.1);
        Line(First, saJX, QStringLiteral("J1"), 0.12, 410);
        Line(First, saSB, QStringLiteral("S1"), 1, 95);
        Line(First, saZC, QStringLiteral("Z1"), 1.5, 3.3, QStringLiteral("钢筋"));
        Second = Line(Bill, saRation, QStringLiteral("A1-2"), 3, 0, QStringLiteral("回填土"));
        Line(Second, saRG, QStringLiteral("R1"), 0.9, 83.5);
        Line(Second, saCL, QStringLiteral("M7"), 1.25, 12.1);
        Line(Second, saJX, QStringLiteral("J1"), 0.3, 410);
        File.OnAfterExchange = [this](TObjectNode* ASender, int AType) {
            Events << QStringLiteral("%1:%2").arg(ASender->View->Code).arg(AType);
        };
    }

    TExchangeItem* Item(TObjectNode* AOwner, const QString& AContent) {
        TExchangeItem* item = AOwner->ExData->AddExChangeItem();
        item->ExchangeContent.SetText(AContent);
        return item;
    }

    static QString Node(TObjectNode* ANode) {
        const TObjView& v = *ANode->View;
        QString s = QStringLiteral("%1|%2|%3|%4 %5 r%6 c%7 j%8 z%9 s%10 q%11 a%12 m%13 d%14 p%15")
                        .arg(v.GetCode(), v.GetName(), v.AmountExpression, Hex(v.Amount),
                             Hex(v.AmountRate), Hex(v.RgRate), Hex(v.ClRate), Hex(v.JxRate),
                             Hex(v.ZcRate))
                        .arg(Hex(v.SbRate), Hex(v.QtRate), Hex(v.UnitsRate))
                        .arg(int(ANode->ExchangeMode))
                        .arg(Hex(v.D_dj), Hex(v.Price));
        for (int i = 0; i < ANode->NodeCount(); ++i)
            s += QStringLiteral("\n  ") + Node(ANode->Nodes(i)).replace(u'\n', QStringLiteral("\n  "));
        return s;
    }

    static QString Items(TObjectNode* ANode) {
        QString s;
        for (int i = 0; i < ANode->ExData->ItemCount(); ++i) {
            const TExchangeItem* item = ANode->ExData->Items(i);
            s += QStringLiteral("\nitem %1 %2 x=%3 y=%4 z=%5")
                     .arg(ANode->View->GetCode())
                     .arg(int(item->Selected))
                     .arg(item->XParam, item->YParam, item->ZParam);
        }
        return s;
    }

    static QString Summary(const char* ATitle, TObjectNode* AStructNode) {
        QString s = QStringLiteral("\n") + QString::fromUtf8(ATitle);
        TBasicList* list = SummaryOf(AStructNode);
        for (int i = 0; list && i < list->GetItemCount(); ++i) {
            const TBasicItem* line = list->GetItems(i);
            s += QStringLiteral("\n  %1 %2 %3 %4 %5 %6 %7")
                     .arg(line->Code, Hex(line->Amount), Hex(line->JGAmount), Hex(line->RealPrice),
                          Hex(line->A_dj), Hex(line->B_dj), Hex(line->C_dj));
        }
        return s;
    }

    QString Undo() {
        TUndoList* list = Page->GetUndoList();
        QString s = QStringLiteral("\nundo %1").arg(list->Count());
        for (int i = 0; i < list->Count(); ++i) {
            const TUndoitem* r = list->Items(i);
            s += QStringLiteral("\n  %1 %2 ").arg(r->NodeId == First->ID    ? 1
                                                  : r->NodeId == Second->ID ? 2
                                                                            : 0)
                     .arg(int(r->Action));
            if (r->Copy)
                s += Node(r->Copy.get());
        }
        return s;
    }

    // Everything the run leaves, as text.
    QString Figures() {
        QString s = Node(Bill) + Items(First) + Items(Second) + Items(Bill) +
                    Summary("unit", Unit) + Summary("root", Unit->ParentNode()) + Undo() +
                    QStringLiteral("\nevents ") + Events.join(u' ');
        Events.clear();
        return s;
    }
};

struct TRecorded {
    const char* Run;
    const char* Digest;
};
// The figures of the earlier engine: the first 16 hexadecimal digits of the SHA-1 of each
// run's text.
const TRecorded kRecorded[] = {
    {"set-apply-0", "3fa414dd56b35023"},
    {"set-undo-0", "f1f7dee1463077a4"},
    {"set-apply-1", "944b8ee134d844e8"},
    {"set-undo-1", "6e79290e34ca3069"},
    {"case-0-apply-0", "8b8e32cd6e7aaa43"},
    {"case-0-undo-0", "9cfcae5d482c7c5e"},
    {"case-0-apply-1", "21cc659679533e78"},
    {"case-0-undo-1", "7082264c64dcd2dd"},
    {"case-1-apply-0", "31d6bf83097db975"},
    {"case-1-undo-0", "721f36eb3ea1fde9"},
    {"case-1-apply-1", "4b8052f32ca6a465"},
    {"case-1-undo-1", "721f36eb3ea1fde9"},
    {"case-2-apply-0", "d22580dda339ad05"},
    {"case-2-undo-0", "6feb61235e6b8b2b"},
    {"case-2-apply-1", "a1fb748f6bdd8327"},
    {"case-2-undo-1", "8f9a0da7b572d78f"},
    {"case-3-apply-0", "6f609ad03c889871"},
    {"case-3-undo-0", "c4a3a99fce23f6d3"},
    {"case-3-apply-1", "6f609ad03c889871"},
    {"case-3-undo-1", "c4a3a99fce23f6d3"},
    {"case-4-apply-0", "5937c41878acb7f9"},
    {"case-4-undo-0", "884e3054f5fdabf7"},
    {"case-4-apply-1", "5937c41878acb7f9"},
    {"case-4-undo-1", "884e3054f5fdabf7"},
    {"case-5-apply-0", "eea15cb68003818c"},
    {"case-5-undo-0", "ab35a3e057f5c90d"},
    {"case-5-apply-1", "eea15cb68003818c"},
    {"case-5-undo-1", "ab35a3e057f5c90d"},
    {"case-6-apply-0", "d60a9cda1e8895e5"},
    {"case-6-undo-0", "464d07d53987bb8f"},
    {"case-6-apply-1", "d60a9cda1e8895e5"},
    {"case-6-undo-1", "464d07d53987bb8f"},
    {"case-7-apply-0", "e869e51d5b54705f"},
    {"case-7-undo-0", "4c89709847097017"},
    {"case-7-apply-1", "a0a7115c3f5f6fc4"},
    {"case-7-undo-1", "513b014ad59d91ad"},
    {"case-8-apply-0", "1e6bbf323fd9cc19"},
    {"case-8-undo-0", "e475f188e88c095a"},
    {"case-8-apply-1", "35097859134ca0e2"},
    {"case-8-undo-1", "4a33afbf8d3ef54d"},
    {"case-9-apply-0", "9650c2a858692e7e"},
    {"case-9-undo-0", "e9683157b95bfdff"},
    {"case-9-apply-1", "99f95a466b0e23fd"},
    {"case-9-undo-1", "bfa66667b417f681"},
    {"case-10-apply-0", "ec80955908d47a62"},
    {"case-10-undo-0", "2b0aab23b6065c11"},
    {"case-10-apply-1", "ec80955908d47a62"},
    {"case-10-undo-1", "2b0aab23b6065c11"},
    {"case-11-apply-0", "b2e637b8bb71f86e"},
    {"case-11-undo-0", "1fa7726a1c57282c"},
    {"case-11-apply-1", "b2e637b8bb71f86e"},
    {"case-11-undo-1", "1fa7726a1c57282c"},
    {"case-12-apply-0", "3a403950b43a3542"},
    {"case-12-undo-0", "2b0aab23b6065c11"},
    {"case-12-apply-1", "3a403950b43a3542"},
    {"case-12-undo-1", "2b0aab23b6065c11"},
    {"case-13-apply-0", "bc9569477d508f1e"},
    {"case-13-undo-0", "2ac78d747f471a60"},
    {"case-13-apply-1", "bc9569477d508f1e"},
    {"case-13-undo-1", "2ac78d747f471a60"},
    {"case-14-apply-0", "a4f8439d00148072"},
    {"case-14-undo-0", "44cd7242d78efeb8"},
    {"case-14-apply-1", "a4f8439d00148072"},
    {"case-14-undo-1", "44cd7242d78efeb8"},
    {"case-15-apply-0", "5620ec5f7514c473"},
    {"case-15-undo-0", "82874b0ee49cb5aa"},
    {"case-15-apply-1", "5620ec5f7514c473"},
    {"case-15-undo-1", "82874b0ee49cb5aa"},
    {"case-16-apply-0", "d8c3e413a3cb7ff5"},
    {"case-16-undo-0", "c0e3e7d45d836dc6"},
    {"case-16-apply-1", "d8c3e413a3cb7ff5"},
    {"case-16-undo-1", "c0e3e7d45d836dc6"},
    {"case-17-apply-0", "692e513499c0a3d3"},
    {"case-17-undo-0", "a1e5480ddc34871d"},
    {"case-17-apply-1", "692e513499c0a3d3"},
    {"case-17-undo-1", "a1e5480ddc34871d"},
    {"case-18-apply-0", "0b330930ebdb54ad"},
    {"case-18-undo-0", "8f332b75847fbf10"},
    {"case-18-apply-1", "0b330930ebdb54ad"},
    {"case-18-undo-1", "8f332b75847fbf10"},
};


// Compares the figures of a run with the recorded ones. With QV_FIGURES naming a file, the
// figures are appended to it in full, so that a difference can be read against a run of the
// earlier build.
void Record(const QString& ARun, const QString& AFigures) {
    const QByteArray text = AFigures.toUtf8();
    if (const QByteArray path = qgetenv("QV_FIGURES"); !path.isEmpty())
        if (FILE* f = std::fopen(path.constData(), "a")) {
            std::fprintf(f, "@@%s\n%s\n", ARun.toUtf8().constData(), text.constData());
            std::fclose(f);
        }
    const QByteArray digest =
        QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(16);
    for (const TRecorded& r : kRecorded)
        if (ARun == QLatin1String(r.Run)) {
            EXPECT_EQ(digest.toStdString(), r.Digest) << ARun.toStdString();
            return;
        }
    ADD_FAILURE() << "no recorded figures for " << ARun.toStdString();
}

TEST(TExchangeFigures, TheConversionSetOfEveryNormItemAppliesAndUndoesAsRecorded) {
    TFigureProject p;
    for (TObjectNode* norm : {p.First, p.Second}) {
        TExchangeItem* item = p.Item(norm, QStringLiteral(
            "R=1.1\nD=1.05\nC=0.9\nJ=1.2\nG=1.5\nM=+(换)\nX=$Y*2\nE={编号=M7}\\1.5"));
        item->YParam = QStringLiteral("3");
        item->Selected = true;
    }
    p.Figures();
    for (int round = 0; round < 2; ++round) {
        for (TObjectNode* norm : {p.First, p.Second})
            norm->ExData->DoExchangeItems();
        Record(QStringLiteral("set-apply-%1").arg(round), p.Figures());
        for (TObjectNode* norm : {p.First, p.Second})
            norm->ExData->UndoExchangeItmes();
        Record(QStringLiteral("set-undo-%1").arg(round), p.Figures());
    }
}

TEST(TExchangeFigures, EachConversionTextAppliesAndUndoesAsRecorded) {
    struct TCase {
        const char* Owner;  // "1", "2" or "B"
        const char* Content;
        const char* X;
    };
    const TCase cases[] = {
        {"1", "R=1.1\nC=$X", "0.8"},
        {"1", "D=1.05\nS=2\nJ=\nR=0", ""},
        {"2", "G=1.5\nG=$X\nG=0", "1.25"},
        {"1", "E={编号=M7}\\1.5\nE={C1}\\2*$X", "0.75"},
        {"B", "E={编号=M7}\\1.5", ""},
        {"B", "D=1.1\nR=1.2\nC=0.95", ""},
        {"1", "H={C1}\\*2\nH={M7}\\0.5", ""},
        {"1", "M=&机械\nM=-人工\nM=+(换)", ""},
        {"2", "M=[!名称] 含运输", ""},
        {"1", "M=新名称", ""},
        {"1", "X=$Y*2\nY={R1}\\工程量\nR=$X\nZ=abc", ""},
        {"1", "R=[!定额量]*1.1", ""},
        {"1", "V={R1}\\D单价增加2.5\nV=D单价减少1\nW={Z1}\\V=D单价等于12.5", ""},
        {"2", "W={M7}\\R=2\nW={M7}\\E={M7}\\1.2", ""},
        {"1", "B={C1}\nB={名称=钢筋}", ""},
        {"1", "T={C1}\\类型:11;编号:C9;名称:中砂;含量:7", ""},
        {"2", "A={L1}\\2*1.5\nA={NONE}", ""},
        {"1", "T={J1}\\{L1}", ""},
        {"1", "// a comment\n R=2\nQ=3\nR\nR=x+", ""},
    };
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        TFigureProject p;
        TObjectNode* owner = c.Owner[0] == '1' ? p.First : c.Owner[0] == '2' ? p.Second : p.Bill;
        TExchangeItem* item = p.Item(owner, QString::fromUtf8(c.Content));
        item->XParam = QString::fromUtf8(c.X);
        p.Figures();
        for (int round = 0; round < 2; ++round) {
            owner->ExData->DoExchangeItem(item);
            Record(QStringLiteral("case-%1-apply-%2").arg(n).arg(round), p.Figures());
            owner->ExData->UndoExchangeItem(item);
            Record(QStringLiteral("case-%1-undo-%2").arg(n).arg(round), p.Figures());
        }
        ++n;
    }
}

TEST(TExchangeFigures, AnItemRunAgainTakesItsChangedParametersAndContent) {
    TFigureProject p;
    TExchangeItem* item = p.Item(p.First, QStringLiteral("R=$X\nC=1.5"));
    struct TStep {
        const char* X;
        const char* Content;  // nullptr: unchanged
        double Rg, Cl;
    };
    const TStep steps[] = {
        {"2", nullptr, 2, 1.5},        {"3", nullptr, 3, 1.5},   {"3", "R=$X\nC=2.5", 3, 2.5},
        {"2*2", nullptr, 4, 2.5},      {"1.1", "C=1.5", 1, 1.5}, {"1.1", "C=1.5\nR=(2)", 2, 1.5},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.X);
        item->XParam = QString::fromUtf8(step.X);
        if (step.Content)
            item->ExchangeContent.SetText(QString::fromUtf8(step.Content));
        p.First->ExData->DoExchangeItem(item);
        EXPECT_EQ(p.First->View->RgRate, step.Rg);
        EXPECT_EQ(p.First->View->ClRate, step.Cl);
        p.First->ExData->UndoExchangeItem(item);
        EXPECT_EQ(p.First->View->RgRate, 1);
        EXPECT_EQ(p.First->View->ClRate, 1);
    }
}

TEST(TExchangeFigures, ALineChangedWhileTheItemRunsIsReadAsChanged) {
    struct TCase {
        const char* Name;
        std::function<void(TtheStringList&)> Change;  // on the first event of the run
        double Rg, Cl;
    };
    const TCase cases[] = {
        {"unchanged", [](TtheStringList&) {}, 1.5, 1.1},
        {"second line replaced", [](TtheStringList& c) { c.Put(1, QStringLiteral("C=3")); }, 1.5, 3},
        {"second line made a comment", [](TtheStringList& c) { c.Put(1, QStringLiteral("//")); }, 1.5, 1},
        {"emptied", [](TtheStringList& c) { c.Clear(); }, 1.5, 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TFigureProject p;
        TExchangeItem* item = p.Item(p.First, QStringLiteral("R=1.5\nC=1.1"));
        p.First->ExData->DoExchangeItem(item);  // the content parsed once before
        p.First->ExData->UndoExchangeItem(item);
        bool changed = false;
        p.File.OnAfterExchange = [&](TObjectNode*, int) {
            if (!std::exchange(changed, true))
                c.Change(item->ExchangeContent);
        };
        p.First->ExData->DoExchangeItem(item);
        EXPECT_EQ(p.First->View->RgRate, c.Rg);
        EXPECT_EQ(p.First->View->ClRate, c.Cl);
    }
}

}  // namespace
}  // namespace qv::documents::testing
