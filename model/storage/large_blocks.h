#pragma once
// Large blocks (stream buffers, decoded pages, file images) of a process that reads and writes
// documents: each one gets a mapping of its own and goes back to the system whole when freed.
// The allocator's default raises that size limit each time such a block is freed, after which
// the next blocks of a large project's read and save are cut from the heaps, among the nodes
// made beside them, and the holes they leave stay resident for as long as the nodes do.

namespace qv::model {

// Blocks at or above this size get their own mapping.
inline constexpr int LargeBlockBytes = 1 << 20;

// Fixes the limit at LargeBlockBytes for the whole process; only the first call acts. Called
// where documents read and write their streams.
void KeepLargeBlocksMapped();

}  // namespace qv::model
