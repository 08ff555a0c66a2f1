#pragma once
// A stored page read away from its document: the stream decoded and its lines built as a
// tree of their own on a worker thread, then handed to the page on the document's thread.
// The page takes the read as a read in place would leave it (its own record, its lines linked
// and given their ids there), so that many pages can be decoded and read at once while every
// change of the document happens on its thread in the pages' order.

#include <QByteArray>

#include <memory>
#include <vector>

namespace qv::model {

class TObjectNode;
class TSheetNode;

struct TDetachedPage {
    bool Ok = false;
    int Version = 0;
    // The decoded stream from its start to the end of the page's own record.
    QByteArray Self;
    std::vector<std::unique_ptr<TObjectNode>> Lines;
};

// Reads the stored bytes of APage's stream without touching APage or its document: only the
// page's decoding (a scrambled library page) is asked. Safe on any thread while the document's
// thread waits. Ok is false where a read in place would fail.
TDetachedPage ReadPageDetached(TSheetNode& APage, const QByteArray& AStored, int Aver);

// On the document's thread: the page reads its own record again from ARead.Self and takes the
// lines in their order. False when the record does not read (the page is then as a failed
// read in place leaves it).
bool AdoptDetachedPage(TSheetNode& APage, TDetachedPage& ARead);

}  // namespace qv::model
