#pragma once
// The sample's decoration unit priced by hand: the sample library read from the table texts it
// is made from, the template's rates, and each bill's parts, fees, 综合单价 and 综合合价 built
// up from its norm items, with the unit's cost summary. Tests compare the program's figures
// with these; nothing here runs the program's calculation.

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <map>
#include <vector>

namespace qv::test_support::sample {

// ---- the sample library, read from the table texts it is made from ------------------------

// One table text: a heading of "NAME:type" fields, tab-separated rows, "\N" for none.
struct TTableText {
    QStringList Fields;
    std::vector<QStringList> Rows;
    int Col(const char* AName) const {
        for (int i = 0; i < Fields.size(); ++i)
            if (Fields[i].section(u':', 0, 0).compare(QLatin1String(AName), Qt::CaseInsensitive) == 0)
                return i;
        ADD_FAILURE() << "no field " << AName;
        return 0;
    }
};

inline TTableText readTable(const char* AName) {
    TTableText t;
    QFile f(QStringLiteral(QV_SOURCE_DIR "/resources/samples/intermediate/") + QLatin1String(AName) +
            QStringLiteral(".txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << AName;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return t;
    t.Fields = lines[0].trimmed().split(u'\t');
    for (int i = 1; i < lines.size(); ++i)
        t.Rows.push_back(lines[i].split(u'\t'));
    return t;
}

inline double number(const QString& AText) { return AText == QStringLiteral("\\N") ? 0 : AText.toDouble(); }

// What the hand computation needs of the library: each resource with its price, each
// composite resource's mix, each norm item's unit multiple and consumptions.
struct TLibrary {
    struct TResource {
        QString Code, Name;
        int Kind = 0;  // 0 labour, 1 material, 2 machine, 3 main material
        double Price = 0;
    };
    std::map<int, TResource> Resources;                            // by data id
    std::map<int, std::vector<std::pair<int, double>>> Mixes;      // composite id -> parts
    std::map<QString, std::vector<std::pair<int, double>>> Lines;  // norm code -> consumptions
    std::map<QString, double> UnitRate;                            // norm code -> unit multiple

    static TLibrary Read() {
        TLibrary l;
        const TTableText clk = readTable("TB_CLK");
        for (const QStringList& r : clk.Rows)
            if (r.value(clk.Col("ZISPART")) != QStringLiteral("1"))
                l.Resources[r[clk.Col("ZDATAID")].toInt()] = {r[clk.Col("ZCODE")], r[clk.Col("ZNAME")],
                                                              r[clk.Col("ZLX")].toInt(), number(r[clk.Col("ZPRICE")])};
        const TTableText mix = readTable("TB_CLFXK");
        for (const QStringList& r : mix.Rows)
            l.Mixes[r[mix.Col("ZDATAID")].toInt()].push_back(
                {r[mix.Col("ZFXID")].toInt(), number(r[mix.Col("ZAMOUNT")])});
        const TTableText dek = readTable("TB_DEK");
        std::map<int, QString> codeOf;
        for (const QStringList& r : dek.Rows)
            if (r[dek.Col("ZDELX")] == QStringLiteral("0")) {
                codeOf[r[dek.Col("ZDATAID")].toInt()] = r[dek.Col("ZCODE")];
                l.UnitRate[r[dek.Col("ZCODE")]] = number(r[dek.Col("ZUNITRATE")]);
            }
        const TTableText fx = readTable("TB_DEFXK");
        for (const QStringList& r : fx.Rows)
            l.Lines[codeOf[r[fx.Col("ZDATAID")].toInt()]].push_back(
                {r[fx.Col("ZFXID")].toInt(), number(r[fx.Col("ZAMOUNT")])});
        return l;
    }
};

// Money as the fee scheme rounds it: two places, half away from zero.
inline double round2(double AValue) {
    const double v = std::floor((std::abs(AValue) + 1e-10) * 100 + 0.5) / 100;
    return AValue < 0 ? -v : v;
}

// The rates of the decoration trade's fee scheme and cost tables, as the sample template sets
// them.
struct TRates {
    double Management = 0.30, Profit = 0.20;  // of 人工费 + 机械费
    double Safety = 3.0;                      // % of 分部分项工程费
    double Fees = 2.8;                        // % of 分部分项 + 措施项目 + 其他项目
    double Tax = 9;                           // % of the sum before tax
    // 其他项目费: 暂列金额, 专业工程暂估价, 计日工 as typed; 总承包服务费 1.5 % of the estimate.
    double Provisional = 10000, Specialty = 8000, DayWork = 0, Contracting = 1.5;
};

// A bill of the day: its code, quantity and norm items with their quantities in their units.
struct TBillPlan {
    QString Code;
    double Quantity = 0;
    std::vector<std::pair<QString, double>> Norms;
};

// A bill whose norm items take the bill's quantity in their own unit multiple.
inline TBillPlan planOf(const TLibrary& ALib, const char* ACode, double AQuantity,
                        std::initializer_list<const char*> ANorms) {
    TBillPlan b{QString::fromLatin1(ACode), AQuantity, {}};
    for (const char* n : ANorms)
        b.Norms.push_back({QString::fromLatin1(n), AQuantity / ALib.UnitRate.at(QString::fromLatin1(n))});
    return b;
}

// The decoration unit of the sample as it is built: each bill with its norm items.
inline std::vector<TBillPlan> sampleBillPlans(const TLibrary& ALib) {
    auto plan = [&ALib](const char* ACode, double AQuantity, std::initializer_list<const char*> ANorms) {
        return planOf(ALib, ACode, AQuantity, ANorms);
    };
    return {
        plan("010801001", 86.4, {"8-1"}), plan("010807001", 142.6, {"8-2"}), plan("011101001", 420, {"11-1"}),
        plan("011102003", 1180, {"11-2"}), plan("011105001", 96.5, {"11-3"}), plan("011201001", 2360, {"12-1"}),
        plan("011204003", 310, {"12-2"}), plan("011301001", 980, {"13-1"}), plan("011302001", 620, {"13-2"}),
        plan("011406001", 180, {"14-1"}), plan("011407001", 2050, {"14-2"}), plan("011407002", 980, {"14-3"}),
    };
}

// A bill priced by hand: parts per unit built up from its norm items, fees, 综合单价, 综合合价.
struct TBillPrice {
    double R = 0, C = 0, J = 0, Z = 0, Management = 0, Profit = 0, UnitPrice = 0, Total = 0;
};

// The unit's cost summary by hand.
struct TUnitPrice {
    std::map<QString, TBillPrice> Bills;
    double PartItems = 0, Safety = 0, Measures = 0, Others = 0, Fees = 0, Tax = 0, Total = 0;
    std::map<QString, double> Quantities;  // resource code -> quantity of the summary
};

// The day's hand computation over the library's consumptions and prices; APrices replaces the
// price of a resource by code (a market price typed on the summary page).
inline TUnitPrice priceByHand(const TLibrary& ALib, const std::vector<TBillPlan>& ABills, const TRates& ARates,
                       const std::map<QString, double>& APrices = {}) {
    TUnitPrice u;
    auto priceOf = [&](int AId) {
        const TLibrary::TResource& r = ALib.Resources.at(AId);
        auto typed = APrices.find(r.Code);
        return typed != APrices.end() ? typed->second : r.Price;
    };
    double sum = 0;
    for (const TBillPlan& b : ABills) {
        TBillPrice p;
        for (const auto& [code, amount] : b.Norms) {
            auto lines = ALib.Lines.find(code);
            EXPECT_NE(lines, ALib.Lines.end()) << code.toStdString();
            if (lines == ALib.Lines.end())
                continue;
            for (const auto& [id, consumption] : lines->second) {
                const TLibrary::TResource& r = ALib.Resources.at(id);
                double price = priceOf(id);
                auto mix = ALib.Mixes.find(id);
                if (mix != ALib.Mixes.end()) {
                    price = 0;
                    for (const auto& [part, share] : mix->second) {
                        price += share * priceOf(part);
                        u.Quantities[ALib.Resources.at(part).Code] += amount * consumption * share;
                    }
                } else {
                    u.Quantities[r.Code] += amount * consumption;
                }
                const double money = amount * consumption * price / b.Quantity;
                (r.Kind == 0 ? p.R : r.Kind == 2 ? p.J : r.Kind == 3 ? p.Z : p.C) += money;
            }
        }
        p.Management = round2((p.R + p.J) * ARates.Management);
        p.Profit = round2((p.R + p.J) * ARates.Profit);
        p.UnitPrice = round2(p.R + p.C + p.J + p.Z + p.Management + p.Profit);
        p.Total = round2(p.UnitPrice * b.Quantity);
        sum += p.Total;
        u.Bills[b.Code] = p;
    }
    u.PartItems = round2(sum);
    u.Safety = round2(u.PartItems * ARates.Safety / 100);
    u.Measures = u.Safety;  // 夜间施工增加费 and 二次搬运费 are at rate 0
    u.Others = ARates.Provisional + ARates.Specialty + ARates.DayWork + round2(ARates.Specialty * ARates.Contracting / 100);
    u.Fees = round2((u.PartItems + u.Measures + u.Others) * ARates.Fees / 100);
    u.Tax = round2((u.PartItems + u.Measures + u.Others + u.Fees) * ARates.Tax / 100);
    u.Total = u.PartItems + u.Measures + u.Others + u.Fees + u.Tax;
    return u;
}

}  // namespace qv::test_support::sample
