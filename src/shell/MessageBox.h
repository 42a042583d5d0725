// Message boxes built from the string table: a title string and a run of text strings with consecutive
// ids, joined with nothing between them, then formatted printf-style with the arguments.
//
// The text strings are the format; outside text (a path, a device name) is only ever an argument.
// ShowMessage<Msg...>(owner, args...) is the form to use: the compiler checks that the strings exist and
// that the arguments match the conversions of the joined text. The C-style forms take ids at run time
// and return 0, showing nothing, when a string is missing.
#pragma once

#include "resources/MessageBoxes.h"

#include <array>
#include <cstdarg>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

class TWindow;

int xMBLMessage(TWindow* owner, unsigned style, unsigned titleId, unsigned firstTextId, unsigned count, va_list args);
int MBLMessage(TWindow* owner, unsigned style, unsigned titleId, unsigned textId, ...);
int MBLMessageN(TWindow* owner, unsigned style, unsigned titleId, unsigned firstTextId, unsigned count, ...);

// The text of the box as xMBLMessage builds it (joined, formatted and cut to the box's block of 510 bytes
// per text string); empty when a string is missing.
std::string FormatMessageText(unsigned firstTextId, unsigned count, va_list args);

namespace message_detail {

// constexpr rather than consteval: clang 14 rejects a consteval call on a template's message parameter.
// Both are only ever evaluated to initialise constexpr values, so a missing string or a bad conversion
// still stops the compilation.
constexpr std::string_view StringText(unsigned id) {
  for (const TStringResource& s : resources_detail::Strings)
    if (s.Id == id)
      return s.Text;
  throw "no string with this id in the string table";
}

struct TConversions {
  std::array<char, 8> Kinds{}; // 's' text, 'd' whole number, in order
  unsigned Count = 0;
};

// The conversions of the joined text of the message; only %s, %d and %% are used by the program's texts.
constexpr TConversions ConversionsOf(TMessageBoxResource m) {
  TConversions c;
  for (unsigned i = 0; i < m.TextCount; ++i) {
    const std::string_view text = StringText(m.FirstText + i);
    for (size_t k = 0; k < text.size(); ++k) {
      if (text[k] != '%')
        continue;
      if (k + 1 >= text.size())
        throw "a lone % at the end of a message string";
      const char kind = text[++k];
      if (kind == '%')
        continue;
      if ((kind != 's' && kind != 'd') || c.Count == c.Kinds.size())
        throw "a conversion the message boxes do not take";
      c.Kinds[c.Count++] = kind;
    }
  }
  return c;
}

template <class T> constexpr bool IsText = std::is_convertible_v<const T&, std::string_view>;
template <class T> constexpr bool IsNumber = std::is_integral_v<T>;

inline const char* Pass(const std::string& s) { return s.c_str(); }
inline const char* Pass(const char* s) { return s; }
inline int Pass(int n) { return n; }

template <TMessageBoxResource M, class... TArgs, size_t... I> constexpr bool ArgumentsMatch(std::index_sequence<I...>) {
  [[maybe_unused]] constexpr TConversions c = ConversionsOf(M); // unused for a message without arguments
  return ((c.Kinds[I] == 's' ? IsText<TArgs> : IsNumber<TArgs>)&&...);
}

} // namespace message_detail

template <TMessageBoxResource M, class... TArgs> int ShowMessage(TWindow* owner, const TArgs&... args) {
  constexpr message_detail::TConversions conversions = message_detail::ConversionsOf(M);
  static_assert(conversions.Count == sizeof...(TArgs), "the message takes another number of arguments");
  static_assert(message_detail::ArgumentsMatch<M, TArgs...>(std::index_sequence_for<TArgs...>{}),
                "an argument does not match its conversion (%s takes a text, %d a number)");
  return MBLMessageN(owner, M.Style, M.Title, M.FirstText, M.TextCount, message_detail::Pass(args)...);
}
