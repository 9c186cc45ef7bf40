// The presolve package's parameter files: the line syntax and the messages
// over a table of file texts, every key of the optimization file reaching its
// own field, the byte merges and the ITERLOG merge, the MPS-input file's
// names and limits, and file names longer than the message buffer.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/presolve/kaldr/context.h"
#include "engine/presolve/kaldr/parfile.h"
#include "tests/engine/presolve/kaldr/kaldr_kit.h"
#include "tests/support/test_support.h"

namespace {

using orbe::PresolveContext;

// The log lines since the engine was made fresh, as texts (the blank in
// front and the trailing blanks dropped).
std::vector<std::string> log_texts() {
  // Works on copies, so the captured lines stay as they are for a test that also looks at them
  // directly. The result covers what has been captured since the last clear, which read_opt does
  // before each read.
  std::vector<std::string> out;
  for (std::string l : orbe_test::captured()) {
    // Drops just the one blank that the log bridge puts in front, so that blanks belonging to the
    // text itself would still show up in a comparison.
    l.erase(0, 1);
    while (!l.empty() && l.back() == ' ') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// Most tests here read a small file into a default context and compare it byte by byte with a
// second default context that received only the expected changes. A key that touches a wrong field
// therefore fails even if the test never names that field. The log is checked separately through
// log_texts, since the context's message buffer changes with each message.
class ParameterFile : public ::testing::Test {
 protected:
  void SetUp() override { kaldrkit::start(); }
  void TearDown() override { lpkit::start(); }

  // A context as the presolve entry fills it, padding included (value
  // initialisation), so that two of them compare byte by byte.
  static PresolveContext defaults() { return PresolveContext(); }

  // Reads `text` as the optimization file into `ctx`; the log lines it wrote.
  static std::vector<std::string> read_opt(PresolveContext& ctx, const std::string& text) {
    // The file is written under the work directory but opened by its bare name, so the reader has
    // to resolve relative names against that directory. Each call overwrites the previous opt.txt.
    orbe_test::write_file(orbe_test::work_dir() / "opt.txt", text);
    // Clearing first makes the returned lines those of this read alone, which lets a test call
    // read_opt several times.
    orbe_test::captured().clear();
    orbe::read_opt_file(ctx, "opt.txt");
    return log_texts();
  }
};

TEST_F(ParameterFile, LineSyntaxValuesAndMessages) {
  // 8 characters of key and 69 blanks fill columns 1 to 77, so of "12345" only "123" falls within
  // the 80 columns that are read, and the case expects 123.
  const std::string pad77 = std::string(77 - 8, ' ');  // "PREPASS " then blanks: the value starts in column 78
  // Each case gives a file text, the changes it must make to a default context and the exact log
  // lines. An empty change function means that the file must leave every field at its default, and
  // an empty log means that it must be read without a message.
  const struct {
    const char* what;
    std::string text;
    std::function<void(PresolveContext&)> expect;  // what the file changes
    std::vector<std::string> log;
  } cases[] = {
      {"equals sign and comment", "BEGIN_OPT\nFILLTOL = 20 ! was 40\nEND_OPT\n",
       [](PresolveContext& c) { c.FILLTOL = 20.0; }, {}},
      {"d for e, truncation toward zero", "BEGIN_OPT\nTPLUS 1d-9\nPRESOLV 300.9\nBNDLOOP -2.7\nTZER 1D-30\nEND_OPT\n",
       [](PresolveContext& c) {
         c.TPLUS = 1e-9;
         // Integer fields drop the fraction: 300.9 becomes 300, and -2.7 below becomes -2, where
         // rounding down would give -3.
         c.PRESOLV = 300;
         c.BNDLOOP = -2;
         c.TZER = 1e-30;
       },
       {}},
      {"YES and NO", "BEGIN_OPT\nBARSET YES\nPRESOLV NO\nEND_OPT\n",
       [](PresolveContext& c) {
         // YES reads as 1 and NO as 0, for floating-point and integer fields alike.
         c.BARSET = 1.0;
         c.PRESOLV = 0;
       },
       {}},
      {"keys before the begin key and after the end key", "PREPASS 9\nEND_OPT\nBEGIN_OPT\nDULOOP 3\nEND_OPT\nDULOOP 4\n",
       [](PresolveContext& c) { c.DULOOP = 3; }, {}},
      {"blank and comment lines, tabs, CRLF, a third word", "\n   \n! PREPASS 9\r\nBEGIN_OPT\r\n\tPREPASS\t7\r\n"
       "DUALBND 5e3 more words\r\n==\nEND_OPT\r\n",
       [](PresolveContext& c) {
         // The tab separates words just as a blank does, and the carriage return is not taken as
         // part of the value. On the DUALBND line only the second word counts, and the line "=="
         // passes as blank because equals signs are separators.
         c.PREPASS = 7;
         c.DUALBND = 5000.0;
       },
       {}},
      {"only 80 characters of a line", "BEGIN_OPT\nPREPASS " + pad77 + "12345\nEND_OPT\n",
       [](PresolveContext& c) { c.PREPASS = 123; }, {}},
      {"a last line without a line end", "BEGIN_OPT\nBNDLOOP 7\nEND_OPT", [](PresolveContext& c) { c.BNDLOOP = 7; },
       {}},
      {"an unknown key", "BEGIN_OPT\nFOO 5\nfilltol 20\nEND_OPT\n", [](PresolveContext&) {},
       {"Invalid setting : FOO 5", "Invalid setting : filltol 20"}},
      {"values that are no number are refused before the key is looked up",
       "BEGIN_OPT\nFOO bar\nDULOOP\nFILLTOL =\nPRESFEAS 1e-8x\nPIVRTOL nan\nPIVATOL inf\nBNDLOOP 0x10\n"
       "TPLUS 1,5\nEND_OPT\n",
       [](PresolveContext&) {},
       {"Invalid numeric setting : FOO bar", "Invalid numeric setting : DULOOP",
        "Invalid numeric setting : FILLTOL", "Invalid numeric setting : PRESFEAS 1e-8x",
        "Invalid numeric setting : PIVRTOL nan", "Invalid numeric setting : PIVATOL inf",
        "Invalid numeric setting : BNDLOOP 0x10", "Invalid numeric setting : TPLUS 1,5"}},
      {"an integer field beyond 32 bits", "BEGIN_OPT\nPREPASS 3e9\nPRESOLV -2147483648.5\nTOPT1 3e9\nEND_OPT\n",
       [](PresolveContext& c) {
         // -2147483648.5 is accepted because its truncated value is the smallest 32-bit integer,
         // while 3e9 for PREPASS is refused and leaves the default. The subtraction is needed
         // because 2147483648 itself does not fit an int.
         c.PRESOLV = -2147483647 - 1;
         // The same 3e9 is valid here because TOPT1 is a floating-point field, so the range limit
         // depends on the field and not on the number.
         c.TOPT1 = 3e9;
       },
       {"Invalid numeric setting : PREPASS 3e9"}},
      {"no end key: what was read stays", "BEGIN_OPT\nPIVXTOL 1e-6\n", [](PresolveContext& c) { c.PIVXTOL = 1e-6; },
       {"Reading the file: opt.txt", "END_OPT   not found"}},
      {"no begin key", "PIVXTOL 1e-6\nEND_OPT\n", [](PresolveContext&) {},
       {"Reading the file: opt.txt", "BEGIN_OPT not found"}},
      {"an empty file", "", [](PresolveContext&) {}, {"Reading the file: opt.txt", "BEGIN_OPT not found"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both contexts must come from defaults(), since the comparison below includes padding bytes.
    PresolveContext got = defaults(), want = defaults();
    const auto log = read_opt(got, c.text);
    c.expect(want);
    EXPECT_EQ(log, c.log);
    // The log lines above already check the messages, so the buffer is made equal here and cannot
    // fail the byte comparison.
    std::memcpy(want.msg, got.msg, sizeof want.msg);  // the last message's text
    // Compares bits, so floating-point values must be parsed to exactly the double that the
    // expectation's literal gives; there is no tolerance.
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
  }
}

// Every key of the optimization file sets the field of its name and nothing
// else.
TEST_F(ParameterFile, EveryKeyReachesItsOwnField) {
  // Offset and size let the test copy one field as raw bytes whatever its type, while get converts
  // integer and floating-point fields to double for a single check of the value.
  struct Key {
    const char* name;
    std::size_t offset, size;
    std::function<double(const PresolveContext&)> get;
  };
// Builds the name, offset, size and reader from one token, so a table entry cannot pair a key with
// another field. It relies on each key being spelled exactly like its member.
#define KEY(f) Key{#f, offsetof(PresolveContext, f), sizeof(PresolveContext::f), [](const PresolveContext& c) { \
                     return static_cast<double>(c.f);                                                         \
                   }}
  // SMETHOD in this table is a field of its own, distinct from the packed word smethod that
  // SMETHOD1 and SMETHOD2 write. Those two and the SPASSES pair share a word, so they don't fit
  // this one-key-one-field scheme and are tested by the byte merges below.
  const Key keys[] = {
      KEY(ITERLOG),   KEY(PRESOLV),   KEY(PREPASS),   KEY(BNDCHECK),  KEY(PRIMALBND), KEY(DUALBND),
      KEY(DULOOP),    KEY(BNDLOOP),   KEY(PRESFEAS),  KEY(TPLUS),     KEY(TZER),      KEY(TABS),
      KEY(TRABS),     KEY(PIVRTOL),   KEY(PIVATOL),   KEY(PIVXTOL),   KEY(FILLTOL),   KEY(SIGNORE),
      KEY(TFIND),     KEY(ORDERING),  KEY(PSUPNODE),  KEY(NUMPROC),   KEY(BLOCKSIZE), KEY(SSUPNODE),
      KEY(PUSHFACT),  KEY(SUPFILL),   KEY(POSTORDER), KEY(DENSLEN),   KEY(MAXREF),    KEY(REFMET),
      KEY(MINCORR),   KEY(MAXCORR),   KEY(MINCCORR),  KEY(MAXCCORR),  KEY(SMETHOD),   KEY(SAFEMET),
      KEY(REGULARIZE), KEY(MAXITER),  KEY(IDMITER),   KEY(SETLAM),    KEY(SUPDENS),   KEY(SOFTREG),
      KEY(HARDREG),   KEY(TPIV1),     KEY(TPIV2),     KEY(TOPT1),     KEY(TOPT2),     KEY(TFEAS1),
      KEY(TFEAS2),    KEY(INFTOL),    KEY(PRDARE),    KEY(TRES1),     KEY(TRES2),     KEY(DUDARE),
      KEY(OBJNORM),   KEY(RHSNORM),   KEY(STOPCOR),   KEY(BARSET),    KEY(BARGROW),   KEY(BARMIN),
      KEY(INIBARR),   KEY(TARGET),    KEY(TSMALL),    KEY(TLARGE),    KEY(CENTER),    KEY(CORSTOP),
      KEY(MINSTEP),   KEY(COMPLMIN),  KEY(TFIXVAR),   KEY(TFIXSLACK), KEY(DSLACKLIM), KEY(PRMIN),
      KEY(UPMAX),     KEY(DUMIN),     KEY(LSQWEIGHT), KEY(MAXDENSE),  KEY(DENSGAP),   KEY(SCFREE),
      KEY(SCEQU),     KEY(TSDIR),
  };
#undef KEY
  EXPECT_EQ(std::size(keys), 80u);  // with SPASSES1/2, SMETHOD1/2 and LAM the file's 85 keys
  for (const Key& k : keys) {
    SCOPED_TRACE(k.name);
    PresolveContext got = defaults(), want = defaults();
    // The value 7 also suits ITERLOG, which is merged: (before AND 2) OR 7 is 7 whatever the field
    // held.
    EXPECT_TRUE(read_opt(got, std::string("BEGIN_OPT\n") + k.name + " 7\nEND_OPT\n").empty());
    EXPECT_EQ(k.get(got), 7.0);
    // Takes over only this key's bytes from the result, so the comparison that follows fails if
    // the read changed anything outside them.
    std::memcpy(reinterpret_cast<char*>(&want) + k.offset, reinterpret_cast<const char*>(&got) + k.offset, k.size);
    EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
  }
  // LAM is a key of the file, but the context keeps no field for it.
  PresolveContext got = defaults(), want = defaults();
  // The empty log shows that LAM is recognised, as an unknown key would give an "Invalid setting"
  // line.
  EXPECT_TRUE(read_opt(got, "BEGIN_OPT\nLAM 7\nEND_OPT\n").empty());
  EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0);
}

TEST_F(ParameterFile, ByteMergesOfTheScalingWordsAndTheIterlogMerge) {
  PresolveContext c = defaults();
  read_opt(c, "BEGIN_OPT\nSMETHOD2 3\nEND_OPT\n");
  // 770 is 3 * 256 + 2: the value read goes into the second byte and the default low byte 2 stays.
  EXPECT_EQ(c.smethod, 770);
  read_opt(c, "BEGIN_OPT\nSMETHOD1 1\nEND_OPT\n");
  // The context is carried over from the read before, so the 3 in the second byte must survive: 3
  // * 256 + 1.
  EXPECT_EQ(c.smethod, 769);
  read_opt(c, "BEGIN_OPT\nSPASSES2 2\nSPASSES1 9\nEND_OPT\n");
  EXPECT_EQ(c.spasses, 2 * 256 + 9);
  // The low byte keeps bits 8-14 of the word; the second byte keeps the low byte.
  c.spasses = -1;
  read_opt(c, "BEGIN_OPT\nSPASSES1 0\nEND_OPT\n");
  // 32512 is 0x7f00: from a word of all ones, bits 8 to 14 stay, the low byte takes the 0 and
  // everything from bit 15 up is cleared.
  EXPECT_EQ(c.spasses, 32512);
  c.smethod = 0x7fffffff;
  read_opt(c, "BEGIN_OPT\nSMETHOD2 -1\nEND_OPT\n");
  // The value is not limited to one byte: -1 * 256 fills all bits above the low byte, and with the
  // kept 0xff the word becomes -1.
  EXPECT_EQ(c.smethod, -1);

  // ITERLOG: (the value before AND 2) OR the value read.
  const struct {
    // In the first case 2 AND 2 keeps the 2 and OR 8 gives 10; in the second 5 AND 2 is 0, so 8
    // remains. With two ITERLOG lines the last one counts: (3 AND 2) OR 4 is 6. Without an
    // accepted value there is no merge, so 5 and 7 stay whole instead of being reduced to their
    // bit 2.
    int before;
    const char* lines;
    int after;
  } iterlog[] = {{2, "ITERLOG 8\n", 10}, {5, "ITERLOG 8\n", 8}, {5, "", 5}, {3, "ITERLOG 1\nITERLOG 4\n", 6},
                 {7, "ITERLOG x\n", 7}};
  for (const auto& t : iterlog) {
    SCOPED_TRACE(t.lines);
    PresolveContext ctx = defaults();
    ctx.ITERLOG = t.before;
    read_opt(ctx, std::string("BEGIN_OPT\n") + t.lines + "END_OPT\n");
    EXPECT_EQ(ctx.ITERLOG, t.after);
  }
  // Also when the file ends without its end key.
  PresolveContext ctx = defaults();
  ctx.ITERLOG = 2;
  read_opt(ctx, "BEGIN_OPT\nITERLOG 1\n");
  // (2 AND 2) OR 1 is 3, so the merge does not depend on reaching END_OPT.
  EXPECT_EQ(ctx.ITERLOG, 3);
}

// The MPS-input file's arguments, with sentinels where the file sets nothing.
struct ProbArgs {
  // -5 is a value that none of the files here set, so finding it after a read proves that the
  // argument was left alone.
  std::int32_t output = -5, maxmn = -5, explslack = -5;
  char probname[orbe::kProbTextSize] = "old name";
  char startsol[orbe::kProbTextSize] = "old start";
  // The names start as eight X's rather than blanks, so that a test can tell a name the reader
  // blanked from one it never touched.
  char objnam[orbe::kProbNameSize] = "XXXXXXXX", rhsnam[orbe::kProbNameSize] = "XXXXXXXX",
       bndnam[orbe::kProbNameSize] = "XXXXXXXX", rngnam[orbe::kProbNameSize] = "XXXXXXXX";
  double bigbound = -5.0, smallval = -5.0;

  // Passes the members as the reader's output arguments, so a second read on the same object
  // starts from what the first one left.
  void read(PresolveContext& ctx, const char* file) {
    orbe::read_prob_file(ctx, file, output, maxmn, probname, startsol, objnam, rhsnam, bndnam, rngnam, bigbound,
                         smallval, explslack);
  }
};

TEST_F(ParameterFile, TheMpsInputFileSetsNamesAndLimits) {
  // 43 characters, of which the first 39 are expected to be kept, so the whole of TAIL must go.
  const std::string long_name = std::string(39, 'n').append("TAIL");
  // The NAME before BEGIN_PROB and the OUTPUT after END_PROB must have no effect. BNDNAM without a
  // value is accepted as a blank name, whereas a numeric key with a bad value, as in OUTPUT abc,
  // is reported.
  orbe_test::write_file(orbe_test::work_dir() / "prob.txt",
                        "NAME before\nBEGIN_PROB\nNAME " + long_name +
                            "\nSTARTSOL start.sol\nOBJNAM = COSTROWLONG\nRHSNAM RHS\nBNDNAM\n"
                            "ITERLOG 1\nMINMAX -1\nBIGBOUND 1d20\nSMALLVAL 1e-9\nEXPLSLACK YES\nMAXMN 5000.9\n"
                            "FOO 1\nOUTPUT abc\nEND_PROB\nOUTPUT 7\n");
  PresolveContext ctx = defaults();
  // Chosen to tell the two files apart: the optimization file's merge would turn 2 and 1 into 3,
  // while this file must leave 1.
  ctx.ITERLOG = 2;
  ProbArgs a;
  a.read(ctx, "prob.txt");
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Invalid setting : FOO 1", "Invalid numeric setting : OUTPUT abc"}));
  EXPECT_EQ(std::string(a.probname), std::string(39, 'n'));
  EXPECT_EQ(std::string(a.startsol), "start.sol");
  // Names hold eight characters: longer ones are cut, and shorter ones such as RHS are padded with
  // blanks.
  EXPECT_EQ(std::string(a.objnam), "COSTROWL");
  EXPECT_EQ(std::string(a.rhsnam), "RHS     ");
  EXPECT_EQ(std::string(a.bndnam), "        ");
  // RNGNAM does not occur in the file, so these blanks show that the reader clears the four names
  // itself.
  EXPECT_EQ(std::string(a.rngnam), "        ");
  EXPECT_EQ(ctx.ITERLOG, 1);  // set directly, not merged
  EXPECT_EQ(ctx.MINMAX, -1);
  EXPECT_EQ(a.bigbound, 1e20);
  EXPECT_EQ(a.smallval, 1e-9);
  EXPECT_EQ(a.explslack, 1);
  EXPECT_EQ(a.maxmn, 5000);
  // Still the sentinel: "abc" was refused, and the 7 came after the end key.
  EXPECT_EQ(a.output, -5);

  // Without the end key, and without the begin key.
  orbe_test::write_file(orbe_test::work_dir() / "prob.txt", "BEGIN_PROB\nRNGNAM RNG\n");
  orbe_test::captured().clear();
  ProbArgs b;
  b.read(ctx, "prob.txt");
  EXPECT_EQ(std::string(b.rngnam), "RNG     ");
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Reading the file: prob.txt", "END_PROB   not found"}));
  orbe_test::write_file(orbe_test::work_dir() / "prob.txt", "RNGNAM RNG\nEND_PROB\n");
  orbe_test::captured().clear();
  // Reuses b, whose rngnam holds "RNG" from the read before. The key now stands outside the block,
  // so the expected blanks can come only from the clearing at the start of a read.
  b.read(ctx, "prob.txt");
  EXPECT_EQ(std::string(b.rngnam), "        ");
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Reading the file: prob.txt", "BEGIN_PROB not found"}));
}

TEST_F(ParameterFile, AMissingFileChangesNothingButTheFourNames) {
  PresolveContext ctx = defaults(), want = defaults();
  orbe::read_opt_file(ctx, "absent.txt");
  // A null name is handled like a file that cannot be found, with nothing after the colon in its
  // message.
  orbe::read_opt_file(ctx, nullptr);
  ProbArgs a;
  a.read(ctx, "absent.txt");
  // Each of the three calls logs two lines, and the second line tells which kind of defaults stays
  // in force.
  EXPECT_EQ(log_texts(), (std::vector<std::string>{"Parameter file not found: absent.txt",
                                                   "Default optimization parameters will be used",
                                                   "Parameter file not found:",
                                                   "Default optimization parameters will be used",
                                                   "Parameter file not found: absent.txt",
                                                   "Default MPS input parameters will be used"}));
  std::memcpy(want.msg, ctx.msg, sizeof want.msg);
  // Apart from the message text, neither a missing file nor a null name may alter the context.
  EXPECT_EQ(std::memcmp(&ctx, &want, sizeof ctx), 0);
  // The four short names are blanked even though no file was opened; probname, startsol and the
  // numbers keep what the caller had put there.
  EXPECT_EQ(std::string(a.objnam), "        ");
  EXPECT_EQ(std::string(a.rngnam), "        ");
  EXPECT_EQ(std::string(a.probname), "old name");
  EXPECT_EQ(a.output, -5);
  EXPECT_EQ(a.bigbound, -5.0);
}

// Names far longer than the 136-character message buffer are cut in it; the
// log shows their first characters.
TEST_F(ParameterFile, FileNamesLongerThanTheMessageBuffer) {
  // The path is split into two parts because file systems commonly limit a single name to 255
  // characters, so 300 in one piece could not be created.
  const std::string dir = std::string(150, 'd'), file = dir + "/" + std::string(149, 'f');
  ASSERT_EQ(file.size(), 300u);
  PresolveContext ctx = defaults();
  // The directory does not exist yet, so this call takes the "not found" path with the long name;
  // the second call, after the file is written, takes the "Reading the file" path.
  orbe::read_opt_file(ctx, file.c_str());
  std::filesystem::create_directory(orbe_test::work_dir() / dir);
  // Leaving out END_OPT is deliberate: a complete file would be read without a message, and the
  // long name would not reach the buffer on this path.
  orbe_test::write_file(orbe_test::work_dir() / file, "BEGIN_OPT\nPREPASS 2\n");
  orbe::read_opt_file(ctx, file.c_str());
  // Shows that the file is opened by its full 300-character name; only the message is cut.
  EXPECT_EQ(ctx.PREPASS, 2);
  const auto& lines = orbe_test::captured();
  ASSERT_EQ(lines.size(), 4u);
  // logged() cuts the expected text to 100 characters, so the full name can be given here although
  // the buffer holds less of it.
  EXPECT_EQ(lines[0], kaldrkit::logged("Parameter file not found: " + file));
  EXPECT_EQ(lines[2], kaldrkit::logged("Reading the file: " + file));
  EXPECT_EQ(lines[3], kaldrkit::logged("END_OPT   not found"));
  // "END_OPT   not found" has 19 characters, so the short message is terminated properly and no
  // tail of the long one before it remains part of the text.
  EXPECT_EQ(std::strlen(ctx.msg), 19u);
}

}  // namespace
