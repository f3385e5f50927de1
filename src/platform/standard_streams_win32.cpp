#include "platform/windows_api.h"

#include <io.h>

#include "platform/console.h"
#include "platform/standard_streams.h"

namespace mbrgrid {

bool stream_is_terminal(std::FILE* stream) {
  // _isatty holds NUL for a terminal too; only a console has a console mode.
  intptr_t handle = ::_get_osfhandle(::_fileno(stream));
  DWORD mode = 0;
  return handle != -1 && ::GetConsoleMode(reinterpret_cast<HANDLE>(handle), &mode) != 0;
}

bool standard_output_was_closed() {
  return false;
}

// A closed standard input fails its first read here.
bool standard_input_was_closed() {
  return false;
}

void open_closed_standard_streams() {
  // Files are opened as handles of their own, never as the C runtime's
  // descriptors 0 to 2: a closed standard stream cannot be taken over.
}

}  // namespace mbrgrid
