/*
 * Checks whether a remembered run still holds, by its key, its output and what its files contain.
 * memo_key reduces a listing to a byte count and a checksum behind the run's own key, while
 * output_in_place compares file stamps. finds_as_remembered scans the listed files against the
 * loaded cache and stops at a difference. It alone changes the cache, and only after every result
 * has matched.
 */
#include "files/remembered_files.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "files/cache_bytes.h"
#include "files/parallel_scan.h"

namespace mbrgrid {

namespace {

// A checksum of texts given one after another, each told apart from the
// next by its length, without holding them all.
class ListingSum {
 public:
  // Adds the fields `write` writes to a CacheWriter.
  template <typename Write>
  void add(Write write) {
    // The first eight bytes are held for the length, known only once the fields are written. With
    // 13 bytes of fields, the piece is 21 bytes, the length says 13, and padding brings it to 24.
    // Since the length excludes the padding, zeros added here differ from zeros in a field.
    piece_.assign(8, '\0');
    CacheWriter out(piece_);
    write(out);
    const std::uint64_t size = piece_.size() - 8;
    for (int i = 0; i < 8; ++i) piece_[i] = static_cast<char>((size >> (8 * i)) & 0xff);
    // Whole words, so that the sum goes on over the next piece.
    piece_.resize((piece_.size() + 7) / 8 * 8, '\0');
    // The previous sum seeds the next, so the order of add() calls counts.
    sum_ = cache_checksum(piece_, sum_);
    bytes_ += piece_.size();
  }
  std::uint64_t sum() const { return sum_; }
  std::uint64_t bytes() const { return bytes_; }

 private:
  std::string piece_;
  std::uint64_t sum_ = 0;
  std::uint64_t bytes_ = 0;
};

}  // namespace

std::string memo_key(std::string_view run_key, const PassList& list) {
  ListingSum listed;
  const auto texts = [](CacheWriter& out, const std::vector<std::string>& texts) {
    out.list(texts, [&out](const std::string& text) { out.text(text); });
  };
  for (const Pass& pass : list.passes) {
    listed.add([&](CacheWriter& out) {
      out.text(pass.pattern);
      out.text(pass.library);
      out(pass.kind);
      out(pass.from_option);
      out(pass.from_first_line);
      out(pass.found_any);
      texts(out, pass.unlisted);
      out(pass.excluded);
      texts(out, pass.found_before);
      out.text(pass.nothing_found_reason);
      // The count marks where this pass's files end and the next pass begins.
      out.number(pass.files.size());
    });
    for (const PassFile& file : pass.files) {
      listed.add([&](CacheWriter& out) {
        out.text(file.name);
        out.text(file.shown_name);
        out.text(file.path);
        out(file.folder_list);
        out(file.folder_only);
      });
    }
  }
  listed.add([&](CacheWriter& out) {
    out(list.passed_over);
    out.text(list.output_input);
    out.text(list.cache_input);
    texts(out, list.found_as_both);
    out.list(list.program_folders, [&out](const auto& folder) {
      out.text(folder.first);
      out(folder.second);
    });
    out.list(list.folder_lists, [&out](const std::vector<FileRef>& refs) {
      out.list(refs, [&out](const FileRef& ref) {
        out(ref.pass);
        out(ref.file);
      });
    });
  });
  std::string key(run_key);
  CacheWriter out(key);
  out.number(listed.bytes());
  out.number(listed.sum());
  return key;
}

bool output_in_place(const RunMemo& memo, std::string_view output_path, FileSystem& files,
                     const ScanCache& cache) {
  if (memo.to_standard_output) return output_path.empty();
  FileStamp stamp;
  // The path is tested first, and the stamp is compared only once it has been filled in. An output
  // changed too close to the cache's writing fails trusted(), as does any stamp when no cache is
  // usable.
  return !output_path.empty() && files.file_stamp(std::string(output_path), &stamp) &&
         stamp == memo.output_stamp && cache.trusted(stamp);
}

// `rules` needs one element per pass, in the same order. *keep_again is set only when the result
// is true.
bool finds_as_remembered(const PassList& list, std::span<const ScanRules> rules, unsigned jobs,
                         FileSystem& files, ScanCache& cache, bool* keep_again) {
  std::vector<FileToScan> to_scan;
  to_scan.reserve(list.file_count());
  for (std::size_t p = 0; p < list.passes.size(); ++p) {
    const Pass& pass = list.passes[p];
    // This must equal the rule the entry was kept under, or the lookup misses it.
    const std::uint8_t rule = pass_rule(pass.kind, rules[p].from_first_line);
    for (const PassFile& file : pass.files) {
      to_scan.push_back(FileToScan{file.path, rules[p], rule});
    }
  }
  // Entry numbers start at 1, so 0 marks a file whose result is in read_again instead.
  std::vector<std::uint32_t> entries(to_scan.size(), 0);
  std::vector<std::unique_ptr<ScannedFile>> read_again(to_scan.size());
  std::uint64_t bytes_again = 0;
  std::atomic<bool> differs{false};
  const auto workers = static_cast<unsigned>(std::min<std::size_t>(jobs, to_scan.size()));
  scan_in_order(
      files, to_scan, workers, 0, differs, [](std::size_t, const ScannedFile&) {},
      [&](std::size_t index, const ScannedFile& result) {
        if (differs.load(std::memory_order_relaxed)) return;
        if (result.cache_entry != 0) {
          entries[index] = static_cast<std::uint32_t>(result.cache_entry);
        } else if (cache.finds_as_kept(to_scan[index].path, to_scan[index].cache_rule, result)) {
          // Copied because whether to keep it is known only after the last file.
          read_again[index] = std::make_unique<ScannedFile>(result);
          bytes_again += result.size_at_open;
        } else {
          differs.store(true, std::memory_order_relaxed);
        }
      },
      &cache);
  // Past this point each file has an entry or a copy, so the loop below never dereferences null.
  if (differs.load(std::memory_order_relaxed)) return false;
  *keep_again = bytes_again > cache.loaded_size() / 4;
  // With 4000 bytes loaded, 1000 read again is not enough and 1001 is.
  if (*keep_again) {
    // Unchanged entries are queued too, since save() writes only queued pieces.
    for (std::size_t i = 0; i < to_scan.size(); ++i) {
      if (entries[i] != 0) {
        cache.keep_loaded(entries[i]);
      } else {
        cache.keep(to_scan[i].path, to_scan[i].cache_rule, *read_again[i]);
      }
    }
  }
  return true;
}

}  // namespace mbrgrid
