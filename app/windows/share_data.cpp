#include "app/windows/share_data.h"

#include "app/system/budget_error.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/base_childwin.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/progress_form.h"
#include "app/windows/select_dialogs.h"
#include "app/system/skin_source.h"
#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/files/version.h"
#include "model/nodes/object_node.h"
#include "platform/dataset/client_data_set.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"

#include <QBuffer>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

namespace qv::app {

namespace {

TShareData* gShareData = nullptr;

// Ends a wait window that was shown, on every way out.
struct TWaitGuard {
    bool Shown = false;
    ~TWaitGuard() {
        if (Shown)
            HideWaitForm();
    }
};

}  // namespace

QString FileKindFilter(int kind) {
    const QString ext = DocumentExtForKind(kind);
    return rtl::Format(QStringLiteral("%s(*.%s)|*.%s"), {DocumentKindName(kind), ext, ext});
}

TShareData* ShareData() { return gShareData; }
void SetShareData(TShareData* data) { gShareData = data; }

TShareData::TShareData(const TClientSystem& system, QObject* parent)
    : QObject(parent), BudgetDataBase(std::make_unique<documents::TBudgetDataBase>()) {
    FDataBaseSetting = system.FDataBaseSetting;
    FProgramDir = system.GetProgramDir();
    FProjectDir = system.GetProjectDir();
    BudgetDataBase->SetAppDir(system.GetProgramDir());
    BudgetDataBase->SetDataBaseDir(FDataBaseSetting);
    FLibGroupNames << QStringLiteral("全部");
    FLibGroupCodes << QStringLiteral("全部");

    dlgOpen = std::make_unique<TBudgetOpenDialog>();
    dlgOpen->setObjectName(QStringLiteral("dlgOpen"));
    dlgSave = std::make_unique<TBudgetSaveDialog>();
    dlgSave->setObjectName(QStringLiteral("dlgSave"));
    const bool skinActive = SkinSource() && SkinSource()->IsSkinActive();
    const auto shortcuts = FolderShortcuts(system);
    for (TBudgetOpenDialog* d : {static_cast<TBudgetOpenDialog*>(dlgOpen.get()),
                                 static_cast<TBudgetOpenDialog*>(dlgSave.get())}) {
        d->FKeepName = skinActive;
        for (const auto& [caption, folder] : shortcuts) {
            d->FShortcutCaptions << caption;
            d->FShortcutPaths << folder;
        }
        d->onPreview = [this](QObject* sender, const QString& file, QStringList& lines) {
            dlgOpenPreview(sender, file, lines);
        };
    }

    dlgOpenOther = std::make_unique<QFileDialog>();
    dlgOpenOther->setObjectName(QStringLiteral("dlgOpenOther"));
    dlgOpenOther->setFileMode(QFileDialog::ExistingFile);
    dlgSaveOther = std::make_unique<QFileDialog>();
    dlgSaveOther->setObjectName(QStringLiteral("dlgSaveOther"));
    dlgSaveOther->setAcceptMode(QFileDialog::AcceptSave);  // asks before overwriting
    dlgColor = std::make_unique<QColorDialog>();
    dlgColor->setObjectName(QStringLiteral("dlgColor"));
    for (auto& table : cdsTable)
        table = std::make_unique<dataset::TClientDataSet>();
}

TShareData::~TShareData() {
    if (gShareData == this)
        gShareData = nullptr;
}

QString TShareData::GetFileFilter() {
    QString filter = rtl::Format(QStringLiteral("%s|*.%s;*.%s;*.%s;*.%s"),
                                 {QStringLiteral("TesmorPelvan云计价软件"), QStringLiteral("yss"),
                                  QStringLiteral("qds"), QStringLiteral("deks"), QStringLiteral("cls")});
    for (int kind = 1; kind <= 4; ++kind)
        filter += QLatin1Char('|') + FileKindFilter(kind);
    filter += rtl::Format(QStringLiteral("|%s(*.%s)|*.*%s"),
                          {QStringLiteral("备份文件"), QStringLiteral("_bak"), QStringLiteral("_bak")});
    filter += QStringLiteral("|所有文件(*.*)|*.*");
    return filter;
}

QList<QPair<QString, QString>> TShareData::FolderShortcuts(const TClientSystem& s) {
    return {
        {QStringLiteral("工程文件"), s.GetProjectDir()},
        {QStringLiteral("数据库"), s.GetDataBaseDir()},
        {QStringLiteral("安装目录"), s.GetProgramDir()},
        {QStringLiteral("模板文件"), s.GetTemplatesDir()},
        {QStringLiteral("下载文件"), s.GetDownloadDir()},
        {QStringLiteral("换肤文件"), s.GetSkinsDir()},
        {QStringLiteral("备份文件"), s.GetBackupDir()},
        {QStringLiteral("临时文件"), s.GetTempDir()},
        {QStringLiteral("方案文件"), s.GetFormulaDir()},
    };
}

QString TShareData::AskOpenFileName(const QString& defaultExt, const QString& filter,
                                    const QString& initialDir) {
    TBudgetOpenDialog& d = *dlgOpen;
    d.SetFileName(QString());
    d.SetDefaultExt(defaultExt);
    d.SetFilter(filter);
    d.SetInitialDir(initialDir);
    return d.Execute() ? d.GetFileName() : QString();
}

QString TShareData::AskSaveFileName(const QString& defaultExt, const QString& filter,
                                    const QString& proposedName, const QString& initialDir) {
    TBudgetSaveDialog& d = *dlgSave;
    d.SetFileName(QString());
    d.SetDefaultExt(defaultExt);
    d.SetFilter(filter);
    d.SetInitialDir(initialDir);
    d.SetFileName(proposedName);
    return d.Execute() ? d.GetFileName() : QString();
}

QString TShareData::AskSaveOtherFileName(const QString& defaultExt, const QString& filter,
                                         const QString& proposedName, const QString& folder) {
    if (!dlgSaveOther)
        return QString();
    QString start;
    for (const QString& candidate : {LastExportDir, folder, FProjectDir})
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir()) {
            start = candidate;
            break;
        }
    QFileDialog& d = *dlgSaveOther;
    d.setDefaultSuffix(defaultExt);
    d.setNameFilter(filter);
    if (!start.isEmpty())
        d.setDirectory(start);
    // A bare proposed name is placed in the starting folder; a path keeps its own folder.
    const bool bare = QFileInfo(proposedName).isRelative() && !proposedName.contains(QLatin1Char('/'));
    d.selectFile(bare && !start.isEmpty() ? QDir(start).filePath(proposedName) : proposedName);
    if (ExecDialog(&d) != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    const QString chosen = d.selectedFiles().first();
    LastExportDir = QFileInfo(chosen).absolutePath();
    return chosen;
}

QStringList TShareData::FilePropertyLines(const QString& fileName) {
    documents::TVersion v;
    if (!cfb::CompoundFile::isCompoundFile(fileName) || !v.LoadfromStroageFile(fileName))
        return {QStringLiteral("错误:"), QStringLiteral(" 无法识别的文件格式。"),
                QStringLiteral(" 如工程文件，说明工程文件格式已损坏，无法打开。")};
    QStringList lines;
    lines << rtl::Format(QStringLiteral("文件存储版本:%d"), {v.readfilever})
          << rtl::Format(QStringLiteral("软件存储版本:%d"), {kStoredVersion})
          << rtl::Format(QStringLiteral("接口版本:%d"), {kInterfaceVersion});
    // Only that there is a password; the stored value is never shown.
    if (!v.OpenPassword.isEmpty())
        lines << QStringLiteral("文件打开需要密码。");
    QString saved;
    try {
        saved = rtl::DateTimeToStr(v.SaveTime);
    } catch (const std::exception&) {
        // A damaged time shows as empty.
    }
    lines << QStringLiteral("最后修改时间:") + saved;
    lines << QStringLiteral("创建该文件版本:") + v.CreatedByVersion;
    lines << QStringLiteral("最后修改该文件版本") + v.SavedByVersion;
    if (!v.TemplateMark.isEmpty())
        lines << rtl::Format(QStringLiteral("模板特符:%s"), {v.TemplateMark});
    lines << rtl::Format(QStringLiteral("安装目录名:%s"), {v.InstallDirName});
    if (v.IsCloudProject)
        lines << QStringLiteral("Tesmor云工程文件");
    return lines;
}

void TShareData::dlgOpenPreview(QObject*, const QString& fileName, QStringList& lines) const {
    lines << FilePropertyLines(fileName);
}

void TShareData::AddFieldDef(QList<dataset::TFieldDef>& defs, const QString& name,
                             dataset::TFieldType dataType, int size) {
    dataset::TFieldDef def;
    def.Name = name;
    def.DisplayLabel = name;
    def.DataType = dataType;
    def.Size = dataType == dataset::ftString ? size : 0;
    defs.append(def);
}

void TShareData::LoadLibraryIndex(bool showProgress) {
    FLibGroupNames = QStringList{QStringLiteral("全部")};
    FLibGroupCodes = QStringList{QStringLiteral("全部")};
    documents::TBudgetDataBase& db = *BudgetDataBase;
    db.ShortCutChars.clear();
    QFile index(QDir(db.GetDataBaseDir()).filePath(QStringLiteral("dbi")));
    if (!index.exists() || !index.open(QIODevice::ReadOnly))
        return;
    QBuffer bytes;
    bytes.setData(index.readAll());
    index.close();
    bytes.open(QIODevice::ReadOnly);
    if (!db.ReadIndexFile(&bytes))  // a too new list raises to the caller
        return;
    db.SetDataBaseDir(FDataBaseSetting);

    const int count = db.GetItemCount();
    TWaitGuard wait;
    if (showProgress) {
        ShowWaitForm(QStringLiteral("更新库索引..."), count);
        wait.Shown = true;
    }
    // Library files are resolved against the database folder by the database itself; the
    // process's current folder is never changed for it.
    documents::TDataBaseItem* group = nullptr;
    for (int i = 0; i < count; ++i) {
        QCoreApplication::processEvents();
        documents::TDataBaseItem* item = db.GetItems(i);
        if (item->Style < documents::LibraryLineStyle) {
            group = item;
            continue;
        }
        const QString file = item->GetFullFileName();
        documents::TVersion version;
        if (item->LocalFileName.isEmpty() || !QFileInfo(file).isFile() ||
            !version.LoadfromStroageFile(file))
            continue;
        item->LoadDataIndex();
        const bool hasProductCodes = version.ProductNo != 0 || version.ModuleNo != 0;
        if (hasProductCodes && group && !group->Name.isEmpty() && !FLibGroupNames.contains(group->Name)) {
            FLibGroupNames << group->Name;
            FLibGroupCodes << group->ShortCut;
        }
        if (!item->ShortCut.isEmpty() && !db.ShortCutChars.contains(item->ShortCut))
            db.ShortCutChars << item->ShortCut;
        if (group && group->DataIndex && item->DataIndex && group->DataIndex->fileType == model::ftNone &&
            item->DataIndex->fileType != model::ftNone)
            group->DataIndex->fileType = item->DataIndex->fileType;
        if (hasProductCodes && showProgress)
            SetWaitFormPosition(i + 1);
    }
}

std::unique_ptr<model::TObjectNode> TShareData::FindLibraryNode(
    const QString& code, documents::TFileTypeSet kinds, const QString& indStr, const QString& shortCut,
    const QString& bids, bool hasBeforeChar, const documents::TFileRule* rule) {
    documents::TBudgetDataBase& db = *BudgetDataBase;
    if (!db.SearchObject(code, kinds, indStr, shortCut, bids) || db.GetSearchDataIndexCount() == 0)
        return nullptr;
    const documents::TDataIndexItem* chosen = db.GetSearchDataIndexs(0);
    if (db.GetSearchDataIndexCount() > 1) {
        QList<TDataIndexRow> rows;
        for (int i = 0; i < db.GetSearchDataIndexCount(); ++i) {
            const documents::TDataIndexItem* hit = db.GetSearchDataIndexs(i);
            rows.append({hit->Code, hit->GetName(), hit->GetUnits(),
                         hit->Owner ? hit->Owner->FileName : QString()});
        }
        chosen = db.GetSearchDataIndexs(ShowSelectDataIndex(rows, FProgramDir));
        if (!chosen)
            return nullptr;
    }
    std::unique_ptr<model::TObjectNode> node = db.SearchObjectNode(chosen, hasBeforeChar, rule);
    if (node && node->Attrib == model::saSheet)
        return nullptr;
    return node;
}

bool TShareData::SaveLibraryIndex() {
    const QString path = QDir(BudgetDataBase->GetDataBaseDir()).filePath(QStringLiteral("dbi"));
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || !BudgetDataBase->WriteIndexFile(&out) || !out.commit()) {
        WriteDebugLog(QStringLiteral("库索引保存失败: ") + path);
        return false;
    }
    return true;
}

}  // namespace qv::app
