// The reader of answers on its own, over a string stream: what each answer
// reads, what it leaves for the next question, what is left unread, and the
// diagnostic when something cannot be read.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>

#include "reader.hpp"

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
  xtalcalc::Reader reader(in, outcome);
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
    xtalcalc::Reader reader(in, outcome);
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
