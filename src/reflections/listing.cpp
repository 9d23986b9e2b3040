#include "reflections/listing.hpp"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>

#include "format/number.hpp"
#include "format/output.hpp"
#include "reflections/two_theta.hpp"

namespace reflections {

namespace {

// Column widths of the aligned table, in characters shown, as the command
// line's table has them; a longer field is set off by one blank.
constexpr std::size_t index_width = 7, number_width = 13;

// The header, its units in UTF-8: Å is C3 85, θ CE B8 and ° C2 B0.
constexpr const char* header = "      h      k      l          d/\xC3\x85  multiplicity";
constexpr const char* header_two_theta = "         2\xCE\xB8/\xC2\xB0";
constexpr const char* header_two_theta_radians = "       2\xCE\xB8/rad";

class Writer {
 public:
  explicit Writer(std::ostream& out) : out_(out) {}

  void text(const char* s) { text(s, std::strlen(s)); }
  void text(const char* s, std::size_t n) {
    if (used_ + n > sizeof buffer_) deliver();
    std::memcpy(buffer_ + used_, s, n);
    used_ += n;
  }
  // Room for a row of fields at the end of the buffer.
  void room(std::size_t n) {
    if (used_ + n > sizeof buffer_) deliver();
  }
  // A field after a tab, written in place, or right-aligned to `width`
  // (at most widest): put writes it aside, and it is copied in after its
  // blanks. The copies are of fixed size, past the end of the field: the
  // room of a row holds them.
  static constexpr std::size_t widest = 16;
  template <class Put>
  void field(std::size_t width, bool tsv, bool first, Put put) {
    char* const at = buffer_ + used_;
    if (tsv) {
      if (!first) *at = '\t';
      used_ = std::size_t(put(at + !first) - buffer_);
      return;
    }
    char text[xtalcalc::number_room];
    const std::size_t n = std::size_t(put(text) - text), pad = n < width ? width - n : 1;
    std::memset(at, ' ', widest);
    std::memcpy(at + pad, text, sizeof text);
    used_ += pad + n;
  }
  // Hands what is buffered to the stream; the first failure is kept.
  void deliver() {
    if (problem_.empty() && used_ > 0) {
      errno = 0;
      if (!out_.write(buffer_, std::streamsize(used_))) fail(errno);
    }
    used_ = 0;
  }
  std::string finish() {
    deliver();
    errno = 0;
    if (problem_.empty() && !out_.flush()) fail(errno);
    return problem_;
  }
  bool failed() const { return !problem_.empty(); }

 private:
  void fail(int error) {
    problem_ = xtalcalc::cannot_write(error);
  }

  std::ostream& out_;
  std::string problem_;
  std::size_t used_ = 0;
  char buffer_[1 << 16];
};

}  // namespace

Written write(std::ostream& out, const List& list, double lambda, bool tsv, bool in_radians) {
  Written written;
  const bool with_angle = !std::isnan(lambda);
  Writer w(out);
  if (!tsv) {
    w.text(header);
    if (with_angle) w.text(in_radians ? header_two_theta_radians : header_two_theta);
    w.text("\n", 1);
  }
  // The longest row: six fields of at most number_room characters, each
  // with its blanks, and the fixed copies of the last reaching past it.
  static_assert(number_width + 1 < Writer::widest, "the blanks of a field are copied at once");
  constexpr std::size_t longest_row = 6 * (xtalcalc::number_room + Writer::widest) + 1;
  for (const Reflection& r : list.rows) {
    w.room(longest_row);
    const auto integer = [](int n) { return [n](char* to) { return std::to_chars(to, to + 8, n).ptr; }; };
    const auto number = [](double x) { return [x](char* to) { return xtalcalc::write_number(to, x); }; };
    w.field(index_width, tsv, true, integer(r.h));
    w.field(index_width, tsv, false, integer(r.k));
    w.field(index_width, tsv, false, integer(r.l));
    w.field(number_width, tsv, false, number(r.d));
    w.field(number_width + 1, tsv, false, integer(r.multiplicity));
    if (with_angle) {
      const double angle = two_theta(lambda, r.d, d_error(r), in_radians);
      if (std::isnan(angle)) ++written.without_two_theta;
      w.field(number_width, tsv, false, number(angle));
    }
    w.text("\n", 1);
    if (w.failed()) break;
  }
  written.problem = w.finish();
  return written;
}

}  // namespace reflections
