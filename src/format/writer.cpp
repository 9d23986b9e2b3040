/*
 * Passes buffered rows to the stream through put_out, whose first reason for a failure stops a
 * Writer's later writes.
 */
#include "format/writer.hpp"

#include <cerrno>
#include <utility>

#include "format/outcome.hpp"
#include "format/output.hpp"

namespace xtalcalc {

std::size_t shown(const char* s) {
  std::size_t n = 0;
  // A UTF-8 continuation byte is 10xxxxxx, so the three bytes 2F C3 85 count as 2.
  for (; *s; ++s) n += (static_cast<unsigned char>(*s) & 0xC0) != 0x80;
  return n;
}

char* put_general(char* to, double x, std::size_t width, bool tsv, bool first) {
  char text[number_room];
  return put_short(to, text, std::size_t(write_general(text, x) - text), width, tsv, first);
}

std::string put_out(std::ostream& out, const char* text, std::size_t size, bool and_flush) {
  // Cleared so that an errno left by an earlier call is not given as the reason.
  errno = 0;
  if (size > 0 && !out.write(text, std::streamsize(size))) return cannot_write(errno);
  errno = 0;
  if (and_flush && !out.flush()) return cannot_write(errno);
  return std::string();
}

void Writer::deliver() {
  if (problem_.empty() && used_ > 0) problem_ = put_out(out_, buffer_, used_, false);
  // Emptied even after a loss, so that room() still keeps later rows within the buffer.
  used_ = 0;
}

void Writer::flush() {
  deliver();
  if (problem_.empty()) problem_ = put_out(out_, nullptr, 0, true);
}

void flush(std::ostream& out, Outcome& outcome) {
  std::string lost = put_out(out, nullptr, 0, true);
  if (!lost.empty()) outcome.lost(std::move(lost));
}

}  // namespace xtalcalc
