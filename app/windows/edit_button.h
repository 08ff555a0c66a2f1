#pragma once
// The edit box with a built-in button, used for values picked from a list or a dialog.

#include <QLineEdit>
#include <QWidget>

class QToolButton;

namespace qv::app {

class TEditButton : public QWidget {
    Q_OBJECT
public:
    explicit TEditButton(QWidget* parent = nullptr);
    QToolButton* Button() const { return FButton; }
    // The control that takes the focus for this button; cleared when it is freed.
    void SetFocusControl(QWidget* control);
    QWidget* FocusControl() const { return FFocusControl; }

signals:
    void OnClick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* FButton;
    QWidget* FFocusControl = nullptr;
};

class TBudgetEditButton : public QLineEdit {
    Q_OBJECT
public:
    explicit TBudgetEditButton(QWidget* parent = nullptr);

    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    void SetButtonGlyph(const QPixmap& glyph);
    int ButtonWidth() const { return FButtonWidth; }
    void SetButtonWidth(int width);
    bool ButtonVisible() const;
    void SetButtonVisible(bool visible);
    bool Ctl3D() const { return FCtl3D; }
    void SetCtl3D(bool on);
    TEditButton* EditButton() const { return FEditButton; }
    // Fires OnButtonClick.
    virtual void ButtonClick();

signals:
    void OnButtonClick();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    bool hasButtonClickHandler() const;
    void placeButton();

    TEditButton* FEditButton;
    int FButtonWidth = 16;
    bool FCtl3D = true;
};

}  // namespace qv::app
