// The notes reader: MHT documents with encoded parts, and what shows for other notes.

#include "libraries/windows/mht_document.h"

#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

// Runs DecodeMht and TNotesBrowser over one shared message, whose first part is quoted-printable
// HTML and whose second is a base64 image that the HTML refers to by its content id. The browser
// picks HTML, MHT or plain text from the lines it is given.
const char* kMht =
    "MIME-Version: 1.0\r\n"
    "Content-Type: multipart/related;\r\n"
    "\tboundary=\"----=_NextPart_01\"\r\n"
    "\r\n"
    "------=_NextPart_01\r\n"
    "Content-Type: text/html; charset=\"utf-8\"\r\n"
    "Content-Transfer-Encoding: quoted-printable\r\n"
    "Content-Location: file:///C:/notes.htm\r\n"
    "\r\n"
    "<html><body><p>=E8=AF=B4=E6=98=8E</p><img src=3D\"cid:pic1\"> long=\r\n"
    " line</body></html>\r\n"
    "------=_NextPart_01\r\n"
    "Content-Type: image/png\r\n"
    "Content-Transfer-Encoding: base64\r\n"
    "Content-ID: <pic1>\r\n"
    "\r\n"
    "iVBORw0KGgo=\r\n"
    "------=_NextPart_01--\r\n";

TEST(MhtDocumentTest, DecodesTheRootPartAndFindsPartsByContentId) {
    const TMhtDocument doc = DecodeMht(QByteArray(kMht));
    ASSERT_TRUE(doc.IsMime);
    // The transfer encoding is undone first and the bytes are then read as UTF-8: six escaped
    // bytes become two characters.
    EXPECT_TRUE(doc.Html.contains(QStringLiteral("<p>说明</p>")));
    EXPECT_TRUE(doc.Html.contains(QStringLiteral("<img src=\"cid:pic1\"> long line")));  // soft break joined
    // The key is the Content-ID without its angle brackets and with "cid:" in front, so it equals
    // the address in the img tag.
    ASSERT_TRUE(doc.Parts.contains(QStringLiteral("cid:pic1")));
    EXPECT_EQ(doc.Parts.value(QStringLiteral("cid:pic1")), QByteArray::fromBase64("iVBORw0KGgo="));
    EXPECT_FALSE(DecodeMht("plain notes\r\nsecond line").IsMime);
}

TEST(MhtDocumentTest, NotesShowByTheirFirstLine) {
    TNotesBrowser browser;
    const QStringList html = {QStringLiteral("{%html%}"), QStringLiteral("<b>粗体</b>")};
    browser.ShowNotes(html, true);
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("粗体"));
    // Only exactly "{%html%}" marks HTML: another letter case is read as MHT, here no MIME.
    browser.ShowNotes({QStringLiteral("{%HTML%}"), QStringLiteral("<b>x</b>")}, true);
    EXPECT_EQ(browser.toPlainText(), QStringLiteral("{%HTML%}\n<b>x</b>"));
    browser.ShowNotes(QString::fromLatin1(kMht).split(QStringLiteral("\r\n")), true);
    EXPECT_TRUE(browser.toPlainText().contains(QStringLiteral("说明")));
    // A file address gives a null resource even while an MHT document is shown, so notes cannot
    // pull in local files.
    EXPECT_TRUE(browser.loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd"))).isNull());
    // An empty line replaces the previous notes with an empty view.
    browser.ShowNotes({QString()}, true);
    EXPECT_TRUE(browser.toPlainText().isEmpty());
}

}  // namespace
}  // namespace qv::libraries
