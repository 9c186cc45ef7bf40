// Files by unit number: each kind written, rewound and read back; the
// truncation rule of sequential writes; default, scratch and named files with
// their deletion rules; re-opening; standard output; injected failures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/runtime/fmt.h"
#include "platform/runtime/units.h"
#include "tests/support/test_support.h"

namespace {

namespace fs = std::filesystem;
using orbe_test::read_file;
using orbe_test::write_file;

class RuntimeUnits : public ::testing::Test {
 protected:
  void SetUp() override { orbe_test::fresh_engine(); }
  void TearDown() override { orbe_test::fresh_engine(); }

  static rt::OpenSpec spec(std::string_view file, rt::Status st = rt::Status::kUnknown,
                           rt::Form form = rt::Form::kFormatted) {
    rt::OpenSpec s;
    s.file = file;
    s.status = st;
    s.form = form;
    return s;
  }
  static rt::OpenSpec direct_spec(std::string_view file, int recl, rt::Status st = rt::Status::kUnknown) {
    rt::OpenSpec s = spec(file, st, rt::Form::kUnformatted);
    s.access = rt::Access::kDirect;
    s.recl = recl;
    return s;
  }
  static std::vector<std::string> read_all(int unit) {
    std::vector<std::string> out;
    std::string rec;
    int rc;
    while ((rc = rt::read_line(unit, rec)) == rt::kOk) out.push_back(rec);
    EXPECT_EQ(rc, rt::kEof);
    return out;
  }
};

using Lines = std::vector<std::string>;

TEST_F(RuntimeUnits, FormattedWriteRewindReadBack) {
  std::string longline(100000, 'x');
  ASSERT_EQ(rt::open(20, spec("text.txt")), rt::kOk);
  EXPECT_EQ(rt::write_line(20, "first  "), rt::kOk);
  EXPECT_EQ(rt::write_line(20, ""), rt::kOk);
  EXPECT_EQ(rt::write_line(20, longline), rt::kOk);
  EXPECT_EQ(rt::write_formatted(20, "(1X,A,I4)", {"n", 12}), rt::kOk);
  ASSERT_EQ(rt::rewind(20), rt::kOk);
  EXPECT_EQ(read_all(20), (Lines{"first  ", "", longline, " n  12"}));
  std::string rec;
  EXPECT_EQ(rt::read_line(20, rec), rt::kEof);  // end of file stays distinct from an error
  ASSERT_EQ(rt::close(20), rt::kOk);
  EXPECT_EQ(read_file("text.txt"), "first  \n\n" + longline + "\n n  12\n");
}

TEST_F(RuntimeUnits, WriteAfterRewindOrReadMakesThatRecordTheLast) {
  ASSERT_EQ(rt::open(21, spec("trunc.txt")), rt::kOk);
  for (const char* s : {"one", "two", "three"}) ASSERT_EQ(rt::write_line(21, s), rt::kOk);
  ASSERT_EQ(rt::rewind(21), rt::kOk);
  std::string rec;
  ASSERT_EQ(rt::read_line(21, rec), rt::kOk);
  ASSERT_EQ(rt::write_line(21, "TWO"), rt::kOk);
  ASSERT_EQ(rt::rewind(21), rt::kOk);
  EXPECT_EQ(read_all(21), (Lines{"one", "TWO"}));
  ASSERT_EQ(rt::rewind(21), rt::kOk);
  ASSERT_EQ(rt::write_line(21, "only"), rt::kOk);
  ASSERT_EQ(rt::rewind(21), rt::kOk);
  EXPECT_EQ(read_all(21), (Lines{"only"}));
  ASSERT_EQ(rt::close(21), rt::kOk);

  // An existing file opened as is starts at its first record: the first
  // write rewrites it from the start.
  write_file("old.log", "a\nb\nc\n");
  ASSERT_EQ(rt::open(22, spec("old.log")), rt::kOk);
  ASSERT_EQ(rt::write_line(22, "new"), rt::kOk);
  ASSERT_EQ(rt::close(22), rt::kOk);
  EXPECT_EQ(read_file("old.log"), "new\n");
  // Appending keeps what is there.
  rt::OpenSpec app = spec("old.log");
  app.position = rt::Position::kAppend;
  ASSERT_EQ(rt::open(22, app), rt::kOk);
  ASSERT_EQ(rt::write_line(22, "more"), rt::kOk);
  ASSERT_EQ(rt::close(22), rt::kOk);
  EXPECT_EQ(read_file("old.log"), "new\nmore\n");
}

// The same rule deep inside a file of many buffers' length: the read-ahead
// of the buffer counts for nothing, the write cuts at the record read last.
TEST_F(RuntimeUnits, WriteAfterReadingFarIntoALargeFileCutsThere) {
  ASSERT_EQ(rt::open(23, spec("large.txt")), rt::kOk);
  Lines want;
  for (int k = 1; k <= 30000; ++k) {
    want.push_back("record " + std::to_string(k) + std::string(k % 37, '.'));
    ASSERT_EQ(rt::write_line(23, want.back()), rt::kOk);
  }
  ASSERT_EQ(rt::rewind(23), rt::kOk);
  std::string rec;
  for (int k = 0; k < 21111; ++k) ASSERT_EQ(rt::read_line(23, rec), rt::kOk);
  EXPECT_EQ(rec, want[21110]);
  ASSERT_EQ(rt::write_line(23, "last"), rt::kOk);
  ASSERT_EQ(rt::rewind(23), rt::kOk);
  want.resize(21111);
  want.push_back("last");
  EXPECT_EQ(read_all(23), want);
  ASSERT_EQ(rt::close(23), rt::kOk);
}

TEST_F(RuntimeUnits, ReadingDropsCarriageReturnAndKeepsAnUnterminatedLastLine) {
  write_file("crlf.txt", "a\r\nb\r\r\n\r\nlast");
  ASSERT_EQ(rt::open(23, spec("crlf.txt", rt::Status::kOld)), rt::kOk);
  EXPECT_EQ(read_all(23), (Lines{"a", "b\r", "", "last"}));

  // Into a fixed buffer: cut to its length or padded with blanks.
  write_file("fixed.txt", "abcdefgh\nab\n");
  ASSERT_EQ(rt::open(24, spec("fixed.txt", rt::Status::kOld)), rt::kOk);
  char buf[5];
  ASSERT_EQ(rt::read_line(24, buf, 5), rt::kOk);
  EXPECT_EQ(std::string(buf, 5), "abcde");
  ASSERT_EQ(rt::read_line(24, buf, 5), rt::kOk);
  EXPECT_EQ(std::string(buf, 5), "ab   ");
  EXPECT_EQ(rt::read_line(24, buf, 5), rt::kEof);

  write_file("empty.txt", "");
  ASSERT_EQ(rt::open(25, spec("empty.txt", rt::Status::kOld)), rt::kOk);
  EXPECT_EQ(read_all(25), Lines{});
}

TEST_F(RuntimeUnits, UnformattedRecordsReadBackWhole) {
  ASSERT_EQ(rt::open(56, spec("", rt::Status::kScratch, rt::Form::kUnformatted)), rt::kOk);
  std::vector<double> ub = {1.0, 2.5, 1e20};
  std::vector<std::int32_t> types = {3, -20, 7, 0};
  ASSERT_EQ(rt::write_record(56, ub.data(), ub.size() * sizeof(double)), rt::kOk);
  ASSERT_EQ(rt::write_record(56, types.data(), types.size() * sizeof(std::int32_t)), rt::kOk);
  ASSERT_EQ(rt::write_record(56, nullptr, 0), rt::kOk);
  ASSERT_EQ(rt::write_record(56, ub.data(), sizeof(double)), rt::kOk);

  // Read back twice, as a repeated postsolve would.
  for (int pass = 0; pass < 2; ++pass) {
    ASSERT_EQ(rt::rewind(56), rt::kOk);
    std::vector<unsigned char> rec;
    ASSERT_EQ(rt::read_record(56, rec), rt::kOk);
    ASSERT_EQ(rec.size(), 3 * sizeof(double));
    EXPECT_EQ(std::memcmp(rec.data(), ub.data(), rec.size()), 0);
    std::vector<std::int32_t> t(4);
    ASSERT_EQ(rt::read_record(56, t.data(), t.size() * sizeof(std::int32_t)), rt::kOk);
    EXPECT_EQ(t, types);
    ASSERT_EQ(rt::read_record(56, rec), rt::kOk);
    EXPECT_TRUE(rec.empty());
    double two[2];
    EXPECT_EQ(rt::read_record(56, two, sizeof two), rt::kErr);  // the record holds one value
    EXPECT_EQ(rt::read_record(56, rec), rt::kEof);
  }
  // A record longer than asked gives its first bytes and is consumed whole.
  ASSERT_EQ(rt::rewind(56), rt::kOk);
  double first = 0;
  ASSERT_EQ(rt::read_record(56, &first, sizeof first), rt::kOk);
  EXPECT_EQ(first, 1.0);
  std::vector<std::int32_t> t(4);
  ASSERT_EQ(rt::read_record(56, t.data(), t.size() * sizeof(std::int32_t)), rt::kOk);
  EXPECT_EQ(t, types);
  // A write after rewind makes that record the last.
  ASSERT_EQ(rt::rewind(56), rt::kOk);
  ASSERT_EQ(rt::write_record(56, types.data(), sizeof(std::int32_t)), rt::kOk);
  ASSERT_EQ(rt::rewind(56), rt::kOk);
  std::vector<unsigned char> rec;
  ASSERT_EQ(rt::read_record(56, rec), rt::kOk);
  EXPECT_EQ(rec.size(), sizeof(std::int32_t));
  EXPECT_EQ(rt::read_record(56, rec), rt::kEof);
}

TEST_F(RuntimeUnits, DamagedUnformattedFileIsAnErrorNotACrash) {
  unsigned char junk[12] = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x7f, 1, 2, 3, 4};
  write_file("junk.bin", std::string(reinterpret_cast<char*>(junk), sizeof junk));
  ASSERT_EQ(rt::open(30, spec("junk.bin", rt::Status::kOld, rt::Form::kUnformatted)), rt::kOk);
  std::vector<unsigned char> rec;
  EXPECT_EQ(rt::read_record(30, rec), rt::kErr);
  write_file("short.bin", "abc");
  ASSERT_EQ(rt::open(31, spec("short.bin", rt::Status::kOld, rt::Form::kUnformatted)), rt::kOk);
  EXPECT_EQ(rt::read_record(31, rec), rt::kErr);
}

TEST_F(RuntimeUnits, DirectAccessRecords) {
  ASSERT_EQ(rt::open(24, direct_spec("nodes.bin", 16)), rt::kOk);
  const char a[] = "record three";
  ASSERT_EQ(rt::write_direct(24, 3, a, sizeof a), rt::kOk);  // past the end: the file grows
  EXPECT_EQ(rt::direct_records(24), 3);
  char buf[16];
  ASSERT_EQ(rt::read_direct(24, 2, buf, 16), rt::kOk);
  EXPECT_EQ(std::string(buf, 16), std::string(16, '\0'));
  ASSERT_EQ(rt::read_direct(24, 3, buf, 16), rt::kOk);
  EXPECT_EQ(std::string(buf), "record three");
  EXPECT_EQ(buf[15], '\0');  // a short write pads the record with zero bytes
  EXPECT_EQ(rt::read_direct(24, 4, buf, 16), rt::kErr);  // beyond the end
  EXPECT_EQ(rt::read_direct(24, 0, buf, 16), rt::kErr);
  EXPECT_EQ(rt::write_direct(24, 1, buf, 17), rt::kErr);  // longer than the record
  EXPECT_EQ(rt::read_direct(24, 1, buf, 17), rt::kErr);
  // An empty write of record 10 extends the file to 10 records.
  ASSERT_EQ(rt::write_direct(24, 10, nullptr, 0), rt::kOk);
  EXPECT_EQ(rt::direct_records(24), 10);
  ASSERT_EQ(rt::write_direct(24, 3, "R3", 2), rt::kOk);
  ASSERT_EQ(rt::close(24), rt::kOk);
  EXPECT_EQ(fs::file_size("nodes.bin"), 160u);

  ASSERT_EQ(rt::open(24, direct_spec("nodes.bin", 16, rt::Status::kOld)), rt::kOk);
  EXPECT_EQ(rt::direct_records(24), 10);
  ASSERT_EQ(rt::read_direct(24, 3, buf, 4), rt::kOk);
  EXPECT_EQ(std::string(buf, 4), std::string("R3\0\0", 4));
  // Direct access needs its record length: no implicit connection, no
  // record calls of the other kinds.
  EXPECT_EQ(rt::write_direct(40, 1, buf, 4), rt::kErr);
  EXPECT_FALSE(rt::is_connected(40));
  EXPECT_EQ(rt::write_line(24, "text"), rt::kErr);
  EXPECT_EQ(rt::open(41, direct_spec("other.bin", 0)), rt::kErr);
}

TEST_F(RuntimeUnits, UnconnectedUnitsUseTheirDefaultFile) {
  EXPECT_FALSE(rt::is_connected(11));
  ASSERT_EQ(rt::write_line(11, "to fort"), rt::kOk);
  EXPECT_TRUE(rt::is_connected(11));
  EXPECT_EQ(rt::connected_name(11), "fort.11");
  ASSERT_EQ(rt::close(11), rt::kOk);
  EXPECT_EQ(read_file("fort.11"), "to fort\n");

  ASSERT_EQ(rt::open(12, spec("   ")), rt::kOk);  // a blank name
  EXPECT_EQ(rt::connected_name(12), "fort.12");
  ASSERT_EQ(rt::write_record(13, "ab", 2), rt::kOk);  // record calls connect unformatted
  ASSERT_EQ(rt::rewind(13), rt::kOk);
  std::vector<unsigned char> rec;
  ASSERT_EQ(rt::read_record(13, rec), rt::kOk);
  EXPECT_EQ(rec.size(), 2u);

  EXPECT_EQ(rt::open(0, spec("x")), rt::kErr);
  EXPECT_EQ(rt::write_line(101, "x"), rt::kErr);
  EXPECT_EQ(rt::close(-3), rt::kErr);
  EXPECT_EQ(rt::close(50), rt::kOk);  // closing or flushing an unconnected unit does nothing
  EXPECT_EQ(rt::flush(50), rt::kOk);
  EXPECT_FALSE(fs::exists("fort.50"));
}

TEST_F(RuntimeUnits, OpenStatuses) {
  EXPECT_EQ(rt::open(20, spec("missing.txt", rt::Status::kOld)), rt::kErr);
  EXPECT_FALSE(rt::is_connected(20));
  EXPECT_FALSE(fs::exists("missing.txt"));
  write_file("there.txt", "x\n");
  EXPECT_EQ(rt::open(20, spec("there.txt", rt::Status::kNew)), rt::kErr);
  EXPECT_EQ(read_file("there.txt"), "x\n");
  ASSERT_EQ(rt::open(20, spec("fresh.txt", rt::Status::kNew)), rt::kOk);
  ASSERT_EQ(rt::open(21, spec("there.txt", rt::Status::kReplace)), rt::kOk);
  EXPECT_EQ(fs::file_size("there.txt"), 0u);
  // Trailing blanks of a name are not part of it.
  rt::close_all();
  ASSERT_EQ(rt::open(22, spec("there.txt     ", rt::Status::kOld)), rt::kOk);
  EXPECT_EQ(rt::connected_name(22), "there.txt");
  EXPECT_EQ(rt::unit_of("there.txt  "), 22);
  EXPECT_EQ(rt::unit_of("fresh.txt"), 0);
  EXPECT_TRUE(rt::file_exists("fresh.txt "));
  EXPECT_FALSE(rt::file_exists("missing.txt"));
  EXPECT_FALSE(rt::file_exists("   "));
  // One file cannot be connected to two units; a directory is not a file.
  EXPECT_EQ(rt::open(23, spec("./there.txt")), rt::kErr);
  fs::create_directory("adir");
  EXPECT_EQ(rt::open(24, spec("adir")), rt::kErr);
}

TEST_F(RuntimeUnits, ScratchFilesAreUniqueAndGoneAfterClose) {
  ASSERT_EQ(rt::open(56, spec("", rt::Status::kScratch, rt::Form::kUnformatted)), rt::kOk);
  ASSERT_EQ(rt::open(57, spec("", rt::Status::kScratch, rt::Form::kUnformatted)), rt::kOk);
  rt::OpenSpec node = direct_spec("", 512, rt::Status::kScratch);
  ASSERT_EQ(rt::open(24, node), rt::kOk);
  std::string a = rt::connected_name(56), b = rt::connected_name(57), c = rt::connected_name(24);
  EXPECT_NE(a, b);
  EXPECT_NE(a, c);
  // Each lies in the temporary folder under its own name, taken out of the
  // folder at once: it lives by its unit alone.
  for (const std::string& p : {a, b, c}) {
    EXPECT_FALSE(fs::exists(p)) << p;
    EXPECT_EQ(fs::path(p).parent_path(), fs::temp_directory_path()) << p;
  }
  EXPECT_EQ(rt::scratch_folder(), fs::temp_directory_path().string());
  ASSERT_EQ(rt::write_record(56, "abc", 3), rt::kOk);
  ASSERT_EQ(rt::rewind(56), rt::kOk);
  std::vector<unsigned char> back;
  ASSERT_EQ(rt::read_record(56, back), rt::kOk);
  EXPECT_EQ(std::string(back.begin(), back.end()), "abc");
  ASSERT_EQ(rt::close(56, rt::Disposition::kKeep), rt::kOk);  // scratch goes whatever the disposition
  ASSERT_EQ(rt::close(57), rt::kOk);
  EXPECT_FALSE(fs::exists(a));
  EXPECT_FALSE(fs::exists(b));
  rt::close_all();
  EXPECT_FALSE(fs::exists(c));
  // Scratch again on a unit connected to a scratch file keeps that file.
  ASSERT_EQ(rt::open(56, spec("", rt::Status::kScratch)), rt::kOk);
  std::string d = rt::connected_name(56);
  ASSERT_EQ(rt::write_line(56, "kept"), rt::kOk);
  ASSERT_EQ(rt::open(56, spec("", rt::Status::kScratch)), rt::kOk);
  EXPECT_EQ(rt::connected_name(56), d);
  // Opening a named file on it closes (and deletes) the scratch file.
  ASSERT_EQ(rt::open(56, spec("named.txt")), rt::kOk);
  EXPECT_FALSE(fs::exists(d));
}

TEST_F(RuntimeUnits, ScratchFilesAreGoneHoweverTheProcessEnds) {
  // At exit, and when a signal ends the process at once: the folder the
  // scratch files were made in is empty afterwards.
  const fs::path dir = fs::absolute("scratch_dir");
  fs::create_directories(dir);
  const auto make_scratch = [&] {
    ::setenv("TMPDIR", dir.c_str(), 1);
    rt::open(57, spec("", rt::Status::kScratch, rt::Form::kUnformatted));
    rt::OpenSpec node = direct_spec("", 512, rt::Status::kScratch);
    rt::open(24, node);
    rt::write_direct(24, 3, "node", 4);
  };
  EXPECT_EXIT(
      {
        make_scratch();
        std::exit(rt::is_connected(24) && rt::is_connected(57) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EXIT(
      {
        make_scratch();
        std::raise(SIGKILL);
      },
      ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(RuntimeUnits, DeleteRemovesOnlyFilesTheRuntimeCreated) {
  write_file("user.txt", "precious\n");
  ASSERT_EQ(rt::open(56, spec("user.txt")), rt::kOk);
  ASSERT_EQ(rt::write_line(56, "overwritten"), rt::kOk);
  ASSERT_EQ(rt::close(56, rt::Disposition::kDelete), rt::kOk);
  EXPECT_TRUE(fs::exists("user.txt"));

  ASSERT_EQ(rt::open(57, spec("mine.txt")), rt::kOk);
  ASSERT_EQ(rt::close(57, rt::Disposition::kDelete), rt::kOk);
  EXPECT_FALSE(fs::exists("mine.txt"));

  // Created here, kept by one close, deleted by a later connection's delete.
  ASSERT_EQ(rt::open(24, direct_spec("tree.bin", 512)), rt::kOk);
  ASSERT_EQ(rt::close(24), rt::kOk);
  EXPECT_TRUE(fs::exists("tree.bin"));
  ASSERT_EQ(rt::open(24, direct_spec("tree.bin", 512, rt::Status::kOld)), rt::kOk);
  ASSERT_EQ(rt::close(24, rt::Disposition::kDelete), rt::kOk);
  EXPECT_FALSE(fs::exists("tree.bin"));

  // Replaced (emptied) is not created: the file is kept.
  write_file("rep.txt", "x\n");
  ASSERT_EQ(rt::open(20, spec("rep.txt", rt::Status::kReplace)), rt::kOk);
  ASSERT_EQ(rt::close(20, rt::Disposition::kDelete), rt::kOk);
  EXPECT_TRUE(fs::exists("rep.txt"));
}

TEST_F(RuntimeUnits, ReopeningAConnectedUnit) {
  ASSERT_EQ(rt::open(7, spec("orbe.log")), rt::kOk);
  ASSERT_EQ(rt::write_line(7, "one"), rt::kOk);
  // The same file (also under another spelling or a blank name): the
  // connection and its position stay.
  ASSERT_EQ(rt::open(7, spec("./orbe.log")), rt::kOk);
  ASSERT_EQ(rt::open(7, spec("")), rt::kOk);
  ASSERT_EQ(rt::write_line(7, "two"), rt::kOk);
  EXPECT_EQ(rt::open(7, spec("orbe.log", rt::Status::kUnknown, rt::Form::kUnformatted)), rt::kErr);
  EXPECT_TRUE(rt::is_connected(7));
  rt::OpenSpec rw = spec("orbe.log");
  rw.position = rt::Position::kRewind;
  ASSERT_EQ(rt::open(7, rw), rt::kOk);
  EXPECT_EQ(read_all(7), (Lines{"one", "two"}));
  // Another file: the old connection is closed first (its text is on disk).
  ASSERT_EQ(rt::open(7, spec("other.log")), rt::kOk);
  EXPECT_EQ(rt::connected_name(7), "other.log");
  EXPECT_EQ(read_file("orbe.log"), "one\ntwo\n");
  EXPECT_EQ(rt::unit_of("orbe.log"), 0);
}

TEST_F(RuntimeUnits, StandardOutputIsUnitSixAndCanBeCaptured) {
  Lines got;
  rt::capture_stdout([&](std::string_view l) { got.emplace_back(l); });
  EXPECT_TRUE(rt::is_connected(6));
  ASSERT_EQ(rt::write_line(6, "hello "), rt::kOk);
  ASSERT_EQ(rt::write_formatted(6, "(I3,/,A)", {5, "x"}), rt::kOk);
  ASSERT_EQ(rt::write_list(6, {"xbminf ratio r", 3}), rt::kOk);
  ASSERT_EQ(rt::close(6), rt::kOk);  // does nothing
  EXPECT_TRUE(rt::is_connected(6));
  ASSERT_EQ(rt::open(6, spec("")), rt::kOk);
  ASSERT_EQ(rt::write_line(6, "still"), rt::kOk);
  EXPECT_EQ(got, (Lines{"hello ", "  5", "x", " xbminf ratio r 3", "still"}));
  std::string rec;
  EXPECT_EQ(rt::read_line(6, rec), rt::kErr);
  // Unit 6 on a file, then back to standard output when closed.
  ASSERT_EQ(rt::open(6, spec("six.txt")), rt::kOk);
  ASSERT_EQ(rt::write_line(6, "in file"), rt::kOk);
  ASSERT_EQ(rt::close(6), rt::kOk);
  ASSERT_EQ(rt::write_line(6, "back"), rt::kOk);
  EXPECT_EQ(read_file("six.txt"), "in file\n");
  EXPECT_EQ(got.back(), "back");
}

TEST_F(RuntimeUnits, InjectedFailuresComeBackAsStatuses) {
  rt::fail_next_operation(20);
  EXPECT_EQ(rt::open(20, spec("f.txt")), rt::kErr);
  EXPECT_FALSE(rt::is_connected(20));
  ASSERT_EQ(rt::open(20, spec("f.txt")), rt::kOk);
  rt::fail_next_operation(20);
  EXPECT_EQ(rt::write_line(20, "lost"), rt::kErr);
  EXPECT_EQ(rt::write_line(20, "kept"), rt::kOk);  // only the next operation fails
  rt::fail_next_operation(20);
  EXPECT_EQ(rt::rewind(20), rt::kErr);
  ASSERT_EQ(rt::rewind(20), rt::kOk);
  rt::fail_next_operation(20);
  std::string rec;
  EXPECT_EQ(rt::read_line(20, rec), rt::kErr);
  EXPECT_EQ(rt::read_line(20, rec), rt::kOk);
  EXPECT_EQ(rec, "kept");
  rt::fail_next_operation(20);
  EXPECT_EQ(rt::close(20), rt::kErr);
  ASSERT_EQ(rt::close(20), rt::kOk);

  ASSERT_EQ(rt::open(24, direct_spec("d.bin", 8)), rt::kOk);
  rt::fail_next_operation(24);
  EXPECT_EQ(rt::write_direct(24, 1, "abc", 3), rt::kErr);
  EXPECT_EQ(rt::direct_records(24), 0);
  rt::fail_next_operation(56);
  EXPECT_EQ(rt::write_record(56, "abc", 3), rt::kErr);
  EXPECT_FALSE(rt::is_connected(56));  // the failing call did not connect it

  // The reset clears pending failures.
  rt::fail_next_operation(21);
  rt::reset_for_tests();
  EXPECT_EQ(rt::open(21, spec("g.txt")), rt::kOk);
}

TEST_F(RuntimeUnits, ReadOnlyFileIsReadButNotWritten) {
  if (::geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  write_file("ro.txt", "line\n");
  fs::permissions("ro.txt", fs::perms::owner_read | fs::perms::group_read);
  ASSERT_EQ(rt::open(20, spec("ro.txt", rt::Status::kOld)), rt::kOk);
  std::string rec;
  ASSERT_EQ(rt::read_line(20, rec), rt::kOk);
  EXPECT_EQ(rec, "line");
  EXPECT_EQ(rt::write_line(20, "no"), rt::kErr);
}

}  // namespace
