// The writing of numbers and rows: the six digits that write_number rounds
// itself against printf's %.6g and std::to_chars on values chosen to be
// hard, and the writer's buffer, fields and lost writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "format/number.hpp"
#include "format/output.hpp"
#include "format/writer.hpp"

namespace {

std::string written(char* (*write)(char*, double), double x) {
  char text[xtalcalc::number_room];
  char* const end = write(text, x);
  return end ? std::string(text, end) : std::string("(general)");
}

#ifndef _WIN32  // where printf is the C library's, not the Windows runtime's
std::string printf_g(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.6g", x);
  return text;
}
#endif

// Values where six digits are hard to round: decimal halfway points of six
// digits and the doubles on each side of them; six nines and a half that
// carry into the next power of ten (9.999995, 99999.95, 999999.5 and the
// like); the powers of ten themselves and their neighbours, across the
// exponents where %g turns from fixed to scientific (1e-5 and 1e-4, 1e5 and
// 1e6) and where the exact powers of ten end (1e-17, 1e22, 1e27); the least
// and largest doubles, the subnormals among them; each with either sign.
std::vector<double> hard_values() {
  std::vector<double> base;
  for (int e = -30; e <= 32; ++e) {
    const double p = std::pow(10.0, e);
    for (double m : {1.0, 9.999995, 9.999994999, 9.9999950001, 1.000005, 1.234565, 5.000005, 2.5, 1.5,
                     9.99999, 9.999999, 1.0000049999, 1.00000500001})
      base.push_back(m * p);
    base.push_back(std::stod("1e" + std::to_string(e)));  // the double nearest the power
    base.push_back(std::stod("9.999995e" + std::to_string(e)));
  }
  // Halfway points of six digits, n + 1/2 for n of six digits, at many scales.
  std::mt19937_64 rng(11);
  std::uniform_int_distribution<int> six(100000, 999999), exponent(-22, 28);
  for (int i = 0; i < 20000; ++i)
    base.push_back(std::stod(std::to_string(six(rng)) + "5e" + std::to_string(exponent(rng) - 6)));
  for (double x : {std::numeric_limits<double>::min(), std::numeric_limits<double>::max(),
                   std::numeric_limits<double>::denorm_min(), 1e-310, 4.9406564584124654e-324 * 3, 1e300, 1e-300})
    base.push_back(x);

  std::vector<double> values;
  for (double x : base) {
    double below = x, above = x;
    values.push_back(x);
    for (int ulps = 0; ulps < 4; ++ulps) {
      below = std::nextafter(below, 0.0), above = std::nextafter(above, INFINITY);
      values.push_back(below), values.push_back(above);
    }
  }
  const std::size_t n = values.size();
  for (std::size_t i = 0; i < n; ++i) values.push_back(-values[i]);
  return values;
}

// Every value written as %.6g and std::to_chars write it, and by the six
// digits alone wherever those take it: nearly all of these, so that the
// comparison is of them and not of the general writer.
TEST(Number, SixDigitsAsPrintfWritesThem) {
  const std::vector<double> values = hard_values();
  for (double x : values) {
    const std::string expected = written(xtalcalc::write_general, x);
#ifndef _WIN32  // where printf is the C library's, not the Windows runtime's
    ASSERT_EQ(printf_g(x), expected) << x;
#endif
    ASSERT_EQ(written(xtalcalc::write_number, x), expected) << std::hexfloat << x;
    const std::string six = written(xtalcalc::write_six, x);
    ASSERT_TRUE(six == "(general)" || six == expected) << std::hexfloat << x << " " << six << " " << expected;
  }
}

// Where the six digits leave a value to the general writer: a scaled value
// within 2^-30 of a half, on either side. Between 1e5 and 1e6 the scaling is
// by 1 and exact, so y is x itself: 123456.5 + 2^-30 is at the bound, and
// 2^-36 is an ulp there.
TEST(Number, NearAHalfLeftToTheGeneralWriter) {
  const double half = 123456.5, bound = std::ldexp(1, -30), ulp = std::ldexp(1, -36);
  const struct {
    double x;
    const char* six;  // null where it is left to the general writer
    const char* text;
  } cases[] = {
      {half, nullptr, "123456"},  // halfway, to even
      {half + 1, nullptr, "123458"},
      {half + bound - ulp, nullptr, "123457"},
      {half + bound, "123457", "123457"},
      {half + bound + ulp, "123457", "123457"},
      {half - bound + ulp, nullptr, "123456"},
      {half - bound, "123456", "123456"},
      {half - bound - ulp, "123456", "123456"},
      {half + 10 * bound, "123457", "123457"},
      {half - 10 * bound, "123456", "123456"},
      {-(half + bound), "-123457", "-123457"},
      {-(half - bound + ulp), nullptr, "-123456"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written(xtalcalc::write_six, c.x), c.six ? c.six : "(general)") << std::hexfloat << c.x;
    EXPECT_EQ(written(xtalcalc::write_number, c.x), c.text) << std::hexfloat << c.x;
  }
}

// Random doubles of every exponent that the six digits take, and some beyond:
// within 1e-16 to 1e25, the six digits write every one (but one within 2^-30
// of a half, some 2e-9 of them, none among these), and beyond they leave some
// to the general writer; every one as it writes it.
TEST(Number, RandomDoublesOfEveryExponent) {
  std::mt19937_64 rng(5);
  std::uniform_int_distribution<std::uint64_t> mantissa(0, (std::uint64_t(1) << 52) - 1);
  const struct {
    int lo, hi;  // binary exponents drawn
    bool all_six;
  } ranges[] = {{-53, 83, true}, {-70, 100, false}};
  for (const auto& range : ranges) {
    std::uniform_int_distribution<int> exponent(1023 + range.lo, 1023 + range.hi);
    std::size_t fast = 0;
    const int n = 500000;
    for (int i = 0; i < n; ++i) {
      const std::uint64_t bits = (std::uint64_t(exponent(rng)) << 52) | mantissa(rng) | (std::uint64_t(i & 1) << 63);
      double x;
      std::memcpy(&x, &bits, sizeof x);
      const std::string expected = written(xtalcalc::write_general, x), six = written(xtalcalc::write_six, x);
      if (six == "(general)") continue;
      ++fast;
      ASSERT_EQ(six, expected) << std::hexfloat << x;
    }
    if (range.all_six)
      EXPECT_EQ(fast, std::size_t(n));
    else
      EXPECT_LT(fast, std::size_t(n));
  }
}

// What the general writer alone writes: zero, NaN, infinities, and what lies
// beyond the exact powers of ten; write_number writes them the same.
TEST(Number, LeftToTheGeneralWriter) {
  const struct {
    double x;
    const char* text;
  } cases[] = {
      {0.0, "0"},
      {-0.0, "-0"},
      {std::nan(""), "nan"},
      {-std::nan(""), "nan"},
      {INFINITY, "inf"},
      {-INFINITY, "-inf"},
      {1.234565e-18, "1.23456e-18"},
      {9.99999e-18, "9.99999e-18"},  // its exponent guessed as -18, scaled at -17 below 1e5
      {1.5e28, "1.5e+28"},
      {4.9406564584124654e-324, "4.94066e-324"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written(xtalcalc::write_six, c.x), "(general)") << c.text;
    EXPECT_EQ(written(xtalcalc::write_number, c.x), c.text);
  }
  // At the ends of the exact powers: 1e-17 and 9.99999e+26 are the six digits' own.
  EXPECT_EQ(written(xtalcalc::write_six, 1e-17), "1e-17");
  EXPECT_EQ(written(xtalcalc::write_six, 9.99999e26), "9.99999e+26");
}

// A stream buffer that records each write it is handed, takes `room`
// characters, then fails with errno `error`, and whose sync fails where
// `sync_fails`.
class Recording : public std::streambuf {
 public:
  Recording(std::size_t room, int error, bool sync_fails = false) : room_(room), error_(error), sync_fails_(sync_fails) {}
  std::vector<std::size_t> writes;
  std::string taken;
  int syncs = 0;

 protected:
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    writes.push_back(std::size_t(n));
    const std::size_t k = std::min(room_, std::size_t(n));
    taken.append(s, k);
    room_ -= k;
    if (k < std::size_t(n)) errno = error_;
    return std::streamsize(k);
  }
  int_type overflow(int_type) override {
    errno = error_;
    return traits_type::eof();
  }
  int sync() override {
    ++syncs;
    if (sync_fails_) errno = error_;
    return sync_fails_ ? -1 : 0;
  }

 private:
  std::size_t room_;
  int error_;
  bool sync_fails_;
};

// The buffer is handed over whole when it is full, and not before: room for
// its last character is made without a write, for one more with one.
TEST(Writer, OneBufferHandedOverWhenFull) {
  for (std::size_t more : {std::size_t(0), std::size_t(1)}) {
    Recording sink(1 << 20, 0);
    std::ostream out(&sink);
    xtalcalc::Writer w(out, true);
    const std::string chunk(1000, 'x');
    std::size_t total = 0;
    while (total + chunk.size() <= xtalcalc::Writer::capacity) {
      w.room(chunk.size());
      w.text(chunk.data(), chunk.size());
      total += chunk.size();
    }
    const std::size_t last = xtalcalc::Writer::capacity - total + more;
    w.room(last);
    w.text(chunk.data(), last);
    EXPECT_EQ(sink.writes, more ? std::vector<std::size_t>{total} : std::vector<std::size_t>{}) << more;
    w.flush();
    EXPECT_EQ(sink.taken.size(), total + last);
    EXPECT_EQ(sink.syncs, 1);
    EXPECT_FALSE(w.lost());
  }
}

// Fields at, below and past their width, and after tabs.
TEST(Writer, FieldsAlignedOrAfterTabs) {
  const auto row = [](bool tsv) {
    std::ostringstream out;
    xtalcalc::Writer w(out, tsv);
    w.room(1024);
    w.integer(-12345, xtalcalc::index_width, true);  // 6 characters: one blank
    w.integer(1234567, xtalcalc::index_width);       // 7, the width: still one blank
    w.integer(-9223372036854775807 - 1, xtalcalc::index_width);
    w.number(-1.23457e-10, xtalcalc::number_width);       // 12 characters
    w.number(-2.22507e-308, xtalcalc::number_width);      // 13
    w.number(std::nan(""), xtalcalc::number_width);
    w.field("d/\xC3\x85", 4, xtalcalc::number_width, 3);  // shown as 3
    w.field("0123456789abc", 13, xtalcalc::number_width, 13);  // at the width: one blank
    w.line_end();
    w.flush();
    return out.str();
  };
  EXPECT_EQ(row(false), " -12345 1234567 -9223372036854775808 -1.23457e-10 -2.22507e-308          nan          d/\xC3\x85 0123456789abc\n");
  EXPECT_EQ(row(true), "-12345\t1234567\t-9223372036854775808\t-1.23457e-10\t-2.22507e-308\tnan\td/\xC3\x85\t0123456789abc\n");
  EXPECT_EQ(xtalcalc::shown("2\xCE\xB8/\xC2\xB0"), 4u);
}

// A line of the value right-aligned to `width`: an integer as std::to_string
// writes it, a number as printf's "%.6g", but NaN as "nan". (The Windows
// runtime's printf writes three digits of exponent: there the number is
// std::to_chars's, as write_general writes it.)
std::string padded(const std::string& value, std::size_t width) {
  return std::string(value.size() < width ? width - value.size() : 0, ' ') + value + "\n";
}
std::string printed(long long n, std::size_t width) { return padded(std::to_string(n), width); }
std::string printed(double x, std::size_t width) {
  std::string value;
  if (std::isnan(x)) {
    value = "nan";
  } else {
#ifdef _WIN32
    value = written(xtalcalc::write_general, x);
#else
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", x);
    value = text;
#endif
  }
  return padded(value, width);
}

// Fields of every form as printf aligns them: integers at and past the five
// digits that are written without a branch on their size, each in widths of
// 6, 7 and 14; numbers of each form of six digits (fixed, 0.000ddd and with
// an exponent, the trailing zeros dropped) at 13, as "%13.6g" and "%.6g".
TEST(Writer, FieldsAsPrintfWritesThem) {
  std::vector<long long> integers = {0, 9, 10, 99, 100, 9999, 10000, 99999, 100000, 999999, 1000000, 32767,
                                     123456789012345678};
  for (std::size_t i = 0, n = integers.size(); i < n; ++i) integers.push_back(-integers[i]);
  std::vector<double> numbers = {1, 10, 0.1, 1e-4, 1.5e-4, 9.99999e-5, 1e-5, 123456, 999999, 1e6, 1.23456e6,
                                 12.5, 0.000123456, 1.2e-10, 1e22, 3.4e26, 1e-17, 0, std::nan(""), 1e-320, 5e300};
  std::mt19937_64 rng(3);
  std::uniform_real_distribution<double> exponent(-20, 30), mantissa(1, 10);
  for (int i = 0; i < 20000; ++i) numbers.push_back(std::round(mantissa(rng) * 100) / 100 * std::pow(10, int(exponent(rng))));
  for (std::size_t i = 0, n = numbers.size(); i < n; ++i) numbers.push_back(-numbers[i]);
  for (bool tsv : {false, true}) {
    std::ostringstream out;
    std::string expected;
    xtalcalc::Writer w(out, tsv);
    for (long long n : integers)
      for (std::size_t width : {std::size_t(6), xtalcalc::index_width, std::size_t(14)}) {
        w.room(xtalcalc::field_room + 1);
        w.integer(n, width, true);
        w.line_end();
        expected += tsv ? printed(n, 0) : " " + printed(n, width - 1);
      }
    for (double x : numbers) {
      w.room(xtalcalc::field_room + 1);
      w.number(x, xtalcalc::number_width, true);
      w.line_end();
      expected += tsv ? printed(x, 0) : " " + printed(x, xtalcalc::number_width - 1);
    }
    w.flush();
    const std::string got = out.str();
    for (std::size_t at = 0; at < expected.size(); at = expected.find('\n', at) + 1) {
      const std::size_t end = expected.find('\n', at);
      ASSERT_EQ(got.substr(at, end - at), expected.substr(at, end - at)) << tsv;
    }
    EXPECT_EQ(got.size(), expected.size()) << tsv;
  }
}

// A write that is lost, whether a delivery of the buffer or the flush alone:
// the reason once, with the errno of the write, and nothing written after it.
TEST(Writer, ALostWriteTellsWhy) {
  const std::string enospc = "cannot write the output: " + std::generic_category().message(ENOSPC);
  const struct {
    const char* why;
    std::size_t room;
    bool sync_fails;
    const char* problem;
  } cases[] = {
      {"the first delivery", 0, false, nullptr},
      {"a later delivery", 70000, false, nullptr},
      {"only the flush", 1 << 20, true, nullptr},
  };
  for (const auto& c : cases) {
    Recording sink(c.room, ENOSPC, c.sync_fails);
    std::ostream out(&sink);
    xtalcalc::Writer w(out, true);
    for (int i = 0; i < 100000 && !w.lost(); ++i) {
      w.room(64);
      w.integer(i, xtalcalc::index_width, true);
      w.line_end();
    }
    w.flush();
    EXPECT_EQ(w.problem(), enospc) << c.why;
    const std::size_t writes = sink.writes.size();
    w.room(xtalcalc::Writer::capacity);
    w.flush();
    EXPECT_EQ(sink.writes.size(), writes) << c.why << ": nothing is handed over after a loss";
    EXPECT_EQ(w.problem(), enospc) << c.why;
  }
  // A stream without a reason of the system.
  Recording silent(0, 0);
  std::ostream out(&silent);
  EXPECT_EQ(xtalcalc::put_out(out, "x", 1, false), "cannot write the output: the stream failed");
  std::ostringstream fine;
  EXPECT_EQ(xtalcalc::put_out(fine, "x", 1, true), "");
  EXPECT_EQ(fine.str(), "x");
}

}  // namespace
