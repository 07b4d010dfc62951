#include "driver/read_ahead.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <tuple>

#include "console/byte_search.h"

namespace pakstat {
namespace {

// Lines taken from the log at a time: a few thousand, whose bytes and facts
// fit in the cache of a core.
constexpr std::size_t kBlockBytes = 128 * 1024;
// The line ends of a block are searched a mask at a time.
constexpr std::size_t kSearch = kMaskBytes;
// The memory of a block's bytes: its lines keep their place within a page.
constexpr std::size_t kBlockMemory = PageBuffer::kPage + kBlockBytes + kSearch;
// While the calling thread analyses a block, the reading threads find the
// facts of theirs, which takes them five to eight times as long; more than
// this would only wait.
constexpr unsigned kMostThreads = 8;
// Reading threads the calling thread starts itself; the writing thread
// starts the others.
constexpr std::size_t kStartedHere = 3;
// A block comes within the time one takes to analyse, and a thread that
// sleeps for it wakes late: it is waited for awake, a few microseconds in a
// spin, then giving way to other threads, which on a machine with fewer cores
// than threads may be the one it waits for, and only after that asleep.
constexpr int kSpins = 1 << 8;
constexpr int kYields = 1 << 10;

void pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

// Step `step` of waiting for `value` to change from `now`.
template <typename T>
void wait_step(int step, const std::atomic<T>& value, T now) {
  if (step < kSpins) {
    pause();
  } else if (step < kSpins + kYields) {
    std::this_thread::yield();
  } else {
    value.wait(now, std::memory_order_acquire);
  }
}

// Waits until `state` holds `want`; false when stopped is set first.
bool wait_for(std::atomic<int>& state, int want, const std::atomic<bool>* stopped = nullptr) {
  for (int step = 0;; ++step) {
    const int now = state.load(std::memory_order_acquire);
    // Stopping sets the flag before the states: one seen changed by it is
    // seen stopped.
    if (stopped && stopped->load(std::memory_order_acquire)) return false;
    if (now == want) return true;
    wait_step(step, state, now);
  }
}

void set_state(std::atomic<int>& state, int to) {
  state.store(to, std::memory_order_release);
  state.notify_all();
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

void ReadAhead::TurnLock::lock() {
  for (int step = 0; held.exchange(1, std::memory_order_acquire) != 0;)
    while (held.load(std::memory_order_relaxed) != 0)
      wait_step(step++, held, 1);
}

void ReadAhead::TurnLock::unlock() {
  held.store(0, std::memory_order_release);
  held.notify_one();
}

unsigned reading_threads() {
  // The calling thread has a core of its own. With one core left, the one
  // reading thread is slower than reading the lines one by one.
  const unsigned cores = std::thread::hardware_concurrency();
  if (cores < 3) return 0;
  return std::min(cores - 1, kMostThreads);
}

LineBlock::LineBlock(Room room) : bytes_(kBlockMemory) {
  // Room for the lines of a block whose lines are not shorter than this on
  // average: a slot then needs no more for any such log, and reading a long
  // log needs no more memory than reading a short one.
  if (room == Room::for_any_log) {
    constexpr std::size_t kLines = kBlockBytes / 20;
    lines_.resize(kLines);
    quick_.resize(kLines);
    events_.resize(kLines);
  }
}

bool LineBlock::take(LineReader& log, PageBuffer* landing) {
  offset_ = log.offset();
  // A block of one long line made bytes_ larger than a landing.
  char* const to = landing ? landing->data() : bytes_.data();
  const std::size_t room = (landing ? landing->size() : bytes_.size()) - kSearch;
  const LineReader::Span span = log.read_whole_lines(to, room);
  if (span.size > 0) {
    taken_to_ = to;
    begin_ = span.offset;
    size_ = span.size;
    return true;
  }
  const std::string_view bytes = log.take_whole_lines(kBlockBytes, BlockLine::kLongest);
  if (bytes.empty()) return false;
  // Sized once, but for a block of one longer line.
  if (bytes_.size() < bytes.size() + kSearch) bytes_ = PageBuffer(bytes.size() + kSearch);
  std::memcpy(bytes_.data(), bytes.data(), bytes.size());
  taken_to_ = bytes_.data();
  begin_ = 0;
  size_ = bytes.size();
  return true;
}

void LineBlock::settle() {
  if (taken_to_ == bytes_.data()) return;
  std::memcpy(bytes_.data() + begin_, taken_to_ + begin_, size_);
  taken_to_ = bytes_.data();
}

namespace {

// Room for `more` after the first `used` of v, so that they are stored
// without a test of their own.
template <typename T>
T* room_for(std::vector<T>& v, std::size_t used, std::size_t more) {
  if (v.size() < used + more) v.resize(std::max(2 * v.size(), used + more));
  return v.data();
}

// The day and hour of a forward, when both are two digits within the table
// of forwards; the analysis reads any other's columns itself.
bool forward_cell(std::string_view line, QuickCommand& to) {
  if (line.size() < 9) return false;
  auto digit = [&](std::size_t i) { return static_cast<unsigned char>(line[i]) - 0u - '0'; };
  const unsigned d1 = digit(4), d2 = digit(5), h1 = digit(7), h2 = digit(8);
  if (d1 > 9 || d2 > 9 || h1 > 9 || h2 > 9) return false;
  const unsigned day = d1 * 10 + d2, hour = h1 * 10 + h2;
  if (day >= std::tuple_size_v<DayHourTable> || hour >= std::tuple_size_v<DayHourTable::value_type>)
    return false;
  to.day = static_cast<std::uint8_t>(day);
  to.hour = static_cast<std::uint8_t>(hour);
  return true;
}

}  // namespace

void LineBlock::find_facts(float first_month) {
  FactsFinder finder(stamp_before_, first_month);
  links_.clear();
  const char* data = bytes_.data();
  const std::size_t end = begin_ + size_;
  std::size_t begin = begin_;
  std::size_t count = 0, quick = 0, events = 0;
  std::size_t other_end = SIZE_MAX;  // the first line end not CR LF
  for (std::size_t at = begin_; at < end; at += kSearch) {
    // Room for as many lines as the window can end.
    BlockLine* const out = room_for(lines_, count, kSearch);
    QuickCommand* const quick_out = room_for(quick_, quick, kSearch);
    BlockEvent* const event_out = room_for(events_, events, kSearch);
    for (std::uint64_t lfs = byte_mask_before(data + at, end - at, '\n'); lfs; lfs &= lfs - 1) {
      const std::size_t lf = at + static_cast<std::size_t>(std::countr_zero(lfs));
      const bool cr_lf = lf > begin && data[lf - 1] == '\r';
      if (!cr_lf && other_end == SIZE_MAX) other_end = count;
      const std::size_t size = lf - begin - cr_lf;
      const std::string_view line(data + begin, size);
      const LineFacts facts = finder.next(line);
      out[count] = {data + begin, static_cast<std::uint32_t>(size), facts};
      const LineRoute route = facts.route;
      bool counted_quickly = false;
      if ((route.route == Route::command ||
           (route.route == Route::transfer && route.counter >= CommandCounts::kFirstField)) &&
          !facts.marks) {
        const bool transfer = route.route == Route::transfer;
        // A command carries its task character; a transfer has it in column 12.
        const auto task_character = static_cast<unsigned char>(transfer ? line[11] : route.kind);
        QuickCommand& q = quick_out[quick];
        q = {static_cast<std::uint32_t>(count),
             static_cast<std::uint8_t>(task_of_character(task_character) - UserIndex::kLowestTask),
             static_cast<std::uint8_t>(route.counter),
             transfer,
             0,
             0};
        counted_quickly = route.counter != msgs_forwarded || transfer || forward_cell(line, q);
        quick += counted_quickly;
      }
      if (!counted_quickly && (route.route != Route::none || facts.marks)) {
        event_out[events++] = {static_cast<std::uint32_t>(count),
                               static_cast<std::uint32_t>(quick)};
        if (is_link_route(route.route)) links_.push_back(link_line(line, route.route));
      }
      ++count;
      begin = lf + 1;
    }
  }
  line_count_ = count;
  quick_count_ = quick;
  event_count_ = events;
  cr_lf_lines_ = std::min(other_end, count);
}

// A block on its way from a reading thread to the analysis.
struct ReadAhead::Slot {
  enum : int { kUnmade, kFree, kFilling, kReady, kAnalysed, kStopped };
  // Made by one of the threads as it starts, so that the memory is set up on
  // several cores at once.
  std::optional<LineBlock> block;
  bool took = false;
  bool abandoned = false;      // no memory for the block: reading ahead ends there
  std::exception_ptr failure;  // of reading or finding the facts
  HeldOutput held;             // freed once written
  std::atomic<int> state{kUnmade};

  void make() {
    try {
      block.emplace(LineBlock::Room::for_any_log);
    } catch (const std::bad_alloc&) {
      // Found out by the thread that takes the slot.
    }
    set_state(state, kFree);
  }
};

// The reading threads and the writing thread, stopped and joined on the way
// out, whatever way that is.
struct ReadAhead::Threads {
  explicit Threads(ReadAhead& of) : ahead(of) {}

  ReadAhead& ahead;
  std::vector<Slot> slots;
  std::vector<std::thread> readers;
  std::thread writer;
  // The last block analysed, from the analysis to the writing thread, with
  // kOver set once no block will be analysed after it. The writing thread
  // waits for it awake, like the others, so that telling it costs the
  // analysis no call to the system.
  static constexpr long kOver = 1L << 62;
  std::atomic<long> analysed{0};
  std::exception_ptr write_failure;

  Slot& slot(long n) { return slots[static_cast<std::size_t>(n) % slots.size()]; }
  void tell_analysed(long n) {
    analysed.store(n, std::memory_order_release);
    analysed.notify_one();
  }
  // Waits until every block analysed is written; gives a failure to write.
  std::exception_ptr finish_writing() {
    analysed.fetch_or(kOver, std::memory_order_release);
    analysed.notify_one();
    if (writer.joinable()) writer.join();
    return write_failure;
  }
  // Waits until block n is analysed; false when none will be.
  bool wait_analysed(long n) {
    for (int step = 0;; ++step) {
      const long now = analysed.load(std::memory_order_acquire);
      if ((now & ~kOver) >= n) return true;
      if (now & kOver) return false;
      wait_step(step, analysed, now);
    }
  }
  ~Threads() {
    // The writing thread may start reading threads: it is joined first.
    finish_writing();
    ahead.stop(slots);
    for (std::thread& t : readers)
      if (t.joinable()) t.join();
  }
};

ReadAhead::ReadAhead(LineReader& log, std::string_view stamp_before, float first_month,
                     unsigned threads)
    : log_(log), first_month_(first_month), threads_(threads), stamp_before_(stamp_before) {}

bool ReadAhead::take_next(LineBlock& block, std::exception_ptr& failure, PageBuffer* landing) {
  failure = nullptr;
  block.stamp_before_ = stamp_before_;
  bool took = false;
  try {
    took = block.take(log_, landing);
  } catch (...) {
    failure = std::current_exception();
  }
  if (took) {
    stamp_before_ = last_stamp(block.taken());
  } else {
    exhausted_ = true;
  }
  return took;
}

void ReadAhead::read_into(std::vector<Slot>& slots) {
  // The log is read here, then moved into the slot: a read into memory other
  // cores have read from takes the system two or three times as long, and
  // the reading is done in turn, the moving at the same time.
  std::optional<PageBuffer> landing;
  try {
    landing.emplace(kBlockMemory);
  } catch (const std::bad_alloc&) {
    // The lines are read straight into the slots.
  }
  for (;;) {
    Slot* slot;
    {
      std::lock_guard lock(reading_);
      if (exhausted_) return;
      slot = &slots[static_cast<std::size_t>(taken_) % slots.size()];
      // Free once the block it held is analysed and written; the others wait
      // for slots after it, so they may as well wait for the lock.
      if (!wait_for(slot->state, Slot::kFree, &stopped_)) return;
      ++taken_;
      slot->state.store(Slot::kFilling, std::memory_order_relaxed);
      if (slot->block) {
        slot->took = take_next(*slot->block, slot->failure, landing ? &*landing : nullptr);
      } else {
        slot->took = false;
        slot->failure = nullptr;
        slot->abandoned = true;
        exhausted_ = true;
      }
    }
    if (slot->took) {
      slot->block->settle();
      try {
        slot->block->find_facts(first_month_);
      } catch (...) {
        slot->failure = std::current_exception();
      }
    }
    set_state(slot->state, Slot::kReady);
  }
}

std::thread ReadAhead::reader(Threads& threads, std::size_t i) {
  return std::thread([this, &threads, i] {
    threads.slots[i + 1].make();
    read_into(threads.slots);
  });
}

void ReadAhead::stop(std::vector<Slot>& slots) {
  stopped_.store(true, std::memory_order_release);
  // Wakes every thread waiting for a slot: a thread asleep wakes only when
  // the state changes, and a slot may already be free.
  for (Slot& slot : slots)
    set_state(slot.state, Slot::kStopped);
}

bool ReadAhead::analyse_alone(const Analyse& analyse, LineBlock& block) {
  for (std::exception_ptr failure;;) {
    if (!take_next(block, failure)) {
      if (failure) std::rethrow_exception(failure);
      return false;
    }
    block.find_facts(first_month_);
    if (!analyse(block, nullptr)) return true;
  }
}

void ReadAhead::write_out(Threads& threads, const Write& write) {
  for (long n = 1;; ++n) {
    if (!threads.wait_analysed(n)) return;
    Slot& slot = threads.slot(n);
    try {
      write(*slot.block, slot.held);
    } catch (...) {
      threads.write_failure = std::current_exception();
      // Nothing after it is analysed.
      stop(threads.slots);
      return;
    }
    slot.held.errors.clear();
    set_state(slot.state, Slot::kFree);
  }
}

bool ReadAhead::analyse_slots(Threads& threads, const Analyse& analyse, const Write& write) {
  const bool writing = threads.writer.joinable();
  for (long n = 1;; ++n) {
    Slot& slot = threads.slot(n);
    // Stopped when writing failed.
    if (!wait_for(slot.state, Slot::kReady, &stopped_)) break;
    if (slot.failure || !slot.took) {
      if (std::exception_ptr failure = threads.finish_writing()) std::rethrow_exception(failure);
      if (slot.failure) std::rethrow_exception(slot.failure);
      if (!slot.abandoned) return false;
      // The others take nothing more: this thread reads the rest, in a block
      // of its own if there is the memory for one.
      std::optional<LineBlock> own;
      try {
        own.emplace();
      } catch (const std::bad_alloc&) {
        return false;  // the caller reads the lines itself
      }
      std::lock_guard lock(reading_);
      return analyse_alone(analyse, *own);
    }
    bool going_on;
    try {
      going_on = analyse(*slot.block, writing ? &slot.held : nullptr);
    } catch (...) {
      // What the block held before the failure is written after the blocks
      // before it; a failure to write any of it comes first.
      if (std::exception_ptr failure = threads.finish_writing()) std::rethrow_exception(failure);
      if (writing) write(*slot.block, slot.held);
      throw;
    }
    if (writing) {
      slot.state.store(Slot::kAnalysed, std::memory_order_relaxed);
      threads.tell_analysed(n);
    } else {
      set_state(slot.state, Slot::kFree);
    }
    if (!going_on) break;
  }
  if (std::exception_ptr failure = threads.finish_writing()) std::rethrow_exception(failure);
  return true;
}

bool ReadAhead::analyse_blocks(const Analyse& analyse, const Write& write) {
  std::optional<LineBlock> first;
  try {
    first.emplace();
  } catch (const std::bad_alloc&) {
    return false;  // the caller reads the lines itself
  }
  std::exception_ptr failure;
  if (!take_next(*first, failure)) {
    if (failure) std::rethrow_exception(failure);
    return false;
  }
  taken_ = 1;

  // Reading threads start only when the first block was a full one: a short
  // log is not worth starting threads for.
  Threads threads{*this};
  std::size_t started = 0;  // reading threads started here
  if (threads_ > 0 && first->size_ >= kBlockBytes / 2) {
    try {
      // Room for every reading thread to hold a block ready and fill
      // another, and for the block being written.
      threads.slots = std::vector<Slot>(threads_ + 3);
      threads.readers.resize(threads_);
      // Starting a thread takes a while: this one starts a few and the
      // writing thread the others, while this one analyses the first block.
      for (; started < std::min<std::size_t>(threads_, kStartedHere); ++started)
        threads.readers[started] = reader(threads, started);
    } catch (...) {
      // Fewer threads share the reading; with none, this one does it all.
    }
    // Each reading thread makes the slot of the block after the first it
    // may take; the writing thread, or else this one, makes the others.
    auto make_others = [&threads](std::size_t made) {
      for (std::size_t i = made + 1; i < threads.slots.size(); ++i)
        threads.slots[i].make();
      threads.slots[0].make();
    };
    try {
      // Without it, the analysis writes as it goes.
      if (started > 0)
        threads.writer = std::thread([this, &threads, &write, make_others, started] {
          std::size_t made = started;
          try {
            if (made == kStartedHere)
              for (; made < threads_; ++made)
                threads.readers[made] = reader(threads, made);
          } catch (...) {
          }
          make_others(made);
          write_out(threads, write);
        });
    } catch (...) {
    }
    if (started > 0 && !threads.writer.joinable()) make_others(started);
  }
  first->find_facts(first_month_);
  if (!analyse(*first, nullptr)) return true;
  if (started == 0) return analyse_alone(analyse, *first);
  first.reset();
  return analyse_slots(threads, analyse, write);
}

}  // namespace pakstat
