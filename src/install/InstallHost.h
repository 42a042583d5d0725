// How the installation programs talk to the user: every problem is a message box offering the applicable
// choices. The programs' dialogs implement it; tests script the answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

enum class TBoxButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore };
enum class TBoxIcon { Information, Question, Warning, Error };
enum class TBoxAnswer { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

class TInstallHost {
public:
  virtual ~TInstallHost() = default;
  virtual TBoxAnswer MessageBox(const std::string& text, const std::string& title, TBoxButtons buttons,
                                TBoxIcon icon) = 0;
  // Free bytes for an unprivileged user on the file system of `directory`, or of its nearest parent that
  // exists (a target not made yet); nullopt when unknown. Measured in 64 bits.
  virtual std::optional<uint64_t> FreeBytes(const std::string& directory);
};
