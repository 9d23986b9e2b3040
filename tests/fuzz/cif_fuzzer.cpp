// Feeds arbitrary bytes as the CIF of --cif on standard input, with two
// questions as arguments, and checks that a CIF that can be used answers
// both, with nothing on standard error, and that one that cannot answers
// none, with one line that names standard input and a status of 1 or 2.
// Where it is read, its atoms' |F| and I of a few rows, whatever the sites
// hold: each a number or nan, |F| at least 0, I from 0 to 100.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "cli/cell.hpp"
#include "cli/cif.hpp"
#include "cli/command_line.hpp"
#include "crystal/structure.hpp"
#include "lattice/lattice.hpp"
#include "reflections/space_group.hpp"

namespace {

void intensities(const std::string& text) {
  std::istringstream in(text);
  const xtalcalc::cli::CifReading r = xtalcalc::cli::read_cif("-", in, nullptr, nullptr);
  if (r.grave) return;
  const xtalcalc::cli::CellReading cell = xtalcalc::cli::read_cell(r.crystal.cell);
  xtalcalc::reflections::Group group;
  if (cell.grave || !xtalcalc::reflections::read_group(r.crystal.space_group, xtalcalc::lattice::degrees(cell.cell.alpha),
                                                         xtalcalc::lattice::degrees(cell.cell.gamma), group))
    return;
  const xtalcalc::crystal::Structure s = xtalcalc::crystal::structure(r.crystal.sites, group, cell.cell);
  if (!s.problem.empty()) return;
  xtalcalc::reflections::List list;
  const std::int16_t hkl[][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {2, -1, 3}, {-3, 2, 5}, {120, 7, -40}};
  for (const auto& h : hkl) {
    const double d = xtalcalc::lattice::spacing(cell.cell, h[0], h[1], h[2]);
    if (d > 0) list.rows.push_back({h[0], h[1], h[2], 2, 40, d});
  }
  const double lambda = list.rows.empty() ? 1 : list.rows.back().d;  // every row within reach
  const xtalcalc::crystal::Intensities in_rows = xtalcalc::crystal::intensities(s, list, lambda);
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    if (!(std::isnan(in_rows.f[i]) || in_rows.f[i] >= 0)) std::abort();
    if (!(std::isnan(in_rows.i[i]) || (in_rows.i[i] >= 0 && in_rows.i[i] <= 100))) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  intensities(text);
  const char* args[] = {"xtalcalc", "--cif", "-", "--tsv", "d 1 1 1", "volume"};
  std::istringstream in(text);
  std::ostringstream out, err;
  const int status = xtalcalc::cli::run(6, args, in, out, err);
  const std::string o = out.str(), e = err.str();
  if (status == 0) {
    if (!e.empty() || o.compare(0, 8, "d\t1\t1\t1\t") != 0 || o.find("\nvolume\t") == std::string::npos) std::abort();
    return 0;
  }
  // A row without an answer (a cell too thin for d) is the only one that answers.
  if (status == 1 && !o.empty()) return 0;
  if (status < 1 || status > 2 || !o.empty()) std::abort();
  if (e.compare(0, 25, "xtalcalc: standard input:") != 0 || e.find('\n') != e.size() - 1 ||
      e.find('\r') != std::string::npos)
    std::abort();
  return 0;
}
