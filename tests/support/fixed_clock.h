// A clock that always tells the same date, for tests.
#ifndef MBRGRID_TESTS_SUPPORT_FIXED_CLOCK_H_
#define MBRGRID_TESTS_SUPPORT_FIXED_CLOCK_H_

#include <string>
#include <utility>

#include "platform/clock.h"

namespace mbrgrid {

class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string yymmdd) : date_(std::move(yymmdd)) {}
  std::string date_yymmdd() override { return date_; }

 private:
  std::string date_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_FIXED_CLOCK_H_
