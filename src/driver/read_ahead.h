// Reading the log ahead, on threads of their own. Each reading thread takes
// the next block of lines from the log in turn and finds the facts of its
// lines, while the calling thread analyses the blocks in the order of the
// log. So the analysis state stays in the cache of one core; the blocks, read
// through from start to end, are what moves between cores. The commands of a
// block, seven lines in ten, are counted by the thread that writes what its
// analysis held back (block_analysis.h).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "analysis/connections.h"
#include "analysis/line_errors.h"
#include "console/page_buffer.h"
#include "console/text_file.h"
#include "driver/command_counts.h"
#include "driver/line_facts.h"

namespace pakstat {

// A line of a block: where it lies, and its facts. Small, as the lines of
// a block are read once more when they are analysed.
struct BlockLine {
  // A longer line is left for the reader to give line by line.
  static constexpr std::size_t kLongest = UINT32_MAX;

  const char* begin;   // in the block
  std::uint32_t size;  // without its line end
  LineFacts facts;
};

// Any other line that has a route or a mark: the analysis takes it in turn,
// after the quick commands before it.
struct BlockEvent {
  std::uint32_t line;          // its place among the lines of the block
  std::uint32_t quick_before;  // the quick commands of the block before it
};

// Whole lines of the log, as the file has them.
class LineBlock {
 public:
  enum class Room { as_needed, for_any_log };
  explicit LineBlock(Room room = Room::as_needed);
  std::span<const BlockLine> lines() const { return {lines_.data(), line_count_}; }
  // Every line of lines() is a quick command, an event, or a line that is
  // only counted (no route and no mark).
  std::span<const QuickCommand> quick_commands() const { return {quick_.data(), quick_count_}; }
  std::span<const BlockEvent> events() const { return {events_.data(), event_count_}; }
  std::string_view line(const BlockLine& l) const { return {l.begin, l.size}; }
  // What the link lines of the block tell (is_link_route), in their order.
  const LinkLine* links() const { return links_.data(); }
  // The place of a line in the log.
  std::size_t offset_in_log(const BlockLine& l) const {
    return offset_ + static_cast<std::size_t>(l.begin - (bytes_.data() + begin_));
  }
  // The number of lines before the first whose line end is not CR LF.
  std::size_t lines_ending_cr_lf() const { return cr_lf_lines_; }

 private:
  friend class ReadAhead;

  // False when no whole line is left to take. With `landing`, the lines may
  // be read there first: settle() then moves them into the block.
  bool take(LineReader& log, PageBuffer* landing = nullptr);
  void settle();
  // The lines taken, where they are now.
  std::string_view taken() const { return {taken_to_ + begin_, size_}; }
  void find_facts(float first_month);

  PageBuffer bytes_;
  const char* taken_to_ = nullptr;  // bytes_, or where the lines were read
  std::size_t begin_ = 0;           // of the lines in bytes_
  std::size_t size_ = 0;
  std::size_t offset_ = 0;  // of the lines in the log
  std::size_t cr_lf_lines_ = 0;
  std::vector<BlockLine> lines_;  // the first line_count_ of them; grown, never shrunk
  std::size_t line_count_ = 0;
  std::vector<QuickCommand> quick_;  // the first quick_count_; grown, never shrunk
  std::size_t quick_count_ = 0;
  std::vector<BlockEvent> events_;  // the first event_count_; the same
  std::size_t event_count_ = 0;
  std::vector<LinkLine> links_;
  std::string stamp_before_;  // of the line before the block
};

// The threads to read ahead with on this machine, besides the calling one;
// none with fewer than three cores, where the lines are better read one by
// one.
unsigned reading_threads();

// What the analysis of a block leaves to be written: its line errors, and
// the count of lines read by its end; and its quick commands to be counted
// as they are written (command_counts.h): the first `quick_commands` of the
// block, the lines before it, and the holders of the tasks.
struct HeldOutput {
  std::vector<LineError> errors;
  long lines_read = 0;
  long lines_before = 0;
  std::size_t quick_commands = 0;
  HolderTrail holders;
};

class ReadAhead {
 public:
  // Analyses one block; false when the month ends in it. With `held`, what
  // it would write is kept there instead, and written by Write.
  using Analyse = std::function<bool(const LineBlock&, HeldOutput* held)>;
  // Writes what the analysis of a block held.
  using Write = std::function<void(const LineBlock&, const HeldOutput&)>;

  // Reads from `log` from where it is, on `threads` threads besides the
  // calling one; stamp_before is the timestamp the first line is checked
  // against.
  ReadAhead(LineReader& log, std::string_view stamp_before, float first_month, unsigned threads);

  // Hands every block to analyse, in the order of the log and one at a
  // time, until analyse returns false (then true is returned) or no whole
  // line is left before a Ctrl-Z or the end of the file (false; the reader
  // holds what is left). Blocks analysed with their output held are written,
  // in the same order, on a thread of their own while the analysis goes on;
  // all is written before this returns. A failure to read, to analyse or to
  // write is thrown here, after the blocks before it are analysed and
  // written.
  bool analyse_blocks(const Analyse& analyse, const Write& write);

 private:
  struct Slot;
  struct Threads;

  // Takes the next block from the log into `block`; false when no whole line
  // is left or the reading failed (then failure holds why). Called by one
  // thread at a time.
  bool take_next(LineBlock& block, std::exception_ptr& failure, PageBuffer* landing = nullptr);
  // Reading thread i (from 0): it makes slot i + 1, then reads.
  std::thread reader(Threads& threads, std::size_t i);
  // What a reading thread does: fill the slots, in turn with the others.
  void read_into(std::vector<Slot>& slots);
  // Every reading thread leaves its slot.
  void stop(std::vector<Slot>& slots);
  // The rest of the log on the calling thread alone.
  bool analyse_alone(const Analyse& analyse, LineBlock& block);
  // What the writing thread does: write the slots' held output in turn.
  void write_out(Threads& threads, const Write& write);
  // The blocks after the first, as the reading threads fill the slots.
  bool analyse_slots(Threads& threads, const Analyse& analyse, const Write& write);

  LineReader& log_;
  const float first_month_;
  const unsigned threads_;

  // Held for a short while by one reading thread after another: the next
  // waits awake, not put to sleep by the system, which would wake it late.
  struct TurnLock {
    std::atomic<int> held{0};
    void lock();
    void unlock();
  };
  TurnLock reading_;          // the reader and what follows, taken in turn
  std::string stamp_before_;  // of the next block
  long taken_ = 0;            // blocks taken from the log
  bool exhausted_ = false;    // the reader has given all it can
  std::atomic<bool> stopped_{false};
};

}  // namespace pakstat
