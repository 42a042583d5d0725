/*
 * Wraps the dl functions behind Windows names and keeps the last error text per thread;
 * TSharedLibrary holds one handle and copies that text when its load fails.
 */
#include "platform/win/SharedLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {
thread_local std::string t_error;

void NoteError() {
  // dlerror hands out its message once and then forgets it, so the text is copied here for
  // LibraryError.
  const char* message = dlerror();
  t_error = message ? message : "unknown loader error";
}
} // namespace

HMODULE LoadLibrary(const char* path) {
  if (!path || !*path) {
    t_error = "no library path";
    return nullptr;
  }
  // Bind everything now, so that a missing symbol fails the load instead of a later call.
  HMODULE module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module)
    NoteError();
  else
    t_error.clear();
  return module;
}

void* GetProcAddress(HMODULE module, const char* name) {
  if (!module || !name)
    return nullptr;
  // Drops an older pending message, so that NoteError reports this lookup.
  dlerror();
  void* symbol = dlsym(module, name);
  if (!symbol)
    NoteError();
  return symbol;
}

bool FreeLibrary(HMODULE module) {
  if (!module)
    return false;
  if (dlclose(module) != 0) {
    NoteError();
    return false;
  }
  return true;
}

std::string LibraryError() { return t_error; }

std::string ProgramDirectory() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}

bool TSharedLibrary::Load(const std::string& path) {
  // The old library goes first, so after a failed load the object holds none.
  Free();
  m_module = LoadLibrary(path.c_str());
  m_error = m_module ? std::string() : LibraryError();
  return m_module != nullptr;
}

void TSharedLibrary::Free() {
  if (m_module)
    FreeLibrary(m_module);
  m_module = nullptr;
}
