// Key strokes for tests of the accelerator tables.
#pragma once

#include "platform/owl/Keys.h"

// A typed character (with the letter's or digit's key code, as a keyboard gives it).
inline TKeyInput TypedKey(unsigned ch, bool shift = false, bool alt = false) {
  TKeyInput k;
  k.Character = ch;
  k.Shift = shift;
  k.Alt = alt;
  if (ch >= 'a' && ch <= 'z')
    k.VirtualKey = ch - 'a' + 'A';
  else if ((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))
    k.VirtualKey = ch;
  return k;
}

// A key that types nothing, with its modifiers.
inline TKeyInput VirtualKeyStroke(unsigned vk, bool shift = false, bool control = false, bool alt = false) {
  TKeyInput k;
  k.VirtualKey = vk;
  k.Shift = shift;
  k.Control = control;
  k.Alt = alt;
  return k;
}
