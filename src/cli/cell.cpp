#include "cell.hpp"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "lattice.hpp"
#include "number.hpp"
#include "reader.hpp"
#include "words.hpp"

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
  const SystemName* found = nullptr;
  std::string lower;
  for (char c : word) lower += char(std::tolower(static_cast<unsigned char>(c)));
  for (const SystemName& s : lattice::system_names) {
    if (word.size() == 1 && word[0] == char(s.system)) return &s;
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
      const double s = 0.5 * (c.alpha + c.beta + c.gamma);
      return std::fmin(std::fmin(s - c.alpha, s - c.beta), std::fmin(s - c.gamma, pi - s));
    }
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
    for (double towards : {0.0, 4.0}) {
      Cell n = c;
      n.near.clear();
      double* angle = c.system == System::monoclinic || i == 1 ? &n.beta : i == 2 ? &n.gamma : &n.alpha;
      *angle = move(*angle, towards);
      if (c.system == System::rhombohedral) n.beta = n.gamma = n.alpha;
      n.prepared = lattice::spacing_cell(n);
      near.push_back(n);
    }
  }
  return near;
}

}  // namespace

CellReading read_cell(std::string_view typed) {
  CellReading r;
  const std::vector<std::string> w = words(typed);
  auto fail = [&](int grave, std::string problem) {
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
    fail(2, a_cell(*s) + " takes " + std::to_string(s->count) + " parameter" +
                (s->count > 1 ? "s" : "") + " (" + names + "), not " + std::to_string(w.size() - 1));
    return r;
  }

  double p[6] = {};
  for (int i = 0; i < s->count; ++i) {
    const std::string& t = w[i + 1];
    const char* name = s->parameters[i];
    char* end = nullptr;
    errno = 0;
    p[i] = std::strtod(t.c_str(), &end);
    if (end != t.c_str() + t.size() || (!std::isfinite(p[i]) && errno != ERANGE))
      fail(2, std::string("the cell's '") + name + "', " + quoted(t) + ", is not a number");
    else if (!std::isfinite(p[i]))
      fail(2, std::string("the cell's '") + name + "', " + quoted(t) + ", is out of range");
  }
  if (r.grave) return r;

  const bool rhombohedral = s->system == System::rhombohedral;
  const double widest = rhombohedral ? 120 : 180;
  for (int i = 0; i < s->count; ++i) {
    const std::string name = s->parameters[i];
    if (name.size() == 1 && !(p[i] > 0))
      fail(1, "the edge '" + name + "' = " + text(p[i]) + " is not positive");
    else if (name.size() > 1 && !(p[i] > 0 && p[i] < widest))
      fail(1, "the angle '" + name + "' = " + text(p[i]) + " degrees is not between 0 and " + text(widest) +
                  (rhombohedral ? ", as a rhombohedral cell needs" : ""));
  }

  Cell& c = r.cell;
  for (int i = 0; i < s->count; ++i)
    if (s->parameters[i][1] != '\0') p[i] = radians(p[i]);
  static_cast<lattice::Cell&>(c) = lattice::implied_cell(s->system, p, right_angle, hexagonal_gamma);
  if (r.grave) return r;
  if (!lattice::edges_comparable(c))
    fail(1, "the edges " + text(c.a) + ", " + text(c.b) + " and " + text(c.c) +
                " lie more than a factor of 1e50 apart, too far for the formulas");
  else if (!lattice::cell_exists(c))
    fail(1, rhombohedral ? "the angle 'alpha' admits no rhombohedral cell"
                         : "the angles 'alpha', 'beta' and 'gamma' admit no cell");
  c.prepared = lattice::spacing_cell(c);
  if (r.grave == 0 && flat_margin(c) < 1e-3) c.near = near_cells(c);
  return r;
}

bool steady(const Cell& cell, double v, const double* near_values) {
  double moved = 0;
  for (std::size_t i = 0; i < cell.near.size(); i += 2)
    moved += std::fmax(std::fabs(near_values[i] - v), std::fabs(near_values[i + 1] - v));
  return moved <= 1e-8 * std::fabs(v);  // false for NaN
}

}  // namespace xtalcalc::cli
