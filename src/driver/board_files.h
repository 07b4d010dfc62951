// The board's files as trimming sees them: their sizes, their fingerprints,
// opening them safely, and carrying into the new log what the board adds.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "console/file_system.h"
#include "console/text_file.h"
#include "driver/trimming_record.h"

namespace pakstat {

// Ends the run with the error of a result below 0.
void check(int result, const std::string& context);
std::string renaming(const std::string& from, const std::string& to);
void sync_directory(FileSystem& files, const std::string& context);

bool exists(FileSystem& files, const std::string& name);

// The size of a file, -1 when there is none. Anything but a regular file
// (a FIFO, a device, a link) ends the run: its bytes cannot be vouched for.
// So does a file of other names: what trimming renames or deletes would
// change them too.
long size_of(FileSystem& files, const std::string& name);

// The fingerprint of a file's bytes before `end`.
Fingerprint fingerprint_of(FileSystem& files, const std::string& name, long end);

// The one way trimming opens a file to read (LOG.BAK among them).
std::unique_ptr<LineReader> open_to_read(FileSystem& files, const std::string& name);
std::string first_line_of(FileSystem& files, const std::string& name);

// A file the run moved aside may be deleted only when no one holds it open:
// the board may write into it still. Where that cannot be told, it stays.
bool nothing_holds(FileSystem& files, const std::string& name);

// A name of ours for a file moved aside: none in use, none in the record.
std::string free_aside_name(FileSystem& files, TrimmingRecord& record);

// Adds the bytes of source `i` that the log has not yet to the end of the
// new log, as they are (what follows a Ctrl-Z too), and records them. A file
// that no longer holds what was copied from it is not ours to take from: it
// leaves the record, and false is returned.
bool carry(FileSystem& files, TrimmingRecord& record, std::size_t i);

bool anything_to_carry(FileSystem& files, const TrimmingRecord& record);

// Files moved aside whose bytes are all in the new log and that no one holds
// open go, so that a board beginning log after log leaves none behind.
void drop_carried_asides(FileSystem& files, TrimmingRecord& record);

// The new log is the board's: it takes the owner, group and mode of the log
// it follows, so that a board of its own user can go on writing it.
void give_log_owner(FileSystem& files, const TrimmingRecord& record);

// An old LOG.BAK goes before the log takes its name: deleted when all of it
// is known to be in the log, else moved aside under a name of ours (the
// board may write into it through a descriptor it holds) until no one holds
// it open. `backup` is its size.
void let_go_of_old_backup(FileSystem& files, TrimmingRecord& record, long backup);

// Where the file system renames by a link and a removal, a rename cut short
// between the two leaves one file under both names: finished here, before
// the other name could be taken for a file of its own.
void finish_half_renames(FileSystem& files, const TrimmingRecord& record);

// Every file trimming will touch is a regular file of one name, or nothing
// is renamed. Gives what the log is, to know it again at its rename.
FileInfo check_files_to_touch(FileSystem& files, const TrimmingRecord& record);

// After a trimming that ended: a source gone, or no longer the file copied,
// leaves the record; one of ours all of which is in the log and that no one
// holds open is deleted. Gives the sources the board has added to since,
// to be carried; the record is written when it changed and there are none.
std::vector<std::string> settle_sources(FileSystem& files, TrimmingRecord& record);

// Moves the log as it stands aside under a name of ours, recorded first as
// a source: the first to carry when `first`, else the last.
void move_log_aside(FileSystem& files, TrimmingRecord& record, bool first);

}  // namespace pakstat
