#pragma once
// The cell property dialog "单元格属性设置": every property of one cell of the report model,
// over the GUI-free form of cell_property_form.h.

#include "report_engine/designer/cell_property_form.h"
#include "report_engine/designer/report_field.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace qv::report::designer {

class TColorBox;

class TRepMemoPropertyDlg : public QDialog {
    Q_OBJECT
public:
    TRepMemoPropertyDlg(const TzpReportMemoView& cell, const TReportfields& fields, QWidget* parent = nullptr);
    // The controls as a form (what OK stores).
    TCellPropertyForm Form() const;
    QTabWidget* Tabs() const { return tabs_; }
    QPlainTextEdit* TextMemo() const { return text_; }
    QComboBox* StyleBox() const { return style_; }
    QComboBox* FontNameBox() const { return fontName_; }
    QComboBox* FontSizeBox() const { return fontSize_; }
    QComboBox* PlacesBox() const { return places_; }
    QLineEdit* FormatBox() const { return format_; }
    QCheckBox* Box(const QString& caption) const;
    // The font style boxes of "格式".
    QCheckBox* StyleBox(const QString& caption) const;
    QRadioButton* Radio(const QString& group, const QString& caption) const;
    QListWidget* HighlightList() const { return highlights_; }
    // The boxes of the tab "条件显示" ("透明", the style and line boxes) by caption.
    QCheckBox* HighlightBox(const QString& caption) const;
    QLineEdit* HighlightFormat() const { return highlightFormat_; }
    QLineEdit* HighlightText() const { return highlightText_; }
    QComboBox* HighlightAlign() const { return highlightAlign_; }
    void AddHighlight();
    void CheckScript();
    void SelectVariable();

private:
    void show(const TCellPropertyForm& form);
    void showHighlight(int index);
    void storeHighlight();
    TReportfields fields_;
    QList<TfrHighlightAttr> entries_;
    int32_t fontColor_ = 0, fillColor_ = 0;
    QSpinBox* spacing_ = nullptr;  // "折行间隔": the line spacing
    bool updating_ = false;
    QTabWidget* tabs_ = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPlainTextEdit* script_ = nullptr;
    QComboBox* style_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QComboBox* places_ = nullptr;
    QLineEdit* format_ = nullptr;
    QLineEdit* extents_[4] = {};
    QLineEdit* offsets_[2] = {};
    QComboBox* frameWidth_ = nullptr;
    QLineEdit* sideWidths_[4] = {};
    QLineEdit* unitVariable_ = nullptr;
    QLineEdit* unitCondition_ = nullptr;
    QListWidget* highlights_ = nullptr;
    QLineEdit* condition_ = nullptr;
    QCheckBox* conditionSelected_ = nullptr;
    TColorBox* fontColorBox_ = nullptr;
    TColorBox* fillColorBox_ = nullptr;
    TColorBox* highlightFont_ = nullptr;
    TColorBox* highlightBack_ = nullptr;
    QLineEdit* highlightFormat_ = nullptr;
    QLineEdit* highlightText_ = nullptr;
    QComboBox* highlightAlign_ = nullptr;
};

// Shows the dialog on the cell; stores everything and answers true on OK.
bool EditCellProperty(TzpReportMemoView& cell, const TReportfields& fields, QWidget* parent = nullptr);

}  // namespace qv::report::designer
