/*
 * Keeps a stream's error state, where only the first error supplies the text, and a warning count
 * that stops short of overflowing.
 */
#include "midi/SMFStream.h"

#include "ntn/ModelHost.h"

#include <limits>

void TSMFStream::Error(const std::string& text) {
  if (!m_error) {
    m_firstError = text;
    if (m_errorBox == TSMFErrorBox::Shown)
      GetModelHost().ShowError(SMFErrorTitle, text);
  }
  m_error = true;
}

void TSMFStream::Warning(const std::string&) {
  if (m_warnings < std::numeric_limits<int32_t>::max())
    ++m_warnings;
}
