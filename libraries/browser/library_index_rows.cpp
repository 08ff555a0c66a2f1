#include "libraries/browser/library_index_rows.h"

#include "platform/rtl/rtl.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace qv::libraries {

using documents::TDataBaseItem;

QStringList TLibraryIndexRows::Captions() {
    return {QStringLiteral("序号"), QStringLiteral("ABCD"), QStringLiteral("名称"),
            QStringLiteral("快捷键"), QStringLiteral("专业"), QStringLiteral("分部"),
            QStringLiteral("前缀"), QStringLiteral("特符"), QStringLiteral("库文件"), QString()};
}

documents::TDataBaseitemType TLibraryIndexRows::StyleOf(const QString& AText) {
    if (AText.isEmpty())
        return documents::LibraryLineStyle;
    const QChar c = AText.at(0).toUpper();
    if (c >= QLatin1Char('A') && c <= QLatin1Char('D'))
        return documents::TDataBaseitemType(c.unicode() - 'A');
    return documents::LibraryLineStyle;
}

QString TLibraryIndexRows::Text(int ARow, int AColumn) const {
    const TDataBaseItem* item = Item(ARow);
    if (!item)
        return {};
    switch (AColumn) {
    case colNo: return QString::number(ARow + 1);
    case colStyle:
        return item->Style < documents::LibraryLineStyle ? QString(QChar(u'A' + item->Style)) : QString();
    case colName: return item->Name;
    case colShortCut: return item->ShortCut;
    case colBid: return item->Bid;
    case colPartid: return rtl::FormatFloat(QStringLiteral("#"), item->Partid);
    case colBeforeChar: return item->ShortCutBeforeChar;
    case colLoadClass: return item->LoadClass;
    case colFile: return item->LocalFileName;
    case colError: return item->ErrorStr;
    default: return {};
    }
}

bool TLibraryIndexRows::IsEditable(int ARow, int AColumn) const {
    return Item(ARow) && AColumn > colNo && AColumn < ColumnCount;
}

bool TLibraryIndexRows::SetText(int ARow, int AColumn, const QString& AText) {
    TDataBaseItem* item = Item(ARow);
    if (!item)
        return false;
    auto setText = [&](QString& field) {
        if (rtl::SameText(field, AText))
            return false;
        field = AText;
        return true;
    };
    bool changed = false;
    switch (AColumn) {
    case colStyle: {
        const documents::TDataBaseitemType style = StyleOf(AText);
        changed = style != item->Style;
        item->Style = style;
        break;
    }
    case colName: changed = setText(item->Name); break;
    case colShortCut: changed = setText(item->ShortCut); break;
    case colBid: changed = setText(item->Bid); break;
    case colPartid: {
        const int value = rtl::StrToIntDef(rtl::Trim(AText), 0);
        changed = value != item->Partid;
        item->Partid = value;
        break;
    }
    case colBeforeChar: changed = setText(item->ShortCutBeforeChar); break;
    case colLoadClass: changed = setText(item->LoadClass); break;
    case colFile:
        changed = setText(item->LocalFileName);
        if (changed)
            item->ErrorStr.clear();
        break;
    default: break;  // the row number and the error text are only shown
    }
    if (changed) {
        FDataBase.IndexChanged();
        Modified = true;
    }
    return changed;
}

int TLibraryIndexRows::AddRow() {
    FDataBase.AddItem(std::make_unique<TDataBaseItem>(&FDataBase));
    Modified = true;
    return RowCount() - 1;
}

int TLibraryIndexRows::InsertRow(int ARow) {
    if (!Item(ARow))
        return AddRow();
    FDataBase.InsertItem(ARow, std::make_unique<TDataBaseItem>(&FDataBase));
    Modified = true;
    return ARow;
}

bool TLibraryIndexRows::DeleteRow(int ARow) {
    if (!Item(ARow))
        return false;
    FDataBase.DeleteItem(ARow);
    Modified = true;
    return true;
}

bool TLibraryIndexRows::ChooseFile(int ARow, const QString& APath) {
    TDataBaseItem* item = Item(ARow);
    if (!item || APath.isEmpty())
        return false;
    const QFileInfo info(APath);
    if (item->Name.isEmpty() || !item->ErrorStr.isEmpty())
        item->Name = info.completeBaseName();
    item->LocalFileName = QDir(DataBaseDir()).relativeFilePath(info.absoluteFilePath());
    item->ErrorStr.clear();
    FDataBase.IndexChanged();
    Modified = true;
    return true;
}

bool TLibraryIndexRows::IsGroupRow(int ARow) const {
    const TDataBaseItem* item = Item(ARow);
    return item && item->Style < documents::LibraryLineStyle;
}

bool TLibraryIndexRows::IsBroken(int ARow) const {
    const TDataBaseItem* item = Item(ARow);
    if (!item || item->Style < documents::LibraryLineStyle)
        return false;
    return !item->ErrorStr.isEmpty() || !QFileInfo(item->GetFullFileName()).isFile();
}

}  // namespace qv::libraries
