// The analysis of the lines of a block read ahead, and the writing of what
// it held back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <string_view>

#include "analysis/dispatch.h"
#include "analysis/line_context.h"
#include "analysis/users.h"
#include "console/progress_counter.h"
#include "driver/command_counts.h"
#include "driver/line_facts.h"
#include "driver/read_ahead.h"

namespace pakstat {

// Counts the line and reports what its facts hold; false at the first line
// of the following month, which ends the month unanalysed. count and due
// (the count the counter is next drawn at) are the caller's locals: the
// handlers could otherwise change them, as far as the compiler knows, and
// every line would read them back from memory. kShowsCount is false where
// the counter is drawn with the errors held.
template <bool kShowsCount>
inline bool count_line(LineContext& ctx, ProgressCounter& counter, long& count, long& due,
                       std::string_view line, LineFacts facts) {
  ++count;
  if constexpr (kShowsCount) show_every_tenth(&counter, due, count);
  if (facts.marks) [[unlikely]] {
    if (facts.out_of_order())
      report_line_error(ctx.errors, "TIMING ERROR IN LINE", 9, 0, count, line);
    if (facts.next_month()) return false;
  }
  ctx.lines_read = count;
  ctx.line = line;
  return true;
}

// The analysis of a block: its events in turn, each after the quick
// commands before it. A class of its own, so that what the loops read on
// every line is held in registers, not read back from a closure. With its
// output held (kHeld), the counter is drawn as the output is written, and
// the quick commands are counted there too (write_held): the analysis
// leaves the trail of the tasks' holders with the output.
template <bool kHeld>
class BlockAnalysis {
  static constexpr std::size_t kPrefetchEvents = 6;

 public:
  BlockAnalysis(const LineBlock& block, LineContext& ctx, ProgressCounter& counter, long lines_read,
                long counter_due, HeldOutput* held)
      : block_(block),
        ctx_(ctx),
        counter_(counter),
        base_(lines_read),
        due_(counter_due),
        held_(held) {}

  // Gives how many lines were analysed: all of them, or those before the
  // first of the following month.
  std::size_t run() {
    if constexpr (kHeld) {
      UserIndex& index = ctx_.state.user_index;
      // Built now, so that no lookup rebuilds it behind the trail's back.
      if (!index.built) rebuild_user_index(ctx_.state);
      held_->lines_before = base_;
      held_->holders.at_start = index.first_holder;
      held_->holders.changes.clear();
      index.changes = &held_->holders.changes;
      struct EndTrail {
        UserIndex& index;
        ~EndTrail() { index.changes = nullptr; }
      } end_trail{index};
      return analyse();
    } else {
      return analyse();
    }
  }

  long lines_read() const { return lines_read_; }
  long counter_due() const { return due_; }

 private:
  std::size_t analyse() {
    const std::span<const BlockLine> lines = block_.lines();
    const std::span<const QuickCommand> commands = block_.quick_commands();
    const QuickCommand* quick = commands.data();
    const LinkLine* links = block_.links();
    const std::span<const BlockEvent> events = block_.events();
    for (std::size_t i = 0; i < events.size(); ++i) {
      const BlockEvent& e = events[i];
      if constexpr (kHeld) {
        held_->quick_commands = e.quick_before;
        ctx_.state.user_index.line = e.line;
      } else {
        quick = count_quick(quick, commands.data() + e.quick_before);
      }
      // The bytes of an event's line were written on another core: they are
      // asked for a few events ahead, so that they are here when needed.
      __builtin_prefetch(
          lines[events[std::min(i + kPrefetchEvents, events.size() - 1)].line].begin);
      const BlockLine& l = lines[e.line];
      long count = base_ + e.line;
      if (!count_line<!kHeld>(ctx_, counter_, count, due_, block_.line(l), l.facts)) {
        lines_read_ = count;
        return e.line;
      }
      follow_route_ahead(ctx_, l.facts.route, links);
    }
    if constexpr (kHeld) {
      held_->quick_commands = commands.size();
    } else {
      count_quick(quick, commands.data() + commands.size());
    }
    lines_read_ = base_ + static_cast<long>(lines.size());
    if constexpr (!kHeld) show_every_tenth(&counter_, due_, lines_read_);
    if (!lines.empty()) {
      ctx_.lines_read = lines_read_;
      ctx_.line = block_.line(lines.back());
    }
    return lines.size();
  }

  // Counts the quick commands from `from` up to `to`; gives `to`.
  const QuickCommand* count_quick(const QuickCommand* from, const QuickCommand* to) {
    AnalysisState& state = ctx_.state;
    for (; from != to; ++from) {
      const QuickCommand& c = *from;
      const int x = find_user_by_task(state, c.task());
      if (x == 0) [[unlikely]] {
        // Reported as a line of its own.
        const BlockLine& l = block_.lines()[c.line];
        long count = base_ + c.line;
        count_line<true>(ctx_, counter_, count, due_, block_.line(l), l.facts);
        follow_route(ctx_, l.facts.route);
        continue;
      }
      state.USER[x][c.counter] += 1;
      if (c.counter == msgs_forwarded) state.FWDS[c.day][c.hour] += 1;
    }
    return to;
  }

  const LineBlock& block_;
  LineContext& ctx_;
  ProgressCounter& counter_;
  const long base_;  // lines read before the block
  long due_;         // not used when kHeld
  HeldOutput* const held_;
  long lines_read_ = 0;
};

// The lines of a block in turn, up to the first of the following month;
// gives how many were analysed. With held output, counter_due is left alone.
template <bool kHeld>
std::size_t analyse_block(const LineBlock& block, LineContext& ctx, ProgressCounter& counter,
                          long& lines_read, long& counter_due, HeldOutput* held) {
  // With held output, counter_due belongs to the writing thread.
  BlockAnalysis<kHeld> analysis(block, ctx, counter, lines_read, kHeld ? 0 : counter_due, held);
  const std::size_t analysed = analysis.run();
  lines_read = analysis.lines_read();
  if constexpr (!kHeld) counter_due = analysis.counter_due();
  return analysed;
}

// Writes what the analysis of a block held, counting its quick commands on
// the way: a command whose task no user held is reported in its place among
// the block's errors, as the analysis would have.
void write_held(const LineBlock& block, const HeldOutput& held, ErrorOutput& errors,
                ProgressCounter& counter, long& counter_due, CommandCounts& counts);

}  // namespace pakstat
