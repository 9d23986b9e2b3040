// The reader of answers on its own, over a string stream: what each answer
// reads, what it leaves for the next question, what is left unread, and the
// diagnostic when something cannot be read; and the readers of the dialogue
// and of the command line over input whose read fails.
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <ios>
#include <iterator>
#include <sstream>
#include <string>
#include <system_error>

#include "cli/command_line.hpp"
#include "dialogue/dialogue.hpp"
#include "dialogue/reader.hpp"
#include "transcript.hpp"

namespace {

// The answers asked for, one letter each: c the crystal system code, i an
// integer, r a real; they are named 'q1', 'q2' and so on.
const char* const names[] = {"'q1'", "'q2'", "'q3'", "'q4'", "'q5'", "'q6'"};

struct Reading {
  std::string read;    // each answer as the stream writes it, one blank after each
  std::string unread;  // what is left in the input after the line end check
  int status;
  std::string problem;
};

Reading read_all(const std::string& input, const std::string& kinds) {
  std::istringstream in(input);
  xtalcalc::Outcome outcome;
  xtalcalc::dialogue::Reader reader(in, outcome);
  std::ostringstream read;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    if (kinds[i] == 'c') read << reader.read<char>(names[i]) << ' ';
    if (kinds[i] == 'i') read << reader.read<std::int16_t>(names[i]) << ' ';
    if (kinds[i] == 'r') read << reader.read<double>(names[i]) << ' ';
  }
  if (const std::string left = reader.rest_of_line(); !left.empty()) reader.left_over(left, "", reader.asked() + 1);
  return {read.str(), std::string(std::istreambuf_iterator<char>(in), {}), outcome.status, outcome.problem};
}

TEST(Reader, AnswersAndWhatTheyLeave) {
  const struct {
    const char* why;
    std::string input, kinds;
    Reading expected;
  } cases[] = {
      {"one answer a line: the line end of the last answer is where reading stops", "1\n4.5\n010\n0x10\nnext\n", "crii",
       {"1 4.5 8 16 ", "\nnext\n", 0, ""}},
      {"the code is one character, the rest of its item the next answer", "12.5 3\n", "cri", {"1 2.5 3 ", "\n", 0, ""}},
      {"blanks of every kind between answers and after the last", " \t1\v2\f3 \r\n4", "iii", {"1 2 3 ", "\n4", 0, ""}},
      {"an integer ends where a literal cannot go on: the rest is left over", "7 1-\nx\n", "ii",
       {"7 1 ", "\nx\n", 2, "answers left over on the line of 'q2': '-'"}},
      {"a real for an integer reads as the integer before its point, and reading stops", "1.5 2\n", "ii",
       {"1 0 ", " 2\n", 2, "the answer to 'q1', '1.5', is not an integer"}},
      {"the input ends: that answer and every later one read 0", "1 2", "iii",
       {"1 2 0 ", "", 2, "the answer to 'q3' is missing: the input ended"}},
      {"not a number: reading stops there, and nothing more is read", "1 x 3\n4\n", "irr",
       {"1 0 0 ", " 3\n4\n", 2, "the answer to 'q2', 'x', is not a number"}},
      {"glued to the answer before", "4,5 6", "rr",
       {"4 0 ", " 6", 2,
        "the answer to 'q1', '4,5', is read as '4': the rest, ',5', taken as the answer to 'q2', is not a number "
        "(a decimal comma? type 4.5)"}},
      {"beyond 16 bits: the nearest value", "40000\n", "i",
       {"32767 ", "\n", 2, "the answer to 'q1', '40000', is out of range (-32768 to 32767)"}},
  };
  for (const auto& c : cases) {
    const Reading got = read_all(c.input, c.kinds);
    EXPECT_EQ(got.read, c.expected.read) << c.why;
    EXPECT_EQ(got.unread, c.expected.unread) << c.why;
    EXPECT_EQ(got.status, c.expected.status) << c.why;
    EXPECT_EQ(got.problem, c.expected.problem) << c.why;
  }
}

// Input that, as a terminal does, would wait for more after it has ended
// once: it counts the reads tried after its end.
class Terminal : public std::streambuf {
 public:
  explicit Terminal(const std::string& typed) : typed(typed) {}
  int reads_after_end = 0;

 private:
  int_type underflow() override {
    if (!sent && !typed.empty()) {
      sent = true;
      setg(typed.data(), typed.data(), typed.data() + typed.size());
      return traits_type::to_int_type(typed[0]);
    }
    if (ended) ++reads_after_end;
    ended = true;
    return traits_type::eof();
  }
  std::string typed;
  bool sent = false, ended = false;
};

// Nothing is read after the end of the input: at a terminal the user would
// have to type Ctrl-D once more.
TEST(Reader, NothingReadAfterTheEnd) {
  const struct {
    const char* why;
    std::string typed, kinds;  // c the code, r a real
  } cases[] = {
      {"the input ends right after the last answer", "1 2 3", "rrr"},
      {"the input ends with the answer before the last", "1 2", "rrr"},
      {"the input ends inside an item that leaves a rest", "1 4,5", "rrr"},
      {"no input", "", "c"},
  };
  for (const auto& c : cases) {
    Terminal terminal(c.typed);
    std::istream in(&terminal);
    xtalcalc::Outcome outcome;
    xtalcalc::dialogue::Reader reader(in, outcome);
    for (const char kind : c.kinds) {
      if (kind == 'c')
        reader.read<char>("'q'");
      else
        reader.read<double>("'q'");
    }
    reader.rest_of_line();
    EXPECT_EQ(terminal.reads_after_end, 0) << c.why;
  }
}

// Input whose read fails once `text` has been read: as libstdc++'s file
// buffers tell it, by throwing std::ios_base::failure with a code, or as
// those that read through the C library's FILE do, by returning end-of-file
// (which `failure` then tells, as main asks stdin). It counts the reads tried
// after the failure. `offered`, where not 0, is what it claims to hold beyond
// what it has, as a file buffer does that asks the system how much is left:
// a reader then fails inside sgetn rather than in sgetc.
class Failing : public std::streambuf {
 public:
  enum How { thrown, thrown_without_errno, end_of_file };
  Failing(const std::string& text, How how, std::streamsize offered = 0) : text(text), how(how), offered(offered) {
    setg(this->text.data(), this->text.data(), this->text.data() + this->text.size());
  }
  int reads_after_failure = 0;
  bool failed = false;

 private:
  std::streamsize showmanyc() override { return failed ? -1 : offered; }
  int_type underflow() override {
    if (failed) ++reads_after_failure;
    failed = true;
    if (how == thrown) throw std::ios_base::failure("read", std::make_error_code(std::errc::is_a_directory));
    if (how == thrown_without_errno) throw std::ios_base::failure("read");  // its code io_errc::stream
    return traits_type::eof();
  }
  std::string text;
  How how;
  std::streamsize offered;
};

const std::string directory = "cannot read the input: " + std::generic_category().message(EISDIR),
                  io_error = "cannot read the input: " + std::generic_category().message(EIO),
                  no_reason = "cannot read the input: the stream failed";

// A read that fails ends the answers as the end of the input does, with the
// system's reason, about the answer it was reading, or after the last one
// where it reads the rest of that one's line; what it cut short counts for
// nothing, and nothing is read after it.
TEST(Reader, FailedReads) {
  const struct {
    const char* why;
    std::string input;
    Failing::How how;
    int error;  // what the end of the input tells, where it returns end-of-file
    std::string kinds;
    Reading expected;
  } cases[] = {
      {"nothing read: the first answer", "", Failing::thrown, 0, "ri", {"0 0 ", "", 2, directory}},
      {"cut inside the second answer: it reads 0", "1 2", Failing::thrown, 0, "iii", {"1 0 0 ", "", 2, directory}},
      {"a failure without an errno", "1 ", Failing::thrown_without_errno, 0, "ii", {"1 0 ", "", 2, no_reason}},
      {"after the last answer, reading the rest of its line", "1 2 ", Failing::thrown, 0, "ii",
       {"1 2 ", "", 2, directory}},
      {"after the line of the last answer: never read", "1 2\n", Failing::thrown, 0, "ii", {"1 2 ", "", 0, ""}},
      {"told at the end of the input", "1 ", Failing::end_of_file, EIO, "ii", {"1 0 ", "", 2, io_error}},
      {"told at the end of the input, without an errno", "1 ", Failing::end_of_file, -1, "ii",
       {"1 0 ", "", 2, no_reason}},
      {"and where the end of the input is no failure, it ends as ever", "1 ", Failing::end_of_file, 0, "ii",
       {"1 0 ", "", 2, "the answer to 'q2' is missing: the input ended"}},
      {"the rest of the line told at the end of the input", "1 2 ", Failing::end_of_file, EIO, "ii",
       {"1 2 ", "", 2, io_error}},
  };
  for (const auto& c : cases) {
    Failing input(c.input, c.how);
    std::istream in(&input);
    xtalcalc::Outcome outcome;
    const int error = c.error;
    xtalcalc::dialogue::Reader reader(in, outcome, [&] { return input.failed ? error : 0; });
    std::ostringstream read;
    for (std::size_t i = 0; i < c.kinds.size(); ++i) {
      if (c.kinds[i] == 'i') read << reader.read<std::int16_t>(names[i]) << ' ';
      if (c.kinds[i] == 'r') read << reader.read<double>(names[i]) << ' ';
    }
    if (const std::string left = reader.rest_of_line(); !left.empty()) reader.left_over(left, "", reader.asked() + 1);
    EXPECT_EQ(read.str(), c.expected.read) << c.why;
    EXPECT_EQ(outcome.status, c.expected.status) << c.why;
    EXPECT_EQ(outcome.problem, c.expected.problem) << c.why;
    EXPECT_EQ(input.reads_after_failure, 0) << c.why;
  }
}

// The dialogue over input that fails: the rest of its prompts written
// without waiting, nan for the result, and the first mistake told, a read
// that failed among the others in the order of the answers.
TEST(Reader, FailedReadInTheDialogue) {
  const struct {
    const char* why;
    std::string input;
    std::string out;
    int status;
    std::string problem;
  } cases[] = {
      {"nothing read", "", test::head + test::menu + "a = 0, b = 0, c = 0\nalpha = 0, beta = 0, gamma = 0", 2,
       directory},
      {"cut before the last index", "1 4 1 1 1",
       test::head + test::ask_a + test::menu + test::plane + "\nthe d spacing is: nan Angstroms\n" + test::cubic4, 2,
       directory},
      {"a mistake in an answer before it is told first", "8 4 ", test::head + test::menu + test::no_cell, 1,
       "the crystal system '8' is not one of 1 to 7"},
      {"and so is one in the last answer, before the rest of its line", "1 4 1 0 0 0 ",
       test::head + test::ask_a + test::menu + test::plane + "\nthe d spacing is: nan Angstroms\n" + test::cubic4, 1,
       "the indices 'h', 'k', 'l' are 0 0 0"},
  };
  for (const auto& c : cases) {
    Failing input(c.input, Failing::thrown);
    std::istream in(&input);
    std::ostringstream out;
    const xtalcalc::Outcome outcome = xtalcalc::dialogue::run_dialogue(in, out);
    EXPECT_EQ(out.str(), c.out) << c.why;
    EXPECT_EQ(outcome.status, c.status) << c.why;
    EXPECT_EQ(outcome.problem, c.problem) << c.why;
    EXPECT_EQ(input.reads_after_failure, 0) << c.why;
  }
}

// The command line's questions from input that fails: the rows of the lines
// before it written, the line it cut short dropped, and status 2 with the
// system's reason after them, whether the read fails in sgetc, after the
// reader has waited, or in sgetn, or is told at the end of the input.
TEST(Reader, FailedReadOfTheCommandLine) {
  const struct {
    const char* why;
    std::string input;
    Failing::How how;
    std::streamsize offered;
    std::string out, err;
    int status;
  } cases[] = {
      {"nothing read", "", Failing::thrown, 0, "", "xtalcalc: " + directory + "\n", 2},
      {"a line read whole, the next cut short", "d 1 0 0\nd 2 0", Failing::thrown, 0, "d\t1\t0\t0\t4\n",
       "xtalcalc: " + directory + "\n", 2},
      {"failing inside sgetn", "d 1 0 0\nd 2 0", Failing::thrown, 5, "d\t1\t0\t0\t4\n",
       "xtalcalc: " + directory + "\n", 2},
      {"after a row without an answer: its diagnostic, then the failure, status 2", "d 0 0 0\n", Failing::thrown, 0,
       "d\t0\t0\t0\tnan\n",
       "xtalcalc: line 1: the indices (0 0 0) name no plane\nxtalcalc: " + directory + "\n", 2},
      {"told at the end of the input", "d 1 0 0\nd 2 0", Failing::end_of_file, 0, "d\t1\t0\t0\t4\n",
       "xtalcalc: " + io_error + "\n", 2},
      {"told at the end of the input, after sgetn", "d 1 0 0\n", Failing::end_of_file, 5, "d\t1\t0\t0\t4\n",
       "xtalcalc: " + io_error + "\n", 2},
  };
  const char* const args[] = {"xtalcalc", "-c", "cubic 4", "--tsv"};
  for (const auto& c : cases) {
    Failing input(c.input, c.how, c.offered);
    std::istream in(&input);
    std::ostringstream out, err;
    const int status = xtalcalc::cli::run(4, args, in, out, err, [&] { return input.failed ? EIO : 0; });
    EXPECT_EQ(out.str(), c.out) << c.why;
    EXPECT_EQ(err.str(), c.err) << c.why;
    EXPECT_EQ(status, c.status) << c.why;
    EXPECT_EQ(input.reads_after_failure, 0) << c.why;
  }
  Failing ended("d 1 0 0", Failing::end_of_file);
  std::istream in(&ended);
  std::ostringstream out, err;
  EXPECT_EQ(xtalcalc::cli::run(4, args, in, out, err, [] { return 0; }), 0) << "an end of the input that is no failure";
  EXPECT_EQ(out.str(), "d\t1\t0\t0\t4\n");
  EXPECT_EQ(err.str(), "");
}

// What a diagnostic shows of typed text, in a UTF-8 locale and in another.
TEST(Reader, QuotedText) {
  const std::string minus = "\xE2\x88\x92", escaped = "\\xE2\\x88\\x92";
  std::string minuses, escapes;
  for (int i = 0; i < 40; ++i) minuses += minus, escapes += escaped;
  const struct {
    const char* why;
    std::string typed, utf8, other;
  } cases[] = {
      {"printable ASCII as typed", "4,5 x", "'4,5 x'", "'4,5 x'"},
      {"a minus sign as typed only in UTF-8", minus + "1", "'" + minus + "1'", "'" + escaped + "1'"},
      {"control bytes, DEL and other non-ASCII escaped in both", "\t\x7F\xC3\xA9", "'\\x09\\x7F\\xC3\\xA9'",
       "'\\x09\\x7F\\xC3\\xA9'"},
      {"40 characters shown whole, however many bytes", minuses, "'" + minuses + "'", "'" + escapes.substr(0, 160) + "'..."},
      {"cut after 40 characters, not inside one", "x" + minuses, "'x" + minuses.substr(0, 39 * 3) + "'...",
       "'x" + escapes.substr(0, 156) + "'..."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(xtalcalc::quoted(c.typed, true), c.utf8) << c.why;
    EXPECT_EQ(xtalcalc::quoted(c.typed, false), c.other) << c.why;
  }
}

// Asking for the user's locale leaves the program's own as it was.
TEST(Reader, LocaleLeftAsItWas) {
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  xtalcalc::utf8_locale();
  EXPECT_EQ(std::setlocale(LC_CTYPE, nullptr), before);
}

}  // namespace
