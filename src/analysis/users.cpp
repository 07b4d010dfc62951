#include "analysis/users.h"

#include <bit>
#include <cstring>

#include "console/byte_search.h"

namespace pakstat {
namespace {

constexpr auto npos = std::string_view::npos;

// The first "via" of the line. A connect line is searched whole, so with the
// library's widest search.
std::size_t find_via(std::string_view line) {
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* p = begin; p < end; ++p) {
    p = static_cast<const char*>(std::memchr(p, 'v', static_cast<std::size_t>(end - p)));
    if (!p) return npos;
    if (end - p >= 3 && p[1] == 'i' && p[2] == 'a') return static_cast<std::size_t>(p - begin);
  }
  return npos;
}

// Cuts at most one blank: a leading one, or else the last character.
std::string_view drop_one_blank(std::string_view call) {
  std::size_t blank = find_byte(call, ' ');
  if (blank == npos) return call;
  if (blank == 0) return call.substr(1);
  return call.substr(0, call.size() - 1);
}

// The last word of a line less the port digit and colon of "1:QX1A" when it
// holds a colon, less one blank: it can hold one only in its first or last
// column.
std::string_view word_call(std::string_view word, bool colon) {
  if (colon) word = word.size() >= 2 ? word.substr(2) : std::string_view{};
  if (word.empty()) return word;
  if (word.front() == ' ') return word.substr(1);
  if (word.back() == ' ') return word.substr(0, word.size() - 1);
  return word;
}

// The callsign of a line without "via": the text after the last blank that
// stands in columns 2 to the next-to-last column (the whole line when there
// is none), cut as above. One backward scan finds the blank and any colon.
std::string_view last_word_call(std::string_view line) {
  const std::size_t n = line.size();
  if (n < 2) return drop_one_blank(line.find(':') == npos ? line : std::string_view{});
  bool colon = line[n - 1] == ':';
  std::size_t i = n - 2;
  for (; i >= 1 && line[i] != ' '; --i)
    colon |= line[i] == ':';
  std::size_t start = i + 1;
  if (i == 0) {
    start = 0;
    colon |= line[0] == ':';
  }
  return word_call(line.substr(start), colon);
}

// Through digipeaters: from after the first colon up to the blank before "via".
std::string_view via_call(std::string_view line, std::size_t via, std::size_t colon) {
  std::size_t start = colon == npos ? 0 : colon + 1;
  std::string_view call;
  if (via >= start + 1) call = line.substr(start, via - start - 1);
  return drop_one_blank(call);
}

// The same cut for a line of 16 to 64 bytes, as every connect line is: the
// line's blanks, colons and "via"s are found as masks of their positions.
std::string_view short_line_call(std::string_view line) {
  const std::size_t n = line.size();
  const std::uint64_t colons = byte_mask_within(line, ':');
  std::uint64_t vias = byte_mask_within(line, 'v');
  if (vias) vias &= byte_mask_within(line, 'i') >> 1 & byte_mask_within(line, 'a') >> 2;
  if (vias)
    return via_call(line, static_cast<std::size_t>(std::countr_zero(vias)),
                    colons ? static_cast<std::size_t>(std::countr_zero(colons)) : npos);
  // The last blank in columns 2 to n - 1.
  const std::uint64_t cut = byte_mask_within(line, ' ') & ((std::uint64_t{1} << (n - 1)) - 2);
  const std::size_t start = cut ? 64 - static_cast<std::size_t>(std::countl_zero(cut)) : 0;
  return word_call(line.substr(start), colons >> start != 0);
}

std::uint32_t load_word(const char* p) {
  std::uint32_t w;
  std::memcpy(&w, p, 4);
  return w;
}

}  // namespace

std::string_view extract_callsign(std::string_view line) {
  if (line.size() >= kFewestWithinBytes && line.size() <= kMostWithinBytes)
    return short_line_call(line);
  std::size_t via = find_via(line);
  if (via == npos) return last_word_call(line);
  return via_call(line, via, find_byte(line, ':'));
}

bool callsign_valid(std::string_view call) {
  return call.size() <= kLongestCallsign;
}

UserTable::UserTable() {
  static constexpr const char* kBoardTasks[] = {"TASKID#1", "SYSOP", "WAKEUP", "TASKID#4"};
  for (int slot = 1; slot <= 4; ++slot)
    users_[slot].callsign_ = kBoardTasks[slot - 1];
  for (int slot = 1; slot <= kPseudoUsers; ++slot) {
    const int task = slot <= 4 ? slot : 0;
    users_[slot].task_ = static_cast<std::int16_t>(task);
    hold(slot, task);
    key_of_slot_[slot] = call_key(users_[slot].callsign_);
    slot_of_call_[call_bucket(users_[slot].callsign_, key_of_slot_[slot])] =
        static_cast<std::int16_t>(slot);
  }
}

// Every connect line looks a callsign up, nearly always of 3 to 9 bytes:
// these are read as three words that may overlap, not byte by byte, and up
// to 12 bytes the words and the length are the whole callsign.
UserTable::CallKey UserTable::call_key(std::string_view call) {
  const char* p = call.data();
  const auto n = static_cast<std::uint32_t>(call.size());
  if (n >= 4) return {load_word(p), load_word(p + n / 2 - 2), load_word(p + n - 4), n};
  if (n == 0) return {0, 0, 0, 0};
  return {static_cast<unsigned char>(p[0]), static_cast<unsigned char>(p[n / 2]),
          static_cast<unsigned char>(p[n - 1]), n};
}

// Only the bucket depends on the hash, never the slot found.
std::size_t UserTable::first_bucket(const CallKey& key) {
  const std::uint64_t a = (std::uint64_t{key.head} << 32 | key.middle) * 0x9e3779b97f4a7c15ULL;
  const std::uint64_t b = (std::uint64_t{key.tail} << 32 | key.size) * 0xc2b2ae3d27d4eb4fULL;
  return static_cast<std::size_t>((a ^ b) >> 40) & (kCallBuckets - 1);
}

// The bucket holding the slot of call, or the empty bucket where it would go.
std::size_t UserTable::call_bucket(std::string_view call, const CallKey& key) const {
  std::size_t b = first_bucket(key);
  for (int slot; (slot = slot_of_call_[b]) != 0; b = (b + 1) & (kCallBuckets - 1)) {
    if (key_of_slot_[slot] == key && (key.size <= kWholeKey || users_[slot].callsign_ == call))
      return b;
  }
  return b;
}

int UserTable::find_or_add(std::string_view call) {
  const CallKey key = call_key(call);
  const std::size_t b = call_bucket(call, key);
  if (slot_of_call_[b] != 0) return slot_of_call_[b];
  if (last_ >= kLastSlot) return 0;
  const int slot = ++last_;
  users_[slot].callsign_.assign(call);
  key_of_slot_[slot] = key;
  slot_of_call_[b] = static_cast<std::int16_t>(slot);
  hold(slot, 0);
  return slot;
}

void UserTable::set_task(int slot, int task) {
  User& user = users_[slot];
  const int old_task = user.task_;
  if (old_task == task) return;
  release(slot, old_task);
  user.task_ = static_cast<std::int16_t>(task);
  hold(slot, task);
}

void UserTable::hold(int slot, int task) {
  const int k = task - kLowestTask;
  ++holders_[k];
  if (first_holder_[k] == 0 || slot < first_holder_[k])
    first_holder_[k] = static_cast<std::int16_t>(slot);
}

// The slot no longer holds task; the next holder is a later slot.
void UserTable::release(int slot, int task) {
  const int k = task - kLowestTask;
  --holders_[k];
  if (first_holder_[k] != slot) return;
  int next = 0;
  for (int y = slot + 1; holders_[k] != 0 && y <= last_ && next == 0; ++y)
    if (users_[y].task_ == task) next = y;
  first_holder_[k] = static_cast<std::int16_t>(next);
}

}  // namespace pakstat
