/*
 * Loads a watermark's font into a dialog, writes the choice back, and turns the stored values into
 * a QFont. The constructor copies a TWaterContent into the widgets and Store copies them back, so
 * the caller's watermark stays as it was until EditWaterFont sees the dialog confirmed. The style
 * travels as a bit mask that the check boxes and WaterFont both read.
 */
#include "report_engine/designer/water_font_dialog.h"

#include "report_engine/designer/color_box.h"
#include "report_engine/ui/library_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qv::report::designer {

namespace {
// WaterFont tests these bits as literals, so a change here has to be made there too.
const std::pair<const char*, int32_t> kStyles[] = {{"粗体", 1}, {"斜体", 2}, {"下划线", 4}, {"删除线", 8}};
}

TWaterFontDlg::TWaterFontDlg(const TWaterContent& water, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("字体"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    name_ = new QComboBox(this);
    QStringList families = QFontDatabase::families();
    std::reverse(families.begin(), families.end());
    name_->addItems(families);
    if (name_->findText(water.FontName) < 0) name_->addItem(water.FontName);  // a font this machine lacks stays
    name_->setCurrentIndex(name_->findText(water.FontName));
    form->addRow(QStringLiteral("字体："), name_);
    size_ = new QSpinBox(this);
    // The range goes first: a spin box starts with 0 to 99 and clamps its value, so a stored size
    // of 120 would otherwise become 99.
    size_->setRange(1, 400);
    size_->setValue(water.FontSize);
    form->addRow(QStringLiteral("大小："), size_);
    auto* styles = new QHBoxLayout;
    for (const auto& [caption, bit] : kStyles) {
        auto* b = new QCheckBox(QString::fromUtf8(caption), this);
        b->setChecked(water.FontStyle & bit);
        styles->addWidget(b);
    }
    form->addRow(QStringLiteral("样式："), styles);
    color_ = new TColorBox(QStringLiteral("颜色："), this);
    color_->SetColor(water.FontColor);
    form->addRow(QStringLiteral("颜色："), color_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定(&O)"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// The caption is the key and has to match exactly; another one gives null. Store relies on the
// constructor having made a box for each entry of kStyles.
QCheckBox* TWaterFontDlg::StyleBox(const QString& caption) const {
    for (QCheckBox* b : findChildren<QCheckBox*>())
        if (b->text() == caption) return b;
    return nullptr;
}

void TWaterFontDlg::Store(TWaterContent& water) const {
    water.FontName = name_->currentText();
    water.FontSize = size_->value();
    // Built up from zero, so a cleared box drops its bit: 粗体 and 下划线 checked give 1 | 4 = 5.
    water.FontStyle = 0;
    for (const auto& [caption, bit] : kStyles)
        if (StyleBox(QString::fromUtf8(caption))->isChecked()) water.FontStyle |= bit;
    water.FontColor = color_->Color();
}

bool EditWaterFont(TWaterContent& water, QWidget* parent) {
    TWaterFontDlg dlg(water, parent);
    if (!LibraryDesignDialog(dlg)) return false;
    dlg.Store(water);
    return true;
}

QFont WaterFont(const TWaterContent& water) {
    QFont f(water.FontName);
    // Qt refuses point sizes of 0 or less, hence the floor of 1.
    f.setPointSize(std::max(1, water.FontSize));
    f.setBold(water.FontStyle & 1);
    f.setItalic(water.FontStyle & 2);
    f.setUnderline(water.FontStyle & 4);
    f.setStrikeOut(water.FontStyle & 8);
    return f;
}

}  // namespace qv::report::designer
