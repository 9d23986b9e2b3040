#include "dialogue/dialogue.hpp"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <limits>
#include <sstream>
#include <vector>

#include "dialogue/reader.hpp"
#include "format/number.hpp"
#include "format/output.hpp"
#include "lattice/lattice.hpp"

namespace xtalcalc::dialogue {

namespace {

using i16 = std::int16_t;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The angles that a crystal system implies, and the conversions of angles.
// The results depend on these rounded values of pi/2, 2pi/3 and pi: they are
// the program's own, not full precision.
constexpr double right_angle = 1.570796;
constexpr double hexagonal_gamma = 2.094395;
double radians(double deg) { return (deg * 3.141593) / 180; }
double degrees(double rad) { return (180 * rad) / 3.141592654; }

// A question: its prompt, and its name in a diagnostic.
struct Question {
  const char* prompt;
  const char* name;
};

constexpr const char* spacing_result = "the d spacing of these planes";

constexpr Question system_menu = {"\nInput number (1-7):", "the crystal-system menu"};
constexpr Question calculation_menu = {"\n\nInput (1, 2, 3): ", "the calculation menu"};

// One run's streams and how it is going.
struct Run {
  std::ostream& out;
  Outcome outcome;
  Reader reader;

  Run(std::istream& in, std::ostream& o, ReadFailure failed) : out(o), reader(in, outcome, std::move(failed)) {}
};

// Writes the prompt and reads the answer: a char for the crystal system
// code, an i16 for the choice and the indices, a double for the cell
// parameters (Reader::read says what cannot be read, and `real_note` makes
// the note on why a real may have been typed for an integer).
template <class T>
T ask(Run& run, const Question& q, const std::function<std::string()>& real_note = nullptr) {
  run.out << q.prompt;
  flush(run.out, run.outcome);
  return run.reader.read<T>(q.name, real_note);
}

// Answers that were read but give no result, told as about the last answer.
void mistake(Run& run, std::string what) { run.outcome.fail(1, std::move(what), run.reader.asked()); }

// The value that a result line shows: the result of a run that has gone well,
// and nan for one that has not, so that a failed run never shows a number.
// The calculations give NaN for a cell that they cannot compute to six
// digits, which the checks of the cell leave only to a thin cell, and no
// result of six digits lies below the normal doubles. A result is judged
// after the answers, and after what is left on the line of the last one.
double shown(Run& run, double x, const char* what) {
  std::string problem;
  if (std::isnan(x))
    problem = std::string("the cell is too thin for ") + what + " to be computed to six digits";
  else if (std::isinf(x))
    problem = std::string(what) + " is not a finite number";
  else if (std::fabs(x) < std::numeric_limits<double>::min() && (x != 0 || what == spacing_result))
    problem = std::string(what) + ", " + text(x) + ", lies below the normal doubles (2.22507e-308 and up), "
              "where digits are lost";
  if (!problem.empty()) run.outcome.fail(1, problem, run.reader.asked() + 1);
  return run.outcome.status == 0 ? x : nan;
}

using lattice::Cell;
using lattice::System;

constexpr Question ask_a = {"\nInput value for 'a' cell parameter:", "'a'"};
constexpr Question ask_b = {"\nInput value for 'b' cell parameter:", "'b'"};
constexpr Question ask_c = {"\nInput value for 'c' cell parameter:", "'c'"};
constexpr Question ask_alpha = {"\nInput value for 'alpha' in degrees:", "'alpha'"};
constexpr Question ask_beta = {"\nInput value for 'beta' in degrees:", "'beta'"};
constexpr Question ask_gamma = {"\nInput value for 'gamma' in degrees:", "'gamma'"};
// The names of the cell parameters asked for, in order.
struct Asked {
  const char* names[6];
  std::size_t count = 0;
};

// Asks for the parameters that the crystal system leaves free, each angle in
// degrees and converted as soon as it is read, then sets the implied ones;
// `asked` gets the names of those asked for. An unknown system asks for
// nothing and leaves the cell at zero. Edges must be positive, angles between
// 0 and 180 degrees (a rhombohedral one below 120), and the angles must admit
// a cell.
Cell enter_cell(Run& run, System system, Asked& asked) {
  auto length = [&](const Question& q) {
    const double x = ask<double>(run, q);
    asked.names[asked.count++] = q.name;
    if (!(x > 0)) mistake(run, std::string("the edge ") + q.name + " = " + text(x) + " is not positive");
    return x;
  };
  const bool rhombohedral = system == System::rhombohedral;
  const double widest = rhombohedral ? 120 : 180;
  auto angle = [&](const Question& q) {
    const double x = ask<double>(run, q);
    asked.names[asked.count++] = q.name;
    if (!(x > 0 && x < widest))
      mistake(run, std::string("the angle ") + q.name + " = " + text(x) + " degrees is not between 0 and " +
                       text(widest) + (rhombohedral ? ", as a rhombohedral cell needs" : ""));
    return radians(x);
  };

  if (!lattice::known(system)) return Cell{0, 0, 0, 0, 0, 0, system};
  // The free parameters in the table's order, an edge's name one letter.
  const lattice::SystemName& free = lattice::name_of(system);
  double p[6];
  for (int i = 0; i < free.count; ++i) {
    const char* name = free.parameters[i];
    const std::size_t n = std::strlen(name);
    for (const Question* q : {&ask_a, &ask_b, &ask_c, &ask_alpha, &ask_beta, &ask_gamma})  // q->name is 'name'
      if (std::strncmp(q->name + 1, name, n) == 0 && q->name[n + 1] == '\'' && q->name[n + 2] == '\0')
        p[i] = n == 1 ? length(*q) : angle(*q);
  }
  const Cell cell = lattice::implied_cell(system, p, right_angle, hexagonal_gamma);
  if (!lattice::edges_comparable(cell))
    mistake(run, "the edges " + text(cell.a) + ", " + text(cell.b) + " and " + text(cell.c) +
                     " lie more than a factor of 1e50 apart, too far for the formulas");
  if (!lattice::cell_exists(cell))
    mistake(run, rhombohedral ? "the angle 'alpha' admits no rhombohedral cell"
                               : "the angles 'alpha', 'beta' and 'gamma' admit no cell, or one too close to flat "
                                 "(within 1e-12 radians) to be told apart from a flat one");
  return cell;
}

// The note for an answer at the calculation menu that may be one more cell
// parameter: a real, or a number beyond the menu. It names the parameters
// `asked` of the system.
std::string one_too_many(System system, const Asked& asked) {
  std::string note = std::string(" (one cell parameter too many? a ") + lattice::name_of(system).name +
                     " cell asks for ";
  for (std::size_t i = 0; i < asked.count; ++i)
    note += (i == 0 ? "" : i + 1 < asked.count ? ", " : " and ") + std::string(asked.names[i]);
  return note + " only)";
}

// Reads an index triple; the triple 0 0 0 names no plane and no direction.
void ask_triple(Run& run, const Question (&questions)[3], i16 (&triple)[3]) {
  for (int i = 0; i < 3; ++i) triple[i] = ask<i16>(run, questions[i]);
  if (triple[0] == 0 && triple[1] == 0 && triple[2] == 0)
    mistake(run, std::string("the indices ") + questions[0].name + ", " + questions[1].name + ", " +
                     questions[2].name + " are 0 0 0");
}

// The note for answers left over after the indices of a hexagonal cell,
// where each triple was typed as four Miller-Bravais indices: h k i l for a
// plane, i = -(h + k), entered as h k l; U V T W for a direction,
// T = -(U + V), entered as U-T V-T W. Empty where they are not such.
std::string four_indices(std::vector<long> typed, const std::string& left, bool directions) {
  const std::size_t four = typed.size() / 3 * 4;
  std::istringstream items(left);
  for (std::string item; items >> item;) {
    const std::size_t sign = item[0] == '-' || item[0] == '+' ? 1 : 0;
    if (item.size() == sign || item.size() > sign + 5 || item.find_first_not_of("0123456789", sign) != std::string::npos)
      return "";
    const long x = std::atol(item.c_str());
    if (x < INT16_MIN || x > INT16_MAX) return "";
    typed.push_back(x);
  }
  if (typed.size() != four) return "";
  std::string entered;
  for (std::size_t at = 0; at < four; at += 4) {
    const long* q = &typed[at];
    if (q[2] != -(q[0] + q[1])) return "";
    const long shift = directions ? q[2] : 0;
    entered += (at == 0 ? "" : " and ") + std::to_string(q[0] - shift) + " " + std::to_string(q[1] - shift) + " " +
               std::to_string(q[3]);
  }
  return directions ? " (four-index directions U V T W? type U-T V-T W: " + entered + ")"
                    : " (four Miller-Bravais indices h k i l? leave out i = -(h + k): type " + entered + ")";
}

// The indices are the last answers: nothing may be left on their line, or
// the answers go on past them. Typed with four indices for three, each an
// item of its own, they went wrong at the third, which took i or T.
void check_line_end(Run& run, System system, std::initializer_list<long> indices, bool directions) {
  const bool whole = !run.reader.inside_item();
  const std::string left = run.reader.rest_of_line();
  if (left.empty()) return;
  const std::string note = system == System::hexagonal && whole ? four_indices(indices, left, directions) : "";
  const int last = run.reader.asked();
  run.reader.left_over(left, note, note.empty() ? last + 1 : last - int(indices.size()) + 3);
}

// The texts of the two angle dialogues, which otherwise run the same course.
struct PairTexts {
  const char* result;
  bool directions;
  const char* heading1;
  Question first[3];
  const char* heading2;
  Question second[3];
};

constexpr PairTexts plane_pair = {
    "the angle between these planes", false,
    "\nInput h, k, l of plane 1.", {{"\nh1:", "'h1'"}, {"\nk1:", "'k1'"}, {"\nl1:", "'l1'"}},
    "\nInput h, k, l of plane 2.", {{"\nh2:", "'h2'"}, {"\nk2:", "'k2'"}, {"\nl2:", "'l2'"}}};
constexpr PairTexts zone_pair = {
    "the angle between these zone axes", true,
    "\nInput u, v, w of zone 1.", {{"\nu1:", "'u1'"}, {"\nv1:", "'v1'"}, {"\nw1:", "'w1'"}},
    "\nInput u, v, w of plane 2.", {{"\nu2:", "'u2'"}, {"\nv2:", "'v2'"}, {"\nw2:", "'w2'"}}};

using AngleFn = double (*)(const Cell&, i16, i16, i16, i16, i16, i16);

// Choices 2 and 3: the rhombohedral cell is refused; otherwise two index
// triples are read and the angle between them reported in radians and degrees.
void angle_pair(Run& run, const Cell& cell, const PairTexts& texts, AngleFn angle_between) {
  if (cell.system == System::rhombohedral) {
    run.out << " Please convert to hexagonal indices and use "
            << "the hexagonal system\n for this calculation.\n";
    mistake(run, "the rhombohedral system has no angle formulas: enter the crystal on hexagonal axes "
                 "(system 4), or as triclinic (system 7) with a = b = c and alpha = beta = gamma");
    return;
  }
  i16 first[3], second[3];
  run.out << texts.heading1;
  ask_triple(run, texts.first, first);
  run.out << texts.heading2;
  ask_triple(run, texts.second, second);
  check_line_end(run, cell.system, {first[0], first[1], first[2], second[0], second[1], second[2]},
                 texts.directions);

  const double angle = shown(run, angle_between(cell, first[0], first[1], first[2], second[0], second[1], second[2]),
                             texts.result);
  run.out << "\nThe angle between " << first[0] << first[1] << first[2]
          << " and " << second[0] << second[1] << second[2]
          << " is: " << Value{angle} << "radians,\n or " << Value{degrees(angle)} << " degrees.\n";
}

constexpr Question plane[3] = {{"\nh:", "'h'"}, {"\nk:", "'k'"}, {"\nl:", "'l'"}};

}  // namespace

Outcome run_dialogue(std::istream& in, std::ostream& out, ReadFailure failed) {
  Run run(in, out, std::move(failed));

  // Each line of the banner is flushed as it is written.
  for (const char* line : {"A program to calculate the spacing between the\n",
                           "crystallographic (hkl) planes, angle between planes,\n",
                           "and the angle between zones.\n\n"}) {
    out << line;
    flush(out, run.outcome);
  }
  out << "Is the material:\n"
      << "\n\t(1) Cubic\n"
      << "\t(2) Tetragonal\n"
      << "\t(3) Orthorhomic\n"
      << "\t(4) Hexagonal\n"
      << "\t(5) Rhombohedral\n"
      << "\t(6) Monoclinic\n"
      << "\t(7) Triclinic";
  const System system = System(ask<char>(run, system_menu));
  const bool known = lattice::known(system);
  if (!known) mistake(run, "the crystal system " + quoted(std::string(1, char(system))) + " is not one of 1 to 7");

  Asked asked;
  const Cell cell = enter_cell(run, system, asked);
  const auto too_many = [&] { return known ? one_too_many(system, asked) : std::string(); };

  out << "\nDo you want to find:"
      << "\n\t (1) the inter planar spacing, d"
      << "\n\t (2) the angle between planes (h1 k1 l1) \n\t\t and (h2 l2 k2), or"
      << "\n\t (3) the interzonal angle between zones \n\t\t (u1 v1 w1) and"
      << "(u2 v2 w2)";
  const i16 choice = ask<i16>(run, calculation_menu, too_many);

  if (choice == 1) {
    out << "\nInput h, k, l of plane.";
    i16 hkl[3];
    ask_triple(run, plane, hkl);
    check_line_end(run, system, {hkl[0], hkl[1], hkl[2]}, false);
    const double d = shown(run, lattice::spacing(cell, hkl[0], hkl[1], hkl[2]), spacing_result);
    out << "\nthe d spacing is: " << Value{d} << " Angstroms\n";
  } else if (choice == 2) {
    angle_pair(run, cell, plane_pair, lattice::planar_angle);
  } else if (choice == 3) {
    angle_pair(run, cell, zone_pair, lattice::zonal_angle);
  } else {
    mistake(run, "the calculation " + std::to_string(choice) + " is not one of 1, 2 or 3" +
                     (choice > 3 ? too_many() : ""));
  }

  out << "a = " << Value{cell.a} << ", b = " << Value{cell.b} << ", c = " << Value{cell.c}
      << "\nalpha = " << Value{cell.alpha} << ", beta = " << Value{cell.beta}
      << ", gamma = " << Value{cell.gamma};
  flush(out, run.outcome);
  return run.outcome;
}


}  // namespace xtalcalc::dialogue
