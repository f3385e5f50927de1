// Path helpers of the Windows file system, shared with its tests.
#ifndef MBRGRID_PLATFORM_FILE_SYSTEM_WIN32_H_
#define MBRGRID_PLATFORM_FILE_SYSTEM_WIN32_H_

#include <string>
#include <string_view>

namespace mbrgrid {

// `directory` and `name` joined into one path. The directory may use "\" or
// "/" and may be a bare drive ("C:", the current directory of that drive); an
// empty one is the current directory.
std::string join_path(const std::string& directory, const std::string& name);

// True when Windows takes `name` for a device whatever directory it stands in
// (CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, with any extension).
bool is_device_name(std::string_view name);

}  // namespace mbrgrid

#endif  // MBRGRID_PLATFORM_FILE_SYSTEM_WIN32_H_
