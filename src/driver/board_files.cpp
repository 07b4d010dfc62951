/*
 * Carries a log that may still be written to into a new one, piece by piece. For each source the
 * trimming record keeps how many bytes were copied and a fingerprint of the last 256 of them; size
 * and fingerprint together tell whether a file is unchanged, has grown or is another file. Growth
 * is appended to the new log and then recorded, while a file moved aside enters the record before
 * its rename. File calls return negative error codes, and most of these end the run.
 */
#include "driver/board_files.h"

#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "console/failure.h"
#include "driver/board_names.h"

namespace pakstat {
namespace {

// A descriptor closed however the block is left.
struct OpenFd {
  FileSystem& files;
  int fd;
  ~OpenFd() {
    // Callers build this before they test the result of the open, so fd may be a negative error
    // code with nothing to close.
    if (fd >= 0) files.close(fd);
  }
};

long read_some(FileSystem& files, int fd, char* to, std::size_t size, const std::string& context) {
  long n = files.read(fd, to, size);
  if (n < 0) fail_with_errno(static_cast<int>(-n), context);
  return n;
}

// The fingerprint of the 256 bytes before `end` of an open file.
Fingerprint fingerprint_before(FileSystem& files, int fd, long end, const std::string& context) {
  // For end 1000 these are bytes 744 to 999; for end 100, bytes 0 to 99; for end 0 none, and the
  // hash keeps its starting value.
  const long from = std::max(0L, end - 256);
  char bytes[256];
  check(files.seek(fd, from), context);
  long got = 0;
  while (got < end - from) {
    long n = read_some(files, fd, bytes + got, static_cast<std::size_t>(end - from - got), context);
    // The file is shorter than `end`: only the bytes read are hashed, so callers that compare
    // fingerprints check the size first.
    if (n == 0) break;
    got += n;
  }
  Fingerprint h = 14695981039346656037ull;  // FNV-1a
  for (long i = 0; i < got; ++i)
    h = (h ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return h;
}

}  // namespace

void check(int result, const std::string& context) {
  if (result < 0) fail_with_errno(-result, context);
}

std::string renaming(const std::string& from, const std::string& to) {
  return "Renaming " + from + " to " + to + ":";
}

void sync_directory(FileSystem& files, const std::string& context) {
  check(files.sync_directory(), context);
}

bool exists(FileSystem& files, const std::string& name) {
  int r = files.exists(name);
  check(r, step_on("Looking for", name));
  return r == 1;
}

long size_of(FileSystem& files, const std::string& name) {
  FileInfo info;
  int r = files.name_info(name, info);
  // The -1 is below any copied count, so carry and anything_to_carry find nothing to add for a
  // missing file.
  if (r == -ENOENT) return -1;
  check(r, step_on("Looking for", name));
  if (!info.regular) throw RunFailure(kNotARegularFile, {}, step_on("Trimming", name));
  if (info.links > 1) throw RunFailure(kFileOfManyNames, {}, step_on("Trimming", name));
  return info.size;
}

Fingerprint fingerprint_of(FileSystem& files, const std::string& name, long end) {
  const std::string context = step_on("Reading", name);
  OpenFd in{files, open_board_file(files, name, O_RDONLY, FileUse::change)};
  if (in.fd < 0) fail_to_open(-in.fd, context);
  return fingerprint_before(files, in.fd, end, context);
}

std::unique_ptr<LineReader> open_to_read(FileSystem& files, const std::string& name) {
  int err = 0;
  std::unique_ptr<LineReader> file = LineReader::open(files, name, err);
  if (!file) fail_with_errno(err, step_on("Reading", name));
  return file;
}

std::string first_line_of(FileSystem& files, const std::string& name) {
  std::unique_ptr<LineReader> file = open_to_read(files, name);
  return file->at_end() ? std::string() : std::string(file->read_line());
}

bool nothing_holds(FileSystem& files, const std::string& name) {
  return files.held_open(name) == 0;
}

// Tries the bare name, then the name followed by 2, 3 and so on. The record is asked too, because
// a name enters it before the file is renamed and may not be on disk yet.
std::string free_aside_name(FileSystem& files, TrimmingRecord& record) {
  for (int n = 1;; ++n) {
    std::string name = kBoardLogAside + (n == 1 ? std::string() : std::to_string(n));
    if (!record.find(name) && !exists(files, name)) return name;
  }
}

// The order is fixed: measure, verify, copy, sync, record. With 1000 bytes copied and a size of
// 1500, 500 bytes are appended, copied becomes 1500 and new_log grows by 500. True is also the
// answer when there is nothing to add or no file.
bool carry(FileSystem& files, TrimmingRecord& record, std::size_t i) {
  const std::string name = record.sources[i].name;
  const long copied = record.sources[i].copied;
  // What is there now: a board writing all the while must not make the
  // copy go on for ever; the rest is carried by the next round or run.
  const long size = size_of(files, name);
  if (size <= copied) return true;
  const std::string context = step_on("Reading", name);
  OpenFd in{files, open_board_file(files, name, O_RDONLY, FileUse::change)};
  if (in.fd < 0) fail_to_open(-in.fd, context);
  // The descriptor checked here is the one copied from below, so a rename in between cannot switch
  // files.
  if (copied > 0 &&
      fingerprint_before(files, in.fd, copied, context) != record.sources[i].fingerprint) {
    // Erasing shifts the later sources down: after false, index i names the next source, if there
    // is one.
    record.sources.erase(record.sources.begin() + static_cast<long>(i));
    record_then(files, record);
    return false;
  }
  // Taking the fingerprint moved the read position, so it is set again.
  check(files.seek(in.fd, copied), context);
  // The length comes from the record: bytes past record.new_log would be those of a copy that was
  // never recorded.
  std::unique_ptr<OutputFile> out = OutputFile::append_after(files, kNewLogTemp, record.new_log);
  std::vector<char> buffer(kFileBufferBytes);
  long moved = 0;
  while (moved < size - copied) {
    const std::size_t want =
        static_cast<std::size_t>(std::min(static_cast<long>(buffer.size()), size - copied - moved));
    long n = read_some(files, in.fd, buffer.data(), want, context);
    // The file became shorter meanwhile; only the bytes moved are counted.
    if (n == 0) break;
    out->write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    moved += n;
  }
  // The bytes must be on disk before the record counts them, or a later run could skip bytes that
  // were lost.
  out->sync();
  out->close();
  SourceFile& source = record.sources[i];
  if (copied > 0) source.grown = true;
  source.copied += moved;
  source.fingerprint = fingerprint_before(files, in.fd, source.copied, context);
  record.new_log += moved;
  record_then(files, record);
  return true;
}

bool anything_to_carry(FileSystem& files, const TrimmingRecord& record) {
  for (const SourceFile& source : record.sources)
    if (size_of(files, source.name) > source.copied) return true;
  return false;
}

void drop_carried_asides(FileSystem& files, TrimmingRecord& record) {
  for (std::size_t i = 0; i < record.sources.size();) {
    const SourceFile& s = record.sources[i];
    // A missing file has size -1 and keeps its entry here; settle_sources is what drops it.
    if (s.name == kBackupName || size_of(files, s.name) != s.copied ||
        !nothing_holds(files, s.name)) {
      ++i;
      continue;
    }
    // Copied, as s refers to the entry about to be forgotten. The next source then stands at i, so
    // i is not advanced.
    const std::string name = s.name;
    check(files.unlink(name), step_on("Deleting", name));
    record.forget(name);
    // Written after the deletion: a run cut short between the two leaves an entry for a missing
    // file, which settle_sources drops.
    record_then(files, record);
  }
}

void give_log_owner(FileSystem& files, const TrimmingRecord& record) {
  // The first source sets the owner. With no source, or one that cannot be looked up, the new log
  // is left as it is.
  if (record.sources.empty()) return;
  FileInfo old_log;
  if (files.name_info(record.sources.front().name, old_log) < 0) return;
  const std::string context = step_on("Writing", kNewLogTemp);
  OpenFd out{files, open_board_file(files, kNewLogTemp, O_WRONLY, FileUse::change)};
  if (out.fd < 0) fail_to_open(-out.fd, context);
  int r = files.take_owner_and_mode(out.fd, old_log);
  // Not root, and the old log of another user: the new one stays the run's.
  if (r != -EPERM) check(r, context);
}

// Take a record of 800 bytes copied. A backup of 900 with the same fingerprint is moved aside, as
// 100 bytes are still to be carried; one of 800 that no one holds is deleted. One of 700, or with
// other bytes before 800, is not the file recorded: its entry goes, and the file is then kept only
// if someone holds it open.
void let_go_of_old_backup(FileSystem& files, TrimmingRecord& record, long backup) {
  SourceFile* old = record.find(kBackupName);
  if (old && (backup < old->copied ||
              fingerprint_of(files, kBackupName, old->copied) != old->fingerprint)) {
    record.forget(kBackupName);
    old = nullptr;
  }
  const bool held = !nothing_holds(files, kBackupName);
  if (!old && held) {
    // Of no record, but written into: what is there now counts as in the
    // log, as it would were the file deleted; what comes later is carried.
    record.sources.push_back(
        {kBackupName, backup, false, fingerprint_of(files, kBackupName, backup)});
    // Taken after push_back, which may move the elements.
    old = &record.sources.back();
  }
  if (old && (held || backup > old->copied)) {
    // The board may write into it through a descriptor it holds: it stays,
    // under a name of ours, until no one holds it open.
    const std::string aside = free_aside_name(files, record);
    old->name = aside;
    record_then(files, record, [&] {
      check(files.rename_no_replace(kBackupName, aside), renaming(kBackupName, aside));
    });
  } else {
    record.forget(kBackupName);
    check(files.unlink(kBackupName), step_on("Deleting", kBackupName));
  }
}

void finish_half_renames(FileSystem& files, const TrimmingRecord& record) {
  auto finish = [&](const std::string& from, const std::string& to) {
    // Only both names existing together can mean a half rename; with either missing there is
    // nothing to finish.
    if (!exists(files, from) || !exists(files, to)) return;
    int r = files.rename_no_replace(from, to);
    // When the target counts as taken, both names stay as they are and the run goes on.
    if (r != -EEXIST) check(r, renaming(from, to));
  };
  const std::string& log = record.log_name;
  if (record.phase == TrimmingRecord::Phase::splitting) finish(log, kBackupName);
  finish(kNewLogTemp, log);
  if (!record.sources.empty()) finish(log, record.sources.back().name);
}

FileInfo check_files_to_touch(FileSystem& files, const TrimmingRecord& record) {
  const std::string& log = record.log_name;
  // The log is the one file that must exist; its absence is turned into an error here.
  if (size_of(files, log) < 0) check(-ENOENT, step_on("Trimming", log));
  // size_of is called for its refusals alone and its result dropped: a missing file passes. The
  // archive's name depends on the log's first line, so the log is read here.
  for (const std::string& name : {std::string(kBackupName), std::string(kNewLogTemp),
                                  archive_name(first_line_of(files, log), log)})
    size_of(files, name);
  for (const SourceFile& s : record.sources)
    size_of(files, s.name);
  FileInfo checked;
  check(files.name_info(log, checked), step_on("Looking for", log));
  return checked;
}

std::vector<std::string> settle_sources(FileSystem& files, TrimmingRecord& record) {
  std::vector<std::string> grown;
  bool changed = false;
  for (auto it = record.sources.begin(); it != record.sources.end();) {
    long size = size_of(files, it->name);
    // The size is tested first, so a fingerprint is taken only of a file still long enough. With
    // nothing copied there is nothing to compare.
    if (size < 0 || size < it->copied ||
        (it->copied > 0 && fingerprint_of(files, it->name, it->copied) != it->fingerprint)) {
      // Gone, or not the file copied: nothing of it to carry.
      it = record.sources.erase(it);
      changed = true;
    } else if (size > it->copied) {
      grown.push_back(it->name);
      ++it;
    } else if (it->name != kBackupName && nothing_holds(files, it->name)) {
      check(files.unlink(it->name), step_on("Deleting", it->name));
      it = record.sources.erase(it);
      changed = true;
    } else {
      // LOG.BAK stays until the next trimming; a file held open, until it
      // is no longer.
      ++it;
    }
  }
  // With grown sources the changes stay in memory for now. If the run ends before they are
  // written, the next call finds the same files gone and drops them again.
  if (changed && grown.empty()) record_then(files, record);
  return grown;
}

void move_log_aside(FileSystem& files, TrimmingRecord& record, bool first) {
  const std::string& log = record.log_name;
  const std::string aside = free_aside_name(files, record);
  // A copied count of 0 makes carry take the whole file.
  record.sources.insert(first ? record.sources.begin() : record.sources.end(), {aside, 0});
  record_then(files, record, [&] {
    int r = files.rename_no_replace(log, aside);
    // A missing log is accepted: the record then names a file that does not exist, which carry
    // passes over because its size is -1.
    if (r != -ENOENT) check(r, renaming(log, aside));
  });
  sync_directory(files, renaming(log, aside));
}

}  // namespace pakstat
