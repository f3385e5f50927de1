/*
 * Counts the processors in the process's affinity mask, or else those the system reports.
 */
#include "platform/cores.h"
#include "platform/windows_api.h"

namespace mbrgrid {

unsigned available_cores() {
  DWORD_PTR process_mask = 0;
  DWORD_PTR system_mask = 0;
  if (::GetProcessAffinityMask(::GetCurrentProcess(), &process_mask, &system_mask) &&
      process_mask != 0) {
    unsigned count = 0;
    // Each step clears the lowest set bit: 1011, 1010, 1000, 0 counts 3.
    for (; process_mask != 0; process_mask &= process_mask - 1) ++count;
    return count;
  }
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwNumberOfProcessors > 0 ? info.dwNumberOfProcessors : 1;
}

}  // namespace mbrgrid
