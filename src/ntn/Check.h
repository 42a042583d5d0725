// One check-and-recover macro for programming errors: a debug build stops at the broken check, a release
// build returns the given value and carries on. Outside input is never checked with it; readers validate
// their input and return their result codes.
#pragma once

#include <cassert>

#define QV_CHECK(condition, ...)                                                                                       \
  do {                                                                                                                 \
    if (!(condition)) {                                                                                                \
      assert(!"check failed: " #condition);                                                                            \
      return __VA_ARGS__;                                                                                              \
    }                                                                                                                  \
  } while (0)
