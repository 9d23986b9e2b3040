// Whole runs of the command line: one cell, questions from the operands or
// from standard input, and the table, the diagnostics and the exit status
// that they give, compared byte for byte.
//
// The numbers are those of cells whose answers have closed forms, as
// tests/reference/command_line.py computes them with mpmath: in the
// hexagonal cell a = 3, c = 5, d(100) = a sqrt(3)/2 = 2.598076..., the
// volume sqrt(3)/2 a^2 c = 38.97114..., a* = 2/(a sqrt(3)) = 0.3849002...;
// in the rhombohedral cell a = 4, alpha = 60 (the primitive cell of a cubic
// F lattice of edge 4 sqrt(2)), d(111) = 3.265986..., |[111]| = 9.797958...,
// and the normals of (100) and (010) at acos(-1/3) = 109.4712... degrees.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

#include "run_program.hpp"
#include "support.hpp"

namespace {

using namespace test;

// The units of the headers, in UTF-8.
const std::string A = "\xC3\x85", deg = "\xC2\xB0";

// The end of the diagnostic for a word that is no question. The comparison is byte for byte, so a
// question added to the program, or a change in the order of its list, must be repeated here.
const std::string words = "the questions are d, planes, zones, volume, reciprocal, length, normal, axis, plane";

// One run and what it must give. The program's name is not among args, yet the diagnostics count
// from it as argument 0: after -c and its cell, the next word is argument 3. out and err stand for
// the complete streams, so an empty string demands that nothing at all was written there.
struct Case {
  const char* why;
  std::vector<std::string> args;
  std::string in;
  std::string out;
  std::string err;
  // 0 when all is answered, 1 when a row has no answer or the cell is impossible, 2 when something
  // could not be read. A run with several troubles ends with the highest of them.
  int status;
};

void check(const Case& t) {
  const Outcome run = run_xtalcalc(t.in, t.args);
  // EXPECT rather than ASSERT: after a wrong table the diagnostics and the status are still
  // compared, and the later cases of an array still run. The case's why is the label that tells
  // them apart in the report.
  EXPECT_EQ(run.out, t.out) << t.why;
  EXPECT_EQ(run.err, t.err) << t.why;
  EXPECT_EQ(run.status, t.status) << t.why;
}

// The cell is a single argument although it holds blanks, as a shell passes it when quoted. No
// question is in the list, so a case that uses it alone, or with options such as --tsv, takes its
// questions from standard input.
const std::vector<std::string> hexagonal = {"-c", "hex 3 5"};

// The first list is taken by value and extended as a copy, so shared lists such as hexagonal stay
// as they are for the next case.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// Every question, aligned: a header before the first row and again after a
// blank line wherever the kind of row changes.
TEST(CommandLine, EveryQuestionAligned) {
  // Two d rows share one header; each later question is of another kind and brings a blank line
  // and a header of its own. The first column is 10 characters wide, an index 7 and a number 13,
  // counted in characters and not in bytes: a unit such as the ring above A takes two bytes but
  // one place. The last two answers are cross products of the indices: (1 0 0) x (0 1 0) = [0 0
  // 1], and [1 0 0] x [0 1 1] = (0 -1 1).
  check({"every question word as operands, in a hexagonal cell",
         with(hexagonal, {"d", "1", "0", "0", "d", "2", "0", "0", "planes", "1", "0", "0", "0", "1", "0", "zones", "1",
                          "0", "0", "0", "1", "0", "volume", "reciprocal", "length", "1", "0", "0", "normal", "1", "0",
                          "0", "1", "0", "0", "axis", "1", "0", "0", "0", "1", "0", "plane", "1", "0", "0", "0", "1",
                          "1"}),
         "",
         "question        h      k      l          d/" + A + "\n"
         "d               1      0      0      2.59808\n"
         "d               2      0      0      1.29904\n"
         "\n"
         "question       h1     k1     l1     h2     k2     l2      angle/" + deg + "\n"
         "planes          1      0      0      0      1      0           60\n"
         "\n"
         "question       u1     v1     w1     u2     v2     w2      angle/" + deg + "\n"
         "zones           1      0      0      0      1      0          120\n"
         "\n"
         "question           V/" + A + "\xC2\xB3\n"
         "volume          38.9711\n"
         "\n"
         "question         a*/" + A + "\xE2\x81\xBB\xC2\xB9       b*/" + A + "\xE2\x81\xBB\xC2\xB9       c*/" + A +
         "\xE2\x81\xBB\xC2\xB9     alpha*/" + deg + "      beta*/" + deg + "     gamma*/" + deg + "\n"
         "reciprocal       0.3849       0.3849          0.2           90           90           60\n"
         "\n"
         "question        u      v      w     length/" + A + "\n"
         "length          1      0      0            3\n"
         "\n"
         "question        h      k      l      u      v      w      angle/" + deg + "\n"
         "normal          1      0      0      1      0      0           30\n"
         "\n"
         "question       h1     k1     l1     h2     k2     l2      u      v      w\n"
         "axis            1      0      0      0      1      0      0      0      1\n"
         "\n"
         "question       u1     v1     w1     u2     v2     w2      h      k      l\n"
         "plane           1      0      0      0      1      1      0     -1      1\n",
         "", 0});
}

// The same rows tab-separated, from the operands and from standard input.
TEST(CommandLine, Rows) {
  // In the case of four indices, length 1 1 -2 0 is [2+1, 2+1, 0] = [3 3 0] on three axes; a + b
  // is as long as a in this cell, so the length is 3 x 3 = 9. The axis of (1 -1 0 0) and (0 0 0 1)
  // is [-1 -1 0] on three axes, which is [-1/3 -1/3 2/3 0] on four, and is written as the smallest
  // integers, -1 -1 2 0. One four-index pair is enough to get an answer in four.
  const Case cases[] = {
      {"--tsv: the fields tab-separated, no header", with(hexagonal, {"--tsv", "d", "1", "0", "0", "volume"}), "",
       "d\t1\t0\t0\t2.59808\nvolume\t38.9711\n", "", 0},
      {"--radians: every angle, the reciprocal cell's too",
       with(hexagonal, {"--radians", "--tsv", "planes", "1", "0", "0", "0", "1", "0", "reciprocal"}), "",
       "planes\t1\t0\t0\t0\t1\t0\t1.0472\nreciprocal\t0.3849\t0.3849\t0.2\t1.5708\t1.5708\t1.0472\n", "", 0},
      {"--radians in the header", with(hexagonal, {"--radians", "zones", "1", "0", "0", "0", "1", "0"}), "",
       "question       u1     v1     w1     u2     v2     w2    angle/rad\n"
       "zones           1      0      0      0      1      0       2.0944\n", "", 0},
      {"a rhombohedral cell answers every question, planes and zones too",
       {"-c", "rhomb 4 60", "--tsv", "planes", "1", "0", "0", "0", "1", "0", "zones", "1", "0", "0", "0", "1", "0",
        "d", "1", "1", "1", "length", "1", "1", "1", "normal", "1", "1", "1", "1", "1", "1", "axis", "1", "0", "0",
        "0", "1", "0"}, "",
       "planes\t1\t0\t0\t0\t1\t0\t109.471\nzones\t1\t0\t0\t0\t1\t0\t60\nd\t1\t1\t1\t3.26599\n"
       "length\t1\t1\t1\t9.79796\nnormal\t1\t1\t1\t1\t1\t1\t0\naxis\t1\t0\t0\t0\t1\t0\t0\t0\t1\n", "", 0},
      {"four indices: (h k i l) is (h k l), [U V T W] is [2U+V, 2V+U, W]; axis and plane answer in four",
       with(hexagonal, {"--tsv", "d", "1", "1", "-2", "0", "planes", "1", "0", "-1", "0", "0", "1", "-1", "0", "zones",
                        "1", "0", "-1", "0", "0", "1", "-1", "0", "length", "1", "1", "-2", "0", "axis", "1", "0", "-1",
                        "0", "0", "1", "-1", "0", "plane", "1", "0", "-1", "0", "0", "1", "-1", "0", "axis", "1", "-1",
                        "0", "0", "0", "0", "0", "1"}), "",
       "d\t1\t1\t-2\t0\t1.5\nplanes\t1\t0\t-1\t0\t0\t1\t-1\t0\t60\nzones\t1\t0\t-1\t0\t0\t1\t-1\t0\t60\n"
       "length\t1\t1\t-2\t0\t9\naxis\t1\t0\t-1\t0\t0\t1\t-1\t0\t0\t0\t0\t1\n"
       "plane\t1\t0\t-1\t0\t0\t1\t-1\t0\t0\t0\t0\t1\naxis\t1\t-1\t0\t0\t0\t0\t0\t1\t-1\t-1\t2\t0\n", "", 0},
      {"a question in one argument or spread over several, and negative indices that are not options",
       {"-c", "cubic 4", "d 1 1 0", "d", "-1", "0", "0", "--tsv", "planes 1 0 0", "1", "1", "0"}, "",
       "d\t1\t1\t0\t2.82843\nd\t-1\t0\t0\t4\nplanes\t1\t0\t0\t1\t1\t0\t45\n", "", 0},
      {"-- ends the options", {"-c", "cubic 4", "--tsv", "--", "d", "1", "0", "0"}, "", "d\t1\t0\t0\t4\n", "", 0},
      {"--header: one line of the first row's column names, as the aligned header has them",
       {"-c", "cubic 4", "--tsv", "--header", "d", "1", "1", "0", "planes", "1", "0", "0", "1", "1", "0"}, "",
       "question\th\tk\tl\td/" + A + "\nd\t1\t1\t0\t2.82843\nplanes\t1\t0\t0\t1\t1\t0\t45\n", "", 0},
      {"--header from standard input, after comments; the reciprocal cell's units in radians",
       {"-c", "cubic 4", "--header", "--tsv", "--radians"}, "# the cell\nreciprocal\n",
       "question\ta*/" + A + "\xE2\x81\xBB\xC2\xB9\tb*/" + A + "\xE2\x81\xBB\xC2\xB9\tc*/" + A +
       "\xE2\x81\xBB\xC2\xB9\talpha*/rad\tbeta*/rad\tgamma*/rad\nreciprocal\t0.25\t0.25\t0.25\t1.5708\t1.5708\t1.5708\n",
       "", 0},
      {"--header over a first row that is no question", {"-c", "cubic 4", "--tsv", "--header"}, "x\nd 1 0 0\n",
       "question\tresult\n'x'\tnan\nd\t1\t0\t0\t4\n", "xtalcalc: line 1: 'x' is not a question: " + words + "\n", 2},
      {"--header without rows: nothing", {"-c", "cubic 4", "--tsv", "--header"}, "# none\n", "", "", 0},
      {"--header aligned: the table as without it", {"-c", "cubic 4", "--header", "d", "1", "0", "0"}, "",
       "question        h      k      l          d/" + A + "\nd               1      0      0            4\n", "", 0},
      {"indices are decimal, with a sign if wished", {"-c", "cubic 4", "--tsv", "d", "010", "+0", "-0"}, "",
       "d\t10\t0\t0\t0.4\n", "", 0},
      {"a cell 5.74e-11 degrees from flat, where an ulp of gamma is some 2e-4 of the volume: mpmath gives "
       "0.000234701 as typed, 0.000234679971 for the angles converted as pi/180 times the angle, 0.000234731989 as "
       "the angle times pi over 180; no conversion holds six digits, and the volume is refused",
       {"-c", "tric 5 6 7 60 70 129.9999999999426", "--tsv", "volume"}, "", "volume\tnan\n",
       "xtalcalc: argument 4: the volume cannot be computed to six digits: the cell is too thin, or its volume lies "
       "beyond the doubles\n", 1},
      {"operands given: standard input is not read", {"-c", "cubic 4", "--tsv", "volume"}, "d 1 0 0\n",
       "volume\t64\n", "", 0},
  };
  // Each case is a run of its own, so nothing carries over from one to the next. The case d 010 +0
  // -0 tells decimal from octal: as 10 the spacing is 4/10 = 0.4, as octal 8 it would be 0.5. The
  // row shows the indices as read, 10 0 0, and not as typed.
  for (const Case& t : cases) check(t);
}

// Questions from standard input, one a line.
TEST(CommandLine, StandardInput) {
  // The lengths turn on the limit of 4096 characters, in which the line end does not count. The
  // text d 1 0 0 has 7 characters, so 4089 blanks fill the line exactly and 4090 make it one too
  // long; a CR before the LF belongs to the line end and adds nothing. The 70000 blanks exceed one
  // read of 65536 bytes, and since the line's word lies past the limit, its row shows an empty
  // word in quotes.
  const Case cases[] = {
      {"blank lines, # comments, CR LF and a last line without its line end", {"-c", "cubic 4", "--tsv"},
       "d 1 1 0\n\n   \n# a comment\n  # indented\nd 2 0 0\r\nvolume", "d\t1\t1\t0\t2.82843\nd\t2\t0\t0\t2\nvolume\t64\n",
       "", 0},
      {"a # after the question begins a comment, glued to it or not", {"-c", "cubic 4", "--tsv"},
       "d 1 1 1 # note\nd 1 0 0#1\nvolume\t# the cell's\nd 1 1 # 0\n",
       "d\t1\t1\t1\t2.3094\nd\t1\t0\t0\t4\nvolume\t64\nd\tnan\n",
       "xtalcalc: line 4: d takes 3 integers, or 4 on hexagonal axes, not 2\n", 2},
      {"commas between the indices, and tabs", {"-c", "cubic 4", "--tsv"}, "d,1,1,0\nd\t2 ,0, 0\n",
       "d\t1\t1\t0\t2.82843\nd\t2\t0\t0\t2\n", "", 0},
      {"aligned: the header again where the kind of row changes, and not where it comes back unchanged",
       hexagonal, "d 1 0 0\nd 1 1 -2 0\nd 1 1 -2 0\nd 0 0 1\n",
       "question        h      k      l          d/" + A + "\n"
       "d               1      0      0      2.59808\n"
       "\n"
       "question        h      k      i      l          d/" + A + "\n"
       "d               1      1     -2      0          1.5\n"
       "d               1      1     -2      0          1.5\n"
       "\n"
       "question        h      k      l          d/" + A + "\n"
       "d               0      0      1            5\n", "", 0},
      {"no questions at all: no output", {"-c", "cubic 4"}, "# nothing\n\n", "", "", 0},
      {"the line numbers of the diagnostics count every line, blank and comment too", {"-c", "cubic 4", "--tsv"},
       "\n# c\r\nd 0 0 0\r\nd 1 0 0\n", "d\t0\t0\t0\tnan\nd\t1\t0\t0\t4\n",
       "xtalcalc: line 3: the indices (0 0 0) name no plane\n", 1},
      {"a line longer than 4096 characters: an error row, and the next line answered", {"-c", "cubic 4", "--tsv"},
       "d 1 0 0" + std::string(4090, ' ') + "\nd 2 0 0\n", "d\tnan\nd\t2\t0\t0\t2\n",
       "xtalcalc: line 1: the line is longer than 4096 characters\n", 2},
      {"a line of 4096 characters is read, with its CR LF too", {"-c", "cubic 4", "--tsv"},
       "d 1 0 0" + std::string(4089, ' ') + "\nd 2 0 0" + std::string(4089, ' ') + "\r\n",
       "d\t1\t0\t0\t4\nd\t2\t0\t0\t2\n", "", 0},
      {"a line of 4097 characters and its CR is too long, and so is one held across reads, its word beyond",
       {"-c", "cubic 4", "--tsv"}, "d 1 0 0" + std::string(4090, ' ') + "\r\n" + std::string(70000, ' ') + "d\n",
       "d\tnan\n''\tnan\n",
       "xtalcalc: line 1: the line is longer than 4096 characters\nxtalcalc: line 2: the line is longer than 4096 "
       "characters\n", 2},
      {"NUL and other bytes: the word quoted", {"-c", "cubic 4", "--tsv"}, std::string("d\0 1 0 0\n\xFF\n", 11),
       "'d\\x00'\tnan\n'\\xFF'\tnan\n",
       "xtalcalc: line 1: 'd\\x00' is not a question: " + words + "\nxtalcalc: line 2: '\\xFF' is not a question: " +
           words + "\n", 2},
  };
  // The case with a NUL gives std::string its length, 11, because a string built from the bare
  // literal would stop at the NUL after the d. In the case of comments, d 1 1 # 0 loses its last
  // index to the comment and is refused for having two integers, while d 1 0 0#1 keeps all three.
  for (const Case& t : cases) check(t);
}

// Standard input is read 64 KiB at a time where the stream has that much
// ready, as a file has: a line of 4096 characters (read) or 4097 (too long)
// across the end of a read, with its CR LF or LF, each part of it the last
// or the first byte read; the line after it read as ever. Blank lines before
// it put it in its place, the byte `at` of the input.
TEST(CommandLine, LinesAcrossTheEndOfARead) {
  // 64 KiB, the size of one read. The offsets below are counted back from it, so they test the
  // boundary only as long as this number and the program's read size are the same.
  const std::size_t read = 1 << 16;
  // limit is 7 characters and 4089 blanks, exactly the 4096 that are read; past is one blank more.
  // Apart from trailing blanks both are the same question, so length alone decides between them.
  const std::string limit = "d 1 0 0" + std::string(4089, ' '), past = limit + " ";
  // A line that is too long still gets a row, with its question word and nan but without its
  // indices. The second row is the answer to the line after it and must be there in both outcomes.
  const std::string answered = "d\t1\t0\t0\t4\nd\t2\t0\t0\t2\n", refused = "d\tnan\nd\t2\t0\t0\t2\n";
  const struct {
    const char* why;
    std::string line;
    // The line begins at this byte, counted from 0, since as many line feeds of one byte each
    // stand before it. With 4096 characters and at = read - 4097, they fill bytes read - 4097 to
    // read - 2, and the CR is byte read - 1, the last of the first read.
    std::size_t at;
    bool too_long;
  } cases[] = {
      {"4096 characters and CR LF, half in each read", limit + "\r\n", read - 2048, false},
      {"its CR the last byte of the read", limit + "\r\n", read - 4097, false},
      {"its LF the last byte", limit + "\r\n", read - 4098, false},
      {"its CR the first byte of the next read", limit + "\r\n", read - 4096, false},
      {"its word across the end", limit + "\r\n", read - 3, false},
      {"4096 characters and LF, the LF the first byte of the next read", limit + "\n", read - 4096, false},
      {"4097 characters and CR LF, half in each read", past + "\r\n", read - 2048, true},
      {"4097 and CR LF, the CR the last byte of the read", past + "\r\n", read - 4098, true},
      {"4097 and CR LF, the CR the first byte of the next read", past + "\r\n", read - 4097, true},
      {"4097 and LF, the LF the first byte of the next read", past + "\n", read - 4097, true},
  };
  for (const auto& t : cases) {
    // The closing d 2 0 0 shows that reading takes up again at the right byte: had the end of the
    // long line been lost or taken twice, this question would be swallowed, or its row would
    // change.
    const Outcome run = run_xtalcalc(std::string(t.at, '\n') + t.line + "d 2 0 0\n", {"-c", "cubic 4", "--tsv"});
    EXPECT_EQ(run.out, t.too_long ? refused : answered) << t.why;
    const std::string problem =
        "xtalcalc: line " + std::to_string(t.at + 1) + ": the line is longer than 4096 characters\n";
    EXPECT_EQ(run.err, t.too_long ? problem : "") << t.why;
    EXPECT_EQ(run.status, t.too_long ? 2 : 0) << t.why;
  }
}

// A row that has no answer shows nan and says why; the others are answered.
TEST(CommandLine, RowsWithoutAnswers) {
  // No question among the arguments, so the cases that use this list read theirs from standard
  // input and their diagnostics say line N; those with operands say argument N.
  const std::vector<std::string> cubic = {"-c", "cubic 4", "--tsv"};
  // Troubles are told apart by when they are found. A question on a line that cannot be read gets
  // a nan row and the rest go on; as operands, a wrong number of integers refuses the whole
  // command and leaves the output empty, as with d 111. An index that is no integer, here with a
  // Unicode minus sign, gives a nan row even as an operand, and the next question is answered. A
  // row shows its indices when they could be read as integers and not when they could not.
  const Case cases[] = {
      {"indices 0 0 0: status 1, the rows after it answered", cubic, "d 0 0 0\nlength 0 0 0\nd 1 0 0\n",
       "d\t0\t0\t0\tnan\nlength\t0\t0\t0\tnan\nd\t1\t0\t0\t4\n",
       "xtalcalc: line 1: the indices (0 0 0) name no plane\nxtalcalc: line 2: the indices [0 0 0] name no direction\n", 1},
      {"parallel planes have no zone axis, parallel axes no plane", with(hexagonal, {"--tsv"}),
       "axis 1 0 0 -2 0 0\nplane 1 0 -1 0 2 0 -2 0\n",
       "axis\t1\t0\t0\t-2\t0\t0\tnan\tnan\tnan\nplane\t1\t0\t-1\t0\t2\t0\t-2\t0\tnan\tnan\tnan\tnan\n",
       "xtalcalc: line 1: the planes (1 0 0) and (-2 0 0) are parallel: they have no common zone axis\n"
       "xtalcalc: line 2: the directions [1 0 -1 0] and [2 0 -2 0] are parallel: they have no common plane\n", 1},
      {"four indices in a cell that is not hexagonal", cubic, "d 1 1 -2 0\n", "d\t1\t1\t-2\t0\tnan\n",
       "xtalcalc: line 1: four indices are for a hexagonal cell, and the cell is cubic\n", 1},
      {"four indices in a cell that is not hexagonal, whatever i is: one diagnostic, one status",
       {"-c", "tetr 4 5", "--tsv", "d", "1", "1", "1", "1", "length 1 1 -2 1"}, "",
       "d\t1\t1\t1\t1\tnan\nlength\t1\t1\t-2\t1\tnan\n",
       "xtalcalc: argument 4: four indices are for a hexagonal cell, and the cell is tetragonal\n"
       "xtalcalc: argument 9: four indices are for a hexagonal cell, and the cell is tetragonal\n", 1},
      {"indices run together: the digits split as the question takes them, each with its sign; four only in a "
       "hexagonal cell", cubic,
       "d 111\nd 1 11\nplanes 111 -100\nd 1a1\nd 1111\nd 11\nvolume 1\nd 11-20\n",
       "d\tnan\nd\tnan\nplanes\tnan\nd\tnan\nd\tnan\nd\tnan\nvolume\tnan\nd\tnan\n",
       "xtalcalc: line 1: d takes 3 integers, or 4 on hexagonal axes, not 1 (1 1 1?)\n"
       "xtalcalc: line 2: d takes 3 integers, or 4 on hexagonal axes, not 2 (1 1 1?)\n"
       "xtalcalc: line 3: planes takes 6 integers, or 8 on hexagonal axes, not 2 (1 1 1 -1 0 0?)\n"
       "xtalcalc: line 4: d takes 3 integers, or 4 on hexagonal axes, not 1\n"
       "xtalcalc: line 5: d takes 3 integers, or 4 on hexagonal axes, not 1\n"
       "xtalcalc: line 6: d takes 3 integers, or 4 on hexagonal axes, not 1\n"
       "xtalcalc: line 7: volume takes no integers, not 1\n"
       "xtalcalc: line 8: d takes 3 integers, or 4 on hexagonal axes, not 1\n", 2},
      {"four run together in a hexagonal cell, where i = -(h + k) holds of them", with(hexagonal, {"--tsv"}),
       "d 11-20\nd 1111\nplanes 10-10 01-10\nd 111\n", "d\tnan\nd\tnan\nplanes\tnan\nd\tnan\n",
       "xtalcalc: line 1: d takes 3 integers, or 4 on hexagonal axes, not 1 (1 1 -2 0?)\n"
       "xtalcalc: line 2: d takes 3 integers, or 4 on hexagonal axes, not 1\n"
       "xtalcalc: line 3: planes takes 6 integers, or 8 on hexagonal axes, not 2 (1 0 -1 0 0 1 -1 0?)\n"
       "xtalcalc: line 4: d takes 3 integers, or 4 on hexagonal axes, not 1 (1 1 1?)\n", 2},
      {"run together in an operand too", {"-c", "cubic 4", "d", "111"}, "", "",
       "xtalcalc: argument 3: d takes 3 integers, or 4 on hexagonal axes, not 1 (1 1 1?)\n", 2},
      {"i is not -(h + k), T is not -(U + V): status 2", with(hexagonal, {"--tsv"}),
       "d 1 1 0 0\nlength 1 0 0 0\n", "d\t1\t1\t0\t0\tnan\nlength\t1\t0\t0\t0\tnan\n",
       "xtalcalc: line 1: in (1 1 0 0), i = 0 is not -(h + k) = -2\n"
       "xtalcalc: line 2: in [1 0 0 0], T = 0 is not -(U + V) = -1\n", 2},
      {"[U V T W] beyond the indices on three axes, at either end, and just within", with(hexagonal, {"--tsv"}),
       "length 16384 0 -16384 0\nlength -16385 0 16385 0\nzones -16384 0 16384 0 16383 0 -16383 0\n",
       "length\t16384\t0\t-16384\t0\tnan\nlength\t-16385\t0\t16385\t0\tnan\n"
       "zones\t-16384\t0\t16384\t0\t16383\t0\t-16383\t0\t180\n",
       "xtalcalc: line 1: [16384 0 -16384 0] is [32768 16384 0] on three axes, beyond -32768 to 32767\n"
       "xtalcalc: line 2: [-16385 0 16385 0] is [-32770 -16385 0] on three axes, beyond -32768 to 32767\n", 1},
      {"a Unicode minus sign, an en dash: the dialogue's hint; hexadecimal: decimal only", cubic,
       "d 1 0 \xE2\x88\x92" "1\nd \xE2\x80\x93" "1 0 0\nd 0x10 0 0\nd 1 0 -0x1\n", "d\tnan\nd\tnan\nd\tnan\nd\tnan\n",
       "xtalcalc: line 1: the index '\\xE2\\x88\\x921' is not an integer (a Unicode minus sign? type -)\n"
       "xtalcalc: line 2: the index '\\xE2\\x80\\x931' is not an integer (a Unicode minus sign? type -)\n"
       "xtalcalc: line 3: the index '0x10' is not an integer (numbers are decimal here, not hexadecimal)\n"
       "xtalcalc: line 4: the index '-0x1' is not an integer (numbers are decimal here, not hexadecimal)\n", 2},
      {"a Unicode minus sign in an operand is an index, not a question word",
       {"-c", "hex 4.989 17.062", "d", "1", "0", "\xE2\x88\x92" "1", "4", "d", "1", "0", "-1", "4"}, "",
       "question            d/" + A + "\n"
       "d                   nan\n"
       "\n"
       "question        h      k      i      l          d/" + A + "\n"
       "d               1      0     -1      4      3.03546\n",
       "xtalcalc: argument 3: the index '\\xE2\\x88\\x921' is not an integer (a Unicode minus sign? type -)\n", 2},
      {"no-break spaces between the words of a line", cubic, "d\xC2\xA0" "1\xE2\x80\xAF" "0 0\n", "d\t1\t0\t0\t4\n", "", 0},
      {"a line of no-break spaces, alone or before a comment, has no word, not the word of the line before it",
       cubic, "d 1 0 0\n\xC2\xA0\n\xC2\xA0# x\n", "d\t1\t0\t0\t4\n''\tnan\n''\tnan\n",
       "xtalcalc: line 2: '' is not a question: " + words + "\nxtalcalc: line 3: '' is not a question: " + words + "\n", 2},
      {"an index out of range, and one that is not an integer", cubic,
       "d 32767 -32768 0\nd 32768 0 0\nd -32769 0 0\nd 1.5 0 0\nd 1 x 0\n",
       "d\t32767\t-32768\t0\t8.63181e-05\nd\tnan\nd\tnan\nd\tnan\nd\tnan\n",
       "xtalcalc: line 2: the index '32768' is out of range (-32768 to 32767)\n"
       "xtalcalc: line 3: the index '-32769' is out of range (-32768 to 32767)\n"
       "xtalcalc: line 4: the index '1.5' is not an integer\n"
       "xtalcalc: line 5: the index 'x' is not an integer\n", 2},
      {"a word that is no question, and a question with too few or too many integers", cubic,
       "dd 1 1 0\nd 1 1\nvolume 1\nplanes 1 2 3 4 5 6 7 8 9\n",
       "'dd'\tnan\nd\tnan\nvolume\tnan\nplanes\tnan\n",
       "xtalcalc: line 1: 'dd' is not a question: " + words + "\n"
       "xtalcalc: line 2: d takes 3 integers, or 4 on hexagonal axes, not 2\n"
       "xtalcalc: line 3: volume takes no integers, not 1\n"
       "xtalcalc: line 4: planes takes 6 integers, or 8 on hexagonal axes, not 9\n", 2},
      {"status 2 outranks 1, whichever comes first", cubic, "d 0 0 0\nd x\nd 0 0 0\n",
       "d\t0\t0\t0\tnan\nd\tnan\nd\t0\t0\t0\tnan\n",
       "xtalcalc: line 1: the indices (0 0 0) name no plane\nxtalcalc: line 2: d takes 3 integers, or 4 on hexagonal "
       "axes, not 1\nxtalcalc: line 3: the indices (0 0 0) name no plane\n", 2},
      {"a spacing below the normal doubles: nan, status 1; one just above them is answered",
       {"-c", "cubic 2e-304", "--tsv", "d", "9000", "0", "0", "d", "8980", "0", "0"}, "",
       "d\t9000\t0\t0\tnan\nd\t8980\t0\t0\t2.22717e-308\n",
       "xtalcalc: argument 4: d, 2.22222e-308, lies below the normal doubles (2.22507e-308 and up), where digits are "
       "lost\n", 1},
      {"a cell too thin for six digits", {"-c", "mono 1 1 1 179.99999999999", "--tsv", "d", "1", "0", "1"}, "",
       "d\t1\t0\t1\tnan\n", "xtalcalc: argument 4: the cell is too thin for d to be computed to six digits\n", 1},
      {"a normal and a direction a hair apart: with a = sqrt(2) as the double holds it, the angle between the normal "
       "of (1 0 1) and [1 0 2] is, by mpmath, 6.44486e-17 rad, and a², one rounding from 2, puts cancelling terms "
       "out by more than that: refused",
       {"--radians", "-c", "ortho 1.4142135623730951 1 1", "normal", "1", "0", "1", "1", "0", "2"}, "",
       "question        h      k      l      u      v      w    angle/rad\n"
       "normal          1      0      1      1      0      2          nan\n",
       "xtalcalc: argument 4: the cell is too thin for the angle between this normal and direction to be computed to "
       "six digits\n", 1},
      {"an operand's row, as a line's: argument N is its word's place in argv",
       {"-c", "cubic 4", "--tsv", "d", "1", "0", "0", "d 0 0 0"}, "", "d\t1\t0\t0\t4\nd\t0\t0\t0\tnan\n",
       "xtalcalc: argument 8: the indices (0 0 0) name no plane\n", 1},
  };
  // The numbers at the limits can be followed by hand. [16384 0 -16384 0] becomes 2 x 16384 =
  // 32768 on three axes, one beyond the range, while -16384 gives -32768, just within it. With an
  // edge of 2e-304, d(9000 0 0) is 2.22222e-308, below the smallest normal double, 2.22507e-308,
  // and d(8980 0 0) is 2.22717e-308, above it. The hint for digits run together needs a split that
  // the question could take: 1111 on hexagonal axes gets none, as i = 1 is not -(1 + 1).
  for (const Case& t : cases) check(t);
}

// The cell and the options: a malformed one is one usage diagnostic and
// status 2, an impossible cell one diagnostic and status 1; nothing computed.
TEST(CommandLine, CellsAndOptions) {
  // The end of the diagnostic for an unknown option, names and short forms in the program's order.
  // An option added to the program must be added here too, though a single case uses the text.
  const std::string options = "the options are --cell (-c), --cif, --block, --tsv, --header, --radians, --dmin, --centering, --laue, --space-group (-g), --wavelength, --energy (-e), --two-theta, --svg, --fwhm, --help (-h) and --version";
  // The hint of a decimal comma depends on the count. A comma separates parameters, so cubic 5,43
  // has two where one is wanted, and joining them at the comma explains the excess. In cubic 5,43
  // 6 there are two too many and one comma to explain them, so no hint is given; in ortho 3,4,5 6
  // the commas outnumber the single parameter in excess, and there is none either.
  const Case cases[] = {
      {"the system by number, by a prefix, in any case", {"--tsv", "-c", "2 4 5", "d", "0", "0", "1"}, "",
       "d\t0\t0\t1\t5\n", "", 0},
      {"--cell=, -cCELL, commas, a long option shortened",
       {"--cell=ORTHO 3,4,5", "--ts", "d", "0", "1", "0"}, "", "d\t0\t1\t0\t4\n", "", 0},
      {"-cCELL and options after the questions", {"d", "0", "0", "1", "-ctet 4 5", "--tsv"}, "", "d\t0\t0\t1\t5\n",
       "", 0},
      {"an ambiguous prefix", {"-c", "t 4 5", "d", "1", "0", "0"}, "", "",
       "xtalcalc: the crystal system 't' may be tetragonal or triclinic\n", 2},
      {"an unknown system", {"-c", "cubical 4"}, "", "",
       "xtalcalc: the crystal system 'cubical' is none of cubic, tetragonal, orthorhombic, hexagonal, rhombohedral, "
       "monoclinic, triclinic (1-7)\n", 2},
      {"too many parameters", {"-c", "cubic 4 5"}, "", "", "xtalcalc: a cubic cell takes 1 parameter (a), not 2\n", 2},
      {"a decimal comma makes a parameter too many: the dialogue's hint", {"-c", "cubic 5,43"}, "", "",
       "xtalcalc: a cubic cell takes 1 parameter (a), not 2 (a decimal comma? type 5.43)\n", 2},
      {"two decimal commas, two parameters too many: the first told", {"-c", "hex 4,989 17,062"}, "", "",
       "xtalcalc: a hexagonal cell takes 2 parameters (a c), not 4 (a decimal comma? type 4.989)\n", 2},
      {"one of two, a sign before it", {"-c", "hex -4,989 17.062"}, "", "",
       "xtalcalc: a hexagonal cell takes 2 parameters (a c), not 3 (a decimal comma? type -4.989)\n", 2},
      {"a decimal comma that does not explain the count: no hint", {"-c", "cubic 5,43 6"}, "", "",
       "xtalcalc: a cubic cell takes 1 parameter (a), not 3\n", 2},
      {"commas between the parameters, one short: no hint", {"-c", "ortho 3,4,5 6"}, "", "",
       "xtalcalc: an orthorhombic cell takes 3 parameters (a b c), not 4\n", 2},
      {"a standard uncertainty after a parameter is not read: 5.43088(5) is 5.43088, d(111) = a/sqrt(3)",
       {"-c", "cubic 5.43088(5)", "--tsv", "d", "1", "1", "1"}, "", "d\t1\t1\t1\t3.13552\n", "", 0},
      {"uncertainties on each parameter, as calcite's a and c: the d(1 0 4) of 4.989 and 17.062",
       {"-c", "hex 4.989(2),17.062(11)", "--tsv", "d", "1", "0", "4"}, "", "d\t1\t0\t4\t3.03546\n", "", 0},
      {"an uncertainty not closed", {"-c", "cubic 5.43088(5"}, "", "",
       "xtalcalc: the cell's 'a', '5.43088(5', is not a number\n", 2},
      {"an uncertainty without digits, or without its number", {"-c", "mono 5() (5) 5(x) 90"}, "", "",
       "xtalcalc: the cell's 'a', '5()', is not a number\n", 2},
      {"decimal numbers as C writes them: .5e1, 5., 5E+0", {"-c", "ortho .5e1 5. 5E+0", "--tsv", "volume"}, "",
       "volume\t125\n", "", 0},
      {"hexadecimal is not read", {"-c", "cubic 0x10"}, "", "",
       "xtalcalc: the cell's 'a', '0x10', is not a number (numbers are decimal here, not hexadecimal)\n", 2},
      {"nor a hexadecimal float with a sign", {"-c", "cubic -0X1p2"}, "", "",
       "xtalcalc: the cell's 'a', '-0X1p2', is not a number (numbers are decimal here, not hexadecimal)\n", 2},
      {"an exponent without digits, a point alone", {"-c", "hex 1e ."}, "", "",
       "xtalcalc: the cell's 'a', '1e', is not a number\n", 2},
      {"a point alone", {"-c", "cubic ."}, "", "", "xtalcalc: the cell's 'a', '.', is not a number\n", 2},
      {"an exponent alone", {"-c", "cubic e5"}, "", "", "xtalcalc: the cell's 'a', 'e5', is not a number\n", 2},
      {"a no-break space is a blank", {"-c", "cubic\xC2\xA0" "4", "--tsv", "d", "1", "0", "0"}, "", "d\t1\t0\t0\t4\n",
       "", 0},
      {"so are the narrow and the figure space", {"-c", "hex\xE2\x80\xAF" "3\xE2\x80\x87" "5", "--tsv", "d", "1", "0", "0"},
       "", "d\t1\t0\t0\t2.59808\n", "", 0},
      {"a Unicode minus sign in the cell: the dialogue's hint", {"-c", "tric 4 5 6 90 \xE2\x88\x92" "90 90"}, "", "",
       "xtalcalc: the cell's 'beta', '\\xE2\\x88\\x9290', is not a number (a Unicode minus sign? type -)\n", 2},
      {"too many for an orthorhombic cell", {"-c", "o 3 4 5 6"}, "", "",
       "xtalcalc: an orthorhombic cell takes 3 parameters (a b c), not 4\n", 2},
      {"too few", {"-c", "tric 4 5 6 90 90"}, "", "",
       "xtalcalc: a triclinic cell takes 6 parameters (a b c alpha beta gamma), not 5\n", 2},
      {"an empty cell", {"--cell="}, "", "",
       "xtalcalc: the cell is empty: give the crystal system and its parameters, as in --cell 'cubic 4.05'\n", 2},
      {"a parameter not a number", {"-c", "hex 3 inf"}, "", "", "xtalcalc: the cell's 'c', 'inf', is not a number\n", 2},
      {"a parameter out of range", {"-c", "cubic 1e999"}, "", "",
       "xtalcalc: the cell's 'a', '1e999', is out of range\n", 2},
      {"an edge not positive", {"-c", "cubic 0", "d", "1", "0", "0"}, "", "",
       "xtalcalc: the edge 'a' = 0 is not positive\n", 1},
      {"an angle not between 0 and 180", {"-c", "mono 3 4 5 180"}, "", "",
       "xtalcalc: the angle 'beta' = 180 degrees is not between 0 and 180\n", 1},
      {"a rhombohedral alpha not below 120", {"-c", "rhomb 3 120"}, "", "",
       "xtalcalc: the angle 'alpha' = 120 degrees is not between 0 and 120, as a rhombohedral cell needs\n", 1},
      {"angles that admit no cell", {"-c", "tric 3 4 5 30 30 90"}, "", "",
       "xtalcalc: the angles 'alpha', 'beta' and 'gamma' admit no cell\n", 1},
      {"edges more than 1e50 apart", {"-c", "ortho 1e-30 1 1e30", "volume"}, "", "",
       "xtalcalc: the edges 1e-30, 1 and 1e+30 lie more than a factor of 1e50 apart, too far for the formulas\n", 1},
      {"no cell", {"d", "1", "0", "0"}, "", "",
       "xtalcalc: no cell: give it with --cell 'SYSTEM P1 ...' or --cif FILE (see --help), or no arguments for the dialogue\n", 2},
      {"-c without its cell", {"d", "1", "0", "0", "-c"}, "", "",
       "xtalcalc: the option '-c' needs a cell, as in -c 'cubic 4.05'\n", 2},
      {"the cell twice", {"-c", "cubic 4", "-c", "cubic 5"}, "", "",
       "xtalcalc: the cell is given twice: give --cell once\n", 2},
      {"an ambiguous option names what it may be", {"-c", "cubic 4", "--h"}, "", "",
       "xtalcalc: the option '--h' may be --header or --help: give more of its name\n", 2},
      {"an unknown option", {"-c", "cubic 4", "--tab"}, "", "", "xtalcalc: unknown option '--tab': " + options + "\n", 2},
      {"a value for an option that takes none", {"-c", "cubic 4", "--tsv=yes"}, "", "",
       "xtalcalc: the option --tsv takes no value: '--tsv=yes'\n", 2},
      {"a question word without its integers: nothing is computed, the good questions neither",
       {"-c", "cubic 4", "d", "1", "1", "0", "d", "1", "1"}, "", "",
       "xtalcalc: argument 7: d takes 3 integers, or 4 on hexagonal axes, not 2\n", 2},
      {"an operand that is no question word", {"-c", "cubic 4", "d", "1", "1", "0", "x", "1"}, "", "",
       "xtalcalc: argument 7: 'x' is not a question: " + words + "\n", 2},
      {"integers without a question word", {"-c", "cubic 4", "1", "1", "0"}, "", "",
       "xtalcalc: argument 3: '1' is not a question: " + words + "\n", 2},
      {"an empty operand", {"-c", "cubic 4", ""}, "", "",
       "xtalcalc: argument 3 is empty: give a question, as in d 1 1 0\n", 2},
      {"--help goes alone", {"-c", "cubic 4", "--help"}, "", "",
       "xtalcalc: extra argument '-c' before '--help': give --help, -h or --version alone\n", 2},
  };
  // Status 2 goes with a command that cannot be understood, status 1 with a cell that was read but
  // cannot exist or be computed: cubic 0 is a number, so it ends with 1, and cubic 0x10 is none,
  // so it ends with 2. With operands the questions are checked before a row is written: in d 1 1 0
  // d 1 1 the first is good, yet the output stays empty because the second, at argument 7, lacks
  // an index.
  for (const Case& t : cases) check(t);
}

// n copies of `text`.
std::string times(const std::string& text, int n) {
  std::string all;
  for (int i = 0; i < n; ++i) all += text;
  return all;
}

// The table goes out through a buffer of 64 KiB, handed on before a row that
// might not fit: output at its size and past it, from standard input and
// from the operands, every byte of it. A row of d 1 1 0 is 16 bytes
// tab-separated; an aligned reciprocal row 89, its header 104.
TEST(CommandLine, OutputAtAndPastItsBuffer) {
  // 16 bytes with its line feed, and 65536 / 16 = 4096, so 4096 rows end exactly at the buffer's
  // end. A row of another length would take the first three cases off that boundary.
  const std::string d_row = "d\t1\t1\t0\t2.82843\n";
  // 10 + 6 x 13 characters and the line feed make 89, as in a row, but the units take more bytes
  // than places: 3 more in all for the ring above A, 9 for the superscripts and 3 for the degree
  // signs, hence 104 bytes. The counts of aligned rows below rest on that number.
  const std::string reciprocal_header = "question         a*/" + A + "\xE2\x81\xBB\xC2\xB9       b*/" + A +
                                        "\xE2\x81\xBB\xC2\xB9       c*/" + A + "\xE2\x81\xBB\xC2\xB9     alpha*/" +
                                        deg + "      beta*/" + deg + "     gamma*/" + deg + "\n";
  const std::string reciprocal_row =
      "reciprocal         0.25         0.25         0.25           90           90           90\n";
  const std::string planes_header = "question       h1     k1     l1     h2     k2     l2      angle/" + deg + "\n";
  const std::string planes_row = "planes          1      0      0      1      1      0           45\n";
  const std::vector<std::string> cubic = {"-c", "cubic 4"}, tsv = {"-c", "cubic 4", "--tsv"};
  // The operands follow the cell without --tsv, so the output is the aligned table with one
  // header, the same as from 2000 lines of input.
  std::vector<std::string> operands = cubic;
  // 2000 operands, 22,000 characters: within the 32,767 of a Windows command line.
  for (int i = 0; i < 2000; ++i) operands.push_back("reciprocal");
  // One round is a blank line, header and row for each of the two kinds, 328 bytes, and 1500
  // rounds make 492,000, more than seven buffers. As 328 does not divide 65536, the end of a
  // buffer falls at different places in the round. The blank line belongs to a change of kind, and
  // the first row follows none; this is why the case drops the leading line feed with substr(1).
  const std::string changing =
      times("\n" + reciprocal_header + reciprocal_row + "\n" + planes_header + planes_row, 1500);
  // With the header, 724 rows take 104 + 724 x 89 = 64540 bytes, past 65536 - 1024 = 64512, where
  // the last 1 KiB begins; 723 rows end before it, at 64451. In the same way 735 rows make 65519
  // bytes, 17 short of the buffer, and 736 make 65608, past it. If the width of a column changes,
  // the counts must be worked out again.
  const Case cases[] = {
      {"4095 rows: 16 bytes short of the buffer", tsv, times("d 1 1 0\n", 4095), times(d_row, 4095), "", 0},
      {"4096 rows: the output 64 KiB exactly", tsv, times("d 1 1 0\n", 4096), times(d_row, 4096), "", 0},
      {"4097 rows: one row past it", tsv, times("d 1 1 0\n", 4097), times(d_row, 4097), "", 0},
      {"20000 rows: five buffers", tsv, times("d 1 1 0\n", 20000), times(d_row, 20000), "", 0},
      {"724 aligned rows and their header: into the buffer's last 1 KiB, the room kept for a row", cubic,
       times("reciprocal\n", 724), reciprocal_header + times(reciprocal_row, 724), "", 0},
      {"725 rows: the 724 handed on before the last", cubic, times("reciprocal\n", 725),
       reciprocal_header + times(reciprocal_row, 725), "", 0},
      {"735 rows: the last ends 17 bytes short of 64 KiB", cubic, times("reciprocal\n", 735),
       reciprocal_header + times(reciprocal_row, 735), "", 0},
      {"736 rows: past 64 KiB", cubic, times("reciprocal\n", 736), reciprocal_header + times(reciprocal_row, 736),
       "", 0},
      {"3000 rows: four buffers", cubic, times("reciprocal\n", 3000),
       reciprocal_header + times(reciprocal_row, 3000), "", 0},
      {"2000 rows from the operands: three buffers", operands, "", reciprocal_header + times(reciprocal_row, 2000), "",
       0},
      {"1500 changes of kind, each row under its header: headers past the buffer too", cubic,
       times("reciprocal\nplanes 1 0 0 1 1 0\n", 1500), changing.substr(1), "", 0},
  };
  // These cases do not go through check: its EXPECT_EQ would print both strings when they differ,
  // and here they run to hundreds of thousands of bytes.
  for (const Case& t : cases) {
    const Outcome run = run_xtalcalc(t.in, t.args);
    EXPECT_TRUE(same_bytes(run.out, t.out)) << t.why;
    EXPECT_TRUE(same_bytes(run.err, t.err)) << t.why;
    EXPECT_EQ(run.status, t.status) << t.why;
  }
}

// --help lists every question, from the same table as the reading of rows.
TEST(CommandLine, HelpListsTheQuestions) {
  // --help stands alone here, since it is refused beside other arguments.
  const Outcome help = run_xtalcalc("", {"--help"});
  // The line feed and two blanks tie a question to the start of an indented line, and the blank at
  // the end closes its list of indices. Without them d h k l could be found inside a longer line,
  // and the test would pass with the question's own line gone. The last text, the usage, has no
  // such frame and may stand anywhere.
  for (const char* told : {"\n  d h k l ", "\n  planes h1 k1 l1 h2 k2 l2 ", "\n  zones u1 v1 w1 u2 v2 w2 ",
                           "\n  volume ", "\n  reciprocal ", "\n  length u v w ", "\n  normal h k l u v w ",
                           "\n  axis h1 k1 l1 h2 k2 l2 ", "\n  plane u1 v1 w1 u2 v2 w2 ",
                           "xtalcalc --cell 'SYSTEM P1 P2 ...'"})
    EXPECT_NE(help.out.find(told), std::string::npos) << told;
  // The options of the table, and its exit statuses, each in a paragraph of
  // its own, not only named in the usage or the dialogue's statuses.
  EXPECT_EQ(paragraph(help.out, "  --tsv "),
            "  --tsv       the rows tab-separated, without headers\n"
            "  --header    with --tsv, one first line of the columns' names\n"
            "  --radians   angles in radians rather than degrees")
      << help.out;
  EXPECT_EQ(paragraph(help.out, "Exit status: 0 when every question"),
            "Exit status: 0 when every question is answered; 1 when some have no answer\n"
            "or the cell is impossible; 2 when some could not be read, the command line\n"
            "is malformed, or the output could not be written. A row without an answer\n"
            "shows nan, and one line on standard error says why.")
      << help.out;
  // The example is looked for word for word in the help, and then the same questions are run, so
  // that what a reader copies from there is known to be accepted. The two copies of the command
  // must be changed together.
  const std::string example = "\n  xtalcalc -c 'cubic 4' d 1 1 0 planes 1 0 0 1 1 0\n";
  EXPECT_NE(help.out.find(example), std::string::npos);
  // --tsv is added to the example's arguments to keep the expected text short. The answers are
  // 4/sqrt(2) = 2.82843 and the 45 degrees between a cube face and a face diagonal plane.
  const Outcome run = run_xtalcalc("", {"-c", "cubic 4", "--tsv", "d", "1", "1", "0", "planes", "1", "0", "0", "1",
                                        "1", "0"});
  EXPECT_EQ(run.out, "d\t1\t1\t0\t2.82843\nplanes\t1\t0\t0\t1\t1\t0\t45\n");
}

#ifndef _WIN32
// Rows typed at a terminal are answered as they come: each is written before
// the program waits for the next line, and the diagnostic after its row. A
// line first says what is read there and how to end it; operands and lists
// read nothing there, and say nothing of it.
TEST(CommandLine, AnswersAtATerminalAsTyped) {
  // This line goes to standard error, so that the table on standard output holds nothing but rows.
  const std::string reading =
      "xtalcalc: reading questions from the terminal, one a line, as d 1 1 0 (see --help); Ctrl-D ends them\n";
  // Nothing typed here ends the input. The status -1 stands for a program that has not exited, and
  // the rows must have arrived all the same: had they been held in the output buffer until the
  // end, run.out would be empty.
  const Outcome run = run_typed_at_terminal("d 1 0 0\nd 0 0 0\n", {"-c", "cubic 4", "--tsv"}, 1);
  EXPECT_EQ(run.status, -1) << "the program waits for more lines";
  EXPECT_EQ(run.out, "d\t1\t0\t0\t4\nd\t0\t0\t0\tnan\n");
  EXPECT_EQ(run.err, reading + "xtalcalc: line 2: the indices (0 0 0) name no plane\n");
  // The byte 4 is Ctrl-D. Typed at the start of a line, it makes the terminal return an empty
  // read, which the program takes as the end of its input; the line feed before it puts it there.
  const Outcome ended = run_typed_at_terminal("d 1 0 0\n\x04", {"-c", "cubic 4", "--tsv"});
  EXPECT_EQ(ended.status, 0) << "Ctrl-D ends the input";
  EXPECT_EQ(ended.out, "d\t1\t0\t0\t4\n");
  EXPECT_EQ(ended.err, reading);
  // Ended before a question is typed: no row and no header, but the announcement is still written,
  // because it comes before the first line is read.
  const Outcome nothing = run_typed_at_terminal("\x04", {"-c", "cubic 4"});
  EXPECT_EQ(nothing.status, 0);
  EXPECT_EQ(nothing.out, "");
  EXPECT_EQ(nothing.err, reading);
  // In both lists index 3 is the word that sets them apart, a question or --dmin, and the checks
  // below use args[3] to name the case and to choose the expected output. An option put before it
  // would shift that place.
  for (const std::vector<std::string>& args : {std::vector<std::string>{"-c", "cubic 4", "--tsv", "volume"},
                                               std::vector<std::string>{"-c", "cubic 4", "--tsv", "--dmin", "4"}}) {
    const Outcome operands = run_typed_at_terminal("", args);
    EXPECT_EQ(operands.status, 0) << args[3];
    // For the cubic cell with edge 4, d(1 0 0) = 4 just meets the limit of --dmin 4, while d(1 1
    // 0) = 2.83 falls short of it, so the list has a single row.
    EXPECT_EQ(operands.out, args[3] == "volume" ? "volume\t64\n" : "1\t0\t0\t4\t6\n");
    EXPECT_EQ(operands.err, "") << args[3];
  }
}

// Rows asked for through a pipe, as a script asks them, are answered as they
// come: each row, and its diagnostic, before the program waits for the next
// line, whatever the lines before it were (comments, blank lines, a row
// without an answer); aligned, its header with it.
TEST(CommandLine, AnswersThroughAPipeAsTheyCome) {
  // The expected rows serve twice: their sizes say how many bytes must come back after each piece
  // of input, and their text is compared afterwards.
  const std::string d100 = "d\t1\t0\t0\t4\n", d000 = "d\t0\t0\t0\tnan\n", d200 = "d\t2\t0\t0\t2\n";
  const Fed rows = feed_through_pipes({"d 1 0 0\n", "# a comment\n\nd 0 0 0\n", "d 2 0 0\r\n"},
                                      {d100.size(), d000.size(), d200.size()}, {"-c", "cubic 4", "--tsv"});
  const std::vector<std::string> each = {d100, d000, d200};
  // after holds one entry for each piece sent. A program that kept its rows until the end of the
  // input would give the right bytes in total, but not here, where each row must be present before
  // the next piece goes out.
  EXPECT_EQ(rows.after, each) << "a row not written before the next line is sent";
  // Empty, so no row was written twice and nothing followed the last one when the input ended.
  EXPECT_EQ(rows.rest, "");
  EXPECT_EQ(rows.err, "xtalcalc: line 4: the indices (0 0 0) name no plane\n");
  EXPECT_EQ(rows.status, 1);

  // The header counts towards the size waited for, in bytes, with the ring above A as two. It must
  // come together with the first row, or the text received would be cut short.
  const std::string aligned = "question        h      k      l          d/" + A + "\n"
                              "d               1      0      0            4\n";
  const Fed one = feed_through_pipes({"d 1 0 0\n"}, {aligned.size()}, {"-c", "cubic 4"});
  EXPECT_EQ(one.after, std::vector<std::string>{aligned});
  EXPECT_EQ(one.rest, "");
  EXPECT_EQ(one.status, 0);
}

// Output that cannot be written: status 2 with the system's reason, once,
// and no diagnostic of a row after it; --help and --version alike.
TEST(CommandLine, LostOutput) {
  // The two ways of losing the output, each with the error that a write then gives: a closed
  // descriptor EBADF, a full device ENOSPC.
  const struct {
    Output output;
    int error;
  } lost[] = {{Output::closed, EBADF}, {Output::device_full, ENOSPC}};
  for (const auto& t : lost) {
    // /dev/full comes last: without it, the rest of the test is skipped.
    if (t.output == Output::device_full && access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
    // The reason is taken from the system by its error number, as its wording differs between
    // platforms.
    const std::string problem = "xtalcalc: cannot write the output: " + std::generic_category().message(t.error) + "\n";
    // The short input ends within one read. The long one has 200000 blank lines first, more than
    // three reads of 65536 bytes, so its questions come in the fourth. Its last line, d 0 0 0,
    // would normally earn a diagnostic of its own; the comparison with problem alone demands that
    // none follows the failed write.
    for (const std::string& in : {std::string("d 1 0 0\n"), std::string(200000, '\n') + "d 1 0 0\nd 0 0 0\n"}) {
      const Outcome run = run_xtalcalc(in, {"-c", "cubic 4"}, t.output);
      // The size of the input names the case, as printing 200000 blank lines would bury the
      // report.
      EXPECT_EQ(run.status, 2) << in.size();
      EXPECT_EQ(run.err, problem) << in.size();
    }
    // With good output this question ends with status 1 and a diagnostic that it names no plane.
    // Here the lost output takes precedence: status 2, and its message alone.
    const Outcome operands = run_xtalcalc("", {"-c", "cubic 4", "d", "0", "0", "0"}, t.output);
    EXPECT_EQ(operands.status, 2);
    EXPECT_EQ(operands.err, problem);
  }
}

// Standard input that cannot be read, a directory or a closed descriptor:
// status 2 with the system's reason where the questions come from it, and
// nothing amiss where they are operands or a list is asked for, which read
// none.
TEST(CommandLine, UnreadableInput) {
  // For each such input three runs are made: one that needs it and must fail, and two that have no
  // use for it and must succeed with nothing on standard error.
  for (const auto& t : unreadable_inputs) {
    // No question among the arguments, so the program has to turn to standard input. The failure
    // must also leave the output empty, without a header for a table that never comes.
    const Outcome questions = run_with_input(t.path, {"-c", "cubic 4"});
    EXPECT_EQ(questions.status, 2) << t.why;
    EXPECT_EQ(questions.out, "") << t.why;
    EXPECT_EQ(questions.err, "xtalcalc: cannot read the input: " + std::generic_category().message(t.error) + "\n")
        << t.why;
    // With a question as operands the same input must not even be mentioned: a program that read
    // it before looking at the operands would fail here.
    const Outcome operands = run_with_input(t.path, {"-c", "cubic 4", "--tsv", "d", "1", "0", "0"});
    EXPECT_EQ(operands.status, 0) << t.why;
    EXPECT_EQ(operands.out, "d\t1\t0\t0\t4\n") << t.why;
    EXPECT_EQ(operands.err, "") << t.why;
    // --dmin asks for a list and brings no question either, so this run differs from the first in
    // that the option alone must keep the program from reading.
    const Outcome list = run_with_input(t.path, {"-c", "cubic 4", "--tsv", "--dmin", "4"});
    EXPECT_EQ(list.status, 0) << t.why;
    EXPECT_EQ(list.out, "1\t0\t0\t4\t6\n") << t.why;
    EXPECT_EQ(list.err, "") << t.why;
  }
}
#endif

// Cells at the edge of their domain, answered from what holds in every cell
// of the system or refused. The values are the exact ones of mpmath on the
// cell as typed (degrees decimal, the implied angles exact): 90 is
// 89.9999999999852 and 89.9999999995112 in the second and third rows,
// 1.5707963268111 rad in the fourth; the normals 3.1226677 and 3.141592607 rad.
TEST(CommandLine, CellsAtTheEdge) {
  // Argument 4 is the question's word after -c, the cell and --tsv. Cases with --radians before
  // them have theirs at argument 5 and write the message out.
  const std::string thin_d = "xtalcalc: argument 4: the cell is too thin for d to be computed to six digits\n";
  // Some of these answers do not depend on the angle near 180. In a monoclinic cell b is at right
  // angles to a and c, so (0 1 0) and (0 0 1) meet at 90 degrees whatever beta is. (-2 0 0) is a
  // negative multiple of (1 0 0), so their normals are 180 degrees apart in each cell. Computed
  // from the thin cell's lengths, such angles would drown in rounding; where an answer does hang
  // on the margin from 180, the row is answered or refused by how well that margin is known.
  const Case cases[] = {
      {"(0 1 0) and (0 0 1) are at right angles in every monoclinic cell, beta 7.8e-11 from 180",
       {"-c", "mono 0.5484526409642655 23.86201213677516 4.7947367948944954 179.99999999992195", "--tsv", "planes",
        "0", "1", "0", "0", "0", "-1"}, "", "planes\t0\t1\t0\t0\t0\t-1\t90\n", "", 0},
      {"(0 -3 0) and a plane of large indices, beta 1.1e-10 from 180",
       {"-c", "mono 0.640316780773422 6.978348153 1.50309897 179.999999999893", "--tsv", "planes", "0", "-3", "0",
        "-29071", "-31405", "19310"}, "", "planes\t0\t-3\t0\t-29071\t-31405\t19310\t90\n", "", 0},
      {"the monoclinic cell by its menu number, beta 1.8e-10 from 180",
       {"-c", "6 1.20421479666674 1.8035371489127006 39.6948 179.999999999817", "--tsv", "planes", "0", "-4", "0",
        "1", "-4", "0"}, "", "planes\t0\t-4\t0\t1\t-4\t0\t90\n", "", 0},
      {"in radians, beta 3.4e-9 from 180",
       {"--radians", "-c", "mono 3.244552424 28.4687 14.011883740137854 179.99999999663", "--tsv", "planes", "-31",
        "-99", "-43", "0", "2", "0"}, "", "planes\t-31\t-99\t-43\t0\t2\t0\t1.5708\n", "", 0},
      {"parallel and opposite triples from the integers: a rhombohedral alpha of 1e-131 degrees",
       {"-c", "rhom 0.527978100069691 1.2152910773311916e-131", "--tsv", "planes", "1", "0", "0", "-2", "0", "0",
        "zones", "1", "2", "3", "-1", "-2", "-3"}, "",
       "planes\t1\t0\t0\t-2\t0\t0\t180\nzones\t1\t2\t3\t-1\t-2\t-3\t180\n", "", 0},
      {"the same plane twice, beta 4.1e-11 from 180",
       {"-c", "mono 15.5842120344532 7.23524 2.524876824161053 179.99999999995924", "--tsv", "planes", "1", "0", "0",
        "1", "0", "0"}, "", "planes\t1\t0\t0\t1\t0\t0\t0\n", "", 0},
      {"a normal 0.019 rad from pi, its error bounded as atan2's",
       {"--radians", "-c", "7 5.234233910225462 0.6821757115737128 1.041846485919492 63.4859456099447 "
        "19.016420348553044 44.4705269631081", "--tsv", "normal", "11720", "21984", "-12601", "258", "-752", "-1000"},
       "", "normal\t11720\t21984\t-12601\t258\t-752\t-1000\t3.12267\n", "", 0},
      {"a normal 4.7e-8 rad from pi",
       {"--radians", "-c", "orthorhombic 4.196762773165729 5.198649480162744 0.224339556353504", "--tsv", "normal",
        "6", "-4", "0", "-30000", "13034", "0"}, "", "normal\t6\t-4\t0\t-30000\t13034\t0\t3.14159\n", "", 0},
      {"a normal near 0 whose cross product the rounding of a² decides (exact 6.44486e-17): refused",
       {"--radians", "-c", "ortho 1.4142135623730951 1 1", "--tsv", "normal", "1", "0", "1", "1", "0", "2"}, "",
       "normal\t1\t0\t1\t1\t0\t2\tnan\n",
       "xtalcalc: argument 5: the cell is too thin for the angle between this normal and direction to be computed to "
       "six digits\n", 1},
      // Near flat, an angle converted from degrees is known to an ulp or so,
      // 4.4e-16 radians near pi, and a margin of 1.7e-13 to some 1e-3 of itself.
      {"d(1 0 1) at beta 1e-11 from 180: 8.72665e-14 as typed, 8.73248e-14 on the double nearest it",
       {"-c", "mono 1 1 1 179.99999999999", "--tsv", "d", "1", "0", "1", "planes", "0", "1", "0", "0", "0", "1"}, "",
       "d\t1\t0\t1\tnan\nplanes\t0\t1\t0\t0\t0\t1\t90\n", thin_d, 1},
      // d(1 0 1) = sin(margin/2) moves by 4 ulps of pi over the margin: 2.0e-8 here, past 1e-8, and 2.0e-9
      // ten times further from flat, within it (mpmath: 4.36332e-7 as typed).
      {"beta 5e-6 from 180: d(1 0 1) moves 2e-8 of itself with the conversion",
       {"-c", "mono 1 1 1 179.999995", "--tsv", "d", "1", "0", "1"}, "", "d\t1\t0\t1\tnan\n", thin_d, 1},
      {"beta 5e-5 from 180: it moves 2e-9",
       {"-c", "mono 1 1 1 179.99995", "--tsv", "d", "1", "0", "1"}, "", "d\t1\t0\t1\t4.36332e-07\n", "", 0},
      {"the same a degree further: 8.72665e-7, which the conversion cannot move",
       {"-c", "mono 1 1 1 179.9999", "--tsv", "d", "1", "0", "1", "volume"}, "",
       "d\t1\t0\t1\t8.72665e-07\nvolume\t1.74533e-06\n", "", 0},
      {"a rhombohedral alpha 1e-11 short of 120: d(1 0 0) hangs on 1 + 2cos alpha",
       {"-c", "rhom 4 119.99999999999", "--tsv", "d", "1", "0", "0"}, "", "d\t1\t0\t0\tnan\n", thin_d, 1},
      {"the list of such a cell: refused whole",
       {"-c", "mono 1 1 1 179.99999999999", "--dmin", "0.5"}, "", "",
       "xtalcalc: the cell is too thin for six digits of d\n", 1},
  };
  // The refusal belongs to a question and not to the cell: with beta 1e-11 degrees from 180, d(1 0
  // 1) is nan while planes in the same run is answered with 90, and the status is 1. A list from
  // --dmin has no such rows to spare and is refused whole, with nothing written. For beta =
  // 179.9999 the margin is 1.74533e-6 rad; with edges of 1 the volume is its sine, and d(1 0 1)
  // the sine of its half, 8.72665e-7.
  for (const Case& t : cases) check(t);
}

}  // namespace

#ifdef XTALCALC_NO_CIF
// A build without gemmi's CIF reader refuses --cif, with one line that says why.
TEST(CommandLine, CifRefusedWithoutTheReader) {
  // Compiled only where XTALCALC_NO_CIF is defined. The question after the file is well formed, so
  // the single diagnostic must come from the option; it is refused with status 2, as a command
  // that cannot be carried out as given, and not with the 1 of an impossible cell.
  const test::Outcome run = test::run_xtalcalc("", {"--cif", "silicon.cif", "d", "1", "1", "1"});
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "xtalcalc: --cif is not available: this xtalcalc was built without gemmi's CIF reader\n");
  EXPECT_EQ(run.status, 2);
}
#endif
