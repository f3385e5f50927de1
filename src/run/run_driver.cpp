#include "run/run_driver.h"

namespace mbrgrid {

int run_driver(RunState& /*state*/, Platform& /*platform*/,
               const std::vector<std::string>& /*arguments*/) {
  return 0;
}

}  // namespace mbrgrid
