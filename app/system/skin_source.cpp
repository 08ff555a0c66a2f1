#include "app/system/skin_source.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"

#include <QApplication>
#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTreeView>

namespace qv::app {

namespace {

TSkinSourceDlg* gSkinSource = nullptr;

constexpr qint32 sys(int index) { return static_cast<qint32>(0xFF000000u + static_cast<quint32>(index)); }
// System colour indexes.
enum { COLOR_SCROLLBAR = 0, COLOR_ACTIVECAPTION = 2, COLOR_INACTIVECAPTION = 3, COLOR_MENU = 4,
       COLOR_WINDOW = 5, COLOR_MENUTEXT = 7, COLOR_WINDOWTEXT = 8, COLOR_CAPTIONTEXT = 9,
       COLOR_HIGHLIGHT = 13, COLOR_HIGHLIGHTTEXT = 14, COLOR_BTNFACE = 15, COLOR_BTNSHADOW = 16,
       COLOR_BTNTEXT = 18, COLOR_BTNHIGHLIGHT = 20, COLOR_INFOTEXT = 23, COLOR_INFOBK = 24,
       COLOR_MENUBAR = 30 };

const std::array<qint32, TSkinSourceDlg::kThemeColorCount> kDefaultTheme = {
    sys(COLOR_WINDOWTEXT),   sys(COLOR_ACTIVECAPTION), sys(COLOR_INACTIVECAPTION),
    sys(COLOR_BTNFACE),      sys(COLOR_BTNTEXT),       sys(COLOR_BTNHIGHLIGHT),
    sys(COLOR_BTNHIGHLIGHT), sys(COLOR_BTNSHADOW),     sys(COLOR_BTNSHADOW),
    sys(COLOR_HIGHLIGHTTEXT), sys(COLOR_HIGHLIGHT),    sys(COLOR_HIGHLIGHTTEXT),
    sys(COLOR_HIGHLIGHT),    sys(COLOR_MENUBAR),       sys(COLOR_MENU),
    sys(COLOR_MENUTEXT),     sys(COLOR_BTNFACE),       sys(COLOR_CAPTIONTEXT),
    sys(COLOR_SCROLLBAR),    sys(COLOR_BTNTEXT),       0x00FFFF,
    0,                       clNone,                   0x00FFFF,
    sys(COLOR_WINDOW),       sys(COLOR_INFOBK),        sys(COLOR_INFOTEXT),
    sys(COLOR_INFOBK),       sys(COLOR_INFOTEXT)};

// The program's own edition texts.
QString ownString(int number) {
    switch (number) {
    case 0:
        return QStringLiteral("单位工程");
    case 1:
        return QStringLiteral("专业工程");
    // The about box's owner, rights, legal-warning and service-hotline lines.
    case 3:
        return QStringLiteral("软件所有者：TesmorPelvan软件有限公司");
    case 4:
        return QStringLiteral("Copyright © 2026 TesmorPelvan 保留所有权利。");
    case 5:
        return QStringLiteral("警告：本计算机程序受著作权法和国际条约保护。未经授权擅自复制或传播本程序的全部或部分，"
                              "将依法承担民事和刑事责任。");
    case 6:
        return QStringLiteral("服务热线：400-000-0000");
    default:
        return {};
    }
}

}  // namespace

QColor TColorToQColor(qint32 color) {
    const auto c = static_cast<quint32>(color);
    if (color == clNone)
        return QColor(Qt::transparent);
    if ((c & 0xFF000000u) == 0xFF000000u) {
        const QPalette p = QGuiApplication::palette();
        switch (c & 0xFF) {
        case COLOR_WINDOW: return p.color(QPalette::Base);
        case COLOR_WINDOWTEXT: return p.color(QPalette::Text);
        case COLOR_HIGHLIGHT: return p.color(QPalette::Highlight);
        case COLOR_HIGHLIGHTTEXT: return p.color(QPalette::HighlightedText);
        case COLOR_BTNFACE: case COLOR_MENU: case COLOR_MENUBAR: case COLOR_SCROLLBAR:
            return p.color(QPalette::Button);
        case COLOR_BTNTEXT: case COLOR_MENUTEXT: return p.color(QPalette::ButtonText);
        case COLOR_BTNSHADOW: return p.color(QPalette::Mid);
        case COLOR_BTNHIGHLIGHT: return p.color(QPalette::Light);
        case COLOR_INFOBK: return p.color(QPalette::ToolTipBase);
        case COLOR_INFOTEXT: return p.color(QPalette::ToolTipText);
        case COLOR_ACTIVECAPTION: case COLOR_INACTIVECAPTION: return p.color(QPalette::Window);
        case COLOR_CAPTIONTEXT: return p.color(QPalette::WindowText);
        default: return p.color(QPalette::Window);
        }
    }
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

TSkinSourceDlg* SkinSource() { return gSkinSource; }
void SetSkinSource(TSkinSourceDlg* skin) { gSkinSource = skin; }

qint32 GetThemeColor(int number) {
    if (gSkinSource)
        return gSkinSource->GetThemeColor(number);
    return number >= 0 && number < TSkinSourceDlg::kThemeColorCount ? kDefaultTheme[number] : 0;
}

TSkinSourceDlg::TSkinSourceDlg(const TClientSystem& system)
    : FProgramDir(system.GetProgramDir()),
      FResourceDir(system.GetExeDir() + QStringLiteral("/resource")),
      FDefaultColors(kDefaultTheme) {
    FSkin = std::make_unique<TzpSkin>();
    if (!system.FSkinAction)
        return;
    FSkin->SetSkinEngine(&FSkinEngine);
    TImageList* targets[] = {&ilMain, &ilDataBase, &ilObjects, &ilBudget, &ImageListStructTree,
                           &ilNewFile, &ililNewFilesm};
    for (int i = 0; i < TzpSkin::kSlotCount; ++i)
        FSkin->SetImageList(i, targets[i]);
    // A relative skin file name is taken in the skins folder, then in the program folder.
    QString file = system.FSkinFileName;
    if (QFileInfo(file).isRelative()) {
        const QString inSkins = system.GetSkinsDir() + QLatin1Char('/') + file;
        file = QFileInfo::exists(inSkins) ? inSkins : FProgramDir + QLatin1Char('/') + file;
    }
    if (!QFileInfo::exists(file)) {
        FLoadError = QStringLiteral("F1 %1").arg(file);
        WriteDebugLog(FLoadError);
        return;
    }
    try {
        if (FSkin->LoadFromFile(file))
            FSkinEngine.SetActive(true);
    } catch (const ESkinError& e) {
        // The images merged before the damage stay; the colours fall back to the standard.
        FLoadError = e.Message();
        WriteDebugLog(QStringLiteral("F2 ") + e.Message());
        FSkin = std::make_unique<TzpSkin>();
        FSkinEngine.SetActive(false);
    }
}

TSkinSourceDlg::~TSkinSourceDlg() {
    if (gSkinSource == this)
        gSkinSource = nullptr;
}

qint32 TSkinSourceDlg::GetThemeColor(int number) const {
    if (number < 0 || number >= kThemeColorCount)
        return 0;
    if (!IsSkinActive())
        return FDefaultColors[static_cast<size_t>(number)];
    // The engine's own table (0..19) is the standard one: its data block stays opaque.
    if (number < TzpSkin::kFirstColor)
        return FDefaultColors[static_cast<size_t>(number)];
    return FSkin->Color(number);
}

QString TSkinSourceDlg::GetResString(int number, const QString& defaultText) {
    const QString prefix = QString::number(number) + QLatin1Char('=');
    for (const QString& line : std::as_const(FCache))
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    QString text;
    QFile bundle(FResourceDir + QStringLiteral("/strings.txt"));
    if (bundle.open(QIODevice::ReadOnly)) {
        while (!bundle.atEnd()) {
            const QString line = QString::fromUtf8(bundle.readLine(4096)).trimmed();
            if (line.startsWith(prefix)) {
                text = line.mid(prefix.size()).left(255);
                break;
            }
        }
    }
    if (text.isEmpty()) {
        if (!defaultText.isEmpty())
            return defaultText;  // not cached: the next call asks again
        text = ownString(number);
    }
    if (!text.isEmpty())
        FCache << prefix + text;
    return text;
}

bool TSkinSourceDlg::GetResPicture(QImage& picture, const QString& name) const {
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return false;
    QString file = FResourceDir + QLatin1Char('/') + name + QStringLiteral(".jpg");
    if (!QFileInfo::exists(file))
        file = QStringLiteral(":/quantiva/") + name + QStringLiteral(".jpg");
    QImage image;
    if (!QFileInfo::exists(file) || !image.load(file, "JPEG"))
        return false;
    picture = image;
    return true;
}

void TSkinSourceDlg::SkinData2SkinControl(QWidget* control) const {
    auto* grid = qobject_cast<QTreeView*>(control);
    if (!grid)
        return;
    bool budgetGrid = false;
    for (const QMetaObject* m = grid->metaObject(); m; m = m->superClass())
        budgetGrid = budgetGrid || QByteArray(m->className()).endsWith("TBudgetTreeList");
    if (!budgetGrid)
        return;
    QPalette p = grid->palette();
    p.setColor(QPalette::Button, TColorToQColor(GetThemeColor(3)));
    p.setColor(QPalette::Highlight, TColorToQColor(GetThemeColor(12)));
    p.setColor(QPalette::HighlightedText, TColorToQColor(GetThemeColor(11)));
    p.setColor(QPalette::Inactive, QPalette::Highlight, TColorToQColor(GetThemeColor(13)));
    grid->setPalette(p);
    // The grid reads its line and editor colours from these properties.
    grid->setProperty("gridLineColor", TColorToQColor(GetThemeColor(22)));
    grid->setProperty("EditColor", TColorToQColor(GetThemeColor(24)));
}

void TSkinSourceDlg::ApplyToApplication(QApplication& app) const {
    if (!IsSkinActive())
        return;
    QPalette p = app.palette();
    p.setColor(QPalette::Base, TColorToQColor(GetThemeColor(24)));
    p.setColor(QPalette::ToolTipBase, TColorToQColor(GetThemeColor(25)));
    p.setColor(QPalette::ToolTipText, TColorToQColor(GetThemeColor(26)));
    app.setPalette(p);
}

// ---- the default package ----------------------------------------------------------------

namespace {

// Simple drawn icons: a coloured shape per image, in the program's own style.
QImage drawIcon(QSize size, int index) {
    static const QColor palette[] = {QColor(0x2E, 0x7D, 0xD2), QColor(0x43, 0xA0, 0x47),
                                     QColor(0xF5, 0x7C, 0x00), QColor(0x8E, 0x24, 0xAA),
                                     QColor(0xE5, 0x39, 0x35), QColor(0x00, 0x89, 0x7B)};
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor c = palette[index % 6];
    p.setPen(c.darker(140));
    p.setBrush(c);
    const QRectF r(1, 1, size.width() - 2, size.height() - 2);
    switch (index % 3) {
    case 0:
        p.drawRoundedRect(r, 2, 2);
        break;
    case 1:
        p.drawEllipse(r);
        break;
    default: {
        const QPointF tri[] = {{r.center().x(), r.top()}, {r.right(), r.bottom()}, {r.left(), r.bottom()}};
        p.drawPolygon(tri, 3);
    }
    }
    return image;
}

QByteArray drawPreview() {
    QImage image(160, 100, QImage::Format_RGB32);
    image.fill(QColor(0xF3, 0xF6, 0xFA));
    QPainter p(&image);
    p.fillRect(0, 0, 160, 18, QColor(0x2E, 0x7D, 0xD2));
    p.fillRect(0, 18, 160, 12, QColor(0xE3, 0xE8, 0xEF));
    p.setPen(QColor(0xC8, 0xD0, 0xDA));
    for (int y = 40; y < 100; y += 12)
        p.drawLine(8, y, 152, y);
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    // Without a JPEG writer on the machine the package has no preview.
    if (!image.save(&buffer, "JPEG", 85))
        return {};
    return jpeg;
}

}  // namespace

void WriteDefaultSkinPackage(const QString& path) {
    TzpSkin skin;
    skin.SetNote(QStringLiteral("默认皮肤"));
    skin.SetSkinData(QByteArray("quantiva default skin"));
    skin.SetPreview(drawPreview());
    skin.SetHasIcons(true);
    const QSize sizes[] = {{16, 16}, {16, 16}, {16, 16}, {16, 16}, {16, 16}, {32, 32}, {16, 16}};
    std::vector<std::unique_ptr<TImageList>> lists;
    for (int slot = 0; slot < TzpSkin::kSlotCount; ++slot) {
        lists.push_back(std::make_unique<TImageList>(sizes[slot]));
        for (int i = 0; i < 6; ++i)
            lists.back()->Add(drawIcon(sizes[slot], slot + i));
        skin.SetImageList(slot, lists.back().get());
    }
    // Colours 20..28: marked cells, marked text, grid lines, total cell, editors, further
    // cell backgrounds and texts.
    skin.SetColors({0x00CCFFFF, 0, 0x00E0D8D0, 0x0099EEFF, 0x00FFFFFF, 0x00F5EEE6, 0,
                    0x00DDF4FF, 0});
    QDir().mkpath(QFileInfo(path).absolutePath());
    skin.SaveToFile(path);
}

}  // namespace qv::app
