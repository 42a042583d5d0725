// The patch list reader on any file: no crash, no leak, no hang; every patch list has "<None>" and exactly
// 128 entries, the list types are the two numeric ones and each list name, and no list holds more than 128
// names or more bytes than its buffer.
#include "editor/PatchList.h"

#include "../../common/NameList.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The input as a file of its own, removed when the run is over.
class TInputFile {
public:
  TInputFile(const uint8_t* data, size_t size) {
    const int fd = ::mkstemp(m_path.data());
    if (fd < 0)
      std::abort();
    for (size_t done = 0; done < size;) {
      const ssize_t written = ::write(fd, data + done, size - done);
      if (written <= 0)
        std::abort();
      done += static_cast<size_t>(written);
    }
    ::close(fd);
  }
  ~TInputFile() { ::unlink(m_path.c_str()); }
  const std::string& Path() const { return m_path; }

private:
  std::string m_path = "/tmp/qv-fuzz-patch-XXXXXX";
};

size_t Bytes(const std::vector<std::string>& names) {
  size_t total = 0;
  for (const std::string& name : names)
    total += name.size() + 1;
  return total;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TInputFile input(data, size);
  TPatchListCache cache(input.Path());
  TNameList combo;
  cache.FillListTypes(combo);
  const int lists = cache.GetListCount();
  if (combo.GetCount() != TPatchListCache::NumericTypes + lists || Bytes(cache.GetListNames()) > 256)
    std::abort();
  const int firstType = lists > 0 ? TPatchListCache::NumericTypes : 0;
  if (cache.GetListType() != firstType)
    std::abort();
  for (int type = -1; type <= TPatchListCache::NumericTypes + lists; ++type) {
    TNameList list;
    cache.FillPatchList(list, type);
    if (list.GetCount() != 1 + TPatchListCache::PatchCount || list.GetString(0) != "<None>")
      std::abort();
    if (cache.GetLoadedNames().size() > 128 || Bytes(cache.GetLoadedNames()) > 4096)
      std::abort();
  }
  return 0;
}
