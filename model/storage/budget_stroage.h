#pragma once
// The storage protocol by which every stored object of a document reads and writes itself:
// named streams inside compound-file storages, plain streams and plain files.
//
// Record streams follow the version-first convention: SaveToStream writes the format
// version as an integer and then the fields at that version; LoadfromStream reads the
// version (ReadStreamVersion refuses 140 and above) and then the fields that version has.

#include "model/calc/calc_node.h"
#include "model/core/model_fwd.h"

#include <functional>

class QIODevice;

namespace qv::model {

class TtheMemoryStream;

class TBudgetStroage : public TCalcNode, public virtual IFileStroage {
public:
    // Stored bytes -> plain record stream, in place. Base: zlib decompression.
    virtual bool DecodeStream(TtheMemoryStream* AStream, int Aver);
    // Plain record stream -> stored bytes, in place. Base: zlib compression.
    virtual bool EncodeStream(TtheMemoryStream* AStream, int Aver);
    // What EncodeStream does at Aver, as a function of the bytes alone, so that a worker
    // thread may run it while the object goes on; a class that encodes otherwise answers
    // with its own. Base: zlib compression.
    using TStreamEncoding = std::function<bool(TtheMemoryStream*)>;
    virtual TStreamEncoding StreamEncoding(int Aver);

    // Reads the stream AName of AParent: false when it is missing, empty, undecodable or
    // unreadable (a too new version among them); the object then keeps whatever the failed
    // read left in it.
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    // The same from the stored bytes of such a stream (read earlier and kept).
    bool LoadfromStoredBytes(const QByteArray& AStored, int Aver);
    // Writes the object as the stream AName of AParent, replacing a stream of that name
    // (on disk when the caller commits the compound file). False when the object cannot be
    // written or encoded or the stream cannot be created; an existing stream of that name
    // is then left as it was.
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int Aver) override;
    // As SavetoStroage; inside a document's save the writing of the object runs on a worker
    // too, beside the rest of the save (a failure there fails the save). Only for an object
    // whose stream reads nothing but its own fields, which nothing changes until the save's
    // streams are finished.
    bool SavetoStroageAhead(cfb::Storage* AParent, const QString& AName, int Aver);

    // From a decoded stream positioned at its start. Base: false.
    virtual bool LoadfromStream(QIODevice* AStream);
    // The object in format version Aver. Base: writes nothing.
    virtual bool SaveToStream(QIODevice* AStream, int Aver);

    // The whole file, not decoded, through LoadfromStream; false when it cannot be read.
    // A too new version raises TBudgetException to the caller.
    bool Loadfromfile(const QString& AFileName) override;
    // SaveToStream at the current version, written as it is (not encoded) to a temporary
    // file beside the target that then replaces it; false when that fails.
    bool Savetofile(const QString& AFileName) override;
    // The stream AName of an existing compound file at version 0. A missing file gives
    // false and is not created.
    bool LoadfromStroageFile(const QString& AFileName, const QString& AName) override;

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

// Raises TBudgetException "无法打开高版本文件,请升级你的主程序。" for a version of 140 or above.
void CheckStreamVersion(int version);
// Reads the leading integer version of a record and checks it.
int ReadStreamVersion(filer::TReader& reader);

}  // namespace qv::model
