// The line end of a text file for the tools of the platform: LF on POSIX
// systems, CR LF on Windows.
#ifndef MBRGRID_PLATFORM_TEXT_LINE_END_H_
#define MBRGRID_PLATFORM_TEXT_LINE_END_H_

#include <string_view>

namespace mbrgrid {

#ifdef _WIN32
inline constexpr std::string_view kTextLineEnd = "\r\n";
#else
inline constexpr std::string_view kTextLineEnd = "\n";
#endif

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_TEXT_LINE_END_H_
