// Compiling the typed pattern with RE2: the options that keep a match within one line, the
// encoding of the view, smart case, and RE2's own message when it does not compile.
#include "browser/regex_pattern.h"

#include <re2/filtered_re2.h>
#include <re2/re2.h>

#include <array>
#include <cstring>
#include <utility>

#include "platform/code_page.h"

namespace fbrowse::browser {

namespace {

// Code page 437's capital letters above 7Fh: Ç Ä Å É Æ Ö Ü Ñ.
constexpr std::array<std::uint8_t, 8> kCodePageCapitals = {0x80, 0x8E, 0x8F, 0x90,
                                                           0x92, 0x99, 0x9A, 0xA5};

bool IsCapital(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return true;
  for (std::uint8_t k : kCodePageCapitals)
    if (c == k) return true;
  return false;
}

// Multi-line mode: ^ and $ at every line's ends. Put before the typed pattern, and taken out of
// RE2's message again, so the message speaks of what was typed.
constexpr std::string_view kMultiLine = "(?m)";


}  // namespace

bool HoldsCapital(std::span<const std::uint8_t> pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::uint8_t c = pattern[i];
    if (c == '\\') {
      if (i + 1 >= pattern.size()) return false;
      const std::uint8_t e = pattern[++i];
      // \pN, \p{Name} and their \P forms: the name is syntax too.
      if ((e == 'p' || e == 'P') && i + 1 < pattern.size()) {
        if (pattern[++i] == '{')
          while (i < pattern.size() && pattern[i] != '}') ++i;
      }
      continue;
    }
    // (?P<Name>...): the group's name.
    if (c == '(' && i + 3 < pattern.size() && pattern[i + 1] == '?' && pattern[i + 2] == 'P' &&
        pattern[i + 3] == '<') {
      i += 3;
      while (i < pattern.size() && pattern[i] != '>') ++i;
      continue;
    }
    if (IsCapital(c)) return true;
  }
  return false;
}

std::string CodePageToUtf8(std::span<const std::uint8_t> pattern) {
  std::string out;
  out.reserve(pattern.size() * 3);
  for (std::uint8_t c : pattern) {
    std::array<char, 4> utf8;
    const int n = platform::EncodeUtf8(c < 0x80 ? char32_t(c) : platform::kCodePage437[c], utf8);
    out.append(utf8.data(), std::size_t(n));
  }
  return out;
}

CompiledPattern::CompiledPattern() = default;
CompiledPattern::~CompiledPattern() = default;
CompiledPattern::CompiledPattern(CompiledPattern&&) noexcept = default;
CompiledPattern& CompiledPattern::operator=(CompiledPattern&&) noexcept = default;

bool CompiledPattern::Compile(std::span<const std::uint8_t> pattern, PatternEncoding encoding,
                              CaseRule rule) {
  re_.reset();
  error_.clear();
  std::string text(kMultiLine);
  if (encoding == PatternEncoding::utf8) {
    text += CodePageToUtf8(pattern);
  } else {
    text.append(reinterpret_cast<const char*>(pattern.data()), pattern.size());
  }
  RE2::Options options;
  options.set_encoding(encoding == PatternEncoding::utf8 ? RE2::Options::EncodingUTF8
                                                         : RE2::Options::EncodingLatin1);
  options.set_never_nl(true);  // a match never takes a line feed: it lies within one line
  options.set_never_capture(true);
  options.set_log_errors(false);
  options.set_case_sensitive(rule == CaseRule::always || HoldsCapital(pattern));
  auto re = std::make_unique<RE2>(text, options);
  if (!re->ok()) {
    error_ = re->error();
    // RE2 quotes the pattern it was given; the user typed it without the mode prefix.
    if (auto at = error_.find(kMultiLine); at != std::string::npos)
      error_.erase(at, kMultiLine.size());
    return false;
  }
  re_ = std::move(re);
  FindRequiredText(text, &options);
  return true;
}

void CompiledPattern::FindRequiredText(const std::string& text, const void* options) {
  required_.clear();
  key_ = 0;
  // RE2's filter gives the texts ("atoms") whose presence a match needs, as an and-or tree
  // that it does not show: an atom is needed by every match when the pattern can no longer
  // match once that atom is taken away.
  re2::FilteredRE2 filter(1);
  int id = 0;
  if (filter.Add(text, *static_cast<const RE2::Options*>(options), &id) != RE2::NoError) return;
  std::vector<std::string> atoms;
  filter.Compile(&atoms);
  if (atoms.empty()) return;
  std::vector<int> all(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) all[i] = int(i);
  std::vector<int> potential;
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    std::vector<int> without;
    for (int a : all)
      if (a != int(i)) without.push_back(a);
    potential.clear();
    filter.AllPotentials(without, &potential);
    if (!potential.empty()) continue;  // it can match without this atom
    const std::string& atom = atoms[i];
    std::size_t key = atom.size();
    for (std::size_t k = 0; k < atom.size(); ++k) {
      const auto c = std::uint8_t(atom[k]);
      if (c >= 0x80) {
        key = atom.size();  // folded beyond ASCII: not searched for
        break;
      }
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!letter && c != ' ' && key == atom.size()) key = k;
    }
    if (key == atom.size() || atom.size() <= required_.size()) continue;
    required_ = atom;
    key_ = key;
  }
}

std::size_t CompiledPattern::FindRequired(std::string_view text, std::size_t from,
                                          std::size_t to) const {
  if (required_.empty()) return from;
  // Only the byte that is no letter is looked for: a letter of the text may be matched by a
  // character that folds to it without being it (K, the Kelvin sign), never this byte.
  const void* hit = std::memchr(text.data() + from, required_[key_], to - from);
  return hit ? std::size_t(static_cast<const char*>(hit) - text.data()) : to;
}

bool FirstMatch(const re2::RE2& re, std::string_view text, std::size_t from, std::size_t to,
                MatchSpan& found) {
  re2::StringPiece whole(text.data(), text.size());
  re2::StringPiece match;
  if (!re.Match(whole, from, to, RE2::UNANCHORED, &match, 1)) return false;
  found.start = std::size_t(match.data() - text.data());
  found.end = found.start + match.size();
  return true;
}

}  // namespace fbrowse::browser
