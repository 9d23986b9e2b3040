// The cost of each calculation, per crystal system, on a new cell every call,
// side by side with gemmi computing the same result from a new UnitCell; of
// a whole dialogue run over string streams; and of the formatting alone of a
// row of the command line, d and its indices.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <tuple>
#include <vector>

#include "dialogue/dialogue.hpp"
#include "format/number.hpp"
#include "lattice/lattice.hpp"
#include "reflections/listing.hpp"
#include "reflections/reflections.hpp"
#ifdef XTALCALC_HAVE_GEMMI
#include <gemmi/unitcell.hpp>
#endif

namespace {

namespace lattice = xtalcalc::lattice;
namespace reflections = xtalcalc::reflections;
using i16 = std::int16_t;
constexpr double pi = 3.14159265358979323846;

// One call's arguments: the cell in radians as the program passes it, the
// same cell in degrees as gemmi takes it (with the exact 90 and 120 that the
// system implies), and two index triples.
struct Input {
  double a, b, c, alpha, beta, gamma;
  double alpha_deg, beta_deg, gamma_deg;
  i16 p[3], q[3];
};

// A pool of random inputs, cycled through so that no call can be folded or
// its cell kept from the call before.
constexpr std::size_t pool_size = 1024;  // a power of two: the next input is a mask away
std::vector<Input> inputs(char system) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> edge(2, 30), angle(60, 120);
  std::uniform_int_distribution<int> index(-9, 9);
  std::vector<Input> pool(pool_size);
  for (Input& x : pool) {
    x.a = edge(rng), x.b = edge(rng), x.c = edge(rng);
    double al = 90, be = 90, ga = 90;
    if (system == '1') x.b = x.c = x.a;
    if (system == '2' || system == '4') x.b = x.a;
    if (system == '4') ga = 120;
    if (system == '5') x.b = x.c = x.a, al = be = ga = angle(rng);
    if (system == '6') be = angle(rng);
    if (system == '7')  // angles of 60 to 120 degrees make a cell unless they sum to near 360
      do al = angle(rng), be = angle(rng), ga = angle(rng);
      while (al + be + ga > 330);
    x.alpha_deg = al, x.beta_deg = be, x.gamma_deg = ga;
    x.alpha = al * pi / 180, x.beta = be * pi / 180, x.gamma = ga * pi / 180;
    for (int i = 0; i < 3; ++i) x.p[i] = i16(index(rng)), x.q[i] = i16(index(rng));
    x.p[0] |= 1, x.q[1] |= 1;  // never the triple 0 0 0
  }
  return pool;
}

template <class Calculation>
void cycle(benchmark::State& state, char system, Calculation calculation) {
  const std::vector<Input> pool = inputs(system);
  std::size_t n = 0;
  for (auto _ : state) {
    const Input& x = pool[n++ & (pool_size - 1)];
    benchmark::DoNotOptimize(calculation(x, system));
  }
}

lattice::Cell cell(const Input& x, char system) {
  return {x.a, x.b, x.c, x.alpha, x.beta, x.gamma, lattice::System(system)};
}
double spacing(const Input& x, char system) {
  return lattice::spacing(cell(x, system), x.p[0], x.p[1], x.p[2]);
}
double planar_angle(const Input& x, char system) {
  return lattice::planar_angle(cell(x, system), x.p[0], x.p[1], x.p[2], x.q[0], x.q[1], x.q[2]);
}
double zonal_angle(const Input& x, char system) {
  return lattice::zonal_angle(cell(x, system), x.p[0], x.p[1], x.p[2], x.q[0], x.q[1], x.q[2]);
}

#ifdef XTALCALC_HAVE_GEMMI
gemmi::UnitCell unit_cell(const Input& x) {
  return gemmi::UnitCell(x.a, x.b, x.c, x.alpha_deg, x.beta_deg, x.gamma_deg);
}
double angle(const gemmi::Vec3& u, const gemmi::Vec3& v) { return std::acos(u.dot(v) / (u.length() * v.length())); }
double gemmi_spacing(const Input& x, char) { return unit_cell(x).calculate_d({{x.p[0], x.p[1], x.p[2]}}); }
double gemmi_planar_angle(const Input& x, char) {
  const gemmi::UnitCell u = unit_cell(x);
  const gemmi::Mat33 f = u.frac.mat.transpose();
  return angle(f.multiply(gemmi::Vec3(x.p[0], x.p[1], x.p[2])), f.multiply(gemmi::Vec3(x.q[0], x.q[1], x.q[2])));
}
double gemmi_zonal_angle(const Input& x, char) {
  const gemmi::UnitCell u = unit_cell(x);
  return angle(u.orth.mat.multiply(gemmi::Vec3(x.p[0], x.p[1], x.p[2])),
               u.orth.mat.multiply(gemmi::Vec3(x.q[0], x.q[1], x.q[2])));
}
#endif

void whole_dialogue(benchmark::State& state) {
  for (auto _ : state) {
    std::istringstream in("1\n4\n1\n1\n1\n0\n");
    std::ostringstream out;
    xtalcalc::dialogue::run_dialogue(in, out);
    benchmark::DoNotOptimize(out.str().size());
  }
}

// The floor of a row of `xtalcalc -c ... --tsv`: "d", its three indices and
// its spacing written into a buffer, as the table writes them, the spacings
// computed beforehand.
void format_d_row(benchmark::State& state) {
  const std::vector<Input> pool = inputs('7');
  std::vector<double> d;
  for (const Input& x : pool) d.push_back(spacing(x, '7'));
  static char buffer[1 << 16];
  std::size_t used = 0, n = 0;
  for (auto _ : state) {
    if (used > sizeof buffer - 128) used = 0;
    const Input& x = pool[n & (pool_size - 1)];
    char* to = buffer + used;
    *to++ = 'd';
    for (i16 index : x.p) *to++ = '\t', to = std::to_chars(to, to + 8, index).ptr;
    *to++ = '\t';
    to = xtalcalc::write_number(to, d[n++ & (pool_size - 1)]);
    *to++ = '\n';
    used = std::size_t(to - buffer);
    benchmark::DoNotOptimize(buffer[used - 2]);
  }
}

// The limit of a list: bench/run's list, the monoclinic cell 60, 70, 80, 100
// to 1 Angstrom, 350,184 rows, sorted from the order of the loops that find
// them and written, --tsv, to a stream that takes every character and
// keeps none; neither found nor computed. Whatever lists these rows in this
// order does this much at least.
class Discard : public std::streambuf {
 protected:
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
  int_type overflow(int_type c) override { return traits_type::not_eof(c); }
};

void list_sort_and_write(benchmark::State& state) {
  constexpr double deg = pi / 180;
  const reflections::List list = reflections::list({60, 70, 80, 90 * deg, 100 * deg, 90 * deg, lattice::System::monoclinic}, 'P', 1);
  std::vector<reflections::Reflection> found = list.rows;  // in the order of the loops: h, k and l rising
  std::sort(found.begin(), found.end(), [](const reflections::Reflection& x, const reflections::Reflection& y) {
    return std::tie(x.h, x.k, x.l) < std::tie(y.h, y.k, y.l);
  });
  reflections::List rows;
  Discard discard;
  std::ostream out(&discard);
  for (auto _ : state) {
    state.PauseTiming();
    rows.rows = found;
    state.ResumeTiming();
    reflections::sort(rows.rows);
    benchmark::DoNotOptimize(reflections::write(out, rows, std::nan(""), true).problem.size());
  }
}

const struct {
  char code;
  const char* name;
} systems[] = {{'1', "cubic"}, {'2', "tetragonal"}, {'3', "orthorhombic"}, {'4', "hexagonal"},
               {'5', "rhombohedral"}, {'6', "monoclinic"}, {'7', "triclinic"}};

using CalculationFn = double (*)(const Input&, char);

void add(const std::string& calculation, const char* side, const char* system_name, char system, CalculationFn fn) {
  benchmark::RegisterBenchmark((calculation + "/" + system_name + "/" + side).c_str(),
                               [=](benchmark::State& state) { cycle(state, system, fn); });
}

}  // namespace

int main(int argc, char** argv) {
  const struct {
    const char* name;
    CalculationFn ours, gemmi;
  } calculations[] = {
#ifdef XTALCALC_HAVE_GEMMI
      {"spacing", spacing, gemmi_spacing},
      {"planar_angle", planar_angle, gemmi_planar_angle},
      {"zonal_angle", zonal_angle, gemmi_zonal_angle},
#else
      {"spacing", spacing, nullptr},
      {"planar_angle", planar_angle, nullptr},
      {"zonal_angle", zonal_angle, nullptr},
#endif
  };
  for (const auto& calculation : calculations)
    for (const auto& s : systems) {
      if (calculation.name != std::string("spacing") && s.code == '5') continue;  // 999, nothing computed
      add(calculation.name, "xtalcalc", s.name, s.code, calculation.ours);
      if (calculation.gemmi) add(calculation.name, "gemmi", s.name, s.code, calculation.gemmi);
    }
  benchmark::RegisterBenchmark("dialogue/cubic_example", whole_dialogue);
  benchmark::RegisterBenchmark("format/d_row", format_d_row);
  benchmark::RegisterBenchmark("list/sort_and_write", list_sort_and_write)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
