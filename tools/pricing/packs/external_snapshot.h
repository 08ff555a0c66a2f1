#pragma once
// The price page's host over the program's page-script object: the snapshot of every reading
// call that the page's script answers from, and the writing calls passed on to the object.

#include "tools/pricing/packs/external_container.h"

namespace qv::app {
class TMyExternal;
}

namespace qv::tools::pricing {

// Keys: recent, version, online, license {gid, code, passwd, username}, webHost, priceArea,
// pricePacksInet, packs [{guid, name, date (ms since the epoch), version, areaguid, filename}],
// hasDownLoad, share, skin [colours], system {Softbackadminid, pricepackareaname,
// pricepackareaguid, upgradever, appvind, hasdownload}, resHost.
QJsonObject ExternalSnapshot(app::TMyExternal& AObject);
// A host whose calls go to AObject, which must outlive it.
TExternalHost ExternalHostOf(app::TMyExternal& AObject);

}  // namespace qv::tools::pricing
