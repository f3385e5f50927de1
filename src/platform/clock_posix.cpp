/*
 * Gives the local date as six digits, through one shared clock object.
 */
#include <ctime>

#include "platform/clock.h"

namespace mbrgrid {

namespace {

class SystemClock : public Clock {
 public:
  std::string date_yymmdd() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    auto two_digits = [](int value) {
      return std::string{static_cast<char>('0' + value / 10 % 10),
                         static_cast<char>('0' + value % 10)};
    };
    // `tm_year` counts from 1900, so 2025 is 125 and gives "25"; `tm_mon` counts from 0, hence the
    // 1 added.
    return two_digits(local.tm_year % 100) + two_digits(local.tm_mon + 1) +
           two_digits(local.tm_mday);
  }
};

}  // namespace

Clock& system_clock() {
  static SystemClock clock;
  return clock;
}

}  // namespace mbrgrid
