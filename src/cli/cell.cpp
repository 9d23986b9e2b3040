/*
 * Turns the cell typed after --cell into a Cell, refusing bad text in stages. The text is cut into
 * words, the first picks the crystal system and the rest must match its parameter count before
 * they are read as decimals. Range checks work in degrees; then angles become radians, implied
 * values are filled in and the cell is tested for existence. Last come the precision of each
 * parameter, the prepared sines and cosines and, near a flat cell, the moved neighbours. Those
 * neighbours lie in down-and-up pairs, the order in which steady() reads the values computed from
 * them.
 */
#include "cli/cell.hpp"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "cli/words.hpp"
#include "format/number.hpp"
#include "format/typed.hpp"
#include "lattice/lattice.hpp"

namespace xtalcalc::cli {

namespace {

using lattice::hexagonal_gamma;
using lattice::right_angle;

std::vector<std::string> words(std::string_view typed) {
  std::vector<std::string> found;
  for_each_word(typed, [&](std::string_view w) { found.emplace_back(w); });
  return found;
}

// The system named by its menu number, or by its name or a prefix of it
// shared with no other, in any case; the problem otherwise.
const SystemName* find_system(const std::string& word, std::string& problem) {
  // Kept through the whole loop so that a second match exposes an ambiguous prefix: "t" fits both
  // tetragonal and triclinic and is refused, while "te" fits one.
  const SystemName* found = nullptr;
  std::string lower;
  for (char c : word) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const SystemName& s : lattice::system_names) {
    if (word.size() == 1 && word[0] == char(s.system)) return &s;
    // A word longer than the name fails here too, since substr then yields the whole shorter name.
    if (std::string_view(s.name).substr(0, lower.size()) != lower) continue;
    if (found) {
      problem = "the crystal system " + quoted(word) + " may be " + found->name + " or " + s.name;
      return nullptr;
    }
    found = &s;
  }
  if (!found)
    problem = "the crystal system " + quoted(word) +
              " is none of cubic, tetragonal, orthorhombic, hexagonal, rhombohedral, monoclinic, triclinic (1-7)";
  return found;
}

// How near the angles are to a flat cell, in radians: the least of the
// half-margins of the triclinic angles, the distance of a rhombohedral alpha
// from 120 degrees and of a monoclinic beta from 180.
double flat_margin(const Cell& c) {
  switch (c.system) {
    case System::rhombohedral: return hexagonal_gamma - c.alpha;
    case System::monoclinic: return pi - c.beta;
    case System::triclinic: {
      // Each term reaches zero at one kind of flatness: angles 60, 50 and 110 give s = 110 and s -
      // gamma = 0, and angles summing to 360 give s = 180 and pi - s = 0.
      const double s = 0.5 * (c.alpha + c.beta + c.gamma);
      return std::fmin(std::fmin(s - c.alpha, s - c.beta), std::fmin(s - c.gamma, pi - s));
    }
    // Far above the 1e-3 that read_cell tests, so the remaining systems get no near cells.
    default: return pi;
  }
}

// The cells with each free angle moved 4 ulps down and up, prepared as the cell is.
std::vector<Cell> near_cells(const Cell& c) {
  std::vector<Cell> near;
  const auto move = [](double x, double towards) {
    for (int i = 0; i < 4; ++i) x = std::nextafter(x, towards);
    return x;
  };
  const int angles = c.system == System::triclinic ? 3 : 1;
  for (int i = 0; i < angles; ++i) {
    // Targets for nextafter: 0 lies below every valid angle and 4 above pi, so the first cell of a
    // pair is moved down and the second up.
    for (double towards : {0.0, 4.0}) {
      Cell n = c;
      n.near.clear();
      double* angle = c.system == System::monoclinic || i == 1 ? &n.beta : i == 2 ? &n.gamma : &n.alpha;
      *angle = move(*angle, towards);
      // One typed alpha stands for three angles here, so they must move together or the cell would
      // stop being rhombohedral.
      if (c.system == System::rhombohedral) n.beta = n.gamma = n.alpha;
      // The copy still carries the sines and cosines of the unmoved angle, so they are taken again
      // after the move.
      n.prepared = lattice::spacing_cell(n);
      near.push_back(n);
    }
  }
  return near;
}

// The parameter as typed without a standard uncertainty after it, as the
// (5) of 5.43088(5): digits in parentheses after something.
std::string without_uncertainty(const std::string& t) {
  // The text is returned whole unless at least one digit and nothing else fills the parentheses:
  // "5()" and "(5)" stay as they are and then fail as numbers.
  const std::size_t open = t.rfind('(');
  if (open == std::string::npos || open == 0 || open + 2 >= t.size() || t.back() != ')' ||
      t.find_first_not_of("0123456789", open + 1) != t.size() - 1)
    return t;
  return t.substr(0, open);
}

// The precision of a parameter as typed, a number read: half a unit in its
// last digit, or its standard uncertainty where larger.
double typed_precision(const std::string& t) {
  const std::string n = without_uncertainty(t);
  // Decimals are counted up to the exponent, which then shifts the unit: 1.25e2 has two decimals
  // and exponent 2, so its unit is 1 and its precision 0.5.
  const std::size_t e = n.find_first_of("eE"), point = n.find('.');
  const std::size_t end = e == std::string::npos ? n.size() : e;
  const int decimals = point == std::string::npos || point > end ? 0 : int(end - point - 1);
  const int exponent = e == std::string::npos ? 0 : std::atoi(n.c_str() + e + 1);
  const double unit = std::pow(10.0, exponent - decimals);
  // The uncertainty counts units of the last digit: 5.43088(5) has unit 1e-5 and gives 5e-5. The +
  // 1 skips the opening parenthesis, and atof stops at the closing one.
  const double su = n.size() < t.size() ? std::atof(t.c_str() + n.size() + 1) * unit : 0;
  return std::fmax(unit / 2, su);
}

// Where the cell has a parameter too many for each of its words with a
// decimal comma, as 5,43 of 'cubic 5,43': the note of the first.
std::string decimal_commas(std::string_view typed, std::size_t parameters, int count) {
  std::string note;
  std::size_t commas = 0;
  for_each_word(
      typed,
      [&](std::string_view w) {
        const std::string word(w);
        const std::size_t comma = word.find(',');
        if (comma == std::string::npos || word.find(',', comma + 1) != std::string::npos) return;
        const std::string n = decimal_comma_note(word.substr(0, comma), word.substr(comma));
        if (n.empty()) return;
        if (note.empty()) note = n;
        ++commas;
      },
      false);
  // Each decimal comma splits one parameter into two: 'cubic 5,43' counts 2 parameters where 1 is
  // due, with 1 such comma, so the note explains the excess exactly. Any other count has another
  // cause and gets no note.
  return parameters == commas + std::size_t(count) ? note : "";
}

}  // namespace

Reading read_decimal(const std::string& typed, double& x) {
  // The grammar is checked by hand first because strtod would also accept hexadecimal, inf and
  // nan.
  std::size_t at = typed.size() > 0 && (typed[0] == '+' || typed[0] == '-') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < typed.size() && typed[at] >= '0' && typed[at] <= '9') ++at;
    return at - from;
  };
  // Digits on both sides of the point are summed, so "5." and ".5" pass but "." alone does not.
  std::size_t mantissa = digits();
  if (at < typed.size() && typed[at] == '.') ++at, mantissa += digits();
  bool decimal = mantissa > 0;
  if (decimal && at < typed.size() && (typed[at] == 'e' || typed[at] == 'E')) {
    ++at;
    if (at < typed.size() && (typed[at] == '+' || typed[at] == '-')) ++at;
    decimal = digits() > 0;
  }
  x = 0;
  if (!decimal || at != typed.size()) return Reading::not_a_number;
  x = std::strtod(typed.c_str(), nullptr);
  // Overflow makes strtod return an infinity; a value too small does not fail here.
  return std::isfinite(x) ? Reading::number : Reading::out_of_range;
}

std::string not_decimal_note(const std::string& typed) {
  if (const std::string note = pasted(typed); !note.empty()) return note;
  const std::size_t sign = !typed.empty() && (typed[0] == '+' || typed[0] == '-') ? 1 : 0;
  if (typed.compare(sign, 2, "0x") == 0 || typed.compare(sign, 2, "0X") == 0)
    return " (numbers are decimal here, not hexadecimal)";
  const std::size_t comma = typed.find(',');
  return comma == std::string::npos ? "" : decimal_comma_note(typed.substr(0, comma), typed.substr(comma));
}

CellReading read_cell(std::string_view typed) {
  CellReading r;
  const std::vector<std::string> w = words(typed);
  auto fail = [&](int grave, std::string problem) {
    // Replaced by a graver problem but not by an equal one, so the first fault found at a level is
    // the one reported.
    if (grave > r.grave) r.grave = grave, r.problem = std::move(problem);
  };
  if (w.empty()) {
    fail(2, "the cell is empty: give the crystal system and its parameters, as in --cell 'cubic 4.05'");
    return r;
  }
  std::string problem;
  const SystemName* s = find_system(w[0], problem);
  if (!s) {
    fail(2, problem);
    return r;
  }
  if (int(w.size()) - 1 != s->count) {
    std::string names;
    for (int i = 0; i < s->count; ++i) names += std::string(i ? " " : "") + s->parameters[i];
    fail(2, a_cell(*s) + " takes " + std::to_string(s->count) + " parameter" + (s->count > 1 ? "s" : "") + " (" +
                names + "), not " + std::to_string(w.size() - 1) + decimal_commas(typed, w.size() - 1, s->count));
    return r;
  }

  double p[6] = {};
  for (int i = 0; i < s->count; ++i) {
    const std::string& t = w[i + 1];
    const char* name = s->parameters[i];
    const Reading read = read_decimal(without_uncertainty(t), p[i]);
    if (read == Reading::not_a_number)
      fail(2, std::string("the cell's '") + name + "', " + quoted(t) + ", is not a number" + not_decimal_note(t));
    else if (read == Reading::out_of_range)
      fail(2, std::string("the cell's '") + name + "', " + quoted(t) + ", is out of range");
  }
  // Stops before the range checks, which would otherwise judge the zero or infinity left by a
  // failed reading.
  if (r.grave) return r;

  const bool rhombohedral = s->system == System::rhombohedral;
  const double widest = rhombohedral ? 120 : 180;
  for (int i = 0; i < s->count; ++i) {
    const std::string name = s->parameters[i];
    // A one-letter name is an edge and a longer one an angle, a distinction the conversion and the
    // precision below rely on too.
    if (name.size() == 1 && !(p[i] > 0))
      fail(1, "the edge '" + name + "' = " + text(p[i]) + " is not positive");
    else if (name.size() > 1 && !(p[i] > 0 && p[i] < widest))
      fail(1, "the angle '" + name + "' = " + text(p[i]) + " degrees is not between 0 and " + text(widest) +
                  (rhombohedral ? ", as a rhombohedral cell needs" : ""));
  }

  Cell& c = r.cell;
  // Converted after the range checks, so that their messages show degrees as typed.
  for (int i = 0; i < s->count; ++i)
    if (s->parameters[i][1] != '\0') p[i] = radians(p[i]);
  static_cast<lattice::Cell&>(c) = lattice::implied_cell(s->system, p, right_angle, hexagonal_gamma);
  // An edge or angle out of range leaves the cell with its parameters set but without precision or
  // prepared values; the existence tests need valid ranges.
  if (r.grave) return r;
  if (!lattice::edges_comparable(c))
    fail(1, "the edges " + text(c.a) + ", " + text(c.b) + " and " + text(c.c) +
                " lie more than a factor of 1e50 apart, too far for the formulas");
  else if (!lattice::cell_exists(c))
    fail(1, rhombohedral ? "the angle 'alpha' admits no rhombohedral cell"
                         : "the angles 'alpha', 'beta' and 'gamma' admit no cell");
  for (int i = 0; i < s->count; ++i) {
    const char* name = s->parameters[i];
    // Slots follow a, b, c, alpha, beta, gamma: edges take 0 to 2 from their letter, alpha is
    // known by its second letter and takes 3, beta takes 4 and gamma 5.
    const int at = name[1] == '\0' ? name[0] - 'a' : 3 + (name[1] == 'l' ? 0 : name[0] == 'b' ? 1 : 2);
    c.precision[at] = typed_precision(w[i + 1]) * (at >= 3 ? pi / 180 : 1);
  }
  c.prepared = lattice::spacing_cell(c);
  // A monoclinic beta of 179.95 degrees is about 8.7e-4 radians from flat and gets two near cells;
  // 179.9, at about 1.7e-3, gets none.
  if (r.grave == 0 && flat_margin(c) < 1e-3) c.near = near_cells(c);
  return r;
}

bool steady(const Cell& cell, double v, const double* near_values) {
  double moved = 0;
  // Steps by pairs, so near_values needs one value per near cell in the same order. With v = 2,
  // moves of 1e-8 and 3e-8 in one pair count as 3e-8, above the 2e-8 allowed.
  for (std::size_t i = 0; i < cell.near.size(); i += 2)
    moved += std::fmax(std::fabs(near_values[i] - v), std::fabs(near_values[i + 1] - v));
  return moved <= 1e-8 * std::fabs(v);  // false for NaN
}

}  // namespace xtalcalc::cli
