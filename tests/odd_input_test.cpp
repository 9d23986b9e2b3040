// Whole runs of the built program on answers that are cut short, malformed or
// degenerate: every run must take its fixed course and end with the echo of
// the cell, and its exit status tell whether the answers were read (2 when
// not) and gave a result (1 when not).
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"
#include "transcript.hpp"

namespace {

using namespace test;
using Answers = std::vector<std::string>;

std::string joined(const Answers& answers) {
  std::string text;
  for (const std::string& a : answers) text += a + "\n";
  return text;
}

// A whole run checked for how every run must end: the echo of the cell, a
// status of 0, 1 or 2, and a diagnostic exactly when it is not 0, when the
// result, if any, shows nan.
Outcome run_to_echo(const Answers& answers, const std::string& why) {
  const Outcome run = run_xtalcalc(joined(answers));
  EXPECT_EQ(run.out.compare(0, head.size(), head), 0) << why;
  EXPECT_TRUE(ends_with_echo(run.out)) << why << "\n" << run.out;
  EXPECT_TRUE(run.status >= 0 && run.status <= 2) << why << ": status " << run.status;
  EXPECT_EQ(run.err.empty(), run.status == 0) << why << ": " << run.err;
  if (run.status != 0) {
    EXPECT_EQ(run.out, with_nan_result(run.out)) << why << ": a failed run shows a number";
  }
  return run;
}

// The output of the same run if it has failed: its result shows nan.
std::string failed(const Outcome& run) { return with_nan_result(run.out); }

// One answer script for every system and choice.
std::vector<Answers> every_script() {
  const Answers cells[] = {{"1", "4"},
                           {"2", "4", "6"},
                           {"3", "3", "4", "5"},
                           {"4", "3", "5"},
                           {"5", "4", "60"},
                           {"6", "4", "5", "6", "100"},
                           {"7", "3", "4", "5", "80", "95", "100"}};
  const Answers choices[] = {{"1", "1", "1", "0"},
                             {"2", "1", "0", "0", "1", "1", "0"},
                             {"3", "1", "0", "0", "0", "1", "0"}};
  std::vector<Answers> scripts;
  for (const Answers& cell : cells)
    for (const Answers& choice : choices) {
      Answers script = cell;
      script.insert(script.end(), choice.begin(), choice.end());
      scripts.push_back(script);
    }
  return scripts;
}

std::string name(const Answers& answers) {
  std::string text;
  for (const std::string& a : answers) text += (text.empty() ? "" : " ") + a.substr(0, 12);
  return text;
}

// Input that ends early stops the reading: the run goes on as if every
// answer left were 0, says which answer is missing, and shows no result.
TEST(OddInput, EndOfInputBeforeEveryAnswer) {
  for (const Answers& script : every_script()) {
    // The rhombohedral cell asks for no indices for choices 2 and 3.
    const std::size_t asked = script[0] == "5" && script[3] != "1" ? 4 : script.size();
    for (std::size_t n = 0; n < script.size(); ++n) {
      const Answers given(script.begin(), script.begin() + long(n));
      Answers zeros = given;
      zeros.resize(script.size(), "0");
      const std::string why = "after \"" + name(given) + "\" of \"" + name(script) + "\"";
      const Outcome cut = run_to_echo(given, why);
      const Outcome filled = run_to_echo(zeros, why);
      EXPECT_EQ(cut.out, n < asked ? failed(filled) : filled.out) << why;
      if (n < asked) {
        EXPECT_EQ(cut.status, 2) << why;
        EXPECT_NE(cut.err.find("is missing: the input ended"), std::string::npos) << why << ": " << cut.err;
      }
    }
  }
}

// How an odd item is taken at a question that wants a real number or an
// integer, and whether reading stops there (every later answer then reads 0,
// and the run ends with status 2).
struct Reading {
  std::string as;
  bool stops;
};
struct BadItem {
  const char* why;
  std::string item;
  Reading real, integer;
};

// The C++ library decides how a number is read. libstdc++ takes a real too
// large as the largest double, reads neither the word inf nor a hexadecimal
// real (0x8000 is 0 and the letter x), and ends an integer at the first
// character that cannot continue it (1e999 is 1 and the letter e). libc++
// takes a real too large and the word inf as infinity, 0x8000 as 32768, and
// an integer together with every letter that could follow it in a literal,
// so that 1e999 fails and reads 0.
const std::string max_double = libcxx ? "inf" : "1.7976931348623157e308";
const BadItem bad_items[] = {
    {"letter", "x", {"0", true}, {"0", true}},
    {"the word inf", "inf", {libcxx ? "inf" : "0", !libcxx}, {"0", true}},
    {"lone sign", "-", {"0", true}, {"0", true}},
    {"lone point", ".", {"0", true}, {"0", true}},
    {"hex prefix without digits", "0x", {"0", true}, {"0", true}},
    {"beyond a double", "1e999", {max_double, true}, {libcxx ? "0" : "1", true}},
    {"beyond a double, negative", "-1e999", {"-" + max_double, true}, {libcxx ? "0" : "-1", true}},
    {"beyond 16 bits", "32768", {"3.2768e4", false}, {"32767", true}},
    {"beyond 16 bits, negative", "-32769", {"-3.2769e4", false}, {"-32768", true}},
    {"beyond 16 bits in hex", "0x8000", {libcxx ? "32768" : "0", !libcxx}, {"32767", true}},
    {"NUL byte", std::string(1, '\0'), {"0", true}, {"0", true}},
    {"non-ASCII", "\xc3\xa9", {"0", true}, {"0", true}},
    {"a million digits", std::string(1000000, '7'), {max_double, true}, {"32767", true}},
};

// A bad item at a question that wants a real number, b, and at one that
// wants an integer, h, each with answers after it: every question reads its
// answer through the same reader, whose questions are named in
// exit_status_test.
TEST(OddInput, BadItemAtARealAndAnIntegerQuestion) {
  const Answers script = {"7", "3", "4", "5", "80", "95", "100", "1", "1", "1", "0"};
  for (const std::size_t i : {2, 8})
    for (const BadItem& bad : bad_items) {
      const Reading& reading = i == 2 ? bad.real : bad.integer;
      Answers given = script, expected = script;
      given[i] = bad.item;
      expected[i] = reading.as;
      if (reading.stops)
        for (std::size_t j = i + 1; j < expected.size(); ++j) expected[j] = "0";
      const std::string why = std::string(bad.why) + " as answer " + std::to_string(i) + " of \"" + name(script) + "\"";
      const Outcome odd = run_to_echo(given, why), read = run_to_echo(expected, why);
      EXPECT_EQ(odd.out, odd.status != 0 ? failed(read) : read.out) << why;
      EXPECT_EQ(odd.status, reading.stops ? 2 : read.status) << why;
    }
}

// Every number in an output as one mark, so that runs on different values
// can be compared for their course alone.
std::string course(const std::string& out) {
  static const std::regex number("-?(nan|inf|[0-9.][0-9.e+-]*)");
  return std::regex_replace(out, number, "#");
}

// Cells and indices the formulas cannot take: whatever values they show, the
// run takes the course of an ordinary one, shows the same every time, and
// ends with status 1.
TEST(OddInput, DegenerateCellsAndIndices) {
  const struct {
    const char* why;
    Answers answers, ordinary;
  } cases[] = {
      {"zero edge", {"1", "0", "1", "1", "1", "0"}, {"1", "4", "1", "1", "1", "0"}},
      {"negative edge", {"3", "-3", "4", "5", "1", "1", "1", "0"}, {"3", "3", "4", "5", "1", "1", "1", "0"}},
      {"plane 0 0 0", {"2", "4", "6", "1", "0", "0", "0"}, {"2", "4", "6", "1", "1", "0", "0"}},
      {"planes 0 0 0", {"4", "3", "5", "2", "0", "0", "0", "1", "0", "0"}, {"4", "3", "5", "2", "0", "1", "0", "1", "0", "0"}},
      {"zones 0 0 0", {"1", "4", "3", "0", "0", "0", "0", "0", "0"}, {"1", "4", "3", "1", "0", "0", "0", "1", "0"}},
      {"rhombohedral alpha 0", {"5", "4", "0", "1", "1", "0", "0"}, {"5", "4", "60", "1", "1", "0", "0"}},
      {"rhombohedral alpha 120", {"5", "4", "120", "1", "1", "1", "1"}, {"5", "4", "60", "1", "1", "1", "1"}},
      {"rhombohedral alpha 180", {"5", "4", "180", "1", "1", "0", "0"}, {"5", "4", "60", "1", "1", "0", "0"}},
      {"monoclinic beta 0", {"6", "4", "5", "6", "0", "1", "1", "0", "1"}, {"6", "4", "5", "6", "100", "1", "1", "0", "1"}},
      {"monoclinic beta 180, planes", {"6", "4", "5", "6", "180", "2", "1", "0", "1", "0", "0", "1"},
       {"6", "4", "5", "6", "100", "2", "1", "0", "1", "0", "0", "1"}},
      {"monoclinic beta 0, zones", {"6", "4", "5", "6", "0", "3", "1", "0", "1", "0", "0", "1"},
       {"6", "4", "5", "6", "100", "3", "1", "0", "1", "0", "0", "1"}},
      {"triclinic angles with no cell", {"7", "3", "4", "5", "10", "170", "10", "1", "1", "1", "1"},
       {"7", "3", "4", "5", "80", "95", "100", "1", "1", "1", "1"}},
      {"triclinic, no cell, planes", {"7", "3", "4", "5", "10", "170", "10", "2", "1", "0", "0", "0", "0", "1"},
       {"7", "3", "4", "5", "80", "95", "100", "2", "1", "0", "0", "0", "0", "1"}},
      {"triclinic, no cell, zones", {"7", "3", "4", "5", "120", "120", "120", "3", "1", "1", "0", "1", "0", "1"},
       {"7", "3", "4", "5", "80", "95", "100", "3", "1", "1", "0", "1", "0", "1"}},
  };
  for (const auto& t : cases) {
    const Outcome run = run_to_echo(t.answers, t.why), ordinary = run_to_echo(t.ordinary, t.why);
    EXPECT_EQ(course(run.out), course(ordinary.out)) << t.why;
    EXPECT_EQ(run.out, run_to_echo(t.answers, t.why).out) << t.why << ": not the same every time";
    EXPECT_EQ(run.status, 1) << t.why;
    EXPECT_EQ(ordinary.status, 0) << t.why;
  }
}

// Indices at the ends of the 16-bit range in every system and calculation.
TEST(OddInput, ExtremeIndicesInEverySystem) {
  for (const Answers& script : every_script()) {
    Answers extreme = script;
    // The scripts end with choice 1 and three indices, or choice 2 or 3 and six.
    const bool spacing = extreme[extreme.size() - 4] == "1";
    const std::size_t first_index = extreme.size() - (spacing ? 3 : 6);
    const char* values[] = {"32767", "-32768", "-32767", "-32768", "32767", "32767"};
    for (std::size_t i = first_index, v = 0; i < extreme.size(); ++i, ++v) extreme[i] = values[v];
    const std::string why = name(extreme);
    const Outcome run = run_to_echo(extreme, why), ordinary = run_to_echo(script, why);
    EXPECT_EQ(course(run.out), course(ordinary.out)) << why;
    EXPECT_EQ(run.status, ordinary.status) << why << ": " << run.err;
  }
}

// A code outside 1 to 7 asks for no cell; the calculation then has no system.
TEST(OddInput, UnknownSystemWithEachChoice) {
  for (const char* code : {"0", "8", "x"}) {
    EXPECT_EQ(run_xtalcalc(std::string(code) + "\n1\n1\n1\n0\n").status, 1) << code;
    EXPECT_EQ(run_xtalcalc(std::string(code) + "\n1\n1\n1\n0\n").out,
              head + menu + plane + "\nthe d spacing is: nan Angstroms\n" + no_cell) << code;
    EXPECT_EQ(run_xtalcalc(std::string(code) + "\n2\n1\n0\n0\n0\n1\n0\n").out,
              head + menu + planes + "\nThe angle between 100 and 010 is: nanradians,\n or nan degrees.\n" + no_cell)
        << code;
    EXPECT_EQ(run_xtalcalc(std::string(code) + "\n3\n1\n0\n0\n0\n1\n0\n").out,
              head + menu + zones + "\nThe angle between 100 and 010 is: nanradians,\n or nan degrees.\n" + no_cell)
        << code;
    EXPECT_EQ(run_xtalcalc(std::string(code) + "\n4\n").out, head + menu + no_cell) << code;
  }
}

}  // namespace
