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

// A clock that always tells the same date, for tests.
class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string yymmdd) : date_(std::move(yymmdd)) {}
  std::string date_yymmdd() override { return date_; }

 private:
  std::string date_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_CLOCK_H_
