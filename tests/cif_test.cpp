// Whole runs with --cif: the cell of a CIF answers the questions as the
// cell typed after --cell in its system's form does, byte for byte, and a CIF
// that cannot be used gives status 2 and one line naming it.
//
// The files in tests/data are published structures, each citing its source.
// Silicon's d(111) = a / sqrt(3) = 3.135600859 and V = a^3 = 160.1932477 for
// a = 5.43102 (mpmath, 30 digits).
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cif.hpp"
#include "run_program.hpp"

namespace {

#ifdef _WIN32
// The flag matters in one place, the expected message for a file name with a line end: there the
// system's error is EINVAL on Windows and ENOENT elsewhere.
constexpr bool windows = true;
#else
constexpr bool windows = false;
#endif

using test::Outcome;
using test::run_xtalcalc;

// A directory: the cases add a slash and the file's name. The same string stands in the expected
// messages, since the program names a file by the path it was given.
const std::string data = XTALCALC_DATA;

// Questions of every kind, and a four-index plane where the cell is hexagonal.
const std::vector<std::string> asked = {"d 1 1 1",      "planes 1 0 0 1 1 1", "zones 1 0 0 1 1 1",
                                        "volume",       "reciprocal",         "length 1 1 1",
                                        "normal 1 1 1 1 0 0", "axis 1 0 0 0 1 1", "plane 1 0 0 0 1 1"};

// The header of a cell's CIF, then the symmetry and the rest.
std::string cif(const std::string& cell, const std::string& rest = "") {
  // The block's name is fixed as test: the messages for a missing edge quote it, and SitesAsRead
  // expects it as the name of the crystal's block.
  std::string text = "data_test\n";
  // In the order in which `cell` gives its numbers: a b c alpha beta gamma.
  const char* tags[] = {"length_a", "length_b", "length_c", "angle_alpha", "angle_beta", "angle_gamma"};
  // Cuts `cell` at single blanks. In "5 6 7 80 95 100" the first blank is at 1, so a is "5" and
  // the next search starts at 2. Values are copied as text, so 4.0(5), '4', ? and 5.4x reach the
  // parser as they stand.
  std::size_t at = 0;
  for (const char* t : tags) {
    // No blank follows the last value: `end` is then npos, and the length npos - at is so large
    // that substr takes all that remains.
    const std::size_t end = cell.find(' ', at);
    text += std::string("_cell_") + t + " " + cell.substr(at, end - at) + "\n";
    // `at` stays at npos after the last value. A `cell` of fewer than six values would make the
    // next substr throw std::out_of_range; a seventh value would be dropped without a word, since
    // the loop ends with the tags.
    at = end == std::string::npos ? end : end + 1;
  }
  // `rest` begins on a line of its own, because each tag's line is ended above. It has to bring
  // its own line ends, the last one too.
  return text + rest;
}

// The head of a loop without rows. What is appended must be rows of four values, label x y z, as
// in "A1 0 0 0"; a missing coordinate is written as ? to keep the count.
const std::string sites = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";

// Each CIF answers as its cell in the form of the system that its space group
// decides; the reason for each is the path of the symmetry it takes.
TEST(Cif, AnswersAsTheCellInItsSystemsForm) {
  // The cases on precision sit at the limit of what is accepted. Edges 4.0(5) and 5.0(5) differ by
  // 1.0, just 0.5 + 0.5; 4.00 and 4.01 differ by 0.01, just 0.005 + 0.005, half a unit of the last
  // digit each; 90.5(5) is 0.5 from a right angle. The form then takes the CIF's a, with its
  // uncertainty, for all the equal edges, and no mean of them. The next test holds the neighbours
  // just past these limits.
  const struct {
    const char* why;
    std::string file;  // in tests/data; the CIF on standard input where empty
    std::string in;
    std::vector<std::string> more;  // options after the file
    std::string form;               // the cell as --cell takes it
  } cases[] = {
      {"an H-M name, cubic", "silicon.cif", "", {}, "cubic 5.43102(2)"},
      {"a Hall symbol, tetragonal", "rutile.cif", "", {}, "tetragonal 4.59373(3) 2.95812(2)"},
      {"a number of an R group with a hexagonal cell: the hexagonal setting", "calcite.cif", "", {},
       "hexagonal 4.988(1) 17.061(1)"},
      {"an R group's H-M name with a rhombohedral cell: the rhombohedral setting", "calcite_rhombohedral.cif", "", {},
       "rhombohedral 6.3746 46.063"},
      {"the first data block with a cell, not the first", "nacl.cif", "", {}, "cubic 5.6402"},
      {"the block named, in another case", "nacl.cif", "", {"--block", "nacl"}, "cubic 5.6402"},
      {"the operations alone, orthorhombic", "forsterite.cif", "", {}, "orthorhombic 4.7535(4) 10.1943(5) 5.9807(4)"},
      {"a published file: operations beside its H-M and Hall names, primes in its labels, an aniso loop",
       "cu3182sup1.cif", "", {}, "orthorhombic 7.2057(3) 11.0792(4) 41.2346(16)"},
      {"no symmetry: P1, triclinic", "", cif("5 6 7 80 95 100", sites + "A1 0 0 0\n"), {}, "triclinic 5 6 7 80 95 100"},
      {"monoclinic on b", "", cif("5 6 7 90 100 90.0", "_symmetry_space_group_name_H-M 'P 1 21/c 1'\n"), {},
       "monoclinic 5 6 7 100"},
      {"monoclinic on c: triclinic, the form that holds it", "", cif("5 6 7 90 90 100", "_space_group_IT_number 4\n"
       "_symmetry_space_group_name_H-M 'P 1 1 21'\n"), {}, "triclinic 5 6 7 90 90 100"},
      {"the operations win over the name", "", cif("5 5 7 90 90 120", "_symmetry_space_group_name_H-M 'P 1'\n"
       "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-y,x-y,z\n-x+y,-x,z\n"), {}, "hexagonal 5 7"},
      {"the Hall symbol wins over the name", "", cif("5 5 7 90 90 90", "_symmetry_space_group_name_H-M 'P 1'\n"
       "_space_group_name_Hall '-P 4 2'\n"), {}, "tetragonal 5 7"},
      {"the name wins over the number", "", cif("5 5 7 90 90 90", "_symmetry_space_group_name_H-M 'P 4'\n"
       "_space_group_IT_number 1\n"), {}, "tetragonal 5 7"},
      {"operations of 80 characters and integers of three digits, as long as gemmi is given", "",
       cif("5 6 7 80 95 100", "loop_\n_symmetry_equiv_pos_as_xyz\n'" + std::string("x,y,z").append(75, ' ') +
                                  "'\n-x+000,-y,-z\n"), {}, "triclinic 5 6 7 80 95 100"},
      {"operations all null: the name", "", cif("5 5 7 90 90 90", "_symmetry_space_group_name_H-M 'P 4'\n"
       "loop_\n_symmetry_equiv_pos_as_xyz\n?\n"), {}, "tetragonal 5 7"},
      {"a number of an R group with a rhombohedral cell", "", cif("6 6 6 50 50 50", "_space_group_IT_number 148\n"),
       {}, "rhombohedral 6 50"},
      {"edges equal to the uncertainty given: a 4.0(5) and 5.0(5)", "",
       cif("4.0(5) 5.0(5) 4.5 90 90 90", "_space_group_IT_number 195\n"), {}, "cubic 4.0(5)"},
      {"edges equal to half a unit of the last digit each: 4.00 and 4.01", "",
       cif("4.00 4.01 4.00 90 90 90", "_space_group_IT_number 195\n"), {}, "cubic 4.00"},
      {"a right angle to its uncertainty: 90.5(5)", "", cif("4 5 6 90.5(5) 90 90", "_space_group_IT_number 16\n"),
       {}, "orthorhombic 4 5 6"},
      {"quoted numbers and a B_iso, occupancy and aniso U", "",
       cif("'4' 4 4 90 90 90", "_space_group_IT_number 221\nloop_\n_atom_site_label\n_atom_site_fract_x\n"
           "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n_atom_site_B_iso_or_equiv\n"
           "Cs1 0 0 0 1.0 1.2(1)\nCl1 .5 .5 .5 ? ?\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\n"
           "Cl1 0.02\n"), {}, "cubic 4"},
  };
  for (const auto& t : cases) {
    // An empty `file` selects "-", and the CIF comes from t.in on standard input. The questions
    // therefore have to be arguments, as standard input cannot give both.
    std::vector<std::string> args = {"--cif", t.file.empty() ? "-" : data + "/" + t.file};
    args.insert(args.end(), t.more.begin(), t.more.end());
    // Two runs for a case, so that the agreement covers angles in radians as well as the
    // tab-separated output.
    for (const char* format : {"--radians", "--tsv"}) {
      // Fresh copies in each pass, so that the format and questions of the first run do not pile
      // up in the second.
      std::vector<std::string> with_cif = args, with_cell = {"-c", t.form};
      // Both command lines get the same format and the same questions in the same order. They
      // differ only in how the cell is given, and so may the outputs be compared byte for byte.
      for (auto* a : {&with_cif, &with_cell}) {
        a->push_back(format);
        a->insert(a->end(), asked.begin(), asked.end());
        // rfind with position 0 can match only at the start, so this asks whether the form begins
        // with "hex". The four-index plane (its third index is -(h + k), here -(1 + 0) = -1) is
        // asked for those cells alone, and on both command lines.
        if (t.form.rfind("hex", 0) == 0) a->push_back("d 1 0 -1 4");
      }
      const Outcome read = run_xtalcalc(t.in, with_cif), typed = run_xtalcalc("", with_cell);
      // Without this, two runs that failed in the same way would agree and pass. It also shows
      // that `form` is a cell that the program accepts.
      EXPECT_EQ(typed.status, 0) << t.why << "\n" << typed.err;
      EXPECT_EQ(read.out, typed.out) << t.why;
      EXPECT_EQ(read.err, typed.err) << t.why;
      EXPECT_EQ(read.status, typed.status) << t.why;
    }
  }
  // One whole, against the exact values.
  const Outcome si = run_xtalcalc("", {"--cif", data + "/silicon.cif", "d", "1", "1", "1", "volume"});
  // The cases above would miss an error that both ways of giving the cell share; this run is held
  // to known numbers instead. 3.135600859 prints as 3.1356 and 160.1932477 as 160.193, six
  // significant digits without trailing zeros. The escapes are the UTF-8 bytes of the Angstrom
  // sign and of the superscript three.
  EXPECT_EQ(si.out, "question        h      k      l          d/\xC3\x85\n"
                    "d               1      1      1       3.1356\n\n"
                    "question           V/\xC3\x85\xC2\xB3\nvolume          160.193\n");
  EXPECT_EQ(si.err, "");
  EXPECT_EQ(si.status, 0);
}

// A CIF that cannot be used: status 2, nothing answered, one line that names
// it, with its line where the parser gives one.
TEST(Cif, UnusableGivesOneLineAndStatus2) {
  // The start of the messages about a CIF read from standard input. The syntax error spells its
  // own, because there the line and column follow the name without a blank: 2:18 is the end of the
  // second line, one past the x at column 17, where the quote is still open.
  const std::string in = "xtalcalc: standard input: ";
  // Number 195 demands a cubic cell, and the messages name it 'P 2 3', as the table does, though
  // the CIF gives only the number.
  const std::string cubic = "_space_group_IT_number 195\n";
  // Several cases are one step past one accepted above. Edges 4.0(5) and 5.1(5) differ by 1.1,
  // more than 0.5 + 0.5; 4.00 and 4.02 by 0.02, more than 0.005 + 0.005; 90.6(5) is 0.6 from 90.
  // The operation has 5 + 76 = 81 characters against the 80 that pass, and its message quotes only
  // the first 40, "x,y,z" and 35 blanks, followed by three dots.
  const struct {
    const char* why;
    std::string text;
    // The whole of standard error except its line end, which the loop adds; any second line would
    // fail the case.
    std::string err;
  } cases[] = {
      {"a syntax error, with its line", "data_x\n_cell_length_a 'x\n", "xtalcalc: standard input:2:18: unterminated 'string'"},
      {"no data block", "", in + "no data block has a cell (_cell_length_a)"},
      {"no block with a cell", "data_x\n_a 1\n", in + "no data block has a cell (_cell_length_a)"},
      {"a cell without b", "data_x\n_cell_length_a 5\n_cell_length_c 5\n", in + "the data block 'x' has no _cell_length_b"},
      {"a null edge", cif("5 ? 5 90 90 90"), in + "the data block 'test' has no _cell_length_b"},
      {"an edge that is no number", cif("5.4x 5 5 90 90 90"), in + "the cell's a (_cell_length_a), '5.4x', is not a number"},
      {"an uncertainty that is no number", cif("5 5 5 90(x) 90 90"),
       in + "the cell's alpha (_cell_angle_alpha), '90(x)', is not a number"},
      {"an unknown name", cif("5 5 5 90 90 90", "_symmetry_space_group_name_H-M 'Q 9'\n"),
       in + "the space group 'Q 9' is none that gemmi's table knows"},
      {"an unknown Hall symbol", cif("5 5 5 90 90 90", "_space_group_name_Hall 'P 7'\n"),
       in + "the Hall symbol 'P 7' cannot be read"},
      {"a number past 230", cif("5 5 5 90 90 90", "_space_group_IT_number 231\n"),
       in + "the space group number '231' is none of 1 to 230"},
      {"a number 0", cif("5 5 5 90 90 90", "_space_group_IT_number 0\n"), in + "the space group number '0' is none of 1 to 230"},
      {"an operation that cannot be read", cif("5 5 5 90 90 90", "loop_\n_symmetry_equiv_pos_as_xyz\nx,y\n"),
       in + "the symmetry operation 'x,y' cannot be read"},
      {"an operation of 81 characters", cif("5 5 5 90 90 90", "loop_\n_symmetry_equiv_pos_as_xyz\n'" +
                                             std::string("x,y,z").append(76, ' ') + "'\n"),
       in + "the symmetry operation 'x,y,z" + std::string(35, ' ') + "'... cannot be read"},
      {"an integer of four digits in an operation", cif("5 5 5 90 90 90", "loop_\n_symmetry_equiv_pos_as_xyz\nx+0000,y,z\n"),
       in + "the symmetry operation 'x+0000,y,z' cannot be read"},
      {"a Hall symbol with an integer of four digits", cif("5 5 5 90 90 90", "_space_group_name_Hall 'P 1 (x+0000,y,z)'\n"),
       in + "the Hall symbol 'P 1 (x+0000,y,z)' cannot be read"},
      {"operations that are no group", cif("5 5 5 90 90 90", "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,y+1/3,z\n"),
       in + "the symmetry operations of _symmetry_equiv_pos_as_xyz are no space group that gemmi's table knows"},
      {"edges past the uncertainty: 4.0(5) and 5.1(5)", cif("4.0(5) 5.1(5) 4 90 90 90", cubic),
       in + "the space group 'P 2 3' is cubic, and the cell has not a = b = c to the precision given"},
      {"edges past half a unit of their last digit: 4.00 and 4.02", cif("4.00 4.02 4.00 90 90 90", cubic),
       in + "the space group 'P 2 3' is cubic, and the cell has not a = b = c to the precision given"},
      {"c apart in a cubic cell", cif("4.0 4.0 4.2 90 90 90", cubic),
       in + "the space group 'P 2 3' is cubic, and the cell has not a = b = c to the precision given"},
      {"an angle past its uncertainty", cif("4 5 6 90 90.6(5) 90", "_space_group_IT_number 16\n"),
       in + "the space group 'P 2 2 2' is orthorhombic, and the cell has not alpha = beta = gamma = 90 to the precision given"},
      {"an angle below 90 past its precision", cif("4 5 6 90 90 89.94", "_space_group_IT_number 16\n"),
       in + "the space group 'P 2 2 2' is orthorhombic, and the cell has not alpha = beta = gamma = 90 to the precision given"},
      {"tetragonal a and b apart", cif("4.0 5.0 6 90 90 90", "_space_group_IT_number 75\n"),
       in + "the space group 'P 4' is tetragonal, and the cell has not a = b to the precision given"},
      {"hexagonal a and b apart", cif("4.0 5.0 6 90 90 120", "_space_group_IT_number 168\n"),
       in + "the space group 'P 6' is hexagonal, and the cell has not a = b to the precision given"},
      {"hexagonal without 120", cif("4 4 6 90 90 90", "_space_group_IT_number 168\n"),
       in + "the space group 'P 6' is hexagonal, and the cell has not alpha = beta = 90 and gamma = 120 to the precision given"},
      {"trigonal P on rhombohedral axes", cif("4 4 4 60 60 60", "_space_group_IT_number 143\n"),
       in + "the space group 'P 3' is hexagonal, and the cell has not alpha = beta = 90 and gamma = 120 to the precision given"},
      {"rhombohedral operations, unequal angles", cif("4 4 4 60.0 61.0 60.0", "_space_group_name_Hall 'P 3*'\n"),
       in + "the space group 'R 3:R' is rhombohedral, and the cell has not alpha = beta = gamma to the precision given"},
      {"monoclinic with one right angle", cif("4 5 6 90 100 100", "_space_group_IT_number 3\n"),
       in + "the space group 'P 1 2 1' is monoclinic, and the cell has not two right angles to the precision given"},
      {"a site without z", cif("4 4 4 90 90 90", sites + "Na1 0 0 ?\n"), in + "the site 'Na1' has no _atom_site_fract_z"},
      {"a site without coordinates", cif("4 4 4 90 90 90", "loop_\n_atom_site_label\nNa1\n"),
       in + "the site 'Na1' has no _atom_site_fract_x"},
      {"a coordinate that is no number", cif("4 4 4 90 90 90", sites + "Na1 0 0 z\n"),
       in + "the site 'Na1''s _atom_site_fract_z, 'z', is not a number"},
      {"a label that names no element", cif("4 4 4 90 90 90", sites + "1a 0 0 0\n"),
       in + "the site '1a' has no _atom_site_type_symbol, and its label names no element"},
      {"sites without labels", cif("4 4 4 90 90 90", "loop_\n_atom_site_fract_x\n0\n"),
       in + "the atom sites have no _atom_site_label"},
      {"aniso U of no site", cif("4 4 4 90 90 90", sites + "Na1 0 0 0\nloop_\n_atom_site_aniso_label\n_atom_site_aniso_U_11\nCl1 0.01\n"),
       in + "the aniso U of 'Cl1' is of no atom site"},
      {"an impossible cell: as --cell, status 1 below", cif("-4 4 4 90 90 90"), in + "the edge 'a' = -4 is not positive"},
  };
  for (const auto& t : cases) {
    // A well-formed question goes with each CIF, so that the failure can only come from the CIF,
    // and an answer given in spite of it would show in the output.
    const Outcome run = run_xtalcalc(t.text, {"--cif", "-", "d", "1", "1", "1"});
    EXPECT_EQ(run.out, "") << t.why;
    EXPECT_EQ(run.err, t.err + "\n") << t.why;
    // The status is derived from the expected message: 1 for a cell that was read but cannot exist
    // (an edge of -4), 2 for a CIF that cannot be used. A new case whose message holds the words
    // "not positive" would thus be expected to give 1.
    EXPECT_EQ(run.status, t.err.find("not positive") != std::string::npos ? 1 : 2) << t.why;
  }
}

// The file and the command line around it.
TEST(Cif, FilesAndOptions) {
  const std::string nacl = data + "/nacl.cif";
  const struct {
    const char* why;
    std::vector<std::string> args;
    // As in the test above, without the line end. Messages about a file or its blocks start with
    // its path; those about a clash of options name the options instead.
    std::string err;
  } cases[] = {
      {"a missing file", {"--cif", data + "/none.cif", "volume"},
       "xtalcalc: " + data + "/none.cif: cannot open the file: " + std::generic_category().message(ENOENT)},
      // Windows takes no line end in a file name at all.
      {"a name with a line end, written on one line", {"--cif", "none\n.cif", "volume"},
       "xtalcalc: none .cif: cannot open the file: " + std::generic_category().message(windows ? EINVAL : ENOENT)},
      {"a block not found", {"--cif", nacl, "--block", "KCl", "volume"}, "xtalcalc: " + nacl + ": no data block is named 'KCl'"},
      {"a block without a cell", {"--cif", nacl, "--block", "about", "volume"},
       "xtalcalc: " + nacl + ": the data block 'about' has no _cell_length_a"},
      {"with --cell", {"--cif", nacl, "-c", "cubic 4", "volume"}, "xtalcalc: --cell and --cif both give the cell: give one of them"},
      {"--block alone", {"-c", "cubic 4", "--block", "x", "volume"},
       "xtalcalc: --block names a data block of the CIF: give --cif FILE with it"},
      {"twice", {"--cif", nacl, "--cif", nacl, "volume"}, "xtalcalc: the option --cif is given twice: give it once"},
      {"no file", {"--cif"}, "xtalcalc: the option '--cif' needs a file, as in --cif silicon.cif"},
      {"with --space-group", {"--cif", nacl, "-g", "225", "--dmin", "1"},
       "xtalcalc: the CIF gives the space group, F m -3 m (225): leave out --space-group"},
      {"standard input for both", {"--cif", "-"},
       "xtalcalc: --cif - reads the CIF from standard input: give the questions as arguments, or ask for the list"},
  };
  for (const auto& t : cases) {
    // Standard input is empty here. The case of "--cif -" without questions must still be refused
    // for its double use of standard input, and not as an empty CIF, which has a message of its
    // own.
    const Outcome run = run_xtalcalc("", t.args);
    EXPECT_EQ(run.out, "") << t.why;
    EXPECT_EQ(run.err, t.err + "\n") << t.why;
    EXPECT_EQ(run.status, 2) << t.why;
  }
  // The questions from standard input with the CIF from a file.
  const Outcome lines = run_xtalcalc("d 1 1 1\n", {"--cif", nacl, "--tsv"});
  // The expected output comes from a run with the cell typed, 5.6402 being the edge in this file,
  // so this checks where the questions are read from and not the value of d.
  EXPECT_EQ(lines.out, run_xtalcalc("d 1 1 1\n", {"-c", "cubic 5.6402", "--tsv"}).out);
  EXPECT_EQ(lines.status, 0);
}

// The list of a CIF's crystal: its space group's rows, and with its atoms |F|
// and I. Silicon with Cu Ka1 to 1.5 Angstrom: |F| as cctbx's direct sum gives
// it (structure_factors, algorithm="direct", table="it1992"), I = m LP |F|^2
// of those, scaled to 100, and 2theta, by mpmath at 30 digits; 2 2 2 is
// cancelled by the positions (cctbx 1.4e-30) and prints 0.
TEST(Cif, ListOfTheCrystal) {
  const std::string si = data + "/silicon.cif";
  // The columns are h k l, d, multiplicity, 2theta, |F| and I. For the first row, 1.54056 / (2 *
  // 3.1356) = 0.24566, whose arcsine is 14.2206 degrees, and twice that is 28.4412. The row 2 2 2
  // stays in the list with zeros: a reflection that only the atoms' positions cancel is not
  // dropped.
  const std::string rows = "1\t1\t1\t3.1356\t8\t28.4412\t59.6008\t100\n"
                           "2\t2\t0\t1.92016\t12\t47.3008\t69.7436\t67.1085\n"
                           "3\t1\t1\t1.63751\t24\t56.12\t46.2142\t39.9445\n"
                           "2\t2\t2\t1.5678\t8\t58.8538\t0\t0\n";
  // The site gives its type, Qq, beside its label, Q1, and the message has to quote both.
  const std::string unknown = cif("4 4 4 90 90 90", "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
                                                  "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n"
                                                  "Q1 Qq 0 0 0\n");
  const struct {
    const char* why;
    std::string in;
    std::vector<std::string> args;
    // Here `err` is the whole of standard error with its line end, unlike in the tests above,
    // because most of these runs succeed and expect it empty.
    std::string out, err;
    int status;
  } cases[] = {
      {"the rows with |F| and I", "", {"--cif", si, "--wavelength", "CuKa1", "--dmin", "1.5", "--tsv"}, rows, "", 0},
      {"the header names them", "", {"--cif", si, "--wavelength", "CuKa1", "--dmin", "3", "--tsv", "--header"},
       "h\tk\tl\td/\xC3\x85\tmultiplicity\t2\xCE\xB8/\xC2\xB0\t|F|\tI\n1\t1\t1\t3.1356\t8\t28.4412\t59.6008\t100\n", "", 0},
      {"without a wavelength, |F| alone", "", {"--cif", si, "--dmin", "1.6", "--tsv"},
       "1\t1\t1\t3.1356\t8\t59.6008\n2\t2\t0\t1.92016\t12\t69.7436\n3\t1\t1\t1.63751\t24\t46.2142\n", "", 0},
      {"a 2theta range: its strongest row is 100",
       "", {"--cif", si, "--wavelength", "CuKa1", "--two-theta", "40,60", "--tsv"},
       "2\t2\t0\t1.92016\t12\t47.3008\t69.7436\t100\n3\t1\t1\t1.63751\t24\t56.12\t46.2142\t59.5223\n"
       "2\t2\t2\t1.5678\t8\t58.8538\t0\t0\n", "", 0},
      {"the CIF from standard input", "data_si\n_cell_length_a 5.43102\n_cell_length_b 5.43102\n_cell_length_c 5.43102\n"
       "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n_space_group_IT_number 227\n"
       "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\nSi1 .125 .125 .125\n",
       {"--cif", "-", "--wavelength", "CuKa1", "--dmin", "1.5", "--tsv"}, rows, "", 0},
      {"no atoms: the group's rows alone", cif("4 4 4 90 90 90", "_space_group_IT_number 229\n"),
       {"--cif", "-", "--dmin", "1.5", "--tsv"},
       "1\t1\t0\t2.82843\t12\n2\t0\t0\t2\t6\n2\t1\t1\t1.63299\t24\n", "", 0},
      {"a centering that agrees with the CIF's group", "", {"--cif", si, "--dmin", "3", "--centering", "F", "--tsv"},
       "1\t1\t1\t3.1356\t8\t59.6008\n", "", 0},
      {"one that does not", "", {"--cif", si, "--dmin", "3", "--centering", "I"}, "",
       "xtalcalc: the centering 'I' does not agree with the space group F d -3 m:2 (227), whose lattice is F\n", 2},
      {"a type of no element", unknown, {"--cif", "-", "--dmin", "1"}, "",
       "xtalcalc: standard input: the site 'Q1' is of the type 'Qq', which names no element of the table of "
       "scattering factors\n", 2},
  };
  for (const auto& t : cases) {
    // The numbers are compared as text, so a change in the digits printed fails here as much as a
    // change in the values.
    const Outcome run = run_xtalcalc(t.in, t.args);
    EXPECT_EQ(run.out, t.out) << t.why;
    EXPECT_EQ(run.err, t.err) << t.why;
    EXPECT_EQ(run.status, t.status) << t.why;
  }
}

// The drawing of a crystal's list: the sticks as tall as I, titled with the
// data block's name; 2 2 2, whose I is 0, a stick of no height.
TEST(Cif, DrawingOfTheCrystal) {
  // The program writes the drawing to this path; the test reads it back and removes it.
  const std::string file = test::detail::temp_path("crystal_drawing");
  const Outcome run =
      run_xtalcalc("", {"--cif", data + "/silicon.cif", "--wavelength", "CuKa1", "--dmin", "1.5", "--svg", file});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The strings sought below include the end of the element before and after the text, so that
  // they match a whole label or title: a 150 among the coordinates does not count as the mark of
  // the axis.
  const std::string svg = test::detail::slurp(file);
  // The axis of I to 150, above 100; of the multiplicities, to 25.
  for (const char* holds : {"<title>silicon</title>", ">I</text>", ">1 1 1</text>", ">2 2 0</text>", ">3 1 1</text>", ">150</text>"})
    EXPECT_NE(svg.find(holds), std::string::npos) << holds;
  // With atoms the height of a stick is I, so the axis that a list without intensities would have
  // must not appear.
  EXPECT_EQ(svg.find(">multiplicity</text>"), std::string::npos);
  // The checks above are all EXPECT, which go on after a failure, so the file is removed then too.
  std::remove(file.c_str());
}

// The sites as read, kept for what comes later: the type from the label where
// none is given, occupancy 1 where none is, U from B / (8 pi^2) (0.0189977 =
// 1.5 / (8 pi^2), mpmath), and the aniso U of the site its label names.
TEST(Cif, SitesAsRead) {
  // Each site takes another path. Na1 has no type, no occupancy and a B; Cl gives its type, its
  // occupancy and a U, and is the one site in the aniso loop; O2a has neither B nor U, and its
  // label goes on after the element with a digit and a letter.
  std::istringstream in(cif("4 4 4 90 90 90", "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
                                              "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_occupancy\n"
                                              "_atom_site_B_iso_or_equiv\n_atom_site_U_iso_or_equiv\n"
                                              "Na1 ? 0.1(2) 0.2 0.3 ? 1.5 ?\nCl Cl- 0.5 0.5 0.5 0.25 ? 0.02\n"
                                              "O2a ? 0 0 0 1 ? ?\nloop_\n_atom_site_aniso_label\n"
                                              "_atom_site_aniso_U_11\n_atom_site_aniso_U_23\nCl 0.01 -0.002\n"));
  // Calls the reader directly, as the sites' occupancies and U are not printed by the runs above.
  // The name "-" makes it read the stream `in`.
  const xtalcalc::cli::CifReading r = xtalcalc::cli::read_cif("-", in, nullptr, nullptr);
  // The rest says nothing if the CIF was refused, so the test stops here and shows the reader's
  // own message.
  ASSERT_EQ(r.grave, 0) << r.problem;
  // ASSERT, because the next line takes references to the elements 0 to 2, which must exist.
  ASSERT_EQ(r.crystal.sites.size(), 3u);
  const xtalcalc::cli::Site &na = r.crystal.sites[0], &cl = r.crystal.sites[1], &o = r.crystal.sites[2];
  EXPECT_EQ(r.crystal.block, "test");
  EXPECT_EQ(r.crystal.space_group, "P 1");
  // The space group decides the system, not the shape of the cell: equal edges and right angles
  // stay triclinic, since the CIF gives no symmetry and P 1 is assumed.
  EXPECT_EQ(r.crystal.cell, "triclinic 4 4 4 90 90 90");
  // The label is kept whole while the type is cut from it: Na1 gives Na and O2a gives O. A type
  // that the CIF gives is kept as written, charge included: Cl-.
  EXPECT_EQ(na.label + " " + na.type + " " + cl.type + " " + o.type, "Na1 Na Cl- O");
  // The CIF has 0.1(2): the uncertainty is dropped and the value kept.
  EXPECT_EQ(na.x, 0.1);
  EXPECT_EQ(na.y, 0.2);
  EXPECT_EQ(na.z, 0.3);
  EXPECT_EQ(na.occupancy, 1);
  EXPECT_EQ(cl.occupancy, 0.25);
  EXPECT_NEAR(na.u_iso, 0.01899772, 1e-8);
  EXPECT_EQ(cl.u_iso, 0.02);
  // No U is NaN and not 0, which would be a value: an atom that does not move.
  EXPECT_TRUE(std::isnan(o.u_iso));
  EXPECT_FALSE(na.aniso || o.aniso);
  // ASSERT, since the components of `u` mean something only where the site has an aniso U.
  ASSERT_TRUE(cl.aniso);
  EXPECT_EQ(cl.u[0], 0.01);
  // The last element is U_23 and the first U_11; a change of the order in the reader would show
  // here.
  EXPECT_EQ(cl.u[5], -0.002);
  // The loop has only the columns U_11 and U_23; a component without a column is NaN, so that it
  // cannot be taken for a zero that was given.
  EXPECT_TRUE(std::isnan(cl.u[1]));
}

#ifndef _WIN32
// A file that opens but cannot be read, and standard input that cannot.
TEST(Cif, UnreadableInput) {
  // The root directory exists on any POSIX system and can be opened for reading, but reading from
  // it fails with EISDIR. That reaches the error of the read, which has other words than that of
  // the open ("cannot open the file").
  const Outcome dir = run_xtalcalc("", {"--cif", "/", "volume"});
  EXPECT_EQ(dir.err, "xtalcalc: /: cannot read the file: " + std::generic_category().message(EISDIR) + "\n");
  EXPECT_EQ(dir.status, 2);
  // run_with_input makes the path it is given the program's standard input, where run_xtalcalc
  // passes text. The message then speaks of the input and names no file.
  const Outcome in = test::run_with_input("/", {"--cif", "-", "volume"});
  EXPECT_EQ(in.out, "");
  EXPECT_EQ(in.err, "xtalcalc: cannot read the input: " + std::generic_category().message(EISDIR) + "\n");
  EXPECT_EQ(in.status, 2);
}
#endif

}  // namespace
