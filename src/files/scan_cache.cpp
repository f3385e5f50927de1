#include "files/scan_cache.h"

#include <algorithm>
#include <memory>

#include "files/cache_bytes.h"

namespace mbrgrid {

namespace {

// The first bytes of every cache, then the version of its layout, which
// changes whenever what is written changes.
constexpr std::string_view kMagic = "MBRGSCAN";
constexpr std::uint64_t kLayoutVersion = 3;
constexpr std::size_t kChecksumSize = 8;

// Where file times are kept in whole seconds, they may stand for any time
// in two of them (a FAT volume keeps even seconds only); elsewhere the
// clock that stamps files moves in ticks of a few milliseconds.
constexpr std::int64_t kCoarseResolutionNs = 2000000000;
constexpr std::int64_t kFineResolutionNs = 50000000;

// Writes are gathered into blocks of this size, a multiple of 8 as the
// checksum wants its pieces.
constexpr std::size_t kBlockSize = 1 << 20;

void write_stamp(CacheWriter& out, const FileStamp& stamp) {
  out(stamp.id.device);
  out(stamp.id.number);
  out(stamp.size);
  out(stamp.modified_ns);
  out(stamp.changed_ns);
}

void read_stamp(CacheReader& in, FileStamp& stamp) {
  in(stamp.id.device);
  in(stamp.id.number);
  in(stamp.size);
  in(stamp.modified_ns);
  in(stamp.changed_ns);
}

std::size_t slot_hash(std::string_view path, std::uint8_t rule) {
  return std::hash<std::string_view>{}(path) ^ (std::size_t{rule} * 0x9E3779B97F4A7C15u);
}

std::string header(std::string_view options_key, std::size_t entries) {
  std::string bytes(kMagic);
  CacheWriter out(bytes);
  out.number(kLayoutVersion);
  out.text(MBRGRID_VERSION);
  out.text(options_key);
  out.number(entries);
  return bytes;
}

// A remembered run as the cache keeps it, after the entries: its fields,
// the console's record last, its bytes as they are.
std::string memo_fields(const RunMemo& memo) {
  std::string bytes;
  CacheWriter out(bytes);
  out.text(memo.key);
  out(memo.exit_status);
  out(memo.to_standard_output);
  write_stamp(out, memo.output_stamp);
  out.number(memo.console.size());
  return bytes;
}

bool read_memo(CacheReader& in, RunMemo& memo) {
  memo.key.assign(in.text());
  in(memo.exit_status);
  in(memo.to_standard_output);
  read_stamp(in, memo.output_stamp);
  memo.console = in.text();
  return in.good();
}

// The bytes of what the scan of a file found, as an entry keeps them,
// appended to `bytes`.
void append_result(const ScannedFile& result, std::string& bytes) {
  CacheWriter out(bytes);
  ScannedFile::each_field(result, out);
}

std::string result_bytes(const ScannedFile& result) {
  std::string bytes;
  append_result(result, bytes);
  return bytes;
}

// The whole of a file that opened, read to its end without a failure.
bool worth_keeping(const ScannedFile& result) {
  return result.stamp.id.number != 0 && !result.skipped && result.opened == OpenResult::kOk &&
         !result.outcome.read_failed && !result.outcome.stopped && !result.held_more;
}

// The blocks of a cache being written, with their checksum.
class BlockWriter {
 public:
  explicit BlockWriter(WritableFile& output) : output_(output) { block_.reserve(kBlockSize); }
  bool add(std::string_view bytes, std::string* error) {
    while (!bytes.empty()) {
      const std::size_t room = kBlockSize - block_.size();
      block_.append(bytes.substr(0, room));
      bytes.remove_prefix(std::min(room, bytes.size()));
      if (block_.size() == kBlockSize && !flush(error)) return false;
    }
    return true;
  }
  bool finish(std::string* error) {
    if (!flush(error)) return false;
    std::string sum(kChecksumSize, '\0');
    for (std::size_t i = 0; i < kChecksumSize; ++i) {
      sum[i] = static_cast<char>((checksum_ >> (8 * i)) & 0xff);
    }
    return output_.write(sum, error);
  }

 private:
  bool flush(std::string* error) {
    if (block_.empty()) return true;
    checksum_ = cache_checksum(block_, checksum_);
    const bool written = output_.write(block_, error);
    block_.clear();
    return written;
  }
  WritableFile& output_;
  std::string block_;
  std::uint64_t checksum_ = 0;
};

}  // namespace

std::string scan_options_key(const ScanRules& rules, std::span<const std::string> libraries) {
  std::string key;
  CacheWriter out(key);
  out(rules.any_case);
  out(rules.sql_include);
  out(rules.whole_names);
  out(rules.format);
  out(rules.directives);
  out(rules.statements);
  out.list(libraries, [&out](const std::string& library) { out.text(library); });
  return key;
}

std::uint8_t pass_rule(FileKind kind, bool from_first_line) {
  return static_cast<std::uint8_t>((kind == FileKind::kCopyMember ? 2 : 0) |
                                   (from_first_line ? 1 : 0));
}

std::string ScanCache::load() {
  const std::string passed_over = "; every file is read and the cache written anew";
  FileStamp before;
  if (!files_.file_stamp(path_, &before)) {
    return "the cache " + path_ + " does not exist" + passed_over;
  }
  std::string error;
  if (!read_cache(before.size, &error)) {
    loaded_ = {};
    return "the cache " + path_ + " cannot be read: " + error + passed_over;
  }
  FileStamp after;
  if (!files_.file_stamp(path_, &after) || !(after == before) || loaded_.size() != before.size) {
    // Another run put its cache in place meanwhile: its time is not the
    // time of what was read.
    loaded_ = {};
    return "the cache " + path_ + " changed while it was read" + passed_over;
  }
  written_ns_ = before.modified_ns;
  resolution_ns_ = written_ns_ % 1000000000 == 0 ? kCoarseResolutionNs : kFineResolutionNs;
  std::string why = read_entries();
  if (!why.empty()) {
    has_memo_ = false;
    memo_ = RunMemo();
    entries_ = {};
    kept_ = {};
    slots_ = {};
    loaded_ = {};
    return "the cache " + path_ + " " + why + passed_over;
  }
  usable_ = true;
  return {};
}

bool ScanCache::read_cache(std::uint64_t size, std::string* error) {
  OpenResult opened = OpenResult::kOk;
  std::unique_ptr<InputFile> input = files_.open_reader(path_, &opened);
  if (input == nullptr) {
    *error = open_result_reason(opened);
    return false;
  }
  // A byte more than the stamp's size, to see that the file grew.
  buffer_ = SystemBuffer(static_cast<std::size_t>(size) + 1);
  if (buffer_.data() == nullptr) {
    *error = "no memory for it";
    return false;
  }
  std::size_t got = 0;
  for (;;) {
    const long read = input->read(buffer_.data() + got, buffer_.size() - got, error);
    if (read < 0) return false;
    if (read == 0) break;
    got += static_cast<std::size_t>(read);
    if (got == buffer_.size()) break;
  }
  loaded_ = std::string_view(buffer_.data(), got);
  return true;
}

std::string ScanCache::read_entries() {
  const std::string_view bytes = loaded_;
  if (bytes.substr(0, kMagic.size()) != kMagic) return "is not a scan cache of this tool";
  CacheReader in(bytes.substr(kMagic.size()));
  const std::uint64_t layout = in.number();
  const std::string_view version = in.text();
  if (!in.good()) return "is damaged";
  if (layout != kLayoutVersion || version != MBRGRID_VERSION) {
    return "was written by another version of this tool";
  }
  // Offsets are kept in 32 bits.
  if (bytes.size() < kMagic.size() + kChecksumSize || bytes.size() > 0xffffffffu) {
    return "is damaged";
  }
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumSize);
  std::uint64_t sum = 0;
  for (std::size_t i = 0; i < kChecksumSize; ++i) {
    sum |= std::uint64_t{static_cast<unsigned char>(bytes[body.size() + i])} << (8 * i);
  }
  // The sum as written: block by block.
  std::uint64_t checksum = 0;
  for (std::size_t at = 0; at < body.size(); at += kBlockSize) {
    checksum = cache_checksum(body.substr(at, kBlockSize), checksum);
  }
  if (checksum != sum) return "is damaged";
  CacheReader entries(body.substr(kMagic.size()));
  entries.number();
  entries.text();
  if (entries.text() != options_key_) return "was kept under other options";
  const std::uint64_t count = entries.number();
  if (!entries.good() || count > body.size()) return "is damaged";
  entries_ = SystemArray<Entry>(count);
  kept_ = SystemArray<std::uint8_t>(count);
  std::size_t slots = 16;
  while (slots < 2 * count) slots *= 2;
  slots_ = SystemArray<std::uint32_t>(slots);
  if (entries_.size() != count || kept_.size() != count || slots_.size() != slots) {
    return "cannot be held in memory";
  }
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = kMagic.size() + entries.offset();
    const std::string_view path = entries.text();
    const std::uint64_t rule = entries.number();
    FileStamp stamp;
    read_stamp(entries, stamp);
    entries.text();
    if (!entries.good() || rule > 0xff) return "is damaged";
    entries_[i] = Entry{static_cast<std::uint32_t>(start),
                        static_cast<std::uint32_t>(kMagic.size() + entries.offset() - start)};
    std::size_t slot = slot_hash(path, static_cast<std::uint8_t>(rule)) & (slots - 1);
    while (slots_[slot] != 0) slot = (slot + 1) & (slots - 1);
    slots_[slot] = static_cast<std::uint32_t>(i + 1);
  }
  const std::uint64_t memos = entries.number();
  if (memos > 1) return "is damaged";
  if (memos == 1) {
    if (!read_memo(entries, memo_)) return "is damaged";
    has_memo_ = true;
  }
  if (!entries.good() || !entries.at_end()) return "is damaged";
  return {};
}

ScanCache::EntryFields ScanCache::fields_of(const Entry& entry) const {
  // Read once whole when loaded: every entry reads back.
  CacheReader in(loaded_.substr(entry.begin, entry.size));
  EntryFields fields;
  fields.path = in.text();
  fields.rule = in.number();
  read_stamp(in, fields.stamp);
  fields.result = in.text();
  return fields;
}

std::size_t ScanCache::entry_of(std::string_view path, std::uint8_t rule) const {
  if (slots_.empty()) return 0;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = slot_hash(path, rule) & mask; slots_[slot] != 0;
       slot = (slot + 1) & mask) {
    const EntryFields fields = fields_of(entries_[slots_[slot] - 1]);
    if (fields.path == path && fields.rule == rule) return slots_[slot];
  }
  return 0;
}

bool ScanCache::trusted(const FileStamp& stamp) const {
  return usable_ && std::max(stamp.modified_ns, stamp.changed_ns) < written_ns_ - resolution_ns_;
}

bool ScanCache::find(const std::string& path, std::uint8_t rule, ScannedFile& result) const {
  if (!usable_ || result.stamp.id.number == 0) return false;
  const std::size_t index = entry_of(path, rule);
  if (index == 0) return false;
  const EntryFields entry = fields_of(entries_[index - 1]);
  if (!(entry.stamp == result.stamp) || !trusted(entry.stamp)) return false;
  const FileStamp stamp = result.stamp;
  CacheReader in(entry.result);
  ScannedFile::each_field(result, in);
  if (!in.good() || !in.at_end() || !result.consistent()) {
    result.clear();
    result.stamp = stamp;
    return false;
  }
  result.cache_entry = index;
  return true;
}

bool ScanCache::finds_as_kept(const std::string& path, std::uint8_t rule,
                              const ScannedFile& fresh) const {
  if (!usable_ || !worth_keeping(fresh)) return false;
  const std::size_t index = entry_of(path, rule);
  if (index == 0) return false;
  ScannedFile kept;
  CacheReader in(fields_of(entries_[index - 1]).result);
  ScannedFile::each_field(kept, in);
  if (!in.good() || !in.at_end()) return false;
  kept.size_at_open = fresh.size_at_open;
  return result_bytes(kept) ==
         (fresh.entry_bytes.empty() ? result_bytes(fresh) : fresh.entry_bytes);
}

void ScanCache::prepare_entry(ScannedFile& result) {
  result.entry_bytes.clear();
  // Its room kept from the last file of the slot: nothing set aside a file.
  if (worth_keeping(result)) append_result(result, result.entry_bytes);
}

void ScanCache::keep_loaded(std::size_t entry) {
  const Entry& kept = entries_[entry - 1];
  kept_[entry - 1] = 1;
  add_piece(Piece{kept.begin, kept.size, true});
}

void ScanCache::keep(const std::string& path, std::uint8_t rule, const ScannedFile& result) {
  if (result.cache_entry != 0) {
    keep_loaded(result.cache_entry);
    return;
  }
  if (!worth_keeping(result)) return;
  any_fresh_ = true;
  const std::size_t begin = fresh_.size();
  CacheWriter out(fresh_);
  out.text(path);
  out.number(rule);
  write_stamp(out, result.stamp);
  // A result read with the cache comes with its bytes made on its worker.
  out.text(result.entry_bytes.empty() ? result_bytes(result) : result.entry_bytes);
  add_piece(Piece{static_cast<std::uint32_t>(begin),
                  static_cast<std::uint32_t>(fresh_.size() - begin), false});
}

void ScanCache::add_piece(const Piece& piece) {
  if (pieces_.empty() && more_pieces_.empty()) {
    // Set aside once: most entries are kept again, a few files added.
    pieces_ = SystemArray<Piece>(entries_.size() + entries_.size() / 4 + 1024);
  }
  if (piece_count_ < pieces_.size() && more_pieces_.empty()) {
    pieces_[piece_count_++] = piece;
  } else {
    more_pieces_.push_back(piece);
  }
}

bool ScanCache::save(const RunMemo* memo, std::string* error) {
  const bool all_kept = std::find(kept_.begin(), kept_.end(), 0) == kept_.end();
  const std::size_t pieces = piece_count_ + more_pieces_.size();
  // A memo whose output is not yet to be trusted is written again, so that
  // the cache's own time moves past the output's.
  const bool same_memo = memo == nullptr
                             ? !has_memo_
                             : has_memo_ && *memo == memo_ &&
                                   (memo->to_standard_output || trusted(memo->output_stamp));
  if (usable_ && !any_fresh_ && all_kept && pieces == entries_.size() && same_memo) return true;
  std::unique_ptr<WritableFile> output = files_.create_output(path_, error);
  if (output == nullptr) return false;
  BlockWriter writer(*output);
  if (!writer.add(header(options_key_, pieces), error)) return false;
  const auto write = [&](const Piece& piece) {
    const std::string_view from = piece.loaded ? loaded_ : std::string_view(fresh_);
    return writer.add(from.substr(piece.begin, piece.size), error);
  };
  for (std::size_t i = 0; i < piece_count_; ++i) {
    if (!write(pieces_[i])) return false;
  }
  for (const Piece& piece : more_pieces_) {
    if (!write(piece)) return false;
  }
  std::string memo_part;
  CacheWriter out(memo_part);
  out.number(memo != nullptr ? 1 : 0);
  if (memo != nullptr) memo_part += memo_fields(*memo);
  if (!writer.add(memo_part, error)) return false;
  if (memo != nullptr && !writer.add(memo->console, error)) return false;
  return writer.finish(error) && output->commit(error);
}

}  // namespace mbrgrid
