// Names of files inside an installation that come from outside input (update packages): only plain relative
// names with '/' between folders, and only places under the installation directory.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// False for an empty name, an absolute one, one that holds a backslash, begins with a drive letter ("C:"),
// has a ".." part or an empty part ("a//b", "a/").
bool IsPlainRelativeName(const std::string& name);

// The canonical path of `name` under `directory` (symbolic links resolved, the last part allowed not to exist
// yet); nullopt when it is not a plain relative name, when `directory` does not exist, or when the path would
// lie outside `directory` or be `directory` itself.
std::optional<std::filesystem::path> ResolveUnderDirectory(const std::filesystem::path& directory,
                                                           const std::string& name);
