#pragma once
// The holder of the shared image lists, the skin engine with the configured skin package,
// the theme colours of custom-painted grids and panels, and the edition resources (texts by
// number and pictures by name from an optional resource bundle beside the program). It is
// never shown; one instance lives for the whole run.

#include "app/system/image_list.h"
#include "app/system/skin.h"

#include <QObject>
#include <QStringList>
#include <array>
#include <memory>

class QApplication;
class QColor;
class QImage;
class QWidget;

namespace qv::app {

class TClientSystem;

// TColor values: 0x00BBGGRR, system colours 0xFF000000 + index, none 0x1FFFFFFF.
constexpr qint32 clNone = 0x1FFFFFFF;
QColor TColorToQColor(qint32 color);

class TSkinSourceDlg : public QObject {
    Q_OBJECT
public:
    static constexpr int kThemeColorCount = 29;

    // Loads the configured package when skins are used. A missing or damaged package does
    // not stop the program: it keeps the standard look and the reason goes to the log.
    explicit TSkinSourceDlg(const TClientSystem& system);
    ~TSkinSourceDlg() override;

    qint32 GetThemeColor(int number) const;
    bool IsSkinActive() const { return FSkinEngine.Active(); }
    QString GetResString(int number, const QString& defaultText = QString());
    bool GetResPicture(QImage& picture, const QString& name) const;
    // Gives a control the theme colours (the program's tree-list grid).
    void SkinData2SkinControl(QWidget* control) const;
    // Applies the theme colours to the application's palette.
    void ApplyToApplication(QApplication& app) const;
    // The last reason the package was not applied; empty when it was.
    QString LoadError() const { return FLoadError; }
    QStringList ResourceCache() const { return FCache; }

    TImageList ilMain{QSize(16, 16)};
    TImageList ilDataBase{QSize(16, 16)};
    TImageList ilObjects{QSize(16, 16)};
    TImageList ilBudget{QSize(16, 16)};
    TImageList ImageListStructTree{QSize(16, 16)};
    TImageList ilNewFile{QSize(32, 32)};
    TImageList ililNewFilesm{QSize(16, 16)};
    TSkinEngine FSkinEngine;
    std::unique_ptr<TzpSkin> FSkin;

private:
    QString FProgramDir;
    QString FResourceDir;  // the bundle beside the program
    std::array<qint32, kThemeColorCount> FDefaultColors;
    QStringList FCache;  // "%d=%s"
    QString FLoadError;
};

// The skin window of the run (null before start-up step 10 and after exit).
TSkinSourceDlg* SkinSource();
void SetSkinSource(TSkinSourceDlg* skin);
qint32 GetThemeColor(int number);

// Writes the program's own default skin package (our pictures, our colours).
void WriteDefaultSkinPackage(const QString& path);

}  // namespace qv::app
