/*
 * Splits a path at its last slash and at the last dot after it, so a dot in a directory name is
 * never taken for an extension.
 */
#include "platform/file/FileName.h"

namespace {

size_t NameStart(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? 0 : slash + 1;
}

// The position of the extension's dot, or the end of the path.
size_t ExtensionDot(std::string_view path) {
  const size_t dot = path.rfind('.');
  // For "a/.qvr" the dot and the name start are both 2, so the dot stays in the name.
  return dot != std::string_view::npos && dot > NameStart(path) ? dot : path.size();
}

} // namespace

std::string ReplaceExtension(std::string_view path, std::string_view extension) {
  std::string result(path.substr(0, ExtensionDot(path)));
  result += '.';
  result += extension;
  return result;
}

std::string FileTitle(std::string_view path) {
  const size_t start = NameStart(path);
  return std::string(path.substr(start, ExtensionDot(path) - start));
}
