// mbrgrid_completion FILE: writes the bash completion of mbrgrid to FILE. A
// step of the build, so that the completion knows every option of the table.
#include <memory>
#include <string>

#include "platform/console.h"
#include "platform/file_system.h"
#include "run/completion_script.h"

int main(int argc, char** argv) {
  mbrgrid::Console& console = mbrgrid::standard_console();
  if (argc != 2) {
    console.warn("usage: mbrgrid_completion FILE");
    return 1;
  }
  mbrgrid::FileSystem& files = mbrgrid::system_file_system();
  std::string error;
  std::unique_ptr<mbrgrid::WritableFile> output = files.create_output(argv[1], &error);
  if (output == nullptr || !output->write(mbrgrid::bash_completion_script(), &error) ||
      !output->commit(&error)) {
    console.warn(std::string("mbrgrid_completion: cannot write ") + argv[1] + ": " + error);
    return 1;
  }
  return 0;
}
