#pragma once
// A colour chooser of the settings pages: a button that shows a stored colour (0x00BBGGRR,
// system colours 0xFF000000 + index) and opens the colour dialog on a click.

#include <QToolButton>

namespace qv::app {

// The colour dialog on a colour, run through the dialog answerer; true with the chosen colour
// (0x00BBGGRR) on OK. The shared data module's dialog is used when it exists.
bool ChooseTColor(QWidget* parent, qint32& color);

class TColorBox : public QToolButton {
    Q_OBJECT
public:
    explicit TColorBox(const QString& name, QWidget* parent = nullptr);
    qint32 Color() const { return FColor; }
    void SetColor(qint32 color);

private:
    void paintSwatch();
    qint32 FColor = 0;
};

}  // namespace qv::app
