#include "driver/read_ahead.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <thread>

#include "console/byte_search.h"

namespace pakstat {
namespace {

// Lines taken from the log at a time: a few thousand, whose bytes and facts
// stay in the cache of the thread that holds them.
constexpr std::size_t kBlockBytes = 128 * 1024;
// The line ends of a block are searched a mask at a time.
constexpr std::size_t kSearch = kMaskBytes;
// While one thread analyses a block, the others find the facts of theirs;
// more than this would only wait.
constexpr unsigned kMostThreads = 3;
// A turn comes within the time a block takes, and a thread that sleeps for
// it wakes late: it is waited for awake, a few microseconds in a spin, then
// giving way to other threads, which on a machine with fewer cores than
// threads may be the one whose turn it is.
constexpr int kSpinsForTurn = 1 << 8;
constexpr int kYieldsForTurn = 1 << 10;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

bool is_link(Route route) {
  return route == Route::connect || route == Route::disconnect || route == Route::link_failure;
}

LinkLine link_line(std::string_view line, Route route) {
  if (route == Route::connect) return connect_line(line);
  if (route == Route::disconnect) return disconnect_line(line);
  return link_failure_line(line);
}

// The timestamp of the last line of bytes, which end with an LF.
std::string_view last_stamp(std::string_view bytes) {
  std::string_view line = bytes.substr(0, bytes.size() - 1);
  const std::size_t lf = find_last_byte(line, '\n');
  if (lf != std::string_view::npos) line.remove_prefix(lf + 1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line.substr(0, 11);
}

}  // namespace

unsigned reading_threads() {
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

LineBlock::LineBlock() : bytes_(PageBuffer::kPage + kBlockBytes + kSearch) {}

bool LineBlock::take(LineReader& log) {
  offset_ = log.offset();
  const LineReader::Span span = log.read_whole_lines(bytes_.data(), bytes_.size() - kSearch);
  if (span.size > 0) {
    begin_ = span.offset;
    size_ = span.size;
    return true;
  }
  const std::string_view bytes = log.take_whole_lines(kBlockBytes);
  if (bytes.empty()) return false;
  // Sized once, but for a block of one longer line.
  if (bytes_.size() < bytes.size() + kSearch) bytes_ = PageBuffer(bytes.size() + kSearch);
  std::memcpy(bytes_.data(), bytes.data(), bytes.size());
  begin_ = 0;
  size_ = bytes.size();
  return true;
}

void LineBlock::find_facts(float first_month) {
  FactsFinder finder(stamp_before_, first_month);
  links_.clear();
  const char* data = bytes_.data();
  const std::size_t end = begin_ + size_;
  std::size_t begin = begin_;
  std::size_t count = 0;
  std::uint32_t links = 0;
  std::size_t other_end = SIZE_MAX;  // the first line end not CR LF
  for (std::size_t at = begin_; at < end; at += kSearch) {
    // Room for as many lines as the window can end, so that a line is
    // stored without a test of its own.
    if (lines_.size() < count + kSearch)
      lines_.resize(std::max(2 * lines_.size(), count + kSearch));
    BlockLine* const out = lines_.data();
    for (std::uint64_t lfs = byte_mask_before(data + at, end - at, '\n'); lfs; lfs &= lfs - 1) {
      const std::size_t lf = at + static_cast<std::size_t>(std::countr_zero(lfs));
      const bool cr_lf = lf > begin && data[lf - 1] == '\r';
      if (!cr_lf && other_end == SIZE_MAX) other_end = count;
      const std::size_t size = lf - begin - cr_lf;
      const std::string_view line(data + begin, size);
      const LineFacts facts = finder.next(line);
      out[count++] = {data + begin, size, facts, links};
      if (is_link(facts.route.route)) {
        links_.push_back(link_line(line, facts.route.route));
        ++links;
      }
      begin = lf + 1;
    }
  }
  line_count_ = count;
  cr_lf_lines_ = std::min(other_end, count);
}

ReadAhead::ReadAhead(LineReader& log, std::string_view stamp_before, float first_month,
                     unsigned threads)
    : log_(log), first_month_(first_month), threads_(threads), stamp_before_(stamp_before) {}

bool ReadAhead::analyse_blocks(const Analyse& analyse) {
  // This thread takes the first block. The others start only when it was a
  // full one, and take the rest: a short log is not worth starting threads
  // for.
  {
    struct Others {  // joined on the way out, whatever way that is
      std::vector<std::thread> threads;
      ~Others() {
        for (std::thread& t : threads)
          t.join();
      }
    } others;
    const std::function<bool()> start_others = [&] {
      try {
        others.threads.reserve(threads_);
        for (unsigned i = 0; i < threads_; ++i)
          others.threads.emplace_back([this, &analyse] { work(analyse, nullptr); });
      } catch (...) {
        // Fewer threads share the work; with none, this one does it all.
      }
      return !others.threads.empty();
    };
    work(analyse, &start_others);
  }
  if (failure_) std::rethrow_exception(failure_);
  return month_over_;
}

bool ReadAhead::wait_turn(long number) {
  for (int spins = 0;; ++spins) {
    const long turn = turn_.load(std::memory_order_acquire);
    if (turn >= number) return turn == number;
    if (spins < kSpinsForTurn) {
      pause();
    } else if (spins < kSpinsForTurn + kYieldsForTurn) {
      std::this_thread::yield();
    } else {
      turn_.wait(turn, std::memory_order_acquire);
    }
  }
}

void ReadAhead::pass_turn(long next) {
  turn_.store(next, std::memory_order_release);
  turn_.notify_all();
}

// The turn of no block: every thread waiting for one stops.
void ReadAhead::finish(std::exception_ptr failure, bool month_over) {
  failure_ = failure;
  month_over_ = month_over;
  pass_turn(LONG_MAX);
}

void ReadAhead::work(const Analyse& analyse, const std::function<bool()>* start_others) {
  std::optional<LineBlock> block;
  try {
    block.emplace();
  } catch (const std::bad_alloc&) {
    return;  // the others do the work; with none, the caller reads the lines itself
  }
  LineBlock& b = *block;
  for (;;) {
    long number;
    bool took;
    {
      std::lock_guard lock(reading_);
      // Nothing more is read once the reading has ended.
      if (exhausted_ || turn_.load(std::memory_order_relaxed) == LONG_MAX) return;
      number = taken_++;
      b.stamp_before_ = stamp_before_;
      try {
        took = b.take(log_);
      } catch (...) {
        read_failure_ = std::current_exception();
        took = false;
      }
      if (took) {
        stamp_before_ = last_stamp({b.bytes_.data() + b.begin_, b.size_});
      } else {
        exhausted_ = true;
      }
    }
    // Threads that started for the rest leave this one its first block only.
    const bool others_started =
        start_others && took && b.size_ >= kBlockBytes / 2 && (*start_others)();
    start_others = nullptr;
    std::exception_ptr failure;
    if (took) {
      try {
        b.find_facts(first_month_);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (!wait_turn(number)) return;
    if (!took) return finish(read_failure_, false);
    bool month_over = false;
    if (!failure) {
      try {
        month_over = !analyse(b);
      } catch (...) {
        failure = std::current_exception();
      }
    }
    if (failure || month_over) return finish(failure, month_over);
    pass_turn(number + 1);
    if (others_started) return;
  }
}

}  // namespace pakstat
