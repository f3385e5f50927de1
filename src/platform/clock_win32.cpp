/*
 * Gives the local date as six digits, through one shared clock object.
 */
#include "platform/windows_api.h"

#include "platform/clock.h"

namespace mbrgrid {

namespace {

class SystemClock : public Clock {
 public:
  std::string date_yymmdd() override {
    SYSTEMTIME local;
    ::GetLocalTime(&local);
    auto two_digits = [](int value) {
      return std::string{static_cast<char>('0' + value / 10 % 10),
                         static_cast<char>('0' + value % 10)};
    };
    // `wYear` is the full year, so 2025 gives "25"; `wMonth` already counts from 1 and needs no
    // correction.
    return two_digits(local.wYear % 100) + two_digits(local.wMonth) + two_digits(local.wDay);
  }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace mbrgrid
