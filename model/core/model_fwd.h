#pragma once
// Forward declarations of the platform classes that the model's headers name, so that those
// headers stay light.

namespace qv::filer {
class TReader;
class TWriter;
}  // namespace qv::filer

namespace qv::cfb {
class CompoundFile;
class Storage;
}  // namespace qv::cfb
