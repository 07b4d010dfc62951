/*
 * Puts an AnalysisState back to the start of a reading: tables, totals and times at zero, the
 * users cut down to the built-in slots, and the user index made anew from them.
 */
#include "analysis/state.h"

namespace pakstat {

void init_analysis_state(AnalysisState& state) {
  for (std::string& call : state.USER_S)
    call.clear();
  for (UserRecord& user : state.USER)
    user.fill(0);
  static constexpr const char* kPseudoUsers[] = {"TASKID#1", "SYSOP", "WAKEUP", "TASKID#4"};
  for (int slot = 1; slot <= 4; ++slot) {
    // Slot and task number agree here: slot 2 is SYSOP and holds task 2.
    state.USER_S[slot] = kPseudoUsers[slot - 1];
    state.USER[slot][task_id] = static_cast<float>(slot);
  }
  state.NUSERS = 5;
  state.open_port.fill(0);
  state.open_channel.fill(0);

  for (auto* table : {&state.CONN, &state.FWDS})
    for (auto& day : *table)
      day.fill(0);
  for (auto* table : {&state.PCCON, &state.PCTIM})
    for (auto& port : *table)
      port.fill(0);
  state.SIMCH = 0;
  state.SIMCNT.fill(0);
  state.SIMTIM.fill(0);

  state.LDAY = state.LHOUR = state.LMIN = 0;
  state.OFFMIN = state.OFFCNT = 0;

  state.TASKID = 0;
  state.CALL_S.clear();
  state.X = 0;
  state.XFER = 0;

  state.CONNH.fill(0);
  state.FWDH.fill(0);
  state.XFTOT.fill(0);

  // Comes last because it reads slots 1 to NUSERS; run earlier, it would index the previous users.
  rebuild_user_index(state);
}

}  // namespace pakstat
