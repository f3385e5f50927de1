#include "run/run_driver.h"

namespace mbrgrid {

// Until the processing loop lands, the run does nothing.
int run_driver(RunState& /*state*/, Platform& /*platform*/,
               const std::vector<std::string>& /*arguments*/) {
  return 0;
}

}  // namespace mbrgrid
