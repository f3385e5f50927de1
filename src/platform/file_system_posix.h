// The POSIX file system with the output file's system calls replaced, for
// tests that make faults no real file system makes on demand.
#ifndef MBRGRID_PLATFORM_FILE_SYSTEM_POSIX_H_
#define MBRGRID_PLATFORM_FILE_SYSTEM_POSIX_H_

#include <memory>

#include "platform/file_system.h"
#include "platform/output_file_posix.h"

namespace mbrgrid {

std::unique_ptr<FileSystem> make_posix_file_system(const OutputCalls& calls);

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_FILE_SYSTEM_POSIX_H_
