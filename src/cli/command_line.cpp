#include "cli/command_line.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cell.hpp"
#include "cli/cif.hpp"
#include "cli/list.hpp"
#include "cli/row.hpp"
#include "cli/table.hpp"
#include "cli/words.hpp"
#include "format/outcome.hpp"
#include "format/output.hpp"
#include "format/typed.hpp"
#include "reflections/space_group.hpp"

namespace xtalcalc::cli {

namespace {

struct Options {
  bool help = false, version = false, tsv = false, header = false, in_radians = false;
  const char* cell = nullptr;
  const char* cif = nullptr;    // the file, - for standard input
  const char* block = nullptr;  // its data block
  ListOptions list;  // --dmin, --centering, --laue, --space-group, --wavelength, --energy, --svg, --fwhm
  int alone_at = 0;           // the place in argv of the first --help or --version
  std::vector<int> operands;  // their places in argv
};

// The words of a question, of which the first `room` are kept; how many.
int split(std::string_view text, std::string_view* words, int room) {
  int count = 0;
  for_each_word(text, [&](std::string_view w) {
    if (count < room) words[count] = w;
    ++count;
  });
  return count;
}

// Whether an operand is an index rather than a question word, and an
// argument "-1" a negative index rather than an option; a minus sign pasted
// for '-' (U+2212 and the like) makes an index too, which is then not read.
bool index_like(std::string_view w) {
  const std::size_t at = w.empty() ? 0 : w[0] == '-' || w[0] == '+' ? 1 : pasted_minus(w, 0);
  return at < w.size() && w[at] >= '0' && w[at] <= '9';
}

// The options, in the order the diagnostics list them: the long name, the
// short one if any; for an option that takes a value, its name in --help,
// what it looks like in a diagnostic and where it is kept, or else the flag
// it sets; and its line in --help, in the part of the table's options (1) or
// of the list's (2), the first line only indented by the table.
struct Option {
  const char* name;
  const char* short_name;
  const char* value;
  const char* example;
  const char* Options::*text;
  const char* ListOptions::*list_text;
  bool Options::*flag;
  int part;
  const char* help;
};
constexpr Option options[] = {
    {"cell", "-c", "CELL", "a cell, as in -c 'cubic 4.05'", &Options::cell, nullptr, nullptr, 0, ""},
    {"cif", nullptr, "FILE", "a file, as in --cif silicon.cif", &Options::cif, nullptr, nullptr, 3,
     "the cell from a CIF file, - for standard input"},
    {"block", nullptr, "NAME", "a name, as in --block si", &Options::block, nullptr, nullptr, 3,
     "the data block of that name, not the first with a cell"},
    {"tsv", nullptr, nullptr, nullptr, nullptr, nullptr, &Options::tsv, 1, "the rows tab-separated, without headers"},
    {"header", nullptr, nullptr, nullptr, nullptr, nullptr, &Options::header, 1,
     "with --tsv, one first line of the columns' names"},
    {"radians", nullptr, nullptr, nullptr, nullptr, nullptr, &Options::in_radians, 1,
     "angles in radians rather than degrees"},
    {"dmin", nullptr, "D", "a value, as in --dmin 1.2", nullptr, &ListOptions::dmin, nullptr, 2,
     "the least d, Angstrom (with a wavelength, L/2 at least)"},
    {"centering", nullptr, "X", "a value, as in --centering F", nullptr, &ListOptions::centering, nullptr, 2,
     "leave out the reflections that the centering makes absent:\n"
     "                    P, and cubic I F; tetragonal I; orthorhombic A B C I F;\n"
     "                    hexagonal R (obverse); monoclinic A C I"},
    {"laue", nullptr, "CLASS", "a value, as in --laue m-3", nullptr, &ListOptions::laue, nullptr, 2,
     "a lower Laue class of the lattice than its holohedry:\n"
     "                    cubic m-3; tetragonal 4/m; hexagonal 6/m -3m1 -31m -3\n"
     "                    (with R: -3); rhombohedral -3"},
    {"space-group", "-g", "SYMBOL", "a value, as in --space-group 'P 21/c'", nullptr, &ListOptions::space_group,
     nullptr, 2,
     "leave out what the space group makes absent (centering,\n"
     "                    screw axes, glides), sets by its Laue class: its number\n"
     "                    1-230, its symbol (P 21/c, P121/c1, Fd-3m, R -3 c:H,\n"
     "                    Fd-3m:1) or Hall: and a Hall symbol; the cell must fit it"},
    {"wavelength", nullptr, "L", "a value, as in --wavelength CuKa1", nullptr, &ListOptions::wavelength, nullptr, 2,
     "Angstrom, or a line: CuKa1, CuKa2, CuKa, CuKb1, and the same\n"
     "                    for Mo, Co, Fe, Cr and Ag"},
    {"energy", "-e", "E", "a value, as in --energy 8.04", nullptr, &ListOptions::energy, nullptr, 2,
     "the beam's energy in keV, for the wavelength hc/E"},
    {"two-theta", nullptr, "MIN,MAX", "a range, as in --two-theta 20,80", nullptr, &ListOptions::two_theta, nullptr, 2,
     "with a wavelength, the rows whose 2theta is from MIN to MAX\n"
     "                    degrees"},
    {"svg", nullptr, "FILE", "a file, as in --svg copper.svg", nullptr, &ListOptions::svg, nullptr, 2,
     "also draw the list in an SVG file, sticks at 2theta (at d\n"
     "                    without a wavelength); not -, as the rows go to\n"
     "                    standard output"},
    {"fwhm", nullptr, "W", "a value, as in --fwhm 0.3", nullptr, &ListOptions::fwhm, nullptr, 2,
     "with --svg and a wavelength, Gaussian peaks W degrees of\n"
     "                    2theta wide at half height, summed over the sticks"},
    {"help", "-h", nullptr, nullptr, nullptr, nullptr, &Options::help, 0, ""},
    {"version", nullptr, nullptr, nullptr, nullptr, nullptr, &Options::version, 0, ""},
};

// "--cell (-c), --tsv, ... and --version".
std::string option_list() {
  std::string list;
  const std::size_t n = sizeof options / sizeof options[0];
  for (std::size_t i = 0; i < n; ++i) {
    list += (i == 0 ? "" : i + 1 < n ? ", " : " and ") + std::string("--") + options[i].name;
    if (options[i].short_name) list += std::string(" (") + options[i].short_name + ")";
  }
  return list;
}

// The option of a long name typed whole or begun, or of a short one;
// `could_be` names the options that an ambiguous prefix begins.
const Option* find_option(const std::string& arg, std::string& could_be) {
  if (arg[1] != '-') {
    for (const Option& o : options)
      if (o.short_name && arg[1] == o.short_name[1] && (o.value || arg.size() == 2)) return &o;
    return nullptr;
  }
  const std::string typed = arg.substr(2, arg.find('=') == std::string::npos ? std::string::npos : arg.find('=') - 2);
  std::vector<const Option*> begun;
  for (const Option& o : options) {
    if (typed == o.name) return &o;
    if (!typed.empty() && std::string_view(o.name).substr(0, typed.size()) == typed) begun.push_back(&o);
  }
  for (std::size_t b = 0; begun.size() > 1 && b < begun.size(); ++b)
    could_be += (b == 0 ? "" : b + 1 < begun.size() ? ", " : " or ") + std::string("--") + begun[b]->name;
  return begun.size() == 1 ? begun[0] : nullptr;
}

// Reads the options, or fails `outcome` with the first that is wrong. A long
// option may be shortened to any prefix of its name.
Options read_options(int argc, const char* const* argv, Outcome& outcome) {
  Options o;
  bool options_end = false;
  for (int i = 1; i < argc && outcome.status == 0; ++i) {
    const std::string arg = argv[i];
    if (options_end || arg.size() < 2 || arg[0] != '-' || index_like(arg)) {
      o.operands.push_back(i);
      continue;
    }
    if (arg == "--") {
      options_end = true;
      continue;
    }
    std::string could_be;
    const Option* option = find_option(arg, could_be);
    if (!could_be.empty()) {
      outcome.fail(2, "the option " + quoted(arg) + " may be " + could_be + ": give more of its name");
      continue;
    }
    if (!option) {
      outcome.fail(2, "unknown option " + quoted(arg) + ": the options are " + option_list());
      continue;
    }
    const std::string name = option->name;
    // A value after = for a long name, joined to a short one.
    const std::size_t equals = arg[1] == '-' ? arg.find('=') : std::string::npos;
    const bool has_value = arg[1] == '-' ? equals != std::string::npos : arg.size() > 2;
    const std::size_t value_at = arg[1] == '-' ? equals + 1 : 2;
    if (option->value) {
      const char*& kept = option->text ? o.*(option->text) : o.list.*(option->list_text);
      if (kept)
        outcome.fail(2, name == "cell" ? "the cell is given twice: give --cell once"
                                       : "the option --" + name + " is given twice: give it once");
      if (!has_value && i + 1 == argc) outcome.fail(2, "the option " + quoted(arg) + " needs " + option->example);
      kept = has_value ? argv[i] + value_at : argv[++i];
    } else if (has_value) {
      outcome.fail(2, "the option --" + name + " takes no value: " + quoted(arg));
    } else {
      o.*(option->flag) = true;
      if ((name == "help" || name == "version") && o.alone_at == 0) o.alone_at = i;
    }
  }
  if (outcome.status == 0 && (o.help || o.version) && argc > 2) {
    const int alone = o.alone_at;
    const int other = alone == 1 ? 2 : 1;
    outcome.fail(2, "extra argument " + quoted(argv[other]) + (other > alone ? " after " : " before ") +
                        quoted(argv[alone]) + ": give --help, -h or --version alone");
  }
  if (outcome.status == 0 && o.cell && o.cif) outcome.fail(2, "--cell and --cif both give the cell: give one of them");
  if (outcome.status == 0 && o.block && !o.cif)
    outcome.fail(2, "--block names a data block of the CIF: give --cif FILE with it");
  if (outcome.status == 0 && !o.help && !o.version && !o.cell && !o.cif)
    outcome.fail(2, "no cell: give it with --cell 'SYSTEM P1 ...' or --cif FILE (see --help), or no arguments for the dialogue");
  return o;
}

// One line of diagnostic, after the rows before it, unless they are lost.
void diagnose(Table& table, std::ostream& err, const char* where, long long n, const Row& row) {
  table.flush();
  if (!table.lost()) err << "xtalcalc: " << where << ' ' << n << ": " << row.problem << '\n';
}

// The rows of the operands, answered: each question a word and the indices
// after it, in one argument or several, its place in argv that of its word.
// A malformed one fails `outcome`, and then none is written.
struct Operand {
  int place;
  Row row;
};

std::vector<Operand> read_operands(const Options& o, const char* const* argv, const Cell& cell, Outcome& outcome) {
  struct Words {
    int place;
    std::string_view word;
    std::vector<std::string_view> indices;
  };
  std::vector<Words> found;
  for (int place : o.operands) {
    bool any = false;
    for_each_word(argv[place], [&](std::string_view word) {
      if (index_like(word) && !found.empty())
        found.back().indices.push_back(word);
      else
        found.push_back({place, word, {}});
      any = true;
    });
    if (!any && outcome.status == 0)
      outcome.fail(2, "argument " + std::to_string(place) + " is empty: give a question, as in d 1 1 0");
  }
  std::vector<Operand> rows(found.size());
  for (std::size_t i = 0; i < found.size() && outcome.status == 0; ++i) {
    rows[i].place = found[i].place;
    answer_row(rows[i].row, cell, found[i].word, found[i].indices.data(), int(found[i].indices.size()));
    if (rows[i].row.malformed) outcome.fail(2, "argument " + std::to_string(found[i].place) + ": " + rows[i].row.problem);
  }
  return rows;
}

// The lines of standard input, each held up to `longest` characters, in a
// buffer refilled with what the stream has: `waiting` is called before a
// refill that may wait for more. A read that fails ends the input, and the
// line it cut short is dropped.
class Lines {
 public:
  static constexpr std::size_t longest = 4096;

  Lines(std::streambuf& b, const ReadFailure& f) : in(b), failed(f) {}

  // The next line, without its line end (and the CR of a CR LF); false at the
  // end of the input, or where it could not be read.
  template <class Waiting>
  bool next(std::string_view& line, bool& too_long, Waiting waiting) {
    held.clear();
    too_long = false;
    bool begun = false;
    for (;;) {
      if (at == end && !refill(waiting)) break;
      begun = true;
      const char* from = buffer + at;
      const void* found = std::memchr(from, '\n', end - at);
      const std::size_t size = found ? std::size_t(static_cast<const char*>(found) - from) : end - at;
      at += size + (found ? 1 : 0);
      if (found && held.empty() && !too_long) {
        line = std::string_view(from, size);
        return finish(line, too_long);
      }
      keep(from, size, too_long);
      if (found) break;
    }
    if (error != 0 || (!begun && held.empty())) return false;
    line = held;
    return finish(line, too_long);
  }

  // The errno of the read that failed, -1 for a failure without one; 0
  // where none failed.
  int read_error() const { return error; }

 private:
  // Keeps a part of the line, up to `longest` characters and a CR.
  void keep(const char* from, std::size_t size, bool& too_long) {
    const std::size_t room = longest + 1 - held.size();
    if (size > room) too_long = true;
    held.append(from, std::min(size, room));
  }

  // Refills the buffer with what the stream has, or waits for more; false at
  // the end of the input and where a read failed.
  template <class Waiting>
  bool refill(Waiting waiting) {
    at = end = 0;
    if (error != 0) return false;
    try {
      std::streamsize n = in.in_avail();
      if (n <= 0) {
        waiting();
        if (std::char_traits<char>::eq_int_type(in.sgetc(), std::char_traits<char>::eof())) {
          if (failed) error = failed();
          return false;
        }
        n = std::max<std::streamsize>(in.in_avail(), 1);
      }
      end = std::size_t(in.sgetn(buffer, std::min<std::streamsize>(n, sizeof buffer)));
    } catch (const std::ios_base::failure& failure) {
      error = xtalcalc::read_error(failure);
      end = 0;
      return false;
    }
    if (end == 0 && failed) error = failed();
    return end != 0;
  }

  static bool finish(std::string_view& line, bool& too_long) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.size() > longest) {
      line = line.substr(0, longest);
      too_long = true;
    }
    return true;
  }

  std::streambuf& in;
  const ReadFailure& failed;
  int error = 0;
  std::string held;
  char buffer[1 << 16];
  std::size_t at = 0, end = 0;
};

// Skipped: blank lines and those whose first word begins with #; a line too
// long to hold is blank only as far as it is held, and is not skipped. A #
// later in a line begins a comment, to the end of the line.
bool skipped(std::string_view line, bool too_long) {
  for (char c : line)
    if (!blank(c)) return c == '#';
  return !too_long;
}

// What ends the input typed at a terminal.
#ifdef _WIN32
const char* const input_end = "Ctrl-Z and Enter";
#else
const char* const input_end = "Ctrl-D";
#endif

const char* const help_head =
    "Usage: xtalcalc [--help | -h | --version]\n"
    "       xtalcalc --cell 'SYSTEM P1 P2 ...' [--tsv [--header]] [--radians]\n"
    "                [QUESTION ...]\n"
    "       xtalcalc --cif FILE [--block NAME] [--tsv [--header]] [--radians]\n"
    "                [QUESTION ...]\n"
    "       xtalcalc --cell 'SYSTEM P1 P2 ...' [--dmin D] [--centering X]\n"
    "                [--laue CLASS] [--wavelength L | --energy E]\n"
    "                [--two-theta MIN,MAX] [--tsv [--header]]\n"
    "                [--svg FILE [--fwhm W]]\n"
    "       xtalcalc --cell 'SYSTEM P1 P2 ...' [--dmin D] --space-group SYMBOL\n"
    "                [--wavelength L | --energy E] [--two-theta MIN,MAX]\n"
    "                [--tsv [--header]] [--svg FILE [--fwhm W]]\n"
    "       xtalcalc --cif FILE [--block NAME] [--dmin D]\n"
    "                [--wavelength L | --energy E] [--two-theta MIN,MAX]\n"
    "                [--tsv [--header]] [--svg FILE [--fwhm W]]\n"
    "\n"
    "Interplanar spacings and the angles between planes and between zone axes,\n"
    "for the seven crystal systems.\n"
    "\n"
    "Without arguments, xtalcalc asks for the crystal system, its cell, the\n"
    "calculation and the indices, then prints one result and the cell. Answers\n"
    "are typed at the prompts or piped on standard input:\n"
    "\n"
    "  echo 1 4 1 1 1 0 | xtalcalc    the spacing of (1 1 0) in a cubic cell, a = 4\n"
    "\n"
    "Exit status: 0 when a result is printed; 1 when the answers give none (a\n"
    "system or calculation not on the menu, an edge or angle that no cell has,\n"
    "indices 0 0 0, angles for a rhombohedral cell); 2 when the input could not\n"
    "be read (it ends, an answer is not a number or is out of range, answers are\n"
    "left over on the last line) or the output could not be written. Then the\n"
    "result shows nan, and one line on standard error tells the first mistake.\n"
    "\n"
    "With --cell (-c), xtalcalc keeps one cell and answers many questions, one\n"
    "row each: those given as arguments or, with none, one a line on standard\n"
    "input (blank lines and lines beginning with # are skipped):\n"
    "\n"
    "  xtalcalc -c 'cubic 4' d 1 1 0 planes 1 0 0 1 1 0\n"
    "\n"
    "SYSTEM is cubic, tetragonal, orthorhombic, hexagonal, rhombohedral,\n"
    "monoclinic or triclinic, a prefix of one (cub, hex, ...) or its number 1-7;\n"
    "P1 P2 ... are the parameters it leaves free, blanks or commas between:\n"
    "a; a c; a b c; a c; a alpha; a b c beta; a b c alpha beta gamma. Edges are\n"
    "in Angstrom, angles in degrees. The questions:\n"
    "\n";

const char* const help_tail =
    "\n"
    "A hexagonal cell also takes planes as h k i l, i = -(h + k), and directions\n"
    "as U V T W, T = -(U + V); axis and plane then answer in four indices.\n"
    "\n";

const char* const help_cif =
    "\n"
    "With --cif, the cell is that of a CIF file, in the crystal system of its\n"
    "space group (from its symmetry operations, Hall symbol, H-M name or number;\n"
    "P1 where it gives none), and answers the questions as --cell would. Its\n"
    "list of reflections is that of the CIF's space group and, where it has atom\n"
    "sites, each row has |F| and, with a wavelength, the intensity I, the\n"
    "strongest 100:\n"
    "\n"
    "  xtalcalc --cif rutile.cif --wavelength CuKa1 --two-theta 20,80\n"
    "\n";

const char* const help_list =
    "\n"
    "With --dmin D or --wavelength L and no questions, xtalcalc lists the cell's\n"
    "reflections with d of at least D Angstrom, one row for each set that the\n"
    "Laue class of the system makes equivalent: h k l, d, the multiplicity and,\n"
    "with a wavelength, 2theta in degrees (--radians: radians), sorted by d:\n"
    "\n"
    "  xtalcalc -c 'cubic 5.43088' -g Fd-3m --wavelength CuKa1\n"
    "                            silicon's pattern with Cu Ka1, down to d = L/2\n"
    "\n";

const char* const help_end =
    "\n"
    "Exit status: 0 when every question is answered; 1 when some have no answer\n"
    "or the cell is impossible; 2 when some could not be read, the command line\n"
    "is malformed, or the output could not be written. A row without an answer\n"
    "shows nan, and one line on standard error says why.\n"
    "\n"
    "The manual: man xtalcalc\n";

// The lines of --help of the options of one part, their names in a column
// `width` wide.
std::string option_lines(int part, std::size_t width) {
  std::string lines;
  for (const Option& o : options) {
    if (o.part != part) continue;
    const std::string value = o.value ? std::string(" ") + o.value : "";
    std::string names = std::string("--") + o.name + value;
    if (o.short_name) names += std::string(", ") + o.short_name + value;
    // Names too long for their column have a line of their own.
    if (names.size() + 2 > width) names += "\n" + std::string(2, ' ');
    names.resize(names.find('\n') == std::string::npos ? width : names.size() + width, ' ');
    lines += "  " + names + o.help + "\n";
  }
  return lines;
}

std::string help_text() {
  std::string h = help_head;
  for (int i = 0; i < question_count; ++i) {
    const Question& q = questions[i];
    std::string line = std::string("  ") + q.word;
    for (int t = 0; t < q.triples; ++t)
      for (const char* l = letters(q.given[t], false); *l; ++l) line += " " + index_name(q, *l, t);
    line.resize(std::max<std::size_t>(line.size() + 1, 28), ' ');
    h += line + q.meaning + "\n";
  }
  h += help_tail + option_lines(1, 12) + help_cif + option_lines(3, 18) + help_list + option_lines(2, 18) + help_end;
  return h;
}

}  // namespace

int run(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
        const ReadFailure& failed, bool at_terminal) {
  Outcome outcome;
  const Options o = read_options(argc, argv, outcome);
  if (outcome.status == 0 && (o.help || o.version)) {
    const std::string text = o.help ? help_text() : std::string("xtalcalc " XTALCALC_VERSION "\n");
    const std::string lost = put_out(out, text.data(), text.size(), true);
    if (!lost.empty()) outcome.lost(lost);
  }
  if (outcome.status != 0 || o.help || o.version) {
    if (outcome.status != 0) err << "xtalcalc: " << outcome.problem << '\n';
    return outcome.status;
  }

  std::string cif_cell, cif_group;
  CrystalList cif_crystal;
  if (o.cif) {
    if (!cif_available()) {
      err << "xtalcalc: --cif is not available: this xtalcalc was built without gemmi's CIF reader\n";
      return 2;
    }
    if (std::strcmp(o.cif, "-") == 0 && o.operands.empty() && !o.list.asked()) {
      err << "xtalcalc: --cif - reads the CIF from standard input: give the questions as arguments, or ask for the list\n";
      return 2;
    }
    const CifReading crystal = read_cif(o.cif, in, failed, o.block);
    if (crystal.grave) {
      err << "xtalcalc: " << crystal.problem << '\n';
      return crystal.grave;
    }
    cif_cell = crystal.crystal.cell;
    cif_crystal.name = std::strcmp(o.cif, "-") == 0 ? "standard input" : o.cif;
    cif_crystal.sites = crystal.crystal.sites;
    cif_crystal.title = crystal.crystal.block;
    cif_group = crystal.crystal.space_group;
  }
  const CellReading cell = read_cell(o.cif ? cif_cell.c_str() : o.cell);
  if (cell.grave) {
    err << "xtalcalc: " << (o.cif ? std::string(std::strcmp(o.cif, "-") == 0 ? "standard input" : o.cif) + ": " : "")
        << cell.problem << '\n';
    return cell.grave;
  }
  if (o.list.asked()) {
    if (!o.operands.empty()) {
      err << "xtalcalc: argument " << o.operands.front() << ", " << quoted(argv[o.operands.front()])
          << ": a list of reflections takes no questions\n";
      return 2;
    }
    // The table's name of the CIF's group, which names it again.
    if (o.cif && !reflections::read_group(cif_group, degrees(cell.cell.alpha), degrees(cell.cell.gamma),
                                          cif_crystal.group)) {
      err << "xtalcalc: " << cif_crystal.name << ": the space group " << quoted(cif_group) << " cannot be listed\n";
      return 2;
    }
    ListOptions list = o.list;
    list.title = o.cif ? cif_crystal.title.c_str() : o.cell;
    return run_list(list, cell.cell, o.cif ? &cif_crystal : nullptr, o.tsv, o.header, o.in_radians, out, err);
  }
  if (o.list.centering || o.list.laue || o.list.space_group || o.list.svg || o.list.fwhm) {
    err << "xtalcalc: --"
        << (o.list.centering ? "centering" : o.list.laue ? "laue" : o.list.space_group ? "space-group" : o.list.svg ? "svg" : "fwhm")
        << " is for a list of reflections: give --dmin, --wavelength or --energy with it\n";
    return 2;
  }
  const std::vector<Operand> operands = read_operands(o, argv, cell.cell, outcome);
  if (outcome.status != 0) {
    err << "xtalcalc: " << outcome.problem << '\n';
    return outcome.status;
  }

  Table table(out, o.tsv, o.in_radians, o.header);
  int status = 0;
  auto write = [&](const Row& row, const char* where, long long n) {
    table.write(row);
    if (row.grave) diagnose(table, err, where, n, row);
    status = std::max(status, row.grave);
  };
  for (const Operand& q : operands) {
    if (table.lost()) break;
    write(q.row, "argument", q.place);
  }
  int unread = 0;  // the errno of a read of standard input that failed
  if (o.operands.empty()) {
    if (at_terminal)
      err << "xtalcalc: reading questions from the terminal, one a line, as d 1 1 0 (see --help); " << input_end
          << " ends them\n";
    Lines lines(*in.rdbuf(), failed);
    std::string_view line;
    bool too_long = false;
    std::string_view words[most_indices + 1];
    for (long long n = 1; !table.lost() && lines.next(line, too_long, [&] { table.flush(); }); ++n) {
      if (skipped(line, too_long)) continue;
      line = line.substr(0, line.find('#'));  // a comment after the question
      const int count = split(line, words, most_indices + 1);
      Row row;
      if (too_long) {
        row.word = count > 0 ? words[0] : std::string_view();
        row.question = find_question(row.word.data(), row.word.size());
        row.grave = 2;
        row.problem = "the line is longer than " + std::to_string(Lines::longest) + " characters";
      } else if (count == 0) {  // no-break spaces alone, or before a comment: no word
        answer_row(row, cell.cell, std::string_view(), words + 1, 0);
      } else {
        answer_row(row, cell.cell, words[0], words + 1, count - 1);
      }
      write(row, "line", n);
    }
    unread = lines.read_error();
  }
  table.flush();
  if (table.lost()) {
    err << "xtalcalc: " << table.problem() << '\n';
    return 2;
  }
  if (unread != 0) {
    err << "xtalcalc: " << cannot_read(unread) << '\n';
    return 2;
  }
  return status;
}

}  // namespace xtalcalc::cli
