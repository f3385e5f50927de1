// What the standard console asks of the platform about its streams.
#ifndef MBRGRID_PLATFORM_STANDARD_STREAMS_H_
#define MBRGRID_PLATFORM_STANDARD_STREAMS_H_

#include <cstdio>

namespace mbrgrid {

// True when `stream` shows on a terminal (a console window on Windows).
bool stream_is_terminal(std::FILE* stream);

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_STANDARD_STREAMS_H_
