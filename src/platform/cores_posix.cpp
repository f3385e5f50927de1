/*
 * Counts the processors in the affinity mask, or else those online.
 */
#include <sched.h>
#include <unistd.h>

#include "platform/cores.h"

namespace mbrgrid {

unsigned available_cores() {
#ifdef CPU_COUNT
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
    int count = CPU_COUNT(&allowed);
    if (count > 0) return static_cast<unsigned>(count);
  }
#endif
  // Reached without CPU_COUNT or when the mask cannot be read.
  long online = ::sysconf(_SC_NPROCESSORS_ONLN);
  return online > 0 ? static_cast<unsigned>(online) : 1;
}

}  // namespace mbrgrid
