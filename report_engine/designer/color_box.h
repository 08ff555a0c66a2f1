#pragma once
// A colour chooser of the designer's dialogs: a button showing the stored colour (a colour
// value of the templates, 0x00BBGGRR) that opens the colour dialog through the library's
// dialog answerer.

#include <QToolButton>

namespace qv::report::designer {

// Template colours and Qt colours (system colours and "none" as black).
QColor TemplateColorToQt(int32_t color);
int32_t QtColorToTemplate(const QColor& color);

class TColorBox : public QToolButton {
    Q_OBJECT
public:
    explicit TColorBox(const QString& name, QWidget* parent = nullptr);
    int32_t Color() const { return color_; }
    void SetColor(int32_t color);  // shows it; no signal
    // Opens the colour dialog on the colour; true with the colour taken on OK.
    bool Choose();

signals:
    void ColorChosen(int32_t color);

protected:
    void changeEvent(QEvent* event) override;

private:
    void paintSwatch();
    int32_t color_ = 0;
};

}  // namespace qv::report::designer
