// <windows.h> as every Windows file of the platform layer includes it: the
// lean set of declarations, and no min/max macros to clash with std::min.
#ifndef MBRGRID_PLATFORM_WINDOWS_API_H_
#define MBRGRID_PLATFORM_WINDOWS_API_H_

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#endif  // MBRGRID_PLATFORM_WINDOWS_API_H_
