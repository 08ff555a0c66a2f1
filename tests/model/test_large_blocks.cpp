// Large blocks keep their own mappings once a document has read a stream: freeing one must not
// send the next ones into the heaps, where the holes they leave among a project's nodes stay
// resident.

#include "model/storage/large_blocks.h"
#include "model/storage/storage_utils.h"
#include "platform/storage/compound_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace qv;
using namespace qv::model;

#if defined(__GLIBC__)
namespace {
// The bytes held in mappings of their own.
size_t MappedBytes() { return mallinfo2().hblkhd; }

// Kept where the compiler cannot see, so that no pair of malloc and free is left out.
void* volatile gBlock = nullptr;

// Whether a block of ABytes, made after a larger one was freed, got a mapping of its own.
bool MappedAfterLargerFreed(size_t ABytes) {
    gBlock = std::malloc(ABytes * 4);
    std::free(gBlock);
    const size_t before = MappedBytes();
    gBlock = std::malloc(ABytes);
    const bool mapped = MappedBytes() >= before + ABytes;
    std::free(gBlock);
    return mapped;
}
}  // namespace

TEST(LargeBlocks, StayMappedAfterAStreamReadAndAFreedLargerBlock) {
    auto file = cfb::CompoundFile::createDetached();
    ASSERT_TRUE(file->root()->writeStream(QStringLiteral("s"), QByteArray(16, 'x')));
    ASSERT_TRUE(ReadStoredBytes(file->root(), QStringLiteral("s")));
    // At the limit and well above it; the larger block freed before each is what raised the
    // limit before.
    for (size_t bytes : {size_t(LargeBlockBytes), size_t(LargeBlockBytes) * 3, size_t(8) << 20})
        EXPECT_TRUE(MappedAfterLargerFreed(bytes)) << bytes;
}
#endif
