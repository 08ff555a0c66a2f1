#include "exchange/edition2007/import_budget2007.h"

#include "app/windows/message_boxes.h"
#include "exchange/edition2007/edition2007_source.h"

namespace qv::exchange {

QString Edition2007ReaderMissingText() {
    return QStringLiteral("本机未安装计价2007文件读取组件，无法导入。");
}

QString ImportBudget2007File(const QString& APath) {
    // Nothing is copied or shown before a reader is known to be there.
    std::unique_ptr<TEdition2007Source> source = CreateEdition2007Source();
    if (!source) {
        app::ShowInfo(Edition2007ReaderMissingText());
        return {};
    }
    // The walk over a reader's project is not part of this program yet: a registered reader
    // is only checked to open the file.
    if (!source->Open(APath))
        app::ShowError(QStringLiteral("文件载入失败"));
    return {};
}

}  // namespace qv::exchange
