// How whole runs end: the exit status, and the one line on standard error
// that says what went wrong, for every kind of answer that gives no result.
// The options --help and --version, which run no dialogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstring>
#include <string>
#include <system_error>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"
#include "transcript.hpp"

namespace {

using namespace test;


struct Ending {
  const char* why;
  std::string answers;
  int status;
  std::string problem;  // the whole diagnostic but "xtalcalc: " and the line end; nothing for status 0
};

const std::string refusal_problem =
    "the rhombohedral system has no angle formulas: enter the crystal on hexagonal axes (system 4), "
    "or as triclinic (system 7) with a = b = c and alpha = beta = gamma";

const Ending endings[] = {
    // 0: every answer read, a finite result.
    {"the cubic example", "1 4 1 1 1 0\n", 0, ""},
    {"line by line, with blanks and carriage returns after the answers", "1\r\n4 \r\n1\n1\n1\t\n0 \r\n", 0, ""},
    {"vertical tabs and form feeds between answers are blanks", "1\v4\f1\v\f1\f1\v0\n", 0, ""},
    {"vertical tabs and form feeds after the last answer are blanks", "1 4 1 1 1 0\v\f \v\n", 0, ""},
    {"no line end after the last answer", "1 4 1 1 1 0", 0, ""},
    {"lines after the line of the last answer are not read", "1 4 1 1 1 0\nEXTRA\n", 0, ""},
    {"a crystal system answer of 12.5 is the cubic cell with a = 2.5", "12.5 1 1 1 0\n", 0, ""},
    {"an index glued to a negative one: 1-1 is 1 and then -1, no real", "1 4 1 1-1 0\n", 0, ""},
    {"a spacing just above the normal doubles, 2.22717e-308, is a number", "1 2e-304 1 8980 0 0\n", 0, ""},
    // 2: the answers could not be read. The text that could not be read is
    // quoted, and where it followed the answer before with no blank, the
    // diagnostic leads with that answer, where the typing went wrong.
    {"no input", "", 2, "the answer to the crystal-system menu is missing: the input ended"},
    {"input ends before l", "1 4 1 1 1\n", 2, "the answer to 'l' is missing: the input ended"},
    {"Ctrl-D after h", "4 4.989 17.062 1 1", 2, "the answer to 'k' is missing: the input ended"},
    {"4,5 typed at a: a decimal comma", "2 4,5 6 1 1 0 0\n", 2,
     "the answer to 'a', '4,5', is read as '4': the rest, ',5', taken as the answer to 'c', is not a number "
     "(a decimal comma? type 4.5)"},
    // The decimal comma whatever the next question: here the calculation menu.
    {"4,5 typed at the cubic a", "1 4,5 1 1 1 0\n", 2,
     "the answer to 'a', '4,5', is read as '4': the rest, ',5', taken as the answer to the calculation menu, "
     "is not an integer (a decimal comma? type 4.5)"},
    {"5,405 typed at the hexagonal c", "4 4.913 5,405 1 1 0 0\n", 2,
     "the answer to 'c', '5,405', is read as '5': the rest, ',405', taken as the answer to the calculation menu, "
     "is not an integer (a decimal comma? type 5.405)"},
    {"118,43 typed at the monoclinic beta", "6 5.679 15.202 6.522 118,43 1 0 2 0\n", 2,
     "the answer to 'beta', '118,43', is read as '118': the rest, ',43', taken as the answer to the calculation "
     "menu, is not an integer (a decimal comma? type 118.43)"},
    {"100,5 typed at the triclinic gamma", "7 3 4 5 80 95 100,5 1 1 1 0\n", 2,
     "the answer to 'gamma', '100,5', is read as '100': the rest, ',5', taken as the answer to the calculation "
     "menu, is not an integer (a decimal comma? type 100.5)"},
    {"a signed real with a decimal comma", "1 +4,5 1 1 1 0\n", 2,
     "the answer to 'a', '+4,5', is read as '+4': the rest, ',5', taken as the answer to the calculation menu, "
     "is not an integer (a decimal comma? type +4.5)"},
    {"the suggestion stops at the digits", "2 4,5,6 6 1 1 0 0\n", 2,
     "the answer to 'a', '4,5,6', is read as '4': the rest, ',5,6', taken as the answer to 'c', is not a number "
     "(a decimal comma? type 4.5)"},
    {"a comma after a real with a point already is no decimal comma, but may part two answers", "1 2.5,3 1 1 1 0\n",
     2,
     "the answer to 'a', '2.5,3', is read as '2.5': the rest, ',3', taken as the answer to the calculation menu, "
     "is not an integer (commas between the answers? type blanks: 2.5 3)"},
    {"a comma and no digits is no decimal comma", "2 4,x 6 1 1 0 0\n", 2,
     "the answer to 'a', '4,x', is read as '4': the rest, ',x', taken as the answer to 'c', is not a number"},
    {"1,0,4 typed at h: commas between indices, no decimal comma", "4 4.989 17.062 1 1,0,4\n", 2,
     "the answer to 'h', '1,0,4', is read as '1': the rest, ',0,4', taken as the answer to 'k', is not an integer "
     "(commas between the answers? type blanks: 1 0 4)"},
    {"commas with something between them that is no number part no answers", "1 4 1 1,x,0\n", 2,
     "the answer to 'h', '1,x,0', is read as '1': the rest, ',x,0', taken as the answer to 'k', is not an integer"},
    {"nor do two commas with nothing between them", "1 4 1 1,,0\n", 2,
     "the answer to 'h', '1,,0', is read as '1': the rest, ',,0', taken as the answer to 'k', is not an integer"},
    {"abc at the crystal-system menu: the system is one character", "abc\n", 2,
     "the answer to the crystal-system menu, 'abc', is read as 'a': the rest, 'bc', taken as the answer to the "
     "calculation menu, is not an integer (the crystal system is one character)"},
    {"1,5 at the crystal-system menu: the system's note, never the decimal comma's too", "1,5 1 1 1 0\n", 2,
     "the answer to the crystal-system menu, '1,5', is read as '1': the rest, ',5', taken as the answer to 'a', "
     "is not a number (the crystal system is one character)"},
    {"a letter for the choice, after a blank", "1 4 x\n", 2, "the answer to the calculation menu, 'x', is not an integer"},
    {"an index beyond 16 bits", "1 4 1 40000 1 0\n", 2, "the answer to 'h', '40000', is out of range (-32768 to 32767)"},
    {"an edge beyond a double", "1 1e999 1 1 1 0\n", 2, "the answer to 'a', '1e999', is out of range"},
    {"the word inf for an edge (the library decides whether it is a number)", "1 inf 1 1 1 0\n", 2,
     libcxx ? "the answer to 'a', 'inf', is not a finite number" : "the answer to 'a', 'inf', is not a number"},
    // Four indices for three leave answers over, always on the line of the
    // last (typed one a line, the fourth is never read): in a hexagonal cell
    // with i = -(h + k), or T = -(U + V), that is the likely cause.
    {"four Miller-Bravais indices", "4 4.989 17.062 1 1 0 -1 2\n", 2,
     "answers left over on the line of 'l': '2' (four Miller-Bravais indices h k i l? leave out i = -(h + k): "
     "type 1 0 2)"},
    {"four indices of the basal plane: the leftover, not the 0 0 0 it leaves, is told", "4 3 5 1 0 0 0 1\n", 2,
     "answers left over on the line of 'l': '1' (four Miller-Bravais indices h k i l? leave out i = -(h + k): "
     "type 0 0 1)"},
    {"two planes with four indices each", "4 3 5 2 1 0 -1 2 -1 2 -1 0\n", 2,
     "answers left over on the line of 'l2': '-1 0' (four Miller-Bravais indices h k i l? leave out "
     "i = -(h + k): type 1 0 2 and -1 2 0)"},
    {"two directions with four indices each, the second the c axis: the leftover, not the 0 0 0, is told",
     "4 3 5 3 2 -1 -1 0 0 0 0 1\n", 2,
     "answers left over on the line of 'w2': '0 1' (four-index directions U V T W? type U-T V-T W: 3 0 0 and "
     "0 0 1)"},
    {"four indices whose third is not -(h + k): no Miller-Bravais indices", "4 4.989 17.062 1 1 0 1 2\n", 2,
     "answers left over on the line of 'l': '2'"},
    {"two planes, the second one with a third index not -(h + k)", "4 3 5 2 1 0 -1 2 -1 2 1 0\n", 2,
     "answers left over on the line of 'l2': '1 0'"},
    {"two left over after one plane: not four indices", "4 4.989 17.062 1 1 0 -1 2 3\n", 2,
     "answers left over on the line of 'l': '2 3'"},
    {"a fourth that is no integer: not four indices", "4 4.989 17.062 1 1 0 -1 2x\n", 2,
     "answers left over on the line of 'l': '2x'"},
    {"nor is a fourth of bytes that are no digits", std::string("4 4.989 17.062 1 1 0 -1 \0\0\n", 27), 2,
     "answers left over on the line of 'l': '\\x00\\x00'"},
    {"nor is the rest of the third's item: -1-2 is -1 and -2", "4 3 5 1 1 0 -1-2\n", 2,
     "answers left over on the line of 'l': '-2'"},
    {"nor a lone sign", "4 3 5 1 1 -1 0 -\n", 2, "answers left over on the line of 'l': '-'"},
    {"a fourth index of five digits is one", "4 3 5 1 1 0 -1 -32768\n", 2,
     "answers left over on the line of 'l': '-32768' (four Miller-Bravais indices h k i l? leave out i = -(h + k): "
     "type 1 0 -32768)"},
    {"nor an index beyond 16 bits", "4 3 5 1 1 0 -1 40000\n", 2, "answers left over on the line of 'l': '40000'"},
    {"four indices in a cubic cell: no Miller-Bravais indices", "1 4 1 1 0 -1 2\n", 2,
     "answers left over on the line of 'l': '2'"},
    {"a word left over", "4 4.989 17.062 1 1 0 4 EXTRA\n", 2, "answers left over on the line of 'l': 'EXTRA'"},
    {"left over after the second plane", "1 4 2 1 0 0 1 1 0 0\n", 2, "answers left over on the line of 'l2': '0'"},
    {"left over after a result that could not be had: the leftover came first",
     "6 1 1 1.00000000000182 1e-10 1 3 0 3 5\n", 2, "answers left over on the line of 'l': '5'"},
    // libstdc++ ends an integer at the first character that cannot continue it;
    // libc++ takes the digits and letters that follow and fails where they
    // make no literal.
    {"08 is 0 and then the answer 8, so the last answer is left over", "1 4 1 08 1 0\n", 2,
     libcxx ? "the answer to 'h', '08', is not an integer" : "answers left over on the line of 'l': '0'"},
    {"a fraction for an index", "1 4 1 1.5 1 0\n", 2, "the answer to 'h', '1.5', is not an integer"},
    {"a fraction for the last index", "1 4 1 1 1 0.5\n", 2, "the answer to 'l', '0.5', is not an integer"},
    {"an exponent for an index", "1 4 1 1e1 1 0\n", 2, "the answer to 'h', '1e1', is not an integer"},
    {"an exponent with a capital E", "1 4 1 1 1E1 0\n", 2, "the answer to 'k', '1E1', is not an integer"},
    {"a real glued to the crystal system: the system's note", "81.5 1 1 0\n", 2,
     "the answer to the crystal-system menu, '81.5', is read as '8': the rest, '1.5', taken as the answer to the "
     "calculation menu, is not an integer (the crystal system is one character)"},
    // 1: read, but no result.
    {"a crystal system off the menu", "8 1 1 1 0\n", 1, "the crystal system '8' is not one of 1 to 7"},
    {"the crystal system 0, just below the menu", "0 1 1 1 0\n", 1, "the crystal system '0' is not one of 1 to 7"},
    {"a letter for the crystal system", "x 1 1 1 0\n", 1, "the crystal system 'x' is not one of 1 to 7"},
    {"a choice beyond the menu may be one more cell parameter", "1 4 4\n", 1,
     "the calculation 4 is not one of 1, 2 or 3 (one cell parameter too many? a cubic cell asks for 'a' only)"},
    {"a negative choice is none", "1 4 -1\n", 1, "the calculation -1 is not one of 1, 2 or 3"},
    {"nor is 0", "1 4 0\n", 1, "the calculation 0 is not one of 1, 2 or 3"},
    {"planes of a rhombohedral cell", "5 4 60 2\n", 1, refusal_problem},
    {"zone axes of a rhombohedral cell", "5 4 60 3\n", 1, refusal_problem},
    {"a zero edge", "1 0 1 1 1 0\n", 1, "the edge 'a' = 0 is not positive"},
    {"a negative edge", "3 3 -4 5 1 1 1 0\n", 1, "the edge 'b' = -4 is not positive"},
    {"an angle of 0", "6 4 5 6 0 1 1 0 1\n", 1, "the angle 'beta' = 0 degrees is not between 0 and 180"},
    {"an angle of 180", "7 3 4 5 90 90 180 1 1 0 0\n", 1, "the angle 'gamma' = 180 degrees is not between 0 and 180"},
    {"a rhombohedral angle of 120", "5 4 120 1 1 1 1\n", 1,
     "the angle 'alpha' = 120 degrees is not between 0 and 120, as a rhombohedral cell needs"},
    {"triclinic angles that admit no cell", "7 3 4 5 10 170 10 1 1 1 0\n", 1,
     "the angles 'alpha', 'beta' and 'gamma' admit no cell, or one too close to flat (within 1e-12 radians) to be told "
     "apart from a flat one"},
    {"a cell 5e-11 degrees from flat, 8.7e-13 radians: too close to tell apart from a flat one",
     "7 5 6 7 90 90 0.00000000005 1 0 0 1\n", 1,
     "the angles 'alpha', 'beta' and 'gamma' admit no cell, or one too close to flat (within 1e-12 radians) to be told "
     "apart from a flat one"},
    {"a rhombohedral angle just below 120 whose cosine is below -1/2", "5 4 119.999999 1 1 0 0\n", 1,
     "the angle 'alpha' admits no rhombohedral cell"},
    {"the plane 0 0 0", "2 4 6 1 0 0 0\n", 1, "the indices 'h', 'k', 'l' are 0 0 0"},
    {"the second zone axis 0 0 0", "1 4 3 1 0 0 0 0 0\n", 1, "the indices 'u2', 'v2', 'w2' are 0 0 0"},
    {"edges too far apart for the formulas", "3 1e200 1 1 1 1 0 0\n", 1,
     "the edges 1e+200, 1 and 1 lie more than a factor of 1e50 apart, too far for the formulas"},
    {"a spacing below the normal doubles, from an edge above them", "1 3e-308 1 3 4 0\n", 1,
     "the d spacing of these planes, 6e-309, lies below the normal doubles (2.22507e-308 and up), where digits "
     "are lost"},
    {"a monoclinic cell too thin for six digits, beta 1e-10 degrees, h/a nearly l/c (unguarded: 0.230714, for "
     "0.230709)", "6 1 1 1.00000000000182 1e-10 1 3 0 3\n", 1,
     "the cell is too thin for the d spacing of these planes to be computed to six digits"},
    {"the same for zone axes, beta 1e-11 degrees: [1 0 -1], 2sin(beta/2) long, whose terms cancel",
     "6 1 1 1 1e-11 3 1 0 -1 2 0 -1\n", 1,
     "the cell is too thin for the angle between these zone axes to be computed to six digits"},
    {"a rhombohedral alpha whose cosine is 9e-12 above -1/2 (unguarded: 3.46408, for 3.46410)",
     "5 4 119.9999867675333 1 1 -1 0\n", 1,
     "the cell is too thin for the d spacing of these planes to be computed to six digits"},
    {"planes along the thin direction of a triclinic cell 1e-5 degrees from flat (unguarded: 0.990998, "
     "for 0.989949)", "7 5 6 7 90 90 0.00001 1 5 6 1\n", 1,
     "the cell is too thin for the d spacing of these planes to be computed to six digits"},
    {"the first problem is the one told", "8 1 0 0 0\n", 1, "the crystal system '8' is not one of 1 to 7"},
    // libc++ reads a subnormal as out of range.
    {"the least subnormal edge: d of (2 0 0) rounds to 0", "1 4.9406564584124654e-324 1 2 0 0\n", libcxx ? 2 : 1,
     libcxx ? "the answer to 'a', '4.9406564584124654e-324', is out of range"
            : "the d spacing of these planes, 0, lies below the normal doubles (2.22507e-308 and up), where digits "
              "are lost"},
    {"d of (2 0 0) exactly the least normal double, 2.2250738585072014e-308", "1 4.4501477170144028e-308 1 2 0 0\n", 0,
     ""},
    // Each of these was refused by a bound made tighter than it needs; the values
    // are tests/reference/exact.py's.
    {"a triclinic cell with edges 1e-50: (1 0 0) and (1 1 0) at 90, its lengths each with a root",
     "7 1 1e-50 1e-50 0.000000001 90 90 2 1 0 0 1 1 0\n", 0, ""},
    {"a triclinic needle: [17 -9 3] and [-11 -7 -20] at 179.9999975, its sine with the thin terms",
     "7 19.5985 12.001 15.272 2.25685e-06 3.82643e-06 2.4067e-06 3 17 -9 3 -11 -7 -20\n", 0, ""},
    {"a monoclinic beta 0.07 from 180 answered as written, sin²beta 1.5e-6 under the frame's switch at 1e-4",
     "6 7.138 8.951 7.138 179.929436844659 2 11 -4 -11 8 -12 -8\n", 0, ""},
    // What a user typed is shown on one line, printable.
    {"a control character as the crystal system", "\x01 1 1 1 0\n", 1, "the crystal system '\\x01' is not one of 1 to 7"},
    {"bytes left over", "1 4 1 1 1 0 \xc3\xa9\x07\r\n", 2, "answers left over on the line of 'l': '\\xC3\\xA9\\x07'"},
    {"a blank and a DEL inside a left-over: the blank is printable, DEL is not", "1 4 1 1 1 0 x \x7f y\n", 2,
     "answers left over on the line of 'l': 'x \\x7F y'"},
    {"a long left-over is cut short", "1 4 1 1 1 0 " + std::string(1000, '9') + "\n", 2,
     "answers left over on the line of 'l': '" + std::string(40, '9') + "'..."},
    {"a left-over of exactly the longest length shown is shown whole", "1 4 1 1 1 0 " + std::string(40, '9') + "\n",
     2, "answers left over on the line of 'l': '" + std::string(40, '9') + "'"},
};

// A run that cannot answer shows nan as its result, whatever it computed.
TEST(ExitStatus, EveryKindOfEnding) {
  for (const Ending& t : endings) {
    const Outcome run = run_xtalcalc(t.answers);
    EXPECT_EQ(run.status, t.status) << t.why << ": " << run.err;
    EXPECT_TRUE(ends_with_echo(run.out)) << t.why;
    if (t.status == 0) {
      EXPECT_EQ(run.err, "") << t.why;
      EXPECT_NE(run.out, with_nan_result(run.out)) << t.why;
    } else {
      EXPECT_EQ(run.err, "xtalcalc: " + t.problem + "\n") << t.why;
      EXPECT_EQ(run.out, with_nan_result(run.out)) << t.why;
    }
  }
}

// The first mistake in the course of the run is the one told, and decides the
// status: what it makes of the answers after it, even answers that cannot be
// read, is no mistake of its own. The line and the status are the same
// whether the answers are typed all on one line or one a line.
TEST(ExitStatus, TheFirstMistakeIsTold) {
  const struct {
    const char* why;
    std::string answers;  // parted by blanks
    int status;
    std::string problem;
  } cases[] = {
      {"a system off the menu: the answers after it go to the calculation menu and on", "8 4 1 1 1 0", 1,
       "the crystal system '8' is not one of 1 to 7"},
      {"a letter for the system", "c 4 1 1 1 0", 1, "the crystal system 'c' is not one of 1 to 7"},
      {"b typed for a hexagonal cell: c at the calculation menu, a real", "4 4.9134 4.9134 5.4052 1 1 0 1", 2,
       "the answer to the calculation menu, '5.4052', is not an integer (one cell parameter too many? a hexagonal "
       "cell asks for 'a' and 'c' only)"},
      {"six parameters for a monoclinic cell", "6 6.2845 15.2079 5.6776 90 114.08 90 1 0 2 0", 2,
       "the answer to the calculation menu, '114.08', is not an integer (one cell parameter too many? a monoclinic "
       "cell asks for 'a', 'b', 'c' and 'beta' only)"},
      {"a, b and c for a rhombohedral cell: c at the menu, an integer beyond it", "5 5 5 5 50 50 50 1 1 0 0", 1,
       "the calculation 5 is not one of 1, 2 or 3 (one cell parameter too many? a rhombohedral cell asks for 'a' "
       "and 'alpha' only)"},
      {"a real at the menu after a cubic cell", "1 4 4.5 1 1 0", 2,
       "the answer to the calculation menu, '4.5', is not an integer (one cell parameter too many? a cubic cell "
       "asks for 'a' only)"},
      {"and after a triclinic one", "7 3 4 5 80 95 100 90.5 1 1 1 0", 2,
       "the answer to the calculation menu, '90.5', is not an integer (one cell parameter too many? a triclinic "
       "cell asks for 'a', 'b', 'c', 'alpha', 'beta' and 'gamma' only)"},
      {"the rhombohedral refusal, with the indices it does not ask for after it", "5 5 50 2 1 0 0 0 1 0", 1,
       refusal_problem},
      {"a choice below the menu, then more answers", "1 4 0 x", 1, "the calculation 0 is not one of 1, 2 or 3"},
      {"the input ends after a mistake", "8 1 1 1", 1, "the crystal system '8' is not one of 1 to 7"},
      {"an answer that cannot be read after a mistake", "1 0 1 x 1 0", 1, "the edge 'a' = 0 is not positive"},
      {"the indices 0 0 0, then one more", "1 4 1 0 0 0 5", 1, "the indices 'h', 'k', 'l' are 0 0 0"},
      {"a decimal comma in an edge that would be 0: the comma is where the typing went wrong", "2 0,5 7 1 1 1 0", 2,
       "the answer to 'a', '0,5', is read as '0': the rest, ',5', taken as the answer to 'c', is not a number "
       "(a decimal comma? type 0.5)"},
      {"a decimal comma in the last angle of angles that admit no cell", "7 3 4 5 10 170 10,5 1 1 1 0", 2,
       "the answer to 'gamma', '10,5', is read as '10': the rest, ',5', taken as the answer to the calculation menu, "
       "is not an integer (a decimal comma? type 10.5)"},
      {"commas between indices", "1 4 1 1,1,0", 2,
       "the answer to 'h', '1,1,0', is read as '1': the rest, ',1,0', taken as the answer to 'k', is not an integer "
       "(commas between the answers? type blanks: 1 1 0)"},
  };
  for (const auto& t : cases)
    for (const char between : {' ', '\n'}) {
      std::string answers = t.answers + "\n";
      std::replace(answers.begin(), answers.end(), ' ', between);
      const std::string why = std::string(t.why) + (between == ' ' ? ", on one line" : ", one a line");
      const Outcome run = run_xtalcalc(answers);
      EXPECT_EQ(run.status, t.status) << why << ": " << run.err;
      EXPECT_EQ(run.err, "xtalcalc: " + t.problem + "\n") << why;
      EXPECT_EQ(run.out, with_nan_result(run.out)) << why;
    }
}

// Each question is named in the diagnostic of an answer missing there, and
// of an answer that is not a number of its kind, in every course of the
// dialogue: each system's cell and each calculation's indices.
TEST(ExitStatus, EachQuestionNamedInItsDiagnostic) {
  const std::string menu = "the crystal-system menu", calculation = "the calculation menu";
  const struct {
    std::vector<std::string> answers, names;
    std::size_t reals;  // how many answers after the crystal system are real numbers
  } scripts[] = {
      {{"1", "4", "1", "1", "1", "0"}, {menu, "'a'", calculation, "'h'", "'k'", "'l'"}, 1},
      {{"2", "4", "6", "1", "1", "1", "0"}, {menu, "'a'", "'c'", calculation, "'h'", "'k'", "'l'"}, 2},
      {{"3", "3", "4", "5", "1", "1", "1", "0"}, {menu, "'a'", "'b'", "'c'", calculation, "'h'", "'k'", "'l'"}, 3},
      {{"4", "3", "5", "1", "1", "1", "0"}, {menu, "'a'", "'c'", calculation, "'h'", "'k'", "'l'"}, 2},
      {{"5", "4", "60", "1", "1", "1", "0"}, {menu, "'a'", "'alpha'", calculation, "'h'", "'k'", "'l'"}, 2},
      {{"6", "4", "5", "6", "100", "1", "1", "1", "0"},
       {menu, "'a'", "'b'", "'c'", "'beta'", calculation, "'h'", "'k'", "'l'"}, 4},
      {{"7", "3", "4", "5", "80", "95", "100", "1", "1", "1", "0"},
       {menu, "'a'", "'b'", "'c'", "'alpha'", "'beta'", "'gamma'", calculation, "'h'", "'k'", "'l'"}, 6},
      {{"1", "4", "2", "1", "0", "0", "0", "1", "0"},
       {menu, "'a'", calculation, "'h1'", "'k1'", "'l1'", "'h2'", "'k2'", "'l2'"}, 1},
      {{"1", "4", "3", "1", "0", "0", "0", "1", "0"},
       {menu, "'a'", calculation, "'u1'", "'v1'", "'w1'", "'u2'", "'v2'", "'w2'"}, 1},
  };
  for (const auto& script : scripts)
    for (std::size_t i = 0; i < script.answers.size(); ++i) {
      std::string before;
      for (std::size_t j = 0; j < i; ++j) before += script.answers[j] + " ";
      const std::string& name = script.names[i];
      const Outcome missing = run_xtalcalc(before + "\n");
      EXPECT_EQ(missing.err, "xtalcalc: the answer to " + name + " is missing: the input ended\n") << before;
      if (i == 0) continue;  // any character is a crystal system
      const Outcome letter = run_xtalcalc(before + "x\n");
      EXPECT_EQ(letter.err, "xtalcalc: the answer to " + name + ", 'x', is not " +
                                (i <= script.reals ? "a number" : "an integer") + "\n")
          << before;
    }
}

// Whether the C library has the UTF-8 locale `name` for LC_ALL to give the
// program: on POSIX systems that have it (glibc and Debian have C.UTF-8,
// which `locale -a` lists as C.utf8). On Windows the C runtime takes its
// locale from the system, which is taken to be no UTF-8 one, as under wine.
bool have_locale(const char* name) {
#ifdef _WIN32
  static_cast<void>(name);
  return false;
#else
  const std::string kept = std::setlocale(LC_CTYPE, nullptr);
  const bool have = std::setlocale(LC_CTYPE, name) != nullptr;
  std::setlocale(LC_CTYPE, kept.c_str());
  return have;
#endif
}

// Characters that pasting from a PDF or a web page brings, where '-' or a
// blank was meant: they stay errors, the diagnostic names the likely cause
// in any locale, and a UTF-8 locale shows them as the terminal does. Other
// bytes that are not printable ASCII stay escaped in both. In `answers` and
// `problem`, @ stands for the characters of `typed`; `shown` is how the
// diagnostic shows them under a UTF-8 locale, `escaped` under the C locale.
void expect_pasted_characters(const std::string& locale) {
  const char* const minus = " (a Unicode minus sign? type -)";
  const char* const space = " (a non-breaking space? type a plain space)";
  const struct {
    const char* why;
    std::string typed, shown, escaped, answers, problem;
  } cases[] = {
      {"U+2212 for the sign of an index", "\xE2\x88\x92", "\xE2\x88\x92", "\\xE2\\x88\\x92", "1 4 1 1 1 @1\n",
       std::string("the answer to 'l', '@1', is not an integer") + minus},
      {"U+2212 in the exponent of an angle", "\xE2\x88\x92", "\xE2\x88\x92", "\\xE2\\x88\\x92",
       "7 3 4 5 80 95 1e@5 1 1 1 0\n", std::string("the answer to 'gamma', '1e@5', is not a number") + minus},
      {"U+2212 glued to the answer before", "\xE2\x88\x92", "\xE2\x88\x92", "\\xE2\\x88\\x92",
       "1 4 2 1 0 0 1@1 0\n",
       std::string("the answer to 'h2', '1@1', is read as '1': the rest, '@1', taken as the answer to 'k2', "
                   "is not an integer") + minus},
      {"an en dash (U+2013) left over", "\xE2\x80\x93", "\xE2\x80\x93", "\\xE2\\x80\\x93", "1 4 1 1 1 0 @2\n",
       std::string("answers left over on the line of 'l': '@2'") + minus},
      {"a hyphen (U+2010)", "\xE2\x80\x90", "\xE2\x80\x90", "\\xE2\\x80\\x90", "1 4 1 @1 1 0\n",
       std::string("the answer to 'h', '@1', is not an integer") + minus},
      {"a fullwidth hyphen-minus (U+FF0D)", "\xEF\xBC\x8D", "\xEF\xBC\x8D", "\\xEF\\xBC\\x8D", "1 @4 1 1 1 0\n",
       std::string("the answer to 'a', '@4', is not a number") + minus},
      {"a no-break space (U+00A0) between two answers", "\xC2\xA0", "\xC2\xA0", "\\xC2\\xA0", "1 4 1 1 1@0\n",
       std::string("the answer to 'k', '1@0', is read as '1': the rest, '@0', taken as the answer to 'l', "
                   "is not an integer") + space},
      {"a no-break space after the last answer", "\xC2\xA0", "\xC2\xA0", "\\xC2\\xA0", "1 4 1 1 1 0@\n",
       std::string("answers left over on the line of 'l': '@'") + space},
      {"a narrow no-break space (U+202F) after the crystal system", "\xE2\x80\xAF", "\xE2\x80\xAF",
       "\\xE2\\x80\\xAF", "1@4 1 1 1 0\n",
       std::string("the answer to the crystal-system menu, '1@4', is read as '1': the rest, '@4', taken as the "
                   "answer to 'a', is not a number") + space},
      {"a letter that is no look-alike stays escaped", "\xC3\xA9", "\\xC3\\xA9", "\\xC3\\xA9", "1 4 1 1 1 @\n",
       "the answer to 'l', '@', is not an integer"},
      {"the minus sign cut short is no character: escaped", "\xE2\x88", "\\xE2\\x88", "\\xE2\\x88", "1 4 1 1 1 @1\n",
       "the answer to 'l', '@1', is not an integer"},
      {"a control byte beside a minus sign stays escaped", "\x1B\xE2\x88\x92", "\\x1B\xE2\x88\x92",
       "\\x1B\\xE2\\x88\\x92", "1 4 1 1 1 @1\n", std::string("the answer to 'l', '@1', is not an integer") + minus},
  };
  const auto with = [](std::string text, const std::string& at) {
    for (std::size_t i; (i = text.find('@')) != std::string::npos;) text.replace(i, 1, at);
    return text;
  };
  for (const auto& t : cases) {
    const Outcome run = run_xtalcalc(with(t.answers, t.typed), {}, Output::own_file, locale);
    EXPECT_EQ(run.status, 2) << t.why;
    EXPECT_EQ(run.err, "xtalcalc: " + with(t.problem, locale == "C" ? t.escaped : t.shown) + "\n") << t.why;
    EXPECT_EQ(run.out, with_nan_result(run.out)) << t.why;
  }
}

TEST(ExitStatus, PastedCharactersInTheCLocale) { expect_pasted_characters("C"); }

TEST(ExitStatus, PastedCharactersInAUtf8Locale) {
  if (!have_locale("C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale for the program here";
  expect_pasted_characters("C.UTF-8");
}

// The same locale named as `locale -a` lists it on Debian.
TEST(ExitStatus, PastedCharactersInAUtf8LocaleAsListed) {
  if (!have_locale("C.utf8")) GTEST_SKIP() << "no C.utf8 locale for the program here";
  expect_pasted_characters("C.utf8");
}

// The echo of the cell ends without a line end. Where standard error shows
// right after it, on two terminals or in one file or pipe with standard
// output, the diagnostic starts a line of its own; standard output never
// gains one, and where only one of the two is a terminal, or each goes to a
// file of its own, the diagnostic gains none either.
TEST(LineStart, DiagnosticNeverJoinsTheEcho) {
  const std::string answers = "1 4 1 0 0 0\n", problem = "xtalcalc: the indices 'h', 'k', 'l' are 0 0 0\n";
  const Outcome apart = run_xtalcalc(answers);
  EXPECT_TRUE(ends_with_echo(apart.out));
  const struct {
    const char* why;
    Outcome run;
    bool shared;    // both streams in `out`
    bool own_line;  // the diagnostic after a line end
  } cases[] = {
      {"two files", apart, false, false},
      {"one file, as 2>&1 > file", run_xtalcalc(answers, {}, Output::shared_file), true, true},
#ifndef _WIN32
      {"one pipe, as 2>&1 | cat", run_xtalcalc(answers, {}, Output::shared_pipe), true, true},
      {"two terminals", run_on_terminals(answers), false, true},
      {"output at a terminal, errors to a file", run_on_terminals(answers, true, false), false, false},
      {"errors at a terminal, output to a file", run_on_terminals(answers, false, true), false, false},
#endif
  };
  for (const auto& t : cases) {
    const std::string told = (t.own_line ? "\n" : "") + problem;
    EXPECT_EQ(t.run.status, 1) << t.why;
    EXPECT_EQ(t.run.out, apart.out + (t.shared ? told : "")) << t.why;
    EXPECT_EQ(t.run.err, t.shared ? "" : told) << t.why;
  }
  EXPECT_EQ(run_xtalcalc("1 4 1 1 1 0\n", {}, Output::shared_file).out, run_xtalcalc("1 4 1 1 1 0\n").out)
      << "a run that succeeds writes nothing more";
}

#ifndef _WIN32
// Output that cannot be written is a failure, with the system's reason, for
// the dialogue, whatever mistake its answers hold, and for the options.
void expect_lost_output(Output output, int error) {
  const std::string problem = "xtalcalc: cannot write the output: " + std::generic_category().message(error) + "\n";
  const struct {
    std::string answers;
    std::vector<std::string> args;
  } runs[] = {{"1 4 1 1 1 0\n", {}}, {"8 4\n", {}}, {"", {"--help"}}, {"", {"--version"}}};
  for (const auto& t : runs) {
    const Outcome run = run_xtalcalc(t.answers, t.args, output);
    const std::string why = std::strerror(error) + (t.args.empty() ? ", answers " + t.answers : " " + t.args[0]);
    EXPECT_EQ(run.status, 2) << why;
    EXPECT_EQ(run.err, problem) << why;
  }
}

TEST(WriteErrors, FullDeviceIsStatusTwo) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full to write to here";
  expect_lost_output(Output::device_full, ENOSPC);
}

TEST(WriteErrors, ClosedOutputIsStatusTwo) { expect_lost_output(Output::closed, EBADF); }

// Input that cannot be read, a directory or a closed descriptor, is a
// failure with the system's reason: the dialogue runs its course as when the
// input ends before the first answer, and the options, which read no input,
// are untouched.
TEST(ReadErrors, UnreadableInputIsStatusTwo) {
  const std::string ended = run_xtalcalc("").out;
  for (const auto& t : unreadable_inputs) {
    const Outcome run = run_with_input(t.path);
    EXPECT_EQ(run.status, 2) << t.why;
    EXPECT_EQ(run.out, ended) << t.why;
    EXPECT_EQ(run.err, "xtalcalc: cannot read the input: " + std::generic_category().message(t.error) + "\n")
        << t.why;
    const Outcome version = run_with_input(t.path, {"--version"});
    EXPECT_EQ(version.status, 0) << t.why;
    EXPECT_EQ(version.out, "xtalcalc " XTALCALC_VERSION "\n") << t.why;
    EXPECT_EQ(version.err, "") << t.why;
  }
}

// At a terminal, input ends where Ctrl-D is typed at the start of a line, or
// right after another Ctrl-D that sent a partial line; nothing is read after
// the end of input, for at a terminal that would wait for one more.
TEST(Terminal, EndOfInputEndsTheRunAtOnce) {
  const struct {
    const char* why;
    std::string typed;
    int status;
    std::string problem;
  } cases[] = {
      {"answered line by line", "1\n4\n1\n1\n1\n0\n", 0, ""},
      {"the last answer without a line end: one Ctrl-D sends it, one ends the input", "1 4 1 1 1 0\x04\x04", 0, ""},
      {"and so after a blank", "1 4 1 1 1 0 \x04\x04", 0, ""},
      {"the input ends inside the answer before the last", "1 4 1 1 1\x04\x04", 2,
       "xtalcalc: the answer to 'l' is missing: the input ended\n"},
      {"Ctrl-D at the start of a line", "1 4 1 1 1\n\x04", 2, "xtalcalc: the answer to 'l' is missing: the input ended\n"},
  };
  for (const auto& t : cases) {
    const Outcome run = run_typed_at_terminal(t.typed);
    EXPECT_EQ(run.status, t.status) << t.why << (run.status == -1 ? ": still waiting for input" : "");
    EXPECT_EQ(run.err, t.problem) << t.why;
    EXPECT_TRUE(ends_with_echo(run.out)) << t.why;
  }
}

// Output that fails partway through the run, at a limit on the size of the
// file it goes to: each flush, before each answer and at the end, is checked,
// and a lost write is told over a mistake in the answers before it.
TEST(WriteErrors, FailurePartwayThroughTheRun) {
  const std::string answers = "1 4 1 1 1 0\n", full = run_xtalcalc(answers).out;
  const std::string zero_edge = "1 0 1 1 1 0\n", zero_full = run_xtalcalc(zero_edge).out;
  const std::string lost = "xtalcalc: cannot write the output: " + std::generic_category().message(EFBIG) + "\n";
  const struct {
    const char* why;
    const std::string& answers;
    const std::string& full;
    std::size_t limit;
    int status;
    std::string problem;
  } cases[] = {
      {"the banner written, the flush before the first answer fails", answers, full, head.find("Is the material"), 2,
       lost},
      {"the flush before the last answer fails", answers, full, full.rfind("\nl:"), 2, lost},
      {"only the flush at the end fails", answers, full, full.size() - 1, 2, lost},
      {"the whole output just fits", answers, full, full.size(), 0, ""},
      {"an edge of 0, then only the flush at the end fails", zero_edge, zero_full, zero_full.size() - 1, 2, lost},
      {"an edge of 0, and the whole output fits", zero_edge, zero_full, zero_full.size(), 1,
       "xtalcalc: the edge 'a' = 0 is not positive\n"},
  };
  for (const auto& t : cases) {
    const Outcome run = run_with_file_limit(t.answers, t.limit);
    EXPECT_EQ(run.status, t.status) << t.why;
    EXPECT_EQ(run.err, t.problem) << t.why;
    EXPECT_EQ(run.out, t.full.substr(0, t.limit)) << t.why;
  }
}
#endif

// The example that --help prints, run as written there, gives the result
// that it describes: the spacing of (1 1 0) in a cubic cell with a = 4 is
// 4/sqrt(1 + 1 + 0) = 2.8284271..., 2.82843 to six digits.
TEST(Options, HelpExampleRuns) {
  const std::string help = run_xtalcalc("", {"--help"}).out, echo = "\n  echo ", pipe = " | xtalcalc ";
  const std::size_t at = help.find(echo), end = help.find(pipe, at);
  ASSERT_TRUE(at != std::string::npos && end != std::string::npos) << help;
  const std::string answers = help.substr(at + echo.size(), end - at - echo.size());
  const std::size_t told = help.find_first_not_of(' ', end + pipe.size());
  EXPECT_EQ(help.substr(told, help.find('\n', told) - told), "the spacing of (1 1 0) in a cubic cell, a = 4");
  const Outcome run = run_xtalcalc(answers + "\n");
  EXPECT_EQ(run.status, 0) << answers << ": " << run.err;
  EXPECT_EQ(run.out, head + ask_a + menu + plane + "\nthe d spacing is: 2.82843 Angstroms\n" + cubic4) << answers;
}

TEST(Options, HelpVersionAndOthers) {
  for (const char* help_option : {"--help", "-h"}) {
    const Outcome help = run_xtalcalc("1 4 1 1 1 0\n", {help_option});
    EXPECT_EQ(help.status, 0) << help_option;
    EXPECT_EQ(help.err, "") << help_option;
    EXPECT_EQ(help.out.rfind("Usage: xtalcalc [--help | -h | --version]\n", 0), 0u) << help.out;
    for (const char* told : {"standard input", "man xtalcalc"})
      EXPECT_NE(help.out.find(told), std::string::npos) << told;
    // The dialogue's exit statuses in a paragraph of their own, apart from
    // the command line's.
    EXPECT_EQ(paragraph(help.out, "Exit status: 0 when a result"),
              "Exit status: 0 when a result is printed; 1 when the answers give none (a\n"
              "system or calculation not on the menu, an edge or angle that no cell has,\n"
              "indices 0 0 0, angles for a rhombohedral cell); 2 when the input could not\n"
              "be read (it ends, an answer is not a number or is out of range, answers are\n"
              "left over on the last line) or the output could not be written. Then the\n"
              "result shows nan, and one line on standard error tells the first mistake.")
        << help.out;
    EXPECT_EQ(help.out.find(head), std::string::npos) << "--help runs no dialogue";
  }

  const Outcome version = run_xtalcalc("", {"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "xtalcalc " XTALCALC_VERSION "\n");
  EXPECT_EQ(version.err, "");

  // A known option is never called unknown.
  const struct {
    std::vector<std::string> args;
    const char* problem;
  } others[] = {
      {{"--bogus"}, "unknown option '--bogus': the options are --cell (-c), --cif, --block, --tsv, --header, --radians, --dmin, --centering, --laue, --space-group (-g), --wavelength, --energy (-e), --two-theta, --svg, --fwhm, --help (-h) and --version"},
      {{"1"}, "no cell: give it with --cell 'SYSTEM P1 ...' or --cif FILE (see --help), or no arguments for the dialogue"},
      {{""}, "no cell: give it with --cell 'SYSTEM P1 ...' or --cif FILE (see --help), or no arguments for the dialogue"},
      {{"--bogus", "--help"}, "unknown option '--bogus': the options are --cell (-c), --cif, --block, --tsv, --header, --radians, --dmin, --centering, --laue, --space-group (-g), --wavelength, --energy (-e), --two-theta, --svg, --fwhm, --help (-h) and --version"},
      {{"--help", "extra"}, "extra argument 'extra' after '--help': give --help, -h or --version alone"},
      {{"--version", "--help"}, "extra argument '--help' after '--version': give --help, -h or --version alone"},
      {{"-h", "-h"}, "extra argument '-h' after '-h': give --help, -h or --version alone"},
  };
  for (const auto& t : others) {
    const Outcome run = run_xtalcalc("1 4 1 1 1 0\n", t.args);
    EXPECT_EQ(run.status, 2) << t.problem;
    EXPECT_EQ(run.out, "") << t.problem;
    EXPECT_EQ(run.err, "xtalcalc: " + std::string(t.problem) + "\n");
  }
}

}  // namespace
