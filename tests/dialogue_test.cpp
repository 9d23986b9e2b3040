// Whole runs of the built program: piped answers, the complete output
// compared byte for byte, and the exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"
#include "transcript.hpp"

namespace {

using namespace test;

// The example run, written out in full once.
TEST(Dialogue, CubicSpacingExample) {
  // Adjacent literals join into one string, so each \n here is a byte the run has to print. The
  // typed answers don't appear, since piped input isn't echoed. The text ends right after the
  // gamma value with no newline, and adding one would fail the comparison. For a = 4 and the plane
  // (1 1 0) the spacing is 4 / sqrt(1 + 1 + 0) = 2.82843, and the three right angles echo in
  // radians as 1.5708.
  const std::string expected =
      "A program to calculate the spacing between the\n"
      "crystallographic (hkl) planes, angle between planes,\n"
      "and the angle between zones.\n"
      "\n"
      "Is the material:\n"
      "\n"
      "\t(1) Cubic\n"
      "\t(2) Tetragonal\n"
      "\t(3) Orthorhomic\n"
      "\t(4) Hexagonal\n"
      "\t(5) Rhombohedral\n"
      "\t(6) Monoclinic\n"
      "\t(7) Triclinic\n"
      "Input number (1-7):\n"
      "Input value for 'a' cell parameter:\n"
      "Do you want to find:\n"
      "\t (1) the inter planar spacing, d\n"
      "\t (2) the angle between planes (h1 k1 l1) \n"
      "\t\t and (h2 l2 k2), or\n"
      "\t (3) the interzonal angle between zones \n"
      "\t\t (u1 v1 w1) and(u2 v2 w2)\n"
      "\n"
      "Input (1, 2, 3): \n"
      "Input h, k, l of plane.\n"
      "h:\n"
      "k:\n"
      "l:\n"
      "the d spacing is: 2.82843 Angstroms\n"
      "a = 4, b = 4, c = 4\n"
      "alpha = 1.5708, beta = 1.5708, gamma = 1.5708";
  // The answers in order: system 1, a = 4, choice 1 for the spacing, then h = 1, k = 1, l = 0.
  const Outcome run = run_xtalcalc("1\n4\n1\n1\n1\n0\n");
  EXPECT_EQ(run.out, expected);
  EXPECT_EQ(run.status, 0);
  // A run that gives a result has to leave the error stream empty, so a stray diagnostic fails the
  // test even when the output matches.
  EXPECT_EQ(run.err, "");
}

#ifndef _WIN32
// Answers given one at a time through a pipe, as a script gives them: each
// prompt is written before the program waits for its answer.
TEST(Dialogue, PromptsThroughAPipeBeforeEachAnswer) {
  // The two lists pair by index: prompts[i] is the text due once answers[i] has been sent. The
  // first answer is empty because the banner and system menu must arrive before anything is typed.
  // After that "1" brings the question for a, "4" the menu, and the last "0" the result. Adding an
  // answer means adding its prompt at the same position.
  const std::vector<std::string> answers = {"", "1\n", "4\n", "1\n", "1\n", "1\n", "0\n"};
  // From the index prompts on, each piece starts with the newline that ends the previous prompt's
  // line, because that newline is written only after the answer is read. Moving it to the end of
  // the earlier piece would make the test wait for a byte that isn't due yet.
  const std::vector<std::string> prompts = {head, ask_a, menu, "\nInput h, k, l of plane.\nh:", "\nk:", "\nl:",
                                            "\nthe d spacing is: 2.82843 Angstroms\n" + cubic4};
  // The byte counts are taken from the expected texts themselves, so editing a prompt can't leave
  // its count out of step.
  std::vector<std::size_t> sizes;
  for (const std::string& p : prompts) sizes.push_back(p.size());
  const Fed run = feed_through_pipes(answers, sizes, {});
  // Comparing the pieces separately checks timing as well as content: the right bytes arriving one
  // answer late would still join up into the right whole, but they fail here.
  EXPECT_EQ(run.after, prompts) << "a prompt not written before its answer is sent";
  EXPECT_EQ(run.rest, "");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}
#endif

// Echo of the cell 5.1 6.2 7.3 with angles 80, 95 and 100 degrees, shared by the two rows on
// parallel and opposite zone axes; 80 degrees, for instance, is 80 * 3.141593 / 180 = 1.39626. It
// has to stay above the table, which copies it during start-up: globals of one source file are
// constructed in the order they are defined.
const std::string oblique = "a = 5.1, b = 6.2, c = 7.3\nalpha = 1.39626, beta = 1.65806, gamma = 1.74533";

// The rows below fill these fields by position, so reordering the members means reordering every
// row.
struct Transcript {
  const char* why;
  // Newlines and spaces separate the answers equally well, as the row with all of them on one line
  // shows.
  std::string answers;
  std::string after_head;  // the whole output but the banner and system menu
  // Unread answers take precedence over a missing result: when input ends at the indices, a nan
  // spacing is still printed, yet the row expects 2 and not 1.
  int status;              // 0 a result, 1 none, 2 answers not read
};

// Some values worked out: orthorhombic 3, 4, 5 with (1 1 0) gives 1 / sqrt(1/9 + 1/16) = 2.4.
// Index 010 is octal 8 and 0x10 is 16, so d = 4 / sqrt(64 + 256 + 1) = 0.223258. The row for
// 3.141592654 sits on a rounding edge: 100.0004889794 degrees, converted with 3.141593 and back,
// is just under 100.0005 and prints as 100 in six digits, while full pi lands just above and
// prints 100.001. Changing its digits would lose that distinction.
const Transcript transcripts[] = {
    // Cell entry: each system asks for its free parameters and echoes the implied ones.
    {"tetragonal", "2\n4\n6\n1\n1\n1\n0\n",
     ask_a + ask_c + menu + plane + "\nthe d spacing is: 2.82843 Angstroms\n"
         "a = 4, b = 4, c = 6\nalpha = 1.5708, beta = 1.5708, gamma = 1.5708", 0},
    {"orthorhombic", "3\n3\n4\n5\n1\n1\n1\n0\n",
     ask_a + ask_b + ask_c + menu + plane + "\nthe d spacing is: 2.4 Angstroms\n"
         "a = 3, b = 4, c = 5\nalpha = 1.5708, beta = 1.5708, gamma = 1.5708", 0},
    {"hexagonal: b = a and gamma 2.094395", "4\n3\n5\n1\n1\n1\n0\n",
     ask_a + ask_c + menu + plane + "\nthe d spacing is: 1.5 Angstroms\n"
         "a = 3, b = 3, c = 5\nalpha = 1.5708, beta = 1.5708, gamma = 2.0944", 0},
    {"rhombohedral: one converted angle three times", "5\n4\n60\n1\n1\n-1\n0\n",
     ask_a + ask_alpha + menu + plane + "\nthe d spacing is: 2 Angstroms\n"
         "a = 4, b = 4, c = 4\nalpha = 1.0472, beta = 1.0472, gamma = 1.0472", 0},
    {"monoclinic: beta converted, alpha and gamma right", "6\n4\n5\n6\n100\n1\n0\n1\n0\n",
     ask_a + ask_b + ask_c + ask_beta + menu + plane + "\nthe d spacing is: 5 Angstroms\n"
         "a = 4, b = 5, c = 6\nalpha = 1.5708, beta = 1.74533, gamma = 1.5708", 0},
    {"triclinic: all six asked", "7\n3\n4\n5\n90\n90\n90\n1\n1\n1\n0\n",
     ask_a + ask_b + ask_c + ask_alpha + ask_beta + ask_gamma + menu + plane +
         "\nthe d spacing is: 2.4 Angstroms\na = 3, b = 4, c = 5\nalpha = 1.5708, beta = 1.5708, gamma = 1.5708", 0},
    // The crystal system is one character.
    {"12.5: code 1, a = 2.5 from the same line", "12.5\n0\n",
     ask_a + menu + "a = 2.5, b = 2.5, c = 2.5\nalpha = 1.5708, beta = 1.5708, gamma = 1.5708", 1},
    {"01: code 0, and the 1 is the choice", "01\n1\n1\n0\n",
     menu + plane + "\nthe d spacing is: nan Angstroms\n" + no_cell, 1},
    {"8: no cell prompt", "8\n0\n", menu + no_cell, 1},
    {"a letter: no cell prompt", "x\n4\n", menu + no_cell, 1},
    // Any choice but 1, 2 and 3 goes straight to the echo.
    {"choice 4", "1\n4\n4\n", ask_a + menu + cubic4, 1},
    {"choice 0", "1\n4\n0\n", ask_a + menu + cubic4, 1},
    {"choice -1", "1\n4\n-1\n", ask_a + menu + cubic4, 1},
    // Integers are read as literals.
    {"indices 010, 0x10 and -1", "1\n4\n1\n010\n0x10\n-1\n",
     ask_a + menu + plane + "\nthe d spacing is: 0.223258 Angstroms\n" + cubic4, 0},
    {"choice 0x1", "1\n4\n0x1\n1\n1\n0\n", ask_a + menu + plane + "\nthe d spacing is: 2.82843 Angstroms\n" + cubic4, 0},
    {"all answers on one line", "1 4 1 1 1 0", ask_a + menu + plane + "\nthe d spacing is: 2.82843 Angstroms\n" + cubic4, 0},
    {"CRLF line ends", "1\r\n4\r\n1\r\n1\r\n1\r\n0\r\n",
     ask_a + menu + plane + "\nthe d spacing is: 2.82843 Angstroms\n" + cubic4, 0},
    {"end of input after the cell", "1\n4\n", ask_a + menu + cubic4, 2},
    {"end of input at the indices: the rest read nothing", "1\n4\n1\n1\n",
     ask_a + menu + plane + "\nthe d spacing is: nan Angstroms\n" + cubic4, 2},
    {"no input at all", "", menu + no_cell, 2},
    // Choice 2, the angle between planes.
    {"planes (100)/(010)", "1\n4\n2\n1\n0\n0\n0\n1\n0\n",
     ask_a + menu + planes + "\nThe angle between 100 and 010 is: 1.5708radians,\n or 90 degrees.\n" + cubic4, 0},
    {"planes (100)/(110)", "1\n4\n2\n1\n0\n0\n1\n1\n0\n",
     ask_a + menu + planes + "\nThe angle between 100 and 110 is: 0.785398radians,\n or 45 degrees.\n" + cubic4, 0},
    {"planes with a negative index", "1\n4\n2\n1\n0\n0\n-1\n1\n0\n",
     ask_a + menu + planes + "\nThe angle between 100 and -110 is: 2.35619radians,\n or 135 degrees.\n" + cubic4, 0},
    {"planes refused for the rhombohedral cell", "5\n4\n60\n2\n1\n0\n0\n",
     ask_a + ask_alpha + menu + refusal + "a = 4, b = 4, c = 4\nalpha = 1.0472, beta = 1.0472, gamma = 1.0472", 1},
    {"planes of an unknown system", "0\n2\n1\n0\n0\n0\n1\n0\n",
     menu + planes + "\nThe angle between 100 and 010 is: nanradians,\n or nan degrees.\n" + no_cell, 1},
    {"parallel tetragonal planes give 0", "2\n4\n7\n2\n1\n0\n1\n3\n0\n3\n",
     ask_a + ask_c + menu + planes + "\nThe angle between 101 and 303 is: 0radians,\n or 0 degrees.\n"
         "a = 4, b = 4, c = 7\nalpha = 1.5708, beta = 1.5708, gamma = 1.5708", 0},
    // Choice 3, the angle between zone axes.
    {"zones [100]/[010]", "1\n4\n3\n1\n0\n0\n0\n1\n0\n",
     ask_a + menu + zones + "\nThe angle between 100 and 010 is: 1.5708radians,\n or 90 degrees.\n" + cubic4, 0},
    {"zones [100]/[110]", "1\n4\n3\n1\n0\n0\n1\n1\n0\n",
     ask_a + menu + zones + "\nThe angle between 100 and 110 is: 0.785398radians,\n or 45 degrees.\n" + cubic4, 0},
    {"zones with a negative index", "1\n4\n3\n1\n0\n0\n-1\n1\n0\n",
     ask_a + menu + zones + "\nThe angle between 100 and -110 is: 2.35619radians,\n or 135 degrees.\n" + cubic4, 0},
    {"hexagonal zones [100]/[010]", "4\n3\n5\n3\n1\n0\n0\n0\n1\n0\n",
     ask_a + ask_c + menu + zones + "\nThe angle between 100 and 010 is: 2.0944radians,\n or 120 degrees.\n"
         "a = 3, b = 3, c = 5\nalpha = 1.5708, beta = 1.5708, gamma = 2.0944", 0},
    // Exact angles for parallel and opposite triples, nan for a cell that cannot exist.
    {"a zone axis with itself in an oblique cell is exactly 0", "7 5.1 6.2 7.3 80 95 100 3 -2 -3 -1 -2 -3 -1\n",
     ask_a + ask_b + ask_c + ask_alpha + ask_beta + ask_gamma + menu + zones +
         "\nThe angle between -2-3-1 and -2-3-1 is: 0radians,\n or 0 degrees.\n" + oblique, 0},
    {"opposite zone axes are exactly pi", "7 5.1 6.2 7.3 80 95 100 3 -2 -3 -1 2 3 1\n",
     ask_a + ask_b + ask_c + ask_alpha + ask_beta + ask_gamma + menu + zones +
         "\nThe angle between -2-3-1 and 231 is: 3.14159radians,\n or 180 degrees.\n" + oblique, 0},
    {"triclinic angles that admit no cell give nan", "7 3 4 5 10 170 10 1 1 1 0\n",
     ask_a + ask_b + ask_c + ask_alpha + ask_beta + ask_gamma + menu + plane +
         "\nthe d spacing is: nan Angstroms\na = 3, b = 4, c = 5\nalpha = 0.174533, beta = 2.96706, gamma = 0.174533", 1},
    {"angles beyond a double in radians echo as -inf and inf, with their signs", "7 3 4 5 -1e308 1e308 90 1 1 0 0\n",
     ask_a + ask_b + ask_c + ask_alpha + ask_beta + ask_gamma + menu + plane +
         "\nthe d spacing is: nan Angstroms\na = 3, b = 4, c = 5\nalpha = -inf, beta = inf, gamma = 1.5708", 1},
    {"the cubic cosine 0/0 of the planes 0 0 0 is written nan, not -nan", "1 4 2 0 0 0 1 1 1\n",
     ask_a + menu + planes + "\nThe angle between 000 and 111 is: nanradians,\n or nan degrees.\n" + cubic4, 1},
    // libc++ reads -nan as a NaN, which fails the run but not the reading,
    // and the echo writes it nan; libstdc++ reads no number there, and the
    // answers after it read 0.
    {"-nan typed for an angle", "6 4 5 6 -nan 1 1 0 1\n",
     ask_a + ask_b + ask_c + ask_beta + menu +
         (libcxx ? plane + "\nthe d spacing is: nan Angstroms\na = 4, b = 5, c = 6\nalpha = 1.5708, beta = nan, gamma = 1.5708"
                 : "a = 4, b = 5, c = 6\nalpha = 1.5708, beta = 0, gamma = 1.5708"),
     2},
    // The program's own rounded pi, where it shows.
    {"a nearly flat cell: entered angles converted with 3.141593 (full pi: 0.0250959)", "5 5 119.99 1 1 2 3\n",
     ask_a + ask_alpha + menu + plane +
         "\nthe d spacing is: 0.0250792 Angstroms\na = 5, b = 5, c = 5\nalpha = 2.09422, beta = 2.09422, gamma = 2.09422", 0},
    {"angles reported with 3.141592654 (full pi: 100.001 degrees)", "6 4 5 6 100.0004889794 3 1 0 0 0 0 1\n",
     ask_a + ask_b + ask_c + ask_beta + menu + zones + "\nThe angle between 100 and 001 is: 1.74534radians,\n or 100 degrees.\n"
         "a = 4, b = 5, c = 6\nalpha = 1.5708, beta = 1.74534, gamma = 1.5708", 0},
    {"zones refused for the rhombohedral cell", "5\n4\n60\n3\n",
     ask_a + ask_alpha + menu + refusal + "a = 4, b = 4, c = 4\nalpha = 1.0472, beta = 1.0472, gamma = 1.0472", 1},
};

TEST(Dialogue, Transcripts) {
  // EXPECT checks don't stop the loop, so one run reports every failing row, each labelled with
  // its why text.
  for (const Transcript& t : transcripts) {
    const Outcome run = run_xtalcalc(t.answers);
    EXPECT_EQ(run.out, head + t.after_head) << t.why;
    EXPECT_EQ(run.status, t.status) << t.why;
    // The error stream must be empty exactly when the row expects status 0, and hold some message
    // otherwise. The wording isn't pinned; it's only added to the failure report.
    EXPECT_EQ(run.err.empty(), t.status == 0) << t.why << ": " << run.err;
  }
}

}  // namespace
