#pragma once
// The process's resident memory for benchmarks that report bytes a node: the peak since the
// last reset, read from the kernel, and the reset that starts it again from what is held now.

namespace qv::bench {

// The peak resident size of the process since the last reset, in bytes.
double PeakBytes();
// The resident size now, in bytes.
double ResidentBytes();
// The peak starts again from what the process holds now, with what was freed before given
// back to the system first.
void ResetPeak();

}  // namespace qv::bench
