// What the standard console asks of the platform about its streams.
#ifndef MBRGRID_PLATFORM_STANDARD_STREAMS_H_
#define MBRGRID_PLATFORM_STANDARD_STREAMS_H_

#include <cstdio>

namespace mbrgrid {

// True when `stream` shows on a terminal (a console window on Windows).
bool stream_is_terminal(std::FILE* stream);

// True when the process started with its standard output closed: the
// harmless device that took its place (see open_closed_standard_streams) is
// no place for an answer.
bool standard_output_was_closed();
// True when the process started with its standard input closed: the device
// that took its place reads as empty, which is no list of anything.
bool standard_input_was_closed();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_STANDARD_STREAMS_H_
