// mbrgrid: which COBOL programs use which copy members.
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_driver.h"

int main(int argc, char** argv) {
  // Before any file is opened, so that none takes a closed stream's place.
  mbrgrid::open_closed_standard_streams();
  mbrgrid::install_interrupt_cleanup();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  mbrgrid::Platform platform{mbrgrid::standard_console(), mbrgrid::system_clock(),
                             mbrgrid::system_file_system(), &mbrgrid::standard_status_terminal()};
  return mbrgrid::run_driver(platform, arguments);
}
