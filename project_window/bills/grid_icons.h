#pragma once
// The bill grid's own image list: the icons of the 图示 column under their numbers and the
// pictures of the code column ("imgbillnew", "imgbillchange", "imgbillself").

#include <QPixmap>
#include <QString>

namespace qv::project_window {

// A 16 x 16 picture; a null pixmap for a number the list does not hold.
const QPixmap& GridIcon(int AIndex);
const QPixmap& GridPicture(const QString& AName);

}  // namespace qv::project_window
