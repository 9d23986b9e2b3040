// The writing of rows to standard output, for the command line's table and
// the list of reflections alike: one buffer, aligned columns of one set of
// widths or tab-separated fields, and one way for a write to be lost.
#ifndef XTALCALC_FORMAT_WRITER_HPP_
#define XTALCALC_FORMAT_WRITER_HPP_

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>

#include "number.hpp"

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

// Rows written into a buffer and handed to the stream when it is full and
// when flushed: aligned, or where `tsv` tab-separated, for the whole output.
// A row is written into room made for it first; the fields then write
// without checking. After a write is lost nothing more is written, and the
// first reason is kept.
class Writer {
 public:
  static constexpr std::size_t capacity = std::size_t(1) << 16;

  // The room that a field takes, its blanks and the fixed copies past its
  // end included: one of number_room characters, aligned to a width of at
  // most widest - 1.
  static constexpr std::size_t widest = 16;
  static constexpr std::size_t field_room = number_room + widest;

  Writer(std::ostream& out, bool tsv) : out_(out), tsv_(tsv) {}
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  bool tsv() const { return tsv_; }

  // Makes room for `n` characters, at most `capacity`, handing what is
  // buffered to the stream where there is not.
  void room(std::size_t n) {
    if (n > capacity - used_) deliver();
  }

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

  // A field of `size` bytes shown as `shown_as` characters, right-aligned to
  // `width`, or after a tab unless it is the `first` of its row.
  void field(const char* s, std::size_t size, std::size_t width, std::size_t shown_as, bool first = false) {
    if (tsv_) {
      if (!first) buffer_[used_++] = '\t';
    } else {
      blanks(shown_as < width ? width - shown_as : 1);
    }
    text(s, size);
  }

  // An integer, or a number in six digits (write_number), as a field.
  void integer(long long n, std::size_t width, bool first = false) {
    // Read as number_room characters from the first digit, of which 20 at most are written.
    char digits[number_room + 20];
    char* const end = digits + 20;
    char* p = end;
    unsigned long long u = n < 0 ? 0 - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    do *--p = char('0' + u % 10);
    while ((u /= 10) != 0);
    if (n < 0) *--p = '-';
    put(p, std::size_t(end - p), width, first);
  }
  void number(double x, std::size_t width, bool first = false) {
    char text[number_room];
    put(text, std::size_t(write_number(text, x) - text), width, first);
  }

  // Hands what is buffered to the stream, and flushes it.
  void deliver();
  void flush();

  // Whether a write has been lost, and why: "cannot write the output: ...".
  bool lost() const { return !problem_.empty(); }
  const std::string& problem() const { return problem_; }

 private:
  // `size` characters of at most number_room as a field: after a tab, or
  // after its blanks, written as fixed copies of `widest` blanks and of
  // number_room characters, for which the room of the field holds.
  void put(const char* s, std::size_t size, std::size_t width, bool first) {
    char* const at = buffer_ + used_;
    if (tsv_) {
      if (!first) *at = '\t';
      std::memcpy(at + !first, s, number_room);
      used_ += size + !first;
      return;
    }
    const std::size_t pad = size < width ? width - size : 1;
    std::memset(at, ' ', widest);
    std::memcpy(at + pad, s, number_room);
    used_ += pad + size;
  }

  std::ostream& out_;
  const bool tsv_;
  std::string problem_;
  std::size_t used_ = 0;
  char buffer_[capacity];
};

}  // namespace xtalcalc

#endif
