/*
 * Checks target templates and fills them in for a program file. One scanner recognises the
 * placeholders for both jobs, so the check and the filling agree on what counts as one. Filling
 * copies the template's own text unchanged and leaves each name to a function passed in, which
 * either escapes it for make or takes it as it is.
 */
#include "writers/make_target.h"

#include "writers/make_path.h"

namespace mbrgrid {

namespace {

enum class Field { kPath, kName, kShownName, kNone };

// The field the placeholder at the start of `text` stands for, and its
// length.
Field placeholder(std::string_view text, std::size_t* length) {
  struct Known {
    std::string_view text;
    Field field;
  };
  // Matching is exact and heeds case, which is what tells {name} from {NAME}. No entry begins
  // another, so their order does not matter.
  constexpr Known kKnown[] = {
      {"{path}", Field::kPath}, {"{name}", Field::kName}, {"{NAME}", Field::kShownName}};
  for (const Known& known : kKnown) {
    if (text.starts_with(known.text)) {
      *length = known.text.size();
      return known.field;
    }
  }
  // *length is left as it was, so a caller must set it for this case itself.
  return Field::kNone;
}

// The extension goes first, then the directory: "app/batch/pay.cbl" gives "app/batch/pay" and then
// "pay".
std::string_view file_name_without_extension(std::string_view path) {
  std::string_view stem = path_without_extension(path);
  const std::size_t slash = stem.rfind('/');
  return slash == std::string_view::npos ? stem : stem.substr(slash + 1);
}

}  // namespace

bool check_make_target(std::string_view target, std::string* error) {
  for (std::size_t at = target.find('{'); at != std::string_view::npos;) {
    std::size_t length = 0;
    if (placeholder(target.substr(at), &length) == Field::kNone) {
      const std::size_t close = target.find('}', at);
      // The piece runs through the closing brace, or to the end of the text when there is none:
      // "{dir}/{name}.o" gives "{dir}", and "{path" gives "{path".
      const std::string_view piece =
          target.substr(at, close == std::string_view::npos ? close : close + 1 - at);
      // Appended, not "'" + ...: GCC 12 warns falsely of a restrict overlap.
      error->assign(1, '\'').append(piece).append("' is none of {path}, {name} and {NAME}");
      return false;
    }
    // The search goes on behind the placeholder, so its own brace is not found again.
    at = target.find('{', at + length);
  }
  return true;
}

namespace {

// The template with each placeholder's name handed to `put`; false as soon
// as `put` refuses one.
template <typename Put>
bool fill_template(std::string& line, std::string_view target, const FileEntry& file, Put put) {
  std::size_t at = 0;
  while (at < target.size()) {
    const std::size_t open = target.find('{', at);
    if (open == std::string_view::npos) {
      line.append(target.substr(at));
      return true;
    }
    line.append(target.substr(at, open - at));
    std::size_t length = 0;
    // Stays true for a literal brace, which has no name that could be refused.
    bool put_in = true;
    switch (placeholder(target.substr(open), &length)) {
      case Field::kPath:
        put_in = put(line, path_without_extension(file.path));
        break;
      case Field::kName:
        put_in = put(line, file_name_without_extension(file.path));
        break;
      case Field::kShownName:
        put_in = put(line, file.base_name);
        break;
      case Field::kNone:  // not a placeholder after all: kept as it stands
        length = 1;
        line.push_back('{');
        break;
    }
    if (!put_in) return false;
    at = open + length;
  }
  return true;
}

}  // namespace

bool append_make_target(std::string& line, std::string_view target, const FileEntry& file) {
  // The names are escaped for the target role, so one holding "*", which a prerequisite could
  // have, makes this return false.
  return fill_template(line, target, file, [](std::string& out, std::string_view name) {
    return append_make_path(out, name, MakeRole::kTarget);
  });
}

std::string make_target_name(std::string_view target, const FileEntry& file) {
  std::string name;
  // This function accepts every piece, so the result of fill_template needs no look.
  fill_template(name, target, file, [](std::string& out, std::string_view piece) {
    out.append(piece);
    return true;
  });
  return name;
}

}  // namespace mbrgrid
