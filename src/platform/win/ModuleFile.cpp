/*
 * Finds a module's path through /proc for the program itself and through the dynamic loader's link
 * map for a library.
 */
#include "platform/win/ModuleFile.h"

#include <climits>
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

HMODULE GetProgramModule() {
  // The program is always loaded: this only looks its handle up.
  static HMODULE program = ::dlopen(nullptr, RTLD_LAZY | RTLD_NOLOAD);
  return program;
}

std::string GetModuleFileName(HMODULE module) {
  if (module == nullptr || module == GetProgramModule()) {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path);
    // readlink adds no NUL and cuts silently, so a completely filled buffer counts as a failure.
    if (length <= 0 || static_cast<size_t>(length) >= sizeof path)
      return {};
    return std::string(path, static_cast<size_t>(length));
  }
  // Points at the loader's own record, which is not ours to free.
  link_map* map = nullptr;
  if (::dlinfo(module, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return {};
  return map->l_name;
}
