#include "platform/windows_api.h"

#include <cstdint>
#include <cstdio>

#include "platform/file_system.h"
#include "platform/file_system_win32.h"
#include "platform/size_limited_input.h"

namespace mbrgrid {

namespace {

// A file time (100 ns since 1601) in nanoseconds since 1970.
std::int64_t nanoseconds(const LARGE_INTEGER& time) {
  constexpr std::int64_t kFrom1601To1970 = 116444736000000000;
  return (time.QuadPart - kFrom1601To1970) * 100;
}

// The temporary matrix file while it exists, for the console control
// handler, which runs on a thread of its own. The handler keeps the lock once
// it has taken it: the run cannot put the matrix in place after the handler
// removed it, and the process ends with the handler.
struct InterruptNote {
  InterruptNote() { ::InitializeCriticalSection(&lock); }
  CRITICAL_SECTION lock;
  std::string temp_path;
};

InterruptNote& interrupt_note() {
  static InterruptNote note;
  return note;
}

// Holds the note while the temporary file and the note change together.
class NoteHeld {
 public:
  NoteHeld() { ::EnterCriticalSection(&interrupt_note().lock); }
  ~NoteHeld() { ::LeaveCriticalSection(&interrupt_note().lock); }
  NoteHeld(const NoteHeld&) = delete;
  NoteHeld& operator=(const NoteHeld&) = delete;
};

BOOL WINAPI remove_temp_on_interrupt(DWORD /*event*/) {
  InterruptNote& note = interrupt_note();
  ::EnterCriticalSection(&note.lock);
  // The file is open for writing with delete sharing: it goes when the
  // process ends, which the next handler, the system's, does now.
  if (!note.temp_path.empty()) ::DeleteFileA(note.temp_path.c_str());
  return FALSE;
}

bool is_separator(char c) {
  return c == '/' || c == '\\';
}

// The system's own text for an error code, without its closing period and
// line end: "The system cannot find the path specified".
std::string error_text(DWORD code) {
  char* buffer = nullptr;
  DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text.assign(buffer, length);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  if (text.empty()) text = "Windows error " + std::to_string(code);
  return text;
}

// An input file read to its size at open; closed when destroyed.
class Win32Input : public SizeLimitedInput {
 public:
  Win32Input(HANDLE opened, std::uint64_t size) : handle(opened) { start_limit(size); }
  ~Win32Input() override { ::CloseHandle(handle); }
  Win32Input(const Win32Input&) = delete;
  Win32Input& operator=(const Win32Input&) = delete;

 private:
  const HANDLE handle;

  long read_some(char* buffer, std::size_t capacity, std::string* error) override {
    // One ReadFile takes at most a DWORD; the reader's buffer is far smaller.
    DWORD wanted = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
    DWORD count = 0;
    if (!::ReadFile(handle, buffer, wanted, &count, nullptr)) {
      DWORD code = ::GetLastError();
      if (code == ERROR_HANDLE_EOF || code == ERROR_BROKEN_PIPE) return 0;
      *error = error_text(code);
      return -1;
    }
    return static_cast<long>(count);
  }
};

// The file a symbolic link (or a chain of them) at `path` leads to; `path`
// itself when it is no link or leads nowhere yet.
std::string followed_path(const std::string& path) {
  DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return path;
  }
  HANDLE handle =
      ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return path;
  char final_path[MAX_PATH + 8];
  DWORD length = ::GetFinalPathNameByHandleA(handle, final_path, sizeof final_path,
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  ::CloseHandle(handle);
  if (length == 0 || length >= sizeof final_path) return path;
  std::string followed(final_path, length);
  // "\\?\C:\..." as an ordinary path.
  if (followed.compare(0, 4, "\\\\?\\") == 0 && followed.size() > 6 && followed[5] == ':') {
    followed.erase(0, 4);
  }
  return followed;
}

// Opens `path` for reading: a file on disk, its handle and its size.
OpenResult open_for_reading(const std::string& path, HANDLE* opened, std::uint64_t* file_size) {
  HANDLE handle = ::CreateFileA(path.c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
      return OpenResult::kNotFound;
    }
    // A directory cannot be opened for reading: it is not refused, it is
    // not a file.
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      return OpenResult::kOtherError;
    }
    if (code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION ||
        code == ERROR_LOCK_VIOLATION) {
      return OpenResult::kPermissionDenied;
    }
    if (code == ERROR_TOO_MANY_OPEN_FILES) return OpenResult::kTooManyOpen;
    return OpenResult::kOtherError;
  }
  // A device (CON, a pipe) put in place of a file is not read.
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    ::CloseHandle(handle);
    return OpenResult::kOtherError;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle, &size) || size.QuadPart < 0) {
    ::CloseHandle(handle);
    return OpenResult::kOtherError;
  }
  *opened = handle;
  *file_size = static_cast<std::uint64_t>(size.QuadPart);
  return OpenResult::kOk;
}

// Calls visit(entry) for every entry of `directory`; false when it cannot be
// listed.
template <typename Visit>
bool for_each_entry(const std::string& directory, Visit visit) {
  WIN32_FIND_DATAA found;
  HANDLE search = ::FindFirstFileA(join_path(directory, "*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) {
    // The root of an empty drive has not even "." and "..".
    if (::GetLastError() != ERROR_FILE_NOT_FOUND) return false;
    DWORD attributes = ::GetFileAttributesA(join_path(directory, ".").c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  }
  do {
    visit(found);
  } while (::FindNextFileA(search, &found));
  bool ok = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(search);
  return ok;
}

// Writes all of `data` to `handle`; false with *error set when a write fails.
bool write_all(HANDLE handle, std::string_view data, std::string* error) {
  while (!data.empty()) {
    DWORD wanted = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
    DWORD count = 0;
    if (!::WriteFile(handle, data.data(), wanted, &count, nullptr)) {
      *error = error_text(::GetLastError());
      return false;
    }
    data.remove_prefix(count);
  }
  return true;
}

// The output file: a hidden temporary beside the final name, put in place
// only by commit(); removed when destroyed before that.
class Win32Output : public WritableFile {
 public:
  Win32Output() = default;
  ~Win32Output() override {
    if (output_ != INVALID_HANDLE_VALUE) ::CloseHandle(output_);
    remove_temp();
  }
  Win32Output(const Win32Output&) = delete;
  Win32Output& operator=(const Win32Output&) = delete;

  bool open(const std::string& given_path, std::string* error) {
    // A linked matrix is written through the link, beside the file it leads to.
    const std::string path = followed_path(given_path);
    // A read-only matrix is not replaced; the move would refuse it only once
    // the whole matrix had been written.
    DWORD existing = ::GetFileAttributesA(path.c_str());
    // Said as the other platforms say it.
    if ((existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) != 0) ||
        (!path.empty() && (path.back() == '/' || path.back() == '\\'))) {
      *error = "Is a directory";
      return false;
    }
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY) != 0 &&
        (existing & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      *error = error_text(ERROR_ACCESS_DENIED);
      return false;
    }
    final_path_ = path;
    // A short hidden name in the same directory: the move stays within one
    // volume, a final name near the length limit still gets a temporary one,
    // and a leftover is not found by a later search.
    std::string directory = path.substr(0, path.find_last_of("/\\:") + 1);
    DWORD process = ::GetCurrentProcessId();
    for (unsigned attempt = 0;; ++attempt) {
      char name[40];
      std::snprintf(name, sizeof name, ".mbrgrid-%lu-%u", static_cast<unsigned long>(process),
                    attempt);
      std::string temp = directory + name;
      NoteHeld held;
      // Delete sharing lets an interrupt remove the file while it is open.
      output_ = ::CreateFileA(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_HIDDEN, nullptr);
      if (output_ != INVALID_HANDLE_VALUE) {
        temp_path_ = temp;
        interrupt_note().temp_path = temp;
        return true;
      }
      DWORD code = ::GetLastError();
      // A leftover of an earlier run that had the same process id.
      if ((code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) && attempt < 100) continue;
      *error = "cannot create a file in " + (directory.empty() ? std::string(".\\") : directory) +
               ": " + error_text(code);
      return false;
    }
  }

  bool write(std::string_view data, std::string* error) override {
    return write_all(output_, data, error);
  }

  bool commit(std::string* error) override {
    HANDLE handle = output_;
    output_ = INVALID_HANDLE_VALUE;
    if (!::FlushFileBuffers(handle)) {
      *error = error_text(::GetLastError());
      ::CloseHandle(handle);
      remove_temp();
      return false;
    }
    if (!::CloseHandle(handle)) {
      *error = error_text(::GetLastError());
      remove_temp();
      return false;
    }
    NoteHeld held;
    if (!put_in_place()) {
      *error = error_text(::GetLastError());
      remove_temp();
      return false;
    }
    interrupt_note().temp_path.clear();
    temp_path_.clear();
    return true;
  }

 private:
  // An existing file is replaced keeping its attributes, its ACL and its
  // other streams; a new one takes the temporary's place written through to
  // the disk. Windows has no sync of a directory: MOVEFILE_WRITE_THROUGH is
  // as far as it goes.
  bool put_in_place() {
    // The replaced file's attributes are set here as well: not every
    // ReplaceFile carries them over, and the move does not.
    constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                            FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    DWORD existing = ::GetFileAttributesA(final_path_.c_str());
    DWORD kept = existing == INVALID_FILE_ATTRIBUTES ? 0 : existing & kKept;
    if (!::SetFileAttributesA(temp_path_.c_str(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL)) {
      return false;
    }
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        ::ReplaceFileA(final_path_.c_str(), temp_path_.c_str(), nullptr,
                       REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)) {
      return true;
    }
    // No file to replace (or it vanished meanwhile).
    return ::MoveFileExA(temp_path_.c_str(), final_path_.c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }

  void remove_temp() {
    NoteHeld held;
    if (!temp_path_.empty()) ::DeleteFileA(temp_path_.c_str());
    interrupt_note().temp_path.clear();
    temp_path_.clear();
  }

  HANDLE output_ = INVALID_HANDLE_VALUE;
  std::string final_path_;
  std::string temp_path_;
};

// Standard output: written at once; nothing is held back, and flushing a
// pipe would wait for its reader. It stays open for whoever writes it next.
class Win32StandardOutput : public WritableFile {
 public:
  explicit Win32StandardOutput(HANDLE handle) : handle_(handle) {}
  bool write(std::string_view data, std::string* error) override {
    return write_all(handle_, data, error);
  }
  bool commit(std::string* /*error*/) override { return true; }

 private:
  const HANDLE handle_;
};

class Win32FileSystem : public FileSystem {
 public:
  bool list_directory(const std::string& directory, std::vector<std::string>* names) override {
    // Every name is listed and the shared wildcard matcher picks: the system's
    // own matching also matches the 8.3 alias, so "*.CBL" would find X.CBLX.
    names->clear();
    return for_each_entry(
        directory, [&](const WIN32_FIND_DATAA& found) { names->emplace_back(found.cFileName); });
  }

  bool list_subdirectories(const std::string& directory, std::vector<std::string>* names) override {
    // A junction or a directory link is a reparse point: never entered, so a
    // walk cannot loop.
    constexpr DWORD kNotEntered =
        FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    names->clear();
    return for_each_entry(directory, [&](const WIN32_FIND_DATAA& found) {
      std::string_view name = found.cFileName;
      if (name == "." || name == "..") return;
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
      if ((found.dwFileAttributes & kNotEntered) != 0) return;
      names->emplace_back(name);
    });
  }

  bool is_ordinary_file(const std::string& directory, const std::string& name) override {
    if (is_device_name(name)) return false;
    std::string path = join_path(directory, name);
    DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return false;
    constexpr DWORD kNotOrdinary = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                   FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
    if ((attributes & kNotOrdinary) != 0) return false;
    if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return true;
    // A link: ordinary only when it leads to a file that can be opened.
    HANDLE handle =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION target;
    bool ordinary = ::GetFileInformationByHandle(handle, &target) &&
                    (target.dwFileAttributes & kNotOrdinary) == 0 &&
                    ::GetFileType(handle) == FILE_TYPE_DISK;
    ::CloseHandle(handle);
    return ordinary;
  }

  bool file_id(const std::string& path, FileId* id) override {
    HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    bool ok = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!ok) return false;
    *id = FileId{info.dwVolumeSerialNumber,
                 (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
    return true;
  }

  bool file_stamp(const std::string& path, FileStamp* stamp) override {
    HANDLE file =
        ::CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    bool ok = ::GetFileInformationByHandle(file, &info) != 0 &&
              ::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times) != 0;
    ::CloseHandle(file);
    if (!ok) return false;
    *stamp = FileStamp{
        FileId{info.dwVolumeSerialNumber,
               (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow},
        (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow,
        nanoseconds(times.LastWriteTime), nanoseconds(times.ChangeTime)};
    return true;
  }

  std::unique_ptr<InputFile> open_reader(const std::string& path, OpenResult* result) override {
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::uint64_t size = 0;
    *result = open_for_reading(path, &handle, &size);
    if (*result != OpenResult::kOk) return nullptr;
    return std::make_unique<Win32Input>(handle, size);
  }

  std::unique_ptr<WritableFile> create_output(const std::string& path,
                                              std::string* error) override {
    auto output = std::make_unique<Win32Output>();
    if (!output->open(path, error)) return nullptr;
    return output;
  }

  std::unique_ptr<WritableFile> standard_output(std::string* error) override {
    // The handle itself, not the C stream: no text mode stands between, so
    // CR LF stays CR LF and LF stays LF.
    HANDLE handle = ::GetStdHandle(STD_OUTPUT_HANDLE);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
      *error = error_text(handle == nullptr ? ERROR_INVALID_HANDLE : ::GetLastError());
      return nullptr;
    }
    return std::make_unique<Win32StandardOutput>(handle);
  }
};

}  // namespace

std::string join_path(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  // "C:" is the current directory of drive C: "C:NAME", not "C:\NAME".
  if (is_separator(directory.back()) || directory.back() == ':') return directory + name;
  return directory + "\\" + name;
}

bool is_device_name(std::string_view name) {
  // The part before the first period, less trailing spaces, decides: "NUL",
  // "nul.cbl" and "COM1 .TXT" all open a device, wherever they stand.
  std::string_view base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
  std::string word;
  for (char c : base) word.push_back(upper(c));
  if (word == "CON" || word == "PRN" || word == "AUX" || word == "NUL" || word == "CONIN$" ||
      word == "CONOUT$") {
    return true;
  }
  return word.size() == 4 && (word.compare(0, 3, "COM") == 0 || word.compare(0, 3, "LPT") == 0) &&
         word[3] >= '1' && word[3] <= '9';
}

void install_interrupt_cleanup() {
  interrupt_note();
  ::SetConsoleCtrlHandler(remove_temp_on_interrupt, TRUE);
}

FileSystem& system_file_system() {
  static Win32FileSystem files;
  return files;
}

}  // namespace mbrgrid
