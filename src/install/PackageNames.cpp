/*
 * Tests a name first as text and then as a path on disk, so that neither a ".." part nor a
 * symbolic link can lead out of the directory.
 */
#include "install/PackageNames.h"

#include <cctype>

bool IsPlainRelativeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
    return false;
  if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
    return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = name.find('/', start);
    // In "a/" the second part starts at the end of the text and comes out empty, so a trailing '/'
    // is refused like a double one.
    const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (part.empty() || part == "..")
      return false;
    if (slash == std::string::npos)
      return true;
    start = slash + 1;
  }
}

std::optional<std::filesystem::path> ResolveUnderDirectory(const std::filesystem::path& directory,
                                                           const std::string& name) {
  if (!IsPlainRelativeName(name))
    return std::nullopt;
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(directory, error);
  if (error)
    return std::nullopt;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(root / name, error);
  if (error)
    return std::nullopt;
  // Part by part, so that "/opt/app-old" is not taken to lie under "/opt/app".
  auto at = resolved.begin();
  for (auto part = root.begin(); part != root.end(); ++part, ++at)
    if (at == resolved.end() || *at != *part)
      return std::nullopt;
  // All of the root's parts matched and none is left over: a name such as "." resolves to the
  // directory itself.
  if (at == resolved.end())
    return std::nullopt;
  return resolved;
}
