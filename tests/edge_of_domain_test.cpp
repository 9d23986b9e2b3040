// Results at the edges of the input: tiny angles between nearly parallel
// planes and zone axes, cells at every scale of doubles, and thin cells, each
// right to 1e-8 of its exact value on the doubles the program holds, or
// refused where no form of the cell holds that.
//
// The exact values were computed with mpmath at 45 digits and more, raised
// until two precisions agree to 1e-30 (tests/reference/exact.py, from the
// answers as typed): d from the adjugate of the metric, d = V/sqrt(h·A·h),
// and the angles as atan2 of the length of the cross product and the scalar
// product, from the cell's own doubles: edges as typed, angles as
// (degrees × 3.141593) / 180, the implied angles exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

double radians(double degrees) { return (degrees * 3.141593) / 180; }

// The arguments that the program passes for a typed cell.
Cell held(const Typed& t) { return test::held(t, 3.141593); }

// A case that the program must refuse, as no form it has holds six digits.
constexpr double refused = std::numeric_limits<double>::quiet_NaN();

struct SpacingCase {
  const char* why;
  Typed cell;
  i16 hkl[3];
  double d;
};

const SpacingCase spacings[] = {
    {"cubic, a = 1e300: a² would overflow",
     {'1', 1e300, 1e300, 1e300, 0, 0, 0}, {1, 1, 1}, 5.7735026918962579e+299},
    {"cubic, a = 2e-300: a² would underflow",
     {'1', 2e-300, 2e-300, 2e-300, 0, 0, 0}, {3, -4, 5}, 2.8284271247461902e-301},
    {"tetragonal at 1e-300, c 1e40 times a",
     {'2', 1e-300, 1e-300, 1e-260, 0, 0, 0}, {1, 2, 3}, 4.4721359549995795e-301},
    {"orthorhombic near the largest doubles, edges 1e40 apart",
     {'3', 1e250, 3e280, 7e290, 0, 0, 0}, {32767, -32767, 1}, 3.051850947599719e+245},
    {"hexagonal with c/a = 1e50, the widest ratio taken",
     {'4', 1e-280, 1e-280, 1e-230, 0, 0, 0}, {1, 1, 1}, 4.9999999999999998e-281},
    {"rhombohedral, alpha 0.0001 degrees: the terms of the formula cancel",
     {'5', 4, 4, 4, 0.0001, 0.0001, 0.0001}, {2, 2, 2}, 1.9999999999989846},
    {"rhombohedral, alpha a millionth of a degree",
     {'5', 4, 4, 4, 0.000001, 0.000001, 0.000001}, {2, 2, 2}, 1.9999999999999999},
    {"rhombohedral, alpha 1e-7 degrees, large indices",
     {'5', 16.4582, 16.4582, 16.4582, 0.000000376, 0.000000376, 0.000000376}, {23818, 23817, 23817}, 9.3535877239091729e-8},
    {"rhombohedral, alpha 0.001 degrees, h + k + l = 0",
     {'5', 7.3, 7.3, 7.3, 0.001, 0.001, 0.001}, {1, -1, 0}, 6.3704524721413653e-5},
    {"monoclinic, beta 0.0001 degrees from 180: h/a + l/c = 0",
     {'6', 4, 5, 4, 0, 179.9999, 0}, {3, 2, -3}, 1.1764705882350701},
    {"monoclinic, beta 0.00001 degrees from 180",
     {'6', 4, 5, 4, 0, 179.99999, 0}, {17, 0, -17}, 0.23529411764705795},
    {"monoclinic, beta 0.00001 degrees from 0, h/a = l/c",
     {'6', 3, 7, 6, 0, 0.00001, 0}, {5, 1, 10}, 0.59780798942504833},
    {"monoclinic, beta 179.99999, past pi as converted",
     {'6', 4.1514, 3.0421, 4.1514, 0, 179.99999, 0}, {-5, 1, 5}, 0.800982895036486},
    {"triclinic, gamma 0.001: a thin cell, not flat",
     {'7', 5, 6, 7, 90, 90, 0.001}, {1, 2, 3}, 0.00013089970804593965},
    {"triclinic, the same along its thin direction",
     {'7', 5, 6, 7, 90, 90, 0.001}, {6, 5, 1}, 4.7599893881952075e-5},
    {"triclinic needle, all angles 0.2",
     {'7', 5, 6, 7, 0.2, 0.2, 0.2}, {1, 2, 3}, 0.015201229579784389},
    {"triclinic, monoclinic with c unique at 179.999",
     {'7', 5, 6, 7, 90, 90, 179.999}, {1, 2, 3}, 3.2068822040407759e-5},
    {"triclinic, gamma 0.001 short of alpha + beta",
     {'7', 5, 6, 7, 1, 178, 178.999}, {1, 2, 3}, 0.0025194494901999542},
    {"triclinic, gamma 0.001 short of alpha + beta, small angles",
     {'7', 5, 6, 7, 1, 1, 1.999}, {1, 2, 3}, 0.0034092371792927607},
    {"triclinic, 0.02 short of flat, with half-degree angles",
     {'7', 5, 6, 7, 0.5, 0.5, 0.98}, {1, 2, 3}, 0.010689336169274216},
    {"triclinic, a ten-thousandth of a degree short of 360",
     {'7', 5, 6, 7, 119.999, 119.999, 120.0019}, {2, -1, 3}, 0.0020398658001687745},
    {"triclinic, gamma 179.99999, past pi as converted, 2e-14 from flat",
     {'7', 5, 6, 7, 89.999985, 90, 179.99999}, {1, 2, 3}, 2.8051657230852131e-7},
    {"triclinic, gamma past pi and 2e-12 from flat: 2pi - gamma in two parts",
     {'7', 5, 6, 7, 89.9999703046, 90, 179.99999}, {0, 0, 1}, 0.052905932441255192},
    {"triclinic, a billionth of a degree from flat: the margins keep it",
     {'7', 5, 6, 7, 60, 60, 119.999999999}, {1, 2, 3}, 5.2483039574435113e-5},
    {"triclinic, gamma 1e-9 degrees short of alpha + beta: the rounding of the margins added back",
     {'7', 5, 6, 7, 93.009218373, 84.379196032, 177.388414404}, {1, 2, 3}, 2.4558579193282144e-6},
    {"triclinic needle, angles of 0.001: the differences of cosines from the margins",
     {'7', 11.8648, 11.4396, 6.5871, 0.001109, 0.001009, 0.001248}, {-27762, -28310, -156}, 6.2643506326029225e-9},
    {"triclinic needle, angles of 1e-9 degrees: sin(s) from s, not from pi - s",
     {'7', 5, 6, 7, 0.000000001, 0.000000001, 0.000000001}, {1, 2, 3}, 7.6007089320147533e-11},
    {"triclinic at 1e-200, an ordinary cell",
     {'7', 3e-200, 4e-200, 5e-200, 80, 95, 100}, {1, 1, 1}, 2.0331996404507009e-200},
    {"monoclinic, beta 5.5e-6 degrees, too thin for the half-angle frame: as written",
     {'6', 3, 4, 5, 0, 0.0000055, 0}, {0, 1, 0}, 4.0},
    {"rhombohedral, alpha 1.4e-5 degrees short of 120, too thin for its forms: as triclinic",
     {'5', 5, 5, 5, 119.99998576810624, 119.99998576810624, 119.99998576810624}, {1, 0, 0}, 0.0015057388202760447},
    {"rhombohedral, alpha 1e-160 degrees, h = k = l: no cot² term where tan² underflows",
     {'5', 1e200, 1e200, 1e200, 1e-160, 1e-160, 1e-160}, {1, 1, 1}, 9.9999999999999997e+199},
    {"rhombohedral, alpha 1e-160 degrees: tan² underflows, and the triclinic form's V² too",
     {'5', 1e200, 1e200, 1e200, 1e-160, 1e-160, 1e-160}, {1, 1, 0}, refused /* exact 1.5114996368618698e+38 */},
    {"monoclinic, beta 1e-10 degrees, h/a nearly l/c: the form as written cannot hold it either",
     {'6', 1, 1, 1.00000000000182, 0, 1e-10, 0}, {3, 0, 3}, refused /* exact 0.23070865208815473 */},
    {"triclinic, 2e-12 from flat: the margins need both low parts of two_sum",
     {'7', 11.7, 6.1, 5.931, 145.754793832, 176.400960136405, 30.6461663045}, {18, 20, -3}, 6.0769632267905103e-7},
    {"monoclinic, beta 1e-6 degrees, sin(beta/2) 8.7e-9 below the half-angle floor: as written",
     {'6', 4, 5, 6, 0, 0.000001, 0}, {1, 1, 1}, 2.0943953333333293e-7},
    {"monoclinic, beta 2e-5 degrees from 180 as converted, cos(beta/2) 1.7e-7 above the floor",
     {'6', 4, 5, 6, 0, 179.99998, 0}, {1, 1, 1}, 6.3736379116000671e-9},
    {"orthorhombic, edges 3e50 apart, beyond the widest ratio taken",
     {'3', 1, 1, 3e50, 0, 0, 0}, {1, 0, 0}, refused /* exact 1.0 */},
    {"orthorhombic, edges 1e50 apart, the widest ratio taken",
     {'3', 1, 1, 1e50, 0, 0, 0}, {1, 0, 0}, 1.0},
    {"rhombohedral 5e-5 degrees short of 120: a bound between 1e-9 and 1e-8, held",
     {'5', 1.2959, 1.2959, 1.2959, 119.99994726301718, 119.99994726301718, 119.99994726301718}, {-1, 4, -3}, 0.31126504981986723},
    {"monoclinic, beta 2.4e-6 degrees, as written: a bound between 1e-9 and 1e-8, held",
     {'6', 7.0196, 16.1752, 14.0707, 0, 2.3932848604692412e-06, 0}, {-2, -4, -4}, 6.5487638255216085e-5},
    {"rhombohedral 1.3e-5 degrees short of 120, with cot²: the bound of 1 + 2cos alpha, |cos alpha| in it",
     {'5', 12.6649, 12.6649, 12.6649, 119.99998676807807, 119.99998676807807, 119.99998676807807}, {-14, 14, -30}, 6.7488814163162883e-7},
    {"triclinic, alpha past pi and 360 degrees less 1e-9: pi - s needs the low parts of both two-sums and of the folded alpha",
     {'7', 4.3064, 17.7487, 17.9193, 179.99999999859963, 179.6818573243315, 0.31814266287814486}, {0, -2, 1}, 2.0631225143250483e-7},
    {"triclinic needle, angles of 1e-7 degrees, l h < 0: the size of T takes |l h|",
     {'7', 7.3163, 1.0641, 5.4587, 9.350827620678405e-08, 2.1206985915304446e-07, 1.1881602542480324e-07}, {1, 0, -4}, 2.567834878222102e-10},
};

TEST(EdgeOfDomain, Spacing) {
  for (const SpacingCase& t : spacings) {
    const Cell g = held(t.cell);
    EXPECT_TRUE(close(test::spacing(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, t.hkl[0], t.hkl[1], t.hkl[2],
                                       t.cell.system),
                      t.d))
        << t.why;
  }
}

struct AngleCase {
  const char* why;
  Typed cell;
  i16 p[3], q[3];
  double angle;  // radians
};

const AngleCase planar[] = {
    {"cubic, 7.6e-10 radians, once printed 0",
     {'1', 4, 4, 4, 0, 0, 0}, {32764, 32765, 32766}, {32765, 32766, 32767}, 7.6053774204210434e-10},
    {"cubic, 8.1e-7 radians, once printed 8.13991e-07",
     {'1', 4, 4, 4, 0, 0, 0}, {1000, 1001, 1002}, {1001, 1002, 1003}, 8.1405225336145235e-7},
    {"cubic, nearly opposite",
     {'1', 4, 4, 4, 0, 0, 0}, {32764, 32765, 32766}, {-32765, -32766, -32767}, 3.1415926528292555},
    {"tetragonal, nearly parallel, large indices",
     {'2', 3.1, 3.1, 7.7, 0, 0, 0}, {-17792, -24643, -29682}, {-17792, -24643, -29681}, 1.147241080411707e-5},
    {"orthorhombic at 1e-100: the squared lengths would overflow",
     {'3', 1.3e-100, 1.7e-100, 2.9e-100, 0, 0, 0}, {1, 2, 3}, {3, 2, 1}, 0.690481046160308},
    {"orthorhombic, edges 1e50 apart",
     {'3', 1e-300, 1e-275, 1e-250, 0, 0, 0}, {1, 2, 3}, {3, 2, 1}, 1.3333333333333335e-25},
    {"hexagonal, nearly parallel",
     {'4', 4.8124, 4.8124, 26.4075, 0, 0, 0}, {-17792, -24643, -29682}, {-17792, -24643, -29681}, 4.2081571414053253e-6},
    {"monoclinic, nearly parallel, beta 5",
     {'6', 7.8, 20.4, 9.5, 0, 5, 0}, {-13537, 13537, -16215}, {-15655, 15655, -18752}, 4.0764340052071562e-8},
    {"monoclinic, beta 0.001 from 180",
     {'6', 4, 5, 4, 0, 179.999, 0}, {1, 3, 2}, {1, 3, 3}, 3.7064915844472391e-6},
    {"monoclinic, beta 0.00001 from 0: (5 1 10) and (5 1 11) nearly at right angles",
     {'6', 3, 7, 6, 0, 0.00001, 0}, {5, 1, 10}, {5, 1, 11}, 1.5707944881181137},
    {"triclinic, nearly opposite, 29 77 105",
     {'7', 21.6, 10.2, 7.7, 29, 77, 105}, {827, 26907, 20387}, {-715, -23263, -17626}, 3.1415926478989936},
    {"triclinic, 88 6 89: nearly parallel",
     {'7', 16.6, 23.8, 18.6, 88, 6, 89}, {13914, -24572, 15542}, {7598, -13418, 8487}, 9.9841688320259486e-8},
    {"triclinic, 6.2e-13 radians in a thin cell",
     {'7', 7.6168, 4.2862, 14.3923, 158.781494, 155.5, 3.2815}, {-21545, -21546, 21544}, {-21546, -21547, 21545}, 6.2394800493704249e-13},
    {"triclinic, gamma 0.001",
     {'7', 5, 6, 7, 90, 90, 0.001}, {1, 1, 2}, {1, 1, 3}, 7.4799830337217276e-5},
    {"triclinic, a billionth of a degree from flat",
     {'7', 5, 6, 7, 60, 60, 119.999999999}, {1, 1, 2}, {1, 1, 3}, 3.1415351042824656},
    {"triclinic needle, angles of 0.002: the differences of cosines from the margins",
     {'7', 15.1049, 13.8019, 6.1639, 0.002839, 0.001715, 0.001789}, {1, 2, 3}, {2, 3, 5}, 0.050591528245829657},
    {"triclinic needle, angles of 1e-9 degrees",
     {'7', 5.2042, 11.4795, 8.5000, 0.000000001, 0.000000001, 0.000000001}, {1, 5, 4}, {-40, -44, -31}, 0.074979039934328328},
    {"triclinic needle, nearly parallel",
     {'7', 15.1049, 13.8019, 6.1639, 0.002839, 0.001715, 0.001789}, {-32000, 21680, -25680}, {-801, 542, -642}, 0.0011359464601814933},
    {"monoclinic, beta 1e-10 degrees, h/a nearly l/c: refused in the half-angle frame and as written",
     {'6', 1, 1, 1.00000000000182, 0, 1e-10, 0}, {3, 0, 3}, {3, 1, 3}, refused /* exact 0.22674133157648597 */},
    // Rounding carries these cosines past ±1, by 10 to 290 ulps (a search of 20
    // million nearly parallel pairs per system and calculation), as it does
    // the nearly parallel monoclinic and triclinic rows above.
    {"monoclinic, nearly parallel, beta 175: the cosine past 1",
     {'6', 20.8, 29.4, 20.8, 0, 175, 0}, {1935, 511, -1935}, {2219, 586, -2219}, 1.5907090199840569e-7},
    {"monoclinic, nearly opposite, beta 174: the cosine past -1",
     {'6', 8.8, 15.9, 11.5, 0, 174, 0}, {-10564, 5282, 14787}, {19502, -9751, -27298}, 3.1415926078890224},
    {"triclinic, nearly opposite, 96 101 162: the cosine past -1",
     {'7', 5.7, 6.6, 12.9, 96, 101, 162}, {-11135, 14791, -10968}, {15469, -20548, 15237}, 3.1415926310045158},
    {"triclinic needle, angles of 0.2 to 0.35: a bound between 1e-9 and 1e-8, held",
     {'7', 10.1123, 4.8424, 3.3298, 0.19053805273925734, 0.35131154328337832, 0.16077369056920132}, {0, -2, -3}, {-4, -3, 0}, 0.5973830730428307},
    {"triclinic, alpha past pi, s - beta 2e-11: the margin needs the folded alpha's low part",
     {'7', 7.4723, 2.8399, 1.8906, 179.9999999980412, 0.075634562315084614, 179.92436543531122}, {-22, -20, 10}, {-28, -27, 21}, 3.1415689092869251},
    {"triclinic, alpha past pi, 360 degrees less 5e-9: pi - s needs the folded alpha's low part",
     {'7', 8.2511, 13.5673, 15.0743, 179.99999999495716, 175.93822405693567, 4.0617756588349883}, {739, -28877, 12512}, {738, -28876, 12512}, 4.3557124201999199e-11},
    // Below the half-angle floor the form as written holds the right angles
    // alpha = gamma exactly: a triclinic form with the double nearest pi/2,
    // whose cosine 6.1e-17 is comparable to sin beta here, gave 90.00005.
    {"monoclinic, beta 1.5e-10 radians short of pi: (0 1 0) and (0 0 1) at right angles in every monoclinic cell",
     {'6', 5.3647, 16.46, 8.04705, 0, 179.99998014350163, 0}, {0, 1, 0}, {0, 0, 1}, 1.5707963267948966},
    {"monoclinic, beta 1.5e-10 radians short of pi: the same plane twice, 0 before any metric",
     {'6', 15.5842120344532, 7.23524, 2.524876824161053, 0, 179.99998014350163, 0}, {1, 0, 0}, {1, 0, 0}, 0},
    // tests/reference/exact.py: "1 20 2 18323 -1960 -6176 29886 -3197 -10070". A
    // bound of 0.4 ulps on the cubic cosine lets acos err by 1.5e-8 here.
    {"cubic, nearly parallel: the cosine's bound of 4 ulps sends it to the sine",
     {'1', 20, 0, 0, 0, 0, 0}, {18323, -1960, -6176}, {29886, -3197, -10070}, 1.0355965102326817402e-4},
    {"triclinic, alpha past pi, s - gamma 2e-10: the margin needs the folded alpha's low part as its second term",
     {'7', 14.5639, 6.0684, 18.5305, 179.99999997498193, 179.900396853318, 0.099602993241021662}, {3551, 7837, -23322}, {-27906, -14722, 5062}, 3.1408726674701097},
};

const AngleCase zonal[] = {
    {"monoclinic at 1e100, once printed 90 degrees",
     {'6', 1.3e100, 1.7e100, 2.9e100, 0, 118.43, 0}, {1, 2, 3}, {3, 2, 1}, 0.99155912862102354},
    {"cubic, nearly parallel",
     {'1', 4, 4, 4, 0, 0, 0}, {32764, 32765, 32766}, {32765, 32766, 32767}, 7.6053774204210434e-10},
    {"tetragonal with c/a = 1e50",
     {'2', 1e-25, 1e-25, 1e25, 0, 0, 0}, {1, 0, 1}, {1, 0, 2}, 4.9999999999999997e-51},
    {"orthorhombic, nearly parallel",
     {'3', 3, 4, 5, 0, 0, 0}, {3809, 16130, 31040}, {3810, 16130, 31039}, 2.2693698170428447e-5},
    {"hexagonal, nearly parallel",
     {'4', 14.0624, 14.0624, 24.7179, 0, 0, 0}, {-18724, 8043, 14162}, {-18725, 8044, 14163}, 1.1293896398908754e-5},
    {"monoclinic, nearly parallel, beta 150",
     {'6', 25.2, 5.5, 24.5, 0, 150, 0}, {20974, 0, 24605}, {18236, 0, 21393}, 7.8126542026468843e-9},
    {"monoclinic, beta 0.00001 from 180, u a = w c",
     {'6', 4, 5, 4, 0, 179.99999, 0}, {1, 0, 1}, {1, 1, 1}, 1.5707961892930866},
    {"triclinic, nearly parallel",
     {'7', 20.2, 27.1, 17.2, 66, 91, 156}, {23145, 19816, -8772}, {27393, 23453, -10382}, 4.1583542847395255e-8},
    {"triclinic needle, all angles 0.2",
     {'7', 5, 6, 7, 0.2, 0.2, 0.2}, {1, 1, 2}, {1, 1, 3}, 0.0002913644220315729},
    {"triclinic, a billionth of a degree from flat",
     {'7', 5, 6, 7, 60, 60, 119.999999999}, {1, 1, 2}, {1, 1, 3}, 0.011713819424680914},
    {"triclinic, gamma 179.99999, past pi as converted: [100] and [010] at gamma",
     {'7', 5, 6, 7, 89.999985, 90, 179.99999}, {1, 0, 0}, {0, 1, 0}, 3.1415924817125307},
    {"triclinic, thin, nearly parallel",
     {'7', 5, 6, 7, 1, 178, 178.999}, {1, 2, 3}, {2, 3, 4}, 0.0022164456902677663},
    {"monoclinic, beta 1e-10 degrees, too thin for the half-angle frame: [100] and [001] at beta, as written",
     {'6', 1, 1, 1, 0, 1e-10, 0}, {1, 0, 0}, {0, 0, 1}, 1.7453294444444445e-12},
    // Rounding carries these cosines past ±1, by 10 to 290 ulps (a search of 20
    // million nearly parallel pairs per system and calculation), as it does
    // the nearly parallel monoclinic and triclinic rows above.
    {"monoclinic, nearly parallel, beta 6: the cosine past 1",
     {'6', 6.9, 17.4, 4.8, 0, 6, 0}, {15449, 0, -21765}, {14928, 0, -21031}, 2.8314917306675064e-8},
    {"monoclinic, nearly parallel, beta 5: the cosine past 1",
     {'6', 25.7, 2.1, 13.6, 0, 5, 0}, {-1269, 2329, 2538}, {-1184, 2173, 2368}, 1.7148833949210432e-7},
    {"triclinic, nearly opposite, 159 129 71: the cosine past -1",
     {'7', 25.3, 21.5, 23.3, 159, 129, 71}, {-6930, -16696, -20161}, {5674, 13670, 16507}, 3.1415925429163871},
    {"triclinic, nearly opposite, 70 77 145: the cosine past -1",
     {'7', 11.0, 13.1, 17.6, 70, 77, 145}, {-24539, -22497, 9541}, {18230, 16713, -7088}, 3.1415925960180617},
    {"monoclinic, beta 1.5e-10 radians short of pi: [0 1 0] and [1 0 1] at right angles in every monoclinic cell",
     {'6', 5.3647, 16.46, 8.04705, 0, 179.99998014350163, 0}, {0, 1, 0}, {1, 0, 1}, 1.5707963267948966},
    {"monoclinic, beta 1.6e-10 radians short of pi: cos(beta/2) below the half-angle floor, and too thin as written",
     {'6', 5.3647, 16.4600, 8.0470500003100014, 0, 179.99998014350163, 0}, {2, 2, 3}, {-4, 2, -1}, refused /* exact 1.4058975880909735e-10 */},
};

// An angle so near pi that no bound of its cosine's error lets acos hold six
// digits (the least, 4 ulps in the cubic system and 64 in the others, over
// pi times pi - x, exceeds 1e-8) is taken from its sine. It is held as pi - x
// against pi - exact, so that exactly pi, a cosine carried back to -1, fails;
// the doubles of pi and of the exact value add an ulp of pi each.
::testing::AssertionResult close_angle(double x, double exact, char system) {
  if (!(pi - exact < (system == '1' ? 2.5e-8 : 4e-7))) return close(x, exact);
  if (std::fabs((pi - x) - (pi - exact)) <= 1e-8 * (pi - exact) + 2 * 4.4408920985006262e-16)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pi - " << (pi - x) << " (exact pi - " << (pi - exact) << ")";
}

template <std::size_t n>
void expect_angles(const AngleCase (&cases)[n], AngleFn fn) {
  for (const AngleCase& t : cases) {
    const Cell g = held(t.cell);
    EXPECT_TRUE(close_angle(fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, t.p[0], t.p[1], t.p[2], t.q[0], t.q[1],
                               t.q[2], t.cell.system),
                            t.angle, t.cell.system))
        << t.why;
  }
}

TEST(EdgeOfDomain, PlanarAngle) { expect_angles(planar, test::planar_angle); }
TEST(EdgeOfDomain, ZonalAngle) { expect_angles(zonal, test::zonal_angle); }

// Every formula is homogeneous in the edges: multiplied by 2^k, which is
// exact, a cell has the spacing times 2^k and the same angles, to the bit,
// from the least normal double to the largest. Random cells of every system
// with edges up to 1e6 apart, small and large indices.
TEST(EdgeOfDomain, EveryScaleAlike) {
  std::mt19937_64 random(18);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const auto index = [&](int most) { return i16(std::uniform_int_distribution<int>(-most, most)(random)); };
  const Calculation angles[] = {{"planar_angle", test::planar_angle}, {"zonal_angle", test::zonal_angle}};
  std::vector<std::string> wrong;
  for (int n = 0; n < 3000; ++n) {
    const char system = char('1' + n % 7);
    const Typed t = {system, uniform(1, 20), uniform(1, 20), std::pow(10.0, uniform(-6, 6)), uniform(20, 110),
                     uniform(20, 110), uniform(20, 110)};
    const Cell g = held(t);
    const int most = n % 2 ? 32767 : 9;
    const i16 p[3] = {index(most), index(most), index(most)}, q[3] = {index(most), index(most), index(most)};
    const double d = test::spacing(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, p[0], p[1], p[2], system);
    for (int k : {-1000, -600, -300, 300, 600, 1000}) {
      const double a = std::ldexp(g.a, k), b = std::ldexp(g.b, k), c = std::ldexp(g.c, k);
      if (!std::isnormal(std::fmin(a, std::fmin(b, c))) || !std::isfinite(std::fmax(a, std::fmax(b, c)))) continue;
      const std::string where = std::string("system ") + system + " at 2^" + std::to_string(k) + " (" +
                                std::to_string(p[0]) + " " + std::to_string(p[1]) + " " + std::to_string(p[2]) + ")";
      const double scaled = test::spacing(a, b, c, g.alpha, g.beta, g.gamma, p[0], p[1], p[2], system);
      if (!(std::isnan(d) ? std::isnan(scaled) : scaled == std::ldexp(d, k))) wrong.push_back("spacing, " + where);
      for (const Calculation& calc : angles) {
        const double x = calc.fn(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, p[0], p[1], p[2], q[0], q[1], q[2], system);
        const double y = calc.fn(a, b, c, g.alpha, g.beta, g.gamma, p[0], p[1], p[2], q[0], q[1], q[2], system);
        if (!(x == y || (std::isnan(x) && std::isnan(y)))) wrong.push_back(calc.name + (", " + where));
      }
    }
  }
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " differ, the first: " << wrong.front();
}

// Thin cells two ways: as triclinic, from the margins of its angles, and as
// the monoclinic or rhombohedral cell that it also is, in the frame of the
// half angle or with cot²(alpha/2). Two ways of computing, one exact value:
// where both give a result they agree to within their bounds. Monoclinic beta
// and rhombohedral alpha from 1e-1 to 1e-5 degrees of 0 (and beta of 180),
// small and large indices. The triclinic right angles are the double nearest
// pi/2, whose cosine, 6e-17, leaves the cell monoclinic to far below that;
// the program's 1.570796 would not (its cosine is 3e-7).
TEST(EdgeOfDomain, ThinCellsTwoWays) {
  std::mt19937_64 random(19);
  const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  const auto index = [&](int most) { return i16(std::uniform_int_distribution<int>(-most, most)(random)); };
  const double right = pi / 2;
  std::size_t both = 0, cases = 0;
  std::vector<std::string> wrong;
  const auto agree = [&](double x, double y, const std::string& what) {
    ++cases;
    if (std::isnan(x) || std::isnan(y)) return;
    ++both;
    if (!(std::fabs(x - y) <= 2e-8 * std::fabs(y))) {
      char text[80];
      std::snprintf(text, sizeof text, ": %.17g and %.17g", x, y);
      wrong.push_back(what + text);
    }
  };
  for (int n = 0; n < 4000; ++n) {
    const double near = std::pow(10.0, -uniform(1, 5));
    const double angle = radians(n % 4 == 0 ? 180 - near : near);
    const double a = uniform(1, 20), b = uniform(1, 20), c = uniform(1, 20);
    const int most = n % 3 ? 20 : 32767;
    const i16 p[3] = {index(most), index(most), index(most)}, q[3] = {index(most), index(most), index(most)};
    char typed[120];
    std::snprintf(typed, sizeof typed, "a %.17g, b %.17g, c %.17g, angle %.17g degrees", a, b, c,
                  n % 4 == 0 ? 180 - near : near);
    const std::string why = typed + (" (" + std::to_string(p[0]) + " " +
                            std::to_string(p[1]) + " " + std::to_string(p[2]) + ")");
    agree(test::spacing(a, b, c, right, angle, right, p[0], p[1], p[2], '7'),
          test::spacing(a, b, c, right, angle, right, p[0], p[1], p[2], '6'), "monoclinic spacing, " + why);
    agree(test::planar_angle(a, b, c, right, angle, right, p[0], p[1], p[2], q[0], q[1], q[2], '7'),
          test::planar_angle(a, b, c, right, angle, right, p[0], p[1], p[2], q[0], q[1], q[2], '6'),
          "monoclinic planes, " + why);
    agree(test::zonal_angle(a, b, c, right, angle, right, p[0], p[1], p[2], q[0], q[1], q[2], '7'),
          test::zonal_angle(a, b, c, right, angle, right, p[0], p[1], p[2], q[0], q[1], q[2], '6'),
          "monoclinic zone axes, " + why);
    if (n % 4 != 0)
      agree(test::spacing(a, a, a, angle, angle, angle, p[0], p[1], p[2], '7'),
            test::spacing(a, a, a, angle, angle, angle, p[0], p[1], p[2], '5'), "rhombohedral spacing, " + why);
  }
  EXPECT_GT(both, cases / 2);
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << both << " disagree, the first: " << wrong.front();
}

}  // namespace
