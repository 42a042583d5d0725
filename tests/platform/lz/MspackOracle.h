// libmspack's SZDD decoder run on bytes in memory, through files in a private temporary directory.
#pragma once

#include <mspack.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Gives the tests a second decoder to compare with: the bytes go to one file, libmspack expands it
// to another, and that is read back beside the length and missing character from the header. When
// open fails, only error is set and the other fields keep their defaults.
struct TMspackResult {
  int error = MSPACK_ERR_OK;
  std::vector<uint8_t> data;
  off_t length = 0;
  char missingChar = 0;
};

inline TMspackResult MspackExpand(const std::vector<uint8_t>& file) {
  std::string dirTemplate = (std::filesystem::temp_directory_path() / "qv-mspack-XXXXXX").string();
  const std::filesystem::path dir = ::mkdtemp(dirTemplate.data());
  const std::string in = (dir / "in.sz_").string(), out = (dir / "out").string();
  std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  TMspackResult result;
  msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(nullptr);
  if (msszddd_header* header = decompressor->open(decompressor, in.c_str())) {
    // The header belongs to the decompressor and is gone after close, so its fields are copied
    // first.
    result.length = header->length;
    result.missingChar = header->missing_char;
    result.error = decompressor->extract(decompressor, header, out.c_str());
    decompressor->close(decompressor, header);
    std::ifstream stream(out, std::ios::binary);
    result.data.assign(std::istreambuf_iterator<char>(stream), {});
  } else {
    // open returns only a null pointer on failure; the reason has to be asked for separately.
    result.error = decompressor->last_error(decompressor);
  }
  mspack_destroy_szdd_decompressor(decompressor);
  std::filesystem::remove_all(dir);
  return result;
}
