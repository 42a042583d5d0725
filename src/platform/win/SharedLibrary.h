// Loading a shared library by path and finding its exports: what LoadLibrary, GetProcAddress and
// FreeLibrary do for the editor, on dlopen and dlsym.
#pragma once

#include <string>

using HMODULE = void*;

// Null when the library cannot be loaded; LibraryError() then says why.
HMODULE LoadLibrary(const char* path);
// Null when the library has no such export (an extern "C" name).
void* GetProcAddress(HMODULE module, const char* name);
bool FreeLibrary(HMODULE module);
// The loader's message about the last failure of the calling thread, empty when none.
std::string LibraryError();
// The directory of the running program (/proc/self/exe), where its own libraries are loaded from by
// absolute path; empty when the system does not say.
std::string ProgramDirectory();

// A loaded library, unloaded when destroyed.
class TSharedLibrary {
public:
  TSharedLibrary() = default;
  explicit TSharedLibrary(const std::string& path) { Load(path); }
  ~TSharedLibrary() { Free(); }
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  bool Load(const std::string& path);
  void Free();
  bool IsLoaded() const { return m_module != nullptr; }
  const std::string& GetError() const { return m_error; }

  void* Find(const char* name) const { return m_module ? GetProcAddress(m_module, name) : nullptr; }
  // The export as a function pointer of the given type, null when missing.
  template <typename F> F Find(const char* name) const { return reinterpret_cast<F>(Find(name)); }

private:
  HMODULE m_module = nullptr;
  std::string m_error;
};
