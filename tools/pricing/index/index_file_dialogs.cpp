/*
 * Passes the index tools' file questions on to the shared data object; opening hands over an empty
 * string as third argument, saving hands over the proposed name and folder as given.
 */
#include "tools/pricing/index/index_file_dialogs.h"

#include "app/windows/share_data.h"

namespace qv::tools::pricing {

QString AskOpenIndexFile(const QString& AExt, const QString& AFilter) {
    app::TShareData* data = app::ShareData();
    return data ? data->AskOpenFileName(AExt, AFilter, QString()) : QString();
}

QString AskSaveIndexFile(const QString& AExt, const QString& AFilter, const QString& AProposed,
                         const QString& AFolder) {
    app::TShareData* data = app::ShareData();
    return data ? data->AskSaveOtherFileName(AExt, AFilter, AProposed, AFolder) : QString();
}

}  // namespace qv::tools::pricing
