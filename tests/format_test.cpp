// The writing of rows: the writer's buffer, fields and lost writes.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <sstream>
#include <streambuf>
#include <string>
#include <system_error>
#include <vector>

#include "output.hpp"
#include "writer.hpp"

namespace {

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
