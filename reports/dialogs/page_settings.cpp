/*
 * Converts between stored page settings and what the input fields show, as free functions without
 * state. Lookups that find nothing return -1, and the functions taking AOld hand it back for input
 * they cannot use, so an unknown stored value survives a load and save.
 */
#include "reports/dialogs/page_settings.h"

#include "platform/rtl/rtl.h"

namespace qv::reports {

namespace {
constexpr int kAligns[] = {1, 2, 4};
constexpr int kPositions[] = {1, 4};
constexpr int kBase64Line = 76;
}  // namespace

int FooterAlignIndex(int AAlign) {
    for (int i = 0; i < 3; ++i)
        if (kAligns[i] == AAlign)
            return i;
    return -1;
}

// Index 2 gives 4; index -1 gives AOld.
int FooterAlignOf(int AIndex, int AOld) { return AIndex >= 0 && AIndex < 3 ? kAligns[AIndex] : AOld; }

int LogoPositionIndex(int APosition) {
    for (int i = 0; i < 2; ++i)
        if (kPositions[i] == APosition)
            return i;
    return -1;
}

int LogoPositionOf(int AIndex, int AOld) { return AIndex >= 0 && AIndex < 2 ? kPositions[AIndex] : AOld; }

double MarginOf(const QString& AText, double AOld) { return rtl::StrToFloatDef(AText, AOld); }

int WholeNumberOf(const QString& AText, int AOld) { return rtl::StrToIntDef(AText, AOld); }

QString MarginText(double AValue) { return rtl::FloatToStr(AValue); }

int FontStyleBits(bool ABold, bool AItalic, bool AUnderline, bool AStrikeOut) {
    // Bold with underline gives 1 | 4 = 5.
    return (ABold ? 1 : 0) | (AItalic ? 2 : 0) | (AUnderline ? 4 : 0) | (AStrikeOut ? 8 : 0);
}

QString PictureText(const QByteArray& ABytes) {
    const QString plain = QString::fromLatin1(ABytes.toBase64());
    QString text;
    for (qsizetype at = 0; at < plain.size(); at += kBase64Line) {
        // The break goes before a line, not after it: 100 characters become lines of 76 and 24
        // with one CR LF between them and none at the end.
        if (at > 0)
            text += QStringLiteral("\r\n");
        text += plain.mid(at, kBase64Line);
    }
    return text;
}

QByteArray PictureBytes(const QString& AText) {
    QByteArray base64 = AText.toLatin1();
    base64.replace("\r", "").replace("\n", "");
    return QByteArray::fromBase64(base64);
}

}  // namespace qv::reports
