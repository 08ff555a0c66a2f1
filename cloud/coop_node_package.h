#pragma once
// Node packages: the content of one structure node of a cloud project as the collaboration
// server hands it out inside a "[loadstructnodesfromsvr]" exchange (the node's collaboration
// record, then a tree of storages and streams whose streams lie in the user's file store),
// fetched into a temporary compound file, and the merge of such a file into the open
// project. A merge is all or nothing: every record and page is read into new objects first,
// and only when all of them read does the document change.

#include <QByteArray>
#include <QString>
#include <functional>

namespace qv::cfb {
class Storage;
}
namespace qv::model {
class TStructNode;
}

namespace qv::cloud {

class TCoopConnection;

// Bounds of what a server may announce in a package.
inline constexpr qint64 NodePackageMaxRecordBytes = 4 * 1024 * 1024;
inline constexpr int NodePackageMaxDepth = 32;
inline constexpr int NodePackageMaxEntries = 20000;

// Fetches the package of node, right after "[@*@begin]" of an open exchange. True when a
// package file was written: fileName is then a new file in the system temporary folder
// (the caller deletes it) and record holds the node's collaboration record as the server
// sent it (stream form, Changed cleared), for the merge to give to the node. Otherwise
// status says why ("连接超时", "无内容更新", "错误码=<code>", "数据MD5校验出错",
// "打开Tesmor云流(JointClas)出错", ...) and the node is unchanged.
bool DownloadNodePackage(model::TStructNode* node, TCoopConnection& connection, QString& status,
                         QString& fileName, QByteArray& record);

// Reads a package tree from the connection into storage: a count line, then per entry a
// line "kind@*@name@*@size" (kind 0 a sub-storage read the same way; any other kind a
// stream followed by its object key and MD5 lines, fetched from the file store). Every
// announced line is read even after a failure, so that the exchange stays in step; the
// result is true only when every element was made and every object arrived whole. A null
// storage only consumes the tree.
bool ReadPackageTree(cfb::Storage* storage, TCoopConnection& connection, int depth = 0);

// Bounds of a whole project's tree, as of the structure download.
inline constexpr int ProjectTreeMaxDepth = 64;
inline constexpr int ProjectTreeMaxEntries = 200000;

// Reads a whole project's tree ("[openproject]") into storage like a package tree; the
// storages "root" and "u<n>" carry their collaboration record (a length line and the bytes)
// before their own tree, written to their stream "j". onEntry runs once per entry.
bool ReadProjectTree(cfb::Storage* storage, TCoopConnection& connection,
                     const std::function<void()>& onEntry = {});

// Merges a package laid out like a project file into the project of root: the version
// record, the file records, the root's own record with its pages and records, and the
// attachments. With a record from DownloadNodePackage the root takes it on success. False
// with message ("更新包无效", "s<n>读取出错。") and the document unchanged on failure.
bool ApplyRootPackage(model::TStructNode* root, const QString& fileName, QString& message,
                      const QByteArray& record = {});

// Merges a package laid out like one structure node's storage into node, read at the
// project's data version on the server. As above for the record, the result and failures.
bool ApplyNodePackage(model::TStructNode* node, const QString& fileName, QString& message,
                      const QByteArray& record = {});

}  // namespace qv::cloud
