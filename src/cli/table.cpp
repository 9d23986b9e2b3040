#include "cli/table.hpp"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include "format/number.hpp"
#include "format/output.hpp"
#include "dialogue/reader.hpp"

namespace xtalcalc::cli {

namespace {

// Column widths of the aligned table, in characters shown; a longer field
// still has one blank before it.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

constexpr std::size_t word_width = 10, index_width = 7, number_width = 13;

// More than the longest row written, with its header: a quoted word, eight
// indices and six numbers.
constexpr std::size_t longest_row = 1024;

// Characters shown of UTF-8 text: its bytes that do not continue a character.
std::size_t shown(const char* s) {
  std::size_t n = 0;
  for (; *s; ++s) n += (static_cast<unsigned char>(*s) & 0xC0) != 0x80;
  return n;
}

const char* unit(Unit u, bool in_radians) {
  switch (u) {
    case Unit::angstrom: return "/\xC3\x85";
    case Unit::per_angstrom: return "/\xC3\x85\xE2\x81\xBB\xC2\xB9";
    case Unit::cubic_angstrom: return "/\xC3\x85\xC2\xB3";
    default: return in_radians ? "/rad" : "/\xC2\xB0";
  }
}

}  // namespace

Table::Table(std::ostream& o, bool t, bool r, bool n) : out(o), tsv(t), in_radians(r), names(n) {}

void Table::text(const char* s, std::size_t size) {
  std::memcpy(buffer + used, s, size);
  used += size;
}

void Table::text(const char* s) { text(s, std::strlen(s)); }

// A field of `size` bytes that shows as `shown` characters: after a tab, or
// right-aligned to `width`.
void Table::field(const char* s, std::size_t size, std::size_t width, std::size_t shown_as) {
  if (tsv) {
    buffer[used++] = '\t';
  } else {
    const std::size_t pad = shown_as < width ? width - shown_as : 1;
    std::memset(buffer + used, ' ', pad);
    used += pad;
  }
  text(s, size);
}

// A number written in place: after a tab, or into the field's place and
// then moved right to align it.
template <class Write>
void Table::in_place(std::size_t width, Write write) {
  char* const at = buffer + used + 1;
  const std::size_t size = std::size_t(write(at) - at);
  if (tsv) {
    at[-1] = '\t';
    used += size + 1;
    return;
  }
  const std::size_t pad = size < width ? width - size : 1;
  std::memmove(buffer + used + pad, at, size);
  std::memset(buffer + used, ' ', pad);
  used += pad + size;
}

void Table::integer(i64 n, std::size_t width) {
  in_place(width, [n](char* to) { return std::to_chars(to, to + 24, n).ptr; });
}

void Table::number(double x) {
  in_place(number_width, [x](char* to) { return write_number(to, x); });
}

// The names of the index columns of the row, or of its result triple.
void Table::index_names(const Row& row, bool results) {
  const Question& q = *row.question;
  const int triples = results ? 1 : q.triples;
  for (int t = 0; t < triples; ++t) {
    for (const char* l = letters(results ? q.gives : q.given[t], row.four); *l; ++l) {
      const std::string name = results ? std::string(1, *l) : index_name(q, *l, t);
      field(name.data(), name.size(), index_width, name.size());
    }
  }
}

void Table::header(const Row& row) {
  if (any) text("\n");
  text("question");
  if (!tsv) {
    std::memset(buffer + used, ' ', word_width - 8);
    used += word_width - 8;
  }
  const Question* q = row.question;
  if (!q) {
    field("result", 6, number_width, 6);
  } else {
    if (row.read) index_names(row, false);
    if (q->results == 0) {
      index_names(row, true);
    } else {
      for (int i = 0; i < q->results; ++i) {
        const std::string name = std::string(q->columns[i].name) + unit(q->columns[i].unit, in_radians);
        field(name.data(), name.size(), number_width, shown(name.c_str()));
      }
    }
  }
  text("\n");
}

// A row that has no answer shows nan in every result field: the one place
// that decides what a row shows.
void Table::write(const Row& row) {
  if (used > sizeof buffer - longest_row) deliver(false);
  const Kind kind = {row.question, row.read, row.four};
  if (tsv ? names && !any : !any || kind != last) header(row);
  any = true;
  last = kind;

  // The word: the question's, or what was typed, quoted, for a word that is none.
  const std::string quoted_word = row.question ? std::string() : quoted(std::string(row.word));
  const char* word = row.question ? row.question->word : quoted_word.c_str();
  const std::size_t size = std::strlen(word);
  text(word, size);
  if (!tsv) {
    const std::size_t pad = size < word_width ? word_width - size : 0;
    std::memset(buffer + used, ' ', pad);
    used += pad;
  }

  const Question* q = row.question;
  if (row.read)
    for (int i = 0; i < row.count; ++i) integer(row.typed[i], index_width);
  if (!q) {
    number(nan);
  } else if (q->results > 0) {
    for (int i = 0; i < q->results; ++i) {
      const double x = row.grave ? nan : row.answer.values[i];
      number(q->columns[i].unit == Unit::angle && !in_radians ? degrees(x) : x);
    }
  } else {
    const int n = row.four ? 4 : 3;
    for (int i = 0; i < n; ++i) {
      if (row.grave)
        field("nan", 3, index_width, 3);
      else
        integer(row.answer.indices[i], index_width);
    }
  }
  text("\n");
}

void Table::deliver(bool and_flush) {
  if (lost.status == 0) write_out(out, buffer, used, lost, and_flush);
  used = 0;
}

void write_out(std::ostream& out, const char* text, std::size_t size, Outcome& outcome, bool and_flush) {
  errno = 0;
  if (out.write(text, std::streamsize(size))) {
    if (and_flush) xtalcalc::flush(out, outcome);
    return;
  }
  const int error = errno;
  outcome.lost(cannot_write(error));
}

}  // namespace xtalcalc::cli
