#pragma once
// A tile of the start page: a picture (or, without one, its caption on a coloured face) that
// swaps to its hover picture under the mouse and names the main-window action it runs.

#include <QLabel>
#include <QPixmap>

namespace qv::app {

class TMyImage : public QLabel {
    Q_OBJECT
public:
    TMyImage(const QString& actionName, const QString& caption, QWidget* parent = nullptr);

    QString ActionName() const { return FActionName; }
    // Empty pictures leave the caption face.
    void SetPictures(const QPixmap& picture, const QPixmap& hover);
    bool Hovered() const { return FHovered; }

signals:
    void MouseEnter();
    void MouseLeave();
    void Clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void showState();

    QString FActionName;
    QPixmap FPicture, FHover;
    bool FHovered = false;
};

}  // namespace qv::app
