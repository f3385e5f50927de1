#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/console.h"
#include "platform/standard_streams.h"

namespace mbrgrid {

bool stream_is_terminal(std::FILE* stream) {
  return ::isatty(::fileno(stream)) == 1;
}

namespace {

bool output_was_closed = false;
bool input_was_closed = false;

}  // namespace

bool standard_output_was_closed() {
  return output_was_closed;
}

bool standard_input_was_closed() {
  return input_was_closed;
}

void open_closed_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    if (fd == STDOUT_FILENO) output_was_closed = true;
    if (fd == STDIN_FILENO) input_was_closed = true;
    // The lowest free descriptor is this one. It stays open across exec, as
    // standard streams do.
    int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

}  // namespace mbrgrid
