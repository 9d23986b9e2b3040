// The writing of rows to standard output, for the command line's table and
// the list of reflections alike: one buffer, aligned columns of one set of
// widths or tab-separated fields, and one way for a write to be lost.
#ifndef XTALCALC_FORMAT_WRITER_HPP_
#define XTALCALC_FORMAT_WRITER_HPP_

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>

#include "format/number.hpp"

namespace xtalcalc {

// Column widths of the aligned tables, in characters shown: an index and a
// number. A field shorter than its width is right-aligned with blanks; a
// longer one still has one blank before it.
constexpr std::size_t index_width = 7, number_width = 13;

// The units of the headers, in UTF-8: Å is C3 85, ⁻¹ E2 81 BB C2 B9, ³ C2 B3
// and ° C2 B0.
constexpr const char* unit_angstrom = "/\xC3\x85";
constexpr const char* unit_per_angstrom = "/\xC3\x85\xE2\x81\xBB\xC2\xB9";
constexpr const char* unit_cubic_angstrom = "/\xC3\x85\xC2\xB3";
constexpr const char* unit_degrees = "/\xC2\xB0";
constexpr const char* unit_radians = "/rad";

// Characters shown of UTF-8 text: its bytes that do not continue a character.
std::size_t shown(const char* s);

// The fields of a row, written at `to`, within room made for them, each
// returning the end of what it wrote: right-aligned to `width` characters
// shown (at most field_width), or where `tsv` after a tab unless it is the
// `first` of its row. Each takes at most field_room characters, its blanks
// and the fixed copies past its end included.
constexpr std::size_t field_width = 15;
constexpr std::size_t field_room = number_room + field_width + 1;

// `size` bytes shown as `shown_as` characters, of any length.
inline char* put_text(char* to, const char* s, std::size_t size, std::size_t width, std::size_t shown_as, bool tsv,
                      bool first = false) {
  if (tsv) {
    if (!first) *to++ = '\t';
  } else {
    const std::size_t pad = shown_as < width ? width - shown_as : 1;
    std::memset(to, ' ', pad);
    to += pad;
  }
  std::memcpy(to, s, size);
  return to + size;
}

// `size` bytes of at most number_room, readable for number_room bytes: the
// copies are of fixed size.
inline char* put_short(char* to, const char* s, std::size_t size, std::size_t width, bool tsv, bool first) {
  if (tsv) {
    if (!first) *to++ = '\t';
    std::memcpy(to, s, number_room);
    return to + size;
  }
  const std::size_t pad = size < width ? width - size : 1;
  std::memset(to, ' ', field_width + 1);
  std::memcpy(to + pad, s, number_room);
  return to + pad + size;
}

// The blanks before a field of `size` characters right-aligned to `width`,
// or its tab, written as one store of field_width + 1 blanks; the field's
// characters are then written where they go, one by one, not copied (a copy
// that reads characters just written one by one waits for them).
inline char* lead(char* to, std::size_t size, std::size_t width, bool tsv, bool first) {
  if (tsv) {
    if (!first) *to++ = '\t';
    return to;
  }
  std::memset(to, ' ', field_width + 1);
  return to + (size < width ? width - size : 1);
}

inline char* put_integer(char* to, long long n, std::size_t width, bool tsv, bool first = false) {
  if (!tsv && n > -100000 && n < 100000 && width > 6) {
    // Five digits and a sign at most, within the width: written at their
    // places from its end, blanks before the first digit or the sign, with
    // no branch on the number of digits or on the sign.
    std::memset(to, ' ', field_width + 1);
    unsigned u = unsigned(n < 0 ? -n : n);
    const unsigned size = 1 + (u >= 10) + (u >= 100) + (u >= 1000) + (u >= 10000);
    char* const end = to + width;
    for (unsigned i = 0; i < 5; ++i, u /= 10) {
      const char blank = i == size && n < 0 ? '-' : ' ';
      end[-1 - int(i)] = i < size ? char('0' + u % 10) : blank;
    }
    end[-6] = size == 5 && n < 0 ? '-' : ' ';
    return end;
  }
  unsigned long long u = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
  std::size_t size = 1 + (n < 0);
  for (unsigned long long v = u; v >= 10; v /= 10) ++size;
  char* const end = lead(to, size, width, tsv, first) + size;
  char* p = end;
  do *--p = char('0' + u % 10);
  while ((u /= 10) != 0);
  if (n < 0) *--p = '-';
  return end;
}

// A number in six digits, as write_number writes it; put_general for what
// the six digits leave to the general writer.
char* put_general(char* to, double x, std::size_t width, bool tsv, bool first);
inline char* put_number(char* to, double x, std::size_t width, bool tsv, bool first = false) {
  Six six;
  if (!six_digits(x, six)) return put_general(to, x, width, tsv, first);
  return put_six(lead(to, std::size_t(six.size), width, tsv, first), six);
}

// Rows written into a buffer and handed to the stream when it is full and
// when flushed: aligned, or where `tsv` tab-separated, for the whole output.
// A row is written into room made for it first; the fields then write
// without checking, through the writer or at end() and then wrote(). After
// a write is lost nothing more is written, and the first reason is kept.
class Writer {
 public:
  static constexpr std::size_t capacity = std::size_t(1) << 16;

  Writer(std::ostream& out, bool tsv) : out_(out), tsv_(tsv) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool tsv() const { return tsv_; }

  // Makes room for `n` characters, at most `capacity`, handing what is
  // buffered to the stream where there is not.
  void room(std::size_t n) {
    if (n > capacity - used_) deliver();
  }

  // Where the next character goes, and the end of what was written there.
  char* end() { return buffer_ + used_; }
  void wrote(char* to) { used_ = std::size_t(to - buffer_); }

  void text(const char* s, std::size_t n) {
    std::memcpy(buffer_ + used_, s, n);
    used_ += n;
  }
  void text(const char* s) { text(s, std::strlen(s)); }
  void blanks(std::size_t n) {
    std::memset(buffer_ + used_, ' ', n);
    used_ += n;
  }
  void line_end() { buffer_[used_++] = '\n'; }

  void field(const char* s, std::size_t size, std::size_t width, std::size_t shown_as, bool first = false) {
    wrote(put_text(end(), s, size, width, shown_as, tsv_, first));
  }
  void integer(long long n, std::size_t width, bool first = false) {
    wrote(put_integer(end(), n, width, tsv_, first));
  }
  void number(double x, std::size_t width, bool first = false) { wrote(put_number(end(), x, width, tsv_, first)); }

  // Hands what is buffered to the stream, and flushes it.
  void deliver();
  void flush();

  // Whether a write has been lost, and why: "cannot write the output: ...".
  bool lost() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }

 private:
  std::ostream& out_;
  const bool tsv_;
  std::string problem_;
  std::size_t used_ = 0;
  char buffer_[capacity];
};

}  // namespace xtalcalc

#endif
