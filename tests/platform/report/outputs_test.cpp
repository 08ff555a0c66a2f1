// Outputs read back by independent programs and by pixels: PDF (pdfinfo, pdftotext,
// pdffonts), page pictures, HTML and the prepared-report file.

#include "platform/report/fonts.h"
#include "platform/report/prepared_file.h"
#include "platform/report/printing.h"
#include "platform/report/renderer.h"
#include "platform/report/writers.h"
#include "tests/platform/report/report_fixture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

using namespace qv::rpt;
using namespace qv::rpt::test;

namespace {

// Each page gets two objects that share one style: the numbered text at index 0 and the
// "WaterView1" object at index 1. Later tests rely on that order and count. An orientation of 1
// makes the PDF page landscape.
TPreparedReport chineseReport(int pages, int orientation = 0) {
    // The style below names 宋体, while the PDF test expects an embedded UMing font, so the
    // substitutions go in before anything is rendered.
    InstallFontSubstitutions();
    TPreparedReport r;
    r.Title = "分部分项工程量清单";
    auto st = std::make_shared<TTextStyle>();
    st->FontName = "宋体";
    st->FontSize = 12;
    st->FrameBits = frLeft | frTop | frRight | frBottom;
    for (int i = 0; i < pages; ++i) {
        TPreparedPage p;
        p.Orientation = orientation;
        TPreparedObject o;
        o.Name = "mv1";
        o.Rect = QRectF(36, 36, 500, 40);
        o.Style = st;
        // Page numbers in the text start at 1. The space before 第 is lost when tests pass
        // extracted text through NoBlanks, so the strings they look for are written without it.
        o.Text = QStringLiteral("工程量清单 第%1页").arg(i + 1);
        o.Lines = QStringList(o.Text);
        p.Objects.push_back(o);
        // Copying the object keeps the same style pointer; only name, text, lines and position are
        // replaced.
        TPreparedObject w = o;
        w.Name = "WaterView1";
        w.Text = "水印";
        w.Lines = QStringList("水印");
        w.Rect = QRectF(36, 300, 200, 40);
        p.Objects.push_back(w);
        r.Pages.push_back(p);
    }
    return r;
}

}  // namespace

TEST(PdfOutput, PagesSizeTitleTextsAndEmbeddedFont) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("a.pdf");
    ASSERT_TRUE(WritePdfFile(chineseReport(3), pdf, {QStringLiteral("分部分项工程量清单")}));
    const QString info = RunTool("pdfinfo", {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3"))) << info.toStdString();
    // A4 is 210 x 297 mm, or about 595.28 x 841.89 points. The pattern accepts that height as 841
    // with decimals or rounded to 842.
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("分部分项工程量清单"))) << info.toStdString();
    const QString text = NoBlanks(RunTool("pdftotext", {pdf, "-"}));
    EXPECT_TRUE(text.contains(QStringLiteral("工程量清单第1页"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("工程量清单第3页")));
    const QString fonts = RunTool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("UMing")) << fonts.toStdString();
    // pdffonts prints three yes/no columns in a row: embedded, subset, unicode. A match needs all
    // three, so the leading "yes" can only be the embedded one.
    EXPECT_TRUE(fonts.contains(QRegularExpression("yes\\s+(yes|no)\\s+(yes|no)"))) << fonts.toStdString();

    ASSERT_TRUE(WritePdfFile(chineseReport(1, 1), pdf, {}));
    EXPECT_TRUE(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Page size:\\s+84[12](\\.\\d+)? x 595(\\.\\d+)? pts")));
}

TEST(PdfOutput, AFailedWriteKeepsThePreviousFile) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath("keep.pdf");
    ASSERT_TRUE(WritePdfFile(chineseReport(1), pdf, {}));
    // The lambda's QFile closes when it returns, so the test holds no open handle on the file
    // during the write that follows.
    const QByteArray before = [&] { QFile f(pdf); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    TPreparedReport empty;
    QString error;
    // A report without pages is refused, and the bytes already at that path must come through
    // unchanged.
    EXPECT_FALSE(WritePdfFile(empty, pdf, {}, &error));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    // The parent folders do not exist, so here the failure comes from creating the file, and the
    // message must say so.
    EXPECT_FALSE(WritePdfFile(chineseReport(1), dir.filePath("no/such/dir.pdf"), {}, &error));
    EXPECT_EQ(error, QStringLiteral("文件不能创建，检查是否正在使用。"));
}

TEST(PagePictures, FramesFillsAndPicturesLandOnTheirPixels) {
    // 254 dpi is 10 pixels per mm; 36 units are 10 mm.
    TPreparedPage page;
    TPreparedObject fill;
    // In pixels this is x 100 to 300 and y 100 to 200: 36 / 3.6 = 10 mm = 100 px, and 108 / 3.6 =
    // 30 mm = 300 px.
    fill.Rect = QRectF(36, 36, 72, 36);
    fill.Style = Style(0, 0x00FF0000);  // blue (BGR)
    TPreparedObject frame;
    frame.Rect = QRectF(36, 108, 72, 36);
    auto fs = std::make_shared<TTextStyle>();
    fs->FrameBits = frLeft | frTop | frRight | frBottom;
    for (float& w : fs->SideWidths) w = 3.6f;  // 1 mm
    frame.Style = fs;
    TPreparedObject pic;
    pic.Kind = TObjectKind::Picture;
    pic.Rect = QRectF(144, 36, 36, 36);
    pic.Style = Style();
    // Four pixels square, but placed in a 36-unit box, so it has to be stretched to 100 x 100 px
    // to match the expected image.
    pic.Picture = QImage(4, 4, QImage::Format_RGB32);
    pic.Picture.fill(QColor(255, 0, 0));
    TPreparedObject text;
    text.Rect = QRectF(144, 108, 108, 36);
    text.Style = Style();
    text.Lines = QStringList("工程");
    page.Objects = {fill, frame, pic, text};

    // 18 / 5 = 3.6 is the number of units per mm. A4 at 10 px per mm then gives 2100 x 2970.
    const QImage img = RenderPageImage(page, 18.0 / 5.0, 254);
    ASSERT_EQ(img.width(), 2100);
    ASSERT_EQ(img.height(), 2970);
    // The expected image drawn from the geometry alone: 10 px per mm.
    QImage want(img.size(), QImage::Format_RGB32);
    want.fill(Qt::white);
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 300; ++x) want.setPixel(x, y, qRgb(0, 0, 255));
    for (int y = 100; y < 200; ++y)
        for (int x = 400; x < 500; ++x) want.setPixel(x, y, qRgb(255, 0, 0));
    int wrong = 0;
    // Three zones are compared: inside the fill, inside the picture, and the white around them.
    // Pixels within 2 of an edge, such as x 98 to 102, belong to no zone, so blending or rounding
    // at the borders does not count as an error. The frame and the text start at y 300, below this
    // area.
    for (int y = 95; y < 205; ++y)
        for (int x = 95; x < 505; ++x)
            if (x > 102 && x < 298 && y > 102 && y < 198 && img.pixel(x, y) != want.pixel(x, y)) ++wrong;
            else if (x > 402 && x < 498 && y > 102 && y < 198 && img.pixel(x, y) != want.pixel(x, y)) ++wrong;
            else if ((x < 98 || (x > 302 && x < 398) || x > 502 || y < 98 || y > 202) && img.pixel(x, y) != want.pixel(x, y)) ++wrong;
    EXPECT_EQ(wrong, 0);
    // The frame: its four 1 mm lines are dark, the inside stays white.
    auto dark = [&](int x, int y) { return qGray(img.pixel(x, y)) < 100; };
    EXPECT_TRUE(dark(200, 300) && dark(200, 400) && dark(100, 350) && dark(300, 350));
    EXPECT_FALSE(dark(200, 350));
    // The top line is 10 px thick and lies at y 300. Even if drawn wholly inside the box it ends
    // by 310, so 313 must be white.
    EXPECT_FALSE(dark(200, 313));
    // The text box has ink; nothing is drawn outside the objects.
    int ink = 0;
    // The text box covers x 400 to 700 and y 300 to 400. Counting dark pixels against a low limit
    // keeps the check independent of exact glyph shapes.
    for (int y = 300; y < 400; ++y)
        for (int x = 400; x < 700; ++x) ink += dark(x, y);
    EXPECT_GT(ink, 50);
    EXPECT_EQ(img.pixel(1000, 1500), qRgb(255, 255, 255));

    QTemporaryDir dir;
    TPreparedReport rep;
    // Two pages go to one file name: the first keeps it, the second gets "_2" before the
    // extension.
    rep.Pages = {page, page};
    ASSERT_TRUE(WritePageImages(rep, dir.filePath("p.png"), 72));
    EXPECT_TRUE(QFile::exists(dir.filePath("p.png")));
    EXPECT_TRUE(QFile::exists(dir.filePath("p_2.png")));
    ASSERT_TRUE(WritePageImages(rep, dir.filePath("p.jpg"), 72));
    ASSERT_TRUE(WritePageImages(rep, dir.filePath("p.bmp"), 72));
    // At 72 dpi a pixel is one point, so A4 rounds to 595 x 842.
    EXPECT_EQ(QImage(dir.filePath("p.bmp")).size(), QSize(595, 842));
    EXPECT_FALSE(WritePageImages(rep, dir.filePath("p.xyz"), 72));
}

TEST(PagePictures, RichTextDrawsItsRuns) {
    TPreparedPage page;
    TPreparedObject rich;
    rich.Kind = TObjectKind::RichText;
    rich.Rect = QRectF(36, 36, 360, 72);
    rich.Style = Style();
    // Colours hold red in the lowest byte, so 0x000000FF is pure red.
    rich.Runs = {TTextRun{QStringLiteral("红色"), 1, 0x000000FF, 20}};
    rich.Text = QStringLiteral("红色");
    page.Objects.push_back(rich);
    const QImage img = RenderPageImage(page, 18.0 / 5.0, 254);
    int red = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 100; x < 1100; ++x) {
            const QColor c = img.pixelColor(x, y);
            // The limits are loose so that partly blended glyph edges can still count as red.
            red += c.red() > 150 && c.green() < 100 && c.blue() < 100;
        }
    EXPECT_GT(red, 100);
}

TEST(HtmlOutput, BoxesEscapedTextsAndPicturesBeside) {
    TPreparedReport rep = chineseReport(1);
    TPreparedObject pic;
    pic.Kind = TObjectKind::Picture;
    pic.Rect = QRectF(0, 0, 36, 36);
    pic.Style = Style();
    pic.Picture = QImage(2, 2, QImage::Format_RGB32);
    rep.Pages[0].Objects.push_back(pic);
    // Only Lines changes and Text keeps its old value, so the escaped markup found below must have
    // been written from Lines.
    rep.Pages[0].Objects[0].Lines = QStringList("<b>&</b>");
    QTemporaryDir dir;
    ASSERT_TRUE(WriteHtml(rep, dir.filePath("r.html")));
    QFile f(dir.filePath("r.html"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(html.contains("&lt;b&gt;&amp;&lt;/b&gt;"));
    EXPECT_FALSE(html.contains("<b>&</b>"));
    EXPECT_TRUE(html.contains("position:absolute"));
    EXPECT_TRUE(QFile::exists(dir.filePath("r_files/p1.png")));
}

TEST(PreparedFile, RoundTripDropsWatermarkAndRefusesDamage) {
    TPreparedReport rep = chineseReport(2);
    // The style is copied because the original is still used by the second object of each page.
    // The copy then goes to the first object of both pages, which sets up the sharing check below.
    auto spaced = std::make_shared<TTextStyle>(*rep.Pages[0].Objects[0].Style);
    spaced->CharSpacing = 3;
    for (TPreparedPage& p : rep.Pages) p.Objects[0].Style = spaced;
    const QByteArray bytes = SavePreparedReport(rep);
    TPreparedReport back;
    QString error;
    ASSERT_TRUE(LoadPreparedReport(bytes, back, true, &error)) << error.toStdString();
    ASSERT_EQ(back.PageCount(), 2);
    EXPECT_EQ(back.Title, rep.Title);
    EXPECT_EQ(back.Pages[1].Objects[0].Text, QStringLiteral("工程量清单 第2页"));
    EXPECT_EQ(back.Pages[1].Objects[0].Rect, rep.Pages[1].Objects[0].Rect);
    EXPECT_EQ(*back.Pages[1].Objects[0].Style, *rep.Pages[1].Objects[0].Style);
    EXPECT_EQ(back.Pages[1].Objects[0].Style->CharSpacing, 3);
    // One shared style stays shared.
    EXPECT_EQ(back.Pages[0].Objects[0].Style.get(), back.Pages[1].Objects[0].Style.get());
    ASSERT_TRUE(LoadPreparedReport(bytes, back, false));
    // With false as the third argument, one of the page's two objects is left out.
    EXPECT_EQ(back.Pages[0].Objects.size(), 1u);

    // The cuts run from an empty file to one missing just its last byte. The casts give all the
    // list's elements one type, which the deduction in a range-for needs.
    for (qsizetype cut : {qsizetype(0), qsizetype(5), qsizetype(13), bytes.size() / 2, bytes.size() - 1}) {
        EXPECT_FALSE(LoadPreparedReport(bytes.left(cut), back, true, &error)) << cut;
        EXPECT_FALSE(error.isEmpty());
    }
    QByteArray newer = bytes;
    // The expected message is about the version, so this byte has to be judged before any
    // complaint about damaged content.
    newer[4] = 9;
    EXPECT_FALSE(LoadPreparedReport(newer, back, true, &error));
    EXPECT_EQ(error, QStringLiteral("已生成的报表文件版本过高，请升级程序。"));
    QByteArray flipped = bytes;
    // XOR with a non-zero value always changes the byte, while the length stays the same, so a
    // length check alone could not notice it.
    flipped[bytes.size() - 3] = char(flipped[bytes.size() - 3] ^ 0x55);
    EXPECT_FALSE(LoadPreparedReport(flipped, back, true, &error));
}

TEST(Printing, PageSelectionParityCopiesToAPdfPrinter) {
    EXPECT_EQ(SelectPages(6, {}), QList<int>({0, 1, 2, 3, 4, 5}));
    // Ranges count pages from 1 and the result counts from 0: "2,4-5" gives 1, 3, 4.
    EXPECT_EQ(SelectPages(6, {"2,4-5", 0, 1, false}), QList<int>({1, 3, 4}));
    EXPECT_EQ(SelectPages(6, {"", 1, 1, false}), QList<int>({0, 2, 4}));
    // Range and parity combine: pages 1 to 4, even ones only, leaves 2 and 4, returned as 1 and 3.
    EXPECT_EQ(SelectPages(6, {"1-4", 2, 1, false}), QList<int>({1, 3}));
    // A page beyond the end is left out without an error, which here leaves an empty list.
    EXPECT_EQ(SelectPages(3, {"7", 0, 1, false}), QList<int>());
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("print.pdf"));
    ASSERT_TRUE(PrintReport(chineseReport(3), printer, {"", 1, 2, true}));
    const QString text = NoBlanks(RunTool("pdftotext", {dir.filePath("print.pdf"), "-"}));
    // Odd pages 1 and 3, two collated copies: 1 3 1 3.
    EXPECT_TRUE(RunTool("pdfinfo", {dir.filePath("print.pdf")}).contains(QRegularExpression("Pages:\\s+4")));
    EXPECT_EQ(text.count(QStringLiteral("第1页")), 2);
    EXPECT_EQ(text.count(QStringLiteral("第2页")), 0);
    // In the order 1 3 1 3 the first page 3 comes before the last page 1. Uncollated output, 1 1 3
    // 3, would fail here.
    EXPECT_LT(text.indexOf(QStringLiteral("第3页")), text.lastIndexOf(QStringLiteral("第1页")));
}

TEST(Printing, AJobTakesSeveralReportsOneAfterTheOther) {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("job.pdf"));
    {
        TPrintJob job(printer);
        ASSERT_TRUE(job.Add(chineseReport(2), {}));
        // A report with nothing to print is refused and leaves the job as it was.
        QString error;
        // Page 9 of a two-page report selects nothing.
        EXPECT_FALSE(job.Add(chineseReport(2), {"9", 0, 1, false}, &error));
        EXPECT_EQ(error, QStringLiteral("无打印内容"));
        ASSERT_TRUE(job.Add(chineseReport(3), {"", 0, 1, false}));
        // 2 + 3 pages; the refused report adds none.
        EXPECT_EQ(job.PagesPrinted(), 5);
        ASSERT_TRUE(job.End());
    }
    EXPECT_TRUE(RunTool("pdfinfo", {dir.filePath("job.pdf")}).contains(QRegularExpression("Pages:\\s+5")));
    const QString text = NoBlanks(RunTool("pdftotext", {dir.filePath("job.pdf"), "-"}));
    // Both reports have a page 1, but only the second has a page 3.
    EXPECT_EQ(text.count(QStringLiteral("第1页")), 2);
    EXPECT_EQ(text.count(QStringLiteral("第3页")), 1);
}
