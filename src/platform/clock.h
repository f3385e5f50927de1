// The current local date, the only reading of the clock the run makes.
#ifndef MBRGRID_PLATFORM_CLOCK_H_
#define MBRGRID_PLATFORM_CLOCK_H_

#include <string>

namespace mbrgrid {

class Clock {
 public:
  virtual ~Clock() = default;
  // Six digits yymmdd: the last two digits of the year, the month, the day.
  virtual std::string date_yymmdd() = 0;
};

Clock& system_clock();

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_CLOCK_H_
