// Library lookups of the document until find and replace joins the program: without it no
// library can be searched, so the lookup answers as a document without a library database
// does (the results are emptied, nothing is found).
#include "documents/base_file.h"
#include "model/search_custom_node_list.h"

namespace qv::documents {

model::ISearchCustomNodeList* TBaseFile::LocalDataBase(const QString&, const QString&, bool) {
    LocalResults->FreeNodes();
    return nullptr;
}

model::IObjectNode* TBaseFile::LocalDataBaseResultObjectNode(const QString& ALocalStr,
                                                             const QString& ABid,
                                                             bool ADeleteed) {
    LocalResults->Clear();
    LocalDataBase(ALocalStr, ABid, ADeleteed);
    return nullptr;
}

}  // namespace qv::documents
