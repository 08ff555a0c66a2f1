#pragma once
// "字体" of the watermark: the font name, size, style and colour of the watermark text.

#include "report_engine/model/zp_report.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QSpinBox;

namespace qv::report::designer {

class TColorBox;

class TWaterFontDlg : public QDialog {
    Q_OBJECT
public:
    explicit TWaterFontDlg(const TWaterContent& water, QWidget* parent = nullptr);
    QComboBox* NameBox() const { return name_; }
    QSpinBox* SizeBox() const { return size_; }
    QCheckBox* StyleBox(const QString& caption) const;  // "粗体", "斜体", "下划线", "删除线"
    TColorBox* ColorBox() const { return color_; }
    // The chosen font into the watermark (its text and placement stay).
    void Store(TWaterContent& water) const;

private:
    QComboBox* name_ = nullptr;
    QSpinBox* size_ = nullptr;
    TColorBox* color_ = nullptr;
};

// Shows the dialog; true with the font stored on OK.
bool EditWaterFont(TWaterContent& water, QWidget* parent = nullptr);
// The watermark's font as a Qt font (style bits 1 bold, 2 italic, 4 underline, 8 strike-out).
QFont WaterFont(const TWaterContent& water);

}  // namespace qv::report::designer
