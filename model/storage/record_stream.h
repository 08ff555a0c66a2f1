#pragma once
// The version-first record streams of the model's small records: the version integer, then
// the body written or read through the component writer or reader.

#include "model/storage/budget_stroage.h"
#include "platform/filer/filer.h"

#include <type_traits>

namespace qv::model {

// Writes AVer and the body; false when the body says so or the writer failed.
template <class F>
bool SaveVersionedStream(QIODevice* AStream, int AVer, F&& ABody) {
    try {
        filer::TWriter writer(AStream);
        writer.WriteInteger(AVer);
        if constexpr (std::is_same_v<std::invoke_result_t<F, filer::TWriter&>, bool>) {
            if (!ABody(writer))
                return false;
        } else {
            ABody(writer);
        }
        writer.FlushBuffer();
        return true;
    } catch (const filer::EWriteError&) {
        return false;
    }
}

// Reads the version (140 and above raise TBudgetException) and the body; false on data
// that ends early or that the body refuses.
template <class F>
bool LoadVersionedStream(QIODevice* AStream, F&& ABody) {
    filer::TReader reader(AStream);
    try {
        const int version = ReadStreamVersion(reader);
        return ABody(reader, version);
    } catch (const filer::EReadError&) {
        return false;
    }
}

}  // namespace qv::model
