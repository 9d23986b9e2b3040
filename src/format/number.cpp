#include "format/number.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace xtalcalc {

namespace {

// The powers of ten that a double holds exactly.
constexpr double exact_powers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// x times 10^(5 - e), which lies within [1e5, 1e6) for the x of decimal
// exponent e, by one rounded operation: a product or a quotient by an exact
// power of ten, for e of -17 to 27.
inline double scaled(double x, int e) { return e <= 5 ? x * exact_powers[5 - e] : x / exact_powers[e - 5]; }

// The two digits of each number below 100.
constexpr char pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

}  // namespace

// The rounding to six digits, as std::to_chars and printf's %.6g do it: the
// scaled value y = x 10^(5 - e) is one rounded operation from the exact
// one, within half an ulp, 2^-33 at most below 2^20; its nearest integer is
// the exact value's unless the exact value may lie on the other side of a
// half, which within 2^-30 of one is left to std::to_chars. The decimal
// exponent is guessed from the binary one, low by one at most: a guess that
// is low makes y 1e6 or more, and is raised. At the true exponent y may
// round up to 1e6, which is 1e5 at the next: the six digits of a value just
// below a power of ten carry into it, as they do in the exact value, so y
// never lies below 99999.5 and the digits n are always six.
bool six_digits(double x, Six& six) {
  const double a = std::fabs(x);
  std::uint64_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  const int biased = int(bits >> 52);  // the sign is 0
  if (biased == 0 || biased == 2047) return false;  // 0 and the subnormals, inf and NaN
  // a lies within [2^binary, 2^(binary + 1)): floor(binary log10(2)), as
  // 78913 / 2^18 gives it for every exponent of a double, of a number made
  // positive for the shift.
  const int binary = biased - 1023;
  int e = ((binary * 78913 + (400 << 18)) >> 18) - 400;
  if (e == -18) e = -17;                // at -17, a value of exponent -18 scales below 1e5
  if (e < -17 || e > 26) return false;  // beyond the exact powers of ten
  double y = scaled(a, e);
  if (y < 1e5) return false;
  if (y >= 1e6) y = scaled(a, ++e);
  std::uint32_t n = std::uint32_t(y);
  const double rest = y - n;  // exact: y and n lie within 1 of each other
  constexpr double near_half = 1.0 / (1 << 30);
  if (std::fabs(rest - 0.5) < near_half) return false;  // one branch, nearly never taken: rest is exact
  n += rest > 0.5;
  if (n == 1000000) n = 100000, ++e;

  // The six digits, and how many of them show: trailing zeros do not.
  const char* const hi = pairs + 2 * (n / 10000);
  const char* const mid = pairs + 2 * (n / 100 % 100);
  const char* const lo = pairs + 2 * (n % 100);
  six.digits[0] = hi[0], six.digits[1] = hi[1], six.digits[2] = mid[0];
  six.digits[3] = mid[1], six.digits[4] = lo[0], six.digits[5] = lo[1];
  int shown = 6;
  while (six.digits[shown - 1] == '0') --shown;  // digits[0] is not 0
  six.shown = shown;
  six.exponent = e;
  six.negative = x < 0;
  // ddd.ddd, e + 1 digits before the point; 0.000ddd, -e - 1 zeros after
  // it; d.ddddde+XX, the exponent of two digits here.
  const int fixed = e >= 0 && e <= 5 ? (shown > e + 1 ? shown + 1 : e + 1) : 0;
  const int small = e < 0 && e >= -4 ? 1 - e + shown : 0;
  const int scientific = (shown > 1 ? shown + 1 : 1) + 4;
  six.size = int(six.negative) + (fixed ? fixed : small ? small : scientific);
  return true;
}

// Each form writes its characters at fixed places, some past its end, within
// the room of a number.
char* put_six(char* to, const Six& six) {
  const char* const d = six.digits;
  const int e = six.exponent;
  char* const end = to + six.size;
  if (six.negative) *to++ = '-';
  if (e >= 0 && e <= 5) {
    for (int i = 0; i < 6; ++i) to[i + (i > e)] = d[i];
    to[e + 1] = '.';
  } else if (e < 0 && e >= -4) {
    std::memcpy(to, "0.0000", 6);
    for (int i = 0; i < 6; ++i) to[1 - e + i] = d[i];
  } else {
    to[0] = d[0], to[1] = '.';
    for (int i = 1; i < 6; ++i) to[i + 1] = d[i];
    char* const x = to + (six.shown > 1 ? six.shown + 1 : 1);
    const char* const p = pairs + 2 * (e < 0 ? -e : e);
    x[0] = 'e', x[1] = e < 0 ? '-' : '+', x[2] = p[0], x[3] = p[1];
  }
  return end;
}

char* write_six(char* to, double x) {
  Six six;
  return six_digits(x, six) ? put_six(to, six) : nullptr;
}

// std::to_chars gives the characters of the stream's default notation (the
// same for three million doubles of every magnitude, with libstdc++, libc++
// and mingw-w64), for a fraction of the stream's cost.
char* write_general(char* to, double x) {
  const char* special = std::isnan(x) ? "nan" : std::isinf(x) ? (x < 0 ? "-inf" : "inf") : nullptr;
  if (special) {
    const std::size_t n = std::strlen(special);
    std::memcpy(to, special, n);
    return to + n;
  }
  return std::to_chars(to, to + number_room, x, std::chars_format::general, 6).ptr;
}

char* write_number(char* to, double x) {
  char* const end = write_six(to, x);
  return end ? end : write_general(to, x);
}

std::ostream& operator<<(std::ostream& out, Value v) {
  char text[number_room];
  return out.write(text, write_number(text, v.x) - text);
}

std::string text(double x) {
  char text[number_room];
  return std::string(text, write_number(text, x));
}

}  // namespace xtalcalc
