// Quick code entry over norm libraries written in the test: the coefficient forms of one
// term, further codes as conversion lines, unknown codes, and the library prefix of items
// that come from a library other than the unit's own.

#include "documents/parser/code_parser.h"
#include "documents/library/library_database.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using namespace qv::model;

// Two small libraries are saved to a temporary folder and loaded into Db, whose parser the tests
// then drive. Parser is borrowed from Db. Dir stands before Db, so Db is destroyed first and the
// folder outlives it.
struct TQuickCodes : ::testing::Test {
    test::TLibraryClasses Classes;
    QTemporaryDir Dir;
    TBudgetDataBase Db;
    TCodeParser* Parser = nullptr;

    // The return type has to stay void, because ASSERT_TRUE leaves the function with a plain
    // return.
    void AddLibrary(const QString& AFile, const QString& ABid, const QString& AShortCut,
                    const QString& APrefix) {
        auto item = std::make_unique<TDataBaseItem>();
        item->SetLocalFileName(AFile);
        item->Bid = ABid;
        item->ShortCut = AShortCut;
        item->ShortCutBeforeChar = APrefix;
        TDataBaseItem* added = Db.AddItem(std::move(item));
        ASSERT_TRUE(added->LoadDataIndex());
        Db.ShortCutChars << AShortCut;
    }

    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The files are saved under Dir but registered by bare name, so this folder has to be set
        // before AddLibrary loads their indexes.
        Db.AppDir = Dir.path();
        {
            test::TLibraryBuilder lib(ftRation);
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土方"));
            TObjectNode* r = lib.AddLine(page, saRation, QStringLiteral("1-1"),
                                         QStringLiteral("人工挖土方"), QStringLiteral("m3"), 25.5);
            // This line comes along as the first child of every 1-1 that is parsed, so conversion
            // lines start at index 1.
            lib.AddLine(r, saRG, QStringLiteral("R1"), QStringLiteral("综合工日"), QStringLiteral("工日"), 90);
            lib.AddLine(page, saRation, QStringLiteral("1-5"), QStringLiteral("运土"), QStringLiteral("m3"), 6);
            ASSERT_TRUE(lib.Save(Dir.filePath(QStringLiteral("own.deks"))));
        }
        {
            test::TLibraryBuilder lib(ftRation);
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("安装"));
            lib.AddLine(page, saRation, QStringLiteral("9-9"), QStringLiteral("管道安装"), QStringLiteral("m"), 40);
            ASSERT_TRUE(lib.Save(Dir.filePath(QStringLiteral("other.deks"))));
        }
        AddLibrary(QStringLiteral("own.deks"), QStringLiteral("12"), QStringLiteral("D"), QStringLiteral("D"));
        AddLibrary(QStringLiteral("other.deks"), QStringLiteral("30"), QStringLiteral("E"), QStringLiteral("E"));
        Parser = Db.CodeParser();
        ASSERT_NE(Parser, nullptr);
        // Bid 12 makes own.deks the unit's own library. 301 only begins like the other library's
        // Bid 30 and must not match it: 9-9 is expected to count as foreign under this filter.
        Parser->FilterBids = QStringLiteral("\\12;\\301");
    }

    // Passes both filter arguments empty. The caller owns the node, which is null when the entry
    // gives nothing.
    std::unique_ptr<TObjectNode> Parse(const char* AText) {
        return Parser->Parse(QString::fromUtf8(AText), QString(), QString());
    }
};

TEST_F(TQuickCodes, CoefficientsOfOneTerm) {
    struct TCase {
        const char* Text;
        double Rg, Cl, Jx, Zc, Sb;
    };
    // A bare number and D both set the first three rates and leave Zc and Sb at 1: D1.05Z1.2 gives
    // 1.05, 1.05, 1.05, 1.2, 1. A coefficient that cannot be read leaves its rates at 1 and the
    // norm item is still found.
    const TCase cases[] = {
        {"1-1*1.2", 1.2, 1.2, 1.2, 1, 1},
        {"1-1*", 1, 1, 1, 1, 1},
        {"1-1*R1.1J0.9", 1.1, 1, 0.9, 1, 1},
        {"1-1*r1.1", 1.1, 1, 1, 1, 1},
        {"1-1*D1.05Z1.2", 1.05, 1.05, 1.05, 1.2, 1},
        {"1-1*D1.05R2", 2, 1.05, 1.05, 1, 1},   // a later letter overwrites
        {"1-1*Rx", 1, 1, 1, 1, 1},              // x is no number
        {"1-1*C0.8S1.5", 1, 0.8, 1, 1, 1.5},
        {"1-1*1.2.3", 1, 1, 1, 1, 1},           // digits and dots, but no number
    };
    for (const TCase& c : cases) {
        std::unique_ptr<TObjectNode> node = Parse(c.Text);
        ASSERT_NE(node, nullptr) << c.Text;
        const TObjView& v = *node->View;
        EXPECT_DOUBLE_EQ(v.RgRate, c.Rg) << c.Text;
        EXPECT_DOUBLE_EQ(v.ClRate, c.Cl) << c.Text;
        EXPECT_DOUBLE_EQ(v.JxRate, c.Jx) << c.Text;
        EXPECT_DOUBLE_EQ(v.ZcRate, c.Zc) << c.Text;
        EXPECT_DOUBLE_EQ(v.SbRate, c.Sb) << c.Text;
        // The view keeps the whole entry as typed, coefficients included, while the name comes
        // from the library.
        EXPECT_EQ(v.Code, QString::fromUtf8(c.Text)) << c.Text;
        EXPECT_EQ(node->OwnData()->Name, QStringLiteral("人工挖土方")) << c.Text;
        EXPECT_EQ(node->ParentNode(), nullptr);
    }
}

TEST_F(TQuickCodes, FurtherCodesBecomeConversionLines) {
    // The entry splits at each plus into 1-1*R1.1, 1-5, a blank term, 7-7 and E9-9*2. The blank
    // and the unknown term add no line and do not stop the terms after them.
    std::unique_ptr<TObjectNode> node = Parse("1-1*R1.1+1-5+ +7-7+E9-9*2");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->View->Code, QStringLiteral("1-1*R1.1+1-5+ +7-7+E9-9*2"));
    EXPECT_DOUBLE_EQ(node->View->RgRate, 1.1);
    // The library line R1, then 1-5 and 9-9 (7-7 is unknown and left out).
    ASSERT_EQ(node->NodeCount(), 3);
    TObjectNode* added = node->Nodes(1);
    EXPECT_EQ(added->OwnData()->Code, QStringLiteral("1-5"));
    EXPECT_EQ(added->ExchangeMode, emtNew);
    EXPECT_TRUE(added->IsAnalysis());
    EXPECT_EQ(added->View->AmountExpression, QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(added->View->Amount, 1);
    // 9-9 is found by the other library's short cut and carries that library's prefix.
    TObjectNode* foreign = node->Nodes(2);
    EXPECT_EQ(foreign->OwnData()->Code, QStringLiteral("E9-9"));
    // The factor 2 belongs to this term alone; the first term keeps its own 1.1.
    EXPECT_DOUBLE_EQ(foreign->View->ClRate, 2);
    EXPECT_EQ(node->OwnData()->Code, QStringLiteral("1-1"));
}

TEST_F(TQuickCodes, EntriesThatGiveNothing) {
    EXPECT_EQ(Parse(""), nullptr);
    // A blank term is passed over further on, but in first place it voids the whole entry.
    EXPECT_EQ(Parse("+1-5"), nullptr);
    EXPECT_EQ(Parse("7-7*1.2+1-5"), nullptr);  // an unknown first code
    EXPECT_TRUE(TCodeParser::HasOperators(QStringLiteral("1-1*2")));
    EXPECT_TRUE(TCodeParser::HasOperators(QStringLiteral("1-1+1-5")));
    EXPECT_FALSE(TCodeParser::HasOperators(QStringLiteral("1-1")));
    // The position counts from 0 and names the number's first character: in R1.1J0.9 reading from
    // 1 stops at J, and 5 is the 0 of 0.9. With no number there, the result is the neutral factor
    // 1.
    EXPECT_DOUBLE_EQ(TCodeParser::ReadNumber(1, QStringLiteral("R1.1J0.9")), 1.1);
    EXPECT_DOUBLE_EQ(TCodeParser::ReadNumber(5, QStringLiteral("R1.1J0.9")), 0.9);
    EXPECT_DOUBLE_EQ(TCodeParser::ReadNumber(1, QStringLiteral("RJ")), 1);
    EXPECT_NE(Parser->Parse(QStringLiteral("1-1*2"), QStringLiteral("全部"), QString()), nullptr);
    // A page filtered to the other library does not see the own library's codes.
    EXPECT_EQ(Parser->Parse(QStringLiteral("1-1*2"), QStringLiteral("E"), QString()), nullptr);
    // The page filter of the last call stays on the parser after Parse returns.
    EXPECT_EQ(Parser->FilterShortCut, QStringLiteral("E"));
    // Without libraries nothing is fetched.
    TCodeParser empty(nullptr);
    EXPECT_EQ(empty.Parse(QStringLiteral("1-1*2"), QString(), QString()), nullptr);
}

TEST_F(TQuickCodes, OwnLibraryItemsKeepTheirCode) {
    // The roles are swapped: 30 is now the unit's own library, so 9-9 stays bare and 1-5 is the
    // foreign code that carries D.
    Parser->FilterBids = QStringLiteral("\\30;\\301");
    std::unique_ptr<TObjectNode> node = Parse("9-9+D1-5");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->OwnData()->Code, QStringLiteral("9-9"));
    // Unlike 1-1, 9-9 has no library line beneath it, so the conversion line is the only child.
    ASSERT_EQ(node->NodeCount(), 1);
    EXPECT_EQ(node->Nodes(0)->OwnData()->Code, QStringLiteral("D1-5"));
}

}  // namespace
}  // namespace qv::documents
