/*
 * Exports a prepared report as PDF, as one image per page, or as HTML. PDF and images are drawn by
 * the shared renderer at the requested resolution, while WriteHtml translates each object into a
 * positioned box with CSS and so carries over only part of the style. WritePdf works on any
 * device, and WritePdfFile wraps it in a QSaveFile that it commits only on success. Each writer
 * returns false at the first failure and puts a message in error if the caller passed one.
 */
#include "platform/report/writers.h"

#include "platform/report/renderer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace qv::rpt {

namespace {

// Margins are zero because object positions are measured from the paper corner. It is built for
// each page, since size and orientation can change within a report.
QPageLayout layoutOf(const TPreparedPage& page) {
    const QPageSize size(QSizeF(page.PaperWidth, page.PaperHeight), QPageSize::Millimeter,
                         QString(), QPageSize::ExactMatch);
    return QPageLayout(size, page.Orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QByteArray xmp(const TPdfOptions& o) {
    // Both values land in XML element text, so characters such as & and < have to be escaped.
    const QString esc = o.Author.toHtmlEscaped();
    const QString title = o.Title.toHtmlEscaped();
    return QStringLiteral(
               "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
               "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
               "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/'>"
               "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>%1</rdf:li></rdf:Alt></dc:title>"
               "<dc:creator><rdf:Seq><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>"
               "</rdf:Description></rdf:RDF></x:xmpmeta><?xpacket end='w'?>")
        .arg(title, esc)
        .toUtf8();
}

}  // namespace

bool WritePdf(const TPreparedReport& report, QIODevice* device, const TPdfOptions& options,
              QString* error) {
    // Checked before the PDF writer exists, so a report without pages writes nothing to the
    // device.
    if (report.Pages.empty()) {
        if (error) *error = QStringLiteral("无打印内容");
        return false;
    }
    QPdfWriter pdf(device);
    // Resolution and first layout must be in place before the painter begins, as begin opens the
    // first page with them.
    pdf.setResolution(options.Resolution);
    pdf.setTitle(options.Title);
    pdf.setCreator(options.Author);
    pdf.setDocumentXmpMetadata(xmp(options));
    pdf.setPageLayout(layoutOf(report.Pages.front()));
    QPainter painter;
    if (!painter.begin(&pdf)) {
        if (error) *error = QStringLiteral("PDF文件不能写入。");
        return false;
    }
    // Uses the same resolution as the PDF writer; if the two differed, the pages would come out at
    // the wrong size. At 600 dpi and 10 units per mm one unit is about 2.36 dots.
    const double scale = options.Resolution / 25.4 / report.UnitsPerMm;
    for (size_t i = 0; i < report.Pages.size(); ++i) {
        if (options.Progress) options.Progress(int(i) + 1, report.PageCount());
        // The painter has already opened page one. For the later pages the layout must come before
        // newPage to take effect on them.
        if (i > 0) {
            pdf.setPageLayout(layoutOf(report.Pages[i]));
            pdf.newPage();
        }
        RenderPage(painter, report.Pages[i], report.UnitsPerMm, scale);
    }
    // Ending the painter completes the document, so its result decides whether the PDF counts as
    // written.
    return painter.end();
}

bool WritePdfFile(const TPreparedReport& report, const QString& fileName, const TPdfOptions& options,
                  QString* error) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
        return false;
    }
    if (!WritePdf(report, &file, options, error)) {
        // Marks the temporary file to be discarded, so a half-written PDF does not replace the
        // target.
        file.cancelWriting();
        return false;
    }
    // commit also reports write errors that happened earlier, such as a full disk, so success is
    // known only here.
    if (!file.commit()) {
        if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
        return false;
    }
    return true;
}

bool WritePageImages(const TPreparedReport& report, const QString& fileName, double dpi, QString* error) {
    if (report.Pages.empty()) {
        if (error) *error = QStringLiteral("无打印内容");
        return false;
    }
    const QFileInfo info(fileName);
    // The format is settled before the first page is rendered, so an unknown extension creates no
    // file. Only this copy is lowercased and normalised; the file names keep the suffix as given.
    QString format = info.suffix().toLower();
    if (format == u"jpeg") format = QStringLiteral("jpg");
    if (format != u"png" && format != u"jpg" && format != u"bmp") {
        if (error) *error = QStringLiteral("不支持的图片格式：%1").arg(info.suffix());
        return false;
    }
    for (size_t i = 0; i < report.Pages.size(); ++i) {
        // For "a.b.png" page 2 becomes "a.b_2.png", because completeBaseName cuts only the last
        // suffix.
        const QString name = i == 0 ? fileName
                                    : info.dir().filePath(QStringLiteral("%1_%2.%3")
                                                              .arg(info.completeBaseName())
                                                              .arg(i + 1)
                                                              .arg(info.suffix()));
        QSaveFile file(name);
        const QImage img = RenderPageImage(report.Pages[i], report.UnitsPerMm, dpi);
        // The format is passed explicitly, since a device gives QImage no file name to go by. If a
        // step fails, the uncommitted file is discarded, but pages committed before it stay on
        // disk.
        if (!file.open(QIODevice::WriteOnly) || !img.save(&file, format.toLatin1().constData()) ||
            !file.commit()) {
            if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
            return false;
        }
    }
    return true;
}

bool WriteHtml(const TPreparedReport& report, const QString& fileName, QString* error) {
    const QFileInfo info(fileName);
    const QString picturesName = info.completeBaseName() + QStringLiteral("_files");
    // Millimetres per path unit: at 10 units per mm, a left edge of 250 is written as 25.00mm.
    const double mm = 1.0 / report.UnitsPerMm;
    // Drops the alpha byte and pads to six digits, so 0xFF0000FF becomes #0000ff.
    auto css = [](uint32_t rgb) { return QStringLiteral("#%1").arg(rgb & 0xFFFFFF, 6, 16, QLatin1Char('0')); };
    QString out;
    // border-box keeps borders inside the measured size of a box, and white-space:pre keeps the
    // line breaks between joined Lines.
    out += QStringLiteral("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%1</title>\n"
                          "<style>.page{position:relative;background:#fff;margin:8px auto;"
                          "box-shadow:0 0 4px #888;overflow:hidden}.o{position:absolute;overflow:hidden;"
                          "box-sizing:border-box;white-space:pre;line-height:1.2}</style></head>"
                          "<body style=\"background:#ddd\">\n")
               .arg(report.Title.toHtmlEscaped());
    int pictureNo = 0;
    for (size_t pi = 0; pi < report.Pages.size(); ++pi) {
        const TPreparedPage& page = report.Pages[pi];
        out += QStringLiteral("<div class=\"page\" style=\"width:%1mm;height:%2mm\">\n")
                   .arg(page.WidthMm(), 0, 'f', 2)
                   .arg(page.HeightMm(), 0, 'f', 2);
        for (const TPreparedObject& o : page.Objects) {
            if (!o.Style) continue;
            const TTextStyle& st = *o.Style;
            QString style = QStringLiteral("left:%1mm;top:%2mm;width:%3mm;height:%4mm;")
                                .arg(o.Rect.left() * mm, 0, 'f', 2)
                                .arg(o.Rect.top() * mm, 0, 'f', 2)
                                .arg(o.Rect.width() * mm, 0, 'f', 2)
                                .arg(o.Rect.height() * mm, 0, 'f', 2);
            if (!IsTransparent(st.FillColor)) style += QStringLiteral("background:%1;").arg(css(ColorToRgb(st.FillColor)));
            // Every side gets the same thin solid line. Side widths, line style and diagonals are
            // not carried over.
            const QString border = QStringLiteral("0.2mm solid %1").arg(css(ColorToRgb(st.FrameColor)));
            if (st.FrameBits & frLeft) style += QStringLiteral("border-left:%1;").arg(border);
            if (st.FrameBits & frTop) style += QStringLiteral("border-top:%1;").arg(border);
            if (st.FrameBits & frRight) style += QStringLiteral("border-right:%1;").arg(border);
            if (st.FrameBits & frBottom) style += QStringLiteral("border-bottom:%1;").arg(border);
            if (o.Kind == TObjectKind::Picture) {
                // An empty picture leaves out the whole box, with its fill and borders.
                if (o.Picture.isNull()) continue;
                QDir dir(info.dir());
                // The folder is made when the first picture needs it, so a report without pictures
                // creates none.
                if (!dir.exists(picturesName) && !dir.mkdir(picturesName)) {
                    if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
                    return false;
                }
                // The number runs on across pages, so names do not repeat within a report. The
                // path is relative, which lets the HTML and its folder be moved together.
                const QString pic = QStringLiteral("%1/p%2.png").arg(picturesName).arg(++pictureNo);
                if (!o.Picture.save(dir.filePath(pic), "PNG")) {
                    if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
                    return false;
                }
                out += QStringLiteral("<img class=\"o\" style=\"%1\" src=\"%2\">\n").arg(style, pic.toHtmlEscaped());
                continue;
            }
            // Rich text objects come through here as well: they are written from Lines in the
            // object's own style, not from their runs.
            style += QStringLiteral("font-family:'%1';font-size:%2pt;color:%3;")
                         .arg(st.FontName.toHtmlEscaped())
                         .arg(st.FontSize)
                         .arg(css(ColorToRgb(st.FontColor)));
            if (st.CharSpacing != 0) style += QStringLiteral("letter-spacing:%1mm;").arg(st.CharSpacing * mm, 0, 'f', 2);
            if (st.FontStyle & 1) style += QStringLiteral("font-weight:bold;");
            if (st.FontStyle & 2) style += QStringLiteral("font-style:italic;");
            const int h = st.Alignment & 3;
            style += h == alRight ? QStringLiteral("text-align:right;")
                                  : h == alCenter ? QStringLiteral("text-align:center;") : QString();
            // In a flex column justify-content sets the vertical position, while text-align above
            // sets the horizontal one. Bottom is tested before middle, as in the renderer.
            style += QStringLiteral("display:flex;flex-direction:column;justify-content:%1;")
                         .arg(st.Alignment & alBottom ? QStringLiteral("flex-end")
                                                      : st.Alignment & alMiddle ? QStringLiteral("center")
                                                                                : QStringLiteral("flex-start"));
            out += QStringLiteral("<div class=\"o\" style=\"%1\"><span>%2</span></div>\n")
                       .arg(style, o.Lines.join(QLatin1Char('\n')).toHtmlEscaped());
        }
        out += QStringLiteral("</div>\n");
    }
    out += QStringLiteral("</body></html>\n");
    QSaveFile file(fileName);
    // The HTML is written after its pictures, so a picture that cannot be saved returns before the
    // target file is touched.
    if (!file.open(QIODevice::WriteOnly) || file.write(out.toUtf8()) < 0 || !file.commit()) {
        if (error) *error = QStringLiteral("文件不能创建，检查是否正在使用。");
        return false;
    }
    return true;
}

}  // namespace qv::rpt
