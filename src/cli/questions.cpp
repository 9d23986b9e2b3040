#include "questions.hpp"

#include <cstring>

#include "lattice.hpp"

namespace xtalcalc::cli {

namespace {

// The rhombohedral cell's angles are the triclinic ones with a = b = c and
// alpha = beta = gamma.
char angle_system(const Cell& c) { return c.system->code == '5' ? '7' : c.system->code; }

void d(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  r.values[0] = lattice::spacing(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, t[0][0], t[0][1], t[0][2], c.system->code);
}

void planes(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  r.values[0] = lattice::planar_angle(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, t[0][0], t[0][1], t[0][2],
                                      t[1][0], t[1][1], t[1][2], angle_system(c));
}

void zones(const Cell& c, const i16 (&t)[2][3], Answer& r) {
  r.values[0] = lattice::zonal_angle(c.a, c.b, c.c, c.alpha, c.beta, c.gamma, t[0][0], t[0][1], t[0][2],
                                     t[1][0], t[1][1], t[1][2], angle_system(c));
}

constexpr Names plane = Names::plane, direction = Names::direction;
constexpr Column angle = {"angle", Unit::angle};

}  // namespace

const Question questions[] = {
    {"d", 1, {plane}, 1, {{"d", Unit::angstrom}}, plane,
     "the spacing of the planes (h k l)", "the cell is too thin for d to be computed to six digits", d},
    {"planes", 2, {plane, plane}, 1, {angle}, plane,
     "the angle between the normals of two planes", "the cell is too thin for the angle between these planes "
     "to be computed to six digits", planes},
    {"zones", 2, {direction, direction}, 1, {angle}, plane,
     "the angle between two zone axes", "the cell is too thin for the angle between these zone axes "
     "to be computed to six digits", zones},
};
const int question_count = int(sizeof questions / sizeof questions[0]);

const Question* find_question(const char* word, std::size_t size) {
  for (const Question& q : questions)
    if (std::strlen(q.word) == size && std::memcmp(q.word, word, size) == 0) return &q;
  return nullptr;
}

}  // namespace xtalcalc::cli
