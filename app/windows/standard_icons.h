#pragma once
// The style's standard icons asked for once: the style reads a standard icon from its image
// files at every call, and windows with many buttons and panels asked for the same few
// icons on every open.

#include <QIcon>
#include <QStyle>

class QWidget;

namespace qv::app {

// What AWidget->style()->standardIcon(APixmap) answers, kept per application style; a widget
// with a style of its own is asked every time.
QIcon StandardIcon(const QWidget* AWidget, QStyle::StandardPixmap APixmap);

}  // namespace qv::app
