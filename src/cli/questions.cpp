/*
 * Answers each question through a plain function that has one shared signature and writes its
 * result into an Answer. A table ties each word to its function, and a caller looks the word up,
 * then passes the entry to the checking function with the cell and its index triples. That
 * function runs the entry's answerer on the cell, repeats it on the near cells if there are some,
 * and turns a number they do not confirm into NaN. Results that are index triples skip this check.
 */
#include "cli/questions.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "lattice/lattice.hpp"

namespace xtalcalc::cli {

namespace {

// The rhombohedral cell's angles are the triclinic ones with a = b = c and
// alpha = beta = gamma.
lattice::Cell angle_cell(const Cell& c) {
  lattice::Cell g = c;
  // Only the copy is relabelled, so the caller's cell keeps its system for the other questions.
  if (g.system == System::rhombohedral) g.system = System::triclinic;
  return g;
}

void d(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  r.values[0] = lattice::bounded_spacing(c.prepared, t[0][0], t[0][1], t[0][2]).d;
}

// Parallel and opposite triples are 0 and pi in every cell read, the
// rhombohedral one too, however thin for its triclinic form.
bool parallel(const i16 (&t)[2][3], Answer& r) {
  // The slot is written even when the triples are not parallel: it then holds NaN, the function
  // returns false, and the caller must overwrite it.
  r.values[0] = lattice::parallel_angle(t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2]);
  return !std::isnan(r.values[0]);
}

void planes(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  if (parallel(t, r)) return;
  r.values[0] = lattice::planar_angle(angle_cell(c), t[0][0], t[0][1], t[0][2],
                                      t[1][0], t[1][1], t[1][2]);
}

void zones(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  if (parallel(t, r)) return;
  r.values[0] = lattice::zonal_angle(angle_cell(c), t[0][0], t[0][1], t[0][2],
                                     t[1][0], t[1][1], t[1][2]);
}

void volume(const Cell& c, const i16 (&)[2][3], Answer& r) {
  r.values[0] = lattice::volume(c);
}

void reciprocal(const Cell& c, const i16 (&)[2][3], Answer& r) {
  const lattice::ReciprocalCell x = lattice::reciprocal_cell(c);
  // This order has to match the columns of the "reciprocal" entry below, lengths first and then
  // angles, since values are paired with columns by position.
  const double values[6] = {x.ar, x.br, x.cr, x.alphar, x.betar, x.gammar};
  std::copy(values, values + 6, r.values);
}

void length(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  r.values[0] = lattice::length(c, t[0][0], t[0][1], t[0][2]);
}

void normal(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  r.values[0] = lattice::normal_angle(c, t[0][0], t[0][1], t[0][2],
                                      t[1][0], t[1][1], t[1][2]);
}

// The zone axis of two planes and the plane of two zone axes alike.
void common(const Cell&, const i16 (&t)[2][3], Answer& r) {
  // Only three indices are set here; the fourth and the values stay as the caller left them.
  const lattice::Indices x = lattice::common_axis(t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2]);
  r.indices[0] = x.i, r.indices[1] = x.j, r.indices[2] = x.k;
}

constexpr Names plane = Names::plane, direction = Names::direction;
constexpr Column angle = {"angle", Unit::angle};

}  // namespace

// In each entry the number of results must equal the count of values its function writes, because
// the near-cell check loops over that many. A result of indices has 0 there.
const Question questions[] = {
    {"d", 1, {plane}, 1, {{"d", Unit::angstrom}}, plane,
     "the spacing of the planes (h k l)", "the cell is too thin for d to be computed to six digits", d},
    {"planes", 2, {plane, plane}, 1, {angle}, plane,
     "the angle between the normals of two planes", "the cell is too thin for the angle between these planes "
     "to be computed to six digits", planes},
    {"zones", 2, {direction, direction}, 1, {angle}, plane,
     "the angle between two zone axes", "the cell is too thin for the angle between these zone axes "
     "to be computed to six digits", zones},
    {"volume", 0, {}, 1, {{"V", Unit::cubic_angstrom}}, plane,
     "the volume of the cell", "the volume cannot be computed to six digits: the cell is too thin, or its volume "
     "lies beyond the doubles", volume},
    {"reciprocal", 0, {}, 6,
     {{"a*", Unit::per_angstrom}, {"b*", Unit::per_angstrom}, {"c*", Unit::per_angstrom},
      {"alpha*", Unit::angle}, {"beta*", Unit::angle}, {"gamma*", Unit::angle}}, plane,
     "the reciprocal cell", "the cell is too thin for the reciprocal cell to be computed to six digits", reciprocal},
    {"length", 1, {direction}, 1, {{"length", Unit::angstrom}}, plane,
     "the length of the lattice vector [u v w]", "the length of [u v w] cannot be computed to six digits: the cell "
     "is too thin, or the length lies beyond the doubles", length},
    {"normal", 2, {plane, direction}, 1, {angle}, plane,
     "the angle between the normal of (h k l) and [u v w]", "the cell is too thin for the angle between this normal "
     "and direction to be computed to six digits", normal},
    {"axis", 2, {plane, plane}, 0, {}, direction,
     "the zone axis [u v w] of two planes, in lowest terms", "", common},
    {"plane", 2, {direction, direction}, 0, {}, plane,
     "the plane (h k l) of two zone axes, in lowest terms", "", common},
};
const int question_count = int(sizeof questions / sizeof questions[0]);

void answer(const Question& q, const Cell& cell, const i16 (&triples)[2][3], Answer& a) {
  q.answer(cell, triples, a);
  // An index triple leaves the values unset, so there is nothing to compare.
  if (cell.near.empty() || q.results == 0) return;
  Answer near[6];
  for (std::size_t i = 0; i < cell.near.size(); ++i) q.answer(cell.near[i], triples, near[i]);
  // Each column is judged alone: for "reciprocal" with two near cells, six passes compare two
  // values each, and an unsteady a* leaves b* as it was.
  for (int v = 0; v < q.results; ++v) {
    double values[6];
    for (std::size_t i = 0; i < cell.near.size(); ++i) values[i] = near[i].values[v];
    if (!steady(cell, a.values[v], values)) a.values[v] = std::numeric_limits<double>::quiet_NaN();
  }
}

const char* letters(Names n, bool four) {
  return n == Names::plane ? (four ? "hkil" : "hkl") : (four ? "UVTW" : "uvw");
}

std::string index_name(const Question& q, char letter, int t) {
  // The test for two triples is needed because an omitted second kind is zero, which equals plane:
  // without it "d" would give "h1". "planes" with 'k' and t = 1 gives "k2", while "normal" mixes
  // kinds and gives plain "h" and "u".
  const bool numbered = q.triples == 2 && q.given[0] == q.given[1];
  return numbered ? std::string{letter, char('1' + t)} : std::string(1, letter);
}

const Question* find_question(const char* word, std::size_t size) {
  // The word needs no terminating null. Lengths are compared first, which keeps "plane" from
  // matching "planes" and the byte comparison within both strings.
  for (const Question& q : questions)
    if (std::strlen(q.word) == size && std::memcmp(q.word, word, size) == 0) return &q;
  return nullptr;
}

}  // namespace xtalcalc::cli
