#include "crystal/structure.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "lattice/lattice.hpp"
#include "lattice/precision.hpp"

namespace xtalcalc::crystal {

namespace {

constexpr double eps = std::numeric_limits<double>::epsilon();
constexpr double two_pi = 2 * lattice::pi;

// The six of a symmetric 3x3 tensor in the order 11 22 33 12 13 23.
constexpr int pair_of[6][2] = {{0, 0}, {1, 1}, {2, 2}, {0, 1}, {0, 2}, {1, 2}};

// An operation of the group on x: x' = R x + t/24.
struct Motion {
  int R[3][3];
  int t[3];
};

// The copy of x that m makes, as its move d from x to the nearest of its
// lattice images.
struct Image {
  double d[3];
};
Image image(const Motion& m, const double* x) {
  Image im;
  for (int i = 0; i < 3; ++i) {
    double y = m.t[i] / 24.0;
    for (int j = 0; j < 3; ++j) y += m.R[i][j] * x[j];
    im.d[i] = y - x[i];
    im.d[i] -= std::nearbyint(im.d[i]);
  }
  return im;
}

// The operations that move x less than special_distance, by the metric G.
std::vector<std::size_t> within(const std::vector<Motion>& whole, const double* x, const double (&G)[3][3]) {
  std::vector<std::size_t> found;
  for (std::size_t g = 0; g < whole.size(); ++g) {
    const Image im = image(whole[g], x);
    double d2 = 0;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) d2 += im.d[i] * G[i][j] * im.d[j];
    if (d2 < special_distance * special_distance) found.push_back(g);
  }
  return found;
}

// The operations of the group that those given generate, sorted: their
// products, R1 R2 and R1 t2 + t1 modulo whole cells, until none is new.
std::vector<std::size_t> closure(const std::vector<Motion>& whole, std::vector<std::size_t> set) {
  const auto index_of = [&](const Motion& m) {
    for (std::size_t g = 0; g < whole.size(); ++g)
      if (std::equal(&m.R[0][0], &m.R[0][0] + 9, &whole[g].R[0][0]) && std::equal(m.t, m.t + 3, whole[g].t)) return g;
    return whole.size();
  };
  for (std::size_t at = 0; at < set.size(); ++at)
    for (std::size_t with = 0; with <= at; ++with)
      for (const auto& [p, q] : {std::pair{set[at], set[with]}, std::pair{set[with], set[at]}}) {
        Motion m{};
        for (int i = 0; i < 3; ++i) {
          int t = whole[p].t[i];
          for (int j = 0; j < 3; ++j) {
            t += whole[p].R[i][j] * whole[q].t[j];
            for (int k = 0; k < 3; ++k) m.R[i][j] += whole[p].R[i][k] * whole[q].R[k][j];
          }
          m.t[i] = (t % 24 + 24) % 24;
        }
        const std::size_t g = index_of(m);
        if (g < whole.size() && std::find(set.begin(), set.end(), g) == set.end()) set.push_back(g);
      }
  std::sort(set.begin(), set.end());
  return set;
}

}  // namespace

Structure structure(const std::vector<Site>& sites, const reflections::Group& group, const lattice::Cell& cell) {
  Structure s;
  s.operations.push_back(reflections::Group::Operation{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {0, 0, 0}});
  s.operations.insert(s.operations.end(), group.operations.begin(), group.operations.end());
  s.centering_count = 1 + int(group.translations.size());
  std::vector<std::array<int, 3>> centering{{0, 0, 0}};
  centering.insert(centering.end(), group.translations.begin(), group.translations.end());

  // The metric tensor, for distances, and U* = N U N, N = diag(a*, b*, c*).
  const double ca = std::cos(cell.alpha), cb = std::cos(cell.beta), cg = std::cos(cell.gamma);
  const double G[3][3] = {{cell.a * cell.a, cell.a * cell.b * cg, cell.a * cell.c * cb},
                          {cell.a * cell.b * cg, cell.b * cell.b, cell.b * cell.c * ca},
                          {cell.a * cell.c * cb, cell.b * cell.c * ca, cell.c * cell.c}};
  const lattice::ReciprocalCell r = lattice::reciprocal_cell(cell);
  const double N[3] = {r.ar, r.br, r.cr};

  // Every operation of the group, the centering's translations with each;
  // the identity first.
  std::vector<Motion> whole;
  for (const reflections::Group::Operation& o : s.operations)
    for (const std::array<int, 3>& c : centering) {
      Motion m{};
      for (int i = 0; i < 3; ++i) {
        m.t[i] = ((o.t[i] + c[i]) % 24 + 24) % 24;
        for (int j = 0; j < 3; ++j) m.R[i][j] = o.m[j][i];
      }
      whole.push_back(m);
    }

  for (const Site& site : sites) {
    Atom atom{};
    Scattering k;
    if (!scattering_of(site.type, k)) {
      s.problem = "the site '" + site.label + "' is of the type '" + site.type +
                  "', which names no element of the table of scattering factors";
      return s;
    }
    atom.kind = -1;
    for (std::size_t i = 0; i < s.kinds.size() && atom.kind < 0; ++i)
      if (std::equal(k.a, k.a + 4, s.kinds[i].a) && std::equal(k.b, k.b + 4, s.kinds[i].b) && k.c == s.kinds[i].c)
        atom.kind = int(i);
    if (atom.kind < 0) atom.kind = int(s.kinds.size()), s.kinds.push_back(k);

    double U[3][3] = {};
    if (site.aniso) {
      for (int p = 0; p < 6; ++p) {
        if (std::isnan(site.u[p])) {
          s.problem = "the anisotropic U of the site '" + site.label + "' lacks some of U11 U22 U33 U12 U13 U23";
          return s;
        }
        const int i = pair_of[p][0], j = pair_of[p][1];
        U[i][j] = U[j][i] = site.u[p] * N[i] * N[j];
      }
    }

    // The site's symmetry: the group that the operations moving it less than
    // special_distance generate, the mean of its copies under that group the
    // exact position, fixed by it, and again from there until no operation
    // more comes within the distance; the mean of their U* its U*.
    double x[3] = {site.x, site.y, site.z};
    std::vector<std::size_t> kept;
    for (int round = 0; round < 8; ++round) {
      std::vector<std::size_t> near = closure(whole, within(whole, x, G));
      if (near.empty()) break;  // a NaN coordinate: no copy is near
      const bool same = near == kept;
      kept = std::move(near);
      double sum[3] = {};
      for (std::size_t g : kept) {
        const Image im = image(whole[g], x);
        for (int i = 0; i < 3; ++i) sum[i] += x[i] + im.d[i];
      }
      for (int i = 0; i < 3; ++i) x[i] = sum[i] / double(kept.size());
      if (same) break;
    }
    if (kept.empty()) kept = {0};  // the identity alone
    const double n = double(kept.size());
    double u_sum[3][3] = {};
    for (std::size_t g : kept)
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          for (int p = 0; p < 3; ++p)
            for (int q = 0; q < 3; ++q) u_sum[i][j] += whole[g].R[i][p] * U[p][q] * whole[g].R[j][q];
    std::copy(x, x + 3, atom.x);
    atom.weight = site.occupancy / n;
    atom.aniso = site.aniso;
    atom.b = site.aniso || std::isnan(site.u_iso) ? 0 : 8 * lattice::pi * lattice::pi * site.u_iso;
    for (int p = 0; p < 6; ++p)
      atom.beta[p] = site.aniso ? 2 * lattice::pi * lattice::pi * u_sum[pair_of[p][0]][pair_of[p][1]] / n : 0;
    s.atoms.push_back(atom);
  }
  return s;
}

namespace {

// exp(2 pi i n x) for n from -most to most, exact but for the sine and
// cosine: n x is split into its double and its rounding error (Dekker's
// product of Veltkamp's halves), and the whole turns taken off exactly.
void phases(double x, int most, double* re, double* im, std::size_t stride) {
  x -= std::floor(x);  // exact: a coordinate of any size modulo 1
  double xh, xl;
  lattice::detail::split(x, xh, xl);
  for (int n = -most; n <= most; ++n) {
    const double nd = n;  // |n| < 2^26: its halves are n and 0
    const double p = nd * x;
    const double e = ((nd * xh - p) + nd * xl);
    const double turn = (p - std::nearbyint(p)) + e;
    const std::size_t at = std::size_t(n + most) * stride;
    re[at] = std::cos(two_pi * turn);
    im[at] = std::sin(two_pi * turn);
  }
}

}  // namespace

Intensities intensities(const Structure& s, const reflections::List& list, double lambda, double memory) {
  const std::size_t rows = list.rows.size(), atoms = s.atoms.size(), ops = s.operations.size();
  Intensities out;
  out.f.assign(rows, 0);
  if (!std::isnan(lambda)) out.i.assign(rows, 0);
  if (rows == 0) return out;

  // The largest index of each axis that an operation makes of a row.
  int most[3] = {0, 0, 0};
  for (const reflections::Reflection& r : list.rows)
    for (const reflections::Group::Operation& o : s.operations)
      for (int i = 0; i < 3; ++i)
        most[i] = std::max(most[i], std::abs(o.m[i][0] * r.h + o.m[i][1] * r.k + o.m[i][2] * r.l));

  // exp(2 pi i h.t) for h.t in 24ths.
  double t_re[24], t_im[24];
  for (int n = 0; n < 24; ++n) t_re[n] = std::cos(two_pi * n / 24), t_im[n] = std::sin(two_pi * n / 24);

  // The isotropic factors that the atoms share: each kind's f0 and each B.
  std::vector<double> bs;
  std::vector<std::size_t> b_of(atoms);
  for (std::size_t a = 0; a < atoms; ++a) {
    const double b = s.atoms[a].b;
    b_of[a] = std::size_t(std::find(bs.begin(), bs.end(), b) - bs.begin());
    if (b_of[a] == bs.size()) bs.push_back(b);
  }
  std::vector<double> f(s.kinds.size()), f_abs(s.kinds.size()), f_error(s.kinds.size()), t(bs.size()),
      t_error(bs.size());

  // The sum by blocks of atoms, whose tables of phases take at most `memory`.
  // Each sum is compensated (Knuth's two-sum; Ogita, Rump and Oishi's Sum2):
  // its error is eps of the sum and (n eps)^2 of the sum of |term|, beside
  // the rounding of each term: its phase, three entries of the tables (an
  // angle within pi eps, its sine and cosine within eps/2 each) and their
  // two products, within 20 eps of |term|; 6 eps more for the products with
  // the atom's factor and the operation's translation; and the factor's own
  // error, from f0 and T, each an exp of an argument whose relative error is
  // that of s^2 (3 eps, and twice that of d).
  std::vector<double> re(rows, 0), im(rows, 0), re_low(rows, 0), im_low(rows, 0), size(rows, 0);
  const double per_atom = 16.0 * (2.0 * (most[0] + most[1] + most[2]) + 3);
  const std::size_t block = std::max<std::size_t>(1, std::size_t(std::min(memory / per_atom, double(atoms))));
  std::vector<double> table[3][2];
  std::vector<double> factor(block), absolute(block), error(block);
  const double terms = double(ops) * double(atoms), compensation = 26 + terms * terms * eps;
  const auto add = [](double& sum, double& low, double x) {
    double e;
    sum = lattice::detail::two_sum(sum, x, e);
    low += e;
  };
  for (std::size_t first = 0; first < atoms; first += block) {
    const std::size_t n = std::min(block, atoms - first);
    for (int axis = 0; axis < 3; ++axis)
      for (std::vector<double>& table_part : table[axis]) table_part.assign(std::size_t(2 * most[axis] + 1) * n, 0);
    for (std::size_t a = 0; a < n; ++a)
      for (int axis = 0; axis < 3; ++axis)
        phases(s.atoms[first + a].x[axis], most[axis], table[axis][0].data() + a, table[axis][1].data() + a, n);
    bool aniso = false;
    for (std::size_t a = 0; a < n; ++a) aniso = aniso || s.atoms[first + a].aniso;

    for (std::size_t row = 0; row < rows; ++row) {
      const reflections::Reflection& r = list.rows[row];
      const double s2 = 1 / (4 * r.d * r.d), s2_error = 3 * eps + 2 * reflections::d_error(r);
      for (std::size_t k = 0; k < s.kinds.size(); ++k) {
        const Scattering& kind = s.kinds[k];
        f[k] = kind.c, f_abs[k] = std::fabs(kind.c), f_error[k] = 0;
        for (int g = 0; g < 4; ++g) {
          const double e = kind.a[g] * std::exp(-kind.b[g] * s2);
          f[k] += e, f_abs[k] += std::fabs(e);
          f_error[k] += std::fabs(e) * (2 * eps + std::fabs(kind.b[g]) * s2 * (s2_error + eps));
        }
        f_error[k] += 4 * eps * f_abs[k];
      }
      for (std::size_t j = 0; j < bs.size(); ++j) {
        t[j] = std::exp(-bs[j] * s2);
        t_error[j] = eps + std::fabs(bs[j]) * s2 * (s2_error + eps);
      }
      double bound = 0;  // the bound on the error of the sum
      for (std::size_t a = 0; a < n; ++a) {
        const Atom& atom = s.atoms[first + a];
        const std::size_t k = std::size_t(atom.kind), j = b_of[first + a];
        factor[a] = atom.weight * f[k] * t[j];
        absolute[a] = std::fabs(atom.weight) * f_abs[k] * t[j];
        error[a] = std::fabs(atom.weight) * t[j] * (f_error[k] + f_abs[k] * t_error[j]) + compensation * eps * absolute[a];
        if (!atom.aniso) bound += double(ops) * error[a];
      }
      double F_re = 0, F_im = 0, F_re_low = 0, F_im_low = 0;
      for (const reflections::Group::Operation& o : s.operations) {
        const int h[3] = {o.m[0][0] * r.h + o.m[0][1] * r.k + o.m[0][2] * r.l,
                          o.m[1][0] * r.h + o.m[1][1] * r.k + o.m[1][2] * r.l,
                          o.m[2][0] * r.h + o.m[2][1] * r.k + o.m[2][2] * r.l};
        const double* x_re = table[0][0].data() + std::size_t(h[0] + most[0]) * n;
        const double* x_im = table[0][1].data() + std::size_t(h[0] + most[0]) * n;
        const double* y_re = table[1][0].data() + std::size_t(h[1] + most[1]) * n;
        const double* y_im = table[1][1].data() + std::size_t(h[1] + most[1]) * n;
        const double* z_re = table[2][0].data() + std::size_t(h[2] + most[2]) * n;
        const double* z_im = table[2][1].data() + std::size_t(h[2] + most[2]) * n;
        double sum_re = 0, sum_im = 0, low_re = 0, low_im = 0;
        for (std::size_t a = 0; a < n; ++a) {
          double w = factor[a];
          if (aniso && s.atoms[first + a].aniso) {
            const double* b = s.atoms[first + a].beta;
            const double q = b[0] * h[0] * h[0] + b[1] * h[1] * h[1] + b[2] * h[2] * h[2] +
                             2 * (b[3] * h[0] * h[1] + b[4] * h[0] * h[2] + b[5] * h[1] * h[2]);
            const double q_abs = std::fabs(b[0] * h[0] * h[0]) + std::fabs(b[1] * h[1] * h[1]) +
                                 std::fabs(b[2] * h[2] * h[2]) + 2 * std::fabs(b[3] * h[0] * h[1]) +
                                 2 * std::fabs(b[4] * h[0] * h[2]) + 2 * std::fabs(b[5] * h[1] * h[2]);
            const double damping = std::exp(-q);
            w *= damping;
            bound += damping * (error[a] + absolute[a] * eps * (2 + 6 * q_abs));
          }
          const double xy_re = x_re[a] * y_re[a] - x_im[a] * y_im[a];
          const double xy_im = x_re[a] * y_im[a] + x_im[a] * y_re[a];
          add(sum_re, low_re, w * (xy_re * z_re[a] - xy_im * z_im[a]));
          add(sum_im, low_im, w * (xy_re * z_im[a] + xy_im * z_re[a]));
        }
        sum_re += low_re, sum_im += low_im;
        const int ht = ((r.h * o.t[0] + r.k * o.t[1] + r.l * o.t[2]) % 24 + 24) % 24;
        add(F_re, F_re_low, sum_re * t_re[ht]);
        add(F_re, F_re_low, -sum_im * t_im[ht]);
        add(F_im, F_im_low, sum_re * t_im[ht]);
        add(F_im, F_im_low, sum_im * t_re[ht]);
      }
      add(re[row], re_low[row], F_re + F_re_low);
      add(im[row], im_low[row], F_im + F_im_low);
      size[row] += bound;
    }
  }

  // |F|, with the relative bound of its error; NaN beyond the doubles too.
  std::vector<double> F_error(rows, 0);
  double largest = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    const double F = s.centering_count * std::hypot(re[row] + re_low[row], im[row] + im_low[row]);
    // Each operation may also lose up to the least subnormal to underflow.
    const double error = s.centering_count * (size[row] + 16 * terms * std::numeric_limits<double>::denorm_min()) +
                         8 * eps * F;
    if (!std::isfinite(F) || !std::isfinite(error)) {
      out.f[row] = std::nan("");
    } else if (F <= error) {
      out.f[row] = 0;
    } else if (error > 1e-8 * F) {
      out.f[row] = std::nan("");
    } else {
      out.f[row] = F;
      F_error[row] = error / F + 2 * eps;
      largest = std::max(largest, F);
    }
    if (std::isnan(out.f[row])) ++out.without_digits;
  }
  if (out.i.empty()) return out;

  // I = m LP |F|^2, of |F| over the largest so that it holds any |F| the
  // doubles do, and its relative bound; NaN where it falls below the normal
  // doubles, as it would for an |F| 1e-160 of the largest.
  std::vector<double> i_error(rows, 0);
  double strongest = 0, strongest_error = 0;
  for (std::size_t row = 0; row < rows; ++row) {
    const reflections::Reflection& r = list.rows[row];
    const double x = lambda / (2 * r.d);  // sin theta
    const double x_error = reflections::d_error(r) + eps;
    const double cos_2theta = 1 - 2 * x * x, cos_theta = std::sqrt((1 - x) * (1 + x));
    const double lp = (1 + cos_2theta * cos_2theta) / (x * x * cos_theta);
    const double lp_error = x_error * (6 + x * x / ((1 - x) * (1 + x))) + 16 * eps;
    const double F = largest > 0 ? out.f[row] / largest : out.f[row];
    out.i[row] = r.multiplicity * lp * F * F;
    i_error[row] = F == 0 ? 0 : 2 * F_error[row] + lp_error + 8 * eps;
    if (F != 0 && !(out.i[row] >= std::numeric_limits<double>::min() && std::isfinite(out.i[row])))
      out.i[row] = std::nan("");
    if (out.i[row] > strongest) strongest = out.i[row], strongest_error = i_error[row];
  }
  for (std::size_t row = 0; row < rows; ++row) {
    if (std::isnan(out.i[row])) {
      if (!std::isnan(out.f[row])) ++out.without_digits;
    } else if (out.i[row] != 0) {
      out.i[row] = 100 * (out.i[row] / strongest);  // 100 exactly for the strongest
      if (i_error[row] + strongest_error + 4 * eps > 1e-8) out.i[row] = std::nan(""), ++out.without_digits;
    }
  }
  return out;
}

}  // namespace xtalcalc::crystal
