// Window message numbers and the parameter packing the program's windows exchange. Only the messages
// some window of the program sends, posts or handles are here.
#pragma once

#include "platform/win/PostMessage.h"

#include <cstdint>
#include <string_view>

using LRESULT = intptr_t;

inline constexpr unsigned WM_CLOSE = 0x0010;
inline constexpr unsigned WM_ACTIVATEAPP = 0x001C;
inline constexpr unsigned WM_SYSCOLORCHANGE = 0x0015;
inline constexpr unsigned WM_COMMAND = 0x0111;
inline constexpr unsigned WM_SYSCOMMAND = 0x0112;
inline constexpr unsigned WM_TIMER = 0x0113;
inline constexpr unsigned WM_ENTERIDLE = 0x0121;
// Keys and mouse buttons, as the tool bars' message pre-processing names them.
inline constexpr unsigned WM_KEYDOWN = 0x0100;
inline constexpr unsigned WM_KEYUP = 0x0101;
inline constexpr unsigned WM_LBUTTONDOWN = 0x0201;
inline constexpr unsigned WM_RBUTTONDOWN = 0x0204;

// WM_ENTERIDLE's first parameter: the kind of modal loop that has gone idle.
inline constexpr WPARAM MSGF_DIALOGBOX = 0;
inline constexpr WPARAM MSGF_MENU = 2;

inline constexpr WPARAM SC_CLOSE = 0xF060;

// WM_COMMAND carries the command or control id in the low word and the notification code in the high word.
constexpr WPARAM MakeCommandParam(unsigned id, unsigned notifyCode) {
  return static_cast<WPARAM>((id & 0xFFFFu) | ((notifyCode & 0xFFFFu) << 16));
}
constexpr unsigned LoWord(WPARAM value) { return static_cast<unsigned>(value & 0xFFFFu); }
constexpr unsigned HiWord(WPARAM value) { return static_cast<unsigned>((value >> 16) & 0xFFFFu); }

// A message number of its own for each name, the same number for the same name, from 0xC000 upward.
// Safe from any thread.
unsigned RegisterWindowMessage(std::string_view name);
