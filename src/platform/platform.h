// The services of the platform a run uses, passed together.
#ifndef MBRGRID_PLATFORM_PLATFORM_H_
#define MBRGRID_PLATFORM_PLATFORM_H_

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/status_terminal.h"

namespace mbrgrid {

struct Platform {
  Console& console;
  Clock& clock;
  FileSystem& files;
  // Standard error as a terminal, for the progress line of a quiet run; none
  // in tests.
  StatusTerminal* terminal = nullptr;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_PLATFORM_H_
