// The volume, the reciprocal cell, the length of [u v w], the angle between
// the normal of (h k l) and [u v w], and the zone axis of two planes: each
// right to 1e-8 of its exact value on the doubles given, at every scale, in
// thin cells and for nearly parallel pairs, or NaN.
//
// The exact values were computed with mpmath from 400 digits on, raised until
// two precisions agree to 1e-30 (tests/reference/quantities.py), from the
// cells as written here: edges as written, angles (degrees × pi) / 180 with
// the double pi, the implied angles exact.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "lattice/lattice.hpp"
#include "support.hpp"

namespace {

using namespace test;

// The cells as written here, the angles converted with the double pi.
Cell held(const Typed& t) { return test::held(t, 3.141592653589793); }

// The tables give angles in degrees and the library takes radians, so the cell goes through held
// first. This overload takes a whole table cell, while the qualified test::volume takes the six
// parameters and the system one by one. Parameters that the system implies stand as 0 in the rows,
// such as b of a hexagonal cell.
double volume(const Typed& t) {
  const Cell g = held(t);
  return test::volume(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, t.system);
}
// The six results come back together: three lengths in the inverse unit of the edges, without a
// factor 2 pi, and three angles in radians. An edge of 4e307 in a cubic cell gives a* = 2.5e-308.
lattice::ReciprocalCell reciprocal(const Typed& t) {
  const Cell g = held(t);
  return test::reciprocal_cell(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, t.system);
}
// The reference to an array of three accepts a table field as well as a braced list written in the
// call, such as {1, 1, 1}. A list of four would not compile.
double length(const Typed& t, const i16 (&uvw)[3]) {
  const Cell g = held(t);
  return test::length(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, uvw[0], uvw[1], uvw[2], t.system);
}
// The plane comes first and the direction second. Both have the same type, so swapping them
// compiles, and in a cubic cell it would not even change the angle. In the other systems (h k l)
// and [u v w] refer to different axes, and the order matters.
double normal_angle(const Typed& t, const i16 (&hkl)[3], const i16 (&uvw)[3]) {
  const Cell g = held(t);
  return test::normal_angle(g.a, g.b, g.c, g.alpha, g.beta, g.gamma, hkl[0], hkl[1], hkl[2], uvw[0], uvw[1],
                               uvw[2], t.system);
}

struct VolumeCase {
  const char* why;
  Typed cell;
  // Written with up to 17 significant digits, enough to read back as the intended double.
  double V;
};

// Rows sit close to the points where a plain formula breaks down. For the rhombohedral cell V = a³
// (1 - cos alpha) √(1 + 2cos alpha): at 0.0001 degrees 1 - cos alpha is 1.5e-12, and subtracting a
// rounded cosine from 1 would leave only about four digits. The monoclinic row at 1e103 has abc =
// 1e309, beyond the doubles, so the sine, 1.7e-10, must enter before the last edge is multiplied
// in. An ordinary check is zinc: 2.6649² × 4.9468 × √3/2 = 30.424.
const VolumeCase volumes[] = {
    {"cubic at 1e-100: a³ is 1e-300, a normal double",
     {'1', 1e-100, 0, 0, 0, 0, 0}, 1.0000000000000001e-300},
    {"cubic, a³ just below the largest double",
     {'1', 5.6e+102, 0, 0, 0, 0, 0}, 1.7561600000000003e+308},
    {"cubic, a³ just above the least normal double",
     {'1', 2.9e-103, 0, 0, 0, 0, 0}, 2.4388999999999997e-308},
    {"orthorhombic, edges 1e50 apart, the widest ratio taken",
     {'3', 1, 1, 1e+50, 0, 0, 0}, 1.0000000000000001e+50},
    {"orthorhombic, edges 1e45 apart",
     {'3', 1e-120, 1e-100, 1e-75, 0, 0, 0}, 9.9999999999999996e-296},
    {"orthorhombic near the largest doubles",
     {'3', 1e+100, 3e+102, 5e+103, 0, 0, 0}, 1.4999999999999999e+306},
    {"hexagonal, zinc",
     {'4', 2.6649, 0, 4.9468, 0, 0, 0}, 30.424035381829562},
    {"rhombohedral, alpha 0.0001 degrees: 1 - cos alpha from the half angle",
     {'5', 4, 0, 0, 0.0001, 0, 0}, 1.6883611134102861e-10},
    {"rhombohedral, alpha 1e-150 degrees: 1 - cos alpha near the least normal doubles",
     {'5', 4, 0, 0, 1e-150, 0, 0}, 1.6883611134115723e-302},
    {"rhombohedral, alpha 1.3e-152 degrees: 1 - cos alpha just above the least normal double",
     {'5', 4, 0, 0, 1.3e-152, 0, 0}, 2.8533302816655567e-306},
    {"rhombohedral, alpha 119.99999 degrees: 1 + 2cos alpha from the distance to 120",
     {'5', 4, 0, 0, 119.99999, 0, 0}, 0.052782529333719731},
    {"rhombohedral, alpha 1e-10 degrees short of 120",
     {'5', 4, 0, 0, 119.9999999999, 0, 0}, 0.00016692120321996792},
    {"rhombohedral, alpha just below 60 degrees, the plain 1 + 2cos alpha",
     {'5', 4, 0, 0, 59.99999, 0, 0}, 45.254823735539746},
    {"rhombohedral, alpha just above 60 degrees, the distance to 120",
     {'5', 4, 0, 0, 60.00001, 0, 0}, 45.254844256337044},
    {"monoclinic, beta 179.99999, past pi as converted",
     {'6', 4, 5, 6, 0, 179.99999, 0}, 2.0943951014858652e-5},
    {"monoclinic, beta 1e-9 degrees",
     {'6', 4, 5, 6, 0, 1e-09, 0}, 2.0943951023931954e-9},
    {"monoclinic at 1e103, beta 1e-8 degrees: abc beyond the doubles, V within them",
     {'6', 1e+103, 1e+103, 1e+103, 0, 1e-08, 0}, 1.7453292519943295e+299},
    {"triclinic, a billionth of a degree from flat",
     {'7', 5, 6, 7, 60, 60, 119.999999999}, 0.00099992436563316486},
    {"triclinic needle, angles of 1e-9 degrees",
     {'7', 5, 6, 7, 1e-09, 1e-09, 1e-09}, 5.5399349033817208e-20},
    {"triclinic, an ordinary cell at 1e-100",
     {'7', 3e-100, 4e-100, 5e-100, 80, 95, 100}, 5.8090183974524412e-299},
};

TEST(Quantities, Volume) {
  // The expected volumes run from about 1e-308 to 1e308, so no single absolute tolerance could
  // serve; close takes the computed value and then the exact one. A failing row prints its why and
  // the loop goes on.
  for (const VolumeCase& t : volumes) EXPECT_TRUE(close(volume(t.cell), t.V)) << t.why;
}

struct ReciprocalCase {
  const char* why;
  Typed cell;
  // The order here must be the order in which the test collects the members of the result.
  double r[6];  // a*, b*, c*, alpha*, beta*, gamma*
};

// Thin cells make the reciprocal edges huge and push the reciprocal angles towards 0 or 120
// degrees, where a cosine alone no longer fixes them. Monoclinic, 1e-10 degrees short of 180: sin
// beta is 1.745e-12, so a* = 1 / (4 sin beta) = 1.4327e11, while b* stays 1/5 = 0.2. The angle
// beta* is then 1.745e-12 itself; its cosine rounds to 1, and an arc cosine would return 0.
const ReciprocalCase reciprocals[] = {
    {"triclinic, kyanite",
     {'7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03},
     {0.1490286419274853, 0.13271840096123616, 0.1831731616333448, 1.5145312319931385, 1.3689906939274925, 1.2855640592794374}},
    {"triclinic, a billionth of a degree from flat: the differences of cosines from the margins",
     {'7', 5, 6, 7, 60, 60, 119.999999999},
     {36375.818220925671, 30313.181850771392, 25982.727300923015, 3.1415863048636623, 3.1415863048636623, 6.3487261310468712e-6}},
    {"triclinic needle, angles of 0.001",
     {'7', 11.8648, 11.4396, 6.5871, 0.001109, 0.001009, 0.001248},
     {5031.4270475775662, 4747.8870965281606, 10198.595912656985, 2.1345174027948777, 2.2642339161229217, 1.8844339880996706}},
    {"triclinic needle at 1e300, angles of 1e-9 degrees: sin alpha / a below the normal doubles",
     {'7', 5e+300, 6e+300, 7e+300, 1e-09, 1e-09, 1e-09},
     {1.3231893490123009e-290, 1.1026577908435841e-290, 9.4513524929450074e-291, 2.0943951023931955, 2.0943951023931955, 2.0943951023931955}},
    {"rhombohedral, alpha 119.99999: alpha* near 0 from its sine",
     {'5', 4, 0, 0, 119.99999, 0, 0},
     {262.51883022138814, 262.51883022138814, 262.51883022138814, 0.0010996360277858478, 0.0010996360277858478, 0.0010996360277858478}},
    {"rhombohedral, alpha 1e-10 degrees short of 120: alpha* 1e-6 from its sine",
     {'5', 4, 0, 0, 119.9999999999, 0, 0},
     {83011.661749796278, 83011.661749796278, 83011.661749796278, 3.477525067082665e-6, 3.477525067082665e-6, 3.477525067082665e-6}},
    {"rhombohedral, alpha 0.0001: alpha* near 120",
     {'5', 4, 0, 0, 0.0001, 0, 0},
     {165398.66862657962, 165398.66862657962, 165398.66862657962, 2.0943951023927558, 2.0943951023927558, 2.0943951023927558}},
    {"monoclinic, beta 1e-10 degrees short of 180: beta* from its sine and cosine",
     {'6', 4, 5, 6, 0, 179.9999999999, 0},
     {143270665373.15136, 0.2, 95513776915.434237, 1.5707963267948966, 1.7449489701808108e-12, 1.5707963267948966}},
    {"monoclinic, beta 179.99999, past pi",
     {'6', 4, 5, 6, 0, 179.99999, 0},
     {1432394.4884475975, 0.2, 954929.65896506501, 1.5707963267948966, 1.7453292512382299e-7, 1.5707963267948966}},
    {"hexagonal at 1e300: a* is 1/a, no square of a",
     {'4', 1e+300, 0, 2e+300, 0, 0, 0},
     {1.1547005383792515e-300, 1.1547005383792515e-300, 4.9999999999999997e-301, 1.5707963267948966, 1.5707963267948966, 1.0471975511965977}},
    {"cubic, a* just above the least normal double",
     {'1', 4e+307, 0, 0, 0, 0, 0},
     {2.5e-308, 2.5e-308, 2.5e-308, 1.5707963267948966, 1.5707963267948966, 1.5707963267948966}},
};

TEST(Quantities, ReciprocalCell) {
  for (const ReciprocalCase& t : reciprocals) {
    const lattice::ReciprocalCell r = reciprocal(t.cell);
    // Copied into an array so that one loop can compare them; parameters 0 to 2 in a failure
    // message are lengths, 3 to 5 are angles.
    const double got[6] = {r.ar, r.br, r.cr, r.alphar, r.betar, r.gammar};
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(close(got[i], t.r[i])) << t.why << ", parameter " << i;
  }
}

struct LengthCase {
  const char* why;
  Typed cell;
  i16 uvw[3];
  double r;
};

// The hard rows are vectors much shorter than the terms they are summed from. In the needle with
// angles of 0.2 degrees the edges nearly lie on one line, so [6 1 -5] is about 6·5 + 1·6 - 5·7 = 1
// long, and the small angles raise that to 1.0066. In the monoclinic row with a = c = 4, the
// vector [1 0 1] joins two nearly opposite edges: its length is 2·4·cos(beta/2) = 6.98e-7, whereas
// the squares 16 + 16 + 32 cos beta would cancel almost completely.
const LengthCase lengths[] = {
    {"cubic at 1e-300, large indices",
     {'1', 1e-300, 0, 0, 0, 0, 0}, {32767, -32768, 1}, 4.634024292124503e-296},
    {"cubic, just below the largest double",
     {'1', 1e+308, 0, 0, 0, 0, 0}, {1, 1, 1}, 1.7320508075688773e+308},
    {"cubic, just above the least normal double",
     {'1', 2.3e-308, 0, 0, 0, 0, 0}, {1, 0, 0}, 2.2999999999999999e-308},
    {"hexagonal, [1 1 0] at 120 degrees",
     {'4', 3.2, 0, 5.1, 0, 0, 0}, {1, 1, 0}, 3.2000000000000002},
    {"hexagonal, large indices",
     {'4', 3.2, 0, 5.1, 0, 0, 0}, {32767, -32768, 32767}, 246800.8559293302},
    {"rhombohedral, alpha 1e-7 degrees, u + v + w = 0",
     {'5', 16.4582, 0, 0, 3.76e-07, 0, 0}, {1, -1, 0}, 1.0800591688585077e-7},
    {"rhombohedral, alpha 119.99999, [1 1 1] along the short diagonal",
     {'5', 4, 0, 0, 119.99999, 0, 0}, {1, 1, 1}, 0.0038092513237619938},
    {"rhombohedral, alpha 1e-150 degrees, u + v + w = 0",
     {'5', 4, 0, 0, 1e-150, 0, 0}, {3, -1, -2}, 1.8470828626813515e-151},
    {"monoclinic, beta 0.00001 from 180, u a = w c: the half-angle frame",
     {'6', 4, 5, 4, 0, 179.99999, 0}, {1, 0, 1}, 6.9813170049529106e-7},
    {"monoclinic, beta 60, large indices",
     {'6', 4, 5, 6, 0, 60, 0}, {30000, -17, -20000}, 120000.03010416288},
    {"triclinic, kyanite",
     {'7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03}, {1, 2, 3}, 21.66190006952781},
    {"triclinic needle, angles of 0.2, a short vector",
     {'7', 5, 6, 7, 0.2, 0.2, 0.2}, {6, 1, -5}, 1.0065582244325343},
    {"triclinic at 1e200",
     {'7', 3e+200, 4e+200, 5e+200, 80, 95, 100}, {1, -1, 1}, 6.6788439774334722e+200},
    {"triclinic needle, angles of 0.01: a short vector whose rounding bound just holds",
     {'7', 5, 6, 7, 0.01, 0.01, 0.01}, {579, -398, -72}, 3.0361774931320229},
    {"triclinic needle, angles of 0.01: 2700 times shorter than its terms, from the half angles",
     {'7', 5, 6, 7, 0.01, 0.01, 0.01}, {-835, 204, 422}, 3.0693986927248001},
    {"triclinic needle, angles of 0.01: 1e5 times shorter than its terms",
     {'7', 5, 6, 7, 0.01, 0.01, 0.01}, {6670, -21812, 13932}, 20.655902714907966},
    {"triclinic needle with b opposite a and c: the half angles of 179.98 from cos²",
     {'7', 5, 6, 7, 179.98, 0.02, 179.98}, {6670, 21812, 13932}, 41.166312137503056},
    {"triclinic a billionth of a degree from flat, 2300 times shorter than its terms: the bound just holds",
     {'7', 5, 6, 7, 60, 60, 119.999999999}, {3236, 2695, -2308}, 20.880802403782775},
};

TEST(Quantities, Length) {
  for (const LengthCase& t : lengths) EXPECT_TRUE(close(length(t.cell, t.uvw), t.r)) << t.why;
}

struct NormalCase {
  const char* why;
  Typed cell;
  // hkl counts along the reciprocal axes, uvw along the direct ones.
  i16 hkl[3], uvw[3];
  double angle;  // radians
};

// Small angles cannot come from the cosine. In the first row the cross product of the triples is
// (-1, 2, -1), of length √6 = 2.449, and the product of their lengths is 3.22e9, so the angle is
// 7.6e-10. Its cosine differs from 1 by only 3e-19, which a double cannot hold, and an arc cosine
// would give 0. Other rows make the normal itself hard to get, in cells close to flat or to a
// needle.
const NormalCase normals[] = {
    {"cubic, nearly parallel, large indices",
     {'1', 4, 0, 0, 0, 0, 0}, {32764, 32765, 32766}, {32765, 32766, 32767}, 7.6053774204210434e-10},
    {"tetragonal, a thirtieth of a degree",
     {'2', 3.1, 0, 7.7, 0, 0, 0}, {1, 0, 7}, {1, 0, 1}, 0.041764556349226127},
    {"orthorhombic, at right angles: n = 0",
     {'3', 3, 4, 5, 0, 0, 0}, {1, 1, 0}, {4, -3, 1}, 1.4347207529085695},
    {"orthorhombic, nearly parallel",
     {'3', 3, 4, 5, 0, 0, 0}, {9, 16, 25}, {10, 10, 11}, 0.047583103276983396},
    {"orthorhombic, 9e-8 radians: the bound on the cross product just holds",
     {'3', 3.1, 4.3, 5.7, 0, 0, 0}, {-32767, -9700, 2885}, {-6259, -963, 163}, 9.2554354473347001e-8},
    {"hexagonal, (1 0 1) and [2 1 1]",
     {'4', 3.2, 0, 5.1, 0, 0, 0}, {1, 0, 1}, {2, 1, 1}, 0.24608486827421529},
    {"hexagonal, large indices",
     {'4', 4.8124, 0, 26.4075, 0, 0, 0}, {-17792, -24643, -29682}, {-17792, -24643, -29681}, 1.3123159803584491},
    {"rhombohedral, alpha 0.001, (1 0 0) and [1 0 0]",
     {'5', 7.3, 0, 0, 0.001, 0, 0}, {1, 0, 0}, {1, 0, 0}, 1.5707812118001945},
    {"rhombohedral, alpha 119.99999, (1 1 0) and [1 1 0]",
     {'5', 4, 0, 0, 119.99999, 0, 0}, {1, 1, 0}, {1, 1, 0}, 1.5698440140119368},
    {"rhombohedral, alpha 1e-9 degrees short of 120: every normal near [1 1 1], weighted by 1 + 2cos alpha",
     {'5', 4, 0, 0, 119.999999999, 0, 0}, {1, 0, 0}, {3, 3, 3}, 6.3487679035358736e-6},
    {"rhombohedral, alpha 80, obtuse",
     {'5', 5.4, 0, 0, 80, 0, 0}, {1, 2, -3}, {-2, 1, 1}, 1.9042694990467287},
    {"rhombohedral, alpha 80, 9.4e-8 radians: the bound on the differences of m just holds",
     {'5', 4, 0, 0, 80, 0, 0}, {-2, 3, 0}, {-20267, 27333, -1227}, 9.4242036535902427e-8},
    {"rhombohedral, alpha 1.3e-152 degrees, m adding up to 0: 1 - cos alpha taken out of m and V",
     {'5', 4, 0, 0, 1.3e-152, 0, 0}, {2, 0, 1}, {1, -1, 0}, 1.1344640137963141e-154},
    {"rhombohedral, alpha 1.3e-152 degrees, (1 1 1): 1 - cos alpha taken out of m and V",
     {'5', 4, 0, 0, 1.3e-152, 0, 0}, {1, 1, 1}, {2, -1, 0}, 3.465844810950024e-154},
    {"monoclinic, beta 179.99999",
     {'6', 4, 5, 4, 0, 179.99999, 0}, {1, 0, 1}, {1, 0, 2}, 1.5707960649955089},
    {"monoclinic, beta 100, nearly parallel",
     {'6', 7.8, 20.4, 9.5, 0, 100, 0}, {2, 0, 1}, {13, 0, 8}, 0.16826357706570909},
    {"triclinic, kyanite",
     {'7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03}, {1, 2, 3}, {-3, 1, 2}, 1.3133738322394921},
    {"triclinic, gamma 0.001: a thin cell",
     {'7', 5, 6, 7, 90, 90, 0.001}, {1, 2, 3}, {1, 1, 1}, 1.5707360895056277},
    {"triclinic at 1e-200",
     {'7', 3e-200, 4e-200, 5e-200, 80, 95, 100}, {1, 1, 1}, {1, 1, 1}, 0.53316039770941255},
};

TEST(Quantities, NormalAngle) {
  for (const NormalCase& t : normals) EXPECT_TRUE(close(normal_angle(t.cell, t.hkl, t.uvw), t.angle)) << t.why;
}

// Where the cross product of the normal and the direction vanishes exactly,
// or their integer scalar product does, the angle is exactly 0, pi or pi/2.
TEST(Quantities, NormalAngleExactly) {
  // These rows are compared with EXPECT_EQ, so an angle of 1e-8 in place of 0 fails. Zero needs
  // edges whose squares are exact doubles, or indices for which the edges drop out. With edges 3,
  // 4, 5 the normal of (9 16 25) has direct components 9/9, 16/16, 25/25, which is along [10 10
  // 10]. In the triclinic row 1·1 + 2·1 - 3·1 = 0, so the right angle holds whatever the cell.
  const struct {
    const char* why;
    Typed cell;
    i16 hkl[3], uvw[3];
    double angle;
  } cases[] = {
      {"cubic, (1 2 3) and [2 4 6]", {'1', 4, 0, 0, 0, 0, 0}, {1, 2, 3}, {2, 4, 6}, 0},
      {"cubic, (1 2 3) and [-1 -2 -3]", {'1', 4, 0, 0, 0, 0, 0}, {1, 2, 3}, {-1, -2, -3}, pi},
      {"tetragonal, (1 1 0) and [1 1 0]", {'2', 3.1, 0, 7.7, 0, 0, 0}, {1, 1, 0}, {1, 1, 0}, 0},
      {"tetragonal, a = 2, c = 4: (1 0 1) and [4 0 1], c²/a² exact", {'2', 2, 0, 4, 0, 0, 0}, {1, 0, 1}, {4, 0, 1}, 0},
      {"orthorhombic, a = 3, b = 4, c = 5: (9 16 25) and [10 10 10], the squares exact", {'3', 3, 4, 5, 0, 0, 0},
       {9, 16, 25}, {10, 10, 10}, 0},
      {"hexagonal, a = 2, c = 3: (1 0 1) and [6 3 2]", {'4', 2, 0, 3, 0, 0, 0}, {1, 0, 1}, {6, 3, 2}, 0},
      {"orthorhombic, (0 1 0) and [0 3 0]", {'3', 3.1, 4.3, 5.7, 0, 0, 0}, {0, 1, 0}, {0, 3, 0}, 0},
      {"hexagonal, (1 1 0) and [1 1 0]", {'4', 3.2, 0, 5.1, 0, 0, 0}, {1, 1, 0}, {1, 1, 0}, 0},
      {"hexagonal, (1 0 0) and [2 1 0]", {'4', 3.2, 0, 5.1, 0, 0, 0}, {1, 0, 0}, {2, 1, 0}, 0},
      {"hexagonal, (0 0 1) and [0 0 -1]", {'4', 3.2, 0, 5.1, 0, 0, 0}, {0, 0, 1}, {0, 0, -1}, pi},
      {"rhombohedral, (1 1 1) and [1 1 1], the threefold axis", {'5', 5.4, 0, 0, 80, 0, 0}, {1, 1, 1}, {1, 1, 1}, 0},
      {"rhombohedral, (1 -1 0) and [-1 1 0]", {'5', 5.4, 0, 0, 0.001, 0, 0}, {1, -1, 0}, {-1, 1, 0}, pi},
      {"monoclinic, (0 1 0) and [0 1 0], the unique axis", {'6', 4, 5, 6, 0, 100, 0}, {0, 1, 0}, {0, 1, 0}, 0},
      {"triclinic, hu + kv + lw = 0", {'7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03}, {1, 2, 3}, {1, 1, -1},
       0.5 * pi},
  };
  for (const auto& t : cases) EXPECT_EQ(normal_angle(t.cell, t.hkl, t.uvw), t.angle) << t.why;
}

// NaN where six digits cannot be had, each beside a row of the tables above
// on the other side of its threshold.
TEST(Quantities, NaNWhereNoDigits) {
  // In radians this alpha is 1.92e-154, and half its square, 1.84e-308, lies below the least
  // normal double, 2.23e-308. At 1.3e-152 degrees, used in the tables, it is 2.57e-308 and still
  // normal.
  const Typed tiny_alpha{'5', 4, 0, 0, 1.1e-152, 0, 0};
  // The calls run while the array is being filled, and a row keeps just one double, so results of
  // different functions share a table. In the flat cell 60, 60, 120 the unit vectors along a and b
  // add up to the one along c. That is why [42 35 -30], whose terms are all 210 long, nearly
  // vanishes when the cell is a billionth of a degree from flat.
  const struct {
    const char* why;
    double value;
  } cases[] = {
      {"volume, a³ above the largest double", volume({'1', 5.7e102, 0, 0, 0, 0, 0})},
      {"volume, a³ below the least normal double", volume({'1', 2.8e-103, 0, 0, 0, 0, 0})},
      {"volume, edges more than 1e50 apart", volume({'3', 1, 1, 1.1e50, 0, 0, 0})},
      {"volume, rhombohedral alpha 1e-10 degrees past 120", volume({'5', 4, 0, 0, 120.0000000001, 0, 0})},
      {"volume, rhombohedral 1 - cos alpha below the normal doubles", volume(tiny_alpha)},
      {"volume, triclinic angles that are flat", volume({'7', 5, 6, 7, 60, 60, 120})},
      {"reciprocal a*, 1/a below the normal doubles", reciprocal({'1', 1e308, 0, 0, 0, 0, 0}).ar},
      {"reciprocal alpha*, rhombohedral 1 - cos alpha below the normal doubles", reciprocal(tiny_alpha).alphar},
      {"length, above the largest double", length({'1', 1.1e308, 0, 0, 0, 0, 0}, {1, 1, 1})},
      {"length, below the normal doubles", length({'1', 2e-308, 0, 0, 0, 0, 0}, {1, 0, 0})},
      {"length, rhombohedral 1 - cos alpha below the normal doubles", length(tiny_alpha, {3, -1, -2})},
      {"length, monoclinic beta 5e-6 degrees from 180: too thin for the half-angle frame",
       length({'6', 4, 5, 4, 0, 179.999995, 0}, {1, 0, 1})},
      {"length, triclinic a billionth of a degree from flat: 5e5 times shorter than its terms, and no needle",
       length({'7', 5, 6, 7, 60, 60, 119.999999999}, {42, 35, -30})},
      {"length, triclinic a billionth of a degree from flat, 2650 times shorter than its terms: the bound just fails",
       length({'7', 5, 6, 7, 60, 60, 119.999999999}, {2940, 2448, -2101})},
      {"normal angle, (0 0 0)", normal_angle({'3', 3, 4, 5, 0, 0, 0}, {0, 0, 0}, {1, 0, 0})},
      {"normal angle, [0 0 0]", normal_angle({'3', 3, 4, 5, 0, 0, 0}, {1, 0, 0}, {0, 0, 0})},
      {"normal angle, 3.5e-7 radians where the cross product may have lost its digits",
       normal_angle({'3', 3.1, 4.3, 5.7, 0, 0, 0}, {21655, 28853, -32767}, {6026, 4173, -2697})},
      {"normal angle, rhombohedral, 2.7e-7 radians where the differences of m may have lost their digits",
       normal_angle({'5', 4, 0, 0, 80, 0, 0}, {0, -1, -3}, {2653, -2493, -12785})},
      {"length, triclinic angles that are flat", length({'7', 5, 6, 7, 60, 60, 120}, {1, 2, 3})},
      {"normal angle, rhombohedral alpha 1e-10 degrees past 120",
       normal_angle({'5', 4, 0, 0, 120.0000000001, 0, 0}, {1, 0, 0}, {1, 1, 0})},
      {"normal angle, rhombohedral 1 - cos alpha below the normal doubles",
       normal_angle(tiny_alpha, {1, 0, 0}, {1, 0, 0})},
      {"normal angle, no such system", test::normal_angle(4, 4, 4, 1, 1, 1, 1, 0, 0, 1, 0, 0, '8')},
  };
  // NaN is unequal even to itself, so it needs isnan; the message adds the number that came back
  // instead.
  for (const auto& t : cases) EXPECT_TRUE(std::isnan(t.value)) << t.why << ": " << t.value;
}

TEST(Quantities, ZeroVectorHasLengthZero) {
  // A zero vector has a length, though it has no direction: here the result is 0, where the normal
  // angle of [0 0 0] is NaN. The comparison is exact, since a tolerance relative to 0 would be 0
  // as well.
  EXPECT_EQ(length({'7', 7.1262, 7.852, 5.5724, 89.99, 101.11, 106.03}, {0, 0, 0}), 0);
}

// The integer cross product in lowest terms, in the order of the triples.
TEST(Quantities, CommonAxis) {
  // The axis lies in both planes, so its scalar product with either triple is 0: for (1 1 0) and
  // (1 -1 1), [1 -1 -2] gives 1 - 1 = 0 and 1 + 1 - 2 = 0. For (2 4 6) and (0 0 2) the cross
  // product is (8, -4, 0), and dividing by 4 leaves [2 -1 0]. The division must keep the signs,
  // since swapping the triples reverses the axis. Parallel or zero triples have no common factor
  // to divide by, and the result stays [0 0 0].
  const struct {
    const char* why;
    i16 p[3], q[3];
    std::int64_t axis[3];
  } cases[] = {
      {"(1 0 0) and (0 1 0): [0 0 1]", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {"the other order: [0 0 -1]", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {"a common factor of 4 taken out", {2, 4, 6}, {0, 0, 2}, {2, -1, 0}},
      {"(1 1 0) and (1 -1 1)", {1, 1, 0}, {1, -1, 1}, {1, -1, -2}},
      {"parallel triples", {1, -2, 3}, {-3, 6, -9}, {0, 0, 0}},
      {"a zero triple", {0, 0, 0}, {1, 2, 3}, {0, 0, 0}},
      {"components near 2^31, beyond 32 bits", {-32768, 32767, 0}, {32767, 32767, -32768},
       {-1073709056, -1073741824, -2147385345}},
      {"a common factor of 10, from components 100, -60, 90", {6, 10, 0}, {0, 15, 10}, {10, -6, 9}},
  };
  for (const auto& t : cases) {
    // No cell is passed: the axis follows from the indices alone, in whichever system.
    const lattice::Indices n = lattice::common_axis(t.p[0], t.p[1], t.p[2], t.q[0], t.q[1], t.q[2]);
    // Integers are compared exactly and one by one, so a failure shows which component is off.
    EXPECT_EQ(n.i, t.axis[0]) << t.why;
    EXPECT_EQ(n.j, t.axis[1]) << t.why;
    EXPECT_EQ(n.k, t.axis[2]) << t.why;
  }
}

}  // namespace
