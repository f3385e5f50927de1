// mbrgrid: which COBOL programs use which copy members.
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/run_driver.h"
#include "run/run_state.h"

int main(int argc, char** argv) {
  // Before any file is opened, so that none takes a closed stream's place.
  mbrgrid::open_closed_standard_streams();
  mbrgrid::install_interrupt_cleanup();
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  // The run's state is large and lives for the whole run: set aside once.
  auto state = std::make_unique<mbrgrid::RunState>();
  mbrgrid::Platform platform{mbrgrid::standard_console(), mbrgrid::system_clock(),
                             mbrgrid::system_file_system()};
  return mbrgrid::run_driver(*state, platform, arguments);
}
