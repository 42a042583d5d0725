// The patch list reader on any file: no crash, no leak, no hang; every patch list has "<None>" and exactly
// 128 entries, the list types are the two numeric ones and each list name, and no list holds more than 128
// names or more bytes than its buffer.
#include "editor/PatchList.h"

#include "midi/MidiNameList.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

class TList : public TMidiNameList {
public:
  int GetCount() const override { return static_cast<int>(items.size()); }
  std::string GetString(int index) const override {
    return index >= 0 && index < GetCount() ? items[index] : std::string();
  }
  void AddString(const std::string& text) override { items.push_back(text); }
  void ClearList() override { items.clear(); }
  std::vector<std::string> items;
};

const std::string& FilePath() {
  static const std::string path = [] {
    std::string pattern = "/tmp/qv-fuzz-patch-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
      std::abort();
    ::close(fd);
    std::atexit([] { ::unlink(FilePath().c_str()); });
    return pattern;
  }();
  return path;
}

size_t Bytes(const std::vector<std::string>& names) {
  size_t total = 0;
  for (const std::string& name : names)
    total += name.size() + 1;
  return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(FilePath().c_str(), "wb");
  if (file == nullptr)
    std::abort();
  if (size > 0 && std::fwrite(data, 1, size, file) != size)
    std::abort();
  std::fclose(file);

  TPatchListCache cache(FilePath());
  TList combo;
  cache.FillListTypes(combo);
  const int lists = cache.GetListCount();
  if (combo.GetCount() != TPatchListCache::NumericTypes + lists || Bytes(cache.GetListNames()) > 256)
    std::abort();
  const int firstType = lists > 0 ? TPatchListCache::NumericTypes : 0;
  if (cache.GetListType() != firstType)
    std::abort();
  for (int type = -1; type <= TPatchListCache::NumericTypes + lists; ++type) {
    TList list;
    cache.FillPatchList(list, type);
    if (list.GetCount() != 1 + TPatchListCache::PatchCount || list.GetString(0) != "<None>")
      std::abort();
    if (cache.GetLoadedNames().size() > 128 || Bytes(cache.GetLoadedNames()) > 4096)
      std::abort();
  }
  return 0;
}
