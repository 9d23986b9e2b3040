// The writing of a list: aligned under its header, tab-separated, nan where
// there is no 2θ, and a stream that cannot be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <streambuf>
#include <string>

#include "reflections/listing.hpp"
#include "reflections/reflections.hpp"
#include "support.hpp"

namespace {

// Cubic a = 4 to 2: four rows, (2 0 0) at d = 2.
reflections::List cubic() { return reflections::list({4, 0, 0, 0, 0, 0, lattice::System::cubic}, 'P', 2); }

TEST(Table, AlignedUnderItsHeader) {
  struct Row {
    const char* why;
    double lambda;
    bool tsv;
    std::string expected;
  };
  // With NaN as the wavelength the table has no 2θ column at all, as the first case's header
  // shows.
  const double none = std::nan("");
  // Each angle is 2 asin(lambda / 2d): for (1 0 0) at 1.54056, 1.54056 / 8 = 0.19257 gives 11.1028
  // degrees, doubled to 22.2056. At lambda 4, (2 0 0) has 4 / (2 * 2) = 1, the last sine with an
  // angle; a d rounded even slightly below 2 would push it past 1 and lose the 180.
  const Row rows[] = {
      {"aligned, no wavelength", none, false,
       "      h      k      l          d/\xC3\x85  multiplicity\n"
       "      1      0      0            4             6\n"
       "      1      1      0      2.82843            12\n"
       "      1      1      1       2.3094             8\n"
       "      2      0      0            2             6\n"},
      {"aligned, 2θ for CuKa1", 1.54056, false,
       "      h      k      l          d/\xC3\x85  multiplicity         2\xCE\xB8/\xC2\xB0\n"
       "      1      0      0            4             6      22.2056\n"
       "      1      1      0      2.82843            12      31.6065\n"
       "      1      1      1       2.3094             8      38.9677\n"
       "      2      0      0            2             6      45.3049\n"},
      {"tab-separated, 2θ at 180 degrees exactly: the d of (2 0 0) is exact", 4, true,
       "1\t0\t0\t4\t6\t60\n"
       "1\t1\t0\t2.82843\t12\t90\n"
       "1\t1\t1\t2.3094\t8\t120\n"
       "2\t0\t0\t2\t6\t180\n"},
  };
  for (const Row& row : rows) {
    std::ostringstream out;
    EXPECT_EQ(reflections::write(out, cubic(), row.lambda, row.tsv).problem, "") << row.why;
    EXPECT_EQ(out.str(), row.expected) << row.why;
  }
}

// A stream that takes `room` characters and fails after them.
class Full : public std::streambuf {
 public:
  explicit Full(std::size_t room) : room_(room) {}
  std::string taken;

 protected:
  // A count short of n is what makes the ostream set badbit. errno is left alone, so the stream
  // offers no system reason for the failure.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    const std::size_t k = std::min(room_, std::size_t(n));
    taken.append(s, k);
    room_ -= k;
    return std::streamsize(k);
  }
  // No put area is ever set, so a character put singly comes here and fails, whatever room is
  // left.
  int_type overflow(int_type) override { return traits_type::eof(); }

 private:
  std::size_t room_;
};

TEST(Table, AnOutputThatCannotBeWritten) {
  Full full(0);
  std::ostream out(&full);
  EXPECT_EQ(reflections::write(out, cubic(), 1.54, false).problem, "cannot write the output: the stream failed");
  // A long list fills the buffer many times: the first failure stops it.
  Full part(100000);
  std::ostream out2(&part);
  const reflections::List many = reflections::list({40, 0, 0, 0, 0, 0, lattice::System::cubic}, 'P', 0.3);
  // A tab-separated row takes at least 12 characters, six fields and six separators, so over 10000
  // rows need more than 120000 and must overrun the 100000 of room.
  ASSERT_GT(many.rows.size(), 10000u);
  EXPECT_EQ(reflections::write(out2, many, 1.54, true).problem, "cannot write the output: the stream failed");
  EXPECT_LT(part.taken.size(), 100001u);
}

}  // namespace
