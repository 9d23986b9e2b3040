#include "reflections/two_theta.hpp"

#include <cctype>
#include <cmath>
#include <limits>

#include "lattice/precision.hpp"

namespace xtalcalc::reflections {

namespace {
constexpr double eps = std::numeric_limits<double>::epsilon();
}  // namespace

// As pymatgen's table of wavelengths has them (pymatgen.analysis.diffraction.xrd,
// WAVELENGTHS), in Angstrom.
const std::vector<Line>& lines() {
  static const std::vector<Line> table = {
      {"CuKa", 1.54184},   {"CuKa2", 1.54439},    {"CuKa1", 1.54056},    {"CuKb1", 1.39222},
      {"MoKa", 0.71073},   {"MoKa2", 0.71359},    {"MoKa1", 0.70930},    {"MoKb1", 0.63229},
      {"CrKa", 2.29100},   {"CrKa2", 2.29361},    {"CrKa1", 2.28970},    {"CrKb1", 2.08487},
      {"FeKa", 1.93735},   {"FeKa2", 1.93998},    {"FeKa1", 1.93604},    {"FeKb1", 1.75661},
      {"CoKa", 1.79026},   {"CoKa2", 1.79285},    {"CoKa1", 1.78896},    {"CoKb1", 1.63079},
      {"AgKa", 0.560885},  {"AgKa2", 0.563813},   {"AgKa1", 0.559421},   {"AgKb1", 0.497082},
  };
  return table;
}

double line_wavelength(const std::string& name) {
  for (const Line& line : lines()) {
    const std::string known = line.name;
    if (known.size() != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < name.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(name[i])) == std::tolower(static_cast<unsigned char>(known[i]));
    if (same) return line.wavelength;
  }
  return std::numeric_limits<double>::quiet_NaN();
}

// x = λ/2d carries the error of d and one rounding; asin multiplies it by its
// condition x/(sqrt(1 - x²) asin x) and adds an ulp or so; the conversion to
// degrees adds two more.
double two_theta(double lambda, double d, double d_error, bool in_radians) {
  const double x = lambda / (2 * d);
  if (!(x <= 1)) return std::numeric_limits<double>::quiet_NaN();
  const double theta = std::asin(x);
  // x is exact where d and the quotient are: at 180 degrees too, whatever the condition.
  const double x_error = d_error == 0 && lattice::detail::exact_product(x, 2 * d, lambda) ? 0 : d_error + eps;
  const double condition = x == 0 ? 1 : x / (std::sqrt((1 - x) * (1 + x)) * theta);
  const double error = (x_error == 0 ? 0 : condition * x_error) + 4 * eps;
  if (!(error <= 1e-8)) return std::numeric_limits<double>::quiet_NaN();
  return in_radians ? 2 * theta : lattice::degrees(2 * theta);
}

void drop_unreachable(List& list, double lambda) {
  while (!list.rows.empty() && lambda > 2 * list.rows.back().d) list.rows.pop_back();
}

}  // namespace xtalcalc::reflections
