#pragma once
// What the program does with a text the price assistant sent: the dispatch by identifier,
// the prices of "InputAllResRate" written into the resource summary, and the undo of the
// last batch from the copies kept before it.

#include "tools/pricing/assistant/zuvk_link.h"

#include <QJsonObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QObject;

namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::pricing {

using TZuvkCopies = std::vector<std::unique_ptr<model::TBasicItem>>;

// The project window as the handler sees it.
struct TZuvkSite {
    quint64 Handle = 0;            // the window's endpoint id, sent as WParam
    QObject* Window = nullptr;     // receives messages 1328 and 1329
    documents::TProjectFile* Project = nullptr;
    TZuvkCopies* Copies = nullptr; // the saved items of the last batch
    IZuvkGrid* Grid = nullptr;
    QString ProjectName;
    // Puts the client's window (its id) into the host panel; false on any failure.
    std::function<bool(qint64)> Embed;
};

// The project's index text that names its region.
QString ZuvkIndexText(const documents::TProjectFile& AProject);
// The project name of every message: the root structure node's name.
QString ZuvkProjectName(const documents::TProjectFile& AProject);

// Writes the received prices; nothing unless the project may be edited or calculated.
void ApplyZuvkPrices(const QJsonObject& AMessage, TZuvkSite& ASite);

// Restores every saved copy into the first grid row of its resource, field by field, with
// automatic calculation held off; recalculates the project when it was on. The copies stay.
void UndoZuvkBatchPrice(TZuvkSite& ASite);

// Dispatches one received text (a text that is no JSON object matches nothing).
void HandleZuvkMessage(TZuvkSite& ASite, const QString& AText);

}  // namespace qv::tools::pricing
