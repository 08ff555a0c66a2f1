#include "project_window/structure/struct_tree_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace qv::project_window {

namespace {

QColor captionColour(TStructCaptionColour c, const QPalette& palette) {
    switch (c) {
    case TStructCaptionColour::Selected: return palette.color(QPalette::HighlightedText);
    case TStructCaptionColour::Changed: return QColor(Qt::blue);
    case TStructCaptionColour::NoPower: return QColor(192, 192, 192);
    case TStructCaptionColour::Normal: break;
    }
    return QColor(Qt::black);
}

}  // namespace

TStructTreeDelegate::TStructTreeDelegate(TDescribe describe, QObject* parent)
    : QStyledItemDelegate(parent), FDescribe(std::move(describe)) {}

void TStructTreeDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    TStructItemDraw d = FDescribe ? FDescribe(index) : TStructItemDraw{};
    if (!d.HasNode) {
        QStyledItemDelegate::paint(p, option, index);
        return;
    }
    QStyleOptionViewItem opt(option);
    initStyleOption(&opt, index);
    const QWidget* w = opt.widget;
    QStyle* style = w ? w->style() : QApplication::style();
    d.Facts.Selected = opt.state & QStyle::State_Selected;
    const QFontMetrics fm(opt.font);
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, w);
    const int captionRight = std::min(textRect.right(), textRect.left() + fm.horizontalAdvance(opt.text) + 4);
    const int right = opt.rect.right();
    const int textWidth = d.Total.isEmpty() ? 0 : fm.horizontalAdvance(d.Total);
    const TStructItemLayout l = LayoutStructItem(d.Facts, right - captionRight, textWidth);

    const QColor caption = captionColour(l.Colour, opt.palette);
    opt.palette.setColor(QPalette::Text, caption);
    opt.palette.setColor(QPalette::HighlightedText, caption);
    style->drawControl(QStyle::CE_ItemViewItem, &opt, p, w);

    p->save();
    p->setFont(opt.font);
    if (l.Ellipsis) {
        if (!d.Total.isEmpty()) {
            p->setPen(Qt::black);
            p->drawText(QRect(captionRight, opt.rect.top(), fm.horizontalAdvance(QStringLiteral("...")) + 2,
                              opt.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("..."));
        }
    } else if (!d.Total.isEmpty()) {
        p->setPen(d.Facts.Selected ? opt.palette.color(QPalette::HighlightedText) : QColor(Qt::black));
        const QRect totalRect(right - l.TotalInset - textWidth, opt.rect.top(), textWidth, opt.rect.height());
        p->drawText(totalRect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, d.Total);
    }
    const int iconTop = opt.rect.top() + (opt.rect.height() - 16) / 2;
    if (l.Icon != TStructCloudIcon::None) {
        const QIcon icon = style->standardIcon(l.Icon == TStructCloudIcon::Checker ? QStyle::SP_DialogApplyButton
                                                                                  : QStyle::SP_FileDialogDetailedView,
                                               nullptr, w);
        icon.paint(p, QRect(right - 19, iconTop, 16, 16));
    }
    if (l.CommentIcon)
        style->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, w).paint(p, QRect(kStructCommentIconLeft, iconTop, kStructCommentIconSize,
                                                                            kStructCommentIconSize));
    p->restore();
}

}  // namespace qv::project_window
