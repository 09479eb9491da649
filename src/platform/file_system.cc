/*
 * Hands out one shared, replaceable file system.
 */
#include "platform/file_system.h"

namespace gpa {
namespace {
FileSystem* installed = nullptr;
}  // namespace

FileSystem& file_system() { return installed != nullptr ? *installed : native_file_system(); }

// Null restores the native one; `files` must outlive its use.
void use_file_system(FileSystem* files) { installed = files; }

}  // namespace gpa
