// The words of the command line's text, the cell and the questions alike:
// blanks or commas between them.
#ifndef XTALCALC_CLI_WORDS_HPP_
#define XTALCALC_CLI_WORDS_HPP_

#include <cstddef>
#include <string_view>

#include "format/typed.hpp"

namespace xtalcalc::cli {

// Space, tab, line end, carriage return, vertical tab, form feed and comma.
inline bool blank(char c) { return c == ' ' || c == ',' || (c >= '\t' && c <= '\r'); }

// The size of the blank at `at` of `text`: 1 for one of those, the size of a
// no-break space (U+00A0, U+2007, U+202F, as text pasted from a PDF or a web
// page brings them) in UTF-8, and 0 for no blank. A comma counts only where
// `commas`.
inline std::size_t blank_at(std::string_view text, std::size_t at, bool commas = true) {
  if (text[at] == ',') return commas ? 1 : 0;
  if (blank(text[at])) return 1;
  return static_cast<unsigned char>(text[at]) < 0x80 ? 0 : pasted_space(text, at);
}

// Calls `word` with each word of `text` in turn; a comma is no blank where
// not `commas`.
template <class Word>
void for_each_word(std::string_view text, Word word, bool commas = true) {
  for (std::size_t at = 0; at < text.size();) {
    if (const std::size_t size = blank_at(text, at, commas)) {
      at += size;
      continue;
    }
    const std::size_t start = at;
    while (at < text.size() && blank_at(text, at, commas) == 0) ++at;
    word(text.substr(start, at - start));
  }
}

}  // namespace xtalcalc::cli

#endif
