// platform/runtime/units.h — files addressed by unit number, as the engine's
// runtime provides them: formatted sequential text, unformatted sequential
// records, direct-access records and scratch files.
//
// Every call returns a status (kOk, kEof for end of file, kErr for anything
// else) and never throws. Units are 1..kMaxUnit. Unit 6 is the process's
// standard output, connected from the start; closing it does nothing, and
// tests can capture what is written to it. An operation other than open on a
// unit that is not connected first connects it to its default file "fort.N"
// in the current directory (N the unit number) with status unknown, formatted
// (unformatted for the record calls; direct access is never implied).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rt {

enum : int { kOk = 0, kEof = -1, kErr = 1 };

constexpr int kMaxUnit = 100;
constexpr int kStdoutUnit = 6;

enum class Status { kOld, kNew, kUnknown, kScratch, kReplace };
enum class Access { kSequential, kDirect };
enum class Form { kFormatted, kUnformatted };
enum class Position { kAsIs, kRewind, kAppend };
enum class Disposition { kDefault, kKeep, kDelete };

struct OpenSpec {
  std::string_view file;  // blank or empty: the unit's default file "fort.N"
  Status status = Status::kUnknown;
  Access access = Access::kSequential;
  Form form = Form::kFormatted;
  int recl = 0;  // direct access only: record length in bytes (> 0)
  Position position = Position::kAsIs;
};

// Connects `unit` to a file. Re-opening a connected unit on the file it is
// connected to keeps the connection (only the position applies; a different
// access, form or record length is kErr and keeps it too); a blank name on a
// connected unit, and kScratch on a unit connected to a scratch file, mean the
// file it is connected to. On another file the old connection is closed first
// (default disposition). Trailing blanks of the name are ignored. kOld fails
// when the file is missing, kNew when it exists; kUnknown uses the file or
// creates it; kReplace empties or creates it. A file that cannot be written is
// connected for reading only (writes are kErr). kScratch creates a uniquely
// named file in the temporary directory (exclusively) and takes it out of the
// folder at once: it lives while the unit is connected, is gone on close
// whatever the disposition, and is never left behind, however the process
// ends. A file connected to one unit cannot be opened on
// another (kErr). A new connection is positioned at the file's start unless
// kAppend.
int open(int unit, const OpenSpec& spec);

// Closes the unit. kDelete removes the file only when this process created it
// through the unit table and has not deleted it since (a file that existed
// before the runtime first opened it is closed and kept); kDefault deletes
// scratch files and keeps named ones. Closing an unconnected unit does nothing.
// Closing unit 6 on standard output does nothing; closing unit 6 connected to
// a file closes the file and gives the unit standard output back.
int close(int unit, Disposition d = Disposition::kDefault);

// Positions the unit at its first record. A later write makes the written
// record the last one of the file (the rest is truncated).
int rewind(int unit);

int flush(int unit);  // an unconnected unit: nothing to do (kOk), no file made
bool is_connected(int unit);
std::string connected_name(int unit);  // path the unit is connected to ("" if none or standard output)
std::string scratch_folder();          // the folder scratch files are made in (TMPDIR, else the system's)
int unit_of(std::string_view name);     // unit connected to the named file (0 if none)
bool file_exists(std::string_view name);

// Formatted sequential: a record is one line with its trailing blanks, of any
// length. Reading drops one trailing carriage return.
int write_line(int unit, std::string_view record);
int read_line(int unit, std::string& record);
// The same record as a view of the reader's own buffer, valid until the next
// read of any unit: a reader that copies the record anyway saves a copy.
int read_line_view(int unit, std::string_view& record);
// Reads one record into buf[0..len), cut to len or padded with blanks.
int read_line(int unit, char* buf, int len);

// Unformatted sequential: each write is one record, read back whole.
int write_record(int unit, const void* data, std::size_t bytes);
int read_record(int unit, std::vector<unsigned char>& record);
// Reads the next record into data[0..bytes): a longer record gives its first
// bytes (the record is consumed whole); a shorter one is kErr.
int read_record(int unit, void* data, std::size_t bytes);

// Direct access: records are numbered from 1 and have the record length of the
// open. A write of fewer bytes pads the record with zero bytes; writing past
// the end extends the file; reading a record beyond the end is kErr.
// More bytes than the record length, a record number below 1 or a unit not
// opened for direct access (it cannot be connected implicitly) are kErr.
int write_direct(int unit, std::int64_t rec, const void* data, std::size_t bytes);
int read_direct(int unit, std::int64_t rec, void* data, std::size_t bytes);
// Number of whole records in the file of a direct-access unit (-1: none).
std::int64_t direct_records(int unit);

// Closes every unit (scratch files deleted) and restores standard output.
void close_all();

// Marks the file of `unit`, which this process created through the table,
// to be removed by remove_empty_files_now while it is still empty; the mark
// goes when the unit is closed. False (no mark) for any other file.
bool remove_if_left_empty(int unit);
// Removes every marked file that is still empty. Safe to call from a signal
// handler (it only reads plain storage and calls stat and unlink): a process
// that ends at once leaves no empty file it made only in case it was needed.
void remove_empty_files_now();

// ---- test hooks ---------------------------------------------------------
// Makes the next operation (of any kind) on `unit` fail with kErr.
void fail_next_operation(int unit);
// Lets `skip` operations on `unit` succeed and makes the one after them fail.
void fail_operation_after(int unit, int skip);
// Sends what is written to unit 6 to `sink` (nullptr: back to the process's
// standard output).
void capture_stdout(std::function<void(std::string_view line)> sink);
// Closes everything and clears injected failures and captures; also gives
// back the system clock sources, removes the allocation ceiling and resets
// the process-wide random generator (all of the runtime's process state).
void reset_for_tests();

}  // namespace rt
