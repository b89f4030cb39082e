// A pattern typed at the / and ? prompts, compiled for the view the page is drawn in. The
// syntax is RE2's; the pattern never matches a line feed, so a match lies within one line, and
// ^ and $ match at the start and end of every line. The typed pattern is code page 437 bytes:
// in the code page 437 view it matches the file's bytes as they are, in the UTF-8 view (and the
// views drawn from decoded text) its characters are matched as their UTF-8 encoding.
//
// Case: ignored unless the pattern holds a capital letter (smart case), or always matched when
// asked (-I). A capital after a backslash (\S, \W, \pL, \p{Greek}) or in a group's name is
// syntax, not a letter, and does not count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace re2 {
class RE2;
}

namespace fbrowse::browser {

// How the text searched is encoded.
enum class PatternEncoding : std::uint8_t {
  bytes,  // every byte one character (code page 437 view)
  utf8,   // UTF-8 text; a byte of an invalid sequence matches no character but \C
};

enum class CaseRule : std::uint8_t {
  smart,   // ignored unless the pattern holds a capital
  always,  // always matched
};

// Whether the typed pattern holds a capital letter that is not syntax: A-Z, or one of code page
// 437's capitals (80h Ç, 8Eh Ä, ...).
bool HoldsCapital(std::span<const std::uint8_t> pattern);

// The typed pattern as UTF-8: bytes below 80h as they are, every other byte as the UTF-8 of its
// code page 437 glyph.
std::string CodePageToUtf8(std::span<const std::uint8_t> pattern);

class CompiledPattern {
 public:
  CompiledPattern();
  ~CompiledPattern();
  CompiledPattern(CompiledPattern&&) noexcept;
  CompiledPattern& operator=(CompiledPattern&&) noexcept;

  // Compiles `pattern`; false when it does not compile, with RE2's message in error().
  bool Compile(std::span<const std::uint8_t> pattern, PatternEncoding encoding, CaseRule rule);

  bool ok() const { return re_ != nullptr; }
  const std::string& error() const { return error_; }
  // Ready to search only when ok().
  const re2::RE2& re() const { return *re_; }

  // A text that every match holds (RE2's own analysis of the pattern), in small letters, which
  // holds a byte that is neither a letter nor a blank: a stretch without that byte holds no
  // match, and a memchr for it finds where one may be far faster than RE2 walks a class-heavy
  // pattern (`[0-9]{4}-[0-9]{2}` needs a "-"). Empty when there is none.
  const std::string& required() const { return required_; }
  // The first place in text[from, to) that holds the required text's byte, or `to` when none
  // does; `from` when there is no required text.
  std::size_t FindRequired(std::string_view text, std::size_t from, std::size_t to) const;

 private:
  void FindRequiredText(const std::string& text, const void* options);

  std::unique_ptr<re2::RE2> re_;
  std::string error_;
  std::string required_;
  std::size_t key_ = 0;  // the index in required_ of the byte searched for
};

// The first match of `re` in text[from, to), where `text` is the stretch around it that tells
// the assertions (^, $, \b) what lies before `from` and after `to`. Offsets into `text`.
struct MatchSpan {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the last byte
};
bool FirstMatch(const re2::RE2& re, std::string_view text, std::size_t from, std::size_t to,
                MatchSpan& found);

}  // namespace fbrowse::browser
