// How every computed number is written, by the dialogue, the command line and
// the lists alike: as the stream writes a double by default, six significant
// digits in general notation, but NaN always as "nan" (not "-nan") and
// infinity as "inf".
#ifndef XTALCALC_FORMAT_NUMBER_HPP_
#define XTALCALC_FORMAT_NUMBER_HPP_

#include <ostream>
#include <string>

namespace xtalcalc {

// The longest text that write_number writes: "-2.22507e-308" and the like.
constexpr int number_room = 32;

// Writes x at `to`, which has room for number_room characters, and returns
// the end of what it wrote.
char* write_number(char* to, double x);

// The two ways write_number takes, for the tests and the benchmarks:
// write_six, the characters of the six digits that it rounds itself, for a
// finite x other than 0 of 1e-17 to 1e27 or so whose six digits its
// arithmetic decides; null where it leaves x to write_general, std::to_chars
// (and "nan", "inf", "-inf"), which writes every double.
char* write_six(char* to, double x);
char* write_general(char* to, double x);

// write_six in two steps, for a writer that places a number by its size:
// its digits and their form, or false where it leaves x to write_general;
// then its characters, `size` of them, though as many as 12 may be written.
struct Six {
  char digits[6];
  int shown;     // the digits that show, trailing zeros dropped
  int exponent;  // decimal, of the first digit
  bool negative;
  int size;      // of the text
};
bool six_digits(double x, Six& six);
char* put_six(char* to, const Six& six);

// A computed value, for a stream: out << Value{x}.
struct Value {
  double x;
};
std::ostream& operator<<(std::ostream& out, Value v);

// The same as a string.
std::string text(double x);

}  // namespace xtalcalc

#endif
