#pragma once
// The rules of "统一设置报表参数" without its widgets: the combo indexes of the stored footer
// alignment and logo position, numbers typed into the fields, the font style bits and the
// logo picture's Base64 text.

#include <QByteArray>
#include <QString>

namespace qv::reports {

// Footer alignment 1, 2, 4 as combo index 0, 1, 2; any other value shows no selection (-1).
int FooterAlignIndex(int AAlign);
// The value of a combo index; no selection keeps AOld.
int FooterAlignOf(int AIndex, int AOld);
// Logo position 1, 4 as combo index 0, 1.
int LogoPositionIndex(int APosition);
int LogoPositionOf(int AIndex, int AOld);

// A margin typed as text; a text that is no number keeps AOld.
double MarginOf(const QString& AText, double AOld);
int WholeNumberOf(const QString& AText, int AOld);
// The shortest decimal form a margin is shown in.
QString MarginText(double AValue);

// Bits 1 bold, 2 italic, 4 underline, 8 strike-out.
int FontStyleBits(bool ABold, bool AItalic, bool AUnderline, bool AStrikeOut);

// The picture's bytes as Base64 with CR LF after every 76 characters, and back (line
// breaks ignored).
QString PictureText(const QByteArray& ABytes);
QByteArray PictureBytes(const QString& AText);

}  // namespace qv::reports
