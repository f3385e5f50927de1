// How many processors the process may run on.
#ifndef MBRGRID_PLATFORM_CORES_H_
#define MBRGRID_PLATFORM_CORES_H_

namespace mbrgrid {

// The processors the process's affinity allows, at least 1.
unsigned available_cores();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_CORES_H_
