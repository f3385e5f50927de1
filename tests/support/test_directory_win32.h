// For the Windows tests: a fresh directory under the user's temporary
// directory, removed with everything in it at the end.
#ifndef MBRGRID_TESTS_SUPPORT_TEST_DIRECTORY_WIN32_H_
#define MBRGRID_TESTS_SUPPORT_TEST_DIRECTORY_WIN32_H_

#include "platform/windows_api.h"

#include <string>
#include <string_view>

namespace mbrgrid {

class TestDirectory {
 public:
  // `label` makes the name unique among the tests of one process.
  explicit TestDirectory(std::string_view label) {
    char temp[MAX_PATH + 1];
    DWORD length = ::GetTempPathA(sizeof temp, temp);
    if (length == 0 || length >= sizeof temp) return;
    // GetTempPathA ends with a backslash.
    std::string path = std::string(temp, length) + "mbrgrid-test-" +
                       std::to_string(::GetCurrentProcessId()) + "-" + std::string(label);
    if (::CreateDirectoryA(path.c_str(), nullptr)) root_ = path;
  }
  ~TestDirectory() {
    if (!root_.empty()) remove_tree(root_);
  }
  TestDirectory(const TestDirectory&) = delete;
  TestDirectory& operator=(const TestDirectory&) = delete;

  bool ok() const { return !root_.empty(); }
  // A full path with a drive letter and backslashes: C:\...\Temp\mbrgrid-test-...
  const std::string& root() const { return root_; }
  std::string path(std::string_view name) const { return root_ + "\\" + std::string(name); }

  bool write(std::string_view name, std::string_view content) const {
    HANDLE file = ::CreateFileA(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool ok =
        ::WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
        written == content.size();
    return ::CloseHandle(file) && ok;
  }

  // The content of a file, or "<missing>".
  std::string read(std::string_view name) const {
    HANDLE file = ::CreateFileA(path(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return "<missing>";
    std::string content;
    char buffer[4096];
    DWORD count = 0;
    while (::ReadFile(file, buffer, sizeof buffer, &count, nullptr) && count > 0) {
      content.append(buffer, count);
    }
    ::CloseHandle(file);
    return content;
  }

  bool make_directory(std::string_view name) const {
    return ::CreateDirectoryA(path(name).c_str(), nullptr);
  }

  // Sets `attribute` on an entry. False when the file system does not keep
  // it: wine keeps DOS attributes only where the disk has extended attributes.
  bool set_attribute(std::string_view name, DWORD attribute) const {
    if (!::SetFileAttributesA(path(name).c_str(), attribute)) return false;
    DWORD now = ::GetFileAttributesA(path(name).c_str());
    // NORMAL is "no attribute": it reads back as nothing or as ARCHIVE.
    DWORD kept = attribute & ~static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL);
    return now != INVALID_FILE_ATTRIBUTES && (now & kept) == kept;
  }

 private:
  static void remove_tree(const std::string& directory) {
    WIN32_FIND_DATAA found;
    HANDLE search = ::FindFirstFileA((directory + "\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        std::string name = found.cFileName;
        if (name == "." || name == "..") continue;
        std::string entry = directory + "\\" + name;
        ::SetFileAttributesA(entry.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
          remove_tree(entry);
        } else {
          ::DeleteFileA(entry.c_str());
        }
      } while (::FindNextFileA(search, &found));
      ::FindClose(search);
    }
    ::RemoveDirectoryA(directory.c_str());
  }

  std::string root_;
};

}  // namespace mbrgrid

#endif  // MBRGRID_TESTS_SUPPORT_TEST_DIRECTORY_WIN32_H_
