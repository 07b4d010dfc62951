// The user table: one slot per callsign seen this month, found by its
// callsign (a connect) or by the task it holds (every other line). The
// callsign and task of a slot change only through the table, so its lookups
// are always in step with it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace pakstat {

constexpr std::size_t kLongestCallsign = 9;

// The callsign of a connect line; a view into the line.
std::string_view extract_callsign(std::string_view line);

bool callsign_valid(std::string_view call);

// Counts by file-transfer protocol.
struct ProtocolCounts {
  float ascii = 0;
  float xmodem = 0;
  float ymodem = 0;
  float yapp = 0;
};

// Messages by what the user did with them.
struct MessageCounts {
  float read = 0;
  float killed = 0;
  float sent_untagged = 0;  // S
  float sent_private = 0;   // SP
  float sent_nts = 0;       // ST
  float sent_bulletin = 0;  // SB
  float forwarded = 0;
};

// When and where the user's open connection began; all 0 when none is open.
struct ConnectionStart {
  float day = 0;
  float hour = 0;
  float minute = 0;
  float port = 0;  // as the connect line gives them, shown or not
  float channel = 0;
};

class UserTable;

// What a link line reads and changes comes first, so that it shares few
// cache lines.
struct User {
  ConnectionStart start;
  float connect_minutes = 0;
  float log_offs = 0;
  float link_failures = 0;
  std::array<float, 8> connects_by_port{};  // ports 0-7
  MessageCounts messages;
  ProtocolCounts uploads;
  ProtocolCounts downloads;

  const std::string& callsign() const { return callsign_; }
  // The task number of the connection the user holds, 0 for none.
  float task() const { return static_cast<float>(task_); }

 private:
  friend class UserTable;
  std::int16_t task_ = 0;
  std::string callsign_;
};

class UserTable {
 public:
  static constexpr int kLastSlot = 300;
  // Slots 1-4 are the board's own tasks, slot 5 the blank callsign.
  static constexpr int kPseudoUsers = 5;
  static constexpr int kLowestTask = -48;   // of character code 0
  static constexpr int kHighestTask = 200;  // of character code 255

  UserTable();

  // Slots 1 to last_slot() are taken.
  int last_slot() const { return last_; }
  int real_users() const { return last_ - kPseudoUsers; }

  const User& operator[](int slot) const { return users_[slot]; }
  User& operator[](int slot) { return users_[slot]; }

  // The slot of the callsign, taking the first free one for a callsign not
  // seen before; 0 when the table is full.
  int find_or_add(std::string_view call);

  // The first slot in slot order holding task (kLowestTask..kHighestTask),
  // or 0. Nearly every line asks.
  int first_holding(int task) const { return first_holder_[task - kLowestTask]; }

  void set_task(int slot, int task);

 private:
  static constexpr int kTasks = kHighestTask - kLowestTask + 1;
  static constexpr std::size_t kCallBuckets = 1024;  // a power of two, over 3 x 300

  // Four bytes at a callsign's start, middle and end, and its length: of a
  // callsign of up to kWholeKey bytes, all of it.
  struct CallKey {
    std::uint32_t head, middle, tail, size;
    bool operator==(const CallKey&) const = default;
  };
  static constexpr std::uint32_t kWholeKey = 12;

  static CallKey call_key(std::string_view call);
  static std::size_t first_bucket(const CallKey& key);
  std::size_t call_bucket(std::string_view call, const CallKey& key) const;
  void hold(int slot, int task);
  void release(int slot, int task);

  std::array<User, kLastSlot + 1> users_{};
  int last_ = kPseudoUsers;
  std::array<std::int16_t, kTasks> first_holder_{};  // 0 = none
  std::array<std::int16_t, kTasks> holders_{};
  std::array<std::int16_t, kCallBuckets> slot_of_call_{};  // 0 = empty bucket
  std::array<CallKey, kLastSlot + 1> key_of_slot_{};       // compared before the callsign
};

}  // namespace pakstat
