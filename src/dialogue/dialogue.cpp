#include "dialogue.hpp"

#include <cstdint>

#include "lattice.hpp"

namespace xtalcalc {

namespace {

using i16 = std::int16_t;

// The angles that a crystal system implies, and the conversions of angles.
// The results depend on these rounded values of pi/2, 2pi/3 and pi: they are
// the program's own, not full precision.
constexpr double right_angle = 1.570796;
constexpr double hexagonal_gamma = 2.094395;
double radians(double degrees) { return (degrees * 3.141593) / 180; }
double degrees(double radians) { return (180 * radians) / 3.141592654; }

// Writes the prompt and reads one answer. A failed read gives 0 (a number out
// of range, the nearest value of the type) and leaves the stream failed, so
// that every later read fails at once and gives 0 too.
template <class T>
T ask(std::istream& in, std::ostream& out, const char* prompt) {
  out << prompt;
  T value{};
  in >> value;
  return value;
}

struct Cell {
  double a = 0, b = 0, c = 0, alpha = 0, beta = 0, gamma = 0;  // edges in Angstrom, angles in radians
};

// Asks for the parameters that the crystal system leaves free, each angle in
// degrees and converted as soon as it is read, then sets the implied ones.
// An unknown system asks for nothing and leaves the cell at zero.
Cell enter_cell(std::istream& in, std::ostream& out, char system) {
  auto length = [&](const char* prompt) { return ask<double>(in, out, prompt); };
  auto angle = [&](const char* prompt) { return radians(ask<double>(in, out, prompt)); };
  const char* const ask_a = "\nInput value for 'a' cell parameter:";
  const char* const ask_b = "\nInput value for 'b' cell parameter:";
  const char* const ask_c = "\nInput value for 'c' cell parameter:";
  const char* const ask_alpha = "\nInput value for 'alpha' in degrees:";
  const char* const ask_beta = "\nInput value for 'beta' in degrees:";
  const char* const ask_gamma = "\nInput value for 'gamma' in degrees:";

  Cell cell;
  switch (system) {
    case '1':  // cubic
      cell.a = length(ask_a);
      cell.b = cell.a, cell.c = cell.a;
      cell.alpha = right_angle, cell.beta = right_angle, cell.gamma = right_angle;
      break;
    case '2':  // tetragonal
      cell.a = length(ask_a);
      cell.c = length(ask_c);
      cell.b = cell.a;
      cell.alpha = right_angle, cell.beta = right_angle, cell.gamma = right_angle;
      break;
    case '3':  // orthorhombic
      cell.a = length(ask_a);
      cell.b = length(ask_b);
      cell.c = length(ask_c);
      cell.alpha = right_angle, cell.beta = right_angle, cell.gamma = right_angle;
      break;
    case '4':  // hexagonal
      cell.a = length(ask_a);
      cell.c = length(ask_c);
      cell.b = cell.a;
      cell.alpha = right_angle, cell.beta = right_angle, cell.gamma = hexagonal_gamma;
      break;
    case '5':  // rhombohedral
      cell.a = length(ask_a);
      cell.alpha = angle(ask_alpha);
      cell.b = cell.a, cell.c = cell.a;
      cell.beta = cell.alpha, cell.gamma = cell.alpha;
      break;
    case '6':  // monoclinic
      cell.a = length(ask_a);
      cell.b = length(ask_b);
      cell.c = length(ask_c);
      cell.beta = angle(ask_beta);
      cell.alpha = right_angle, cell.gamma = right_angle;
      break;
    case '7':  // triclinic
      cell.a = length(ask_a);
      cell.b = length(ask_b);
      cell.c = length(ask_c);
      cell.alpha = angle(ask_alpha);
      cell.beta = angle(ask_beta);
      cell.gamma = angle(ask_gamma);
      break;
  }
  return cell;
}

// The texts of the two angle dialogues, which otherwise run the same course.
struct PairTexts {
  const char* heading1;
  const char* prompts1[3];
  const char* heading2;
  const char* prompts2[3];
};

constexpr PairTexts plane_pair = {
    "\nInput h, k, l of plane 1.", {"\nh1:", "\nk1:", "\nl1:"},
    "\nInput h, k, l of plane 2.", {"\nh2:", "\nk2:", "\nl2:"}};
constexpr PairTexts zone_pair = {
    "\nInput u, v, w of zone 1.", {"\nu1:", "\nv1:", "\nw1:"},
    "\nInput u, v, w of plane 2.", {"\nu2:", "\nv2:", "\nw2:"}};

using AngleFn = double (*)(double, double, double, double, double, double,
                           i16, i16, i16, i16, i16, i16, char);

// Choices 2 and 3: the rhombohedral cell is refused; otherwise two index
// triples are read and the angle between them reported in radians and degrees.
void angle_pair(std::istream& in, std::ostream& out, const Cell& cell, char system,
                const PairTexts& texts, AngleFn angle_between) {
  if (system == '5') {
    out << " Please convert to hexagonal indices and use "
        << "the hexagonal system\n for this calculation.\n";
    return;
  }
  i16 first[3], second[3];
  out << texts.heading1;
  for (int i = 0; i < 3; ++i) first[i] = ask<i16>(in, out, texts.prompts1[i]);
  out << texts.heading2;
  for (int i = 0; i < 3; ++i) second[i] = ask<i16>(in, out, texts.prompts2[i]);

  const double angle = angle_between(cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma,
                                     first[0], first[1], first[2],
                                     second[0], second[1], second[2], system);
  out << "\nThe angle between " << first[0] << first[1] << first[2]
      << " and " << second[0] << second[1] << second[2]
      << " is: " << angle << "radians,\n or " << degrees(angle) << " degrees.\n";
}

}  // namespace

void run_dialogue(std::istream& in, std::ostream& out) {
  in.tie(&out);
  in.unsetf(std::ios_base::basefield);  // integers as literals: 010 is 8, 0x10 is 16

  out << "A program to calculate the spacing between the" << std::endl
      << "crystallographic (hkl) planes, angle between planes," << std::endl
      << "and the angle between zones.\n" << std::endl;
  out << "Is the material:\n"
      << "\n\t(1) Cubic\n"
      << "\t(2) Tetragonal\n"
      << "\t(3) Orthorhomic\n"
      << "\t(4) Hexagonal\n"
      << "\t(5) Rhombohedral\n"
      << "\t(6) Monoclinic\n"
      << "\t(7) Triclinic";
  const char system = ask<char>(in, out, "\nInput number (1-7):");

  const Cell cell = enter_cell(in, out, system);

  out << "\nDo you want to find:"
      << "\n\t (1) the inter planar spacing, d"
      << "\n\t (2) the angle between planes (h1 k1 l1) \n\t\t and (h2 l2 k2), or"
      << "\n\t (3) the interzonal angle between zones \n\t\t (u1 v1 w1) and"
      << "(u2 v2 w2)";
  const i16 choice = ask<i16>(in, out, "\n\nInput (1, 2, 3): ");

  if (choice == 1) {
    out << "\nInput h, k, l of plane.";
    const i16 h = ask<i16>(in, out, "\nh:");
    const i16 k = ask<i16>(in, out, "\nk:");
    const i16 l = ask<i16>(in, out, "\nl:");
    const double d = lattice::spacing(cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma,
                                      h, k, l, system);
    out << "\nthe d spacing is: " << d << " Angstroms\n";
  } else if (choice == 2) {
    angle_pair(in, out, cell, system, plane_pair, lattice::planar_angle);
  } else if (choice == 3) {
    angle_pair(in, out, cell, system, zone_pair, lattice::zonal_angle);
  }

  out << "a = " << cell.a << ", b = " << cell.b << ", c = " << cell.c
      << "\nalpha = " << cell.alpha << ", beta = " << cell.beta << ", gamma = " << cell.gamma;
}

}  // namespace xtalcalc
