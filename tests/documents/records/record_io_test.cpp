// Readers of the file-level records over damaged bytes: every prefix of a good record and
// every single-byte change of it is either read or refused, never a crash, a hang or an
// exception other than the refusal of a too new version.

#include "documents/records/check_list.h"
#include "documents/records/data_source_list.h"
#include "documents/records/macro_list.h"
#include "documents/records/report_list.h"
#include "model/core/budget_exception.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"

#include <functional>
#include <gtest/gtest.h>

namespace qv::documents {
namespace {

using model::TtheMemoryStream;

// One good record and the way to read it back. The bytes are kept uncompressed so that a changed
// byte lands in the record's own fields; changed after compression, it would mostly be stopped by
// decompression and the reader would hardly be tested.
struct Record {
    const char* name;
    QByteArray plain;                                  // the record's uncompressed bytes
    std::function<bool(const QByteArray&)> read;       // a read of uncompressed bytes
};

QByteArray Decompressed(const QByteArray& ABytes) {
    TtheMemoryStream memory(ABytes);
    EXPECT_TRUE(model::DecompressStream(&memory));
    return memory.Bytes();
}

QByteArray Compressed(const QByteArray& ABytes) {
    TtheMemoryStream memory(ABytes);
    model::CompressStream(&memory);
    return memory.Bytes();
}

// Each record is written at version 139 in a scope of its own. The readers capture nothing, so
// they stay usable after the lists that produced the bytes are gone.
std::vector<Record> Records() {
    std::vector<Record> records;
    {
        TMacroList list;
        TMacroItem* item = list.AddItem();
        item->Caption = QStringLiteral("宏");
        item->Script.Add(QStringLiteral("begin end."));
        item->DialogStream()->SetBytes("dialog");
        TtheMemoryStream mac;
        item->SavetoStream(&mac, 139);
        // An item file is compressed, so the reader packs the damaged bytes again before loading.
        // A new item for each read keeps one damaged read from affecting the next.
        records.push_back({"macro", Decompressed(mac.Bytes()), [](const QByteArray& b) {
                               TtheMemoryStream s(Compressed(b));
                               TMacroItem back;
                               return back.LoadfromStream(&s);
                           }});
    }
    {
        TReportList list;
        TReportItem* item = list.AddItem();
        item->Name = QStringLiteral("报表");
        item->DataSources()->GetItems(0)->CodeChoices.Add(QStringLiteral("U1"));
        TtheMemoryStream bytes(QByteArray("template"));
        item->SetReportStream(&bytes);
        TtheMemoryStream stream;
        list.SaveToStream(&stream, 139);
        records.push_back({"report list", Decompressed(stream.Bytes()), [](const QByteArray& b) {
                               TtheMemoryStream s(Compressed(b));
                               TReportList back;
                               return back.LoadfromStream(&s);
                           }});
    }
    {
        TCheckList list;
        auto item = std::make_unique<TCheckItem>();
        item->Name = QStringLiteral("检查");
        item->AddResultItem3(nullptr, 0, QStringLiteral("c"), {}, {}, {}, {}, 5);
        list.AddItem(std::move(item));
        TtheMemoryStream stream;
        list.SaveToStream(&stream, 139);
        // The check list's bytes are used just as they were saved, without the unpacking and
        // packing of the two records above.
        records.push_back({"check list", stream.Bytes(), [](const QByteArray& b) {
                               TtheMemoryStream s(b);
                               TCheckList back;
                               return back.LoadfromStream(&s);
                           }});
    }
    return records;
}

TEST(RecordReaders, DamagedBytesAreReadOrRefused) {
    for (const Record& r : Records()) {
        SCOPED_TRACE(r.name);
        // The unharmed record has to load first, or the refusals below would prove nothing.
        ASSERT_TRUE(r.read(r.plain));
        // The result is ignored on purpose: a changed byte inside a text, for example, can still
        // give a readable record. An exception of another type leaves the lambda and fails the
        // test.
        auto survives = [&](const QByteArray& bytes) {
            try {
                r.read(bytes);
            } catch (const model::TBudgetException&) {
                // A version byte turned into a too new version.
            }
        };
        // The loop ends one short of the full size, so every prefix lacks at least its last byte,
        // and n = 0 is empty input.
        for (qsizetype n = 0; n < r.plain.size(); ++n) {
            EXPECT_FALSE(r.read(r.plain.left(n))) << n;
            for (char value : {char(0x00), char(0x7f), char(0xff)}) {
                QByteArray changed = r.plain;
                changed[n] = value;
                survives(changed);
            }
        }
    }
}

}  // namespace
}  // namespace qv::documents
